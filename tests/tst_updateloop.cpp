// The updater's whole loop, with the real programs: the update window finds release 22 on a
// loopback server and starts the real Kelvaneupdate from a folder install; that updater (its
// download button pressed by a small test plugin, see updaterdriver/) downloads the setup
// program that cpack made and starts it; the setup program puts the new release into the folder.
// Linux only, as the setup program is.

#include "httptestserver.h"
#include "programfixture.h"
#include "scripteddialogs.h"
#include "update/frmupdate.h"
#include "update/updatesource.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QDir>
#include <QDirIterator>
#include <QElapsedTimer>
#include <QFile>
#include <QImage>
#include <QProcess>
#include <QPushButton>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>

#include <csignal>
#include <sys/types.h>

using namespace kelvane;

namespace {
const QByteArray VersionPath = "/Soft/Kelvane//LastVersion.txt";
const QByteArray SetupPath = "/Soft/Kelvane/setup-Kelvane.run";
const QString Success = QStringLiteral("box Success | دانلود فايل با موفقيت به پايان رسيد ");

QByteArray contents(const QString &path) {
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("<unreadable>");
}

void writeFile(const QString &path, const QByteArray &bytes) {
    QDir().mkpath(QFileInfo(path).path());
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate) || file.write(bytes) != bytes.size())
        qFatal("cannot write %s", qPrintable(path));
}

// Every file under a folder, by its path relative to the folder, with its bytes.
QMap<QString, QByteArray> filesUnder(const QString &folder) {
    QMap<QString, QByteArray> files;
    QDirIterator it(folder, QDir::Files | QDir::Hidden, QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString path = it.next();
        files.insert(QDir(folder).relativeFilePath(path), contents(path));
    }
    return files;
}

// The live processes whose command line names something in the folder (the updater, the
// setup program and whatever it runs). A process that ended but was not reaped has none.
QStringList processesIn(const QString &folder) {
    const QByteArray mark = QDir(folder).absolutePath().toUtf8();
    const QString self = QString::number(QCoreApplication::applicationPid());
    QStringList found;
    for (const QString &pid : QDir(QStringLiteral("/proc")).entryList(QDir::Dirs)) {
        if (pid == self || pid.toLongLong() == 0)
            continue;
        QByteArray commandLine = contents(QStringLiteral("/proc/%1/cmdline").arg(pid));
        if (commandLine.contains(mark))
            found << pid + QLatin1Char(' ') + QString::fromUtf8(commandLine.replace('\0', ' '));
    }
    return found;
}
} // namespace

class TestUpdateLoop : public QObject {
    Q_OBJECT
private:
    QTemporaryDir scratch;
    QString setupProgram;

    // The user's own files in a program folder: what no update may change.
    static QMap<QString, QByteArray> userFiles(const QString &folder) {
        QMap<QString, QByteArray> files;
        for (const QString &name : {QStringLiteral("DBKelvane.mdb"), QStringLiteral("Theme.skn"),
                                    QStringLiteral("skin/skin.txt"), QStringLiteral(".jpg")})
            files.insert(name, contents(QDir(folder).filePath(name)));
        const QMap<QString, QByteArray> backups = filesUnder(folder + QStringLiteral("/Back"));
        for (auto it = backups.cbegin(); it != backups.cend(); ++it)
            files.insert(QStringLiteral("Back/") + it.key(), it.value());
        return files;
    }

    // A folder install of the release before: the build's own programs and skins (not yet
    // stripped, as the setup program's are), one skin of an older look, and a clinic's data.
    void makeClinic(const QString &folder) {
        const QDir build(QStringLiteral(KELVANE_PROGRAM_DIR));
        QVERIFY(QDir().mkpath(folder + QStringLiteral("/skin")));
        QVERIFY(QDir().mkpath(folder + QStringLiteral("/Back")));
        for (const QString &program : {QStringLiteral("Kelvane"), QStringLiteral("Kelvaneupdate")})
            QVERIFY(QFile::copy(build.filePath(program), QDir(folder).filePath(program)));
        const QDir skins(build.filePath(QStringLiteral("skin")));
        for (const QString &skin : skins.entryList({QStringLiteral("*.skn")}, QDir::Files))
            QVERIFY(QFile::copy(skins.filePath(skin), folder + QStringLiteral("/skin/") + skin));
        writeFile(folder + QStringLiteral("/skin/5.skn"), "/* the older release's skin 5 */\n");
        writeFile(folder + QStringLiteral("/skin/skin.txt"), "7\r\n");

        ProgramFixture data;
        data.addTestTaker(QStringLiteral("1"), {{QStringLiteral("FName"), QStringLiteral("مريم")}});
        data.addAnswers(QStringLiteral("1"), QStringList(80, QStringLiteral("3")));
        data.reconnect();
        for (const QString &name : {QStringLiteral("DBKelvane.mdb"), QStringLiteral("Theme.skn")})
            QVERIFY(QFile::copy(QDir(data.path()).filePath(name), QDir(folder).filePath(name)));
        QVERIFY(
            QFile::copy(data.mainDatabase(),
                        folder + QStringLiteral("/Back/Gardnerدر تاريخ1405.1.2 ساعت)9.30).mdbB")));
        QImage logo(64, 48, QImage::Format_RGB32);
        logo.fill(QColor(0x40, 0x80, 0xc0));
        QVERIFY(logo.save(folder + QStringLiteral("/.jpg"), "JPG"));
    }

private Q_SLOTS:
    void initTestCase() {
        setupProgram = QStringLiteral(KELVANE_TEST_PACKAGES "/setup-Kelvane.run");
        QVERIFY2(QFileInfo(setupProgram).isExecutable(),
                 "no setup program: tst_package_build makes it");
        QVERIFY(scratch.isValid());
        // The setup program adds a menu entry for the folder it installs: not in the real home.
        const QString home = scratch.filePath(QStringLiteral("home"));
        QVERIFY(QDir().mkpath(home));
        qputenv("HOME", home.toUtf8());
        qputenv("XDG_DATA_HOME", (home + QStringLiteral("/.local/share")).toUtf8());
    }

