// The printouts and the Word export as a user reaches them: through the profile sheet, the
// scoring window and the directory, their named commands, the scripted dialogs and the desktop
// recorder.
#include "app/frm1.h"
#include "app/mainwindowhost.h"
#include "app/navigation.h"
#include "controls.h"
#include "data/datacontrolmodel.h"
#include "documents.h"
#include "pdftools.h"
#include "platform/desktop.h"
#include "platform/programfolder.h"
#include "programfixture.h"
#include "report/layouts.h"
#include "report/reportpreview.h"
#include "report/reportrenderer.h"
#include "scoring/frmklid.h"
#include "scoring/frmp.h"
#include "scripteddialogs.h"
#include "testing/frmcode.h"

#include <QApplication>
#include <QClipboard>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QFrame>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QPointer>
#include <QPushButton>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

using namespace kelvane;

namespace {

// Clinic particulars written into the Theme table in init and expected back in report captions and
// in the PDF text.
const QString ClinicName = QStringLiteral("مرکز مشاوره و روانشناسي آرامش");
const QString ClinicAddress = QStringLiteral("تهران خيابان وليعصر پلاک 12");
const QString Phone = QStringLiteral("تلفن 02188776655");
const QString Mail = QStringLiteral("info@aramesh.ir");
// Captures are compared against these exact colours: the checks below look for blue inside the
// clinic name label and for purple across the command bar.
const QColor Blue(0, 0, 255);
const QColor Purple(128, 0, 128);

// Each field is a UTF-8 literal, converted with QString::fromUtf8 when the test-takers are added.
struct Person {
    const char *code, *first, *last, *group;
};
// Stored in this order, codes out of order.
const Person People[] = {
    {"7", "مريم", "احمدي", "C"}, {"3", "علي", "کريمي", "A"},  {"12", "سارا", "رضايي", "C"},
    {"5", "رضا", "حسيني", "B"},  {"40", "مينا", "نوري", "C"},
};

// Lines 1 … n of a shown list: the number printed in the first column and the code beside it.
QList<QPair<QString, QString>> listedLines(report::Report &report) {
    // Paginates the report and paints each page into an offscreen image only to collect its
    // PaintedControl records; if pagination or any page's paint fails, the result is an empty
    // list.
    report::ReportRenderer renderer(report.layout(), report.source());
    if (!renderer.paginate())
        return {};
    QList<QPair<QString, QString>> lines;
    for (int page = 0; page < renderer.pageCount(); ++page) {
        QImage image(report::PageFormat::pixels(48), QImage::Format_RGB32);
        QPainter painter(&image);
        QVector<report::PaintedControl> painted;
        if (!renderer.paintPage(painter, page, &painted))
            return {};
        // Text1 and Text2 of one row are paired by row number; the hash has no order, so rows are
        // sorted before appending, which keeps the lines in printed order across pages.
        QHash<qint64, QPair<QString, QString>> byRow;
        for (const report::PaintedControl &control : std::as_const(painted)) {
            if (control.control == QLatin1String("Text1"))
                byRow[control.rowNumber].first = control.text;
            else if (control.control == QLatin1String("Text2"))
                byRow[control.rowNumber].second = control.text;
        }
        QList<qint64> rows = byRow.keys();
        std::sort(rows.begin(), rows.end());
        for (qint64 row : rows)
            lines << byRow.value(row);
    }
    return lines;
}

// The expected form of listedLines: each code paired with its 1-based position, e.g. {"7", "3"}
// gives ("1", "7") and ("2", "3").
QList<QPair<QString, QString>> numbered(const QStringList &codes) {
    QList<QPair<QString, QString>> lines;
    for (int i = 0; i < codes.size(); ++i)
        lines << qMakePair(QString::number(i + 1), codes.at(i));
    return lines;
}

// Pixels of the colour inside the rectangle; or, with `other`, of any other colour.
int pixelsOf(const QImage &image, const QRect &rect, const QColor &colour, bool other = false) {
    // Counting stops at the image edges, so a rectangle reaching past the image counts only its
    // part inside; with other false a pixel counts when it equals colour, with other true when it
    // differs.
    int found = 0;
    for (int y = rect.top(); y <= rect.bottom() && y < image.height(); ++y)
        for (int x = rect.left(); x <= rect.right() && x < image.width(); ++x)
            found += (image.pixelColor(x, y) == colour) != other;
    return found;
}

// A control's rectangle in the pixels of a capture of its window.
QRect inCapture(const QWidget *control, const QImage &capture) {
    // The control's top left is mapped into its window and then scaled by the capture's device
    // pixel ratio; e.g. at ratio 2 a control at (10, 20) sized 30x40 becomes (20, 40) sized 60x80.
    const QRect logical(control->mapTo(control->window(), QPoint(0, 0)), control->size());
    const qreal ratio = capture.devicePixelRatio();
    return QRect((QPointF(logical.topLeft()) * ratio).toPoint(),
                 (QSizeF(logical.size()) * ratio).toSize());
}

} // namespace

