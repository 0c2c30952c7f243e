/*
 * Two table-driven test classes for the sale screen's entry handling. TestBarcodeEntry gives
 * parseEntry an entry, the quantity box before it and the weighed-barcode layout as text (flag,
 * code digits, integer and decimal weight digits). It then checks the kind, the lookup text, the
 * new box text and any error, and it also checks that a weighed quantity parses back and how a new
 * line is sized and priced. TestKeypad covers keypad keys typed into the quantity box, the
 * quantity a last-line cancel reverses and the line update after a quantity change.
 */
#include "BarcodeEntry.h"
#include "Keypad.h"
#include "Numbers.h"
#include "ReceiptTotals.h"

#include "ztest.h"

using namespace zcore;

// Lets EntryParse::Kind be a QTest column type and pass through QFETCH.
Q_DECLARE_METATYPE(zcore::EntryParse::Kind)

class TestBarcodeEntry : public QObject {
    Q_OBJECT
private slots:
    void parse_data() {
        QTest::addColumn<QString>("entry");
        QTest::addColumn<QString>("current"); // quantity box before the entry
        QTest::addColumn<QString>("flag");
        QTest::addColumn<QString>("kod");
        QTest::addColumn<QString>("miktar");
        QTest::addColumn<QString>("ondalik");
        QTest::addColumn<EntryParse::Kind>("kind");
        QTest::addColumn<QString>("lookup");
        QTest::addColumn<QString>("quantity"); // quantity box after the entry
        QTest::addColumn<bool>("changed");
        QTest::addColumn<QString>("error"); // beginning of the error text, empty: none

        // Every row made with row() uses flag 27, five code digits, two integer and three decimal
        // weight digits. It returns the row so that the remaining five columns are streamed on
        // after it, and rows that need another layout call QTest::newRow directly.
        const auto row = [](const char *name, const QString &entry, const QString &current) -> QTestData & {
            return QTest::newRow(name) << entry << current << QStringLiteral("27") << QStringLiteral("5")
                                       << QStringLiteral("2") << QStringLiteral("3");
        };
        const QString none;
        // Only the start of an error text is compared, so kisa holds just the opening words of the
        // too-short message.
        const QString kisa = QStringLiteral("Tartılı barkod eksik");

        // An entry of blanks alone is empty: the box keeps its text and nothing is looked up.
        row("blank entry", "   ", "4") << EntryParse::Empty << none << "4" << false << none;
        row("barcode", "8690000000001", "1") << EntryParse::Lookup << "8690000000001"
                                             << "1" << false << none;
        row("blanks around are dropped", "  8690000000001 ", "1") << EntryParse::Lookup << "8690000000001"
                                                                  << "1" << false << none;
        // The text before the first star becomes the box text exactly as typed, and
        // quantityChanged reports that the box was rewritten.
        row("star prefix gives the quantity", "3*8690000000001", "1") << EntryParse::Lookup << "8690000000001"
                                                                      << "3" << true << none;
        row("star prefix with decimal comma", "2,5 * 8690000000001", "1")
            << EntryParse::Lookup << "8690000000001"
            << "2,5" << true << none;
        row("full stop in a star prefix stays the quantity", "1.5*8690000000001", "1")
            << EntryParse::Lookup << "8690000000001"
            << "1.5" << true << none;
        // The entry is split at the first star only, and the rest, with any later stars, is the
        // lookup text.
        row("only the first star splits", "2*3*ELMA", "1") << EntryParse::Lookup << "3*ELMA"
                                                           << "2" << true << none;
        row("star without a quantity keeps the box", "*8690000000001", "7")
            << EntryParse::Lookup << "8690000000001"
            << "7" << false << none;
        // A quantity with a trailing star sets the box and waits for the next entry to name the
        // product.
        row("quantity and star wait for the scan", "3*", "1")
            << EntryParse::BareQuantity << none << "3" << true << none;
        row("lone star does nothing", "*", "7") << EntryParse::Empty << none << "7" << false << none;
        // Without a star, a number with a full stop is taken as a quantity, while the same number
        // with a comma is looked up as a code; this row and the next fix that difference.
        row("full stop makes a bare quantity", "1.5", "1")
            << EntryParse::BareQuantity << none << "1.5" << true << none;
        row("comma is looked up", "1,5", "1") << EntryParse::Lookup << "1,5"
                                              << "1" << false << none;
        // Quotes, LIKE wildcards and a 500-character entry come back unchanged, so parseEntry
        // neither escapes nor cuts the lookup text.
        row("quotes passed as typed", "ELMA'LI \"KÖY\"", "1") << EntryParse::Lookup << "ELMA'LI \"KÖY\""
                                                              << "1" << false << none;
        row("LIKE wildcards passed as typed", "%_SU", "1") << EntryParse::Lookup << "%_SU"
                                                           << "1" << false << none;
        row("500-character entry", QString(500, QLatin1Char('X')), "1")
            << EntryParse::Lookup << QString(500, QLatin1Char('X')) << "1" << false << none;

        // Worked layout: the five code digits 10001 follow flag 27 and give the lookup 2710001.
        // The two integer digits 23 and the decimals 410 are written 23,410, then trimmed to
        // 23,41. That uses 12 characters, and a 13th, the check digit, is ignored.
        row("weighed barcode", "271000123410", "1") << EntryParse::Lookup << "2710001"
                                                    << "23,41" << true << none;
        row("weighed check digit ignored", "2710001234105", "1") << EntryParse::Lookup << "2710001"
                                                                 << "23,41" << true << none;
        // Leading zeros of the integer part are dropped, so 02 and 341 give 2,341. All-zero
        // decimals drop the comma, so 12 and 000 give 12, and an all-zero weight gives 0.
        row("weighed leading zero", "271000102341", "1") << EntryParse::Lookup << "2710001"
                                                         << "2,341" << true << none;
        row("weighed whole kilos", "271000112000", "1") << EntryParse::Lookup << "2710001"
                                                        << "12" << true << none;
        row("weighed zero", "271000100000", "1") << EntryParse::Lookup << "2710001"
                                                 << "0" << true << none;
        // The label's weight replaces the 3 of the star prefix.
        row("weight wins over a star prefix", "3*271000123410", "1") << EntryParse::Lookup << "2710001"
                                                                     << "23,41" << true << none;
        // Two characters equal to the flag are too short to be a label; a product code
        // "27" is far likelier, so it is looked up as typed.
        row("flag alone is looked up as typed", "27", "1") << EntryParse::Lookup << "27"
                                                           << "1" << false << none;
        // The weighed product's own code (a quick key, the product search) sells with the
        // quantity box; only a label with part of its weight is refused.
        row("weighed product's code alone", "2720001", "2,5") << EntryParse::Lookup << "2720001"
                                                              << "2,5" << false << none;
        // Ten characters start with the flag but stop short of the 12 the layout needs, so the
        // entry is refused and the box keeps 5.
        row("weighed barcode too short", "2710001234", "5")
            << EntryParse::Empty << none << "5" << false << kisa;
        // Letters in the weight positions are refused rather than read as part of a number.
        row("weight digits not numeric", "2710001AB410", "1")
            << EntryParse::Empty << none << "1" << false << "Tartılı barkodun ağırlık haneleri";

        // With flag 28 a label that starts with 27 is an ordinary barcode, and the next row weighs
        // a 28 label with the same layout.
        QTest::newRow("other flag is an ordinary barcode") << "271000123410"
                                                           << "1"
                                                           << "28"
                                                           << "5"
                                                           << "2"
                                                           << "3" << EntryParse::Lookup << "271000123410"
                                                           << "1" << false << none;
        QTest::newRow("other flag weighed") << "281000123410"
                                            << "1"
                                            << "28"
                                            << "5"
                                            << "2"
                                            << "3" << EntryParse::Lookup << "2810001"
                                            << "23,41" << true << none;
        // An empty flag turns weighing off, so even an entry shaped like a label is looked up as
        // typed.
        QTest::newRow("blank flag switches weighing off") << "271000123410"
                                                          << "1"
                                                          << ""
                                                          << "5"
                                                          << "2"
                                                          << "3" << EntryParse::Lookup << "271000123410"
                                                          << "1" << false << none;
        // The entry's first two characters are compared with the flag: a flag of another
        // length never matches, and the entry is an ordinary one.
        for (const char *flag : {"271", "2", "2710001"}) {
            QTest::addRow("%s-character flag matches nothing", QByteArray::number(qstrlen(flag)).constData())
                << "271000123410"
                << "1" << QString::fromLatin1(flag) << "5"
                << "2"
                << "3" << EntryParse::Lookup << "271000123410"
                << "1" << false << none;
        }
        // Layout 6, 2, 4: code 100001 gives the lookup 27100001, and then 02 and 3456 give 2,3456,
        // which is 14 characters in all.
        QTest::newRow("weight follows a longer code and its decimals")
            << "27100001023456"
            << "1"
            << "27"
            << "6"
            << "2"
            << "4" << EntryParse::Lookup << "27100001"
            << "2,3456" << true << none;
        // Layout 5, 3, 2: 123 and 41 give 123,41, and the 13th character lies past the 12 the
        // layout reads, so it is dropped.
        QTest::newRow("weight with three integer digits") << "2710001123410"
                                                          << "1"
                                                          << "27"
                                                          << "5"
                                                          << "3"
                                                          << "2" << EntryParse::Lookup << "2710001"
                                                          << "123,41" << true << none;
        // A code length that is not a number makes the layout unusable, so a weighed entry is
        // refused and the box is kept.
        QTest::newRow("layout setting not a number")
            << "271000123410"
            << "1"
            << "27"
            << "beş"
            << "2"
            << "3" << EntryParse::Empty << none << "1" << false << "Tartılı barkod ayarları geçersiz";
        // A layout with no weight digits at all is unusable too.
        QTest::newRow("layout without weight digits")
            << "271000123410"
            << "1"
            << "27"
            << "5"
            << "0"
            << "0" << EntryParse::Empty << none << "1" << false << "Tartılı barkod ayarları geçersiz";
        // An entry without the flag never reads the layout. Even a non-numeric code length, an
        // empty integer count and a negative decimal count let an ordinary barcode through.
        QTest::newRow("bad layout only matters for weighed barcodes")
            << "8690000000001"
            << "1"
            << "27"
            << "beş"
            << ""
            << "-3" << EntryParse::Lookup << "8690000000001"
            << "1" << false << none;
    }
    void parse() {
        QFETCH(QString, entry);
        QFETCH(QString, current);
        QFETCH(QString, flag);
        QFETCH(QString, kod);
        QFETCH(QString, miktar);
        QFETCH(QString, ondalik);
        QFETCH(EntryParse::Kind, kind);
        QFETCH(QString, lookup);
        QFETCH(QString, quantity);
        QFETCH(bool, changed);
        QFETCH(QString, error);

        const EntryParse p = parseEntry(entry, current, flag, kod, miktar, ondalik);
        // The emptiness check has to come first, because startsWith with an empty prefix is always
        // true and would pass any error.
        QCOMPARE(p.error.isEmpty(), error.isEmpty());
        QVERIFY2(p.error.startsWith(error), qPrintable(p.error));
        QCOMPARE(p.kind, kind);
        QCOMPARE(p.lookup, lookup);
        QCOMPARE(p.quantityText, quantity);
        QCOMPARE(p.quantityChanged, changed);
    }

