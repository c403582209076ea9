// Failed writes as a user meets them: the program folder is read-only from the start, turns
// read-only while a window is open, or its drive fills up, and then a window stores. Every
// window must show the failed step in Persian with the system's error text, show no success
// message after it, keep on screen what the user typed (or the result it worked out), and leave
// the files as they were; once the cause is gone, the same command stores exactly that. The
// program folder is a small drive of its own (a tmpfs in a mount namespace of this test, as
// root); elsewhere the test is skipped.
//
// One table: every window's store (cases()) under every fault. Still to come, as a Case each:
// the profile's Word export and the previews' PDF saving (whose failure must leave no file
// under the chosen name).

#include "app/frm1.h"
#include "backup/frmbackup.h"
#include "common/questionnaire.h"
#include "controls.h"
#include "data/database.h"
#include "data/datacontrol.h"
#include "folderfaults.h"
#include "httptestserver.h"
#include "platform/programfolder.h"
#include "programfixture.h"
#include "report/wholefile.h"
#include "scoring/frmklid.h"
#include "scoring/scalekey.h"
#include "scripteddialogs.h"
#include "testing/frmcode.h"
#include "testing/frmpas2.h"
#include "testing/frmtest.h"
#include "update/filedownloader.h"

#include <QAbstractButton>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QFrame>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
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

