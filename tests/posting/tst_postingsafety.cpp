// What a posting must never do: leave half of itself behind, keep another writer's
// number, lower a balance twice, or miss its own pending posting.
#include "Database.h"
#include "Posting.h"
#include "postingfixture.h"
#include "testdb.h"
#include "ztest.h"

#include <QSqlQuery>

using namespace fixture;

class TestPostingSafety : public QObject {
    Q_OBJECT

    static zdb::Database &db() { return zdb::Database::instance(); }

    // A statement that fails as the database would, from a trigger that lives only on
    // this connection.
    static void failOn(const QString &event, const QString &when, const QString &message) {
        db().exec(
            QStringLiteral("CREATE TEMP TRIGGER inject BEFORE %1 %2 BEGIN SELECT RAISE(ABORT, '%3'); END")
                .arg(event, when.isEmpty() ? QString() : QStringLiteral("WHEN ") + when, message));
    }

private slots:
    // A failure anywhere in a closing command, the undo of its pending posting
    // included, leaves the company file as it was, byte for byte.
    void failureLeavesTheDatabaseAsItWas_data() {
        QTest::addColumn<QString>("event");
        QTest::addColumn<QString>("when");
        QTest::addColumn<bool>("withPending");
        QTest::newRow("second invoice line")
            << QStringLiteral("INSERT ON FATHAR") << QStringLiteral("NEW.FATHARSIRANO=2") << false;
        QTest::newRow("third stock movement")
            << QStringLiteral("INSERT ON STKHAR") << QStringLiteral("NEW.STKHARSIRANO=3") << false;
        QTest::newRow("new month row") << QStringLiteral("INSERT ON STKMIZDEGER") << QString() << false;
        QTest::newRow("warehouse balance") << QStringLiteral("UPDATE ON DEPSTKKART") << QString() << false;
        QTest::newRow("account movement") << QStringLiteral("INSERT ON CARHAR") << QString() << false;
        QTest::newRow("account total") << QStringLiteral("UPDATE ON CARKART") << QString() << false;
        QTest::newRow("stock voucher") << QStringLiteral("INSERT ON STKFIS") << QString() << false;
        QTest::newRow("stock counter, last statement")
            << QStringLiteral("UPDATE ON HARREFNO") << QStringLiteral("NEW.HARREFMODUL='1'") << false;
        QTest::newRow("stock voucher after undoing the pending posting")
            << QStringLiteral("INSERT ON STKFIS") << QString() << true;
        QTest::newRow("deletes of the undo") << QStringLiteral("DELETE ON CARHAR") << QString() << true;
    }
    void failureLeavesTheDatabaseAsItWasThroughOdbc_data() { failureLeavesTheDatabaseAsItWas_data(); }
    // The same on the ODBC connection, where the transaction is the driver's (as with SQL
    // Server), not BEGIN IMMEDIATE.
    void failureLeavesTheDatabaseAsItWasThroughOdbc() { checkFailureRollsBack(true); }
    void failureLeavesTheDatabaseAsItWas() { checkFailureRollsBack(false); }

private:
    void checkFailureRollsBack(bool odbc) {
        QFETCH(QString, event);
        QFETCH(QString, when);
        QFETCH(bool, withPending);
        TestDb t;
        seedShop();
        if (odbc) {
            QVERIFY(openThroughOdbc(t));
        }
        zposting::Pending pending;
        if (withPending) {
            pending = zposting::postReceipt(threeLineSale()).pending();
        }
        const QString before = dumpDatabase();
        const QByteArray hash = fileHash(t.companyFile());
        QVERIFY(!hash.isEmpty());
        failOn(event, when, QStringLiteral("yazma hatası"));
        zposting::Receipt r = threeLineSale();
        r.lines[0].miktar = 5;
        r.totals = zcore::toplamHesapla(r.lines, true, {});
        QString message;
        try {
            zposting::postReceipt(r, pending);
        } catch (const zposting::PostingError &e) {
            message = e.message();
            QVERIFY(!e.duplicateInvoiceNo());
        }
        QVERIFY2(message.contains(QStringLiteral("yazma hatası")), qPrintable(message));
        db().exec(QStringLiteral("DROP TRIGGER temp.inject"));
        QCOMPARE(dumpDatabase(), before);
        QCOMPARE(fileHash(t.companyFile()), hash);
        // The next try goes through, replacing the pending posting.
        zposting::postReceipt(r, pending);
        QCOMPARE(count(QStringLiteral("SELECT COUNT(*) FROM FATFIS WHERE FATFISTIPI=11")), 1);
    }

private slots:
    // Another writer took the invoice number: the cashier sees the header message, the
    // ERP's invoice counter moves on by one, and nothing of the command stays; any
    // other header failure stops the posting the same way, counter untouched.
    void headerFailureStopsTheWholePosting_data() {
        QTest::addColumn<QString>("error");
        QTest::addColumn<bool>("duplicate");
        QTest::addColumn<int>("counter");
        QTest::newRow("duplicate key, SQLite")
            << QStringLiteral("UNIQUE constraint failed: FATFIS.FATFISREFNO") << true << 2;
        QTest::newRow("duplicate key, SQL Server through ODBC")
            << QStringLiteral(
                   "[Microsoft][ODBC Driver 17 for SQL Server][SQL Server]Cannot insert duplicate key row "
                   "in object 'dbo.FATFIS' with unique index 'UX_FATFIS_REFNO'.")
            << true << 2;
        QTest::newRow("other failure")
            << QStringLiteral("String or binary data would be truncated.") << false << 1;
    }
    void headerFailureStopsTheWholePosting() {
        QFETCH(QString, error);
        QFETCH(bool, duplicate);
        QFETCH(int, counter);
        TestDb t;
        seedShop();
        const zposting::Pending pending = zposting::postReceipt(threeLineSale()).pending();
        db().exec(QStringLiteral("UPDATE HARREFNO SET HARREFDEGER=1 WHERE HARREFMODUL='3'"));
        const QString before = dumpDatabase();
        failOn(QStringLiteral("INSERT ON FATFIS"), QString(),
               QString(error).replace(QLatin1Char('\''), QStringLiteral("''")));
        QString message;
        bool reportedDuplicate = !duplicate;
        try {
            zposting::postReceipt(threeLineSale(), pending);
        } catch (const zposting::PostingError &e) {
            message = e.message();
            reportedDuplicate = e.duplicateInvoiceNo();
        }
        QVERIFY2(message.startsWith(QStringLiteral("Hata oluştu Kayıt Yapılamadı. \rHata:")),
                 qPrintable(message));
        QVERIFY2(message.endsWith(error), qPrintable(message));
        QCOMPARE(reportedDuplicate, duplicate);
        db().exec(QStringLiteral("DROP TRIGGER temp.inject"));
        QCOMPARE(count(QStringLiteral("SELECT HARREFDEGER FROM HARREFNO WHERE HARREFMODUL='3'")), counter);
        db().exec(QStringLiteral("UPDATE HARREFNO SET HARREFDEGER=1 WHERE HARREFMODUL='3'"));
        QCOMPARE(dumpDatabase(), before);
    }

