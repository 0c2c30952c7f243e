/*
 * Data-driven Qt tests fix three behaviours of the number helpers: how `formatMoney` shows an
 * amount (dot thousands, comma decimals, two places), how `roundMoney` rounds to two places, and
 * that `formatEditable` text read back by `parseNumber` gives the same double. Each `_data` slot
 * builds a table of rows that the slot of the same name fetches and checks.
 */
#include "Numbers.h"

#include "ztest.h"

#include <cmath>

using namespace zcore;

class TestNumbers : public QObject {
    Q_OBJECT
private slots:
    void money_data() {
        QTest::addColumn<double>("value");
        QTest::addColumn<QString>("text");
        QTest::newRow("grouped") << 1234567.891 << QStringLiteral("1.234.567,89");
        // 0.125 is exact in binary, so this row shows that a true half goes up to 0,13 and does
        // not go to the even digit.
        QTest::newRow("rounds half up") << 0.125 << QStringLiteral("0,13");
        QTest::newRow("negative") << -4.5 << QStringLiteral("-4,50");
        // A negative value that rounds to zero must print without a minus sign, so -0.0 and -0.001
        // both show 0,00 and never -0,00.
        QTest::newRow("negative zero") << -0.0 << QStringLiteral("0,00");
        QTest::newRow("negative residue") << -0.001 << QStringLiteral("0,00");
        // (0.1 + 0.2 - 0.3) is a tiny positive residue of binary arithmetic, so multiplying by -1
        // gives a negative far below a kuruş.
        QTest::newRow("float residue of a netted receipt")
            << (0.1 + 0.2 - 0.3) * -1 << QStringLiteral("0,00");
        QTest::newRow("largest residue that rounds to zero") << -0.0049 << QStringLiteral("0,00");
        // -0.0049 stays short of half a kuruş and shows 0,00, while -0.005 reaches the half and
        // goes away from zero to -0,01.
        QTest::newRow("smallest negative that shows") << -0.005 << QStringLiteral("-0,01");
        QTest::newRow("negative thousands") << -1234.5 << QStringLiteral("-1.234,50");
    }
    void money() {
        QFETCH(double, value);
        QFETCH(QString, text);
        QCOMPARE(formatMoney(value), text);
    }

    // What an editor shows reads back as exactly the value it was given.
    // One rounding for every amount: to the kuruş, half away from zero, also where the
    // binary value of a decimal half lies a hair below it.
    void roundMoney_data() {
        QTest::addColumn<double>("value");
        QTest::addColumn<double>("rounded");
        QTest::newRow("half a kuruş up") << 1226.975 << 1226.98;
        QTest::newRow("half a kuruş of a return down") << -1226.975 << -1226.98;
        QTest::newRow("1,005 is a half") << 1.005 << 1.01;
        QTest::newRow("a weighed line: 1,235 x 42,50") << 1.235 * 42.5 << 52.49;
        QTest::newRow("12,5 % of 42,50") << 42.5 * 0.125 << 5.31;
        QTest::newRow("below the half") << 2.3449999 << 2.34;
        QTest::newRow("no minus zero") << -0.004 << 0.0;
        QTest::newRow("large amount") << 3703703.665 << 3703703.67;
        // 15000000015 x 100 is 1.5e12, well inside the range where doubles hold whole numbers
        // exactly, so a whole amount must come back unchanged.
        QTest::newRow("billions stay whole") << 15000000015.0 << 15000000015.0;
        QTest::newRow("billions with a half") << 15000000015.005 << 15000000015.01;
    }
    void roundMoney() {
        QFETCH(double, value);
        QFETCH(double, rounded);
        QCOMPARE(zcore::roundMoney(value), rounded);
        // -0.0 == 0.0 holds for doubles, so the value comparison cannot tell them apart. This
        // check lets the result carry a sign bit only when the expected amount is negative.
        QVERIFY(!std::signbit(zcore::roundMoney(value)) || rounded < 0);
        // What is shown is what is stored.
        QCOMPARE(formatMoney(value), formatMoney(rounded));
    }

    void editableTextKeepsTheValue_data() {
        QTest::addColumn<double>("value");
        QTest::addColumn<QString>("text");
        QTest::newRow("three decimals") << 0.125 << QStringLiteral("0,125");
        QTest::newRow("whole") << 12.0 << QStringLiteral("12,00");
        QTest::newRow("one decimal") << 1234.5 << QStringLiteral("1.234,50");
        // Editable text keeps every digit needed to read the double back exactly
        // (0,30000000000000004), but pads values with fewer than two decimals to two (12,00).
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
        // The exact equality and `ok` being set together are the round-trip guarantee; a lossy
        // text would fail here even if it looked right.
        QCOMPARE(parseNumber(formatEditable(value), &ok), value);
        QVERIFY(ok);
    }
};

ZTEST(TestNumbers)
#include "tst_numbers.moc"
