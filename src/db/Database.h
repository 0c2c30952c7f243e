#pragma once
#include "DbConfig.h"
#include "Dialect.h"

#include <QElapsedTimer>
#include <QPointer>
#include <QTimer>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QVariantMap>
#include <stdexcept>
#include <unordered_map>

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
    // The rendered text is kept per statement, and on the embedded database the
    // prepared statement too: the returned query is the cached one, valid until the
    // same statement runs again (read what you need before that).
    QSqlQuery exec(const QString &sql, const QVariantMap &params = {}) const;
    // First column of the first row, or def when there is no row.
    QVariant scalar(const QString &sql, const QVariantMap &params = {}, const QVariant &def = {}) const;

    static QString connectionName() { return QStringLiteral("erp"); }

    // Ends the reads of every cached statement: a half-read query holds a read snapshot,
    // and a write transaction begun on an old snapshot is refused at once ("database is
    // locked") when another till has written since.
    void resetStatements() const;

    // The embedded database's write-ahead log is copied back into the database file
    // when the till is idle, never inside a sale's COMMIT: each commit (re)starts a
    // quiet-period timer, and the checkpoint (PASSIVE: it waits for nobody) runs when it
    // expires, or at the latest some seconds after the first commit not yet copied back.
    void checkpointNow() const;
    // Commits whose pages still sit in the log only (for tests).
    bool checkpointDue() const { return m_checkpointDue; }
    // Called by SQLite after each commit of the program's connection.
    void walCommitted(int pages);

private:
    struct Statement {
        QString rendered;
        QSqlQuery query; // prepared (embedded database only)
        bool prepared = false;
    };
    void dropStatements() const;

    Dialect m_dialect;
    bool m_open = false;
    mutable std::unordered_map<QString, Statement> m_statements;
    mutable bool m_resetPosted = false;
    mutable bool m_checkpointDue = false;
    QElapsedTimer m_firstUncopied;
    QPointer<QTimer> m_checkpointTimer;
};

// Writes that belong together: commit() is explicit, leaving the scope rolls back.
// Write mode takes the database's write lock at the start (SQLite: BEGIN IMMEDIATE,
// waiting out the busy timeout while another till writes), so that numbers read as
// "highest + 1" inside the scope stay ours until commit. On SQL Server the statements
// take their own locks (UPDLOCK, HOLDLOCK on the reads that allocate numbers).
class Transaction {
public:
    enum Mode { Normal, Write };
    explicit Transaction(Mode mode = Normal);
    ~Transaction();
    void commit();
    Transaction(const Transaction &) = delete;
    Transaction &operator=(const Transaction &) = delete;

private:
    bool m_active = false;
    bool m_sqliteImmediate = false;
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