    // A corrected receipt (undo of the pending posting, then the new one) leaves every
    // balance as a single posting of the corrected receipt does.
    void undoAndRepostEqualsOnePosting_data() {
        QTest::addColumn<bool>("iade");
        QTest::newRow("sale") << false;
        QTest::newRow("return") << true;
    }
    void undoAndRepostEqualsOnePosting() {
        QFETCH(bool, iade);
        auto receipt = [&](bool changed) {
            zposting::Receipt r = threeLineSale();
            if (iade) {
                const zposting::Receipt ret = zposting::Receipt::salesReturn(4);
                r.belgeTipi = ret.belgeTipi;
                r.iade = ret.iade;
                r.gc = ret.gc;
                r.stokFisTipi = ret.stokFisTipi;
            }
            if (changed) {
                r.lines[0].miktar = 7;
                r.lines.removeAt(2);
                r.totals = zcore::toplamHesapla(r.lines, true, {});
            }
            return r;
        };
        // Month and warehouse rows, once created, stay even at 0; only what they hold counts.
        auto balances = [] {
            db().exec(QStringLiteral("DELETE FROM STKMIZDEGER WHERE STKBORC=0 AND STKALACAK=0"));
            db().exec(QStringLiteral("DELETE FROM DEPSTKKART WHERE DEPSTKBAKIYE=0"));
            return dumpBalances();
        };
        QString once, twice;
        {
            TestDb t;
            seedShop();
            zposting::postReceipt(receipt(true));
            once = balances();
        }
        {
            TestDb t;
            seedShop();
            const zposting::Posted first = zposting::postReceipt(receipt(false));
            const zposting::Posted second = zposting::postReceipt(receipt(true), first.pending());
            QCOMPARE(second.fatRefNo, first.fatRefNo); // nothing came in between
            QCOMPARE(count(QStringLiteral("SELECT COUNT(*) FROM FATHAR")), 2);
            twice = balances();
            QCOMPARE(consistencyProblems(), QStringList());
        }
        QCOMPARE(twice, once);
    }

