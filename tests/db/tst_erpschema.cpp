// The embedded ERP: schema, demo shop and the indexes the till's searches rely on.
#include "ErpColumns.h"
#include "ErpSchema.h"
#include "ztest.h"

#include <QCryptographicHash>
#include <QSet>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QTemporaryDir>

namespace {

// Name under which the master file is attached and which is passed to createErpSchema and
// fillDemoData; the queries below spell the same schema name out literally, so the two must stay
// equal.
const QString kMaster = QStringLiteral("VIRIZ_ODOZIZE8");

// Company file with the master file attached under the master's name, as the program opens them.
QSqlDatabase openErp(const QString &connection, const QString &dir) {
    // Each caller passes its own connection name, so the shared database and the one built in
    // demoIsDeterministic can be open at the same time.
    QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), connection);
    db.setDatabaseName(dir + QStringLiteral("/VODIR_EZUZ_2020.sqlite"));
    // On failure the handle comes back unopened; initTestCase checks isOpen and reports lastError.
    if (!db.open()) {
        return db;
    }
    QSqlQuery q(db);
    // A schema name cannot be bound, so it is put into the statement text, while the file path
    // goes in as a bound value.
    q.prepare(QStringLiteral("ATTACH DATABASE :f AS \"%1\"").arg(kMaster));
    q.bindValue(QStringLiteral(":f"), dir + QStringLiteral("/VIRIZ_ODOZIZE8.sqlite"));
    q.exec();
    return db;
}

// Hashes every value of seven demo tables in rowid order as text, each followed by "|", so two
// databases give the same digest only when these tables hold the same rows in the same order.
QByteArray digest(QSqlDatabase db) {
    QCryptographicHash h(QCryptographicHash::Sha1);
    for (const char *table : {"STKKART", "STKBARKOD", "STKFIYAT", "STKHAR", "FATFIS", "FATHAR", "CARKART"}) {
        QSqlQuery q(QStringLiteral("SELECT * FROM %1 ORDER BY rowid").arg(QLatin1String(table)), db);
        while (q.next()) {
            for (int i = 0; i < q.record().count(); ++i) {
                h.addData(q.value(i).toString().toUtf8());
                h.addData("|");
            }
        }
    }
    return h.result();
}

} // namespace

class TestErpSchema : public QObject {
    Q_OBJECT

private:
    // Holds both SQLite files for as long as the test object lives.
    QTemporaryDir m_dir;
    // One connection shared by all slots, so every slot reads the same demo data, and a slot that
    // writes must undo it.
    QSqlDatabase m_db;

    // Prepares, binds the values by position and executes. A failure only prints a warning, and
    // the query is still returned, so the caller's own check on next() or numRowsAffected() is
    // what fails the test.
    QSqlQuery run(const QString &sql, const QVariantList &params = {}) {
        QSqlQuery q(m_db);
        if (!q.prepare(sql)) {
            qWarning() << q.lastError().text() << sql;
        }
        for (int i = 0; i < params.size(); ++i) {
            q.bindValue(i, params.at(i));
        }
        if (!q.exec()) {
            qWarning() << q.lastError().text() << sql;
        }
        return q;
    }
    // First column of the first row, or an invalid QVariant when the statement yields no row.
    QVariant scalar(const QString &sql, const QVariantList &params = {}) {
        QSqlQuery q = run(sql, params);
        return q.next() ? q.value(0) : QVariant();
    }

private slots:
    // Schema and demo data are built once here, before any other slot runs. The slots below depend
    // on that content.
    void initTestCase() {
        QVERIFY(m_dir.isValid());
        m_db = openErp(QStringLiteral("tst_erpschema"), m_dir.path());
        QVERIFY2(m_db.isOpen(), qPrintable(m_db.lastError().text()));
        QString err;
        QVERIFY2(zdb::createErpSchema(m_db, kMaster, &err), qPrintable(err));
        QVERIFY2(zdb::fillDemoData(m_db, kMaster, &err), qPrintable(err));
    }

    // The handle is closed and released before removeDatabase, so the connection is no longer in
    // use when it is removed.
    void cleanupTestCase() {
        m_db.close();
        m_db = QSqlDatabase();
        QSqlDatabase::removeDatabase(QStringLiteral("tst_erpschema"));
    }

