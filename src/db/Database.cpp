#include "Database.h"
#include "DemoData.h"
#include "ErpSchema.h"
#include "IniFile.h"
#include "TillSchema.h"
#include "TurkishText.h"

#include <QCoreApplication>
#include <QDate>
#include <QDir>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QRandomGenerator>
#include <QRegularExpression>
#include <QSqlDriver>
#include <QSqlError>
#include <QSqlRecord>
#include <QTemporaryFile>
#include <QThread>
#include <QTimer>

#include <sqlite3.h>
#include <sys/stat.h>
#ifdef Q_OS_UNIX
#include <fcntl.h>
#include <unistd.h>
#endif

#include <algorithm>
#include <ctime>
#ifdef __GLIBC__
#include <malloc.h>
#endif
#include <deque>
#include <mutex>

namespace zdb {
namespace {
QString errorText(const QSqlError &e) {
    QString t = e.databaseText().trimmed();
    const QString d = e.driverText().trimmed();
    if (t.isEmpty()) {
        t = d;
    } else if (!d.isEmpty() && !t.contains(d)) {
        t = d + QStringLiteral(": ") + t;
    }
    return t.isEmpty() ? QStringLiteral("Bilinmeyen veritabanı hatası") : t;
}

// The local time as the ERP's text dates have it, formatted by the C library: a posting
// calls it for every row it stamps.
void fnGetDate(sqlite3_context *ctx, int, sqlite3_value **) {
    const std::time_t now = std::time(nullptr);
    std::tm local{};
#ifdef Q_OS_WIN
    localtime_s(&local, &now);
#else
    localtime_r(&now, &local);
#endif
    char buf[32];
    const size_t n = std::strftime(buf, sizeof buf, "%Y-%m-%d %H:%M:%S", &local);
    sqlite3_result_text(ctx, buf, int(n), SQLITE_TRANSIENT);
}

// Dates are ISO text: the year and month are its leading digits.
void fnDatePart(sqlite3_context *ctx, int, sqlite3_value **argv, int from, int len) {
    if (sqlite3_value_type(argv[0]) == SQLITE_NULL) {
        sqlite3_result_null(ctx);
        return;
    }
    const auto *txt = reinterpret_cast<const char *>(sqlite3_value_text(argv[0]));
    const QByteArray s(txt ? txt : "");
    bool ok = false;
    const int v = s.mid(from, len).toInt(&ok);
    if (ok) {
        sqlite3_result_int(ctx, v);
    } else {
        sqlite3_result_null(ctx);
    }
}
void fnYear(sqlite3_context *c, int n, sqlite3_value **a) {
    fnDatePart(c, n, a, 0, 4);
}
void fnMonth(sqlite3_context *c, int n, sqlite3_value **a) {
    fnDatePart(c, n, a, 5, 2);
}
void fnDay(sqlite3_context *c, int n, sqlite3_value **a) {
    fnDatePart(c, n, a, 8, 2);
}

int collateTurkish(void *, int na, const void *a, int nb, const void *b) {
    return tr::compareUtf8(static_cast<const char *>(a), na, static_cast<const char *>(b), nb);
}

// LIKE as the ERP's Turkish case-insensitive collation has it. It replaces SQLite's
// own, which folds a to z only; SQLite then no longer turns a LIKE into an index range,
// so the large searches bound their ranges themselves (see erp_sqlite.sql).
void fnLike(sqlite3_context *ctx, int argc, sqlite3_value **argv) {
    for (int i = 0; i < argc; ++i) {
        if (sqlite3_value_type(argv[i]) == SQLITE_NULL) {
            sqlite3_result_null(ctx);
            return;
        }
    }
    char32_t esc = 0;
    if (argc == 3) {
        const auto *e = reinterpret_cast<const char *>(sqlite3_value_text(argv[2]));
        const int ne = sqlite3_value_bytes(argv[2]);
        if (ne == 1) {
            esc = static_cast<unsigned char>(e[0]); // the usual '!', without decoding per row
        } else {
            const QList<uint> es = QString::fromUtf8(e ? e : "", ne).toUcs4();
            if (es.size() != 1) {
                sqlite3_result_error(ctx, "ESCAPE expression must be a single character", -1);
                return;
            }
            esc = es.at(0);
        }
    }
    const auto *pat = reinterpret_cast<const char *>(sqlite3_value_text(argv[0]));
    const int np = sqlite3_value_bytes(argv[0]);
    const auto *txt = reinterpret_cast<const char *>(sqlite3_value_text(argv[1]));
    const int nt = sqlite3_value_bytes(argv[1]);
    sqlite3_result_int(ctx, tr::likeUtf8(pat ? pat : "", np, txt ? txt : "", nt, esc) ? 1 : 0);
}

// A JSON array of texts, for json_each() in the name index's triggers.
QByteArray jsonTexts(const QStringList &texts) {
    QByteArray out = "[";
    for (qsizetype i = 0; i < texts.size(); ++i) {
        out += i ? ",\"" : "\"";
        for (const char c : texts.at(i).toUtf8()) {
            if (c == '"' || c == '\\') {
                out += '\\';
                out += c;
            } else if (static_cast<unsigned char>(c) < 0x20) {
                out += QByteArray("\\u00") + QByteArray::number(int(c), 16).rightJustified(2, '0');
            } else {
                out += c;
            }
        }
        out += '"';
    }
    return out + "]";
}

QString argText(sqlite3_value *v) {
    const auto *t = reinterpret_cast<const char *>(sqlite3_value_text(v));
    return QString::fromUtf8(t ? t : "", sqlite3_value_bytes(v));
}

// ZADORUVO_KELIMELER(name): the distinct folded words of a product name;
// ZADORUVO_PARCALAR(word): the suffixes of a folded word. Both as JSON arrays.
void fnNameWords(sqlite3_context *ctx, int, sqlite3_value **argv) {
    const QByteArray j = jsonTexts(tr::nameWords(argText(argv[0])));
    sqlite3_result_text(ctx, j.constData(), int(j.size()), SQLITE_TRANSIENT);
}
void fnSuffixes(sqlite3_context *ctx, int, sqlite3_value **argv) {
    const QByteArray j = jsonTexts(tr::suffixes(argText(argv[0])));
    sqlite3_result_text(ctx, j.constData(), int(j.size()), SQLITE_TRANSIENT);
}

bool isSchemaChange(const QString &sql) {
    static const QRegularExpression ddl(QStringLiteral("^\\s*(CREATE|DROP|ALTER)\\b"),
                                        QRegularExpression::CaseInsensitiveOption);
    return ddl.match(sql).hasMatch();
}

// The ":name" parameters of a statement, each once, in order of first appearance
// (quoted text and identifiers skipped), as Qt's drivers bind them.
QStringList parameterNames(const QString &sql) {
    QStringList names;
    const qsizetype n = sql.size();
    for (qsizetype i = 0; i < n; ++i) {
        const QChar c = sql.at(i);
        if (c == QLatin1Char('\'') || c == QLatin1Char('"') || c == QLatin1Char('[')) {
            const QChar close = c == QLatin1Char('[') ? QLatin1Char(']') : c;
            for (++i; i < n && sql.at(i) != close; ++i) {
            }
            continue;
        }
        if (c != QLatin1Char(':') || i + 1 >= n ||
            !(sql.at(i + 1).isLetter() || sql.at(i + 1) == QLatin1Char('_'))) {
            continue;
        }
        qsizetype e = i + 1;
        while (e < n && (sql.at(e).isLetterOrNumber() || sql.at(e) == QLatin1Char('_'))) {
            ++e;
        }
        const QString name = sql.mid(i, e - i);
        if (!names.contains(name)) {
            names << name;
        }
        i = e - 1;
    }
    return names;
}

std::deque<QString> &sqlRegistry() {
    static std::deque<QString> texts;
    return texts;
}
std::mutex &sqlRegistryMutex() {
    static std::mutex m;
    return m;
}

// The cache and the caller hold the same query: copies of a QSqlQuery share one
// result, which is what a statement cache needs.
QT_WARNING_PUSH
QT_WARNING_DISABLE_DEPRECATED
QSqlQuery sharedQuery(const QSqlQuery &q) {
    return q;
}
QT_WARNING_POP

// Enough for every fixed statement of the till and the list statements of each size.
constexpr int kMaxStatements = 400;
} // namespace

void registerSqliteFunctions(const QSqlDatabase &db) {
    const QVariant h = db.driver()->handle();
    if (!h.isValid() || qstrcmp(h.typeName(), "sqlite3*") != 0) {
        return;
    }
    auto *handle = *static_cast<sqlite3 *const *>(h.data());
    if (!handle) {
        return;
    }
    sqlite3_create_function(handle, "GETDATE", 0, SQLITE_UTF8, nullptr, fnGetDate, nullptr, nullptr);
    sqlite3_create_function(handle, "YEAR", 1, SQLITE_UTF8 | SQLITE_DETERMINISTIC, nullptr, fnYear, nullptr,
                            nullptr);
    sqlite3_create_function(handle, "MONTH", 1, SQLITE_UTF8 | SQLITE_DETERMINISTIC, nullptr, fnMonth, nullptr,
                            nullptr);
    sqlite3_create_function(handle, "DAY", 1, SQLITE_UTF8 | SQLITE_DETERMINISTIC, nullptr, fnDay, nullptr,
                            nullptr);
    sqlite3_create_collation(handle, "TRNOCASE", SQLITE_UTF8, nullptr, collateTurkish);
    sqlite3_create_function(handle, "ZADORUVO_KELIMELER", 1, SQLITE_UTF8 | SQLITE_DETERMINISTIC, nullptr,
                            fnNameWords, nullptr, nullptr);
    sqlite3_create_function(handle, "ZADORUVO_PARCALAR", 1, SQLITE_UTF8 | SQLITE_DETERMINISTIC, nullptr,
                            fnSuffixes, nullptr, nullptr);
    for (int args : {2, 3}) {
        sqlite3_create_function(handle, "like", args, SQLITE_UTF8 | SQLITE_DETERMINISTIC, nullptr, fnLike,
                                nullptr, nullptr);
    }
}

namespace {
// PRAGMA user_version of a company database this program has set up (or taken over).
constexpr int kErpSchemaVersion = 1;
// How long a start waits for another till that is creating the same database.
constexpr int kStartLockWaitMs = 60000;
constexpr int kBusyWaitMs = 5000;

QString fileFailureText(const QString &file, const QString &cause) {
    return QStringLiteral("Veritabanı dosyası kullanılamıyor: %1\n%2")
        .arg(QDir::toNativeSeparators(file), cause);
}

// Quiet time after the last commit before the log is copied back, and the longest a
// busy spell may put it off.
constexpr int kCheckpointQuietMs = 1500;
constexpr int kCheckpointLatestMs = 30000;

int walCommitHook(void *, sqlite3 *, const char *, int pages) {
    Database::instance().walCommitted(pages);
    return SQLITE_OK;
}

[[noreturn]] void fileFailure(const QString &file, const QString &cause) {
    throw DbError(fileFailureText(file, cause));
}

// Another till's start held a lock at a moment SQLite does not wait for (each
// connection holding what the other needs: it answers "busy" at once). The start is
// begun again from the top; everything it does before its commit is a read.
class StartCollision : public DbError {
public:
    using DbError::DbError;
};

} // namespace

QString sqliteCause(const QSqlError &e) {
    QString text = errorText(e);
    switch (e.nativeErrorCode().toInt() & 0xFF) {
    case SQLITE_READONLY:
        return QStringLiteral("Dosyaya yazılamıyor; kasa satışları bu dosyaya yazar (%1).").arg(text);
    case SQLITE_BUSY:
    case SQLITE_LOCKED:
        return QStringLiteral("Dosya başka bir kasa ya da program tarafından kilitli; biraz sonra yeniden "
                              "deneyin (%1).")
            .arg(text);
    case SQLITE_NOTADB:
        return QStringLiteral("Dosya bir SQLite veritabanı değil (%1).").arg(text);
    case SQLITE_CORRUPT:
        return QStringLiteral("Veritabanı dosyası bozuk (%1).").arg(text);
    case SQLITE_FULL:
        return QStringLiteral("Disk dolu (%1).").arg(text);
    case SQLITE_CANTOPEN:
        return QStringLiteral("Dosya ya da yanındaki günlük dosyaları açılamadı (%1).").arg(text);
    default:
        return text;
    }
}

QString runtimeCause(const QSqlError &e) {
    QString text = errorText(e);
    QString what;
    switch (e.nativeErrorCode().toInt() & 0xFF) {
    case SQLITE_BUSY:
    case SQLITE_LOCKED:
        what =
            QStringLiteral("Veritabanı meşgul: başka bir kasa ya da program veritabanını kilitli tutuyor. O "
                           "programın işini bitirmesini bekleyip yeniden deneyin.");
        break;
    case SQLITE_IOERR:
        what = QStringLiteral("Veritabanı dosyası okunamadı ya da yazılamadı (disk hatası). Diskin bağlı ve "
                              "sağlam olduğunu denetleyip yeniden deneyin; sürerse programı kapatıp açın ve "
                              "yöneticiye haber verin.");
        break;
    case SQLITE_FULL:
        what = QStringLiteral("Disk dolu: veritabanına yazılamadı. Diskte yer açıp yeniden deneyin.");
        break;
    case SQLITE_READONLY:
        what = QStringLiteral("Veritabanı dosyasına yazılamıyor (salt okunur). Dosyanın ve klasörün yazma "
                              "iznini denetleyin.");
        break;
    case SQLITE_CORRUPT:
    case SQLITE_NOTADB:
        what =
            QStringLiteral("Veritabanı dosyası bozuk. Satışa devam etmeyin; yöneticiye haber verin (yedekten "
                           "dönülmesi gerekebilir).");
        break;
    case SQLITE_CANTOPEN:
        what = QStringLiteral("Veritabanı dosyası ya da yanındaki -wal/-shm dosyaları açılamadı. Dosyaların "
                              "yerinde ve yazılabilir olduğunu denetleyin.");
        break;
    default:
        return text;
    }
    return QStringLiteral("%1\n(%2)").arg(what, text);
}

namespace {
QString explained(const QSqlError &e) {
    return Database::instance().db().driverName() == QLatin1String("QSQLITE") ? runtimeCause(e)
                                                                              : errorText(e);
}
} // namespace

namespace {

// The till reads and writes the database and keeps SQLite's journal files beside it:
// all of that is checked before the first statement, so a read-only file or folder is
// reported at start and not at the first sale.
QString folderProblem(const QString &dir) {
    QTemporaryFile probe(dir + QStringLiteral("/.zadoruvo-XXXXXX"));
    if (!probe.open()) {
        return QStringLiteral("Klasöre yazılamıyor: %1 (%2). Veritabanı ve günlük dosyaları bu klasörde "
                              "oluşturulur ve yazılır.")
            .arg(QDir::toNativeSeparators(dir), probe.errorString());
    }
    return QString();
}

// Whether this process (its effective user, as SQLite's open() will be) may read or write
// the file.
bool mayAccess(const QString &file, bool write) {
#ifdef Q_OS_UNIX
    return ::faccessat(AT_FDCWD, QFile::encodeName(file).constData(), write ? W_OK : R_OK, AT_EACCESS) == 0;
#else
    return write ? QFileInfo(file).isWritable() : QFileInfo(file).isReadable();
#endif
}

QString fileProblem(const QString &file) {
    const QFileInfo fi(file);
    if (!fi.exists()) {
        return QString(); // created below
    }
    if (fi.isDir()) {
        return QStringLiteral("Bu bir klasör, veritabanı dosyası değil.");
    }
    // Asked of the file system, never by opening the file: on POSIX systems closing any
    // descriptor of a file drops every lock the process holds on it, and this start may
    // run while another connection of the process has the file open.
    if (!mayAccess(file, false)) {
        return QStringLiteral("Bu kullanıcının dosyayı okuma izni yok.");
    }
    if (!mayAccess(file, true)) {
        return QStringLiteral("Dosya salt okunur; kasa satışları veritabanına yazar.");
    }
    return QString();
}

sqlite3 *sqliteHandle(const QSqlDatabase &db) {
    const QVariant h = db.driver()->handle();
    if (!h.isValid() || qstrcmp(h.typeName(), "sqlite3*") != 0) {
        return nullptr;
    }
    return *static_cast<sqlite3 *const *>(h.data());
}
} // namespace

QStringList companyFileTraces(const QString &companyFile, const QString &soldInto) {
    QStringList traces;
    for (const char *suffix : {"-wal", "-shm", "-journal"}) {
        const QString f = companyFile + QLatin1String(suffix);
        if (QFileInfo::exists(f)) {
            traces << f;
        }
    }
    // The receipt journals of the tills of this folder: they are made at the first login,
    // after the company database was opened.
    const QDir dir = QFileInfo(companyFile).absoluteDir();
    for (const QFileInfo &j : dir.entryInfoList({QStringLiteral("FisGunlugu*.db")}, QDir::Files)) {
        traces << j.absoluteFilePath();
    }
    if (!soldInto.isEmpty() &&
        QFileInfo(soldInto).absoluteFilePath() == QFileInfo(companyFile).absoluteFilePath()) {
        traces << QStringLiteral("ayar dosyası: bu dosyaya satış yapıldı");
    }
    return traces;
}

QStringList setAsideLeftovers(const QStringList &files) {
    const QString stamp = QDateTime::currentDateTime().toString(QStringLiteral("yyyyMMdd-HHmmss"));
    QStringList moved;
    for (const QString &f : files) {
        if (!QFileInfo::exists(f)) {
            continue;
        }
        const QString to = f + QStringLiteral(".eski-") + stamp;
        if (!QFile::rename(f, to)) {
            throw DbError(QStringLiteral("Dosya kenara alınamadı: %1").arg(QDir::toNativeSeparators(f)));
        }
        moved << to;
    }
    return moved;
}

namespace {
QSqlDatabase openEmbeddedErpOnce(const QString &connection, const QString &companyFile,
                                 const QString &masterFile, const QString &masterSchema, bool fillDemo,
                                 const QStringList &traces) {
    if (masterSchema.trimmed().isEmpty()) {
        throw DbError(QStringLiteral("Ana veritabanı adı (MASTER) boş."));
    }
    // A company file that is gone (or empty) where one had been in use is never replaced
    // by a new demo: the sales may still sit in its -wal file, which SQLite would reset
    // at the first read of an empty file. Checked before anything opens a file.
    const QFileInfo companyInfo(companyFile);
    if ((!companyInfo.exists() || companyInfo.size() == 0) && !traces.isEmpty()) {
        QStringList leftovers;
        for (const QString &t : traces) {
            if (t.startsWith(companyFile + QLatin1Char('-'))) {
                leftovers << t;
            }
        }
        QStringList shown;
        for (const QString &t : traces) {
            shown << QStringLiteral("  • ") + QDir::toNativeSeparators(t);
        }
        throw MissingDatabase(
            QStringLiteral("Şirket veritabanı %1: %2\nBu klasörde bu veritabanının kullanıldığını gösteren "
                           "dosyalar var:\n%3\nSatışlar bu veritabanındaydı. Yeni bir veritabanı "
                           "oluşturulmadı, hiçbir dosya değiştirilmedi. Dosyayı yedekten geri yükleyin ya da "
                           "yöneticiye haber verin.")
                .arg(companyInfo.exists() ? QStringLiteral("boş") : QStringLiteral("bulunamadı"),
                     QDir::toNativeSeparators(companyFile), shown.join(QLatin1Char('\n'))),
            companyFile, traces, leftovers);
    }
    if (const QString p = folderProblem(QFileInfo(companyFile).absolutePath()); !p.isEmpty()) {
        fileFailure(companyFile, p);
    }
    for (const QString &file : {companyFile, masterFile}) {
        if (const QString p = fileProblem(file); !p.isEmpty()) {
            fileFailure(file, p);
        }
    }
    QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), connection);
    db.setDatabaseName(companyFile);
    db.setConnectOptions(QStringLiteral("QSQLITE_BUSY_TIMEOUT=%1").arg(kBusyWaitMs));
    if (!db.open()) {
        fileFailure(companyFile, sqliteCause(db.lastError()));
    }
    registerSqliteFunctions(db);
    // Another till creating the same new database holds it for a few seconds: wait for it.
    sqlite3 *handle = sqliteHandle(db);
    if (handle) {
        sqlite3_busy_timeout(handle, kStartLockWaitMs);
    }
    QSqlQuery q(db);
    auto run = [&](const QString &s, const QString &file) {
        if (!q.exec(s)) {
            const int code = q.lastError().nativeErrorCode().toInt() & 0xFF;
            const QString text = fileFailureText(file, sqliteCause(q.lastError()));
            if (code == SQLITE_BUSY || code == SQLITE_LOCKED) {
                throw StartCollision(text);
            }
            throw DbError(text);
        }
    };
    auto count = [&](const QString &s, const QString &file) {
        run(s, file);
        return q.next() ? q.value(0).toInt() : 0;
    };
    // The file is read lazily: one that is not a database shows at the first statement.
    count(QStringLiteral("SELECT count(*) FROM main.sqlite_master"), companyFile);
    QString schema = masterSchema;
    schema.replace(QLatin1Char('"'), QStringLiteral("\"\""));
    schema = QLatin1Char('"') + schema + QLatin1Char('"');
    q.prepare(QStringLiteral("ATTACH DATABASE :f AS %1").arg(schema));
    q.bindValue(QStringLiteral(":f"), masterFile);
    if (!q.exec()) {
        fileFailure(masterFile, sqliteCause(q.lastError()));
    }
    count(QStringLiteral("SELECT count(*) FROM %1.sqlite_master").arg(schema), masterFile);

