/*
 * Starts the standalone updater: font substitutions, a default font and Qt translations are
 * installed before the progress window is built, and the application quits when that window
 * reports that it has ended.
 */
#include "platform/translation.h"
#include "common/layout.h"
#include "updater/progress.h"

#include <QApplication>
#include <QIcon>

int main(int argc, char *argv[]) {
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("Kelvaneupdate"));
    QApplication::setWindowIcon(QIcon(QStringLiteral(":/kelvane/icons/kelvane-256.png")));
    kelvane::installFontSubstitutions();
    // Set before the window is built, so every widget it creates inherits this font.
    QApplication::setFont(kelvane::layoutFont(QStringLiteral("Tahoma"), 9));
    kelvane::installQtTranslation();

    kelvane::Progress window(QApplication::applicationDirPath());
    // Queued: the window may ask to end from inside a download, which unwinds first.
    QObject::connect(&window, &kelvane::Progress::ended, &app, &QCoreApplication::quit,
                     Qt::QueuedConnection);
    window.show();
    window.activateWindow();
    return QApplication::exec();
}
