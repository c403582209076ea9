#pragma once

#include <QFont>
#include <QPoint>
#include <QString>

class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QWidget;

namespace kelvane {

// Window layouts are given in twips: 15 twips make one pixel at 96 dpi. twips() is the plain
// conversion; windows place and size through the helpers below, which also apply the window's
// layout factor.
constexpr int twips(int value) {
    return (value + (value >= 0 ? 7 : -7)) / 15;
}

// The layout factor of the widget's window: 1, unless the window is larger than the screen's
// available area; then the uniform factor, below 1, that makes the whole window fit. Geometry
// and fonts are scaled by it together.
double layoutFactor(const QWidget *widget);
// A length in twips as pixels of the widget's window (layout factor applied).
int toPixels(const QWidget *widget, int twipsValue);
QPoint pointTwips(const QWidget *widget, int left, int top);

// A control's place in its parent.
void placeTwips(QWidget *widget, int left, int top, int width, int height);
// A fixed size. Given a window, it also picks the window's layout factor for its screen: call it
// first in the window's constructor, before any control is placed or given a font.
void sizeTwips(QWidget *widget, int width, int height);
// A window's position: the twips position when the window fits there, else the nearest
// position inside the screen's available area (without the task bar). Each time the window is
// shown it is brought back inside that area.
void moveWindowTwips(QWidget *window, int left, int top);

// Fonts by the names the layouts use; missing families fall back to installed Persian-capable
// ones (see installFontSubstitutions). layoutFont is the font at layout factor 1;
// setLayoutFont gives a control the font at its window's factor.
QFont layoutFont(const QString &family, double pointSize, bool bold = false);
void setLayoutFont(QWidget *widget, const QString &family, double pointSize, bool bold = false);
void installFontSubstitutions();

// Right to left, the same way for every Persian text control: the direction, and the text
// against the right edge (labels, text boxes, multi-line boxes, combo boxes and their lists).
void makeRightToLeft(QWidget *widget);

// Small builders that name every control after the system's name, so tests and the skin find
// it. Labels and buttons fit their text into their box (FitLabel, FitButton); text boxes follow
// their text (fitTextBox).
QLabel *makeLabel(QWidget *parent, const QString &name, const QString &text, int left, int top,
                  int width, int height);
// A caption beside a box: right-to-left, "B Nazanin" 12 bold.
QLabel *makeCaption(QWidget *parent, const QString &name, const QString &text, int left, int top,
                    int width, int height);
// A skinned label: drawn in the current skin's caption style.
QLabel *makeSkinLabel(QWidget *parent, const QString &name, const QString &text, int left, int top,
                      int width, int height);
QLineEdit *makeTextBox(QWidget *parent, const QString &name, int left, int top, int width,
                       int height);
// A drop-down list, right to left; editable ones take typed text.
QComboBox *makeComboBox(QWidget *parent, const QString &name, int left, int top, int width,
                        int height, bool editable = false);
QPushButton *makeButton(QWidget *parent, const QString &name, const QString &caption, int left,
                        int top, int width, int height);
// Makes the button the window's cancel button: Esc presses it.
void makeCancelButton(QWidget *window, QPushButton *button);

} // namespace kelvane
