#pragma once
#include "DbConfig.h"
#include "Dialect.h"

#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QVariantMap>
#include <stdexcept>

namespace zdb {
// A failed statement or connection: what the database said, never the password.
class DbError : public std::runtime_error {
public:
    explicit DbError(const QString &text) : std::runtime_error(text.toStdString()), m_text(text) {}
    const QString &text() const { return m_text; }

private:
    QString m_text;
};

// The program's one connection to the ERP database.
class Database {
public:
    static Database &instance();

    // Opens the ERP database described by cfg: the embedded SQLite files in workDir
    // (created with demo data on first start) or SQL Server over ODBC. Throws DbError.
    void open(const DbConfig &cfg, const QString &workDir = QStringLiteral("."));
    // Takes over a connection already opened under connectionName() (tests: the SQLite
    // ODBC driver), with the dialect of the engine behind it.
    void adoptConnection(Engine engine, const QString &master);
    void close();
    bool isOpen() const;

    QSqlDatabase db() const;
    const Dialect &dialect() const { return m_dialect; }

    // Renders, prepares, binds ":pName" parameters and executes; throws DbError.
    QSqlQuery exec(const QString &sql, const QVariantMap &params = {}) const;
    // First column of the first row, or def when there is no row.
    QVariant scalar(const QString &sql, const QVariantMap &params = {}, const QVariant &def = {}) const;

    static QString connectionName() { return QStringLiteral("erp"); }

private:
    Dialect m_dialect;
    bool m_open = false;
};

// Writes that belong together: commit() is explicit, leaving the scope rolls back.
class Transaction {
public:
    Transaction();
    ~Transaction();
    void commit();
    Transaction(const Transaction &) = delete;
    Transaction &operator=(const Transaction &) = delete;

private:
    bool m_active = false;
};

// An SQLite error with what it means for the file (read-only, locked, not a database…),
// in the till's words, followed by the database's own text.
QString sqliteCause(const QSqlError &e);

// SQL Server-style helper functions registered on an SQLite connection.
void registerSqliteFunctions(const QSqlDatabase &db);
// Opens (creating when new) an embedded ERP: company file + attached master file.
QSqlDatabase openEmbeddedErp(const QString &connection, const QString &companyFile, const QString &masterFile,
                             const QString &masterSchema, bool fillDemo);
} // namespace zdb
