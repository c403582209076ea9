#pragma once

#include <QString>

class QLineEdit;
class QWidget;

namespace kelvane {

class DataControl;

// Test-taker codes as the windows take them. A code is matched exactly as text; Persian and
// Arabic-Indic digits are taken as the ASCII digits they stand for, so "۸" finds the test-taker
// registered as "8". Codes stored earlier are never rewritten.

// A code as the user gave it, its digits made ASCII.
QString typedCode(const QString &text);
// A box where a code is typed: Persian and Arabic-Indic digits enter as ASCII, typed or pasted.
void takeCodeDigitsAsAscii(QLineEdit *box);
// The code prompt (an input box): the code typed, its digits made ASCII; empty when cancelled.
QString askForCode(QWidget *owner, const QString &prompt, const QString &title);
// An empty code gets "شما بايد شماره آزمودني مورد نظر را وارد كنيد"; true when a code was given.
bool codeGiven(QWidget *owner, const QString &code);

enum class Lookup { Found, NotFound, Failed };
// Narrows the test-taker control to the code. Nobody with it: the self-closing not-found
// message. A failed read: the system's error in a box, never taken for "not found".
Lookup lookUpTestTaker(QWidget *owner, DataControl *testTakers, const QString &code,
                       const QString &notFoundMessage);
// The usual not-found message.
QString noSuchTestTakerText();

} // namespace kelvane
