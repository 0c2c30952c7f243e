/*
 * Keeps a window active whenever one of the application's windows hides and nothing is left
 * active. An event filter on the whole application records each window as it becomes active and
 * schedules a check when any window hides. The check runs on the next pass of the event loop: if
 * nothing is active by then, it activates the modal widget, or else the most recently active
 * window that is still shown and not minimized.
 */
#include "KeyboardKeeper.h"

#include <QApplication>
#include <QEvent>
#include <QTimer>

void KeyboardKeeper::install() {
    // Parented to the application object, so it is deleted together with it.
    auto *k = new KeyboardKeeper(qApp);
    qApp->installEventFilter(k);
}

bool KeyboardKeeper::eventFilter(QObject *watched, QEvent *event) {
    // The filter sees every object's events; only top-level widgets matter, and false is always
    // returned so that no event is consumed.
    if (!watched->isWidgetType()) {
        return false;
    }
    auto *w = static_cast<QWidget *>(watched);
    if (!w->isWindow()) {
        return false;
    }
    switch (event->type()) {
    case QEvent::WindowActivate:
        m_order.removeAll(w);
        // Destroyed windows leave null QPointers behind; this drops them.
        m_order.removeAll(nullptr);
        m_order.append(w);
        break;
    case QEvent::Hide:
        // m_due merges several hides in one pass into a single check.
        if (!m_due) {
            // Once the window is gone: a window manager may still hand the keyboard over.
            m_due = true;
            QTimer::singleShot(0, this, &KeyboardKeeper::giveBack);
        }
        break;
    default:
        break;
    }
    return false;
}

void KeyboardKeeper::giveBack() {
    m_due = false;
    // A window manager or Qt may already have activated another window before the timer fired.
    if (QApplication::activeWindow()) {
        return;
    }
    QWidget *next = QApplication::activeModalWidget();
    // Walks from the newest entry back, and only when there is no modal widget.
    for (qsizetype i = m_order.size() - 1; !next && i >= 0; --i) {
        QWidget *w = m_order.at(i);
        if (w && w->isVisible() && !w->isMinimized()) {
            next = w;
        }
    }
    if (next) {
        next->activateWindow();
    }
}
