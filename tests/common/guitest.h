#pragma once
// Helpers of the GUI tests: controls found by their objectName, as a maintainer sees
// them in Designer, never through a window's private ui. The control classes of the
// forms are included here for the tests that name them.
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
