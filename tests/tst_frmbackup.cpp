/*
 * Tests Frmbackup, the window that copies the main database to a backup file or restores it from
 * one. Before each test, init seeds a fixture with two test-takers, installs ScriptedDialogs and
 * shows a new window, with a QSignalSpy on its closed signal. cleanup deletes them in reverse
 * order. Tests fill Text1 or Text2, queue file choices and Yes/No replies with pushFile and
 * pushReply, and click VisualButtonEx2 to back up or VisualButtonEx3 to restore. They then check
 * the recorded messages with compareMessages, compare database bytes through documents::fileBytes,
 * and count the closed signals. The last test removes the scripted dialogs to drive real
 * QMessageBox windows with the keyboard.
 */
#include "backup/backup.h"
#include "backup/frmbackup.h"
#include "common/jalalidate.h"
#include "data/database.h"
#include "data/datacontrol.h"
#include "data/datacontrolmodel.h"
#include "documents.h"
#include "programfixture.h"
#include "scripteddialogs.h"
#include "testing/frmcode.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QFrame>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPlainTextEdit>
#include <QPointer>
#include <QPushButton>
#include <QRegularExpression>
#include <QSignalSpy>
#include <QTest>
#include <QTimer>

using namespace kelvane;

namespace {
using Kind = ScriptedDialogs::Kind;
using Icon = DialogService::Icon;
using Buttons = DialogService::Buttons;
using Reply = DialogService::Reply;

// The filter that both file dialogs must receive.
const QString Filter = QStringLiteral("Database Backup |*.mdbB");
// Messages are compared as exact strings, so any change to the window's wording must be made here
// too.
const QString CopyFailed = QStringLiteral("اشکال در ايجاد نسخه پشتيباني");
const QString Replace = QStringLiteral(
    "فايل پشتيباني با اين نام قبلا ايجاد شده آيا ميخواهيد اين فايل را جايگزين کنيد؟");
const QString NotReplaced = QStringLiteral("عدم موفقيت در تهيه نسخه پشتيبان");
const QString BackedUp = QStringLiteral("نسخه پشتيبان تهيه گرديد");
const QString RestoreQuestion = QStringLiteral("آيا ميخواهيد اطلاعات را بازيابي کنيد؟");
const QString NotRestored = QStringLiteral("عدم موفقيت در بازيابي اطلاعات ");
const QString Restored = QStringLiteral("بازيابي اطلاعات انجام شد");

// One expected message box: title, text, icon, buttons and whether it is laid out right to left.
struct Shown {
    QString title, text;
    Icon icon;
    Buttons buttons;
    bool rightToLeft;
};

// Only Message entries are compared, so file-dialog entries recorded in the same list are skipped.
// The count is checked first, then each field in the order shown.
void compareMessages(const ScriptedDialogs &dialogs, const QList<Shown> &expected) {
    QList<ScriptedDialogs::Entry> messages;
    for (const auto &entry : dialogs.entries())
        if (entry.kind == Kind::Message)
            messages << entry;
    QCOMPARE(messages.size(), expected.size());
    for (int i = 0; i < expected.size(); ++i) {
        QCOMPARE(messages[i].title, expected[i].title);
        QCOMPARE(messages[i].text, expected[i].text);
        QCOMPARE(messages[i].icon, expected[i].icon);
        QCOMPARE(messages[i].buttons, expected[i].buttons);
        QCOMPARE(messages[i].rightToLeft, expected[i].rightToLeft);
    }
}
} // namespace

class TestFrmbackup : public QObject {
    Q_OBJECT

private slots:
    void init();
    void cleanup();

