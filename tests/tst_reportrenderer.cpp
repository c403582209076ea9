/*
 * Checks ReportRenderer against report layouts and in-memory sources. Each test paginates first,
 * then paints single pages onto white images and inspects the PaintedControl records the paint
 * returns. Each record carries a control's band, name, row number, box and inked area in twips,
 * its shown text, whether it was elided and its final point size. The helpers below build a page
 * image with its resolution set, paint one page, and pick records by band or by band, name and
 * row. Bands appear under section names: Section4 is the report header, Section2 and Section3 the
 * page header and footer, Section1 the detail lines and Section5 the report footer.
 */
#include "memorysource.h"
#include "report/layouts.h"
#include "report/reportrenderer.h"
#include "samples.h"

#include <QImage>
#include <QPainter>
#include <QTest>

#include <cmath>

using namespace kelvane;
using namespace kelvane::report;
using Kind = ReportControl::Kind;

namespace {

// Resolution used when a test asks for no other; at 96 dpi one pixel spans 1440 / 96 = 15 twips.
constexpr int Dpi = 96;

// Builds a white page of PageFormat's size in pixels at the given resolution; the white fill lets
// pixel checks treat any dark pixel as painted ink.
QImage blankPage(int dpi = Dpi) {
    QImage page(PageFormat::pixels(dpi), QImage::Format_RGB32);
    // QImage keeps its resolution in dots per metre: 96 / 0.0254 is about 3779.5, rounded to 3780,
    // so the image reports 96 as its logical DPI to the painter.
    const int dotsPerMeter = int(std::lround(dpi / 0.0254));
    page.setDotsPerMeterX(dotsPerMeter);
    page.setDotsPerMeterY(dotsPerMeter);
    page.fill(Qt::white);
    return page;
}

// Paints one page and returns what was painted on it.
QVector<PaintedControl> paint(ReportRenderer &renderer, int page, QImage *image = nullptr,
                              int dpi = Dpi) {
    // The local page is made in every case; when the caller passes an image, that image is
    // replaced by a fresh blank page and painted instead, so the caller can read its pixels
    // afterwards.
    QImage local = blankPage(dpi);
    QImage &target = image ? *image : local;
    if (image)
        target = blankPage(dpi);
    // The painter is destroyed when the function returns, which ends the painting before the
    // caller looks at the image.
    QPainter painter(&target);
    QVector<PaintedControl> painted;
    // A failed paint only logs a warning; the returned list may then lack the controls a test
    // looks for, and the test fails on the missing record instead.
    const Status status = renderer.paintPage(painter, page, &painted);
    if (!status)
        qWarning("page %d: %s", page, qPrintable(status.error()));
    return painted;
}

// Keeps the records of one band in the order they were painted.
QVector<PaintedControl> inBand(const QVector<PaintedControl> &painted, const QString &band) {
    QVector<PaintedControl> result;
    for (const PaintedControl &control : painted) {
        if (control.band == band)
            result << control;
    }
    return result;
}

// Returns the first record matching band, control name and row number, or null. Row 0, the
// default, serves controls outside the detail band, while detail lines are looked up by their
// 1-based row. The pointer points into the given vector and is valid only while that vector lives.
const PaintedControl *find(const QVector<PaintedControl> &painted, const QString &band,
                           const QString &name, qint64 row = 0) {
    for (const PaintedControl &control : painted) {
        if (control.band == band && control.control == name && control.rowNumber == row)
            return &control;
    }
    return nullptr;
}

// The glyphs lie inside the box (half a pixel of rounding allowed).
bool inside(const PaintedControl &text) {
    // The 8-twip margin is about half of the 15-twip pixel at 96 dpi; at 1200 dpi, where a pixel
    // is 1.2 twips, it covers almost seven pixels.
    return text.box.adjusted(-8, -8, 8, 8).contains(text.inked);
}

// A one-band layout with a single text control, for the fitting rules.
ReportLayout oneText(const ReportControl &text) {
    ReportLayout layout(QStringLiteral("T"), 9000);
    // The text goes into the report header, 3000 twips tall, which the tests find as Section4; no
    // other band gets a height here.
    ReportBand &band = layout.band(ReportLayout::BandKind::ReportHeader);
    band.height = 3000;
    band.add(text);
    return layout;
}

ClinicParticulars clinic(bool logo) {
    return sampleClinic(logo);
}

} // namespace

