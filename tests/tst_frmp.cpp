/*
 * Checks the result sheet that Frmp::open fills from a test-taker's particulars and eight raw
 * scores. Each score becomes a purple bar, 165 twips wide per point, starting at Frmp::BarLeft and
 * drawn over a grid. The particulars, the clinic's name and address and a hidden particulars text
 * go into named labels and boxes. Frmp::loaded() is the one open sheet: a second open refills it,
 * and its exit button closes it and shows the scoring widget again. init builds a fresh fixture,
 * dialog script and scoring widget for each test, and cleanup removes the sheet before any of
 * them.
 */
#include "common/layout.h"
#include "programfixture.h"
#include "samples.h"
#include "scoring/frmp.h"
#include "scripteddialogs.h"

#include <QFrame>
#include <QImage>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPointer>
#include <QPushButton>
#include <QTest>

using namespace kelvane;

namespace {

// Turns UTF-8 literals into a score list and keeps an empty literal as an empty entry, so one row
// can mix whole numbers, blanks and decimals.
QStringList scores(std::initializer_list<const char *> values) {
    QStringList result;
    for (const char *value : values)
        result << QString::fromUtf8(value);
    return result;
}

// The fill colour that the pixel checks expect inside a bar.
const QColor kPurple(128, 0, 128);

} // namespace

class TestFrmp : public QObject {
    Q_OBJECT

private slots:
    void init();
    void cleanup();

    void barWidths_data();
    void barWidths();
    void gridStaysVisibleAcrossBars();
    void particularsAndClinic();
    void particularsText_data();
    void particularsText();
    void refillLeavesNothingOfPrevious();
    void redrawnAtActivation();
    void closingShowsScoringWindow();

private:
    QLabel *label(const QString &name) const;

    // All three are created afresh in init and deleted in cleanup, so no test sees another test's
    // database, dialog script or scoring widget.
    ProgramFixture *m_fixture = nullptr;
    ScriptedDialogs *m_dialogs = nullptr;
    QWidget *m_scoring = nullptr;
};

void TestFrmp::init() {
    m_fixture = new ProgramFixture;
    m_dialogs = new ScriptedDialogs;
    m_scoring = new QWidget; // stands in for the scoring window beneath the sheet
}

void TestFrmp::cleanup() {
    // Deletes whatever sheet is still loaded (deleting null does nothing) and flushes deferred
    // deletes before the widget handed to Frmp::open is deleted, so no sheet outlives it; the
    // fixture goes last.
    delete Frmp::loaded();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    delete m_scoring;
    delete m_dialogs;
    delete m_fixture;
}

QLabel *TestFrmp::label(const QString &name) const {
    QLabel *found = Frmp::loaded()->findChild<QLabel *>(name);
    // qFatal ends the whole run, so a missing label stops every later test instead of failing one
    // comparison on a null pointer.
    if (!found)
        qFatal("no label %s", qPrintable(name));
    return found;
}

void TestFrmp::barWidths_data() {
    QTest::addColumn<QString>("score");
    QTest::addColumn<int>("width");
    QTest::addColumn<int>("end");

    // The width is 165 twips per point and the end is BarLeft (3120) plus the width: 37 gives 37 ×
    // 165 = 6105, ending at 9225, and 50 gives 8250, ending at 11370.
    QTest::newRow("0") << QStringLiteral("0") << 0 << 3120;
    QTest::newRow("10, on the first grid line") << QStringLiteral("10") << 1650 << 4770;
    QTest::newRow("37") << QStringLiteral("37") << 6105 << 9225;
    QTest::newRow("50, on the right border") << QStringLiteral("50") << 8250 << 11370;
    // Empty, non-numeric and negative scores all draw no bar, so the end stays at BarLeft.
    QTest::newRow("empty") << QString() << 0 << 3120;
    QTest::newRow("no number") << QStringLiteral("x") << 0 << 3120;
    QTest::newRow("negative drawn as none") << QStringLiteral("-4") << 0 << 3120;
}

void TestFrmp::barWidths() {
    QFETCH(QString, score);
    QFETCH(int, width);
    QFETCH(int, end);

    // The score under test in every row, so each bar is checked.
    Frmp *sheet = Frmp::open(m_scoring, sampleTestTaker(), QStringList(8, score));
    // All eight rows get the same score, so every bar is checked against one expected width.
    for (int row = 0; row < 8; ++row) {
        QCOMPARE(sheet->barWidthTwips(row), width);
        QCOMPARE(Frmp::BarLeft + sheet->barWidthTwips(row), end);
        auto *bar = sheet->findChild<QFrame *>(QStringLiteral("shpr(%1)").arg(row));
        // Every bar shares the left edge and a 300-twip height; only the width follows the score.
        QCOMPARE(bar->x(), twips(3120));
        QCOMPARE(bar->width(), twips(width));
        QCOMPARE(bar->height(), twips(300));
    }
}