    void loadShowsTodayAndKeepsHelpHidden();
    void helpPanelOpensAndCloses();
    void saveDialogProposesTheName_data();
    void saveDialogProposesTheName();
    void openDialogStartsInBack();
    void emptyPathsAreRefused_data();
    void emptyPathsAreRefused();
    void backupCopiesTheDatabaseAndEndsTheProgram();
    void typedNameGoesToTheDialogsFolder();
    void existingBackupIsReplacedOnlyOnYes_data();
    void existingBackupIsReplacedOnlyOnYes();
    void failedBackupKeepsTheWindow();
    void declinedRestoreChangesNothing();
    void restoreRefusesAFileThatIsNotABackup();
    void restoreBringsBackTheTestTakers();
    void everyConnectionIsClosedBeforeACopy();
    void secondClickIsIgnoredAndClosingStopsTheCopy();
    void closingEndsTheProgram_data();
    void closingEndsTheProgram();
    void replaceQuestionDefaultsToNo();

private:
    // Searches the current m_window by object name and returns null if there is no match.
    template <typename T> T *control(const QString &name) const {
        return m_window->findChild<T *>(name);
    }
    // Uses a real mouse click, so a disabled button ignores it and emits nothing.
    void click(const QString &name) {
        QTest::mouseClick(control<QPushButton>(name), Qt::LeftButton);
    }
    void setText(const QString &box, const QString &text) {
        control<QLineEdit>(box)->setText(text);
    }
    // The Back folder under the fixture; the file dialogs start there when it exists.
    QString backFolder() const { return m_fixture->path() + QStringLiteral("/Back"); }

    ProgramFixture *m_fixture = nullptr;
    ScriptedDialogs *m_dialogs = nullptr;
    // Becomes null when the window deletes itself after closing, which QTRY_VERIFY waits for.
    QPointer<Frmbackup> m_window;
    // Rebuilt whenever m_window is replaced, so it always watches the current window.
    QSignalSpy *m_closed = nullptr;
};

// Each test starts from a database holding test-takers "1" and "2".
void TestFrmbackup::init() {
    m_fixture = new ProgramFixture;
    m_fixture->addTestTaker(QStringLiteral("1"),
                            {{QStringLiteral("FName"), QStringLiteral("علي")}});
    m_fixture->addTestTaker(QStringLiteral("2"),
                            {{QStringLiteral("FName"), QStringLiteral("سارا")}});
    m_fixture->reconnect();
    m_dialogs = new ScriptedDialogs;
    m_window = new Frmbackup;
    // The spy is attached before show, so every closed emission is counted.
    m_closed = new QSignalSpy(m_window.data(), &Frmbackup::closed);
    m_window->show();
}

void TestFrmbackup::cleanup() {
    // The spy goes before its window; deleting m_window does nothing if the window has already
    // deleted itself.
    delete m_closed;
    delete m_window;
    delete m_dialogs;
    delete m_fixture;
}

void TestFrmbackup::loadShowsTodayAndKeepsHelpHidden() {
    QCOMPARE(m_window->windowTitle(), QStringLiteral("Back up ...  Reastor"));
    // Label1 holds today's date from JalaliDate in format 4, and Label3 must repeat it.
    QCOMPARE(control<QLabel>("Label1")->text(), JalaliDate(QDate::currentDate(), 4));
    QCOMPARE(control<QLabel>("Label3")->text(), control<QLabel>("Label1")->text());
    // Label2 is the clock as hour.minute, with no leading zero on the hour, for example "9.05".
    QVERIFY(QRegularExpression(QStringLiteral("^([0-9]|1[0-9]|2[0-3])\\.[0-5][0-9]$"))
                .match(control<QLabel>("Label2")->text())
                .hasMatch());
    QCOMPARE(control<QTimer>("Timer1")->interval(), 1000);
    QVERIFY(control<QTimer>("Timer1")->isActive());
    QVERIFY(!control<QFrame>("Frame1")->isVisible());
    QCOMPARE(control<QPushButton>("VisualButtonEx2")->text(), QStringLiteral("BACKUP"));
    QCOMPARE(control<QPushButton>("VisualButtonEx3")->text(), QStringLiteral("REASTOR"));
    QCOMPARE(control<QPushButton>("b1")->text(), QStringLiteral("---"));
    QCOMPARE(control<QPushButton>("b2")->text(), QStringLiteral("---"));
    QCOMPARE(control<QPushButton>("Command1")->text(), QStringLiteral("خروج"));
    QCOMPARE(control<QPushButton>("Command3")->text(), QStringLiteral("راهنما"));
    QVERIFY(control<QLineEdit>("Text1")->text().isEmpty());
    QVERIFY(control<QLineEdit>("Text2")->text().isEmpty());
}

