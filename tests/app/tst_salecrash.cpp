// A sale survives a crash exactly once: the real till (till_worker) sells a receipt and
// is killed at each COMMIT of its connections in turn, the company database's and the
// receipt journal's, just before and just after it; started again, it must either bring
// the receipt back unposted or know that it was sold, and closing what it brought back
// must leave the sale in the books once. The same for parking a receipt and taking it
// back: killed at any commit, the receipt is afterwards either on screen or parked, once.
#include "ztest.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QRegularExpression>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <QTest>

namespace {
struct Run {
    bool killed = false;
    int exitCode = -1;
    QStringList lines;
    // "receipt <rows> pending <number>" lines, in order.
    QList<QPair<int, QString>> receipts;
    // "parked <receipts> <lines>" lines, in order.
    QList<QPair<int, int>> parked;
};

Run runTill(const QString &folder, const QString &mode, const QString &kill = {}, const QString &log = {}) {
    QProcess p;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
    if (!kill.isEmpty()) {
#ifdef ASAN_RUNTIME
        // Under AddressSanitizer its runtime must be the first library of the process.
        env.insert(QStringLiteral("LD_PRELOAD"), QStringLiteral(ASAN_RUNTIME ":" COMMIT_KILLER));
#else
        env.insert(QStringLiteral("LD_PRELOAD"), QStringLiteral(COMMIT_KILLER));
#endif
        env.insert(QStringLiteral("ZADORUVO_KILL_COMMIT"), kill);
        env.insert(QStringLiteral("ZADORUVO_KILL_LOG"), log);
    }
    p.setProcessEnvironment(env);
    p.start(QStringLiteral(TILL_WORKER), {folder, mode});
    Run r;
    if (!p.waitForFinished(60000)) {
        p.kill();
        p.waitForFinished();
        r.lines << QStringLiteral("timeout");
        return r;
    }
    r.killed = p.exitStatus() == QProcess::CrashExit;
    r.exitCode = p.exitCode();
    static const QRegularExpression receipt(QStringLiteral("^receipt (\\d+) pending (\\S+)$"));
    for (const QByteArray &l : p.readAllStandardOutput().split('\n')) {
        const QString line = QString::fromUtf8(l);
        r.lines << line;
        if (const auto m = receipt.match(line); m.hasMatch()) {
            r.receipts.append({m.captured(1).toInt(), m.captured(2)});
        }
        static const QRegularExpression parked(QStringLiteral("^parked (\\d+) (\\d+)$"));
        if (const auto m = parked.match(line); m.hasMatch()) {
            r.parked.append({m.captured(1).toInt(), m.captured(2).toInt()});
        }
    }
    r.lines << QString::fromUtf8(p.readAllStandardError());
    return r;
}

// Copies the files of a working folder (the till writes none while it is not running).
bool copyFolder(const QString &from, const QString &to) {
    const QDir src(from);
    for (const QString &f : src.entryList(QDir::Files)) {
        if (!QFile::copy(src.filePath(f), QDir(to).filePath(f))) {
            return false;
        }
    }
    return true;
}

// The sales of the test's cashier in the company file, read by a connection of our own.
struct Books {
    int headers = 0, lines = 0, stockMoves = 0, accountMoves = 0, identities = 0;
};
Books books(const QString &folder) {
    Books b;
    {
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), QStringLiteral("crashcheck"));
        db.setDatabaseName(QDir(folder).filePath(QStringLiteral("VODIR_EZUZ_2020.sqlite")));
        db.setConnectOptions(QStringLiteral("QSQLITE_OPEN_READONLY"));
        if (db.open()) {
            auto n = [&](const QString &sql) {
                QSqlQuery q(db);
                return q.exec(sql) && q.next() ? q.value(0).toInt() : -1;
            };
            const QString sales = QStringLiteral("SELECT FATFISREFNO FROM FATFIS WHERE FATFISCARUNVAN<>'' AND "
                                                 "FATFISREFNO IN (SELECT FATHARREFNO FROM FATHAR WHERE "
                                                 "FATHARSTKKOD IN ('K001','K002','K003'))");
            b.headers = n(QStringLiteral("SELECT COUNT(*) FROM (%1)").arg(sales));
            b.lines = n(QStringLiteral("SELECT COUNT(*) FROM FATHAR WHERE FATHARSTKKOD IN ('K001','K002','K003')"));
            b.stockMoves =
                n(QStringLiteral("SELECT COUNT(*) FROM STKHAR WHERE STKHARSTKKOD IN ('K001','K002','K003')"));
            b.accountMoves = n(QStringLiteral("SELECT COUNT(*) FROM CARHAR WHERE CARHAREVRAKNO IN (SELECT "
                                              "CAST(FATFISREFNO AS TEXT) FROM (%1))")
                                   .arg(sales));
            b.identities = n(QStringLiteral("SELECT COUNT(*) FROM ZADORUVO_SATIS WHERE FATREFNO IN (%1)").arg(sales));
        }
        db.close();
    }
    QSqlDatabase::removeDatabase(QStringLiteral("crashcheck"));
    return b;
}