class TestReportRenderer : public QObject {
    Q_OBJECT

private slots:
    void bandsOverPages_data();
    void bandsOverPages();
    void reportFooterMovesToANewPageWhenFull();
    void rowNumbersCountTheShowing();
    void onlyThePageRowsAreRead();
    void textStaysInsideItsBox_data();
    void textStaysInsideItsBox();
    void rightToLeftTextEndsAtTheRight();
    void longValueLeavesNeighboursUntouched();
    void headingKeepsClearOfTheLogo();
    void failedReadsAreReported();
};

// The score list: 27 lines under the report header on the first page, 31 on the others.
void TestReportRenderer::bandsOverPages_data() {
    QTest::addColumn<int>("rows");
    QTest::addColumn<int>("pages");
    // Worked from 27 and 31: 28 rows leave one for page two; 58 = 27 + 31 fill two pages exactly,
    // so 59 needs a third; 400 rows are 27 + 12 × 31 = 399 plus one, so 1 + 13 = 14 pages. With no
    // rows there is still one page.
    QTest::newRow("no rows") << 0 << 1;
    QTest::newRow("one") << 1 << 1;
    QTest::newRow("first page full") << 27 << 1;
    QTest::newRow("one over") << 28 << 2;
    QTest::newRow("second page full") << 58 << 2;
    QTest::newRow("third page") << 59 << 3;
    QTest::newRow("long") << 400 << 14;
}

void TestReportRenderer::bandsOverPages() {
    QFETCH(int, rows);
    QFETCH(int, pages);
    Report report = scoreListReport(clinic(true),
                                    std::make_unique<MemorySource>(MemorySource::generated(rows)));
    ReportRenderer renderer(report.layout(), report.source());
    QVERIFY(renderer.paginate());
    QCOMPARE(renderer.pageCount(), pages);

    QVector<qint64> numbers;
    for (int page = 0; page < pages; ++page) {
        const QVector<PaintedControl> painted = paint(renderer, page);
        // The report header shows only on the first page; the page header label Label10 and the
        // page footer label Label14 must be found on every page.
        QCOMPARE(!inBand(painted, QStringLiteral("Section4")).isEmpty(), page == 0);
        const QVector<PaintedControl> header = inBand(painted, QStringLiteral("Section2"));
        const QVector<PaintedControl> footer = inBand(painted, QStringLiteral("Section3"));
        QVERIFY(find(painted, QStringLiteral("Section2"), QStringLiteral("Label10")));
        QVERIFY(find(painted, QStringLiteral("Section3"), QStringLiteral("Label14")));
        // The lowest bottom of the page header's controls and the highest top of the page footer's
        // bound the detail lines; footerTop starts at the page height so that an empty footer
        // bounds nothing.
        qreal headerBottom = 0;
        for (const PaintedControl &control : header)
            headerBottom = std::max(headerBottom, control.box.bottom());
        qreal footerTop = PageFormat::Height;
        for (const PaintedControl &control : footer)
            footerTop = std::min(footerTop, control.box.top());
        QVERIFY(footerTop <= PageFormat::Height - PageFormat::BottomMargin);
        for (const PaintedControl &control : inBand(painted, QStringLiteral("Section1"))) {
            QVERIFY(control.box.top() >= headerBottom);
            QVERIFY(control.box.bottom() <= footerTop);
            // Text1 carries each line's number; gathered page by page, the numbers must run 1, 2,
            // … rows with none lost or doubled at a page break, and stay empty for no rows.
            if (control.control == QLatin1String("Text1"))
                numbers << control.text.toLongLong();
        }
    }
    QVector<qint64> expected(rows);
    std::iota(expected.begin(), expected.end(), 1);
    QCOMPARE(numbers, expected);
}

void TestReportRenderer::reportFooterMovesToANewPageWhenFull() {
    // A bare layout: 1000-twip detail lines and a 2000-twip report footer, with no page header or
    // footer height set here.
    ReportLayout layout(QStringLiteral("T"), 9000);
    layout.band(ReportLayout::BandKind::Detail).height = 1000;
    ReportBand &footer = layout.band(ReportLayout::BandKind::ReportFooter);
    footer.height = 2000;
    ReportControl total;
    total.name = QStringLiteral("Total");
    total.caption = QStringLiteral("پايان");
    total.geometry = QRect(0, 0, 3000, 400);
    footer.add(total);
    // 15 lines fill a page (15398 twips between the margins): the footer goes on.
    for (const auto &[rows, pages, footerPage] : {std::tuple{13, 1, 0}, {15, 2, 1}, {16, 2, 1}}) {
        // Worked: 13 lines take 13000 twips and 13000 + 2000 fits in 15398, so the footer stays on
        // page 0; 15 lines take 15000, leaving 398, so the footer starts page 1; with 16 the
        // sixteenth line goes to page 1 and the footer follows it there.
        MemorySource source = MemorySource::generated(rows);
        ReportRenderer renderer(layout, source);
        QVERIFY(renderer.paginate());
        QCOMPARE(renderer.pageCount(), pages);
        const QVector<PaintedControl> painted = paint(renderer, footerPage);
        // The footer's control is reported in band Section5 on the expected page.
        QVERIFY(find(painted, QStringLiteral("Section5"), QStringLiteral("Total")));
    }
}

