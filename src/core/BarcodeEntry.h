#pragma once
#include "SaleLine.h"

#include <QString>

namespace zcore {

// What the barcode box's entry asks for, before any product is looked up.
struct EntryParse {
    enum Kind {
        Empty,        // nothing to do (blank entry, or a lone "*")
        BareQuantity, // only a quantity: quantityText goes into the quantity box
        Lookup        // look up `lookup` with the quantity in quantityText
    };
    Kind kind = Empty;
    QString lookup;       // code, barcode or name beginning to look up
    QString quantityText; // the quantity box's text after the entry
    bool quantityChanged = false;
    QString error; // not empty: show it, look nothing up, keep the quantity box
};

// Interprets an entry of the barcode box:
//  - blanks around it are ignored;
//  - "3*8690000000001": the text before the first "*" is the quantity, the rest is looked up;
//  - an entry with a full stop and no "*" ("1.5") is a quantity, nothing is looked up;
//  - a weighed barcode from a label scale, flag + code + weight digits (defaults "27",
//    5, 2 and 3: "271000123410" looks up "2710001" with the quantity "23,41").
// currentQuantityText is the quantity box as it stands; flag, kodLen, miktarLen and
// ondalikLen are the weighed-barcode settings as text.
EntryParse parseEntry(const QString &entry, const QString &currentQuantityText, const QString &flag,
                      const QString &kodLen, const QString &miktarLen, const QString &ondalikLen);

// Quantity of a new line from the quantity box's value q and the barcode's multiplier
// (pieces per scanned unit; 0 or less counts as 1). A box value of 0.001 or less --
// zero and negative included -- gives one unit, without the multiplier.
double lineQuantity(double q, double multiplier);

// A new sale line for a looked-up product: quantity by lineQuantity, amount price ×
// quantity (the price itself when the box gave one unit), no discount.
SaleLine yeniSatir(const QString &kod, const QString &aciklama, const QString &birim, double kdv,
                   double fiyat, double q, double multiplier);

} // namespace zcore
