#pragma once
#include "SaleLine.h"

#include <QList>

namespace zcore {

// The campaign in force: Oran is a percentage of the sub-total; a Fiyat other than 0
// replaces it with a fixed amount. Negative values are applied as they are.
struct Campaign {
    double oran = 0;
    double fiyat = 0;
};

struct Totals {
    double araToplam = 0;     // sum of the line amounts
    double iskontoToplam = 0; // sum of the line discount amounts
    double kdvToplam = 0;     // sum of the line VAT amounts
    double netToplam = 0;
    double genelToplam = 0; // netToplam + kdvToplam
    // Working figures of the last line processed; the postings reuse them.
    double satirTutar = 0;
    double satirIsk1 = 0;
    double satirKdvTutar = 0;
};

// Recomputes the receipt: drops the lines whose price is 0, writes every remaining
// line's amount, discount amount and VAT amount, and returns the totals.
// kdvDahil: prices include VAT (the "Kdv Dahil" parameter).
Totals toplamHesapla(QList<SaleLine> &lines, bool kdvDahil, const Campaign &c);

} // namespace zcore