void TestReportRenderer::rowNumbersCountTheShowing() {
    // Codes in no sorted order, one not numeric at all: Text1 must still count 1 to 5 by position
    // while Text2 shows each code where the source put it.
    QVector<QMap<QString, QString>> rows;
    for (const char *code : {"17", "3", "x", "100", "2"})
        rows.append({{QStringLiteral("Code"), QString::fromLatin1(code)}});
    for (int showing = 0; showing < 2; ++showing) {
        Report report = scoreListReport(clinic(false), std::make_unique<MemorySource>(rows));
        ReportRenderer renderer(report.layout(), report.source());
        QVERIFY(renderer.paginate());
        const QVector<PaintedControl> painted = paint(renderer, 0);
        QStringList numbers;
        QStringList codes;
        for (qint64 row = 1; row <= 5; ++row) {
            numbers
                << find(painted, QStringLiteral("Section1"), QStringLiteral("Text1"), row)->text;
            codes << find(painted, QStringLiteral("Section1"), QStringLiteral("Text2"), row)->text;
        }
        QCOMPARE(numbers, QStringList({"1", "2", "3", "4", "5"}));
        QCOMPARE(codes, QStringList({"17", "3", "x", "100", "2"}));
    }

    // A later page painted first still numbers by its place in the list.
    Report report =
        scoreListReport(clinic(false), std::make_unique<MemorySource>(MemorySource::generated(60)));
    ReportRenderer renderer(report.layout(), report.source());
    QVERIFY(renderer.paginate());
    // With 60 rows the pages hold 27, 31 and 2 lines, so page 2 starts at row 27 + 31 + 1 = 59; it
    // is painted before pages 0 and 1 ever were, so its number cannot come from a count carried
    // over from them.
    const QVector<PaintedControl> third = paint(renderer, 2);
    QCOMPARE(find(third, QStringLiteral("Section1"), QStringLiteral("Text1"), 59)->text,
             QStringLiteral("59"));
}

void TestReportRenderer::onlyThePageRowsAreRead() {
    // A raw pointer is kept before ownership moves into the report, so the test can read the
    // source's counters; it stays valid while the report lives.
    auto owned = std::make_unique<MemorySource>(MemorySource::generated(100000));
    MemorySource *source = owned.get();
    Report report = scoreListReport(clinic(false), std::move(owned));
    ReportRenderer renderer(report.layout(), report.source());
    QVERIFY(renderer.paginate());
    // One page plus the rounded-up quotient: (100000 − 27) / 31 = 99973 / 31 rounds up to 3225,
    // giving 3226 pages.
    QCOMPARE(renderer.pageCount(), 1 + (100000 - 27 + 30) / 31);
    // A page deep in the list, then the last one, which holds 100000 − 27 − 3224 × 31 = 29 rows.
    paint(renderer, 1500);
    paint(renderer, renderer.pageCount() - 1);
    // Two reads after pagination and two paints: the counted reads come only from painting, one
    // per page, and none may exceed a page's 31 rows.
    QCOMPARE(source->reads, 2);
    QVERIFY(source->largestRead <= 31);
}

