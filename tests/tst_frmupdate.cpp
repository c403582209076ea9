/*
 * Tests the update dialog FrmUpdate and the UpdateSource helpers against a local HttpTestServer.
 * Before each test, init builds a fresh program fixture, scripted dialogs, a program-start
 * recorder and a server, and points KELVANE_UPDATE_SERVER at that server. cleanup unsets the
 * variable and destroys these objects in reverse order. In most tests the version check is started
 * by clicking Command1, which requests VersionPath from the server. If the number read is above
 * the running 21.0, the updater is started through the recorder and the dialog hides and accepts.
 * In every other case the up-to-date message is shown and the dialog stays usable.
 */
#include "httptestserver.h"
#include "programfixture.h"
#include "programstartrecorder.h"
#include "scripteddialogs.h"
#include "update/frmupdate.h"
#include "update/updatesource.h"

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QLabel>
#include <QPushButton>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

using namespace kelvane;
using Reply = HttpTestServer::Reply;

// Needed so that Reply can be a QTest data column in check_data and be read back with QFETCH.
Q_DECLARE_METATYPE(HttpTestServer::Reply)

namespace {
// The message expected whenever no newer version is found: an older or equal number, an unreadable
// reply, an unreachable server or a timeout. The trailing blank is part of the text, which is
// compared exactly.
const QString UpToDate = QStringLiteral(
    "شما آخرين ورژن نرم افزار را داريد و يا اينکه ارتباط شما با اينترنت برقرار نمي باشد ");
// The request line is compared against this path byte for byte, so it must match what
// UpdateSource::versionFileUrl appends, doubled slash included (serverAddress checks the same
// string).
const QByteArray VersionPath = "/Soft/Kelvane//LastVersion.txt";

Reply versionFile(const QByteArray &text) {
    // A complete 200 reply whose body is exactly the given text, with no trimming.
    return HttpTestServer::reply("HTTP/1.1 200 OK", text);
}

// A server that takes the connection and never answers.
Reply silence() {
    // Starts from an ordinary reply so every other field keeps its usual value; only the head and
    // stallAfter are changed.
    Reply reply = versionFile("22");
    reply.head.clear();
    reply.stallAfter = 0;
    return reply;
}
} // namespace

// Each slot runs with members freshly made by init, so the recorded requests, starts and dialogs
// of one test never carry over into the next.
class TestFrmUpdate : public QObject {
    Q_OBJECT
private:
    // Created in init and released in cleanup; the windows built in the test bodies are locals, so
    // they are gone before these objects are.
    std::unique_ptr<ProgramFixture> fixture;
    std::unique_ptr<ScriptedDialogs> dialogs;
    std::unique_ptr<ProgramStartRecorder> recorder;
    std::unique_ptr<HttpTestServer> server;

    // Aborts the whole run with qFatal when the control is missing, so callers dereference the
    // result without checks. It is static so that the capture-less lambdas in
    // runTellsTheProgramToEnd can call it.
    template <typename T> static T *child(QWidget *window, const char *name) {
        T *widget = window->findChild<T *>(QString::fromLatin1(name));
        if (!widget)
            qFatal("no control %s", name);
        return widget;
    }

private Q_SLOTS:
    void init() {
        fixture = std::make_unique<ProgramFixture>(false);
        dialogs = std::make_unique<ScriptedDialogs>();
        recorder = std::make_unique<ProgramStartRecorder>();
        server = std::make_unique<HttpTestServer>();
        // Sends every check made by the dialog to the local server; serverAddress and
        // unreachableServer overwrite this value for their own cases.
        qputenv("KELVANE_UPDATE_SERVER", server->url(QString()).toUtf8());
    }
    void cleanup() {
        // The variable is unset before anything else so that no later test inherits this test's
        // server address.
        qunsetenv("KELVANE_UPDATE_SERVER");
        server.reset();
        recorder.reset();
        dialogs.reset();
        fixture.reset();
    }

    // Together with runningVersionValue these checks show how the comparison number is formed:
    // "2.1" on screen becomes 21.0, which is why "21" is not newer and "22" is.
    void loadShowsTheVersion() {
        FrmUpdate window;
        QCOMPARE(window.windowTitle(), QStringLiteral("Kelvane 2.1"));
        QCOMPARE(child<QLabel>(&window, "Label1")->text(), QStringLiteral("Kelvane 2.1"));
        QCOMPARE(child<QLabel>(&window, "SkinLabel1")->text(),
                 QStringLiteral("جهت به روز رساني نرم افزار ابتدا اتصال به اينترنت را چک کنيد سپس "
                                "روي دکمه آپديت کليک کنيد"));
        QCOMPARE(child<QPushButton>(&window, "Command1")->text(),
                 QStringLiteral("بررسي آپديت جديد"));
        QCOMPARE(child<QPushButton>(&window, "Command2")->text(), QStringLiteral("خروج"));
        QVERIFY(window.isModal());
        QCOMPARE(UpdateSource::runningVersionValue(), 21.0);
    }