    // A second run of createErpSchema on the filled database must succeed and leave the product
    // count as it was, so it neither fails on existing tables nor empties them.
    void schemaRunsAgainOnAFilledDatabase() {
        const QVariant products = scalar(QStringLiteral("SELECT COUNT(*) FROM STKKART"));
        QString err;
        QVERIFY2(zdb::createErpSchema(m_db, kMaster, &err), qPrintable(err));
        QCOMPARE(scalar(QStringLiteral("SELECT COUNT(*) FROM STKKART")), products);
    }

    void postingInsertsMatchTheSchema_data() {
        QTest::addColumn<int>("index");
        // One data row per posting insert, named after its table.
        for (int i = 0; i < int(std::size(zdb::columns::kPostingInserts)); ++i) {
            QTest::newRow(zdb::columns::kPostingInserts[i].table) << i;
        }
    }
    // Every column a posting names exists, once, and the bracketed statement runs on SQLite.
    void postingInsertsMatchTheSchema() {
        QFETCH(int, index);
        const auto &ins = zdb::columns::kPostingInserts[index];
        QSet<QString> existing;
        QSqlQuery info = run(QStringLiteral("PRAGMA table_info(%1)").arg(QLatin1String(ins.table)));
        while (info.next()) {
            existing.insert(info.value(1).toString());
        }
        QSet<QString> seen;
        for (const char *c : ins.columns) {
            QVERIFY2(existing.contains(QLatin1String(c)), c);
            QVERIFY2(!seen.contains(QLatin1String(c)), c);
            seen.insert(QLatin1String(c));
        }
        QStringList marks;
        QVariantList values;
        // One placeholder and one zero value per column, so the statement's arity matches the
        // column list exactly.
        for (size_t i = 0; i < ins.columns.size(); ++i) {
            marks << QStringLiteral("?");
            values << 0;
        }
        // The insert runs inside a transaction and is rolled back, so the shared demo data stays
        // unchanged for the other slots.
        QVERIFY(m_db.transaction());
        QSqlQuery q = run(QStringLiteral("INSERT INTO %1(%2) VALUES(%3);")
                              .arg(QLatin1String(ins.table), zdb::columns::bracketList(ins.columns),
                                   marks.join(QLatin1Char(','))),
                          values);
        // The result is taken before the rollback, so the rollback still happens when the check
        // below fails.
        const bool inserted = q.numRowsAffected() == 1;
        QVERIFY(m_db.rollback());
        QVERIFY(inserted);
    }

