/*
 * Builds and upgrades the embedded ERP's SQLite schema from two scripts compiled into the
 * program's resources. splitSqlScript cuts a script into statements, and runStatements runs them
 * in order, stopping at the first failure. inTransaction wraps each public operation so it takes
 * effect whole or not at all, nesting under a savepoint when a transaction is already open. The
 * stock balance table STKHARBAKIYE and its triggers are picked out of the company script; when the
 * table or one of its triggers is missing, the table is refilled by summing STKHAR. Older
 * databases get their search indexes from the script's index statements whose names they lack.
 */
#include "ErpSchema.h"
#include "Database.h"

#include <QFile>
#include <QRegularExpression>
#include <QSqlDriver>
#include <QSqlError>
#include <QSqlQuery>

#include <algorithm>
#include <sqlite3.h>

namespace zdb {

namespace {
bool isWordChar(QChar c) {
    return c.isLetterOrNumber() || c == QLatin1Char('_');
}
} // namespace

QStringList splitSqlScript(const QString &script) {
    static const QRegularExpression triggerStart(
        QStringLiteral("^CREATE\\s+(TEMP\\s+|TEMPORARY\\s+)?TRIGGER\\b"),
        QRegularExpression::CaseInsensitiveOption);
    QStringList out;
    QString cur;
    // A trigger's body holds statements of its own: the ';' inside BEGIN ... END (and
    // inside a CASE ... END there) does not end the script's statement.
    int depth = 0;
    const qsizetype n = script.size();
    for (qsizetype i = 0; i < n; ++i) {
        const QChar c = script.at(i);
        const QChar next = i + 1 < n ? script.at(i + 1) : QChar();
        // A whole word is read at once, so CASE, BEGIN or END inside a longer name is never
        // counted; the word is copied unchanged.
        if (isWordChar(c) && (i == 0 || !isWordChar(script.at(i - 1)))) {
            qsizetype j = i;
            while (j < n && isWordChar(script.at(j))) {
                ++j;
            }
            const QString word = script.mid(i, j - i);
            // BEGIN opens a block only when the statement so far is a CREATE TRIGGER, so BEGIN
            // TRANSACTION still ends at its ';'. CASE opens one anywhere, and END closes the
            // innermost block while any is open.
            if (word.compare(QLatin1String("CASE"), Qt::CaseInsensitive) == 0 ||
                (word.compare(QLatin1String("BEGIN"), Qt::CaseInsensitive) == 0 &&
                 triggerStart.match(cur.trimmed()).hasMatch())) {
                ++depth;
            } else if (word.compare(QLatin1String("END"), Qt::CaseInsensitive) == 0 && depth > 0) {
                --depth;
            }
            cur += word;
            i = j - 1;
            continue;
        }
        // A line comment is dropped up to its newline. The newline itself is kept so the lines on
        // either side stay apart.
        if (c == QLatin1Char('-') && next == QLatin1Char('-')) {
            while (i < n && script.at(i) != QLatin1Char('\n')) {
                ++i;
            }
            cur += QLatin1Char('\n');
            continue;
        }
        if (c == QLatin1Char('/') && next == QLatin1Char('*')) {
            const qsizetype end = script.indexOf(QLatin1String("*/"), i + 2);
            i = end < 0 ? n : end + 1;
            cur += QLatin1Char(' ');
            continue;
        }
        if (c == QLatin1Char('\'') || c == QLatin1Char('"') || c == QLatin1Char('[')) {
            // Quoted text or identifier, copied as it stands; '' and "" are the quote itself.
            const QChar close = c == QLatin1Char('[') ? QLatin1Char(']') : c;
            qsizetype j = i + 1;
            while (j < n) {
                if (script.at(j) == close) {
                    // A doubled quote is the character itself and does not close the text; ']' has
                    // no such escape. An unclosed quote runs to the script's end.
                    if (close != QLatin1Char(']') && j + 1 < n && script.at(j + 1) == close) {
                        j += 2;
                        continue;
                    }
                    break;
                }
                ++j;
            }
            cur += script.mid(i, j - i + 1);
            i = j;
            continue;
        }
        // Inside a trigger body or a CASE, the ';' belongs to the statement.
        if (c == QLatin1Char(';') && depth > 0) {
            cur += c;
            continue;
        }
        if (c == QLatin1Char(';')) {
            depth = 0;
            // Blank statements, such as those from ';;' or a stretch of comments, are not added.
            const QString s = cur.trimmed();
            if (!s.isEmpty()) {
                out << s;
            }
            cur.clear();
            continue;
        }
        cur += c;
    }
    const QString s = cur.trimmed();
    if (!s.isEmpty()) {
        out << s;
    }
    return out;
}

namespace {

// Reads the whole file as UTF-8. On failure, error names the path and the device's reason.
bool readScript(const QString &path, QString *text, QString *error) {
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly)) {
        *error = QStringLiteral("%1 okunamadı: %2").arg(path, f.errorString());
        return false;
    }
    *text = QString::fromUtf8(f.readAll());
    return true;
}

