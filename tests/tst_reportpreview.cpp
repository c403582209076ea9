/*
 * Drives ReportPreview windows the way a user would and checks what they show, print and save. It
 * also checks the Word export, window capture and Qt translation helpers. init swaps the printer
 * list, the printer chooser and the URL opener for test hooks. ScriptedDialogs records every
 * message and feeds the file names the tests queue, so no real dialog appears. Previews opened
 * through show are tracked with QPointer so cleanup deletes those still alive, then puts the hooks
 * back. Score lists come from an in-memory source, and profiles from fixed particulars with a grey
 * sheet.
 */
#include "data/datacontrol.h"
#include "memorysource.h"
#include "pdftools.h"
#include "platform/desktop.h"
#include "platform/translation.h"
#include "programfixture.h"
#include "report/layouts.h"
#include "report/pageview.h"
#include "report/reportactions.h"
#include "report/reportpreview.h"
#include "report/reportrenderer.h"
#include "scripteddialogs.h"

#include <QAbstractButton>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QPointer>
#include <QPrinter>
#include <QProgressDialog>
#include <QSignalSpy>
#include <QSpinBox>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

using namespace kelvane;
using namespace kelvane::report;

namespace {

// Fixed particulars, so saved PDFs can be searched for the clinic name.
ClinicParticulars clinic() {
    ClinicParticulars particulars;
    particulars.name = QStringLiteral("مرکز مشاوره آرامش");
    particulars.address = QStringLiteral("تهران، خيابان وليعصر");
    particulars.contactLines = QStringLiteral("تلفن: 02188888888\r\n");
    return particulars;
}

// The in-memory source feeds the list without a database; at 27 rows on the first page and 31 on
// each after, 60 rows make 3 pages and 100 make 4.
std::unique_ptr<Report> scoreList(int rows) {
    return std::make_unique<Report>(
        scoreListReport(clinic(), std::make_unique<MemorySource>(MemorySource::generated(rows))));
}

// A one-page profile; unlike score lists it shows no CSV button.
std::unique_ptr<Report> profile() {
    TestTakerParticulars particulars;
    particulars.code = QStringLiteral("12");
    particulars.firstName = QStringLiteral("مريم");
    QImage sheet(790, 583, QImage::Format_RGB32);
    sheet.fill(Qt::lightGray);
    return std::make_unique<Report>(profileReport(clinic(), particulars, sheet));
}

// A missing control aborts the run with its name instead of leaving a null pointer for the test to
// dereference.
template <typename T> T *control(QWidget *window, const char *name) {
    T *widget = window->findChild<T *>(QString::fromLatin1(name));
    if (!widget)
        qFatal("no control %s", name);
    return widget;
}

// Only every second pixel in both directions is read, a quarter of the image, and one counts as
// dark when its grey level is under 100.
int darkPixels(const QImage &image) {
    int dark = 0;
    for (int y = 0; y < image.height(); y += 2)
        for (int x = 0; x < image.width(); x += 2)
            dark += qGray(image.pixel(x, y)) < 100;
    return dark;
}

} // namespace

class TestReportPreview : public QObject {
    Q_OBJECT

private slots:
    void init();
    void cleanup();

    void opensWithoutWaiting();
    void pagesAndZoom();
    void printWithoutPrinterSaysSo();
    void printsTheChosenPages();
    void savesPdf();
    void failedSaveIsReported();
    void longSaveCanBeStopped();
    void savesCsvOfScoreLists();
    void unreadableRowsAreShown();
    void scoreListKeepsTheRowsItWasShownWith();
    void wordExportOpensTheSavedDocument();
    void failedWordExportShowsTheError();
    void snapWindowIsTheWindowsPicture();
    void qtDialogsSpeakPersian();

private:
    std::unique_ptr<ProgramFixture> fixture;
    std::unique_ptr<ScriptedDialogs> dialogs;
    std::unique_ptr<QTemporaryDir> output;
    QList<QUrl> opened;
    QList<QPointer<ReportPreview>> previews;

    // A preview that deleted itself on close turns its QPointer null, which cleanup relies on.
    ReportPreview *show(std::unique_ptr<Report> report) {
        ReportPreview *preview = ReportPreview::open(std::move(report));
        previews << preview;
        return preview;
    }
};