    void serverAddress_data() {
        QTest::addColumn<QByteArray>("setting");
        QTest::addColumn<QString>("server");
        QTest::newRow("the publisher's") << QByteArray() << "https://www.kelvane.ir";
        QTest::newRow("a test server")
            << QByteArray("http://127.0.0.1:8080/") << "http://127.0.0.1:8080";
        QTest::newRow("a mirror by name")
            << QByteArray(" mirror.clinic.ir ") << "https://mirror.clinic.ir";
    }
    void serverAddress() {
        QFETCH(QByteArray, setting);
        QFETCH(QString, server);
        // isNull rather than isEmpty, because only the first row uses a default-constructed
        // QByteArray.
        if (setting.isNull())
            qunsetenv("KELVANE_UPDATE_SERVER");
        else
            qputenv("KELVANE_UPDATE_SERVER", setting);
        QCOMPARE(UpdateSource::server(), server);
        // Since server() never ends in a slash in these rows, each URL is the server followed by a
        // path that begins with one.
        QCOMPARE(UpdateSource::versionFileUrl(), server + "/Soft/Kelvane//LastVersion.txt");
        QCOMPARE(UpdateSource::setupUrl(),
                 server + "/Soft/Kelvane/" + UpdateSource::setupFileName());
    }

    // Leading whitespace and a byte-order mark are skipped. Digits are then read with at most one
    // decimal point, and reading stops at anything else: "2.2.1" gives 2.2 and "22abc" gives 22.
    // Text that starts with no digit, such as "<html>" or ".", gives 0.
    void versionReading_data() {
        QTest::addColumn<QString>("text");
        QTest::addColumn<double>("number");
        QTest::newRow("22") << "22" << 22.0;
        QTest::newRow("blank, 22, line break") << " 22\n" << 22.0;
        QTest::newRow("line breaks first") << "\r\n\t22" << 22.0;
        QTest::newRow("byte-order mark") << "\uFEFF22" << 22.0;
        QTest::newRow("2.2") << "2.2" << 2.2;
        QTest::newRow("two points") << "2.2.1" << 2.2;
        QTest::newRow("number then text") << "22abc" << 22.0;
        QTest::newRow("html") << "<html><body>22</body></html>" << 0.0;
        QTest::newRow("empty") << "" << 0.0;
        QTest::newRow("point alone") << "." << 0.0;
    }
    void versionReading() {
        QFETCH(QString, text);
        QFETCH(double, number);
        QCOMPARE(UpdateSource::readVersionNumber(text), number);
    }