bool runStatements(QSqlDatabase &db, const QStringList &statements, QString *error) {
    QSqlQuery q(db);
    for (const QString &s : statements) {
        if (!q.exec(s)) {
            *error = q.lastError().text() + QStringLiteral("\n") + s.section(QLatin1Char('\n'), 0, 0);
            return false;
        }
    }
    return true;
}

// The balance table's and its triggers' statements in the company script.
bool stockBalanceStatements(QStringList *statements, QStringList *triggers, QString *error) {
    QString company;
    if (!readScript(QStringLiteral(":/sql/erp_sqlite.sql"), &company, error)) {
        return false;
    }
    // Takes CREATE TABLE or TRIGGER IF NOT EXISTS statements that mention STKHARBAKIYE anywhere. A
    // trigger on STKHAR that writes the balance therefore counts as one of its triggers. Trigger
    // names are collected for the completeness check and for the drops in rebuildStockBalance.
    static const QRegularExpression create(
        QStringLiteral("^CREATE\\s+(TABLE|TRIGGER)\\s+IF\\s+NOT\\s+EXISTS\\s+(\\w+)\\s"),
        QRegularExpression::CaseInsensitiveOption);
    static const QRegularExpression onBalance(QStringLiteral("\\bSTKHARBAKIYE\\b"));
    for (const QString &s : splitSqlScript(company)) {
        const auto m = create.match(s);
        if (m.hasMatch() && onBalance.match(s).hasMatch()) {
            *statements << s;
            if (m.captured(1).compare(QLatin1String("TRIGGER"), Qt::CaseInsensitive) == 0) {
                *triggers << m.captured(2);
            }
        }
    }
    return true;
}

// Lists tables and triggers of the main schema only. On failure error is set and the list is
// empty, so callers tell failure by error, not by the list.
QStringList objectNames(QSqlDatabase db, QString *error) {
    QSqlQuery q(db);
    QStringList names;
    if (!q.exec(QStringLiteral("SELECT name FROM main.sqlite_master WHERE type IN ('table','trigger')"))) {
        *error = q.lastError().text();
        return names;
    }
    while (q.next()) {
        names << q.value(0).toString();
    }
    return names;
}

// One balance row per STKHARSTKKOD, STKHARANADEPO and STKHARGCFLAG, holding the sum of the
// quantities and the count of movements. Example: movements of 5 and 3 give STKHARMIKTAR 8 and
// STKHARADET 2. Both callers empty or recreate the table just before it runs.
const QString kFillBalance = QStringLiteral(
    "INSERT INTO STKHARBAKIYE (STKHARSTKKOD,STKHARANADEPO,STKHARGCFLAG,STKHARMIKTAR,STKHARADET) "
    "SELECT STKHARSTKKOD,STKHARANADEPO,STKHARGCFLAG,SUM(STKHARMIKTAR),COUNT(*) FROM STKHAR "
    "GROUP BY STKHARSTKKOD,STKHARANADEPO,STKHARGCFLAG");

// Whether the balance table and all of its triggers are there. A table without all of
// its triggers may have missed movements and is no balance.
bool balanceComplete(const QStringList &names, const QStringList &triggers) {
    return names.contains(QStringLiteral("STKHARBAKIYE")) &&
           std::all_of(triggers.cbegin(), triggers.cend(),
                       [&](const QString &t) { return names.contains(t); });
}
} // namespace

