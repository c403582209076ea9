#include "platform/dialogservice.h"

#include <QApplication>
#include <QFileDialog>
#include <QFontMetrics>
#include <QGridLayout>
#include <QInputDialog>
#include <QMessageBox>
#include <QPointer>
#include <QSpacerItem>
#include <QTimer>

namespace kelvane {

namespace {
DialogService *&installed() {
    static DialogService *service = nullptr;
    return service;
}

QMessageBox::Icon boxIcon(DialogService::Icon icon) {
    switch (icon) {
    case DialogService::Icon::Information:
        return QMessageBox::Information;
    case DialogService::Icon::Warning:
        return QMessageBox::Warning;
    case DialogService::Icon::Critical:
        return QMessageBox::Critical;
    case DialogService::Icon::Question:
        return QMessageBox::Question;
    case DialogService::Icon::None:
        break;
    }
    return QMessageBox::NoIcon;
}

// A dialog sizes itself to its text; a row as wide as the title keeps a short text from
// leaving the title cut off.
void makeRoomForTitle(QDialog &dialog) {
    auto *spacer = new QSpacerItem(DialogService::widthForTitle(dialog.windowTitle()), 0,
                                   QSizePolicy::Minimum, QSizePolicy::Fixed);
    if (auto *grid = qobject_cast<QGridLayout *>(dialog.layout()))
        grid->addItem(spacer, grid->rowCount(), 0, 1, grid->columnCount());
    else if (dialog.layout())
        dialog.layout()->addItem(spacer);
    else
        delete spacer;
}
} // namespace

int DialogService::widthForTitle(const QString &title) {
    // Window managers draw titles a little larger than the dialog's text, in bold; the buttons
    // and icon of a title bar take up to 160 pixels beside it.
    QFont font = QApplication::font();
    font.setPointSizeF(font.pointSizeF() * 1.2);
    font.setBold(true);
    return QFontMetrics(font).horizontalAdvance(title) + 160;
}

DialogService &DialogService::current() {
    static QtDialogService real;
    return installed() ? *installed() : real;
}

void DialogService::install(DialogService *service) {
    installed() = service;
}

void QtDialogService::timedMessage(QWidget *owner, const QString &text, int delayMs) {
    QMessageBox box(QMessageBox::NoIcon, QStringLiteral("پيام"), text, QMessageBox::Ok, owner);
    box.setObjectName(QStringLiteral("TimedMessage"));
    box.setLayoutDirection(Qt::LeftToRight); // the box keeps the desktop's default layout
    makeRoomForTitle(box);
    // The tick belongs to this box alone: it can never close a box someone else opened.
    QTimer::singleShot(delayMs, &box, [&box] { box.done(QMessageBox::Ok); });
    box.exec();
}

DialogService::Reply QtDialogService::message(QWidget *owner, const Message &message) {
    const QString title = message.title.isEmpty() ? QApplication::applicationName() : message.title;
    const auto buttons = message.buttons == Buttons::YesNo
                             ? QMessageBox::Yes | QMessageBox::No
                             : QMessageBox::StandardButtons(QMessageBox::Ok);
    QMessageBox box(boxIcon(message.icon), title, message.text, buttons, owner);
    box.setLayoutDirection(message.rightToLeft ? Qt::RightToLeft : Qt::LeftToRight);
    if (message.buttons == Buttons::YesNo) {
        box.setDefaultButton(message.defaultButton == Reply::No ? QMessageBox::No
                                                                : QMessageBox::Yes);
        box.setEscapeButton(QMessageBox::No);
    }
    makeRoomForTitle(box);
    const int result = box.exec();
    if (message.buttons == Buttons::Ok)
        return Reply::Ok;
    return result == QMessageBox::Yes ? Reply::Yes : Reply::No;
}

QString QtDialogService::inputBox(QWidget *owner, const QString &prompt, const QString &title,
                                  const QString &defaultText) {
    QInputDialog dialog(owner);
    dialog.setWindowTitle(title);
    dialog.setLabelText(prompt);
    dialog.setTextValue(defaultText);
    dialog.adjustSize(); // the input dialog builds its layout when first measured
    makeRoomForTitle(dialog);
    if (dialog.exec() != QDialog::Accepted)
        return QString();
    return dialog.textValue();
}

QString QtDialogService::openFileName(QWidget *owner, const QString &caption, const QString &folder,
                                      const QString &filter) {
    return QFileDialog::getOpenFileName(owner, caption, folder, filter);
}

QString QtDialogService::saveFileName(QWidget *owner, const QString &caption,
                                      const QString &proposal, const QString &filter) {
    return QFileDialog::getSaveFileName(owner, caption, proposal, filter);
}

} // namespace kelvane
