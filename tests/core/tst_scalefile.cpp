// The price field of the label scale's file: five digits of hundredths, and the prices
// that do not fit.
#include "ScaleFile.h"
#include "ztest.h"

class TestScaleFile : public QObject {
    Q_OBJECT
private slots:
    void price_data() {
        QTest::addColumn<double>("fiyat");
        QTest::addColumn<bool>("fits");
        QTest::addColumn<QString>("field");
        QTest::newRow("12,50") << 12.5 << true << QStringLiteral("01250");
        QTest::newRow("0,50") << 0.5 << true << QStringLiteral("00050");
        QTest::newRow("189,90") << 189.9 << true << QStringLiteral("18990");
        QTest::newRow("to the nearest hundredth") << 4.006 << true << QStringLiteral("00401");
        QTest::newRow("999,99") << 999.99 << true << QStringLiteral("99999");
        QTest::newRow("999,995 rounds to 1000,00") << 999.995 << false << QString();
        QTest::newRow("1000,00") << 1000.0 << false << QString();
        QTest::newRow("1234,50") << 1234.5 << false << QString();
    }
    void price() {
        QFETCH(double, fiyat);
        QFETCH(bool, fits);
        QFETCH(QString, field);
        QCOMPARE(zcore::fitsScalePrice(fiyat), fits);
        if (fits) {
            QCOMPARE(zcore::scalePrice(fiyat), field);
        }
    }

    // A tab or line break inside a description would split the record: the line keeps
    // its 95 characters and its nine fields.
    void controlCharactersInANameKeepTheRecord() {
        const QString l = zcore::scaleLine(
            {QStringLiteral("K"), QStringLiteral("2710001"), QStringLiteral("DANA\tKIYMA\r\nYAĞLI"), 189.9});
        QCOMPARE(l.size(), 95);
        QCOMPARE(l.count(QLatin1Char('\t')), 9);
        QVERIFY(!l.contains(QLatin1Char('\r')) && !l.contains(QLatin1Char('\n')));
    }
};

ZTEST(TestScaleFile)
#include "tst_scalefile.moc"
