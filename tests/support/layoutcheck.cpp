/*
 * Finds layout faults in a shown window by looking at its widgets as a user sees them. problems()
 * keeps only the widgets isControl accepts. For each control it runs checkText, which works out
 * the text, font and box actually painted and judges legibility, fit and elision, and then tests
 * that the control lies inside its parent. Every pair of controls not nested in one another is
 * then tested for overlap of their clipped rectangles, skipping pairs the allowOverlap rules
 * cover. allowOverlap and allowElided only store rules, so they must come before problems(), which
 * reads them.
 */
#include "layoutcheck.h"

#include "common/textfit.h"

#include <QAbstractScrollArea>
#include <QAbstractSpinBox>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QHelpEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QStyle>
#include <QStyleOptionButton>
#include <QStyleOptionComboBox>
#include <QStyleOptionGroupBox>
#include <QToolTip>

using namespace kelvane;

namespace {

// Tolerance in points for comparing a font size with MinimumFontPointSize, so a size that rounding
// puts a hair off the minimum still counts as equal to it.
constexpr double SizeSlack = 0.01;

// A control the user sees: named by the program, shown inside the window (not a window of its
// own, such as a tooltip), not a decoration drawn beneath or over the others, and not one of the
// inner widgets of a compound control.
bool isControl(QWidget *widget, QWidget *window) {
    // Unnamed widgets are skipped, and so are names beginning "qt_", which mark Qt's own internal
    // widgets.
    const QString name = widget->objectName();
    if (name.isEmpty() || name.startsWith(QLatin1String("qt_")) || widget->isWindow() ||
        !widget->isVisibleTo(window) || widget->testAttribute(Qt::WA_TransparentForMouseEvents))
        return false;
    // Any compound control above this widget, up to the window, makes the widget one of that
    // control's inner parts, for example the viewport of a scroll area.
    for (QWidget *parent = widget->parentWidget(); parent && parent != window;
         parent = parent->parentWidget()) {
        if (qobject_cast<QComboBox *>(parent) || qobject_cast<QAbstractScrollArea *>(parent) ||
            qobject_cast<QAbstractSpinBox *>(parent) || qobject_cast<QLineEdit *>(parent))
            return false;
    }
    return true;
}

// The widget's full, unclipped geometry in window coordinates; mapTo adds up the offsets of every
// parent in between.
QRect rectIn(QWidget *widget, QWidget *window) {
    return QRect(widget->mapTo(window, QPoint(0, 0)), widget->size());
}

// What the user can see of a control: its rectangle clipped by every parent's.
QRect visibleRectIn(QWidget *widget, QWidget *window) {
    QRect rect = rectIn(widget, window);
    // Each ancestor clips the rectangle: a control spanning x 90 to 130 in a parent spanning 0 to
    // 100 keeps only 90 to 100.
    for (QWidget *parent = widget->parentWidget(); parent && parent != window;
         parent = parent->parentWidget())
        rect &= rectIn(parent, window);
    return rect & window->rect();
}

// The tooltip a user gets by resting the mouse on the control.
QString toolTipShown(QWidget *control) {
    const QPoint centre = control->rect().center();
    const QPoint global = control->mapToGlobal(centre);
    // A tip still fading out would answer for a control that shows none.
    const QString none = QStringLiteral("(no tooltip)");
    QToolTip::showText(global, none, control);
    // The same help event a resting mouse sends, so the control's own handling decides which tip
    // QToolTip ends up showing.
    QHelpEvent event(QEvent::ToolTip, centre, global);
    QApplication::sendEvent(control, &event);
    const QString text = QToolTip::text();
    // Hidden again so the next control's check starts from a known tip.
    QToolTip::hideText();
    // If the sentinel is still there, nothing replaced it, and the control shows no tooltip.
    return text == none ? QString() : text;
}

// For right-to-left widgets, visualAlignment turns a non-absolute AlignLeft into AlignRight, and
// the reverse, so the fit tests measure the side the text is really drawn on.
int alignmentFlags(QWidget *widget, Qt::Alignment alignment) {
    return int(QStyle::visualAlignment(widget->layoutDirection(), alignment));
}

} // namespace

LayoutCheck::LayoutCheck(QWidget *window) : m_window(window) {}

