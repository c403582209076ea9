// The whole road through the program, as a clinic walks it in one day: the clinic's particulars
// and logo, two test-takers registered, one answering on screen and one on paper, both scored,
// the profile printed to PDF and exported to Word, the score lists, the directory, leaving with
// a backup, starting again, restoring it, and the update check. Only the windows' named controls
// and the dialogs a user answers are used; what the user sees and what the files hold is checked,
// the files through connections of the test's own.
#include "app/exitpro.h"
#include "app/frm1.h"
#include "app/mainwindowhost.h"
#include "app/startup.h"
#include "backup/frmbackup.h"
#include "controls.h"
#include "documents.h"
#include "httptestserver.h"
#include "pdftools.h"
#include "platform/desktop.h"
#include "platform/programfolder.h"
#include "platform/singleinstance.h"
#include "programend.h"
#include "programfixture.h"
#include "programstartrecorder.h"
#include "report/layouts.h"
#include "report/reportpreview.h"
#include "scoring/frmklid.h"
#include "scoring/frmp.h"
#include "scripteddialogs.h"
#include "testing/frmcode.h"
#include "testing/frmpas2.h"
#include "testing/frmtest.h"
#include "userinput.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QGroupBox>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QStandardPaths>
#include <QTableView>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

using namespace kelvane;
using userinput::typeIntoFocus;
using userinput::typeText;

namespace {

// The clinic's particulars as typed into the main window; the same strings are then looked for in
// the Theme table, the header label and the printed PDFs.
const QString ClinicName = QStringLiteral("مرکز مشاوره آرامش");
const QString ClinicAddress = QStringLiteral("تهران خيابان وليعصر پلاک ۱۲");
const QString ClinicPhone = QStringLiteral("021-88776655");
const QString ClinicMail = QStringLiteral("info@aramesh.ir");
// The message expected after each successful scoring.
const QString CalculatedAndSaved = QStringLiteral("اطلاعات با موفقيت محاسبه و ذخيره شد");

// Finds a child by object name through childOf; callers dereference the result directly.
template <typename T = QWidget> T *control(QWidget *window, const char *name) {
    return childOf<T>(window, QString::fromLatin1(name));
}

// QAbstractButton::click() emits the same signals as a user's click.
void click(QWidget *window, const char *name) {
    control<QAbstractButton>(window, name)->click();
}

// findText gives −1 for a missing entry, which clears the box; the QCOMPARE then fails, but it
// only returns from this helper, which is why the road's steps run through STEP.
void choose(QWidget *window, const char *list, const QString &entry) {
    auto *box = control<QComboBox>(window, list);
    box->setCurrentIndex(box->findText(entry));
    QCOMPARE(box->currentText(), entry);
}

// The eight sums of the scale key worked out here from the answers: scale k adds the questions
// k, k + 8, … k + 72; an empty answer adds nothing.
QStringList scaleSums(const QStringList &answers) {
    // Worked: scale 1 adds answers 1, 9, …, 73 and scale 8 adds answers 8, 16, …, 80, ten each; an
    // empty string converts to 0 through toInt.
    QStringList sums;
    for (int scale = 1; scale <= 8; ++scale) {
        int sum = 0;
        for (int question = scale; question <= 80; question += 8)
            sum += answers.at(question - 1).toInt();
        sums << QString::number(sum);
    }
    return sums;
}

QString scoresOf(ProgramFixture &fixture, const QString &code) {
    // The eight score columns of one test-taker joined by commas; with a single matching row the
    // '|' join adds nothing, so the result compares directly with the joined sums.
    return fixture
        .column(QStringLiteral("SELECT zabani || ',' || manteghi || ',' || fazaee || ',' || "
                               "badani || ',' || meynfardi || ',' || daronfardi || ',' || "
                               "mouzical || ',' || tabeatgara FROM IDE WHERE Code = ?"),
                {code})
        .join(QLatin1Char('|'));
}

} // namespace

class TestRoad : public QObject {
    Q_OBJECT

private slots:
    void initTestCase();
    void cleanup();
    void wholeRoad();

private:
    Frm1 *start();
    // The program has ended: every window and its connections go, as with the process.
    void programEnded();
    void setClinicParticularsAndLogo(Frm1 *main);
    void registerTwo(Frm1 *main);
    void answerOnScreen(Frm1 *main);
    void enterThePaperSheet(Frm1 *main);
    void scoreBoth(FrmkLID *scoring);
    void printAndExportTheProfile(FrmkLID *scoring);
    void printTheListOfAll(FrmkLID *scoring);
    void searchTheDirectory(Frm1 *main);
    void deleteInTheDirectory(Frm1 *main, const QString &code);
    // Through the exit window with its backup box ticked; the backup window is returned.
    Frmbackup *leaveForTheBackupWindow(Frm1 *main);
    QStringList directoryCodes(Frm1 *main);
    void checkForAnUpdate(Frm1 *main);

