// A sale's commit is on the disk when it returns (synchronous=FULL), and the write-ahead
// log is copied back into the database file when the till is idle, not inside a commit.
#include "Database.h"
#include "testdb.h"
#include "ztest.h"

#include <QElapsedTimer>
#include <QFileInfo>
#include <QSqlQuery>
#include <QTest>

namespace {
int pragma(const QString &sql, int column = 0) {
    QSqlQuery q(zdb::Database::instance().db());
    return q.exec(sql) && q.next() ? q.value(column).toInt() : -1;
}
} // namespace

class TestDurability : public QObject {
    Q_OBJECT
private slots:
    void commitsAreSyncedAndNeverCheckpointed() {
        TestDb t;
        QCOMPARE(pragma(QStringLiteral("PRAGMA synchronous")), 2); // FULL
        QCOMPARE(pragma(QStringLiteral("PRAGMA wal_autocheckpoint")), 0);
        // More than SQLite's automatic mark of 1 000 pages in one go: still all in the log.
        {
            zdb::Transaction tx(zdb::Transaction::Write);
            zdb::Database::instance().exec(QStringLiteral("CREATE TABLE temp_big (x TEXT)"));
            tx.commit();
        }
        for (int i = 0; i < 3; ++i) {
            zdb::Transaction tx(zdb::Transaction::Write);
            zdb::Database::instance().exec(
                QStringLiteral("INSERT INTO temp_big SELECT hex(randomblob(2000)) FROM "
                               "(WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i+1 FROM n WHERE i<1000) "
                               "SELECT i FROM n)"));
            tx.commit();
        }
        QVERIFY(zdb::Database::instance().checkpointDue());
        const qint64 wal = QFileInfo(t.companyFile() + QStringLiteral("-wal")).size();
        QVERIFY2(wal > 1000 * 4096, qPrintable(QString::number(wal)));

        // Idle: the log is copied back once the quiet period is over.
        QElapsedTimer idle;
        idle.start();
        QTRY_VERIFY_WITH_TIMEOUT(!zdb::Database::instance().checkpointDue(), 5000);
        QVERIFY(idle.elapsed() >= 1000);
        // Everything of the log is in the database file: a checkpoint has nothing to copy.
        QSqlQuery q(zdb::Database::instance().db());
        QVERIFY(q.exec(QStringLiteral("PRAGMA wal_checkpoint(PASSIVE)")) && q.next());
        QCOMPARE(q.value(0).toInt(), 0);
        QCOMPARE(q.value(1).toInt(), q.value(2).toInt());
    }
};

ZTEST(TestDurability)
#include "tst_durability.moc"