void TestReportPreview::init() {
    fixture = std::make_unique<ProgramFixture>();
    dialogs = std::make_unique<ScriptedDialogs>();
    output = std::make_unique<QTemporaryDir>();
    opened.clear();
    // Opened URLs are recorded rather than opened, so tests can compare them.
    Desktop::setUrlHandler([this](const QUrl &url) { opened << url; });
    // No printers by default, and any call to the chooser aborts the run, so a test that reaches
    // the print dialog unexpectedly fails at once.
    ReportPreview::setPrinterList([] { return QStringList(); });
    ReportPreview::setPrinterChooser([](QPrinter *, QWidget *) {
        qFatal("no printer dialog expected");
        return false;
    });
}

void TestReportPreview::cleanup() {
    // Deleting a null pointer does nothing, so previews that already closed themselves are
    // skipped.
    for (const QPointer<ReportPreview> &preview : std::as_const(previews))
        delete preview.data();
    previews.clear();
    // Hooks go back to their defaults before the fixture is released, so the next test starts
    // clean.
    Desktop::setUrlHandler(nullptr);
    ReportPreview::setPrinterList(nullptr);
    ReportPreview::setPrinterChooser(nullptr);
    dialogs.reset();
    fixture.reset();
}

void TestReportPreview::opensWithoutWaiting() {
    ReportPreview *list = show(scoreList(60));
    QVERIFY(list->isVisible());
    QVERIFY(list->testAttribute(Qt::WA_DeleteOnClose));
    // 60 rows fill 27 + 31 + 2 lines, hence three pages.
    QCOMPARE(list->pageCount(), 3);
    QCOMPARE(control<QLabel>(list, "pageCountLabel")->text(), QStringLiteral("از 3"));
    QVERIFY(control<QAbstractButton>(list, "csvButton")->isVisibleTo(list));
    QVERIFY(list->windowTitle().contains(QStringLiteral("گزارش نتيجه تست هوش چندگانه گاردنر")));
    QCOMPARE(list->layoutDirection(), Qt::RightToLeft);

    ReportPreview *sheet = show(profile());
    QCOMPARE(sheet->pageCount(), 1);
    QVERIFY(!control<QAbstractButton>(sheet, "csvButton")->isVisibleTo(sheet));

    // Closing lets the window go and says so.
    QSignalSpy closed(sheet, &ReportPreview::closed);
    control<QAbstractButton>(sheet, "closeButton")->click();
    QCOMPARE(closed.count(), 1);
    // WA_DeleteOnClose deletes the window later in the event loop, so QTRY waits for the pointer
    // to turn null.
    QTRY_VERIFY(previews.last().isNull());
}

void TestReportPreview::pagesAndZoom() {
    ReportPreview *preview = show(scoreList(100));
    preview->resize(900, 700);
    // Waiting for exposure gives the viewport its real width before the fitted zoom is checked.
    QVERIFY(QTest::qWaitForWindowExposed(preview));
    PageView *pages = preview->pageView();
    auto *pageBox = control<QSpinBox>(preview, "pageBox");
    QCOMPARE(pageBox->value(), 1);
    QVERIFY(!control<QAbstractButton>(preview, "previousPageButton")->isEnabled());

    control<QAbstractButton>(preview, "nextPageButton")->click();
    // currentPage counts from 0 while the spin box counts from 1.
    QCOMPARE(pages->currentPage(), 1);
    QCOMPARE(pageBox->value(), 2);
    control<QAbstractButton>(preview, "lastPageButton")->click();
    QCOMPARE(pageBox->value(), 4);
    QVERIFY(!control<QAbstractButton>(preview, "nextPageButton")->isEnabled());
    pageBox->setValue(3);
    QCOMPARE(pages->currentPage(), 2);

    // The page fills the view's width at first; the buttons zoom by steps.
    QVERIFY(pages->pageSize().width() <= pages->viewport()->width());
    // The fitted page is at most as wide as the viewport and less than 60 pixels narrower.
    QVERIFY(pages->pageSize().width() > pages->viewport()->width() - 60);
    const qreal fitted = pages->zoom();
    control<QAbstractButton>(preview, "zoomInButton")->click();
    // Zooming in multiplies by 1.25, and the combo box shows the result as its placeholder: a
    // fitted zoom of 0.8 would read 100%.
    QVERIFY(qFuzzyCompare(pages->zoom(), fitted * 1.25));
    QCOMPARE(pages->currentPage(), 2); // zooming keeps the page in view
    auto *zoomBox = control<QComboBox>(preview, "zoomBox");
    QCOMPARE(zoomBox->placeholderText(), QStringLiteral("%1%").arg(qRound(fitted * 125)));
    const int hundred = zoomBox->findText(QStringLiteral("100%"));
    QVERIFY(hundred >= 0);
    zoomBox->activated(hundred);
    QCOMPARE(pages->zoom(), 1.0);
    // At 100% the page takes PageFormat's size at 96 pixels per inch.
    QCOMPARE(pages->pageSize(), PageFormat::pixels(96));
    // Page index 2 must be drawn with text, over 1000 dark pixels among those sampled.
    QVERIFY(darkPixels(pages->pageImage(2)) > 1000);
}

