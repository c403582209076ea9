#pragma once

#include <QString>

class QLineEdit;
class QWidget;

// Input as a user gives it: keys pressed one at a time, or text pasted from the clipboard.
namespace userinput {

// Each character as a key press and release sent to the widget (a surrogate pair as one key);
// digits carry their key code, a line end is the Enter key. Also characters no QTest key maps
// to, such as Persian digits.
void typeText(QWidget *widget, const QString &text);
// The same, each key going to whatever holds the focus in the widget's window at that moment,
// as a keyboard's keys do: a box that moves the focus on sends the next key elsewhere.
void typeIntoFocus(QWidget *window, const QString &text);
// The box's content selected (as with the mouse), then Ctrl+V with the text on the clipboard.
void paste(QWidget *widget, const QString &text);
// End, then Backspace until the box is empty (or puts its text back).
void clearByKeys(QLineEdit *box);

} // namespace userinput
