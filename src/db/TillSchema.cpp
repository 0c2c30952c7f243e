/*
 * Brings the till's own tables up to the version this program expects. tillSchemaVersion reads the
 * recorded number, and ensureTillSchema compares it with kTillSchemaVersion. When the recorded
 * version is lower, ensureTillSchema runs every statement of the engine's script through
 * inTransaction.
 */
#include "TillSchema.h"
#include "ErpSchema.h"

#include <QFile>
#include <QSqlError>
#include <QSqlQuery>

namespace zdb {

int tillSchemaVersion(const QSqlDatabase &db) {
    QSqlQuery q(db);
    // A database without the table answers with an error: version 0.
    if (!q.exec(QStringLiteral("SELECT SURUM FROM ZADORUVO_SURUM WHERE ADI='KASA'")) || !q.next()) {
        return 0;
    }
    return q.value(0).toInt();
}

bool ensureTillSchema(QSqlDatabase db, Engine engine, QString *error) {
    // A null error pointer still gets a target, so the code below can assign err without checking.
    QString dummy;
    QString &err = error ? *error : dummy;
    const int found = tillSchemaVersion(db);
    if (found == kTillSchemaVersion) {
        return true;
    }
    // A recorded version above kTillSchemaVersion stops here before any script runs, so newer
    // tables are never altered by this program.
    if (found > kTillSchemaVersion) {
        err = QStringLiteral("Veritabanındaki kasa tabloları bu programın daha yeni bir sürümüyle "
                             "hazırlanmış (sürüm %1); programı güncelleyin.")
                  .arg(found);
        return false;
    }
    const QString path = engine == Engine::SQLite ? QStringLiteral(":/sql/till_sqlite.sql")
                                                  : QStringLiteral(":/sql/till_mssql.sql");
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly)) {
        err = QStringLiteral("%1 okunamadı: %2").arg(path, f.errorString());
        return false;
    }
    // splitSqlScript cuts the script into separate statements so that each can go to one exec
    // call.
    const QStringList statements = splitSqlScript(QString::fromUtf8(f.readAll()));
    return inTransaction(
        db,
        [&](QString *e) {
            QSqlQuery q(db);
            // The first statement that fails ends the loop; its driver message becomes the error
            // and inTransaction gets false.
            for (const QString &s : statements) {
                if (!q.exec(s)) {
                    *e = QStringLiteral("Kasa tabloları oluşturulamadı: ") + q.lastError().text();
                    return false;
                }
            }
            return true;
        },
        &err);
}

} // namespace zdb
