// The settings panels of the main window: clinic particulars, logo and its flag, theme chooser
// and question editor, with what each stores and what a failed store shows.
#include "app/frm1.h"
#include "app/mainwindowhost.h"
#include "app/startup.h"
#include "common/layout.h"
#include "controls.h"
#include "documents.h"
#include "platform/programfolder.h"
#include "programfixture.h"
#include "scripteddialogs.h"
#include "testing/frmtest.h"

#include <QApplication>
#include <QCheckBox>
#include <QDir>
#include <QFile>
#include <QFrame>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTest>

using namespace kelvane;

namespace {

// Compared exactly, leading space included, against the box shown after a logo is stored.
const QString Saved = QStringLiteral(" لوگو ذخيره شد");
const QString ChangesSaved = QStringLiteral("تغييرات با موفقيت ذخيره شد");
// Injected through failWrites; the error boxes must contain this text, so the system's message
// reaches the user.
const QString DiskError = QStringLiteral("disk I/O error");

// A small picture of one colour, written in the given format.
QString writePicture(const QString &folder, const QString &name, const QColor &colour,
                     const char *format) {
    // One plain colour, so any pixel such as (3, 3) tells which picture the logo holds. qFatal
    // ends the run when the file cannot be written, since every later check would rely on it.
    QImage picture(24, 16, QImage::Format_RGB32);
    picture.fill(colour);
    const QString path = QDir(folder).filePath(name);
    if (!picture.save(path, format))
        qFatal("cannot write %s", qPrintable(path));
    return path;
}

} // namespace

class TestSettings : public QObject {
    Q_OBJECT
private:
    // Recreated in init, so each test starts from a fresh program folder and database.
    std::unique_ptr<ProgramFixture> m_fixture;
    // Records every box the program shows; an empty entries() means no box appeared.
    std::unique_ptr<ScriptedDialogs> m_dialogs;
    // Not owned here; cleanup and restart delete it through MainWindowHost::loaded().
    Frm1 *m_main = nullptr;

    // Finds a child of the main window by object name; the names are the widgets' own.
    template <typename T = QWidget> T *control(const char *name) const {
        return childOf<T>(m_main, QString::fromLatin1(name));
    }
    void click(const char *name) const { control<QPushButton>(name)->click(); }
    bool shown(const char *name) const { return control(name)->isVisible(); }
    // Reads one column of the Theme table; the column name is quoted into the SQL.
    QString setting(const char *field) const {
        return m_fixture->value(QStringLiteral("SELECT \"%1\" FROM \"Theme\"").arg(field), {},
                                true);
    }
    // The stored question text whose ID is the statement number.
    QString stored(int statement) const {
        return m_fixture->value(QStringLiteral("SELECT QU FROM QUS WHERE ID = ?"),
                                {QString::number(statement)});
    }
    // The main window loaded anew, as at the next start.
    void restart() {
        // The old window goes first, so the new one can only show what was stored, not what its
        // widgets still held.
        delete MainWindowHost::loaded();
        m_main = MainWindowHost::show();
    }
    // One error box with the system's text, and no other box.
    void verifyOnlyError(const QString &systemError) const {
        // Exactly one box, with the error title, right-to-left, and a text that contains the
        // system's message.
        QCOMPARE(m_dialogs->entries().size(), 1);
        const ScriptedDialogs::Entry &entry = m_dialogs->entries().first();
        QCOMPARE(entry.title, QStringLiteral("خطا"));
        QVERIFY2(entry.text.contains(systemError), qPrintable(entry.text));
        QVERIFY(entry.rightToLeft);
    }
    // The expected style sheet of the main window for a skin number, read from skin/<number>.skn.
    QString skinSheet(const QString &number) const {
        return QString::fromUtf8(
            documents::fileBytes(m_fixture->path() + QStringLiteral("/skin/") + number + ".skn"));
    }

private Q_SLOTS:
    void initTestCase() { setUpUserInterface(); }
    void init();
    void cleanup();

