#pragma once
#include "Discount.h"
#include "SaleLine.h"

#include <QList>

namespace zcore {

// The campaign in force: Oran is a percentage of the sub-total; a Fiyat other than 0
// replaces it with a fixed amount. Negative values are applied as they are.
struct Campaign {
    double oran = 0;
    double fiyat = 0;
};

// Every figure is rounded to the kuruş, and the receipt-wide ones are the sums of the
// lines' rounded figures: the screen, the printed receipt, the fiscal device and the
// ERP's header and lines agree.
struct Totals {
    double araToplam = 0;     // sum of the line amounts
    double iskontoToplam = 0; // sum of the line discount amounts (the lines' own rates)
    double kampanya = 0;      // the campaign discount, spread over the lines
    double fisIndirim = 0;    // the receipt discount (Shift+F7), spread over the lines with it
    double kdvToplam = 0;     // sum of the lines' VAT: the VAT of what is paid
    double netToplam = 0;     // sum of the lines' VAT base: genelToplam - kdvToplam
    double genelToplam = 0;   // what the customer pays: netToplam + kdvToplam
    // Working figures of the last line processed; the postings reuse them.
    double satirTutar = 0;
    double satirIsk1 = 0;
    double satirKdvTutar = 0;
};

// Recomputes the receipt: drops the lines whose price is 0, writes every remaining
// line's amount, discount amount, campaign share, VAT base and VAT amount, and returns
// the totals. A line's VAT is the VAT contained in (or, prices without VAT, added to)
// what the line is paid after its discount and its share of the campaign.
// kdvDahil: prices include VAT (the "Kdv Dahil" parameter).
//
// The receipt discount is a rate of, or an amount off, what the lines cost after their
// own discounts and the campaign; it is shared over the lines with the campaign (each
// line's kampanyaTutar carries its share of both), so that the VAT of every line is the
// VAT of what the line is paid and the shares add up to the discount to the kuruş.
Totals toplamHesapla(QList<SaleLine> &lines, bool kdvDahil, const Campaign &c, const Discount &fisIndirim = {});

} // namespace zcore
