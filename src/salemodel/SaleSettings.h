#pragma once
// The till's settings as typed values: read once (the settings file at start, the
// parameters dialog whenever one of its controls changes) and from then on used as
// bools, enums and numbers, never compared as the texts a box shows.
#include <QString>

namespace zcore {
class IniFile;
}

namespace zsale {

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
    QString tillCode; // this till among the shop's tills (shifts, audit); the host name by default
    // [Param] VardiyaOtomatik=1: the first sale without an open shift opens one (float 0)
    // instead of being refused.
    bool autoShift = false;
    bool bagli = false; // a fiscal device is connected (INPOS BAGLI)
    QString ip, port, cihaz;
    int boy = 100;
    int sideBarWidth = 400;
};

// Reads the start settings; writes the fiscal section straight back so that it is
// always present in the file.
StartSettings readStartSettings(const zcore::IniFile &ini);

// What the sale does with a product that is out of stock ("Stok Bakiye").
enum class StockCheck {
    Continue, // "Devam": sold without a word
    Warn,     // "Uyar": sold after a message
    Stop,     // "Dur": refused
};

// The sale parameters of the parameters dialog, as they stand at the moment (an edit
// acts at once, also before it is saved).
struct SaleParameters {
    QString flag = QStringLiteral("27"); // prefix of the weighed barcodes
    bool printAfterSale = false;         // "Yazdır : Evet"
    StockCheck stock = StockCheck::Continue;
    bool priceEntry = false; // "Fiyat Gir : Açık": a price is asked where a product has none
    QString depo;
    QString cariKod;
    QString depart;
    bool kdvDahil = true;
    bool changeDialog = true; // the cash sale asks the amount received
    int perFisTipi = 11;
    int satFisTipi = 3;
    int proFisTipi = 6;
    int iadeFisTipi = 0;
};

} // namespace zsale
