/*
 * A top-level window around one Report: it owns the report, paginates a renderer from it once and
 * lets a PageView scroll the pages, with a toolbar for zoom, paging, print, PDF and CSV. The view
 * and the toolbar talk only through signals, and showZoom and showCurrentPage bring the toolbar in
 * line with the view. Printing, PDF and CSV each run inside withProgress, which raises m_busy so
 * closeEvent refuses to close until the writing ends. Printing paints through a renderer of its
 * own rather than the view's. The printer list and the print dialog can be replaced through static
 * function holders, which then apply to every preview.
 */
#include "report/reportpreview.h"

#include "common/messages.h"
#include "platform/dialogservice.h"
#include "report/layouts.h"
#include "report/pageview.h"
#include "report/reportrenderer.h"
#include "report/scorelistcsv.h"

#include <QApplication>
#include <QCloseEvent>
#include <QComboBox>
#include <QDir>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QLabel>
#include <QPrintDialog>
#include <QPrinter>
#include <QPrinterInfo>
#include <QProgressDialog>
#include <QScreen>
#include <QShortcut>
#include <QSpinBox>
#include <QToolButton>
#include <QVBoxLayout>

#include <cmath>

namespace kelvane {

namespace {

// Sentinels stored as item data in the zoom box. They are negative, so they never equal a real
// zoom ratio.
constexpr qreal FitWidth = -1;
constexpr qreal FitPage = -2;
// Each zoom button multiplies or divides by this, and PageView clamps the result.
constexpr qreal ZoomStep = 1.25;

// Function-local static holders. While they are empty, the installed printers and a real
// QPrintDialog are used.
std::function<QStringList()> &printerList() {
    static std::function<QStringList()> list;
    return list;
}

std::function<bool(QPrinter *, QWidget *)> &printerChooser() {
    static std::function<bool(QPrinter *, QWidget *)> chooser;
    return chooser;
}

QStringList installedPrinters() {
    if (printerList())
        return printerList()();
    return QPrinterInfo::availablePrinterNames();
}

bool choosePrinter(QPrinter *printer, QWidget *owner) {
    if (printerChooser())
        return printerChooser()(printer, owner);
    QPrintDialog dialog(printer, owner);
    dialog.setWindowTitle(QStringLiteral("چاپ"));
    // Lets the user pick a page range, which print() reads back from the printer.
    dialog.setOption(QAbstractPrintDialog::PrintPageRange);
    return dialog.exec() == QDialog::Accepted;
}

QToolButton *toolButton(QWidget *parent, const QString &name, const QString &caption,
                        const QString &tip) {
    auto *button = new QToolButton(parent);
    button->setObjectName(name);
    button->setText(caption);
    button->setToolTip(tip);
    button->setToolButtonStyle(Qt::ToolButtonTextOnly);
    return button;
}

void tellUser(QWidget *owner, const QString &title, const QString &text) {
    DialogService::Message message;
    message.title = title;
    message.text = text;
    message.icon = DialogService::Icon::Information;
    message.rightToLeft = true;
    DialogService::current().message(owner, message);
}

} // namespace

// The renderer is built from the report's layout and source, which the preview owns. Pagination
// runs before the PageView exists, because the view's constructor sizes its scroll bars from the
// page count.
ReportPreview::ReportPreview(std::unique_ptr<report::Report> report, QWidget *parent)
    : QWidget(parent, Qt::Window), m_report(std::move(report)),
      m_renderer(std::make_unique<report::ReportRenderer>(m_report->layout(), m_report->source())) {
    setObjectName(QStringLiteral("ReportPreview"));
    setWindowTitle(QStringLiteral("پيش نمايش چاپ - ") + m_report->title());
    setLayoutDirection(Qt::RightToLeft);
    const Status paginated = m_renderer->paginate();
    m_pages = new PageView(*m_renderer, this);
    buildControls();
    if (!paginated) {
        // Set only after buildControls, which creates the label. The preview still opens, showing
        // whatever pages the renderer has.
        m_errorLabel->setText(QStringLiteral("گزارش خوانده نشد: ") + paginated.error());
        m_errorLabel->show();
    }

    // The page's width when the screen has room, never more than the screen.
    const QRect screen = QApplication::primaryScreen()->availableGeometry();
    const QSize natural = report::PageFormat::pixels(96);
    // Aims for the page's natural width plus 60 pixels, or the toolbar's minimum width if larger.
    // The result is capped at 95% of the screen's width and 90% of its height, then centred on the
    // primary screen.
    const QSize wanted(std::max(natural.width() + 60, minimumSizeHint().width()),
                       natural.height() + 140);
    resize(std::min(screen.width() * 19 / 20, wanted.width()),
           std::min(screen.height() * 9 / 10, wanted.height()));
    move(screen.center() - QPoint(width() / 2, height() / 2));
}

ReportPreview::~ReportPreview() {
    // The view paints through the renderer: it goes first.
    delete m_pages;
    m_pages = nullptr;
}

ReportPreview *ReportPreview::open(std::unique_ptr<report::Report> report) {
    auto *preview = new ReportPreview(std::move(report));
    // The window deletes itself on close. show, raise and activateWindow bring it to the front
    // without waiting for it.
    preview->setAttribute(Qt::WA_DeleteOnClose);
    preview->show();
    preview->raise();
    preview->activateWindow();
    return preview;
}

int ReportPreview::pageCount() const {
    return m_renderer->pageCount();
}

void ReportPreview::buildControls() {
    m_printButton = toolButton(this, QStringLiteral("printButton"), QStringLiteral("چاپ..."),
                               QStringLiteral("چاپ گزارش با يکي از چاپگرهاي نصب شده (Ctrl+P)"));
    m_pdfButton = toolButton(this, QStringLiteral("pdfButton"), QStringLiteral("ذخيره PDF"),
                             QStringLiteral("ذخيره گزارش به صورت فايل PDF"));
    m_csvButton = toolButton(this, QStringLiteral("csvButton"), QStringLiteral("CSV"),
                             QStringLiteral("ذخيره نمره ها براي برنامه هاي صفحه گسترده و آماري"));
    // saveAsCsv checks the report kind again, so a hidden button is not the only guard.
    m_csvButton->setVisible(m_report->kind() == report::Report::Kind::ScoreList);
    m_zoomOutButton = toolButton(this, QStringLiteral("zoomOutButton"), QStringLiteral("−"),
                                 QStringLiteral("کوچک نمايي"));
    m_zoomInButton = toolButton(this, QStringLiteral("zoomInButton"), QStringLiteral("+"),
                                QStringLiteral("بزرگ نمايي"));
    m_zoomBox = new QComboBox(this);
    m_zoomBox->setObjectName(QStringLiteral("zoomBox"));
    m_zoomBox->setToolTip(QStringLiteral("اندازه نمايش صفحه"));
    m_zoomBox->addItem(QStringLiteral("عرض صفحه"), FitWidth);
    m_zoomBox->addItem(QStringLiteral("کل صفحه"), FitPage);
    for (int percent : {50, 75, 100, 125, 150, 200, 300})
        m_zoomBox->addItem(QStringLiteral("%1%").arg(percent), percent / 100.0);

    m_firstButton = toolButton(this, QStringLiteral("firstPageButton"), QStringLiteral("اول"),
                               QStringLiteral("صفحه اول"));
    m_previousButton = toolButton(this, QStringLiteral("previousPageButton"),
                                  QStringLiteral("قبلي"), QStringLiteral("صفحه قبل"));
    m_pageBox = new QSpinBox(this);
    m_pageBox->setObjectName(QStringLiteral("pageBox"));
    m_pageBox->setToolTip(QStringLiteral("شماره صفحه"));
    // At least 1, so a report with no pages still gets a valid range.
    m_pageBox->setRange(1, std::max(1, pageCount()));
    // The jump happens on Enter or when focus leaves, not at every typed digit.
    m_pageBox->setKeyboardTracking(false);
    m_pageBox->setAlignment(Qt::AlignCenter);
    m_pageCountLabel = new QLabel(QStringLiteral("از %1").arg(pageCount()), this);
    m_pageCountLabel->setObjectName(QStringLiteral("pageCountLabel"));
    m_nextButton = toolButton(this, QStringLiteral("nextPageButton"), QStringLiteral("بعدي"),
                              QStringLiteral("صفحه بعد"));
    m_lastButton = toolButton(this, QStringLiteral("lastPageButton"), QStringLiteral("آخر"),
                              QStringLiteral("صفحه آخر"));
    m_closeButton = toolButton(this, QStringLiteral("closeButton"), QStringLiteral("بستن"),
                               QStringLiteral("بستن پيش نمايش (Esc)"));

    m_errorLabel = new QLabel(this);
    m_errorLabel->setObjectName(QStringLiteral("errorLabel"));
    m_errorLabel->setStyleSheet(QStringLiteral("color: #a00000;"));
    m_errorLabel->setWordWrap(true);
    m_errorLabel->hide();

    auto *bar = new QHBoxLayout;
    bar->setSpacing(6);
    for (QWidget *widget :
         {static_cast<QWidget *>(m_printButton), static_cast<QWidget *>(m_pdfButton),
          static_cast<QWidget *>(m_csvButton)})
        bar->addWidget(widget);
    bar->addSpacing(16);
    bar->addWidget(m_zoomOutButton);
    bar->addWidget(m_zoomBox);
    bar->addWidget(m_zoomInButton);
    bar->addSpacing(16);
    for (QWidget *widget :
         {static_cast<QWidget *>(m_firstButton), static_cast<QWidget *>(m_previousButton),
          static_cast<QWidget *>(m_pageBox), static_cast<QWidget *>(m_pageCountLabel),
          static_cast<QWidget *>(m_nextButton), static_cast<QWidget *>(m_lastButton)})
        bar->addWidget(widget);
    bar->addStretch(1);
    bar->addWidget(m_closeButton);

    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(6, 6, 6, 6);
    layout->addLayout(bar);
    layout->addWidget(m_errorLabel);
    layout->addWidget(m_pages, 1);

    connect(m_printButton, &QToolButton::clicked, this, &ReportPreview::print);
    connect(m_pdfButton, &QToolButton::clicked, this, &ReportPreview::saveAsPdf);
    connect(m_csvButton, &QToolButton::clicked, this, &ReportPreview::saveAsCsv);
    connect(m_closeButton, &QToolButton::clicked, this, &QWidget::close);
    connect(m_zoomInButton, &QToolButton::clicked, this,
            [this] { m_pages->setZoom(m_pages->zoom() * ZoomStep); });
    connect(m_zoomOutButton, &QToolButton::clicked, this,
            [this] { m_pages->setZoom(m_pages->zoom() / ZoomStep); });
    // activated comes only from the user, so showZoom setting the index cannot call zoomChosen
    // back.
    connect(m_zoomBox, qOverload<int>(&QComboBox::activated), this, &ReportPreview::zoomChosen);
    connect(m_pages, &PageView::zoomChanged, this, &ReportPreview::showZoom);
    connect(m_pages, &PageView::currentPageChanged, this, &ReportPreview::showCurrentPage);
    // The box counts from 1 and the view from 0.
    connect(m_pageBox, qOverload<int>(&QSpinBox::valueChanged), this,
            [this](int page) { m_pages->showPage(page - 1); });
    connect(m_firstButton, &QToolButton::clicked, this, [this] { m_pages->showPage(0); });
    connect(m_previousButton, &QToolButton::clicked, this,
            [this] { m_pages->showPage(m_pages->currentPage() - 1); });
    connect(m_nextButton, &QToolButton::clicked, this,
            [this] { m_pages->showPage(m_pages->currentPage() + 1); });
    connect(m_lastButton, &QToolButton::clicked, this,
            [this] { m_pages->showPage(pageCount() - 1); });
    connect(new QShortcut(QKeySequence(Qt::Key_Escape), this), &QShortcut::activated, this,
            &QWidget::close);
    connect(new QShortcut(QKeySequence::Print, this), &QShortcut::activated, this,
            &ReportPreview::print);
    // Brings the controls in line with the view's starting state.
    showZoom(m_pages->zoom());
    showCurrentPage(0);
}

void ReportPreview::zoomChosen(int index) {
    const qreal choice = m_zoomBox->itemData(index).toReal();
    if (choice == FitWidth)
        m_pages->setFit(PageView::Fit::Width);
    else if (choice == FitPage)
        m_pages->setFit(PageView::Fit::Page);
    else
        m_pages->setZoom(choice);
    // Called directly because setFit or setZoom emits zoomChanged only when the zoom actually
    // changes. Without this call, choosing a fit item at the same zoom would leave the box out of
    // step.
    showZoom(m_pages->zoom());
}

void ReportPreview::showZoom(qreal zoom) {
    const QString percent = QStringLiteral("%1%").arg(std::lround(zoom * 100));
    int index = -1;
    if (m_pages->fit() == PageView::Fit::Width)
        index = m_zoomBox->findData(FitWidth);
    else if (m_pages->fit() == PageView::Fit::Page)
        index = m_zoomBox->findData(FitPage);
    else
        index = m_zoomBox->findText(percent);
    // With no item selected, the combo box shows the placeholder, so the current percentage is
    // always visible.
    m_zoomBox->setPlaceholderText(percent);
    m_zoomBox->setCurrentIndex(index);
    // The tolerance absorbs rounding from repeated multiplying and dividing, so the buttons turn
    // off at the clamped limits.
    m_zoomInButton->setEnabled(zoom < PageView::MaximumZoom - 0.001);
    m_zoomOutButton->setEnabled(zoom > PageView::MinimumZoom + 0.001);
}

void ReportPreview::showCurrentPage(int page) {
    // Keeps setting the box from the view from calling showPage back.
    const QSignalBlocker quiet(m_pageBox);
    m_pageBox->setValue(page + 1);
    m_firstButton->setEnabled(page > 0);
    m_previousButton->setEnabled(page > 0);
    // For example, with 5 pages, page index 4 disables next and last.
    m_nextButton->setEnabled(page + 1 < pageCount());
    m_lastButton->setEnabled(page + 1 < pageCount());
}

Status ReportPreview::withProgress(
    const QString &text,
    const std::function<Status(const std::function<bool(int, int)> &, bool *)> &work,
    bool *cancelled) {
    // The dialog is window-modal and appears only if the work lasts longer than 700 ms. Auto-close
    // and auto-reset are off, so reaching the maximum does not hide or reset it.
    QProgressDialog progress(text, QStringLiteral("انصراف"), 0, 100, this);
    progress.setObjectName(QStringLiteral("progressDialog"));
    progress.setWindowTitle(windowTitle());
    progress.setLayoutDirection(Qt::RightToLeft);
    progress.setWindowModality(Qt::WindowModal);
    progress.setMinimumDuration(700);
    progress.setAutoClose(false);
    progress.setAutoReset(false);
    // The window must not go while its report is being written (the box keeps the user out of
    // it, not out of its close button).
    m_busy = true;
    // The work receives a callback that reports progress and returns false once Cancel is pressed.
    // The work itself sets the cancelled flag passed through.
    const Status status = work(
        [&progress](int done, int total) {
            // A total of 0 still gives a valid range, and done is kept within it.
            progress.setMaximum(std::max(total, 1));
            progress.setValue(std::min(done, total));
            return !progress.wasCanceled();
        },
        cancelled);
    m_busy = false;
    return status;
}

QString ReportPreview::proposedFile(const QString &extension) const {
    // For example, a report whose fileName() gives "list" proposes "list.pdf" in the documents
    // folder.
    return QDir(report::documentsFolder())
        .filePath(m_report->fileName() + QLatin1Char('.') + extension);
}

void ReportPreview::print() {
    // With no printers, the user is pointed to PDF instead of being shown an empty print dialog.
    if (installedPrinters().isEmpty()) {
        tellUser(this, QStringLiteral("چاپ"),
                 QStringLiteral("هيچ چاپگري روي اين رايانه نصب نشده است.\n"
                                "مي توانيد گزارش را با «ذخيره PDF» ذخيره کنيد."));
        return;
    }
    QPrinter printer(QPrinter::HighResolution);
    printer.setFullPage(true);
    printer.setPageSize(QPageSize(QPageSize::A4));
    printer.setDocName(m_report->title());
    // The dialog opens with all pages preset as its range.
    printer.setFromTo(1, pageCount());
    if (!choosePrinter(&printer, this))
        return;
    int first = 0;
    int last = pageCount() - 1;
    // The dialog counts pages from 1. From 3 to 5 becomes indexes 2 to 4, and last is never before
    // first. Without a page range, every page is printed.
    if (printer.printRange() == QPrinter::PageRange && printer.fromPage() > 0) {
        first = printer.fromPage() - 1;
        last = std::max(first, printer.toPage() - 1);
    }
    // A renderer of its own for the printer's resolution, which leaves the view's renderer and its
    // layouts untouched.
    report::ReportRenderer renderer(m_report->layout(), m_report->source());
    bool cancelled = false;
    const Status printed = withProgress(
        QStringLiteral("در حال چاپ..."),
        [&](const std::function<bool(int, int)> &progress, bool *stopped) {
            return renderer.paintDocument(
                &printer,
                [&](int done, int total) {
                    if (progress(done, total))
                        return true;
                    // Returning false also tells paintDocument to stop.
                    printer.abort(); // nothing of a stopped run reaches the printer
                    return false;
                },
                stopped, first, last);
        },
        &cancelled);
    if (!printed)
        ShowStorageError(this, QStringLiteral("گزارش چاپ نشد."), printed.error());
}

void ReportPreview::saveAsPdf() {
    saveCopy(
        QStringLiteral("ذخيره گزارش به صورت PDF"), QStringLiteral("pdf"), QStringLiteral("PDF"),
        [this](const QString &path, const std::function<bool(int, int)> &progress, bool *stopped) {
            // Writes from the report's layout and source directly, not through the view's
            // renderer.
            return report::writePdf(m_report->layout(), m_report->source(), path, m_report->title(),
                                    progress, stopped);
        });
}

void ReportPreview::saveAsCsv() {
    if (m_report->kind() != report::Report::Kind::ScoreList)
        return;
    saveCopy(
        QStringLiteral("ذخيره نمره ها به صورت CSV"), QStringLiteral("csv"), QStringLiteral("CSV"),
        [this](const QString &path, const std::function<bool(int, int)> &progress, bool *stopped) {
            // Rows in thousands, so the bar's range fits any list.
            return report::scorelistcsv::save(
                m_report->source(), path,
                [&](qint64 done, qint64 total) {
                    // For example, 2500 of 10000 rows gives progress(2, 11). The + 1 keeps the
                    // total at least 1 for lists under a thousand rows.
                    return progress(int(done / 1000), int(total / 1000) + 1);
                },
                stopped);
        });
}

void ReportPreview::saveCopy(
    const QString &caption, const QString &extension, const QString &kind,
    const std::function<Status(const QString &, const std::function<bool(int, int)> &, bool *)>
        &write) {
    // A cancelled file dialog gives an empty path, and nothing is written.
    QString path = DialogService::current().saveFileName(
        this, caption, proposedFile(extension), QStringLiteral("%1 (*.%2)").arg(kind, extension));
    if (path.isEmpty())
        return;
    // A name typed without a suffix gets one, so "scores" becomes "scores.csv".
    if (QFileInfo(path).suffix().isEmpty())
        path += QLatin1Char('.') + extension;
    bool cancelled = false;
    const Status saved = withProgress(
        QStringLiteral("در حال ذخيره %1...").arg(kind),
        [&](const std::function<bool(int, int)> &progress, bool *stopped) {
            return write(path, progress, stopped);
        },
        &cancelled);
    if (!saved)
        ShowStorageError(
            this, QStringLiteral("فايل %1 ذخيره نشد:\n").arg(kind) + QDir::toNativeSeparators(path),
            saved.error());
    else if (!cancelled)
        TimedMessage(this, QStringLiteral("فايل %1 ذخيره شد").arg(kind));
}

// The holder is static, so the replacement applies to every preview. An empty function restores
// the installed printers.
void ReportPreview::setPrinterList(std::function<QStringList()> list) {
    printerList() = std::move(list);
}

// Likewise shared by every preview. An empty function restores the real print dialog.
void ReportPreview::setPrinterChooser(std::function<bool(QPrinter *, QWidget *)> chooser) {
    printerChooser() = std::move(chooser);
}

void ReportPreview::closeEvent(QCloseEvent *event) {
    // Refused while withProgress runs, because the work still uses this window's report and
    // widgets.
    if (m_busy) {
        event->ignore();
        return;
    }
    event->accept();
    // Emitted only for a close that is accepted, before WA_DeleteOnClose deletes a preview opened
    // through open().
    emit closed();
}

} // namespace kelvane