    void menuOpensThePanels();
    void clinicParticulars();
    void clinicEditsAreStoredOnlyBySave();
    void failedClinicSaveKeepsWhatWasTyped();
    void logoFlagIsStoredAtOnce();
    void failedLogoFlagStoreIsShown();
    void logoChoice();
    void unusableLogoKeepsTheEarlierOne_data();
    void unusableLogoKeepsTheEarlierOne();
    void themeAppliesEachKeystroke();
    void themeSteps_data();
    void themeSteps();
    void failedThemeStoreIsShown();
    void questionEditorNumbers_data();
    void questionEditorNumbers();
    void editedStatementReachesTheTestRun();
    void statementEditsAreStoredOnlyBySave();
    void failedStatementSaveIsShown();
};

// Skin 3 is made current and the clinic name and address are set, so tests can tell values left
// unchanged. Dialogs are scripted before the window is shown, so any box raised at load is
// recorded.
void TestSettings::init() {
    m_fixture = std::make_unique<ProgramFixture>();
    m_fixture->installSkins(QStringLiteral("3"));
    m_fixture->exec(QStringLiteral("UPDATE \"Theme\" SET \"Name\" = ?, \"Adress\" = ?"),
                    {QStringLiteral("کلينيک آرامش"), QStringLiteral("تهران، خيابان آزادي")}, true);
    m_dialogs = std::make_unique<ScriptedDialogs>();
    m_main = MainWindowHost::show();
}

// The window and the test form are deleted and deferred deletions flushed before the dialogs and
// fixture go, so no widget outlives the database or folder it uses.
void TestSettings::cleanup() {
    delete MainWindowHost::loaded();
    FrmTest::unload();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    m_main = nullptr;
    m_dialogs.reset();
    m_fixture.reset();
}

// Command9 opens the menu (Frame8), and Command67 replaces it with the clinic panel (Frame9).
// Command68 opens the theme chooser (Frame6) beside the menu, and Cmndedit opens the question
// editor (Frame2).
void TestSettings::menuOpensThePanels() {
    click("Command9");
    QVERIFY(shown("Frame8"));
    // Position is given through twips(), size in pixels.
    QCOMPARE(control("Frame8")->geometry(), QRect(twips(2535), twips(3465), 380, 247));
    QCOMPARE(control<QCheckBox>("Check1")->text(), QStringLiteral("آرم را نمايش ندهد"));
    QCOMPARE(control<QLabel>("Label1")->text(), QStringLiteral("وضعيت نمايش آرم را مشخص نمائيد"));

    click("Command67");
    QVERIFY(shown("Frame9") && !shown("Frame8"));
    QCOMPARE(control("Frame9")->geometry(), QRect(twips(1455), twips(765), 453, 302));
    const QStringList captions{QStringLiteral(":نام كلينيك "), QStringLiteral(" :آدرس"),
                               QStringLiteral(":ايميل"),       QStringLiteral(" :تلگرام"),
                               QStringLiteral(":اينستاگرام"),  QStringLiteral(" :سايت"),
                               QStringLiteral(":تويتر"),       QStringLiteral(" :تلفن")};
    // The eight captions sit in labels named Label5(0) to Label5(7).
    for (int i = 0; i < captions.size(); ++i)
        QCOMPARE(childOf<QLabel>(m_main, QStringLiteral("Label5(%1)").arg(i))->text(),
                 captions.at(i));
    click("Command7");
    QVERIFY(!shown("Frame9"));

    click("Command9");
    // The chooser shows skin 3, the one made current in init.
    click("Command68");
    QVERIFY(shown("Frame8") && shown("Frame6"));
    QCOMPARE(control<QLineEdit>("Txtthema")->text(), QStringLiteral("3"));
    // Opening the chooser applies nothing new.
    QCOMPARE(m_main->styleSheet(), skinSheet(QStringLiteral("3")));
    click("Command46");
    QVERIFY(!shown("Frame6") && shown("Frame8"));

    click("Cmndedit");
    QVERIFY(shown("Frame2") && shown("Frame8"));
    click("Command69");
    // The menu closes; the question editor stays until its own cancel.
    QVERIFY(!shown("Frame8") && shown("Frame2"));
    click("Command15");
    QVERIFY(!shown("Frame2"));
    // None of these steps raises a box.
    QVERIFY(m_dialogs->entries().isEmpty());
}

