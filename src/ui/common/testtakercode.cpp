/*
 * Turns typed test-taker codes into text with ASCII digits and finds the matching test-taker. A
 * code comes from a box or an input prompt, and codeGiven refuses an empty one. lookUpTestTaker
 * then filters the data control on its Code field and tells a match, no match and a failed read
 * apart.
 */
#include "common/testtakercode.h"

#include "common/messages.h"
#include "common/textnumber.h"
#include "data/datacontrol.h"
#include "platform/dialogservice.h"

#include <QLineEdit>

namespace kelvane {

QString typedCode(const QString &text) {
    return asciiDigits(text);
}

void takeCodeDigitsAsAscii(QLineEdit *box) {
    // textEdited comes from the user alone (typing, paste, drop), never from the program.
    QObject::connect(box, &QLineEdit::textEdited, box, [box](const QString &text) {
        // When there is nothing to convert, returning here avoids setText, which would move the
        // cursor to the end.
        const QString ascii = asciiDigits(text);
        if (ascii == text)
            return;
        const int cursor = box->cursorPosition(); // digits keep their length
        box->setText(ascii);
        box->setModified(true); // still the user's own edit
        box->setCursorPosition(cursor);
    });
}

QString askForCode(QWidget *owner, const QString &prompt, const QString &title) {
    // A cancelled prompt comes back empty, which codeGiven then refuses.
    return typedCode(DialogService::current().inputBox(owner, prompt, title, QString()));
}

bool codeGiven(QWidget *owner, const QString &code) {
    if (!code.isEmpty())
        return true;
    TimedMessage(owner, QStringLiteral("شما بايد شماره آزمودني مورد نظر را وارد كنيد"));
    return false;
}

Lookup lookUpTestTaker(QWidget *owner, DataControl *testTakers, const QString &code,
                       const QString &notFoundMessage) {
    const Status read = testTakers->setFilter(QStringLiteral("Code"), code);
    // The failed read is checked before hasCurrentRow, since after a failure the control's row
    // tells nothing about the code.
    if (!read) {
        ShowStorageError(owner, QStringLiteral("اطلاعات آزمودني خوانده نشد"), read.error());
        return Lookup::Failed;
    }
    if (!testTakers->hasCurrentRow()) {
        TimedMessage(owner, notFoundMessage);
        return Lookup::NotFound;
    }
    return Lookup::Found;
}

QString noSuchTestTakerText() {
    return QStringLiteral("فردي با اين مشخصات وجود ندارد");
}

} // namespace kelvane
