/*
 * Draws a one-page profile sheet for one test-taker: the clinic name, a strip of particulars, and
 * a chart with one purple bar per scale whose length follows its raw score. Frmp::open reuses a
 * single sheet held through a guarded pointer, fills its labels and redraws the bars and
 * particulars text, both at once and on every activation. Printing and export both hide parts of
 * the sheet, drop the window frame and wait on a 500 ms single-shot timer so the reduced sheet can
 * repaint. They then capture the window and put everything back through RestoreSheetControls;
 * m_reduced blocks a second run meanwhile. Stacking follows creation and raise calls: canvas
 * lowest, then labels and bars, the inverting grid, the scale marks, the command bar and the
 * strip.
 */
#include "scoring/frmp.h"

#include "common/fieldbinding.h"
#include "common/layout.h"
#include "common/messages.h"
#include "common/textnumber.h"
#include "data/datacontrol.h"
#include "report/reportactions.h"
#include "scoring/scalekey.h"

#include <QClipboard>
#include <QCloseEvent>
#include <QFrame>
#include <QGuiApplication>
#include <QLabel>
#include <QPainter>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTimer>

#include <algorithm>
#include <cmath>

namespace kelvane {

namespace {

// Purple fills the bars and the command bar; pink fills the caption column and the buttons.
const QColor kPurple(128, 0, 128);
const QColor kPink(255, 192, 255);
const QColor kBlue(0, 0, 255);
// The system's inactive-border colour of the classic desktop scheme.
const QColor kInactiveBorder(212, 208, 200);

// A function-local static QPointer that becomes null once the sheet is deleted on close, so open
// then builds a new one.
QPointer<Frmp> &sheet() {
    static QPointer<Frmp> instance;
    return instance;
}

// Turns a left, top position in the sheet's coordinates into a pixel point within the given
// widget.
QPoint at(const QWidget *sheet, int left, int top) {
    return pointTwips(sheet, left, top);
}

void horizontal(QPainter &painter, const QWidget *sheet, int y, int fromX, int toX) {
    painter.drawLine(at(sheet, fromX, y), at(sheet, toX, y));
}

void vertical(QPainter &painter, const QWidget *sheet, int x, int fromY, int toY) {
    painter.drawLine(at(sheet, x, fromY), at(sheet, x, toY));
}

// The sheet's surface: background, frame, rules and the chart's fixed lines, beneath every
// label and bar.
class SheetCanvas : public QWidget {
public:
    // The canvas covers the whole window, so it must let mouse events through to the widgets
    // stacked over it.
    explicit SheetCanvas(QWidget *parent) : QWidget(parent) {
        setObjectName(QStringLiteral("SheetCanvas"));
        setAttribute(Qt::WA_TransparentForMouseEvents);
    }

protected:
    void paintEvent(QPaintEvent *) override {
        QPainter painter(this);
        // Same colour the constructor gives the window background, so canvas and window blend.
        painter.fillRect(rect(), palette().color(QPalette::HighlightedText));

        painter.setPen(QPen(Qt::black, 2));
        painter.setBrush(Qt::NoBrush);
        painter.drawRect(
            QRect(at(this, 390, 345), QSize(toPixels(this, 11055), toPixels(this, 7935))));

        // Caption column background, under the chart's lines.
        painter.fillRect(
            QRect(at(this, 465, 2595), QSize(toPixels(this, 1920), toPixels(this, 4830))), kPink);

        painter.setPen(QPen(Qt::black, 1));
        // Header rules under the clinic name and title lines.
        for (int y : {390, 975, 1320})
            horizontal(painter, this, y, 465, 11385);
        // The caption column's borders and the chart's right edge, over the chart's height.
        for (int x : {450, 11370, 2340})
            vertical(painter, this, x, 2200, 7450);
        // Double rules above the chart heading, below it, and below the last row.
        for (int y : {2145, 2175, 2565, 2595, 7470, 7500})
            horizontal(painter, this, y, 465, 11385);
        horizontal(painter, this, 2565, 585, 1305);
        vertical(painter, this, Frmp::BarLeft, 2325, 7455);
        // Row separators every 600 from 2595, drawn only between rows; for example, row 1 lies at
        // 3195. This matches the 600 spacing of the rows' captionTop values.
        for (int row = 1; row < scalekey::ScaleCount; ++row)
            horizontal(painter, this, 2595 + 600 * row, 450, 11370);
        for (int y : {8205, 8235})
            horizontal(painter, this, y, 430, 11350);
    }
};

// The grid at the scores 10, 20, 30 and 40, drawn over the bars in invert mode so it stays
// visible across them. The scale marks lie above it, so it never cuts through their numbers.
class GridOverlay : public QWidget {
public:
    // The overlay spans the whole window and sits above bars and labels, so it must pass mouse
    // events through to whatever lies under it.
    explicit GridOverlay(QWidget *parent) : QWidget(parent) {
        setObjectName(QStringLiteral("GridOverlay"));
        setAttribute(Qt::WA_TransparentForMouseEvents);
    }

protected:
    void paintEvent(QPaintEvent *) override {
        QPainter painter(this);
        // Difference with a white pen inverts each pixel it crosses. On a purple bar (128, 0, 128)
        // the line shows as (127, 255, 127), and on the white background as black.
        painter.setCompositionMode(QPainter::CompositionMode_Difference);
        painter.setPen(QPen(Qt::white, 1, Qt::DashDotLine));
        // Four lines, one per ten points: BarLeft plus TwipsPerPoint times 10, 20, 30 and 40.
        for (int score = 10; score <= 40; score += 10)
            vertical(painter, this, Frmp::BarLeft + Frmp::TwipsPerPoint * score, 2300, 7550);
    }
};

// A label in a bold face at the given family and size, placed like every other widget on the
// sheet.
QLabel *makeSheetLabel(QWidget *parent, const QString &name, const QString &text, int left, int top,
                       int width, int height, const QString &family, double size) {
    QLabel *label = makeLabel(parent, name, text, left, top, width, height);
    setLayoutFont(label, family, size, true);
    return label;
}

} // namespace

Frmp::Frmp(QWidget *parent) : QWidget(parent) {
    setObjectName(QStringLiteral("Frmp"));
    setAttribute(Qt::WA_DeleteOnClose);
    setWindowTitle(QString());
    setWindowFlags(Qt::Window | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowTitleHint |
                   Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint);
    setLayoutDirection(Qt::RightToLeft);
    sizeTwips(this, 11850, 8745);
    // The sheet's background is the palette's HighlightedText colour, the same colour the canvas
    // and strip fill with.
    QPalette background = palette();
    background.setColor(QPalette::Window, palette().color(QPalette::HighlightedText));
    setPalette(background);
    setAutoFillBackground(true);

    m_canvas = new SheetCanvas(this);
    // The window has a fixed size from sizeTwips, so this geometry is set once and never follows a
    // resize.
    m_canvas->setGeometry(rect());

    buildHeader();
    buildStrip();
    buildChart();

    m_gridOverlay = new GridOverlay(this);
    m_gridOverlay->setGeometry(rect());
    // The grid goes above everything built so far, and the scale marks are then raised above the
    // grid.
    m_gridOverlay->raise();
    for (QLabel *mark : std::as_const(m_marks))
        mark->raise();

    // Built after the overlay so the command bar and its buttons lie above the grid.
    buildCommandBar();

    // Used by the printed profile and the Word export.
    const auto timer = [this](const char *name) {
        auto *timer = new QTimer(this);
        timer->setObjectName(QString::fromLatin1(name));
        timer->setInterval(500);
        timer->setSingleShot(true);
        return timer;
    };
    m_timer1 = timer("Timer1");
    m_timer2 = timer("Timer2");
    // Each timer is single-shot: one click leads to one capture unless closeEvent stops it first.
    connect(m_timer1, &QTimer::timeout, this, &Frmp::CaptureForPrint);
    connect(m_timer2, &QTimer::timeout, this, &Frmp::ExportToWord);
    // Holds the print capture. It stays hidden and is only read back as a pixmap.
    m_picture1 = new QLabel(this);
    m_picture1->setObjectName(QStringLiteral("Picture1"));
    placeTwips(m_picture1, 0, 0, 11850, 8745);
    m_picture1->hide();
    // Picture2 inside this frame holds the cropped capture for export; the frame is hidden during
    // export.
    m_pictureFrame = new QFrame(this);
    m_pictureFrame->setObjectName(QStringLiteral("Frame2"));
    placeTwips(m_pictureFrame, 0, 0, 11745, 8460);
    m_pictureFrame->hide();
    m_picture2 = new QLabel(m_pictureFrame);
    m_picture2->setObjectName(QStringLiteral("Picture2"));
    placeTwips(m_picture2, 0, 0, 11745, 8460);
    // A hidden copy of the particulars text, set by redraw.
    m_txtid = new QPlainTextEdit(this);
    m_txtid->setObjectName(QStringLiteral("Txtid"));
    placeTwips(m_txtid, 0, 0, 3000, 600);
    m_txtid->hide();

    // Load: place, bars at their start with no length, clinic name and address.
    moveWindowTwips(this, 2340, 765);
    // One zero per scale. drawBars writes m_barTwips by row index, so the list must exist before
    // it runs.
    for (int row = 0; row < scalekey::ScaleCount; ++row)
        m_barTwips << 0;
    drawBars();
    // The clinic name and address labels follow the Adodc1 row; ShowProfileReport refreshes it
    // after printing.
    m_settings = openDataControl(this, QStringLiteral("Adodc1"), schema::FileKind::Settings,
                                 QStringLiteral("Theme"));
    bindField(m_clinicName, m_settings, QStringLiteral("Name"));
    bindField(m_address, m_settings, QStringLiteral("Adress"));

    makeCancelButton(this, m_exitButton);
}

void Frmp::buildHeader() {
    m_clinicName = makeSheetLabel(this, QStringLiteral("Label1(5)"), QString(), 495, 375, 10920,
                                  390, QStringLiteral("B Nazanin"), 14.25);
    m_clinicName->setAlignment(Qt::AlignCenter);
    m_clinicName->setStyleSheet(QStringLiteral("color: rgb(0, 0, 255);"));

    m_title = makeSheetLabel(this, QStringLiteral("Label2"),
                             QStringLiteral("Gardner's multiple intelligence test "), 465, 870,
                             10920, 450, QStringLiteral("Arial"), 12);
    // The title is English text inside a right-to-left window, so it alone is laid out left to
    // right.
    m_title->setLayoutDirection(Qt::LeftToRight);
    m_title->setAlignment(Qt::AlignCenter);
    m_title->setStyleSheet(
        QStringLiteral("background-color: rgb(128, 0, 128); color: rgb(%1, %2, %3);")
            .arg(kInactiveBorder.red())
            .arg(kInactiveBorder.green())
            .arg(kInactiveBorder.blue()));

    m_address = makeSheetLabel(this, QStringLiteral("Label1(6)"), QString(), 435, 8370, 10920, 255,
                               QStringLiteral("Arial"), 11.25);
    makeRightToLeft(m_address);
    m_address->setStyleSheet(QStringLiteral("color: rgb(0, 0, 255);"));
}

// The strip fills with the same background so it hides the canvas rules behind it; it is raised
// last in buildCommandBar.
void Frmp::buildStrip() {
    m_strip = new QFrame(this);
    m_strip->setObjectName(QStringLiteral("Frame1"));
    m_strip->setFrameShape(QFrame::NoFrame);
    placeTwips(m_strip, 465, 1395, 10920, 645);
    QPalette background = m_strip->palette();
    background.setColor(QPalette::Window, palette().color(QPalette::HighlightedText));
    m_strip->setPalette(background);
    m_strip->setAutoFillBackground(true);

    // Two lines inside the strip. Each caption reaches from its place to the next value on its
    // right; its value lies to its left, a little apart from the caption's colon.
    constexpr int firstLine = 0;
    constexpr int secondLine = 315;
    constexpr int lineHeight = 315;
    // caption is the number in the caption label's name. Values are numbered 0 to 7 in array
    // order, matching the order of the values list in fill.
    const struct {
        int caption;
        QString text;
        int captionLeft, captionTop, captionWidth;
        int valueLeft, valueTop, valueWidth;
    } items[] = {
        {38, QStringLiteral("کدآزمودني:"), 9870, firstLine, 1050, 8685, firstLine, 1125},
        {27, QStringLiteral("نام و نام خانوادگي:"), 7320, firstLine, 1365, 5250, firstLine, 2055},
        {29, QStringLiteral("سن:"), 4755, firstLine, 495, 4350, firstLine, 390},
        {31, QStringLiteral("تاهل:"), 3945, firstLine, 405, 3405, firstLine, 480},
        {34, QStringLiteral("جنس:"), 2955, firstLine, 450, 2460, firstLine, 480},
        {36, QStringLiteral("تحصيلات:"), 1695, firstLine, 765, 165, firstLine, 1470},
        {40, QStringLiteral("گروه:"), 10290, secondLine, 630, 9795, secondLine, 480},
        {30, QStringLiteral("تاريخ:"), 8940, secondLine, 855, 7830, secondLine, 1050},
    };
    int index = 0;
    for (const auto &item : items) {
        QLabel *caption = makeSheetLabel(
            m_strip, QStringLiteral("lblscale(%1)").arg(item.caption), item.text, item.captionLeft,
            item.captionTop, item.captionWidth, lineHeight, QStringLiteral("B Nazanin"), 11.25);
        makeRightToLeft(caption);
        // Small indents keep each caption's colon apart from its value, as the comment above says.
        caption->setIndent(toPixels(this, 45));
        m_captions << caption;
        QLabel *value = makeSheetLabel(m_strip, QStringLiteral("lblSID(%1)").arg(index++),
                                       QString(), item.valueLeft, item.valueTop, item.valueWidth,
                                       lineHeight, QStringLiteral("B Nazanin"), 11.25);
        makeRightToLeft(value);
        value->setIndent(toPixels(this, 60));
        m_values << value;
    }
}

void Frmp::buildChart() {
    const QString rowFont = QStringLiteral("B Nazanin");
    QLabel *kinds = makeSheetLabel(this, QStringLiteral("Label3"), QStringLiteral("انواع هوش"),
                                   1020, 2160, 1035, 375, rowFont, 12);
    kinds->setAlignment(Qt::AlignCenter);
    QLabel *raw = makeSheetLabel(this, QStringLiteral("Label4"), QStringLiteral("نمره خام"), 2355,
                                 2205, 720, 345, rowFont, 12);
    raw->setAlignment(Qt::AlignCenter);
    // m_captions holds the strip's eight captions first, then these two headings, then the eight
    // row captions.
    m_captions << kinds << raw;

    const struct {
        const char *text;
        int left;
    } marks[] = {{"0", 3090},  {"10", 4665}, {"20", 6300},
                 {"30", 7950}, {"40", 9615}, {"50", 11160}};
    int index = 0;
    for (const auto &mark : marks) {
        QLabel *label = makeSheetLabel(this, QStringLiteral("lblrate(%1)").arg(index++),
                                       QString::fromLatin1(mark.text), mark.left, 2280, 255, 255,
                                       QStringLiteral("MS Sans Serif"), 8.25);
        label->setAlignment(Qt::AlignCenter);
        label->setStyleSheet(
            QStringLiteral("background-color: rgb(128, 0, 128); color: rgb(255, 255, 255);"));
        m_marks << label;
    }

    // caption is only the number in each label's name. Score and bar names use the row index 0 to
    // 7 instead, which is also their index in m_rawScores and m_bars.
    const struct {
        int caption;
        QString text;
        int captionTop, scoreTop, barTop;
    } rows[] = {
        {24, QStringLiteral("هوش زباني کلامي"), 2670, 2760, 2760},
        {26, QStringLiteral("هوش منطقي رياضي"), 3270, 3375, 3360},
        {25, QStringLiteral("هوش فضايي"), 3885, 3990, 3960},
        {0, QStringLiteral("هوش بدني جنبشي"), 4440, 4560, 4545},
        {1, QStringLiteral("هوش ميان فردي"), 5070, 5160, 5160},
        {2, QStringLiteral("هوش درون فردي"), 5655, 5775, 5760},
        {3, QStringLiteral("هوش موزيکال"), 6240, 6360, 6345},
        {4, QStringLiteral("هوش طبيعت گرا"), 6840, 6945, 6960},
    };
    int row = 0;
    for (const auto &entry : rows) {
        QLabel *caption = makeSheetLabel(this, QStringLiteral("lblscale(%1)").arg(entry.caption),
                                         entry.text, 465, entry.captionTop, 1785, 405, rowFont, 12);
        makeRightToLeft(caption);
        m_captions << caption;

        QLabel *score =
            makeSheetLabel(this, QStringLiteral("LblKHAM(%1)").arg(row), QString(), 2385,
                           entry.scoreTop, 255, 375, QStringLiteral("Arabic Transparent"), 12);
        score->setAlignment(Qt::AlignCenter);
        m_rawScores << score;

        auto *bar = new QFrame(this);
        bar->setObjectName(QStringLiteral("shpr(%1)").arg(row));
        bar->setFrameShape(QFrame::NoFrame);
        QPalette fill = bar->palette();
        fill.setColor(QPalette::Window, kPurple);
        bar->setPalette(fill);
        bar->setAutoFillBackground(true);
        // Each bar starts at BarLeft with zero width; drawBars alone sets its width.
        placeTwips(bar, BarLeft, entry.barTop, 0, 300);
        m_bars << bar;
        ++row;
    }
}

void Frmp::buildCommandBar() {
    m_commandBar = new QFrame(this);
    m_commandBar->setObjectName(QStringLiteral("frmr"));
    m_commandBar->setFrameShape(QFrame::NoFrame);
    placeTwips(m_commandBar, 450, 7545, 10935, 630);
    QPalette fill = m_commandBar->palette();
    fill.setColor(QPalette::Window, kPurple);
    m_commandBar->setPalette(fill);
    m_commandBar->setAutoFillBackground(true);
    // Raised above the grid overlay and the bars, since the bar lies inside the chart area.
    m_commandBar->raise();

    const struct {
        QPushButton *&button;
        const char *name;
        QString caption;
        int left, width;
    } commands[] = {
        {m_wordButton, "Command1", QStringLiteral("خروجي Word"), 4635, 1560},
        {m_printButton, "cmdprint", QStringLiteral("پرينت"), 3195, 1335},
        {m_exitButton, "cmdexit", QStringLiteral("خروج"), 315, 1335},
        {m_drawButton, "cmdr", QStringLiteral("رسم نمودار"), 1755, 1335},
    };
    for (const auto &command : commands) {
        command.button = makeButton(m_commandBar, QString::fromLatin1(command.name),
                                    command.caption, command.left, 120, command.width, 390);
        setLayoutFont(command.button, QStringLiteral("B Nazanin"), 12, true);
        command.button->setStyleSheet(QStringLiteral("background-color: rgb(%1, %2, %3);")
                                          .arg(kPink.red())
                                          .arg(kPink.green())
                                          .arg(kPink.blue()));
    }
    // Bars are drawn by redraw, so this button never needs showing; RestoreSheetControls keeps it
    // hidden.
    m_drawButton->hide();
    connect(m_drawButton, &QPushButton::clicked, this, &Frmp::drawBars);
    connect(m_exitButton, &QPushButton::clicked, this, &QWidget::close);
    connect(m_printButton, &QPushButton::clicked, this, &Frmp::printProfile);
    connect(m_wordButton, &QPushButton::clicked, this, &Frmp::exportToWord);

    // The strip goes last, so it covers the canvas rules and anything else beneath it.
    m_strip->raise();
}

Frmp::~Frmp() {
    // If the sheet is destroyed between a capture and its restore, this pops the wait cursor it
    // pushed.
    setBusy(false);
}

Frmp *Frmp::loaded() {
    Frmp *window = sheet().data();
    // A sheet that is closing is not reused, so open builds a fresh one instead of showing one
    // about to be deleted.
    return window && !window->property("unloading").toBool() ? window : nullptr;
}

Frmp *Frmp::open(QWidget *returnTo, const ProfileParticulars &particulars,
                 const QStringList &scores) {
    Frmp *window = loaded();
    if (!window) {
        window = new Frmp;
        sheet() = window;
    }
    // Each call replaces returnTo, so the most recent caller is the window shown again on close.
    window->m_returnTo = returnTo;
    window->fill(particulars, scores);
    window->show();
    window->raise();
    window->activateWindow();
    // Activation may come later (or not at all off screen): the sheet is drawn now as well.
    window->redraw();
    return window;
}

void Frmp::fill(const ProfileParticulars &particulars, const QStringList &scores) {
    m_particulars = particulars;
    const QStringList values{
        particulars.code,  particulars.firstName + QLatin1Char(' ') + particulars.familyName,
        particulars.age,   particulars.maritalStatus,
        particulars.sex,   particulars.education,
        particulars.group, particulars.date};
    // Values follow the strip's order: code, full name, age, marital status, sex, education,
    // group, date.
    for (int i = 0; i < m_values.size(); ++i)
        m_values.at(i)->setText(values.at(i));
    for (int i = 0; i < m_rawScores.size(); ++i) {
        QLabel *score = m_rawScores.at(i);
        // value returns an empty string past the end, so a short list leaves the remaining rows
        // blank and their bars at zero.
        score->setText(scores.value(i));
        // The label fits its text and stays at its left edge.
        score->resize(score->sizeHint().expandedTo(QSize(1, score->height())));
    }
}

// Group and date are left out of this text, though the strip shows both.
QString Frmp::particularsText(const ProfileParticulars &p) {
    const QString separator = QStringLiteral(" -  ");
    return QStringLiteral("كدآزمودني:") + p.code + separator + QStringLiteral("نام: ") +
           p.firstName + separator + QStringLiteral("نام خانوادگي:  ") + p.familyName + separator +
           QStringLiteral("جنس:  ") + p.sex + separator + QStringLiteral("سن:  ") + p.age +
           separator + QStringLiteral("وضعيت تاهل:   ") + p.maritalStatus + separator +
           QStringLiteral("تحصيلات:  ") + p.education;
}

void Frmp::drawBars() {
    // A freak score never draws a bar backwards or past the window's right edge.
    constexpr int longest = 11850 - BarLeft;
    for (int row = 0; row < m_bars.size(); ++row) {
        // A row without a raw score label counts as zero points.
        const double points =
            row < m_rawScores.size() ? leadingNumber(m_rawScores.at(row)->text()) : 0.0;
        // Clamping keeps each length between 0 and longest. A negative reading gives a zero-width
        // bar, and anything past longest stops at the window's right edge.
        const double length = std::clamp(TwipsPerPoint * points, 0.0, double(longest));
        // The stored length is rounded to the nearest whole unit, e.g. 1234.5 becomes 1235;
        // barWidthTwips reports this value.
        m_barTwips[row] = int(std::lround(length));
        QFrame *bar = m_bars.at(row);
        // Only the width changes; the bar keeps its top and its height of 300.
        bar->resize(toPixels(this, m_barTwips.at(row)), bar->height());
    }
}

void Frmp::redraw() {
    drawBars();
    // Built from the particulars the sheet shows, so the export's text always matches the chart.
    m_txtidText = particularsText(m_particulars);
    m_txtid->setPlainText(m_txtidText);
}

int Frmp::barWidthTwips(int row) const {
    // Rows outside the range report zero instead of failing.
    return row >= 0 && row < m_barTwips.size() ? m_barTwips.at(row) : 0;
}

QString Frmp::particularsTextShown() const {
    return m_txtidText;
}

void Frmp::printProfile() {
    // A print or export already in progress is ignored until RestoreSheetControls clears the flag.
    if (m_reduced)
        return;
    m_reduced = true;
    // The report prints the clinic name, the particulars and the address itself.
    for (QWidget *part : {static_cast<QWidget *>(m_strip), static_cast<QWidget *>(m_clinicName),
                          static_cast<QWidget *>(m_address)})
        part->hide();
    // The frame is dropped so the window is captured without it.
    setFrameRemoved(true);
    for (QPushButton *command : {m_exitButton, m_drawButton, m_printButton, m_wordButton})
        command->hide();
    // The pause lets the reduced sheet be drawn before it is captured.
    m_timer1->start();
}

void Frmp::CaptureForPrint() {
    // Stopping an expired single-shot timer does nothing; it also keeps a direct call from leaving
    // the timer running.
    m_timer1->stop();
    // The wait cursor stays until RestoreSheetControls, reached through ShowProfileReport, turns
    // it off.
    setBusy(true);
    QGuiApplication::clipboard()->clear();
    // The capture is kept in Picture1 and read back from there by ShowProfileReport.
    m_picture1->setPixmap(QPixmap::fromImage(SnapWindow(this)));
    // The frame returns before the report opens, so the sheet looks whole again while the report
    // is shown.
    setFrameRemoved(false);
    ShowProfileReport();
}

void Frmp::ShowProfileReport() {
    // The namespace qualifier picks the free function; inside the class, the unqualified name
    // would find this member, which takes no arguments.
    kelvane::ShowProfileReport(ClinicFromMainWindow(), m_particulars,
                               m_picture1->pixmap().toImage());
    // A failed re-read is reported by passed, but the sheet is restored either way.
    passed(this, m_settings->refresh(), notReadText());
    RestoreSheetControls();
}

// Like printProfile, but the picture frame is hidden too, and the clinic name stays on the sheet.
void Frmp::exportToWord() {
    if (m_reduced)
        return;
    m_reduced = true;
    // The clinic name stays: the exported picture carries it.
    for (QWidget *part :
         {static_cast<QWidget *>(m_strip), static_cast<QWidget *>(m_address),
          static_cast<QWidget *>(m_exitButton), static_cast<QWidget *>(m_drawButton),
          static_cast<QWidget *>(m_printButton), static_cast<QWidget *>(m_wordButton),
          static_cast<QWidget *>(m_pictureFrame)})
        part->hide();
    setFrameRemoved(true);
    QGuiApplication::clipboard()->clear();
    m_timer2->start();
}

void Frmp::ExportToWord() {
    // Picture2 shows the capture's top left part, as large as its box.
    const QImage captured = SnapWindow(this);
    // The box size is scaled to device pixels before cropping; a 500 by 400 box at ratio 2 crops
    // 1000 by 800 pixels.
    const QSize box = m_picture2->size() * captured.devicePixelRatio();
    m_picture2->setPixmap(QPixmap::fromImage(captured.copy(QRect(QPoint(0, 0), box))));
    setFrameRemoved(false);
    RestoreSheetControls();
    m_timer2->stop();
    // The export receives the text set by the last redraw, which matches the particulars the chart
    // shows.
    ExportProfileToWord(this, m_picture2->pixmap().toImage(), m_txtidText);
}

// Shared by the print path, the export path and closeEvent. It undoes every hide and the frame
// removal, and clears m_reduced last so a new run can start.
void Frmp::RestoreSheetControls() {
    setFrameRemoved(false);
    for (QWidget *part : {static_cast<QWidget *>(m_clinicName), static_cast<QWidget *>(m_address),
                          static_cast<QWidget *>(m_strip)})
        part->show();
    setBusy(false);
    // cmdr stays hidden.
    for (QPushButton *command : {m_exitButton, m_printButton, m_wordButton})
        command->show();
    m_reduced = false;
}

void Frmp::setFrameRemoved(bool removed) {
    // A window that is closing keeps the frame it has: changing it would show it again.
    if (windowFlags().testFlag(Qt::FramelessWindowHint) == removed ||
        property("unloading").toBool())
        return;
    // A new frame takes a new native window, which starts hidden.
    const bool shown = isVisible();
    setWindowFlag(Qt::FramelessWindowHint, removed);
    // Showing again is needed because the new native window starts hidden; a sheet that was hidden
    // stays hidden.
    if (shown)
        show();
}

void Frmp::setBusy(bool busy) {
    // The flag keeps pushes and pops of the override cursor paired, so repeated calls neither
    // stack cursors nor pop one that was never set.
    if (busy == m_busy)
        return;
    m_busy = busy;
    if (busy)
        QGuiApplication::setOverrideCursor(Qt::WaitCursor);
    else
        QGuiApplication::restoreOverrideCursor();
}

bool Frmp::event(QEvent *event) {
    // Each activation recomputes the bars and the particulars text from what the sheet currently
    // shows.
    if (event->type() == QEvent::WindowActivate)
        redraw();
    return QWidget::event(event);
}

void Frmp::closeEvent(QCloseEvent *event) {
    // This is set first, so loaded stops returning this sheet and setFrameRemoved leaves the frame
    // alone during the restore below.
    setProperty("unloading", true);
    event->accept();
    // Closed during a capture's pause: nothing is captured, and the sheet is left whole.
    m_timer1->stop();
    m_timer2->stop();
    if (m_reduced)
        RestoreSheetControls();
    // returnTo may be null when the sheet was opened without a caller, or when the caller has
    // already been deleted.
    if (m_returnTo) {
        m_returnTo->show();
        m_returnTo->raise();
        m_returnTo->activateWindow();
    }
}

} // namespace kelvane
