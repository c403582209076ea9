// Every landed window as a new user sees it, filled with long Persian particulars: wholly on the
// screen's available area, no text clipped or drawn over a neighbour. Run on the 1280x1024 screen
// the layouts are made for, and (tst_windowfit_laptop) on 1366x768 at 125 %.
#include "app/about.h"
#include "app/exitpro.h"
#include "app/frm1.h"
#include "app/mainwindowhost.h"
#include "app/navigation.h"
#include "app/startup.h"
#include "backup/frmbackup.h"
#include "common/layout.h"
#include "common/textfit.h"
#include "controls.h"
#include "layoutcheck.h"
#include "programfixture.h"
#include "report/reportpreview.h"
#include "scoring/frmklid.h"
#include "scoring/frmp.h"
#include "scripteddialogs.h"
#include "testing/frmcode.h"
#include "testing/frmpas2.h"
#include "testing/frmtest.h"
#include "update/frmupdate.h"
#include "updater/progress.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QScreen>
#include <QTest>
#include <QTimer>

using namespace kelvane;

namespace {

// The three particulars are long on purpose: init() stores them for test-taker 1 and
// mainWindowAndRegistration() types them into the registration boxes, so any box too narrow for
// them shows up in LayoutCheck.
const QString LongFirstName = QStringLiteral("محمدرضا عبدالحسين");
const QString LongLastName = QStringLiteral("حسيني فيروزآبادي طباطبايي نژاد");
const QString LongEducation = QStringLiteral("کارشناسي ارشد روانشناسي باليني کودک و نوجوان");

// Turns the name into a QString for childOf(); the tests use the result straight away, without a
// null check.
template <typename T> T *child(QWidget *window, const char *name) {
    return childOf<T>(window, QString::fromLatin1(name));
}

// Set only by the laptop run, where verifyWindow() then demands that the tallest windows shrink.
bool smallScreen() {
    return qEnvironmentVariableIsSet("KELVANE_SMALL_SCREEN");
}

} // namespace

class TestWindowFit : public QObject {
    Q_OBJECT
private:
    // Both are built afresh in init() and dropped in cleanup(), so each test function starts from
    // its own database and its own queue of scripted answers.
    std::unique_ptr<ProgramFixture> m_fixture;
    std::unique_ptr<ScriptedDialogs> m_dialogs;

    // Shown, placed and drawn; then on the screen and without clipped or overlapping texts.
    void verifyWindow(QWidget *window, LayoutCheck &check, int widthTwips, int heightTwips);
    // A report's preview: on the screen, nothing clipped.
    void verifyPreview(QWidget *preview);

private Q_SLOTS:
    void initTestCase() { setUpUserInterface(); }
    void init();
    void cleanup();

    void mainWindowAndRegistration();
    void settingsPanels();
    void leavingWindows();
    void testRun();
    void answerSheet();
    void directory();
    void scoringAndProfile();
    void placement();
    void tooLargeWindowShrinksWhole();
};

