// The three reports' rows on a small shop with posted sales, returns, a card and an
// account sale, one in another warehouse, one of yesterday and one cancelled.
#include "Conversion.h"
#include "Database.h"
#include "Numbers.h"
#include "Posting.h"
#include "ReportTemplate.h"
#include "Reports.h"
#include "postingfixture.h"
#include "testdb.h"
#include "ztest.h"

#include <QSqlQuery>

using namespace fixture;
using namespace zreports;

// Registering Period as a Qt metatype lets it serve as a QTest data column in
// dailyAccountSums_data and departmentTotals_data.
Q_DECLARE_METATYPE(zreports::Period)

namespace {
// Read once, when the test binary loads; every receipt and every period below is dated from this
// single value, so a run that spans midnight still agrees with its own data.
const QDate kToday = QDate::currentDate();

// threeLineSale with every quantity times n: grand total 250 * n.
zposting::Receipt receipt(int n, const char *kasiyer, QTime at, bool iade = false) {
    zposting::Receipt base = threeLineSale();
    // A return starts from salesReturn(4) so that its kind comes from there; its lines are then
    // replaced by the sale's lines, so both kinds carry the same three products.
    zposting::Receipt r = iade ? zposting::Receipt::salesReturn(4) : base;
    r.lines = base.lines;
    for (auto &l : r.lines) {
        // Only quantities are scaled, never prices, so each line's amount and the grand total grow
        // by n. For example, n = 3 gives 750.
        l.miktar *= n;
    }
    // Totals are recomputed from the scaled lines; the totals copied from threeLineSale would
    // still say 250.
    r.totals = zcore::toplamHesapla(r.lines, true, {});
    // Customer and warehouse are taken from the plain sale for both kinds, so a return starts out
    // in the same shop as a sale; callers change them afterwards where a case needs it.
    r.customer = base.customer;
    r.depo = base.depo;
    r.kasiyer = QString::fromUtf8(kasiyer);
    // Every receipt is stamped on kToday at the given time; the yesterday case overwrites zaman
    // after this call.
    r.zaman = QDateTime(kToday, at);
    return r;
}

// Posts the receipt and keeps only the invoice reference number, which the fixture needs to cancel
// R7 and to check R1's document number.
qint64 post(const zposting::Receipt &r) {
    return zposting::postReceipt(r).fatRefNo;
}

// R1 cash AB 09:05 (250), R2 card A 11:30 (500), R3 account B 14:00 (750), R4 return AB
// 15:00 (1000), R5 cash B 16:00 in "Şube Depo" (1250), R6 cash AB yesterday (1500), R7
// cash AB 17:00 cancelled (1750). Products: A1 in VAT section 3, B2 in 1, C3 in 7 (a
// section the master does not know); the sections are listed 3, 1, 5.
struct Shop {
    // The test database lives exactly as long as the Shop, so each test slot starts from a fresh
    // copy of this shop.
    TestDb t;
    // Reference numbers of R1, used for the document number check and the back-office invoice, and
    // of R7, the receipt cancelled below.
    qint64 r1 = 0, r7 = 0;
    Shop() {
        seedShop();
        // Sections are inserted as 3, 1, 5 so that list position and section number differ; C3 is
        // given section 7, which gets no row here. A, AB and B become the known salespersons.
        t.exec({QStringLiteral(
                    "INSERT INTO VIRIZ_ODOZIZE8.dbo.KDVKISIM (KDVKISNO,KDVKISORAN,KDVKISACIKLAMA) VALUES "
                    "(3,8,'TEMEL GIDA'),(1,18,'ŞARKÜTERİ'),(5,18,'TEMİZLİK')"),
                QStringLiteral("UPDATE STKKART SET STKGENKDVNO=3 WHERE STKKOD='A1'"),
                QStringLiteral("UPDATE STKKART SET STKGENKDVNO=1 WHERE STKKOD='B2'"),
                QStringLiteral("UPDATE STKKART SET STKGENKDVNO=7 WHERE STKKOD='C3'"),
                QStringLiteral("INSERT INTO SATPLSKART (SATPLSKOD) VALUES ('A'),('AB'),('B')")});
        // R1: n = 1, cash, 250.
        r1 = post(receipt(1, "AB", QTime(9, 5)));
        zposting::Receipt card = receipt(2, "A", QTime(11, 30));
        // Giving the receipt a POS account makes R2 the card sale; its amount is 500.
        card.posHesap = QStringLiteral("POS ANA BANKA");
        post(card);
        zposting::Receipt account = receipt(3, "B", QTime(14, 0));
        // An account customer makes R3 the account sale of 750; the same customer is put on the
        // return R4.
        account.customer = *zposting::findAccountByCode(QStringLiteral("120 0002"));
        post(account);
        zposting::Receipt ret = receipt(4, "AB", QTime(15, 0), true);
        ret.customer = *zposting::findAccountByCode(QStringLiteral("120 0002"));
        post(ret);
        zposting::Receipt other = receipt(5, "B", QTime(16, 0));
        // R5 goes to the other warehouse, which the account report filters out. The sales report
        // and the department report still count it.
        other.depo = QStringLiteral("Şube Depo");
        post(other);
        zposting::Receipt old = receipt(6, "AB", QTime(10, 0));
        // R6 keeps its 10:00 time but moves to the day before, so every period of today leaves it
        // out.
        old.zaman = QDateTime(kToday.addDays(-1), QTime(10, 0));
        post(old);
        r7 = post(receipt(7, "AB", QTime(17, 0)));
        // R7 is posted normally and only then flagged as cancelled in FATFIS, the way a
        // cancellation after posting looks to the reports.
        t.exec(QStringLiteral("UPDATE FATFIS SET FATFISIPTALFLAG=1 WHERE FATFISREFNO=%1").arg(r7));
        // The ERP fills the line's stock group; the till's posting does not.
        t.exec(QStringLiteral("UPDATE FATHAR SET FATHAROZKOD1='İÇECEK' WHERE FATHARSTKKOD IN ('A1','C3')"));
    }
};

// With both ends at 00:00 no time filter applies, because the tests below show that an end of
// 00:00 switches the window off.
Period today(QTime start = QTime(0, 0), QTime end = QTime(0, 0)) {
    return {kToday, kToday, start, end};
}

// A missing main set yields a static empty set, so a report without its main set reads as zero
// rows instead of dereferencing end().
const ReportSet &mainSet(const ReportData &d) {
    static const ReportSet none;
    const auto it = d.root.details.constFind(d.mainSet);
    return it == d.root.details.cend() ? none : *it;
}

// "salesperson time lines" of each receipt, in report order.
QStringList receipts(const ReportData &d) {
    QStringList out;
    for (const ReportRow &r : mainSet(d).rows) {
        // The third value is the number of detail rows under kSatisDet, the receipt's lines after
        // the group and name filters. For example, "AB 09:05 3" is R1 with all three lines.
        out << QStringLiteral("%1 %2 %3")
                   .arg(r.values.value(QStringLiteral("FATFISSATKOD")),
                        r.values.value(QStringLiteral("FATFISSAAT")))
                   .arg(r.details.value(QLatin1String(kSatisDet)).rows.size());
    }
    return out;
}
} // namespace

