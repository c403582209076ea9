/*
 * Wires the exit and backup windows to ending the program. Each window is created without a
 * parent, shown and raised, and its signals are connected with the window itself as context, so
 * the connections go when it does.
 */
#include "app/exitflow.h"

#include "app/exitpro.h"
#include "app/mainwindowhost.h"
#include "backup/frmbackup.h"
#include "common/layout.h"

#include <QCoreApplication>

namespace kelvane {

void EndProgram() {
    QCoreApplication::exit(0);
}

Frmbackup *OpenBackupWindow() {
    auto *window = new Frmbackup;
    QObject::connect(window, &Frmbackup::closed, window, &EndProgram);
    window->show();
    window->raise();
    window->activateWindow();
    return window;
}

exitpro *OpenExitWindow(int left, int top) {
    auto *window = new exitpro;
    QObject::connect(window, &exitpro::leaveConfirmed, window, &EndProgram);
    // The returned pointer is not needed here, so the lambda drops it.
    QObject::connect(window, &exitpro::backupRequested, window, [] { OpenBackupWindow(); });
    QObject::connect(window, &exitpro::cancelled, window, [] { MainWindowHost::show(); });
    window->show();
    moveWindowTwips(window, left, top);
    window->raise();
    window->activateWindow();
    return window;
}

} // namespace kelvane
