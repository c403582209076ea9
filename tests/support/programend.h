#pragma once

#include <QApplication>
#include <QCoreApplication>
#include <QPointer>
#include <QTimer>
#include <QWidget>

#include <functional>

// Runs the program's event loop with the action as its first step, until something ends the
// program (the result is then 0, as the program ends it) or five seconds pass (1).
inline int runUntilTheProgramEnds(const std::function<void()> &act) {
    QTimer::singleShot(0, act);
    QTimer timeout;
    timeout.setSingleShot(true);
    QObject::connect(&timeout, &QTimer::timeout, [] { QCoreApplication::exit(1); });
    timeout.start(5000);
    return QCoreApplication::exec();
}

// Deletes every window as the program's end does: the windows that belong to no other, each
// taking the windows and popups it owns with it.
inline void deleteAllWindows() {
    QList<QPointer<QWidget>> owners;
    for (QWidget *widget : QApplication::topLevelWidgets()) {
        if (!widget->parentWidget())
            owners << widget;
    }
    for (const QPointer<QWidget> &owner : std::as_const(owners))
        delete owner.data();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}