class TestReports : public QObject {
    Q_OBJECT
private slots:
    // kind "PERAKENDE" selects sales, "İADE" selects returns, and any other text selects both. An
    // empty salesperson, group or name means no filter on that field.
    void dailySalesSelection_data() {
        QTest::addColumn<QString>("kind");
        QTest::addColumn<QTime>("start");
        QTest::addColumn<QTime>("end");
        QTest::addColumn<QString>("salesperson");
        QTest::addColumn<QString>("group");
        QTest::addColumn<QString>("name");
        QTest::addColumn<QStringList>("expected");
        const QTime zero(0, 0);
        // R1, R2, R3 and R5 with three lines each. R5 stays in because this report does not filter
        // by warehouse; R4 is a return, R6 is yesterday's and R7 is cancelled.
        const QStringList sales = {"AB 09:05 3", "A 11:30 3", "B 14:00 3", "B 16:00 3"};
        QTest::newRow("sales of the day, cancelled and yesterday's left out")
            << "PERAKENDE" << zero << zero << ""
            << ""
            << "" << sales;
        QTest::newRow("İADE selects by the return flag") << "İADE" << zero << zero << ""
                                                         << ""
                                                         << "" << QStringList{"AB 15:00 3"};
        QTest::newRow("other kind text: sales and returns")
            << "" << zero << zero << ""
            << ""
            << "" << QStringList{"AB 09:05 3", "A 11:30 3", "B 14:00 3", "AB 15:00 3", "B 16:00 3"};
        // R2 at 11:30 and R3 at 14:00 sit exactly on the window's ends and are both kept.
        QTest::newRow("time window, both ends included") << "PERAKENDE" << QTime(11, 30) << QTime(14, 0) << ""
                                                         << ""
                                                         << "" << QStringList{"A 11:30 3", "B 14:00 3"};
        // The start of 12:00 is ignored once the end is 00:00, so the whole day's sales come back.
        QTest::newRow("end 00:00 switches the time filter off") << "PERAKENDE" << QTime(12, 0) << zero << ""
                                                                << ""
                                                                << "" << sales;
        // "A" keeps the salespersons AB and A but not B, so salespersons are matched by prefix.
        QTest::newRow("salesperson A matches AB") << "PERAKENDE" << zero << zero << "A"
                                                  << ""
                                                  << "" << QStringList{"AB 09:05 3", "A 11:30 3"};
        // If the quote and the SQL signs were spliced into the statement they would match every
        // row; bound as text they match no salesperson.
        QTest::newRow("salesperson text with quote and pattern signs is a text")
            << "PERAKENDE" << zero << zero << "A' OR '1'='1"
            << ""
            << "" << QStringList{};
        // A typed % is matched as the character itself, and no salesperson starts with it.
        QTest::newRow("typed % is a letter, not everything") << "PERAKENDE" << zero << zero << "%"
                                                             << ""
                                                             << "" << QStringList{};
        // Only the lines of A1 and C3 carry the group İÇECEK, so each receipt keeps two of its
        // three lines and still appears.
        QTest::newRow("stock group drops lines, not receipts")
            << "PERAKENDE" << zero << zero << ""
            << "İÇECEK"
            << "" << QStringList{"AB 09:05 2", "A 11:30 2", "B 14:00 2", "B 16:00 2"};
        // The lowercase prefix has to match a name written in capitals with the dotted İ, which
        // only Turkish case folding does; one line per receipt matches.
        QTest::newRow("product name prefix, Turkish case-insensitive")
            << "PERAKENDE" << zero << zero << ""
            << ""
            << "peyni" << QStringList{"AB 09:05 1", "A 11:30 1", "B 14:00 1", "B 16:00 1"};
        // The end of 10:00 leaves only R1. The group keeps A1 and C3 while the name keeps only the
        // PEY line, so no line passes both filters, yet the receipt is listed with 0 lines.
        QTest::newRow("group and name together can leave a receipt without lines")
            << "PERAKENDE" << zero << QTime(10, 0) << ""
            << "İÇECEK"
            << "PEY" << QStringList{"AB 09:05 0"};
    }
    void dailySalesSelection() {
        Shop shop;
        QFETCH(QString, kind);
        QFETCH(QTime, start);
        QFETCH(QTime, end);
        QFETCH(QString, salesperson);
        QFETCH(QString, group);
        QFETCH(QString, name);
        QFETCH(QStringList, expected);
        // The period's dates come from kToday and the times from the data row.
        const SalesFilter f{today(start, end), kind, salesperson, group, name};
        QCOMPARE(receipts(dailySales(f)), expected);
        // Typed texts reach the database as parameters only: other texts, same statements.
        SalesFilter other = f;
        // Each non-empty typed text is swapped for "x". Equal statements then prove the texts were
        // bound as parameters rather than written into the SQL. Empty texts stay empty because an
        // empty filter can drop a condition and so change the statement.
        for (QString *typed : {&other.salesperson, &other.group, &other.namePrefix}) {
            if (!typed->isEmpty()) {
                *typed = QStringLiteral("x");
            }
        }
        QCOMPARE(sql::dailySalesReceipts(other), sql::dailySalesReceipts(f));
        QCOMPARE(sql::dailySalesLines(other), sql::dailySalesLines(f));
    }