LayoutCheck &LayoutCheck::allowOverlap(const QString &first, const QString &second) {
    // Pairs may repeat, and their order does not matter, because overlapAllowed tries both orders.
    m_overlaps << qMakePair(first, second);
    return *this;
}

LayoutCheck &LayoutCheck::allowElided(const QString &name) {
    m_elidable.insert(name);
    return *this;
}

// A rule matches a control through its own name or the name of any container it lies in, so
// allowOverlap("Panel", "*") covers every control inside Panel.
bool LayoutCheck::overlapAllowed(QWidget *first, QWidget *second) const {
    // A control and every container it lies in.
    const auto names = [this](QWidget *control) {
        QStringList result;
        for (QWidget *widget = control; widget && widget != m_window;
             widget = widget->parentWidget())
            result << widget->objectName();
        return result;
    };
    const auto matches = [](const QString &pattern, const QStringList &names) {
        return pattern == QLatin1String("*") || names.contains(pattern);
    };
    const QStringList firstNames = names(first);
    const QStringList secondNames = names(second);
    for (const auto &[a, b] : m_overlaps) {
        if ((matches(a, firstNames) && matches(b, secondNames)) ||
            (matches(a, secondNames) && matches(b, firstNames)))
            return true;
    }
    return false;
}

QStringList LayoutCheck::problems() const {
    QStringList problems;
    QList<QWidget *> controls;
    // findChildren searches recursively, so this holds every descendant, nested ones included.
    const auto all = m_window->findChildren<QWidget *>();
    for (QWidget *widget : all) {
        if (isControl(widget, m_window))
            controls << widget;
    }
    for (QWidget *control : std::as_const(controls)) {
        checkText(control, problems);
        QWidget *parent = control->parentWidget();
        // A control placed directly in the window is measured against the window's own rectangle,
        // which starts at 0,0 in window coordinates.
        const QRect outer = parent == m_window ? m_window->rect() : rectIn(parent, m_window);
        // The test uses the full rectangle, not the clipped one, so a control reaching a single
        // pixel past its parent's edge is reported.
        if (!outer.contains(rectIn(control, m_window)))
            problems << QStringLiteral("%1 sticks out of %2")
                            .arg(control->objectName(), parent->objectName());
    }
    // Each unordered pair is visited once, because j starts after i.
    for (int i = 0; i < controls.size(); ++i) {
        QWidget *first = controls.at(i);
        const QRect firstRect = visibleRectIn(first, m_window);
        for (int j = i + 1; j < controls.size(); ++j) {
            QWidget *second = controls.at(j);
            // A container and what lies in it always overlap, for example a group box and a button
            // inside it.
            if (first->isAncestorOf(second) || second->isAncestorOf(first))
                continue;
            // Clipped rectangles are compared, so a part scrolled out of sight or cut off by a
            // parent cannot clash.
            if (!firstRect.intersects(visibleRectIn(second, m_window)))
                continue;
            if (!overlapAllowed(first, second))
                problems << QStringLiteral("%1 and %2 overlap")
                                .arg(first->objectName(), second->objectName());
        }
    }
    return problems;
}

