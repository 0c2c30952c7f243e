// Database::read() reads the embedded database's rows through SQLite directly: each column
// must come out as the Qt query of the same statement gives it.
#include "Database.h"
#include "ProductLookup.h"
#include "testdb.h"
#include "ztest.h"

#include <QSqlQuery>

using namespace zdb;

namespace {
QStringList described(const QList<ProductRow> &rows) {
    auto t = [](const QString &s) { return s.isNull() ? QStringLiteral("<null>") : s; };
    auto n = [](double d) { return QString::number(d, 'g', 17); };
    QStringList out;
    for (const ProductRow &r : rows) {
        QStringList cells{t(r.barkod), t(r.kod), t(r.aciklama), t(r.birim), n(r.miktar)};
        for (const QString &o : r.ozelKod) {
            cells << t(o);
        }
        cells << n(r.kdv) << n(r.fiyat1) << n(r.fiyat2) << n(r.fiyat3) << n(r.katSayi);
        out << cells.join(QLatin1Char('|'));
    }
    return out;
}

QStringList column(const QString &sql) {
    QStringList out;
    QSqlQuery q = Database::instance().exec(sql);
    while (q.next()) {
        out << q.value(0).toString();
    }
    return out;
}

// Reads directly again when the test ends, however it ends.
struct DirectReadsBack {
    ~DirectReadsBack() { Database::instance().setDirectReads(true); }
};
} // namespace

class TestRowRead : public QObject {
    Q_OBJECT

private slots:
    // Every kind of value a column can hold (NULL, Turkish and empty text, decimals,
    // whole numbers, numbers stored as text, bytes), through the bound values of the
    // statement's parameters, read as text and as a number.
    void readGivesWhatTheQtQueryGives() {
        TestDb db;
        QVERIFY(db.ok());
        db.exec({QStringLiteral("CREATE TABLE T (ID INTEGER PRIMARY KEY, K TEXT, A, B REAL, C NUMERIC)"),
                 QStringLiteral("INSERT INTO T (ID,K,A,B,C) VALUES "
                                "(1,'ş',NULL,NULL,NULL),"
                                "(2,'ş','ŞEKER İĞNE ıi çöü','',0),"
                                "(3,'ş',12.5,0.1,1.005),"
                                "(4,'ş',-7,123456789.123,1e-7),"
                                "(5,'ş','12,5',' 3.25 ','1e3'),"
                                "(6,'ş',9007199254740993,-0.0,2.675),"
                                "(7,'ş',X'C59F41',X'',1.0),"
                                "(8,'x','not read','',1),"
                                "(9,NULL,'not read either','',1)")});
        static const Sql kRows(QStringLiteral(
            "SELECT ID,K,A,B,C,A||'' AS D,B*3 AS E FROM T WHERE K=:pK AND ID>=:pFrom ORDER BY ID"));
        const QVariantList values{QStringLiteral("ş"), 1};
        QStringList viaQt;
        QSqlQuery q = Database::instance().exec(kRows, values);
        const int columns = 7;
        while (q.next()) {
            QStringList cells;
            for (int i = 0; i < columns; ++i) {
                const QString t = q.value(i).toString();
                cells << (t.isNull() ? QStringLiteral("<null>") : t)
                      << QString::number(q.value(i).toDouble(), 'g', 17);
            }
            viaQt << cells.join(QLatin1Char('|'));
        }
        q.finish();
        QStringList direct;
        Database::instance().read(kRows, values, [&](const Row &r) {
            QStringList cells;
            for (int i = 0; i < columns; ++i) {
                const QString t = r.text(i);
                cells << (t.isNull() ? QStringLiteral("<null>") : t) << QString::number(r.real(i), 'g', 17);
            }
            direct << cells.join(QLatin1Char('|'));
        });
        QCOMPARE(viaQt.size(), 7);
        QCOMPARE(direct, viaQt);
        // A null text binds as NULL: no row.
        int rows = 0;
        Database::instance().read(kRows, {QString(), 1}, [&](const Row &) { ++rows; });
        QCOMPARE(rows, 0);
    }

