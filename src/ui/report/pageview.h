#pragma once

#include <QAbstractScrollArea>
#include <QCache>
#include <QImage>

namespace kelvane {

namespace report {
class ReportRenderer;
}

// A report's pages one under the other, painted when they come into view and kept for a while:
// the first page of a long list shows at once, and memory stays small whatever its length.
class PageView : public QAbstractScrollArea {
    Q_OBJECT
public:
    enum class Fit { None, Width, Page };

    explicit PageView(report::ReportRenderer &renderer, QWidget *parent = nullptr);

    // 1 is the page at its printed size on a 96 dpi screen.
    qreal zoom() const { return m_zoom; }
    void setZoom(qreal zoom);
    // Follows the window's size until a zoom is chosen.
    void setFit(Fit fit);
    Fit fit() const { return m_fit; }

    // The page mostly in view (from 0).
    int currentPage() const;
    void showPage(int page);
    // The rows changed: count them again and paint every page anew.
    void reload();

    // The page as the view paints it at the current zoom.
    QImage pageImage(int page);
    // The page size at the current zoom, in device-independent pixels.
    QSize pageSize() const;

    static constexpr qreal MinimumZoom = 0.25;
    static constexpr qreal MaximumZoom = 4;

signals:
    void currentPageChanged(int page);
    void zoomChanged(qreal zoom);

protected:
    void paintEvent(QPaintEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;
    void scrollContentsBy(int dx, int dy) override;
    void wheelEvent(QWheelEvent *event) override;

private:
    int pageTop(int page) const;
    void applyFit();
    // Paints the pages anew at another size, keeping the current page in view.
    void changeZoom(qreal zoom);
    void updateScrollBars();
    void noteCurrentPage();

    report::ReportRenderer &m_renderer;
    qreal m_zoom = 1;
    Fit m_fit = Fit::Width;
    int m_shownPage = -1;
    QCache<int, QImage> m_pages; // cost: kilobytes
};

} // namespace kelvane
