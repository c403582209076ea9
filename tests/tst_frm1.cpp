/*
 * Tests the main window Frm1 by starting it through StartKelvane and checking its labels, panels,
 * hints, links and the windows it opens. Before each test, init builds a fresh ProgramFixture and
 * ScriptedDialogs and swaps the desktop URL handler for a recorder, so no dialog or browser really
 * appears. start() returns the window that MainWindowHost reports as loaded, and it keeps the
 * single-instance lock alive in locks. cleanup tears things down in a set order: exit windows,
 * then the main window, then deferred deletes, then locks, then dialogs and fixture. Dialog checks
 * read ScriptedDialogs entries, and leaving checks count the visible exitpro windows.
 */
#include "app/about.h"
#include "app/exitpro.h"
#include "app/frm1.h"
#include "app/mainwindowhost.h"
#include "app/sourcespanel.h"
#include "app/startup.h"
#include "common/layout.h"
#include "controls.h"
#include "data/datacontrol.h"
#include "httptestserver.h"
#include "platform/desktop.h"
#include "platform/singleinstance.h"
#include "programend.h"
#include "programfixture.h"
#include "programstartrecorder.h"
#include "scripteddialogs.h"
#include "testing/frmtest.h"
#include "update/frmupdate.h"

#include <QApplication>
#include <QFile>
#include <QFrame>
#include <QLabel>
#include <QPlainTextEdit>
#include <QProcess>
#include <QPushButton>
#include <QSysInfo>
#include <QTest>
#include <QTimer>

using namespace kelvane;

namespace {
// The exit windows open now.
QList<exitpro *> exitWindows() {
    // Visibility is checked after the cast, so an exit window that is hidden but not yet deleted
    // does not count.
    QList<exitpro *> windows;
    for (QWidget *widget : QApplication::topLevelWidgets())
        if (auto *window = qobject_cast<exitpro *>(widget); window && window->isVisible())
            windows << window;
    return windows;
}

} // namespace

// Each test gets its own fixture, dialogs and URL list from init, and cleanup releases them.
class TestFrm1 : public QObject {
    Q_OBJECT
private:
    std::unique_ptr<ProgramFixture> fixture;
    std::unique_ptr<ScriptedDialogs> dialogs;
    // Collects each URL handed to Desktop, in the order the clicks produced them; outsideLinks
    // reads them by position.
    QList<QUrl> opened;

    // Returns nullptr when StartKelvane refuses to start. On success the lock moves into locks, so
    // it stays held until cleanup after the window is gone.
    Frm1 *start() {
        std::unique_ptr<SingleInstance> lock;
        if (!StartKelvane(lock))
            return nullptr;
        locks.push_back(std::move(lock));
        return MainWindowHost::loaded();
    }
    // Locks taken by successful start() calls; cleanup clears them only after the windows are
    // deleted.
    std::vector<std::unique_ptr<SingleInstance>> locks;

    // Looks a widget up by object name, including names like "SkinLabel21(10)"; the result is null
    // if no child has that name.
    template <typename T> static T *child(QWidget *window, const char *name) {
        return window->findChild<T *>(QString::fromLatin1(name));
    }
    // The modal window a click opens, closed again by its button of that name.
    static QString modalOpenedBy(QAbstractButton *opener, const char *closeButton) {
        QString opened;
        // The zero timer is queued before the click, so it runs inside the modal window's nested
        // event loop. It records the window's name and clicks its close button, which lets
        // opener->click() return.
        QTimer::singleShot(0, [&] {
            QWidget *box = QApplication::activeModalWidget();
            if (!box)
                return;
            opened = box->objectName();
            childOf<QAbstractButton>(box, QString::fromLatin1(closeButton))->click();
        });
        opener->click();
        return opened;
    }
    static void moveMouseOver(QWidget *widget) {
        // Sends a synthetic move at local point (2, 2) straight to the widget, so the hint logic
        // runs at once without moving the real cursor; the global point is mapped to match.
        QMouseEvent move(QEvent::MouseMove, QPointF(2, 2), widget->mapToGlobal(QPointF(2, 2)),
                         Qt::NoButton, Qt::NoButton, Qt::NoModifier);
        QApplication::sendEvent(widget, &move);
    }

private Q_SLOTS:
    void init() {
        fixture = std::make_unique<ProgramFixture>();
        dialogs = std::make_unique<ScriptedDialogs>();
        opened.clear();
        // URLs are recorded instead of being opened in a browser.
        Desktop::setUrlHandler([this](const QUrl &url) { opened << url; });
    }
    void cleanup() {
        // Exit windows are top-level widgets that outlive the main window, so they are deleted
        // here by hand.
        for (QWidget *widget : QApplication::topLevelWidgets())
            if (qobject_cast<exitpro *>(widget))
                delete widget;
        delete MainWindowHost::loaded();
        // Flushes objects scheduled with deleteLater, so nothing still refers to the fixture when
        // the locks and fixture go.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        locks.clear();
        dialogs.reset();
        fixture.reset();
    }

