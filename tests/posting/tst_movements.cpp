// The back office's commands on posted receipts: the bounded list and its filters, the
// delete that gives back what a receipt posted, the merge, and that a failure anywhere
// in a command leaves the database as it was.
#include "Database.h"
#include "Movements.h"
#include "postingfixture.h"
#include "testdb.h"
#include "ztest.h"

#include <QSqlQuery>
#include <cmath>

using namespace fixture;

namespace {
zdb::Database &db() {
    return zdb::Database::instance();
}

// Balances as values: a month or warehouse row that a posting created at 0 and its undo
// left at 0 is the same as no row.
QString balances() {
    db().exec(QStringLiteral("DELETE FROM STKMIZDEGER WHERE STKBORC=0 AND STKALACAK=0"));
    db().exec(QStringLiteral("DELETE FROM DEPSTKKART WHERE DEPSTKBAKIYE=0"));
    return dumpBalances();
}

void addHeader(qint64 no, int daysAgo, int tipi, int iade, int iptal, const QString &unvan, double total) {
    db().exec(QStringLiteral(
                  "INSERT INTO FATFIS (FATFISREFNO,FATFISTAR,FATFISTIPI,FATFISIADEFLAG,FATFISIPTALFLAG,"
                  "FATFISCARUNVAN,FATFISGENTOPLAM) VALUES (:pNo,:pTar,:pTip,:pIade,:pIptal,:pUnv,:pTop)"),
              {{QStringLiteral("pNo"), no},
               {QStringLiteral("pTar"), QDate::currentDate().addDays(-daysAgo)},
               {QStringLiteral("pTip"), tipi},
               {QStringLiteral("pIade"), iade},
               {QStringLiteral("pIptal"), iptal},
               {QStringLiteral("pUnv"), unvan},
               {QStringLiteral("pTop"), total}});
}

QList<qint64> numbers(const zposting::ReceiptPage &p) {
    QList<qint64> out;
    for (const QVariantList &r : p.rows) {
        out << r.at(2).toLongLong();
    }
    return out;
}

zposting::Posted sell(double qA1, double qC3) {
    zposting::Receipt r = threeLineSale();
    r.lines = {r.lines.at(0), r.lines.at(2)};
    r.lines[0].miktar = qA1;
    r.lines[1].miktar = qC3;
    r.totals = zcore::toplamHesapla(r.lines, true, {});
    return zposting::postReceipt(r);
}

// A sale of A1 and C3 (or the products given) at 50,00 and 10,00 with 10 % VAT on top
// of the price, the second line with a discount of isk %.
zposting::Posted sellPlusVat(double q1, double q2, double isk, const QString &k1 = QStringLiteral("A1"),
                             const QString &k2 = QStringLiteral("C3")) {
    zposting::Receipt r = threeLineSale();
    r.lines = {r.lines.at(0), r.lines.at(2)};
    r.lines[0].kod = k1;
    r.lines[0].miktar = q1;
    r.lines[1].kod = k2;
    r.lines[1].miktar = q2;
    r.lines[1].isk = isk;
    for (zcore::SaleLine &l : r.lines) {
        l.kdv = 10;
    }
    r.totals = zcore::toplamHesapla(r.lines, false, {});
    return zposting::postReceipt(r);
}

qint64 stkRef(qint64 fat) {
    return number(QStringLiteral("SELECT FATFISSTKREFNO FROM FATFIS WHERE FATFISREFNO=%1").arg(fat));
}
} // namespace

