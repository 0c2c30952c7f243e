#pragma once
#include <QGuiApplication>
#include <QScreen>
#include <QWidget>

// Puts a dialog over the middle of its parent window (or of the screen), but never
// beyond the screen's edges: a button off the screen cannot be pressed.
inline void centreDialog(QWidget *dlg, bool onScreen = false) {
    const QScreen *screen = dlg->screen() ? dlg->screen() : QGuiApplication::primaryScreen();
    if (!screen) {
        return;
    }
    const QRect avail = screen->availableGeometry();
    const QPoint centre = !onScreen && dlg->parentWidget()
                              ? dlg->parentWidget()->window()->geometry().center()
                              : avail.center();
    QRect r(QPoint(0, 0), dlg->frameGeometry().size());
    r.moveCenter(centre);
    r.moveRight(qMin(r.right(), avail.right()));
    r.moveBottom(qMin(r.bottom(), avail.bottom()));
    r.moveLeft(qMax(r.left(), avail.left()));
    r.moveTop(qMax(r.top(), avail.top()));
    dlg->move(r.topLeft());
}
