/*
 * Exercises the Progress update window end to end against a local HttpTestServer. ScriptedDialogs
 * records every message box and ProgramStartRecorder records every program launch, so each test
 * can check them afterwards. init points KELVANE_UPDATE_SERVER at the server before any window
 * exists. cleanup destroys the window first and then tears down the rest. Each test sets a reply
 * for SetupPath, opens the window over a temporary folder, clicks the update button and then
 * checks dialogs, bar, caption, folder contents, recorded starts and the ended signal. The tests
 * rely on the click returning only after the transfer is over, because timers set before it fire
 * during it and results are read right after it.
 */
#include "httptestserver.h"
#include "programfixture.h"
#include "programstartrecorder.h"
#include "scripteddialogs.h"
#include "update/filedownloader.h"
#include "update/updatesource.h"
#include "updater/progress.h"

#include <QDir>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

using namespace kelvane;
using Reply = HttpTestServer::Reply;

namespace {
const QString Download = QStringLiteral("دانلود");
const QString Cancel = QStringLiteral("انصراف");
// The path the window asks for by default. load() expects the Text field to hold this server's URL
// for it, so it must match what Progress builds from the server variable and the setup file name.
const QByteArray SetupPath = "/Soft/Kelvane/" + UpdateSource::setupFileName().toLatin1();

// A 200 reply whose body the server generates, length bytes long. completeDownloadStartsTheSetup
// shows the body equals HttpTestServer::pattern(0, length).
Reply setupProgram(qint64 length) {
    Reply reply = HttpTestServer::reply("HTTP/1.1 200 OK");
    reply.generatedLength = length;
    return reply;
}

// Sends 400 KiB in 1024-byte blocks with 5 ms between them: 400 blocks × 5 ms is at least 2000 ms.
// The 300 ms timers in the cancel and exit tests therefore land mid-transfer.
Reply slowSetupProgram() {
    Reply reply = setupProgram(400 * 1024);
    reply.blockBytes = 1024;
    reply.blockDelayMs = 5;
    return reply;
}

// Yields an empty array when the file cannot be opened, so a missing setup file never matches a
// nonempty pattern.
QByteArray contents(const QString &path) {
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}
} // namespace

class TestProgress : public QObject {
    Q_OBJECT
private:
    // All five are rebuilt for every test in init and released in cleanup in a fixed order.
    std::unique_ptr<QTemporaryDir> folder;
    std::unique_ptr<ScriptedDialogs> dialogs;
    std::unique_ptr<ProgramStartRecorder> recorder;
    std::unique_ptr<HttpTestServer> server;
    std::unique_ptr<Progress> window;

    // qFatal stops the whole run and names the control, so a renamed widget is reported at once.
    // The window must already be open.
    template <typename T> T *child(const char *name) {
        T *widget = window->findChild<T *>(QString::fromLatin1(name));
        if (!widget)
            qFatal("no control %s", name);
        return widget;
    }
    QPushButton *updateButton() { return child<QPushButton>("cmdUpdate"); }
    // Where a finished download is expected: the temporary folder that openWindow hands to
    // Progress, plus the setup file name.
    QString setupFile() const { return folder->filePath(UpdateSource::setupFileName()); }
    QStringList filesInFolder() const {
        // Hidden files are listed too, so leftover partial downloads with hidden names also break
        // the empty-folder checks.
        return QDir(folder->path()).entryList(QDir::Files | QDir::Hidden);
    }
    // Replaces any earlier window, which destroys it.
    void openWindow() {
        window = std::make_unique<Progress>(folder->path());
        window->show();
    }

private Q_SLOTS:
    void init() {
        folder = std::make_unique<QTemporaryDir>();
        dialogs = std::make_unique<ScriptedDialogs>();
        recorder = std::make_unique<ProgramStartRecorder>();
        server = std::make_unique<HttpTestServer>();
        // Must be set before the window is built, since load() finds this server's address already
        // in the Text field.
        qputenv("KELVANE_UPDATE_SERVER", server->url(QString()).toUtf8());
    }
    void cleanup() {
        // The window goes first, while the server it may still be talking to is alive. The
        // variable is unset so no later test inherits it.
        window.reset();
        qunsetenv("KELVANE_UPDATE_SERVER");
        server.reset();
        recorder.reset();
        dialogs.reset();
        folder.reset();
    }