class TestMovements : public QObject {
    Q_OBJECT

private slots:
    // Only receipts (11) and type-4 headers of today and the two days before that are
    // neither returns nor cancelled; typed text is matched as text, never run as SQL.
    void listAndFilters_data() {
        QTest::addColumn<int>("column");
        QTest::addColumn<QString>("text");
        QTest::addColumn<QList<qint64>>("expected");
        const QString today = QDate::currentDate().toString(QStringLiteral("dd.MM.yyyy"));
        QTest::newRow("no filter") << 0 << QString() << QList<qint64>{106, 101, 100};
        QTest::newRow("date of today") << 0 << today << QList<qint64>{106, 100};
        QTest::newRow("date older than the list")
            << 0 << QDate::currentDate().addDays(-3).toString("dd.MM.yyyy") << QList<qint64>{};
        QTest::newRow("name, apostrophe and percent as letters") << 6 << "'NEIL %5" << QList<qint64>{106};
        QTest::newRow("percent alone") << 6 << "%" << QList<qint64>{106};
        QTest::newRow("underscore is a letter") << 6 << "_" << QList<qint64>{};
        QTest::newRow("bracket is a letter") << 6 << "[X]" << QList<qint64>{106};
        QTest::newRow("quote that would end the text") << 6 << "x' OR 1=1 --" << QList<qint64>{};
        QTest::newRow("RefNo prefix") << 2 << "10" << QList<qint64>{106, 101, 100};
        QTest::newRow("RefNo whole") << 2 << "101" << QList<qint64>{101};
        QTest::newRow("RefNo with a letter") << 2 << "1 OR 1=1" << QList<qint64>{};
        QTest::newRow("Turkish amount") << 12 << "87,5" << QList<qint64>{100};
        QTest::newRow("amount with thousands") << 12 << "1.234,56" << QList<qint64>{101};
        QTest::newRow("not a Turkish amount") << 12 << "87.5" << QList<qint64>{};
    }
    void listAndFilters() {
        QFETCH(int, column);
        QFETCH(QString, text);
        QFETCH(QList<qint64>, expected);
        TestDb t;
        seedShop();
        addHeader(100, 0, 11, 0, 0, QStringLiteral("PERAKENDE"), 87.5);
        addHeader(101, 2, 4, 0, 0, QStringLiteral("AHMET"), 1234.56);
        addHeader(102, 3, 11, 0, 0, QStringLiteral("ESKİ"), 1);
        addHeader(103, 0, 11, 1, 0, QStringLiteral("İADE"), 1);
        addHeader(104, 0, 11, 0, 1, QStringLiteral("İPTAL"), 1);
        addHeader(105, 0, 3, 0, 0, QStringLiteral("FATURA"), 1);
        addHeader(106, 0, 11, 0, 0, QStringLiteral("O'NEIL %50 [X]"), 2);
        QList<zposting::ColumnFilter> filters;
        if (!text.isEmpty()) {
            filters.append({column, text});
        }
        const zposting::ReceiptPage p = zposting::listReceipts(QDate::currentDate().addDays(-2), filters);
        QCOMPARE(numbers(p), expected);
        QVERIFY(!p.more);
        QCOMPARE(count(QStringLiteral("SELECT COUNT(*) FROM FATFIS")), 8); // nothing ran but the read
    }

    // "Göster": the returns alone (paged too) or the sales and returns together; a
    // cancelled return, another document type or one older than the list never.
    void listOfReturnsAndOfAll() {
        TestDb t;
        addHeader(100, 0, 11, 0, 0, QStringLiteral("SATIŞ"), 1);
        addHeader(101, 2, 4, 1, 0, QStringLiteral("İADE"), 1);
        addHeader(102, 3, 4, 1, 0, QStringLiteral("ESKİ İADE"), 1);
        addHeader(103, 0, 4, 1, 1, QStringLiteral("İPTAL İADE"), 1);
        addHeader(104, 0, 3, 1, 0, QStringLiteral("FATURA İADE"), 1);
        addHeader(105, 0, 11, 1, 0, QStringLiteral("İADE 11"), 1);
        addHeader(106, 1, 4, 0, 0, QStringLiteral("TİP 4"), 1);
        const QDate from = QDate::currentDate().addDays(-2);
        using K = zposting::ReceiptKinds;
        QCOMPARE(numbers(zposting::listReceipts(from, {}, 0, 200, K::Sales)), (QList<qint64>{106, 100}));
        QCOMPARE(numbers(zposting::listReceipts(from, {}, 0, 200, K::Returns)), (QList<qint64>{105, 101}));
        QCOMPARE(numbers(zposting::listReceipts(from, {}, 0, 200, K::All)),
                 (QList<qint64>{106, 105, 101, 100}));
        zposting::ReceiptPage p = zposting::listReceipts(from, {}, 0, 1, K::Returns);
        QCOMPARE(numbers(p), QList<qint64>{105});
        QVERIFY(p.more);
        p = zposting::listReceipts(from, {{6, QStringLiteral("iade")}}, 105, 1, K::Returns);
        QCOMPARE(numbers(p), QList<qint64>{101});
        QVERIFY(!p.more);
        QCOMPARE(zposting::receiptCellText(zposting::kIadeColumn, 1), QStringLiteral("İADE"));
        QCOMPARE(zposting::receiptCellText(zposting::kIadeColumn, 0), QString());
    }