    // newer is true only for numbers above 21.0: "3" is 3.0 and "2.2" is 2.2, both below it. An
    // HTML page or an empty body reads as 0.
    void check_data() {
        QTest::addColumn<Reply>("reply");
        QTest::addColumn<bool>("newer");
        QTest::newRow("22") << versionFile("22") << true;
        QTest::newRow("blank, 22, line break") << versionFile(" 22\n") << true;
        QTest::newRow("21, the same") << versionFile("21") << false;
        QTest::newRow("3") << versionFile("3") << false;
        QTest::newRow("2.2") << versionFile("2.2") << false;
        QTest::newRow("an HTML page") << versionFile("<html><body>Kelvane</body></html>") << false;
        QTest::newRow("empty") << versionFile("") << false;
        // An error page is no version file, even when it begins with digits.
        QTest::newRow("404 page") << HttpTestServer::reply("HTTP/1.1 404 Not Found",
                                                           "404 page not found")
                                  << false;
        // Read whole, "220000" would count as newer, so newer=false shows that a reply the server
        // cuts off is not trusted.
        Reply cut = versionFile("220000");
        cut.closeAfter = 2;
        QTest::newRow("reply cut short") << cut << false;
    }
    // From the test's side, click() returns only after the whole check is done, so requests,
    // starts and dialogs can be read right after it. The onShow hook records the dialog's state at
    // the moment the message appears.
    void check() {
        QFETCH(Reply, reply);
        QFETCH(bool, newer);
        server->setReply(VersionPath, reply);

        FrmUpdate window;
        window.setUpdaterFolder(fixture->path());
        window.show();
        QSignalSpy started(&window, &FrmUpdate::updaterStarted);
        QStringList whileShown;
        dialogs->onShow([&](const ScriptedDialogs::Entry &) {
            whileShown << window.windowTitle()
                       << QString::number(child<QPushButton>(&window, "Command1")->isEnabled());
        });
        child<QPushButton>(&window, "Command1")->click();

        QCOMPARE(server->requests().size(), 1);
        QVERIFY(server->requests().first().startsWith("GET " + VersionPath + " HTTP/1.1"));
        // On success the updater is run from the updater folder, minimised, the signal fires once,
        // and the dialog hides itself as Accepted with no message and no leftover wait cursor.
        if (newer) {
            QCOMPARE(recorder->starts().size(), 1);
            QCOMPARE(recorder->starts().first().program,
                     QDir(fixture->path()).filePath(UpdateSource::updaterProgramName()));
            QVERIFY(recorder->starts().first().state == ProgramStarter::WindowState::Minimised);
            QCOMPARE(started.count(), 1);
            QVERIFY(window.hasStartedUpdater());
            QVERIFY(!window.isVisible());
            QCOMPARE(window.result(), int(QDialog::Accepted));
            QCOMPARE(dialogs->entries().size(), 0);
            QVERIFY(!QApplication::overrideCursor());
            return;
        }
        QCOMPARE(recorder->starts().size(), 0);
        QCOMPARE(started.count(), 0);
        QCOMPARE(dialogs->texts(), QStringList{UpToDate});
        QCOMPARE(dialogs->entries().first().title, QString()); // the application title
        QVERIFY(dialogs->entries().first().icon == DialogService::Icon::Information);
        QCOMPARE(whileShown, (QStringList{"Please wait...", "0"}));
        QCOMPARE(window.windowTitle(), QStringLiteral("Kelvane 2.1"));
        QVERIFY(child<QPushButton>(&window, "Command1")->isEnabled());
        QVERIFY(window.isVisible());
        QVERIFY(!QApplication::overrideCursor());

        // The check can be repeated.
        child<QPushButton>(&window, "Command1")->click();
        QCOMPARE(dialogs->texts(), (QStringList{UpToDate, UpToDate}));
        QCOMPARE(server->requests().size(), 2);
    }

    // closedPort gives a port nobody listens on; the failed connection ends with the same message
    // as an old version and starts nothing.
    void unreachableServer() {
        qputenv("KELVANE_UPDATE_SERVER",
                QByteArray("http://127.0.0.1:") + QByteArray::number(HttpTestServer::closedPort()));
        FrmUpdate window;
        window.show();
        child<QPushButton>(&window, "Command1")->click();
        QCOMPARE(dialogs->texts(), QStringList{UpToDate});
        QCOMPARE(recorder->starts().size(), 0);
    }

    // With a 400 ms fetch timeout against a server that never answers, the 5 s bound shows that
    // the wait ends through the timeout and counts as up to date.
    void silentServerTimesOut() {
        server->setReply(VersionPath, silence());
        FrmUpdate window;
        window.setFetchTimeout(400);
        window.show();
        QElapsedTimer clock;
        clock.start();
        child<QPushButton>(&window, "Command1")->click();
        QVERIFY(clock.elapsed() < 5000);
        QCOMPARE(dialogs->texts(), QStringList{UpToDate});
        QCOMPARE(recorder->starts().size(), 0);
    }

    // The timer fires while Command1's click is still waiting on the silent server, so the check
    // must keep handling events. The exit button then rejects the dialog at once, and no message
    // or wait cursor is left behind afterwards.
    void leavingDuringTheCheck() {
        server->setReply(VersionPath, silence());
        FrmUpdate window;
        window.show();
        QSignalSpy finished(&window, &QDialog::finished);
        QTimer::singleShot(200, &window, [&] { child<QPushButton>(&window, "Command2")->click(); });
        QElapsedTimer clock;
        clock.start();
        child<QPushButton>(&window, "Command1")->click();
        QVERIFY(clock.elapsed() < 5000);
        QCOMPARE(finished.count(), 1);
        QCOMPARE(window.result(), int(QDialog::Rejected));
        QVERIFY(!window.isVisible());
        QCOMPARE(dialogs->entries().size(), 0);
        QCOMPARE(recorder->starts().size(), 0);
        QVERIFY(!QApplication::overrideCursor());
    }

