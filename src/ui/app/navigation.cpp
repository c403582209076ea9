/*
 * Opens the scoring window or the directory window without waiting. When either one emits closed,
 * the main window is shown through MainWindowHost.
 */
#include "app/navigation.h"

#include "app/mainwindowhost.h"
#include "scoring/frmklid.h"
#include "testing/frmcode.h"

namespace kelvane {

FrmkLID *openScoringWindow() {
    auto *window = new FrmkLID;
    QObject::connect(window, &FrmkLID::closed, [] { MainWindowHost::show(); });
    window->show();
    return window;
}

FrmCode *openDirectoryWindow() {
    auto *window = new FrmCode;
    QObject::connect(window, &FrmCode::closed, [] { MainWindowHost::show(); });
    window->show();
    return window;
}

} // namespace kelvane