    // The barcode entry's product lookup, read directly and through Qt's query: the demo
    // catalogue and products with empty fields, none of whose barcode, prices and VAT
    // rate exist (NULL columns), Turkish names, decimals, several barcodes and a code that
    // is another product's barcode; entries: barcodes and codes, name starts, and texts
    // that match nothing.
    void lookupGivesTheSameRowsEitherWay() {
        TestDb db(true);
        QVERIFY(db.ok());
        db.exec(
            {QStringLiteral("INSERT INTO STKKART (STKKOD,STKCINSI,STKBIRIM,STKGENKDVNO,STKOZKOD1,STKOZKOD2) "
                            "VALUES ('Z1','','',99,'',''),"
                            "('Z2','ışık İĞNE şeker','KG',1,'ÖZ','Şarküteri'),"
                            "('8690000000017','ÇİFT KOD','ADET',1,'','')"),
             QStringLiteral(
                 "INSERT INTO STKBARKOD (STKBARKOD,STKBARSTKKOD,STKBARFIYTIP,STKBARKATSAYI) VALUES "
                 "('2700001','Z2',1,0.125),('2700002','Z2',2,12),('8690000000017','Z2',1,1)"),
             QStringLiteral("INSERT INTO STKFIYAT (STKFIYSTKKOD,STKFIYITEMNO,STKFIYNO,STKFIYTUTAR) VALUES "
                            "('Z2',1,1,12.345),('Z2',2,2,0.1),('Z2',3,3,1e-7)"),
             QStringLiteral(
                 "INSERT INTO STKHAR (STKHARSTKKOD,STKHARANADEPO,STKHARGCFLAG,STKHARMIKTAR,"
                 "STKHARIADE) VALUES ('Z2','Merkez Depo',1,10.75,0),('Z2','Merkez Depo',2,0.3,0)")});
        QStringList entries = column(QStringLiteral("SELECT STKBARKOD FROM STKBARKOD ORDER BY 1 LIMIT 40"));
        entries << column(QStringLiteral("SELECT STKKOD FROM STKKART ORDER BY 1 LIMIT 40"));
        entries << column(
            QStringLiteral("SELECT DISTINCT substr(STKCINSI,1,3) FROM STKKART ORDER BY 1 LIMIT 20"));
        entries << QStringLiteral("Z1") << QStringLiteral("Z2") << QStringLiteral("2700001")
                << QStringLiteral("8690000000017") << QStringLiteral("") << QStringLiteral("ış")
                << QStringLiteral("IŞ") << QStringLiteral("i") << QStringLiteral("%") << QStringLiteral("_")
                << QStringLiteral("[") << QStringLiteral("'") << QStringLiteral("yok böyle bir şey")
                << QStringLiteral("869");
        const QString depo = QStringLiteral("Merkez Depo");
        QHash<QString, QStringList> direct;
        int found = 0;
        for (const QString &e : entries) {
            direct.insert(e, described(lookupProducts(depo, e)));
            found += direct.value(e).isEmpty() ? 0 : 1;
        }
        QVERIFY2(found > 50, qPrintable(QString::number(found)));
        QCOMPARE(direct.value(QStringLiteral("8690000000017")).size(), 2); // a code and a barcode
        QVERIFY2(direct.value(QStringLiteral("Z1")).value(0).startsWith(QStringLiteral("<null>|Z1|")),
                 qPrintable(direct.value(QStringLiteral("Z1")).join(QLatin1Char('\n'))));

        const DirectReadsBack back;
        Database::instance().setDirectReads(false);
        for (const QString &e : entries) {
            QCOMPARE(described(lookupProducts(depo, e)), direct.value(e));
        }
    }

    // A read that fails, or whose row handler throws, leaves the statement reset: no
    // read snapshot stays open and the next write of the connection is not refused.
    void readEndsItsStatementWhateverHappens() {
        TestDb db;
        QVERIFY(db.ok());
        db.exec({QStringLiteral("CREATE TABLE T (N INTEGER)"),
                 QStringLiteral("INSERT INTO T VALUES (1),(2),(3)")});
        static const Sql kAll(QStringLiteral("SELECT N FROM T ORDER BY N"));
        static const Sql kBad(QStringLiteral("SELECT N FROM T WHERE N>=:pN AND json(N || '{')"));
        QVERIFY_THROWS_EXCEPTION(std::runtime_error, Database::instance().read(kAll, {}, [](const Row &r) {
            if (r.real(0) == 2) {
                throw std::runtime_error("stop");
            }
        }));
        QVERIFY_THROWS_EXCEPTION(DbError, Database::instance().read(kBad, {1}, [](const Row &) {}));
        QVERIFY_THROWS_EXCEPTION(DbError, Database::instance().read(kAll, {1}, [](const Row &) {}));
        // Another connection writes; ours then writes too (an open snapshot would be refused).
        {
            QSqlDatabase other =
                QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), QStringLiteral("other"));
            other.setDatabaseName(db.companyFile());
            QVERIFY(other.open());
            QVERIFY(QSqlQuery(other).exec(QStringLiteral("INSERT INTO T VALUES (4)")));
            other.close();
        }
        QSqlDatabase::removeDatabase(QStringLiteral("other"));
        static const Sql kAdd(QStringLiteral("INSERT INTO T VALUES (:pN)"));
        try {
            Transaction tx(Transaction::Write);
            QCOMPARE(Database::instance().write(kAdd, {5}), 1);
            tx.commit();
        } catch (const DbError &e) {
            QFAIL(qPrintable(e.text()));
        }
        QList<double> seen;
        Database::instance().read(kAll, {}, [&](const Row &r) { seen << r.real(0); });
        QCOMPARE(seen, (QList<double>{1, 2, 3, 4, 5}));
    }
};

ZTEST(TestRowRead)
#include "tst_rowread.moc"
