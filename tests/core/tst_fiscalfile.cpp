/*
 * Tests the hand-off to the fiscal device. Product names, numbers and receipt lines are written
 * into a CSV file whose bytes must equal tests/data/urunler.csv, and the device and sale become
 * the bridge program's arguments. The program's output is then read back and judged accepted or
 * refused. The last two slots copy the program built at the ZOVUVI path into a temporary folder,
 * run it there on a file written with writeBytes, and check its output and the log it leaves in
 * that folder.
 */
#include "FiscalFile.h"
#include "filebytes.h"
#include "ztest.h"

#include <QDir>
#include <QProcess>
#include <QTemporaryDir>

using namespace zcore;
Q_DECLARE_METATYPE(zcore::FiscalSale)

namespace {
// The receipt of the expected file tests/data/urunler.csv (the sale screen test sells
// the same three lines).
QList<FiscalLine> expectedReceipt() {
    // The fields follow FiscalLine's order as lines() uses it: name, price, quantity, rate,
    // discount, departman and birim. The second line has no birim.
    return {{QStringLiteral("ÇİĞ SÜT"), 12.5, 1.5, 0, 0, QStringLiteral("1"), QStringLiteral("1")},
            {QStringLiteral("ELMA, KIRMIZI"), 7.25, 2, 0, 0, QStringLiteral("2"), QString()},
            {QStringLiteral("CAFÉ LATTE"), 35, 1, 0, 0, QStringLiteral("3"), QStringLiteral("1")}};
}

QString expectedFile() {
    // String-literal joining pastes FISCAL_DATA in front of the file name, so it must expand to a
    // quoted path.
    return QStringLiteral(FISCAL_DATA "/urunler.csv");
}

// The three device arguments followed by the six that fiscalArguments writes for a default
// FiscalSale, which is the retail cash tail checked in arguments().
const QStringList kRetailCash = {QStringLiteral("192.168.1.100"),
                                 QStringLiteral("59000"),
                                 QStringLiteral("SD002400000"),
                                 QStringLiteral("1"),
                                 QStringLiteral("0"),
                                 QStringLiteral("0"),
                                 QStringLiteral("0"),
                                 QStringLiteral("0"),
                                 QStringLiteral("0")};
} // namespace

class TestFiscalFile : public QObject {
    Q_OBJECT

    // Runs a copy of the stand-in bridge in dir (its log lands there) with these
    // arguments; its whole output.
    static QByteArray runStandIn(const QString &dir, const QStringList &args, const QByteArray &answer = {}) {
        // The program is copied once per folder and later calls reuse the copy, so all runs in one
        // folder write to the same log file.
        const QString program = QDir(dir).filePath(QStringLiteral("zovuvi"));
        if (!QFile::exists(program) && !QFile::copy(QStringLiteral(ZOVUVI), program)) {
            // The short marker texts make a failed copy or a hung run show up as a plain mismatch
            // in the comparisons.
            return "not copied";
        }
        QProcess p;
        p.setWorkingDirectory(dir);
        p.setProcessChannelMode(QProcess::MergedChannels);
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        // An inherited ZOVUVI_YANIT is removed so that only the answer argument decides the reply.
        // The default {} is a null array and sets nothing, while an empty array that is not null
        // would set an empty answer.
        env.remove(QStringLiteral("ZOVUVI_YANIT"));
        if (!answer.isNull()) {
            env.insert(QStringLiteral("ZOVUVI_YANIT"), QString::fromUtf8(answer));
        }
        p.setProcessEnvironment(env);
        p.start(program, args);
        // A run that has not finished after 30 seconds counts as failed.
        if (!p.waitForFinished(30000)) {
            return "not finished";
        }
        return p.readAll();
    }

private slots:
    void names_data() {
        QTest::addColumn<QString>("name");
        QTest::addColumn<int>("boy");
        QTest::addColumn<QString>("written");
        // A comma becomes a full stop and swallows the character after it. In A,B,C both letters
        // after the commas go, and in X,,Y the second comma is what gets swallowed.
        QTest::newRow("comma and the blank after it") << "ELMA, KIRMIZI" << 100 << "ELMA.KIRMIZI";
        QTest::newRow("comma takes the letter after it") << "A,B,C" << 100 << "A..";
        QTest::newRow("comma at the end") << "SÜT," << 100 << "SUT.";
        QTest::newRow("two commas") << "X,,Y" << 100 << "X.Y";
        QTest::newRow("Turkish letters") << "ÇİĞ SÜT" << 100 << "CIG SUT";
        QTest::newRow("every Turkish letter") << "İŞÖĞÜÇşöğüçı" << 100 << "ISOGUCsoguci";
        // Other letters that the 1254 code page has, such as É, are kept as they are.
        QTest::newRow("other letters of 1254 stay") << "CAFÉ" << 100 << "CAFÉ";
        QTest::newRow("blanks and control characters trimmed") << "\t  PEYNİR \r\n" << 100 << "PEYNIR";
        // Cutting comes after cleaning: SEKER.TOZ 1 KG is cut to its first 9 characters.
        QTest::newRow("cut to BOY after cleaning") << "  ŞEKER, TOZ 1 KG" << 9 << "SEKER.TOZ";
        QTest::newRow("BOY 0") << "EKMEK" << 0 << "";
    }
    void names() {
        QFETCH(QString, name);
        QFETCH(int, boy);
        QFETCH(QString, written);
        QCOMPARE(fiscalName(name, boy), written);
    }