void TestWindowFit::init() {
    m_fixture = std::make_unique<ProgramFixture>();
    // Skin "1" is installed before any window opens, so every window is checked as drawn with that
    // skin.
    m_fixture->installSkins(QStringLiteral("1"));
    // The clinic's name and address in the Theme table get long values here, so every window that
    // shows them is checked against them.
    m_fixture->exec(QStringLiteral("UPDATE \"Theme\" SET \"Name\" = ?, \"Adress\" = ?"),
                    {QStringLiteral("کلينيک روانشناسي و مشاوره آرامش انديشه پوياي شهر تهران"),
                     QStringLiteral("تهران، خيابان آزادي، نرسيده به ميدان آزادي، کوچه شهيد "
                                    "محمدحسين فهميده، پلاک 127، طبقه سوم، واحد 4")},
                    true);
    QStringList answers;
    // Eighty answers: every ninth is left empty and the rest run through 1 to 5 as 1 + n % 5. For
    // example, n = 4 gives "5", n = 5 gives "1", and n = 9, 18 … 72 give eight blanks.
    for (int n = 1; n <= 80; ++n)
        answers << (n % 9 == 0 ? QString() : QString::number(1 + n % 5));
    m_fixture->addTestTaker(QStringLiteral("1"),
                            {{QStringLiteral("FName"), LongFirstName},
                             {QStringLiteral("LName"), LongLastName},
                             {QStringLiteral("Sen"), QStringLiteral("38")},
                             {QStringLiteral("Tahsil"), LongEducation},
                             {QStringLiteral("Date"), QStringLiteral("1402/11/28")},
                             {QStringLiteral("Time"), QStringLiteral("14:35:07")},
                             {QStringLiteral("Taahol"), QStringLiteral("متأهل")},
                             {QStringLiteral("Jens"), QStringLiteral("مرد")},
                             {QStringLiteral("Group"), QStringLiteral("C")}});
    // The answers are stored under the same code 1 that testRun(), answerSheet() and
    // scoringAndProfile() type or queue.
    m_fixture->addAnswers(QStringLiteral("1"), answers);
    m_dialogs = std::make_unique<ScriptedDialogs>();
}

// Windows are gathered first and deleted after, each through a QPointer. If deleting one window
// also destroys another, that pointer reads null and delete on it does nothing.
void TestWindowFit::cleanup() {
    QList<QPointer<QWidget>> windows;
    for (QWidget *window : QApplication::topLevelWidgets()) {
        if (qobject_cast<FrmCode *>(window) || qobject_cast<FrmkLID *>(window) ||
            qobject_cast<Frmp *>(window) || qobject_cast<Frmpas2 *>(window) ||
            qobject_cast<exitpro *>(window) || qobject_cast<Frmbackup *>(window) ||
            qobject_cast<ReportPreview *>(window))
            windows << window;
    }
    for (const QPointer<QWidget> &window : std::as_const(windows))
        delete window.data();
    // The main window and the test window go through their own holders rather than the loop above.
    delete MainWindowHost::loaded();
    FrmTest::unload();
    // Objects queued with deleteLater are destroyed now, while the dialogs and the fixture still
    // exist, and not during a later test.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    m_dialogs.reset();
    m_fixture.reset();
}

void TestWindowFit::verifyWindow(QWidget *window, LayoutCheck &check, int widthTwips,
                                 int heightTwips) {
    // Waiting for exposure lets the window system place the window first, so the frameGeometry()
    // read below is where it really stands.
    QVERIFY(QTest::qWaitForWindowExposed(window));
    const QRect area = window->screen()->availableGeometry();
    QVERIFY2(area.contains(window->frameGeometry()),
             qPrintable(QStringLiteral("%1 at %2,%3 %4x%5 outside %6x%7")
                            .arg(window->objectName())
                            .arg(window->frameGeometry().x())
                            .arg(window->frameGeometry().y())
                            .arg(window->frameGeometry().width())
                            .arg(window->frameGeometry().height())
                            .arg(area.width())
                            .arg(area.height())));
    const double factor = layoutFactor(window);
    // The laptop screen is too low for the tallest windows: they are the ones that shrink.
    if (smallScreen() && heightTwips >= 8700)
        QVERIFY(factor < 1.0);
    // The window fits as laid out when its twips size, in pixels, leaves 40 pixels of height and
    // 16 of width to spare. At 15 twips to a pixel, as placement() reckons, the main window's 8340
    // twips are 556 pixels, or 596 with the spare, well under a 1024-high screen. The test
    // window's 8775 twips are 585, or 625, over the 614 logical pixels a 768-high screen has at
    // 125 %.
    if (twips(heightTwips) + 40 <= area.height() && twips(widthTwips) + 16 <= area.width()) {
        // Where the window fits as laid out, nothing changes.
        QCOMPARE(factor, 1.0);
        QCOMPARE(window->size(), QSize(twips(widthTwips), twips(heightTwips)));
    } else {
        // Geometry and fonts shrink together, just enough.
        QVERIFY(factor < 1.0 && factor > 0.8);
        // The shrunk window must fit with the same 40 pixels spare, yet come within 12 pixels of
        // the limit. With an area 600 high, its height must lie between 549 and 560.
        QVERIFY(window->height() + 40 <= area.height());
        QVERIFY(window->height() + 40 > area.height() - 12);
    }
    // The allowances were set by the caller on the check; each problem becomes one line of the
    // failure message.
    const QStringList problems = check.problems();
    QVERIFY2(problems.isEmpty(), qPrintable(problems.join(QLatin1Char('\n'))));
}