    // The till's product query (rendered for SQLite): code, barcode or name prefix.
    void productQueryFindsTheProduct_data() {
        // Each entry is produced by a query, so a row can take a barcode from the demo data
        // instead of spelling it out.
        QTest::addColumn<QString>("entrySql"); // yields the entry typed or scanned
        QTest::addColumn<int>("rows");
        QTest::addColumn<QString>("kod");
        QTest::addColumn<QString>("aciklama");
        QTest::addColumn<QString>("birim");
        QTest::addColumn<double>("fiyat1");
        QTest::addColumn<double>("kdv");
        QTest::addColumn<double>("katSayi");
        QTest::newRow("weighed product by its code")
            << QStringLiteral("SELECT '2710001'") << 1 << QStringLiteral("2710001")
            << QStringLiteral("DANA KIYMA") << QStringLiteral("KG") << 189.90 << 1.0 << 1.0;
        QTest::newRow("name prefix") << QStringLiteral("SELECT 'DANA KIYMA'") << 1
                                     << QStringLiteral("2710001") << QStringLiteral("DANA KIYMA")
                                     << QStringLiteral("KG") << 189.90 << 1.0 << 1.0;
        // The entry is the barcode whose STKBARKATSAYI is 12. The empty kod means the Kod column
        // is not compared for this row.
        QTest::newRow("case barcode sells twelve")
            << QStringLiteral("SELECT STKBARKOD FROM STKBARKOD WHERE STKBARKATSAYI=12") << 1
            << QString::fromUtf8("") << QStringLiteral("SU 0,5 LT") << QStringLiteral("ADET") << 5.0 << 10.0
            << 12.0;
        // Product 9001 has no barcode, so the RIGHT JOIN keeps the card with NULL barcode columns.
        // Fiyat1 then looks for STKFIYNO equal to a NULL STKBARFIYTIP, finds nothing and reads as
        // 0.0, and KatSayi reads as 0.0 too.
        QTest::newRow("product without barcode, open price")
            << QStringLiteral("SELECT '9001'") << 1 << QStringLiteral("9001")
            << QString::fromUtf8("MUHTELİF GIDA") << QStringLiteral("ADET") << 0.0 << 1.0 << 0.0;
    }
    void productQueryFindsTheProduct() {
        QFETCH(QString, entrySql);
        QFETCH(int, rows);
        QFETCH(QString, kod);
        QFETCH(QString, aciklama);
        QFETCH(QString, birim);
        QFETCH(double, fiyat1);
        QFETCH(double, kdv);
        QFETCH(double, katSayi);
        // The entry must not be empty; otherwise the barcode lookup found no row.
        const QString x = scalar(entrySql).toString();
        QVERIFY(!x.isEmpty());
        const QString w = QStringLiteral("Merkez Depo");
        // Miktar is the quantity in the warehouse with flag 1 minus the quantity with flag 2. Kdv
        // is read from KDVKISIM in the attached master schema. The same entry is matched against
        // code, barcode and, as a name prefix, STKCINSI.
        const QString sql =
            QStringLiteral(
                "select STKBARKOD AS Barkod,STKKOD as Kod,STKCINSI as Aciklama,STKBIRIM as Birim,(select "
                "IFNULL(SUM(STKHARMIKTAR),0) from STKHAR WHERE STKHARSTKKOD=STOK.STKKOD AND "
                "STKHARANADEPO='%1' AND "
                "STKHARGCFLAG=1)-(select IFNULL(SUM(STKHARMIKTAR),0) from STKHAR WHERE "
                "STKHARSTKKOD=STOK.STKKOD AND "
                "STKHARANADEPO='%1' AND STKHARGCFLAG=2) as Miktar,STKOZKOD1 as OzelKod,STKOZKOD2 as "
                "OzelKod2,STKOZKOD3 as OzelKod3,STKOZKOD4 as OzelKod4,STKOZKOD5 as OzelKod5,(SELECT "
                "KDVKISORAN "
                "FROM \"VIRIZ_ODOZIZE8\".KDVKISIM WHERE STOK.STKGENKDVNO=KDVKISNO LIMIT 1) AS Kdv,(SELECT "
                "STKFIYTUTAR FROM STKFIYAT WHERE TEZMA.STKBARSTKKOD=STKFIYSTKKOD AND "
                "STKFIYNO=TEZMA.STKBARFIYTIP)AS "
                "Fiyat1,(SELECT STKFIYTUTAR FROM STKFIYAT WHERE TEZMA.STKBARSTKKOD=STKFIYSTKKOD AND "
                "STKFIYITEMNO=2)AS Fiyat2,(SELECT STKFIYTUTAR FROM STKFIYAT WHERE "
                "TEZMA.STKBARSTKKOD=STKFIYSTKKOD "
                "AND STKFIYITEMNO=3)AS Fiyat3,STKBARKATSAYI as KatSayi FROM STKBARKOD AS TEZMA RIGHT JOIN "
                "STKKART "
                "as STOK ON STKKOD=STKBARSTKKOD  Where STKKOD=:x1 OR TEZMA.STKBARKOD=:x2 OR STKCINSI LIKE "
                ":x3  "
                "ORDER BY STKKOD")
                .arg(w);
        // The name value gets a trailing "%" without escaping. For example, "DANA KIYMA" becomes
        // "DANA KIYMA%".
        QSqlQuery q = run(sql, {x, x, x + QLatin1Char('%')});
        int n = 0;
        while (q.next()) {
            // Every returned row is counted, but only the first is checked against the expected
            // values.
            if (++n > 1) {
                continue;
            }
            if (!kod.isEmpty()) {
                QCOMPARE(q.value("Kod").toString(), kod);
            }
            QCOMPARE(q.value("Aciklama").toString(), aciklama);
            QCOMPARE(q.value("Birim").toString(), birim);
            QCOMPARE(q.value("Fiyat1").toDouble(), fiyat1);
            QCOMPARE(q.value("Kdv").toDouble(), kdv);
            QCOMPARE(q.value("KatSayi").toDouble(), katSayi);
            // Only a priced product must have stock; the open-price product is not checked.
            if (fiyat1 > 0) {
                QVERIFY2(q.value("Miktar").toDouble() >= 1, "the demo sells it from stock");
            }
        }
        QCOMPARE(n, rows);
    }