// Works out what text the control paints, in which font and box, and hands these to judge; every
// finding is appended to problems.
void LayoutCheck::checkText(QWidget *control, QStringList &problems) const {
    const QString name = control->objectName();
    // The widget the mouse rests on to see the tooltip: the text box inside a combo box.
    QWidget *pointed = control;
    if (auto *combo = qobject_cast<QComboBox *>(control); combo && combo->lineEdit())
        pointed = combo->lineEdit();
    // The checks run in a fixed order: empty text is skipped, then font size and fit are checked,
    // and elision is judged only when shown.elided is set. An elided text must be allowed for this
    // name and must come with the whole text as its tooltip.
    const auto judge = [&](const QString &whole, const FittedText &shown, const QRect &box) {
        if (whole.isEmpty())
            return;
        if (pointSizeOf(shown.font) < MinimumFontPointSize - SizeSlack)
            problems << QStringLiteral("%1 is drawn at %2 pt, below the legible minimum")
                            .arg(name)
                            .arg(pointSizeOf(shown.font));
        if (!textFits(shown.text, shown.font, box, shown.flags))
            problems << QStringLiteral("%1: \"%2\" needs more room than its box").arg(name, whole);
        if (!shown.elided)
            return;
        if (!m_elidable.contains(name))
            problems << QStringLiteral("%1: \"%2\" is cut short").arg(name, whole);
        // The tooltip is read from pointed, so an editable combo box is asked through its text
        // box.
        if (toolTipShown(pointed) != whole)
            problems << QStringLiteral("%1: cut short without the whole text as tooltip").arg(name);
    };
    // A control Qt draws itself: the text as it stands, cut short only when it would not fit
    // even in the smallest font (text boxes show their beginning then, with "…").
    const auto judgePlain = [&](const QString &text, const QFont &font, const QRect &box, int flags,
                                bool canShrink) {
        // This starts as drawn at full size and not elided; it changes only if the text does not
        // fit.
        FittedText shown{font, text, flags, false};
        if (!textFits(text, font, box, flags)) {
            // Only a box that can shrink and is already at the minimum size (within slack) paints
            // an elided text. In every other case a misfit is reported once here, and judge is
            // skipped so the same misfit is not reported twice.
            if (!canShrink || pointSizeOf(font) > MinimumFontPointSize + SizeSlack) {
                problems
                    << QStringLiteral("%1: \"%2\" needs more room than its box").arg(name, text);
                return;
            }
            shown = fitText(text, font, box, flags); // what the box paints out of focus
        }
        judge(text, shown, box);
    };

    // These two branches come first: a control matching one of them is judged by the fitted text
    // it reports, and the later branches are not reached.
    if (auto *label = qobject_cast<FitLabel *>(control)) {
        judge(label->text(), label->fitted(), label->textBox());
    } else if (auto *button = qobject_cast<FitButton *>(control)) {
        judge(button->text(), button->fitted(), button->textBox());
    } else if (auto *label = qobject_cast<QLabel *>(control)) {
        // A label showing a pixmap has no text to judge.
        if (label->pixmap().isNull()) {
            int flags = alignmentFlags(label, label->alignment());
            if (label->wordWrap())
                flags |= Qt::TextWordWrap;
            judgePlain(label->text(), label->font(), label->contentsRect(), flags, false);
        }
    } else if (auto *box = qobject_cast<QLineEdit *>(pointed)) { // also a combo box's text
        judgePlain(box->text(), box->font(), lineEditTextBox(box),
                   alignmentFlags(box, box->alignment()), true);
    } else if (auto *combo = qobject_cast<QComboBox *>(control)) { // a list without typing
        QStyleOptionComboBox option;
        option.initFrom(combo);
        option.currentText = combo->currentText();
        const QRect field = combo->style()->subControlRect(QStyle::CC_ComboBox, &option,
                                                           QStyle::SC_ComboBoxEditField, combo);
        judgePlain(combo->currentText(), combo->font(), field,
                   alignmentFlags(combo, Qt::AlignLeft | Qt::AlignVCenter), false);
    } else if (auto *button = qobject_cast<QAbstractButton *>(control)) {
        QStyleOptionButton option;
        option.initFrom(button);
        option.text = button->text();
        // The sub-element matches the kind of button; any other QAbstractButton is measured with
        // the push button contents.
        const QStyle::SubElement contents =
            qobject_cast<QRadioButton *>(button) ? QStyle::SE_RadioButtonContents
            : qobject_cast<QCheckBox *>(button)  ? QStyle::SE_CheckBoxContents
                                                 : QStyle::SE_PushButtonContents;
        const QRect box = button->style()->subElementRect(contents, &option, button);
        judgePlain(button->text(), button->font(), box,
                   alignmentFlags(button, Qt::AlignLeft | Qt::AlignVCenter), false);
    } else if (auto *group = qobject_cast<QGroupBox *>(control)) {
        QStyleOptionGroupBox option;
        option.initFrom(group);
        option.text = group->title();
        option.subControls = QStyle::SC_GroupBoxLabel;
        const QRect title = group->style()->subControlRect(QStyle::CC_GroupBox, &option,
                                                           QStyle::SC_GroupBoxLabel, group);
        // Group box titles are only checked for lying inside the box, not for font size or
        // elision.
        if (!group->title().isEmpty() && !group->rect().contains(title))
            problems << QStringLiteral("%1: title \"%2\" needs more room than the box")
                            .arg(name, group->title());
    }
}
