#pragma once
#include "DeviceSettings.h"
#include "ReportData.h"

#include <QObject>
#include <QPointer>
#include <functional>

class QWidget;
#include "TMusteriEkrani.h"
namespace zsale {
class SaleModel;
}
namespace zdevices {
class CustomerView;
class DeviceLink;
}

// The devices of this till: the ESC/POS receipt printer with the cash drawer on it, the
// customer display window and the pole display. Every write goes through a worker
// thread; a device that is off or missing is one message, and never holds up a sale.
class TillDevices : public QObject {
    Q_OBJECT
public:
    // status: one line for the status bar.
    TillDevices(zsale::SaleModel *sale, QWidget *window, std::function<void(const QString &)> status);
    ~TillDevices() override;

    // Takes the settings: the printer's and the pole's addresses, the customer window
    // shown or closed.
    void apply(const zdevices::DeviceSettings &s);
    const zdevices::DeviceSettings &settings() const { return m_settings; }
    bool hasPrinter() const { return m_settings.printer.port.isSet(); }

    // The receipt to the ESC/POS printer; false when there is none.
    bool printReceipt(const ReportData &d);
    // The drawer kick pulse ("Çekmece Aç").
    void openDrawer();

    TMusteriEkrani *customerWindow() const { return m_window; }
    zdevices::DeviceLink *printer() const { return m_printer; }
    zdevices::DeviceLink *pole() const { return m_pole; }

private:
    enum Job { Receipt = 1, Kick = 2, Sale = 4, PoleInit = 8 };
    void saleCompleted(qint64 fatRefNo);
    void sendToPrinter(const QByteArray &bytes, int what);
    void printerFailed(const QString &why, int what);
    void showOnPole();
    zsale::SaleModel *m_sale;
    QWidget *m_owner;
    std::function<void(const QString &)> m_status;
    zdevices::DeviceSettings m_settings;
    zdevices::CustomerView *m_view;
    zdevices::DeviceLink *m_printer;
    zdevices::DeviceLink *m_pole;
    QPointer<TMusteriEkrani> m_window;
    bool m_inSale = false; // a sale is being completed in this turn of the event loop
    // The next picture starts with the display's initialisation (first, and after a failure).
    bool m_poleFresh = true;
    bool m_poleFailed = false; // a failure was told; the next is not, until a write works
};
