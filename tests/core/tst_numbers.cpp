#include "Numbers.h"

#include "ztest.h"

using namespace zcore;

class TestNumbers : public QObject {
    Q_OBJECT
private slots:
    void money_data() {
        QTest::addColumn<double>("value");
        QTest::addColumn<QString>("text");
        QTest::newRow("grouped") << 1234567.891 << QStringLiteral("1.234.567,89");
        QTest::newRow("rounds half up") << 0.125 << QStringLiteral("0,13");
        QTest::newRow("negative") << -4.5 << QStringLiteral("-4,50");
        QTest::newRow("negative zero") << -0.0 << QStringLiteral("0,00");
        QTest::newRow("negative residue") << -0.001 << QStringLiteral("0,00");
        QTest::newRow("float residue of a netted receipt")
            << (0.1 + 0.2 - 0.3) * -1 << QStringLiteral("0,00");
        QTest::newRow("largest residue that rounds to zero") << -0.0049 << QStringLiteral("0,00");
        QTest::newRow("smallest negative that shows") << -0.005 << QStringLiteral("-0,01");
        QTest::newRow("negative thousands") << -1234.5 << QStringLiteral("-1.234,50");
    }
    void money() {
        QFETCH(double, value);
        QFETCH(QString, text);
        QCOMPARE(formatMoney(value), text);
    }

    // What an editor shows reads back as exactly the value it was given.
    void editableTextKeepsTheValue_data() {
        QTest::addColumn<double>("value");
        QTest::addColumn<QString>("text");
        QTest::newRow("three decimals") << 0.125 << QStringLiteral("0,125");
        QTest::newRow("whole") << 12.0 << QStringLiteral("12,00");
        QTest::newRow("one decimal") << 1234.5 << QStringLiteral("1.234,50");
        QTest::newRow("float sum") << 0.1 + 0.2 << QStringLiteral("0,30000000000000004");
        QTest::newRow("negative") << -2.375 << QStringLiteral("-2,375");
        QTest::newRow("zero") << 0.0 << QStringLiteral("0,00");
        QTest::newRow("negative zero") << -0.0 << QStringLiteral("0,00");
    }
    void editableTextKeepsTheValue() {
        QFETCH(double, value);
        QFETCH(QString, text);
        QCOMPARE(formatEditable(value), text);
        bool ok = false;
        QCOMPARE(parseNumber(formatEditable(value), &ok), value);
        QVERIFY(ok);
    }
};

ZTEST(TestNumbers)
#include "tst_numbers.moc"
