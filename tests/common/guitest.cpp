#include "guitest.h"

#include "Forms.h"
#include "TBarkodForm1.h"

#include <QApplication>
#include <QDialog>
#include <QMenu>
#include <QMenuBar>
#include <QPointer>
#include <QTimer>
#include <QWidget>
#include <QWindow>
#include <memory>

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

namespace {
// The widget that takes a click at `at` of w: w itself or one of its children, never a
// window or widget lying over it.
QWidget *underPoint(QWidget *w, QPoint at) {
    const QPoint g = w->mapToGlobal(at);
    QWidget *target = QApplication::widgetAt(g);
    if (!target || !(target == w || w->isAncestorOf(target))) {
        QTest::qFail(
            qPrintable(QStringLiteral("%1 is covered by %2")
                           .arg(w->objectName(), target ? target->objectName() : QStringLiteral("nothing"))),
            __FILE__, __LINE__);
        return nullptr;
    }
    return target;
}
} // namespace

void clickAt(QWidget *w, QPoint at, Qt::KeyboardModifiers mods) {
    if (QWidget *target = underPoint(w, at)) {
        QTest::mouseClick(target, Qt::LeftButton, mods, target->mapFromGlobal(w->mapToGlobal(at)));
    }
}

void click(QWidget *w, Qt::KeyboardModifiers mods) {
    clickAt(w, w->rect().center(), mods);
}

void doubleClickAt(QWidget *w, QPoint at, Qt::KeyboardModifiers mods) {
    if (underPoint(w, at)) {
        QWidget *top = w->window();
        QTest::mouseDClick(top->windowHandle(), Qt::LeftButton, mods, w->mapTo(top, at));
        QCoreApplication::processEvents();
    }
}

void clickMenu(const QList<QMenu *> &path, QAction *entry) {
    auto *bar = qobject_cast<QMenuBar *>(path.front()->parentWidget());
    QVERIFY2(bar, "the first menu is not on a menu bar");
    clickAt(bar, bar->actionGeometry(path.front()->menuAction()).center());
    QTRY_VERIFY(path.front()->isVisible());
    for (qsizetype i = 1; i < path.size(); ++i) {
        clickAt(path.at(i - 1), path.at(i - 1)->actionGeometry(path.at(i)->menuAction()).center());
        QTRY_VERIFY(path.at(i)->isVisible());
    }
    clickAt(path.back(), path.back()->actionGeometry(entry).center());
}

QWidget *waitForFocus() {
    (void)QTest::qWaitFor([] { return QApplication::focusWidget() != nullptr; }, 2000);
    return QApplication::focusWidget();
}

void key(int k, Qt::KeyboardModifiers mods) {
    QWidget *f = waitForFocus();
    QVERIFY2(f, "nothing has the keyboard focus");
    QTest::keyClick(f, Qt::Key(k), mods);
}

void typeText(const QString &text) {
    for (const QChar ch : text) {
        QWidget *f = waitForFocus();
        QVERIFY2(f, "nothing has the keyboard focus");
        QTest::sendKeyEvent(QTest::Click, f, Qt::Key_unknown, QString(ch), Qt::NoModifier);
    }
}

void typeText(QWidget *w, const QString &text) {
    for (const QChar ch : text) {
        QTest::sendKeyEvent(QTest::Click, w, Qt::Key_unknown, QString(ch), Qt::NoModifier);
    }
}

void scan(const QString &barcode) {
    QWidget *f = waitForFocus();
    QCOMPARE(f, static_cast<QWidget *>(child<QLineEdit>(BarkodForm1, "Edit1")));
    typeText(barcode);
    key(Qt::Key_Return);
}

void whenModal(std::function<bool(QWidget *)> is, std::function<void(QWidget *)> f) {
    auto *poll = new QTimer;
    auto done = std::make_shared<bool>(false);
    QObject::connect(poll, &QTimer::timeout, [poll, is, f, done] {
        QWidget *m = QApplication::activeModalWidget();
        if (*done || !m || !m->isVisible() || !is(m) || QApplication::activeWindow() != m ||
            !m->windowHandle() || !m->windowHandle()->isExposed()) {
            return;
        }
        *done = true;
        poll->deleteLater();
        QPointer<QWidget> w = m;
        f(m);
        QTimer::singleShot(5000, [w] {
            if (!w || !w->isVisible()) {
                return;
            }
            if (auto *d = qobject_cast<QDialog *>(w.data())) {
                d->reject();
            } else {
                w->close();
            }
        });
    });
    poll->start(10);
}

void whenModal(QWidget *d, std::function<void()> f) {
    whenModal([d](QWidget *m) { return m == d; }, [f = std::move(f)](QWidget *) { f(); });
}
