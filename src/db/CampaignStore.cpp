#include "CampaignStore.h"
#include "Database.h"

#include <QFileInfo>
#include <QSqlError>
#include <QSqlQuery>

namespace zdb {
QSqlDatabase openCampaignStore(const QString &path, const QString &connection) {
    const bool fresh = !QFileInfo::exists(path);
    QSqlDatabase db = QSqlDatabase::contains(connection)
                          ? QSqlDatabase::database(connection, false)
                          : QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), connection);
    db.setDatabaseName(path);
    if (!db.isOpen() && !db.open()) {
        throw DbError(db.lastError().text());
    }
    QSqlQuery q(db);
    const char *ddl = "CREATE TABLE IF NOT EXISTS Kampanya ("
                      " Sira INTEGER,"
                      " Kampanya VARCHAR(100),"
                      " Oran INTEGER DEFAULT 0,"
                      " Fiyat NUMERIC(19,4) DEFAULT 0,"
                      " TusAdi VARCHAR(50),"
                      " Kullanici VARCHAR(50),"
                      " Gorunum VARCHAR(1))";
    if (!q.exec(QString::fromLatin1(ddl))) {
        throw DbError(q.lastError().text());
    }
    if (fresh) {
        const bool ok = q.exec(QStringLiteral(
            "INSERT INTO Kampanya (Sira, Kampanya, Oran, Fiyat) VALUES "
            "(1, 'Kampanya Yok', 0, 0), (2, 'Yüzde 10 İndirim', 10, 0), (3, '15 TL İndirim', 0, 15)"));
        if (!ok) {
            throw DbError(q.lastError().text());
        }
    }
    return db;
}
} // namespace zdb