    struct Found {
        int tables = 0, erpTables = 0, version = 0;
    };
    auto inspect = [&] {
        Found f;
        f.tables =
            count(QStringLiteral("SELECT count(*) FROM main.sqlite_master WHERE type='table'"), companyFile);
        f.erpTables = count(QStringLiteral("SELECT count(*) FROM main.sqlite_master WHERE type='table' "
                                           "AND upper(name) IN ('STKKART','SATPLSKART')"),
                            companyFile);
        f.version = count(QStringLiteral("PRAGMA main.user_version"), companyFile);
        return f;
    };
    // A file that is not ours is refused before anything is written into it (even the
    // journal mode is part of the file).
    auto refuseForeign = [&](const Found &f) {
        if (f.tables > 0 && f.erpTables < 2) {
            fileFailure(companyFile,
                        QStringLiteral("Dosyada ERP tabloları (STKKART, SATPLSKART) yok; başka bir "
                                       "programın veritabanı olabilir. Dosya değiştirilmedi."));
        }
        if (f.tables > 0 && f.version > kErpSchemaVersion) {
            fileFailure(companyFile, QStringLiteral("Veritabanı bu programın daha yeni bir sürümüyle "
                                                    "hazırlanmış (sürüm %1); programı güncelleyin. Dosya "
                                                    "değiştirilmedi.")
                                         .arg(f.version));
        }
    };
    refuseForeign(inspect());

