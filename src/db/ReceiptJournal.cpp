/*
 * Keeps the till's open receipt, its sale lines and a few state values, in a SQLite file so it can
 * be loaded back after a restart. saveLater hands the latest state to a writer thread, which
 * writes it on a connection of its own, tries again on a timer after a failure, and reports the
 * first failure and the recovery through callbacks. save and load work on the main connection of
 * the thread that built the object. openForTill gives each running till in a folder its own file,
 * guarded by a lock file. A file found damaged is renamed aside and a fresh journal is started,
 * with a notice left for the user.
 */
#include "ReceiptJournal.h"
#include "Database.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLockFile>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QUuid>

#include <chrono>

namespace {
// The file is not a journal any more (damaged, or something else written over it).
class JournalDamaged : public zdb::DbError {
public:
    using zdb::DbError::DbError;
};

// These are SQLite's primary codes for a damaged file and for a file that is not a database.
// Extended codes keep the primary code in their low byte, so 267 & 0xFF gives 11.
constexpr int kSqliteCorrupt = 11;
constexpr int kSqliteNotADb = 26;
// Tills in one working folder that can each keep a journal of their own.
constexpr int kMaxTills = 16;

// Damaged-file codes become JournalDamaged, which openMain answers by moving the file aside. Every
// other error becomes a plain DbError.
[[noreturn]] void fail(const QSqlError &e) {
    const int code = e.nativeErrorCode().toInt() & 0xFF;
    const QString text = QStringLiteral("Fiş günlüğü: ") + e.text();
    if (code == kSqliteCorrupt || code == kSqliteNotADb) {
        throw JournalDamaged(text);
    }
    throw zdb::DbError(text);
}
void check(bool ok, const QSqlQuery &q) {
    if (!ok) {
        fail(q.lastError());
    }
}
void run(QSqlDatabase &db, const QString &sql) {
    QSqlQuery q(db);
    check(q.exec(sql), q);
}

// The handle lives in its own scope so that no QSqlDatabase copy exists when removeDatabase runs;
// Qt otherwise warns and keeps the connection.
void closeJournal(const QString &connection) {
    {
        QSqlDatabase db = QSqlDatabase::database(connection, false);
        db.close();
    }
    QSqlDatabase::removeDatabase(connection);
}

// Opens a connection to the journal; `verify`: first makes sure the file is a sound
// SQLite database, before anything (even the journal mode) is written into it.
QSqlDatabase openJournal(const QString &connection, const QString &file, bool verify = false) {
    QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), connection);
    db.setDatabaseName(file);
    if (!db.open()) {
        const QSqlError e = db.lastError();
        // The local handle is dropped before the removal, for the same reason as in closeJournal.
        db = QSqlDatabase();
        QSqlDatabase::removeDatabase(connection);
        fail(e);
    }
    try {
        // The main and writer connections share the file, so a statement waits up to five seconds
        // for the other's lock instead of failing at once.
        run(db, QStringLiteral("PRAGMA busy_timeout=5000"));
        if (verify) {
            QSqlQuery q(db);
            check(q.exec(QStringLiteral("PRAGMA quick_check")), q);
            // quick_check returns the single row "ok" for a sound file. Otherwise its first row
            // describes the damage and goes into the message.
            if (!q.next() || q.value(0).toString() != QLatin1String("ok")) {
                throw JournalDamaged(QStringLiteral("Fiş günlüğü: ") + q.value(0).toString());
            }
        }
        // WAL with FULL sync: a committed save is on the disk, whatever happens next.
        run(db, QStringLiteral("PRAGMA journal_mode=WAL"));
        run(db, QStringLiteral("PRAGMA synchronous=FULL"));
    } catch (...) {
        // Closing frees the connection name, so the next attempt can add it again.
        db = QSqlDatabase();
        closeJournal(connection);
        throw;
    }
    return db;
}

// Satir holds one row per sale line, ordered by Sira; Durum holds named text values. IF NOT EXISTS
// keeps an existing journal's contents.
void createTables(QSqlDatabase &db) {
    run(db, QStringLiteral("CREATE TABLE IF NOT EXISTS Satir (Sira INTEGER PRIMARY KEY, Kod TEXT, Aciklama "
                           "TEXT, Miktar REAL, Birim TEXT, Kdv REAL, Isk REAL, Fiyat REAL, Toplam REAL, "
                           "OzelKod TEXT, KdvTutar REAL, IskTutar REAL)"));
    run(db, QStringLiteral("CREATE TABLE IF NOT EXISTS Durum (Anahtar TEXT PRIMARY KEY, Deger TEXT)"));
}

