#include "platform/translation.h"

#include <QCoreApplication>
#include <QDir>
#include <QLibraryInfo>
#include <QTranslator>

namespace kelvane {

QString installQtTranslation() {
    const QString name = QStringLiteral("qtbase_fa");
    const QString programFolder = QCoreApplication::applicationDirPath();
    const QStringList folders{QDir(programFolder).filePath(QStringLiteral("translations")),
                              programFolder, QLibraryInfo::path(QLibraryInfo::TranslationsPath)};
    for (const QString &folder : folders) {
        auto *translator = new QTranslator(QCoreApplication::instance());
        if (translator->load(name, folder) && QCoreApplication::installTranslator(translator))
            return translator->filePath();
        delete translator;
    }
    return QString();
}

} // namespace kelvane
