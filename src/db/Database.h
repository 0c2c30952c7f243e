#pragma once
#include "DbConfig.h"
#include "Dialect.h"

#include <QElapsedTimer>
#include <QPointer>
#include <QTimer>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QStringList>
#include <QVariantMap>
#include <functional>
#include <initializer_list>
#include <memory>
#include <vector>
#include <stdexcept>
#include <type_traits>
#include <unordered_map>

struct sqlite3;
struct sqlite3_stmt;

namespace zdb {
// A failed statement or connection: what the database said, never the password.
class DbError : public std::runtime_error {
public:
    explicit DbError(const QString &text) : std::runtime_error(text.toStdString()), m_text(text) {}
    const QString &text() const { return m_text; }

private:
    QString m_text;
};

// The embedded company database is missing (or empty) where one had been in use: its
// -wal/-shm files are still there, a receipt journal, or the settings name it as the
// file the till has sold into. Nothing was created or changed; leftovers() are the
// files that show it, which setAsideLeftovers() moves out of the way when the manager
// wants a new database after all.
class MissingDatabase : public DbError {
public:
    MissingDatabase(const QString &text, QString file, QStringList traces, QStringList leftovers)
        : DbError(text), m_file(std::move(file)), m_traces(std::move(traces)),
          m_leftovers(std::move(leftovers)) {}
    const QString &file() const { return m_file; }
    const QStringList &traces() const { return m_traces; }
    const QStringList &leftovers() const { return m_leftovers; }

private:
    QString m_file;
    QStringList m_traces;
    QStringList m_leftovers;
};

// Renames each file to "<file>.eski-<date-time>" beside it (never deletes). Returns the
// new names; throws DbError when a file cannot be moved.
QStringList setAsideLeftovers(const QStringList &files);

// A fixed statement of the program, numbered once per run (a static of the function that
// runs it). Database::exec(const Sql &, values) renders, checks and prepares it once per
// connection, works out its parameter names once, and binds the values in the order the
// parameters first appear in the text: no name strings, maps or hashing of the text per
// call.
class Sql {
public:
    explicit Sql(const QString &text);
    int id() const { return m_id; }
    const QString &text() const;

private:
    int m_id;
};

// One row of Database::read(): each column as QSqlQuery::value(i).toString() and
// toDouble() would give it. On the embedded database it reads the engine's statement
// directly (only the columns asked for, no QVariant for a text or a number).
class Row {
public:
    QString text(int i) const;
    double real(int i) const;

private:
    friend class Database;
    explicit Row(sqlite3_stmt *raw) : m_raw(raw) {}
    explicit Row(const QSqlQuery *query) : m_query(query) {}
    QVariant rawValue(int i) const; // as Qt's SQLite driver makes it
    sqlite3_stmt *m_raw = nullptr;
    const QSqlQuery *m_query = nullptr;
};

// The program's one connection to the ERP database.
class Database {
public:
    static Database &instance();

    // Opens the ERP database described by cfg: the embedded SQLite files in workDir
    // (created with demo data on first start) or SQL Server over ODBC. Throws DbError,
    // MissingDatabase when a company file that had been in use is gone (unless
    // allowNewDatabase).
    void open(const DbConfig &cfg, const QString &workDir = QStringLiteral("."),
              bool allowNewDatabase = false);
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
    // The same for a numbered statement: values[i] goes to the i-th distinct parameter
    // name of the text, in order of first appearance. Throws DbError when the number of
    // values differs.
    QSqlQuery exec(const Sql &sql, std::initializer_list<QVariant> values = {}) const;
    QSqlQuery exec(const Sql &sql, const QVariantList &values) const;
    // A statement that returns no rows (the writes of a posting): the same as exec(), but
    // on the embedded database bound and stepped through SQLite's own interface, without
    // Qt's per-value bookkeeping. Returns the rows it changed (not its triggers' rows).
    int write(const Sql &sql, std::initializer_list<QVariant> values = {}) const;
    int write(const Sql &sql, const QVariantList &values) const;
    // Off: read() goes through Qt's query on the embedded database too, as it does on
    // other connections (tests compare the two).
    void setDirectReads(bool on) { m_directReads = on; }
    // A statement that returns rows, each handed to perRow(const Row &) in order and read
    // within that call: the same rows and values as exec(), but on the embedded database
    // bound, stepped and read through SQLite's own interface (as write()), and reset at
    // the end, so no read snapshot is left open. perRow must not run the same statement.
    template <typename F>
    void read(const Sql &sql, std::initializer_list<QVariant> values, F &&perRow) const {
        readById(sql, values.begin(), qsizetype(values.size()), &callRow<F>, erased(perRow));
    }
    template <typename F> void read(const Sql &sql, const QVariantList &values, F &&perRow) const {
        readById(sql, values.constData(), values.size(), &callRow<F>, erased(perRow));
    }
    // First column of the first row, or def when there is no row.
    QVariant scalar(const QString &sql, const QVariantMap &params = {}, const QVariant &def = {}) const;

    static QString connectionName() { return QStringLiteral("erp"); }