// What the system says for each fault, as SQLite, Qt and the file system word it. SQLite says it
// cannot open the file when the journal it needs beside the database cannot be made; Qt that a
// file it would replace is not writable.
QRegularExpression systemError(Fault fault) {
    return QRegularExpression(fault == Fault::DriveFull
                                  ? QStringLiteral("full|No space left")
                                  : QStringLiteral("readonly|Read-only file system|unable to open "
                                                   "database file|is not writable"),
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
    void click(const QString &name) const { childOf<QAbstractButton>(window, name)->click(); }
};

struct Case {
    Case(const QString &name, const QString &failure, const QStringList &successes = {})
        : name(name), failure(failure), successes(successes) {}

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
    // The store asked again once the cause is gone (when it is not the same command), and
    // what the files hold of the input then; `stored` is expected.
    std::function<void(Scene &)> retry;
    std::function<QStringList(Scene &)> readBack;
    QStringList stored;
};

using Step = std::function<void(Scene &)>;
using Reading = std::function<QStringList(Scene &)>;

// Opens a window of the kind, shown, then does what the user does in it.
template <typename Window> Step opening(const Step &then = {}) {
    return [then](Scene &scene) {
        scene.window = new Window;
        scene.window->show();
        if (then)
            then(scene);
    };
}

// A click on the button; `yes` answers the question it asks first.
Step clicking(const QString &button, bool yes = false) {
    return [button, yes](Scene &scene) {
        if (yes)
            scene.dialogs.pushReply(Reply::Yes);
        scene.click(button);
    };
}

Step typing(const QString &box, const QString &text) {
    return [box, text](Scene &scene) { scene.box(box)->setText(text); };
}

Reading textOf(const QString &box) {
    return [box](Scene &scene) { return QStringList{scene.box(box)->text()}; };
}

// One field of the rows a query gives, read with the test's own connection.
Reading query(const QString &sql, bool settings = false) {
    return [sql, settings](Scene &scene) { return scene.fixture.column(sql, {}, settings); };
}

QStringList answersOf(const QString &digit) {
    return QStringList(questionnaire::StatementCount, digit);
}

void registerTestTakers(Scene &scene, const QStringList &codes, const QStringList &answers = {},
                        const QMap<QString, QString> &fields = {}) {
    for (const QString &code : codes) {
        scene.fixture.addTestTaker(code, fields);
        scene.fixture.addAnswers(code, answers);
    }
}

const char *const RegistrationBoxes[] = {"Text11", "Text6", "Text4", "Text5", "Text7"};
const char *const RegistrationLists[] = {"Combo1", "Combo2", "Combo3"};
const QStringList RegistrationTyped{"7", "مريم", "احمدي", "31", "فوق ليسانس", "متأهل", "زن", "D"};

Case registration() {
    Case c(QStringLiteral("registration"), QStringLiteral("ثبت نام ذخيره نشد"));
    c.open = opening<Frm1>([](Scene &scene) {
        scene.click(QStringLiteral("Command1"));
        int i = 0;
        for (const char *name : RegistrationBoxes)
            scene.box(QString::fromLatin1(name))->setText(RegistrationTyped.at(i++));
        for (const char *name : RegistrationLists) {
            auto *list = childOf<QComboBox>(scene.window, QString::fromLatin1(name));
            list->setCurrentIndex(list->findText(RegistrationTyped.at(i++)));
        }
    });
    c.store = clicking(QStringLiteral("Command8"));
    c.onScreen = [](Scene &scene) {
        QStringList shown;
        if (!childOf<QFrame>(scene.window, QStringLiteral("Frame10"))->isVisible())
            return shown;
        for (const char *name : RegistrationBoxes)
            shown << scene.box(QString::fromLatin1(name))->text();
        for (const char *name : RegistrationLists)
            shown << childOf<QComboBox>(scene.window, QString::fromLatin1(name))->currentText();
        return shown;
    };
    c.typed = RegistrationTyped;
    c.readBack = [](Scene &scene) {
        return scene.fixture
                   .value(QStringLiteral("SELECT Code || '|' || FName || '|' || LName || '|' || "
                                         "Sen || '|' || Tahsil || '|' || Taahol || '|' || Jens || "
                                         "'|' || \"Group\" FROM IDE WHERE Code = '7'"))
                   .split('|') +
               scene.fixture.column(QStringLiteral("SELECT Code FROM Answer"));
    };
    c.stored = RegistrationTyped + QStringList{"7"};
    return c;
}

Case testRun() {
    Case c(QStringLiteral("test run"), QStringLiteral("پاسخ ها ذخيره نشد"));
    c.arrange = [](Scene &scene) { registerTestTakers(scene, {QStringLiteral("1")}); };
    c.open = [](Scene &scene) {
        scene.dialogs.pushInput(QStringLiteral("1"));
        StartTestRun(nullptr);
        scene.window = FrmTest::loaded();
        scene.click(QStringLiteral("Command1"));
        childOf<QRadioButton>(scene.window, QStringLiteral("Option3"))->click();
    };
    // "ذخيره و خروج"; the window asks before it lets the answers go, and is told No.
    c.store = clicking(QStringLiteral("Command5"));
    c.onScreen = [](Scene &scene) {
        QStringList shown{scene.box(QStringLiteral("Text6"))->text()};
        for (int n = 1; n <= questionnaire::OptionCount; ++n)
            if (childOf<QRadioButton>(scene.window, QStringLiteral("Option%1").arg(n))->isChecked())
                shown << QString::number(n);
        return shown;
    };
    c.typed = QStringList{"1", "3"};
    c.readBack = query(QStringLiteral("SELECT \"1\" FROM Answer"));
    c.stored = QStringList{"3"};
    return c;
}

Case answerSheet() {
    Case c(QStringLiteral("answer sheet"), QStringLiteral("پاسخ ها ذخيره نشد"),
           {QStringLiteral("تغييرات با موفقيت ذخيره گرديد")});
    c.arrange = [](Scene &scene) { registerTestTakers(scene, {QStringLiteral("1")}); };
    c.open = [](Scene &scene) {
        scene.window = OpenAnswerSheet(nullptr);
        typing(QStringLiteral("Text4"), QStringLiteral("1"))(scene);
        scene.click(QStringLiteral("Command3"));
    };
    // A digit typed (stored at once), then "ذخيره".
    c.store = [](Scene &scene) {
        QLineEdit *answer = scene.box(QStringLiteral("Txt1(5)"));
        answer->setFocus();
        answer->selectAll();
        QTest::keyClick(answer, Qt::Key_4);
        scene.click(QStringLiteral("Command1"));
    };
    c.onScreen = textOf(QStringLiteral("Txt1(5)"));
    c.typed = QStringList{"4"};
    c.readBack = query(QStringLiteral("SELECT \"5\" FROM Answer"));
    c.stored = c.typed;
    return c;
}

// Scoring works the scores out and keeps them on screen when they cannot be stored.
Case scoring() {
    Case c(QStringLiteral("scoring, scores"), QStringLiteral("نمره ها ذخيره نشد"),
           {QStringLiteral("اطلاعات با موفقيت محاسبه و ذخيره شد")});
    c.arrange = [](Scene &scene) {
        registerTestTakers(scene, {QStringLiteral("1")}, answersOf(QStringLiteral("4")));
    };
    c.open = opening<FrmkLID>();
    c.store = [](Scene &scene) {
        scene.dialogs.pushInput(QStringLiteral("1"));
        scene.click(QStringLiteral("Command1"));
    };
    c.onScreen = [](Scene &scene) {
        QStringList shown;
        for (QLineEdit *box : static_cast<FrmkLID *>(scene.window.data())->scoreBoxes())
            shown << box->text();
        return shown;
    };
    c.typed = scalekey::scoreTexts(answersOf(QStringLiteral("4")));
    c.readBack = [](Scene &scene) {
        QStringList stored;
        for (const QString &field : schema::scoreFields())
            stored << scene.fixture.value(QStringLiteral("SELECT \"%1\" FROM IDE").arg(field));
        return stored;
    };
    c.stored = c.typed;
    return c;
}

Case particulars() {
    Case c(QStringLiteral("scoring, particulars"), QStringLiteral("تغييرات ذخيره نشد"),
           {QStringLiteral("تغييرات ذخيره شد")});
    // The scores are stored already, so choosing the test-taker writes nothing.
    c.arrange = [](Scene &scene) {
        const QStringList scores = scalekey::scoreTexts(answersOf(QStringLiteral("4")));
        QMap<QString, QString> fields;
        for (int k = 0; k < scores.size(); ++k)
            fields.insert(schema::scoreFields().at(k), scores.at(k));
        registerTestTakers(scene, {QStringLiteral("1")}, answersOf(QStringLiteral("4")), fields);
    };
    c.open = opening<FrmkLID>([](Scene &scene) {
        scene.dialogs.pushInput(QStringLiteral("1"));
        scene.click(QStringLiteral("Command1"));
        typing(QStringLiteral("Text3(3)"), QStringLiteral("علي اکبر"))(scene);
    });
    c.store = clicking(QStringLiteral("Cmdsave"));
    c.onScreen = textOf(QStringLiteral("Text3(3)"));
    c.typed = QStringList{QStringLiteral("علي اکبر")};
    c.readBack = query(QStringLiteral("SELECT FName FROM IDE"));
    c.stored = c.typed;
    return c;
}

Case deletion() {
    Case c(QStringLiteral("directory, deletion"), QStringLiteral("آزمودني حذف نشد"),
           {QStringLiteral("حذف با موفقيت انجام گرفت")});
    c.arrange = [](Scene &scene) {
        registerTestTakers(scene, {QStringLiteral("1"), QStringLiteral("2")});
    };
    c.open = opening<FrmCode>(typing(QStringLiteral("Text5"), QStringLiteral("2")));
    c.store = clicking(QStringLiteral("Command2"), true);
    c.onScreen = textOf(QStringLiteral("Text5"));
    c.typed = QStringList{"2"};
    c.readBack = query(
        QStringLiteral("SELECT Code FROM IDE UNION ALL SELECT 'Answer ' || Code FROM Answer"));
    c.stored = QStringList{"1", "Answer 1"};
    return c;
}

Case backup() {
    const QString name = QStringLiteral("نسخه.mdbB");
    Case c(QStringLiteral("backup"), CopyFailed, {QStringLiteral("نسخه پشتيبان تهيه گرديد")});
    c.arrange = [](Scene &scene) {
        QVERIFY(QDir(scene.fixture.path()).mkpath(QStringLiteral("Back")));
    };
    c.open = opening<Frmbackup>(typing(QStringLiteral("Text1"), name));
    c.store = clicking(QStringLiteral("VisualButtonEx2"));
    c.onScreen = textOf(QStringLiteral("Text1"));
    c.typed = QStringList{name};
    c.readBack = [name](Scene &scene) {
        const QByteArray copy = bytesOf(scene.fixture.path() + QStringLiteral("/Back/") + name);
        return QStringList{copy == bytesOf(scene.fixture.mainDatabase())
                               ? QStringLiteral("the database's bytes")
                               : QStringLiteral("%1 other bytes").arg(copy.size())};
    };
    c.stored = QStringList{QStringLiteral("the database's bytes")};
    return c;
}

Case restore() {
    Case c(QStringLiteral("restore"), CopyFailed, {QStringLiteral("بازيابي اطلاعات انجام شد")});
    // The backup in Back holds test-takers 1 and 2; the database only 1.
    c.arrange = [](Scene &scene) {
        registerTestTakers(scene, {QStringLiteral("1"), QStringLiteral("2")});
        scene.fixture.reconnect();
        QVERIFY(QDir(scene.fixture.path()).mkpath(QStringLiteral("Back")));
        QVERIFY(QFile::copy(scene.fixture.mainDatabase(),
                            scene.fixture.path() + QStringLiteral("/Back/old.mdbB")));
        scene.fixture.exec(QStringLiteral("DELETE FROM IDE WHERE Code = '2'"));
        scene.fixture.exec(QStringLiteral("DELETE FROM Answer WHERE Code = '2'"));
    };
    c.open = opening<Frmbackup>(typing(QStringLiteral("Text2"), QStringLiteral("old.mdbB")));
    c.store = clicking(QStringLiteral("VisualButtonEx3"), true);
    c.onScreen = textOf(QStringLiteral("Text2"));
    c.typed = QStringList{QStringLiteral("old.mdbB")};
    c.readBack = query(QStringLiteral("SELECT Code FROM IDE"));
    c.stored = QStringList{"1", "2"};
    return c;
}

// The main window with its settings menu open.
Step openingSettings(const Step &then = {}) {
    return opening<Frm1>([then](Scene &scene) {
        scene.click(QStringLiteral("Command9"));
        if (then)
            then(scene);
    });
}

Case clinic() {
    Case c(QStringLiteral("clinic particulars"), QStringLiteral("مشخصات کلينيک ذخيره نشد"));
    c.open = openingSettings([](Scene &scene) {
        scene.click(QStringLiteral("Command67"));
        typing(QStringLiteral("Text31"), QStringLiteral("کلينيک مهر"))(scene);
        typing(QStringLiteral("Text30"), QStringLiteral("خيابان آزادي"))(scene);
    });
    c.store = clicking(QStringLiteral("Command64"));
    c.onScreen = [](Scene &scene) {
        if (!childOf<QFrame>(scene.window, QStringLiteral("Frame9"))->isVisible())
            return QStringList();
        return textOf(QStringLiteral("Text31"))(scene) + textOf(QStringLiteral("Text30"))(scene);
    };
    c.typed = QStringList{QStringLiteral("کلينيک مهر"), QStringLiteral("خيابان آزادي")};
    c.readBack = query(QStringLiteral("SELECT Name || '|' || Adress FROM Theme"), true);
    c.stored = QStringList{c.typed.join('|')};
    return c;
}

Case logoFlag() {
    Case c(QStringLiteral("logo flag"), QStringLiteral("وضعيت نمايش آرم ذخيره نشد"));
    c.open = openingSettings();
    c.store = clicking(QStringLiteral("Check1"));
    // The flag ticked but not stored: untick and tick it again.
    c.retry = [](Scene &scene) {
        scene.click(QStringLiteral("Check1"));
        scene.click(QStringLiteral("Check1"));
    };
    c.onScreen = [](Scene &scene) {
        return QStringList{childOf<QCheckBox>(scene.window, QStringLiteral("Check1"))->text()};
    };
    c.typed = QStringList{QStringLiteral("آرم را نمايش دهد")};
    c.readBack = query(QStringLiteral("SELECT Check1 FROM Theme"), true);
    c.stored = QStringList{"1"};
    return c;
}

Case logo() {
    Case c(QStringLiteral("logo"), QStringLiteral("لوگو ذخيره نشد"),
           {QStringLiteral(" لوگو ذخيره شد")});
    c.arrange = [](Scene &scene) {
        QImage picture(16, 16, QImage::Format_RGB32);
        picture.fill(Qt::darkGreen);
        QVERIFY(picture.save(scene.fixture.path() + QStringLiteral("/آرم.png")));
    };
    c.open = openingSettings();
    c.store = [](Scene &scene) {
        scene.dialogs.pushFile(scene.fixture.path() + QStringLiteral("/آرم.png"));
        scene.click(QStringLiteral("Command65"));
    };
    // The dialog cancelled: the picture chosen before is stored.
    c.retry = clicking(QStringLiteral("Command65"));
    c.onScreen = [](Scene &scene) {
        const bool chosen =
            !childOf<QLabel>(scene.window, QStringLiteral("Image2"))->pixmap().isNull();
        return QStringList{chosen ? QStringLiteral("chosen") : QStringLiteral("none")};
    };
    c.typed = QStringList{QStringLiteral("chosen")};
    c.readBack = [](Scene &scene) {
        return QStringList{bytesOf(scene.fixture.path() + QStringLiteral("/.jpg")) ==
                                   bytesOf(scene.fixture.path() + QStringLiteral("/آرم.png"))
                               ? QStringLiteral("chosen")
                               : QStringLiteral("another")};
    };
    c.stored = c.typed;
    return c;
}

Case questionEditor() {
    const QString text = QStringLiteral("من از خواندن کتاب لذت مي برم");
    Case c(QStringLiteral("question editor"), QStringLiteral("تغييرات ذخيره نشد"),
           {QStringLiteral("تغييرات با موفقيت ذخيره شد")});
    c.open = openingSettings([text](Scene &scene) {
        scene.click(QStringLiteral("Cmndedit"));
        childOf<QPlainTextEdit>(scene.window, QStringLiteral("Text22"))->setPlainText(text);
    });
    c.store = clicking(QStringLiteral("Command16"));
    c.onScreen = [](Scene &scene) {
        return QStringList{
            childOf<QPlainTextEdit>(scene.window, QStringLiteral("Text22"))->toPlainText()};
    };
    c.typed = QStringList{text};
    c.readBack = query(QStringLiteral("SELECT QU FROM QUS WHERE ID = '1'"));
    c.stored = c.typed;
    return c;
}

Case theme() {
    Case c(QStringLiteral("theme"), QStringLiteral("تم برنامه ذخيره نشد"));
    c.open = openingSettings(clicking(QStringLiteral("Command68")));
    c.store = typing(QStringLiteral("Txtthema"), QStringLiteral("7"));
    // The number shows 7 already: a step away and back.
    c.retry = [](Scene &scene) {
        scene.click(QStringLiteral("Comdtnext"));
        scene.click(QStringLiteral("Comdtback"));
    };
    c.onScreen = textOf(QStringLiteral("Txtthema"));
    c.typed = QStringList{"7"};
    c.readBack = [](Scene &scene) {
        return QStringList{
            QString::fromUtf8(bytesOf(scene.fixture.path() + QStringLiteral("/skin/skin.txt")))};
    };
    c.stored = QStringList{QStringLiteral("7\r\n")};
    return c;
}

// Every window's store. Still to come here, a Case each: the profile's Word export and the
// previews' PDF saving, onto a folder of the faulty drive.
QList<Case> cases() {
    return {registration(), testRun(),        answerSheet(), scoring(), particulars(),
            deletion(),     backup(),         restore(),     clinic(),  logoFlag(),
            logo(),         questionEditor(), theme()};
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
    void smallFileOnAFullDriveIsRefused_data();
    void smallFileOnAFullDriveIsRefused();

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
    (c.retry ? c.retry : c.store)(scene);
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

void TestFaultInjection::smallFileOnAFullDriveIsRefused_data() {
    QTest::addColumn<QString>("writer");
    QTest::newRow("a printout's file") << "report";
    QTest::newRow("a download without a length") << "download";
}

// A file small enough to wait in Qt's buffer until the end is written there only when it is
// put in place: that last write failing must fail the whole, not leave an empty file behind.
void TestFaultInjection::smallFileOnAFullDriveIsRefused() {
    QFETCH(QString, writer);
    QTemporaryDir folder;
    FolderGuard drive(folder.path());
    if (!drive.mountSmallDrive("64k"))
        QSKIP("a small drive needs a private mount namespace (root)");
    const QString target = folder.filePath(QStringLiteral("setup-Kelvane.run"));
    QFile old(target);
    QVERIFY(old.open(QIODevice::WriteOnly));
    QCOMPARE(old.write("the older file"), 14);
    old.close();
    QVERIFY(drive.fillUp());
    const QByteArray contents(3000, 'x');

    if (writer == QLatin1String("report")) {
        const Status written = report::writeWholeFile(target, [&](QIODevice *device, bool *) {
            return device->write(contents) == contents.size()
                       ? Status::success()
                       : Status::failure(QStringLiteral("short"));
        });
        QVERIFY(!written);
        QVERIFY2(written.error().contains(systemError(Fault::DriveFull)),
                 qPrintable(written.error()));
        QCOMPARE(bytesOf(target), QByteArray("the older file"));
    } else {
        HttpTestServer server;
        HttpTestServer::Reply reply = HttpTestServer::reply("HTTP/1.1 200 OK", contents);
        reply.framing = HttpTestServer::Reply::Framing::Chunked;
        server.setReply("/setup-Kelvane.run", reply);
        FileDownloader downloader;
        QStringList errors;
        connect(&downloader, &FileDownloader::DownloadErrors, this,
                [&errors](const QString &error) { errors << error; });
        QVERIFY(!downloader.DownloadFile(server.url(QStringLiteral("/setup-Kelvane.run")), target));
        QCOMPARE(errors.size(), 1);
        QVERIFY2(errors.first().contains(systemError(Fault::DriveFull)),
                 qPrintable(errors.first()));
        // A download that reached the body leaves no file of that name.
        QVERIFY(!QFileInfo::exists(target));
    }
}

int main(int argc, char *argv[]) {
    // Before any thread starts.
    enterPrivateMounts();
    QApplication app(argc, argv);
    TestFaultInjection test;
    return QTest::qExec(&test, argc, argv);
}

#include "tst_faultinjection.moc"