// Opens the till's connection and makes sure the file is a sound journal.
void openChecked(const QString &connection, const QString &file) {
    QSqlDatabase db = openJournal(connection, file, true);
    try {
        createTables(db);
    } catch (...) {
        db = QSqlDatabase();
        closeJournal(connection);
        throw;
    }
}

// A damaged journal and its WAL files keep their contents under a new name beside it.
QString moveAside(const QString &file) {
    // The stamp has one-second resolution. A second rename within the same second gets "-2", then
    // "-3", and so on.
    const QString stamp = QDateTime::currentDateTime().toString(QStringLiteral("yyyyMMdd-HHmmss"));
    QString aside = file + QStringLiteral(".bozuk-") + stamp;
    for (int n = 2; QFileInfo::exists(aside); ++n) {
        aside = file + QStringLiteral(".bozuk-%1-%2").arg(stamp).arg(n);
    }
    // The side files are moved only after the main file. A failure to move them is not reported.
    if (!QFile::rename(file, aside)) {
        return QString();
    }
    // The side files go with the damaged file, so the fresh journal opened under the old name does
    // not start from its WAL.
    for (const char *suffix : {"-wal", "-shm"}) {
        const QString extra = file + QLatin1String(suffix);
        if (QFileInfo::exists(extra)) {
            QFile::rename(extra, aside + QLatin1String(suffix));
        }
    }
    return aside;
}

void write(QSqlDatabase &db, const ReceiptJournal::State &s);
} // namespace

// A reference to one static shared by every journal, three seconds unless changed. The writer
// reads it at each retry wait.
int &ReceiptJournal::retrySeconds() {
    static int seconds = 3;
    return seconds;
}

QString ReceiptJournal::defaultFile() {
    return QDir::current().absoluteFilePath(QStringLiteral("FisGunlugu.db"));
}

// Tries FisGunlugu, then FisGunlugu-2 up to FisGunlugu-16, and takes the first whose .kilit file
// it can lock. The journal owns the lock until it is destroyed.
std::unique_ptr<ReceiptJournal> ReceiptJournal::openForTill(const QString &folder, QString *error) {
    const QDir dir(folder);
    for (int i = 1; i <= kMaxTills; ++i) {
        const QString base = i == 1 ? QStringLiteral("FisGunlugu") : QStringLiteral("FisGunlugu-%1").arg(i);
        auto lock = std::make_unique<QLockFile>(dir.absoluteFilePath(base + QStringLiteral(".kilit")));
        // Held for the whole run: only a lock whose till is gone is stale.
        lock->setStaleLockTime(0);
        // tryLock(0) does not wait. Only LockFailedError means another till holds the lock; any
        // other lock error ends the search with a message.
        if (!lock->tryLock(0)) {
            if (lock->error() == QLockFile::LockFailedError) {
                continue; // another running till's journal
            }
            if (error) {
                *error = QStringLiteral("Fiş günlüğünün kilit dosyası oluşturulamadı: %1")
                             .arg(QDir::toNativeSeparators(lock->fileName()));
            }
            return nullptr;
        }
        auto journal = std::make_unique<ReceiptJournal>(dir.absoluteFilePath(base + QStringLiteral(".db")));
        journal->m_lock = std::move(lock);
        return journal;
    }
    if (error) {
        *error = QStringLiteral("Bu klasörde çalışan %1 kasa var; fiş günlüğü tutulamıyor.").arg(kMaxTills);
    }
    return nullptr;
}

// The UUID makes the connection name unique per journal, and the writer's name adds "-w" to it.
// The thread starts last, after every member is set.
ReceiptJournal::ReceiptJournal(const QString &file)
    : m_file(file),
      m_connection(QStringLiteral("journal-") + QUuid::createUuid().toString(QUuid::WithoutBraces)) {
    try {
        openMain();
    } catch (const zdb::DbError &) {
        // Not there yet (a full disk, a folder not writable): load() and the writer try again.
    }
    m_writer = std::thread([this] { writerLoop(); });
}