void TestReportRenderer::textStaysInsideItsBox_data() {
    // Each row gives the caption, its box in twips, whether it may wrap, and the expected outcome:
    // elided or not, and whether the point size had to drop.
    QTest::addColumn<QString>("text");
    QTest::addColumn<QRect>("box");
    QTest::addColumn<bool>("wrap");
    QTest::addColumn<bool>("elided");
    QTest::addColumn<bool>("smaller");

    const QString name = QStringLiteral("محمدعلي");
    const QString longName = QStringLiteral("عبدالرحيم حسيني نژاد فيروزآبادي اصفهاني تبريزي");
    const QString longer = longName + QLatin1Char(' ') + longName + QLatin1Char(' ') + longName;
    QTest::newRow("fits") << name << QRect(0, 0, 2000, 300) << false << false << false;
    // A long name fits 3000 twips only at a smaller size; three copies of it in 1300 twips stay
    // too long even then and are elided.
    QTest::newRow("smaller to fit") << longName << QRect(0, 0, 3000, 300) << false << false << true;
    QTest::newRow("elided on one line")
        << longer << QRect(0, 0, 1300, 270) << false << true << true;
    QTest::newRow("wrapped") << longName << QRect(0, 0, 1500, 1200) << true << false << false;
    QTest::newRow("wrapped and elided")
        << longer + longer << QRect(0, 0, 1500, 600) << true << true << true;
    // Sixty copies of one character with no space between: wrapping finds no place to break, so
    // the text is shrunk and elided.
    QTest::newRow("one unbroken word")
        << QString(60, QChar(0x0645)) << QRect(0, 0, 1500, 600) << true << true << true;
    // Explicit CRLF breaks with a trailing one: with wrapping on, three lines fit 1343 twips at
    // full size, while seven lines in 700 twips without wrapping do not.
    QTest::newRow("lines of contacts") << QStringLiteral("تلفن: 1\r\nهمراه: 2\r\nايميل: 3\r\n")
                                       << QRect(0, 0, 4000, 1343) << true << false << false;
    QTest::newRow("more lines than room") << QStringLiteral("1\r\n2\r\n3\r\n4\r\n5\r\n6\r\n7\r\n")
                                          << QRect(0, 0, 4000, 700) << false << true << true;
}

void TestReportRenderer::textStaysInsideItsBox() {
    QFETCH(QString, text);
    QFETCH(QRect, box);
    QFETCH(bool, wrap);
    QFETCH(bool, elided);
    QFETCH(bool, smaller);
    ReportControl control;
    control.name = QStringLiteral("Value");
    control.caption = text;
    control.geometry = box;
    control.wrap = wrap;
    ReportLayout layout = oneText(control);
    MemorySource source;
    ReportRenderer renderer(layout, source);
    QVERIFY(renderer.paginate());
    // Pagination happens once; each case is then painted at three resolutions, from 15 twips per
    // pixel down to 1.2, and must come out the same at all of them.
    for (int dpi : {96, 300, 1200}) {
        const QVector<PaintedControl> painted = paint(renderer, 0, nullptr, dpi);
        const PaintedControl *value =
            find(painted, QStringLiteral("Section4"), QStringLiteral("Value"));
        QVERIFY(value);
        QVERIFY2(inside(*value), qPrintable(QStringLiteral("%1 dpi").arg(dpi)));
        QCOMPARE(value->elided, elided);
        // Smaller means the painted size fell below the control's own size, and it may never go
        // under the control's minimum.
        QCOMPARE(value->pointSize < control.pointSize, smaller);
        QVERIFY(value->pointSize >= control.minimumPointSize);
        // simplified() folds line breaks and runs of spaces into single spaces and trims the ends,
        // so wrapped or CRLF-broken text still compares equal to its caption when nothing was cut.
        if (!elided)
            QCOMPARE(value->shown.simplified(), text.simplified());
    }
}

void TestReportRenderer::rightToLeftTextEndsAtTheRight() {
    ReportControl control;
    control.name = QStringLiteral("Caption");
    control.caption = QStringLiteral("تحصيلات:");
    // A short caption in a 4000-twip box starting at x = 1000.
    control.geometry = QRect(1000, 100, 4000, 300);
    ReportLayout layout = oneText(control);
    MemorySource source;
    ReportRenderer renderer(layout, source);
    QVERIFY(renderer.paginate());
    QImage image;
    const PaintedControl *caption = nullptr;
    // Painted at 144 dpi, 10 twips per pixel, onto the test's own image.
    const QVector<PaintedControl> painted = paint(renderer, 0, &image, 144);
    caption = find(painted, QStringLiteral("Section4"), QStringLiteral("Caption"));
    QVERIFY(caption);
    // The ink's right edge lies within 60 twips, six pixels, of the box's right edge, and its left
    // edge more than 2000 twips in, so the caption sits in the box's right half.
    QVERIFY(std::abs(caption->inked.right() - caption->box.right()) < 60);
    QVERIFY(caption->inked.left() > caption->box.left() + 2000);

    // The ink agrees: dark pixels near the box's right end, none in its left half.
    const qreal scale = 144 / 1440.0;
    // Scans in pixels the columns from fromX to toX, both given in twips, over the box's height,
    // and reports whether any pixel has a grey level under 128.
    auto dark = [&](qreal fromX, qreal toX) {
        for (int x = int(fromX * scale); x < int(toX * scale); ++x)
            for (int y = int(caption->box.top() * scale); y < int(caption->box.bottom() * scale);
                 ++y)
                if (qGray(image.pixel(x, y)) < 128)
                    return true;
        return false;
    };
    // The last 400 twips of the box are 40 pixels at this scale.
    QVERIFY(dark(caption->box.right() - 400, caption->box.right()));
    QVERIFY(!dark(caption->box.left(), caption->box.center().x()));
}

