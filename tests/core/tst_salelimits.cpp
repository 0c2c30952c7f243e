/*
 * Checks the sale limits. quantityProblem, priceProblem and lineProblem each return an empty
 * string when a value is accepted and a message when it is refused. readSaleLimits takes the two
 * maxima from an INI file and keeps 99999 and 9999999.99 when the file gives nothing usable.
 * setSaleLimits installs limits that later checks use, so the settings test installs what it read,
 * and cleanup puts back a default-constructed SaleLimits so one test function's limits do not
 * carry into the next.
 */
#include "IniFile.h"
#include "SaleLimits.h"

#include "ztest.h"

#include <QTemporaryDir>
#include <limits>

using namespace zcore;

class TestSaleLimits : public QObject {
    Q_OBJECT
private slots:
    void cleanup() { setSaleLimits({}); }

    // Each row expects three separate results: the quantity alone, the price alone as typed, and
    // the whole line, which has its own rules for price.
    void values_data() {
        QTest::addColumn<double>("miktar");
        QTest::addColumn<double>("fiyat");
        QTest::addColumn<bool>("quantityOk");
        QTest::addColumn<bool>("typedPriceOk"); // a price the cashier types
        QTest::addColumn<bool>("lineOk");       // the last check before posting
        const double inf = std::numeric_limits<double>::infinity();
        const double nan = std::numeric_limits<double>::quiet_NaN();
        QTest::newRow("ordinary") << 3.0 << 12.5 << true << true << true;
        QTest::newRow("the limits themselves") << 99999.0 << 9999999.99 << true << true << true;
        // The quantity bound works in both directions: -99999 passes here and -100000 fails below,
        // so a cancelled line may go as far below zero as a sale may go above it.
        QTest::newRow("cancelled line, negative quantity") << -99999.0 << 1.0 << true << true << true;
        QTest::newRow("quantity above") << 99999.001 << 1.0 << false << true << false;
        QTest::newRow("twenty nines") << 1e20 << 1.0 << false << true << false;
        QTest::newRow("negative beyond") << -100000.0 << 1.0 << false << true << false;
        // NaN fails every comparison, so this row shows that a quantity which is not a number is
        // refused outright rather than slipping past the range check.
        QTest::newRow("quantity not a number") << nan << 1.0 << false << true << false;
        QTest::newRow("price above") << 1.0 << 10000000.0 << true << false << false;
        QTest::newRow("negative price") << 1.0 << -5.0 << true << false << false;
        // A price of zero is refused when typed but accepted on a finished line, so a product
        // stored without a price can still be sold.
        QTest::newRow("product without price") << 1.0 << 0.0 << true << false << true;
        QTest::newRow("infinite price") << 1.0 << inf << true << false << false;
    }
    void values() {
        QFETCH(double, miktar);
        QFETCH(double, fiyat);
        QFETCH(bool, quantityOk);
        QFETCH(bool, typedPriceOk);
        QFETCH(bool, lineOk);
        QCOMPARE(quantityProblem(miktar).isEmpty(), quantityOk);
        QCOMPARE(priceProblem(fiyat).isEmpty(), typedPriceOk);
        SaleLine l;
        l.kod = QStringLiteral("K1");
        l.miktar = miktar;
        l.fiyat = fiyat;
        // toplam is filled as quantity times price so that lineProblem sees a line that agrees
        // with itself; with an infinite price, for example, the total is infinite as well.
        l.toplam = miktar * fiyat;
        QCOMPARE(lineProblem(l).isEmpty(), lineOk);
    }

    // The message names what was typed and the limit.
    void messages() {
        // The second argument is the text the cashier typed, and the message repeats that text
        // rather than a formatting of the double 1e20.
        const QString q = quantityProblem(1e20, QStringLiteral("99999999999999999999"));
        QVERIFY2(q.startsWith(QStringLiteral("Miktar kabul edilmedi: 99999999999999999999\n")), qPrintable(q));
        QVERIFY2(q.contains(QStringLiteral("en fazla 99999")), qPrintable(q));
        const QString p = priceProblem(-5);
        // Prices in messages use a decimal comma with two places and dots between thousands, as in
        // -5,00 and 9.999.999,99.
        QVERIFY2(p.startsWith(QStringLiteral("Fiyat kabul edilmedi: -5,00\n")), qPrintable(p));
        QVERIFY2(p.contains(QStringLiteral("en fazla 9.999.999,99")), qPrintable(p));
    }

    void settings_data() {
        QTest::addColumn<QByteArray>("ini");
        QTest::addColumn<double>("maxMiktar");
        QTest::addColumn<double>("maxFiyat");
        QTest::newRow("none: defaults") << QByteArray() << 99999.0 << 9999999.99;
        // AzamiFiyat uses the same Turkish number format, so 1.000,50 reads as 1000.5.
        QTest::newRow("set") << QByteArray("[Param]\r\nAzamiMiktar=500\r\nAzamiFiyat=1.000,50\r\n") << 500.0
                             << 1000.5;
        // A negative quantity limit and a price that is not a number are each ignored, and that
        // limit keeps its default.
        QTest::newRow("nonsense keeps the defaults")
            << QByteArray("[Param]\r\nAzamiMiktar=-3\r\nAzamiFiyat=çok\r\n") << 99999.0 << 9999999.99;
    }
    void settings() {
        QFETCH(QByteArray, ini);
        QFETCH(double, maxMiktar);
        QFETCH(double, maxFiyat);
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("a.INI"));
        QFile f(path);
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.write(ini);
        f.close();
        const SaleLimits l = readSaleLimits(IniFile(path));
        QCOMPARE(l.maxMiktar, maxMiktar);
        QCOMPARE(l.maxFiyat, maxFiyat);
        setSaleLimits(l);
        // The limit itself is allowed and anything above it is refused; with AzamiMiktar=500, 500
        // passes and 501 fails.
        QCOMPARE(quantityProblem(maxMiktar).isEmpty(), true);
        QCOMPARE(quantityProblem(maxMiktar + 1).isEmpty(), false);
    }
};

ZTEST(TestSaleLimits)
#include "tst_salelimits.moc"