// Each test starts from a fixture database filled in init and ends in cleanup, which deletes every
// window the test may have opened and restores the desktop and printer hooks.
class TestPrintouts : public QObject {
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void cleanup();

    void printedProfile_data();
    void printedProfile();
    void wordExport();
    void failedWordExportIsNoSuccess();
    void closedDuringThePause_data();
    void closedDuringThePause();
    void listOfAll_data();
    void listOfAll();
    void listOfOneGroup_data();
    void listOfOneGroup();
    void emptyGroupIsRefused();

private:
    Frmp *openSheet(const QString &code);
    QList<ReportPreview *> previews() const;
    ReportPreview *onlyPreview() const;
    void verifySheetWhole(Frmp *sheet);
    // The Documents folder inside the temporary home, which initTestCase makes the user's home.
    QString documents() const { return QDir(m_home.path()).filePath(QStringLiteral("Documents")); }

    QTemporaryDir m_home;
    std::unique_ptr<ProgramFixture> m_fixture;
    std::unique_ptr<ScriptedDialogs> m_dialogs;
    // QPointer members become null when their window deletes itself, so cleanup never deletes a
    // window twice.
    QPointer<FrmkLID> m_scoring;
    QPointer<FrmCode> m_directory;
    // URLs the program asked the desktop to open, recorded by the handler set in init instead of
    // being opened.
    QList<QUrl> m_opened;
};

void TestPrintouts::initTestCase() {
    // The user's documents folder lies in a home of the test's own.
    QStandardPaths::setTestModeEnabled(true);
    qputenv("HOME", QFile::encodeName(m_home.path()));
    QVERIFY(report::documentsFolder().startsWith(m_home.path()));
}

void TestPrintouts::init() {
    m_fixture = std::make_unique<ProgramFixture>();
    m_dialogs = std::make_unique<ScriptedDialogs>();
    m_fixture->exec(QStringLiteral("UPDATE Theme SET Name = ?, Adress = ?, T1 = ?, T3 = ?"),
                    {ClinicName, ClinicAddress, Phone, Mail}, true);
    // Eighty answers cycling through the values 1 to 5: n % 5 gives 1, 2, 3, 4, 0, so the list
    // runs 2, 3, 4, 5, 1 and repeats; every test-taker gets the same answers.
    QStringList answers;
    for (int n = 1; n <= 80; ++n)
        answers << QString::number(1 + n % 5);
    for (const Person &p : People) {
        m_fixture->addTestTaker(QString::fromUtf8(p.code),
                                {{QStringLiteral("FName"), QString::fromUtf8(p.first)},
                                 {QStringLiteral("LName"), QString::fromUtf8(p.last)},
                                 {QStringLiteral("Group"), QString::fromUtf8(p.group)},
                                 {QStringLiteral("Sen"), QStringLiteral("27")},
                                 {QStringLiteral("Jens"), QStringLiteral("زن")},
                                 {QStringLiteral("Taahol"), QStringLiteral("مجرد")},
                                 {QStringLiteral("Tahsil"), QStringLiteral("کارشناسي ارشد")},
                                 {QStringLiteral("Date"), QStringLiteral("1402/03/14")}});
        m_fixture->addAnswers(QString::fromUtf8(p.code), answers);
    }
    // failedWordExportIsNoSuccess leaves a plain file at this path, so both a file and a folder
    // are removed before the folder is made again.
    QFile::remove(documents());
    QDir(documents()).removeRecursively();
    QVERIFY(QDir().mkpath(documents()));
    m_opened.clear();
    // Opening a URL only records it, and the preview is given an empty printer list.
    Desktop::setUrlHandler([this](const QUrl &url) { m_opened << url; });
    ReportPreview::setPrinterList([] { return QStringList(); });
}