    // The score list in its preview saved as CSV and as PDF through the save dialog.
    QList<QStringList> saveList(const QString &name, QString *pdfText);

    // The folder the program is expected to write documents into, under the test's home.
    QString documents() const { return m_home.filePath(QStringLiteral("Documents")); }

    // Temporary home, removed with the test object; HOME points at it.
    QTemporaryDir m_home;
    std::unique_ptr<ProgramFixture> m_fixture;
    // Answers the program's dialogs in the order queued and records their texts; each answer is
    // queued before the click that raises its dialog, since the dialog is answered within that
    // click.
    std::unique_ptr<ScriptedDialogs> m_dialogs;
    // Single-instance lock handed to each start and released when the program has ended.
    std::unique_ptr<SingleInstance> m_lock;
    // URLs the program asked the desktop to open, recorded instead of opened.
    QList<QUrl> m_opened;

    QStringList m_onScreen; // test-taker 7's answers
    QStringList m_onPaper;  // test-taker 8's answers
};

void TestRoad::initTestCase() {
    // The user's documents folder lies in a home of the test's own.
    QStandardPaths::setTestModeEnabled(true);
    // HOME is set before anything asks for a standard location, so the documents folder resolves
    // under m_home.
    qputenv("HOME", QFile::encodeName(m_home.path()));
    QVERIFY(QDir().mkpath(documents()));
    setUpUserInterface();
}

void TestRoad::cleanup() {
    // Runs after the test function, failed or not: the program is torn down before the handlers
    // are cleared, and the fixture's database goes last.
    programEnded();
    Desktop::setUrlHandler(nullptr);
    ReportPreview::setPrinterList(nullptr);
    m_dialogs.reset();
    m_fixture.reset();
}

Frm1 *TestRoad::start() {
    // Null when the start is refused, or when the main window is not loaded and shown; callers
    // check it with QVERIFY.
    if (!StartKelvane(m_lock))
        return nullptr;
    Frm1 *main = MainWindowHost::loaded();
    return main && main->isVisible() ? main : nullptr;
}

void TestRoad::programEnded() {
    // Windows are deleted and FrmTest unloaded, then the deferred deletions are delivered so those
    // objects really go before the next start; the lock goes last so that a new start can take it.
    deleteAllWindows();
    FrmTest::unload();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    m_lock.reset();
}

void TestRoad::setClinicParticularsAndLogo(Frm1 *main) {
    // Command9 and Command67 bring up Frame9 with the particulars boxes; Command64 saves them and
    // hides it.
    click(main, "Command9");
    click(main, "Command67");
    const QPair<const char *, QString> particulars[] = {{"Text31", ClinicName},
                                                        {"Text30", ClinicAddress},
                                                        {"Text28", ClinicPhone},
                                                        {"Text24", ClinicMail}};
    for (const auto &[box, text] : particulars)
        typeText(control(main, box), text);
    // The header follows the name as it is typed.
    QCOMPARE(control<QLabel>(main, "SkinLabel1")->text(), ClinicName);
    click(main, "Command64");
    QVERIFY(!control(main, "Frame9")->isVisible());
    // The four fields land in one Theme row, in the columns Name, Adress, T6 and T1.
    QCOMPARE(m_fixture->column(QStringLiteral("SELECT Name || '|' || Adress || '|' || T6 || '|' || "
                                              "T1 FROM Theme"),
                               {}, true),
             QStringList{ClinicName + '|' + ClinicAddress + '|' + ClinicPhone + '|' + ClinicMail});

    // The logo, chosen in the file dialog; then the switch that puts it on printouts.
    QImage logo(120, 100, QImage::Format_RGB32);
    // A 120 × 100 solid green picture saved as PNG in the test's home, so the copied logo file can
    // be compared byte for byte.
    logo.fill(QColor(0, 160, 0));
    const QString picture = m_home.filePath(QStringLiteral("logo.png"));
    QVERIFY(logo.save(picture, "PNG"));
    click(main, "Command9");
    // The file is queued before Command65 opens the file dialog.
    m_dialogs->pushFile(picture);
    click(main, "Command65");
    QCOMPARE(m_dialogs->texts().last(), QStringLiteral(" لوگو ذخيره شد"));
    QCOMPARE(documents::fileBytes(ProgramFolder::logoFile()), documents::fileBytes(picture));
    auto *logoSwitch = control<QCheckBox>(main, "Check1");
    // Check1 switches the logo onto printouts; the box shows its label and Theme.Check1 reads 1
    // afterwards.
    logoSwitch->click();
    QCOMPARE(logoSwitch->text(), QStringLiteral("آرم را نمايش دهد"));
    QCOMPARE(m_fixture->value(QStringLiteral("SELECT Check1 FROM Theme"), {}, true),
             QStringLiteral("1"));
    // Command69 closes Frame8.
    click(main, "Command69");
    QVERIFY(!control(main, "Frame8")->isVisible());
}