    run(QStringLiteral("PRAGMA journal_mode=WAL"), companyFile);
    // FULL: a commit is on the disk before the cashier sees the sale accepted (NORMAL
    // syncs only at checkpoints, and a power cut could roll back a sale whose receipt
    // journal is already empty). The checkpoints themselves run when the till is idle.
    run(QStringLiteral("PRAGMA synchronous=FULL"), companyFile);
    if (connection == Database::connectionName()) {
        run(QStringLiteral("PRAGMA wal_autocheckpoint=0"), companyFile);
        if (handle) {
            sqlite3_wal_hook(handle, walCommitHook, nullptr);
        }
    }
    run(QStringLiteral("PRAGMA cache_size=-65536"), companyFile);

    // Whether the database is new is decided inside it, under the write lock: a second
    // till starting on the same new folder waits here and then finds it made. Nothing
    // is deleted on failure; the transaction leaves the file as it found it.
    run(QStringLiteral("BEGIN IMMEDIATE"), companyFile);
    try {
        const Found found = inspect();
        refuseForeign(found);
        const bool masterReady =
            count(QStringLiteral("SELECT count(*) FROM %1.sqlite_master WHERE type='table' AND "
                                 "upper(name)='KDVKISIM'")
                      .arg(schema),
                  masterFile) > 0;
        QString err;
        if (found.tables == 0) {
            // New, zero bytes, or left empty by a start that failed.
            if (!createErpSchema(db, masterSchema, &err) ||
                (fillDemo && !fillDemoData(db, masterSchema, &err))) {
                fileFailure(companyFile, err);
            }
        } else if (!masterReady) {
            // A master file that was missing, or a MASTER name changed since the company
            // file was made: without its VAT table every scan would fail.
            if (!createMasterSchema(db, masterSchema, &err) ||
                (fillDemo && !fillDemoVatSections(db, masterSchema, &err))) {
                fileFailure(masterFile, err);
            }
        }
        // The till's own tables (the sale identities of its postings) beside the ERP's.
        if (!ensureTillSchema(db, Engine::SQLite, &err)) {
            fileFailure(companyFile, err);
        }
        // The mark, written at every start: it also proves the file can be written.
        run(QStringLiteral("PRAGMA main.user_version = %1").arg(kErpSchemaVersion), companyFile);
        run(QStringLiteral("COMMIT"), companyFile);
    } catch (...) {
        QSqlQuery(db).exec(QStringLiteral("ROLLBACK"));
        throw;
    }
    if (handle) {
        sqlite3_busy_timeout(handle, kBusyWaitMs);
    }
    // A database from an earlier version gets the Turkish search indexes once.
    if (QString err; !upgradeErpIndexes(db, &err)) {
        db.close();
        throw DbError(err);
    }
    // Temporary tables and sorts in memory from here on. Not before: building the till's
    // word index or the search indexes of a large catalogue sorts millions of rows, which
    // in memory peaked at half a gigabyte; on disk they stay within the cache.
    run(QStringLiteral("PRAGMA temp_store=MEMORY"), companyFile);
#ifdef __GLIBC__
    // What an upgrade freed goes back to the system rather than stay with the till.
    malloc_trim(0);
#endif
    return db;
}
} // namespace

