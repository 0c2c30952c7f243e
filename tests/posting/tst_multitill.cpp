// Several tills posting into one embedded ERP file at once, and a till killed in the
// middle of its postings.
#include "Database.h"
#include "Posting.h"
#include "postingfixture.h"
#include "testdb.h"
#include "ztest.h"

#include <QProcess>
#include <QRandomGenerator>
#include <memory>
#include <vector>

using namespace fixture;

class TestMultiTill : public QObject {
    Q_OBJECT

    static std::unique_ptr<QProcess> startTill(const TestDb &t, int receipts, int seed) {
        auto p = std::make_unique<QProcess>();
        p->setProgram(QStringLiteral(POSTING_WORKER));
        p->setArguments({t.companyFile(), t.masterFile(), QString::number(receipts), QString::number(seed)});
        p->start();
        return p;
    }

private slots:
    // 4 tills × 250 receipts: 1000 headers, no number twice, every posting whole and
    // every balance the sum of its movements.
    void fourTillsPostIntoOneFile() {
        TestDb t;
        seedEmptyShop();
        std::vector<std::unique_ptr<QProcess>> tills;
        for (int i = 1; i <= 4; ++i) {
            tills.push_back(startTill(t, 250, i));
        }
        for (auto &p : tills) {
            QVERIFY(p->waitForFinished(300000));
            QVERIFY2(p->exitStatus() == QProcess::NormalExit && p->exitCode() == 0,
                     p->readAllStandardError().constData());
            QCOMPARE(p->readAllStandardOutput().count("ok "), 250);
        }
        QCOMPARE(count(QStringLiteral("SELECT COUNT(*) FROM FATFIS")), 1000);
        QCOMPARE(count(QStringLiteral("SELECT COUNT(DISTINCT FATFISREFNO) FROM FATFIS")), 1000);
        QCOMPARE(count(QStringLiteral("SELECT COUNT(DISTINCT FATFISSATKOD) FROM FATFIS")), 4);
        QCOMPARE(count(QStringLiteral("SELECT MAX(FATFISREFNO) FROM FATFIS")),
                 count(QStringLiteral("SELECT HARREFDEGER FROM HARREFNO WHERE HARREFMODUL='3'")) - 1);
        const QStringList problems = integrityProblems() + consistencyProblems();
        QVERIFY2(problems.isEmpty(), qPrintable(problems.join(QLatin1Char('\n'))));
    }

    // A till killed at random moments leaves only whole postings behind.
    void killedTillLeavesNoHalfPosting() {
        TestDb t;
        seedEmptyShop();
        QRandomGenerator rng(20261213);
        qint64 posted = 0;
        for (int round = 0; round < 20; ++round) {
            auto p = startTill(t, 100000, 100 + round);
            QVERIFY(p->waitForStarted());
            // Let it post a few, then kill it between or inside postings.
            QVERIFY(p->waitForReadyRead(10000));
            QTest::qWait(int(rng.bounded(5, 120)));
            p->kill();
            QVERIFY(p->waitForFinished(10000));
            posted += p->readAllStandardOutput().count("ok ");
        }
        // Every committed posting is there; one killed mid-commit may be too.
        const qint64 headers = count(QStringLiteral("SELECT COUNT(*) FROM FATFIS"));
        QVERIFY2(headers >= posted && headers <= posted + 20, qPrintable(QString::number(headers)));
        const QStringList problems = integrityProblems();
        QVERIFY2(problems.isEmpty(), qPrintable(problems.join(QLatin1Char('\n'))));
    }
};

ZTEST(TestMultiTill)
#include "tst_multitill.moc"