void TestPrintouts::cleanup() {
    // Windows are gathered as QPointers first so one deleted along with another leaves a null
    // entry rather than a dangling pointer; deleting a null pointer does nothing.
    QList<QPointer<QWidget>> windows;
    for (QWidget *window : QApplication::topLevelWidgets()) {
        if (qobject_cast<ReportPreview *>(window))
            windows << window;
    }
    windows << Frmp::loaded() << m_scoring.data() << m_directory.data() << MainWindowHost::loaded();
    for (const QPointer<QWidget> &window : std::as_const(windows))
        delete window.data();
    // Runs pending deleteLater requests so windows closed with deferred deletion are gone before
    // the database fixture is reset.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    // A busy cursor still set here means the program never restored one it had set.
    QVERIFY(!QGuiApplication::overrideCursor());
    Desktop::setUrlHandler(nullptr);
    ReportPreview::setPrinterList(nullptr);
    // Dialogs and fixture go last, after every window that used them has been deleted.
    m_dialogs.reset();
    m_fixture.reset();
}

// Opens the scoring window, answers its input prompt with the code, chooses the test-taker with
// Command1 and opens the profile sheet with Cmdprof; a failure stops the whole run, since no later
// step could work.
Frmp *TestPrintouts::openSheet(const QString &code) {
    m_scoring = openScoringWindow();
    m_dialogs->pushInput(code);
    childOf<QPushButton>(m_scoring, QStringLiteral("Command1"))->click();
    if (!m_scoring->isChosen())
        qFatal("test-taker %s not chosen", qPrintable(code));
    childOf<QPushButton>(m_scoring, QStringLiteral("Cmdprof"))->click();
    Frmp *sheet = Frmp::loaded();
    if (!sheet || !QTest::qWaitForWindowExposed(sheet))
        qFatal("no profile sheet");
    // Clears the prompt just answered so a test sees only the dialogs that follow.
    m_dialogs->clear();
    return sheet;
}

QList<ReportPreview *> TestPrintouts::previews() const {
    QList<ReportPreview *> found;
    for (QWidget *window : QApplication::topLevelWidgets()) {
        // Only visible previews count.
        if (auto *preview = qobject_cast<ReportPreview *>(window); preview && preview->isVisible())
            found << preview;
    }
    return found;
}

ReportPreview *TestPrintouts::onlyPreview() const {
    const QList<ReportPreview *> shown = previews();
    // Null both when no preview is shown and when several are, so QTRY_VERIFY(onlyPreview()) waits
    // for exactly one.
    return shown.size() == 1 ? shown.first() : nullptr;
}