void TestRoad::registerTwo(Frm1 *main) {
    struct Registration {
        QString typedCode, proposal, first, last, age, marital, sex, group, education;
    };
    // The first age is typed in Persian digits and must be stored as 29.
    const Registration people[] = {
        // Nobody registered yet: nothing is proposed, the code is typed.
        {QStringLiteral("7"), QString(), QStringLiteral("مريم"), QStringLiteral("احمدي"),
         QStringLiteral("۲۹"), QStringLiteral("متأهل"), QStringLiteral("زن"), QStringLiteral("C"),
         QStringLiteral("کارشناسي")},
        // The next code after the last one added is proposed and kept.
        {QString(), QStringLiteral("8"), QStringLiteral("رضا"), QStringLiteral("کريمي"),
         QStringLiteral("34"), QStringLiteral("مجرد"), QStringLiteral("مرد"), QStringLiteral("D"),
         QStringLiteral("ديپلم")},
    };
    for (const Registration &person : people) {
        // Command1 opens the registration frame Frame10, where Text11 shows the proposed code;
        // Command8 saves and closes it.
        click(main, "Command1");
        QVERIFY(control(main, "Frame10")->isVisible());
        auto *code = control<QLineEdit>(main, "Text11");
        QCOMPARE(code->text(), person.proposal);
        // An empty typed code types nothing, leaving the proposal as it is.
        typeText(code, person.typedCode);
        typeText(control(main, "Text6"), person.first);
        typeText(control(main, "Text4"), person.last);
        typeText(control(main, "Text5"), person.age);
        choose(main, "Combo1", person.marital);
        choose(main, "Combo2", person.sex);
        choose(main, "Combo3", person.group);
        typeText(control(main, "Text7"), person.education);
        click(main, "Command8");
        QVERIFY(!control(main, "Frame10")->isVisible());
    }
    // No timed messages appear during either registration.
    QVERIFY(m_dialogs->timedTexts().isEmpty());
    // After a registration the close box lets the main window go quietly.
    QCOMPARE(main->leaveFlag(), QStringLiteral("1"));
    // Both rows in IDE in the order added, and an Answer row for each code; the second's eighty
    // answers are still empty.
    QCOMPARE(m_fixture->column(QStringLiteral(
                 "SELECT Code || '|' || FName || '|' || LName || '|' || Sen || '|' || Taahol || "
                 "'|' || Jens || '|' || \"Group\" || '|' || Tahsil FROM IDE ORDER BY RowOrder")),
             QStringList({QStringLiteral("7|مريم|احمدي|29|متأهل|زن|C|کارشناسي"),
                          QStringLiteral("8|رضا|کريمي|34|مجرد|مرد|D|ديپلم")}));
    QCOMPARE(m_fixture->column(QStringLiteral("SELECT Code FROM Answer ORDER BY RowOrder")),
             QStringList({QStringLiteral("7"), QStringLiteral("8")}));
    QCOMPARE(m_fixture->answers(QStringLiteral("8")), QStringList(80, QString()));
}

