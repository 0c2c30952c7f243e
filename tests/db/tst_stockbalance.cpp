// The stock balance the product queries read on the embedded database: the table the
// STKHAR triggers keep must hold what the movements add up to, whoever writes them,
// and an older database without it must get it filled.
#include "Database.h"
#include "ErpSchema.h"
#include "ProductLookup.h"
#include "testdb.h"
#include "ztest.h"

#include <QSqlQuery>

using namespace zdb;

namespace {
// The warehouse that scanned() passes to the product lookup and that most movements name; rows for
// any other warehouse must stay out of P1's balance here.
const QString kDepo = QStringLiteral("Merkez Depo");

// Two stock cards for the movements and the lookup to hang on. P2 is the other product whose
// movements must not reach P1's balance.
void products(const TestDb &db) {
    db.exec({QStringLiteral(
                 "INSERT INTO STKKART (STKKOD,STKCINSI,STKBIRIM,STKGENKDVNO) VALUES ('P1','UN','ADET',1)"),
             QStringLiteral(
                 "INSERT INTO STKKART (STKKOD,STKCINSI,STKBIRIM,STKGENKDVNO) VALUES ('P2','SU','ADET',1)")});
}

// Builds the INSERT text for one movement without running it. gc is the direction flag: summed()
// adds rows with 1, subtracts rows with 2 and ignores any other value. kod and depo go between
// quotes unescaped, so they must hold no apostrophe. The quantity is written with 17 significant
// digits, so 0.125 or 0.1 reaches the database as the same double the test expects.
QString movement(const QString &kod, const QString &depo, int gc, double qty, int iade = 0) {
    return QStringLiteral(
               "INSERT INTO STKHAR (STKHARSTKKOD,STKHARANADEPO,STKHARGCFLAG,STKHARMIKTAR,STKHARIADE) "
               "VALUES ('%1','%2',%3,%4,%5)")
        .arg(kod, depo)
        .arg(gc)
        .arg(qty, 0, 'g', 17)
        .arg(iade);
}

// The balance as the product query computes it from the movements themselves.
double summed(const QString &kod, const QString &depo) {
    // Inbound sum minus outbound sum, each wrapped in ISNULL(...,0) so a key with no rows gives 0
    // rather than NULL. Each placeholder occurrence has its own name (k1/k2, d1/d2). Example: in
    // 10, out 2.5 and out 0.125 gives 10 - 2.625 = 7.375.
    return Database::instance()
        .scalar(QStringLiteral(
                    "SELECT (select ISNULL(SUM(STKHARMIKTAR),0) from STKHAR WHERE STKHARSTKKOD=:k1 AND "
                    "STKHARANADEPO=:d1 AND STKHARGCFLAG=1)-(select ISNULL(SUM(STKHARMIKTAR),0) from "
                    "STKHAR WHERE STKHARSTKKOD=:k2 AND STKHARANADEPO=:d2 AND STKHARGCFLAG=2)"),
                {{QStringLiteral("k1"), kod},
                 {QStringLiteral("k2"), kod},
                 {QStringLiteral("d1"), depo},
                 {QStringLiteral("d2"), depo}})
        .toDouble();
}

// Keys whose stored sum or count differs from the movements', in either direction.
int mismatches() {
    // Two counts are added. The first counts balance rows with no STKHAR group of the same
    // product, warehouse and flag whose sum is within 1e-9 and whose row count equals STKHARADET.
    // The second counts groups that have no balance row. A row left behind after its movements are
    // deleted falls in the first count. Flag 0 groups need a row too, since the grouping takes
    // every flag.
    return Database::instance()
        .scalar(QStringLiteral(
            "SELECT (SELECT COUNT(*) FROM STKHARBAKIYE B WHERE NOT EXISTS (SELECT 1 FROM (SELECT "
            "STKHARSTKKOD K,STKHARANADEPO D,STKHARGCFLAG G,SUM(STKHARMIKTAR) S,COUNT(*) N FROM STKHAR "
            "GROUP BY 1,2,3) H WHERE H.K=B.STKHARSTKKOD AND H.D=B.STKHARANADEPO AND H.G=B.STKHARGCFLAG "
            "AND ABS(H.S-B.STKHARMIKTAR)<1e-9 AND H.N=B.STKHARADET))+(SELECT COUNT(*) FROM (SELECT "
            "DISTINCT STKHARSTKKOD K,STKHARANADEPO D,STKHARGCFLAG G FROM STKHAR) H WHERE NOT EXISTS "
            "(SELECT 1 FROM STKHARBAKIYE B WHERE H.K=B.STKHARSTKKOD AND H.D=B.STKHARANADEPO AND "
            "H.G=B.STKHARGCFLAG))"))
        .toInt();
}

// The quantity of the first row the product lookup returns. -1e9 stands for "not found", so a
// missing product cannot pass as a balance of 0.
double scanned(const QString &kod) {
    const QList<ProductRow> rows = lookupProducts(kDepo, kod);
    return rows.isEmpty() ? -1e9 : rows.first().miktar;
}

// Closes the connection and opens the file again, so the checks done at opening run on it
// (rebuilding the balance table and triggers). Then Database takes the new connection under the
// same name, so later exec() and scalar() calls use it.
void reopen(const TestDb &db) {
    Database::instance().close();
    openEmbeddedErp(Database::connectionName(), db.companyFile(), db.masterFile(),
                    QStringLiteral("VIRIZ_ODOZIZE8"), false);
    Database::instance().adoptConnection(Engine::SQLite, QStringLiteral("VIRIZ_ODOZIZE8"));
}
} // namespace

