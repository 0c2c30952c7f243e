// Deleting a product from the product search: its card, barcodes and prices go
// together or, when the database refuses one of them, not at all.
#include "Database.h"
#include "ProductSearch.h"
#include "testdb.h"
#include "ztest.h"

#include <QSqlError>
#include <QSqlQuery>
#include <memory>

using namespace zdb;

namespace {
int count(const QString &table, const QString &column, const QString &kod) {
    return Database::instance()
        .scalar(QStringLiteral("SELECT COUNT(*) FROM %1 WHERE %2=:pKod").arg(table, column),
                {{QStringLiteral("pKod"), kod}})
        .toInt();
}

// Rows of product kod: card, barcodes, prices, movements.
QList<int> rowsOf(const QString &kod) {
    return {count(QStringLiteral("STKKART"), QStringLiteral("STKKOD"), kod),
            count(QStringLiteral("STKBARKOD"), QStringLiteral("STKBARSTKKOD"), kod),
            count(QStringLiteral("STKFIYAT"), QStringLiteral("STKFIYSTKKOD"), kod),
            count(QStringLiteral("STKHAR"), QStringLiteral("STKHARSTKKOD"), kod)};
}

void seed(const TestDb &db, const QString &kod, const QString &barkod) {
    db.exec(
        {QStringLiteral("INSERT INTO STKKART (STKKOD,STKCINSI) VALUES ('%1','ÜRÜN %1')").arg(kod),
         QStringLiteral("INSERT INTO STKBARKOD (STKBARKOD,STKBARSTKKOD) VALUES ('%1','%2')").arg(barkod, kod),
         QStringLiteral("INSERT INTO STKBARKOD (STKBARKOD,STKBARSTKKOD) VALUES ('%1X','%2')")
             .arg(barkod, kod),
         QStringLiteral("INSERT INTO STKFIYAT (STKFIYSTKKOD,STKFIYITEMNO,STKFIYNO,STKFIYTUTAR) VALUES "
                        "('%1',1,1,5)")
             .arg(kod),
         QStringLiteral("INSERT INTO STKFIYAT (STKFIYSTKKOD,STKFIYITEMNO,STKFIYNO,STKFIYTUTAR) VALUES "
                        "('%1',2,2,7.5)")
             .arg(kod),
         QStringLiteral("INSERT INTO STKHAR (STKHARSTKKOD,STKHARANADEPO,STKHARGCFLAG,STKHARMIKTAR) VALUES "
                        "('%1','Merkez Depo',1,10)")
             .arg(kod)});
}

// Plain SQLite on the program's connection (a trigger body is not for the dialect).
void sqlite(const QString &sql) {
    QSqlQuery q(Database::instance().db());
    QVERIFY2(q.exec(sql), qPrintable(q.lastError().text()));
}
} // namespace

class TestProductDelete : public QObject {
    Q_OBJECT

    std::unique_ptr<TestDb> m_db;

private slots:
    void init() {
        m_db = std::make_unique<TestDb>();
        QVERIFY(m_db->ok());
        seed(*m_db, QStringLiteral("P1"), QStringLiteral("8690000000011"));
        seed(*m_db, QStringLiteral("P2"), QStringLiteral("8690000000028"));
    }
    void cleanup() { m_db.reset(); }

    // The movements stay: they are the stock history and the posted sales.
    void removesCardBarcodesAndPrices() {
        QCOMPARE(rowsOf(QStringLiteral("P1")), (QList<int>{1, 2, 2, 1}));
        ProductSearch::deleteProduct(QStringLiteral("P1"));
        QCOMPARE(rowsOf(QStringLiteral("P1")), (QList<int>{0, 0, 0, 1}));
        QCOMPARE(rowsOf(QStringLiteral("P2")), (QList<int>{1, 2, 2, 1}));
    }

    // The database refuses one of the three deletes: nothing is deleted, and the error
    // reaches the caller (the window shows it).
    void refusedDeleteChangesNothing_data() {
        QTest::addColumn<QString>("table");
        QTest::newRow("card") << QStringLiteral("STKKART");
        QTest::newRow("barcodes") << QStringLiteral("STKBARKOD");
        QTest::newRow("prices, the last of the three") << QStringLiteral("STKFIYAT");
    }
    void refusedDeleteChangesNothing() {
        QFETCH(QString, table);
        sqlite(QStringLiteral(
                   "CREATE TRIGGER REFUSE BEFORE DELETE ON %1 BEGIN SELECT RAISE(ABORT, 'refused'); END")
                   .arg(table));
        QVERIFY_THROWS_EXCEPTION(DbError, ProductSearch::deleteProduct(QStringLiteral("P1")));
        QCOMPARE(rowsOf(QStringLiteral("P1")), (QList<int>{1, 2, 2, 1}));
        QCOMPARE(rowsOf(QStringLiteral("P2")), (QList<int>{1, 2, 2, 1}));
        // The connection is usable again, and the delete goes through once allowed.
        sqlite(QStringLiteral("DROP TRIGGER REFUSE"));
        ProductSearch::deleteProduct(QStringLiteral("P1"));
        QCOMPARE(rowsOf(QStringLiteral("P1")), (QList<int>{0, 0, 0, 1}));
    }
};

ZTEST(TestProductDelete)
#include "tst_productdelete.moc"
