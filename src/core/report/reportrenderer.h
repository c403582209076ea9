#pragma once

#include "common/status.h"
#include "report/reportlayout.h"

#include <QColor>
#include <QHash>
#include <QLineF>
#include <QRectF>
#include <QSize>
#include <QString>

#include <functional>
#include <memory>

class QPagedPaintDevice;
class QPainter;

namespace kelvane::report {

class ReportSource;
class TextFitter;

// The page every report is printed on: A4 portrait, the layout centred across it, half an inch
// above and below.
struct PageFormat {
    static constexpr int Width = 11906; // twips
    static constexpr int Height = 16838;
    static constexpr int TopMargin = 720;
    static constexpr int BottomMargin = 720;

    static int leftMargin(int layoutWidth) { return std::max(0, (Width - layoutWidth) / 2); }
    // The page in pixels at the given resolution.
    static QSize pixels(qreal dpi);
};

// One control as it was painted, in twips from the page's top left corner.
struct PaintedControl {
    QString band;
    QString control;
    ReportControl::Kind kind = ReportControl::Kind::Label;
    QRectF box;    // the control's box (a text's box after keeping clear of a neighbour)
    QRectF inked;  // texts: where the glyphs fall
    QString text;  // texts: the whole text
    QString shown; // texts: as drawn
    qreal pointSize = 0;
    bool elided = false;
    qint64 rowNumber = 0; // detail controls: the line's number from 1; 0 elsewhere
};

// Lays a report's rows out on pages and paints any page onto any paint device (a PDF writer, a
// printer, an image). Band heights are fixed, so page n's rows follow from the row count alone
// and a page is painted without painting the pages before it; only that page's rows are read.
class ReportRenderer {
public:
    ReportRenderer(const ReportLayout &layout, ReportSource &source);
    ~ReportRenderer();

    // Counts the rows and lays out the pages: needed before painting, and again when the rows
    // change. Pages cannot be painted while the count fails.
    Status paginate();
    int pageCount() const { return m_pageCount; }
    qint64 rowCount() const { return m_rows; }

    // Paints page `page` (from 0) at the painter's device resolution, the page's top left
    // corner at the painter's origin. Every painted control is appended to `painted` if given.
    Status paintPage(QPainter &painter, int page, QVector<PaintedControl> *painted = nullptr);

    // Paints pages first … last (every page by default) onto a PDF writer or printer, A4
    // portrait without margins of its own. `progress` (pages done, pages to do) may stop the run
    // by returning false: then *cancelled is set and the status is a success.
    Status paintDocument(QPagedPaintDevice *device,
                         const std::function<bool(int, int)> &progress = {},
                         bool *cancelled = nullptr, int firstPage = 0, int lastPage = -1);

    // Drops the text layouts kept for earlier resolutions (a preview that zoomed).
    void forgetLayouts() { m_fitters.clear(); }

private:
    struct PagePlan {
        qint64 firstRow = 0;
        int rows = 0;
        bool reportHeader = false;
        bool reportFooter = false;
    };
    PagePlan plan(int page) const;
    TextFitter &fitter(int dpi);
    void paintBand(QPainter &painter, const ReportBand &band, int top, const QStringList &row,
                   qint64 rowNumber, QVector<PaintedControl> *painted);
    QRect textBox(const ReportBand &band, const ReportControl &control) const;
    void drawLines(QPainter &painter);

    // The page's rules, drawn together over everything else once the page is laid out.
    struct Rule {
        QColor color;
        qreal width;
        QLineF line;
    };
    QVector<Rule> m_lines;

    const ReportLayout &m_layout;
    ReportSource &m_source;
    QStringList m_fields;
    Status m_counted = Status::failure(QStringLiteral("گزارش آماده نشده است"));
    qint64 m_rows = 0;
    int m_pageCount = 1;
    int m_rowsFirstPage = 0;
    int m_rowsPerPage = 1;
    bool m_footerPage = false; // the report footer needs a page of its own
    QHash<int, std::shared_ptr<TextFitter>> m_fitters;
    int m_left = 0;
    qreal m_scale = 1; // device units per twip while painting
};

// Writes the whole report as a PDF file (text stays text); the file appears only when complete.
Status writePdf(const ReportLayout &layout, ReportSource &source, const QString &path,
                const QString &title, const std::function<bool(int, int)> &progress = {},
                bool *cancelled = nullptr);

} // namespace kelvane::report
