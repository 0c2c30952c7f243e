/*
 * Opens, or reuses by connection name, a SQLite campaign file and makes sure it holds the Kampanya
 * table, creating it with three sample rows the first time. Any failed open or statement is turned
 * into a DbError naming the file's absolute path, after a ROLLBACK is attempted.
 */
#include "CampaignStore.h"
#include "Database.h"

#include <QDir>
#include <QFileInfo>
#include <QSqlError>
#include <QSqlQuery>

namespace zdb {
namespace {
[[noreturn]] void storeFailure(const QString &path, const QString &cause) {
    throw DbError(QStringLiteral("Kampanya dosyası kullanılamıyor: %1\n%2")
                      .arg(QDir::toNativeSeparators(QFileInfo(path).absoluteFilePath()), cause));
}
} // namespace

QSqlDatabase openCampaignStore(const QString &path, const QString &connection) {
    // An existing connection is fetched without opening it; its file name and options are set
    // again before the open below.
    QSqlDatabase db = QSqlDatabase::contains(connection)
                          ? QSqlDatabase::database(connection, false)
                          : QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), connection);
    db.setDatabaseName(path);
    // Waits up to 10000 ms for another till's lock before a statement fails.
    db.setConnectOptions(QStringLiteral("QSQLITE_BUSY_TIMEOUT=10000"));
    if (!db.isOpen() && !db.open()) {
        storeFailure(path, sqliteCause(db.lastError()));
    }
    QSqlQuery q(db);
    auto run = [&](const QString &sql) {
        if (!q.exec(sql)) {
            const QString err = sqliteCause(q.lastError());
            // ROLLBACK runs on a separate query and its result is ignored, since outside a
            // transaction it simply fails.
            QSqlQuery(db).exec(QStringLiteral("ROLLBACK"));
            storeFailure(path, err);
        }
    };
    auto hasTable = [&] {
        // upper(name) finds the table whatever case it was created in.
        run(QStringLiteral(
            "SELECT count(*) FROM sqlite_master WHERE type='table' AND upper(name)='KAMPANYA'"));
        return q.next() && q.value(0).toInt() > 0;
    };
    if (hasTable()) {
        return db;
    }
    // New or not is decided by the table, under the write lock: a zero-byte file gets its
    // first row, and two tills starting together add the samples once.
    run(QStringLiteral("BEGIN IMMEDIATE"));
    // Checked again under the lock, since another till may have created the table between the
    // first check and BEGIN IMMEDIATE.
    if (!hasTable()) {
        run(QStringLiteral("CREATE TABLE Kampanya ("
                           " Sira INTEGER,"
                           " Kampanya VARCHAR(100),"
                           " Oran INTEGER DEFAULT 0,"
                           " Fiyat NUMERIC(19,4) DEFAULT 0,"
                           " TusAdi VARCHAR(50),"
                           " Kullanici VARCHAR(50),"
                           " Gorunum VARCHAR(1))"));
        run(QStringLiteral(
            "INSERT INTO Kampanya (Sira, Kampanya, Oran, Fiyat) VALUES "
            "(1, 'Kampanya Yok', 0, 0), (2, 'Yüzde 10 İndirim', 10, 0), (3, '15 TL İndirim', 0, 15)"));
    }
    // COMMIT also ends the transaction when the second check found the table, releasing the lock.
    run(QStringLiteral("COMMIT"));
    return db;
}
} // namespace zdb