void TestFrmbackup::helpPanelOpensAndCloses() {
    click(QStringLiteral("Command3"));
    auto *panel = control<QFrame>("Frame1");
    QVERIFY(panel->isVisible());
    const QStringList lines =
        control<QPlainTextEdit>("Text4")->toPlainText().split(QLatin1Char('\n'));
    // Splitting on '\n' gives six parts because the text ends with a line break.
    QCOMPARE(lines.size(), 6); // five lines, each ended by a break
    QVERIFY(
        lines.at(0).startsWith(QStringLiteral("اين قسمت از برنامه جهت پشتيبان گيري و  برگرداندن")));
    QVERIFY(lines.at(0).endsWith(QStringLiteral("به حالت قبل برگردانيد ")));
    QCOMPARE(lines.at(2), QStringLiteral("روش بازيابي کردن اطلاعات"));
    QCOMPARE(lines.at(4), QStringLiteral("موفق و پيروز باشيد"));
    QVERIFY(lines.at(5).isEmpty());
    QTest::mouseClick(panel->findChild<QPushButton *>("Command2"), Qt::LeftButton);
    QVERIFY(!panel->isVisible());
}

void TestFrmbackup::saveDialogProposesTheName_data() {
    QTest::addColumn<bool>("backExists");
    QTest::newRow("Back folder") << true;
    QTest::newRow("no Back folder") << false;
}

// The suggested file name is built from Label3 and Label2 as they read at click time. With
// "1395.5.12" and "9.05" it becomes the name below, placed inside Back when that folder exists and
// bare otherwise.
void TestFrmbackup::saveDialogProposesTheName() {
    QFETCH(bool, backExists);
    if (backExists)
        QVERIFY(QDir().mkpath(backFolder()));
    // The name takes the date and the clock as they read when b1 is clicked.
    control<QLabel>("Label3")->setText(QStringLiteral("1395.5.12"));
    control<QLabel>("Label2")->setText(QStringLiteral("9.05"));
    const QString name = QStringLiteral("Gardnerدر تاريخ1395.5.12 ساعت)9.05).mdbB");
    const QString chosen = m_fixture->path() + QStringLiteral("/chosen.mdbB");
    m_dialogs->pushFile(chosen);
    click(QStringLiteral("b1"));
    QCOMPARE(m_dialogs->entries().size(), 1);
    const auto &entry = m_dialogs->entries().first();
    QCOMPARE(entry.kind, Kind::SaveFile);
    QCOMPARE(entry.filter, Filter);
    QCOMPARE(entry.location, backExists ? QDir(backFolder()).filePath(name) : name);
    // The chosen path is shown with native separators.
    QCOMPARE(control<QLineEdit>("Text1")->text(), QDir::toNativeSeparators(chosen));

    // Cancelling keeps what the box holds.
    click(QStringLiteral("b1"));
    QCOMPARE(control<QLineEdit>("Text1")->text(), QDir::toNativeSeparators(chosen));
    QVERIFY(!QFileInfo::exists(chosen)); // choosing writes nothing
}

void TestFrmbackup::openDialogStartsInBack() {
    // With no Back folder and no queued file, the dialog starts with no location and is cancelled.
    click(QStringLiteral("b2"));
    QCOMPARE(m_dialogs->entries().last().kind, Kind::OpenFile);
    QCOMPARE(m_dialogs->entries().last().location, QString());
    QVERIFY(QDir().mkpath(backFolder()));
    const QString chosen = backFolder() + QStringLiteral("/old.mdbB");
    m_dialogs->pushFile(chosen);
    click(QStringLiteral("b2"));
    // Once Back exists, the open dialog starts in it.
    QCOMPARE(m_dialogs->entries().last().location, backFolder());
    QCOMPARE(m_dialogs->entries().last().filter, Filter);
    QCOMPARE(control<QLineEdit>("Text2")->text(), QDir::toNativeSeparators(chosen));
}