    // Values come formatted; only the fields the template uses are filled, but the
    // column lists stay complete so that the template check knows every field.
    void dailySalesValuesAndTotals() {
        Shop shop;
        // Sales only, for the whole day, with no salesperson, group or name filter.
        const SalesFilter f{today(), QStringLiteral("PERAKENDE"), {}, {}, {}};
        // Only the fields this template names count as wanted; the spaces inside {{
        // FATFISGENTOPLAM }} still name that field.
        const FieldSet wanted = templateFields(
            QStringLiteral("{{#frSatisRap}}{{FATFISEVRAKNO1}} {{FATFISTAR}} {{ FATFISGENTOPLAM }} {{FISTURU}}"
                           "{{#frSatisDet}}{{FATHARSTKCINS}} {{FATHARMIKTAR}} "
                           "{{FATHARFIYAT}}{{/frSatisDet}}{{/frSatisRap}}"));
        const ReportData d = dailySales(f, wanted);
        const ReportSet &set = mainSet(d);
        // Four receipts: R1, R2, R3 and R5.
        QCOMPARE(set.rows.size(), size_t(4));
        // FATFISCARUNVAN is not in the template, yet it is still among the columns.
        QVERIFY(set.columns.contains(QStringLiteral("FATFISCARUNVAN")));
        const ReportRow &first = set.rows.front();
        // The document number is the "PER-" prefix followed by the invoice reference number.
        QCOMPARE(first.values.value(QStringLiteral("FATFISEVRAKNO1")), QStringLiteral("PER-%1").arg(shop.r1));
        QCOMPARE(first.values.value(QStringLiteral("FATFISTAR")),
                 kToday.toString(QStringLiteral("dd.MM.yyyy")));
        // Money uses a comma for decimals, so R1's 250 becomes "250,00".
        QCOMPARE(first.values.value(QStringLiteral("FATFISGENTOPLAM")), QStringLiteral("250,00"));
        QCOMPARE(first.values.value(QStringLiteral("FISTURU")), QStringLiteral("SATIŞ"));
        // The unused field is listed as a column but holds no value in the row.
        QVERIFY(!first.values.contains(QStringLiteral("FATFISCARUNVAN")));
        const ReportSet &lines = first.details.value(QLatin1String(kSatisDet));
        // The line set's columns are complete too, even for FATHARKDVYUZ, which the template does
        // not use.
        QVERIFY(lines.columns.contains(QStringLiteral("FATHARKDVYUZ")));
        QCOMPARE(lines.rows.size(), size_t(3));
        QCOMPARE(lines.rows[0].values.value(QStringLiteral("FATHARSTKCINS")), QStringLiteral("ÇAY 500 G"));
        // A1 on R1: 2 × 50,00; quantities carry no decimals when they are whole.
        QCOMPARE(lines.rows[0].values.value(QStringLiteral("FATHARMIKTAR")), QStringLiteral("2"));
        QCOMPARE(lines.rows[0].values.value(QStringLiteral("FATHARFIYAT")), QStringLiteral("50,00"));
        // The root values total the listed receipts: 4 receipts × 3 lines = 12, and 250 + 500 +
        // 750 + 1250 = 2.750,00 grouped with dots.
        QCOMPARE(d.root.values.value(QStringLiteral("FISSAYISI")), QStringLiteral("4"));
        QCOMPARE(d.root.values.value(QStringLiteral("SATIRSAYISI")), QStringLiteral("12"));
        QCOMPARE(d.root.values.value(QStringLiteral("GENELTOPLAM")), QStringLiteral("2.750,00"));
        QCOMPARE(d.root.values.value(QStringLiteral("TARIH1")),
                 kToday.toString(QStringLiteral("dd.MM.yyyy")));
    }

