#pragma once

#include <QFont>
#include <QLabel>
#include <QPushButton>
#include <QRect>
#include <QString>

class QLineEdit;

namespace kelvane {

// No text is ever shown smaller than this, whatever its box.
inline constexpr double MinimumFontPointSize = 7.0;

// How a text is shown in a box: in the largest font, from the given one down to the minimum,
// at which it stays wholly inside; failing that, in the minimum font and cut short with "…".
struct FittedText {
    QFont font;
    QString text;
    int flags = 0; // for QPainter::drawText; a wrapped text cut short comes as explicit lines
    bool elided = false;
};
FittedText fitText(const QString &text, const QFont &font, const QRect &box, int flags);

// True when the text, drawn in the box with the font and flags (alignment, word wrap), stays
// inside the box: its advance within the width, its glyphs within the height.
bool textFits(const QString &text, const QFont &font, const QRect &box, int flags);

// The font's size in points, also for a font given in pixels.
double pointSizeOf(const QFont &font);

// A label that shows its whole text inside its box (fitText), with the whole text as tooltip
// when it had to be cut short. text() is always the whole text. Plain text only: a value such
// as "<b>" is shown as typed.
class FitLabel : public QLabel {
    Q_OBJECT
public:
    explicit FitLabel(const QString &text = QString(), QWidget *parent = nullptr);

    // The text as painted now.
    FittedText fitted() const;
    // The box the text is painted in.
    QRect textBox() const;

protected:
    bool event(QEvent *event) override;
    void paintEvent(QPaintEvent *event) override;
};

// A push button whose caption is fitted the same way.
class FitButton : public QPushButton {
    Q_OBJECT
public:
    explicit FitButton(const QString &text = QString(), QWidget *parent = nullptr);

    FittedText fitted() const;
    QRect textBox() const;

protected:
    bool event(QEvent *event) override;
    void paintEvent(QPaintEvent *event) override;
};

// A text box that follows its text: a smaller font, down to the minimum, while the text is too
// long for it; beyond that the whole text is its tooltip. Out of focus it shows the beginning of
// its text, never the end with the beginning cut off.
void fitTextBox(QLineEdit *box);
// The box a text box paints its text in.
QRect lineEditTextBox(const QLineEdit *box);

} // namespace kelvane