    void numbers_data() {
        QTest::addColumn<double>("value");
        QTest::addColumn<int>("decimals");
        QTest::addColumn<QString>("written");
        // fiscalAmount writes the value times 10 to the power of decimals, rounded, as a plain
        // integer: 12.5 × 100 = 1250, 0.125 × 1000 = 125, and 19.999 × 100 = 1999.9, which becomes
        // 2000.
        QTest::newRow("price 12,50") << 12.5 << 2 << "1250";
        QTest::newRow("quantity 1,5") << 1.5 << 3 << "1500";
        QTest::newRow("quantity 0,125") << 0.125 << 3 << "125";
        QTest::newRow("zero") << 0.0 << 2 << "0";
        QTest::newRow("rounded to the kuruş") << 19.999 << 2 << "2000";
        QTest::newRow("a million and more, in full") << 1234567.89 << 2 << "123456789";
        QTest::newRow("largest six-digit amount") << 999999.99 << 2 << "99999999";
        QTest::newRow("quantity of a million") << 1000000.0 << 3 << "1000000000";
        QTest::newRow("negative, in full") << -5.0 << 2 << "-500";
        QTest::newRow("negative below one") << -0.25 << 2 << "-25";
        // -0.001 × 100 rounds to zero, which is written without a minus sign.
        QTest::newRow("rounds to zero, no sign") << -0.001 << 2 << "0";
    }
    void numbers() {
        QFETCH(double, value);
        QFETCH(int, decimals);
        QFETCH(QString, written);
        QCOMPARE(fiscalAmount(value, decimals), written);
    }

    void lines_data() {
        QTest::addColumn<double>("rate");
        QTest::addColumn<double>("discount");
        QTest::addColumn<QString>("departman");
        QTest::addColumn<QString>("birim");
        QTest::addColumn<QString>("written");
        // Each line holds the name, the price in hundredths, the quantity in thousandths, the
        // rate, the discount in hundredths, departman and birim. An empty departman or birim
        // leaves its field empty.
        QTest::newRow("no discount") << 0.0 << 0.0 << "1"
                                     << "1"
                                     << "NAME,1250,1500,0,0,1,1";
        QTest::newRow("whole rate") << 10.0 << 1.88 << "1"
                                    << "1"
                                    << "NAME,1250,1500,10,188,1,1";
        // The rate 4.5 is written with a full stop; a decimal comma would add a seventh field,
        // which the comma count in lines() rules out.
        QTest::newRow("rate with decimals keeps the line whole") << 4.5 << 0.84 << "2"
                                                                 << "1"
                                                                 << "NAME,1250,1500,4.5,84,2,1";
        QTest::newRow("unknown unit") << 0.0 << 0.0 << "1"
                                      << ""
                                      << "NAME,1250,1500,0,0,1,";
        QTest::newRow("no product card") << 0.0 << 0.0 << ""
                                         << ""
                                         << "NAME,1250,1500,0,0,,";
    }
    void lines() {
        QFETCH(double, rate);
        QFETCH(double, discount);
        QFETCH(QString, departman);
        QFETCH(QString, birim);
        QFETCH(QString, written);
        const FiscalLine l{QStringLiteral("NAME"), 12.5, 1.5, rate, discount, departman, birim};
        QCOMPARE(fiscalLineText(l, 100), written);
        QCOMPARE(fiscalLineText(l, 100).count(QLatin1Char(',')), 6);
    }

