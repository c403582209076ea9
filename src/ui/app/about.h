#pragma once

#include <QDialog>
#include <QStringList>

#include <array>

class QLabel;
class QLineEdit;
class QTimer;

namespace kelvane {

class PictureButton;

// The credits box: four lines climb the window and are recycled with the next credit line,
// two of them change colour, and a spread-out sentence closes up letter by letter. Every
// animation starts from the beginning each time the box opens.
class About : public QDialog {
    Q_OBJECT
public:
    explicit About(QWidget *parent = nullptr);
    ~About() override;

    // Eleven entries: 0 to 7 are the credits, 8 to 10 stay empty.
    static QStringList creditLines();
    // The credit sentence as stored: letters apart, a full stop for each blank.
    static QString spreadSentence();
    static QString finishedSentence();

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    void buildControls();
    void placeLine(int index);
    void scrollLines();      // Timer10
    void changeColours();    // Timer1
    void assembleSentence(); // Timer3

    std::array<QLabel *, 4> m_lines{};     // Label1 … Label4
    std::array<int, 4> m_lineTops{};       // twips
    QLineEdit *m_sentence = nullptr;       // Text1
    PictureButton *m_exitButton = nullptr; // Command1
    QTimer *m_colourTimer = nullptr;       // Timer1
    QTimer *m_scrollTimer = nullptr;       // Timer10
    QTimer *m_assembleTimer = nullptr;     // Timer3

    QStringList m_credits;
    int m_nextLine = 4;
    int m_colourIndex = 0;
    QString m_search;
    QString m_replacement;
};

// Opens the about box and returns when it has closed.
void ShowAbout(QWidget *parent);

} // namespace kelvane
