#pragma once
#include "SaleLine.h"

#include <QList>
#include <QString>
#include <condition_variable>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <thread>

class QLockFile;

// The receipt on screen, kept on disk so that it survives a crash, a kill or a power
// loss: the lines, the quantity box, the document mode, the pending posting and the
// receipt's identity. Every save replaces the whole picture in one transaction that is
// synced to the disk; a closed, cancelled or exchanged receipt leaves the journal empty.
//
// A sync costs milliseconds on many disks, more than a scan may take, so saveLater()
// hands the picture to a writer thread of the journal and returns at once; when the
// writer falls behind, only the newest picture is written. A write that fails (a full
// disk) is tried again every few seconds and with every newer picture; the journal
// never gives up for the rest of the run.
class ReceiptJournal {
public:
    struct State {
        QList<zcore::SaleLine> lines;
        QString miktar = QStringLiteral("1");     // the quantity box
        QString belge = QStringLiteral("FİŞ");    // document mode
        QString bekleyenNo = QStringLiteral("0"); // pending receipt number
        int bekleyenTip = 0;
        // Identity of the receipt (a UUID), recorded with its posting: a receipt brought
        // back whose identity was posted is not posted again.
        QString kimlik;
        // The receipt discount, as zcore::Discount::stored() writes it (empty: none),
        // and the posted sale the lines were recalled from (0: none).
        QString fisIndirim;
        qint64 asilNo = 0;
        // Nothing worth bringing back.
        bool empty() const {
            return lines.isEmpty() && (bekleyenNo.isEmpty() || bekleyenNo == QLatin1String("0"));
        }
    };

    // Opens (creating when new) the journal file. A file that is not a sound journal is
    // moved aside (renamed, never deleted) and a new one made; notice() says so. When
    // the file cannot be opened at all, the writer keeps trying.
    explicit ReceiptJournal(const QString &file);
    ~ReceiptJournal();
    ReceiptJournal(const ReceiptJournal &) = delete;
    ReceiptJournal &operator=(const ReceiptJournal &) = delete;

    // The journal of this till in folder: FisGunlugu.db, or FisGunlugu-2.db, -3 … when
    // another till running in the same folder holds the first (each file is held
    // through a lock file beside it for as long as the till runs). A till started again
    // after a crash takes the first file no running till holds: its own. Null (with
    // *error) when none can be had.
    static std::unique_ptr<ReceiptJournal> openForTill(const QString &folder, QString *error);
    static QString defaultFile();

    QString file() const { return m_file; }
    // What the cashier should be told about the opening (a damaged file moved aside).
    QString notice() const { return m_notice; }

    // Writes at once, synced, on the calling thread. Throws zdb::DbError.
    void save(const State &s);
    // Hands the picture to the writer thread.
    void saveLater(const State &s);
    // Waits until every picture handed over has been written, or its write has failed.
    void waitIdle();
    // The picture on disk. Throws zdb::DbError when the file cannot be read.
    State load() const;
    // Called on the writer thread: the first failed write after writes that worked
    // (the receipt is no longer kept), and the first write that works again.
    std::function<void(const QString &)> onFailure;
    std::function<void()> onRecovered;

    // Seconds between two tries of a failed write.
    static int &retrySeconds();

private:
    void openMain() const;
    void writerLoop();
    QString m_file;
    QString m_connection;
    mutable QString m_notice;
    std::unique_ptr<QLockFile> m_lock;
    std::mutex m_mutex;
    std::condition_variable m_wake, m_idle;
    std::optional<State> m_next;
    std::optional<State> m_retry; // the newest picture whose write failed
    bool m_busy = false;
    bool m_stop = false;
    bool m_failing = false;
    std::thread m_writer;
};