    // The quantity box text a weighed barcode leaves is read back as the label's weight.
    void weighedQuantityReadsBack_data() {
        QTest::addColumn<QString>("entry");
        QTest::addColumn<double>("weight");
        QTest::newRow("23.41 kg") << "271000123410" << 23.41;
        QTest::newRow("2.341 kg") << "271000102341" << 2.341;
        QTest::newRow("99.999 kg") << "271000199999" << 99.999;
        QTest::newRow("12 kg") << "271000112000" << 12.0;
    }
    void weighedQuantityReadsBack() {
        QFETCH(QString, entry);
        QFETCH(double, weight);
        // Parses each label with the default layout and reads the box back through parseNumber,
        // which must accept the comma the parser wrote. QCOMPARE on doubles allows for rounding
        // noise.
        const EntryParse p = parseEntry(entry, QStringLiteral("1"), QStringLiteral("27"), QStringLiteral("5"),
                                        QStringLiteral("2"), QStringLiteral("3"));
        bool ok = false;
        QCOMPARE(parseNumber(p.quantityText, &ok), weight);
        QVERIFY(ok);
    }

    // lineQuantity multiplies the typed quantity by the multiplier, and a multiplier of zero or
    // below counts as 1. yeniSatir prices the result: 2 × 12 = 24, and at 2.5 that gives 60.
    void newLine_data() {
        QTest::addColumn<double>("q");
        QTest::addColumn<double>("multiplier");
        QTest::addColumn<double>("miktar");
        QTest::addColumn<double>("toplam"); // at price 2.5
        QTest::newRow("plain") << 2.0 << 1.0 << 2.0 << 5.0;
        QTest::newRow("multiplier 12, quantity 2") << 2.0 << 12.0 << 24.0 << 60.0;
        QTest::newRow("no multiplier counts as 1") << 1.5 << 0.0 << 1.5 << 3.75;
        QTest::newRow("negative multiplier counts as 1") << 2.0 << -4.0 << 2.0 << 5.0;
        // A quantity of 0.001 or less becomes one unit, which is not multiplied: 0 with multiplier
        // 12 still gives 1, not 12.
        QTest::newRow("zero gives one unit") << 0.0 << 12.0 << 1.0 << 2.5;
        QTest::newRow("negative gives one unit") << -3.0 << 1.0 << 1.0 << 2.5;
        QTest::newRow("0.001 gives one unit") << 0.001 << 1.0 << 1.0 << 2.5;
        // 0.002 is the smallest quantity kept, and at 2.5 it totals 0.005.
        QTest::newRow("0.002 is kept") << 0.002 << 1.0 << 0.002 << 0.005;
    }
    void newLine() {
        QFETCH(double, q);
        QFETCH(double, multiplier);
        QFETCH(double, miktar);
        QFETCH(double, toplam);
        QCOMPARE(lineQuantity(q, multiplier), miktar);
        // The 8 comes back as kdv, and isk starts at zero.
        const SaleLine l = yeniSatir(QStringLiteral("K1"), QStringLiteral("Elma"), QStringLiteral("KG"), 8,
                                     2.5, q, multiplier);
        QCOMPARE(l.kod, QStringLiteral("K1"));
        QCOMPARE(l.aciklama, QStringLiteral("Elma"));
        QCOMPARE(l.birim, QStringLiteral("KG"));
        QCOMPARE(l.kdv, 8.0);
        QCOMPARE(l.isk, 0.0);
        QCOMPARE(l.fiyat, 2.5);
        QCOMPARE(l.miktar, miktar);
        QCOMPARE(l.toplam, toplam);
    }
};