    // Checks the idle state: the address field and its label are hidden but already hold the
    // default URL, and the bar runs 0 to 100 starting at 0.
    void load() {
        openWindow();
        QCOMPARE(window->windowTitle(), QStringLiteral("Downloading File ... "));
        QCOMPARE(window->size(), QSize(560, 193));
        QCOMPARE(updateButton()->text(), Download);
        QCOMPARE(child<QPushButton>("Command1")->text(), QStringLiteral("خروج"));
        QCOMPARE(child<QLabel>("Label3")->text(), QStringLiteral("Kelvane"));
        QCOMPARE(child<QLabel>("Label4")->text(), QStringLiteral("0"));
        QCOMPARE(child<QProgressBar>("ProgressBar")->maximum(), 100);
        QCOMPARE(child<QProgressBar>("ProgressBar")->value(), 0);
        QVERIFY(!child<QLineEdit>("Text")->isVisible());
        QVERIFY(!child<QLabel>("Label1")->isVisible());
        QCOMPARE(child<QLabel>("Label1")->text(), QStringLiteral("Address File :"));
        QCOMPARE(child<QLineEdit>("Text")->text(), server->url(QString::fromLatin1(SetupPath)));
        QVERIFY(child<QLabel>("Label2(0)")->isVisible());
        QVERIFY(child<QLabel>("Label2(1)")->isVisible());
    }

    void getFileName_data() {
        QTest::addColumn<QString>("url");
        QTest::addColumn<QString>("name");
        QTest::newRow("the setup address")
            << "https://www.kelvane.ir/Soft/Kelvane/setup-Kelvane.exe"
            << "setup-Kelvane.exe";
        QTest::newRow("http") << "http://127.0.0.1:8080/Soft/Kelvane/setup-Kelvane.run"
                              << "setup-Kelvane.run";
        QTest::newRow("a folder") << "http://www.kelvane.ir/Soft/"
                                  << "";
        QTest::newRow("no full stop") << "http://www.kelvane.ir/Soft/setup"
                                      << "";
        QTest::newRow("full stop last") << "http://www.kelvane.ir/Soft/setup."
                                        << "";
        QTest::newRow("scheme alone") << "http://"
                                      << "";
        QTest::newRow("secure scheme alone") << "https://"
                                             << "";
        QTest::newRow("one character") << "h"
                                       << "";
        QTest::newRow("other scheme") << "ftp://www.kelvane.ir/setup-Kelvane.exe"
                                      << "";
        QTest::newRow("the host alone") << "http://www.kelvane.ir"
                                        << "www.kelvane.ir";
        QTest::newRow("parent folder") << "http://www.kelvane.ir/.."
                                       << "";
        QTest::newRow("backslashes") << "http://www.kelvane.ir/..\\..\\setup.exe"
                                     << "";
        QTest::newRow("drive") << "http://www.kelvane.ir/c:setup.exe"
                               << "";
    }
    void getFileName() {
        QFETCH(QString, url);
        QFETCH(QString, name);
        QCOMPARE(Progress::GetFileName(url), name);
    }

    void completeDownloadStartsTheSetup() {
        server->setReply(SetupPath, setupProgram(3000));
        openWindow();
        QSignalSpy ended(window.get(), &Progress::ended);
        QList<int> barWhileShown;
        // Reads the bar while the success box is showing, proving it reached 100 before the box,
        // not after the window reset.
        dialogs->onShow([&](const ScriptedDialogs::Entry &) {
            barWhileShown << child<QProgressBar>("ProgressBar")->value();
        });
        updateButton()->click();

        QCOMPARE(dialogs->texts(),
                 QStringList{QStringLiteral("دانلود فايل با موفقيت به پايان رسيد ")});
        QCOMPARE(dialogs->entries().first().title, QStringLiteral("Success"));
        QVERIFY(dialogs->entries().first().icon == DialogService::Icon::Information);
        QCOMPARE(barWhileShown, QList<int>{100});
        QCOMPARE(contents(setupFile()), HttpTestServer::pattern(0, 3000));
#ifndef Q_OS_WIN
        // Outside Windows the saved setup must be executable by its owner before it is started.
        QVERIFY(QFile::permissions(setupFile()) & QFileDevice::ExeOwner);
#endif
        QCOMPARE(recorder->starts().size(), 1);
        QCOMPARE(recorder->starts().first().program, setupFile());
        // Exactly one start, of the downloaded file, minimised. Then the window ends once, hides,
        // and its caption is back to Download.
        QVERIFY(recorder->starts().first().state == ProgramStarter::WindowState::Minimised);
        QCOMPARE(ended.count(), 1);
        QVERIFY(!window->isVisible());
        QCOMPARE(updateButton()->text(), Download);
    }

