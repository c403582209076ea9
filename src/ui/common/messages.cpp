/*
 * Routes the program's shared message boxes through DialogService::current(), so whatever service
 * is installed receives them. There are three kinds: a notice that closes itself, a blocking error
 * box that joins the step's text and the system's error text with a blank line, and a Yes/No
 * question asked before unsaved edits are dropped.
 */
#include "common/messages.h"

#include "platform/dialogservice.h"

namespace kelvane {

void TimedMessage(QWidget *owner, const QString &text) {
    // 1000 ms is the box's one second.
    DialogService::current().timedMessage(owner, text, 1000);
}

void ShowStorageError(QWidget *owner, const QString &what, const QString &systemError) {
    DialogService::Message message;
    message.title = QStringLiteral("خطا");
    message.text = what + QStringLiteral("\n\n") + systemError;
    message.icon = DialogService::Icon::Critical;
    message.rightToLeft = true;
    DialogService::current().message(owner, message);
}

bool passed(QWidget *owner, const Status &status, const QString &what) {
    // A failing Status shows its error here first, so the caller only has to stop on false.
    if (!status)
        ShowStorageError(owner, what, status.error());
    return status.ok();
}

QString notReadText() {
    return QStringLiteral("اطلاعات از بانک اطلاعات خوانده نشد");
}

bool ConfirmCloseWithoutStoring(QWidget *owner, const QString &what, const QString &systemError) {
    DialogService::Message message;
    message.title = QStringLiteral("خطا");
    message.text = what + QStringLiteral("\n\n") + systemError + QStringLiteral("\n\n") +
                   QStringLiteral("بدون ذخيره بسته شود؟");
    message.icon = DialogService::Icon::Warning;
    message.buttons = DialogService::Buttons::YesNo;
    message.defaultButton = DialogService::Reply::No; // Yes loses what was typed
    message.rightToLeft = true;
    return DialogService::current().message(owner, message) == DialogService::Reply::Yes;
}

} // namespace kelvane