    void cashierLogin_data() {
        QTest::addColumn<QString>("user");
        QTest::addColumn<QString>("pass");
        QTest::addColumn<bool>("accepted");
        QTest::newRow("KASIYER1 with its password")
            << QStringLiteral("KASIYER1") << QStringLiteral("1234") << true;
        QTest::newRow("KASIYER2 with its password")
            << QStringLiteral("KASIYER2") << QStringLiteral("5678") << true;
        QTest::newRow("KASIYER1 with another's password")
            << QStringLiteral("KASIYER1") << QStringLiteral("5678") << false;
    }
    // The password is compared with SATPLSOZKOD1. The login is accepted exactly when a row matches
    // both values.
    void cashierLogin() {
        QFETCH(QString, user);
        QFETCH(QString, pass);
        QFETCH(bool, accepted);
        QSqlQuery q = run(QStringLiteral("SELECT * FROM SATPLSKART where SATPLSKOD =? AND SATPLSOZKOD1=? "),
                          {user, pass});
        QCOMPARE(q.next(), accepted);
    }

    // The VAT sections live in the master schema and are compared in order of their numbers.
    void vatSections() {
        QSqlQuery q =
            run(QStringLiteral("SELECT KDVKISNO,KDVKISORAN FROM \"VIRIZ_ODOZIZE8\".KDVKISIM ORDER BY 1"));
        QList<QPair<int, double>> got;
        while (q.next()) {
            got.append({q.value(0).toInt(), q.value(1).toDouble()});
        }
        const QList<QPair<int, double>> expected = {{1, 1.0}, {2, 10.0}, {3, 20.0}};
        QCOMPARE(got, expected);
    }

    void referenceCounterIsNextFreeNumber_data() {
        QTest::addColumn<QString>("modul");
        QTest::addColumn<QString>("maxSql");
        QTest::newRow("1 stock vouchers")
            << QStringLiteral("1") << QStringLiteral("SELECT MAX(STKFISREFNO) FROM STKFIS");
        QTest::newRow("2 account vouchers")
            << QStringLiteral("2") << QStringLiteral("SELECT MAX(CARFISREFNO) FROM CARFIS");
        QTest::newRow("3 invoices") << QStringLiteral("3")
                                    << QStringLiteral("SELECT MAX(FATFISREFNO) FROM FATFIS");
    }
    // HARREFNO must hold exactly one row for the module, and its value must be one more than the
    // highest number used in that module's table.
    void referenceCounterIsNextFreeNumber() {
        QFETCH(QString, modul);
        QFETCH(QString, maxSql);
        const int max = scalar(maxSql).toInt();
        QVERIFY(max > 0);
        QSqlQuery q = run(QStringLiteral("SELECT HARREFDEGER FROM HARREFNO WHERE HARREFMODUL=?"), {modul});
        QVERIFY(q.next());
        QCOMPARE(q.value(0).toInt(), max + 1);
        // A second row for the same module would make the counter ambiguous.
        QVERIFY(!q.next());
    }