    void listIsReadPageByPage() {
        TestDb t;
        for (int i = 1; i <= 5; ++i) {
            addHeader(i, 0, 11, 0, 0, QStringLiteral("-"), i);
        }
        const QDate from = QDate::currentDate().addDays(-2);
        zposting::ReceiptPage p = zposting::listReceipts(from, {}, 0, 2);
        QCOMPARE(numbers(p), (QList<qint64>{5, 4}));
        QVERIFY(p.more);
        p = zposting::listReceipts(from, {}, 4, 2);
        QCOMPARE(numbers(p), (QList<qint64>{3, 2}));
        QVERIFY(p.more);
        p = zposting::listReceipts(from, {}, 2, 2);
        QCOMPARE(numbers(p), (QList<qint64>{1}));
        QVERIFY(!p.more);
        QCOMPARE(zposting::receiptCellText(12, 1234.5), QStringLiteral("1.234,50 TL"));
        QCOMPARE(zposting::receiptCellText(10, 0.125), QStringLiteral("0,13"));
        // VAT, subtotal and discount with the thousands dot like the total.
        QCOMPARE(zposting::receiptCellText(10, 1226.97), QStringLiteral("1.226,97"));
        QCOMPARE(zposting::receiptCellText(11, 12345.6), QStringLiteral("12.345,60"));
        QCOMPARE(zposting::receiptCellText(14, 1500), QStringLiteral("1.500,00"));
    }

    // The delete gives back stock, month, warehouse and account balances as the
    // checkout's undo does, then removes every record of the receipt.
    void deleteGivesBackWhatTheReceiptPosted() {
        TestDb t;
        seedShop();
        // A row of the ERP's stock voucher 0 and another receipt must stay untouched.
        db().exec(
            QStringLiteral("INSERT INTO STKHAR (STKHARREFNO,STKHARSTKKOD,STKHARMIKTAR) VALUES (0,'A1',7)"));
        const zposting::Posted other = sell(1, 1);
        const QString before = balances();
        const zposting::Posted p = zposting::postReceipt(threeLineSale());
        QVERIFY(balances() != before);
        QVERIFY(zposting::deleteReceipt(p.fatRefNo));
        QCOMPARE(balances(), before);
        for (const QString &sql :
             {QStringLiteral("SELECT COUNT(*) FROM FATFIS WHERE FATFISREFNO=%1").arg(p.fatRefNo),
              QStringLiteral("SELECT COUNT(*) FROM FATHAR WHERE FATHARREFNO=%1").arg(p.fatRefNo),
              QStringLiteral("SELECT COUNT(*) FROM STKFIS WHERE STKFISREFNO=%1").arg(p.stkRefNo),
              QStringLiteral("SELECT COUNT(*) FROM STKHAR WHERE STKHARREFNO=%1").arg(p.stkRefNo),
              QStringLiteral("SELECT COUNT(*) FROM CARFIS WHERE CARFISREFNO=%1").arg(p.carRefNo),
              QStringLiteral("SELECT COUNT(*) FROM CARHAR WHERE CARHARREFNO=%1").arg(p.carRefNo)}) {
            QVERIFY2(count(sql) == 0, qPrintable(sql));
        }
        QCOMPARE(count(QStringLiteral("SELECT COUNT(*) FROM STKHAR WHERE STKHARREFNO=0")), 1);
        QCOMPARE(
            count(QStringLiteral("SELECT COUNT(*) FROM FATHAR WHERE FATHARREFNO=%1").arg(other.fatRefNo)), 2);
        // Deleted meanwhile by another till: nothing happens, and the caller hears so.
        const QString after = dumpDatabase();
        QVERIFY(!zposting::deleteReceipt(p.fatRefNo));
        QCOMPARE(dumpDatabase(), after);
        QCOMPARE(consistencyProblems(), QStringList());
    }

