/*
 * Builds profile and score-list reports from fixture data, writes each to a PDF in a temporary
 * folder and checks the extracted text for the expected words. Each test first fills a fresh
 * ProgramFixture database or takes the sample particulars. It then builds a Report with
 * profileReport or scoreListReport and hands it to pdfOf. pdftools gives back the page count, the
 * image count and the text. Text checks use has, which needs the words together and in order, or
 * hasWords, which accepts each word anywhere.
 */
#include "data/datacontrol.h"
#include "data/schema.h"
#include "pdftools.h"
#include "programfixture.h"
#include "report/layouts.h"
#include "report/reportrenderer.h"
#include "samples.h"

#include <QImage>
#include <QPainter>
#include <QTemporaryDir>
#include <QTest>

using namespace kelvane;
using namespace kelvane::report;

namespace {

ClinicParticulars clinic(bool logo) {
    return sampleClinic(logo);
}

// A white picture with one filled band, so the profile page embeds a picture that is not blank; it
// is the one image a profile PDF holds when no logo is ticked.
QImage sheet() {
    QImage image(790, 583, QImage::Format_RGB32);
    image.fill(Qt::white);
    QPainter painter(&image);
    painter.fillRect(200, 180, 300, 20, QColor(128, 0, 128));
    return image;
}

// Eight distinct scores per test-taker, so their order shows: scale k of row r is 10 + r + k.
QMap<QString, QString> scoresOf(int row, const QString &group) {
    // Age is 20 + row, so for row 2 the age is 22 and the scales read 12 to 19; group, sex and
    // status are the same for every row of one call.
    QMap<QString, QString> fields{{QStringLiteral("Group"), group},
                                  {QStringLiteral("Sen"), QString::number(20 + row)},
                                  {QStringLiteral("Jens"), QStringLiteral("زن")},
                                  {QStringLiteral("Taahol"), QStringLiteral("متاهل")}};
    // Scales are filled in the order schema::scoreFields returns them, which is the column order
    // the score-list test reads them back in.
    const QStringList scales = schema::scoreFields();
    for (int k = 0; k < scales.size(); ++k)
        fields.insert(scales.at(k), QString::number(10 + row + k));
    return fields;
}

// The text of the pages as one line of words.
QString words(const QString &pdf, int first = 0, int last = 0) {
    return pdftools::collapsed(pdftools::text(pdf, first, last));
}

bool has(const QString &text, const QString &wanted) {
    // The wanted text is normalised and collapsed like the page text, then found as one run, so
    // its words must stand together and in this order.
    return text.contains(pdftools::collapsed(pdftools::normalised(wanted)));
}

// pdftotext puts neutral marks (colon, Persian comma) of right-to-left lines where its own
// reordering takes them: compare the words alone.
QString bare(const QString &text) {
    QString result = text;
    result.remove(QLatin1Char(':'));
    result.remove(QChar(0x060C));
    return pdftools::collapsed(result);
}

bool hasWords(const QString &text, const QString &wanted) {
    // Each word is searched on its own after both sides lose colons and Persian commas, so the
    // words may appear apart and in any order, and a label still matches when the extractor moved
    // its colon.
    const QStringList words = bare(pdftools::normalised(wanted)).split(QLatin1Char(' '));
    const QString haystack = bare(text);
    for (const QString &word : words) {
        if (!haystack.contains(word))
            return false;
    }
    return true;
}

} // namespace

class TestReportLayouts : public QObject {
    Q_OBJECT

private slots:
    // A fresh fixture for each test keeps added test-takers from leaking into the next test; the
    // output folder lives as long as the test object, so profile.pdf is overwritten by the second
    // data row.
    void init() {
        fixture = std::make_unique<ProgramFixture>();
        QVERIFY(output.isValid());
    }
    void cleanup() { fixture.reset(); }