// Covers the quantity keypad, the last-line cancel and the line update. It is registered after
// TestBarcodeEntry in this file, so it runs after it.
class TestKeypad : public QObject {
    Q_OBJECT
private slots:
    // keys: captions pressed with the left button; ">1<" is the reset key.
    void keys_data() {
        QTest::addColumn<QString>("start");
        QTest::addColumn<QStringList>("keys");
        QTest::addColumn<QString>("box");
        QTest::addColumn<double>("quantity");
        // On the default box 1, key 1 gives 01, which parses as 1 but is no longer the default
        // text, so the next digit appends: 01 and then 2 give 012, which reads as 12. Any other
        // digit replaces the default, so 5 gives 5.
        QTest::newRow("1") << "1" << QStringList{"1"} << "01" << 1.0;
        QTest::newRow("1, 2") << "1" << QStringList{"1", "2"} << "012" << 12.0;
        QTest::newRow("1, 1") << "1" << QStringList{"1", "1"} << "011" << 11.0;
        QTest::newRow("5") << "1" << QStringList{"5"} << "5" << 5.0;
        QTest::newRow("5, 1") << "1" << QStringList{"5", "1"} << "51" << 51.0;
        QTest::newRow("2, comma, 5") << "1" << QStringList{"2", ",", "5"} << "2,5" << 2.5;
        // The test applies the reset key itself, setting the box back to 1 from any text.
        QTest::newRow("reset after 2,5") << "1" << QStringList{"2", ",", "5", ">1<"} << "1" << 1.0;
        QTest::newRow("reset after 01") << "1" << QStringList{"1", ">1<"} << "1" << 1.0;
        // A box that already holds typed text other than the default is appended to.
        QTest::newRow("typed 3, then 1") << "3" << QStringList{"1"} << "31" << 31.0;
        // An empty box behaves like the default: key 1 gives 01.
        QTest::newRow("1 on an empty box") << "" << QStringList{"1"} << "01" << 1.0;
    }
    void keys() {
        QFETCH(QString, start);
        QFETCH(QStringList, keys);
        QFETCH(QString, box);
        QFETCH(double, quantity);
        QString text = start;
        for (const QString &k : keys) {
            text = k == QLatin1String(">1<") ? QStringLiteral("1") : miktarGir(text, k, true);
        }
        QCOMPARE(text, box);
        bool ok = false;
        QCOMPARE(parseQuantity(text, &ok), quantity);
        QVERIFY(ok);
    }

