// A till that keeps changing its receipt until it is killed: each picture i holds
// i % 40 + 1 lines named after i, so a picture read back after the kill shows whether
// it was written whole.
#include "ReceiptJournal.h"

#include <QCoreApplication>
#include <QThread>
#include <cstdio>

int main(int argc, char **argv) {
    QCoreApplication app(argc, argv);
    if (argc < 2) {
        return 2;
    }
    ReceiptJournal journal(QString::fromLocal8Bit(argv[1]));
    for (int i = 1;; ++i) {
        ReceiptJournal::State s;
        const int n = i % 40 + 1;
        for (int k = 0; k < n; ++k) {
            zcore::SaleLine line;
            line.kod = QStringLiteral("K%1-%2").arg(i).arg(k);
            line.miktar = k + 1;
            line.fiyat = i;
            s.lines << line;
        }
        s.miktar = QString::number(i);
        s.bekleyenNo = QString::number(i);
        journal.saveLater(s);
        if (i == 1) {
            journal.waitIdle();
            std::fputs("ready\n", stdout);
            std::fflush(stdout);
        }
        QThread::usleep(300);
    }
}