QString describe(const Run &r) {
    return r.lines.join(QLatin1Char('\n'));
}
} // namespace

class TestSaleCrash : public QObject {
    Q_OBJECT
    QTemporaryDir m_template;

private slots:
    void initTestCase() {
        // A till's working folder after its first start: demo database, settings, journal.
        const Run first = runTill(m_template.path(), QStringLiteral("show"));
        QVERIFY2(!first.killed && first.exitCode == 0, qPrintable(describe(first)));
        QCOMPARE(books(m_template.path()).headers, 0);
    }

    void killedAtEveryCommitOfASale_data() {
        QTest::addColumn<QString>("when");
        QTest::newRow("just before the commit") << "before";
        QTest::newRow("just after the commit") << "after";
    }
    void killedAtEveryCommitOfASale() {
        QFETCH(QString, when);
        int killedAfterThePosting = 0;
        for (int n = 1;; ++n) {
            QVERIFY2(n < 60, "the sale never ended without a kill");
            QTemporaryDir dir;
            QVERIFY(copyFolder(m_template.path(), dir.path()));
            const QString log = dir.filePath(QStringLiteral("commits.log"));
            const Run sell = runTill(dir.path(), QStringLiteral("sell"), QStringLiteral("%1:%2").arg(when).arg(n), log);
            if (!sell.killed) {
                // Past the last commit of a whole run: the sale was made once and closed.
                QVERIFY2(sell.exitCode == 0, qPrintable(describe(sell)));
                QCOMPARE(sell.receipts.size(), 2);
                QCOMPARE(sell.receipts.last().first, 0);
                QCOMPARE(books(dir.path()).headers, 1);
                break;
            }
            const Books killed = books(dir.path());
            QVERIFY2(killed.headers == 0 || killed.headers == 1, qPrintable(QString::number(n)));

            // Started again: a posted receipt never comes back to be sold again.
            const Run again = runTill(dir.path(), QStringLiteral("close"));
            const QString what = QStringLiteral("kill %1:%2\n").arg(when).arg(n) + describe(again);
            QVERIFY2(!again.killed && again.exitCode == 0, qPrintable(what));
            QCOMPARE(again.receipts.size(), 2);
            const int restored = again.receipts.first().first;
            if (killed.headers == 1) {
                ++killedAfterThePosting;
                QVERIFY2(restored == 0, qPrintable(what));
                QVERIFY2(again.receipts.first().second == QLatin1String("0"), qPrintable(what));
            } else {
                // Unposted: back as far as the journal had it (killed between two scans,
                // fewer lines).
                QVERIFY2(restored >= 0 && restored <= 3, qPrintable(what));
            }
            // Closing what came back leaves the sale in the books exactly once, whole.
            const Books after = books(dir.path());
            const int sales = killed.headers == 1 || restored > 0 ? 1 : 0;
            const int lines = killed.headers == 1 ? 3 : restored;
            QVERIFY2(after.headers == sales, qPrintable(what));
            QVERIFY2(after.lines == lines, qPrintable(what));
            QVERIFY2(after.stockMoves == lines, qPrintable(what));
            QVERIFY2(after.accountMoves == sales, qPrintable(what));
            QVERIFY2(after.identities == sales, qPrintable(what));
            QCOMPARE(again.receipts.last().first, 0);
        }
        // The kills did land between the posting's commit and the emptied journal.
        if (when == QLatin1String("after")) {
            QVERIFY(killedAfterThePosting > 0);
        }
    }

