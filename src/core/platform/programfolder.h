#pragma once

#include "common/status.h"

#include <QString>
#include <QStringList>

namespace kelvane {

// The folder that holds the databases, the skin list and the logo. It is the executable's folder
// when the program was installed into a folder of its own that can be written (a folder install,
// a build); otherwise (a package under /usr) it is the user's data folder. The command line
// ("--program-folder DIR") or KELVANE_PROGRAM_FOLDER may name another one.
class ProgramFolder {
public:
    // How the programs were installed, seen from their executables' folder.
    enum class InstallKind {
        Folder,         // a folder of its own that can be written (the setup program's, a build)
        Package,        // under a prefix such as /usr: the system's package manager owns it
        ReadOnlyFolder, // a folder of its own that this user cannot write
    };
    static InstallKind installKind(const QString &executableFolder);

    static QString path();
    static void setPath(const QString &folder);
    // Picks the folder from the arguments, then the environment, then the executable's folder,
    // then the user's data folder.
    static QString resolve(const QStringList &arguments, const QString &executableFolder,
                           const QString &userDataFolder);
    // The skins shipped with the program: "skin" beside the executable in a folder install, or
    // the shared data folder of an install under a prefix. Empty when there is neither.
    static QString installedSkinFolder(const QString &executableFolder);
    // Where a skin is read from when the program folder has no copy of it ("" for nowhere).
    static QString sharedSkinFolder();
    static void setSharedSkinFolder(const QString &folder);
    // Creates the folder when missing, and its skin list naming skin 1 when it has none.
    static Status prepare(const QString &folder);

    static QString file(const QString &name) { return path() + QLatin1Char('/') + name; }
    static QString mainDatabase() { return file(QStringLiteral("DBKelvane.mdb")); }
    static QString settingsDatabase() { return file(QStringLiteral("Theme.skn")); }
    static QString skinFolder() { return file(QStringLiteral("skin")); }
    // The logo file is named by its extension alone.
    static QString logoFile() { return file(QStringLiteral(".jpg")); }
};

} // namespace kelvane
