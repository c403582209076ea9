/*
 * Sets the application's name, desktop entry and icon, prepares the user interface, fixes the
 * program folder and the shared skin folder, and runs the event loop only if the start-up call
 * succeeds.
 */
#include "app/startup.h"
#include "platform/programfolder.h"
#include "platform/singleinstance.h"

#include <QApplication>
#include <QIcon>
#include <QStandardPaths>

int main(int argc, char *argv[]) {
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("Kelvane"));
    // Ties the windows to the installed desktop entry (task bar icon and name on Wayland).
    QGuiApplication::setDesktopFileName(QStringLiteral("ir.kelvane.Kelvane"));
    QApplication::setWindowIcon(QIcon(QStringLiteral(":/kelvane/icons/kelvane-256.png")));
    kelvane::setUpUserInterface();

    // Read once and passed both to the program folder resolution and to the skin folder lookup.
    const QString executableFolder = QApplication::applicationDirPath();
    kelvane::ProgramFolder::setPath(kelvane::ProgramFolder::resolve(
        QApplication::arguments(), executableFolder,
        QStandardPaths::writableLocation(QStandardPaths::AppDataLocation)));
    kelvane::ProgramFolder::setSharedSkinFolder(
        kelvane::ProgramFolder::installedSkinFolder(executableFolder));

    // Declared here so that whatever the start-up call stores in it lives until the event loop
    // returns.
    std::unique_ptr<kelvane::SingleInstance> instance;
    // On failure the process ends with status 1 and the event loop never starts.
    if (!kelvane::StartKelvane(instance))
        return 1;
    return QApplication::exec();
}
