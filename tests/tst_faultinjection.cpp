// Failed writes as a user meets them: the program folder is read-only from the start, turns
// read-only while a window is open, or its drive fills up, and then a window stores. Every
// window must show the failed step in Persian with the system's error text, show no success
// message after it, keep on screen what the user typed (or the result it worked out), and leave
// the files as they were; once the cause is gone, the same command stores exactly that. The
// program folder is a small drive of its own (a tmpfs in a mount namespace of this test, as
// root); elsewhere the test is skipped.
//
// One table: every window's store (cases()) under every fault. Still to come, as a Case each:
// the settings panels' stores (clinic particulars Command64, the logo flag Check1, the logo
// Command65, the question editor Command16, the theme's skin list Txtthema) and the profile's
// Word export and PDF saving.

#include "app/frm1.h"
#include "backup/frmbackup.h"
#include "common/questionnaire.h"
#include "controls.h"
#include "data/database.h"
#include "data/datacontrol.h"
#include "folderfaults.h"
#include "platform/programfolder.h"
#include "programfixture.h"
#include "scoring/frmklid.h"
#include "scoring/scalekey.h"
#include "scripteddialogs.h"
#include "testing/frmcode.h"
#include "testing/frmpas2.h"
#include "testing/frmtest.h"

#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QFrame>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QRadioButton>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTest>

#include <functional>

using namespace kelvane;

namespace {

using Reply = DialogService::Reply;

enum class Fault { StartedReadOnly, TurnedReadOnly, DriveFull };

const QString CopyFailed = QStringLiteral("اشکال در ايجاد نسخه پشتيباني");

// What the system says for each fault, as SQLite and the file system word it. SQLite says it
// cannot open the file when the journal it needs beside the database cannot be made.
QRegularExpression systemError(Fault fault) {
    return QRegularExpression(
        fault == Fault::DriveFull
            ? QStringLiteral("full|No space left")
            : QStringLiteral("readonly|Read-only file system|unable to open database file"),
        QRegularExpression::CaseInsensitiveOption);
}

QByteArray bytesOf(const QString &path) {
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("<unreadable>");
}

// The program folder under test, its own drive, and the windows' scripted boxes.
struct Scene {
    ProgramFixture &fixture;
    ScriptedDialogs &dialogs;
    QPointer<QWidget> window;

