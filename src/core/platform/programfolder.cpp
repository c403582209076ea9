#include "platform/programfolder.h"

#include "common/skinfile.h"

#include <QDir>
#include <QFileInfo>
#include <QTemporaryFile>

namespace kelvane {

namespace {
QString &currentFolder() {
    static QString folder = QDir::currentPath();
    return folder;
}

QString &sharedSkins() {
    static QString folder;
    return folder;
}

// Where an install under a prefix keeps its skins, seen from its executables' folder.
QString prefixSkinFolder(const QString &executableFolder) {
    return QDir::cleanPath(executableFolder + QLatin1Char('/') +
                           QStringLiteral(KELVANE_SKIN_FOLDER_FROM_BINARIES));
}

bool canCreateFilesIn(const QString &folder) {
    // Permission bits say too little (read-only mounts, ACLs, root): try it.
    QTemporaryFile probe(folder + QStringLiteral("/.kelvane-write-XXXXXX"));
    return probe.open();
}
} // namespace

QString ProgramFolder::path() {
    return currentFolder();
}

void ProgramFolder::setPath(const QString &folder) {
    currentFolder() = QDir::cleanPath(QDir(folder).absolutePath());
}

QString ProgramFolder::resolve(const QStringList &arguments, const QString &executableFolder,
                               const QString &userDataFolder) {
    const QString option = QStringLiteral("--program-folder");
    for (int i = 1; i < arguments.size(); ++i) {
        if (arguments.at(i) == option && i + 1 < arguments.size())
            return arguments.at(i + 1);
        if (arguments.at(i).startsWith(option + QLatin1Char('=')))
            return arguments.at(i).mid(option.size() + 1);
    }
    const QString fromEnvironment = qEnvironmentVariable("KELVANE_PROGRAM_FOLDER");
    if (!fromEnvironment.isEmpty())
        return fromEnvironment;
    if (installKind(executableFolder) == InstallKind::Folder || userDataFolder.isEmpty())
        return executableFolder;
    return userDataFolder;
}

ProgramFolder::InstallKind ProgramFolder::installKind(const QString &executableFolder) {
    // A prefix's bin folder is shared by every program and every user, even when it can be
    // written (by root): it is never taken for a folder of our own.
    const bool ownFolder = QFileInfo(executableFolder + QStringLiteral("/skin")).isDir() ||
                           !QFileInfo(prefixSkinFolder(executableFolder)).isDir();
    if (!ownFolder)
        return InstallKind::Package;
    return canCreateFilesIn(executableFolder) ? InstallKind::Folder : InstallKind::ReadOnlyFolder;
}

QString ProgramFolder::installedSkinFolder(const QString &executableFolder) {
    for (const QString &folder :
         {executableFolder + QStringLiteral("/skin"), prefixSkinFolder(executableFolder)}) {
        if (QFileInfo(folder).isDir())
            return QDir::cleanPath(folder);
    }
    return QString();
}

QString ProgramFolder::sharedSkinFolder() {
    return sharedSkins();
}

void ProgramFolder::setSharedSkinFolder(const QString &folder) {
    sharedSkins() = folder;
}

Status ProgramFolder::prepare(const QString &folder) {
    if (!QDir().mkpath(folder) || !QFileInfo(folder).isDir()) {
        return Status::failure(
            QStringLiteral("پوشه برنامه ساخته نشد:\n%1").arg(QDir::toNativeSeparators(folder)));
    }
    // The skin list is only a choice of look: without one the default look stays, so a list
    // that cannot be written does not keep the program from starting.
    const QString list = SkinFile::listPath(folder);
    if (!QFileInfo::exists(list) && QDir().mkpath(QFileInfo(list).path()))
        (void)SkinFile::writeCurrentName(folder, QStringLiteral("1"));
    return Status::success();
}

} // namespace kelvane