// Unlike verifyWindow(), no size or factor is compared: only whether the preview lies on the
// screen and draws nothing clipped. Its title names it on failure.
void TestWindowFit::verifyPreview(QWidget *preview) {
    QVERIFY(preview);
    QVERIFY(QTest::qWaitForWindowExposed(preview));
    const QRect area = preview->screen()->availableGeometry();
    QVERIFY2(area.contains(preview->frameGeometry()), qPrintable(preview->windowTitle()));
    const QStringList problems = LayoutCheck(preview).problems();
    QVERIFY2(problems.isEmpty(), qPrintable(problems.join(QLatin1Char('\n'))));
}

void TestWindowFit::mainWindowAndRegistration() {
    // The main window is shown through its host, which cleanup() deletes.
    Frm1 *main = MainWindowHost::show();
    {
        LayoutCheck check(main);
        // The notice's two links lie on its lower part, as laid out.
        check.allowOverlap(QStringLiteral("SkinLabel21(10)"), QStringLiteral("Command14"))
            .allowOverlap(QStringLiteral("SkinLabel21(10)"), QStringLiteral("Cmandkanal"))
            .allowElided(QStringLiteral("SkinLabel1"));
        verifyWindow(main, check, 10530, 8340);
    }

    // After Command1, the boxes get the longest particulars and the combo boxes get choices other
    // than their first.
    child<QPushButton>(main, "Command1")->click();
    child<QLineEdit>(main, "Text6")->setText(LongFirstName);
    child<QLineEdit>(main, "Text4")->setText(LongLastName);
    child<QLineEdit>(main, "Text5")->setText(QStringLiteral("38"));
    child<QLineEdit>(main, "Text7")->setText(LongEducation);
    child<QComboBox>(main, "Combo1")->setCurrentIndex(1);
    child<QComboBox>(main, "Combo2")->setCurrentIndex(1);
    child<QComboBox>(main, "Combo3")->setCurrentIndex(6);
    main->setFocus(); // every box shows its text as it does out of focus
    // A fresh check is made because the allowances differ once the panel is open; the first check
    // was scoped in a block so it ends before this.
    LayoutCheck check(main);
    // The registration panel covers the version line while it is open.
    check.allowOverlap(QStringLiteral("SkinLabel21(10)"), QStringLiteral("Command14"))
        .allowOverlap(QStringLiteral("SkinLabel21(10)"), QStringLiteral("Cmandkanal"))
        .allowOverlap(QStringLiteral("Frame10"), QStringLiteral("SkinLabel9"))
        .allowElided(QStringLiteral("SkinLabel1"));
    // The three boxes holding the long names and education are allowed to be elided.
    for (const char *value : {"Text6", "Text4", "Text7"})
        check.allowElided(QString::fromLatin1(value));
    verifyWindow(main, check, 10530, 8340);
}

