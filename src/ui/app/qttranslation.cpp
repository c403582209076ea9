#include "app/qttranslation.h"

#include <QCoreApplication>
#include <QLibraryInfo>
#include <QTranslator>

namespace kelvane {

bool installQtTranslation() {
    static QTranslator *translator = nullptr;
    if (translator)
        return true;
    auto *loaded = new QTranslator(QCoreApplication::instance());
    // Qt's installed translations, or a "translations" folder beside the program where Qt is
    // shipped with it.
    if (!loaded->load(QStringLiteral("qtbase_fa"),
                      QLibraryInfo::path(QLibraryInfo::TranslationsPath)) &&
        !loaded->load(QStringLiteral("qtbase_fa"),
                      QCoreApplication::applicationDirPath() + QStringLiteral("/translations"))) {
        delete loaded;
        return false;
    }
    QCoreApplication::installTranslator(loaded);
    translator = loaded;
    return true;
}

} // namespace kelvane
