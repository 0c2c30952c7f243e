#pragma once
#include <QString>

namespace zcore {

// One row of the receipt. Money and quantities are doubles; the recomputation rounds
// every amount of a line to the kuruş (roundMoney), so that what the screen shows is
// what is printed, posted and sent to the fiscal device.
struct SaleLine {
    QString kod;         // product code
    QString aciklama;    // product name
    double miktar = 0;   // quantity
    QString birim;       // unit
    double kdv = 0;      // VAT rate, percent
    double isk = 0;      // discount rate, percent
    double fiyat = 0;    // unit price
    double toplam = 0;   // line amount (recomputed)
    QString ozelKod;     // special code, marks of the invoice conversion
    double kdvTutar = 0; // line VAT amount (recomputed)
    double iskTutar = 0; // line discount amount (recomputed)
    // Not grid fields, recomputed with the line: the line's share of the campaign
    // discount, and its VAT base (what the line is paid, less its VAT).
    double kampanyaTutar = 0;
    double matrah = 0;

    bool operator==(const SaleLine &) const = default;
};

// Column order of the receipt grid; the field index is how every part of the till
// addresses a line's values.
enum SaleField {
    F_Kod = 0,
    F_Aciklama,
    F_Miktar,
    F_Birim,
    F_Kdv,
    F_Isk,
    F_Fiyat,
    F_Toplam,
    F_OzelKod,
    F_KdvTutar,
    F_IskTutar,
    F_Count
};

} // namespace zcore