void TestWindowFit::settingsPanels() {
    // The long email, site and phone values are stored in Theme's T1, T4 and T6 before the main
    // window is shown.
    m_fixture->exec(QStringLiteral("UPDATE \"Theme\" SET \"T1\" = ?, \"T4\" = ?, \"T6\" = ?"),
                    {QStringLiteral("paziresh.arameshe.andisheh@clinic-tehran.example.ir"),
                     QStringLiteral("https://www.arameshe-andisheh-pouya.example.ir/"),
                     QStringLiteral("021-88776655 / 0912-3456789")},
                    true);
    Frm1 *main = MainWindowHost::show();
    // Each step builds a fresh LayoutCheck with the allowances every panel shares, adds that
    // step's own overlaps and elided names, and then checks the whole window.
    const auto verifyPanel = [&](const QList<QPair<QString, QString>> &overlaps,
                                 const QStringList &elided) {
        // As in mainWindowAndRegistration(), focus is taken off the text boxes before checking.
        main->setFocus();
        LayoutCheck check(main);
        check.allowOverlap(QStringLiteral("SkinLabel21(10)"), QStringLiteral("Command14"))
            .allowOverlap(QStringLiteral("SkinLabel21(10)"), QStringLiteral("Cmandkanal"))
            .allowElided(QStringLiteral("SkinLabel1"));
        // The panels lie over the version line and the notice, as laid out.
        for (const char *panel : {"Frame1", "Frame2", "Frame6", "Frame8", "Frame9"})
            for (const char *covered :
                 {"SkinLabel9", "SkinLabel21(10)", "Command14", "Cmandkanal", "Picture1"})
                check.allowOverlap(QString::fromLatin1(panel), QString::fromLatin1(covered));
        for (const auto &[first, second] : overlaps)
            check.allowOverlap(first, second);
        for (const QString &name : elided)
            check.allowElided(name);
        verifyWindow(main, check, 10530, 8340);
    };

    // Each verifyPanel() call checks the window as the clicks before it left it, so the order of
    // clicks and checks matters.
    child<QPushButton>(main, "Command9")->click();
    verifyPanel({}, {});
    child<QCheckBox>(main, "Check1")->setChecked(true);
    verifyPanel({}, {});
    child<QPushButton>(main, "Command68")->click();
    verifyPanel({}, {});
    // The question editor lies over the menu's top edge and over the theme chooser.
    child<QPushButton>(main, "Cmndedit")->click();
    child<QLineEdit>(main, "Text21")->setText(QStringLiteral("59"));
    verifyPanel({{QStringLiteral("Frame2"), QStringLiteral("Frame8")},
                 {QStringLiteral("Frame2"), QStringLiteral("Frame6")}},
                {});
    child<QPushButton>(main, "Command15")->click();
    child<QPushButton>(main, "Command67")->click();
    verifyPanel({}, {QStringLiteral("Text31"), QStringLiteral("Text30")});
    child<QPushButton>(main, "Command7")->click();
    // The sources panel, placed as laid out, lies over the header's foot and the help button.
    child<QPushButton>(main, "Command11")->click();
    verifyPanel({{QStringLiteral("Frame1"), QStringLiteral("SkinLabel1")},
                 {QStringLiteral("Frame1"), QStringLiteral("CmdHelp")}},
                {});
}

