#pragma once

#include "common/status.h"

#include <QString>

class QWidget;

namespace kelvane {

// The self-closing box titled "پيام": shown modally to the owner, closed after one second as if
// OK were pressed; returns when it has closed.
void TimedMessage(QWidget *owner, const QString &text);

// A failed step: a Persian box titled "خطا" with the system's error text that waits for the
// user.
void ShowStorageError(QWidget *owner, const QString &what, const QString &systemError);
// Shows the step's failure as ShowStorageError does; true when the step succeeded.
bool passed(QWidget *owner, const Status &status, const QString &what);
// What a failed read says.
QString notReadText();

// A window that cannot store what was typed asks before it closes: the box titled "خطا" with the
// system's error text and a Yes/No question, No as its default. True (Yes) means close and let
// the edits go.
bool ConfirmCloseWithoutStoring(QWidget *owner, const QString &what, const QString &systemError);

} // namespace kelvane
