/*
 * Keeps the on-screen receipt in an SQLite file so it can be restored after the program stops
 * unexpectedly. Each save rewrites the whole picture in one transaction, through one of two
 * connections to the file. save() and load() use the main connection opened by the constructor.
 * saveLater() puts the newest picture in m_next under m_mutex, and writerLoop() writes it on its
 * own connection. m_busy and m_next tell waitIdle() when everything handed over is written. After
 * the first failed write the writer sets m_failed, drops what is pending and stops for good.
 */
#include "ReceiptJournal.h"
#include "Database.h"

#include <QDir>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QUuid>

namespace {
// Every statement's result goes through here, so a failed prepare or exec becomes a zdb::DbError
// carrying the driver's message.
void check(bool ok, const QSqlQuery &q) {
    if (!ok) {
        throw zdb::DbError(QStringLiteral("Fiş günlüğü: ") + q.lastError().text());
    }
}
void run(QSqlDatabase &db, const QString &sql) {
    QSqlQuery q(db);
    check(q.exec(sql), q);
}

// Registers a named QSQLITE connection and opens the file. On failure the connection is removed
// again, so the same name can be added later.
QSqlDatabase openJournal(const QString &connection, const QString &file) {
    QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), connection);
    db.setDatabaseName(file);
    if (!db.open()) {
        const QString text = db.lastError().text();
        // removeDatabase wants no QSqlDatabase handle on the connection left alive, so the local
        // handle is emptied first.
        db = QSqlDatabase();
        QSqlDatabase::removeDatabase(connection);
        throw zdb::DbError(QStringLiteral("Fiş günlüğü açılamadı: ") + text);
    }
    // WAL with FULL sync: a committed save is on the disk, whatever happens next.
    run(db, QStringLiteral("PRAGMA busy_timeout=5000"));
    run(db, QStringLiteral("PRAGMA journal_mode=WAL"));
    run(db, QStringLiteral("PRAGMA synchronous=FULL"));
    return db;
}

// The inner block destroys the handle before removeDatabase, for the same reason as in
// openJournal.
void closeJournal(const QString &connection) {
    {
        QSqlDatabase db = QSqlDatabase::database(connection, false);
        db.close();
    }
    QSqlDatabase::removeDatabase(connection);
}

// Declared ahead so that writerLoop can call it; it is defined after writerLoop.
void write(QSqlDatabase &db, const ReceiptJournal::State &s);
} // namespace

// Resolved against the working directory current at the time of the call.
QString ReceiptJournal::defaultFile() {
    return QDir::current().absoluteFilePath(QStringLiteral("FisGunlugu.db"));
}

ReceiptJournal::ReceiptJournal(const QString &file)
    : m_file(file),
      m_connection(QStringLiteral("journal-") + QUuid::createUuid().toString(QUuid::WithoutBraces)) {
    QSqlDatabase db = openJournal(m_connection, file);
    try {
        run(db,
            QStringLiteral("CREATE TABLE IF NOT EXISTS Satir (Sira INTEGER PRIMARY KEY, Kod TEXT, Aciklama "
                           "TEXT, Miktar REAL, Birim TEXT, Kdv REAL, Isk REAL, Fiyat REAL, Toplam REAL, "
                           "OzelKod TEXT, KdvTutar REAL, IskTutar REAL)"));
        // Durum holds one row per key, replaced on every save; Satir holds the lines.
        run(db, QStringLiteral("CREATE TABLE IF NOT EXISTS Durum (Anahtar TEXT PRIMARY KEY, Deger TEXT)"));
    } catch (...) {
        db = QSqlDatabase();
        // The constructor throws here, so the destructor never runs; the connection is closed here
        // instead.
        closeJournal(m_connection);
        throw;
    }
    // The thread is started only after everything that can throw has succeeded. A joinable
    // std::thread destroyed during a throw would end the program.
    m_writer = std::thread([this] { writerLoop(); });
}

ReceiptJournal::~ReceiptJournal() {
    {
        std::lock_guard lock(m_mutex);
        // The writer stops only when m_next is empty, so a picture handed over just before
        // destruction is still written before join returns.
        m_stop = true; // what was handed over is still written
    }
    m_wake.notify_all();
    m_writer.join();
    // The main connection is closed only after join, once the writer's connection is gone.
    closeJournal(m_connection);
}

void ReceiptJournal::saveLater(const State &s) {
    {
        std::lock_guard lock(m_mutex);
        // After a failure the writer has exited, so a picture stored now would never be written,
        // and waitIdle would never return.
        if (m_failed) {
            return;
        }
        // Overwrites any picture not yet taken: when scans come faster than syncs, the
        // intermediate pictures are skipped.
        m_next = s;
    }
    m_wake.notify_all();
}

void ReceiptJournal::waitIdle() {
    std::unique_lock lock(m_mutex);
    // Also returns after a failure, because the writer clears m_next and m_busy before it exits.
    m_idle.wait(lock, [this] { return !m_next && !m_busy; });
}