    QLineEdit *box(const QString &name) const { return childOf<QLineEdit>(window, name); }
    void click(const QString &name) const { childOf<QPushButton>(window, name)->click(); }
};

struct Case {
    QString name;
    // The failed step's words in its box, and the messages that must not follow it.
    QString failure;
    QStringList successes;
    // Rows and files the window needs, made before anything is broken.
    std::function<void(Scene &)> arrange;
    // Opens the window and does what the user does up to the store.
    std::function<void(Scene &)> open;
    std::function<void(Scene &)> store;
    // What the window shows of the user's input, after the failed store as before it.
    std::function<QStringList(Scene &)> onScreen;
    QStringList typed;
    // What the files hold of it once the store succeeded; `stored` is expected then.
    std::function<QStringList(Scene &)> readBack;
    QStringList stored;
};

QStringList registrationScreen(Scene &scene) {
    QStringList shown;
    for (const char *name : {"Text11", "Text6", "Text4", "Text5", "Text7"})
        shown << scene.box(QString::fromLatin1(name))->text();
    for (const char *name : {"Combo1", "Combo2", "Combo3"})
        shown << childOf<QComboBox>(scene.window, QString::fromLatin1(name))->currentText();
    return shown;
}

const QStringList RegistrationTyped{"7", "مريم", "احمدي", "31", "فوق ليسانس", "متأهل", "زن", "D"};

QStringList answersOf(const QString &digit) {
    return QStringList(questionnaire::StatementCount, digit);
}

QList<Case> cases() {
    QList<Case> all;

    Case registration;
    registration.name = QStringLiteral("registration");
    registration.failure = QStringLiteral("ثبت نام ذخيره نشد");
    registration.open = [](Scene &scene) {
        scene.window = new Frm1;
        scene.window->show();
        scene.click(QStringLiteral("Command1"));
        const QStringList typed = RegistrationTyped;
        int i = 0;
        for (const char *name : {"Text11", "Text6", "Text4", "Text5", "Text7"})
            scene.box(QString::fromLatin1(name))->setText(typed.at(i++));
        for (const char *name : {"Combo1", "Combo2", "Combo3"}) {
            auto *list = childOf<QComboBox>(scene.window, QString::fromLatin1(name));
            list->setCurrentIndex(list->findText(typed.at(i++)));
        }
    };
    registration.store = [](Scene &scene) { scene.click(QStringLiteral("Command8")); };
    registration.onScreen = [](Scene &scene) {
        if (!childOf<QFrame>(scene.window, QStringLiteral("Frame10"))->isVisible())
            return QStringList{QStringLiteral("<the panel closed>")};
        return registrationScreen(scene);
    };
    registration.typed = RegistrationTyped;
    registration.readBack = [](Scene &scene) {
        QStringList row = scene.fixture.column(
            QStringLiteral("SELECT Code || '|' || FName || '|' || LName || '|' || Sen || '|' || "
                           "Tahsil || '|' || Taahol || '|' || Jens || '|' || \"Group\" FROM IDE "
                           "WHERE Code = '7'"));
        return row.value(0).split('|') +
               QStringList{QString::number(scene.fixture.count(QStringLiteral("Answer")))};
    };
    registration.stored = RegistrationTyped + QStringList{"1"};
    all << registration;

    Case testRun;
    testRun.name = QStringLiteral("test run");
    testRun.failure = QStringLiteral("پاسخ ها ذخيره نشد");
    testRun.arrange = [](Scene &scene) {
        scene.fixture.addTestTaker(QStringLiteral("1"));
        scene.fixture.addAnswers(QStringLiteral("1"));
    };
    testRun.open = [](Scene &scene) {
        scene.dialogs.pushInput(QStringLiteral("1"));
        StartTestRun(nullptr);
        scene.window = FrmTest::loaded();
        scene.click(QStringLiteral("Command1"));
        childOf<QRadioButton>(scene.window, QStringLiteral("Option3"))->click();
    };
    // "ذخيره و خروج"; the window asks before it lets the answers go, and is told No.
    testRun.store = [](Scene &scene) { scene.click(QStringLiteral("Command5")); };
    testRun.onScreen = [](Scene &scene) {
        QString chosen;
        for (int n = 1; n <= questionnaire::OptionCount; ++n)
            if (childOf<QRadioButton>(scene.window, QStringLiteral("Option%1").arg(n))->isChecked())
                chosen = QString::number(n);
        return QStringList{scene.box(QStringLiteral("Text6"))->text(), chosen};
    };
    testRun.typed = QStringList{"1", "3"};
    testRun.readBack = [](Scene &scene) {
        return QStringList{scene.fixture.answers(QStringLiteral("1")).value(0)};
    };
    testRun.stored = QStringList{"3"};
    all << testRun;

    Case answerSheet;
    answerSheet.name = QStringLiteral("answer sheet");
    answerSheet.failure = QStringLiteral("پاسخ ها ذخيره نشد");
    answerSheet.successes = QStringList{QStringLiteral("تغييرات با موفقيت ذخيره گرديد")};
    answerSheet.arrange = testRun.arrange;
    answerSheet.open = [](Scene &scene) {
        scene.window = OpenAnswerSheet(nullptr);
        scene.box(QStringLiteral("Text4"))->setText(QStringLiteral("1"));
        scene.click(QStringLiteral("Command3"));
    };
    // A digit typed (stored at once), then "ذخيره".
    answerSheet.store = [](Scene &scene) {
        QLineEdit *answer = scene.box(QStringLiteral("Txt1(5)"));
        answer->setFocus();
        answer->selectAll();
        QTest::keyClick(answer, Qt::Key_4);
        scene.click(QStringLiteral("Command1"));
    };
    answerSheet.onScreen = [](Scene &scene) {
        return QStringList{scene.box(QStringLiteral("Txt1(5)"))->text()};
    };
    answerSheet.typed = QStringList{"4"};
    answerSheet.readBack = [](Scene &scene) {
        return QStringList{scene.fixture.answers(QStringLiteral("1")).value(4)};
    };
    answerSheet.stored = answerSheet.typed;
    all << answerSheet;

    // Scoring works the scores out and keeps them on screen when they cannot be stored.
    const QStringList scores = scalekey::scoreTexts(answersOf(QStringLiteral("4")));
    Case scoring;
    scoring.name = QStringLiteral("scoring, scores");
    scoring.failure = QStringLiteral("نمره ها ذخيره نشد");
    scoring.successes = QStringList{QStringLiteral("اطلاعات با موفقيت محاسبه و ذخيره شد")};
    scoring.arrange = [](Scene &scene) {
        scene.fixture.addTestTaker(QStringLiteral("1"),
                                   {{QStringLiteral("FName"), QStringLiteral("علي")}});
        scene.fixture.addAnswers(QStringLiteral("1"), answersOf(QStringLiteral("4")));
    };
    scoring.open = [](Scene &scene) {
        scene.window = new FrmkLID;
        scene.window->show();
    };
    scoring.store = [](Scene &scene) {
        scene.dialogs.pushInput(QStringLiteral("1"));
        scene.click(QStringLiteral("Command1"));
    };
    const auto scoreBoxes = [](Scene &scene) {
        QStringList shown;
        for (QLineEdit *box : static_cast<FrmkLID *>(scene.window.data())->scoreBoxes())
            shown << box->text();
        return shown;
    };
    scoring.onScreen = scoreBoxes;
    scoring.typed = scores;
    scoring.readBack = [](Scene &scene) {
        QStringList stored;
        for (const QString &field : schema::scoreFields())
            stored << scene.fixture.value(
                QStringLiteral("SELECT \"%1\" FROM IDE WHERE Code = '1'").arg(field));
        return stored;
    };
    scoring.stored = scores;
    all << scoring;

    Case particulars;
    particulars.name = QStringLiteral("scoring, particulars");
    particulars.failure = QStringLiteral("تغييرات ذخيره نشد");
    particulars.successes = QStringList{QStringLiteral("تغييرات ذخيره شد")};
    // The scores are stored already, so choosing the test-taker writes nothing.
    particulars.arrange = [scores](Scene &scene) {
        QMap<QString, QString> fields{{QStringLiteral("FName"), QStringLiteral("علي")}};
        for (int k = 0; k < scores.size(); ++k)
            fields.insert(schema::scoreFields().at(k), scores.at(k));
        scene.fixture.addTestTaker(QStringLiteral("1"), fields);
        scene.fixture.addAnswers(QStringLiteral("1"), answersOf(QStringLiteral("4")));
    };
    particulars.open = [](Scene &scene) {
        scene.window = new FrmkLID;
        scene.window->show();
        scene.dialogs.pushInput(QStringLiteral("1"));
        scene.click(QStringLiteral("Command1"));
        scene.box(QStringLiteral("Text3(3)"))->setText(QStringLiteral("علي اکبر"));
    };
    particulars.store = [](Scene &scene) { scene.click(QStringLiteral("Cmdsave")); };
    particulars.onScreen = [](Scene &scene) {
        return QStringList{scene.box(QStringLiteral("Text3(3)"))->text()};
    };
    particulars.typed = QStringList{QStringLiteral("علي اکبر")};
    particulars.readBack = [](Scene &scene) {
        return QStringList{scene.fixture.value(QStringLiteral("SELECT FName FROM IDE"))};
    };
    particulars.stored = particulars.typed;
    all << particulars;

    Case deletion;
    deletion.name = QStringLiteral("directory, deletion");
    deletion.failure = QStringLiteral("آزمودني حذف نشد");
    deletion.successes = QStringList{QStringLiteral("حذف با موفقيت انجام گرفت")};
    const auto twoTestTakers = [](Scene &scene) {
        for (const char *code : {"1", "2"}) {
            scene.fixture.addTestTaker(QString::fromLatin1(code));
            scene.fixture.addAnswers(QString::fromLatin1(code));
        }
    };
    deletion.arrange = twoTestTakers;
    deletion.open = [](Scene &scene) {
        scene.window = new FrmCode;
        scene.window->show();
        scene.box(QStringLiteral("Text5"))->setText(QStringLiteral("2"));
    };
    deletion.store = [](Scene &scene) {
        scene.dialogs.pushReply(Reply::Yes);
        scene.click(QStringLiteral("Command2"));
    };
    deletion.onScreen = [](Scene &scene) {
        return QStringList{scene.box(QStringLiteral("Text5"))->text()};
    };
    deletion.typed = QStringList{"2"};
    deletion.readBack = [](Scene &scene) {
        return scene.fixture.column(
            QStringLiteral("SELECT Code FROM IDE UNION ALL SELECT 'Answer ' || Code FROM Answer"));
    };
    deletion.stored = QStringList{"1", "Answer 1"};
    all << deletion;

    Case backup;
    backup.name = QStringLiteral("backup");
    backup.failure = CopyFailed;
    backup.successes = QStringList{QStringLiteral("نسخه پشتيبان تهيه گرديد")};
    backup.arrange = [](Scene &scene) {
        QVERIFY(QDir(scene.fixture.path()).mkpath(QStringLiteral("Back")));
    };
    backup.open = [](Scene &scene) {
        scene.window = new Frmbackup;
        scene.window->show();
        scene.box(QStringLiteral("Text1"))->setText(QStringLiteral("نسخه.mdbB"));
    };
    backup.store = [](Scene &scene) { scene.click(QStringLiteral("VisualButtonEx2")); };
    backup.onScreen = [](Scene &scene) {
        return QStringList{scene.box(QStringLiteral("Text1"))->text()};
    };
    backup.typed = QStringList{QStringLiteral("نسخه.mdbB")};
    backup.readBack = [](Scene &scene) {
        const QByteArray copy = bytesOf(scene.fixture.path() + QStringLiteral("/Back/نسخه.mdbB"));
        return QStringList{copy == bytesOf(scene.fixture.mainDatabase())
                               ? QStringLiteral("the database's bytes")
                               : QStringLiteral("%1 other bytes").arg(copy.size())};
    };
    backup.stored = QStringList{QStringLiteral("the database's bytes")};
    all << backup;

    Case restore;
    restore.name = QStringLiteral("restore");
    restore.failure = CopyFailed;
    restore.successes = QStringList{QStringLiteral("بازيابي اطلاعات انجام شد")};
    // The backup in Back holds test-takers 1 and 2; the database only 1.
    restore.arrange = [twoTestTakers](Scene &scene) {
        twoTestTakers(scene);
        scene.fixture.reconnect();
        QVERIFY(QDir(scene.fixture.path()).mkpath(QStringLiteral("Back")));
        QVERIFY(QFile::copy(scene.fixture.mainDatabase(),
                            scene.fixture.path() + QStringLiteral("/Back/old.mdbB")));
        scene.fixture.exec(QStringLiteral("DELETE FROM IDE WHERE Code = '2'"));
        scene.fixture.exec(QStringLiteral("DELETE FROM Answer WHERE Code = '2'"));
    };
    restore.open = [](Scene &scene) {
        scene.window = new Frmbackup;
        scene.window->show();
        scene.box(QStringLiteral("Text2"))->setText(QStringLiteral("old.mdbB"));
    };
    restore.store = [](Scene &scene) {
        scene.dialogs.pushReply(Reply::Yes);
        scene.click(QStringLiteral("VisualButtonEx3"));
    };
    restore.onScreen = [](Scene &scene) {
        return QStringList{scene.box(QStringLiteral("Text2"))->text()};
    };
    restore.typed = QStringList{QStringLiteral("old.mdbB")};
    restore.readBack = [](Scene &scene) {
        return scene.fixture.column(QStringLiteral("SELECT Code FROM IDE"));
    };
    restore.stored = QStringList{"1", "2"};
    all << restore;
    return all;
}

} // namespace