    void profileToPdf_data();
    void profileToPdf();
    void scoreListToPdf();
    void longListHasItsCaptionsOnEveryPage();
    void groupList();

private:
    // Writes the report's layout and source under the temporary folder; on failure the error goes
    // to the test log and an empty path comes back, which every caller checks before reading
    // pages.
    QString pdfOf(Report &report, const QString &name) {
        const QString path = output.filePath(name);
        const Status written = writePdf(report.layout(), report.source(), path, report.title());
        if (!written)
            qWarning("%s", qPrintable(written.error()));
        return written ? path : QString();
    }

    std::unique_ptr<ProgramFixture> fixture;
    QTemporaryDir output;
};

void TestReportLayouts::profileToPdf_data() {
    QTest::addColumn<bool>("logo");
    QTest::newRow("logo ticked") << true;
    QTest::newRow("logo not ticked") << false;
}

void TestReportLayouts::profileToPdf() {
    QFETCH(bool, logo);
    // With the logo ticked the PDF holds two images, the logo and the sheet; without it only the
    // sheet.
    Report report = profileReport(clinic(logo), sampleTestTaker(), sheet());
    const QString pdf = pdfOf(report, QStringLiteral("profile.pdf"));
    QVERIFY(!pdf.isEmpty());
    QCOMPARE(pdftools::pageCount(pdf), 1);
    QCOMPARE(pdftools::imageCount(pdf), logo ? 2 : 1);

    // hasWords is used because labels end in colons that the extractor may move; every label,
    // particular and contact line must appear somewhere on the single page.
    const QString text = words(pdf);
    const TestTakerParticulars p = sampleTestTaker();
    for (const QString &wanted : {clinic(logo).name,
                                  QStringLiteral("نرم افزار تست هوش چندگانه گاردنر"),
                                  QStringLiteral("كدآزمودني:"),
                                  QStringLiteral("گروه:"),
                                  QStringLiteral("نام:"),
                                  QStringLiteral("نام خانوادگي:"),
                                  QStringLiteral("جنس:"),
                                  QStringLiteral("سن:"),
                                  QStringLiteral("تاهل:"),
                                  QStringLiteral("تحصيلات:"),
                                  QStringLiteral("تاريخ اجراي آزمون:"),
                                  p.code,
                                  p.firstName,
                                  p.familyName,
                                  p.sex,
                                  p.age,
                                  p.maritalStatus,
                                  p.education,
                                  p.date,
                                  QStringLiteral("تهران، خيابان وليعصر"),
                                  QStringLiteral("02188888888"),
                                  QStringLiteral("info@example.com")})
        QVERIFY2(hasWords(text, wanted), qPrintable(wanted + QStringLiteral(" in: ") + text));
}

void TestReportLayouts::scoreListToPdf() {
    // Codes that do not count 1 … 5, in stored order.
    const QStringList codes{QStringLiteral("17"), QStringLiteral("3"), QStringLiteral("x"),
                            QStringLiteral("100"), QStringLiteral("2")};
    // Row r gets age 20 + r and scores from 10 + r upwards, so every printed line differs from the
    // others.
    for (int row = 0; row < codes.size(); ++row)
        fixture->addTestTaker(codes.at(row), scoresOf(row, QStringLiteral("A")));
    // The scoring window's source, filtered to one test-taker, is read again for the list.
    DataControl window(fixture->mainDatabase(), QStringLiteral("IDE"));
    QVERIFY(window.open());
    QVERIFY(window.setFilter(QStringLiteral("Code"), QStringLiteral("3")));
    QVERIFY(window.refresh());
    // The report is built while the window shows only code 3, and the filter is set again
    // afterwards; the PDF is still expected to list all five stored rows.
    Report report = scoreListReport(clinic(false), window);
    QVERIFY(window.setFilter(QStringLiteral("Code"), QStringLiteral("3")));

    const QString pdf = pdfOf(report, QStringLiteral("list.pdf"));
    QVERIFY(!pdf.isEmpty());
    QCOMPARE(pdftools::pageCount(pdf), 1);
    QCOMPARE(pdftools::imageCount(pdf), 0);
    const QString text = words(pdf);
    QVERIFY(has(text, clinic(false).name));
    QVERIFY(has(text, QStringLiteral("گزارش نتيجه تست هوش چندگانه گاردنر")));
    for (const QString &caption : scoreListCaptions())
        QVERIFY2(has(text, caption), qPrintable(caption));

    // Each line reads from the right: its number, the code, group, age, sex, status, then
    // the eight scores in scale order.
    for (int row = 0; row < codes.size(); ++row) {
        // For row 1 the expected run is 2 3 A 21, sex, status, then 11 to 18; the running number
        // and the code differ because the codes do not count from 1.
        QStringList line{QString::number(row + 1),  codes.at(row),        QStringLiteral("A"),
                         QString::number(20 + row), QStringLiteral("زن"), QStringLiteral("متاهل")};
        for (int k = 0; k < 8; ++k)
            line << QString::number(10 + row + k);
        QVERIFY2(has(text, line.join(QLatin1Char(' '))), qPrintable(line.join(' ')));
    }
}

