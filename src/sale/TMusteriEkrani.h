#pragma once
#include <QWidget>

namespace Ui {
class TMusteriEkrani;
}
namespace zdevices {
class CustomerView;
}

// The customer display: a window of its own, meant for a second screen turned to the
// customer, with the line just rung up (name, quantity and price, amount), the total
// and, once a sale is paid in cash, what was paid and the change, in large letters. It
// shows the customer view of the sale model, never the sale screen's controls.
class TMusteriEkrani : public QWidget {
    Q_OBJECT
    Ui::TMusteriEkrani *ui;

public:
    explicit TMusteriEkrani(zdevices::CustomerView *view, QWidget *parent = nullptr);
    ~TMusteriEkrani() override;

    // Shows the window on screen number `screen` (1 the first): filling it when it is
    // not the screen of the sale window `beside`; as a window on the first screen when
    // there is no such screen.
    void showOnScreen(int screen, const QWidget *beside);

protected:
    void resizeEvent(QResizeEvent *e) override;

private:
    void refresh();
    zdevices::CustomerView *m_view;
};