namespace {
bool readMasterScript(const QString &masterSchema, QString *master, QString *error) {
    if (masterSchema.trimmed().isEmpty()) {
        *error = QStringLiteral("Ana veritabanı adı boş.");
        return false;
    }
    if (!readScript(QStringLiteral(":/sql/master_sqlite.sql"), master, error)) {
        return false;
    }
    // The master script names its schema "@MASTER@"; the name goes in as a quoted identifier.
    QString quoted = masterSchema;
    // A '"' in the name is doubled, so a"b goes in as a""b.
    quoted.replace(QLatin1Char('"'), QStringLiteral("\"\""));
    master->replace(QLatin1String("@MASTER@"), quoted);
    return true;
}

// True while db is inside a transaction (autocommit off); only SQLite can tell.
bool insideTransaction(const QSqlDatabase &db) {
    // Only the Qt SQLite driver hands out a sqlite3* handle. Any other driver, or no open handle,
    // counts as outside a transaction.
    const QVariant h = db.driver()->handle();
    if (!h.isValid() || qstrcmp(h.typeName(), "sqlite3*") != 0) {
        return false;
    }
    auto *handle = *static_cast<sqlite3 *const *>(h.data());
    return handle && sqlite3_get_autocommit(handle) == 0;
}
} // namespace

bool createErpSchema(QSqlDatabase db, const QString &masterSchema, QString *error) {
    QString dummy;
    // A null error is allowed; messages then go to a local string and only the result tells what
    // happened.
    QString &err = error ? *error : dummy;
    // The search indexes are built with the program's Turkish collation.
    registerSqliteFunctions(db);
    QString company;
    QString master;
    if (!readMasterScript(masterSchema, &master, &err) ||
        !readScript(QStringLiteral(":/sql/erp_sqlite.sql"), &company, &err)) {
        return false;
    }

    // Movements already there (the script run again, or after a bulk load) are summed
    // into a balance table that was missing or incomplete.
    QStringList balanceCreates;
    QStringList balanceTriggers;
    // The objects are listed before the scripts run, so fill describes the database as it was. A
    // fresh database has no balance table and an incomplete one may have missed movements, so both
    // are refilled; a complete one was kept current by its triggers.
    const QStringList names = objectNames(db, &err);
    if (!err.isEmpty() || !stockBalanceStatements(&balanceCreates, &balanceTriggers, &err)) {
        return false;
    }
    const bool fill = !balanceComplete(names, balanceTriggers);
    return inTransaction(
        db,
        [&](QString *e) {
            // The company script runs before the master script, and the fill runs last, once the
            // script has made the table and its triggers. The DELETE clears any rows already there
            // so movements are not counted twice.
            return runStatements(db, splitSqlScript(company), e) &&
                   runStatements(db, splitSqlScript(master), e) &&
                   (!fill ||
                    runStatements(db, {QStringLiteral("DELETE FROM main.STKHARBAKIYE"), kFillBalance}, e));
        },
        &err);
}

bool createMasterSchema(QSqlDatabase db, const QString &masterSchema, QString *error) {
    QString dummy;
    QString &err = error ? *error : dummy;
    QString master;
    if (!readMasterScript(masterSchema, &master, &err)) {
        return false;
    }
    return inTransaction(
        db, [&](QString *e) { return runStatements(db, splitSqlScript(master), e); }, &err);
}

namespace {
bool upgradeSearchIndexes(QSqlDatabase db, QString *error) {
    QString dummy;
    QString &err = error ? *error : dummy;
    static const QStringList obsolete = {QStringLiteral("IX_STKKART_KOD_NOCASE"),
                                         QStringLiteral("IX_STKKART_CINSI"),
                                         QStringLiteral("IX_STKKART_OZKOD1")};
    QSqlQuery q(db);
    if (!q.exec(QStringLiteral("SELECT name FROM main.sqlite_master WHERE type IN ('table','index')"))) {
        err = q.lastError().text();
        return false;
    }
    QStringList names;
    while (q.next()) {
        names << q.value(0).toString();
    }
    // Releases the read so it is not still active while the index statements run on this
    // connection.
    q.finish();
    QString company;
    // Without STKKART or STKBARKOD there is nothing to index, and the result is true. A script
    // that cannot be read sets err, which makes it false.
    if (!names.contains(QStringLiteral("STKKART")) || !names.contains(QStringLiteral("STKBARKOD")) ||
        !readScript(QStringLiteral(":/sql/erp_sqlite.sql"), &company, &err)) {
        return err.isEmpty();
    }
    QStringList statements;
    for (const QString &s : obsolete) {
        if (names.contains(s)) {
            statements << QStringLiteral("DROP INDEX IF EXISTS main.%1").arg(s);
        }
    }
    static const QRegularExpression indexName(
        QStringLiteral("^CREATE\\s+(UNIQUE\\s+)?INDEX\\s+IF\\s+NOT\\s+EXISTS\\s+(\\w+)"),
        QRegularExpression::CaseInsensitiveOption);
    // Every CREATE INDEX in the script whose index is absent is taken, so the new Turkish indexes
    // come in together with any other missing index.
    for (const QString &s : splitSqlScript(company)) {
        const auto m = indexName.match(s);
        if (m.hasMatch() && !names.contains(m.captured(2))) {
            statements << s;
        }
    }
    if (statements.isEmpty()) {
        return true;
    }
    // The collation must be registered before the new indexes are built with it.
    registerSqliteFunctions(db);
    return inTransaction(
        db, [&](QString *e) { return runStatements(db, statements, e); }, &err);
}

} // namespace