void TestWindowFit::leavingWindows() {
    {
        // Made with new and deleted at the block's end. If a QVERIFY2 below returns early,
        // cleanup() deletes the exitpro instead.
        exitpro *window = new exitpro;
        window->show();
        LayoutCheck check(window);
        // The lit pictures lie on the normal ones.
        check.allowOverlap(QStringLiteral("k1"), QStringLiteral("k2"))
            .allowOverlap(QStringLiteral("c1"), QStringLiteral("c2"));
        verifyWindow(window, check, 4980, 3360);
        // Both captions of the blinking check box fit.
        for (const QString &caption :
             {QStringLiteral(" تهيه نسخه پشتيبان"), QStringLiteral("پشتيبان گيري")}) {
            // The same check object is rerun after each caption; the window's place and size are
            // not checked again.
            child<QCheckBox>(window, "Check1")->setText(caption);
            const QStringList problems = check.problems();
            QVERIFY2(problems.isEmpty(), qPrintable(problems.join(QLatin1Char('\n'))));
        }
        delete window;
    }
    {
        // Kept on the stack, so it is destroyed when the block ends, even when a check returns
        // early.
        About box;
        box.show();
        LayoutCheck check(&box);
        verifyWindow(&box, check, 8400, 7200);
        // Every credit line in every label, and the sentence at every step of its assembly.
        const QStringList credits = About::creditLines();
        auto *sentence = child<QLineEdit>(&box, "Text1");
        // The timers are stopped so that the labels and the sentence change only as the loops
        // below set them.
        for (const char *name : {"Timer1", "Timer10", "Timer3"})
            child<QTimer>(&box, name)->stop();
        // Label n shows credit (i + n) % count, so over all i each label shows every credit once.
        // For example, with 5 credits and i = 4, labels 1 to 4 show credits 0 to 3.
        for (int i = 0; i < credits.size(); ++i) {
            for (int n = 1; n <= 4; ++n)
                child<QLabel>(&box, QStringLiteral("Label%1").arg(n).toLatin1())
                    ->setText(credits.at((i + n) % credits.size()));
            const QStringList problems = check.problems();
            QVERIFY2(problems.isEmpty(), qPrintable(problems.join(QLatin1Char('\n'))));
        }
        while (sentence->text() != About::finishedSentence()) {
            // Emits Timer3's timeout by name, which moves the sentence one step. The check runs
            // after every step until the sentence equals About::finishedSentence().
            QMetaObject::invokeMethod(child<QTimer>(&box, "Timer3"), "timeout");
            const QStringList problems = check.problems();
            QVERIFY2(problems.isEmpty(), qPrintable(problems.join(QLatin1Char('\n'))));
        }
    }
    {
        Frmbackup *window = new Frmbackup;
        window->show();
        // A long backup file name under the Back folder, mixing Persian words, dots and a
        // parenthesis, fills the path box, which may be elided.
        child<QLineEdit>(window, "Text1")
            ->setText(m_fixture->path() + QStringLiteral("/Back/Gardnerدر تاريخ1402.11.28 "
                                                         "ساعت)14.35).mdbB"));
        window->setFocus();
        {
            LayoutCheck check(window);
            check.allowElided(QStringLiteral("Text1"));
            verifyWindow(window, check, 7035, 3705);
        }
        // After Command3, Frame1 may overlap any control, as the "*" allowance states; everything
        // else is checked as before.
        child<QPushButton>(window, "Command3")->click();
        LayoutCheck check(window);
        check.allowElided(QStringLiteral("Text1"))
            .allowOverlap(QStringLiteral("Frame1"), QStringLiteral("*"));
        verifyWindow(window, check, 7035, 3705);
        delete window;
    }
    {
        // FrmUpdate and Progress live on the stack and are destroyed as each block ends.
        FrmUpdate window;
        window.show();
        LayoutCheck check(&window);
        verifyWindow(&window, check, 6300, 3000);
    }
    {
        // Progress is given the fixture's folder.
        Progress window(m_fixture->path());
        window.show();
        LayoutCheck check(&window);
        verifyWindow(&window, check, 8400, 2900);
    }
}

void TestWindowFit::testRun() {
    // The answer "1" is queued before StartTestRun, so an input asked for during the start gets
    // code 1, the test-taker from init().
    m_dialogs->pushInput(QStringLiteral("1"));
    StartTestRun(nullptr);
    // StartTestRun returns nothing, so the run's window is found through FrmTest::loaded().
    FrmTest *run = FrmTest::loaded();
    QVERIFY(run && run->isVisible());
    {
        LayoutCheck check(run);
        verifyWindow(run, check, 10725, 8775);
    }
    child<QPushButton>(run, "Command1")->click();
    run->setFocus();
    // A second check follows Command1, with three boxes allowed to be elided.
    LayoutCheck check(run);
    for (const char *value : {"Text3", "Text4", "Text7"})
        check.allowElided(QString::fromLatin1(value));
    verifyWindow(run, check, 10725, 8775);
    // The longest statement too.
    child<QLineEdit>(run, "Text6")->setText(QStringLiteral("59"));
    // Only the layout problems are rechecked here, not the window's place and size.
    const QStringList problems = check.problems();
    QVERIFY2(problems.isEmpty(), qPrintable(problems.join(QLatin1Char('\n'))));
}