void TestRoad::answerOnScreen(Frm1 *main) {
    // The code is queued before Command2 asks for it.
    m_dialogs->pushInput(QStringLiteral("7"));
    click(main, "Command2");
    FrmTest *run = shownWindow<FrmTest>();
    QVERIFY(run);
    QCOMPARE(control<QLineEdit>(run, "Text1")->text(), QStringLiteral("7"));
    click(run, "Command1");
    // Command1 starts the run, and Text3 shows the first name of test-taker 7.
    QCOMPARE(control<QLineEdit>(run, "Text3")->text(), QStringLiteral("مريم"));
    // Keys 1 to 5 choose, Enter moves on.
    for (int question = 1; question <= 80; ++question) {
        QCOMPARE(control<QGroupBox>(run, "Frame2")->title(), QString::number(question));
        // SkinLbl5 must show the statement stored in QUS under this question's ID.
        QCOMPARE(control<QLabel>(run, "SkinLbl5")->text(),
                 m_fixture->value(QStringLiteral("SELECT QU FROM QUS WHERE ID = ?"),
                                  {QString::number(question)}));
        // 1 + (7q mod 5) runs 3, 5, 2, 4, 1 for q = 1 to 5 and then repeats, so every option key
        // is used.
        const QString option = QString::number(1 + (question * 7) % 5);
        m_onScreen << option;
        typeIntoFocus(run, option);
        QVERIFY(control<QAbstractButton>(run, qPrintable(QStringLiteral("Option") + option))
                    ->isChecked());
        typeIntoFocus(run, QStringLiteral("\n"));
    }
    // Past the last statement: "پايان", and the run stays on question 80.
    QCOMPARE(m_dialogs->timedTexts(), QStringList{QStringLiteral("پايان")});
    QCOMPARE(control<QLineEdit>(run, "Text6")->text(), QStringLiteral("80"));
    // Command5 closes the run window; the answers stored for code 7 must match the keys typed.
    click(run, "Command5");
    QVERIFY(!run->isVisible());
    QCOMPARE(m_fixture->answers(QStringLiteral("7")), m_onScreen);
    QVERIFY(main->isVisible());
}

void TestRoad::enterThePaperSheet(Frm1 *main) {
    // CmdPasokh opens the paper-sheet window as a child of the main window.
    click(main, "CmdPasokh");
    auto *sheet = main->findChild<Frmpas2 *>();
    QVERIFY(sheet && sheet->isVisible());
    auto *code = control<QLineEdit>(sheet, "Text4");
    // Enter after the code loads test-taker 8: Frame1 shows and Text10 holds the full name.
    typeText(code, QStringLiteral("8\n"));
    QVERIFY(control(sheet, "Frame1")->isVisible());
    QCOMPARE(control<QLineEdit>(sheet, "Text10")->text(), QStringLiteral("رضا کريمي"));
    // The sheet left statement 13 unanswered: 0 is typed for it. Each digit moves the focus on.
    QString typed;
    for (int question = 1; question <= 80; ++question) {
        // 1 + (3q mod 5) gives 4, 2, 5, 3, 1 for q = 1 to 5; question 13, which would get 5, gets
        // 0 instead and is expected back as an empty answer.
        const QString digit =
            question == 13 ? QStringLiteral("0") : QString::number(1 + (question * 3) % 5);
        typed += digit;
        m_onPaper << (digit == QLatin1String("0") ? QString("") : digit);
    }
    auto *first = control<QLineEdit>(sheet, "Txt1(1)");
    // A mouse click puts the focus in Txt1(1); all eighty digits are then typed in one go, each
    // moving the focus on, so it ends in Txt1(80).
    QTest::mouseClick(first, Qt::LeftButton);
    QCOMPARE(sheet->focusWidget(), first);
    typeIntoFocus(sheet, typed);
    QCOMPARE(sheet->focusWidget(), control<QWidget>(sheet, "Txt1(80)"));
    // Command1 saves and Command2 closes; the window is deleted later, so the deferred deletions
    // are delivered before checking that it is gone.
    click(sheet, "Command1");
    QCOMPARE(m_dialogs->timedTexts().last(), QStringLiteral("تغييرات با موفقيت ذخيره گرديد"));
    QCOMPARE(m_fixture->answers(QStringLiteral("8")), m_onPaper);
    click(sheet, "Command2");
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    QVERIFY(!main->findChild<Frmpas2 *>());
}