// Both empty and blank-only paths must be refused, with a right-to-left warning titled "خطا".
void TestFrmbackup::emptyPathsAreRefused_data() {
    QTest::addColumn<QString>("box");
    QTest::addColumn<QString>("button");
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("message");
    const QString needBackup = QStringLiteral("لطفا مسير تهيه نسخه پشتيبان را وارد کنيد");
    const QString needRestore = QStringLiteral("لطفا مسير فايل مربوطه را وارد کنيد");
    QTest::newRow("backup, empty") << "Text1"
                                   << "VisualButtonEx2"
                                   << "" << needBackup;
    QTest::newRow("backup, blanks") << "Text1"
                                    << "VisualButtonEx2"
                                    << "   " << needBackup;
    QTest::newRow("restore, empty") << "Text2"
                                    << "VisualButtonEx3"
                                    << "" << needRestore;
    QTest::newRow("restore, blanks") << "Text2"
                                     << "VisualButtonEx3"
                                     << "  " << needRestore;
}

void TestFrmbackup::emptyPathsAreRefused() {
    QFETCH(QString, box);
    QFETCH(QString, button);
    QFETCH(QString, text);
    QFETCH(QString, message);
    // A snapshot of the database bytes, used to prove that a refused click writes nothing.
    const QByteArray database = documents::fileBytes(m_fixture->mainDatabase());
    setText(box, text);
    click(button);
    compareMessages(*m_dialogs,
                    {{QStringLiteral("خطا"), message, Icon::Warning, Buttons::Ok, true}});
    QVERIFY(m_window->isVisible());
    QCOMPARE(m_closed->count(), 0);
    QCOMPARE(documents::fileBytes(m_fixture->mainDatabase()), database);
}

// A backup must match the database byte for byte and show BackedUp with no icon, left to right. It
// must then emit closed once, and the window later deletes itself.
void TestFrmbackup::backupCopiesTheDatabaseAndEndsTheProgram() {
    const QString target = m_fixture->path() + QStringLiteral("/Gardner.mdbB");
    setText(QStringLiteral("Text1"), target);
    click(QStringLiteral("VisualButtonEx2"));
    compareMessages(*m_dialogs, {{QString(), BackedUp, Icon::None, Buttons::Ok, false}});
    QCOMPARE(documents::fileBytes(target), documents::fileBytes(m_fixture->mainDatabase()));
    QCOMPARE(m_closed->count(), 1);
    QTRY_VERIFY(m_window.isNull());
}

// A bare file name is placed inside the Back folder when that folder exists.
void TestFrmbackup::typedNameGoesToTheDialogsFolder() {
    QVERIFY(QDir().mkpath(backFolder()));
    setText(QStringLiteral("Text1"), QStringLiteral("typed.mdbB"));
    click(QStringLiteral("VisualButtonEx2"));
    QCOMPARE(documents::fileBytes(backFolder() + QStringLiteral("/typed.mdbB")),
             documents::fileBytes(m_fixture->mainDatabase()));
}

void TestFrmbackup::existingBackupIsReplacedOnlyOnYes_data() {
    QTest::addColumn<bool>("yes");
    QTest::newRow("No") << false;
    QTest::newRow("Yes") << true;
}