void TestSettings::clinicParticulars() {
    auto *header = control<QLabel>("SkinLabel1");
    auto *name = control<QLineEdit>("Text31");
    click("Command9");
    click("Command67");
    // The header follows the name as it is typed.
    name->selectAll();
    // Keys are sent one letter at a time, with text, because these letters have no Qt key code.
    // selectAll makes the first letter replace the old name.
    for (const QChar letter : QStringLiteral("مرکز"))
        QTest::sendKeyEvent(QTest::Click, name, Qt::Key_unknown, QString(letter), Qt::NoModifier);
    QCOMPARE(header->text(), QStringLiteral("مرکز"));
    control<QLineEdit>("Text28")->setText(QStringLiteral("021-5550"));
    // Command64 stores the panel and closes it. Only the typed fields change; the address keeps
    // its value from init.
    click("Command64");
    QVERIFY(!shown("Frame9"));
    QCOMPARE(setting("Name"), QStringLiteral("مرکز"));
    QCOMPARE(setting("T6"), QStringLiteral("021-5550"));
    QCOMPARE(setting("Adress"), QStringLiteral("تهران، خيابان آزادي"));

    // Close drops what was not saved; the header shows the stored name again.
    click("Command9");
    click("Command67");
    name->setText(QStringLiteral("نام ذخيره نشده"));
    QCOMPARE(header->text(), QStringLiteral("نام ذخيره نشده"));
    click("Command7");
    // Command7 closes without saving, and both the header and the field return to the stored name.
    QCOMPARE(header->text(), QStringLiteral("مرکز"));
    QCOMPARE(name->text(), QStringLiteral("مرکز"));
    QCOMPARE(setting("Name"), QStringLiteral("مرکز"));
    QVERIFY(m_dialogs->entries().isEmpty());

    // The contact block is rebuilt when the main window loads.
    restart();
    // With the phone the only contact field set, the block is that number and CRLF; the address is
    // not part of it.
    QCOMPARE(m_main->contactBlock(), QStringLiteral("021-5550\r\n"));
    QCOMPARE(m_main->clinicName(), QStringLiteral("مرکز"));
}

void TestSettings::clinicEditsAreStoredOnlyBySave() {
    click("Command9");
    click("Command67");
    control<QLineEdit>("Text31")->setText(QStringLiteral("نام ذخيره نشده"));
    control<QLineEdit>("Text30")->setText(QStringLiteral("آدرس ذخيره نشده"));
    // Leaving the panel through the menu, then storing the logo flag, stores no particular.
    click("Command9");
    QCOMPARE(control<QLabel>("SkinLabel1")->text(), QStringLiteral("کلينيک آرامش"));
    control<QCheckBox>("Check1")->setChecked(true);
    // The flag's own store changes Check1 alone, so the typed name and address are not carried
    // along with it.
    QCOMPARE(setting("Check1"), QStringLiteral("1"));
    QCOMPARE(setting("Name"), QStringLiteral("کلينيک آرامش"));
    QCOMPARE(setting("Adress"), QStringLiteral("تهران، خيابان آزادي"));
}

void TestSettings::failedClinicSaveKeepsWhatWasTyped() {
    // Every UPDATE of Theme now fails with DiskError until allowWrites.
    m_fixture->failWrites(QStringLiteral("Theme"), QStringLiteral("UPDATE"), DiskError);
    click("Command9");
    click("Command67");
    control<QLineEdit>("Text31")->setText(QStringLiteral("مرکز مشاوره"));
    click("Command64");
    verifyOnlyError(DiskError);
    // The panel stays open with the typed name, so the user can save again.
    QVERIFY(shown("Frame9"));
    QCOMPARE(control<QLineEdit>("Text31")->text(), QStringLiteral("مرکز مشاوره"));
    QCOMPARE(setting("Name"), QStringLiteral("کلينيک آرامش"));
    // Once the cause is gone, the same save stores it.
    m_fixture->allowWrites(QStringLiteral("Theme"), QStringLiteral("UPDATE"));
    click("Command64");
    QCOMPARE(setting("Name"), QStringLiteral("مرکز مشاوره"));
    QVERIFY(!shown("Frame9"));
}

