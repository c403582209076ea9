/*
 * Filters every event in the application while it lives and gives the first shown message box that
 * has a No button No as its default, once.
 */
#include "platform/defaulttono.h"

#include <QApplication>
#include <QEvent>
#include <QMessageBox>
#include <QPushButton>

namespace kelvane {

DefaultToNo::DefaultToNo() {
    QCoreApplication::instance()->installEventFilter(this);
}

DefaultToNo::~DefaultToNo() {
    QCoreApplication::instance()->removeEventFilter(this);
}

bool DefaultToNo::eventFilter(QObject *watched, QEvent *event) {
    // m_done stops this after the first such box, so later boxes keep their own defaults.
    if (!m_done && event->type() == QEvent::Show) {
        auto *box = qobject_cast<QMessageBox *>(watched);
        if (box && box->button(QMessageBox::No)) {
            box->setDefaultButton(QMessageBox::No);
            m_done = true;
        }
    }
    return QObject::eventFilter(watched, event);
}

} // namespace kelvane