    void updateReplacesTheReleaseAndKeepsTheData() {
        // The new release as its setup program carries it.
        const QString release = scratch.filePath(QStringLiteral("release"));
        QCOMPARE(QProcess::execute(setupProgram, {release}), 0);
        const QMap<QString, QByteArray> newFiles = filesUnder(release);
        QVERIFY(newFiles.contains(QStringLiteral("Kelvaneupdate")));

        const QString folder = scratch.filePath(QStringLiteral("clinic folder/کلينيک"));
        makeClinic(folder);
        if (QTest::currentTestFailed())
            return;
        const QMap<QString, QByteArray> kept = userFiles(folder);
        // Before: the programs and skin 5 are not the new release's.
        for (const QString &name : {QStringLiteral("Kelvane"), QStringLiteral("Kelvaneupdate"),
                                    QStringLiteral("skin/5.skn")})
            QVERIFY2(contents(QDir(folder).filePath(name)) != newFiles.value(name),
                     qPrintable(name));

        HttpTestServer server;
        QVERIFY(server.isListening());
        const QByteArray setupBytes = contents(setupProgram);
        server.setReply(VersionPath, HttpTestServer::reply("HTTP/1.1 200 OK", "22\r\n"));
        server.setReply(SetupPath, HttpTestServer::reply("HTTP/1.1 200 OK", setupBytes));
        qputenv("KELVANE_UPDATE_SERVER", server.url(QString()).toUtf8());

        // What the updater inherits: the offscreen screen and the driver plugin.
        const QString log = scratch.filePath(QStringLiteral("driver.log"));
        qputenv("QT_QPA_PLATFORM", "offscreen");
        qputenv("QT_PLUGIN_PATH", KELVANE_TEST_PLUGINS);
        qputenv("QT_QPA_GENERIC_PLUGINS", "kelvaneupdaterdriver");
        qputenv("KELVANE_DRIVER_LOG", log.toUtf8());

        QElapsedTimer clock;
        clock.start();
        {
            ScriptedDialogs dialogs; // no box is expected; one would fail the test, not block it
            FrmUpdate window;
            window.setUpdaterFolder(folder);
            window.show();
            QSignalSpy started(&window, &FrmUpdate::updaterStarted);
            window.findChild<QPushButton *>(QStringLiteral("Command1"))->click();
            QCOMPARE(dialogs.texts(), QStringList());
            QCOMPARE(started.count(), 1);
            QVERIFY(window.hasStartedUpdater());
        }
        for (const char *name : {"QT_PLUGIN_PATH", "QT_QPA_GENERIC_PLUGINS", "KELVANE_DRIVER_LOG"})
            qunsetenv(name);

        // The updater starts the setup program before it ends, so once nothing runs from the
        // folder any more, both have finished.
        QDeadlineTimer deadline(60000);
        while (!processesIn(folder).isEmpty() && !deadline.hasExpired())
            QTest::qWait(50);
        const QStringList left = processesIn(folder);
        for (const QString &process : left) // ours, started by this test
            ::kill(pid_t(process.section(QLatin1Char(' '), 0, 0).toLongLong()), SIGKILL);
        QVERIFY2(left.isEmpty(), qPrintable(left.join('\n')));
        qInfo("the loop took %lld ms", clock.elapsed());

        const QStringList seen = QString::fromUtf8(contents(log)).split('\n', Qt::SkipEmptyParts);
        QCOMPARE(seen.size(), 3);
        QVERIFY2(seen.value(0).startsWith(QStringLiteral("started ")), qPrintable(seen.join('\n')));
        QCOMPARE(seen.mid(1), (QStringList{QStringLiteral("clicked cmdUpdate"), Success}));

        const QList<QByteArray> requests = server.requests();
        QCOMPARE(requests.size(), 2);
        QVERIFY(requests.at(0).startsWith("GET " + VersionPath + " HTTP/1.1\r\n"));
        QVERIFY(requests.at(1).startsWith("GET " + SetupPath + " HTTP/1.1\r\n"));
        QVERIFY(requests.at(1).contains("\r\nRange: bytes=0-"));

        // The download is the served file, runnable.
        const QString downloaded = QDir(folder).filePath(QStringLiteral("setup-Kelvane.run"));
        QVERIFY(contents(downloaded) == setupBytes);
        QVERIFY(QFileInfo(downloaded).isExecutable());

        // After: every file of the new release is in place, the user's files are as they were,
        // and the setup left no work folder behind.
        const QMap<QString, QByteArray> after = filesUnder(folder);
        for (auto it = newFiles.cbegin(); it != newFiles.cend(); ++it) {
            if (it.key() == QLatin1String("skin/skin.txt"))
                continue;
            QVERIFY2(after.value(it.key()) == it.value(), qPrintable(it.key()));
        }
        QCOMPARE(userFiles(folder), kept);
        QCOMPARE(QDir(folder).entryList({QStringLiteral(".kelvane-setup.*")},
                                        QDir::AllEntries | QDir::Hidden),
                 QStringList());
    }
};

QTEST_MAIN(TestUpdateLoop)
#include "tst_updateloop.moc"