// Once the connection exists it is reused. After a failed open the name is removed, so the next
// call tries again.
void ReceiptJournal::openMain() const {
    if (QSqlDatabase::contains(m_connection)) {
        return;
    }
    try {
        openChecked(m_connection, m_file);
    } catch (const JournalDamaged &e) {
        const QString aside = moveAside(m_file);
        if (aside.isEmpty()) {
            throw zdb::DbError(e.text() + QStringLiteral(" (dosya kenara alınamadı)"));
        }
        m_notice = QStringLiteral("Fiş günlüğü bozuk olduğu için kenara alındı: %1\nYarım kalan bir fiş "
                                  "varsa geri yüklenemedi; yeni bir fiş günlüğü başlatıldı.")
                       .arg(QDir::toNativeSeparators(aside));
        openChecked(m_connection, m_file);
    }
}

// m_next is checked before m_stop in the loop, so a state handed over before stopping is still
// written. join finishes before the main connection closes.
ReceiptJournal::~ReceiptJournal() {
    {
        std::lock_guard lock(m_mutex);
        m_stop = true; // what was handed over is still written
    }
    m_wake.notify_all();
    m_writer.join();
    if (QSqlDatabase::contains(m_connection)) {
        closeJournal(m_connection);
    }
}

// This replaces any state the writer has not yet taken, so a burst of changes leads to one write
// of the latest state.
void ReceiptJournal::saveLater(const State &s) {
    {
        std::lock_guard lock(m_mutex);
        m_next = s;
    }
    m_wake.notify_all();
}

// A state kept only for retry after a failure does not count, so this returns while failing.
void ReceiptJournal::waitIdle() {
    std::unique_lock lock(m_mutex);
    m_idle.wait(lock, [this] { return !m_next && !m_busy; });
}

void ReceiptJournal::writerLoop() {
    // The writer's own connection: a connection belongs to the thread that opened it.
    const QString connection = m_connection + QStringLiteral("-w");
    bool open = false;
    for (;;) {
        State s;
        {
            std::unique_lock lock(m_mutex);
            auto ready = [this] { return m_stop || m_next.has_value(); };
            // After a failure the writer waits at most retrySeconds and then rewrites m_retry. A
            // newer state ends the wait and replaces the retry.
            if (m_retry) {
                m_wake.wait_for(lock, std::chrono::seconds(retrySeconds()), ready);
            } else {
                m_wake.wait(lock, ready);
            }
            if (m_next) {
                s = std::move(*m_next);
                m_next.reset();
                m_retry.reset();
            } else if (m_stop) {
                break; // stopping, nothing new to write
            } else if (m_retry) {
                s = *m_retry;
            } else {
                continue;
            }
            // m_busy is set under the same lock that empties m_next, so waitIdle never sees an
            // idle moment between taking a state and writing it.
            m_busy = true;
        }
        QString failure;
        try {
            // The connection is opened lazily on this thread, and the tables are created once per
            // open.
            if (!open) {
                QSqlDatabase db = openJournal(connection, m_file);
                open = true;
                createTables(db);
            }
            // The handle is fetched by name because the one opened above is out of scope.
            QSqlDatabase db = QSqlDatabase::database(connection, false);
            write(db, s);
        } catch (const zdb::DbError &e) {
            failure = e.text();
            if (open) {
                // Opened afresh for the next try: the file may have been replaced.
                closeJournal(connection);
                open = false;
            }
        }
        bool tell = false;
        bool recovered = false;
        {
            std::lock_guard lock(m_mutex);
            m_busy = false;
            if (!failure.isEmpty()) {
                // When a newer state arrived during the failed write, that state is written next
                // and the failed one is not kept.
                if (!m_next) {
                    m_retry = s;
                }
                // Only the change into failing is reported, so repeated failures are told once.
                // Recovery is reported only after a failure.
                tell = !m_failing;
                m_failing = true;
            } else {
                recovered = m_failing;
                m_failing = false;
                m_retry.reset();
            }
        }
        // Told before anyone waiting for the write goes on.
        if (tell && onFailure) {
            onFailure(failure);
        }
        if (recovered && onRecovered) {
            onRecovered();
        }
        m_idle.notify_all();
    }
    if (open) {
        closeJournal(connection);
    }
    // Waiters are woken once more as the thread exits.
    std::lock_guard lock(m_mutex);
    m_idle.notify_all();
}