class TestFaultInjection : public QObject {
    Q_OBJECT

private slots:
    void cleanup();
    void failedWritesAreShownAndKeepTheInput_data();
    void failedWritesAreShownAndKeepTheInput();
    void backupOntoAnotherDriveNeedsNoWritableFolder_data();
    void backupOntoAnotherDriveNeedsNoWritableFolder();

private:
    void closeWindows();
};

void TestFaultInjection::closeWindows() {
    FrmTest::unload();
    QList<QPointer<QWidget>> windows;
    for (QWidget *window : QApplication::topLevelWidgets())
        if (!window->parentWidget())
            windows << window;
    for (const QPointer<QWidget> &window : std::as_const(windows))
        delete window.data();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    Database::closeAll();
}

void TestFaultInjection::cleanup() {
    closeWindows();
}

void TestFaultInjection::failedWritesAreShownAndKeepTheInput_data() {
    QTest::addColumn<int>("index");
    QTest::addColumn<Fault>("fault");
    const QList<Case> all = cases();
    for (int i = 0; i < all.size(); ++i) {
        const QByteArray name = all.at(i).name.toUtf8();
        QTest::newRow(name + ", started read-only") << i << Fault::StartedReadOnly;
        QTest::newRow(name + ", turned read-only") << i << Fault::TurnedReadOnly;
        QTest::newRow(name + ", drive full") << i << Fault::DriveFull;
    }
}