void TestSettings::logoFlagIsStoredAtOnce() {
    click("Command9");
    auto *flag = control<QCheckBox>("Check1");
    QVERIFY(!flag->isChecked());
    // Each click stores at once and flips the caption; checked stores 1 and makes the window print
    // the logo.
    flag->click();
    QCOMPARE(flag->text(), QStringLiteral("آرم را نمايش دهد"));
    QCOMPARE(setting("Check1"), QStringLiteral("1"));
    QVERIFY(m_main->printsLogo());
    flag->click();
    QCOMPARE(flag->text(), QStringLiteral("آرم را نمايش ندهد"));
    QCOMPARE(setting("Check1"), QStringLiteral("0"));
    // The third click leaves it checked, which is what the next load must show.
    flag->click();
    // The stored flag and its caption at the next load.
    restart();
    QVERIFY(control<QCheckBox>("Check1")->isChecked());
    QCOMPARE(control<QCheckBox>("Check1")->text(), QStringLiteral("آرم را نمايش دهد"));
    QVERIFY(m_dialogs->entries().isEmpty());
}

void TestSettings::failedLogoFlagStoreIsShown() {
    m_fixture->failWrites(QStringLiteral("Theme"), QStringLiteral("UPDATE"), DiskError);
    click("Command9");
    control<QCheckBox>("Check1")->click();
    verifyOnlyError(DiskError);
    // The failed store leaves the flag stored as 0.
    QCOMPARE(setting("Check1"), QStringLiteral("0"));
}

void TestSettings::logoChoice() {
    const QString logoFile = ProgramFolder::logoFile();
    click("Command9");
    // Cancelled before any choice: nothing stored, nothing said.
    click("Command65");
    QVERIFY(!QFile::exists(logoFile));
    QVERIFY(m_dialogs->entries().size() == 1); // the file dialog alone
    QCOMPARE(m_dialogs->entries().first().kind, ScriptedDialogs::Kind::OpenFile);
    m_dialogs->clear();

    // A PNG picture, stored under the logo's name as it came.
    const QString red = writePicture(m_fixture->path(), QStringLiteral("red.png"), Qt::red, "PNG");
    // pushFile scripts the path the next file dialog returns.
    m_dialogs->pushFile(red);
    click("Command65");
    // The logo file is a byte-for-byte copy of the chosen file.
    QCOMPARE(documents::fileBytes(logoFile), documents::fileBytes(red));
    QVERIFY(shown("Frame8"));
    QCOMPARE(m_dialogs->entries().size(), 2);
    const ScriptedDialogs::Entry &saved = m_dialogs->entries().at(1);
    QCOMPARE(saved.text, Saved);
    QCOMPARE(saved.title, QStringLiteral("توجه"));
    QCOMPARE(saved.icon, DialogService::Icon::Information);
    QCOMPARE(m_main->logo().toImage().pixelColor(3, 3), QColor(Qt::red));
    // The preview is stretched over the whole box.
    QVERIFY(control<QLabel>("Picture2")->hasScaledContents());
    // The preview holds a picture as well as scaling it.
    QVERIFY(!control<QLabel>("Picture2")->pixmap().isNull());
    // No file left beside it.
    QCOMPARE(
        QDir(m_fixture->path()).entryList({QStringLiteral(".jpg*")}, QDir::Files | QDir::Hidden),
        QStringList{QStringLiteral(".jpg")});

    // Cancelled after a choice: that picture is stored again.
    m_dialogs->clear();
    // The logo file is removed; a cancelled choice then stores the last chosen picture again, so
    // the window keeps that picture's path.
    QVERIFY(QFile::remove(logoFile));
    click("Command65");
    QCOMPARE(documents::fileBytes(logoFile), documents::fileBytes(red));
    QCOMPARE(m_dialogs->texts().last(), Saved);

    // A BMP picture, read back by its content at the next start.
    const QString blue =
        writePicture(m_fixture->path(), QStringLiteral("blue.bmp"), Qt::blue, "BMP");
    m_dialogs->pushFile(blue);
    click("Command65");
    restart();
    // The stored BMP is read back by its content at load, so the logo shows blue.
    QCOMPARE(m_main->logo().toImage().pixelColor(3, 3), QColor(Qt::blue));
    QVERIFY(!control<QLabel>("Picture2")->pixmap().isNull());
}