namespace {
// The whole state is replaced in one transaction: every line is deleted and reinserted, and each
// key is upserted. On any error the rollback leaves the previous complete state in the file.
void write(QSqlDatabase &db, const ReceiptJournal::State &s) {
    if (!db.transaction()) {
        fail(db.lastError());
    }
    try {
        run(db, QStringLiteral("DELETE FROM Satir"));
        QSqlQuery ins(db);
        check(ins.prepare(QStringLiteral("INSERT INTO Satir VALUES (?,?,?,?,?,?,?,?,?,?,?,?)")), ins);
        int sira = 0;
        for (const zcore::SaleLine &l : s.lines) {
            // The pre-increment numbers the lines from 1. The values follow the table's column
            // order.
            const QVariantList v = {++sira, l.kod,   l.aciklama, l.miktar,  l.birim,    l.kdv,
                                    l.isk,  l.fiyat, l.toplam,   l.ozelKod, l.kdvTutar, l.iskTutar};
            for (int i = 0; i < v.size(); ++i) {
                ins.bindValue(i, v.at(i));
            }
            check(ins.exec(), ins);
        }
        QSqlQuery st(db);
        check(st.prepare(QStringLiteral("INSERT OR REPLACE INTO Durum VALUES (?,?)")), st);
        // Null kimlik and fisIndirim are stored as empty text. The two numbers are stored as
        // decimal text and read back with toInt and toLongLong.
        const QList<QPair<QString, QString>> values = {
            {QStringLiteral("Miktar"), s.miktar},
            {QStringLiteral("Belge"), s.belge},
            {QStringLiteral("BekleyenNo"), s.bekleyenNo},
            {QStringLiteral("BekleyenTip"), QString::number(s.bekleyenTip)},
            {QStringLiteral("Kimlik"), s.kimlik.isNull() ? QStringLiteral("") : s.kimlik},
            {QStringLiteral("FisIndirim"), s.fisIndirim.isNull() ? QStringLiteral("") : s.fisIndirim},
            {QStringLiteral("AsilNo"), QString::number(s.asilNo)}};
        for (const auto &[k, v] : values) {
            st.bindValue(0, k);
            st.bindValue(1, v);
            check(st.exec(), st);
        }
    } catch (...) {
        db.rollback();
        throw;
    }
    if (!db.commit()) {
        const QSqlError e = db.lastError();
        db.rollback();
        fail(e);
    }
}
} // namespace

// Writes synchronously on the caller's main connection and throws DbError. It first opens, or
// recovers, the file.
void ReceiptJournal::save(const State &s) {
    openMain();
    QSqlDatabase db = QSqlDatabase::database(m_connection, false);
    write(db, s);
}

// Lines come back in Sira order. Unknown keys are ignored, and missing keys leave State's
// defaults.
ReceiptJournal::State ReceiptJournal::load() const {
    openMain();
    QSqlDatabase db = QSqlDatabase::database(m_connection, false);
    State s;
    QSqlQuery q(db);
    check(q.exec(QStringLiteral(
              "SELECT Kod, Aciklama, Miktar, Birim, Kdv, Isk, Fiyat, Toplam, OzelKod, KdvTutar, "
              "IskTutar FROM Satir ORDER BY Sira")),
          q);
    while (q.next()) {
        zcore::SaleLine l;
        l.kod = q.value(0).toString();
        l.aciklama = q.value(1).toString();
        l.miktar = q.value(2).toDouble();
        l.birim = q.value(3).toString();
        l.kdv = q.value(4).toDouble();
        l.isk = q.value(5).toDouble();
        l.fiyat = q.value(6).toDouble();
        l.toplam = q.value(7).toDouble();
        l.ozelKod = q.value(8).toString();
        l.kdvTutar = q.value(9).toDouble();
        l.iskTutar = q.value(10).toDouble();
        s.lines << l;
    }
    QSqlQuery d(db);
    check(d.exec(QStringLiteral("SELECT Anahtar, Deger FROM Durum")), d);
    while (d.next()) {
        const QString k = d.value(0).toString();
        const QString v = d.value(1).toString();
        if (k == QLatin1String("Miktar")) {
            s.miktar = v;
        } else if (k == QLatin1String("Belge")) {
            s.belge = v;
        } else if (k == QLatin1String("BekleyenNo")) {
            s.bekleyenNo = v;
        } else if (k == QLatin1String("BekleyenTip")) {
            s.bekleyenTip = v.toInt();
        } else if (k == QLatin1String("Kimlik")) {
            s.kimlik = v;
        } else if (k == QLatin1String("FisIndirim")) {
            s.fisIndirim = v;
        } else if (k == QLatin1String("AsilNo")) {
            s.asilNo = v.toLongLong();
        }
    }
    return s;
}
