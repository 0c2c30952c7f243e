#pragma once
#include "CashierKeyMap.h"
#include "CheckoutView.h"
#include "DbConfig.h"
#include "ProductLookup.h"
#include "ReceiptTotals.h"
#include "Rights.h"
#include "SaleModel.h"

#include <QMainWindow>

namespace Ui {
class TBarkodForm1;
}
class TenderPanel;
class GridColumnFit;
class QFrame;
class QLabel;
class StatusPanel;
class QMenu;
class QKeyEvent;
class QTimer;
class ReceiptModel;
class QuickKeys;
class Checkout;
class TillDevices;

using StartSettings = zsale::StartSettings;

// The main window: the sale screen with its menus, status bar, clock and focus keeper.
// It shows the sale model and sends it the cashier's commands, and it is the one place
// that wires the checkout, the back office, the reports and the dialogs together.
class TBarkodForm1 : public QMainWindow, public CheckoutView {
    Q_OBJECT
    // The form's controls: private; tests find them by objectName.
    Ui::TBarkodForm1 *ui;

public:
    explicit TBarkodForm1(QWidget *parent = nullptr);
    ~TBarkodForm1() override;

    zsale::SaleModel *sale; // the sale on screen
    QTimer *Timer1;
    ReceiptModel *receipt; // the receipt grid's view of the sale
    QuickKeys *quickKeys;
    Checkout *checkout = nullptr; // the closing commands (F2, F3, F4, F11, F12, Set RefNo)
    TillDevices *devices = nullptr; // receipt printer and drawer, customer displays
    QMenu *PopupMenu1;
    StartSettings &settings;
    const zcore::Totals &totals; // AraToplam, IskontoToplam, KdvToplam, NetToplam, GenelToplam
    // The product most recently read by the barcode entry (its price shows under "Fiyat").
    zdb::ProductRow lastProduct;

    // Status bar panels 0..9.
    QString panelText(int i) const;
    void setPanelText(int i, const QString &text);

    // Centres the window on the screen's free area, or maximises it there when the
    // screen is smaller than the window.
    void placeOnScreen(const QRect &available);
    // The setting Pencere of [Param] is 1: the till opens as a window, not filling the screen.
    static bool keepsWindow();

    // Start-up: runs once, after the window is first shown.
    void FormShow();
    bool started() const { return m_started; }
    void Timer1Timer();
    void applyManagerMode(bool on, bool fromParameters);
    // Whether the cashier may use a guarded command now: their role's right, or a
    // manager's approval asked on the spot (the approver in *approver).
    bool mayUse(zday::Right right, QString *approver = nullptr);
    void AyarlarKaydet();
    void saveSideBarWidth();

    // Sale screen.
    void ToplamHesapla();
    void BarkodGir();
    void MiktarGir(const QString &caption, Qt::MouseButton button);
    void suiButton12Click();
    void SatrSil(bool focusBarcode);
    void RzBitBtn9Click();
    void Duzenle1();
    void FiyatDeitir2Click();
    void Vazgec();
    // Asks "Fiş iptal edilsin mi?" (default Hayır) when the receipt has lines; true when
    // there is nothing to lose or the cashier said yes.
    bool fisIptalOnay();
    // The receipt on screen may be thrown away (F5, closing the program): nothing on it,
    // or the cashier said yes, the role or a manager allows the cancel, and its audit row
    // is written. False leaves the receipt as it is.
    bool cancelReceipt();
    // "Kasiyer Değiştir" (Ctrl+K): the cashier logs out and the login comes; refused
    // while the receipt on screen has lines.
    void kasiyerDegistir();
    // The login (at start and at a cashier change): true once a cashier logged in, whose
    // login is on the audit trail.
    bool login();
    void UrunListeAc();
    // After a cash sale: the amount received and the change, as large as the total, until
    // the next line is added.
    void showTender(double alinan, double paraUstu) override;
    void hideTender();
    bool tenderShown() const;