void TestReportPreview::printWithoutPrinterSaysSo() {
    ReportPreview *preview = show(scoreList(5));
    // With the empty printer list the click shows one message and never reaches the chooser, which
    // would abort the run.
    control<QAbstractButton>(preview, "printButton")->click();
    QCOMPARE(dialogs->entries().size(), 1);
    const ScriptedDialogs::Entry &entry = dialogs->entries().first();
    QCOMPARE(entry.title, QStringLiteral("چاپ"));
    QVERIFY(entry.text.contains(QStringLiteral("هيچ چاپگري روي اين رايانه نصب نشده است")));
    QVERIFY(entry.rightToLeft);
}

void TestReportPreview::printsTheChosenPages() {
    const QString printed = output->filePath(QStringLiteral("printed.pdf"));
    ReportPreview::setPrinterList([] { return QStringList{QStringLiteral("Office")}; });
    ReportPreview::setPrinterChooser([&](QPrinter *printer, QWidget *) {
        // As a user choosing pages 2 to 3 on a printer that writes into a file.
        printer->setOutputFileName(printed);
        printer->setPrintRange(QPrinter::PageRange);
        printer->setFromTo(2, 3);
        return true;
    });
    ReportPreview *preview = show(scoreList(100));
    control<QAbstractButton>(preview, "printButton")->click();
    // No message box appears, because the print goes straight to the chosen file.
    QVERIFY(dialogs->entries().isEmpty());
    QCOMPARE(pdftools::pageCount(printed), 2);
    const QString text = pdftools::text(printed);
    // Page 1 holds rows 1 to 27, so the two printed pages begin with row 28 and row 27 must be
    // absent.
    QVERIFY(text.contains(QStringLiteral("Code28")));
    QVERIFY(!text.contains(QStringLiteral("Code27")));
}

void TestReportPreview::savesPdf() {
    ReportPreview *preview = show(scoreList(60));
    const QString chosen = output->filePath(QStringLiteral("فهرست"));
    dialogs->pushFile(chosen); // typed without an extension
    control<QAbstractButton>(preview, "pdfButton")->click();
    // The extension is added to the typed name, and 60 rows give three pages.
    QCOMPARE(pdftools::pageCount(chosen + QStringLiteral(".pdf")), 3);
    QVERIFY(pdftools::collapsed(pdftools::text(chosen + QStringLiteral(".pdf")))
                .contains(pdftools::normalised(clinic().name)));
    QCOMPARE(dialogs->timedTexts(), QStringList{QStringLiteral("فايل PDF ذخيره شد")});

    // A cancelled file dialog writes nothing and says nothing.
    dialogs->clear();
    // With no file queued the scripted save dialog comes back cancelled, so it is the only entry
    // recorded.
    control<QAbstractButton>(preview, "pdfButton")->click();
    QCOMPARE(dialogs->entries().size(), 1);
    QCOMPARE(dialogs->entries().first().kind, ScriptedDialogs::Kind::SaveFile);
}

void TestReportPreview::failedSaveIsReported() {
    ReportPreview *preview = show(profile());
    // The missing folder does not exist, so writing fails and no file may appear.
    const QString impossible = output->filePath(QStringLiteral("missing/profile.pdf"));
    dialogs->pushFile(impossible);
    control<QAbstractButton>(preview, "pdfButton")->click();
    QVERIFY(dialogs->timedTexts().isEmpty());
    const ScriptedDialogs::Entry &error = dialogs->entries().last();
    QCOMPARE(error.title, QStringLiteral("خطا"));
    QVERIFY(error.text.contains(QDir::toNativeSeparators(impossible)));
    QVERIFY(!QFile::exists(impossible));
}

