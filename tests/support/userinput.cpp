/*
 * Simulates a user's typing and pasting by sending key events straight to widgets. typeText and
 * typeIntoFocus split the text with keysOf, so a surrogate pair travels as one event. pressKey
 * then sends a press and a release that carry the character as the event's text. paste selects the
 * content, puts the text on the application clipboard and sends Ctrl+V. clearByKeys walks back
 * from the end with Backspace.
 */
#include "userinput.h"

#include <QApplication>
#include <QClipboard>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QTest>
#include <QWidget>

namespace userinput {

namespace {

// The characters of a text, a surrogate pair kept together.
QStringList keysOf(const QString &text) {
    QStringList keys;
    for (qsizetype i = 0; i < text.size(); ++i) {
        // A high surrogate at the end of the text, or one not followed by a low surrogate, is sent
        // alone.
        const bool pair =
            text.at(i).isHighSurrogate() && i + 1 < text.size() && text.at(i + 1).isLowSurrogate();
        keys << text.mid(i, pair ? 2 : 1);
        if (pair)
            ++i;
    }
    return keys;
}

void pressKey(QWidget *widget, const QString &character) {
    // Any other character keeps key 0 and relies on the event text alone, for example a Persian
    // digit or a letter.
    int key = 0;
    QString typed = character;
    if (character == QLatin1String("\n")) {
        key = Qt::Key_Return;
        typed = QStringLiteral("\r");
    } else if (character.size() == 1 && character.at(0) >= QLatin1Char('0') &&
               character.at(0) <= QLatin1Char('9')) {
        // Qt's digit key codes are consecutive, so '7' gives Qt::Key_0 + 7.
        key = Qt::Key_0 + (character.at(0).unicode() - '0');
    } else if (character == QLatin1String(" ")) {
        key = Qt::Key_Space;
    }
    QKeyEvent press(QEvent::KeyPress, key, Qt::NoModifier, typed);
    QApplication::sendEvent(widget, &press);
    QKeyEvent release(QEvent::KeyRelease, key, Qt::NoModifier, typed);
    QApplication::sendEvent(widget, &release);
}

} // namespace

void typeText(QWidget *widget, const QString &text) {
    for (const QString &character : keysOf(text))
        pressKey(widget, character);
}

void typeIntoFocus(QWidget *window, const QString &text) {
    for (const QString &character : keysOf(text)) {
        // Looked up again for each key, since a widget may pass the focus on after a key. With no
        // focus widget, the window itself gets the key.
        QWidget *focus = window->focusWidget();
        pressKey(focus ? focus : window, character);
    }
}

void paste(QWidget *widget, const QString &text) {
    // Selected as with the mouse: a number box would take Ctrl+A for a typed letter.
    if (auto *line = qobject_cast<QLineEdit *>(widget))
        line->selectAll();
    else if (auto *plain = qobject_cast<QPlainTextEdit *>(widget))
        plain->selectAll();
    QGuiApplication::clipboard()->setText(text);
    QTest::keyClick(widget, Qt::Key_V, Qt::ControlModifier);
}

void clearByKeys(QLineEdit *box) {
    QTest::keyClick(box, Qt::Key_End);
    while (!box->text().isEmpty() && box->cursorPosition() > 0) {
        const QString before = box->text();
        QTest::keyClick(box, Qt::Key_Backspace);
        // Comparing with the text before the key stops the loop when Backspace changes nothing;
        // otherwise a box that restores its text would loop forever.
        if (box->text() == before)
            break; // the box puts its text back (a number box never empty)
    }
}

} // namespace userinput
