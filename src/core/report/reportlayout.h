#pragma once

#include <QColor>
#include <QImage>
#include <QRect>
#include <QString>
#include <QStringList>
#include <QVector>

#include <array>
#include <functional>

namespace kelvane::report {

// What a bound text box shows for its field's value; rowNumber counts the detail lines of the
// current showing from 1, in output order.
using DataFormat = std::function<QString(const QString &value, qint64 rowNumber)>;

// One control of a band. Geometry is in twips from the band's top left corner; a line runs from
// the rectangle's top left to its bottom right corner.
struct ReportControl {
    enum class Kind { Label, TextBox, Image, Line, Rectangle };

    Kind kind = Kind::Label;
    QString name;
    QRect geometry;

    QString caption;   // Label
    QString field;     // TextBox: the bound field
    DataFormat format; // TextBox: optional
    QImage picture;    // Image: stretched to fill the box; a null picture draws nothing

    QColor color = Qt::black; // text and line colour
    QColor fill;              // Rectangle (and a text's background); invalid: none
    int lineWidth = 15;       // twips

    QString fontFamily = QStringLiteral("DejaVu Sans");
    qreal pointSize = 10;
    bool bold = false;
    Qt::Alignment alignment = Qt::AlignRight | Qt::AlignVCenter;
    bool rightToLeft = true;
    bool wrap = false; // may break into several lines inside its box
    // A wrapping text that rather shrinks a little (to three quarters of its size) than breaks.
    bool preferOneLine = false;
    // A text that does not fit is drawn smaller down to this size, then elided.
    qreal minimumPointSize = 6.5;
    // A control this text must never cover when that control shows something (a logo inside
    // the heading's width): the text keeps out of its horizontal span, centred text on both sides.
    QString keepClearOf;

    bool isText() const { return kind == Kind::Label || kind == Kind::TextBox; }
};

// A horizontal strip of the report: printed once, on every page or once per data row.
struct ReportBand {
    QString name; // "Section1" … "Section5"
    int height = 0;
    QVector<ReportControl> controls;

    ReportControl *control(const QString &name);
    const ReportControl *control(const QString &name) const;
    ReportControl &add(const ReportControl &control);
};

// A banded report layout: report header once at the start, page header and page footer on
// every page, the detail once per data row, report footer once at the end. Bands and controls
// are addressed by name as the program's layouts name them ("Section1", "Label185").
class ReportLayout {
public:
    enum class BandKind { ReportHeader, PageHeader, Detail, PageFooter, ReportFooter };
    static constexpr int BandCount = 5;

    ReportLayout(const QString &name, int width);

    const QString &name() const { return m_name; }
    // The printed width in twips; pages centre it.
    int width() const { return m_width; }

    ReportBand &band(BandKind kind) { return m_bands[int(kind)]; }
    const ReportBand &band(BandKind kind) const { return m_bands[int(kind)]; }
    // By name, case-insensitively ("section1" finds the detail); nullptr for an unknown name.
    ReportBand *band(const QString &name);
    static QString bandName(BandKind kind);

    ReportControl *control(const QString &band, const QString &name);
    // The same, only when the control is of that kind.
    ReportControl *control(const QString &band, const QString &name, ReportControl::Kind kind);
    // The operations the program uses on a shown layout; false when no such control exists.
    bool setCaption(const QString &band, const QString &name, const QString &caption);
    bool setPicture(const QString &band, const QString &name, const QImage &picture);
    bool setFormat(const QString &band, const QString &name, const DataFormat &format);

    // The fields bound by the detail's text boxes, each once, in the order they appear.
    QStringList detailFields() const;

private:
    QString m_name;
    int m_width;
    std::array<ReportBand, BandCount> m_bands;
};

} // namespace kelvane::report