    // The recorder reports a failed start. No signal is emitted and one error box appears, right
    // to left, naming the updater's native path and the system's reason. The dialog is left titled
    // and enabled for another try.
    void updaterThatCannotStart() {
        server->setReply(VersionPath, versionFile("22"));
        recorder->setOutcome(Status::failure(QStringLiteral("execv: No such file or directory")));
        FrmUpdate window;
        window.setUpdaterFolder(fixture->path());
        window.show();
        QSignalSpy started(&window, &FrmUpdate::updaterStarted);
        child<QPushButton>(&window, "Command1")->click();

        QCOMPARE(recorder->starts().size(), 1);
        QCOMPARE(started.count(), 0);
        QVERIFY(!window.hasStartedUpdater());
        QCOMPARE(dialogs->entries().size(), 1);
        const ScriptedDialogs::Entry &box = dialogs->entries().first();
        QCOMPARE(box.title, QStringLiteral("خطا"));
        QVERIFY(box.text.startsWith(QStringLiteral("برنامه بروز رساني اجرا نشد:")));
        QVERIFY(box.text.contains(QDir::toNativeSeparators(
            QDir(fixture->path()).filePath(UpdateSource::updaterProgramName()))));
        QVERIFY(box.text.contains(QStringLiteral("No such file or directory")));
        QVERIFY(box.rightToLeft);
        QVERIFY(window.isVisible());
        QCOMPARE(window.windowTitle(), QStringLiteral("Kelvane 2.1"));
        QVERIFY(child<QPushButton>(&window, "Command1")->isEnabled());
    }

    // Under /usr the updater could not write its download: a newer release is announced with
    // where it comes from, and the program goes on. Up to date, the usual message stays.
    void packageInstall_data() {
        QTest::addColumn<QByteArray>("latest");
        QTest::addColumn<QString>("message");
        QTest::newRow("newer") << QByteArray("22")
                               << QStringLiteral("نسخه جديدي از نرم افزار منتشر شده است.\n"
                                                 "اين نرم افزار با بسته نرم افزاري سيستم نصب شده "
                                                 "است؛ نسخه جديد آن را با مدير بسته هاي سيستم يا "
                                                 "مرکز نرم افزار نصب کنيد.");
        QTest::newRow("the same") << QByteArray("21") << UpToDate;
    }
    // makePackageInstall lays out a package-style install under the temporary root and returns its
    // binaries folder. The final check shows that nothing, hidden files included, was written
    // there.
    void packageInstall() {
        QFETCH(QByteArray, latest);
        QFETCH(QString, message);
        server->setReply(VersionPath, versionFile(latest));
        QTemporaryDir root;
        const QString binaries = makePackageInstall(root.path());
        FrmUpdate window;
        window.setUpdaterFolder(binaries);
        window.show();
        QSignalSpy started(&window, &FrmUpdate::updaterStarted);
        child<QPushButton>(&window, "Command1")->click();

        // In both rows only an information message appears; even a newer version starts nothing.
        QCOMPARE(dialogs->texts(), QStringList{message});
        QCOMPARE(dialogs->entries().first().title, QString());
        QVERIFY(dialogs->entries().first().icon == DialogService::Icon::Information);
        QVERIFY(dialogs->entries().first().rightToLeft);
        QCOMPARE(recorder->starts().size(), 0);
        QCOMPARE(started.count(), 0);
        QVERIFY(window.isVisible());
        QCOMPARE(window.windowTitle(), QStringLiteral("Kelvane 2.1"));
        QVERIFY(child<QPushButton>(&window, "Command1")->isEnabled());
        QVERIFY(!QApplication::overrideCursor());
        QCOMPARE(QDir(binaries).entryList(QDir::Files | QDir::Hidden), QStringList());
    }

    // run shows the dialog modally, so each click is queued with a zero timer and finds the dialog
    // as the active modal widget. A failed QVERIFY inside the lambda only returns from the lambda.
    void runTellsTheProgramToEnd() {
        server->setReply(VersionPath, versionFile("22"));
        QTimer::singleShot(0, this, [] {
            auto *window = qobject_cast<FrmUpdate *>(QApplication::activeModalWidget());
            QVERIFY(window);
            child<QPushButton>(window, "Command1")->click();
        });
        // run returns true once the updater has started.
        QVERIFY(FrmUpdate::run(nullptr));
        QCOMPARE(recorder->starts().size(), 1);

        server->setReply(VersionPath, versionFile("21"));
        QTimer::singleShot(0, this, [] {
            auto *window = qobject_cast<FrmUpdate *>(QApplication::activeModalWidget());
            QVERIFY(window);
            child<QPushButton>(window, "Command1")->click();
            // Escape closes the dialog after the up-to-date message, so run returns false and no
            // second start is recorded.
            QTest::keyClick(window, Qt::Key_Escape);
        });
        QVERIFY(!FrmUpdate::run(nullptr));
        QCOMPARE(recorder->starts().size(), 1);
    }
};

// QTEST_MAIN builds the QApplication that the dialogs and QApplication::overrideCursor checks
// need.
QTEST_MAIN(TestFrmUpdate)
#include "tst_frmupdate.moc"
