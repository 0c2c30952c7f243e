#pragma once
#include "DbConfig.h"
#include "ProductLookup.h"
#include "ReceiptTotals.h"

#include <QMainWindow>

namespace Ui {
class TBarkodForm1;
}
class GridColumnFit;
class QLabel;
class QMenu;
class QTimer;
class ReceiptModel;
class QuickKeys;
class Checkout;

// Settings the main window reads once, while it is built.
struct StartSettings {
    int alan[8] = {132, 290, 52, 50, 29, 88, 102, -1};
    bool kasaTahsil = true;
    bool kdvDahil = true;
    int kampanyaR = 1;
    QString flag, kod, miktar, ondalik, yaz, sayim, fiyatGir, cariKod, kasaAc, satici, kasa, depo, isYeri;
    int perFisTipi = 11, satFisTipi = 3, proFisTipi = 6;
    bool stokDetay = true;
    bool yonetici = true;
    bool bagli = false;
    QString ip, port, cihaz;
    int boy = 100;
    int sideBarWidth = 400;
};

// The main window: the sale screen with its menus, status bar, clock and focus keeper.
class TBarkodForm1 : public QMainWindow {
    Q_OBJECT
public:
    explicit TBarkodForm1(QWidget *parent = nullptr);
    ~TBarkodForm1() override;

    Ui::TBarkodForm1 *ui;
    QTimer *Timer1;
    ReceiptModel *receipt;
    QuickKeys *quickKeys;
    Checkout *checkout; // the closing commands (F2, F3, F4, F11, F12, Set RefNo)
    QMenu *PopupMenu1;
    StartSettings settings;
    zcore::Totals totals; // AraToplam, IskontoToplam, KdvToplam, NetToplam, GenelToplam
    // The product most recently read by the barcode entry (its price shows under "Fiyat").
    zdb::ProductRow lastProduct;

    // Status bar panels 0..9.
    QString panelText(int i) const;
    void setPanelText(int i, const QString &text);

    // Centres the window on the screen's free area, or maximises it there when the
    // screen is smaller than the window.
    void placeOnScreen(const QRect &available);

    // Start-up: runs once, after the window is first shown.
    void FormShow();
    bool started() const { return m_started; }
    void Timer1Timer();
    void applyManagerMode(bool on, bool fromParameters);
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
    void UrunListeAc();
    void campaignListClosed();
    void campaignChosen(int row);
    // The receipt's grand total in words (status panel 9).
    QString yazi() const { return panelText(9); }

    // "İşlemler ▸ Yedekle".
    void Yedekle1Click();
    void Hakknda1Click();
    void HesapMakinesi1Click();
    void SanalKlavye1Click();

protected:
    void showEvent(QShowEvent *e) override;
    void closeEvent(QCloseEvent *e) override;
    bool event(QEvent *e) override;
    bool eventFilter(QObject *o, QEvent *e) override;

private:
    void readStartSettings();
    // Opens the database; a company file gone where one had been in use is asked about.
    void openDatabase(const zdb::DbConfig &cfg);
    void showDate(); // status panel 5
    void showTime(); // status panel 7
    void buildStatusBar();
    void buildPopupMenu();
    void connectActions();
    void applyColumnWidths();
    void playNotFoundSound();
    void fillPriceDialog(const zdb::ProductRow &p);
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
    QLabel *m_panels[10] = {};
    GridColumnFit *m_columnFit = nullptr;
    QObject *m_campaignPopup = nullptr; // the campaign drop-down's list window
};