    // Another button's release types nothing and keeps the default "1" too.
    void otherButtonEntersNothing_data() {
        QTest::addColumn<QString>("start");
        QTest::newRow("default") << "1";
        QTest::newRow("typed") << "12";
        QTest::newRow("empty") << "";
    }
    void otherButtonEntersNothing() {
        QFETCH(QString, start);
        // When the left-button flag is false, miktarGir returns the box unchanged for any key,
        // including when the box is empty.
        QCOMPARE(miktarGir(start, QStringLiteral("5"), false), start);
        QCOMPARE(miktarGir(start, QStringLiteral("1"), false), start);
    }

    void sonIptal_data() {
        QTest::addColumn<QString>("kod");
        QTest::addColumn<double>("miktar");
        QTest::addColumn<double>("reversal");
        // Codes whose first two characters are 27 to 30 are weighed and reverse their whole
        // quantity. Every other code, including 26, 31, a one-character code and an empty one,
        // reverses one unit whatever the quantity was.
        QTest::newRow("weighed 27") << "2710001" << 0.5 << -0.5;
        QTest::newRow("weighed 28") << "2810001" << 1.25 << -1.25;
        QTest::newRow("weighed 29") << "2900001" << 2.0 << -2.0;
        QTest::newRow("weighed 30") << "3000001" << 1.5 << -1.5;
        QTest::newRow("piece goods, quantity 3") << "8690000000001" << 3.0 << -1.0;
        QTest::newRow("31 is not weighed") << "3100001" << 3.0 << -1.0;
        QTest::newRow("26 is not weighed") << "2600001" << 0.75 << -1.0;
        QTest::newRow("one-character code") << "2" << 3.0 << -1.0;
        QTest::newRow("no code") << "" << 3.0 << -1.0;
    }
    void sonIptal() {
        QFETCH(QString, kod);
        QFETCH(double, miktar);
        QFETCH(double, reversal);
        QCOMPARE(sonIptalMiktar(kod, miktar), reversal);
    }