    // Statements sent to the database since the program started: every exec() and the
    // BEGIN, COMMIT and ROLLBACK of a Transaction (each a round trip on SQL Server).
    quint64 statementsSent() const { return m_sent; }
    void countStatement() const { ++m_sent; }

    // The embedded company file, empty on SQL Server.
    QString companyFile() const { return m_companyFile; }
    // Before a write: throws DbError when the embedded company file is no longer the one
    // that was opened (deleted, or another file moved over it). Writes into the old file
    // would be lost with it.
    void checkFileInPlace() const;

    // Writes a consistent copy of the embedded company database into target through
    // SQLite's backup interface (the copy includes what still sits in the -wal file).
    // Returns the size in bytes; throws DbError.
    qint64 backupTo(const QString &target) const;

    // While a statement waits for another till's or program's lock: called with true
    // and the seconds waited (again about once a second), then with false when the wait
    // ends. The sale screen shows "Veritabanı meşgul" in its status bar.
    static std::function<void(bool busy, int seconds)> &busyHook();
    // How long a statement waits for a lock before it fails with the till's message.
    static int busyLimitMs();
    static void setBusyLimitMs(int ms); // 0 or less restores the default
    // After a statement: ends a wait shown through busyHook().
    void busyWaitEnded() const;
    // Settings file, section Param: the company file the till last posted a sale into.
    static QString soldIntoKey() { return QStringLiteral("SatisVeritabani"); }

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
    // An SQLite statement of write() and read(), finalized with its Statement.
    struct RawStatement {
        sqlite3_stmt *s = nullptr;
        RawStatement() = default;
        RawStatement(RawStatement &&o) noexcept : s(o.s) { o.s = nullptr; }
        RawStatement &operator=(RawStatement &&o) noexcept {
            std::swap(s, o.s);
            return *this;
        }
        ~RawStatement();
    };
    struct Statement {
        RawStatement raw; // write() and read(), embedded database only
        QString rendered;
        QSqlQuery query; // prepared (embedded database only)
        bool prepared = false;
        bool schemaChange = false; // CREATE, DROP or ALTER
        QStringList names;         // ":name" of each parameter, in order of first appearance
    };
    Statement makeStatement(const QString &sql) const;
    template <typename Bind> QSqlQuery run(Statement &st, const Bind &bind) const;
    QSqlQuery execById(const Sql &sql, const QVariant *values, qsizetype count) const;
    Statement &numbered(const Sql &sql) const;
    int writeById(const Sql &sql, const QVariant *values, qsizetype count) const;
    using RowFn = void (*)(void *f, const Row &row);
    template <typename F> static void callRow(void *f, const Row &row) {
        (*static_cast<std::remove_reference_t<F> *>(f))(row);
    }
    template <typename T> static void *erased(T &f) {
        return const_cast<void *>(static_cast<const void *>(&f));
    }
    void readById(const Sql &sql, const QVariant *values, qsizetype count, RowFn fn, void *f) const;
    // The embedded connection's handle, null through ODBC or on SQL Server.
    sqlite3 *rawHandle() const;
    // st's SQLite statement, prepared at its first use, with values bound to it.
    sqlite3_stmt *rawBound(Statement &st, const Sql &sql, sqlite3 *h, const QVariant *values,
                           qsizetype count) const;
    DbError rawFailure(sqlite3 *h, int rc) const;
    void dropStatements() const;
    void recordFileIdentity();
    void installBusyHandler();
    static int busyHandler(void *self, int count);

    Dialect m_dialect;
    QString m_companyFile;
    quint64 m_fileDev = 0;
    quint64 m_fileIno = 0;
    mutable qint64 m_busyStartMs = -1;
    mutable bool m_busyShown = false;
    mutable int m_busyShownSeconds = -1;
    bool m_open = false;
    mutable std::unordered_map<QString, Statement> m_statements;
    mutable std::vector<std::unique_ptr<Statement>> m_numbered; // by Sql::id()
    mutable quint64 m_sent = 0;
    mutable sqlite3 *m_handle = nullptr; // of the write path, while statements are kept
    mutable bool m_handleKnown = false;
    bool m_directReads = true;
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
// A failed statement while the till runs, for the cashier: what happened and what to do
// in the till's words, then the database's own text in brackets. An error the till has no
// words for is the database's text alone.
QString runtimeCause(const QSqlError &e);

// SQL Server-style helper functions registered on an SQLite connection.
void registerSqliteFunctions(const QSqlDatabase &db);
// Opens (creating when new) an embedded ERP: company file + attached master file.
// traces: files that show the company file had been in use (see MissingDatabase); when
// the company file is missing or empty and a trace exists, nothing is opened or created
// and MissingDatabase is thrown.
QSqlDatabase openEmbeddedErp(const QString &connection, const QString &companyFile, const QString &masterFile,
                             const QString &masterSchema, bool fillDemo, const QStringList &traces = {});
// The files that show a company file had been in use here: its -wal, -shm and -journal
// files, the receipt journals of the folder, and the settings' record of the file the
// till has sold into (soldInto).
QStringList companyFileTraces(const QString &companyFile, const QString &soldInto);
} // namespace zdb
