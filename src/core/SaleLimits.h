#pragma once
#include "SaleLine.h"

#include <QString>

namespace zcore {
class IniFile;

// The largest quantity and unit price a receipt line may carry. A slip of the scanner or
// the keypad ("99999999999999999999*1001") must not reach the stock and the accounts.
// Settings file, section Param: AzamiMiktar and AzamiFiyat (Turkish numbers); a missing,
// unreadable, zero or negative value keeps the default.
struct SaleLimits {
    double maxMiktar = 99999;
    double maxFiyat = 9999999.99;
};

SaleLimits readSaleLimits(const IniFile &ini);
// The limits in force (read at start).
const SaleLimits &saleLimits();
void setSaleLimits(const SaleLimits &limits);

// Empty when the value may be sold; else the message for the cashier. shown is the value
// as the cashier typed it (empty: the value formatted).
// A quantity: a number whose size is at most maxMiktar (a cancelled line is negative).
QString quantityProblem(double miktar, const QString &shown = QString());
// A price typed by the cashier: above zero and at most maxFiyat.
QString priceProblem(double fiyat, const QString &shown = QString());
// The last check of a line before it is posted: quantity as above, price from zero (a
// product sold without a price) up to maxFiyat, amounts that are numbers.
QString lineProblem(const SaleLine &line);
} // namespace zcore