// The state a sheet must return to after printing or exporting: no longer reduced or frameless,
// its frame, labels and commands shown again, cmdr still hidden, and no busy cursor.
void TestPrintouts::verifySheetWhole(Frmp *sheet) {
    QVERIFY(!sheet->isReduced());
    QVERIFY(sheet->isVisible());
    QVERIFY(!sheet->windowFlags().testFlag(Qt::FramelessWindowHint));
    for (const char *name : {"Frame1", "Label1(5)", "Label1(6)", "cmdexit", "cmdprint", "Command1"})
        QVERIFY2(childOf<QWidget>(sheet, QString::fromLatin1(name))->isVisible(), name);
    QVERIFY(childOf<QPushButton>(sheet, QStringLiteral("cmdr"))->isHidden());
    QVERIFY(!QGuiApplication::overrideCursor());
}

void TestPrintouts::printedProfile_data() {
    QTest::addColumn<bool>("logoSwitch");
    QTest::newRow("logo switch ticked") << true;
    QTest::newRow("logo switch not ticked") << false;
}

void TestPrintouts::printedProfile() {
    QFETCH(bool, logoSwitch);
    // A solid green logo saved where ProgramFolder keeps it; Check1 in Theme decides whether the
    // report carries it.
    QImage logo(120, 100, QImage::Format_RGB32);
    logo.fill(QColor(0, 160, 0));
    QVERIFY(logo.save(ProgramFolder::logoFile(), "JPG"));
    m_fixture->exec(QStringLiteral("UPDATE Theme SET Check1 = ?"),
                    {logoSwitch ? QStringLiteral("1") : QStringLiteral("0")}, true);

    Frmp *sheet = openSheet(QStringLiteral("12"));
    // Text placed on the clipboard before printing; after the print it must be empty.
    QGuiApplication::clipboard()->setText(QStringLiteral("something copied"));
    childOf<QPushButton>(sheet, QStringLiteral("cmdprint"))->click();

    // Reduced for the capture: the report prints the clinic name, particulars and address.
    QVERIFY(sheet->isReduced());
    QVERIFY(sheet->windowFlags().testFlag(Qt::FramelessWindowHint));
    for (const char *name :
         {"Frame1", "Label1(5)", "Label1(6)", "cmdexit", "cmdr", "cmdprint", "Command1"})
        QVERIFY2(childOf<QWidget>(sheet, QString::fromLatin1(name))->isHidden(), name);
    auto *timer = childOf<QTimer>(sheet, QStringLiteral("Timer1"));
    QVERIFY(timer->isActive());
    QCOMPARE(timer->interval(), 500);
    QVERIFY(previews().isEmpty());

    // Polls until the timer has fired and exactly one preview is shown.
    QTRY_VERIFY(onlyPreview());
    ReportPreview *preview = onlyPreview();
    verifySheetWhole(sheet);
    QVERIFY(QGuiApplication::clipboard()->text().isEmpty());
    // A successful print shows no dialog.
    QVERIFY(m_dialogs->entries().isEmpty());

    // DR2 as filled: the particulars as the scoring window showed them, the clinic, the footer.
    report::ReportLayout &layout = preview->report().layout();
    QCOMPARE(layout.name(), QStringLiteral("DR2"));
    const QString detail = QStringLiteral("Section1");
    const QList<QPair<const char *, QString>> captions{
        {"LblK", QStringLiteral("12")},          {"LblG", QStringLiteral("C")},
        {"LblNA", QStringLiteral("سارا")},       {"LblNKH", QStringLiteral("رضايي")},
        {"LblJ", QStringLiteral("زن")},          {"LblS", QStringLiteral("27")},
        {"LblM", QStringLiteral("مجرد")},        {"LblT", QStringLiteral("کارشناسي ارشد")},
        {"LblTA", QStringLiteral("1402/03/14")}, {"Label185", ClinicName}};
    // Each detail caption must equal what the scoring window showed for test-taker 12.
    for (const auto &[name, value] : captions)
        QCOMPARE(layout.control(detail, QString::fromLatin1(name))->caption, value);
    QCOMPARE(layout.control(QStringLiteral("Section3"), QStringLiteral("Label11"))->caption,
             ClinicAddress);
    // The phone and the mail lines each end in CRLF.
    QCOMPARE(layout.control(QStringLiteral("Section3"), QStringLiteral("Label14"))->caption,
             Phone + QStringLiteral("\r\n") + Mail + QStringLiteral("\r\n"));
    // Image4 holds a picture only when the logo switch is ticked.
    QCOMPARE(layout.control(detail, QStringLiteral("Image4"))->picture.isNull(), !logoSwitch);

    // The picture is the reduced sheet: its chart, but neither the clinic name nor the commands.
    const QImage picture = layout.control(detail, QStringLiteral("Image2"))->picture;
    QVERIFY(!picture.isNull());
    const QImage shown = sheet->grab().toImage();
    QCOMPARE(picture.size(), shown.size());
    const QRect name = inCapture(childOf<QWidget>(sheet, QStringLiteral("Label1(5)")), picture);
    QVERIFY(pixelsOf(shown, name, Blue) > 0);
    // The clinic name label is blue in the live sheet but has no blue in the picture, because the
    // print reduction hid it.
    QCOMPARE(pixelsOf(picture, name, Blue), 0);
    // The command bar is empty purple.
    const QRect commands =
        inCapture(childOf<QWidget>(sheet, QStringLiteral("frmr")), picture).adjusted(2, 2, -2, -2);
    QVERIFY(pixelsOf(shown, commands, Purple, true) > 0);
    QCOMPARE(pixelsOf(picture, commands, Purple, true), 0);
    auto *bar = childOf<QWidget>(sheet, QStringLiteral("shpr(0)"));
    QCOMPARE(picture.pixelColor(inCapture(bar, picture).center()), Purple);

    // The printed page, read back from its PDF.
    const QString pdf = QDir(m_home.path()).filePath(QStringLiteral("profile.pdf"));
    // The same layout and source written to a PDF: one page, the expected texts found after
    // normalising, and two embedded images with the logo or one without.
    QVERIFY(report::writePdf(layout, preview->report().source(), pdf, QStringLiteral("p")));
    QCOMPARE(pdftools::pageCount(pdf), 1);
    const QString text = pdftools::collapsed(pdftools::text(pdf));
    for (const QString &expected : {ClinicName, ClinicAddress, Phone, QStringLiteral("رضايي"),
                                    QStringLiteral("تاريخ اجراي آزمون")})
        QVERIFY2(text.contains(pdftools::normalised(expected)), qPrintable(expected));
    QCOMPARE(pdftools::imageCount(pdf), logoSwitch ? 2 : 1);
}

