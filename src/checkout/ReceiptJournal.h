#pragma once
#include "SaleLine.h"

#include <QList>
#include <QString>
#include <condition_variable>
#include <functional>
#include <mutex>
#include <optional>
#include <thread>

// The receipt on screen, kept on disk so that it survives a crash, a kill or a power
// loss: the lines, the quantity box, the document mode and the pending posting. Every
// save replaces the whole picture in one transaction that is synced to the disk; a
// closed, cancelled or exchanged receipt leaves the journal empty.
//
// A sync costs milliseconds on many disks, more than a scan may take, so saveLater()
// hands the picture to a writer thread of the journal and returns at once; when the
// writer falls behind, only the newest picture is written.
class ReceiptJournal {
public:
    struct State {
        QList<zcore::SaleLine> lines;
        QString miktar = QStringLiteral("1");     // the quantity box
        QString belge = QStringLiteral("FİŞ");    // document mode
        QString bekleyenNo = QStringLiteral("0"); // pending receipt number
        int bekleyenTip = 0;
        // Nothing worth bringing back.
        bool empty() const {
            return lines.isEmpty() && (bekleyenNo.isEmpty() || bekleyenNo == QLatin1String("0"));
        }
    };

    // Opens (creating when new) the journal file. Throws zdb::DbError.
    explicit ReceiptJournal(const QString &file);
    ~ReceiptJournal();
    ReceiptJournal(const ReceiptJournal &) = delete;
    ReceiptJournal &operator=(const ReceiptJournal &) = delete;

    // Writes at once, synced, on the calling thread. Throws zdb::DbError.
    void save(const State &s);
    // Hands the picture to the writer thread.
    void saveLater(const State &s);
    // Waits until every picture handed over is on disk.
    void waitIdle();
    State load() const;
    // Called on the writer thread when a write fails; the journal stops writing.
    std::function<void(const QString &)> onFailure;

    static QString defaultFile();

private:
    void writerLoop();
    QString m_file;
    QString m_connection;
    std::mutex m_mutex;
    std::condition_variable m_wake, m_idle;
    std::optional<State> m_next;
    bool m_busy = false;
    bool m_stop = false;
    bool m_failed = false;
    std::thread m_writer;
};