void TestFaultInjection::failedWritesAreShownAndKeepTheInput() {
    QFETCH(int, index);
    QFETCH(Fault, fault);
    const Case c = cases().at(index);

    ProgramFixture fixture(false);
    FolderGuard drive(fixture.path());
    if (!drive.mountSmallDrive("2m"))
        QSKIP("a small drive needs a private mount namespace (root)");
    QVERIFY(ProgramFolder::prepare(fixture.path()));
    QVERIFY(Database::prepareAll(fixture.path()));
    ScriptedDialogs dialogs;
    Scene scene{fixture, dialogs, {}};
    if (c.arrange)
        c.arrange(scene);
    fixture.reconnect();

    if (fault == Fault::StartedReadOnly)
        QVERIFY(drive.makeReadOnly());
    c.open(scene);
    QVERIFY(scene.window);
    if (fault == Fault::TurnedReadOnly)
        QVERIFY(drive.makeReadOnly());
    if (fault == Fault::DriveFull) {
        // A journal kept from an earlier write would take a small store without new space.
        for (const QString &journal :
             QDir(fixture.path()).entryList({QStringLiteral("*-journal")}, QDir::Files))
            QVERIFY(QFile::remove(fixture.path() + QLatin1Char('/') + journal));
        QVERIFY(drive.fillUp());
    }
    const QByteArray mainBefore = bytesOf(fixture.mainDatabase());
    const QByteArray settingsBefore = bytesOf(fixture.settingsDatabase());

    dialogs.clear();
    c.store(scene);

    // The failed step, in Persian, with the system's words.
    const QList<ScriptedDialogs::Entry> &shown = dialogs.entries();
    int failed = -1;
    for (int i = 0; i < shown.size() && failed < 0; ++i)
        if (shown.at(i).text.contains(c.failure))
            failed = i;
    QVERIFY2(failed >= 0, qPrintable(dialogs.texts().join("\n--\n")));
    const ScriptedDialogs::Entry &box = shown.at(failed);
    QVERIFY2(box.text.contains(systemError(fault)),
             qPrintable(QString(box.text).replace('\n', '|')));
    QVERIFY(box.icon == DialogService::Icon::Critical || box.icon == DialogService::Icon::Warning);
    QVERIFY(box.rightToLeft);
    for (const ScriptedDialogs::Entry &later : shown.mid(failed))
        QVERIFY2(!c.successes.contains(later.text), qPrintable(later.text));
    // The input stays, and the files are as they were.
    QVERIFY(scene.window);
    QCOMPARE(c.onScreen(scene), c.typed);
    QCOMPARE(bytesOf(fixture.mainDatabase()), mainBefore);
    QCOMPARE(bytesOf(fixture.settingsDatabase()), settingsBefore);

    // Opened on a read-only folder, the window's files stay read-only to it until it opens
    // them again; otherwise the same command stores the input once the cause is gone.
    if (fault == Fault::StartedReadOnly)
        return;
    if (fault == Fault::TurnedReadOnly)
        drive.liftReadOnly();
    else
        drive.freeSpace();
    dialogs.clear();
    c.store(scene);
    for (const ScriptedDialogs::Entry &entry : dialogs.entries())
        QVERIFY2(!entry.text.contains(c.failure), qPrintable(entry.text));
    closeWindows();
    fixture.reconnect();
    QCOMPARE(c.readBack(scene), c.stored);
}

