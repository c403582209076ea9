#include "common/layout.h"
#include "updater/progress.h"

#include <QApplication>
#include <QIcon>
#include <QLibraryInfo>
#include <QLocale>
#include <QTranslator>

int main(int argc, char *argv[]) {
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("Kelvaneupdate"));
    QApplication::setWindowIcon(QIcon(QStringLiteral(":/kelvane/icons/kelvane-256.png")));
    kelvane::installFontSubstitutions();
    QApplication::setFont(kelvane::layoutFont(QStringLiteral("Tahoma"), 9));
    // Qt's own texts (standard buttons, context menus) in Persian: from Qt's translations, or
    // from a "translations" folder beside the program where Qt is shipped with it.
    QTranslator qtTexts;
    const QLocale persian(QLocale::Persian, QLocale::Iran);
    if (qtTexts.load(persian, QStringLiteral("qtbase"), QStringLiteral("_"),
                     QLibraryInfo::path(QLibraryInfo::TranslationsPath)) ||
        qtTexts.load(persian, QStringLiteral("qtbase"), QStringLiteral("_"),
                     QApplication::applicationDirPath() + QStringLiteral("/translations")))
        QApplication::installTranslator(&qtTexts);

    kelvane::Progress window(QApplication::applicationDirPath());
    // Queued: the window may ask to end from inside a download, which unwinds first.
    QObject::connect(&window, &kelvane::Progress::ended, &app, &QCoreApplication::quit,
                     Qt::QueuedConnection);
    window.show();
    window.activateWindow();
    return QApplication::exec();
}