    // The stored balances are what the movements add up to, as the postings keep them.
    void balancesAgreeWithMovements_data() {
        // Each query counts the rows that disagree, allowing a difference of up to 0.005; the
        // check expects zero.
        QTest::addColumn<QString>("mismatchSql");
        QTest::newRow("STKKART.STKBAKIYE") << QStringLiteral(
            "SELECT COUNT(*) FROM STKKART K WHERE ABS(STKBAKIYE - (SELECT IFNULL(SUM(CASE "
            "STKHARGCFLAG WHEN 1 THEN STKHARMIKTAR ELSE -STKHARMIKTAR END),0) FROM STKHAR WHERE "
            "STKHARSTKKOD=K.STKKOD)) > 0.005");
        QTest::newRow("DEPSTKKART per warehouse") << QStringLiteral(
            "SELECT COUNT(*) FROM DEPSTKKART D WHERE ABS(DEPSTKBAKIYE - (SELECT IFNULL(SUM(CASE "
            "STKHARGCFLAG WHEN 1 THEN STKHARMIKTAR ELSE -STKHARMIKTAR END),0) FROM STKHAR WHERE "
            "STKHARSTKKOD=D.DEPSTKSTKKOD AND STKHARANADEPO=D.DEPSTKDEPOKOD)) > 0.005");
        // The month key is built from year and month. For example, STKYIL 2026 and STKAY 3 give
        // "2026-03", which is compared with the first seven characters of STKHARTAR.
        QTest::newRow("STKMIZDEGER out per month") << QStringLiteral(
            "SELECT COUNT(*) FROM STKMIZDEGER M WHERE ABS(STKBORC - (SELECT IFNULL(SUM("
            "STKHARMIKTAR),0) FROM STKHAR WHERE STKHARSTKKOD=M.STKKOD AND STKHARANADEPO=M.STKDEPO "
            "AND STKHARGCFLAG=2 AND substr(STKHARTAR,1,7)=printf('%04d-%02d',M.STKYIL,M.STKAY))) "
            "> 0.005");
        // Every pair of product and warehouse that has movements must also have a DEPSTKKART row.
        QTest::newRow("every product's stock is in DEPSTKKART") << QStringLiteral(
            "SELECT COUNT(*) FROM (SELECT DISTINCT STKHARSTKKOD,STKHARANADEPO FROM STKHAR) H "
            "WHERE NOT EXISTS (SELECT 1 FROM DEPSTKKART WHERE DEPSTKSTKKOD=H.STKHARSTKKOD AND "
            "DEPSTKDEPOKOD=H.STKHARANADEPO)");
        QTest::newRow("CARKART totals") << QStringLiteral(
            "SELECT COUNT(*) FROM CARKART C WHERE ABS(CARBORCTOP - (SELECT IFNULL(SUM("
            "CARFISBORCTOP),0) FROM CARFIS WHERE CARFISCARKOD=C.CARKOD)) > 0.005 OR "
            "ABS(CARALACAKTOP - (SELECT IFNULL(SUM(CARFISALACAKTOP),0) FROM CARFIS WHERE "
            "CARFISCARKOD=C.CARKOD)) > 0.005 OR ABS(CARBAKIYE - (CARBORCTOP - CARALACAKTOP)) > 0.005");
        // A receipt counts as a mismatch when its total differs from the sum of its lines, or when
        // its stock voucher or account voucher is missing.
        QTest::newRow("receipt headers and their lines") << QStringLiteral(
            "SELECT COUNT(*) FROM FATFIS F WHERE ABS(FATFISGENTOPLAM - (SELECT IFNULL(SUM("
            "FATHARTOPLAMTUT),0) FROM FATHAR WHERE FATHARREFNO=F.FATFISREFNO)) > 0.005 OR NOT "
            "EXISTS (SELECT 1 FROM STKFIS WHERE STKFISREFNO=F.FATFISSTKREFNO) OR NOT EXISTS "
            "(SELECT 1 FROM CARFIS WHERE CARFISREFNO=F.FATFISCARREFNO)");
    }
    void balancesAgreeWithMovements() {
        QFETCH(QString, mismatchSql);
        QCOMPARE(scalar(mismatchSql).toInt(), 0);
    }

