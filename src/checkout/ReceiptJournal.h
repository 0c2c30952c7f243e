#pragma once
#include "SaleLine.h"

#include <QList>
#include <QString>

// The receipt on screen, kept on disk so that it survives a crash, a kill or a power
// loss: the lines, the quantity box, the document mode and the pending posting. Every
// save replaces the whole picture in one synchronous transaction; a closed, cancelled
// or exchanged receipt leaves the journal empty.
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

    void save(const State &s);
    State load() const;

    static QString defaultFile();

private:
    QString m_connection;
};