QSqlDatabase openEmbeddedErp(const QString &connection, const QString &companyFile, const QString &masterFile,
                             const QString &masterSchema, bool fillDemo, const QStringList &traces) {
    QElapsedTimer waited;
    waited.start();
    for (;;) {
        try {
            return openEmbeddedErpOnce(connection, companyFile, masterFile, masterSchema, fillDemo, traces);
        } catch (const StartCollision &e) {
            if (QSqlDatabase::contains(connection)) {
                QSqlDatabase::database(connection, false).close();
                QSqlDatabase::removeDatabase(connection);
            }
            if (waited.elapsed() > kStartLockWaitMs) {
                throw DbError(e.text());
            }
            QThread::msleep(20 + QRandomGenerator::global()->bounded(80));
        }
    }
}

Database &Database::instance() {
    static Database d;
    return d;
}

void Database::open(const DbConfig &cfg, const QString &workDir, bool allowNewDatabase) {
    close();
    if (cfg.embedded()) {
        const QDir dir(workDir);
        // File names come from settings: keep them to plain names inside the working folder.
        auto fileFor = [&](const QString &name) {
            QString n = name;
            n.replace(QRegularExpression(QStringLiteral("[/\\\\:]")), QStringLiteral("_"));
            return dir.absoluteFilePath(n + QStringLiteral(".sqlite"));
        };
        const QString company = fileFor(cfg.firma);
        const QStringList traces =
            allowNewDatabase
                ? QStringList()
                : companyFileTraces(company, zcore::settingsFile().readString(QStringLiteral("Param"),
                                                                              soldIntoKey(), QString()));
        try {
            openEmbeddedErp(connectionName(), company, fileFor(cfg.master), cfg.master, true, traces);
        } catch (...) {
            close();
            throw;
        }
        m_dialect = Dialect(Engine::SQLite, cfg.master);
        m_companyFile = company;
        recordFileIdentity();
        installBusyHandler();
    } else {
        const OdbcConnection c = buildOdbcConnection(cfg);
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QODBC"), connectionName());
        if (!db.isValid()) {
            throw DbError(QStringLiteral("ODBC sürücüsü (QODBC) yüklenemedi."));
        }
        db.setDatabaseName(c.connectString);
        db.setConnectOptions(QStringLiteral("SQL_ATTR_LOGIN_TIMEOUT=%1").arg(c.loginTimeout));
        if (!db.open()) {
            const QString err = errorText(db.lastError());
            db = QSqlDatabase();
            QSqlDatabase::removeDatabase(connectionName());
            throw DbError(err);
        }
        if (QString err; !ensureTillSchema(db, Engine::MSSQL, &err)) {
            db = QSqlDatabase();
            close();
            throw DbError(err);
        }
        m_dialect = Dialect(Engine::MSSQL, cfg.master);
    }
    m_open = true;
}