    // The format is chosen by the column name and the value's type alone, without any database.
    void fieldFormats_data() {
        QTest::addColumn<QString>("column");
        QTest::addColumn<QVariant>("value");
        QTest::addColumn<QString>("expected");
        QTest::newRow("money grouped") << "FATFISGENTOPLAM" << QVariant(1234567.891) << "1.234.567,89";
        // TUTAR also ends in TAR, but it is an amount, so it gets the money format rather than the
        // date format.
        QTest::newRow("an amount ending in TAR is no date") << "FATFISTEVTUTAR" << QVariant(5.0) << "5,00";
        QTest::newRow("SQLite date text")
            << "FATFISTAR" << QVariant(QStringLiteral("2026-12-12")) << "12.12.2026";
        QTest::newRow("server date and time")
            << "FATHARTAR" << QVariant(QDateTime(QDate(2026, 1, 2), QTime(3, 4))) << "02.01.2026";
        // 1900-01-01 and an integer 0 in a date column both print as empty.
        QTest::newRow("the ERP's no-date") << "FATFISVADETAR" << QVariant(QStringLiteral("1900-01-01")) << "";
        QTest::newRow("0 written into a date") << "FATFISHAZTAR" << QVariant(0LL) << "";
        QTest::newRow("quantity") << "FATHARMIKTAR" << QVariant(0.75) << "0,75";
        QTest::newRow("VAT rate") << "FATHARKDVYUZ" << QVariant(18.0) << "18";
        QTest::newRow("reference number ungrouped") << "FATFISREFNO" << QVariant(123456LL) << "123456";
        // A null double prints as empty, not as "0,00".
        QTest::newRow("NULL") << "DegisTop" << QVariant(QMetaType::fromType<double>()) << "";
        QTest::newRow("text as it is")
            << "FATFISCARUNVAN" << QVariant(QStringLiteral("<b>A&B</b>")) << "<b>A&B</b>";
    }
    void fieldFormats() {
        QFETCH(QString, column);
        QFETCH(QVariant, value);
        QFETCH(QString, expected);
        QCOMPARE(formatField(column, value), expected);
    }

