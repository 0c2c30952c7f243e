#pragma once
// Helpers of the GUI tests. Controls are found by their objectName, as a maintainer sees
// them in Designer, never through a window's private ui (the control classes of the
// forms are included here for the tests that name them). Clicks go to the widget really
// under the point and keys to the widget that has the keyboard focus, as the user's do.
#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QDialogButtonBox>
#include <QDoubleSpinBox>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QPushButton>
#include <QStatusBar>
#include <QTabWidget>
#include <QTableView>
#include <QTimeEdit>
#include <QToolButton>
#include <QtTest>
#include <functional>

namespace ztest {
// The child of `window` named `name` that is an instance of `type`, looked for among the
// window's own controls: a dialog owned by the window is a window of its own, and its
// "Edit1" is not the owner's. Null when there is none or more than one.
QObject *ownChild(QObject *window, const QMetaObject &type, const char *name);
[[noreturn]] void missingChild(QObject *window, const char *type, const char *name);
} // namespace ztest

// child<QLineEdit>(BarkodForm1, "Edit1"): the window's control of that name and class.
// A missing or ambiguous one fails the test at once with its name (a renamed control in
// a form must not turn a test into a null dereference).
template <class T> T *child(QObject *window, const char *name) {
    if (auto *c = static_cast<T *>(ztest::ownChild(window, T::staticMetaObject, name))) {
        return c;
    }
    ztest::missingChild(window, T::staticMetaObject.className(), name);
}

// A left click at `at` (in w's coordinates), delivered to the widget really under that
// point: a covered widget fails the test instead of taking the click.
void clickAt(QWidget *w, QPoint at, Qt::KeyboardModifiers mods = {});
// The same at the middle of w.
void click(QWidget *w, Qt::KeyboardModifiers mods = {});
// A double click at `at`, sent through w's window as the platform delivers it.
void doubleClickAt(QWidget *w, QPoint at, Qt::KeyboardModifiers mods = {});
// An entry of a menu bar reached with the mouse: the bar's menu, its submenus in turn,
// then the entry.
void clickMenu(const QList<QMenu *> &path, QAction *entry);

// The widget that has the keyboard focus; a closed dialog hands it back a moment later,
// so a missing focus is waited for a little. Null when none came.
QWidget *waitForFocus();
// A key pressed where the keyboard focus is; a closed dialog hands the focus back a
// moment later, so a missing focus is waited for a little.
void key(int k, Qt::KeyboardModifiers mods = {});
// Text typed where the keyboard focus is, one key event per character (QTest::keyClicks
// refuses Turkish letters).
void typeText(const QString &text);
// Text sent to w, one key event per character.
void typeText(QWidget *w, const QString &text);
// The scanner: the code and Enter typed where the focus is, which must be the sale
// screen's barcode box.
void scan(const QString &barcode);

// Runs f once a modal window for which `is` holds is up, active and exposed. Whatever f
// leaves open is closed after a while, so that a failing test cannot hang in exec().
void whenModal(std::function<bool(QWidget *)> is, std::function<void(QWidget *)> f);
// The same for one dialog.
void whenModal(QWidget *d, std::function<void()> f);