// The Word command also reduces the sheet but keeps the clinic name label visible, and Timer2 runs
// instead; nothing is opened before it fires.
void TestPrintouts::wordExport() {
    Frmp *sheet = openSheet(QStringLiteral("7"));
    childOf<QPushButton>(sheet, QStringLiteral("Command1"))->click();

    // Reduced for the export: the clinic name stays in the picture.
    QVERIFY(sheet->isReduced());
    QVERIFY(childOf<QWidget>(sheet, QStringLiteral("Label1(5)"))->isVisible());
    for (const char *name :
         {"Frame1", "Label1(6)", "Frame2", "cmdexit", "cmdr", "cmdprint", "Command1"})
        QVERIFY2(childOf<QWidget>(sheet, QString::fromLatin1(name))->isHidden(), name);
    QVERIFY(childOf<QTimer>(sheet, QStringLiteral("Timer2"))->isActive());
    QVERIFY(m_opened.isEmpty());

    // After the pause exactly one URL is opened, the document in the documents folder, and one
    // information message is shown.
    QTRY_COMPARE(m_opened.size(), 1);
    verifySheetWhole(sheet);
    const QString document = QDir(documents()).absoluteFilePath(QStringLiteral("Gardner.docx"));
    QCOMPARE(m_opened.first(), QUrl::fromLocalFile(document));
    QCOMPARE(m_dialogs->entries().size(), 1);
    const ScriptedDialogs::Entry &message = m_dialogs->entries().first();
    QCOMPARE(message.title, QStringLiteral("پيام"));
    QCOMPARE(message.icon, DialogService::Icon::Information);
    // The message is fixed text around the document's native path, with blank CRLF lines between
    // the parts.
    QCOMPARE(message.text, QStringLiteral(": فايل شما\r\n\r\n") +
                               QDir::toNativeSeparators(document) +
                               QStringLiteral("\r\n\r\n. ساخته شد"));
    QVERIFY(previews().isEmpty());

    // The saved document is complete: the particulars text and the captured sheet.
    const QString body =
        QString::fromUtf8(documents::unzipped(document, QStringLiteral("word/document.xml")));
    // The particulars text is searched HTML-escaped, the way it appears inside the document XML.
    QVERIFY(body.contains(sheet->particularsTextShown().toHtmlEscaped()));
    QVERIFY(body.contains(QStringLiteral("كدآزمودني:7 -  نام: مريم")));
    const QByteArray listing = documents::unzipped(document, QStringLiteral("word/media/*"));
    QImage picture;
    // The embedded picture must decode; it is then compared with GardnerProfile.bmp in the program
    // folder and with the Picture2 box scaled by the device pixel ratio.
    QVERIFY(picture.loadFromData(listing));
    // As Picture2 shows it: the sheet's top left part as large as that box, the clinic name in
    // it, the commands not.
    QImage bitmap(ProgramFolder::file(QStringLiteral("GardnerProfile.bmp")));
    QVERIFY(!bitmap.isNull());
    QCOMPARE(picture.size(), bitmap.size());
    const qreal ratio = sheet->grab().devicePixelRatio();
    const QWidget *box = childOf<QWidget>(sheet, QStringLiteral("Picture2"));
    QCOMPARE(picture.size(), (QSizeF(box->size()) * ratio).toSize());
    // Giving the bitmap the grab's ratio makes inCapture scale control rectangles into its pixels.
    bitmap.setDevicePixelRatio(ratio);
    QVERIFY(pixelsOf(bitmap,
                     inCapture(childOf<QWidget>(sheet, QStringLiteral("Label1(5)")), bitmap),
                     Blue) > 0);
    const QRect commands =
        inCapture(childOf<QWidget>(sheet, QStringLiteral("frmr")), bitmap).adjusted(2, 2, -2, -2);
    QCOMPARE(pixelsOf(bitmap, commands, Purple, true), 0);
}