    // The filter also names the account 120 0001 and the warehouse Merkez Depo, so R5 drops out of
    // every case.
    void dailyAccountSums_data() {
        QTest::addColumn<Period>("period");
        QTest::addColumn<QString>("salesperson");
        QTest::addColumn<QStringList>("sums"); // cash, card, account, returns, exchange
        // Cash 250 is R1, card 500 is R2, account 750 is R3 and returns 1.000 is R4; there is no
        // exchange.
        QTest::newRow("the day: other warehouse, yesterday and cancelled left out")
            << today() << "" << QStringList{"250,00", "500,00", "750,00", "1.000,00", "0,00"};
        // A and AB keep R1, R2 and R4; R3 belongs to B.
        QTest::newRow("salesperson A matches AB")
            << today() << "A" << QStringList{"250,00", "500,00", "0,00", "1.000,00", "0,00"};
        // 11:00 to 14:30 holds only R2 and R3.
        QTest::newRow("time window") << today(QTime(11, 0), QTime(14, 30)) << ""
                                     << QStringList{"0,00", "500,00", "750,00", "0,00", "0,00"};
        QTest::newRow("end 00:00 switches the time filter off")
            << today(QTime(11, 0), QTime(0, 0)) << ""
            << QStringList{"250,00", "500,00", "750,00", "1.000,00", "0,00"};
        // A period with only dates, long before any sale, still gives its one row, filled with
        // zeros.
        QTest::newRow("a period without sale gives a row of zeros")
            << Period{kToday.addDays(-30), kToday.addDays(-20)} << ""
            << QStringList{"0,00", "0,00", "0,00", "0,00", "0,00"};
        QTest::newRow("quote in the salesperson is a text")
            << today() << "A'--" << QStringList{"0,00", "0,00", "0,00", "0,00", "0,00"};
    }
    void dailyAccountSums() {
        Shop shop;
        QFETCH(Period, period);
        QFETCH(QString, salesperson);
        QFETCH(QStringList, sums);
        const AccountFilter f{period, salesperson, QStringLiteral("120 0001"), QStringLiteral("Merkez Depo")};
        const ReportData d = dailyAccount(f);
        const ReportSet &set = mainSet(d);
        // The account report always has exactly one row, whether or not anything was sold.
        QCOMPARE(set.rows.size(), size_t(1));
        QStringList got;
        for (const char *c : {"NakitTop", "PosTop", "CariTop", "IadeTop", "DegisTop"}) {
            got << set.rows.front().values.value(QLatin1String(c));
        }
        QCOMPARE(got, sums);
    }

