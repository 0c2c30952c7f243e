#pragma once
#include <QString>
#include <optional>

namespace zcore {

// A discount as the cashier gives it from the keyboard: a rate of what it applies to, or
// a fixed amount.
//
//   "10", "%10", "10%", "12,5"  a rate (percent)
//   "5,50 TL", "5,50TL", "5 tl"  an amount in lira
//
// A number alone is a rate: the F7 key has always taken a rate, and a cashier who wants
// money off says so with "TL".
struct Discount {
    enum Kind { None = 0, Rate = 1, Amount = 2 };
    Kind kind = None;
    double value = 0;

    bool isNone() const { return kind == None || value == 0; }
    // The amount this discount takes off `base`, to the kuruş: a rate of it, or the
    // amount itself (never more than a positive base, nothing off a base of 0 or less).
    double amountOn(double base) const;
    // As the cashier would type it again: "%10", "5,50 TL"; empty for none.
    QString text() const;
    // The stored form "<kind>;<value>" (journal, parked receipts) and back.
    QString stored() const;
    static Discount fromStored(const QString &s);
    bool operator==(const Discount &) const = default;
};

// Reads what the cashier typed. Nothing (and *error, in the till's words) when it is
// neither a rate from 0 to 100 nor an amount of 0 or more; an empty text is no discount.
std::optional<Discount> parseDiscount(const QString &typed, QString *error);

// The convention, as the discount dialogs show it under their box.
QString discountHint();

} // namespace zcore