void TestSettings::unusableLogoKeepsTheEarlierOne_data() {
    QTest::addColumn<bool>("unreadablePicture"); // else: the logo file cannot be replaced
    QTest::newRow("not a picture") << true;
    QTest::newRow("logo file in the way") << false;
}

// Green is stored first, then the box list is cleared, so the count starts at the failing attempt.
void TestSettings::unusableLogoKeepsTheEarlierOne() {
    QFETCH(bool, unreadablePicture);
    const QString logoFile = ProgramFolder::logoFile();
    const QString green =
        writePicture(m_fixture->path(), QStringLiteral("green.png"), Qt::green, "PNG");
    m_dialogs->pushFile(green);
    click("Command9");
    click("Command65");
    m_dialogs->clear();

    QString next;
    if (unreadablePicture) {
        next = QDir(m_fixture->path()).filePath(QStringLiteral("notes.png"));
        QFile text(next);
        QVERIFY(text.open(QIODevice::WriteOnly));
        text.write("not a picture at all");
    } else {
        next = writePicture(m_fixture->path(), QStringLiteral("red.png"), Qt::red, "PNG");
        // A folder where the logo file is: it cannot be replaced.
        QVERIFY(QFile::remove(logoFile));
        // A folder at the logo's path makes replacing it fail.
        QVERIFY(QDir().mkdir(logoFile));
    }
    m_dialogs->pushFile(next);
    click("Command65");
    QCOMPARE(m_dialogs->entries().size(), 2); // the file dialog, then the error
    QCOMPARE(m_dialogs->entries().at(1).title, QStringLiteral("خطا"));
    QVERIFY(!m_dialogs->texts().contains(Saved));
    // The shown logo stays green either way. The stored bytes are checked only for the unreadable
    // picture, since otherwise the path is a folder.
    QCOMPARE(m_main->logo().toImage().pixelColor(3, 3), QColor(Qt::green));
    if (unreadablePicture)
        QCOMPARE(documents::fileBytes(logoFile), documents::fileBytes(green));
}

void TestSettings::themeAppliesEachKeystroke() {
    // The skin list file, which must hold the current number and CRLF after every keystroke.
    const QString list = m_fixture->path() + QStringLiteral("/skin/skin.txt");
    click("Command9");
    click("Command68");
    auto *number = control<QLineEdit>("Txtthema");
    number->selectAll();
    QTest::keyClick(number, Qt::Key_6);
    QCOMPARE(number->text(), QStringLiteral("6"));
    QCOMPARE(m_main->styleSheet(), skinSheet(QStringLiteral("6")));
    QCOMPARE(documents::fileBytes(list), QByteArray("6\r\n"));
    // A 0 after 6 makes 60, above the highest skin, so the field is set back to 48.
    QTest::keyClick(number, Qt::Key_0);
    QCOMPARE(number->text(), QStringLiteral("48"));
    QCOMPARE(m_main->styleSheet(), skinSheet(QStringLiteral("48")));
    QCOMPARE(documents::fileBytes(list), QByteArray("48\r\n"));
    QCOMPARE(m_main->skinName(), QStringLiteral("48"));
    // Letters never enter.
    QTest::keyClick(number, Qt::Key_A);
    QCOMPARE(number->text(), QStringLiteral("48"));
    // The rejected letter raises a timed message, not a box.
    QCOMPARE(m_dialogs->timedTexts(), QStringList{QStringLiteral("شما بايد عدد وارد كنيد")});
    // The next window to load takes the new skin.
    restart();
    QCOMPARE(m_main->styleSheet(), skinSheet(QStringLiteral("48")));
}