    // A merge is one posting of all the receipts' lines: worked out by hand for three
    // receipts of 10 % VAT on top of the price, the third with a 10 % line discount:
    //   a: A1 1 x 50, C3 1 x 10          sub-total  60, VAT  6,  total  66
    //   b: A1 2 x 50, C3 2 x 10          sub-total 120, VAT 12,  total 132
    //   c: A1 3 x 50, C3 3 x 10 - 10 %   sub-total 177 (discount 3), VAT 17,7, total 194,7
    // merged into c: net 357, discount 3, VAT 35,7, total 392,7, the stock voucher's VAT
    // the same 35,7 (the discount is no VAT). The account already carried the three
    // sales (1000 + 392,7) and keeps them, now on one voucher and one movement.
    void mergeIsOnePostingOfAllLines_data() {
        QTest::addColumn<QString>("sql");
        QTest::addColumn<double>("expected");
        auto row = [](const char *name, const char *sql, double v) {
            QTest::newRow(name) << QString::fromLatin1(sql) << v;
        };
        row("headers left", "SELECT COUNT(*) FROM FATFIS WHERE FATFISTIPI=11", 1);
        row("header FATFISMALTOP", "SELECT FATFISMALTOP FROM FATFIS WHERE FATFISREFNO=:c", 357);
        row("header FATFISGENINDTOP", "SELECT FATFISGENINDTOP FROM FATFIS WHERE FATFISREFNO=:c", 3);
        row("header FATFISBRUTTOPLAM", "SELECT FATFISBRUTTOPLAM FROM FATFIS WHERE FATFISREFNO=:c", 357);
        row("header FATFISKDVMATRAHI", "SELECT FATFISKDVMATRAHI FROM FATFIS WHERE FATFISREFNO=:c", 357);
        row("header FATFISKDVTUTARI", "SELECT FATFISKDVTUTARI FROM FATFIS WHERE FATFISREFNO=:c", 35.7);
        row("header FATFISARATOPLAM", "SELECT FATFISARATOPLAM FROM FATFIS WHERE FATFISREFNO=:c", 357);
        row("header FATFISGENTOPLAM", "SELECT FATFISGENTOPLAM FROM FATFIS WHERE FATFISREFNO=:c", 392.7);
        row("header FATFISTOPOTUT", "SELECT FATFISTOPOTUT FROM FATFIS WHERE FATFISREFNO=:c", 392.7);
        row("lines of the merged receipt", "SELECT COUNT(*) FROM FATHAR WHERE FATHARREFNO=:c", 6);
        row("line amounts", "SELECT SUM(FATHARTUTAR) FROM FATHAR WHERE FATHARREFNO=:c", 360);
        row("line discounts", "SELECT SUM(FATHARTOPLAMIND) FROM FATHAR WHERE FATHARREFNO=:c", 3);
        row("lines of other receipts", "SELECT COUNT(*) FROM FATHAR WHERE FATHARREFNO<>:c", 0);
        row("stock movements on its voucher", "SELECT COUNT(*) FROM STKHAR WHERE STKHARREFNO=:s", 6);
        row("stock vouchers left", "SELECT COUNT(*) FROM STKFIS WHERE STKFISREFNO<>499", 1);
        row("STKFISTOPBTUT", "SELECT STKFISTOPBTUT FROM STKFIS WHERE STKFISREFNO=:s", 357);
        row("STKFISTOPISK", "SELECT STKFISTOPISK FROM STKFIS WHERE STKFISREFNO=:s", 3);
        row("STKFISTOPNTUT", "SELECT STKFISTOPNTUT FROM STKFIS WHERE STKFISREFNO=:s", 357);
        row("STKFISTOPKDV", "SELECT STKFISTOPKDV FROM STKFIS WHERE STKFISREFNO=:s", 35.7);
        row("STKFISTOPKTUT", "SELECT STKFISTOPKTUT FROM STKFIS WHERE STKFISREFNO=:s", 392.7);
        row("STKFISTOPOTUT", "SELECT STKFISTOPOTUT FROM STKFIS WHERE STKFISREFNO=:s", 392.7);
        row("account vouchers left", "SELECT COUNT(*) FROM CARFIS WHERE CARFISREFNO<>39", 1);
        row("CARFISBORCTOP", "SELECT CARFISBORCTOP FROM CARFIS WHERE CARFISREFNO=:k", 392.7);
        row("CARFISALACAKTOP", "SELECT CARFISALACAKTOP FROM CARFIS WHERE CARFISREFNO=:k", 0);
        row("account movements", "SELECT COUNT(*) FROM CARHAR", 1);
        row("CARHARTUTAR", "SELECT CARHARTUTAR FROM CARHAR WHERE CARHARREFNO=:k", 392.7);
        row("CARHARKDVTUTAR", "SELECT CARHARKDVTUTAR FROM CARHAR WHERE CARHARREFNO=:k", 35.7);
        row("CARBORCTOP", "SELECT CARBORCTOP FROM CARKART WHERE CARKOD='120 0001'", 1392.7);
        row("CARBAKIYE", "SELECT CARBAKIYE FROM CARKART WHERE CARKOD='120 0001'", 792.7);
        row("STKBAKIYE A1", "SELECT STKBAKIYE FROM STKKART WHERE STKKOD='A1'", 4);
        row("STKBAKIYE C3", "SELECT STKBAKIYE FROM STKKART WHERE STKKOD='C3'", -6);
        row("DEPSTKBAKIYE A1", "SELECT DEPSTKBAKIYE FROM DEPSTKKART WHERE DEPSTKSTKKOD='A1'", 4);
    }
    void mergeIsOnePostingOfAllLines() {
        QFETCH(QString, sql);
        QFETCH(double, expected);
        TestDb t;
        seedShop();
        const zposting::Posted a = sellPlusVat(1, 1, 0), b = sellPlusVat(2, 2, 0), c = sellPlusVat(3, 3, 10);
        const QString untouched = dumpDatabase();
        QCOMPARE(zposting::mergeReceipts({}), 0); // nothing selected: nothing happens
        QCOMPARE(dumpDatabase(), untouched);

        QCOMPARE(zposting::mergeReceipts({c.fatRefNo, a.fatRefNo, b.fatRefNo}), c.fatRefNo);
        QString q = sql;
        q.replace(QLatin1String(":c"), QString::number(c.fatRefNo))
            .replace(QLatin1String(":s"), QString::number(c.stkRefNo))
            .replace(QLatin1String(":k"), QString::number(c.carRefNo));
        const double got = number(q);
        QVERIFY2(std::abs(got - expected) < 1e-9, qPrintable(QStringLiteral("%1: %2").arg(q).arg(got, 0, 'g', 12)));
        QCOMPARE(consistencyProblems(), QStringList());
    }

