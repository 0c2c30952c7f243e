// The till's own tables beside the ERP's: made at start on a database that lacks them
// (one of an earlier version of the program), never on top of a newer version, and the
// same on SQL Server's script as on SQLite's.
#include "Database.h"
#include "ErpSchema.h"
#include "TillSchema.h"
#include "testdb.h"
#include "ztest.h"

#include <QFile>
#include <QSqlQuery>

class TestTillSchema : public QObject {
    Q_OBJECT

    // The file opened again as the till opens it at start (the till tables made or upgraded).
    static void reopen(const TestDb &t) {
        zdb::Database::instance().close();
        zdb::openEmbeddedErp(zdb::Database::connectionName(), t.companyFile(), t.masterFile(),
                             QStringLiteral("VIRIZ_ODOZIZE8"), false);
        zdb::Database::instance().adoptConnection(zdb::Engine::SQLite, QStringLiteral("VIRIZ_ODOZIZE8"));
    }

private slots:
    void earlierDatabaseGetsTheTablesAtStart() {
        TestDb t;
        QVERIFY(t.ok());
        QCOMPARE(zdb::tillSchemaVersion(zdb::Database::instance().db()), zdb::kTillSchemaVersion);
        // A file of the program before the till's tables: opened again, it gets them and
        // keeps its ERP rows.
        t.exec({QStringLiteral("INSERT INTO CARKART (CARKOD,CARUNVAN) VALUES ('120 0009','ESKİ')"),
                QStringLiteral("DROP TABLE ZADORUVO_SATIS"), QStringLiteral("DROP TABLE ZADORUVO_SURUM")});
        reopen(t);
        QCOMPARE(zdb::tillSchemaVersion(zdb::Database::instance().db()), zdb::kTillSchemaVersion);
        t.exec(QStringLiteral("INSERT INTO ZADORUVO_SATIS (KIMLIK,FATREFNO,FATTIPI,ZAMAN) VALUES "
                              "('k',1,11,GETDATE())"));
        QCOMPARE(zdb::Database::instance()
                     .scalar(QStringLiteral("SELECT CARUNVAN FROM CARKART WHERE CARKOD='120 0009'"))
                     .toString(),
                 QStringLiteral("ESKİ"));
    }

    // A database of version 7 with a receipt parked on it gets the parked receipts'
    // origin table at start and keeps the parked receipt.
    void version7GetsTheParkedOriginTable() {
        TestDb t;
        t.exec({QStringLiteral("DROP TABLE ZADORUVO_BEKLEYENIADE"),
                QStringLiteral("UPDATE ZADORUVO_SURUM SET SURUM=7 WHERE ADI='KASA'"),
                QStringLiteral(
                    "INSERT INTO ZADORUVO_BEKLEYEN (KIMLIK,KASA,ZAMAN) VALUES ('k7','KASA-1',GETDATE())")});
        reopen(t);
        QCOMPARE(zdb::tillSchemaVersion(zdb::Database::instance().db()), 8);
        t.exec(QStringLiteral("INSERT INTO ZADORUVO_BEKLEYENIADE (KIMLIK,ASILREFNO) VALUES ('k7',12)"));
        QCOMPARE(zdb::Database::instance()
                     .scalar(QStringLiteral(
                         "SELECT I.ASILREFNO FROM ZADORUVO_BEKLEYEN B JOIN ZADORUVO_BEKLEYENIADE I "
                         "ON I.KIMLIK=B.KIMLIK"))
                     .toInt(),
                 12);
    }

    // The index of words inside product names is built when it is new or was built for
    // another way of cutting words, and only then: an upgrade of the till's other tables
    // keeps it (the triggers keep it in step) instead of rebuilding a large catalogue's.
    void upgradeRebuildsTheWordIndexOnlyWhenItMust_data() {
        QTest::addColumn<QString>("wordIndex"); // its row in ZADORUVO_SURUM before the upgrade
        QTest::addColumn<bool>("rebuilt");
        QTest::newRow("built as now") << "1" << false;
        QTest::newRow("built by an earlier program (no row)") << "" << true;
        QTest::newRow("built another way") << "0" << true;
    }
    void upgradeRebuildsTheWordIndexOnlyWhenItMust() {
        QFETCH(QString, wordIndex);
        QFETCH(bool, rebuilt);
        TestDb t;
        auto scalar = [](const QString &sql) { return zdb::Database::instance().scalar(sql).toInt(); };
        t.exec(QStringLiteral("INSERT INTO STKKART (STKKOD,STKCINSI) VALUES ('A1','BEYAZ PEYNİR')"));
        const int words = scalar(QStringLiteral("SELECT COUNT(*) FROM ZADORUVO_STKKELIME"));
        QVERIFY(words > 0);
        // A suffix no product has: gone only with a rebuild.
        t.exec({QStringLiteral("INSERT INTO ZADORUVO_KELIMEPARCA (PARCA,KELIME) VALUES ('QQQ','QQQ')"),
                QStringLiteral("DELETE FROM ZADORUVO_SURUM WHERE ADI='KELIME'"),
                QStringLiteral("UPDATE ZADORUVO_SURUM SET SURUM=7 WHERE ADI='KASA'")});
        if (!wordIndex.isEmpty()) {
            t.exec(QStringLiteral("INSERT INTO ZADORUVO_SURUM (ADI,SURUM) VALUES ('KELIME',%1)").arg(wordIndex));
        }
        reopen(t);
        QCOMPARE(zdb::tillSchemaVersion(zdb::Database::instance().db()), zdb::kTillSchemaVersion);
        QCOMPARE(scalar(QStringLiteral("SELECT COUNT(*) FROM ZADORUVO_KELIMEPARCA WHERE PARCA='QQQ'")),
                 rebuilt ? 0 : 1);
        QCOMPARE(scalar(QStringLiteral("SELECT COUNT(*) FROM ZADORUVO_STKKELIME")), words);
        QCOMPARE(scalar(QStringLiteral("SELECT SURUM FROM ZADORUVO_SURUM WHERE ADI='KELIME'")), 1);
    }

    void newerVersionIsRefused() {
        TestDb t;
        t.exec(QStringLiteral("UPDATE ZADORUVO_SURUM SET SURUM=%1 WHERE ADI='KASA'").arg(zdb::kTillSchemaVersion + 1));
        zdb::Database::instance().close();
        QString error;
        try {
            zdb::openEmbeddedErp(zdb::Database::connectionName(), t.companyFile(), t.masterFile(),
                                 QStringLiteral("VIRIZ_ODOZIZE8"), false);
        } catch (const zdb::DbError &e) {
            error = e.text();
        }
        QVERIFY2(error.contains(QStringLiteral("daha yeni bir sürümüyle")), qPrintable(error));
    }

    // The test company script for SQL Server carries the statements the till runs there.
    void serverScriptHasTheTillTables() {
        QFile runtime(QStringLiteral(":/sql/till_mssql.sql"));
        QVERIFY(runtime.open(QIODevice::ReadOnly));
        QFile script(QStringLiteral(PROJECT_DIR "/scripts/mssql/create_test_company.sql"));
        QVERIFY(script.open(QIODevice::ReadOnly));
        const QString all = QString::fromUtf8(script.readAll());
        const QStringList statements = zdb::splitSqlScript(QString::fromUtf8(runtime.readAll()));
        int found = 0;
        for (const QString &s : statements) {
            QVERIFY2(all.contains(s), qPrintable(s));
            ++found;
        }
        QCOMPARE(found, 33);
    }
};

ZTEST(TestTillSchema)
#include "tst_tillschema.moc"