    // An invoice the back office makes from lines already sold is no money taken: the
    // day's cash stays what the tills took. The figures of the shop agree throughout.
    void backOfficeInvoiceIsNoCash() {
        Shop shop;
        const AccountFilter f{today(), {}, QStringLiteral("120 0001"), QStringLiteral("Merkez Depo")};
        auto sums = [&] {
            QStringList got;
            const ReportData d = dailyAccount(f);
            const ReportRow &row = mainSet(d).rows.front();
            for (const char *c : {"NakitTop", "PosTop", "CariTop", "IadeTop"}) {
                got << row.values.value(QLatin1String(c));
            }
            return got;
        };
        const QStringList before = sums();
        QCOMPARE(before.first(), QStringLiteral("250,00"));
        QVERIFY(zposting::pickRetailLine({shop.r1, 1}, 0));
        zposting::InvoiceRequest r;
        zposting::PickedLine l;
        l.key = {shop.r1, 1};
        l.kod = QStringLiteral("A1");
        l.cinsi = QStringLiteral("ÇAY 500 G");
        l.birim = QStringLiteral("ADET");
        // 2 × 50 is the A1 line of R1, which gives the invoice total of 100 checked below.
        l.miktar = 2;
        l.kdv = 18;
        l.fiyat = 50;
        r.lines = {l};
        r.depo = QStringLiteral("Merkez Depo");
        r.cariKod = QStringLiteral("120 0001");
        QCOMPARE(zposting::convertToInvoice(r).toplam, 100.0);
        // The back-office invoice leaves all four sums as they were before it.
        QCOMPARE(sums(), before);
        // After the conversion the shop's cross-checks still report no problem.
        QCOMPARE(consistencyProblems(), QStringList());
    }

    // The temporary table is made when it is missing: a first run, a run after the
    // window closed (table dropped) and a run on a new connection all work, and two
    // runs in a row leave one row.
    void dailyAccountTemporaryTable() {
        Shop shop;
        const AccountFilter f{today(), {}, QStringLiteral("120 0001"), QStringLiteral("Merkez Depo")};
        auto cash = [&] {
            return mainSet(dailyAccount(f)).rows.front().values.value(QStringLiteral("NakitTop"));
        };
        // The first run creates the temporary table; the second reuses it.
        QCOMPARE(cash(), QStringLiteral("250,00"));
        QCOMPARE(cash(), QStringLiteral("250,00"));
        // Two runs leave a single row in temp.HesapBak, so each run replaces the row rather than
        // adding one.
        QCOMPARE(count(QStringLiteral("SELECT COUNT(*) FROM temp.HesapBak")), qint64(1));
        // Closing the window drops the table; the next run must create it again.
        dropAccountTable();
        dropAccountTable(); // a second close does not fail either
        QCOMPARE(cash(), QStringLiteral("250,00"));
        // A new connection has no temporary table, so the report must create it once more.
        reopenEmbedded(shop.t);
        QCOMPARE(cash(), QStringLiteral("250,00"));
        const ReportData d = dailyAccount(f);
        // SATISTOPLAM is 250 + 500 + 750 = 1.500,00; NETTOPLAM takes the 1.000,00 of returns off,
        // leaving 500,00.
        QCOMPARE(d.root.values.value(QStringLiteral("SATISTOPLAM")), QStringLiteral("1.500,00"));
        QCOMPARE(d.root.values.value(QStringLiteral("NETTOPLAM")), QStringLiteral("500,00"));
    }

    // The same reports over ODBC, the way a server is reached (dates and texts bound by
    // the ODBC driver).
    void reportsThroughOdbc() {
        Shop shop;
        // Everything below goes through the ODBC connection, where dates and texts are bound by
        // the driver.
        QVERIFY(openThroughOdbc(shop.t));
        QCOMPARE(receipts(dailySales({today(), QStringLiteral("PERAKENDE"), QStringLiteral("A"), {}, {}})),
                 (QStringList{"AB 09:05 3", "A 11:30 3"}));
        const ReportData account =
            dailyAccount({today(), {}, QStringLiteral("120 0001"), QStringLiteral("Merkez Depo")});
        QCOMPARE(mainSet(account).rows.front().values.value(QStringLiteral("PosTop")),
                 QStringLiteral("500,00"));
        // Section 1 on the day gives its single row.
        QCOMPARE(mainSet(departmentReport({today(), 1})).rows.size(), size_t(1));
    }

    void accountStatementOnServer() {
        // On the server the table lives only as long as its batch: made, filled and read
        // in one, with the values as parameters.
        const QString batch = sql::accountTableBatch();
        // The batch first creates #HesapBak only when it is missing, with row counts switched off.
        QVERIFY(batch.startsWith(QStringLiteral("SET NOCOUNT ON;IF OBJECT_ID('tempdb..#HesapBak') IS NULL")));
        // The four sums go in as named parameters, not as literal values.
        QVERIFY(batch.contains(QStringLiteral("VALUES(:pNak,:pPos,:pCar,:pIad )")));
        // The batch ends by reading the table, so creating, filling and reading all happen in one
        // batch.
        QVERIFY(batch.endsWith(QStringLiteral("FROM #HesapBak ")));
    }

