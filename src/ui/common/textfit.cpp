/*
 * Fits a text into a fixed box by shrinking its font in quarter-point steps down to the minimum
 * size, and cuts it short with an ellipsis when even that is too big. textFits is the test and
 * fitText the search. FittedText carries the chosen font, text, flags and elided mark to whoever
 * paints. FitLabel and FitButton refit on every paint and tooltip request, keeping text() whole. A
 * text box instead gets a TextBoxFitter event filter, which refits on text, size, style and font
 * changes, puts the fitted font on the box and paints the cut text only while the box lacks focus.
 */
#include "common/textfit.h"

#include <QEvent>
#include <QFontMetricsF>
#include <QHelpEvent>
#include <QLineEdit>
#include <QPainter>
#include <QPointer>
#include <QStyleOptionButton>
#include <QStyleOptionFrame>
#include <QStylePainter>
#include <QTextLayout>
#include <QToolTip>

#include <cmath>

namespace kelvane {

namespace {

// From 10 pt fitText tries 9.75, 9.5 and so on down to 7.0, twelve sizes.
constexpr double SizeStep = 0.25;
// A width or height that never limits measuring.
constexpr qreal Unbounded = 1e6;

int horizontalFlags(int flags) {
    return flags & ~Qt::AlignVertical_Mask;
}

// Where the baseline of a single line falls in a box of the given height, as QPainter puts it.
qreal baselineOf(const QFontMetricsF &metrics, qreal boxHeight, int flags) {
    // Example for a centred line: box height 20, font height 14 and ascent 11 give (20 - 14) / 2 +
    // 11 = 14.
    if (flags & Qt::AlignTop)
        return metrics.ascent();
    if (flags & Qt::AlignBottom)
        return boxHeight - metrics.descent();
    return (boxHeight - metrics.height()) / 2 + metrics.ascent();
}

// A wrapped text that does not fit at the minimum size: the lines that fit, the last one cut
// short with "…", as explicit lines.
QString elideWrapped(const QString &text, const QFont &font, const QRect &box) {
    QFontMetricsF metrics(font);
    QTextLayout layout(text, font);
    QTextOption option;
    option.setWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
    layout.setTextOption(option);
    QStringList lines;
    // The number of whole lines the height holds, at least one: height 40 with line spacing 15
    // gives two.
    const int fitting = std::max(1, int(box.height() / metrics.lineSpacing()));
    layout.beginLayout();
    for (QTextLine line = layout.createLine(); line.isValid(); line = layout.createLine()) {
        line.setLineWidth(box.width());
        // On the last line that fits, the rest of the text, with its line breaks and runs of
        // spaces made single spaces, is elided into that one line.
        if (int(lines.size()) == fitting - 1) {
            const QString rest = text.mid(line.textStart()).simplified();
            lines << metrics.elidedText(rest, Qt::ElideRight, box.width());
            break;
        }
        lines << text.mid(line.textStart(), line.textLength()).trimmed();
    }
    layout.endLayout();
    return lines.join(QLatin1Char('\n'));
}

} // namespace

double pointSizeOf(const QFont &font) {
    if (font.pointSizeF() > 0)
        return font.pointSizeF();
    // A font sized in pixels reports no point size, so its pixels are converted at 96 dpi: 16 px
    // gives 12 pt.
    return font.pixelSize() * 72.0 / 96.0;
}

bool textFits(const QString &text, const QFont &font, const QRect &box, int flags) {
    // Empty text fits any box, even an empty one; otherwise a box with no width or height holds
    // nothing.
    if (text.isEmpty())
        return true;
    if (box.width() <= 0 || box.height() <= 0)
        return false;
    const QFontMetricsF metrics(font);
    constexpr qreal slack = 0.5; // sub-pixel rounding
    // Wrapped or multi-line text is measured as a block: wrapped to the box width when word wrap
    // is on, otherwise laid out by its explicit lines only.
    if ((flags & Qt::TextWordWrap) || text.contains(QLatin1Char('\n'))) {
        const qreal width = (flags & Qt::TextWordWrap) ? box.width() : Unbounded;
        const QRectF needed = metrics.boundingRect(QRectF(0, 0, width, Unbounded),
                                                   horizontalFlags(flags) | Qt::AlignTop, text);
        return needed.width() <= box.width() + slack && needed.height() <= box.height() + slack;
    }
    // A single line must fit its advance in the width, then its actual glyphs in the height at the
    // painter's baseline; tightBoundingRect's top is negative above the baseline, so with baseline
    // 14 a glyph top of -12 lands at 2.
    if (metrics.horizontalAdvance(text) > box.width() + slack)
        return false;
    const QRectF glyphs = metrics.tightBoundingRect(text);
    const qreal baseline = baselineOf(metrics, box.height(), flags);
    return baseline + glyphs.top() >= -slack && baseline + glyphs.bottom() <= box.height() + slack;
}

FittedText fitText(const QString &text, const QFont &font, const QRect &box, int flags) {
    // Starts as the unchanged text and font, returned as is when they already fit.
    FittedText shown{font, text, flags, false};
    if (textFits(text, font, box, flags))
        return shown;
    const double base = pointSizeOf(font);
    QFont smaller = font;
    // Largest size first, so the first fit is the biggest; the small tolerance keeps exactly 7.0
    // in the loop despite rounding.
    for (double size = base - SizeStep; size >= MinimumFontPointSize - 1e-9; size -= SizeStep) {
        smaller.setPointSizeF(size);
        if (textFits(text, smaller, box, flags)) {
            shown.font = smaller;
            return shown;
        }
    }
    // When nothing fits, the text is cut at the minimum size, but a font already at or below it
    // keeps its own size and is never enlarged.
    if (base > MinimumFontPointSize)
        smaller.setPointSizeF(MinimumFontPointSize);
    else
        smaller = font;
    shown.font = smaller;
    shown.elided = true;
    // Block text becomes explicit lines, so word wrap is taken out of the flags to keep the
    // painter from wrapping them again.
    if ((flags & Qt::TextWordWrap) || text.contains(QLatin1Char('\n'))) {
        shown.text = elideWrapped(text, smaller, box);
        shown.flags = flags & ~Qt::TextWordWrap;
    } else {
        shown.text = QFontMetricsF(smaller).elidedText(text, Qt::ElideRight, box.width());
    }
    return shown;
}

namespace {

// Shows the whole text for a control whose text is cut short; false when it is not.
bool showWholeText(QWidget *control, QEvent *event, const FittedText &shown, const QString &whole) {
    // Only tooltip requests on cut text are taken; anything else goes on to the control's normal
    // handling.
    if (event->type() != QEvent::ToolTip || !shown.elided)
        return false;
    QToolTip::showText(static_cast<QHelpEvent *>(event)->globalPos(), whole, control);
    return true;
}

} // namespace

FitLabel::FitLabel(const QString &text, QWidget *parent) : QLabel(text, parent) {
    // Plain text, because fitText measures the raw string, in which markup would count as
    // characters.
    setTextFormat(Qt::PlainText);
}

QRect FitLabel::textBox() const {
    // The same text area QLabel uses: the contents less the margin, then the indent on the aligned
    // side, with a negative indent in a framed label meaning half the width of "x".
    QRect box = contentsRect().adjusted(margin(), margin(), -margin(), -margin());
    int indentation = indent();
    if (indentation < 0 && frameWidth() > 0)
        indentation = fontMetrics().horizontalAdvance(QLatin1Char('x')) / 2;
    if (indentation > 0) {
        const int align = QStyle::visualAlignment(layoutDirection(), alignment());
        if (align & Qt::AlignLeft)
            box.setLeft(box.left() + indentation);
        if (align & Qt::AlignRight)
            box.setRight(box.right() - indentation);
    }
    return box;
}

FittedText FitLabel::fitted() const {
    int flags = int(QStyle::visualAlignment(layoutDirection(), alignment()));
    if (wordWrap())
        flags |= Qt::TextWordWrap;
    return fitText(text(), font(), textBox(), flags);
}

bool FitLabel::event(QEvent *event) {
    // The fit is worked out afresh here, so the tooltip appears only while the text is actually
    // cut short.
    if (event->type() == QEvent::ToolTip && showWholeText(this, event, fitted(), text()))
        return true;
    return QLabel::event(event);
}

void FitLabel::paintEvent(QPaintEvent *event) {
    // Pixmaps and empty labels keep QLabel's own drawing.
    if (!pixmap().isNull() || text().isEmpty()) {
        QLabel::paintEvent(event);
        return;
    }
    // QFrame draws only the frame; the text is drawn below instead of by QLabel.
    QFrame::paintEvent(event);
    const FittedText shown = fitted();
    QPainter painter(this);
    painter.setFont(shown.font);
    // The direction is forced by the text's own characters, so Persian text reads right to left
    // even in a left-to-right label.
    const int direction =
        shown.text.isRightToLeft() ? Qt::TextForceRightToLeft : Qt::TextForceLeftToRight;
    style()->drawItemText(&painter, textBox(), shown.flags | direction, palette(), isEnabled(),
                          shown.text, foregroundRole());
}

FitButton::FitButton(const QString &text, QWidget *parent) : QPushButton(text, parent) {}

QRect FitButton::textBox() const {
    QStyleOptionButton option;
    initStyleOption(&option);
    // The style's contents rectangle, inside the bevel and padding, is where the caption is
    // fitted.
    return style()->subElementRect(QStyle::SE_PushButtonContents, &option, this);
}

FittedText FitButton::fitted() const {
    return fitText(text(), font(), textBox(), Qt::AlignCenter);
}

bool FitButton::event(QEvent *event) {
    if (event->type() == QEvent::ToolTip && showWholeText(this, event, fitted(), text()))
        return true;
    return QPushButton::event(event);
}

void FitButton::paintEvent(QPaintEvent *) {
    QStylePainter painter(this);
    QStyleOptionButton option;
    initStyleOption(&option);
    const FittedText shown = fitted();
    // Only the caption and font change, so the style still draws bevel, focus and state; the
    // metrics go with the font so the caption is laid out at the fitted size.
    option.text = shown.text;
    option.fontMetrics = QFontMetrics(shown.font);
    painter.setFont(shown.font);
    painter.drawControl(QStyle::CE_PushButton, option);
}

// Rebuilds the frame option a QLineEdit gives its style, so the rectangle matches where the box
// draws its text.
QRect lineEditTextBox(const QLineEdit *box) {
    QStyleOptionFrame option;
    option.initFrom(box);
    option.rect = box->contentsRect();
    option.lineWidth =
        box->hasFrame() ? box->style()->pixelMetric(QStyle::PM_DefaultFrameWidth, &option, box) : 0;
    option.midLineWidth = 0;
    option.state |= QStyle::State_Sunken;
    if (box->isReadOnly())
        option.state |= QStyle::State_ReadOnly;
    option.features = QStyleOptionFrame::None;
    QRect text = box->style()->subElementRect(QStyle::SE_LineEditContents, &option, box);
    text = text.marginsRemoved(box->textMargins());
    // The line edit keeps two pixels free at each side and one above and below.
    return text.adjusted(2, 1, -2, -1);
}

namespace {

class TextBoxFitter : public QObject {
public:
    // A child of the box, so it goes with it. m_base is the font the box was given before any
    // shrinking, and m_toolTip is its own tooltip, put back once the text fits again.
    explicit TextBoxFitter(QLineEdit *box)
        : QObject(box), m_box(box), m_base(box->font()), m_toolTip(box->toolTip()) {
        box->installEventFilter(this);
        // textChanged comes for program and user edits alike, so every new text is refitted.
        connect(box, &QLineEdit::textChanged, this, &TextBoxFitter::refit);
        refit();
    }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override {
        if (watched != m_box)
            return false;
        switch (event->type()) {
        case QEvent::FontChange:
            // A font change that refit did not make becomes the new base; during refit m_fitting
            // is set, because setFont sends this event at once.
            if (!m_fitting) {
                m_base = m_box->font();
                refit();
            }
            break;
        case QEvent::ToolTipChange:
            if (!m_fitting)
                m_toolTip = m_box->toolTip();
            break;
        case QEvent::Resize:
        case QEvent::Show:
        case QEvent::StyleChange:
            // Each of these changes the room or the style's margins, so the fit is redone.
            refit();
            break;
        case QEvent::FocusOut:
            // Back to the start of the text when the user leaves, so the box shows its beginning.
            m_box->setCursorPosition(0);
            break;
        case QEvent::Paint:
            // Out of focus a text too long even in the smallest font is shown cut short with
            // "…", like a label; while the user edits it the box scrolls as usual.
            if (m_shown.elided && !m_box->hasFocus()) {
                paintElided();
                return true;
            }
            break;
        default:
            break;
        }
        return false;
    }

private:
    void refit() {
        // m_fitting stops re-entry through the events refit itself causes; m_box is a QPointer,
        // null once the box is destroyed.
        if (m_fitting || !m_box)
            return;
        m_fitting = true;
        const int flags =
            int(QStyle::visualAlignment(m_box->layoutDirection(), m_box->alignment()));
        // Always fitted from the base font, so a shrunken text grows back toward the base size as
        // it gets shorter.
        m_shown = fitText(m_box->text(), m_base, lineEditTextBox(m_box), flags);
        // setFont only on a real change, since each call sends a font change.
        if (m_box->font() != m_shown.font)
            m_box->setFont(m_shown.font);
        m_box->setToolTip(m_shown.elided ? m_box->text() : m_toolTip);
        // Text the program put there shows its beginning, also right to left; what the user is
        // typing keeps its cursor.
        if (!m_box->hasFocus() && !m_box->isModified())
            m_box->setCursorPosition(0);
        m_fitting = false;
    }