void Database::adoptConnection(Engine engine, const QString &master) {
    dropStatements();
    m_dialect = Dialect(engine, master);
    m_open = QSqlDatabase::database(connectionName(), false).isOpen();
    if (m_open && engine == Engine::SQLite) {
        // Wait for another till's lock as long as the till's own connection does, not
        // the driver's five seconds.
        installBusyHandler();
    }
}

void Database::close() {
    if (m_checkpointTimer) {
        m_checkpointTimer->stop();
    }
    m_checkpointDue = false;
    dropStatements();
    m_companyFile.clear();
    m_fileDev = m_fileIno = 0;
    if (QSqlDatabase::contains(connectionName())) {
        {
            QSqlDatabase db = QSqlDatabase::database(connectionName(), false);
            db.close();
        }
        QSqlDatabase::removeDatabase(connectionName());
    }
    m_open = false;
}

bool Database::isOpen() const {
    return m_open && QSqlDatabase::database(connectionName(), false).isOpen();
}

QSqlDatabase Database::db() const {
    return QSqlDatabase::database(connectionName(), false);
}

Sql::Sql(const QString &text) {
    const std::lock_guard lock(sqlRegistryMutex());
    std::deque<QString> &texts = sqlRegistry();
    m_id = int(texts.size());
    texts.push_back(text);
}

const QString &Sql::text() const {
    const std::lock_guard lock(sqlRegistryMutex());
    return sqlRegistry()[size_t(m_id)];
}

Database::Statement Database::makeStatement(const QString &sql) const {
    Statement st;
    st.rendered = m_dialect.render(sql);
    st.schemaChange = isSchemaChange(st.rendered);
    // From the text as written, so that the order of the values does not depend on the
    // engine's rendering.
    st.names = parameterNames(sql);
    return st;
}

// Prepares st once (SQLite) or afresh (SQL Server), binds through bind(query) and runs it.
template <typename Bind> QSqlQuery Database::run(Statement &st, const Bind &bind) const {
    // SQLite refuses to change the schema (temporary tables of a posting) while a
    // statement of the connection is still stepping.
    if (st.schemaChange) {
        resetStatements();
    }
    // On SQL Server a statement whose rows were not all read keeps the connection busy,
    // so there each call prepares afresh (the server keeps the plan of the text).
    const bool keep = m_dialect.engine() == Engine::SQLite;
    QSqlQuery q;
    if (keep && st.prepared) {
        q = sharedQuery(st.query);
        q.finish();
    } else {
        q = QSqlQuery(db());
        q.setForwardOnly(true);
        const bool prepared = q.prepare(st.rendered);
        busyWaitEnded();
        if (!prepared) {
            throw DbError(explained(q.lastError()));
        }
        if (keep) {
            st.query = sharedQuery(q);
            st.prepared = true;
        }
    }
    bind(q);
    ++m_sent;
    const bool ran = q.exec();
    busyWaitEnded();
    if (!ran) {
        throw DbError(explained(q.lastError()));
    }
    // A query left half-read would hold its read snapshot: every cached statement is
    // reset once the event loop runs again, when no handler is reading any more.
    if (keep && !m_resetPosted && QCoreApplication::instance()) {
        m_resetPosted = true;
        QTimer::singleShot(0, QCoreApplication::instance(), [this] {
            m_resetPosted = false;
            resetStatements();
        });
    }
    return q;
}

QSqlQuery Database::exec(const QString &sql, const QVariantMap &params) const {
    if (!isOpen()) {
        throw DbError(QStringLiteral("Veritabanı bağlantısı açık değil."));
    }
    auto it = m_statements.find(sql);
    if (it == m_statements.end()) {
        if (m_statements.size() >= kMaxStatements) {
            m_statements.clear();
        }
        it = m_statements.emplace(sql, makeStatement(sql)).first;
    }
    try {
        return run(it->second, [&](QSqlQuery &q) {
            for (auto p = params.cbegin(); p != params.cend(); ++p) {
                const QString name =
                    p.key().startsWith(QLatin1Char(':')) ? p.key() : QLatin1Char(':') + p.key();
                q.bindValue(name, p.value());
            }
        });
    } catch (const DbError &) {
        if (!it->second.prepared) {
            m_statements.erase(it); // not kept half made
        }
        throw;
    }
}

QSqlQuery Database::exec(const Sql &sql, std::initializer_list<QVariant> values) const {
    return execById(sql, values.begin(), qsizetype(values.size()));
}

QSqlQuery Database::exec(const Sql &sql, const QVariantList &values) const {
    return execById(sql, values.constData(), values.size());
}

Database::RawStatement::~RawStatement() {
    sqlite3_finalize(s);
}