    void fileBytes() {
        const QByteArray expected = bytesOf(expectedFile());
        QVERIFY(!expected.isEmpty());
        // The whole file is compared byte for byte, line ends and encoding included, with the data
        // file.
        QCOMPARE(fiscalFile(expectedReceipt(), 100), expected);
        // An empty receipt still gets the header line with its CR LF.
        QCOMPARE(fiscalFile({}, 100), QByteArray("ADI,FIYAT,MIKTAR,ISKYUZDE,ISKTUTAR,DEPARTMAN,BIRIMID\r\n"));
    }

    void arguments_data() {
        QTest::addColumn<FiscalSale>("sale");
        QTest::addColumn<QString>("tail");
        // A default FiscalSale is the retail cash sale, and card differs from it only by setting
        // odeme to 0.
        FiscalSale cash;
        FiscalSale card;
        card.odeme = QStringLiteral("0");
        // The leading 7 never appears in the arguments, and the six strings after it fill the tail
        // in order.
        FiscalSale invoiceCash{7,
                               QStringLiteral("1"),
                               QStringLiteral("1"),
                               QStringLiteral("2"),
                               QStringLiteral("0"),
                               QStringLiteral("A-17"),
                               QStringLiteral("12345678901")};
        FiscalSale invoiceCard{7,
                               QStringLiteral("0"),
                               QStringLiteral("1"),
                               QStringLiteral("1"),
                               QStringLiteral("1"),
                               QStringLiteral("B 18"),
                               QStringLiteral("1234567890")};
        QTest::newRow("retail cash") << cash << "1|0|0|0|0|0";
        QTest::newRow("retail card") << card << "0|0|0|0|0|0";
        QTest::newRow("invoice cash, e-archive, identity number")
            << invoiceCash << "1|1|2|0|A-17|12345678901";
        // The blank stays inside its argument: it cannot shift the tax number.
        QTest::newRow("invoice card, e-invoice, tax number") << invoiceCard << "0|1|1|1|B 18|1234567890";
    }
    void arguments() {
        QFETCH(FiscalSale, sale);
        QFETCH(QString, tail);
        const FiscalDevice d{QStringLiteral("10.0.0.5"), QStringLiteral("59000"),
                             QStringLiteral("SD002400000"), 100};
        const QStringList args = fiscalArguments(d, sale);
        // The first three arguments are the device's first three strings in order; its fourth
        // field, 100, is not among the arguments.
        QCOMPARE(args.mid(0, 3), (QStringList{QStringLiteral("10.0.0.5"), QStringLiteral("59000"),
                                              QStringLiteral("SD002400000")}));
        QCOMPARE(args.mid(3).join(QLatin1Char('|')), tail);
    }

    void answers_data() {
        QTest::addColumn<QByteArray>("output");
        QTest::addColumn<bool>("accepted");
        QTest::addColumn<QString>("shown");
        // fiscalAnswer trims blanks and line ends at both ends only, so inner line breaks stay.
        // fiscalAccepted takes exactly SatisYapildi, with case and punctuation as given.
        QTest::newRow("the word and a line end") << QByteArray("SatisYapildi\r\n") << true << "SatisYapildi";
        QTest::newRow("the word alone") << QByteArray("SatisYapildi") << true << "SatisYapildi";
        QTest::newRow("blanks around") << QByteArray(" \tSatisYapildi \n") << true << "SatisYapildi";
        QTest::newRow("with a full stop") << QByteArray("SatisYapildi.\r\n") << false << "SatisYapildi.";
        QTest::newRow("split by a blank") << QByteArray("Satis Yapildi") << false << "Satis Yapildi";
        QTest::newRow("other case") << QByteArray("satisyapildi") << false << "satisyapildi";
        QTest::newRow("two lines") << QByteArray("SatisYapildi\r\nSatisYapildi\r\n") << false
                                   << "SatisYapildi\r\nSatisYapildi";
        QTest::newRow("nothing") << QByteArray() << false << "";
        // Output in the 1254 code page and output in UTF-8 must both come out as the same shown
        // text.
        QTest::newRow("1254 text") << QByteArray("Ka\xf0\xfdt bitti!\r\n") << false << "Kağıt bitti!";
        QTest::newRow("UTF-8 text") << QByteArray("Kağıt bitti!") << false << "Kağıt bitti!";
    }
    void answers() {
        QFETCH(QByteArray, output);
        QFETCH(bool, accepted);
        QFETCH(QString, shown);
        QCOMPARE(fiscalAnswer(output), shown);
        QCOMPARE(fiscalAccepted(fiscalAnswer(output)), accepted);
    }