    // The receipt's identity is recorded with its posting, in the same transaction: a
    // receipt posted again under the same identity without knowing its number (a journal
    // brought back after a crash) replaces that posting; the undo forgets the identity.
    void receiptIdentityIsPostedOnce() {
        TestDb t;
        seedShop();
        zposting::Receipt r = threeLineSale();
        r.kimlik = QStringLiteral("0f8fad5b-d9cb-469f-a165-70867728950e");
        QVERIFY(!zposting::findPostedSale(r.kimlik));
        const QString balancesAfterOne = [&] {
            const zposting::Posted p = zposting::postReceipt(r);
            const std::optional<zposting::PostedSale> found = zposting::findPostedSale(r.kimlik);
            [&] {
                QVERIFY(found);
                QCOMPARE(found->fatRefNo, p.fatRefNo);
                QCOMPARE(found->tipi, 11);
                QVERIFY(!found->yazarKasa);
            }();
            return dumpBalances();
        }();
        r.yazarKasa = true;
        const zposting::Posted again = zposting::postReceipt(r); // nothing pending as far as it knows
        QCOMPARE(count(QStringLiteral("SELECT COUNT(*) FROM FATFIS WHERE FATFISTIPI=11")), 1);
        QCOMPARE(count(QStringLiteral("SELECT COUNT(*) FROM FATHAR")), 3);
        QCOMPARE(count(QStringLiteral("SELECT COUNT(*) FROM CARHAR")), 1);
        QCOMPARE(dumpBalances(), balancesAfterOne);
        QCOMPARE(count(QStringLiteral("SELECT COUNT(*) FROM ZADORUVO_SATIS")), 1);
        QCOMPARE(zposting::findPostedSale(r.kimlik)->fatRefNo, again.fatRefNo);
        QVERIFY(zposting::findPostedSale(r.kimlik)->yazarKasa);

        // A refused fiscal hand-over takes the posting back: the receipt is not posted.
        zposting::undoPostedReceipt(again.pending());
        QVERIFY(!zposting::findPostedSale(r.kimlik));
        QCOMPARE(count(QStringLiteral("SELECT COUNT(*) FROM ZADORUVO_SATIS")), 0);
    }

