/*
 * Shows the renderer's pages in a scroll area as a vertical strip of equal pages separated by Gap.
 * Every position comes from pageSize() at the current zoom and the renderer's page count, so the
 * scroll ranges and the painted areas agree. paintEvent draws only the pages that cross the
 * exposed rectangle. It gets each one from pageImage(), which renders it once into an image held
 * in a QCache costed in kilobytes. A zoom change empties that cache, makes the renderer drop its
 * layouts and scrolls back to the page that was current. currentPageChanged is emitted only when
 * the page at the middle of the view changes.
 */
#include "report/pageview.h"

#include "report/reportrenderer.h"

#include <QPaintEvent>
#include <QPainter>
#include <QScrollBar>
#include <QTextOption>
#include <QWheelEvent>

#include <algorithm>
#include <cmath>

namespace kelvane {

namespace {
// Used above the first page, between pages and as the side margins in the horizontal range.
constexpr int Gap = 16;                    // pixels around and between pages
// The cache's capacity in the same unit as each image's cost, so least recently used pages are
// dropped once the images together pass about 96 MB.
constexpr int CachedKilobytes = 96 * 1024; // a dozen pages at a large zoom
// At zoom 1 a page is rendered at this resolution.
constexpr qreal ScreenDpi = 96;
} // namespace

// The scroll ranges are set at once from the renderer's page count, so the renderer must be
// paginated before the view is built. The default Width fit takes effect only at the first resize,
// through applyFit().
PageView::PageView(report::ReportRenderer &renderer, QWidget *parent)
    : QAbstractScrollArea(parent), m_renderer(renderer), m_pages(CachedKilobytes) {
    setObjectName(QStringLiteral("PageView"));
    setLayoutDirection(Qt::LeftToRight); // pages are pictures: scrolled as they are printed
    viewport()->setBackgroundRole(QPalette::Dark);
    viewport()->setAutoFillBackground(true);
    setFocusPolicy(Qt::StrongFocus);
    updateScrollBars();
}

QSize PageView::pageSize() const {
    return report::PageFormat::pixels(ScreenDpi * m_zoom);
}

// For example, with a page 1000 pixels high the pitch is 1016, so page 0 starts at 16 and page 2
// at 16 + 2 × 1016 = 2048.
int PageView::pageTop(int page) const {
    return Gap + page * (pageSize().height() + Gap);
}

// Choosing a zoom ends fit mode, so later resizes no longer change the zoom.
void PageView::setZoom(qreal zoom) {
    m_fit = Fit::None;
    zoom = std::clamp(zoom, MinimumZoom, MaximumZoom);
    changeZoom(zoom);
}

void PageView::changeZoom(qreal zoom) {
    // When the zoom is unchanged, no images are dropped and no signal is sent, but the ranges are
    // still refreshed for the viewport's current size.
    if (qFuzzyCompare(zoom, m_zoom)) {
        updateScrollBars();
        return;
    }
    // Read before m_zoom changes, because currentPage() measures with the old page size.
    const int page = currentPage();
    m_zoom = zoom;
    // The cached images and the renderer's layouts were made at the old resolution.
    m_pages.clear();
    m_renderer.forgetLayouts();
    updateScrollBars();
    showPage(page);
    emit zoomChanged(m_zoom);
}

void PageView::setFit(Fit fit) {
    m_fit = fit;
    applyFit();
}

void PageView::applyFit() {
    if (m_fit == Fit::None)
        return;
    const QSize natural = report::PageFormat::pixels(ScreenDpi);
    const int scrollBar = verticalScrollBar()->sizeHint().width();
    // When the vertical bar is hidden, its width is set aside anyway, so the page still fits if
    // the bar appears at the new zoom. For example, a 900-pixel viewport with a hidden 17-pixel
    // bar leaves 900 − 32 − 17 = 851 pixels for the page's natural width.
    qreal zoom =
        qreal(viewport()->width() - 2 * Gap - (verticalScrollBar()->isVisible() ? 0 : scrollBar)) /
        natural.width();
    // Whole-page fit takes the smaller of the width and height ratios.
    if (m_fit == Fit::Page)
        zoom = std::min(zoom, qreal(viewport()->height() - 2 * Gap) / natural.height());
    changeZoom(std::clamp(zoom, MinimumZoom, MaximumZoom));
}

void PageView::updateScrollBars() {
    const QSize page = pageSize();
    // Computed in 64 bits and capped at half of INT_MAX, so a very long list cannot overflow the
    // scroll bar's int range.
    const qint64 height = qint64(Gap) + qint64(m_renderer.pageCount()) * (page.height() + Gap);
    const int contentHeight = int(std::min<qint64>(height, std::numeric_limits<int>::max() / 2));
    verticalScrollBar()->setRange(0, std::max(0, contentHeight - viewport()->height()));
    verticalScrollBar()->setPageStep(viewport()->height());
    // One wheel or arrow step moves a twentieth of a page.
    verticalScrollBar()->setSingleStep(std::max(1, page.height() / 20));
    horizontalScrollBar()->setRange(0, std::max(0, page.width() + 2 * Gap - viewport()->width()));
    horizontalScrollBar()->setPageStep(viewport()->width());
    horizontalScrollBar()->setSingleStep(std::max(1, page.width() / 20));
    viewport()->update();
}

int PageView::currentPage() const {
    const int pitch = pageSize().height() + Gap;
    // The page whose area covers the middle of the view.
    const int middle = verticalScrollBar()->value() + viewport()->height() / 2 - Gap;
    return std::clamp(middle / std::max(1, pitch), 0, std::max(0, m_renderer.pageCount() - 1));
}

void PageView::showPage(int page) {
    page = std::clamp(page, 0, std::max(0, m_renderer.pageCount() - 1));
    // pageTop − Gap equals page × pitch, so one gap shows above the page. The scroll bar clamps
    // the value to its range, so the last pages may stop short of the top.
    verticalScrollBar()->setValue(pageTop(page) - Gap);
    // Called here as well, because scrollContentsBy runs only when the value actually changes.
    noteCurrentPage();
    viewport()->update();
}

// Recomputes the ranges from the renderer's current page count, so the renderer is expected to
// have been updated first.
void PageView::reload() {
    m_pages.clear();
    updateScrollBars();
    noteCurrentPage();
}

void PageView::noteCurrentPage() {
    const int page = currentPage();
    // m_shownPage starts at −1, so the first call always emits.
    if (page != m_shownPage) {
        m_shownPage = page;
        emit currentPageChanged(page);
    }
}

QImage PageView::pageImage(int page) {
    if (const QImage *cached = m_pages.object(page))
        return *cached;
    const qreal ratio = devicePixelRatioF();
    const QSize size = pageSize();
    // Allocated in device pixels so the page stays sharp on high-density screens. The cache and
    // the painter still see device-independent sizes.
    QImage image(size * ratio, QImage::Format_RGB32);
    image.setDevicePixelRatio(ratio);
    // The page's resolution as the renderer sees it: fonts in points land at the zoomed size.
    const int dotsPerMeter = int(std::lround(ScreenDpi * m_zoom / 0.0254));
    image.setDotsPerMeterX(dotsPerMeter);
    image.setDotsPerMeterY(dotsPerMeter);
    image.fill(Qt::white);
    QPainter painter(&image);
    painter.setRenderHints(QPainter::Antialiasing | QPainter::TextAntialiasing);
    // A page that fails to paint shows its error text in its place. That picture is cached like
    // any other, so it is not retried until the cache is cleared.
    if (const Status painted = m_renderer.paintPage(painter, page); !painted) {
        painter.setPen(Qt::darkRed);
        QTextOption option(Qt::AlignCenter);
        option.setTextDirection(Qt::RightToLeft);
        option.setWrapMode(QTextOption::WordWrap);
        painter.drawText(QRectF(QPointF(0, 0), QSizeF(size)).adjusted(20, 20, -20, -20),
                         QStringLiteral("اين صفحه خوانده نشد:\n") + painted.error(), option);
    }
    painter.end();
    // The cache owns the heap copy and may delete it at once if it costs more than the whole
    // capacity. The local image is therefore what is returned. The cost is at least 1, so tiny
    // images still count.
    m_pages.insert(page, new QImage(image), std::max<qsizetype>(1, image.sizeInBytes() / 1024));
    return image;
}

void PageView::paintEvent(QPaintEvent *event) {
    QPainter painter(viewport());
    const QSize page = pageSize();
    const int pitch = page.height() + Gap;
    const int top = verticalScrollBar()->value();
    // Centres the page when the viewport is wider than the page. Otherwise it starts one gap in,
    // shifted by the horizontal scroll.
    const int left =
        std::max(Gap, (viewport()->width() - page.width()) / 2) - horizontalScrollBar()->value();
    // Skips the pages wholly above the view. For example, with scroll value 5000 and pitch 1016,
    // (5000 − 16) / 1016 starts at page 4.
    const int first = std::max(0, (top - Gap) / std::max(1, pitch));
    for (int index = first; index < m_renderer.pageCount(); ++index) {
        const QRect area(left, pageTop(index) - top, page.width(), page.height());
        // Pages are in order, so the first one below the exposed rectangle ends the loop.
        if (area.top() > event->rect().bottom())
            break;
        if (!area.intersects(event->rect()))
            continue;
        // A translucent shadow offset 3 pixels down and right.
        painter.fillRect(area.translated(3, 3), QColor(0, 0, 0, 60));
        painter.drawImage(area.topLeft(), pageImage(index));
    }
}

void PageView::resizeEvent(QResizeEvent *event) {
    QAbstractScrollArea::resizeEvent(event);
    // A fit recomputes the zoom for the new size. The ranges must be recomputed even when there is
    // no fit, because they depend on the viewport's size.
    applyFit();
    updateScrollBars();
}

// The viewport is not shifted. Every position in paintEvent is derived from the scroll values, so
// a full repaint is enough.
void PageView::scrollContentsBy(int, int) {
    viewport()->update();
    noteCurrentPage();
}

void PageView::wheelEvent(QWheelEvent *event) {
    if (event->modifiers() & Qt::ControlModifier) {
        // One notch is 120 units. Smaller deltas divide to 0 and change nothing, and two notches
        // multiply the zoom by 1.25² = 1.5625 before clamping.
        const int steps = event->angleDelta().y() / 120;
        if (steps != 0)
            setZoom(m_zoom * std::pow(1.25, steps));
        event->accept();
        return;
    }
    QAbstractScrollArea::wheelEvent(event);
}

} // namespace kelvane