// An existing target brings up the Replace Yes/No question. Yes overwrites the file and closes the
// window. No shows NotReplaced, keeps the old bytes and keeps the window open.
void TestFrmbackup::existingBackupIsReplacedOnlyOnYes() {
    QFETCH(bool, yes);
    const QString target = m_fixture->path() + QStringLiteral("/old.mdbB");
    {
        QFile old(target);
        QVERIFY(old.open(QIODevice::WriteOnly));
        old.write("an older backup");
    }
    setText(QStringLiteral("Text1"), target);
    m_dialogs->pushReply(yes ? Reply::Yes : Reply::No);
    click(QStringLiteral("VisualButtonEx2"));
    const Shown question{QString(), Replace, Icon::Question, Buttons::YesNo, true};
    if (yes) {
        compareMessages(*m_dialogs,
                        {question, {QString(), BackedUp, Icon::None, Buttons::Ok, false}});
        QCOMPARE(documents::fileBytes(target), documents::fileBytes(m_fixture->mainDatabase()));
        QCOMPARE(m_closed->count(), 1);
    } else {
        compareMessages(*m_dialogs,
                        {question, {QString(), NotReplaced, Icon::Information, Buttons::Ok, true}});
        QCOMPARE(documents::fileBytes(target), QByteArray("an older backup"));
        QCOMPARE(m_closed->count(), 0);
        QVERIFY(m_window->isVisible());
    }
}

// The target is a folder with a backup-like name, so the Yes reply leads to a failed copy. The
// failure message is CopyFailed, then CRLF, then a reason, shown with a critical icon, right to
// left. The folder survives, no .mdbB file appears, and the backup button is enabled again.
void TestFrmbackup::failedBackupKeepsTheWindow() {
    const QString folder = m_fixture->path() + QStringLiteral("/a folder.mdbB");
    QVERIFY(QDir().mkpath(folder));
    setText(QStringLiteral("Text1"), folder);
    m_dialogs->pushReply(Reply::Yes);
    click(QStringLiteral("VisualButtonEx2"));
    const auto &entries = m_dialogs->entries();
    QCOMPARE(entries.size(), 2);
    QCOMPARE(entries[0].text, Replace);
    QVERIFY2(entries[1].text.startsWith(CopyFailed + QStringLiteral("\r\n")),
             qPrintable(entries[1].text));
    QVERIFY(entries[1].text.size() > CopyFailed.size() + 2); // the reason follows
    QCOMPARE(entries[1].title, QString());
    QCOMPARE(entries[1].icon, Icon::Critical);
    QVERIFY(entries[1].rightToLeft);
    QVERIFY(QFileInfo(folder).isDir());
    QCOMPARE(QDir(m_fixture->path()).entryList({QStringLiteral("*.mdbB")}, QDir::Files),
             QStringList());
    QVERIFY(m_window->isVisible());
    QCOMPARE(m_closed->count(), 0);
    QVERIFY(control<QPushButton>("VisualButtonEx2")->isEnabled());
}

// The backup is taken before the rows are deleted, so the backup and the database differ.
// Answering No must leave the current bytes untouched and show NotRestored.
void TestFrmbackup::declinedRestoreChangesNothing() {
    const QString backup = m_fixture->path() + QStringLiteral("/b.mdbB");
    QVERIFY(CopyFileBlocks(m_fixture->mainDatabase(), backup));
    m_fixture->exec(QStringLiteral("DELETE FROM IDE"));
    m_fixture->reconnect();
    const QByteArray before = documents::fileBytes(m_fixture->mainDatabase());
    setText(QStringLiteral("Text2"), backup);
    m_dialogs->pushReply(Reply::No);
    click(QStringLiteral("VisualButtonEx3"));
    compareMessages(*m_dialogs, {{QString(), RestoreQuestion, Icon::Question, Buttons::YesNo, true},
                                 {QString(), NotRestored, Icon::None, Buttons::Ok, false}});
    QCOMPARE(documents::fileBytes(m_fixture->mainDatabase()), before);
    QCOMPARE(m_closed->count(), 0);
}

