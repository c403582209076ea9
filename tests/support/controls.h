#pragma once

#include "data/datacontrol.h"

#include <QApplication>
#include <QObject>
#include <QString>

// Tests find a window's controls and data controls by the system's names, as a user finds them.
template <typename T> T *childOf(const QObject *window, const QString &name) {
    T *control = window->findChild<T *>(name);
    if (!control)
        qFatal("no control %s", qPrintable(name));
    return control;
}

inline kelvane::DataControl *dataControlOf(const QObject *window, const QString &name) {
    auto *control = window->findChild<kelvane::DataControl *>(name, Qt::FindDirectChildrenOnly);
    if (!control)
        qFatal("no data control %s", qPrintable(name));
    return control;
}

// The window of that class that shows on screen, as a user finds it; nullptr when none does.
template <typename T> T *shownWindow() {
    for (QWidget *widget : QApplication::topLevelWidgets()) {
        if (auto *window = qobject_cast<T *>(widget); window && window->isVisible())
            return window;
    }
    return nullptr;
}