void TestRoad::scoreBoth(FrmkLID *scoring) {
    // Messages are cleared so the comparison sees only this scoring's prompt and replies.
    m_dialogs->clear();
    m_dialogs->pushInput(QStringLiteral("7"));
    click(scoring, "Command1");
    QCOMPARE(m_dialogs->texts(),
             QStringList({QStringLiteral(" Enter Number "), CalculatedAndSaved}));
    // The boxes showing the eight scale sums, in the order scaleSums gives them.
    const char *const scoreBoxes[] = {"Text2",  "Text4", "Text14", "Text17",
                                      "Text18", "Txt6",  "Text23", "Text22"};
    QStringList shownScores;
    for (const char *box : scoreBoxes)
        shownScores << control<QLineEdit>(scoring, box)->text();
    QCOMPARE(shownScores, scaleSums(m_onScreen));
    QCOMPARE(scoresOf(*m_fixture, QStringLiteral("7")), scaleSums(m_onScreen).join(','));

    // Test-taker 8 left statement 13: the warning, then the scores all the same.
    m_dialogs->clear();
    m_dialogs->pushInput(QStringLiteral("8"));
    click(scoring, "Command1");
    // The prompt, then the warning listing question 13, then the saved message; question 13
    // belongs to scale 5 (5 + 8), whose sum simply lacks it.
    QCOMPARE(m_dialogs->texts(),
             QStringList({QStringLiteral(" Enter Number "),
                          QStringLiteral("شما به سوالات زير پاسخ نداده ايد\r\n\r\n 13  "),
                          CalculatedAndSaved}));
    QCOMPARE(control<QLineEdit>(scoring, "Text3(3)")->text(), QStringLiteral("رضا"));
    QCOMPARE(scoresOf(*m_fixture, QStringLiteral("8")), scaleSums(m_onPaper).join(','));
}

void TestRoad::printAndExportTheProfile(FrmkLID *scoring) {
    // Cmdprof opens Frmp; the test waits until it is exposed on screen before reading or printing
    // it.
    click(scoring, "Cmdprof");
    Frmp *sheet = Frmp::loaded();
    QVERIFY(sheet && QTest::qWaitForWindowExposed(sheet));
    const QStringList sums = scaleSums(m_onPaper);
    for (int row = 0; row < 8; ++row)
        QCOMPARE(sheet->barWidthTwips(row), Frmp::TwipsPerPoint * sums.at(row).toInt());
    m_dialogs->clear();

    // Print: after the pause for the capture, the preview; saved from there as PDF.
    click(sheet, "cmdprint");
    // The preview comes after a pause, so QTRY_VERIFY polls for it.
    QTRY_VERIFY(shownWindow<ReportPreview>());
    ReportPreview *preview = shownWindow<ReportPreview>();
    const QString pdf = m_home.filePath(QStringLiteral("profile.pdf"));
    m_dialogs->pushFile(pdf);
    click(preview, "pdfButton");
    QCOMPARE(m_dialogs->timedTexts(), QStringList{QStringLiteral("فايل PDF ذخيره شد")});
    QCOMPARE(pdftools::pageCount(pdf), 1);
    const QString printed = pdftools::collapsed(pdftools::text(pdf));
    for (const QString &expected :
         {ClinicName, ClinicAddress, ClinicPhone, ClinicMail, QStringLiteral("رضا"),
          QStringLiteral("کريمي"), QStringLiteral("ديپلم"), QStringLiteral("تاريخ اجراي آزمون")})
        QVERIFY2(printed.contains(pdftools::normalised(expected)), qPrintable(expected));
    QCOMPARE(pdftools::imageCount(pdf), 2); // the captured sheet and the logo
    preview->close();

    // Word: the document in the documents folder, opened, and named in the message.
    m_dialogs->clear();
    click(sheet, "Command1");
    // The document is opened through the desktop handler, which records it in m_opened;
    // QTRY_COMPARE waits for it.
    QTRY_COMPARE(m_opened.size(), 1);
    const QString docx = QDir(documents()).absoluteFilePath(QStringLiteral("Gardner.docx"));
    QCOMPARE(m_opened.first(), QUrl::fromLocalFile(docx));
    QCOMPARE(m_dialogs->texts(),
             QStringList{QStringLiteral(": فايل شما\r\n\r\n") + QDir::toNativeSeparators(docx) +
                         QStringLiteral("\r\n\r\n. ساخته شد")});
    QVERIFY(documents::docxText(docx).contains(
        QStringLiteral("كدآزمودني:8 -  نام: رضا -  نام خانوادگي:  کريمي -  جنس:  مرد -  سن:  34 -  "
                       "وضعيت تاهل:   مجرد -  تحصيلات:  ديپلم")));
    QImage chart;
    // The chart is read back from the media entry of the docx archive and must be a real picture
    // more than 100 pixels wide.
    QVERIFY(chart.loadFromData(documents::unzipped(docx, QStringLiteral("word/media/*"))));
    QVERIFY(chart.width() > 100);
    // cmdexit closes Frmp; after deferred deletion no Frmp is loaded and the scoring window is
    // still shown.
    click(sheet, "cmdexit");
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    QVERIFY(!Frmp::loaded());
    QVERIFY(scoring->isVisible());
}

