#pragma once

#include "data/datacontrol.h"

#include <QObject>
#include <QString>

// Tests find a window's data controls by the system's name, as they find its controls.
inline kelvane::DataControl *dataControlOf(const QObject *window, const QString &name) {
    auto *control = window->findChild<kelvane::DataControl *>(name, Qt::FindDirectChildrenOnly);
    if (!control)
        qFatal("no data control %s", qPrintable(name));
    return control;
}