    // After the merge the books agree with themselves: whether the till then crashes, the
    // recalled receipt is cancelled (nothing more is written) or it is closed again,
    // which replaces the merged posting with one of the same lines.
    void mergedBooksAgreeWhateverFollows() {
        TestDb t;
        seedEmptyShop();
        const zposting::Posted a = sellPlusVat(1, 1, 0, QStringLiteral("P1"), QStringLiteral("P3"));
        const zposting::Posted b = sellPlusVat(2, 2, 0, QStringLiteral("P1"), QStringLiteral("P3"));
        const zposting::Posted c = sellPlusVat(3, 3, 10, QStringLiteral("P2"), QStringLiteral("P3"));
        QVERIFY2(integrityProblems().isEmpty(), qPrintable(integrityProblems().join(QLatin1Char('\n'))));
        const QString balancesBefore = balances();

        QCOMPARE(zposting::mergeReceipts({b.fatRefNo, c.fatRefNo, a.fatRefNo}), b.fatRefNo);
        QVERIFY2(integrityProblems().isEmpty(), qPrintable(integrityProblems().join(QLatin1Char('\n'))));
        QCOMPARE(balances(), balancesBefore);
        // A line's share of the total: its VAT base plus its VAT.
        const double lines = number(
            QStringLiteral("SELECT SUM(FATHARKDVMATRAH+FATHARKDVTUTAR) FROM FATHAR WHERE FATHARREFNO=%1")
                .arg(b.fatRefNo));
        QCOMPARE(consistencyProblems(), QStringList());
        QVERIFY(qFuzzyCompare(number(QStringLiteral("SELECT FATFISGENTOPLAM FROM FATFIS WHERE FATFISREFNO=%1")
                                         .arg(b.fatRefNo)),
                              lines));

        // Its close: the merged receipt's lines posted again, replacing the merge.
        zposting::Receipt all = threeLineSale();
        all.lines = zposting::loadReceiptLines(b.fatRefNo);
        all.totals = zcore::toplamHesapla(all.lines, false, {});
        all.customer = retailCustomer();
        zposting::postReceipt(all, {b.fatRefNo, 11});
        QVERIFY2(integrityProblems().isEmpty(), qPrintable(integrityProblems().join(QLatin1Char('\n'))));
        QCOMPARE(balances(), balancesBefore);
        QCOMPARE(count(QStringLiteral("SELECT COUNT(*) FROM FATFIS")), 1);
        QVERIFY(qFuzzyCompare(number(QStringLiteral("SELECT FATFISGENTOPLAM FROM FATFIS")), 392.7));
        QCOMPARE(consistencyProblems(), QStringList());
    }