class TestStockBalance : public QObject {
    Q_OBJECT

private slots:
    // Each row pairs a script with what splitSqlScript must return: statements trimmed and without
    // their closing semicolon.
    void splitterKeepsTriggerBodies_data() {
        QTest::addColumn<QString>("script");
        QTest::addColumn<QStringList>("statements");
        QTest::newRow("plain") << QStringLiteral("SELECT 1; SELECT 2;")
                               << QStringList{QStringLiteral("SELECT 1"), QStringLiteral("SELECT 2")};
        // The semicolons inside BEGIN...END stay in the trigger's statement, and CASE...END does
        // not close the body. The "-- x;" comment is cut up to the line end, but the newline
        // stays, hence "DELETE FROM B; \n".
        QTest::newRow("trigger body")
            << QStringLiteral("CREATE TRIGGER T AFTER INSERT ON A\nBEGIN\n  DELETE FROM B; -- x;\n  "
                              "UPDATE C SET D = CASE WHEN 1 THEN 2 END;\nEND;\nSELECT 3;")
            << QStringList{QStringLiteral("CREATE TRIGGER T AFTER INSERT ON A\nBEGIN\n  DELETE FROM B; \n  "
                                          "UPDATE C SET D = CASE WHEN 1 THEN 2 END;\nEND"),
                           QStringLiteral("SELECT 3")};
        // An END inside a quoted text or inside a longer name such as BACKEND does not end the
        // trigger body. Keywords are matched in either case.
        QTest::newRow("END in quotes and names")
            << QStringLiteral(
                   "create temp trigger T after delete on A begin select 'END;'; select BACKEND; end; "
                   "SELECT 4")
            << QStringList{
                   QStringLiteral(
                       "create temp trigger T after delete on A begin select 'END;'; select BACKEND; end"),
                   QStringLiteral("SELECT 4")};
        // BEGIN only opens a body after CREATE TRIGGER; here BEGIN TRANSACTION is an ordinary
        // statement ending at its semicolon.
        QTest::newRow("BEGIN outside a trigger")
            << QStringLiteral("BEGIN TRANSACTION; SELECT CASE WHEN 1 THEN 2 END; COMMIT;")
            << QStringList{QStringLiteral("BEGIN TRANSACTION"),
                           QStringLiteral("SELECT CASE WHEN 1 THEN 2 END"), QStringLiteral("COMMIT")};
    }
    void splitterKeepsTriggerBodies() {
        QFETCH(QString, script);
        QFETCH(QStringList, statements);
        QCOMPARE(splitSqlScript(script), statements);
    }

