// The till's devices on the main window: the ESC/POS receipt printer in place of the
// system's printer, the drawer ("Kasa ▸ Çekmece Aç", Ctrl+D), the device settings
// ("Ayarlar ▸ Cihazlar") and the customer displays.
#include "TBarkodForm1.h"
#include "ui_TBarkodForm1.h"

#include "Audit.h"
#include "IniFile.h"
#include "Messages.h"
#include "ReceiptPrint.h"
#include "TCihazForm1.h"
#include "TillDevices.h"

#include <QMenuBar>
#include <QPointer>

void TBarkodForm1::buildDeviceCommands() {
    // The callback shows each device message in the status bar for 8 seconds. The settings read
    // from the settings file are applied at once, so the devices are ready before the first sale.
    devices = new TillDevices(sale, this, [this](const QString &text) { ui->StatusBar1->showMessage(text, 8000); });
    devices->apply(zdevices::readDeviceSettings(zcore::settingsFile()));
    // The receipt hook holds a QPointer, not the form itself, so once the form is destroyed it
    // returns false instead of reaching a deleted object.
    receiptprint::directPrinter() = [form = QPointer<TBarkodForm1>(this)](const ReportData &d) {
        return form && form->devices->printReceipt(d);
    };

    auto *drawer = new QAction(QStringLiteral("Çekmece Aç"), this);
    drawer->setObjectName(QStringLiteral("CekmeceAc1"));
    drawer->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_D));
    // The action is added both to the Kasa menu and to the window itself, so Ctrl+D works while
    // the window is active even when the menu is closed. Turning auto-repeat off makes a held key
    // pulse the drawer only once.
    drawer->setShortcutContext(Qt::WindowShortcut);
    drawer->setAutoRepeat(false);
    kasaMenu()->addAction(drawer);
    addAction(drawer);
    connect(drawer, &QAction::triggered, this, [this] { guarded([this] { CekmeceAc(); }); });

    auto *settingsAction = new QAction(QStringLiteral("Cihazlar"), this);
    settingsAction->setObjectName(QStringLiteral("Cihazlar1"));
    // The action is placed in Ayarlar just before the Yazc1 submenu.
    ui->Ayarlar1->insertAction(ui->Yazc1->menuAction(), settingsAction);
    connect(settingsAction, &QAction::triggered, this, [this] {
        guarded([this] {
            if (!mayUse(zday::Right::Parametreler)) {
                return;
            }
            TCihazForm1 form(this);
            form.showSettings(devices->settings());
            // Each save applies the new settings to the running devices immediately, while the
            // modal form is still open.
            connect(&form, &TCihazForm1::saved, devices, &TillDevices::apply);
            form.exec();
        });
        // Runs after guarded, so focus returns to the barcode field even when the right check
        // fails or an error is shown.
        ui->Edit1->setFocus();
    });
}

void TBarkodForm1::CekmeceAc() {
    // The drawer is pulsed through the receipt printer, so a till without a printer is refused
    // before any right check or audit row.
    if (!devices->hasPrinter()) {
        throw UserError{QStringLiteral("Çekmece fiş yazıcısına bağlıdır ve bu kasada fiş yazıcısı tanımlı değil "
                                       "(Ayarlar ▸ Cihazlar).")};
    }
    QString approver;
    // mayUse may fill approver with a manager who allowed the action; that name goes into the
    // audit row.
    if (!mayUse(zday::Right::CekmeceAc, &approver)) {
        ui->Edit1->setFocus();
        return;
    }
    // Written before the pulse: a drawer is never opened without its row.
    zday::AuditEntry e;
    e.till = settings.tillCode;
    e.user = sale->cashier();
    e.approver = approver;
    e.action = zday::action::CekmeceAc;
    e.note = devices->settings().printer.port.describe();
    zday::audit(e);
    devices->openDrawer();
    ui->StatusBar1->showMessage(QStringLiteral("Çekmece açıldı."), 8000);
    ui->Edit1->setFocus();
}