Database::Statement &Database::numbered(const Sql &sql) const {
    const auto id = size_t(sql.id());
    if (id >= m_numbered.size()) {
        m_numbered.resize(id + 1);
    }
    std::unique_ptr<Statement> &st = m_numbered[id];
    // A statement prepared on this connection is dropped when the connection closes
    // (close(), adoptConnection()): only a new one asks the connection registry.
    if (!m_open || ((!st || (!st->prepared && !st->raw.s)) && !isOpen())) {
        throw DbError(QStringLiteral("Veritabanı bağlantısı açık değil."));
    }
    if (!st) {
        st = std::make_unique<Statement>(makeStatement(sql.text()));
    }
    return *st;
}

QSqlQuery Database::execById(const Sql &sql, const QVariant *values, qsizetype count) const {
    Statement *st = &numbered(sql);
    if (count != st->names.size()) {
        throw DbError(QStringLiteral("%1 değer verildi, deyimin %2 parametresi var: %3")
                          .arg(count)
                          .arg(st->names.size())
                          .arg(sql.text().left(200)));
    }
    return run(*st, [&](QSqlQuery &q) {
        for (qsizetype i = 0; i < count; ++i) {
            q.bindValue(st->names.at(i), values[i]);
        }
    });
}

int Database::write(const Sql &sql, std::initializer_list<QVariant> values) const {
    return writeById(sql, values.begin(), qsizetype(values.size()));
}

int Database::write(const Sql &sql, const QVariantList &values) const {
    return writeById(sql, values.constData(), values.size());
}

sqlite3 *Database::rawHandle() const {
    if (m_dialect.engine() != Engine::SQLite) {
        return nullptr;
    }
    if (!m_handleKnown && isOpen()) {
        m_handle = sqliteHandle(db()); // none through ODBC
        m_handleKnown = true;
    }
    return m_handle;
}

DbError Database::rawFailure(sqlite3 *h, int rc) const {
    return DbError(explained(QSqlError(QStringLiteral("Unable to execute statement"),
                                       QString::fromUtf8(sqlite3_errmsg(h)), QSqlError::StatementError,
                                       QString::number(rc))));
}

sqlite3_stmt *Database::rawBound(Statement &st, const Sql &sql, sqlite3 *h, const QVariant *values,
                                 qsizetype count) const {
    if (count != st.names.size()) {
        throw DbError(QStringLiteral("%1 değer verildi, deyimin %2 parametresi var: %3")
                          .arg(count)
                          .arg(st.names.size())
                          .arg(sql.text().left(200)));
    }
    if (!st.raw.s) {
        const QByteArray text = st.rendered.toUtf8();
        const int rc = sqlite3_prepare_v3(h, text.constData(), int(text.size()), SQLITE_PREPARE_PERSISTENT,
                                          &st.raw.s, nullptr);
        busyWaitEnded();
        if (rc != SQLITE_OK) {
            throw rawFailure(h, rc);
        }
        // The names of the text as SQLite numbers them: the i-th distinct name is ?i.
        for (qsizetype i = 0; i < st.names.size(); ++i) {
            if (sqlite3_bind_parameter_index(st.raw.s, st.names.at(i).toUtf8().constData()) != int(i) + 1) {
                throw DbError(QStringLiteral("Parametre sırası beklenenden farklı: %1").arg(sql.text().left(200)));
            }
        }
    }
    sqlite3_stmt *s = st.raw.s;
    // As Qt's SQLite driver binds them: texts as UTF-16, other types by their kind, dates
    // as ISO text.
    for (qsizetype i = 0; i < count; ++i) {
        const QVariant &v = values[i];
        const int at = int(i) + 1;
        int rc = SQLITE_OK;
        switch (v.typeId()) {
        case QMetaType::QString: {
            const QString *t = static_cast<const QString *>(v.constData());
            rc = t->isNull() ? sqlite3_bind_null(s, at)
                             : sqlite3_bind_text16(s, at, t->utf16(), int(t->size() * 2), SQLITE_STATIC);
            break;
        }
        case QMetaType::Int:
        case QMetaType::Bool:
        case QMetaType::Short:
            rc = sqlite3_bind_int(s, at, v.toInt());
            break;
        case QMetaType::LongLong:
        case QMetaType::UInt:
        case QMetaType::Long:
            rc = sqlite3_bind_int64(s, at, v.toLongLong());
            break;
        case QMetaType::Double:
            rc = sqlite3_bind_double(s, at, v.toDouble());
            break;
        case QMetaType::UnknownType:
            rc = sqlite3_bind_null(s, at);
            break;
        default:
            if (v.isNull()) {
                rc = sqlite3_bind_null(s, at);
            } else {
                const QString converted = v.toString();
                rc = sqlite3_bind_text16(s, at, converted.utf16(), int(converted.size() * 2), SQLITE_TRANSIENT);
            }
        }
        if (rc != SQLITE_OK) {
            sqlite3_clear_bindings(s);
            throw rawFailure(h, rc);
        }
    }
    return s;
}

namespace {
// Resets a bound statement however its run ends: no read snapshot stays open, no text
// bound without a copy stays bound.
struct ResetAtEnd {
    sqlite3_stmt *s;
    explicit ResetAtEnd(sqlite3_stmt *st) : s(st) {}
    ResetAtEnd(const ResetAtEnd &) = delete;
    ResetAtEnd &operator=(const ResetAtEnd &) = delete;
    ~ResetAtEnd() {
        sqlite3_reset(s);
        sqlite3_clear_bindings(s);
    }
};
} // namespace

int Database::writeById(const Sql &sql, const QVariant *values, qsizetype count) const {
    sqlite3 *h = rawHandle();
    if (!h) {
        return execById(sql, values, count).numRowsAffected();
    }
    sqlite3_stmt *s = rawBound(numbered(sql), sql, h, values, count);
    const ResetAtEnd reset{s};
    ++m_sent;
    int rc;
    while ((rc = sqlite3_step(s)) == SQLITE_ROW) {
    }
    busyWaitEnded();
    if (rc != SQLITE_DONE) {
        throw rawFailure(h, rc);
    }
    return sqlite3_changes(h);
}

void Database::readById(const Sql &sql, const QVariant *values, qsizetype count, RowFn fn, void *f) const {
    sqlite3 *h = m_directReads ? rawHandle() : nullptr;
    if (!h) {
        QSqlQuery q = execById(sql, values, count);
        const Row row(&q);
        while (q.next()) {
            fn(f, row);
        }
        return;
    }
    sqlite3_stmt *s = rawBound(numbered(sql), sql, h, values, count);
    const ResetAtEnd reset{s};
    ++m_sent;
    const Row row(s);
    int rc;
    while ((rc = sqlite3_step(s)) == SQLITE_ROW) {
        fn(f, row);
    }
    busyWaitEnded();
    if (rc != SQLITE_DONE) {
        throw rawFailure(h, rc);
    }
}

