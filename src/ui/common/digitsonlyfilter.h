#pragma once

#include <QObject>
#include <QString>

class QLineEdit;

namespace kelvane {

// Lets only Backspace, Enter and the digits 0 up to the highest digit into a text box; Persian
// and Arabic-Indic digits count as digits and enter as ASCII. Any other typed character beeps,
// is dropped, and the field's message is shown in the self-closing box (a field without a
// message only beeps). Keys that type nothing (arrows, Home, Delete, Tab) keep their usual
// meaning; paste is refused like any other non-digit, so only digits ever reach the field.
class DigitsOnlyFilter : public QObject {
    Q_OBJECT
public:
    DigitsOnlyFilter(QLineEdit *field, int highestDigit, const QString &message);

    // Enter is refused like a letter (the answer boxes, where it means nothing).
    void setEnterRefused(bool refused) { m_enterRefused = refused; }
    // A digit replaces the field's text instead of joining it (one-digit boxes).
    void setDigitReplacesText(bool replaces) { m_digitReplaces = replaces; }

    // What the filter does with one typed character (exposed for the tests' key tables).
    enum class Verdict { Pass, PassAsAscii, Refuse };
    static Verdict judge(const QString &typed, int key, int highestDigit);

signals:
    // Every key press that reaches the field, passed or refused, before it is judged.
    void keyPressed();

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    QLineEdit *m_field;
    int m_highestDigit;
    QString m_message;
    bool m_enterRefused = false;
    bool m_digitReplaces = false;
};

// The filter of the numeric fields, with the usual message.
DigitsOnlyFilter *attachDigitsOnly(QLineEdit *field, int highestDigit = 9);

} // namespace kelvane