void TestFrmp::gridStaysVisibleAcrossBars() {
    // Row 1 scores 0 and so has no bar, which leaves a place where grid lines fall on the bare
    // sheet.
    Frmp *sheet = Frmp::open(m_scoring, sampleTestTaker(),
                             scores({"50", "0", "50", "50", "50", "50", "50", "50"}));
    const QImage picture = sheet->grab().toImage();
    auto *bar = sheet->findChild<QFrame *>(QStringLiteral("shpr(0)"));
    // Starting one pixel in from the top and stopping two pixels short of the bottom keeps the
    // bar's own edges out of the vertical scan.
    const int top = bar->y() + 1;
    const int bottom = bar->y() + bar->height() - 2;

    // Beside a grid line the bar is purple; on it, the line shows up against the purple.
    for (int score : {10, 20, 30, 40}) {
        // Grid lines sit at BarLeft plus 165 twips per point: score 10 is at 3120 + 1650 = 4770
        // twips and score 40 is at 9720.
        const int x = twips(3120 + 165 * score);
        QCOMPARE(picture.pixelColor(x + 3, (top + bottom) / 2), kPurple);
        // Counts the non-purple pixels down the line's column. At least half the scanned height
        // must differ from purple for the line to count as visible through the bar.
        int marked = 0;
        for (int y = top; y <= bottom; ++y)
            marked += picture.pixelColor(x, y) != kPurple;
        QVERIFY2(marked >= (bottom - top) / 2, qPrintable(QStringLiteral("grid at %1").arg(score)));
    }
    // Where there is no bar the line is dark on the white sheet.
    auto *empty = sheet->findChild<QFrame *>(QStringLiteral("shpr(1)"));
    int dark = 0;
    // Scans the full 300-twip height of the empty row at the score-10 line and needs at least one
    // pixel darker than mid-grey.
    for (int y = empty->y(); y < empty->y() + twips(300); ++y)
        dark += qGray(picture.pixel(twips(4770), y)) < 128;
    QVERIFY(dark > 0);
}

void TestFrmp::particularsAndClinic() {
    // An apostrophe, double quotes and a percent sign in the clinic's name and address check that
    // both reach their labels unaltered.
    m_fixture->exec(
        QStringLiteral("UPDATE \"Theme\" SET \"Name\" = ?, \"Adress\" = ?"),
        {QStringLiteral("کلينيک 'آرامش'"), QStringLiteral("تهران، خيابان \"آزادي\" 10%")}, true);
    Frmp::open(m_scoring, sampleTestTaker(),
               scores({"37", "20", "10", "50", "0", "45", "11.5", "33"}));

    // lblSID(0) to lblSID(7) carry the sample test-taker's particulars in this order.
    const QStringList expected{QStringLiteral("12"), QStringLiteral("مريم احمدي"),
                               QStringLiteral("27"), QStringLiteral("مجرد"),
                               QStringLiteral("زن"), QStringLiteral("ليسانس"),
                               QStringLiteral("B"),  QStringLiteral("1402/03/14")};
    for (int i = 0; i < expected.size(); ++i)
        QCOMPARE(label(QStringLiteral("lblSID(%1)").arg(i))->text(), expected.at(i));
    // The strip's caption uses keheh; the export text's code label (below) uses Arabic kaf.
    QCOMPARE(label(QStringLiteral("lblscale(38)"))->text(), QStringLiteral("کدآزمودني:"));
    QCOMPARE(label(QStringLiteral("lblscale(38)"))->text().at(0), QChar(0x06A9));

    // 11.5 is kept in its label exactly as typed, while its bar is 11.5 × 165 = 1897.5 twips,
    // rounded to 1898.
    const QStringList raw = scores({"37", "20", "10", "50", "0", "45", "11.5", "33"});
    const QList<int> widths{6105, 3300, 1650, 8250, 0, 7425, 1898, 5445};
    for (int row = 0; row < 8; ++row) {
        QCOMPARE(label(QStringLiteral("LblKHAM(%1)").arg(row))->text(), raw.at(row));
        QCOMPARE(Frmp::loaded()->barWidthTwips(row), widths.at(row));
    }
    QCOMPARE(label(QStringLiteral("Label1(5)"))->text(), QStringLiteral("کلينيک 'آرامش'"));
    QCOMPARE(label(QStringLiteral("Label1(6)"))->text(),
             QStringLiteral("تهران، خيابان \"آزادي\" 10%"));
    // Compared exactly, including the trailing blank.
    QCOMPARE(label(QStringLiteral("Label2"))->text(),
             QStringLiteral("Gardner's multiple intelligence test "));
}

void TestFrmp::particularsText_data() {
    QTest::addColumn<ProfileParticulars>("particulars");
    QTest::addColumn<QString>("expected");

    // Labels and separators keep their fixed spacing; in the empty row they stay in place with
    // nothing between them.
    QTest::newRow("full")
        << sampleTestTaker()
        << QStringLiteral(
               "كدآزمودني:12 -  نام: مريم -  نام خانوادگي:  احمدي -  جنس:  زن -  سن:  27 "
               "-  وضعيت تاهل:   مجرد -  تحصيلات:  ليسانس");
    QTest::newRow("empty") << ProfileParticulars()
                           << QStringLiteral("كدآزمودني: -  نام:  -  نام خانوادگي:   -  جنس:   -  "
                                             "سن:   -  وضعيت تاهل:    -  تحصيلات:  ");
}