void TestPrintouts::failedWordExportIsNoSuccess() {
    // The documents folder cannot hold a file: it is a file itself.
    QVERIFY(QDir(documents()).removeRecursively());
    QFile blocker(documents());
    QVERIFY(blocker.open(QIODevice::WriteOnly));
    blocker.close();

    Frmp *sheet = openSheet(QStringLiteral("7"));
    childOf<QPushButton>(sheet, QStringLiteral("Command1"))->click();
    // Waits for the error dialog; the sheet must be restored anyway, nothing opened, and the
    // blocking file left where it was.
    QTRY_VERIFY(!m_dialogs->entries().isEmpty());
    verifySheetWhole(sheet);
    QVERIFY(m_opened.isEmpty());
    QCOMPARE(m_dialogs->entries().size(), 1);
    const ScriptedDialogs::Entry &error = m_dialogs->entries().first();
    QCOMPARE(error.title, QStringLiteral("خطا"));
    QVERIFY(!error.text.contains(QStringLiteral("ساخته شد")));
    QVERIFY(error.text.contains(QStringLiteral("Word")));
    QVERIFY(QFileInfo(documents()).isFile());
}

void TestPrintouts::closedDuringThePause_data() {
    QTest::addColumn<QString>("command");
    QTest::newRow("print") << QStringLiteral("cmdprint");
    QTest::newRow("Word") << QStringLiteral("Command1");
}

