#pragma once
#include <QList>
#include <QObject>
#include <QPointer>
#include <QWidget>

// Gives the keyboard back when one of the till's windows closes. A window manager does
// this on a desktop; a till often runs without one, and there a closed message box or
// report window left the keyboard with nobody: the F-keys and the scanner were dead
// until the cashier touched the screen. The keeper remembers the order in which the
// windows were active and, when a window goes away with nothing active, activates the
// newest one still on screen.
class KeyboardKeeper : public QObject {
    Q_OBJECT
public:
    // Installed on the application; lives as long as it.
    static void install();

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    using QObject::QObject;
    void giveBack();
    QList<QPointer<QWidget>> m_order; // oldest first
    bool m_due = false;
};
