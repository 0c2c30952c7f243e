#include "ReceiptTotals.h"

#include "ztest.h"

#include <cmath>

using namespace zcore;

Q_DECLARE_METATYPE(QList<zcore::SaleLine>)

namespace {
SaleLine L(double miktar, double fiyat, double kdv, double isk = 0, const QString &kod = QString()) {
    SaleLine l;
    l.kod = kod;
    l.miktar = miktar;
    l.fiyat = fiyat;
    l.kdv = kdv;
    l.isk = isk;
    return l;
}

bool near(double a, double b) {
    return qAbs(a - b) < 1e-9;
}
} // namespace

#define QCOMPARE_NEAR(actual, expected)                                                                      \
    QVERIFY2(near((actual), (expected)), qPrintable(QStringLiteral("%1 is %2, expected %3")                  \
                                                        .arg(#actual)                                        \
                                                        .arg((actual), 0, 'g', 17)                           \
                                                        .arg((expected), 0, 'g', 17)))

class TestReceiptTotals : public QObject {
    Q_OBJECT
private slots:
    void totals_data() {
        QTest::addColumn<QList<SaleLine>>("lines");
        QTest::addColumn<bool>("kdvDahil");
        QTest::addColumn<double>("oran");
        QTest::addColumn<double>("fiyat");
        QTest::addColumn<double>("ara");
        QTest::addColumn<double>("isk");
        QTest::addColumn<double>("kdv");
        QTest::addColumn<double>("genel");

        const double kdvIcinde20 = 3.05; // 20 x 18/118 = 3,0508
        QTest::newRow("empty receipt") << QList<SaleLine>{} << true << 0.0 << 0.0 << 0.0 << 0.0 << 0.0 << 0.0;
        QTest::newRow("VAT included")
            << QList<SaleLine>{L(2, 10, 18)} << true << 0.0 << 0.0 << 20.0 << 0.0 << kdvIcinde20 << 20.0;
        QTest::newRow("VAT on top") << QList<SaleLine>{L(2, 10, 18)} << false << 0.0 << 0.0 << 20.0 << 0.0
                                    << 3.6 << 23.6;
        // The VAT of what is paid (18 x 18/118 = 2,7458), never of the discount.
        QTest::newRow("VAT included, the VAT of the discounted amount")
            << QList<SaleLine>{L(2, 10, 18, 10)} << true << 0.0 << 0.0 << 20.0 << 2.0 << 2.75 << 18.0;
        QTest::newRow("VAT on top of the discounted amount")
            << QList<SaleLine>{L(2, 10, 18, 10)} << false << 0.0 << 0.0 << 20.0 << 2.0 << 3.24 << 21.24;
        // A campaign lowers what is paid, and the VAT with it: 180 x 18/118 = 27,4576.
        QTest::newRow("campaign rate") << QList<SaleLine>{L(1, 200, 18)} << true << 10.0 << 0.0 << 200.0
                                       << 0.0 << 27.46 << 180.0;
        QTest::newRow("campaign amount replaces the rate") << QList<SaleLine>{L(1, 200, 18)} << true << 10.0
                                                           << 15.0 << 200.0 << 0.0 << 28.22 << 185.0;
        // 95 x 10 % = 9,50 on top.
        QTest::newRow("campaign amount lowers VAT on top too")
            << QList<SaleLine>{L(1, 100, 10)} << false << 0.0 << 5.0 << 100.0 << 0.0 << 9.5 << 104.5;
        // 205 x 18/118 = 31,2712
        QTest::newRow("negative campaign is applied as it is")
            << QList<SaleLine>{L(1, 200, 18)} << true << 0.0 << -5.0 << 200.0 << 0.0 << 31.27 << 205.0;
        // 1,235 kg x 42,50 = 52,4875: half a kuruş, away from zero; its 12,5 % is 6,56125.
        QTest::newRow("half a kuruş rounds away from zero")
            << QList<SaleLine>{L(1.235, 42.5, 18, 12.5)} << true << 0.0 << 0.0 << 52.49 << 6.56 << 7.01
            << 45.93;
        QTest::newRow("half a kuruş of a return rounds away from zero too")
            << QList<SaleLine>{L(-1.235, 42.5, 18)} << true << 0.0 << 0.0 << -52.49 << 0.0 << -8.01 << -52.49;
        QTest::newRow("return line") << QList<SaleLine>{L(3, 10, 18), L(-1, 10, 18)} << true << 0.0 << 0.0
                                     << 20.0 << 0.0 << kdvIcinde20 << 20.0;
        QTest::newRow("quantity and price both negative count nothing")
            << QList<SaleLine>{L(1, 10, 0), L(-2, -10, 18, 10)} << false << 0.0 << 0.0 << 10.0 << 0.0 << 0.0
            << 10.0;
        QTest::newRow("zero-price lines do not count")
            << QList<SaleLine>{L(1, 10, 0), L(5, 0, 18), L(7, 0, 18), L(2, 5, 0)} << false << 10.0 << 0.0
            << 20.0 << 0.0 << 0.0 << 18.0;
        QTest::newRow("cents stay exact in double") << QList<SaleLine>{L(3, 1234567.89, 0)} << false << 0.0
                                                    << 0.0 << 3703703.67 << 0.0 << 0.0 << 3703703.67;
    }
    void totals() {
        QFETCH(QList<SaleLine>, lines);
        QFETCH(bool, kdvDahil);
        QFETCH(double, oran);
        QFETCH(double, fiyat);
        QFETCH(double, ara);
        QFETCH(double, isk);
        QFETCH(double, kdv);
        QFETCH(double, genel);

        const Totals t = toplamHesapla(lines, kdvDahil, Campaign{oran, fiyat});
        QCOMPARE_NEAR(t.araToplam, ara);
        QCOMPARE_NEAR(t.iskontoToplam, isk);
        QCOMPARE_NEAR(t.kdvToplam, kdv);
        QCOMPARE_NEAR(t.genelToplam, genel);
        QCOMPARE_NEAR(t.genelToplam, t.netToplam + t.kdvToplam);
        // The receipt's figures are the sums of its lines' figures, to the kuruş.
        double kdvSum = 0, matrahSum = 0, indirim = 0;
        for (const SaleLine &l : lines) {
            kdvSum += l.kdvTutar;
            matrahSum += l.matrah;
            indirim += l.iskTutar + l.kampanyaTutar;
            for (const double v : {l.toplam, l.iskTutar, l.kampanyaTutar, l.kdvTutar, l.matrah}) {
                QCOMPARE_NEAR(v * 100, std::round(v * 100));
            }
        }
        QCOMPARE_NEAR(std::round(kdvSum * 100) / 100, t.kdvToplam);
        QCOMPARE_NEAR(std::round(matrahSum * 100) / 100, t.netToplam);
        QCOMPARE_NEAR(std::round(indirim * 100) / 100, std::round((t.iskontoToplam + t.kampanya) * 100) / 100);
    }

    // The campaign is spread over the lines in proportion to what each costs after its
    // own discount, in whole kuruş that add up to the campaign exactly; each line's VAT
    // is that of what it is paid. 10,00 over 33,33 / 33,33 / 33,34 (of 100,00): cut at
    // the running sums 3,333 -> 3,33, 6,666 -> 6,67, 10,00 gives 3,33 / 3,34 / 3,33.
    void campaignIsSpreadOverTheLines() {
        QList<SaleLine> lines{L(1, 33.33, 18), L(1, 33.33, 8), L(2, 16.67, 1)};
        const Totals t = toplamHesapla(lines, true, Campaign{0, 10});
        QCOMPARE_NEAR(t.kampanya, 10.0);
        QCOMPARE_NEAR(t.genelToplam, 90.0);
        QCOMPARE_NEAR(lines.at(0).kampanyaTutar, 3.33);
        QCOMPARE_NEAR(lines.at(1).kampanyaTutar, 3.34);
        QCOMPARE_NEAR(lines.at(2).kampanyaTutar, 3.33);
        // 30,00 x 18/118 = 4,5763   29,99 x 8/108 = 2,2215   30,01 x 1/101 = 0,2971
        QCOMPARE_NEAR(lines.at(0).kdvTutar, 4.58);
        QCOMPARE_NEAR(lines.at(1).kdvTutar, 2.22);
        QCOMPARE_NEAR(lines.at(2).kdvTutar, 0.30);
        QCOMPARE_NEAR(t.kdvToplam, 7.10);
        QCOMPARE_NEAR(lines.at(0).matrah, 25.42);
        QCOMPARE_NEAR(t.netToplam, 82.90);
    }

    // Every surviving line carries its own amount, discount and VAT afterwards (stale
    // values from before are overwritten), and the working figures are the last line's.
    void lineValues() {
        SaleLine stale = L(2, 10, 18, 10, QStringLiteral("B"));
        stale.toplam = 999;
        stale.kdvTutar = 999;
        stale.iskTutar = 999;
        QList<SaleLine> lines{L(1, 0, 18, 0, QStringLiteral("x")), L(-3, 4, 8, 0, QStringLiteral("A")),
                              L(1, 0, 18, 0, QStringLiteral("y")), L(1, 0, 8, 0, QStringLiteral("z")), stale};

        const Totals t = toplamHesapla(lines, true, Campaign{});

        QCOMPARE(lines.size(), 2);
        QCOMPARE(lines.at(0).kod, QStringLiteral("A"));
        QCOMPARE(lines.at(1).kod, QStringLiteral("B"));
        QCOMPARE_NEAR(lines.at(0).toplam, -12.0);
        QCOMPARE_NEAR(lines.at(0).iskTutar, 0.0);
        QCOMPARE_NEAR(lines.at(0).kdvTutar, -0.89); // -12 x 8/108 = -0,8889
        QCOMPARE_NEAR(lines.at(1).toplam, 20.0);
        QCOMPARE_NEAR(lines.at(1).iskTutar, 2.0);
        QCOMPARE_NEAR(lines.at(1).kdvTutar, 2.75); // 18 x 18/118: the discount is no VAT
        QCOMPARE_NEAR(t.satirTutar, 20.0);
        QCOMPARE_NEAR(t.satirIsk1, 2.0);
        QCOMPARE_NEAR(t.satirKdvTutar, lines.at(1).kdvTutar);
    }

    // The receipt discount is a share of what is left after the lines' own discounts and
    // the campaign, spread with the campaign so that the shares add up to both exactly
    // and each line's VAT is that of what it is paid. 100,00 less 10,00 campaign = 90,00;
    // 10 % of it is 9,00; 19,00 over 30 / 30 / 40 (cut at the running sums 5,70, 11,40,
    // 19,00) gives 5,70 / 5,70 / 7,60.
    void receiptDiscountIsSpreadWithTheCampaign() {
        QList<SaleLine> lines{L(1, 30, 20), L(3, 10, 10), L(1, 40, 1)};
        const Totals t = toplamHesapla(lines, true, Campaign{0, 10}, Discount{Discount::Rate, 10});
        QCOMPARE_NEAR(t.kampanya, 10.0);
        QCOMPARE_NEAR(t.fisIndirim, 9.0);
        QCOMPARE_NEAR(t.genelToplam, 81.0);
        QCOMPARE_NEAR(lines.at(0).kampanyaTutar, 5.70);
        QCOMPARE_NEAR(lines.at(1).kampanyaTutar, 5.70);
        QCOMPARE_NEAR(lines.at(2).kampanyaTutar, 7.60);
        // 24,30 x 20/120 = 4,05   24,30 x 10/110 = 2,2091   32,40 x 1/101 = 0,3208
        QCOMPARE_NEAR(lines.at(0).kdvTutar, 4.05);
        QCOMPARE_NEAR(lines.at(1).kdvTutar, 2.21);
        QCOMPARE_NEAR(lines.at(2).kdvTutar, 0.32);
        QCOMPARE_NEAR(t.kdvToplam, 6.58);
        QCOMPARE_NEAR(t.netToplam + t.kdvToplam, t.genelToplam);

        // An amount never takes more than is left: the lines deleted under it, it stops at 0.
        QList<SaleLine> one{L(1, 4, 20)};
        const Totals small = toplamHesapla(one, true, Campaign{}, Discount{Discount::Amount, 5});
        QCOMPARE_NEAR(small.fisIndirim, 4.0);
        QCOMPARE_NEAR(small.genelToplam, 0.0);
    }

    // The keys' convention: a number alone or with % is a rate, with "TL" an amount.
    void discountTyped_data() {
        QTest::addColumn<QString>("typed");
        QTest::addColumn<int>("kind"); // -1: refused
        QTest::addColumn<double>("value");
        QTest::newRow("plain number is a rate") << "10" << int(Discount::Rate) << 10.0;
        QTest::newRow("% before") << "%10" << int(Discount::Rate) << 10.0;
        QTest::newRow("% after, decimals") << "12,5%" << int(Discount::Rate) << 12.5;
        QTest::newRow("amount") << "5,50 TL" << int(Discount::Amount) << 5.5;
        QTest::newRow("amount, lower case, no space") << "5tl" << int(Discount::Amount) << 5.0;
        QTest::newRow("amount with the lira sign") << "7,25 ₺" << int(Discount::Amount) << 7.25;
        QTest::newRow("empty is none") << "  " << int(Discount::None) << 0.0;
        QTest::newRow("zero is none") << "%0" << int(Discount::None) << 0.0;
        QTest::newRow("rate above 100") << "101" << -1 << 0.0;
        QTest::newRow("negative") << "-3" << -1 << 0.0;
        QTest::newRow("not Turkish") << "2.5 TL" << -1 << 0.0;
        QTest::newRow("part of a kuruş") << "0,001 TL" << -1 << 0.0;
        QTest::newRow("words") << "yüzde on" << -1 << 0.0;
    }
    void discountTyped() {
        QFETCH(QString, typed);
        QFETCH(int, kind);
        QFETCH(double, value);
        QString error;
        const std::optional<Discount> d = parseDiscount(typed, &error);
        if (kind < 0) {
            QVERIFY(!d);
            QVERIFY(error.contains(discountHint()));
            return;
        }
        QVERIFY2(d, qPrintable(error));
        QCOMPARE(int(d->kind), kind);
        QCOMPARE(d->value, value);
        // Kept and read back (journal, parked receipts) as it was.
        QCOMPARE(Discount::fromStored(d->stored()), *d);
        if (!d->isNone()) {
            QCOMPARE(parseDiscount(d->text(), nullptr), d);
        }
    }

    // A VAT cell edited to -100 must not turn the totals into inf/NaN.
    void vatRateMinusHundredStaysFinite() {
        QList<SaleLine> lines{L(1, 10, -100)};
        const Totals t = toplamHesapla(lines, true, Campaign{});
        QVERIFY(qIsFinite(t.kdvToplam));
        QCOMPARE_NEAR(t.genelToplam, 10.0);
    }
};

ZTEST(TestReceiptTotals)
#include "tst_receipttotals.moc"