    // Draws the panel the way the line edit would, then the cut text in the fitted font; the
    // filter then returns true, so the line edit's own painting is skipped.
    void paintElided() {
        QPainter painter(m_box);
        QStyleOptionFrame panel;
        panel.initFrom(m_box);
        panel.rect = m_box->contentsRect();
        panel.lineWidth =
            m_box->hasFrame()
                ? m_box->style()->pixelMetric(QStyle::PM_DefaultFrameWidth, &panel, m_box)
                : 0;
        panel.state |= QStyle::State_Sunken;
        if (m_box->isReadOnly())
            panel.state |= QStyle::State_ReadOnly;
        m_box->style()->drawPrimitive(QStyle::PE_PanelLineEdit, &panel, &painter, m_box);
        const QPalette::ColorGroup group = !m_box->isEnabled()       ? QPalette::Disabled
                                           : m_box->isActiveWindow() ? QPalette::Active
                                                                     : QPalette::Inactive;
        painter.setPen(m_box->palette().color(group, QPalette::Text));
        painter.setFont(m_shown.font);
        const int direction =
            m_shown.text.isRightToLeft() ? Qt::TextForceRightToLeft : Qt::TextForceLeftToRight;
        painter.drawText(lineEditTextBox(m_box), m_shown.flags | Qt::AlignVCenter | direction,
                         m_shown.text);
    }

    QPointer<QLineEdit> m_box;
    FittedText m_shown;
    QFont m_base;
    QString m_toolTip;
    bool m_fitting = false;
};

} // namespace

void fitTextBox(QLineEdit *box) {
    // The property marks a box that is already fitted, so a second call adds no second filter to
    // fight the first over the font.
    static const char *const Fitted = "kelvaneFittedTextBox";
    if (box->property(Fitted).toBool())
        return;
    box->setProperty(Fitted, true);
    new TextBoxFitter(box);
}

} // namespace kelvane
