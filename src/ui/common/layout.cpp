/*
 * Turns layouts given in twips into widget geometry, and shrinks whole windows that would not fit
 * the screen. sizeTwips works out one factor of at most 1 for a window and stores it as a property
 * on that window. The placement and font helpers look up this factor through the widget's window,
 * so sizeTwips must run on the window before its children are placed. moveWindowTwips clamps a
 * window's position into the available screen area, and a filter it installs clamps again on every
 * show. The make* helpers create named, placed controls with the program's fonts and text
 * direction.
 */
#include "common/layout.h"

#include "common/textfit.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QComboBox>
#include <QEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScreen>
#include <QShortcut>
#include <QTextEdit>
#include <QTextOption>
#include <QWidget>

#include <algorithm>
#include <cmath>

namespace kelvane {

namespace {

// Read through widget->window(), so a widget placed before its window has a factor gets 1.0.
const char *const FactorProperty = "kelvaneLayoutFactor";

// Room a window manager's title bar and borders take around a window, before the real frame is
// known (logical pixels).
constexpr int FrameReserveWidth = 16;
constexpr int FrameReserveHeight = 40;

// Falls back to the primary screen. With no screen at all, availableArea returns an empty rect and
// nothing is clamped.
QScreen *screenOf(const QWidget *window) {
    QScreen *screen = window->screen();
    return screen ? screen : QGuiApplication::primaryScreen();
}

QRect availableArea(const QWidget *window) {
    QScreen *screen = screenOf(window);
    return screen ? screen->availableGeometry() : QRect();
}

// Example: an unframed 469×247 window is counted as 485×287, the size plus the 16×40 reserve.
QSize frameSize(const QWidget *window) {
    const QRect frame = window->frameGeometry();
    const QSize size = window->size();
    // Until the window manager has framed the window its frame is its size alone.
    if (frame.width() > size.width() || frame.height() > size.height())
        return frame.size();
    return size + QSize(FrameReserveWidth, FrameReserveHeight);
}

// Example: with an area of 0,0 1366×728 and a frame of 485×287, a requested x of 1200 becomes 881.
// When the frame is larger than the area, max runs last, so the top-left edge stays on screen.
QPoint insideArea(const QWidget *window, QPoint position) {
    const QRect area = availableArea(window);
    if (area.isEmpty())
        return position;
    const QSize frame = frameSize(window);
    const int right = area.left() + area.width() - frame.width();
    const int bottom = area.top() + area.height() - frame.height();
    position.setX(std::max(area.left(), std::min(position.x(), right)));
    position.setY(std::max(area.top(), std::min(position.y(), bottom)));
    return position;
}

// Brings a window back inside the available area each time it is shown.
class KeepInsideScreen : public QObject {
public:
    // Parented to the window, the filter is deleted together with it.
    explicit KeepInsideScreen(QWidget *window) : QObject(window) {
        window->installEventFilter(this);
    }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override {
        if (event->type() == QEvent::Show) {
            auto *window = static_cast<QWidget *>(watched);
            const QPoint inside = insideArea(window, window->pos());
            if (inside != window->pos())
                window->move(inside);
        }
        // Returns false, so the show event still reaches the window.
        return false;
    }
};

// Only shrinks a font: a factor of 1 or more leaves it as it is.
QFont scaledFont(QFont font, double factor) {
    if (factor < 1.0)
        font.setPointSizeF(pointSizeOf(font) * factor);
    return font;
}

} // namespace

// A null widget, or a window without the property, counts as unscaled (1.0).
double layoutFactor(const QWidget *widget) {
    const QWidget *window = widget ? widget->window() : nullptr;
    const QVariant factor = window ? window->property(FactorProperty) : QVariant();
    return factor.isValid() ? factor.toDouble() : 1.0;
}

// Example: 7035 twips at factor 0.8 gives 7035·0.8/15 = 375.2, which rounds to 375 pixels.
int toPixels(const QWidget *widget, int twipsValue) {
    const double factor = layoutFactor(widget);
    if (factor == 1.0)
        return twips(twipsValue);
    return int(std::lround(twipsValue * factor / 15.0));
}

QPoint pointTwips(const QWidget *widget, int left, int top) {
    return QPoint(toPixels(widget, left), toPixels(widget, top));
}

void placeTwips(QWidget *widget, int left, int top, int width, int height) {
    if (layoutFactor(widget) == 1.0) {
        widget->setGeometry(twips(left), twips(top), twips(width), twips(height));
        return;
    }
    // Scaled, the edges are rounded rather than the sizes, so controls that meet in twips
    // still meet in pixels, never one pixel over each other.
    const int x = toPixels(widget, left);
    const int y = toPixels(widget, top);
    widget->setGeometry(x, y, toPixels(widget, left + width) - x,
                        toPixels(widget, top + height) - y);
}

// Only a top-level window gets a factor. Other widgets are sized with their window's factor.
void sizeTwips(QWidget *widget, int width, int height) {
    if (widget->isWindow()) {
        double factor = 1.0;
        const QRect area = availableArea(widget);
        if (!area.isEmpty()) {
            // Example: if the room left after the reserve is 400 pixels high and twips(height) is
            // 500, then down = 0.8.
            const double across = double(area.width() - FrameReserveWidth) / twips(width);
            const double down = double(area.height() - FrameReserveHeight) / twips(height);
            // A little under the exact ratio, so rounding never pushes the window past the edge.
            factor =
                std::min({1.0, std::floor(across * 1000) / 1000, std::floor(down * 1000) / 1000});
        }
        // Set even when the factor is 1.0, so the window carries an explicit value.
        widget->setProperty(FactorProperty, factor);
        // Shrinking the window's font also shrinks text in children that inherit it.
        if (factor < 1.0)
            widget->setFont(scaledFont(widget->font(), factor));
    }
    // A fixed size keeps the user from resizing a layout made of absolute positions.
    widget->setFixedSize(toPixels(widget, width), toPixels(widget, height));
}

void moveWindowTwips(QWidget *window, int left, int top) {
    // This property marks that the filter is installed, so repeated moves add only one.
    static const char *const Kept = "kelvaneKeptInsideScreen";
    if (!window->property(Kept).toBool()) {
        window->setProperty(Kept, true);
        new KeepInsideScreen(window);
    }
    // The first position is clamped too. If the frame is not known yet, the reserve stands in for
    // it.
    window->move(insideArea(window, pointTwips(window, left, top)));
}

QFont layoutFont(const QString &family, double pointSize, bool bold) {
    QFont font(family);
    font.setPointSizeF(pointSize);
    font.setBold(bold);
    return font;
}

// The widget must already have a parent and its window must already be sized, or the factor read
// here is 1.0.
void setLayoutFont(QWidget *widget, const QString &family, double pointSize, bool bold) {
    widget->setFont(scaledFont(layoutFont(family, pointSize, bold), layoutFactor(widget)));
}

void installFontSubstitutions() {
    // Naskh faces for the Persian display fonts, DejaVu (which carries Arabic script) for the
    // Latin UI faces; both come from Debian font packages the set-up installs.
    const QStringList naskh{QStringLiteral("Nazli"), QStringLiteral("Noto Naskh Arabic"),
                            QStringLiteral("DejaVu Sans")};
    const QStringList sans{QStringLiteral("DejaVu Sans"), QStringLiteral("Nazli")};
    for (const char *name : {"B Nazanin", "Arabic Transparent", "B Titr", "B Yekan"})
        QFont::insertSubstitutions(QString::fromLatin1(name), naskh);
    for (const char *name : {"MS Sans Serif", "Arial", "Tahoma"})
        QFont::insertSubstitutions(QString::fromLatin1(name), sans);
}

void makeRightToLeft(QWidget *widget) {
    widget->setLayoutDirection(Qt::RightToLeft);
    // AlignAbsolute keeps AlignRight on the right edge. Without it, a right-to-left widget would
    // mirror the alignment to the left.
    const Qt::Alignment right = Qt::AlignRight | Qt::AlignAbsolute | Qt::AlignVCenter;
    if (auto *edit = qobject_cast<QLineEdit *>(widget)) {
        edit->setAlignment(right);
    } else if (auto *label = qobject_cast<QLabel *>(widget)) {
        label->setAlignment(right);
    } else if (auto *combo = qobject_cast<QComboBox *>(widget)) {
        // Only an editable combo has a line edit. The drop-down view is turned to right to left
        // either way.
        if (QLineEdit *edit = combo->lineEdit()) {
            edit->setLayoutDirection(Qt::RightToLeft);
            edit->setAlignment(right);
        }
        combo->view()->setLayoutDirection(Qt::RightToLeft);
    } else if (auto *text = qobject_cast<QPlainTextEdit *>(widget)) {
        // Both text edits take direction and alignment from their document's default text option.
        // Other widget types get only the layout direction.
        QTextOption option = text->document()->defaultTextOption();
        option.setTextDirection(Qt::RightToLeft);
        option.setAlignment(Qt::AlignRight | Qt::AlignAbsolute);
        text->document()->setDefaultTextOption(option);
    } else if (auto *rich = qobject_cast<QTextEdit *>(widget)) {
        QTextOption option = rich->document()->defaultTextOption();
        option.setTextDirection(Qt::RightToLeft);
        option.setAlignment(Qt::AlignRight | Qt::AlignAbsolute);
        rich->document()->setDefaultTextOption(option);
    }
}

QLabel *makeLabel(QWidget *parent, const QString &name, const QString &text, int left, int top,
                  int width, int height) {
    // The label is created with its parent before placeTwips runs, so placement sees the parent
    // window's factor.
    auto *label = new FitLabel(text, parent);
    label->setObjectName(name);
    placeTwips(label, left, top, width, height);
    return label;
}

QLabel *makeCaption(QWidget *parent, const QString &name, const QString &text, int left, int top,
                    int width, int height) {
    QLabel *label = makeLabel(parent, name, text, left, top, width, height);
    setLayoutFont(label, QStringLiteral("B Nazanin"), 12, true);
    makeRightToLeft(label);
    return label;
}

QLabel *makeSkinLabel(QWidget *parent, const QString &name, const QString &text, int left, int top,
                      int width, int height) {
    QLabel *label = makeLabel(parent, name, text, left, top, width, height);
    // A dynamic property that other code can look up to find these labels.
    label->setProperty("skinLabel", true);
    label->setAlignment(Qt::AlignCenter);
    label->setWordWrap(true);
    label->setLayoutDirection(Qt::RightToLeft);
    return label;
}

QLineEdit *makeTextBox(QWidget *parent, const QString &name, int left, int top, int width,
                       int height) {
    auto *box = new QLineEdit(parent);
    box->setObjectName(name);
    placeTwips(box, left, top, width, height);
    // Runs after placement, so fitTextBox works on the final geometry.
    fitTextBox(box);
    return box;
}

QComboBox *makeComboBox(QWidget *parent, const QString &name, int left, int top, int width,
                        int height, bool editable) {
    auto *combo = new QComboBox(parent);
    combo->setObjectName(name);
    combo->setEditable(editable);
    placeTwips(combo, left, top, width, height);
    makeRightToLeft(combo);
    if (editable)
        fitTextBox(combo->lineEdit());
    return combo;
}

QPushButton *makeButton(QWidget *parent, const QString &name, const QString &caption, int left,
                        int top, int width, int height) {
    auto *button = new FitButton(caption, parent);
    button->setObjectName(name);
    // With autoDefault off, a button that has focus does not become the window's default button
    // for Enter.
    button->setAutoDefault(false);
    placeTwips(button, left, top, width, height);
    return button;
}

void makeCancelButton(QWidget *window, QPushButton *button) {
    // The shortcut belongs to the window, so Escape anywhere in it clicks the button and its
    // clicked signal is emitted as for a mouse click.
    auto *escape = new QShortcut(QKeySequence(Qt::Key_Escape), window);
    QObject::connect(escape, &QShortcut::activated, button, &QPushButton::click);
}

} // namespace kelvane
