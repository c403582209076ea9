/*
 * Exercises the exit confirmation window exitpro: its look on load, the pictures that swap under
 * the pointer, the signals for confirming and cancelling, the alternating check box caption, and
 * then the real end of the program. init makes a ProgramFixture, ScriptedDialogs and a shown
 * window for every test. cleanup deletes the window, any backup windows and the loaded main
 * window, runs deferred deletions, and only then removes the dialogs and fixture. m_window is a
 * QPointer so tests can see the window delete itself. The last tests replace it with one from
 * OpenExitWindow and run the event loop through runUntilTheProgramEnds.
 */
#include "app/exitflow.h"
#include "app/exitpro.h"
#include "app/frm1.h"
#include "app/mainwindowhost.h"
#include "backup/frmbackup.h"
#include "common/layout.h"
#include "programend.h"
#include "programfixture.h"
#include "scripteddialogs.h"

#include <QApplication>
#include <QCheckBox>
#include <QLabel>
#include <QPointer>
#include <QPushButton>
#include <QSignalSpy>
#include <QTest>
#include <QTimer>

using namespace kelvane;

namespace {
// The leading space is part of the caption and is compared exactly.
const QString BackupCaption = QStringLiteral(" تهيه نسخه پشتيبان");
const QString BackingUpCaption = QStringLiteral("پشتيبان گيري");

// Returns the first visible Frmbackup; hidden ones count as not open.
Frmbackup *openBackupWindow() {
    for (QWidget *widget : QApplication::topLevelWidgets())
        if (auto *window = qobject_cast<Frmbackup *>(widget); window && window->isVisible())
            return window;
    return nullptr;
}
} // namespace

class TestExitpro : public QObject {
    Q_OBJECT

private slots:
    void init();
    void cleanup();

    void loadShowsTheNormalPictures();
    void picturesLightUnderThePointer();
    void confirming_data();
    void confirming();
    void cancellingUnloadsTheWindow();
    void checkBoxCaptionAlternates();

    void confirmWithoutBackupEndsTheProgram_data();
    void confirmWithoutBackupEndsTheProgram();
    void confirmWithBackupOpensTheBackupWindow();
    void cancelLoadsTheMainWindowAnew();

private:
    // findChild gives null for an unknown name, and callers such as hover dereference the result
    // unchecked.
    template <typename T = QWidget> T *control(const QString &name) const {
        return m_window->findChild<T *>(name);
    }
    void hover(const QString &name) {
        QWidget *picture = control(name);
        // geometry() is in the parent's coordinates, so the pointer lands on the picture only
        // while it is a direct child of the window.
        QTest::mouseMove(m_window, picture->geometry().center());
    }
    void pressEscape() {
        // Key clicks go to the active window, so the test waits for activation before sending Esc.
        m_window->activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(m_window));
        QTest::keyClick(m_window, Qt::Key_Escape);
    }

    ProgramFixture *m_fixture = nullptr;
    ScriptedDialogs *m_dialogs = nullptr;
    QPointer<exitpro> m_window;
};

void TestExitpro::init() {
    m_fixture = new ProgramFixture;
    m_dialogs = new ScriptedDialogs;
    m_window = new exitpro;
    m_window->show();
    QVERIFY(QTest::qWaitForWindowExposed(m_window));
}

void TestExitpro::cleanup() {
    delete m_window;
    for (QWidget *widget : QApplication::topLevelWidgets())
        if (qobject_cast<Frmbackup *>(widget))
            delete widget;
    delete MainWindowHost::loaded();
    // Objects that scheduled deleteLater are destroyed here, before the dialogs and fixture they
    // may use go away.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    delete m_dialogs;
    delete m_fixture;
}

void TestExitpro::loadShowsTheNormalPictures() {
    // Sizes are given in twips as the form defines them and converted with twips().
    QCOMPARE(m_window->size(), QSize(twips(4980), twips(3360)));
    QVERIFY(m_window->windowFlags() & Qt::FramelessWindowHint);
    // Masking isolates the window type, so extra hint flags do not disturb the comparison with
    // Qt::Tool.
    QCOMPARE(m_window->windowFlags() & Qt::WindowType_Mask, Qt::Tool);
    QCOMPARE(m_window->palette().color(QPalette::Window), QColor(0, 192, 192));
    QCOMPARE(control<QLabel>("Label1")->text(),
             QStringLiteral("آيا مي خواهيد از برنامه خارج شويد"));
    QVERIFY(!control<QCheckBox>("Check1")->isChecked());
    for (const char *name : {"k1", "c1"})
        QVERIFY2(control(QString::fromLatin1(name))->isVisible(), name);
    for (const char *name : {"k2", "c2"})
        QVERIFY2(!control(QString::fromLatin1(name))->isVisible(), name);
    for (const char *name : {"k1", "k2", "c1", "c2"})
        QCOMPARE(control(QString::fromLatin1(name))->cursor().shape(), Qt::PointingHandCursor);
    QCOMPARE(control<QAbstractButton>("k2")->text(), QStringLiteral("تأييد"));
    QCOMPARE(control<QAbstractButton>("c2")->text(), QStringLiteral("انصراف"));
    // The Esc button is there, but out of sight.
    QVERIFY(!control("Command1")->isVisible());
}

void TestExitpro::picturesLightUnderThePointer() {
    hover(QStringLiteral("k1"));
    QVERIFY(control("k2")->isVisible());
    QVERIFY(!control("k1")->isVisible());
    // Moving on the lit picture keeps it lit; so does going straight to the other one.
    QTest::mouseMove(m_window, control("k2")->geometry().center() + QPoint(3, 1));
    QVERIFY(control("k2")->isVisible());
    hover(QStringLiteral("c1"));
    QVERIFY(control("c2")->isVisible());
    QVERIFY(control("k2")->isVisible());
    // The window's background puts both back.
    QTest::mouseMove(m_window, QPoint(4, 4));
    QVERIFY(control("k1")->isVisible());
    QVERIFY(control("c1")->isVisible());
    QVERIFY(!control("k2")->isVisible());
    QVERIFY(!control("c2")->isVisible());
}