    void cancelDuringTheDownload() {
        server->setReply(SetupPath, slowSetupProgram());
        openWindow();
        QSignalSpy ended(window.get(), &Progress::ended);
        QString captionWhileRunning;
        // At 300 ms the transfer is running: the caption reads Cancel and the bar has moved.
        // Clicking the same button now cancels.
        QTimer::singleShot(300, this, [&] {
            captionWhileRunning = updateButton()->text();
            QVERIFY(child<QProgressBar>("ProgressBar")->value() > 0);
            updateButton()->click();
        });
        updateButton()->click();

        // After a cancel: caption and bar reset, no dialog, no file left behind, nothing started,
        // and the window stays open without ending.
        QCOMPARE(captionWhileRunning, Cancel);
        QCOMPARE(updateButton()->text(), Download);
        QCOMPARE(child<QProgressBar>("ProgressBar")->value(), 0);
        QCOMPARE(dialogs->entries().size(), 0);
        QCOMPARE(filesInFolder(), QStringList());
        QCOMPARE(recorder->starts().size(), 0);
        QCOMPARE(ended.count(), 0);
        QVERIFY(window->isVisible());
    }

    void exitDuringTheDownload() {
        server->setReply(SetupPath, slowSetupProgram());
        openWindow();
        QSignalSpy ended(window.get(), &Progress::ended);
        // Exit (Command1) mid-transfer ends and hides the window and leaves no partial file,
        // dialog or start.
        QTimer::singleShot(300, this, [&] { child<QPushButton>("Command1")->click(); });
        updateButton()->click();

        QCOMPARE(ended.count(), 1);
        QVERIFY(!window->isVisible());
        QCOMPARE(filesInFolder(), QStringList());
        QCOMPARE(dialogs->entries().size(), 0);
        QCOMPARE(recorder->starts().size(), 0);
    }

    void exitWhenIdle() {
        openWindow();
        QSignalSpy ended(window.get(), &Progress::ended);
        // Closing an idle window emits ended exactly once.
        window->close();
        QCOMPARE(ended.count(), 1);
        QVERIFY(!window->isVisible());
    }

    // The "not found" row sets no reply, so the request fails on the server's default. URL in the
    // message is replaced by the address shown in Text. For the certificate row only the "Error: "
    // prefix is checked, as the rest depends on the TLS library.
    void failedDownload_data() {
        QTest::addColumn<bool>("secure");
        QTest::addColumn<bool>("cutShort");
        QTest::addColumn<QString>("message");
        QTest::newRow("not found") << false << false << "The file, \"URL\" was not found!";
        QTest::newRow("cut short") << false << true << "The connection with the server was reset.";
        QTest::newRow("untrusted certificate") << true << false << "Error: ";
    }
    void failedDownload() {
        QFETCH(bool, secure);
        QFETCH(bool, cutShort);
        QFETCH(QString, message);
        std::unique_ptr<HttpTestServer> secureServer;
        if (secure) {
            // The generated PEM files are written into the test folder and removed straight away,
            // so the empty-folder check below sees only what the download left.
            const TestCertificate made = TestCertificate::generate(folder->path());
            QVERIFY2(made.error.isEmpty(), qPrintable(made.error));
            QFile::remove(folder->filePath(QStringLiteral("test-key.pem")));
            QFile::remove(folder->filePath(QStringLiteral("test-certificate.pem")));
            secureServer = std::make_unique<HttpTestServer>(made.certificate, made.key);
            secureServer->setReply(SetupPath, setupProgram(3000));
            // Points the window at the secure server. It has to happen before openWindow, and
            // cleanup unsets it afterwards.
            qputenv("KELVANE_UPDATE_SERVER", secureServer->url(QString()).toUtf8());
        } else if (cutShort) {
            Reply cut = setupProgram(3000);
            // The server closes the connection after 1500 of the 3000 bytes.
            cut.closeAfter = 1500;
            server->setReply(SetupPath, cut);
        }
        openWindow();
        QSignalSpy ended(window.get(), &Progress::ended);
        const QString url = child<QLineEdit>("Text")->text();
        QStringList captionWhileShown;
        // The caption seen while the error box is up is still Cancel, so the reset to Download
        // comes only after the box is dismissed.
        dialogs->onShow(
            [&](const ScriptedDialogs::Entry &) { captionWhileShown << updateButton()->text(); });
        updateButton()->click();

        QCOMPARE(dialogs->entries().size(), 1);
        const ScriptedDialogs::Entry &box = dialogs->entries().first();
        QCOMPARE(box.title, QStringLiteral("Error"));
        QVERIFY(box.icon == DialogService::Icon::Critical);
        QVERIFY2(box.text.startsWith(QString(message).replace(QStringLiteral("URL"), url)),
                 qPrintable(box.text));
        QCOMPARE(captionWhileShown, QStringList{Cancel});
        QCOMPARE(updateButton()->text(), Download);
        QCOMPARE(child<QProgressBar>("ProgressBar")->value(), 0);
        QCOMPARE(filesInFolder(), QStringList());
        QCOMPARE(recorder->starts().size(), 0);
        QCOMPARE(ended.count(), 0);

        // Idle again: the next try goes through.
        if (!secure) {
            server->setReply(SetupPath, setupProgram(3000));
            updateButton()->click();
            QCOMPARE(recorder->starts().size(), 1);
            QCOMPARE(ended.count(), 1);
        }
    }

