#include "ReceiptTotals.h"

#include "ztest.h"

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

        const double kdvIcinde20 = 20 - 20.0 / 118 * 100; // ≈ 3.05
        QTest::newRow("empty receipt") << QList<SaleLine>{} << true << 0.0 << 0.0 << 0.0 << 0.0 << 0.0 << 0.0;
        QTest::newRow("VAT included")
            << QList<SaleLine>{L(2, 10, 18)} << true << 0.0 << 0.0 << 20.0 << 0.0 << kdvIcinde20 << 20.0;
        QTest::newRow("VAT on top") << QList<SaleLine>{L(2, 10, 18)} << false << 0.0 << 0.0 << 20.0 << 0.0
                                    << 3.6 << 23.6;
        QTest::newRow("VAT included, discount counted in the VAT")
            << QList<SaleLine>{L(2, 10, 18, 10)} << true << 0.0 << 0.0 << 20.0 << 2.0 << 20 - 18.0 / 118 * 100
            << 18.0;
        QTest::newRow("VAT on top of the discounted amount")
            << QList<SaleLine>{L(2, 10, 18, 10)} << false << 0.0 << 0.0 << 20.0 << 2.0 << 3.24 << 21.24;
        QTest::newRow("campaign rate") << QList<SaleLine>{L(1, 200, 18)} << true << 10.0 << 0.0 << 200.0
                                       << 0.0 << 200 - 200.0 / 118 * 100 << 180.0;
        QTest::newRow("campaign amount replaces the rate")
            << QList<SaleLine>{L(1, 200, 18)} << true << 10.0 << 15.0 << 200.0 << 0.0
            << 200 - 200.0 / 118 * 100 << 185.0;
        QTest::newRow("campaign amount leaves VAT on top alone")
            << QList<SaleLine>{L(1, 100, 10)} << false << 0.0 << 5.0 << 100.0 << 0.0 << 10.0 << 105.0;
        QTest::newRow("negative campaign is applied as it is")
            << QList<SaleLine>{L(1, 200, 18)} << true << 0.0 << -5.0 << 200.0 << 0.0
            << 200 - 200.0 / 118 * 100 << 205.0;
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
        QCOMPARE_NEAR(lines.at(0).kdvTutar, -12 + 12.0 / 108 * 100);
        QCOMPARE_NEAR(lines.at(1).toplam, 20.0);
        QCOMPARE_NEAR(lines.at(1).iskTutar, 2.0);
        QCOMPARE_NEAR(lines.at(1).kdvTutar, 20 - 18.0 / 118 * 100);
        QCOMPARE_NEAR(t.satirTutar, 20.0);
        QCOMPARE_NEAR(t.satirIsk1, 2.0);
        QCOMPARE_NEAR(t.satirKdvTutar, lines.at(1).kdvTutar);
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