// The number stays within 1 to 48. Empty and 0 give 1, a leading zero is dropped, and a value too
// large for any integer gives 48. Next and previous step by one and stop at the ends.
void TestSettings::themeSteps_data() {
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QString>("button");
    QTest::addColumn<QString>("theme");
    QTest::newRow("0") << "0"
                       << ""
                       << "1";
    QTest::newRow("emptied") << ""
                             << ""
                             << "1";
    QTest::newRow("leading zero") << "07"
                                  << ""
                                  << "7";
    QTest::newRow("huge") << "99999999999999999999999"
                          << ""
                          << "48";
    QTest::newRow("next") << "12"
                          << "Comdtnext"
                          << "13";
    QTest::newRow("previous") << "12"
                              << "Comdtback"
                              << "11";
    QTest::newRow("next at 48") << "48"
                                << "Comdtnext"
                                << "48";
    QTest::newRow("previous at 1") << "1"
                                   << "Comdtback"
                                   << "1";
}

void TestSettings::themeSteps() {
    QFETCH(QString, typed);
    QFETCH(QString, button);
    QFETCH(QString, theme);
    click("Command9");
    click("Command68");
    auto *number = control<QLineEdit>("Txtthema");
    // Setting the text alone applies the skin and stores it; no keystroke is needed.
    number->setText(typed);
    if (!button.isEmpty())
        click(button.toLatin1().constData());
    QCOMPARE(number->text(), theme);
    QCOMPARE(m_main->styleSheet(), skinSheet(theme));
    QCOMPARE(documents::fileBytes(m_fixture->path() + QStringLiteral("/skin/skin.txt")),
             theme.toLatin1() + "\r\n");
}

void TestSettings::failedThemeStoreIsShown() {
    // A folder where the skin list is: the list cannot be replaced.
    const QString list = m_fixture->path() + QStringLiteral("/skin/skin.txt");
    // A folder in place of skin.txt makes storing the number fail.
    QVERIFY(QFile::remove(list));
    QVERIFY(QDir().mkdir(list));
    click("Command9");
    click("Command68");
    // Cleared after opening, so only the box from the new number is counted.
    m_dialogs->clear();
    control<QLineEdit>("Txtthema")->setText(QStringLiteral("9"));
    // The look changes for this run; the failure to keep it is said.
    QCOMPARE(m_main->styleSheet(), skinSheet(QStringLiteral("9")));
    QCOMPARE(m_dialogs->entries().size(), 1);
    QCOMPARE(m_dialogs->entries().first().title, QStringLiteral("خطا"));
    // The folder is left as it was.
    QVERIFY(QFileInfo(list).isDir());
}

// The number stays within 1 to 80. Empty and 0 give 1, and 95 gives 80. Command17 steps forward
// and Command18 back, stopping at the ends.
void TestSettings::questionEditorNumbers_data() {
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QString>("button");
    QTest::addColumn<int>("shown");
    QTest::newRow("12") << "12"
                        << "" << 12;
    QTest::newRow("emptied") << ""
                             << "" << 1;
    QTest::newRow("0") << "0"
                       << "" << 1;
    QTest::newRow("95") << "95"
                        << "" << 80;
    QTest::newRow("next") << "40"
                          << "Command17" << 41;
    QTest::newRow("previous") << "40"
                              << "Command18" << 39;
    QTest::newRow("next at 80") << "80"
                                << "Command17" << 80;
    QTest::newRow("previous at 1") << "1"
                                   << "Command18" << 1;
}

void TestSettings::questionEditorNumbers() {
    QFETCH(QString, typed);
    QFETCH(QString, button);
    QFETCH(int, shown);
    click("Command9");
    click("Cmndedit");
    auto *number = control<QLineEdit>("Text21");
    number->setText(typed);
    if (!button.isEmpty())
        click(button.toLatin1().constData());
    QCOMPARE(number->text(), QString::number(shown));
    // The editor shows the stored text of the number it ends on.
    QCOMPARE(control<QPlainTextEdit>("Text22")->toPlainText(), stored(shown));
}