void TestReportPreview::longSaveCanBeStopped() {
    // 100000 rows keep the save running long enough for the timer to fire while the click has not
    // yet returned.
    ReportPreview *preview = show(scoreList(100000));
    const QString chosen = output->filePath(QStringLiteral("long.pdf"));
    dialogs->pushFile(chosen);
    // Once the progress box is up: the window refuses to close, then the user stops the run.
    bool refusedClose = false;
    bool stopped = false;
    QTimer watch;
    connect(&watch, &QTimer::timeout, this, [&] {
        auto *progress = preview->findChild<QProgressDialog *>(QStringLiteral("progressDialog"));
        // stopped makes the check act only once; later ticks return early.
        if (!progress || !progress->isVisible() || stopped)
            return;
        QVERIFY(progress->isEnabled());
        // A refused close is one that returns false and leaves the window visible.
        refusedClose = !preview->close() && preview->isVisible();
        progress->cancel();
        stopped = true;
    });
    watch.start(50);
    control<QAbstractButton>(preview, "pdfButton")->click();
    watch.stop();
    QVERIFY(stopped);
    QVERIFY(refusedClose);
    // After the cancel no partial file is left and no success text is shown, and closing is
    // allowed again.
    QVERIFY(!QFile::exists(chosen));
    QVERIFY(dialogs->timedTexts().isEmpty());
    QVERIFY(preview->close());
}

void TestReportPreview::savesCsvOfScoreLists() {
    ReportPreview *preview = show(scoreList(3));
    const QString chosen = output->filePath(QStringLiteral("list.csv"));
    dialogs->pushFile(chosen);
    control<QAbstractButton>(preview, "csvButton")->click();
    QFile file(chosen);
    QVERIFY(file.open(QIODevice::ReadOnly));
    const QByteArray bytes = file.readAll();
    // The file starts with the UTF-8 byte order mark, then the captions joined by commas and a
    // CRLF.
    QVERIFY(bytes.startsWith("\xEF\xBB\xBF" + scoreListCaptions().join(',').toUtf8() + "\r\n"));
    // The header plus three rows, each ended by CRLF, gives four.
    QCOMPARE(bytes.count("\r\n"), 4);
    QCOMPARE(dialogs->timedTexts(), QStringList{QStringLiteral("فايل CSV ذخيره شد")});
}

void TestReportPreview::unreadableRowsAreShown() {
    auto source = std::make_unique<MemorySource>(MemorySource::generated(10));
    // A source failure must reach both the error label and the page itself.
    source->failure = QStringLiteral("disk I/O error");
    ReportPreview *preview =
        show(std::make_unique<Report>(scoreListReport(clinic(), std::move(source))));
    auto *error = control<QLabel>(preview, "errorLabel");
    QVERIFY(error->isVisibleTo(preview));
    QVERIFY(error->text().contains(QStringLiteral("disk I/O error")));
    // The page says it could not be read instead of showing an empty list.
    const QImage page = preview->pageView()->pageImage(0);
    // Reddish pixels are counted on a quarter sample; more than 20 shows the error drawn on the
    // page.
    int red = 0;
    for (int y = 0; y < page.height(); y += 2)
        for (int x = 0; x < page.width(); x += 2)
            red += QColor(page.pixel(x, y)).red() > 100 && QColor(page.pixel(x, y)).green() < 60;
    QVERIFY(red > 20);

    // Saving it fails with the reason rather than writing an empty list.
    const QString chosen = output->filePath(QStringLiteral("empty.pdf"));
    dialogs->pushFile(chosen);
    control<QAbstractButton>(preview, "pdfButton")->click();
    QVERIFY(!QFile::exists(chosen));
    QVERIFY(dialogs->entries().last().text.contains(QStringLiteral("disk I/O error")));
}

void TestReportPreview::scoreListKeepsTheRowsItWasShownWith() {
    for (int i = 1; i <= 4; ++i)
        fixture->addTestTaker(QString::number(i), {{QStringLiteral("Group"), i % 2 ? "A" : "B"}});
    DataControl directory(fixture->mainDatabase(), QStringLiteral("IDE"));
    QVERIFY(directory.open());
    QVERIFY(directory.setFilter(QStringLiteral("Group"), QStringLiteral("B")));
    // ShowScoreList opens the window without show, so it is added to previews by hand for cleanup.
    ReportPreview *preview = ShowScoreList(clinic(), directory);
    previews << preview;
    // The directory reads its rows again after the list is shown, yet the report's source still
    // counts the two rows it was shown with.
    QVERIFY(directory.refresh());
    qint64 rows = 0;
    QVERIFY(preview->report().source().rowCount(&rows));
    QCOMPARE(rows, qint64(2));
}