void TestFrmp::particularsText() {
    QFETCH(ProfileParticulars, particulars);
    QFETCH(QString, expected);
    QCOMPARE(expected.at(0), QChar(0x0643)); // Arabic kaf, not keheh

    Frmp *sheet = Frmp::open(m_scoring, particulars, QStringList(8, QStringLiteral("10")));
    QCOMPARE(sheet->particularsTextShown(), expected);
    // The same text also sits in the Txtid box, which stays hidden.
    QCOMPARE(sheet->findChild<QPlainTextEdit *>(QStringLiteral("Txtid"))->toPlainText(), expected);
    QVERIFY(sheet->findChild<QPlainTextEdit *>(QStringLiteral("Txtid"))->isHidden());
}

void TestFrmp::refillLeavesNothingOfPrevious() {
    Frmp *first = Frmp::open(m_scoring, sampleTestTaker(), QStringList(8, QStringLiteral("50")));

    ProfileParticulars other;
    other.code = QStringLiteral("13");
    other.firstName = QStringLiteral("Reza");
    // Only row 1 has a score; the other seven entries are empty strings.
    Frmp *second = Frmp::open(m_scoring, other, scores({"", "10", "", "", "", "", "", ""}));
    QCOMPARE(second, first); // one sheet, refilled

    QCOMPARE(label(QStringLiteral("lblSID(0)"))->text(), QStringLiteral("13"));
    // With only a first name set, the name label is the first name followed by a blank.
    QCOMPARE(label(QStringLiteral("lblSID(1)"))->text(), QStringLiteral("Reza "));
    for (int i = 2; i < 8; ++i)
        QCOMPARE(label(QStringLiteral("lblSID(%1)").arg(i))->text(), QString());
    for (int row = 0; row < 8; ++row) {
        // Nothing of the earlier fill of 50s is left: only row 1 gets a bar, 10 × 165 = 1650
        // twips, and a raw-score label.
        QCOMPARE(second->barWidthTwips(row), row == 1 ? 1650 : 0);
        QCOMPARE(label(QStringLiteral("LblKHAM(%1)").arg(row))->text(),
                 row == 1 ? QStringLiteral("10") : QString());
    }
    // The hidden text is rebuilt for the new particulars, and nothing of the first test-taker's
    // name remains in it.
    QCOMPARE(second->particularsTextShown(), Frmp::particularsText(other));
    QVERIFY(!second->particularsTextShown().contains(QStringLiteral("مريم")));
}

void TestFrmp::redrawnAtActivation() {
    Frmp *sheet = Frmp::open(m_scoring, sampleTestTaker(), QStringList(8, QStringLiteral("20")));
    // The raw-score label changed behind the bars' back: activation draws them again.
    label(QStringLiteral("LblKHAM(2)"))->setText(QStringLiteral("30"));
    // The width is still the 20 × 165 = 3300 drawn at open; the label's new value has not been
    // used yet.
    QCOMPARE(sheet->barWidthTwips(2), 3300);
    QEvent activate(QEvent::WindowActivate);
    // Activation recomputes the bars from the raw-score labels, so row 2 becomes 30 × 165 = 4950
    // while the untouched row 3 stays at 3300.
    QCoreApplication::sendEvent(sheet, &activate);
    QCOMPARE(sheet->barWidthTwips(2), 4950);
    QCOMPARE(sheet->barWidthTwips(3), 3300);
}

void TestFrmp::closingShowsScoringWindow() {
    Frmp *sheet = Frmp::open(m_scoring, sampleTestTaker(), QStringList(8, QStringLiteral("20")));
    // While the sheet is open the scoring widget is hidden, and so is the cmdr button.
    QVERIFY(!m_scoring->isVisible());
    QVERIFY(sheet->findChild<QPushButton *>(QStringLiteral("cmdr"))->isHidden());
    QCOMPARE(sheet->findChild<QPushButton *>(QStringLiteral("cmdexit"))->text(),
             QStringLiteral("خروج"));

    // Guards the sheet so that its deletion can be seen once deferred deletes have run.
    QPointer<Frmp> closing(sheet);
    sheet->findChild<QPushButton *>(QStringLiteral("cmdexit"))->click();
    QVERIFY(m_scoring->isVisible());
    // Frmp::loaded() is cleared at once on exit, but the widget itself is deleted only when
    // deferred deletes are processed.
    QVERIFY(!Frmp::loaded());
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    QVERIFY(!closing);

    // The next filling loads a fresh sheet.
    Frmp *fresh = Frmp::open(m_scoring, ProfileParticulars(), QStringList(8, QStringLiteral("0")));
    // A sheet opened after the close starts from the particulars it is given, here empty ones.
    QVERIFY(fresh);
    QCOMPARE(label(QStringLiteral("lblSID(0)"))->text(), QString());
}

QTEST_MAIN(TestFrmp)
#include "tst_frmp.moc"
