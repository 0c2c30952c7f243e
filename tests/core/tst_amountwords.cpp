/*
 * Table-driven checks of the amount-in-words functions: SayiYazi spells a qint64, TutarYazi spells
 * an amount text as lira and kuruş words, and tutarYaziOf does the same for a double total. Each
 * *_data slot fills rows that the slot of the same name fetches with QFETCH and compares, and rows
 * whose input cannot be spelled expect an empty string.
 */
#include "AmountWords.h"

#include "ztest.h"

#include <limits>

using namespace zcore;

class TestAmountWords : public QObject {
    Q_OBJECT
private slots:
    void sayiYazi_data() {
        QTest::addColumn<qint64>("v");
        QTest::addColumn<QString>("words");
        QTest::newRow("zero") << qint64(0) << "Sıfır";
        QTest::newRow("eleven") << qint64(11) << "OnBir";
        QTest::newRow("hundred") << qint64(100) << "Yüz";
        // The thousands group drops a lone one, while the rows below show that millions and
        // larger, and eleven or a hundred and one thousand, keep it.
        QTest::newRow("thousand is Bin, not BirBin") << qint64(1000) << "Bin";
        QTest::newRow("thousand and one") << qint64(1001) << "BinBir";
        QTest::newRow("thousand one hundred") << qint64(1100) << "BinYüz";
        QTest::newRow("two thousand") << qint64(2000) << "İkiBin";
        QTest::newRow("eleven thousand keeps Bir") << qint64(11000) << "OnBirBin";
        QTest::newRow("hundred and one thousand") << qint64(101000) << "YüzBirBin";
        QTest::newRow("million keeps Bir") << qint64(1000000) << "BirMilyon";
        QTest::newRow("million and a thousand") << qint64(1001000) << "BirMilyonBin";
        QTest::newRow("milliard and a thousand") << qint64(1000001000) << "BirMilyarBin";
        // This row and the next sit on either side of 2^31 - 1, so a conversion that went through
        // a 32-bit int would show up here.
        QTest::newRow("largest int32")
            << qint64(2147483647) << "İkiMilyarYüzKırkYediMilyonDörtYüzSeksenÜçBinAltıYüzKırkYedi";
        QTest::newRow("beyond int32")
            << qint64(2147483648) << "İkiMilyarYüzKırkYediMilyonDörtYüzSeksenÜçBinAltıYüzKırkSekiz";
        QTest::newRow("trillion and a thousand") << qint64(1000000001000) << "BirTrilyonBin";
        QTest::newRow("largest trillions")
            << qint64(999999999999999)
            << "DokuzYüzDoksanDokuzTrilyonDokuzYüzDoksanDokuzMilyarDokuzYüzDoksanDokuzMilyon"
               "DokuzYüzDoksanDokuzBinDokuzYüzDoksanDokuz";
        QTest::newRow("negative") << qint64(-1000) << "Eksi Bin";
        // The smallest qint64 has no positive value of the same type, which makes it the hardest
        // case for spelling the sign and then the magnitude.
        QTest::newRow("smallest qint64")
            << std::numeric_limits<qint64>::min()
            << "Eksi DokuzKentilyonİkiYüzYirmiÜçKatrilyonÜçYüzYetmişİkiTrilyonOtuzAltı"
               "MilyarSekizYüzElliDörtMilyonYediYüzYetmişBeşBinSekizYüzSekiz";
    }
    void sayiYazi() {
        QFETCH(qint64, v);
        QFETCH(QString, words);
        QCOMPARE(SayiYazi(v), words);
    }

    void tutarYazi_data() {
        QTest::addColumn<QString>("amount");
        QTest::addColumn<QString>("words");
        // Zero kuruş leaves the kuruş words out, even when the lira part is zero too.
        QTest::newRow("zero has no kuruş words") << "0,00"
                                                 << "Sıfır TL";
        QTest::newRow("only kuruş") << "0,50"
                                    << "Sıfır TL Elli Krş.";
        QTest::newRow("kuruş with leading zero") << "12,05"
                                                 << "Onİki TL Beş Krş.";
        QTest::newRow("thousand and one") << "1001,99"
                                          << "BinBir TL DoksanDokuz Krş.";
        QTest::newRow("round thousands") << "2000,00"
                                         << "İkiBin TL";
        QTest::newRow("millions") << "1234567,89"
                                  << "BirMilyonİkiYüzOtuzDörtBinBeşYüzAltmışYedi TL SeksenDokuz Krş.";
        // The separator may be any single character in front of exactly two kuruş digits, so a
        // full stop works like the comma.
        QTest::newRow("any one-character separator")
            << "1234567.89"
            << "BirMilyonİkiYüzOtuzDörtBinBeşYüzAltmışYedi TL SeksenDokuz Krş.";
        QTest::newRow("beyond int32 lira") << "3000000000,10"
                                           << "ÜçMilyar TL On Krş.";
        QTest::newRow("negative") << "-12,05"
                                  << "Eksi Onİki TL Beş Krş.";
        QTest::newRow("negative kuruş only") << "-0,50"
                                             << "Eksi Sıfır TL Elli Krş.";
        // An amount that is zero overall gets no minus word.
        QTest::newRow("negative zero is zero") << "-0,00"
                                               << "Sıfır TL";
        QTest::newRow("empty") << ""
                               << "";
        QTest::newRow("one decimal") << "12,5"
                                     << "";
        QTest::newRow("no separator") << "1205"
                                      << "";
        QTest::newRow("letters") << "12,x5"
                                 << "";
        // With a grouping mark the text holds two non-digit characters, so it is refused rather
        // than read as 1234,56.
        QTest::newRow("grouped lira") << "1.234,56"
                                      << "";
        // Twenty lira digits are more than the largest qint64 holds (19 digits), so the text is
        // refused.
        QTest::newRow("lira too large") << "99999999999999999999,00"
                                        << "";
    }
    void tutarYazi() {
        QFETCH(QString, amount);
        QFETCH(QString, words);
        QCOMPARE(TutarYazi(amount), words);
    }

    void tutarYaziOf_data() {
        QTest::addColumn<double>("total");
        QTest::addColumn<QString>("words");
        QTest::newRow("zero") << 0.0 << "Sıfır TL";
        QTest::newRow("grand total with VAT") << 23.6 << "YirmiÜç TL Altmış Krş.";
        // In binary 0.1 + 0.2 is 0.30000000000000004, and rounding to the kuruş leaves 30.
        QTest::newRow("binary noise below") << 0.1 + 0.2 << "Sıfır TL Otuz Krş.";
        // 99.999 rounds to 100.00, so the carry gives a whole hundred with no kuruş words.
        QTest::newRow("rounds up into lira") << 99.999 << "Yüz TL";
        // -0.001 rounds to zero kuruş, which takes no minus word.
        QTest::newRow("a hair below zero") << -0.001 << "Sıfır TL";
        QTest::newRow("negative total") << -12.05 << "Eksi Onİki TL Beş Krş.";
        // NaN and infinity have no digits to spell, so both of them expect an empty string.
        QTest::newRow("not a number") << std::numeric_limits<double>::quiet_NaN() << "";
        QTest::newRow("infinite") << std::numeric_limits<double>::infinity() << "";
    }
    void tutarYaziOf() {
        QFETCH(double, total);
        QFETCH(QString, words);
        QCOMPARE(zcore::tutarYaziOf(total), words);
    }
};

ZTEST(TestAmountWords)
#include "tst_amountwords.moc"