// Restoring from a file that is not a database fails with CopyFailed plus the "not a backup"
// reason, and leaves the main database as it was.
void TestFrmbackup::restoreRefusesAFileThatIsNotABackup() {
    const QString text = m_fixture->path() + QStringLiteral("/notes.mdbB");
    {
        QFile file(text);
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write("not a database\r\n");
    }
    const QByteArray before = documents::fileBytes(m_fixture->mainDatabase());
    setText(QStringLiteral("Text2"), text);
    m_dialogs->pushReply(Reply::Yes);
    click(QStringLiteral("VisualButtonEx3"));
    const auto &last = m_dialogs->entries().last();
    QVERIFY2(last.text.startsWith(CopyFailed + QStringLiteral("\r\n")), qPrintable(last.text));
    QVERIFY(last.text.contains(QStringLiteral("نسخه پشتيبان بانک اطلاعات Kelvane نيست")));
    QCOMPARE(last.icon, Icon::Critical);
    QCOMPARE(documents::fileBytes(m_fixture->mainDatabase()), before);
    QVERIFY(m_window->isVisible());
    QCOMPARE(m_closed->count(), 0);
}

// A round trip through restore. The first window closes itself after the backup, so a new window
// and spy replace it.
void TestFrmbackup::restoreBringsBackTheTestTakers() {
    // Leave with a backup, lose a test-taker, restore, start again.
    const QString backup = m_fixture->path() + QStringLiteral("/leaving.mdbB");
    setText(QStringLiteral("Text1"), backup);
    click(QStringLiteral("VisualButtonEx2"));
    QCOMPARE(m_closed->count(), 1);
    m_fixture->exec(QStringLiteral("DELETE FROM IDE WHERE Code = '2'"));
    m_fixture->reconnect();

    delete m_closed;
    m_window = new Frmbackup;
    m_closed = new QSignalSpy(m_window.data(), &Frmbackup::closed);
    // Entries from the backup step are cleared, so only the restore's messages are compared.
    m_dialogs->clear();
    setText(QStringLiteral("Text2"), backup);
    m_dialogs->pushReply(Reply::Yes);
    click(QStringLiteral("VisualButtonEx3"));
    compareMessages(*m_dialogs, {{QString(), RestoreQuestion, Icon::Question, Buttons::YesNo, true},
                                 {QString(), Restored, Icon::None, Buttons::Ok, false}});
    QCOMPARE(m_closed->count(), 1);

    // The databases are prepared again after the restore, and the directory must list both
    // test-takers, with row 1 again holding code "2" and its first name.
    QVERIFY(Database::prepareAll(m_fixture->path()));
    FrmCode directory;
    QCOMPARE(directory.listModel()->rowCount(), 2);
    QCOMPARE(directory.listModel()->index(1, 0).data().toString(), QStringLiteral("2"));
    QCOMPARE(directory.listModel()->index(1, 1).data().toString(), QStringLiteral("سارا"));
}

// A DataControl left open on the IDE table must have its connection closed by the backup, and the
// copy must still match the database.
void TestFrmbackup::everyConnectionIsClosedBeforeACopy() {
    DataControl lingering(m_fixture->mainDatabase(), QStringLiteral("IDE"));
    QVERIFY(lingering.open());
    const QString target = m_fixture->path() + QStringLiteral("/x.mdbB");
    setText(QStringLiteral("Text1"), target);
    click(QStringLiteral("VisualButtonEx2"));
    QVERIFY(!Database::connection(lingering.connectionName()).isOpen());
    QCOMPARE(documents::fileBytes(target), documents::fileBytes(m_fixture->mainDatabase()));
}