void TestReportLayouts::longListHasItsCaptionsOnEveryPage() {
    // Codes run down from 5000 to 4901 and the scores repeat every 30 rows, so line n carries code
    // 5001 − n.
    for (int row = 0; row < 100; ++row)
        fixture->addTestTaker(QString::number(5000 - row), scoresOf(row % 30, QStringLiteral("A")));
    auto source = TableSource::open(fixture->mainDatabase(), QStringLiteral("IDE"));
    Report report = scoreListReport(clinic(true), std::move(source));
    const QString pdf = pdfOf(report, QStringLiteral("long.pdf"));
    QVERIFY(!pdf.isEmpty());
    // 27 lines under the heading, then 31 a page.
    QCOMPARE(pdftools::pageCount(pdf), 4);
    QCOMPARE(pdftools::imageCount(pdf), 1); // the logo heads the first page only
    // 27 lines, then 31 and 31, put the first lines at 1, 28, 59 and 90, and the last page keeps
    // the other 11; page 2 must therefore open with 28 4973 A.
    const int firstLine[] = {1, 28, 59, 90};
    for (int page = 1; page <= 4; ++page) {
        const QString text = words(pdf, page, page);
        // The clinic name heads only the first page, while the captions and the address repeat on
        // each page.
        QCOMPARE(has(text, clinic(true).name), page == 1);
        for (const QString &caption : scoreListCaptions())
            QVERIFY2(has(text, caption),
                     qPrintable(QStringLiteral("page %1: ").arg(page) + caption));
        const int first = firstLine[page - 1];
        QVERIFY(has(text, QStringLiteral("%1 %2 A").arg(first).arg(5000 - first + 1)));
        QVERIFY(hasWords(text, clinic(true).address));
    }
}

void TestReportLayouts::groupList() {
    // Odd rows go to the second group, so codes 2, 4 and 6 belong to it.
    for (int row = 0; row < 6; ++row)
        fixture->addTestTaker(
            QString::number(row + 1),
            scoresOf(row, row % 2 ? QStringLiteral("گروه ب") : QStringLiteral("گروه الف")));
    DataControl directory(fixture->mainDatabase(), QStringLiteral("IDE"));
    QVERIFY(directory.open());
    QVERIFY(directory.setFilter(QStringLiteral("Group"), QStringLiteral("گروه ب")));
    // The report is made while the directory is filtered and the directory refreshes afterwards,
    // so the PDF must hold only the rows that the filter matched.
    Report report = scoreListReport(clinic(false), directory);
    QVERIFY(directory.refresh()); // the directory reads its list again after showing
    const QString pdf = pdfOf(report, QStringLiteral("group.pdf"));
    QVERIFY(!pdf.isEmpty());
    const QString text = words(pdf);
    QVERIFY(has(text, clinic(false).name));
    for (int row = 0; row < 6; ++row) {
        const QString line = QStringLiteral("%1 %2 %3")
                                 .arg((row + 1) / 2)
                                 .arg(row + 1)
                                 .arg(QStringLiteral("گروه ب"));
        QCOMPARE(has(text, line), row % 2 == 1);
    }
    QVERIFY(!has(text, QStringLiteral("گروه الف")));
}

QTEST_MAIN(TestReportLayouts)
#include "tst_reportlayouts.moc"