    // Each case writes movements the way some writer does and expects P1's balance in
    // the till's warehouse.
    void balanceFollowsTheMovements_data() {
        // Each row's writes run in order on a fresh database that holds P1 and P2.
        QTest::addColumn<QStringList>("writes");
        QTest::addColumn<double>("expected");
        const QString in10 = movement(QStringLiteral("P1"), kDepo, 1, 10);
        QTest::newRow("no movement") << QStringList{} << 0.0;
        // 10 - 2.5 - 0.125 = 7.375. Every value is exact in binary, so the doubles compare equal.
        QTest::newRow("purchase and sales")
            << QStringList{in10, movement(QStringLiteral("P1"), kDepo, 2, 2.5),
                           movement(QStringLiteral("P1"), kDepo, 2, 0.125)}
            << 7.375;
        // A return (iade 1) with flag 1 counts as inbound like any other: 10 - 3 + 1 = 8.
        QTest::newRow("sale return comes back in")
            << QStringList{in10, movement(QStringLiteral("P1"), kDepo, 2, 3),
                           movement(QStringLiteral("P1"), kDepo, 1, 1, 1)}
            << 8.0;
        // Only in10 counts: the other warehouse, the other product and flag 0 stay out, giving 10.
        QTest::newRow("other warehouse and product, flag 0 not counted")
            << QStringList{in10, movement(QStringLiteral("P1"), QStringLiteral("DIŞ DEPO"), 2, 4),
                           movement(QStringLiteral("P2"), kDepo, 2, 5),
                           movement(QStringLiteral("P1"), kDepo, 0, 6)}
            << 10.0;
        QTest::newRow("deleted movement")
            << QStringList{in10, movement(QStringLiteral("P1"), kDepo, 2, 3),
                           QStringLiteral("DELETE FROM STKHAR WHERE STKHARGCFLAG=2")}
            << 10.0;
        // Deleting every movement must also remove the balance rows. A row left with a zero count
        // would match no STKHAR group, and mismatches() would count it.
        QTest::newRow("every movement deleted")
            << QStringList{in10, movement(QStringLiteral("P1"), kDepo, 2, 0.1),
                           movement(QStringLiteral("P1"), kDepo, 2, 0.2),
                           QStringLiteral("DELETE FROM STKHAR")}
            << 0.0;
        // The trigger must take out the old quantity and add the new one: 10 - 4.5 = 5.5.
        QTest::newRow("updated quantity")
            << QStringList{in10, movement(QStringLiteral("P1"), kDepo, 2, 3),
                           QStringLiteral("UPDATE STKHAR SET STKHARMIKTAR=4.5 WHERE STKHARGCFLAG=2")}
            << 5.5;
        // The 3 moves from inbound to outbound, so P1 goes from 13 to 10 - 3 = 7.
        QTest::newRow("updated direction")
            << QStringList{in10, movement(QStringLiteral("P1"), kDepo, 1, 3),
                           QStringLiteral("UPDATE STKHAR SET STKHARGCFLAG=2 WHERE STKHARMIKTAR=3")}
            << 7.0;
        // The 3 now belongs to P2 and the 10 to DIŞ DEPO, so P1 has nothing in kDepo. P2 then has
        // 3 there, checked by the last comparison of the test.
        QTest::newRow("moved to another product and warehouse")
            << QStringList{in10, movement(QStringLiteral("P1"), kDepo, 1, 3),
                           QStringLiteral("UPDATE STKHAR SET STKHARSTKKOD='P2' WHERE STKHARMIKTAR=3"),
                           QStringLiteral("UPDATE STKHAR SET STKHARANADEPO='DIŞ DEPO' WHERE STKHARMIKTAR=10")}
            << 0.0;
        // An update touching no key or quantity column leaves the balance at 10.
        QTest::newRow("update of other columns")
            << QStringList{in10, QStringLiteral("UPDATE STKHAR SET STKHARFIYAT=9")} << 10.0;
    }
    // Four checks run in order: the stored table matches the movements, the movements add up to
    // the expected value, the lookup shows that value, and P2's lookup agrees with P2's own sum.
    void balanceFollowsTheMovements() {
        QFETCH(QStringList, writes);
        QFETCH(double, expected);
        TestDb db;
        QVERIFY(db.ok());
        products(db);
        db.exec(writes);
        QCOMPARE(mismatches(), 0);
        QCOMPARE(summed(QStringLiteral("P1"), kDepo), expected);
        QCOMPARE(scanned(QStringLiteral("P1")), expected);
        QCOMPARE(scanned(QStringLiteral("P2")), summed(QStringLiteral("P2"), kDepo));
    }