QList<QStringList> TestRoad::saveList(const QString &name, QString *pdfText) {
    ReportPreview *preview = shownWindow<ReportPreview>();
    // Without a shown preview nothing is saved and pdfText is left untouched.
    if (!preview)
        return {};
    const QString csv = m_home.filePath(name + QStringLiteral(".csv"));
    const QString pdf = m_home.filePath(name + QStringLiteral(".pdf"));
    // Each file is queued just before the button whose save dialog asks for it: CSV first, then
    // PDF.
    m_dialogs->pushFile(csv);
    click(preview, "csvButton");
    m_dialogs->pushFile(pdf);
    click(preview, "pdfButton");
    *pdfText = pdftools::collapsed(pdftools::text(pdf));
    preview->close();
    return documents::csvRows(csv);
}

void TestRoad::printTheListOfAll(FrmkLID *scoring) {
    m_dialogs->clear();
    click(scoring, "Command3");
    QString printed;
    const QList<QStringList> rows = saveList(QStringLiteral("all"), &printed);
    QCOMPARE(m_dialogs->timedTexts(), QStringList({QStringLiteral("فايل CSV ذخيره شد"),
                                                   QStringLiteral("فايل PDF ذخيره شد")}));
    // A header row plus one row per test-taker: the list's own number, code, group, age, sex and
    // marital status, then the eight sums.
    QCOMPARE(rows.size(), 3);
    QCOMPARE(rows.at(1), QStringList({"1", "7", "C", "29", "زن", "متأهل"}) + scaleSums(m_onScreen));
    QCOMPARE(rows.at(2), QStringList({"2", "8", "D", "34", "مرد", "مجرد"}) + scaleSums(m_onPaper));
    for (const QString &expected :
         {ClinicName, ClinicAddress, QStringLiteral("گزارش نتيجه تست هوش چندگانه گاردنر")})
        QVERIFY2(printed.contains(pdftools::normalised(expected)), qPrintable(expected));
}

void TestRoad::searchTheDirectory(Frm1 *main) {
    // Command4 hides the main window and shows the directory window FrmCode.
    click(main, "Command4");
    QVERIFY(!main->isVisible());
    FrmCode *directory = shownWindow<FrmCode>();
    QVERIFY(directory);
    auto *grid = control<QTableView>(directory, "DataGrid1");
    QCOMPARE(grid->model()->rowCount(), 2);

    // The list of group C, printed from the directory.
    choose(directory, "Combo3", QStringLiteral("C"));
    QCOMPARE(grid->model()->rowCount(), 1);
    m_dialogs->clear();
    click(directory, "Command1");
    QString printed;
    const QList<QStringList> rows = saveList(QStringLiteral("group"), &printed);
    QCOMPARE(rows.size(), 2);
    QCOMPARE(rows.at(1).mid(0, 3), QStringList({"1", "7", "C"}));
    QVERIFY(printed.contains(pdftools::normalised(ClinicAddress)));

    // A first-name search; the group box empties.
    typeText(control<QComboBox>(directory, "DataCombo6")->lineEdit(), QStringLiteral("رضا"));
    QCOMPARE(grid->model()->rowCount(), 1);
    QCOMPARE(grid->model()->index(0, 0).data().toString(), QStringLiteral("8"));
    QCOMPARE(control<QComboBox>(directory, "Combo3")->currentText(), QString());
    // Command6 closes the directory, and the main window shows again.
    click(directory, "Command6");
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    QVERIFY(main->isVisible());
}

void TestRoad::deleteInTheDirectory(Frm1 *main, const QString &code) {
    click(main, "Command4");
    FrmCode *directory = shownWindow<FrmCode>();
    QVERIFY(directory);
    m_dialogs->clear();
    // The code typed into Text5 picks the test-taker; the Yes reply is queued for the confirmation
    // that Command2 raises.
    typeText(control(directory, "Text5"), code);
    m_dialogs->pushReply(DialogService::Reply::Yes);
    click(directory, "Command2");
    QCOMPARE(m_dialogs->texts(), QStringList({QStringLiteral("آيا براي حذف کردن مطمئن هستيد؟"),
                                              QStringLiteral("حذف با موفقيت انجام گرفت")}));
    QCOMPARE(control<QTableView>(directory, "DataGrid1")->model()->rowCount(), 1);
    // UNION ALL returns two counts, IDE first, then Answer; both must be zero.
    QCOMPARE(m_fixture->column(QStringLiteral("SELECT count(*) FROM IDE WHERE Code = ? UNION ALL "
                                              "SELECT count(*) FROM Answer WHERE Code = ?"),
                               {code, code}),
             QStringList({"0", "0"}));
    click(directory, "Command6");
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    QVERIFY(main->isVisible());
}