void TestFaultInjection::backupOntoAnotherDriveNeedsNoWritableFolder_data() {
    QTest::addColumn<Fault>("fault");
    QTest::addColumn<bool>("commitCutShort");
    QTest::newRow("read-only") << Fault::StartedReadOnly << false;
    QTest::newRow("drive full") << Fault::DriveFull << false;
    // The file alone is not the database then, and the journal cannot be played back into it.
    QTest::newRow("read-only, a commit cut short") << Fault::StartedReadOnly << true;
}

// A folder that cannot be written (a drive remounted read-only after errors, say) or a full
// drive is when a backup onto another drive matters most.
void TestFaultInjection::backupOntoAnotherDriveNeedsNoWritableFolder() {
    QFETCH(Fault, fault);
    QFETCH(bool, commitCutShort);
    ProgramFixture fixture(false);
    FolderGuard drive(fixture.path());
    if (!drive.mountSmallDrive("2m"))
        QSKIP("a small drive needs a private mount namespace (root)");
    QVERIFY(ProgramFolder::prepare(fixture.path()));
    QVERIFY(Database::prepareAll(fixture.path()));
    if (commitCutShort) {
        fixture.cutACommitShort();
        if (QTest::currentTestFailed())
            return;
    } else {
        // The session stored a test-taker: the program's connection keeps its journal.
        DataControl testTakers(fixture.mainDatabase(), QStringLiteral("IDE"));
        QVERIFY(testTakers.open());
        testTakers.addNew();
        testTakers.setField(QStringLiteral("Code"), QStringLiteral("1"));
        QVERIFY(testTakers.update());
    }
    QVERIFY(QFileInfo::exists(fixture.mainDatabase() + QStringLiteral("-journal")));
    QVERIFY(fault == Fault::DriveFull ? drive.fillUp() : drive.makeReadOnly());
    const QByteArray before = bytesOf(fixture.mainDatabase());

    QTemporaryDir otherDrive;
    const QString target = otherDrive.filePath(QStringLiteral("Gardner.mdbB"));
    ScriptedDialogs dialogs;
    auto *window = new Frmbackup;
    window->show();
    childOf<QLineEdit>(window, QStringLiteral("Text1"))->setText(target);
    childOf<QPushButton>(window, QStringLiteral("VisualButtonEx2"))->click();
    if (commitCutShort) {
        QCOMPARE(dialogs.entries().size(), 1);
        QCOMPARE(dialogs.entries().first().title, QStringLiteral("Error"));
        QVERIFY2(dialogs.texts().first().contains(systemError(fault)),
                 qPrintable(dialogs.texts().first()));
        QVERIFY(!QFileInfo::exists(target));
        QCOMPARE(bytesOf(fixture.mainDatabase()), before);
        return;
    }
    QCOMPARE(dialogs.texts(), QStringList{QStringLiteral("نسخه پشتيبان تهيه گرديد")});
    QCOMPARE(bytesOf(target), before);
    closeWindows();
    ProgramFixture copy(false);
    QVERIFY(QFile::copy(target, copy.mainDatabase()));
    QCOMPARE(copy.column(QStringLiteral("SELECT Code FROM IDE")), QStringList{"1"});
}

int main(int argc, char *argv[]) {
    // Before any thread starts.
    enterPrivateMounts();
    QApplication app(argc, argv);
    TestFaultInjection test;
    return QTest::qExec(&test, argc, argv);
}

#include "tst_faultinjection.moc"