    // A posting rolled back leaves no trace in the balance either.
    void rolledBackPostingLeavesTheBalance() {
        TestDb db;
        QVERIFY(db.ok());
        products(db);
        db.exec(movement(QStringLiteral("P1"), kDepo, 1, 10));
        // The transaction is begun on the connection Database::instance() hands out, the one the
        // later writes and lookups use.
        QSqlDatabase c = Database::instance().db();
        QVERIFY(c.transaction());
        db.exec(movement(QStringLiteral("P1"), kDepo, 2, 4));
        // Inside the open transaction the lookup already sees the trigger's change: 10 - 4 = 6.
        QCOMPARE(scanned(QStringLiteral("P1")), 6.0);
        QVERIFY(c.rollback());
        // The rollback undoes the balance change together with the movement, back to 10.
        QCOMPARE(scanned(QStringLiteral("P1")), 10.0);
        QCOMPARE(mismatches(), 0);
    }

    // A database made before the balance table, or one that lost a trigger and with it
    // movements, gets the table rebuilt from STKHAR at opening; later writes keep it.
    void olderDatabaseGetsTheBalance_data() {
        // The damage runs after two movements and before two more. The later movements are
        // therefore written without the balance being kept.
        QTest::addColumn<QStringList>("damage");
        QTest::newRow("no table") << QStringList{QStringLiteral("DROP TRIGGER TR_STKHAR_BAKIYE_INSERT"),
                                                 QStringLiteral("DROP TRIGGER TR_STKHAR_BAKIYE_DELETE"),
                                                 QStringLiteral("DROP TRIGGER TR_STKHAR_BAKIYE_UPDATE"),
                                                 QStringLiteral("DROP TABLE STKHARBAKIYE")};
        // The table stays but misses the two later inserts, so it holds stale sums that the
        // opening must notice and rebuild.
        QTest::newRow("a trigger missing")
            << QStringList{QStringLiteral("DROP TRIGGER TR_STKHAR_BAKIYE_INSERT")};
    }
    void olderDatabaseGetsTheBalance() {
        QFETCH(QStringList, damage);
        TestDb db;
        QVERIFY(db.ok());
        products(db);
        db.exec(
            {movement(QStringLiteral("P1"), kDepo, 1, 10), movement(QStringLiteral("P1"), kDepo, 2, 1.5)});
        db.exec(damage);
        db.exec({movement(QStringLiteral("P1"), kDepo, 2, 2), movement(QStringLiteral("P2"), kDepo, 1, 7)});
        reopen(db);
        // The opening has made all three triggers again.
        QCOMPARE(Database::instance()
                     .scalar(QStringLiteral(
                         "SELECT COUNT(*) FROM sqlite_master WHERE name LIKE 'TR_STKHAR_BAKIYE_%'"))
                     .toInt(),
                 3);
        QCOMPARE(mismatches(), 0);
        // The rebuild counts every movement, including those written while the damage was in
        // place: 10 - 1.5 - 2 = 6.5.
        QCOMPARE(scanned(QStringLiteral("P1")), 6.5);
        QCOMPARE(scanned(QStringLiteral("P2")), 7.0);
        // A write after the reopening is kept by the restored triggers: 6.5 - 0.5 = 6.
        db.exec(movement(QStringLiteral("P1"), kDepo, 2, 0.5));
        QCOMPARE(scanned(QStringLiteral("P1")), 6.0);
        QCOMPARE(mismatches(), 0);
    }
};

ZTEST(TestStockBalance)
#include "tst_stockbalance.moc"
