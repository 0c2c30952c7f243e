#include "guitest.h"

#include <QMenu>
#include <QWidget>

namespace ztest {
namespace {
// The window a control belongs to: the nearest ancestor that is a window (a menu's popup
// does not count, it belongs to the window of its menu bar).
bool belongsTo(const QObject *o, const QObject *window) {
    for (const QObject *p = o->parent(); p; p = p->parent()) {
        if (p == window) {
            return true;
        }
        const auto *w = qobject_cast<const QWidget *>(p);
        if (w && w->isWindow() && !qobject_cast<const QMenu *>(w)) {
            return false;
        }
    }
    return false;
}
} // namespace

QObject *ownChild(QObject *window, const QMetaObject &type, const char *name) {
    if (!window) {
        return nullptr;
    }
    QObject *found = nullptr;
    const QList<QObject *> named = window->findChildren<QObject *>(QString::fromLatin1(name));
    for (QObject *o : named) {
        if (!type.cast(o) || !belongsTo(o, window)) {
            continue;
        }
        if (found) {
            return nullptr; // two controls of that name: the test would pick one at random
        }
        found = o;
    }
    return found;
}

void missingChild(QObject *window, const char *type, const char *name) {
    qFatal("%s has no %s named %s, or more than one", window ? window->metaObject()->className() : "(null)",
           type, name);
}
} // namespace ztest