// Escape during the pause closes the sheet at once; waiting 800 ms, past the 500 ms timer, shows
// the pending step never runs: the sheet is deleted and no preview, URL, dialog or document
// appears.
void TestPrintouts::closedDuringThePause() {
    QFETCH(QString, command);
    Frmp *sheet = openSheet(QStringLiteral("3"));
    QPointer<Frmp> closing(sheet);
    childOf<QPushButton>(sheet, command)->click();
    QVERIFY(sheet->isReduced());
    // Esc, as a user who changed their mind.
    QTest::keyClick(sheet, Qt::Key_Escape);
    // Frmp::loaded is null once the sheet has closed, and the scoring window is shown again.
    QVERIFY(!Frmp::loaded());
    QVERIFY(m_scoring->isVisible());
    QVERIFY(!QGuiApplication::overrideCursor());
    QTest::qWait(800);
    QVERIFY(!closing);
    QVERIFY(previews().isEmpty());
    QVERIFY(m_opened.isEmpty());
    QVERIFY(m_dialogs->entries().isEmpty());
    QVERIFY(!QFile::exists(QDir(documents()).filePath(QStringLiteral("Gardner.docx"))));
}

void TestPrintouts::listOfAll_data() {
    QTest::addColumn<QString>("chosen");
    QTest::newRow("nothing chosen") << QString();
    QTest::newRow("one test-taker chosen") << QStringLiteral("12");
}

// Command3 lists every test-taker whether one is chosen or not, in storage order rather than code
// order, numbered from 1.
void TestPrintouts::listOfAll() {
    QFETCH(QString, chosen);
    m_scoring = openScoringWindow();
    if (!chosen.isEmpty()) {
        m_dialogs->pushInput(chosen);
        childOf<QPushButton>(m_scoring, QStringLiteral("Command1"))->click();
        QVERIFY(m_scoring->isChosen());
    }
    auto *printAll = childOf<QPushButton>(m_scoring, QStringLiteral("Command3"));
    QCOMPARE(printAll->text(), QStringLiteral("پرينت کل  آزمودني ها "));
    printAll->click();

    ReportPreview *preview = onlyPreview();
    QVERIFY(preview);
    report::ReportLayout &layout = preview->report().layout();
    QCOMPARE(layout.name(), QStringLiteral("DataRPrint"));
    // Label9 shows the clinic name as Text13 holds it.
    QCOMPARE(layout.control(QStringLiteral("Section4"), QStringLiteral("Label9"))->caption,
             childOf<QLineEdit>(m_scoring, QStringLiteral("Text13"))->text());
    QCOMPARE(layout.control(QStringLiteral("Section4"), QStringLiteral("Label9"))->caption,
             ClinicName);
    QCOMPARE(layout.control(QStringLiteral("Section3"), QStringLiteral("Label14"))->caption,
             ClinicAddress);
    QCOMPARE(listedLines(preview->report()), numbered({"7", "3", "12", "5", "40"}));
    // Printing all leaves the choice, or its absence, as it was.
    QCOMPARE(m_scoring->isChosen(), !chosen.isEmpty());

    // A second showing numbers from 1 again; a later choice narrows the source again.
    printAll->click();
    // A second click opens a second preview rather than reusing the first, and both list all five
    // from 1, so numbering does not carry over between showings.
    QCOMPARE(previews().size(), 2);
    for (ReportPreview *shown : previews())
        QCOMPARE(listedLines(shown->report()), numbered({"7", "3", "12", "5", "40"}));
    m_dialogs->pushInput(QStringLiteral("5"));
    childOf<QPushButton>(m_scoring, QStringLiteral("Command1"))->click();
    QVERIFY(m_scoring->isChosen());
    // Text15 holds the newly chosen code and Adodc6 is filtered on that code.
    QCOMPARE(childOf<QLineEdit>(m_scoring, QStringLiteral("Text15"))->text(), QStringLiteral("5"));
    QVERIFY(dataControlOf(m_scoring, QStringLiteral("Adodc6"))->isFiltered());
    QCOMPARE(dataControlOf(m_scoring, QStringLiteral("Adodc6"))->filterValue(),
             QStringLiteral("5"));
}