    // The undo finds the till's own pending posting whatever type it was posted with,
    // and gives back every balance, the warehouse's included.
    void undoRemovesThePendingPostingOfAnyType_data() {
        QTest::addColumn<int>("tipi");
        QTest::addColumn<bool>("iade");
        QTest::newRow("retail receipt 11") << 11 << false;
        QTest::newRow("sales invoice 3") << 3 << false;
        QTest::newRow("return 4") << 4 << true;
    }
    void undoRemovesThePendingPostingOfAnyType() {
        QFETCH(int, tipi);
        QFETCH(bool, iade);
        TestDb t;
        seedShop();
        // Cash vouchers of the ERP; the till's postings reference none (0).
        db().exec(QStringLiteral("INSERT INTO KASAFIS (KASFISREFNO,KASFISTIPI) VALUES (0,1),(500,1)"));
        db().exec(QStringLiteral("INSERT INTO KASAHAR (KASHARREFNO,KASHARTIPI) VALUES (0,1),(500,1)"));
        const QString before = dumpBalances();
        zposting::Receipt r = threeLineSale();
        if (iade) {
            r = zposting::Receipt::salesReturn(tipi);
            const zposting::Receipt s = threeLineSale();
            r.lines = s.lines;
            r.totals = s.totals;
            r.customer = s.customer;
            r.depo = s.depo;
        }
        r.belgeTipi = tipi;
        const zposting::Posted p = zposting::postReceipt(r);
        QVERIFY(dumpBalances() != before);
        // The movements browser's recall looks for retail receipts only.
        if (tipi != 11) {
            zposting::undoPostedReceipt({p.fatRefNo, 11});
            QCOMPARE(count(QStringLiteral("SELECT COUNT(*) FROM FATFIS WHERE FATFISREFNO=77")), 1);
        }
        zposting::undoPostedReceipt({0, tipi});
        zposting::undoPostedReceipt(p.pending());
        for (const char *sql :
             {"SELECT COUNT(*) FROM FATFIS WHERE FATFISREFNO=77", "SELECT COUNT(*) FROM FATHAR",
              "SELECT COUNT(*) FROM STKHAR", "SELECT COUNT(*) FROM STKFIS WHERE STKFISREFNO=500",
              "SELECT COUNT(*) FROM CARFIS WHERE CARFISREFNO=40", "SELECT COUNT(*) FROM CARHAR"}) {
            QVERIFY2(count(QLatin1String(sql)) == 0, sql);
        }
        QCOMPARE(count(QStringLiteral("SELECT COUNT(*) FROM KASAFIS")), 2);
        QCOMPARE(count(QStringLiteral("SELECT COUNT(*) FROM KASAHAR")), 2);
        // Rows created on demand stay, at 0.
        QCOMPARE(number(QStringLiteral("SELECT STKBAKIYE FROM STKKART WHERE STKKOD='A1'")), 10.0);
        QCOMPARE(number(QStringLiteral("SELECT DEPSTKBAKIYE FROM DEPSTKKART WHERE DEPSTKSTKKOD='A1'")), 10.0);
        QCOMPARE(number(QStringLiteral("SELECT DEPSTKBAKIYE FROM DEPSTKKART WHERE DEPSTKSTKKOD='C3'")), 0.0);
        QCOMPARE(number(QStringLiteral("SELECT STKBORC+STKALACAK FROM STKMIZDEGER WHERE STKKOD='C3'")), 0.0);
        QCOMPARE(number(QStringLiteral("SELECT STKBORC FROM STKMIZDEGER WHERE STKKOD='B2'")), 1.0);
        QCOMPARE(number(QStringLiteral("SELECT STKALACAK FROM STKMIZDEGER WHERE STKKOD='B2'")), 2.0);
        QCOMPARE(number(QStringLiteral("SELECT CARBORCTOP FROM CARKART WHERE CARKOD='120 0001'")), 1000.0);
        QCOMPARE(number(QStringLiteral("SELECT CARBAKIYE FROM CARKART WHERE CARKOD='120 0001'")), 400.0);
    }

    // A receipt posted last month: its undo corrects last month's row, not this one's.
    void undoOfLastMonthsReceiptCorrectsThatMonth() {
        TestDb t;
        seedShop();
        const zposting::Posted p = zposting::postReceipt(threeLineSale());
        const QDate last = QDate::currentDate().addMonths(-1);
        // As if posted then: the lines dated last month, their month totals there.
        db().exec(QStringLiteral("UPDATE FATHAR SET FATHARTAR='%1'").arg(last.toString(Qt::ISODate)));
        db().exec(QStringLiteral("UPDATE STKMIZDEGER SET STKYIL=%1, STKAY=%2 WHERE STKKOD='A1'")
                      .arg(last.year())
                      .arg(last.month()));
        db().exec(
            QStringLiteral("INSERT INTO STKMIZDEGER (STKKOD,STKYIL,STKAY,STKRAKTIP,STKDEPO,STKBORC) VALUES "
                           "('A1',YEAR(GETDATE()),MONTH(GETDATE()),1,'Merkez Depo',4)"));
        zposting::undoPostedReceipt(p.pending());
        QCOMPARE(number(QStringLiteral("SELECT STKBORC FROM STKMIZDEGER WHERE STKKOD='A1' AND STKAY=%1")
                            .arg(last.month())),
                 0.0);
        QCOMPARE(number(QStringLiteral("SELECT STKBORC FROM STKMIZDEGER WHERE STKKOD='A1' AND STKAY=%1")
                            .arg(QDate::currentDate().month())),
                 4.0);
    }