    // The department is the entry's own number, whatever its place in the list; lines of
    // a number the master does not know form a row without a name.
    void departmentTotals_data() {
        // -1 leaves the department unset, which selects every section.
        QTest::addColumn<int>("department"); // -1: all
        QTest::addColumn<Period>("period");
        QTest::addColumn<QStringList>("rows");
        // Type 11 lines of the day: receipts 1, 2, 3, 5 and the cancelled 7 (n = 18);
        // A1 2 x 50, B2 1 x 125, C3 3 x 10 per n.
        QTest::newRow("all") << -1 << today()
                             << QStringList{"1|ŞARKÜTERİ|2.250,00", "3|TEMEL GIDA|1.800,00", "7||540,00"};
        // Section 1 is picked by its own number, though it is the second entry of the list.
        QTest::newRow("second entry of the list is section 1")
            << 1 << today() << QStringList{"1|ŞARKÜTERİ|2.250,00"};
        QTest::newRow("a section without sales") << 5 << today() << QStringList{};
        // Section 3 between 11:00 and 14:00 covers R2 (n = 2) and R3 (n = 3), so 5 × 100 = 500,00.
        QTest::newRow("time window") << 3 << today(QTime(11, 0), QTime(14, 0))
                                     << QStringList{"3|TEMEL GIDA|500,00"};
    }
    void departmentTotals() {
        Shop shop;
        QFETCH(int, department);
        QFETCH(Period, period);
        QFETCH(QStringList, rows);
        // departments() keeps the order of the inserts, so index 1 holds section 1, with its text
        // as number and name joined by a hyphen.
        const QList<Department> list = departments();
        QCOMPARE(list.size(), 3);
        QCOMPARE(list.at(1).text(), QStringLiteral("1-ŞARKÜTERİ"));
        // An unset department means all sections; it is set only for the non-negative rows of the
        // data.
        DepartmentFilter f{period, {}};
        if (department >= 0) {
            f.department = department;
        }
        const ReportData d = departmentReport(f);
        QStringList got;
        for (const ReportRow &r : mainSet(d).rows) {
            got << r.values.value(QStringLiteral("NO")) + QLatin1Char('|') +
                       r.values.value(QStringLiteral("DEPARTMAN")) + QLatin1Char('|') +
                       r.values.value(QStringLiteral("TOPLAM"));
        }
        QCOMPARE(got, rows);
        if (department < 0) {
            // The expected VAT of section 3 is summed straight from today's type 11 lines of A1,
            // then formatted the same way as the report.
            const double kdv =
                number(QStringLiteral("SELECT SUM(FATHARKDVTUTAR) FROM FATHAR WHERE FATHARTIPI=11 AND "
                                      "FATHARSTKKOD='A1' AND FATHARTAR>='%1'")
                           .arg(kToday.toString(Qt::ISODate)));
            // Rows come ordered 1, 3, 7, so row 1 is section 3.
            QCOMPARE(mainSet(d).rows[1].values.value(QStringLiteral("KDVTUTAR")), zcore::formatMoney(kdv));
            // The grand total is 2.250 + 1.800 + 540 = 4.590,00.
            QCOMPARE(d.root.values.value(QStringLiteral("GENELTOPLAM")), QStringLiteral("4.590,00"));
        }
    }