    // What the till filters on: no product outside the empty department, sales in both
    // warehouses' reports, returns and card sales for the account report.
    void demoCoversTheTillsFilters_data() {
        QTest::addColumn<QString>("countSql");
        QTest::addColumn<QString>("param"); // bound to the one '?' when not empty
        // Any other value is a lower bound, checked with >=.
        QTest::addColumn<int>("minimum");   // -1: there must be none
        QTest::newRow("products outside the empty department")
            << QStringLiteral("SELECT COUNT(*) FROM STKKART WHERE STKOZKOD2 IS NOT ''") << QString() << -1;
        QTest::newRow("products") << QStringLiteral("SELECT COUNT(*) FROM STKKART") << QString() << 200;
        QTest::newRow("products with several barcodes")
            << QStringLiteral("SELECT COUNT(*) FROM (SELECT STKBARSTKKOD FROM STKBARKOD GROUP BY 1 HAVING "
                              "COUNT(*)>1)")
            << QString() << 5;
        QTest::newRow("products without sale price")
            << QStringLiteral("SELECT COUNT(*) FROM STKFIYAT WHERE STKFIYITEMNO=2 AND STKFIYTUTAR=0")
            << QString() << 2;
        QTest::newRow("weighed products for the scale file")
            << QStringLiteral(
                   "SELECT COUNT(*) FROM STKKART JOIN STKBARKOD ON STKBARSTKKOD=STKKOD JOIN STKFIYAT ON "
                   "STKFIYSTKKOD = STKKOD WHERE STKFIYITEMNO=2 AND STKFIYTUTAR>0 AND (STKBARKOD LIKE "
                   "'27%' OR STKBARKOD LIKE '28%' OR STKBARKOD LIKE '29%')")
            << QString() << 20;
        QTest::newRow("POS bank accounts")
            << QStringLiteral("SELECT COUNT(*) FROM BANKHESAP WHERE BANHESADI LIKE '%POS%'") << QString()
            << 2;
        QTest::newRow("card receipts")
            << QStringLiteral("SELECT COUNT(*) FROM FATFIS WHERE FATFISOZKOD2 LIKE '%POS%' AND FATFISTIPI=11")
            << QString() << 1;
        QTest::newRow("cash receipts on the retail account")
            << QStringLiteral(
                   "SELECT COUNT(*) FROM FATFIS WHERE FATFISCARKOD='120 0001' AND FATFISOZKOD2='' AND "
                   "FATFISGCFLAG=2")
            << QString() << 10;
        QTest::newRow("sales returns")
            << QStringLiteral("SELECT COUNT(*) FROM FATFIS WHERE FATFISIADEFLAG=1 AND FATFISGCFLAG=1")
            << QString() << 1;
        // Flag and return mark are folded into one number. For example, flag 2 with return mark 1
        // gives 21, and flag 1 with return mark 0 gives 10. Four distinct values are required.
        QTest::newRow("history shows all four directions")
            << QStringLiteral("SELECT COUNT(DISTINCT STKHARGCFLAG*10+STKHARIADE) FROM STKHAR") << QString()
            << 4;
        QTest::newRow("retail account with address item 1")
            << QStringLiteral(
                   "SELECT COUNT(*) FROM CARKART JOIN ADRESLER ON ADRKOD1=CARKOD AND ADRITEMNO=1 WHERE "
                   "CARKOD='120 0001' AND CARUNVAN=?")
            << QString::fromUtf8("PERAKENDE SATIŞ") << 1;
        // The three counts are added: two warehouses, one till and one workplace make 4.
        QTest::newRow("warehouses, till, workplace")
            << QStringLiteral(
                   "SELECT (SELECT COUNT(*) FROM DEPO WHERE DEPKOD IN ('Merkez Depo',?))+(SELECT COUNT(*) "
                   "FROM KASAKART WHERE KASKOD='Merkez Kasa')+(SELECT COUNT(*) FROM ISYKART WHERE "
                   "ISYKOD='MERKEZ')")
            << QString::fromUtf8("Şube Depo") << 4;
    }
    void demoCoversTheTillsFilters() {
        QFETCH(QString, countSql);
        QFETCH(QString, param);
        QFETCH(int, minimum);
        // The parameter is bound only when it is not empty; the other rows run without bound
        // values.
        const int n = scalar(countSql, param.isEmpty() ? QVariantList() : QVariantList{param}).toInt();
        if (minimum < 0) {
            QCOMPARE(n, 0);
        } else {
            QVERIFY2(n >= minimum, qPrintable(QString::number(n)));
        }
    }