    // A receipt dated just before midnight at a month's end books that month's totals
    // with its lines, and its undo takes them off the same row.
    void postingAtMonthEndBooksTheMonthOfItsLines() {
        TestDb t;
        seedShop();
        zposting::Receipt r = threeLineSale();
        const QDate today = QDate::currentDate();
        const QDate monthEnd = QDate(today.year(), today.month(), 1).addDays(-1);
        r.zaman = QDateTime(monthEnd, QTime(23, 59, 59));
        const zposting::Posted p = zposting::postReceipt(r);
        const QString a1 = QStringLiteral("SELECT COALESCE(SUM(STKBORC),0) FROM STKMIZDEGER WHERE STKKOD='A1' AND "
                                          "STKYIL=%1 AND STKAY=%2");
        const QString lastMonth = a1.arg(monthEnd.year()).arg(monthEnd.month());
        const QString thisMonth = a1.arg(today.year()).arg(today.month());
        double sold = 0;
        for (const zcore::SaleLine &l : r.lines) {
            sold += l.kod == QLatin1String("A1") ? l.miktar : 0;
        }
        QVERIFY(sold > 0);
        QCOMPARE(number(lastMonth), sold);
        QCOMPARE(number(thisMonth), 0.0);
        zposting::undoPostedReceipt(p.pending());
        QCOMPARE(number(lastMonth), 0.0);
        QCOMPARE(number(thisMonth), 0.0);
    }

    // A production ERP has no FATHARID, STKHARID, CARHARID or KASHARID: posting, undo and
    // reload work without them.
    void worksWithoutTheHelperKeyColumns() {
        TestDb t;
        for (const char *table : {"FATHAR", "STKHAR", "CARHAR", "KASAHAR"}) {
            const QString name = QLatin1String(table);
            QString create =
                db().scalar(QStringLiteral("SELECT sql FROM sqlite_master WHERE name='%1'").arg(name))
                    .toString();
            QStringList indexes;
            QSqlQuery q =
                db().exec(QStringLiteral("SELECT sql FROM sqlite_master WHERE type='index' AND tbl_name='%1'")
                              .arg(name));
            while (q.next()) {
                indexes << q.value(0).toString();
            }
            q.finish();
            create.replace(QRegularExpression(QStringLiteral(",\\s*\\w+ID\\s+INTEGER PRIMARY KEY")),
                           QString());
            QVERIFY(!create.contains(QStringLiteral("PRIMARY KEY")));
            db().exec(QStringLiteral("DROP TABLE ") + name);
            db().exec(create);
            for (const QString &i : indexes) {
                db().exec(i);
            }
        }
        seedShop();
        const zposting::Posted p = zposting::postReceipt(threeLineSale());
        QCOMPARE(zposting::loadReceiptLines(p.fatRefNo).size(), 3);
        const zposting::Posted again = zposting::postReceipt(threeLineSale(), p.pending());
        QCOMPARE(again.fatRefNo, p.fatRefNo);
        zposting::undoPostedReceipt(again.pending());
        QCOMPARE(count(QStringLiteral("SELECT COUNT(*) FROM FATHAR")), 0);
        QCOMPARE(number(QStringLiteral("SELECT STKBAKIYE FROM STKKART WHERE STKKOD='A1'")), 10.0);
    }
};

ZTEST(TestPostingSafety)
#include "tst_postingsafety.moc"