void TestFrmbackup::secondClickIsIgnoredAndClosingStopsTheCopy() {
    const QString target = m_fixture->path() + QStringLiteral("/stopped.mdbB");
    setText(QStringLiteral("Text1"), target);
    setText(QStringLiteral("Text2"), target);
    bool ranDuringCopy = false;
    // Runs in the copy's first pass of the event loop.
    QTimer::singleShot(0, m_window, [&] {
        ranDuringCopy = m_window->isCopying();
        for (const char *name : {"VisualButtonEx2", "VisualButtonEx3", "b1", "b2"}) {
            QVERIFY(!control<QPushButton>(QString::fromLatin1(name))->isEnabled());
            QTest::mouseClick(control<QPushButton>(QString::fromLatin1(name)), Qt::LeftButton);
        }
        QCOMPARE(m_dialogs->entries().size(), 0);
        m_window->close(); // the copy stops; the window closes when it has
        QVERIFY(!m_window.isNull());
        QCOMPARE(m_closed->count(), 0);
    });
    click(QStringLiteral("VisualButtonEx2"));
    QVERIFY(ranDuringCopy);
    QCOMPARE(m_dialogs->entries().size(), 0);
    QVERIFY(!QFileInfo::exists(target));
    // Hidden files are listed too, so a half-written copy or temporary file left behind would fail
    // the test. Only the fixture's two files may remain.
    QCOMPARE(QDir(m_fixture->path()).entryList(QDir::Files | QDir::Hidden),
             QStringList({"DBKelvane.mdb", "Theme.skn"}));
    // closed is emitted once, after the stopped copy returns.
    QCOMPARE(m_closed->count(), 1);
}

void TestFrmbackup::closingEndsTheProgram_data() {
    QTest::addColumn<QString>("how");
    QTest::newRow("Command1") << "Command1";
    QTest::newRow("Esc") << "Esc";
    QTest::newRow("close box") << "close";
}

// Command1, Escape and the close box must each emit closed once, let the window delete itself and
// show no dialog.
void TestFrmbackup::closingEndsTheProgram() {
    QFETCH(QString, how);
    if (how == QLatin1String("Command1")) {
        click(how);
    } else if (how == QLatin1String("Esc")) {
        m_window->activateWindow();
        // Waits until the window is active so that Escape reaches it.
        QVERIFY(QTest::qWaitForWindowActive(m_window));
        QTest::keyClick(m_window, Qt::Key_Escape);
    } else {
        m_window->close();
    }
    QCOMPARE(m_closed->count(), 1);
    QTRY_VERIFY(m_window.isNull());
    QVERIFY(m_dialogs->entries().isEmpty());
}

// With m_dialogs deleted and set to null, the real message boxes appear, and Enter must pick No on
// the Replace question.
void TestFrmbackup::replaceQuestionDefaultsToNo() {
    // The real boxes: Enter alone on the replace question keeps the older backup.
    delete m_dialogs;
    m_dialogs = nullptr;
    const QString target = m_fixture->path() + QStringLiteral("/old.mdbB");
    {
        QFile old(target);
        QVERIFY(old.open(QIODevice::WriteOnly));
        old.write("older");
    }
    setText(QStringLiteral("Text1"), target);
    QStringList seen;
    bool noWasDefault = false;
    // Polls every 20 ms for a visible modal QMessageBox, records its text and presses Return on
    // it.
    QTimer answer;
    answer.setInterval(20);
    connect(&answer, &QTimer::timeout, this, [&] {
        auto *box = qobject_cast<QMessageBox *>(QApplication::activeModalWidget());
        if (!box || !box->isVisible())
            return;
        seen << box->text();
        // noWasDefault is set only from a box that has a No button.
        if (box->button(QMessageBox::No))
            noWasDefault = box->defaultButton() == box->button(QMessageBox::No);
        QTest::keyClick(box, Qt::Key_Return);
    });
    answer.start();
    click(QStringLiteral("VisualButtonEx2"));
    answer.stop();
    // Seeing NotReplaced after Replace shows that Return chose No; the old file keeps its bytes.
    QCOMPARE(seen, QStringList({Replace, NotReplaced}));
    QVERIFY(noWasDefault);
    QCOMPARE(documents::fileBytes(target), QByteArray("older"));
}

// QTEST_MAIN supplies the QApplication; the moc include is needed for the Q_OBJECT class in this
// .cpp file.
QTEST_MAIN(TestFrmbackup)
#include "tst_frmbackup.moc"
