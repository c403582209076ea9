/*
 * Lays a report's rows out on A4 pages and paints them band by band. paginate derives rows per
 * page from the fixed band heights, and plan maps a page to a run of rows. paintPage reads only
 * that run, stacks the bands from the top margin, pins the page footer to the bottom and then
 * draws the queued rules, joined where they meet. Text is fitted on a measuring image of the
 * painter's resolution, cached per resolution, and paginate must succeed before any page is
 * painted.
 */
#include "report/reportrenderer.h"

#include "report/reportsource.h"
#include "report/textfit.h"
#include "report/wholefile.h"

#include <QImage>
#include <QPagedPaintDevice>
#include <QPainter>
#include <QPdfWriter>

#include <algorithm>
#include <cmath>
#include <tuple>

namespace kelvane::report {

namespace {

using Kind = ReportControl::Kind;

// Space kept between a text and the neighbour it keeps clear of.
constexpr int ClearGap = 60;

// Exists only for font metrics: 1200 dpi gives 1200 / 0.0254 ≈ 47244 dots per metre.
QImage metricsDevice(int dpi) {
    QImage device(1, 1, QImage::Format_RGB32);
    const int dotsPerMeter = int(std::lround(dpi / 0.0254));
    device.setDotsPerMeterX(dotsPerMeter);
    device.setDotsPerMeterY(dotsPerMeter);
    return device;
}

} // namespace

QSize PageFormat::pixels(qreal dpi) {
    // 1440 twips make an inch, so at 96 dpi the page is about 794 × 1123 pixels.
    return QSize(int(std::lround(Width * dpi / 1440)), int(std::lround(Height * dpi / 1440)));
}

// Text layouts are measured on a device of the painter's resolution that lives as long as they do.
struct DeviceFitter {
    // Declared first so it outlives the fitter that points to it.
    QImage device;
    TextFitter fitter;
    explicit DeviceFitter(int dpi) : device(metricsDevice(dpi)), fitter(&device) {}
};

// The field list fixed here orders both the values requested from the source and their lookup by
// text boxes; a 10000-twip layout is indented (11906 − 10000) / 2 = 953.
ReportRenderer::ReportRenderer(const ReportLayout &layout, ReportSource &source)
    : m_layout(layout), m_source(source), m_fields(layout.detailFields()),
      m_left(PageFormat::leftMargin(layout.width())) {}

ReportRenderer::~ReportRenderer() = default;

TextFitter &ReportRenderer::fitter(int dpi) {
    auto &slot = m_fitters[dpi];
    if (!slot) {
        // The fitter measures on the image held beside it.
        auto holder = std::make_shared<DeviceFitter>(dpi);
        // The aliasing constructor points at the fitter but owns the whole holder, keeping the
        // image alive as long as the pointer.
        slot = std::shared_ptr<TextFitter>(holder, &holder->fitter);
    }
    return *slot;
}

Status ReportRenderer::paginate() {
    // The failure is kept in m_counted, so paintPage refuses every page rather than printing an
    // empty list.
    m_counted = m_source.rowCount(&m_rows);
    if (!m_counted) {
        m_rows = 0;
        m_pageCount = 1;
        return m_counted;
    }
    using BandKind = ReportLayout::BandKind;
    const int top = PageFormat::TopMargin;
    const int limit =
        PageFormat::Height - PageFormat::BottomMargin - m_layout.band(BandKind::PageFooter).height;
    const int header = m_layout.band(BandKind::PageHeader).height;
    const int detail = std::max(1, m_layout.band(BandKind::Detail).height);
    const int firstStart = top + m_layout.band(BandKind::ReportHeader).height + header;
    const int start = top + header;
    // Example: report header 2000, page header 500, detail 300 and page footer 400 give limit
    // 15718, (15718 − 3220) / 300 = 41 rows on the first page and (15718 − 1220) / 300 = 48 on
    // later ones.
    m_rowsFirstPage = std::max(0, (limit - firstStart) / detail);
    // A detail taller than a page still gets a page per row.
    m_rowsPerPage = std::max(1, (limit - start) / detail);

    qint64 pages = 1;
    int onLastPage = int(std::min<qint64>(m_rows, m_rowsFirstPage));
    int lastStart = firstStart;
    if (m_rows > m_rowsFirstPage) {
        const qint64 rest = m_rows - m_rowsFirstPage;
        pages += (rest + m_rowsPerPage - 1) / m_rowsPerPage;
        // Kept in 1 … m_rowsPerPage so a full last page is not counted as empty: 100 rows leave 59
        // after the first page, taking two more pages with 11 on the last.
        onLastPage = int(rest - (rest - 1) / m_rowsPerPage * m_rowsPerPage);
        lastStart = start;
    }
    const int footer = m_layout.band(BandKind::ReportFooter).height;
    // A report footer that does not fit under the last rows gets a page of its own.
    m_footerPage = footer > 0 && lastStart + onLastPage * detail + footer > limit;
    if (m_footerPage)
        ++pages;
    if (pages > std::numeric_limits<int>::max())
        return Status::failure(QStringLiteral("گزارش بيش از حد بزرگ است"));
    m_pageCount = int(pages);
    return Status::success();
}

ReportRenderer::PagePlan ReportRenderer::plan(int page) const {
    PagePlan plan;
    plan.reportHeader = page == 0;
    plan.reportFooter = page == m_pageCount - 1;
    if (page == 0) {
        plan.firstRow = 0;
        plan.rows = int(std::min<qint64>(m_rows, m_rowsFirstPage));
    } else {
        plan.firstRow = m_rowsFirstPage + qint64(page - 1) * m_rowsPerPage;
        // In the example, page index 2 starts at row index 89 and takes 11 rows; an extra footer
        // page gets 0.
        plan.rows = int(std::clamp<qint64>(m_rows - plan.firstRow, 0, m_rowsPerPage));
    }
    return plan;
}

QRect ReportRenderer::textBox(const ReportBand &band, const ReportControl &control) const {
    QRect box = control.geometry;
    if (control.keepClearOf.isEmpty())
        return box;
    // A neighbour that is absent, or an image with no picture, leaves the box whole.
    const ReportControl *neighbour = band.control(control.keepClearOf);
    if (!neighbour || (neighbour->kind == Kind::Image && neighbour->picture.isNull()))
        return box;
    const QRect other = neighbour->geometry.adjusted(-ClearGap, 0, ClearGap, 0);
    if (!box.intersects(other))
        return box;
    const bool centred = control.alignment & Qt::AlignHCenter;
    const bool onLeft = other.center().x() < box.center().x();
    // cut is the overlap. Example: for a box 0 … 5999 and a logo at 5000 … 5999, widened to 4940 …
    // 6059 on its right, cut = 1060; centred text keeps 1060 … 4939 and other text keeps 0 … 4939.
    const int cut = onLeft ? other.right() + 1 - box.left() : box.right() + 1 - other.left();
    if (centred)
        box.adjust(cut, 0, -cut, 0);
    else if (onLeft)
        box.setLeft(other.right() + 1);
    else
        box.setRight(other.left() - 1);
    // A box swallowed by its neighbour gets no width, and paintBand then draws no text in it.
    if (box.width() <= 0)
        box.setWidth(0);
    return box;
}

void ReportRenderer::paintBand(QPainter &painter, const ReportBand &band, int top,
                               const QStringList &row, qint64 rowNumber,
                               QVector<PaintedControl> *painted) {
    const qreal s = m_scale;
    auto device = [&](const QRect &twips) {
        return QRectF((m_left + twips.left()) * s, (top + twips.top()) * s, twips.width() * s,
                      twips.height() * s);
    };
    auto onPage = [&](const QRectF &twips) { return twips.translated(m_left, top); };

    for (const ReportControl &control : band.controls) {
        PaintedControl record;
        record.band = band.name;
        record.control = control.name;
        record.kind = control.kind;
        record.box = onPage(control.geometry);
        record.rowNumber = rowNumber;

        switch (control.kind) {
        case Kind::Rectangle:
            if (control.fill.isValid())
                painter.fillRect(device(control.geometry), control.fill);
            break;
        case Kind::Line: {
            const QRect &g = control.geometry;
            // Rules are queued so that drawLines paints them over everything and joins them; each
            // is at least one device unit wide.
            m_lines.append(
                {control.color, std::max(1.0, control.lineWidth * s),
                 QLineF((m_left + g.left()) * s, (top + g.top()) * s,
                        (m_left + g.left() + g.width()) * s, (top + g.top() + g.height()) * s)});
            break;
        }
        case Kind::Image:
            if (control.picture.isNull())
                continue;
            painter.drawImage(device(control.geometry), control.picture);
            break;
        case Kind::Label:
        case Kind::TextBox: {
            QString text = control.caption;
            if (control.kind == Kind::TextBox) {
                // A missing field or a short row gives empty text, which a format still receives.
                const int index = m_fields.indexOf(control.field);
                text = index >= 0 && index < row.size() ? row.at(index) : QString();
                if (control.format)
                    text = control.format(text, rowNumber);
            }
            const QRect box = textBox(band, control);
            if (control.fill.isValid())
                painter.fillRect(device(control.geometry), control.fill);
            record.box = onPage(box);
            record.text = text;
            // Empty or squeezed-out text is recorded but not drawn.
            if (text.isEmpty() || box.width() <= 0)
                break;
            const QRectF target = device(box);
            const FittedText &fitted =
                fitter(painter.device()->logicalDpiY()).fit(control, text, target.size());
            painter.setPen(control.color);
            fitted.draw(painter, target.topLeft());
            record.shown = fitted.shown;
            record.pointSize = fitted.pointSize;
            record.elided = fitted.elided;
            // The fitter reports glyphs in device units from the target's corner; this brings them
            // back to page twips.
            record.inked = QRectF(fitted.inked.x() / s, fitted.inked.y() / s,
                                  fitted.inked.width() / s, fitted.inked.height() / s)
                               .translated(record.box.topLeft());
            break;
        }
        }
        if (painted)
            painted->append(record);
    }
}

void ReportRenderer::drawLines(QPainter &painter) {
    // The rules of consecutive lines of a list meet end to end: drawn as one stroke per column
    // the page is lighter and quicker to print.
    std::sort(m_lines.begin(), m_lines.end(), [](const Rule &a, const Rule &b) {
        const bool aVertical = a.line.x1() == a.line.x2();
        const bool bVertical = b.line.x1() == b.line.x2();
        return std::tuple(a.color.rgba(), a.width, aVertical, a.line.x1(), a.line.y1(), a.line.x2(),
                          a.line.y2()) < std::tuple(b.color.rgba(), b.width, bVertical, b.line.x1(),
                                                    b.line.y1(), b.line.x2(), b.line.y2());
    });
    // The sort puts each colour-and-width run together, with vertical rules on one x ordered by
    // their top ends, as the merge below needs.
    QVector<QLineF> strokes;
    for (int i = 0; i < m_lines.size();) {
        const QColor color = m_lines.at(i).color;
        const qreal width = m_lines.at(i).width;
        strokes.clear();
        for (; i < m_lines.size() && m_lines.at(i).color == color && m_lines.at(i).width == width;
             ++i) {
            const QLineF &line = m_lines.at(i).line;
            if (!strokes.isEmpty()) {
                QLineF &last = strokes.last();
                const bool vertical = line.x1() == line.x2() && last.x1() == last.x2() &&
                                      line.x1() == last.x1() && line.y1() <= line.y2() &&
                                      last.y1() <= last.y2();
                // Within 0.01 for rounding, a downward vertical rule that starts where the last
                // one ends extends it: 10 … 20 and 20 … 30 become 10 … 30.
                if (vertical && line.y1() <= last.y2() + 0.01) {
                    last.setP2(QPointF(last.x2(), std::max(last.y2(), line.y2())));
                    continue;
                }
            }
            strokes.append(line);
        }
        QPen pen(color);
        pen.setWidthF(width);
        // Flat caps stop each stroke at its end points, so joined strokes cover the same length as
        // separate ones.
        pen.setCapStyle(Qt::FlatCap);
        painter.setPen(pen);
        painter.drawLines(strokes);
    }
    m_lines.clear();
}

Status ReportRenderer::paintPage(QPainter &painter, int page, QVector<PaintedControl> *painted) {
    if (!m_counted) // an unread list is not an empty one
        return m_counted;
    if (page < 0 || page >= m_pageCount)
        return Status::failure(QStringLiteral("صفحه %1 در گزارش نيست").arg(page + 1));
    using BandKind = ReportLayout::BandKind;
    const PagePlan pagePlan = plan(page);
    QVector<QStringList> rows;
    // Reading the rows first means a failed read leaves the page unpainted.
    if (pagePlan.rows > 0) {
        if (const Status read = m_source.rows(pagePlan.firstRow, pagePlan.rows, m_fields, &rows);
            !read)
            return read;
    }
    // Taken per page because previews and files differ in resolution; at 1200 dpi a twip is about
    // 0.83 device units.
    m_scale = painter.device()->logicalDpiY() / 1440.0;
    painter.save();
    painter.setRenderHint(QPainter::SmoothPixmapTransform);

    int y = PageFormat::TopMargin;
    auto paint = [&](BandKind kind, const QStringList &row = {}, qint64 rowNumber = 0) {
        const ReportBand &band = m_layout.band(kind);
        paintBand(painter, band, y, row, rowNumber, painted);
        y += band.height;
    };
    if (pagePlan.reportHeader)
        paint(BandKind::ReportHeader);
    paint(BandKind::PageHeader);
    for (int i = 0; i < rows.size(); ++i)
        paint(BandKind::Detail, rows.at(i), pagePlan.firstRow + i + 1);
    if (pagePlan.reportFooter)
        paint(BandKind::ReportFooter);
    // Pinned to the bottom, at the limit paginate counted rows to.
    y = PageFormat::Height - PageFormat::BottomMargin - m_layout.band(BandKind::PageFooter).height;
    paint(BandKind::PageFooter);
    // The rules come last, so they lie over every band.
    drawLines(painter);
    painter.restore();
    return Status::success();
}

Status ReportRenderer::paintDocument(QPagedPaintDevice *device,
                                     const std::function<bool(int, int)> &progress, bool *cancelled,
                                     int firstPage, int lastPage) {
    if (cancelled)
        *cancelled = false;
    // Zero margins put the painter's origin on the page corner that PageFormat's twips measure
    // from.
    device->setPageSize(QPageSize(QPageSize::A4));
    device->setPageOrientation(QPageLayout::Portrait);
    device->setPageMargins(QMarginsF(0, 0, 0, 0), QPageLayout::Millimeter);
    if (const Status laidOut = paginate(); !laidOut)
        return laidOut;
    // With 3 pages, firstPage 5 becomes 2, and a lastPage of -1 means the last page.
    const int first = std::clamp(firstPage, 0, m_pageCount - 1);
    const int last = lastPage < 0 ? m_pageCount - 1 : std::clamp(lastPage, first, m_pageCount - 1);
    QPainter painter;
    if (!painter.begin(device))
        return Status::failure(QStringLiteral("چاپ آغاز نشد"));
    for (int page = first; page <= last; ++page) {
        if (page > first && !device->newPage()) {
            painter.end();
            return Status::failure(QStringLiteral("صفحه تازه ساخته نشد"));
        }
        if (const Status status = paintPage(painter, page); !status) {
            painter.end();
            return status;
        }
        // A false answer ends the run as a success, after the pages already painted.
        if (progress && !progress(page - first + 1, last - first + 1)) {
            if (cancelled)
                *cancelled = true;
            painter.end();
            return Status::success();
        }
    }
    if (!painter.end())
        return Status::failure(QStringLiteral("چاپ کامل نشد"));
    return Status::success();
}

Status writePdf(const ReportLayout &layout, ReportSource &source, const QString &path,
                const QString &title, const std::function<bool(int, int)> &progress,
                bool *cancelled) {
    // The run's cancel flag is handed on as writeWholeFile's stopped flag.
    return writeWholeFile(
        path,
        [&](QIODevice *device, bool *stopped) {
            QPdfWriter writer(device);
            writer.setResolution(1200);
            writer.setCreator(QStringLiteral("Kelvane"));
            writer.setTitle(title);
            ReportRenderer renderer(layout, source);
            return renderer.paintDocument(&writer, progress, stopped);
        },
        cancelled);
}

} // namespace kelvane::report