void TestPrintouts::listOfOneGroup_data() {
    QTest::addColumn<bool>("listRereadFirst");
    QTest::newRow("group chosen") << false;
    // A deletion answered No lists everyone again while the group box keeps its text.
    QTest::newRow("list re-read since") << true;
}

// Group C holds codes 7, 12 and 40, so the grid shows three rows; in the re-read case, answering
// No to deleting code 3 reloads all five rows while the combo still reads C, and the printout must
// still follow the combo.
void TestPrintouts::listOfOneGroup() {
    QFETCH(bool, listRereadFirst);
    MainWindowHost::ensureLoaded();
    m_directory = openDirectoryWindow();
    auto *group = childOf<QComboBox>(m_directory, QStringLiteral("Combo3"));
    group->setCurrentIndex(group->findText(QStringLiteral("C")));
    QCOMPARE(m_directory->listModel()->rowCount(), 3);
    if (listRereadFirst) {
        childOf<QLineEdit>(m_directory, QStringLiteral("Text5"))->setText(QStringLiteral("3"));
        m_dialogs->pushReply(DialogService::Reply::No);
        childOf<QPushButton>(m_directory, QStringLiteral("Command2"))->click();
        QCOMPARE(m_directory->listModel()->rowCount(), 5);
        QCOMPARE(group->currentText(), QStringLiteral("C"));
    }
    // Drops the deletion prompt's entry so the print check sees only its own dialogs.
    m_dialogs->clear();

    childOf<QPushButton>(m_directory, QStringLiteral("Command1"))->click();
    ReportPreview *preview = onlyPreview();
    QVERIFY(preview);
    QVERIFY(m_dialogs->entries().isEmpty());
    // The three group members in storage order, renumbered 1 to 3.
    QCOMPARE(listedLines(preview->report()), numbered({"7", "12", "40"}));
    report::ReportLayout &layout = preview->report().layout();
    QCOMPARE(layout.control(QStringLiteral("Section3"), QStringLiteral("Label14"))->caption,
             m_directory->clinicAddress());
    QCOMPARE(m_directory->clinicAddress(), ClinicAddress);
    QCOMPARE(layout.control(QStringLiteral("Section4"), QStringLiteral("Label9"))->caption,
             ClinicName);
    // Afterwards the grid lists everyone; the box keeps its group.
    QCOMPARE(m_directory->listModel()->rowCount(), 5);
    QVERIFY(!dataControlOf(m_directory, QStringLiteral("Adodc2"))->isFiltered());
    QCOMPARE(group->currentText(), QStringLiteral("C"));
}

// Printing with an empty group box shows one timed message and no preview, and the grid stays
// narrowed to the one row the name search found.
void TestPrintouts::emptyGroupIsRefused() {
    MainWindowHost::ensureLoaded();
    m_directory = openDirectoryWindow();
    // A group, then a first name: the name search empties the group box.
    auto *group = childOf<QComboBox>(m_directory, QStringLiteral("Combo3"));
    group->setCurrentIndex(group->findText(QStringLiteral("C")));
    childOf<QComboBox>(m_directory, QStringLiteral("DataCombo6"))
        ->setEditText(QStringLiteral("مريم"));
    QVERIFY(group->currentText().isEmpty());
    childOf<QPushButton>(m_directory, QStringLiteral("Command1"))->click();
    QCOMPARE(m_dialogs->timedTexts(),
             QStringList{QStringLiteral("شما بايد گروه آزمودني مورد نظر را انتخاب كنيد")});
    QVERIFY(previews().isEmpty());
    QCOMPARE(m_directory->listModel()->rowCount(), 1);
}

QTEST_MAIN(TestPrintouts)
#include "tst_printouts.moc"