    // The searches of a large shop stay on their indexes. Prefixes are ranges under
    // the Turkish collation (LIKE is the program's own and maps to no index).
    void searchesUseTheirIndexes_data() {
        QTest::addColumn<QString>("sql");
        QTest::addColumn<QVariantList>("params");
        QTest::addColumn<QString>("index");
        // The upper bound is the prefix followed by U+10FFFF, the highest code point. For example,
        // "DANA" gives the bounds "DANA" and "DANA" followed by that character, so the search
        // becomes a range on the index.
        const QString top = QString::fromUcs4(U"\U0010FFFF", 1);
        auto range = [&](const QString &start) { return QVariantList{start, start + top}; };
        QTest::newRow("name prefix")
            << QStringLiteral("SELECT STKKOD FROM STKKART WHERE STKCINSI COLLATE TRNOCASE >= ? AND STKCINSI "
                              "COLLATE TRNOCASE < ?")
            << range(QStringLiteral("DANA")) << QStringLiteral("IX_STKKART_CINSI_TR");
        QTest::newRow("name prefix in a department")
            << QStringLiteral(
                   "SELECT STKKOD FROM STKKART WHERE STKOZKOD2=? AND STKCINSI COLLATE TRNOCASE >= ? "
                   "AND STKCINSI COLLATE TRNOCASE < ?")
            << (QVariantList{QStringLiteral("MANAV")} + range(QStringLiteral("DANA")))
            << QStringLiteral("IX_STKKART_OZKOD2_CINSI_TR");
        QTest::newRow("code prefix")
            << QStringLiteral("SELECT STKCINSI FROM STKKART WHERE STKKOD COLLATE TRNOCASE >= ? AND STKKOD "
                              "COLLATE TRNOCASE < ?")
            << range(QStringLiteral("271")) << QStringLiteral("IX_STKKART_KOD_TR");
        QTest::newRow("special code prefix")
            << QStringLiteral(
                   "SELECT STKKOD FROM STKKART WHERE STKOZKOD1 COLLATE TRNOCASE >= ? AND STKOZKOD1 "
                   "COLLATE TRNOCASE < ?")
            << range(QStringLiteral("SUT")) << QStringLiteral("IX_STKKART_OZKOD1_TR");
        QTest::newRow("special code prefix in a department")
            << QStringLiteral(
                   "SELECT STKKOD FROM STKKART WHERE STKOZKOD2=? AND STKOZKOD1 COLLATE TRNOCASE >= ? "
                   "AND STKOZKOD1 COLLATE TRNOCASE < ?")
            << (QVariantList{QString::fromUtf8("")} + range(QStringLiteral("SUT")))
            << QStringLiteral("IX_STKKART_OZKOD2_OZKOD1_TR");
        // The plan must read only the index, because the selected STKBARSTKKOD comes from the
        // index itself.
        QTest::newRow("barcode prefix")
            << QStringLiteral("SELECT STKBARSTKKOD FROM STKBARKOD WHERE STKBARKOD COLLATE TRNOCASE >= ? AND "
                              "STKBARKOD COLLATE TRNOCASE < ?")
            << range(QStringLiteral("869")) << QStringLiteral("COVERING INDEX IX_STKBARKOD_BARKOD_TR");
        // The equality on substr(STKBARKOD, 1, 2) must be served by an index built for that
        // expression, which also supplies the order that GROUP BY and ORDER BY need.
        QTest::newRow("barcode start of two, in code order")
            << QStringLiteral(
                   "SELECT STKBARSTKKOD FROM STKBARKOD WHERE substr(STKBARKOD, 1, 2) COLLATE TRNOCASE "
                   "= ? GROUP BY STKBARSTKKOD ORDER BY STKBARSTKKOD LIMIT 25")
            << QVariantList{QStringLiteral("27")} << QStringLiteral("INDEX IX_STKBARKOD_BAS2_KOD");
        // The second parameter starts the walk at a code, so the next product in code order can be
        // fetched one at a time with LIMIT 1.
        QTest::newRow("barcode start of one, in code order")
            << QStringLiteral(
                   "SELECT STKBARSTKKOD FROM STKBARKOD WHERE substr(STKBARKOD, 1, 1) COLLATE TRNOCASE "
                   "= ? AND STKBARSTKKOD>=? ORDER BY STKBARSTKKOD LIMIT 1")
            << QVariantList{QStringLiteral("2"), QStringLiteral("27")}
            << QStringLiteral("INDEX IX_STKBARKOD_BAS1_KOD");
        // Account codes use the built-in NOCASE collation, not TRNOCASE.
        QTest::newRow("account code prefix")
            << QStringLiteral(
                   "SELECT CARUNVAN FROM CARKART WHERE CARKOD COLLATE NOCASE >= ? AND CARKOD COLLATE "
                   "NOCASE < ?")
            << range(QStringLiteral("120")) << QStringLiteral("IX_CARKART_KOD_NOCASE");
        QTest::newRow("stock of a product in a warehouse")
            << QStringLiteral(
                   "SELECT SUM(STKHARMIKTAR) FROM STKHAR WHERE STKHARSTKKOD=? AND STKHARANADEPO='Merkez "
                   "Depo' AND STKHARGCFLAG=1")
            << QVariantList{QStringLiteral("2710001")}
            << QStringLiteral("COVERING INDEX IX_STKHAR_KOD_DEPO_GC");
        QTest::newRow("department list by code")
            << QStringLiteral("SELECT STKKOD FROM STKKART WHERE STKOZKOD2=? ORDER BY STKKOD LIMIT 25")
            << QVariantList{QString::fromUtf8("")} << QStringLiteral("COVERING INDEX IX_STKKART_OZKOD2_KOD");
        QTest::newRow("lines of a receipt")
            << QStringLiteral("SELECT * FROM FATHAR WHERE FATHARREFNO=? ORDER BY FATHARSIRANO")
            << QVariantList{QStringLiteral("1")} << QStringLiteral("IX_FATHAR_REFNO_SIRANO");
        // Dates are compared as text, so the range relies on the values being written as
        // YYYY-MM-DD.
        QTest::newRow("receipts of a day")
            << QStringLiteral("SELECT * FROM FATFIS WHERE FATFISTAR>=? AND FATFISTAR<='2026-12-01'")
            << QVariantList{QStringLiteral("2026-12-01")} << QStringLiteral("IX_FATFIS_TAR");
    }
    void searchesUseTheirIndexes() {
        QFETCH(QString, sql);
        QFETCH(QVariantList, params);
        QFETCH(QString, index);
        // The plan is requested for the same statement with the same bound values. Column 3 of
        // each plan row is its detail text, and the rows are joined line by line.
        QSqlQuery q = run(QStringLiteral("EXPLAIN QUERY PLAN ") + sql, params);
        QString plan;
        while (q.next()) {
            plan += q.value(3).toString() + QLatin1Char('\n');
        }
        // The check is a substring match, so an expected text such as "COVERING INDEX
        // IX_STKBARKOD_BARKOD_TR" also pins how the index is used.
        QVERIFY2(plan.contains(index), qPrintable(plan));
        // Read in index order: no sorting of the matches.
        QVERIFY2(!plan.contains(QStringLiteral("TEMP B-TREE")), qPrintable(plan));
    }

    // A second database is built from scratch in another directory, under its own connection name.
    // Its digest must equal that of the shared database, so the demo data contains no random or
    // time-dependent values.
    void demoIsDeterministic() {
        QTemporaryDir other;
        QByteArray second;
        {
            QSqlDatabase db = openErp(QStringLiteral("tst_erpschema_2"), other.path());
            QString err;
            QVERIFY2(zdb::createErpSchema(db, kMaster, &err) && zdb::fillDemoData(db, kMaster, &err),
                     qPrintable(err));
            second = digest(db);
            db.close();
        }
        // The database object went out of scope in the block above, so the connection is no longer
        // in use when it is removed.
        QSqlDatabase::removeDatabase(QStringLiteral("tst_erpschema_2"));
        QCOMPARE(second, digest(m_db));
    }
};

#include "tst_erpschema.moc"
ZTEST(TestErpSchema)
