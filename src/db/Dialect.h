#pragma once
#include <QString>

namespace zdb {
enum class Engine { SQLite, MSSQL };

// The ERP statements are written once, in SQL Server's dialect; this renders them for
// the engine in use. SQL Server gets them unchanged except for the master database's
// name; SQLite gets TOP n as LIMIT n, IFNULL for ISNULL, no lock hints, the master
// database as an attached schema, "'alias' = CASE … END" as "CASE … END AS 'alias'" and
// #temp tables as temp. tables, and "FROM A AS a RIGHT JOIN B AS b ON" as the same join
// written from the other side (SQLite plans a RIGHT JOIN as a scan of A).
class Dialect {
public:
    Dialect(Engine e = Engine::SQLite, QString master = QStringLiteral("VIRIZ_ODOZIZE8"))
        : m_engine(e), m_master(std::move(master)) {}
    Engine engine() const { return m_engine; }
    const QString &master() const { return m_master; }
    QString render(const QString &sql) const;

private:
    Engine m_engine;
    QString m_master;
};
} // namespace zdb
