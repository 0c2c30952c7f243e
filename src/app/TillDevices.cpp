/*
 * Ties the till's receipt printer, cash drawer, pole display and customer window to the sale model
 * and to the device settings. Printer writes are tagged with Job bits (Receipt, Kick, Sale) so
 * that a failure report can name what was lost. Pole pictures carry PoleInit when they start with
 * the display's set-up, so a picture that replaces a waiting one can take that set-up over. apply
 * feeds in settings and redraws the pole, and saleCompleted opens the drawer for cash sales.
 */
#include "TillDevices.h"

#include "CustomerView.h"
#include "DeviceLink.h"
#include "EscPos.h"
#include "Messages.h"
#include "PoleDisplay.h"
#include "SaleModel.h"
#include "TMusteriEkrani.h"

#include <QTimer>

using zdevices::DeviceLink;

TillDevices::TillDevices(zsale::SaleModel *sale, QWidget *window, std::function<void(const QString &)> status)
    : QObject(window), m_sale(sale), m_owner(window), m_status(std::move(status)),
      m_view(new zdevices::CustomerView(sale, this)), m_printer(new DeviceLink(DeviceLink::Mode::Append, this)),
      m_pole(new DeviceLink(DeviceLink::Mode::Latest, this)) {
    setObjectName(QStringLiteral("TillDevices"));
    connect(sale, &zsale::SaleModel::saleCompleted, this, &TillDevices::saleCompleted);
    connect(m_printer, &DeviceLink::failed, this, &TillDevices::printerFailed);
    connect(m_view, &zdevices::CustomerView::changed, this, &TillDevices::showOnPole);
    // A pole write that works re-arms the failure message, so the next failure after a good write
    // is told again.
    connect(m_pole, &DeviceLink::written, this, [this] { m_poleFailed = false; });
    connect(m_pole, &DeviceLink::failed, this, [this](const QString &why) {
        m_poleFresh = true; // a display that comes back is set up again
        // Only the first failure in a run is shown; later ones only mark the display for a fresh
        // set-up.
        if (!m_poleFailed) {
            m_poleFailed = true;
            messages().error(QStringLiteral("Müşteri direk ekranına yazılamadı (%1): %2.")
                                 .arg(m_settings.pole.port.describe(), why));
        }
    });
}

TillDevices::~TillDevices() {
    // m_window is a QPointer, so a window already destroyed elsewhere leaves null here and the
    // delete does nothing.
    delete m_window;
}

void TillDevices::apply(const zdevices::DeviceSettings &s) {
    // Only the address, baud or table number count as a new pole; then the next picture starts
    // with the set-up and a failure is told again.
    const bool poleChanged = s.pole.port.address != m_settings.pole.port.address ||
                             s.pole.port.baud != m_settings.pole.port.baud ||
                             s.pole.tableNumber != m_settings.pole.tableNumber;
    m_settings = s;
    m_printer->setPort(s.printer.port);
    m_pole->setPort(s.pole.port);
    if (poleChanged) {
        m_poleFresh = true;
        m_poleFailed = false;
    }
    // The pole is redrawn at once, so new settings show without waiting for the next sale change.
    showOnPole();
    if (s.display.window) {
        if (!m_window) {
            // The window is made on first use and kept; turning it off closes it, schedules
            // deletion and drops the pointer.
            m_window = new TMusteriEkrani(m_view, m_owner);
        }
        m_window->showOnScreen(s.display.screen, m_owner);
    } else if (m_window) {
        m_window->close();
        m_window->deleteLater();
        m_window = nullptr;
    }
}

void TillDevices::sendToPrinter(const QByteArray &bytes, int what) {
    // While m_inSale is set, each printer job also carries the Sale bit, so a failure says the
    // sale itself was saved.
    if (m_inSale) {
        what |= Sale;
    }
    m_printer->send(bytes, what);
}

bool TillDevices::printReceipt(const ReportData &d) {
    if (!hasPrinter()) {
        return false;
    }
    const zdevices::PrinterSettings &p = m_settings.printer;
    sendToPrinter(zdevices::escpos::receipt(d, {p.codePage, p.tableNumber, p.width}), Receipt);
    return true;
}

void TillDevices::openDrawer() {
    sendToPrinter(zdevices::escpos::drawerKick(), Kick);
}

void TillDevices::saleCompleted(qint64 fatRefNo) {
    // The receipt of this sale, printed within the same command, is part of it.
    m_inSale = true;
    // A zero-delay timer clears the flag once control is back in the event loop, so only writes
    // made in the same call chain as the completion are tagged.
    QTimer::singleShot(0, this, [this] { m_inSale = false; });
    if (!hasPrinter() || !m_settings.printer.kickOnCash) {
        return;
    }
    // The drawer opens once if any tender of the sale is cash, however many cash tenders there
    // are.
    for (const zsale::Tender &t : m_sale->completedTenders(fatRefNo)) {
        if (t.kind == zsale::TenderKind::Cash) {
            openDrawer();
            return;
        }
    }
}

void TillDevices::printerFailed(const QString &why, int what) {
    QStringList lost;
    // what is a Job bit mask: Receipt|Kick|Sale gives the sale-saved prefix and both lost parts;
    // Kick alone gives one part with its first letter raised.
    if (what & Receipt) {
        lost << QStringLiteral("fiş yazdırılmadı");
    }
    if (what & Kick) {
        lost << QStringLiteral("çekmece açılmadı");
    }
    QString outcome = lost.join(QStringLiteral(", ")) + QLatin1Char('.');
    if (what & Sale) {
        outcome = QStringLiteral("Satış kaydedildi; ") + outcome;
    } else {
        // outcome always ends in '.', so index 0 exists even when no part was listed.
        outcome[0] = outcome[0].toUpper();
    }
    const QString text = QStringLiteral("Fiş yazıcısına yazılamadı (%1): %2.\n%3")
                             .arg(m_settings.printer.port.describe(), why, outcome);
    m_status(QStringLiteral("Fiş yazıcısına yazılamadı: ") + why);
    messages().error(text);
}

void TillDevices::showOnPole() {
    // Without a pole port nothing is sent and m_poleFresh stays set, so the first picture after a
    // port is set starts with the set-up.
    if (!m_settings.pole.port.isSet()) {
        return;
    }
    const QStringList l = m_view->poleLines(zdevices::pole::kWidth);
    // A picture that replaces one still waiting takes over its initialisation.
    const bool init = m_poleFresh || (m_pole->pendingTags() & PoleInit);
    m_poleFresh = false;
    QByteArray bytes;
    if (init) {
        bytes = zdevices::pole::initialise() + zdevices::pole::selectCodePage(m_settings.pole.tableNumber);
    }
    // l.value gives an empty string for a missing line, so a shorter lines list still makes a
    // two-line frame.
    m_pole->send(bytes + zdevices::pole::frame(l.value(0), l.value(1), m_settings.pole.codePage),
                 init ? PoleInit : 0);
}
