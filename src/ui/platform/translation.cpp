/*
 * Finds Qt's Persian base translation in three folders in turn and installs the first one that
 * loads. Its file path is remembered in a function-local static, so later calls return it without
 * loading again.
 */
#include "platform/translation.h"

#include <QCoreApplication>
#include <QDir>
#include <QLibraryInfo>
#include <QTranslator>

namespace kelvane {

QString installQtTranslation() {
    static QString installed;
    if (!installed.isEmpty())
        return installed;
    const QString name = QStringLiteral("qtbase_fa");
    const QString programFolder = QCoreApplication::applicationDirPath();
    const QStringList folders{QDir(programFolder).filePath(QStringLiteral("translations")),
                              programFolder, QLibraryInfo::path(QLibraryInfo::TranslationsPath)};
    for (const QString &folder : folders) {
        auto *translator = new QTranslator(QCoreApplication::instance());
        // A translator that fails to load, or that loads but is refused by installTranslator, is
        // deleted and the next folder is tried. When none succeeds, `installed` stays empty, so a
        // later call searches again.
        if (translator->load(name, folder) && QCoreApplication::installTranslator(translator)) {
            installed = translator->filePath();
            return installed;
        }
        delete translator;
    }
    return QString();
}

} // namespace kelvane