void TestReportRenderer::longValueLeavesNeighboursUntouched() {
    const QString group = QStringLiteral("گروه مشاوره نوجوانان منطقه شمال تهران و حومه");
    // One row that sets only Group, with a value too long for its cell; the code and age cells get
    // no value of their own.
    QVector<QMap<QString, QString>> rows{{{QStringLiteral("Group"), group}}};
    Report report = scoreListReport(clinic(false), std::make_unique<MemorySource>(rows));
    ReportRenderer renderer(report.layout(), report.source());
    QVERIFY(renderer.paginate());
    QImage image;
    const int dpi = 200;
    const QVector<PaintedControl> painted = paint(renderer, 0, &image, dpi);
    // Text3 is the group cell of detail row 1; it must keep its glyphs inside its box by eliding.
    const PaintedControl *groupCell =
        find(painted, QStringLiteral("Section1"), QStringLiteral("Text3"), 1);
    QVERIFY(groupCell);
    QVERIFY(inside(*groupCell));
    QVERIFY(groupCell->elided);

    // The code and age cells beside it stay blank between their rules.
    const qreal scale = dpi / 1440.0;
    for (const char *neighbour : {"Text2", "Text4"}) {
        const PaintedControl *cell =
            find(painted, QStringLiteral("Section1"), QString::fromLatin1(neighbour), 1);
        QVERIFY(cell);
        const QRectF area(cell->box.left() * scale, cell->box.top() * scale,
                          cell->box.width() * scale, cell->box.height() * scale);
        // One pixel is left out on each side so the cell's rules are not counted; any grey of 200
        // or less inside means ink reached the neighbour.
        for (int x = int(area.left()) + 1; x < int(area.right()) - 1; ++x)
            for (int y = int(area.top()) + 1; y < int(area.bottom()) - 1; ++y)
                QVERIFY2(qGray(image.pixel(x, y)) > 200, neighbour);
    }
}

void TestReportRenderer::headingKeepsClearOfTheLogo() {
    // Run once with the logo and once without, each time with a long clinic name.
    for (bool logo : {true, false}) {
        ClinicParticulars particulars = clinic(logo);
        particulars.name = QStringLiteral("مرکز مشاوره و خدمات روانشناسي و توانبخشي آرامش انديشه "
                                          "شعبه مرکزي تهران");
        Report report = scoreListReport(particulars, std::make_unique<MemorySource>());
        ReportRenderer renderer(report.layout(), report.source());
        QVERIFY(renderer.paginate());
        const QVector<PaintedControl> painted = paint(renderer, 0);
        // Label9 holds the clinic name and Image4 the logo, both in the report header.
        const PaintedControl *name =
            find(painted, QStringLiteral("Section4"), QStringLiteral("Label9"));
        const PaintedControl *image =
            find(painted, QStringLiteral("Section4"), QStringLiteral("Image4"));
        QVERIFY(name);
        QVERIFY(inside(*name));
        QCOMPARE(bool(image), logo);
        // With a logo the name's box may not overlap it; without one the name's box is exactly
        // 9373 twips wide.
        if (logo)
            QVERIFY(!name->box.intersects(image->box));
        else
            QCOMPARE(name->box.width(), 9373.0);
    }
}

void TestReportRenderer::failedReadsAreReported() {
    auto owned = std::make_unique<MemorySource>(MemorySource::generated(10));
    // As above, the raw pointer lets the test reach the source after the report owns it.
    MemorySource *source = owned.get();
    Report report = scoreListReport(clinic(false), std::move(owned));
    ReportRenderer renderer(report.layout(), report.source());
    QVERIFY(renderer.paginate());
    // The failure is set only after a successful pagination, so the next reads fail with this
    // text.
    source->failure = QStringLiteral("disk I/O error");
    QImage image = blankPage();
    QPainter painter(&image);
    const Status page = renderer.paintPage(painter, 0);
    QVERIFY(!page);
    // The source's message comes back unchanged in the status.
    QCOMPARE(page.error(), QStringLiteral("disk I/O error"));
    // Paginating again reads the source too, and fails the same way.
    const Status counted = renderer.paginate();
    QVERIFY(!counted);
    // Ten rows fit within the first page's 27, so the report had a single page.
    QVERIFY(!renderer.paintPage(painter, 5)); // no such page
}

// QTEST_MAIN builds a GUI application object, which text painting through QPainter needs.
QTEST_MAIN(TestReportRenderer)
#include "tst_reportrenderer.moc"