Frmbackup *TestRoad::leaveForTheBackupWindow(Frm1 *main) {
    // Command6 opens the exit window once the deferred deletions have run.
    click(main, "Command6");
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    QWidget *exit = shownWindow<exitpro>();
    if (!exit)
        return nullptr;
    control<QCheckBox>(exit, "Check1")->setChecked(true);
    // The confirm picture lights under the pointer and takes the click.
    QTest::mouseMove(exit, control(exit, "k1")->geometry().center());
    QTest::mouseClick(control(exit, "k2"), Qt::LeftButton);
    // Null when the backup window did not appear.
    return shownWindow<Frmbackup>();
}

QStringList TestRoad::directoryCodes(Frm1 *main) {
    click(main, "Command4");
    FrmCode *directory = shownWindow<FrmCode>();
    QStringList codes;
    if (!directory)
        return codes;
    QAbstractItemModel *model = control<QTableView>(directory, "DataGrid1")->model();
    // The first column of each grid row is the code.
    for (int row = 0; row < model->rowCount(); ++row)
        codes << model->index(row, 0).data().toString();
    click(directory, "Command6");
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    return codes;
}

void TestRoad::checkForAnUpdate(Frm1 *main) {
    // The server announces this very release.
    HttpTestServer server;
    server.setReply("/Soft/Kelvane//LastVersion.txt",
                    HttpTestServer::reply("HTTP/1.1 200 OK", "21"));
    // The program takes its update server from this variable, here the local test server; the
    // variable is unset again after the run.
    qputenv("KELVANE_UPDATE_SERVER", server.url(QString()).toUtf8());
    // Records any program start, and none may happen here.
    ProgramStartRecorder recorder;
    m_dialogs->clear();
    QString window;
    const int ended = runUntilTheProgramEnds([&] {
        // Queued before the click: the update window is modal, so this timer fires inside its
        // event loop, records its object name and presses Command1, then Command2.
        QTimer::singleShot(0, [&] {
            QWidget *box = QApplication::activeModalWidget();
            if (!box)
                return;
            window = box->objectName();
            click(box, "Command1");
            click(box, "Command2");
        });
        click(main, "Cmndupdate");
        // The program goes on: only this ends the loop.
        QTimer::singleShot(200, [] { QCoreApplication::exit(2); });
    });
    qunsetenv("KELVANE_UPDATE_SERVER");
    QCOMPARE(window, QStringLiteral("FrmUpdate"));
    QCOMPARE(ended, 2);
    QCOMPARE(m_dialogs->texts(),
             QStringList{QStringLiteral("شما آخرين ورژن نرم افزار را داريد و يا اينکه ارتباط شما "
                                        "با اينترنت برقرار نمي باشد ")});
    // No program was started, the main window is still shown, and the server saw a single request.
    QVERIFY(recorder.starts().isEmpty());
    QVERIFY(main->isVisible());
    QCOMPARE(server.requests().size(), 1);
}

// A step that failed ends the road there.
#define STEP(call)                                                                                 \
    do {                                                                                           \
        call;                                                                                      \
        if (QTest::currentTestFailed())                                                            \
            return;                                                                                \
    } while (false)

