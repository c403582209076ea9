/*
 * Checks how ProgramFolder decides where the program's data lives and how it was installed, by
 * building fake install layouts in temporary folders. resolve chooses among the --program-folder
 * option, the KELVANE_PROGRAM_FOLDER environment variable, the executable's folder and a per-user
 * data folder, and installKind classifies the same layout on its own. prepare must create a
 * first-start folder with a skin list and refuse a file in its place, and skins must come from a
 * shared installed folder unless the program folder holds its own copy. cleanup clears the
 * environment variable and the shared skin folder after every test so neither leaks into the next.
 */
#include "common/skin.h"
#include "common/skinfile.h"
#include "platform/programfolder.h"
#include "programfixture.h"
#include "update/updatesource.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QScopeGuard>
#include <QTemporaryDir>
#include <QTest>
#include <QWidget>

#include <functional>
#ifdef Q_OS_UNIX
#include <unistd.h>
#endif

using namespace kelvane;

Q_DECLARE_METATYPE(kelvane::ProgramFolder::InstallKind)

namespace {
// Missing parent folders are made first; QVERIFY2 on failure returns only from this helper, so the
// calling test keeps running.
void writeFile(const QString &path, const QByteArray &content) {
    QDir().mkpath(QFileInfo(path).path());
    QFile file(path);
    QVERIFY2(file.open(QIODevice::WriteOnly | QIODevice::Truncate), qPrintable(path));
    file.write(content);
}

QByteArray readFile(const QString &path) {
    QFile file(path);
    // A marker on failure makes a comparison show the file could not be read, rather than matching
    // empty content.
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("<unreadable>");
}

// Where a prefix install (the Debian package) keeps its skins, seen from its bin folder.
QString prefixSkins(const QString &binaries) {
    // Joins the compile-time relative path onto the bin folder; cleanPath folds any . or ..
    // segments so the result compares equal to what ProgramFolder returns.
    return QDir::cleanPath(binaries + QLatin1Char('/') +
                           QStringLiteral(KELVANE_SKIN_FOLDER_FROM_BINARIES));
}
} // namespace

class TestProgramFolder : public QObject {
    Q_OBJECT
private Q_SLOTS:
    // Runs after every test, including skipped or failed ones.
    void cleanup() {
        qunsetenv("KELVANE_PROGRAM_FOLDER");
        ProgramFolder::setSharedSkinFolder(QString());
    }

    // Which folder holds the data for each way the program may have been installed.
    void folderIsChosen_data() {
        QTest::addColumn<QString>("layout"); // "folder", "prefix", "bare"
        QTest::addColumn<QStringList>("arguments");
        QTest::addColumn<QString>("environment");
        QTest::addColumn<QString>("expected"); // "exe", "data" or a literal folder
        // How the programs were installed, whichever folder holds the data.
        QTest::addColumn<ProgramFolder::InstallKind>("kind");

        using Kind = ProgramFolder::InstallKind;
        // A plain start with only the program name as argument.
        const QStringList none{QStringLiteral("Kelvane")};
        QTest::newRow("folder install") << "folder" << none << ""
                                        << "exe" << Kind::Folder;
        QTest::newRow("bare folder of its own") << "bare" << none << ""
                                                << "exe" << Kind::Folder;
        QTest::newRow("package under a prefix") << "prefix" << none << ""
                                                << "data" << Kind::Package;
        // The option is given while the environment variable is also set, and the option wins.
        QTest::newRow("option") << "prefix"
                                << QStringList{"Kelvane", "--program-folder", "/clinic/a"}
                                << "/clinic/env"
                                << "/clinic/a" << Kind::Package;
        QTest::newRow("option with =")
            << "folder" << QStringList{"Kelvane", "--program-folder=/clinic/b"} << ""
            << "/clinic/b" << Kind::Folder;
        QTest::newRow("environment") << "folder" << none << "/clinic/env"
                                     << "/clinic/env" << Kind::Folder;
        // An option with nothing after it is ignored, so the executable's folder is used.
        QTest::newRow("option without a value")
            << "folder" << QStringList{"Kelvane", "--program-folder"} << ""
            << "exe" << Kind::Folder;
    }
    void folderIsChosen() {
        QFETCH(QString, layout);
        QFETCH(QStringList, arguments);
        QFETCH(QString, environment);
        QFETCH(QString, expected);
        QFETCH(ProgramFolder::InstallKind, kind);
        // A fake root with usr/bin: "folder" adds a skin folder beside the binaries, "prefix" lays
        // out a package with makePackageInstall, and "bare" leaves bin empty.
        QTemporaryDir root;
        const QString binaries = root.filePath(QStringLiteral("usr/bin"));
        QDir().mkpath(binaries);
        if (layout == QLatin1String("folder"))
            QDir().mkpath(binaries + QStringLiteral("/skin"));
        if (layout == QLatin1String("prefix"))
            makePackageInstall(root.path());
        if (!environment.isEmpty())
            qputenv("KELVANE_PROGRAM_FOLDER", environment.toUtf8());
        // The per-user data folder is passed in rather than looked up, so it too lies inside the
        // temporary root.
        const QString data = root.filePath(QStringLiteral("home/.local/share/Kelvane"));

        const QString folder = ProgramFolder::resolve(arguments, binaries, data);

        if (expected == QLatin1String("exe"))
            QCOMPARE(folder, binaries);
        else if (expected == QLatin1String("data"))
            QCOMPARE(folder, data);
        else
            QCOMPARE(folder, expected);
        // installKind depends only on the layout, not on which folder resolve picked: the option
        // row under a prefix still reports Package.
        QCOMPARE(ProgramFolder::installKind(binaries), kind);
        // Deciding leaves nothing behind in the executable's folder.
        QCOMPARE(QDir(binaries).entryList(QDir::Files | QDir::Hidden), QStringList());
    }