bool upgradeErpIndexes(QSqlDatabase db, QString *error) {
    return upgradeSearchIndexes(db, error) && upgradeStockBalance(db, error);
}

bool rebuildStockBalance(QSqlDatabase db, QString *error) {
    QString dummy;
    QString &err = error ? *error : dummy;
    QStringList creates;
    QStringList triggers;
    if (!stockBalanceStatements(&creates, &triggers, &err)) {
        return false;
    }
    // Triggers are dropped before the table. Then the script's statements make the table and its
    // triggers anew, and the fill sums STKHAR into it. All of this runs in one transaction, so a
    // failure leaves the old balance as it was.
    QStringList statements;
    for (const QString &t : triggers) {
        statements << QStringLiteral("DROP TRIGGER IF EXISTS main.%1").arg(t);
    }
    statements << QStringLiteral("DROP TABLE IF EXISTS main.STKHARBAKIYE") << creates << kFillBalance;
    return inTransaction(
        db, [&](QString *e) { return runStatements(db, statements, e); }, &err);
}

bool upgradeStockBalance(QSqlDatabase db, QString *error) {
    QString dummy;
    QString &err = error ? *error : dummy;
    QStringList creates;
    QStringList triggers;
    const QStringList names = objectNames(db, &err);
    if (!err.isEmpty()) {
        return false;
    }
    if (!names.contains(QStringLiteral("STKHAR"))) {
        return true;
    }
    if (!stockBalanceStatements(&creates, &triggers, &err)) {
        return false;
    }
    // A table missing a trigger may hold wrong sums, so the rebuild drops and remakes it rather
    // than only adding the trigger.
    return balanceComplete(names, triggers) || rebuildStockBalance(db, &err);
}

bool inTransaction(QSqlDatabase db, const std::function<bool(QString *)> &work, QString *error) {
    QString dummy;
    QString &err = error ? *error : dummy;
    if (insideTransaction(db)) {
        // Part of a larger transaction (the start-up's creation under its lock): a
        // savepoint undoes this part alone, the caller commits the whole.
        QSqlQuery q(db);
        if (!q.exec(QStringLiteral("SAVEPOINT zadoruvo_part"))) {
            err = q.lastError().text();
            return false;
        }
        if (!work(&err)) {
            // ROLLBACK TO undoes only this work, and RELEASE then ends the savepoint so the outer
            // transaction goes on. Their own results are not checked; work's message is the one
            // reported.
            q.exec(QStringLiteral("ROLLBACK TO zadoruvo_part"));
            q.exec(QStringLiteral("RELEASE zadoruvo_part"));
            return false;
        }
        if (!q.exec(QStringLiteral("RELEASE zadoruvo_part"))) {
            err = q.lastError().text();
            return false;
        }
        return true;
    }
    // Outside a transaction, a BEGIN through the driver opens one. A failed commit is rolled back
    // and reports the database's message.
    if (!db.transaction()) {
        err = db.lastError().text();
        return false;
    }
    if (!work(&err)) {
        db.rollback();
        return false;
    }
    if (!db.commit()) {
        err = db.lastError().text();
        db.rollback();
        return false;
    }
    return true;
}

} // namespace zdb