// Qt's SQLite driver: a blob as bytes, an integer as qint64, a real as double (the
// default precision policy), NULL as a null text, anything else as UTF-16 text.
QVariant Row::rawValue(int i) const {
    switch (sqlite3_column_type(m_raw, i)) {
    case SQLITE_BLOB:
        return QByteArray(static_cast<const char *>(sqlite3_column_blob(m_raw, i)),
                          sqlite3_column_bytes(m_raw, i));
    case SQLITE_INTEGER:
        return qint64(sqlite3_column_int64(m_raw, i));
    case SQLITE_FLOAT:
        return sqlite3_column_double(m_raw, i);
    case SQLITE_NULL:
        return QVariant(QMetaType::fromType<QString>());
    default:
        return QString(reinterpret_cast<const QChar *>(sqlite3_column_text16(m_raw, i)),
                       sqlite3_column_bytes16(m_raw, i) / qsizetype(sizeof(QChar)));
    }
}

QString Row::text(int i) const {
    if (!m_raw) {
        return m_query->value(i).toString();
    }
    switch (sqlite3_column_type(m_raw, i)) {
    case SQLITE_TEXT:
        return QString(reinterpret_cast<const QChar *>(sqlite3_column_text16(m_raw, i)),
                       sqlite3_column_bytes16(m_raw, i) / qsizetype(sizeof(QChar)));
    case SQLITE_NULL:
        return QString();
    default:
        return rawValue(i).toString();
    }
}

double Row::real(int i) const {
    if (!m_raw) {
        return m_query->value(i).toDouble();
    }
    switch (sqlite3_column_type(m_raw, i)) {
    case SQLITE_FLOAT:
        return sqlite3_column_double(m_raw, i);
    case SQLITE_INTEGER:
        return double(sqlite3_column_int64(m_raw, i));
    case SQLITE_NULL:
        return 0;
    default:
        return rawValue(i).toDouble();
    }
}

void Database::walCommitted(int) {
    if (!m_checkpointDue) {
        m_checkpointDue = true;
        m_firstUncopied.start();
    }
    QCoreApplication *app = QCoreApplication::instance();
    if (!app) {
        return; // no event loop: SQLite copies the log back when the connection closes
    }
    if (!m_checkpointTimer) {
        m_checkpointTimer = new QTimer(app);
        m_checkpointTimer->setSingleShot(true);
        QObject::connect(m_checkpointTimer, &QTimer::timeout, app, [this] { checkpointNow(); });
    }
    const qint64 left = kCheckpointLatestMs - m_firstUncopied.elapsed();
    m_checkpointTimer->start(int(std::clamp<qint64>(left, 0, kCheckpointQuietMs)));
}

void Database::checkpointNow() const {
    if (!m_checkpointDue || !isOpen() || m_dialect.engine() != Engine::SQLite) {
        return;
    }
    // A half-read statement would keep the log's end from being copied.
    resetStatements();
    QSqlQuery q(db());
    if (q.exec(QStringLiteral("PRAGMA wal_checkpoint(PASSIVE)")) && q.next() && q.value(0).toInt() == 0 &&
        q.value(1).toInt() == q.value(2).toInt()) {
        m_checkpointDue = false; // all of the log is in the database file
    } else if (m_checkpointTimer) {
        m_checkpointTimer->start(kCheckpointQuietMs); // a reader held it back: later
    }
}

void Database::resetStatements() const {
    for (auto &[sql, s] : m_statements) {
        if (s.prepared && s.query.isActive()) {
            s.query.finish();
        }
    }
    for (const std::unique_ptr<Statement> &s : m_numbered) {
        if (s && s->prepared && s->query.isActive()) {
            s->query.finish();
        }
    }
}

void Database::dropStatements() const {
    m_statements.clear();
    m_numbered.clear();
    m_handle = nullptr;
    m_handleKnown = false;
}

QVariant Database::scalar(const QString &sql, const QVariantMap &params, const QVariant &def) const {
    QSqlQuery q = exec(sql, params);
    QVariant v = q.next() ? q.value(0) : def;
    q.finish();
    return v;
}

namespace {
// A wait for a lock shorter than this is not worth showing.
constexpr int kBusyShowAfterMs = 300;
// How long a statement waits for another till's or program's lock by default: longer than
// any sale of another till takes, short enough that a program holding the database for
// good is reported.
constexpr int kDefaultBusyLimitMs = 60000;
int g_busyLimitMs = kDefaultBusyLimitMs;
} // namespace

std::function<void(bool, int)> &Database::busyHook() {
    static std::function<void(bool, int)> hook;
    return hook;
}

int Database::busyLimitMs() {
    return g_busyLimitMs;
}

void Database::setBusyLimitMs(int ms) {
    g_busyLimitMs = ms > 0 ? ms : kDefaultBusyLimitMs;
}

void Database::installBusyHandler() {
    if (sqlite3 *h = sqliteHandle(db())) {
        sqlite3_busy_handler(h, &Database::busyHandler, this);
    }
}

// Called by SQLite on the statement's own thread while another connection holds the lock
// the statement needs. It must not touch the connection, so it does not run the event
// loop (a timer there would run statements on this connection): it sleeps a little and
// lets the hook paint the busy state.
int Database::busyHandler(void *self, int count) {
    auto *d = static_cast<Database *>(self);
    static QElapsedTimer clock;
    if (count == 0 || d->m_busyStartMs < 0) {
        clock.start();
        d->m_busyStartMs = 0;
    }
    const qint64 waited = clock.elapsed();
    if (waited >= g_busyLimitMs) {
        return 0; // the statement fails with SQLITE_BUSY: the till's message says why
    }
    if (waited >= kBusyShowAfterMs) {
        const int seconds = int(waited / 1000);
        if (!d->m_busyShown || seconds != d->m_busyShownSeconds) {
            d->m_busyShown = true;
            d->m_busyShownSeconds = seconds;
            if (busyHook()) {
                busyHook()(true, seconds);
            }
        }
    }
    // Short sleeps first: most waits are another till's commit of a few milliseconds.
    QThread::msleep(count < 10 ? 2 : count < 40 ? 10 : 25);
    return 1;
}

void Database::busyWaitEnded() const {
    const bool shown = m_busyShown;
    m_busyStartMs = -1;
    m_busyShown = false;
    m_busyShownSeconds = -1;
    if (shown && busyHook()) {
        busyHook()(false, 0);
    }
}

void Database::recordFileIdentity() {
    struct stat st {};
    if (!m_companyFile.isEmpty() && ::stat(QFile::encodeName(m_companyFile).constData(), &st) == 0) {
        m_fileDev = quint64(st.st_dev);
        m_fileIno = quint64(st.st_ino);
    }
}