    // Two returns merged stay credit: the account's credit total keeps both, its balance
    // stays lowered by both, and the books agree.
    void mergedReturnsStayOnTheCreditSide() {
        TestDb t;
        seedShop();
        auto giveBack = [](double q) {
            zposting::Receipt r = zposting::Receipt::salesReturn(4);
            r.lines = {threeLineSale().lines.at(0)};
            r.lines[0].miktar = q;
            r.totals = zcore::toplamHesapla(r.lines, true, {});
            r.customer = retailCustomer();
            r.depo = QStringLiteral("Merkez Depo");
            return zposting::postReceipt(r);
        };
        const zposting::Posted a = giveBack(1), b = giveBack(2);
        QCOMPARE(zposting::mergeReceipts({a.fatRefNo, b.fatRefNo}), a.fatRefNo);
        QCOMPARE(number(QStringLiteral("SELECT CARBORCTOP FROM CARKART WHERE CARKOD='120 0001'")), 1000.0);
        QCOMPARE(number(QStringLiteral("SELECT CARALACAKTOP FROM CARKART WHERE CARKOD='120 0001'")), 750.0);
        QCOMPARE(number(QStringLiteral("SELECT CARBAKIYE FROM CARKART WHERE CARKOD='120 0001'")), 250.0);
        QCOMPARE(number(QStringLiteral("SELECT CARFISALACAKTOP FROM CARFIS WHERE CARFISREFNO=%1").arg(a.carRefNo)),
                 150.0);
        QCOMPARE(consistencyProblems(), QStringList());
    }

    // Sales and returns are not one posting: such a merge changes nothing.
    void saleAndReturnAreNotMerged() {
        TestDb t;
        seedShop();
        const zposting::Posted a = sellPlusVat(1, 1, 0);
        zposting::Receipt r = zposting::Receipt::salesReturn(11);
        r.lines = threeLineSale().lines;
        r.totals = zcore::toplamHesapla(r.lines, true, {});
        r.customer = retailCustomer();
        r.depo = QStringLiteral("Merkez Depo");
        const zposting::Posted b = zposting::postReceipt(r);
        const QString before = dumpDatabase();
        QVERIFY_THROWS_EXCEPTION(zposting::PostingError, zposting::mergeReceipts({a.fatRefNo, b.fatRefNo}));
        QCOMPARE(dumpDatabase(), before);
    }

    // A receipt without a stock voucher (number 0) names no movements of its own: the
    // ERP's rows of voucher 0 are never moved or deleted by a merge.
    void mergeLeavesStockVoucherZeroAlone_data() {
        QTest::addColumn<bool>("targetWithout");
        QTest::newRow("target without stock voucher") << true;
        QTest::newRow("merged-away receipt without stock voucher") << false;
    }
    void mergeLeavesStockVoucherZeroAlone() {
        QFETCH(bool, targetWithout);
        TestDb t;
        seedShop();
        db().exec(
            QStringLiteral("INSERT INTO STKHAR (STKHARREFNO,STKHARSTKKOD,STKHARMIKTAR) VALUES (0,'A1',7)"));
        const zposting::Posted a = sell(1, 1), b = sell(2, 2);
        const zposting::Posted &without = targetWithout ? a : b;
        db().exec(QStringLiteral("DELETE FROM STKHAR WHERE STKHARREFNO=%1").arg(without.stkRefNo));
        db().exec(QStringLiteral("DELETE FROM STKFIS WHERE STKFISREFNO=%1").arg(without.stkRefNo));
        db().exec(
            QStringLiteral("UPDATE FATFIS SET FATFISSTKREFNO=0 WHERE FATFISREFNO=%1").arg(without.fatRefNo));

        QCOMPARE(zposting::mergeReceipts({a.fatRefNo, b.fatRefNo}), a.fatRefNo);
        QCOMPARE(count(QStringLiteral("SELECT COUNT(*) FROM STKHAR WHERE STKHARREFNO=0")), 1);
        QCOMPARE(number(QStringLiteral("SELECT STKHARMIKTAR FROM STKHAR WHERE STKHARREFNO=0")), 7.0);
        // The movements that exist stay with the merged receipt's stock voucher.
        const qint64 s = stkRef(a.fatRefNo);
        QCOMPARE(s, targetWithout ? b.stkRefNo : a.stkRefNo);
        QCOMPARE(count(QStringLiteral("SELECT COUNT(*) FROM STKHAR WHERE STKHARREFNO=%1").arg(s)), 2);
        QCOMPARE(count(QStringLiteral("SELECT COUNT(*) FROM STKFIS WHERE STKFISREFNO=%1").arg(s)), 1);
        QCOMPARE(count(QStringLiteral("SELECT COUNT(*) FROM FATHAR WHERE FATHARREFNO=%1").arg(a.fatRefNo)),
                 4);
    }