void TestWindowFit::answerSheet() {
    Frmpas2 *sheet = OpenAnswerSheet(nullptr);
    // Code 1 in Text4, then Command3, before the sheet is checked.
    child<QLineEdit>(sheet, "Text4")->setText(QStringLiteral("1"));
    child<QPushButton>(sheet, "Command3")->click();
    sheet->setFocus();
    LayoutCheck check(sheet);
    check.allowElided(QStringLiteral("Text10"));
    verifyWindow(sheet, check, 9840, 9555);
}

void TestWindowFit::directory() {
    // Answers under code 2 are added before the directory window opens.
    m_fixture->addAnswers(QStringLiteral("2"));
    FrmCode *directory = openDirectoryWindow();
    // The combo box's edit text is set to the long last name; the box is allowed to elide it.
    child<QComboBox>(directory, "DataCombo1")->setEditText(LongLastName);
    directory->setFocus();
    LayoutCheck check(directory);
    check.allowElided(QStringLiteral("DataCombo1"));
    verifyWindow(directory, check, 10425, 8055);
}

void TestWindowFit::scoringAndProfile() {
    FrmkLID *scoring = openScoringWindow();
    // Queues code 1 for the input Command1 asks for; isChosen() then confirms the choice was made.
    m_dialogs->pushInput(QStringLiteral("1"));
    child<QPushButton>(scoring, "Command1")->click();
    QVERIFY(scoring->isChosen());
    scoring->setFocus();
    {
        LayoutCheck check(scoring);
        for (const char *value : {"Text3(3)", "Text12", "Text7"})
            check.allowElided(QString::fromLatin1(value));
        verifyWindow(scoring, check, 10110, 6030);
    }
    child<QPushButton>(scoring, "Command2")->click();
    {
        LayoutCheck check(scoring);
        // After Command2, Frame2 may overlap anything.
        check.allowOverlap(QStringLiteral("Frame2"), QStringLiteral("*"));
        for (const char *value : {"Text3(3)", "Text12", "Text7"})
            check.allowElided(QString::fromLatin1(value));
        verifyWindow(scoring, check, 10110, 6030);
    }
    child<QPushButton>(scoring, "Command7")->click();

    // Returns the last visible preview among the top-level windows, or null when none is shown.
    const auto shownPreview = [] {
        ReportPreview *found = nullptr;
        for (QWidget *window : QApplication::topLevelWidgets())
            if (auto *preview = qobject_cast<ReportPreview *>(window);
                preview && preview->isVisible())
                found = preview;
        return found;
    };
    child<QPushButton>(scoring, "Command3")->click();
    ReportPreview *list = shownPreview();
    verifyPreview(list);
    // Closed so that it is no longer visible, and shownPreview() later finds only the profile's
    // preview.
    list->close();

    child<QPushButton>(scoring, "Cmdprof")->click();
    Frmp *sheet = Frmp::loaded();
    QVERIFY(sheet);
    // Run twice, once as the sheet opens and once after printing, with the eight lblSID labels and
    // Label1(5) and Label1(6) allowed to be elided.
    const auto verifySheet = [this, sheet] {
        LayoutCheck check(sheet);
        for (int value = 0; value < 8; ++value)
            check.allowElided(QStringLiteral("lblSID(%1)").arg(value));
        check.allowElided(QStringLiteral("Label1(5)")).allowElided(QStringLiteral("Label1(6)"));
        verifyWindow(sheet, check, 11850, 8745);
    };
    verifySheet();

    // Reduced for the printed profile, without its frame, the sheet stays on the screen; then
    // it is whole again beneath the preview.
    child<QPushButton>(sheet, "cmdprint")->click();
    // While reduced, the sheet's size differs from its laid-out twips, so only its placement and
    // layout are checked, not verifyWindow()'s sizes.
    QVERIFY(sheet->isReduced());
    {
        QVERIFY(QTest::qWaitForWindowExposed(sheet));
        QVERIFY(sheet->screen()->availableGeometry().contains(sheet->frameGeometry()));
        LayoutCheck check(sheet);
        const QStringList problems = check.problems();
        QVERIFY2(problems.isEmpty(), qPrintable(problems.join(QLatin1Char('\n'))));
    }
    // QTRY_VERIFY keeps the event loop turning until the preview shows, up to its default timeout.
    QTRY_VERIFY(shownPreview());
    verifyPreview(shownPreview());
    // Once the preview is up, the sheet must be whole again, so the full check runs again.
    QVERIFY(!sheet->isReduced());
    verifySheet();
}