void Database::checkFileInPlace() const {
    if (m_companyFile.isEmpty() || (m_fileDev == 0 && m_fileIno == 0)) {
        return;
    }
    struct stat st {};
    const QString file = QDir::toNativeSeparators(m_companyFile);
    if (::stat(QFile::encodeName(m_companyFile).constData(), &st) != 0) {
        throw DbError(
            QStringLiteral("Şirket veritabanı dosyası yerinde yok (silinmiş ya da taşınmış): %1\nSatış "
                           "kaydedilmedi ve kasa satışı durdurdu: bu dosyaya yazılanlar kaybolur. "
                           "Ekrandaki fiş duruyor. Dosyayı geri getirin ve programı yeniden başlatın; "
                           "yöneticiye haber verin.")
                .arg(file));
    }
    if (quint64(st.st_dev) != m_fileDev || quint64(st.st_ino) != m_fileIno) {
        throw DbError(
            QStringLiteral("Şirket veritabanı dosyası değiştirilmiş (yerine başka bir dosya konmuş): "
                           "%1\nSatış kaydedilmedi ve kasa satışı durdurdu. Ekrandaki fiş duruyor. "
                           "Programı yeniden başlatın; yöneticiye haber verin.")
                .arg(file));
    }
}

qint64 Database::backupTo(const QString &target) const {
    sqlite3 *source = sqliteHandle(db());
    if (!isOpen() || !source || m_companyFile.isEmpty()) {
        throw DbError(QStringLiteral("Yedek yalnız gömülü (SQLite) veritabanından alınır; SQL Server "
                                     "veritabanının yedeğini sunucuda alın."));
    }
    const QFileInfo to(target);
    // The copy never goes over a file of the till: the database itself, its -wal/-shm,
    // or the master file.
    const QString abs = to.absoluteFilePath();
    for (const QString &own :
         {m_companyFile, m_companyFile + QStringLiteral("-wal"), m_companyFile + QStringLiteral("-shm"),
          m_companyFile + QStringLiteral("-journal")}) {
        if (abs == QFileInfo(own).absoluteFilePath() ||
            (to.exists() && QFileInfo(own).exists() &&
             to.canonicalFilePath() == QFileInfo(own).canonicalFilePath())) {
            throw DbError(QStringLiteral("Yedek, veritabanının kendi dosyasının üzerine yazılamaz: %1")
                              .arg(QDir::toNativeSeparators(abs)));
        }
    }
    if (abs.endsWith(QStringLiteral("-wal")) || abs.endsWith(QStringLiteral("-shm")) ||
        abs.endsWith(QStringLiteral("-journal"))) {
        throw DbError(QStringLiteral("Yedek dosyasının adı -wal, -shm ya da -journal ile bitemez: %1")
                          .arg(QDir::toNativeSeparators(abs)));
    }
    // The other databases of the working folder (the master file, the campaign store, the
    // receipt journals) are open too: a copy over one of them would replace it under the
    // till.
    if (to.exists() && to.absoluteDir() == QFileInfo(m_companyFile).absoluteDir() &&
        (abs.endsWith(QStringLiteral(".sqlite"), Qt::CaseInsensitive) ||
         abs.endsWith(QStringLiteral(".db"), Qt::CaseInsensitive))) {
        throw DbError(QStringLiteral("Yedek, kasanın çalışma klasöründeki bir veritabanı dosyasının üzerine "
                                     "yazılamaz: %1")
                          .arg(QDir::toNativeSeparators(abs)));
    }
    // Written beside the target under a temporary name and renamed when complete, so that a
    // failed backup never leaves a half copy under the chosen name.
    const QString temp = abs + QStringLiteral(".yedekleniyor");
    QFile::remove(temp);
    sqlite3 *dest = nullptr;
    const QByteArray tempName = temp.toUtf8();
    int rc =
        sqlite3_open_v2(tempName.constData(), &dest, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr);
    QString failure;
    if (rc == SQLITE_OK) {
        sqlite3_backup *b = sqlite3_backup_init(dest, "main", source, "main");
        if (!b) {
            failure = QString::fromUtf8(sqlite3_errmsg(dest));
        } else {
            // One step: the copy is a consistent picture of one moment; the busy handler
            // waits out another till's commit.
            rc = sqlite3_backup_step(b, -1);
            const int fin = sqlite3_backup_finish(b);
            busyWaitEnded();
            if (rc != SQLITE_DONE) {
                failure = QString::fromUtf8(sqlite3_errstr(rc));
            } else if (fin != SQLITE_OK) {
                failure = QString::fromUtf8(sqlite3_errmsg(dest));
            }
        }
    } else {
        failure = QString::fromUtf8(dest ? sqlite3_errmsg(dest) : sqlite3_errstr(rc));
    }
    sqlite3_close(dest);
    if (failure.isEmpty()) {
        QFile::remove(target);
        if (!QFile::rename(temp, abs)) {
            failure = QStringLiteral("dosya adı verilemedi");
        }
    }
    if (!failure.isEmpty()) {
        QFile::remove(temp);
        throw DbError(
            QStringLiteral("Yedek alınamadı: %1\n(%2)").arg(QDir::toNativeSeparators(abs), failure));
    }
    return QFileInfo(abs).size();
}

Transaction::Transaction(Mode mode) {
    QSqlDatabase db = Database::instance().db();
    // Qt's SQLite driver opens a deferred transaction, which takes the write lock only
    // at the first write and then fails at once when another connection holds it;
    // BEGIN IMMEDIATE waits for the lock under the busy timeout instead.
    m_sqliteImmediate = mode == Write && db.driverName() == QLatin1String("QSQLITE");
    if (mode == Write) {
        Database::instance().checkFileInPlace();
    }
    Database::instance().resetStatements();
    Database::instance().countStatement();
    if (m_sqliteImmediate) {
        QSqlQuery q(db);
        const bool begun = q.exec(QStringLiteral("BEGIN IMMEDIATE"));
        Database::instance().busyWaitEnded();
        if (!begun) {
            throw DbError(explained(q.lastError()));
        }
        m_active = true;
        return;
    }
    m_active = db.transaction();
    if (!m_active) {
        throw DbError(explained(db.lastError()));
    }
}

Transaction::~Transaction() {
    if (!m_active) {
        return;
    }
    QSqlDatabase db = Database::instance().db();
    Database::instance().resetStatements();
    Database::instance().countStatement();
    if (m_sqliteImmediate) {
        QSqlQuery q(db);
        q.exec(QStringLiteral("ROLLBACK"));
    } else {
        db.rollback();
    }
}

void Transaction::commit() {
    if (!m_active) {
        return;
    }
    QSqlDatabase db = Database::instance().db();
    Database::instance().resetStatements();
    Database::instance().countStatement();
    if (m_sqliteImmediate) {
        QSqlQuery q(db);
        const bool done = q.exec(QStringLiteral("COMMIT"));
        Database::instance().busyWaitEnded();
        if (!done) {
            throw DbError(explained(q.lastError()));
        }
    } else if (!db.commit()) {
        throw DbError(explained(db.lastError()));
    }
    m_active = false;
}
} // namespace zdb
