// The receipt journal of each till: tills sharing a working folder keep a journal each
// and find their own receipt after a crash; a damaged journal is moved aside, never
// deleted; a write that fails is told once and tried again until it works.
#include "ReceiptJournal.h"
#include "ztest.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <QTest>

#include <atomic>
#include <csignal>

namespace {
ReceiptJournal::State receiptOf(int lines, const QString &tag) {
    ReceiptJournal::State s;
    for (int i = 0; i < lines; ++i) {
        zcore::SaleLine l;
        l.kod = QStringLiteral("%1-%2").arg(tag).arg(i);
        l.miktar = i + 1;
        l.fiyat = 2.5;
        s.lines << l;
    }
    s.kimlik = tag;
    return s;
}

QProcess *startTill(const QString &folder, const QStringList &args) {
    auto *p = new QProcess;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
    p->setProcessEnvironment(env);
    p->start(QStringLiteral(TILL_WORKER), QStringList{folder} + args);
    return p;
}

QString waitForLine(QProcess *p, const QString &prefix, QString *all) {
    QByteArray seen;
    for (int i = 0; i < 600; ++i) {
        if (!p->waitForReadyRead(100) && p->state() == QProcess::NotRunning) {
            break;
        }
        seen += p->readAllStandardOutput();
        for (const QByteArray &l : seen.split('\n')) {
            if (l.startsWith(prefix.toUtf8())) {
                *all = QString::fromUtf8(seen);
                return QString::fromUtf8(l);
            }
        }
    }
    *all = QString::fromUtf8(seen + p->readAllStandardError());
    return {};
}

void killTill(QProcess *p) {
    ::kill(static_cast<pid_t>(p->processId()), SIGKILL);
    p->waitForFinished(10000);
    delete p;
}
} // namespace

class TestJournal : public QObject {
    Q_OBJECT
private slots:
    // Till A (three lines) and till B (one line) in one folder; A is killed and started
    // again while B goes on: A comes back with its own three lines, B keeps its one.
    void twoTillsInOneFolderKeepTheirOwnReceipts() {
        QTemporaryDir dir;
        {
            QProcess first;
            first.start(QStringLiteral(TILL_WORKER), {dir.path(), QStringLiteral("show")});
            QVERIFY(first.waitForFinished(60000));
            QCOMPARE(first.exitCode(), 0);
        }
        QString out;
        QProcess *a = startTill(dir.path(), {QStringLiteral("hold"), QStringLiteral("3")});
        QVERIFY2(!waitForLine(a, QStringLiteral("ready"), &out).isEmpty(), qPrintable(out));
        QProcess *b = startTill(dir.path(), {QStringLiteral("hold"), QStringLiteral("1")});
        QVERIFY2(!waitForLine(b, QStringLiteral("ready"), &out).isEmpty(), qPrintable(out));
        QVERIFY(QFileInfo::exists(dir.filePath(QStringLiteral("FisGunlugu.db"))));
        QVERIFY(QFileInfo::exists(dir.filePath(QStringLiteral("FisGunlugu-2.db"))));
        killTill(a);

        QProcess *again = startTill(dir.path(), {QStringLiteral("hold"), QStringLiteral("0")});
        QCOMPARE(waitForLine(again, QStringLiteral("receipt"), &out), QStringLiteral("receipt 3 pending 0"));
        QVERIFY2(out.contains(QStringLiteral("info: Yarım kalan fiş geri yüklendi (3 satır).")), qPrintable(out));
        QVERIFY2(!waitForLine(again, QStringLiteral("ready"), &out).isEmpty(), qPrintable(out));
        killTill(b);

        // B started again while A runs finds its one line in its own journal.
        QProcess *bAgain = startTill(dir.path(), {QStringLiteral("show")});
        QCOMPARE(waitForLine(bAgain, QStringLiteral("receipt"), &out), QStringLiteral("receipt 1 pending 0"));
        QVERIFY(bAgain->waitForFinished(60000));
        delete bAgain;
        killTill(again);
    }

    void tillsOfOneFolderTakeTheFirstFreeJournal() {
        QTemporaryDir dir;
        QString error;
        auto a = ReceiptJournal::openForTill(dir.path(), &error);
        auto b = ReceiptJournal::openForTill(dir.path(), &error);
        QVERIFY2(a && b, qPrintable(error));
        QCOMPARE(QFileInfo(a->file()).fileName(), QStringLiteral("FisGunlugu.db"));
        QCOMPARE(QFileInfo(b->file()).fileName(), QStringLiteral("FisGunlugu-2.db"));
        a.reset();
        auto c = ReceiptJournal::openForTill(dir.path(), &error);
        QCOMPARE(QFileInfo(c->file()).fileName(), QStringLiteral("FisGunlugu.db"));
    }