void TestWindowFit::placement() {
    const QRect area = QGuiApplication::primaryScreen()->availableGeometry();
    QWidget window;
    sizeTwips(&window, 3000, 2000);
    // Where it fits, the window stands at its twips position.
    moveWindowTwips(&window, 2340, 765);
    QCOMPARE(window.pos(), QPoint(twips(2340), twips(765)));
    // Past the right and bottom edges it is moved inside, title bar and all.
    moveWindowTwips(&window, 15 * (area.right() - 50), 15 * (area.bottom() - 20));
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    QVERIFY(area.contains(window.frameGeometry()));
    // The window is moved inside by no more than needed: its left edge lies within 40 pixels of
    // the rightmost place a window of its width can take.
    QVERIFY(window.x() > area.right() - window.width() - 40);
}

void TestWindowFit::tooLargeWindowShrinksWhole() {
    const QRect area = QGuiApplication::primaryScreen()->availableGeometry();
    QWidget window;
    const int heightTwips = 15 * area.height() * 2; // twice the screen's height
    sizeTwips(&window, 9000, heightTwips);
    const double factor = layoutFactor(&window);
    // The window must fit with 40 pixels spare, so the factor stays under (H - 40) / 2H. For an
    // area 1000 high, that is 0.48. The lower bound keeps it from shrinking much further.
    QVERIFY(factor < 0.55 && factor > 0.4);
    QVERIFY(window.height() + 40 <= area.height());
    // Geometry and fonts of its controls shrink alike.
    QLabel *caption = makeCaption(&window, QStringLiteral("Caption"), QStringLiteral(" :نام"), 3000,
                                  1500, 1500, 375);
    // QRect's two-point form includes the bottom-right corner, hence the - 1 on the far edges of
    // the 3000, 1500 twip place and the 1500 by 375 twip size.
    QCOMPARE(caption->geometry(),
             QRect(QPoint(toPixels(&window, 3000), toPixels(&window, 1500)),
                   QPoint(toPixels(&window, 4500) - 1, toPixels(&window, 1875) - 1)));
    // Scaled pixels agree with the unscaled twips() value times the factor, to within one pixel of
    // rounding.
    QVERIFY(qAbs(toPixels(&window, 1500) - twips(1500) * factor) <= 1);
    // The caption's font is 12 points scaled by the same factor as its geometry.
    QVERIFY(qAbs(caption->font().pointSizeF() - 12 * factor) < 0.01);
    moveWindowTwips(&window, 2340, 765);
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    QVERIFY(area.contains(window.frameGeometry()));
}

QTEST_MAIN(TestWindowFit)
#include "tst_windowfit.moc"