    // The reversing line copies the product and nets it out of the receipt.
    void sonIptalLineNetsTheReceipt() {
        // The sample line has a 300-character description, an ozelKod and nonzero kdvTutar and
        // iskTutar, so each cut and reset in the reversal can be seen.
        SaleLine last;
        last.kod = QStringLiteral("2810001");
        last.aciklama = QString(300, QLatin1Char('a'));
        last.birim = QStringLiteral("KG");
        last.miktar = 1.25;
        last.kdv = 8;
        last.isk = 10;
        last.fiyat = 40;
        last.ozelKod = QStringLiteral("->1");
        last.kdvTutar = 3;
        last.iskTutar = 5;

        // The reversal keeps the code, unit, rates and price, and cuts the description to 250
        // characters. It negates the whole weighed quantity (1.25 becomes -1.25) and totals it as
        // -1.25 × 40 = -50, and it clears kdvTutar, iskTutar and ozelKod.
        const SaleLine r = sonIptalSatiri(last);
        QCOMPARE(r.kod, last.kod);
        QCOMPARE(r.aciklama, QString(250, QLatin1Char('a')));
        QCOMPARE(r.birim, last.birim);
        QCOMPARE(r.miktar, -1.25);
        QCOMPARE(r.kdv, 8.0);
        QCOMPARE(r.isk, 10.0);
        QCOMPARE(r.fiyat, 40.0);
        QCOMPARE(r.toplam, -50.0);
        QCOMPARE(r.kdvTutar, 0.0);
        QCOMPARE(r.iskTutar, 0.0);
        QVERIFY(r.ozelKod.isEmpty());

        // Added to the original line, the reversal brings both araToplam and genelToplam to zero.
        QList<SaleLine> lines{last, r};
        const Totals t = toplamHesapla(lines, true, Campaign{});
        QCOMPARE(t.araToplam, 0.0);
        QCOMPARE(t.genelToplam, 0.0);
    }

    // satirGuncelle keeps the same quantity rule as lineQuantity: 0.001 or below becomes one unit,
    // and 0.002 is kept (0.002 × 10 = 0.02).
    void satirGuncelle_data() {
        QTest::addColumn<double>("q");
        QTest::addColumn<double>("miktar");
        QTest::addColumn<double>("toplam"); // at price 10
        QTest::newRow("quantity taken") << 3.0 << 3.0 << 30.0;
        QTest::newRow("zero gives one unit") << 0.0 << 1.0 << 10.0;
        QTest::newRow("negative gives one unit") << -2.0 << 1.0 << 10.0;
        QTest::newRow("0.001 gives one unit") << 0.001 << 1.0 << 10.0;
        QTest::newRow("0.002 is kept") << 0.002 << 0.002 << 0.02;
    }
    void satirGuncelle() {
        QFETCH(double, q);
        QFETCH(double, miktar);
        QFETCH(double, toplam);
        SaleLine l;
        l.miktar = 7;
        l.fiyat = 4;
        // The total comes from the price argument 10, not from the line's fiyat of 4: 3 × 10 = 30.
        // The starting quantity 7 is overwritten.
        zcore::satirGuncelle(l, 10, q);
        QCOMPARE(l.miktar, miktar);
        QCOMPARE(l.toplam, toplam);
        QCOMPARE(l.fiyat, 4.0); // the caller writes the price
    }
};

ZTEST(TestBarcodeEntry)
ZTEST(TestKeypad)
#include "tst_barcodeentry.moc"