    void startShowsTheMainWindow() {
        // Sets the theme name before start, so SkinLabel1 shows it when the window loads.
        fixture->exec(QStringLiteral("UPDATE Theme SET Name = 'کلينيک آرامش'"), {}, true);
        Frm1 *window = start();
        QVERIFY(window);
        QVERIFY(window->isVisible());
        QCOMPARE(window->windowTitle(), QStringLiteral("Kelvane"));
        QCOMPARE(child<QLabel>(window, "SkinLabel9")->text(), QStringLiteral("Kelvane 2.1"));
        QCOMPARE(child<QLabel>(window, "SkinLabel1")->text(), QStringLiteral("کلينيک آرامش"));
        QCOMPARE(window->leaveFlag(), QStringLiteral("2"));
        QCOMPARE(window->size(), QSize(702, 556));
        QCOMPARE(child<QPushButton>(window, "Command4")->text(),
                 QStringLiteral("نمايش کد آزمودني"));
        QCOMPARE(child<QPushButton>(window, "Command4")->geometry(), QRect(16, 132, 119, 37));
        QVERIFY(child<QLabel>(window, "SkinLabel21(10)")
                    ->text()
                    .startsWith(QStringLiteral(
                        "جهت اطلاع از بروزرساني نرم افزارها، در کانال تلگرام ما عضو شويد ")));
        // The panel name is passed as the failure message, so a failure shows which panel was
        // visible.
        for (const char *panel : {"Frame1", "Frame2", "Frame6", "Frame8", "Frame9", "Frame10"})
            QVERIFY2(!child<QFrame>(window, panel)->isVisible(), panel);
        QCOMPARE(child<QFrame>(window, "Frame1")->geometry(), QRect(33, 39, 515, 356));
        QVERIFY(dialogs->entries().isEmpty());
    }

    // A lock already held on the fixture path makes start() refuse. Exactly one information box is
    // shown and no main window is loaded.
    void secondCopyIsRefused() {
        SingleInstance running(fixture->path());
        QVERIFY(running.acquire());
        QVERIFY(!start());
        QCOMPARE(dialogs->entries().size(), 1);
        const ScriptedDialogs::Entry &entry = dialogs->entries().first();
        QCOMPARE(entry.title, QStringLiteral("Warnnig"));
        QCOMPARE(entry.text, QStringLiteral("برنامه در حال اجراست"));
        QCOMPARE(entry.icon, DialogService::Icon::Information);
        QVERIFY(!MainWindowHost::loaded());
    }

    // A lock file naming a process that has already ended must not stop the start.
    void aCrashedCopyDoesNotBlock() {
        // A lock left by a process that no longer exists.
        SingleInstance probe(fixture->path());
        QFile stale(probe.lockPath());
        QVERIFY(stale.open(QIODevice::WriteOnly | QIODevice::Truncate));
        // The process id of a copy that has ended.
        QProcess ended;
        // Runs a program that exits at once, so its pid belongs to a process that is no longer
        // running once it has finished.
        ended.start(QStringLiteral("true"));
        QVERIFY(ended.waitForStarted());
        const qint64 pid = ended.processId();
        QVERIFY(ended.waitForFinished());
        // The lock file is written as the pid, the program name and the host name, each on its own
        // line.
        stale.write(QByteArray::number(pid) + "\nKelvane\n" + QSysInfo::machineHostName().toUtf8() +
                    "\n");
        stale.close();
        QVERIFY(start());
    }

