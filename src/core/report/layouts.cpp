/*
 * Builds the two printed report layouts, a one-person profile and a many-row score list, as named
 * controls placed in bands, and then fills them with clinic and test-taker values. The helpers in
 * the anonymous namespace make labels, filled rectangles and rules from plain coordinates.
 * profileLayout and scoreListLayout fix only geometry and fixed captions. profileReport and
 * scoreListReport wrap a layout in a Report with a row source, then set pictures and captions by
 * section name and control name, so those names must match the ones given when the layout was
 * built.
 */
#include "report/layouts.h"

#include "data/datacontrol.h"
#include "data/schema.h"

#include <QDir>
#include <QStandardPaths>

namespace kelvane::report {

namespace {

using Kind = ReportControl::Kind;
using BandKind = ReportLayout::BandKind;

// Colours shared by both layouts: navy text, a green heading strip, and silver and grey header
// backgrounds.
const QColor kNavy(0, 0, 128);
const QColor kLightGreen(163, 222, 157);
const QColor kSilver(192, 192, 192);
const QColor kLightGrey(224, 224, 224);

// Sets only kind, name and geometry; every other property keeps ReportControl's defaults for the
// callers to override.
ReportControl control(Kind kind, const QString &name, int left, int top, int width, int height) {
    ReportControl result;
    result.kind = kind;
    result.name = name;
    result.geometry = QRect(left, top, width, height);
    return result;
}

// Labels default to right-aligned and vertically centred, which suits the right-to-left Persian
// captions.
ReportControl label(const QString &name, const QString &caption, int left, int top, int width,
                    int height, qreal pointSize, bool bold = false,
                    Qt::Alignment alignment = Qt::AlignRight | Qt::AlignVCenter) {
    ReportControl result = control(Kind::Label, name, left, top, width, height);
    result.caption = caption;
    result.pointSize = pointSize;
    result.bold = bold;
    result.alignment = alignment;
    return result;
}

ReportControl filled(const QString &name, int left, int top, int width, int height,
                     const QColor &fill) {
    ReportControl result = control(Kind::Rectangle, name, left, top, width, height);
    result.fill = fill;
    return result;
}

// A zero-height line whose width is toX - fromX; for example, horizontalRule(0, 10803, 1529) spans
// the profile's full width.
ReportControl horizontalRule(int fromX, int toX, int y) {
    return control(Kind::Line, QString(), fromX, y, toX - fromX, 0);
}

ReportControl verticalRule(int x, int fromY, int toY) {
    return control(Kind::Line, QString(), x, fromY, 0, toY - fromY);
}

// A caption and its value label to its left, on one line of the profile's particulars.
void particular(ReportBand &band, const QString &captionName, const QString &caption,
                int captionLeft, int captionRight, const QString &valueName, int valueLeft,
                int top) {
    constexpr int Height = 270;
    ReportControl captionLabel =
        label(captionName, caption, captionLeft, top, captionRight - captionLeft, Height, 9, true);
    captionLabel.color = kNavy;
    band.add(captionLabel);
    // A value that fills its box still leaves a gap before the next caption.
    constexpr int Gap = 60;
    // The value box runs from valueLeft + Gap to the caption's left edge. For Label1 (caption at
    // 9662, value at 8642) the box starts at 8702 and is 960 wide, and its text may shrink from 9
    // pt to 6 pt to fit.
    ReportControl value =
        label(valueName, QString(), valueLeft + Gap, top, captionLeft - valueLeft - Gap, Height, 9);
    value.color = kNavy;
    value.minimumPointSize = 6;
    band.add(value);
}

// The page footer of both layouts: two rules, the clinic address on the right, the contact
// lines on the left.
void clinicFooter(ReportBand &band, int width, const QString &addressName, QRect address,
                  const QString &contactsName, QRect contacts) {
    // Two rules close together at y 29 and 67 make a double line across the footer's top.
    band.add(horizontalRule(0, width, 29));
    band.add(horizontalRule(0, width, 67));
    // Both boxes wrap and are aligned top-right, so multi-line addresses and contact lists read
    // down from the corner.
    for (const auto &[name, box] : {std::pair{addressName, address}, {contactsName, contacts}}) {
        ReportControl text = label(name, QString(), box.left(), box.top(), box.width(),
                                   box.height(), 9, false, Qt::AlignRight | Qt::AlignTop);
        text.wrap = true;
        band.add(text);
    }
}

// The left edges of the score list's fourteen columns, right to left; each column reaches to
// the next one's left edge (the first to the band's right end).
constexpr int ScoreListColumnLefts[] = {8945, 8378, 7721, 7155, 6528, 5856, 5088,
                                        4320, 3648, 2880, 2112, 1440, 768,  96};
// The right edge of column 0, the rightmost column.
constexpr int ScoreListRight = 9510;

// Column 0 ends at 9510; any other column ends at its right-hand neighbour's left edge, so column
// 1 spans 8378 to 8945.
int columnRight(int column) {
    return column == 0 ? ScoreListRight : ScoreListColumnLefts[column - 1];
}

// Draws fourteen left-edge rules plus the right edge, giving fifteen vertical lines that enclose
// every column.
void columnRules(ReportBand &band, int fromY, int toY) {
    for (int left : ScoreListColumnLefts)
        band.add(verticalRule(left, fromY, toY));
    band.add(verticalRule(ScoreListRight, fromY, toY));
}

// Used as the formatter for Text1: it ignores the bound field's text and returns the number it is
// given as text.
QString rowNumber(const QString &, qint64 number) {
    return QString::number(number);
}

} // namespace

// Picks the default file name by kind; setFileName can replace it later.
Report::Report(Kind kind, ReportLayout layout, std::unique_ptr<ReportSource> source)
    : m_kind(kind), m_layout(std::move(layout)), m_source(std::move(source)),
      m_fileName(kind == Kind::Profile ? QStringLiteral("Gardner profile")
                                       : QStringLiteral("Gardner list")) {}

void Report::setFileName(const QString &name) {
    // Typed text becomes part of a file name: keep letters, digits and a few safe marks.
    QString safe;
    for (const QChar c : name) {
        if (c.isLetterOrNumber() || c == QLatin1Char(' ') || c == QLatin1Char('-') ||
            c == QLatin1Char('_'))
            safe += c;
    }
    // simplified() trims the ends and collapses inner runs of spaces, and left(80) caps the
    // length; "  a/b  c " becomes "ab c".
    safe = safe.simplified().left(80);
    // If nothing usable is left, as with "///", the earlier name stays.
    if (!safe.isEmpty())
        m_fileName = safe;
}

QString Report::title() const {
    return m_kind == Kind::Profile ? QStringLiteral("نرم افزار تست هوش چندگانه گاردنر")
                                   : QStringLiteral("گزارش نتيجه تست هوش چندگانه گاردنر");
}

// Falls back to the home folder when the platform reports no Documents location.
QString documentsFolder() {
    const QString documents = QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
    return documents.isEmpty() ? QDir::homePath() : documents;
}

// Fourteen captions in column order, right to left, matching ScoreListColumnLefts index by index.
QStringList scoreListCaptions() {
    return {QStringLiteral("رديف"),          QStringLiteral("کد"),
            QStringLiteral("گروه"),          QStringLiteral("سن"),
            QStringLiteral("جنس"),           QStringLiteral("تاهل"),
            QStringLiteral("هوش کلامي"),     QStringLiteral("هوش منطقي رياضي"),
            QStringLiteral("هوش فضايي"),     QStringLiteral("هوش بدني جنبشي"),
            QStringLiteral("هوش ميان فردي"), QStringLiteral("هوش درون فردي"),
            QStringLiteral("هوش موزيکال"),   QStringLiteral("هوش طبيعت گرا")};
}

// Columns 0 and 1 are both bound to Code: column 0 is reformatted to the row number, and column 1
// shows the code itself. The detail loop indexes ScoreListColumnLefts by position, so
// schema::scoreFields must give at most eight names.
QStringList scoreListFields() {
    return QStringList{QStringLiteral("Code"), QStringLiteral("Code"), QStringLiteral("Group"),
                       QStringLiteral("Sen"),  QStringLiteral("Jens"), QStringLiteral("Taahol")} +
           schema::scoreFields();
}

ReportLayout profileLayout() {
    ReportLayout layout(QStringLiteral("DR2"), 10803);
    ReportBand &detail = layout.band(BandKind::Detail);
    detail.height = 9075;
    // The green strip behind the logo, clinic name and program title.
    detail.add(filled(QStringLiteral("Image1"), 88, 148, 10329, 1044, kLightGreen));
    detail.add(control(Kind::Image, QStringLiteral("Image4"), 47, 108, 1516, 1342));
    ReportControl clinicName = label(QStringLiteral("Label185"), QString(), 316, 241, 10398, 416,
                                     15, true, Qt::AlignCenter);
    clinicName.color = kNavy;
    // Tied to Image4, the logo slot that profileReport fills only when the clinic prints its logo.
    clinicName.keepClearOf = QStringLiteral("Image4");
    detail.add(clinicName);
    detail.add(label(QStringLiteral("Label186"), QStringLiteral("نرم افزار تست هوش چندگانه گاردنر"),
                     2011, 742, 6750, 441, 13, true, Qt::AlignCenter));
    // A double rule under the heading, 38 apart, matching the footer's pair.
    detail.add(horizontalRule(0, layout.width(), 1529));
    detail.add(horizontalRule(0, layout.width(), 1567));

    // The particulars, right to left on two lines: each caption reaches to the value beside it
    // on its right (the first to the report's right end), each value to its caption.
    struct Particular {
        const char *captionName;
        const char *caption;
        int captionLeft;
        int captionRight;
        const char *valueName;
        int valueLeft;
        int top;
    };
    // Each caption's right edge is the left edge of the value before it on the same line. For
    // example, Label2's caption spans 8189 to 8642, and its value LblG spans 7790 to 8189.
    const Particular particulars[] = {
        {"Label1", "كدآزمودني:", 9662, 10803, "LblK", 8642, 1664},
        {"Label2", "گروه:", 8189, 8642, "LblG", 7730, 1664},
        {"Label3", "نام:", 7277, 7730, "LblNA", 6324, 1664},
        {"Label4", "نام خانوادگي:", 5263, 6324, "LblNKH", 3968, 1664},
        {"Label5", "جنس:", 3515, 3968, "LblJ", 3056, 1664},
        {"Label6", "سن:", 2603, 3056, "LblS", 2208, 1664},
        {"Label7", "تاهل:", 1717, 2208, "LblM", 1156, 1664},
        {"Label8", "تحصيلات:", 9899, 10803, "LblT", 8566, 2000},
        {"Label9", "تاريخ اجراي آزمون:", 7125, 8566, "LblTA", 5765, 2000}};
    // Control names are ASCII, so Latin-1 suffices; the Persian captions need UTF-8.
    for (const Particular &p : particulars)
        particular(detail, QString::fromLatin1(p.captionName), QString::fromUtf8(p.caption),
                   p.captionLeft, p.captionRight, QString::fromLatin1(p.valueName), p.valueLeft,
                   p.top);

    // The large picture slot that profileReport fills with the score sheet image.
    detail.add(control(Kind::Image, QStringLiteral("Image2"), 154, 2474, 10425, 6529));

    ReportBand &footer = layout.band(BandKind::PageFooter);
    footer.height = 1498;
    clinicFooter(footer, layout.width(), QStringLiteral("Label11"), QRect(5448, 103, 5146, 1343),
                 QStringLiteral("Label14"), QRect(143, 103, 5226, 1343));
    return layout;
}

ReportLayout scoreListLayout() {
    ReportLayout layout(QStringLiteral("DataRPrint"), 9513);

    // The report header carries the grey-backed clinic name, logo and title.
    ReportBand &header = layout.band(BandKind::ReportHeader);
    header.height = 1605;
    header.add(filled(QStringLiteral("Image2"), 0, 0, 9510, 1605, kSilver));
    header.add(control(Kind::Image, QStringLiteral("Image4"), 85, 70, 1554, 1418));
    ReportControl clinicName =
        label(QStringLiteral("Label9"), QString(), 56, 113, 9373, 776, 16, true, Qt::AlignCenter);
    clinicName.keepClearOf = QStringLiteral("Image4");
    clinicName.wrap = true;
    // The clinic name may wrap, but a single line is preferred when the text fits.
    clinicName.preferOneLine = true;
    header.add(clinicName);
    ReportControl title =
        label(QStringLiteral("Label3"), QStringLiteral("گزارش نتيجه تست هوش چندگانه گاردنر"), 1436,
              945, 6105, 510, 12, true, Qt::AlignCenter);
    title.keepClearOf = QStringLiteral("Image4");
    header.add(title);

    const QStringList captions = scoreListCaptions();
    ReportBand &pageHeader = layout.band(BandKind::PageHeader);
    pageHeader.height = 990;
    pageHeader.add(filled(QStringLiteral("Image1"), 0, 0, 9510, 964, kLightGrey));
    // For column 6, the first scale column, the caption box starts at 5856 + 70 = 5926 and is 6528
    // − 5856 − 140 = 532 wide, from top 20 with height 920. For column 0 it starts at 8985 and is
    // 485 wide, from top 304 with height 400.
    for (int column = 0; column < captions.size(); ++column) {
        // The particulars' captions take one line; each scale's caption fills the band, kept
        // well apart from its neighbours so that a reader of the PDF's text takes each caption
        // as a block of its own.
        const bool scale = column >= 6;
        const int padding = scale ? 70 : 40;
        const int left = ScoreListColumnLefts[column] + padding;
        const int width = columnRight(column) - ScoreListColumnLefts[column] - 2 * padding;
        ReportControl caption =
            label(QStringLiteral("Label%1").arg(10 + column), captions.at(column), left,
                  scale ? 20 : 304, width, scale ? 920 : 400, scale ? 8 : 9, true, Qt::AlignCenter);
        caption.wrap = scale;
        caption.minimumPointSize = 6;
        pageHeader.add(caption);
    }
    // The rules run the band's full height so they meet the detail rows' rules below without a
    // gap.
    columnRules(pageHeader, 0, pageHeader.height);
    // Closes the header grid with a bottom rule from column 13's left edge to the right edge.
    pageHeader.add(horizontalRule(ScoreListColumnLefts[13], ScoreListRight, 960));

    const QStringList fields = scoreListFields();
    ReportBand &detail = layout.band(BandKind::Detail);
    detail.height = 405;
    // Each value box sits 30 inside its column on both sides, so the text never touches the rules.
    // The boxes are named Text1 to Text14 in column order.
    for (int column = 0; column < fields.size(); ++column) {
        const int left = ScoreListColumnLefts[column] + 30;
        const int width = columnRight(column) - ScoreListColumnLefts[column] - 60;
        ReportControl value =
            control(Kind::TextBox, QStringLiteral("Text%1").arg(column + 1), left, 0, width, 390);
        value.field = fields.at(column);
        value.pointSize = 9;
        value.minimumPointSize = 6;
        value.alignment = Qt::AlignCenter;
        detail.add(value);
    }
    // Text1 is bound to Code but shows the line's number (myf).
    layout.setFormat(QStringLiteral("Section1"), QStringLiteral("Text1"), rowNumber);
    // Vertical rules plus a bottom rule on each row build the grid one row at a time.
    columnRules(detail, 0, 405);
    detail.add(horizontalRule(ScoreListColumnLefts[13], ScoreListRight, 405));

    ReportBand &footer = layout.band(BandKind::PageFooter);
    footer.height = 1484;
    clinicFooter(footer, layout.width(), QStringLiteral("Label14"), QRect(4612, 141, 4804, 1343),
                 QStringLiteral("Label15"), QRect(143, 141, 4276, 1343));
    return layout;
}

Report profileReport(const ClinicParticulars &clinic, const TestTakerParticulars &testTaker,
                     const QImage &sheet) {
    // The profile prints one person, so it uses a single-row source.
    Report report(Report::Kind::Profile, profileLayout(), std::make_unique<SingleRowSource>());
    // The fixed "Gardner " prefix keeps the filtered name from ever being empty, whatever the code
    // holds.
    report.setFileName(QStringLiteral("Gardner ") + testTaker.code);
    ReportLayout &layout = report.layout();
    const QString detail = QStringLiteral("Section1");
    // Without printLogo, Image4 keeps no picture.
    if (clinic.printLogo)
        layout.setPicture(detail, QStringLiteral("Image4"), clinic.logo);
    layout.setPicture(detail, QStringLiteral("Image2"), sheet);
    // Each value goes to the control of the same name in the particulars table of profileLayout.
    const std::pair<const char *, QString> values[] = {
        {"LblK", testTaker.code},          {"LblG", testTaker.group},
        {"LblNA", testTaker.firstName},    {"LblNKH", testTaker.familyName},
        {"LblJ", testTaker.sex},           {"LblS", testTaker.age},
        {"LblM", testTaker.maritalStatus}, {"LblT", testTaker.education},
        {"LblTA", testTaker.date}};
    for (const auto &[name, value] : values)
        layout.setCaption(detail, QString::fromLatin1(name), value);
    // "Section3" addresses the page footer here: Label11 and Label14 are the footer boxes set up
    // by clinicFooter.
    layout.setCaption(QStringLiteral("Section3"), QStringLiteral("Label11"), clinic.address);
    layout.setCaption(QStringLiteral("Section3"), QStringLiteral("Label14"), clinic.contactLines);
    layout.setCaption(detail, QStringLiteral("Label185"), clinic.name);
    return report;
}

// Takes ownership of the row source. "Section4" addresses the report header, where Image4 and
// Label9 were placed.
Report scoreListReport(const ClinicParticulars &clinic, std::unique_ptr<ReportSource> rows) {
    Report report(Report::Kind::ScoreList, scoreListLayout(), std::move(rows));
    ReportLayout &layout = report.layout();
    if (clinic.printLogo)
        layout.setPicture(QStringLiteral("Section4"), QStringLiteral("Image4"), clinic.logo);
    layout.setCaption(QStringLiteral("Section4"), QStringLiteral("Label9"), clinic.name);
    layout.setCaption(QStringLiteral("Section3"), QStringLiteral("Label14"), clinic.address);
    layout.setCaption(QStringLiteral("Section3"), QStringLiteral("Label15"), clinic.contactLines);
    return report;
}

// Forwards to the other overload with a source built from testTakers by TableSource::snapshotOf.
Report scoreListReport(const ClinicParticulars &clinic, const DataControl &testTakers) {
    return scoreListReport(clinic, TableSource::snapshotOf(testTakers));
}

} // namespace kelvane::report
