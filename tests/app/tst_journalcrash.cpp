#include "ReceiptJournal.h"
#include "ztest.h"

#include <QProcess>
#include <QRandomGenerator>
#include <QTemporaryDir>
#include <QTest>
#include <QThread>

#include <csignal>

// The receipt journal is what brings a receipt back after a kill or a power loss: a
// till killed while it writes must leave a picture that was written whole.
class TestJournalCrash : public QObject {
    Q_OBJECT
private slots:
    void killedTillLeavesAWholeReceipt() {
        QTemporaryDir dir;
        const QString file = dir.filePath(QStringLiteral("FisGunlugu.db"));
        int lastSeen = 0;
        for (int round = 0; round < 20; ++round) {
            QProcess p;
            p.start(QStringLiteral(JOURNAL_WORKER), {file});
            QVERIFY(p.waitForStarted());
            QVERIFY(p.waitForReadyRead(10000));
            QThread::msleep(QRandomGenerator::global()->bounded(5, 120));
            ::kill(static_cast<pid_t>(p.processId()), SIGKILL);
            QVERIFY(p.waitForFinished(10000));
            QCOMPARE(p.exitStatus(), QProcess::CrashExit);

            const ReceiptJournal::State s = ReceiptJournal(file).load();
            const int i = s.miktar.toInt();
            QVERIFY2(i >= 1, qPrintable(s.miktar)); // the worker had written its first picture
            QCOMPARE(s.bekleyenNo, s.miktar);
            QCOMPARE(s.lines.size(), i % 40 + 1);
            for (int k = 0; k < s.lines.size(); ++k) {
                QCOMPARE(s.lines.at(k).kod, QStringLiteral("K%1-%2").arg(i).arg(k));
                QCOMPARE(s.lines.at(k).miktar, double(k + 1));
                QCOMPARE(s.lines.at(k).fiyat, double(i));
            }
            lastSeen = qMax(lastSeen, i);
        }
        QVERIFY(lastSeen > 1); // the kills landed while pictures were being written
    }
};

ZTEST(TestJournalCrash)
#include "tst_journalcrash.moc"
