/*
 * Builds the credits dialog from controls placed in twips and animates it with three timers that
 * run until it closes. On each tick the scroll timer lifts four labels 15 twips and gives at most
 * one label that has reached the top a place at the bottom, along with the next entry of
 * creditLines. The colour timer recolours the first and third labels. The assembly timer closes up
 * the spread-out sentence in a read-only box one character per tick, then stops. paintEvent draws
 * the artwork behind these widgets, and the credit addresses come from Frm1's URLs.
 */
#include "app/about.h"

#include "app/frm1.h"
#include "app/picturebutton.h"
#include "common/layout.h"
#include "common/textfit.h"

#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QPainterPath>
#include <QRandomGenerator>
#include <QTimer>
#include <QUrl>

#include <algorithm>

namespace kelvane {

namespace {
// The dialog's size in twips; HeightTwips also fixes where a recycled line starts again.
constexpr int WidthTwips = 8400;
constexpr int HeightTwips = 7200;
// A line whose top has climbed to here goes back to the bottom with the next credit line.
constexpr int RecycleTopTwips = 1000;
// At the 55 ms scroll interval, Label1 starts at 1920 and is at 1005 when the 62nd tick checks it,
// so it is recycled on the 63rd tick, about 3.5 s after opening.
constexpr int ClimbTwips = 15;
constexpr int LineHeightTwips = 360;
// Size of the list creditLines returns; scrollLines reads it with value(), which gives an empty
// string past the end.
constexpr int LineCount = 11;
// After line 7 comes the empty line 8, then line 0 again.
constexpr int CycleLength = 9;

// Design place of each label in twips; the tops are only starting values, copied into m_lineTops
// and then moved by scrollLines.
struct LinePlace {
    int left, top, width;
};
// Label4 has no width of its own: it takes its text's.
constexpr LinePlace DesignPlaces[4] = {
    {315, 1920, 7290}, {330, 2640, 7305}, {315, 3240, 7335}, {6630, 3840, 0}};
// A text-sized Label4 never starts left of this, and a capped one spans from here to
// LinesRightTwips.
constexpr int RightMarginTwips = 315;
// Where the right-aligned lines end (Label3's right edge).
constexpr int LinesRightTwips = 315 + 7335;

// The classic sixteen colours.
const QColor ClassicColours[16] = {
    QColor(0, 0, 0),       QColor(0, 0, 128),   QColor(0, 128, 0),   QColor(0, 128, 128),
    QColor(128, 0, 0),     QColor(128, 0, 128), QColor(128, 128, 0), QColor(192, 192, 192),
    QColor(128, 128, 128), QColor(0, 0, 255),   QColor(0, 255, 0),   QColor(0, 255, 255),
    QColor(255, 0, 0),     QColor(255, 0, 255), QColor(255, 255, 0), QColor(255, 255, 255)};

// Both roles are set because labels draw with WindowText and the line edit draws with Text, so one
// helper colours either kind.
void setTextColour(QWidget *widget, const QColor &colour) {
    QPalette palette = widget->palette();
    palette.setColor(QPalette::WindowText, colour);
    palette.setColor(QPalette::Text, colour);
    widget->setPalette(palette);
}

// Keeps an address's characters in reading order inside a right-to-left line.
QString leftToRight(const QString &text) {
    return QStringLiteral("\u200E") + text + QStringLiteral("\u200E");
}
} // namespace

QStringList About::creditLines() {
    const QString site = QUrl(Frm1::siteUrl()).host();
    const QString shop = QUrl(Frm1::shopUrl()).host();
    const QUrl channel(Frm1::channelUrl());
    const QString handle = channel.path().mid(1);
    QString mailHost = site;
    if (mailHost.startsWith(QStringLiteral("www.")))
        mailHost = mailHost.mid(4);
    QStringList lines{
        QStringLiteral("نام نرم افزار:"),
        QStringLiteral("پرسشنامه هوش هاي چندگانه گاردنر"),
        QStringLiteral("برنامه نويسي: گروه توسعه Kelvane"),
        QStringLiteral("پيام و پشتيباني در تلگرام: ") + leftToRight(QLatin1Char('@') + handle),
        QStringLiteral("پست الکترونيک: ") + leftToRight(QStringLiteral("info@") + mailHost),
        QStringLiteral("وب سايت: ") + leftToRight(site),
        QStringLiteral("فروشگاه: ") + leftToRight(shop),
        QStringLiteral("کانال تلگرام: ") + leftToRight(channel.host() + channel.path()),
    };
    // Pads with empty strings up to LineCount; entry 8, which scrollLines shows as the blank line,
    // comes from here.
    while (lines.size() < LineCount)
        lines << QString();
    return lines;
}

QString About::finishedSentence() {
    return QStringLiteral("This Program Is Created By Kelvane Team");
}

// Every character except the last is followed by a space, and each blank becomes a full stop, so
// "Ab c" gives "A b . c"; n characters give 2n − 1.
QString About::spreadSentence() {
    const QString sentence = finishedSentence();
    QString spread;
    for (int i = 0; i < sentence.size(); ++i) {
        spread += sentence.at(i) == QLatin1Char(' ') ? QLatin1Char('.') : sentence.at(i);
        if (i + 1 < sentence.size())
            spread += QLatin1Char(' ');
    }
    return spread;
}

About::About(QWidget *parent) : QDialog(parent) {
    setObjectName(QStringLiteral("About"));
    // No title bar and no place in the task bar.
    setWindowFlags(Qt::Tool | Qt::FramelessWindowHint);
    sizeTwips(this, WidthTwips, HeightTwips);
    setLayoutDirection(Qt::RightToLeft);
    buildControls();

    // The order here does not matter: timeouts arrive only from the event loop, and by then the
    // text and search string below are set.
    m_assembleTimer->start();
    m_sentence->setText(spreadSentence());
    // The assembly begins by deleting the inserted spaces; each tick replaces the first space with
    // nothing.
    m_search = QStringLiteral(" ");
    m_replacement = QString();
    moveWindowTwips(this, 2400, 1200);
    m_credits = creditLines();
    // The first four credits go to the four labels in order, so scrollLines continues at entry 4.
    for (int i = 0; i < 4; ++i) {
        m_lines[i]->setText(m_credits.at(i));
        placeLine(i);
    }
    m_nextLine = 4;
    m_colourTimer->start();
    m_scrollTimer->start();
}

About::~About() = default;

void About::buildControls() {
    // The lines start in the palette's highlighted-text colour; Label2 and Label4 keep it, since
    // changeColours only touches Label1 and Label3.
    const QColor lineColour = palette().color(QPalette::HighlightedText);
    for (int i = 0; i < 4; ++i) {
        const LinePlace &design = DesignPlaces[i];
        // Label4's design width of 0 is raised to 15 twips, one pixel, until placeLine sizes it to
        // its text.
        QLabel *line = makeLabel(this, QStringLiteral("Label%1").arg(i + 1), QString(), design.left,
                                 design.top, std::max(design.width, 15), LineHeightTwips);
        setLayoutFont(line, QStringLiteral("Arial"), 15.75, true);
        makeRightToLeft(line);
        setTextColour(line, lineColour);
        m_lines[i] = line;
        m_lineTops[i] = DesignPlaces[i].top;
    }

    // Wide enough for the spread-out sentence, left of the exit button.
    m_sentence = makeTextBox(this, QStringLiteral("Text1"), 480, 6600, 6120, 285);
    m_sentence->setReadOnly(true);
    m_sentence->setAlignment(Qt::AlignCenter);
    m_sentence->setFocusPolicy(Qt::NoFocus);
    setTextColour(m_sentence, QColor(0, 0, 192));
    // One size for every step of the assembly: the largest at which the spread-out sentence
    // fits the box, whatever font stands in for the named one.
    setLayoutFont(m_sentence, QStringLiteral("Tahoma"), 9);
    QFont sentenceFont = m_sentence->font();
    const QRect room = lineEditTextBox(m_sentence);
    // Steps down 0.25 pt at a time until the spread sentence fits the box's text area or
    // MinimumFontPointSize is reached; the spread form is the widest text the box shows, so it
    // sets the size for every later step.
    while (pointSizeOf(sentenceFont) > MinimumFontPointSize &&
           !textFits(spreadSentence(), sentenceFont, room, Qt::AlignHCenter | Qt::AlignVCenter))
        sentenceFont.setPointSizeF(pointSizeOf(sentenceFont) - 0.25);
    m_sentence->setFont(sentenceFont);

    m_exitButton = new PictureButton(PictureButton::Art::Exit, false, QStringLiteral("خروج"), this);
    m_exitButton->setObjectName(QStringLiteral("Command1"));
    placeTwips(m_exitButton, 6720, 6360, 915, 675);
    // reject ends the modal exec in ShowAbout.
    connect(m_exitButton, &QAbstractButton::clicked, this, &QDialog::reject);

    const auto makeTimer = [this](const QString &name, int interval) {
        auto *timer = new QTimer(this);
        timer->setObjectName(name);
        timer->setInterval(interval);
        return timer;
    };
    m_colourTimer = makeTimer(QStringLiteral("Timer1"), 700);
    m_scrollTimer = makeTimer(QStringLiteral("Timer10"), 55);
    // A 1 ms precise timer closes one gap per tick, as fast as the event loop delivers them.
    m_assembleTimer = makeTimer(QStringLiteral("Timer3"), 1);
    m_assembleTimer->setTimerType(Qt::PreciseTimer);
    connect(m_colourTimer, &QTimer::timeout, this, &About::changeColours);
    connect(m_scrollTimer, &QTimer::timeout, this, &About::scrollLines);
    connect(m_assembleTimer, &QTimer::timeout, this, &About::assembleSentence);
}

void About::placeLine(int index) {
    QLabel *line = m_lines[index];
    const LinePlace &design = DesignPlaces[index];
    int left = design.left;
    int width = design.width;
    if (width == 0) {
        // Sized to its text. A line too long to start at its design place grows to the left
        // and ends where the other lines end, inside the box.
        width = line->text().isEmpty()
                    ? 15
                    : (line->fontMetrics().horizontalAdvance(line->text()) + 4) * 15;
        // Converts at 15 twips per pixel. For example, a 200-pixel text gives (200 + 4) × 15 =
        // 3060 twips, under the 7335 cap, and left = max(315, min(6630, 7650 − 3060)) = 4590. A
        // 50-pixel text gives 810 twips and stays at 6630.
        width = qMin(width, LinesRightTwips - RightMarginTwips);
        left = qMax(RightMarginTwips, qMin(left, LinesRightTwips - width));
    }
    // Every label is re-placed from m_lineTops, which scrollLines has just changed.
    placeTwips(line, left, m_lineTops[index], width, LineHeightTwips);
}

void About::scrollLines() {
    for (int i = 0; i < 4; ++i) {
        // Only the first label found at or above RecycleTopTwips is recycled per tick. It restarts
        // at HeightTwips − 1500 = 5700 twips and takes entry m_nextLine − 1 after the increment.
        // From the start value of 4, the entries shown go 4, 5, 6, 7, 8 (empty), then 0, 1, 2 and
        // on after the reset below.
        if (m_lineTops[i] <= RecycleTopTwips) {
            m_lineTops[i] = HeightTwips - 1500;
            ++m_nextLine;
            m_lines[i]->setText(m_credits.value(m_nextLine - 1));
            break;
        }
    }
    // Checked after the loop so that entry 8 is shown before the counter wraps; m_nextLine is
    // therefore never 0 when a text is read.
    if (m_nextLine == CycleLength)
        m_nextLine = 0;
    for (int i = 0; i < 4; ++i) {
        // The recycled label climbs too, so it first shows at 5685 twips.
        m_lineTops[i] -= ClimbTwips;
        placeLine(i);
    }
}

void About::changeColours() {
    // The index steps 0, 2, …, 14 and wraps at 16, so every 700 ms Label1 moves through the eight
    // even-numbered entries of the table.
    if (m_colourIndex > 15)
        m_colourIndex = 0;
    setTextColour(m_lines[0], ClassicColours[m_colourIndex]);
    m_colourIndex += 2;
    // Each channel is a double in [0, 1) scaled to 255 and rounded, giving Label3 a new random
    // colour on each tick.
    const auto channel = [] { return qRound(QRandomGenerator::global()->generateDouble() * 255); };
    setTextColour(m_lines[2], QColor(channel(), channel(), channel()));
}

void About::assembleSentence() {
    // Stops a step that would replace a string with itself or search for nothing.
    if (m_search == m_replacement || m_search.isEmpty())
        return;
    QString text = m_sentence->text();
    // One occurrence per tick, the leftmost: "A b . c" becomes "Ab . c", then "Ab. c", then
    // "Ab.c".
    const qsizetype at = text.indexOf(m_search);
    if (at >= 0) {
        text.replace(at, m_search.size(), m_replacement);
        m_sentence->setText(text);
        return;
    }
    // Reached once no full stop is left, as in "Ab c".
    if (m_search == QStringLiteral(".")) {
        // Nothing is left to close up; the box shows the finished sentence from here on.
        m_assembleTimer->stop();
        return;
    }
    // With every space gone, the next phase turns each full stop back into a blank, so "Ab.c"
    // becomes "Ab c"; this tick leaves the box unchanged.
    m_search = QStringLiteral(".");
    m_replacement = QStringLiteral(" ");
}

void About::paintEvent(QPaintEvent *) {
    // Our artwork: a dusk-blue field with soft rings and the program's name on top.
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const QRectF area = rect();
    QLinearGradient field(area.topLeft(), area.bottomRight());
    field.setColorAt(0, QColor(0x2E, 0x55, 0x84));
    field.setColorAt(0.55, QColor(0x4F, 0x6F, 0xA6));
    field.setColorAt(1, QColor(0x6A, 0x5A, 0x9C));
    painter.fillRect(area, field);

    painter.setPen(Qt::NoPen);
    const struct {
        qreal x, y, r;
        int alpha;
    } rings[] = {{0.12, 0.85, 0.22, 28},
                 {0.88, 0.18, 0.18, 24},
                 {0.7, 0.95, 0.12, 20},
                 {0.3, 0.12, 0.08, 22}};
    // Ring centres are fractions of the width and height, and each radius is a fraction of the
    // width, so the rings scale with the dialog.
    for (const auto &ring : rings) {
        painter.setBrush(QColor(255, 255, 255, ring.alpha));
        const qreal radius = ring.r * area.width();
        painter.drawEllipse(QPointF(ring.x * area.width(), ring.y * area.height()), radius, radius);
    }

    // The title band, above where the lines leave.
    const QRectF band(0, 0, area.width(), toPixels(this, RecycleTopTwips) - 6);
    QLinearGradient bandFill(band.topLeft(), band.bottomLeft());
    bandFill.setColorAt(0, QColor(0x1B, 0x33, 0x55));
    bandFill.setColorAt(1, QColor(0x1B, 0x33, 0x55, 0));
    painter.fillRect(band, bandFill);
    QFont title = layoutFont(QStringLiteral("Arial"), 22, true);
    // Multiplied by layoutFactor so the title scales with the rest of the layout.
    title.setPointSizeF(title.pointSizeF() * layoutFactor(this));
    painter.setFont(title);
    painter.setPen(QColor(0xFF, 0xE0, 0x8A));
    painter.drawText(band, Qt::AlignCenter, QStringLiteral("Kelvane"));

    painter.setPen(QPen(QColor(255, 255, 255, 90), 1));
    painter.setBrush(Qt::NoBrush);
    // Inset by half a pixel so the one-pixel border lies inside the widget.
    painter.drawRect(area.adjusted(0.5, 0.5, -0.5, -0.5));
}

// The dialog lives on the stack: exec blocks until it closes, and the box and its timers are
// destroyed on return.
void ShowAbout(QWidget *parent) {
    About box(parent);
    box.exec();
}

} // namespace kelvane