    // The stand-in bridge reads the expected file as the device's program would.
    void standInReadsTheFile() {
        QTemporaryDir dir;
        // The expected file is written under kFiscalFileName in the folder the program runs in.
        writeBytes(dir.filePath(kFiscalFileName), bytesOf(expectedFile()));
        // Without an answer the program accepts with a CR LF line end; given an answer, it prints
        // exactly that answer with no line end.
        QCOMPARE(runStandIn(dir.path(), kRetailCash), QByteArray("SatisYapildi\r\n"));
        QCOMPARE(runStandIn(dir.path(), kRetailCash, "Kağıt bitti!"), QByteArray("Kağıt bitti!"));
        // An invoice run: the three device arguments, then a card payment, a blank inside one
        // argument and a ten-digit number.
        const QStringList invoice =
            kRetailCash.mid(0, 3) + QStringList{QStringLiteral("0"),   QStringLiteral("1"),
                                                QStringLiteral("2"),   QStringLiteral("1"),
                                                QStringLiteral("A 1"), QStringLiteral("1234567890")};
        QCOMPARE(runStandIn(dir.path(), invoice), QByteArray("SatisYapildi\r\n"));
        const QString log = QString::fromUtf8(bytesOf(dir.filePath(QStringLiteral("zovuvi.log"))));
        // Three runs use this folder, and the log must show the CAFÉ LATTE line once per run, with
        // the price 35 written as 3500 and the quantity 1 as 1000.
        QCOMPARE(log.count(QStringLiteral("  CAFÉ LATTE,3500,1000,0,0,3,1\n")), 3);
        QVERIFY(log.contains(QStringLiteral("args: 192.168.1.100 59000 SD002400000 1 0 0 0 0 0\n")));
        QVERIFY(log.contains(QStringLiteral("answer: Kağıt bitti!\n")));
    }

    void standInRefusesBadFiles_data() {
        QTest::addColumn<QByteArray>("file");
        QTest::addColumn<QStringList>("args");
        QTest::addColumn<QString>("fault");
        const QByteArray header = "ADI,FIYAT,MIKTAR,ISKYUZDE,ISKTUTAR,DEPARTMAN,BIRIMID\r\n";
        // Each row breaks one rule of the file or the arguments, and fault is a fragment that the
        // refusal must contain.
        QTest::newRow("LF line ends")
            << QByteArray(header.chopped(2) + "\nA,1,1,0,0,1,1\n") << kRetailCash << "CR LF";
        // An extra comma in the name, or a decimal comma in the rate, gives 8 fields instead of 7.
        QTest::newRow("comma in a name")
            << QByteArray(header + "A,B,1,1,0,0,1,1\r\n") << kRetailCash << "8 alan";
        QTest::newRow("decimal comma in the rate")
            << QByteArray(header + "A,1,1,4,5,0,1,1\r\n") << kRetailCash << "8 alan";
        QTest::newRow("Turkish letter")
            << QByteArray(header + "S\xdcT,1,1,0,0,1,1\r\n") << kRetailCash << "Turkce harf";
        QTest::newRow("leading zeros")
            << QByteArray(header + "A,00001250,1,0,0,1,1\r\n") << kRetailCash << "tam sayi";
        QTest::newRow("no header") << QByteArray("A,1,1,0,0,1,1\r\n") << kRetailCash << "Baslik";
        // Dropping the first argument leaves eight arguments instead of nine.
        QTest::newRow("an argument missing") << header << kRetailCash.mid(1) << "Parametre sayisi";
        // Kind 2 goes with the 11-digit number in the invoice-cash row of arguments_data, but here
        // it is paired with a 10-digit one.
        QStringList wrongKind = kRetailCash;
        wrongKind[4] = QStringLiteral("1");
        wrongKind[5] = QStringLiteral("2");
        wrongKind[6] = QStringLiteral("0");
        wrongKind[8] = QStringLiteral("1234567890"); // a tax number sent as an identity number
        QTest::newRow("taxpayer kind does not fit the number") << header << wrongKind << "Vergi/Kimlik";
    }
    void standInRefusesBadFiles() {
        QFETCH(QByteArray, file);
        QFETCH(QStringList, args);
        QFETCH(QString, fault);
        QTemporaryDir dir;
        writeBytes(dir.filePath(kFiscalFileName), file);
        // The raw output goes through fiscalAnswer as a real answer would, and QVERIFY2 prints
        // that answer if the fault text is missing.
        const QString answer = fiscalAnswer(runStandIn(dir.path(), args));
        QVERIFY2(answer.contains(fault), qPrintable(answer));
        QVERIFY(!fiscalAccepted(answer));
    }
};

ZTEST(TestFiscalFile)
#include "tst_fiscalfile.moc"