void TestRoad::wholeRoad() {
    // The first start makes the databases; the program folder has its Back folder.
    m_fixture = std::make_unique<ProgramFixture>(false);
    m_fixture->installSkins(QStringLiteral("5"));
    QVERIFY(QDir().mkpath(m_fixture->path() + QStringLiteral("/Back")));
    m_dialogs = std::make_unique<ScriptedDialogs>();
    // Opened URLs are recorded rather than opened, and the preview sees an empty printer list.
    Desktop::setUrlHandler([this](const QUrl &url) { m_opened << url; });
    ReportPreview::setPrinterList([] { return QStringList(); });

    Frm1 *main = start();
    QVERIFY(main);
    // The main database exists once the first start has run.
    QVERIFY(QFile::exists(m_fixture->mainDatabase()));
    STEP(setClinicParticularsAndLogo(main));
    STEP(registerTwo(main));
    STEP(answerOnScreen(main));
    STEP(enterThePaperSheet(main));

    // Scoring: the main window goes while the scoring window is open.
    click(main, "Command3");
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    // The main window is gone while scoring is open.
    QVERIFY(!MainWindowHost::loaded());
    FrmkLID *scoring = shownWindow<FrmkLID>();
    QVERIFY(scoring);
    STEP(scoreBoth(scoring));
    STEP(printAndExportTheProfile(scoring));
    STEP(printTheListOfAll(scoring));
    click(scoring, "Command4");
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    // Command4 leaves scoring; a new main window is loaded, with leaveFlag 2, and its header shows
    // the saved clinic name.
    main = MainWindowHost::loaded();
    QVERIFY(main && main->isVisible());
    QCOMPARE(main->leaveFlag(), QStringLiteral("2")); // loaded anew
    QCOMPARE(control<QLabel>(main, "SkinLabel1")->text(), ClinicName);
    STEP(searchTheDirectory(main));
    // After the directory round trip the flag is 1 again.
    QCOMPARE(main->leaveFlag(), QStringLiteral("1"));

    // Leaving with a backup in Back; the program ends once it is made.
    Frmbackup *backup = leaveForTheBackupWindow(main);
    QVERIFY(backup);
    QVERIFY(!MainWindowHost::loaded());
    const QString copy = m_fixture->path() + QStringLiteral("/Back/road.mdbB");
    // Queued for the file dialog b1 raises; Text1 then shows the path with native separators.
    m_dialogs->pushFile(copy);
    click(backup, "b1");
    QCOMPARE(control<QLineEdit>(backup, "Text1")->text(), QDir::toNativeSeparators(copy));
    m_dialogs->clear();
    // The program ends with exit code 0 once the backup is made.
    QCOMPARE(runUntilTheProgramEnds([backup] { click(backup, "VisualButtonEx2"); }), 0);
    QCOMPARE(m_dialogs->texts(), QStringList{QStringLiteral("نسخه پشتيبان تهيه گرديد")});
    programEnded();
    // Compared after programEnded, once every window and its connections are gone.
    QCOMPARE(documents::fileBytes(copy), documents::fileBytes(m_fixture->mainDatabase()));

    // Started again: test-taker 8 deleted, then the backup restored on the way out.
    main = start();
    QVERIFY(main);
    // Test-taker 8 is deleted after the backup, so the restore has something to bring back.
    STEP(deleteInTheDirectory(main, QStringLiteral("8")));
    QCOMPARE(directoryCodes(main), QStringList{"7"});
    backup = leaveForTheBackupWindow(main);
    QVERIFY(backup);
    m_dialogs->pushFile(copy);
    click(backup, "b2");
    QCOMPARE(control<QLineEdit>(backup, "Text2")->text(), QDir::toNativeSeparators(copy));
    m_dialogs->clear();
    // Yes answers the restore question that VisualButtonEx3 asks.
    m_dialogs->pushReply(DialogService::Reply::Yes);
    QCOMPARE(runUntilTheProgramEnds([backup] { click(backup, "VisualButtonEx3"); }), 0);
    QCOMPARE(m_dialogs->texts(),
             QStringList({QStringLiteral("آيا ميخواهيد اطلاعات را بازيابي کنيد؟"),
                          QStringLiteral("بازيابي اطلاعات انجام شد")}));
    programEnded();
    // The restore keeps the replaced database beside it as DBKelvane.before-restore.mdbB.
    QVERIFY(QFile::exists(m_fixture->path() + QStringLiteral("/DBKelvane.before-restore.mdbB")));

    // Started again: test-taker 8 is back, answers and scores alike.
    main = start();
    QVERIFY(main);
    QCOMPARE(directoryCodes(main), QStringList({"7", "8"}));
    // The fixture's connection is reopened, since the restore replaced the database file.
    m_fixture->reconnect();
    QCOMPARE(m_fixture->answers(QStringLiteral("8")), m_onPaper);
    QCOMPARE(scoresOf(*m_fixture, QStringLiteral("8")), scaleSums(m_onPaper).join(','));
    // SQLite's integrity check must report ok for the restored file.
    QCOMPARE(m_fixture->value(QStringLiteral("PRAGMA integrity_check")), QStringLiteral("ok"));

    STEP(checkForAnUpdate(main));
}

// QTEST_MAIN builds a QApplication, which the widgets need.
QTEST_MAIN(TestRoad)
#include "tst_road.moc"