    void setupThatCannotStart() {
        server->setReply(SetupPath, setupProgram(3000));
        // The download itself succeeds, so the first dialog is the success box. The second reports
        // that the start failed, with the native-separator path and the recorder's reason, and the
        // window stays open.
        recorder->setOutcome(Status::failure(QStringLiteral("Permission denied")));
        openWindow();
        QSignalSpy ended(window.get(), &Progress::ended);
        updateButton()->click();

        QCOMPARE(dialogs->entries().size(), 2);
        const ScriptedDialogs::Entry &box = dialogs->entries().at(1);
        QCOMPARE(box.title, QStringLiteral("خطا"));
        QVERIFY(box.text.startsWith(QStringLiteral("برنامه نصب اجرا نشد:")));
        QVERIFY(box.text.contains(QDir::toNativeSeparators(setupFile())));
        QVERIFY(box.text.contains(QStringLiteral("Permission denied")));
        QCOMPARE(ended.count(), 0);
        QVERIFY(window->isVisible());
        QCOMPARE(updateButton()->text(), Download);
    }

    void addressWithoutFileName() {
        openWindow();
        // An address ending in a slash has no file name. The error comes before any request is
        // made.
        child<QLineEdit>("Text")->setText(server->url(QStringLiteral("/Soft/Kelvane/")));
        updateButton()->click();
        QCOMPARE(dialogs->entries().size(), 1);
        QCOMPARE(dialogs->entries().first().title, QStringLiteral("خطا"));
        QVERIFY(dialogs->texts().first().startsWith(QStringLiteral("از نشاني دانلود نام فايلي")));
        QVERIFY(server->requests().isEmpty());
        QCOMPARE(updateButton()->text(), Download);
        QCOMPARE(filesInFolder(), QStringList());
    }

    // Under /usr the download could never be written: the updater says where new releases come
    // from before any transfer, and stays open.
    void packageInstallDownloadsNothing() {
        server->setReply(SetupPath, setupProgram(3000));
        QTemporaryDir root;
        // Progress is given this folder instead of the temporary one, so the emptiness check below
        // looks there.
        const QString binaries = makePackageInstall(root.path());
        window = std::make_unique<Progress>(binaries);
        window->show();
        QSignalSpy ended(window.get(), &Progress::ended);
        updateButton()->click();

        QCOMPARE(dialogs->texts(),
                 QStringList{QStringLiteral("اين نرم افزار با بسته نرم افزاري سيستم نصب شده است؛ "
                                            "نسخه جديد آن را با مدير بسته هاي سيستم يا مرکز نرم "
                                            "افزار نصب کنيد.")});
        QVERIFY(dialogs->entries().first().icon == DialogService::Icon::Information);
        QVERIFY(server->requests().isEmpty());
        QCOMPARE(updateButton()->text(), Download);
        QCOMPARE(child<QProgressBar>("ProgressBar")->value(), 0);
        QCOMPARE(QDir(binaries).entryList(QDir::Files | QDir::Hidden), QStringList());
        QCOMPARE(recorder->starts().size(), 0);
        QCOMPARE(ended.count(), 0);
        QVERIFY(window->isVisible());
    }

    void percentFollowsTheBar() {
        openWindow();
        // The bar follows a progress signal at once. The label is only required to catch up within
        // 1500 ms, so QTRY polls it.
        emit window->downloader().DownloadProgress(QStringLiteral("57"));
        QCOMPARE(child<QProgressBar>("ProgressBar")->value(), 57);
        QTRY_COMPARE_WITH_TIMEOUT(child<QLabel>("Label4")->text(), QStringLiteral("57"), 1500);
    }
};

// Builds the application and runs every private slot, with init and cleanup around each test and
// each data row.
QTEST_MAIN(TestProgress)
#include "tst_progress.moc"
