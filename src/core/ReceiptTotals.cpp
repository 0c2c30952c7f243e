#include "ReceiptTotals.h"
#include "Numbers.h"

#include <cmath>

namespace zcore {
namespace {

// The campaign discount shared over the lines in proportion to what each line costs
// after its own discount. Shares are cut at the cumulative sum, so that they are whole
// kuruş and add up to the campaign amount exactly, whatever the signs of the lines.
void spreadCampaign(QList<SaleLine> &lines, double kampanya) {
    for (SaleLine &l : lines) {
        l.kampanyaTutar = 0;
    }
    const qint64 cents = std::llround(roundMoney(kampanya) * 100);
    if (cents == 0 || lines.isEmpty()) {
        return;
    }
    double weight = 0;
    for (const SaleLine &l : lines) {
        weight += l.toplam - l.iskTutar;
    }
    if (std::abs(weight) < 0.005) {
        // Nothing to share in proportion to (a return line against a sale line of the
        // same amount): the last line carries the whole campaign.
        lines.last().kampanyaTutar = double(cents) / 100;
        return;
    }
    double running = 0;
    qint64 given = 0;
    for (SaleLine &l : lines) {
        running += l.toplam - l.iskTutar;
        const qint64 upTo = std::llround(double(cents) * running / weight);
        l.kampanyaTutar = double(upTo - given) / 100;
        given = upTo;
    }
}

} // namespace

Totals toplamHesapla(QList<SaleLine> &lines, bool kdvDahil, const Campaign &c, const Discount &fisIndirim) {
    Totals t;

    // A line without a price (an abandoned price entry, a price set to 0) leaves the
    // receipt here, silently.
    lines.removeIf([](const SaleLine &l) { return l.fiyat == 0; });

    for (SaleLine &l : lines) {
        // A return line has a negative quantity; a negative price on top of it would
        // turn the return into a sale, so that combination counts nothing.
        double a = roundMoney(l.miktar * l.fiyat);
        if (l.miktar < 0 && l.fiyat < 0) {
            a = 0;
        }
        l.toplam = a;
        l.iskTutar = roundMoney(a * l.isk * 0.01);
        t.araToplam += a;
        t.iskontoToplam += l.iskTutar;
    }
    t.araToplam = roundMoney(t.araToplam);
    t.iskontoToplam = roundMoney(t.iskontoToplam);

    double kampanya = 0;
    if (c.oran != 0) {
        kampanya = c.oran * t.araToplam * 0.01;
    }
    if (c.fiyat != 0) {
        kampanya = c.fiyat;
    }
    t.kampanya = roundMoney(kampanya);
    t.fisIndirim = fisIndirim.amountOn(roundMoney(t.araToplam - t.iskontoToplam - t.kampanya));
    spreadCampaign(lines, roundMoney(t.kampanya + t.fisIndirim));

    for (SaleLine &l : lines) {
        // What the line is paid after its discount and its share of the campaign; its
        // VAT is the VAT of that amount, never of the discount.
        const double odenen = roundMoney(l.toplam - l.iskTutar - l.kampanyaTutar);
        const double bolen = 100 + l.kdv; // a rate of -100 is no rate
        if (kdvDahil) {
            l.kdvTutar = bolen != 0 ? roundMoney(odenen * l.kdv / bolen) : 0;
            l.matrah = roundMoney(odenen - l.kdvTutar);
        } else {
            l.matrah = odenen;
            l.kdvTutar = roundMoney(odenen * l.kdv * 0.01);
        }
        t.kdvToplam += l.kdvTutar;
        t.netToplam += l.matrah;
        t.satirTutar = l.toplam;
        t.satirIsk1 = l.iskTutar;
        t.satirKdvTutar = l.kdvTutar;
    }
    t.kdvToplam = roundMoney(t.kdvToplam);
    t.netToplam = roundMoney(t.netToplam);
    t.genelToplam = roundMoney(t.netToplam + t.kdvToplam);
    return t;
}

} // namespace zcore
