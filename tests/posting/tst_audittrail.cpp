// The audit row of each recorded action is written in the action's own transaction: the
// row carries the receipt and the values before and after, and a failure of either the
// action or its row leaves neither.
#include "Audit.h"
#include "Database.h"
#include "Movements.h"
#include "Products.h"
#include "Shift.h"
#include "postingfixture.h"
#include "testdb.h"
#include "ztest.h"

using namespace fixture;

namespace {
zdb::Database &db() {
    return zdb::Database::instance();
}

zday::AuditEntry entry(const QString &action) {
    zday::AuditEntry e;
    e.till = QStringLiteral("KASA-1");
    e.user = QStringLiteral("KASIYER1");
    e.approver = QStringLiteral("MUDUR");
    e.action = action;
    return e;
}

zposting::Receipt returnOfThreeLines() {
    zposting::Receipt r = zposting::Receipt::salesReturn(11);
    r.lines = threeLineSale().lines;
    r.totals = zcore::toplamHesapla(r.lines, true, {});
    r.customer = retailCustomer();
    r.depo = QStringLiteral("Merkez Depo");
    return r;
}

// The shop's price number 2 of A1, which the price change rewrites.
void seedPrice() {
    db().exec(QStringLiteral("INSERT INTO STKFIYAT (STKFIYSTKKOD,STKFIYNO,STKFIYTUTAR) VALUES ('A1',2,10)"));
}

double salePrice(const QString &kod) {
    return number(
        QStringLiteral("SELECT STKFIYTUTAR FROM STKFIYAT WHERE STKFIYSTKKOD='%1' AND STKFIYNO=2").arg(kod));
}

enum Action { Return, Delete, Merge, SetRefNo, PriceChange };

// Runs one recorded action with its audit rows; the receipt number the row must carry.
qint64 run(Action a, const QList<zday::AuditEntry> &audit) {
    switch (a) {
    case Return: {
        zposting::Receipt r = returnOfThreeLines();
        r.denetim = audit;
        return zposting::postReceipt(r).fatRefNo;
    }
    case Delete: {
        const qint64 no = zposting::postReceipt(threeLineSale()).fatRefNo;
        zposting::deleteReceipt(no, audit);
        return no;
    }
    case Merge: {
        const qint64 a1 = zposting::postReceipt(threeLineSale()).fatRefNo;
        const qint64 b = zposting::postReceipt(threeLineSale()).fatRefNo;
        return zposting::mergeReceipts({b, a1}, audit);
    }
    case SetRefNo:
        db().exec(QStringLiteral("UPDATE HARREFNO SET HARREFDEGER=5 WHERE HARREFMODUL='3'"));
        zposting::setFatFisRefNo(audit);
        return 0;
    case PriceChange:
        zday::auditedWrite(audit, [] { zdb::changeSalePrice(QStringLiteral("A1"), 12.5); });
        return 0;
    }
    return 0;
}
} // namespace

class TestAuditInTransaction : public QObject {
    Q_OBJECT
private slots:
    void eachActionWritesItsRow_data() {
        QTest::addColumn<int>("action");
        QTest::addColumn<QString>("code");
        QTest::addColumn<QString>("before"); // "*": the receipt's total as the ERP holds it
        QTest::addColumn<QString>("after");
        QTest::newRow("return") << int(Return) << zday::action::Iade << QString()
                                << QStringLiteral("3 satır");
        QTest::newRow("İşlem Sil") << int(Delete) << zday::action::IslemSil << QStringLiteral("250,00")
                                   << QString();
        QTest::newRow("Birleştir") << int(Merge) << zday::action::Birlestir << QString() << QString();
        QTest::newRow("Set RefNo") << int(SetRefNo) << zday::action::SetRefNo << QStringLiteral("5")
                                   << QStringLiteral("77");
        QTest::newRow("price change")
            << int(PriceChange) << zday::action::FiyatDegistir << QString() << QStringLiteral("12,50");
    }
    void eachActionWritesItsRow() {
        QFETCH(int, action);
        QFETCH(QString, code);
        QFETCH(QString, before);
        QFETCH(QString, after);
        TestDb t;
        QVERIFY(t.ok());
        seedShop();
        seedPrice();
        zday::AuditEntry e = entry(code);
        if (action == Return) {
            e.after = QStringLiteral("3 satır");
        } else if (action == PriceChange) {
            e.after = QStringLiteral("12,50");
        }
        const qint64 refNo = run(Action(action), {e});
        const QList<zday::AuditEntry> rows = zday::auditTrail({});
        QCOMPARE(rows.size(), 1);
        const zday::AuditEntry &row = rows.first();
        QCOMPARE(row.action, code);
        QCOMPARE(row.till, QStringLiteral("KASA-1"));
        QCOMPARE(row.user, QStringLiteral("KASIYER1"));
        QCOMPARE(row.approver, QStringLiteral("MUDUR"));
        QCOMPARE(row.refNo, refNo);
        QCOMPARE(row.before, before);
        QCOMPARE(row.after, after);
        if (action == PriceChange) {
            QCOMPARE(salePrice(QStringLiteral("A1")), 12.5);
        }
    }