    void typeChangeLeavesTheLinesRetail() {
        TestDb t;
        seedShop();
        const zposting::Posted p = zposting::postReceipt(threeLineSale());
        zposting::changeReceiptType(p.fatRefNo, 3);
        QCOMPARE(count(QStringLiteral("SELECT FATFISTIPI FROM FATFIS WHERE FATFISREFNO=%1").arg(p.fatRefNo)),
                 3);
        QCOMPARE(count(QStringLiteral("SELECT COUNT(*) FROM FATHAR WHERE FATHARTIPI=11")), 3);
        QCOMPARE(count(QStringLiteral("SELECT COUNT(*) FROM STKHAR WHERE STKHARTIPI=11")), 3);
        // Deleted as what it is now: still everything it posted goes.
        const QString before = balances();
        QVERIFY(zposting::deleteReceipt(p.fatRefNo));
        QVERIFY(balances() != before);
        QCOMPARE(count(QStringLiteral("SELECT COUNT(*) FROM FATHAR")), 0);
        QCOMPARE(count(QStringLiteral("SELECT COUNT(*) FROM CARHAR")), 0);
    }

    // A failure at any statement of a command leaves the company file as it was, and the
    // one message carries the database's text.
    void failedCommandChangesNothing_data() {
        QTest::addColumn<QString>("command");
        QTest::addColumn<QString>("event");
        QTest::newRow("delete, stock balance") << "delete"
                                               << "UPDATE ON STKKART";
        QTest::newRow("delete, account total") << "delete"
                                               << "UPDATE ON CARKART";
        QTest::newRow("delete, last account row") << "delete"
                                                  << "DELETE ON CARHAR";
        QTest::newRow("merge, invoice lines") << "merge"
                                              << "UPDATE ON FATHAR";
        QTest::newRow("merge, stock voucher") << "merge"
                                              << "DELETE ON STKFIS";
        QTest::newRow("merge, account total") << "merge"
                                              << "UPDATE ON CARKART";
        QTest::newRow("merge, last account voucher") << "merge"
                                                     << "DELETE ON CARFIS";
        QTest::newRow("type change") << "type"
                                     << "UPDATE ON FATFIS";
    }
    void failedCommandChangesNothing() {
        QFETCH(QString, command);
        QFETCH(QString, event);
        TestDb t;
        seedShop();
        const zposting::Posted a = sell(1, 1), b = sell(2, 2), c = sell(3, 3);
        const QString before = dumpDatabase();
        db().exec(QStringLiteral(
                      "CREATE TEMP TRIGGER inject BEFORE %1 BEGIN SELECT RAISE(ABORT, 'yazma hatası'); END")
                      .arg(event));
        QString message;
        try {
            if (command == QLatin1String("delete")) {
                zposting::deleteReceipt(b.fatRefNo);
            } else if (command == QLatin1String("merge")) {
                zposting::mergeReceipts({c.fatRefNo, b.fatRefNo, a.fatRefNo});
            } else {
                zposting::changeReceiptType(b.fatRefNo, 3);
            }
        } catch (const zposting::PostingError &e) {
            message = e.message();
        }
        db().exec(QStringLiteral("DROP TRIGGER temp.inject"));
        QVERIFY2(message.contains(QStringLiteral("yazma hatası")), qPrintable(message));
        QCOMPARE(dumpDatabase(), before);
    }
};

ZTEST(TestMovements)
#include "tst_movements.moc"
