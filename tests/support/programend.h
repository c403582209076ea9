#pragma once

#include <QCoreApplication>
#include <QTimer>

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