    // Keyboard commands of the sale screen (the barcode box keeps the focus).
    void moveSelection(int delta); // Up/Down, PageUp/PageDown
    void MiktarDegistir();         // F6: quantity of the selected line
    void IskontoGir();             // F7: discount of the selected line (rate or amount)
    void FisIndirimGir();          // Shift+F7: discount of the whole receipt (rate or amount)
    void FisBeklet();              // Ctrl+B, "Kasa ▸ Fiş Beklet"
    void BekleyenFisler();         // Ctrl+G, "Kasa ▸ Bekleyen Fişler"
    void SonIptalKey();            // Ctrl+Z
    void TusListesi();             // F1, "Yardım ▸ Tuş Listesi"
    void CekmeceAc();              // Ctrl+D, "Kasa ▸ Çekmece Aç": the drawer kick, a right, audited
    static QString keyMapText() { return cashierKeyMapText(); }
    void campaignListClosed();
    void campaignChosen(int row);
    // The receipt's grand total in words (status panel 9).
    QString yazi() const { return panelText(9); }
    // A product chosen in the product search is entered as if typed into the barcode box.
    void enterChosenProduct(const QString &entry);

    // What the checkout asks of the screen.
    void refreshSale() override;
    void focusBarcode(bool clear) override;
    void showRefusedNo(const QString &no) override;
    bool confirmCancel() override { return fisIptalOnay(); }
    void pauseFocusKeeper() override;

    void Hakknda1Click();
    void HesapMakinesi1Click();
    void SanalKlavye1Click();

protected:
    void showEvent(QShowEvent *e) override;
    void closeEvent(QCloseEvent *e) override;
    bool event(QEvent *e) override;
    bool eventFilter(QObject *o, QEvent *e) override;
    // A cell editor of the receipt grid has the keyboard.
    bool gridEditorOpen() const;

private:
    // A scanned line leaves the receipt (Del, Son İptal): the role or a manager allows
    // it, and the audit row is written; false leaves the line.
    // A scanned line taken back whole, or (with `after`) its quantity lowered.
    bool voidLine(const zcore::SaleLine &line, const QString &how, const zcore::SaleLine *after = nullptr);
    // Whether an edit in the receipt grid may change the line (see SaleScreen.cpp).
    bool gridEditAllowed(const zcore::SaleLine &before, const zcore::SaleLine &after);
    void buildTillMenu();
    void readStartSettings();
    // The sale's state shown in the controls, and what is typed there sent to the sale.
    void bindSale();
    // The closing commands of the menus, buttons and keys to the checkout.
    void connectCheckout();
    void showDate(); // status panel 5
    void showTime(); // status panel 7
    void buildStatusBar();
    void buildPopupMenu();
    void connectActions();
    void applyColumnWidths();
    void playNotFoundSound();
    void fillPriceDialog(const zdb::ProductRow &p);
    void buildTenderPanel();
    void afterSearch();
    void buildKeyboardCommands();
    void buildDeviceCommands();
    bool barcodeKey(QKeyEvent *k); // a command key pressed in the barcode box
    // The menu "Ka&sa" (Kasa1, Alt+S: Alt+K is "Çı&kış") after "İşlemler", made here when the form lacks it.
    QMenu *kasaMenu();
    // A discount of `percent` % within the cashier's role limit, or approved by a manager
    // (in *approver); false (told) when refused.
    bool discountAllowed(double percent, QString *approver);
    void auditDiscount(const QString &approver, const QString &before, const QString &after, const QString &note);
    // Asks the weight of a product sold by weight; false when the cashier gave none.
    bool askWeight(const zdb::ProductRow &p);
    static bool soldByWeight(const QString &birim);
    int focusedRow() const;
    double quantityBoxValue() const;
    bool m_shownOnce = false;
    bool m_formShowRan = false;
    bool m_started = false;
    bool m_busyCursor = false;
    // What the start-up got to: the close writes back only settings it read.
    bool m_campaignsOpen = false;
    bool m_parametersFilled = false;
    QString m_settingsProblem; // the settings file could not be read; shown once at start
    StatusPanel *m_panels[10] = {};
    GridColumnFit *m_columnFit = nullptr;
    QObject *m_campaignPopup = nullptr; // the campaign drop-down's list window
    TenderPanel *m_tenderPanel = nullptr;
};