void TestReportPreview::wordExportOpensTheSavedDocument() {
    QImage captured(800, 600, QImage::Format_RGB32);
    captured.fill(Qt::white);
    const QString particulars = QStringLiteral("كدآزمودني:12 -  نام: مريم");
    QVERIFY(ExportProfileToWord(nullptr, captured, particulars, output->path()));
    const QString document = QDir(output->path()).absoluteFilePath(QStringLiteral("Gardner.docx"));
    // Exactly one URL is opened, the saved document.
    QCOMPARE(opened, QList<QUrl>{QUrl::fromLocalFile(document)});
    QVERIFY(QFile::exists(document));
    // The captured picture is also written as a bitmap under the fixture's path.
    QVERIFY(QFile::exists(QDir(fixture->path()).filePath(QStringLiteral("GardnerProfile.bmp"))));
    QCOMPARE(dialogs->entries().size(), 1);
    const ScriptedDialogs::Entry &message = dialogs->entries().first();
    QCOMPARE(message.title, QStringLiteral("پيام"));
    QCOMPARE(message.icon, DialogService::Icon::Information);
    QCOMPARE(message.text, QStringLiteral(": فايل شما\r\n\r\n") +
                               QDir::toNativeSeparators(document) +
                               QStringLiteral("\r\n\r\n. ساخته شد"));

    // The first name held open by a word processor: the next free one is written and named.
    QFile lock(QDir(output->path()).filePath(QStringLiteral(".~lock.Gardner.docx#")));
    QVERIFY(lock.open(QIODevice::WriteOnly));
    QVERIFY(ExportProfileToWord(nullptr, captured, particulars, output->path()));
    // The next free name adds (2) before the extension, and both the opened file and the message
    // use it.
    QVERIFY(opened.last().toLocalFile().endsWith(QStringLiteral("Gardner (2).docx")));
    QVERIFY(dialogs->entries().last().text.contains(QStringLiteral("Gardner (2).docx")));
}

void TestReportPreview::failedWordExportShowsTheError() {
    QFile notAFolder(output->filePath(QStringLiteral("file")));
    QVERIFY(notAFolder.open(QIODevice::WriteOnly));
    notAFolder.close();
    // A plain file given as the folder makes the export fail: nothing is opened and one error is
    // shown without the success text.
    QVERIFY(!ExportProfileToWord(nullptr, QImage(100, 100, QImage::Format_RGB32),
                                 QStringLiteral("x"), notAFolder.fileName()));
    QVERIFY(opened.isEmpty());
    QCOMPARE(dialogs->entries().size(), 1);
    QCOMPARE(dialogs->entries().first().title, QStringLiteral("خطا"));
    QVERIFY(!dialogs->entries().first().text.contains(QStringLiteral("ساخته شد")));
}

void TestReportPreview::snapWindowIsTheWindowsPicture() {
    QWidget window;
    window.setFixedSize(200, 120);
    QPalette palette = window.palette();
    palette.setColor(QPalette::Window, QColor(128, 0, 128));
    window.setPalette(palette);
    window.setAutoFillBackground(true);
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    const QImage picture = SnapWindow(&window);
    // SnapWindow returns device pixels, so its size is the widget's size times devicePixelRatio.
    QCOMPARE(picture.size(), QSize(200, 120) * window.devicePixelRatio());
    QCOMPARE(QColor(picture.pixel(10, 10)), QColor(128, 0, 128));
}

void TestReportPreview::qtDialogsSpeakPersian() {
    // A second install must still report a non-empty result.
    QVERIFY(!installQtTranslation().isEmpty());
    QVERIFY(!installQtTranslation().isEmpty()); // once is enough
    // Strings of Qt's own dialogs come back translated once the translation is installed.
    QCOMPARE(QCoreApplication::translate("QPrintDialog", "Print"), QStringLiteral("چاپ"));
    QCOMPARE(QCoreApplication::translate("QPlatformTheme", "Cancel"), QStringLiteral("انصراف"));
}

QTEST_MAIN(TestReportPreview)
#include "tst_reportpreview.moc"