    // Replaces the main database with bytes that are not a database. The start must fail with one
    // dialog that names DBKelvane.mdb.
    void unreadableDatabaseEndsTheStart() {
        QFile::remove(fixture->mainDatabase());
        QFile garbage(fixture->mainDatabase());
        QVERIFY(garbage.open(QIODevice::WriteOnly));
        garbage.write("garbage");
        garbage.close();
        QVERIFY(!start());
        QCOMPARE(dialogs->entries().size(), 1);
        QVERIFY(dialogs->entries().first().text.contains(QStringLiteral("DBKelvane.mdb")));
        QVERIFY(!MainWindowHost::loaded());
    }

    // Command4 sets a hint, and Command5, which has none, leaves that hint showing. Frame7 clears
    // and hides the hint, and the bare window hides it again.
    void hintsFollowTheMouse() {
        Frm1 *window = start();
        QLabel *hint = child<QLabel>(window, "SkinLabel2");
        QVERIFY(!hint->isVisible());
        moveMouseOver(child<QPushButton>(window, "Command4"));
        QVERIFY(hint->isVisible());
        QCOMPARE(hint->text(),
                 QStringLiteral(" درصورتيکه کد آزمودني را فراموش کرده ايد با کليک بر روي  اين "
                                "قسمت مي توانيد آن را بدست بياوريد"));
        // A button without a hint leaves the last one showing.
        moveMouseOver(child<QPushButton>(window, "Command5"));
        QVERIFY(hint->isVisible());
        moveMouseOver(child<QFrame>(window, "Frame7"));
        QVERIFY(!hint->isVisible());
        QCOMPARE(hint->text(), QString());
        moveMouseOver(child<QPushButton>(window, "Command1"));
        QVERIFY(hint->text().startsWith(QStringLiteral(" شما بايد هر آزمودني")));
        moveMouseOver(window);
        QVERIFY(!hint->isVisible());
    }

    void contactBlock_data() {
        QTest::addColumn<QStringList>("fields"); // T1 … T6
        QTest::addColumn<QString>("block");
        QTest::newRow("all empty") << QStringList{"", "", "", "", "", ""} << "";
        QTest::newRow("only telephone")
            << QStringList{"", "", "", "", "", "021-555"} << "021-555\r\n";
        QTest::newRow("mail and site")
            << QStringList{"a@b.ir", "", "", "www.x.ir", "", ""} << "a@b.ir\r\nwww.x.ir\r\n";
    }
    void contactBlock() {
        QFETCH(QStringList, fields);
        QFETCH(QString, block);
        fixture->exec(
            QStringLiteral("UPDATE Theme SET T1 = ?, T2 = ?, T3 = ?, T4 = ?, T5 = ?, T6 = ?"),
            QVariantList(fields.cbegin(), fields.cend()), true);
        Frm1 *window = start();
        QCOMPARE(window->contactBlock(), block);
    }

    // HidePanels must throw away a row added but not saved, leaving the control on the stored row
    // with code "1". It must also hide Frame9 and enable Command1 again.
    void hidePanelsDropsTheUnsavedRow() {
        fixture->addTestTaker(QStringLiteral("1"));
        Frm1 *window = start();
        DataControl *testTakers = dataControlOf(window, QStringLiteral("Adodc2"));
        // This is the state that HidePanels is expected to undo.
        child<QFrame>(window, "Frame9")->show();
        child<QPushButton>(window, "Command1")->setEnabled(false);
        testTakers->addNew();
        window->HidePanels();
        QVERIFY(!testTakers->isNewRow());
        QCOMPARE(testTakers->field(QStringLiteral("Code")), QStringLiteral("1"));
        QVERIFY(!child<QFrame>(window, "Frame9")->isVisible());
        QVERIFY(child<QPushButton>(window, "Command1")->isEnabled());
    }

    // With no answers stored, Command2, Command3 and Command4 must do nothing visible.
    void emptyAnswerTableLeavesTheMenuQuiet() {
        Frm1 *window = start();
        for (const char *button : {"Command2", "Command3", "Command4"})
            child<QPushButton>(window, button)->click();
        QVERIFY(window->isVisible());
        QVERIFY(dialogs->entries().isEmpty());
        // No test run, scoring window or directory came up beside it.
        QVERIFY(!FrmTest::loaded());
        for (QWidget *other : QApplication::topLevelWidgets())
            QVERIFY2(other == window || !other->isVisible(), qPrintable(other->objectName()));
    }