    // Parking (Ctrl+B) and taking back (Ctrl+G, Enter), killed at each COMMIT of the
    // company database and the journal in turn: started again, the three lines are on
    // screen or parked, never both and never lost.
    void killedWhileParkingOrTakingBack_data() {
        QTest::addColumn<QString>("mode");
        QTest::addColumn<QString>("when");
        QTest::newRow("park, before the commit") << "park" << "before";
        QTest::newRow("park, after the commit") << "park" << "after";
        QTest::newRow("take back, before the commit") << "unpark" << "before";
        QTest::newRow("take back, after the commit") << "unpark" << "after";
    }
    void killedWhileParkingOrTakingBack() {
        QFETCH(QString, mode);
        QFETCH(QString, when);
        // Taking back starts from a folder with the receipt parked.
        QTemporaryDir start;
        QVERIFY(copyFolder(m_template.path(), start.path()));
        if (mode == QLatin1String("unpark")) {
            const Run parked = runTill(start.path(), QStringLiteral("park"));
            QVERIFY2(!parked.killed && parked.exitCode == 0, qPrintable(describe(parked)));
            QCOMPARE(parked.parked.last(), qMakePair(1, 3));
            QCOMPARE(parked.receipts.last().first, 0);
        }
        int bothSides = 0; // kills after the parked row changed but before the journal did
        for (int n = 1;; ++n) {
            QVERIFY2(n < 60, "the command never ended without a kill");
            QTemporaryDir dir;
            QVERIFY(copyFolder(start.path(), dir.path()));
            const QString log = dir.filePath(QStringLiteral("commits.log"));
            const Run run = runTill(dir.path(), mode, QStringLiteral("%1:%2").arg(when).arg(n), log);
            if (!run.killed) {
                QVERIFY2(run.exitCode == 0, qPrintable(describe(run)));
                const bool parking = mode == QLatin1String("park");
                QCOMPARE(run.receipts.last().first, parking ? 0 : 3);
                QCOMPARE(run.parked.last(), parking ? qMakePair(1, 3) : qMakePair(0, 0));
                break;
            }
            const Run again = runTill(dir.path(), QStringLiteral("show"));
            const QString what = QStringLiteral("kill %1:%2\n").arg(when).arg(n) + describe(again);
            QVERIFY2(!again.killed && again.exitCode == 0 && !again.receipts.isEmpty() && !again.parked.isEmpty(),
                     qPrintable(what));
            const int onScreen = again.receipts.first().first;
            const QPair<int, int> parked = again.parked.first();
            if (parked.first == 1) {
                QVERIFY2(parked.second == 3 && onScreen == 0, qPrintable(what));
            } else {
                QVERIFY2(parked == qMakePair(0, 0), qPrintable(what));
                // Parking: killed between two scans, fewer lines came back.
                QVERIFY2(mode == QLatin1String("park") ? onScreen <= 3 : onScreen == 3, qPrintable(what));
            }
            if (again.lines.join(QLatin1Char('\n')).contains(QStringLiteral("bekleyen fişler arasında"))) {
                ++bothSides;
            }
        }
        // The kills did land where the journal and the parked row disagreed.
        QVERIFY(bothSides > 0);
    }
};

ZTEST(TestSaleCrash)
#include "tst_salecrash.moc"