    // A row that cannot be written (here: no user, which the trail refuses) takes its
    // action back with it, and an action that fails leaves no row: the database is as
    // it was, byte for byte.
    void rowAndActionRollBackTogether_data() {
        QTest::addColumn<int>("action");
        QTest::newRow("return") << int(Return);
        QTest::newRow("İşlem Sil") << int(Delete);
        QTest::newRow("Birleştir") << int(Merge);
        QTest::newRow("Set RefNo") << int(SetRefNo);
        QTest::newRow("price change") << int(PriceChange);
    }
    void rowAndActionRollBackTogether() {
        QFETCH(int, action);
        TestDb t;
        seedShop();
        seedPrice();
        // Everything the command needs before it runs, so that only its own writes differ.
        qint64 target = 0;
        qint64 second = 0;
        if (action == Delete) {
            target = zposting::postReceipt(threeLineSale()).fatRefNo;
        } else if (action == Merge) {
            target = zposting::postReceipt(threeLineSale()).fatRefNo;
            second = zposting::postReceipt(threeLineSale()).fatRefNo;
        }
        const QString dbBefore = dumpDatabase();
        zday::AuditEntry broken = entry(QStringLiteral("X"));
        broken.user = QString();
        bool failed = false;
        try {
            switch (Action(action)) {
            case Return: {
                zposting::Receipt r = returnOfThreeLines();
                r.denetim = {broken};
                zposting::postReceipt(r);
                break;
            }
            case Delete:
                zposting::deleteReceipt(target, {broken});
                break;
            case Merge:
                zposting::mergeReceipts({target, second}, {broken});
                break;
            case SetRefNo:
                zposting::setFatFisRefNo({broken});
                break;
            case PriceChange:
                zday::auditedWrite({broken}, [] { zdb::changeSalePrice(QStringLiteral("A1"), 12.5); });
                break;
            }
        } catch (const zdb::DbError &) {
            failed = true;
        }
        QVERIFY(failed);
        QCOMPARE(dumpDatabase(), dbBefore);

        // The other way round: the merge of a sale with a return is refused, and its row
        // goes with it.
        if (action == Merge) {
            zposting::Receipt r = returnOfThreeLines();
            const qint64 ret = zposting::postReceipt(r).fatRefNo;
            QVERIFY_THROWS_EXCEPTION(
                zposting::PostingError,
                zposting::mergeReceipts({target, ret}, {entry(zday::action::Birlestir)}));
            QCOMPARE(zday::auditTrail({}).size(), 0);
        }
    }

    // The shift's report counts the cancels and the deleted lines of its till from the
    // trail, from the moment it opened.
    void cancelsAndVoidsReachTheShift() {
        TestDb t;
        const zday::Shift s = zday::openShift(QStringLiteral("KASA-1"), QStringLiteral("KASIYER1"), 100);
        zday::AuditEntry other = entry(zday::action::FisIptal);
        other.till = QStringLiteral("KASA-2");
        zday::auditedWrite({entry(zday::action::FisIptal), entry(zday::action::SatirSil),
                            entry(zday::action::SatirSil), other});
        const zday::ShiftFigures f = zday::shiftFigures(s);
        QCOMPARE(f.cancels, 1);
        QCOMPARE(f.voids, 2);
    }
};

ZTEST(TestAuditInTransaction)
#include "tst_audittrail.moc"