void TestSettings::editedStatementReachesTheTestRun() {
    // A test taker with answers is added and the window reloaded, so Command2 can start a run for
    // code 1.
    m_fixture->addTestTaker(QStringLiteral("1"));
    m_fixture->addAnswers(QStringLiteral("1"));
    restart();
    const QString edited = QStringLiteral("من از حل کردن جدول کلمات لذت مي برم");
    click("Command9");
    click("Cmndedit");
    control<QPlainTextEdit>("Text22")->setPlainText(edited);
    // Command16 saves; success shows a timed message, not a box.
    click("Command16");
    QCOMPARE(stored(1), edited);
    QCOMPARE(m_dialogs->timedTexts(), QStringList{ChangesSaved});

    // Answers the prompt Command2 raises with the taker code 1.
    m_dialogs->pushInput(QStringLiteral("1"));
    click("Command2");
    FrmTest *run = FrmTest::loaded();
    QVERIFY(run);
    childOf<QPushButton>(run, QStringLiteral("Command1"))->click();
    // After the run's Command1, SkinLbl5 shows the edited statement 1.
    QCOMPARE(childOf<QLabel>(run, QStringLiteral("SkinLbl5"))->text(), edited);
}

void TestSettings::statementEditsAreStoredOnlyBySave() {
    const QString original = stored(5);
    click("Command9");
    click("Cmndedit");
    control<QLineEdit>("Text21")->setText(QStringLiteral("5"));
    control<QPlainTextEdit>("Text22")->setPlainText(QStringLiteral("ويرايش ذخيره نشده"));
    // Stepping with Command17 does not store the edit, and coming back with Command18 shows the
    // stored text again.
    click("Command17");
    QCOMPARE(stored(5), original);
    click("Command18");
    QCOMPARE(control<QPlainTextEdit>("Text22")->toPlainText(), original);

    // Cancel, then reopen: statement 1, as stored, also when the box showed 1 already.
    control<QLineEdit>("Text21")->setText(QStringLiteral("1"));
    control<QPlainTextEdit>("Text22")->setPlainText(QStringLiteral("ويرايش ذخيره نشده"));
    // Command15 cancels, and reopening shows statement 1 as stored, even though the number was 1
    // already.
    click("Command15");
    click("Command9");
    click("Cmndedit");
    QCOMPARE(control<QLineEdit>("Text21")->text(), QStringLiteral("1"));
    QCOMPARE(control<QPlainTextEdit>("Text22")->toPlainText(), stored(1));
    QVERIFY(stored(1) != QStringLiteral("ويرايش ذخيره نشده"));
    QVERIFY(m_dialogs->entries().isEmpty());
}

void TestSettings::failedStatementSaveIsShown() {
    const QString original = stored(1);
    m_fixture->failWrites(QStringLiteral("QUS"), QStringLiteral("UPDATE"), DiskError);
    click("Command9");
    click("Cmndedit");
    control<QPlainTextEdit>("Text22")->setPlainText(QStringLiteral("متن تازه"));
    click("Command16");
    // A failed save shows one error box and no timed success message.
    verifyOnlyError(DiskError);
    QVERIFY(m_dialogs->timedTexts().isEmpty());
    QCOMPARE(stored(1), original);
    // What was typed is still there, to be saved again.
    QCOMPARE(control<QPlainTextEdit>("Text22")->toPlainText(), QStringLiteral("متن تازه"));
    // After writes are allowed again, the same click stores the kept text.
    m_fixture->allowWrites(QStringLiteral("QUS"), QStringLiteral("UPDATE"));
    click("Command16");
    QCOMPARE(stored(1), QStringLiteral("متن تازه"));
}

// Needs a full application, since the tests drive widgets.
QTEST_MAIN(TestSettings)
#include "tst_settings.moc"