    // A journal file that is not a sound journal is kept under another name, with the
    // bytes it had, and the till goes on with a new one.
    void damagedJournalIsMovedAside_data() {
        QTest::addColumn<QByteArray>("content");
        QTest::newRow("not a database") << QByteArray("this is not a journal\n").repeated(300);
        QByteArray torn(8192, '\0');
        torn.replace(0, 16, QByteArray("SQLite format 3\0", 16));
        torn[16] = 0x10; // page size 4096
        torn[17] = 0x00;
        torn[18] = 1;
        torn[19] = 1;
        torn[21] = 64;
        torn[22] = 32;
        torn[23] = 32;
        torn[31] = 2; // two pages, the schema page all zero
        QTest::newRow("a database page of zeros") << torn;
    }
    void damagedJournalIsMovedAside() {
        QFETCH(QByteArray, content);
        QTemporaryDir dir;
        const QString file = dir.filePath(QStringLiteral("FisGunlugu.db"));
        {
            QFile f(file);
            QVERIFY(f.open(QIODevice::WriteOnly));
            f.write(content);
        }
        ReceiptJournal j(file);
        QVERIFY2(j.notice().contains(QStringLiteral("Fiş günlüğü bozuk olduğu için kenara alındı")),
                 qPrintable(j.notice()));
        const QStringList aside = QDir(dir.path()).entryList({QStringLiteral("FisGunlugu.db.bozuk-*")});
        QCOMPARE(aside.size(), 1);
        QVERIFY(j.notice().contains(aside.first()));
        QFile kept(dir.filePath(aside.first()));
        QVERIFY(kept.open(QIODevice::ReadOnly));
        QCOMPARE(kept.readAll(), content);
        // The new journal works.
        QVERIFY(j.load().empty());
        j.saveLater(receiptOf(2, QStringLiteral("yeni")));
        j.waitIdle();
        QCOMPARE(j.load().lines.size(), 2);
    }

    // A write that fails (a full disk) is told once, later pictures and a timer try
    // again, and the first write that works is told too; the newest picture is on disk.
    void failedWriteIsToldOnceAndTriedAgain() {
        QTemporaryDir dir;
        const QString file = dir.filePath(QStringLiteral("FisGunlugu.db"));
        const int oldRetry = ReceiptJournal::retrySeconds();
        ReceiptJournal::retrySeconds() = 1;
        std::atomic<int> failures{0}, recoveries{0};
        {
            ReceiptJournal j(file);
            j.onFailure = [&](const QString &) { ++failures; };
            j.onRecovered = [&] { ++recoveries; };
            j.saveLater(receiptOf(1, QStringLiteral("a")));
            j.waitIdle();
            {
                QSqlDatabase other = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), QStringLiteral("full"));
                other.setDatabaseName(file);
                QVERIFY(other.open());
                QSqlQuery q(other);
                QVERIFY(q.exec(QStringLiteral("CREATE TRIGGER full BEFORE INSERT ON Satir BEGIN SELECT "
                                              "RAISE(FAIL, 'database or disk is full'); END")));
            }
            QSqlDatabase::removeDatabase(QStringLiteral("full"));
            for (int i = 2; i <= 4; ++i) {
                j.saveLater(receiptOf(i, QStringLiteral("b%1").arg(i)));
                j.waitIdle();
            }
            QCOMPARE(failures.load(), 1);
            QCOMPARE(recoveries.load(), 0);
            QCOMPARE(j.load().kimlik, QStringLiteral("a")); // the last picture that was written
            {
                QSqlDatabase other = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), QStringLiteral("full"));
                other.setDatabaseName(file);
                QVERIFY(other.open());
                QSqlQuery q(other);
                QVERIFY(q.exec(QStringLiteral("DROP TRIGGER full")));
            }
            QSqlDatabase::removeDatabase(QStringLiteral("full"));
            // No new picture: the timer's try writes the newest one.
            QTRY_COMPARE_WITH_TIMEOUT(recoveries.load(), 1, 5000);
            QCOMPARE(j.load().kimlik, QStringLiteral("b4"));
            QCOMPARE(j.load().lines.size(), 4);
            QCOMPARE(failures.load(), 1);
            // A second failure after it worked again is told again.
            {
                QSqlDatabase other = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), QStringLiteral("full"));
                other.setDatabaseName(file);
                QVERIFY(other.open());
                QSqlQuery q(other);
                QVERIFY(q.exec(QStringLiteral("CREATE TRIGGER full BEFORE INSERT ON Satir BEGIN SELECT "
                                              "RAISE(FAIL, 'database or disk is full'); END")));
            }
            QSqlDatabase::removeDatabase(QStringLiteral("full"));
            j.saveLater(receiptOf(1, QStringLiteral("c")));
            j.waitIdle();
            QCOMPARE(failures.load(), 2);
        }
        ReceiptJournal::retrySeconds() = oldRetry;
    }
};

ZTEST(TestJournal)
#include "tst_journal.moc"