    // Four clicks produce five URLs, so one click opens two links; the checks match URLs by their
    // position in opened.
    void outsideLinks() {
        Frm1 *window = start();
        child<QPushButton>(window, "CmdHelp")->click();
        child<QPushButton>(window, "Command14")->click();
        child<QPushButton>(window, "Cmandkanal")->click();
        QTest::mouseClick(child<QLabel>(window, "Picture1"), Qt::LeftButton);
        QCOMPARE(opened.size(), 5);
        QCOMPARE(opened.at(0).path(), QStringLiteral("/other/fonts.html"));
        QCOMPARE(opened.at(1).path(), QStringLiteral("/Soft/soft-list2.pdf"));
        QCOMPARE(opened.at(2).scheme(), QStringLiteral("https"));
        QCOMPARE(opened.at(3).path(), QStringLiteral("/"));
        QVERIFY(opened.at(3).host() != opened.at(4).host());

        bool calculatorStarted = false;
        // Swaps in a handler so no real calculator starts. Assigning true also returns true. The
        // handler is reset right after so later tests do not see it.
        Desktop::setCalculatorHandler([&] { return calculatorStarted = true; });
        child<QPushButton>(window, "Command5")->click();
        Desktop::setCalculatorHandler({});
        QVERIFY(calculatorStarted);
    }

    // Each row names a way to leave, the leave flag, and the exit window's top in twips, where 0
    // means no exit window. For example, the close box gives top 1500 with flag "2" and no window
    // with flag "1", while Command6 and Esc give 4500.
    void leavingOpensTheExitWindow_data() {
        QTest::addColumn<QString>("how");
        QTest::addColumn<QString>("flag");
        QTest::addColumn<int>("top"); // of the exit window, twips; 0: none opens
        QTest::newRow("Command6") << "Command6"
                                  << "2" << 4500;
        QTest::newRow("Command6 after a registration") << "Command6"
                                                       << "1" << 4500;
        QTest::newRow("Esc") << "Esc"
                             << "2" << 4500;
        QTest::newRow("close box") << "close"
                                   << "2" << 1500;
        QTest::newRow("close box after a registration") << "close"
                                                        << "1" << 0;
    }
    void leavingOpensTheExitWindow() {
        QFETCH(QString, how);
        QFETCH(QString, flag);
        QFETCH(int, top);
        Frm1 *window = start();
        // The guard becomes null once the window is destroyed, which is how the test proves it was
        // unloaded.
        QPointer<Frm1> guard(window);
        window->setLeaveFlag(flag);
        if (how == QLatin1String("Esc")) {
            // The window is made active so the Escape key reaches it.
            QApplication::setActiveWindow(window);
            QTest::keyClick(window, Qt::Key_Escape);
        } else if (how == QLatin1String("close")) {
            window->close();
        } else {
            child<QPushButton>(window, "Command6")->click();
        }
        // Flushes deferred deletes so a window unloaded with deleteLater is gone before the guard
        // is checked.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        // The main window is unloaded in every case.
        QVERIFY(!guard);
        QVERIFY(!MainWindowHost::loaded());
        const QList<exitpro *> exits = exitWindows();
        QCOMPARE(exits.size(), top ? 1 : 0);
        if (top)
            QCOMPARE(exits.first()->pos(), QPoint(twips(5000), twips(top)));
    }

    // The loop ends with code 2 only if it is still running 300 ms after the close, with exactly
    // one exit window open.
    void exitWindowKeepsTheProgramRunning() {
        Frm1 *window = start();
        // Nothing but the exit window is left: the program waits for its answer.
        QCOMPARE(runUntilTheProgramEnds([window] {
                     window->close();
                     QTimer::singleShot(300, [] {
                         if (exitWindows().size() == 1)
                             QCoreApplication::exit(2);
                     });
                 }),
                 2);
    }

    // Command9 followed by Command6 with flag "1" opens an exit window. The mouse first moves over
    // c1, then c2 is clicked. A new main window must load with flag "2" and Frame8 hidden, and the
    // exit window closes later, so it is polled for.
    void cancelInTheExitWindowLoadsTheMainWindowAnew() {
        fixture->addTestTaker(QStringLiteral("1"));
        Frm1 *window = start();
        window->setLeaveFlag(QStringLiteral("1"));
        child<QPushButton>(window, "Command9")->click();
        child<QPushButton>(window, "Command6")->click();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        exitpro *exit = exitWindows().value(0);
        QVERIFY(exit);
        QWidget *cancel = childOf<QWidget>(exit, QStringLiteral("c1"));
        QTest::mouseMove(exit, cancel->geometry().center());
        QTest::mouseClick(childOf<QWidget>(exit, QStringLiteral("c2")), Qt::LeftButton);
        Frm1 *fresh = MainWindowHost::loaded();
        QVERIFY(fresh);
        QVERIFY(fresh->isVisible());
        QCOMPARE(fresh->leaveFlag(), QStringLiteral("2"));
        QVERIFY(!child<QFrame>(fresh, "Frame8")->isVisible());
        QTRY_VERIFY(exitWindows().isEmpty());
    }

