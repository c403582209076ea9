#pragma once

#include <QSet>
#include <QString>
#include <QStringList>

class QWidget;

// Looks at a shown window as a user would and lists what is broken: a text that needs more room
// than its box (labels, buttons, text boxes, combo boxes, option and check boxes, group box
// titles), a text drawn smaller than the legible minimum, a text cut short without its whole
// self as tooltip, a text cut short that should never be (a caption), a control that sticks out
// of its parent, and two visible controls that overlap where the layout does not put one on the
// other. Controls are named by their objectName; Qt's own inner widgets are part of their
// control.
//
//     LayoutCheck check(window);
//     check.allowOverlap("SkinLabel21(10)", "Command14").allowElided("lblSID(1)");
//     QVERIFY2(check.problems().isEmpty(), qPrintable(check.problems().join('\n')));
class LayoutCheck {
public:
    explicit LayoutCheck(QWidget *window);

    // The layout puts these two (and what lies in them) on one another on purpose; "*" stands
    // for any control.
    LayoutCheck &allowOverlap(const QString &first, const QString &second);
    // A control that shows a value, which may be cut short with "…" (its whole text as tooltip).
    LayoutCheck &allowElided(const QString &name);

    QStringList problems() const;

private:
    void checkText(QWidget *control, QStringList &problems) const;
    bool overlapAllowed(QWidget *first, QWidget *second) const;

    QWidget *m_window;
    QList<QPair<QString, QString>> m_overlaps;
    QSet<QString> m_elidable;
};