void ReceiptJournal::writerLoop() {
    // The writer's own connection: a connection belongs to the thread that opened it.
    const QString connection = m_connection + QStringLiteral("-w");
    // Opened lazily on the first picture, so an open failure goes through the same onFailure path
    // as a failed write.
    std::optional<QSqlDatabase> db;
    for (;;) {
        State s;
        {
            std::unique_lock lock(m_mutex);
            m_wake.wait(lock, [this] { return m_stop || m_next.has_value(); });
            if (!m_next) {
                break; // stopping, nothing left to write
            }
            s = std::move(*m_next);
            m_next.reset();
            // m_busy covers the time the picture is outside m_next but not yet on disk; without it
            // waitIdle could return while the write is still running.
            m_busy = true;
        }
        QString failure;
        // The write runs with the mutex released, so saveLater never waits for a disk sync.
        try {
            if (!db) {
                db = openJournal(connection, m_file);
            }
            write(*db, s);
        } catch (const zdb::DbError &e) {
            failure = e.text();
        }
        {
            std::lock_guard lock(m_mutex);
            m_busy = false;
            if (!failure.isEmpty()) {
                m_failed = true;
                // A picture that arrived during the failed write is dropped, so waitIdle does not
                // wait for it.
                m_next.reset();
            }
        }
        m_idle.notify_all();
        if (!failure.isEmpty()) {
            // onFailure is called on the writer thread, with no lock held.
            if (onFailure) {
                onFailure(failure);
            }
            break;
        }
    }
    if (db) {
        db.reset();
        closeJournal(connection);
    }
    // The last notify, under the lock, wakes any waitIdle caller before the thread ends.
    std::lock_guard lock(m_mutex);
    m_idle.notify_all();
}

namespace {
void write(QSqlDatabase &db, const ReceiptJournal::State &s) {
    if (!db.transaction()) {
        throw zdb::DbError(QStringLiteral("Fiş günlüğü: ") + db.lastError().text());
    }
    try {
        // Deleting every row and reinserting them makes the file hold exactly the current lines.
        // An empty list leaves Satir empty.
        run(db, QStringLiteral("DELETE FROM Satir"));
        QSqlQuery ins(db);
        check(ins.prepare(QStringLiteral("INSERT INTO Satir VALUES (?,?,?,?,?,?,?,?,?,?,?,?)")), ins);
        int sira = 0;
        for (const zcore::SaleLine &l : s.lines) {
            // Sira numbers the lines from 1 in list order; three lines get 1, 2, 3, which load()
            // uses to rebuild the order. The values follow the column order of the CREATE TABLE.
            const QVariantList v = {++sira, l.kod,   l.aciklama, l.miktar,  l.birim,    l.kdv,
                                    l.isk,  l.fiyat, l.toplam,   l.ozelKod, l.kdvTutar, l.iskTutar};
            for (int i = 0; i < v.size(); ++i) {
                ins.bindValue(i, v.at(i));
            }
            check(ins.exec(), ins);
        }
        QSqlQuery st(db);
        check(st.prepare(QStringLiteral("INSERT OR REPLACE INTO Durum VALUES (?,?)")), st);
        const QList<QPair<QString, QString>> values = {
            {QStringLiteral("Miktar"), s.miktar},
            {QStringLiteral("Belge"), s.belge},
            {QStringLiteral("BekleyenNo"), s.bekleyenNo},
            {QStringLiteral("BekleyenTip"), QString::number(s.bekleyenTip)}};
        for (const auto &[k, v] : values) {
            st.bindValue(0, k);
            st.bindValue(1, v);
            check(st.exec(), st);
        }
    } catch (...) {
        // Any failure inside the transaction rolls it back, so the file keeps the previous
        // complete picture rather than half of a new one.
        db.rollback();
        throw;
    }
    if (!db.commit()) {
        throw zdb::DbError(QStringLiteral("Fiş günlüğü: ") + db.lastError().text());
    }
}
} // namespace

void ReceiptJournal::save(const State &s) {
    QSqlDatabase db = QSqlDatabase::database(m_connection, false);
    // Runs on the calling thread with the main connection; a lock held by the writer is waited for
    // up to the busy timeout.
    write(db, s);
}

ReceiptJournal::State ReceiptJournal::load() const {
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
        // A key that is missing keeps the State default, such as "1" for Miktar or "FİŞ" for
        // Belge; an unknown key is ignored. BekleyenTip becomes 0 when its text is not a number.
        if (k == QLatin1String("Miktar")) {
            s.miktar = v;
        } else if (k == QLatin1String("Belge")) {
            s.belge = v;
        } else if (k == QLatin1String("BekleyenNo")) {
            s.bekleyenNo = v;
        } else if (k == QLatin1String("BekleyenTip")) {
            s.bekleyenTip = v.toInt();
        }
    }
    return s;
}