    // Command9 shows the Frame8 menu. Command12 must open "About" as a modal window, which is
    // closed by its Command1, and Frame8 must already be hidden by then.
    void aboutBoxIsModal() {
        Frm1 *window = start();
        child<QPushButton>(window, "Command9")->click();
        QCOMPARE(modalOpenedBy(child<QPushButton>(window, "Command12"), "Command1"),
                 QStringLiteral("About"));
        // The menu's panels went first.
        QVERIFY(!child<QFrame>(window, "Frame8")->isVisible());
        QVERIFY(window->isVisible());
    }

    // Cmndupdate opens "FrmUpdate" modally, closed by its Command2, and Frame8 stays visible.
    void updateWindowIsModal() {
        Frm1 *window = start();
        child<QPushButton>(window, "Command9")->click();
        QCOMPARE(modalOpenedBy(child<QPushButton>(window, "Cmndupdate"), "Command2"),
                 QStringLiteral("FrmUpdate"));
        // Without closing the panels; the program goes on.
        QVERIFY(child<QFrame>(window, "Frame8")->isVisible());
        QVERIFY(window->isVisible());
        QVERIFY(exitWindows().isEmpty());
    }

    void startedUpdaterEndsTheProgramAtOnce() {
        // A local server answers the version file with "99", and the environment variable points
        // the updater at that server.
        HttpTestServer server;
        server.setReply("/Soft/Kelvane//LastVersion.txt",
                        HttpTestServer::reply("HTTP/1.1 200 OK", "99"));
        qputenv("KELVANE_UPDATE_SERVER", server.url(QString()).toUtf8());
        ProgramStartRecorder recorder;
        Frm1 *window = start();
        // Command1 in FrmUpdate starts the updater. The program must end with code 0 after exactly
        // one recorded start.
        const int ended = runUntilTheProgramEnds([window] {
            QTimer::singleShot(0, [] {
                QWidget *box = QApplication::activeModalWidget();
                if (box && box->objectName() == QLatin1String("FrmUpdate"))
                    childOf<QPushButton>(box, QStringLiteral("Command1"))->click();
            });
            child<QPushButton>(window, "Cmndupdate")->click();
        });
        // Cleared so later tests do not reach this server.
        qunsetenv("KELVANE_UPDATE_SERVER");
        QCOMPARE(ended, 0);
        QCOMPARE(recorder.starts().size(), 1);
        // No exit window and no backup offer on the way out.
        QVERIFY(exitWindows().isEmpty());
        QVERIFY(dialogs->entries().isEmpty());
    }

    // Command11 replaces the Frame8 menu with Frame1. Its text has two lines more than the list of
    // references, and Command13 hides it again.
    void sourcesPanel() {
        Frm1 *window = start();
        child<QPushButton>(window, "Command9")->click();
        child<QPushButton>(window, "Command11")->click();
        auto *panel = child<QFrame>(window, "Frame1");
        QVERIFY(panel->isVisible());
        QVERIFY(!child<QFrame>(window, "Frame8")->isVisible());
        const QString text = child<QPlainTextEdit>(window, "Text19")->toPlainText();
        QVERIFY(text.startsWith(QStringLiteral("منبع: ")));
        QVERIFY(text.contains(QStringLiteral("Frames of Mind")));
        QCOMPARE(text.split(QLatin1Char('\n')).size(), 2 + SourcesPanel::references().size());
        child<QPushButton>(window, "Command13")->click();
        QVERIFY(!panel->isVisible());
    }
};

// QTEST_MAIN creates the QApplication that the widgets need; the moc include is needed because the
// Q_OBJECT class is declared in this .cpp file.
QTEST_MAIN(TestFrm1)
#include "tst_frm1.moc"
