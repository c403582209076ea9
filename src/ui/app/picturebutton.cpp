/*
 * Paints a button as a rounded plate with a gradient, a drawn sign and a word fitted to it.
 * paintEvent takes the plate colours from coloursFor, using the art and lit state. It lays out the
 * sign and word areas from the plate's proportions, calls paintSign to draw the vector sign, and
 * then draws the word twice: a faint offset shadow first, then white. The art, lit state, word and
 * font are set in the constructor, and the class has no setter for the art or the lit state.
 */
#include "app/picturebutton.h"

#include "common/layout.h"
#include "common/textfit.h"

#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>

namespace kelvane {

namespace {
struct Colours {
    QColor top, bottom, edge;
};

// Exit, and any other value not matched above, falls through to the shared set after the switch.
// Each lit set has its own edge colour, which paintEvent draws with a two-pixel pen instead of
// one.
Colours coloursFor(PictureButton::Art art, bool lit) {
    switch (art) {
    case PictureButton::Art::Confirm:
        return lit ? Colours{QColor(0x6F, 0xD6, 0x7C), QColor(0x2E, 0x9A, 0x45),
                             QColor(0xFF, 0xF3, 0x9A)}
                   : Colours{QColor(0x4A, 0xA8, 0x5A), QColor(0x23, 0x72, 0x33),
                             QColor(0x17, 0x4D, 0x22)};
    case PictureButton::Art::Cancel:
        return lit ? Colours{QColor(0xF2, 0x7A, 0x6E), QColor(0xB8, 0x33, 0x2A),
                             QColor(0xFF, 0xF3, 0x9A)}
                   : Colours{QColor(0xCC, 0x55, 0x4B), QColor(0x8E, 0x25, 0x1E),
                             QColor(0x5E, 0x17, 0x12)};
    case PictureButton::Art::Exit:
        break;
    }
    return lit ? Colours{QColor(0x8F, 0xB8, 0xE8), QColor(0x3A, 0x68, 0xA8),
                         QColor(0xFF, 0xFF, 0xFF)}
               : Colours{QColor(0x6C, 0x97, 0xCC), QColor(0x2B, 0x50, 0x86),
                         QColor(0x1C, 0x33, 0x57)};
}
} // namespace

PictureButton::PictureButton(Art art, bool lit, const QString &word, QWidget *parent)
    : QAbstractButton(parent), m_art(art), m_lit(lit) {
    setText(word);
    setCursor(Qt::PointingHandCursor);
    setFocusPolicy(Qt::NoFocus);
    setLayoutFont(this, QStringLiteral("B Nazanin"), 12, true);
}

// All the sign's geometry is in fractions of the area's height, so the sign scales with the plate.
// save and restore keep the pen and brush set here from carrying over into the word drawing.
void PictureButton::paintSign(QPainter &painter, const QRectF &area) const {
    painter.save();
    const qreal size = area.height();
    switch (m_art) {
    case Art::Confirm: {
        QPainterPath tick;
        tick.moveTo(area.left() + size * 0.12, area.top() + size * 0.52);
        tick.lineTo(area.left() + size * 0.40, area.top() + size * 0.80);
        tick.lineTo(area.left() + size * 0.90, area.top() + size * 0.20);
        painter.setPen(QPen(Qt::white, size * 0.16, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
        painter.drawPath(tick);
        break;
    }
    case Art::Cancel: {
        // The disc is a square of the area's height, inset two pixels. A second disc, inset by a
        // further 8% of the size, leaves a white ring. A white bar, 18% of the disc's height and
        // 60% of its width, is centred on the middle line.
        const QRectF disc = QRectF(area.left(), area.top(), size, size).adjusted(2, 2, -2, -2);
        painter.setPen(Qt::NoPen);
        painter.setBrush(Qt::white);
        painter.drawEllipse(disc);
        painter.setBrush(QColor(0xC6, 0x28, 0x28));
        painter.drawEllipse(disc.adjusted(size * 0.08, size * 0.08, -size * 0.08, -size * 0.08));
        painter.setBrush(Qt::white);
        const qreal bar = disc.height() * 0.18;
        painter.drawRoundedRect(QRectF(disc.left() + disc.width() * 0.2,
                                       disc.center().y() - bar / 2, disc.width() * 0.6, bar),
                                bar / 3, bar / 3);
        break;
    }
    case Art::Exit: {
        // An open door with an arrow leaving through it.
        painter.setPen(QPen(Qt::white, size * 0.1, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
        // The door fills the right 45% of the square. The shaft starts at 5% of the size and ends
        // inside the door, and the two short strokes make an arrowhead at its left end.
        const QRectF door(area.left() + size * 0.45, area.top() + size * 0.1, size * 0.45,
                          size * 0.8);
        painter.drawRect(door);
        painter.drawLine(QPointF(area.left() + size * 0.05, door.center().y()),
                         QPointF(door.left() + size * 0.2, door.center().y()));
        painter.drawLine(QPointF(area.left() + size * 0.05, door.center().y()),
                         QPointF(area.left() + size * 0.2, door.center().y() - size * 0.15));
        painter.drawLine(QPointF(area.left() + size * 0.05, door.center().y()),
                         QPointF(area.left() + size * 0.2, door.center().y() + size * 0.15));
        break;
    }
    }
    painter.restore();
}

void PictureButton::paintEvent(QPaintEvent *) {
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const Colours colours = coloursFor(m_art, m_lit);
    // The plate is inset one pixel so the edge pen stays inside the widget. The corner radius is
    // 22% of the plate's height: a 42-pixel widget gives a 40-pixel plate with a radius of 8.8.
    const QRectF plate = QRectF(rect()).adjusted(1, 1, -1, -1);
    const qreal radius = plate.height() * 0.22;

    QLinearGradient fill(plate.topLeft(), plate.bottomLeft());
    fill.setColorAt(0, colours.top);
    fill.setColorAt(1, colours.bottom);
    painter.setPen(QPen(colours.edge, m_lit ? 2.0 : 1.0));
    painter.setBrush(fill);
    painter.drawRoundedRect(plate, radius, radius);
    // A soft shine over the upper half.
    painter.setPen(Qt::NoPen);
    painter.setBrush(QColor(255, 255, 255, m_lit ? 70 : 45));
    // The shine keeps the plate's top edge two pixels down and is cut off at half the plate's
    // height.
    painter.drawRoundedRect(plate.adjusted(3, 2, -3, -plate.height() / 2), radius, radius);

    // The translate comes after the plate is painted, so only the sign and the word shift one
    // pixel down and right while the button is held.
    if (isDown())
        painter.translate(1, 1);
    QRectF sign;
    QRectF wordArea;
    // A plate at least twice as wide as it is high gets the side-by-side layout. For a 120×40
    // plate, the sign is 24.8 square and its right edge is 8.8 from the plate's right. The word
    // area runs from 4 past the left edge to 2 before the sign.
    if (plate.width() >= 2 * plate.height()) {
        // Right to left: the sign on the right, the word before it.
        const qreal signSize = plate.height() * 0.62;
        sign = QRectF(plate.right() - signSize - plate.height() * 0.22,
                      plate.center().y() - signSize / 2, signSize, signSize);
        wordArea =
            QRectF(plate.left() + 4, plate.top(), sign.left() - plate.left() - 6, plate.height());
    } else {
        // A small square plate: the sign above the word.
        const qreal signSize = plate.height() * 0.42;
        // On narrower plates the sign is 42% of the height, centred across the plate and 8% from
        // the top. The word area takes everything below the sign.
        sign = QRectF(plate.center().x() - signSize / 2, plate.top() + plate.height() * 0.08,
                      signSize, signSize);
        wordArea = QRectF(plate.left() + 2, sign.bottom(), plate.width() - 4,
                          plate.bottom() - sign.bottom());
    }
    paintSign(painter, sign);
    // The word fits the plate whatever font stands in for the named one.
    const FittedText word = fitText(text(), font(), wordArea.toAlignedRect(), Qt::AlignCenter);
    painter.setFont(word.font);
    // The shadow copy is drawn first, in translucent black one pixel down and right, so the white
    // word is drawn on top of it.
    painter.setPen(QColor(0, 0, 0, 90));
    painter.drawText(wordArea.translated(1, 1), word.flags, word.text);
    painter.setPen(Qt::white);
    painter.drawText(wordArea, word.flags, word.text);
}

} // namespace kelvane