    // The master database is the one the settings name, on both engines.
    void departmentMasterFollowsSetting() {
        TestDb t;
        zdb::Database::instance().close();
        // Opens an embedded company database whose master file ANA.sqlite is reached under the
        // name BASKA_ANA.
        zdb::openEmbeddedErp(zdb::Database::connectionName(), t.companyFile(),
                             t.dir() + QStringLiteral("/ANA.sqlite"), QStringLiteral("BASKA_ANA"), false);
        zdb::Database::instance().adoptConnection(zdb::Engine::SQLite, QStringLiteral("BASKA_ANA"));
        t.exec(QStringLiteral(
            "INSERT INTO VIRIZ_ODOZIZE8.dbo.KDVKISIM (KDVKISNO,KDVKISACIKLAMA) VALUES (4,'MANAV')"));
        // Only the one section inserted here exists in this master.
        QCOMPARE(departments().size(), 1);
        // There are no sales in this database, so section 4 gives no rows.
        QCOMPARE(mainSet(departmentReport({today(), 4})).rows.size(), size_t(0));
        // The same statement is rendered for the server dialect under the set master name, to
        // check the names it produces.
        const QString server = zdb::Dialect(zdb::Engine::MSSQL, QStringLiteral("BASKA_ANA"))
                                   .render(sql::departmentTotals({today(), 4}));
        // The server statement names the master from the setting and joins the section to the
        // product's VAT number.
        QVERIFY(server.contains(QStringLiteral("FROM [BASKA_ANA].dbo.KDVKISIM WHERE KDVKISNO=STKGENKDVNO")));
        // The department reaches the server as the parameter :pDepNo.
        QVERIFY(server.contains(QStringLiteral("STKGENKDVNO=:pDepNo")));
    }

    // The shipped templates fit what the reports and the designer's samples hand them,
    // and print the figures.
    void shippedTemplatesFitTheirData() {
        Shop shop;
        // A failed render logs the error and returns an empty text, so the checks below then fail
        // on their content.
        auto render = [](const char *base, const ReportData &d) {
            const auto t =
                zcore::ReportTemplate::fromFile(QStringLiteral(FRF_DIR "/%1.html").arg(QLatin1String(base)));
            QString error;
            const std::optional<QString> html = t.render(d, &error);
            if (!html) {
                qWarning() << error;
                return QString();
            }
            return *html;
        };
        const auto sales = zcore::ReportTemplate::fromFile(QStringLiteral(FRF_DIR "/SatisRap.html"));
        // The fields are taken from the very template that renders them.
        const QString s = render("SatisRap", dailySales({today(), QStringLiteral("PERAKENDE"), {}, {}, {}},
                                                        templateFields(sales.text())));
        QVERIFY(s.contains(QStringLiteral("PEYNİR KG")));
        QVERIFY(s.contains(QStringLiteral("2.750,00")));
        // The designer's samples have to render without error too.
        QVERIFY(!render("SatisRap", sampleDailySales()).isEmpty());
        QVERIFY(render("HesapRap",
                       dailyAccount({today(), {}, QStringLiteral("120 0001"), QStringLiteral("Merkez Depo")}))
                    .contains(QStringLiteral("1.000,00")));
        QVERIFY(!render("HesapRap", sampleDailyAccount()).isEmpty());
        // The department template prints the same grand total of 4.590,00 as departmentTotals.
        QVERIFY(render("DepartmanRap", departmentReport({today(), {}})).contains(QStringLiteral("4.590,00")));
        QVERIFY(render("DepartmanRap", sampleDepartment()).contains(QStringLiteral("TEMEL GIDA")));
    }

    void designerSamples() {
        Shop shop;
        const ReportData sales = sampleDailySales();
        // The sample lists R1, R2, R3, R4, R5 and R7, leaving out only yesterday's R6.
        QCOMPARE(mainSet(sales).rows.size(), size_t(6)); // every receipt of today, cancelled and return too
        QCOMPARE(mainSet(sales).rows.front().details.value(QLatin1String(kSatisDet)).rows.size(), size_t(3));
        // No stock voucher of any kind is needed for the row of zeros.
        shop.t.exec(QStringLiteral("DELETE FROM STKFIS"));
        const ReportData account = sampleDailyAccount();
        QCOMPARE(mainSet(account).rows.size(), size_t(1));
        QCOMPARE(mainSet(account).rows.front().values.value(QStringLiteral("NakitTop")),
                 QStringLiteral("0,00"));
        const ReportData dep = sampleDepartment();
        // The sample's first department is TEMEL GIDA.
        QCOMPARE(mainSet(dep).rows.front().values.value(QStringLiteral("DEPARTMAN")),
                 QStringLiteral("TEMEL GIDA"));
        QCOMPARE(mainSet(dep).rows.front().values.value(QStringLiteral("TOPLAM")), QStringLiteral("118,00"));
    }
};

ZTEST(TestReports)
#include "tst_reports.moc"