void TestExitpro::confirming_data() {
    QTest::addColumn<bool>("ticked");
    QTest::addColumn<bool>("escape");
    QTest::newRow("k2, no backup") << false << false;
    QTest::newRow("k2, backup") << true << false;
    QTest::newRow("Esc, no backup") << false << true;
    QTest::newRow("Esc, backup") << true << true;
}

// Esc acts like a click on k2. Unticked, leaveConfirmed fires and the window stays shown; ticked,
// only backupRequested fires and the window hides.
void TestExitpro::confirming() {
    QFETCH(bool, ticked);
    QFETCH(bool, escape);
    QSignalSpy leave(m_window.data(), &exitpro::leaveConfirmed);
    QSignalSpy backup(m_window.data(), &exitpro::backupRequested);
    QSignalSpy cancelled(m_window.data(), &exitpro::cancelled);
    control<QCheckBox>("Check1")->setChecked(ticked);
    if (escape) {
        pressEscape();
    } else {
        hover(QStringLiteral("k1"));
        QTest::mouseClick(control("k2"), Qt::LeftButton);
    }
    QCOMPARE(leave.count(), ticked ? 0 : 1);
    QCOMPARE(backup.count(), ticked ? 1 : 0);
    QCOMPARE(cancelled.count(), 0);
    QCOMPARE(m_window->isVisible(), !ticked);
}

void TestExitpro::cancellingUnloadsTheWindow() {
    QSignalSpy cancelled(m_window.data(), &exitpro::cancelled);
    QSignalSpy leave(m_window.data(), &exitpro::leaveConfirmed);
    hover(QStringLiteral("c1"));
    QTest::mouseClick(control("c2"), Qt::LeftButton);
    QCOMPARE(cancelled.count(), 1);
    QCOMPARE(leave.count(), 0);
    // The window deletes itself later, so the test waits until the QPointer turns null.
    QTRY_VERIFY(m_window.isNull());
}

void TestExitpro::checkBoxCaptionAlternates() {
    for (const char *name : {"Timer2", "Timer3", "tmCaptionAnimate"})
        QCOMPARE(control<QTimer>(QString::fromLatin1(name))->interval(), 500);
    auto *box = control<QCheckBox>("Check1");
    // The first wait allows up to 1.5 s because the caption showing at the start is not known;
    // each later switch must come within a second of 500 ms ticks.
    QTRY_COMPARE_WITH_TIMEOUT(box->text(), BackupCaption, 1500);
    QTRY_COMPARE_WITH_TIMEOUT(box->text(), BackingUpCaption, 1000);
    // Ticking does not stop it.
    QTest::mouseClick(box, Qt::LeftButton);
    QVERIFY(box->isChecked());
    QTRY_COMPARE_WITH_TIMEOUT(box->text(), BackupCaption, 1000);
    QTRY_COMPARE_WITH_TIMEOUT(box->text(), BackingUpCaption, 1000);
    QVERIFY(box->isChecked());
}

// From here on the program's end is real: each test runs the event loop until it ends.

void TestExitpro::confirmWithoutBackupEndsTheProgram_data() {
    QTest::addColumn<bool>("escape");
    QTest::newRow("k2") << false;
    QTest::newRow("Esc") << true;
}

// Positions are in twips; the program must end with exit code 0 and no backup window left open.
void TestExitpro::confirmWithoutBackupEndsTheProgram() {
    QFETCH(bool, escape);
    delete m_window;
    m_window = OpenExitWindow(5000, 4500);
    QCOMPARE(m_window->pos(), QPoint(twips(5000), twips(4500)));
    QCOMPARE(runUntilTheProgramEnds([&] {
                 if (escape) {
                     pressEscape();
                 } else {
                     hover(QStringLiteral("k1"));
                     QTest::mouseClick(control("k2"), Qt::LeftButton);
                 }
             }),
             0);
    QVERIFY(!openBackupWindow());
}

// With the box ticked, confirming hides the exit window, unloads the main window and shows the
// backup window; closing that then ends the program.
void TestExitpro::confirmWithBackupOpensTheBackupWindow() {
    delete m_window;
    m_window = OpenExitWindow(5000, 1500);
    control<QCheckBox>("Check1")->setChecked(true);
    hover(QStringLiteral("k1"));
    QTest::mouseClick(control("k2"), Qt::LeftButton);
    Frmbackup *backup = openBackupWindow();
    QVERIFY(backup);
    QVERIFY(!m_window->isVisible());
    QVERIFY(!MainWindowHost::loaded());
    // Whatever happens there, closing it ends the program.
    QCOMPARE(runUntilTheProgramEnds([backup] { backup->close(); }), 0);
}

// Cancelling loads a fresh main window, shown, with leaveFlag "2", while the exit window deletes
// itself.
void TestExitpro::cancelLoadsTheMainWindowAnew() {
    delete m_window;
    m_window = OpenExitWindow(5000, 4500);
    hover(QStringLiteral("c1"));
    QTest::mouseClick(control("c2"), Qt::LeftButton);
    Frm1 *main = MainWindowHost::loaded();
    QVERIFY(main);
    QVERIFY(main->isVisible());
    QCOMPARE(main->leaveFlag(), QStringLiteral("2"));
    QTRY_VERIFY(m_window.isNull());
    QVERIFY(!openBackupWindow());
}

QTEST_MAIN(TestExitpro)
#include "tst_exitpro.moc"