    // A folder install this user cannot write keeps its data in the user's folder, and the
    // setup program cannot update it. Permissions do not bind root: there the folder is a
    // read-only mount.
    void readOnlyExecutableFolder() {
        QTemporaryDir root;
        const QString binaries = root.filePath(QStringLiteral("Kelvane"));
        QDir().mkpath(binaries);
        // undo is set only once the folder is locked, and the scope guard runs it on every exit,
        // including skips and failed checks, so the temporary folder can still be removed.
        std::function<void()> undo;
        const auto restore = qScopeGuard([&undo] {
            if (undo)
                undo();
        });
#ifdef Q_OS_UNIX
        const bool privileged = geteuid() == 0;
#else
        const bool privileged = false;
#endif
        // As root, permission bits do not stop writing, so a small tmpfs is mounted over the
        // folder, the skin folder is made while it is writable, and the mount is then made
        // read-only; undo unmounts it.
        if (privileged) {
            if (QProcess::execute(QStringLiteral("mount"),
                                  {"-t", "tmpfs", "-o", "size=64k", "tmpfs", binaries}) != 0)
                QSKIP("this machine does not allow mounting a tmpfs");
            undo = [binaries] { QProcess::execute(QStringLiteral("umount"), {binaries}); };
            QDir().mkpath(binaries + QStringLiteral("/skin"));
            QCOMPARE(QProcess::execute(QStringLiteral("mount"), {"-o", "remount,ro", binaries}), 0);
        } else {
            QDir().mkpath(binaries + QStringLiteral("/skin"));
            // The owner keeps read and execute but loses write, after the skin folder has been
            // made; undo gives write back.
            QFile::setPermissions(binaries, QFile::ReadOwner | QFile::ExeOwner);
            undo = [binaries] {
                QFile::setPermissions(binaries,
                                      QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
            };
        }

        const QString data = root.filePath(QStringLiteral("data"));
        // The skin folder makes this look like a folder install, but since it cannot be written,
        // resolve must pick the data folder, and an in-place update must be refused with the
        // folder's native path in the message.
        QCOMPARE(ProgramFolder::resolve({QStringLiteral("Kelvane")}, binaries, data), data);
        QCOMPARE(ProgramFolder::installKind(binaries), ProgramFolder::InstallKind::ReadOnlyFolder);
        const Status updatable = UpdateSource::inPlaceUpdate(binaries);
        QVERIFY(!updatable.ok());
        QVERIFY2(updatable.error().startsWith(QStringLiteral("پوشه برنامه قابل نوشتن نيست:")) &&
                     updatable.error().contains(QDir::toNativeSeparators(binaries)),
                 qPrintable(updatable.error()));
    }

    void installedSkinsAreFound() {
        QTemporaryDir root;
        const QString binaries = root.filePath(QStringLiteral("usr/bin"));
        QDir().mkpath(binaries);
        // With neither a package skin folder nor bin/skin present, the result is an empty string.
        QCOMPARE(ProgramFolder::installedSkinFolder(binaries), QString());
        QDir().mkpath(prefixSkins(binaries));
        QCOMPARE(ProgramFolder::installedSkinFolder(binaries), prefixSkins(binaries));
        QDir().mkpath(binaries + QStringLiteral("/skin")); // a folder's own skins come first
        QCOMPARE(ProgramFolder::installedSkinFolder(binaries), binaries + QStringLiteral("/skin"));
    }

    void prepareMakesAFirstStartFolder() {
        QTemporaryDir root;
        // A nested folder name with a space and non-ASCII letters, whose parents do not exist yet.
        const QString folder = root.filePath(QStringLiteral("new/پوشه کلينيک"));
        QVERIFY(ProgramFolder::prepare(folder).ok());
        // A fresh folder's skin list holds 1 and a CRLF; a second prepare leaves an existing list,
        // here 7, as it was.
        QCOMPARE(readFile(SkinFile::listPath(folder)), QByteArray("1\r\n"));

        writeFile(SkinFile::listPath(folder), "7\r\n");
        QVERIFY(ProgramFolder::prepare(folder).ok());
        QCOMPARE(readFile(SkinFile::listPath(folder)), QByteArray("7\r\n"));
    }

    void prepareRefusesAFileInTheWay() {
        QTemporaryDir root;
        const QString folder = root.filePath(QStringLiteral("taken"));
        writeFile(folder, "not a folder");
        const Status status = ProgramFolder::prepare(folder);
        QVERIFY(!status.ok());
        QVERIFY2(status.error().contains(QStringLiteral("پوشه برنامه ساخته نشد")) &&
                     status.error().contains(QDir::toNativeSeparators(folder)),
                 qPrintable(status.error()));
        // The file in the way keeps its content after the refusal.
        QCOMPARE(readFile(folder), QByteArray("not a folder"));
    }

    // A data folder holds only the skin list; the skins come from the installed folder, unless
    // the program folder has a copy of its own.
    void skinsComeFromTheInstalledFolder() {
        ProgramFixture fixture;
        QTemporaryDir installed;
        writeFile(installed.filePath(QStringLiteral("7.skn")), "QWidget { color: #123456; }");
        writeFile(installed.filePath(QStringLiteral("8.skn")), "QWidget { color: #654321; }");
        // The program folder's own copy of skin 8 takes precedence over the installed one, while
        // skin 7 exists only in the installed folder.
        writeFile(SkinFile::skinPath(fixture.path(), QStringLiteral("8")), "QWidget { }");
        writeFile(fixture.path() + QStringLiteral("/Theme.skn.skn"), "QWidget { color: red; }");
        ProgramFolder::setSharedSkinFolder(installed.path());

        QWidget window;
        QVERIFY(ApplySkin(&window, QStringLiteral("7")));
        QCOMPARE(window.styleSheet(), QStringLiteral("QWidget { color: #123456; }"));
        QVERIFY(ApplySkin(&window, QStringLiteral("8")));
        QCOMPARE(window.styleSheet(), QStringLiteral("QWidget { }"));
        // A skin found in neither place fails and leaves the window with no style sheet.
        QVERIFY(!ApplySkin(&window, QStringLiteral("9")));
        QCOMPARE(window.styleSheet(), QString());
        // A name climbing out of the skin folder with .. must fail, even with a Theme.skn.skn file
        // written in the program folder.
        QVERIFY(!ApplySkin(&window, QStringLiteral("../Theme.skn")));

        writeFile(SkinFile::listPath(fixture.path()), "7\r\n");
        // ApplySavedSkin reads the skin number from the list, applies it from the installed folder
        // and returns it.
        QCOMPARE(ApplySavedSkin(&window), QStringLiteral("7"));
        QCOMPARE(window.styleSheet(), QStringLiteral("QWidget { color: #123456; }"));
    }
};

QTEST_MAIN(TestProgramFolder)
#include "tst_programfolder.moc"
