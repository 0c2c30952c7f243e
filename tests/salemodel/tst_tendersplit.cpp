// Splitting a receipt's total over tenders: change on the cash part only, no card or
// account part beyond what is left, amounts to the kuruş.
#include "Tender.h"

#include "ztest.h"

using namespace zsale;

namespace {
// Builds a bare tender of one kind with only the account code set; the amount, received and change
// stay zero, because TenderSplit::add sets them from the typed value, as the expected strings
// show.
Tender of(TenderKind k, const QString &cari = {}) {
    Tender t;
    t.kind = k;
    t.cariKod = cari;
    return t;
}
// What is left, the change and the parts as "kind amount received change".
QString state(const TenderSplit &s) {
    QStringList parts;
    for (const Tender &t : s.tenders()) {
        // Numbers go through QString::arg(double), so they print with a dot and without trailing
        // zeros: "33.33", "0", "100". The kind shows as its payment record name (KART, NAKIT,
        // CARI).
        parts << QStringLiteral("%1 %2/%3/%4").arg(tenderRecord(t)).arg(t.amount).arg(t.received).arg(t.change);
    }
    return QStringLiteral("kalan %1, üstü %2: %3").arg(s.remaining()).arg(s.change()).arg(parts.join(QStringLiteral(", ")));
}
} // namespace

class TestTenderSplit : public QObject {
    Q_OBJECT
private slots:
    void parts_data() {
        QTest::addColumn<double>("total");
        QTest::addColumn<QList<int>>("kinds"); // TenderKind per step
        QTest::addColumn<QList<double>>("typed");
        QTest::addColumn<QString>("expected");
        QTest::addColumn<bool>("complete");
        // The kinds travel as ints in the data table and are cast back to TenderKind in parts().
        const int cash = int(TenderKind::Cash), card = int(TenderKind::Card), acc = int(TenderKind::Account);
        // Card 40 leaves 60; cash typed as 100 covers those 60, so the cash part records 60/100/40
        // and the split's change is 40.
        QTest::newRow("card then cash beyond the rest: change on the cash part")
            << 100.0 << QList<int>{card, cash} << QList<double>{40, 100}
            << "kalan 0, üstü 40: KART 40/0/0, NAKIT 60/100/40" << true;
        QTest::newRow("cash below the total leaves the rest open")
            << 100.0 << QList<int>{cash} << QList<double>{30} << "kalan 70, üstü 0: NAKIT 30/30/0" << false;
        // Card 80 is more than the 70 still open, so it is refused and the state stays as it was
        // after the cash part.
        QTest::newRow("card above the rest is refused")
            << 100.0 << QList<int>{cash, card} << QList<double>{30, 80}
            << "kalan 70, üstü 0: NAKIT 30/30/0" << false;
        // Even one kuruş over the open amount is refused, so nothing is added.
        QTest::newRow("account above the rest is refused")
            << 50.0 << QList<int>{acc} << QList<double>{50.01} << "kalan 50, üstü 0: " << false;
        QTest::newRow("three thirds to the kuruş")
            << 100.0 << QList<int>{card, card, cash} << QList<double>{33.33, 33.33, 33.34}
            << "kalan 0, üstü 0: KART 33.33/0/0, KART 33.33/0/0, NAKIT 33.34/33.34/0" << true;
        // The account part after a card part is refused; the cash 10 is still taken, which leaves
        // 50 open.
        QTest::newRow("an account part goes with no other kind")
            << 100.0 << QList<int>{card, acc, cash} << QList<double>{40, 60, 10}
            << "kalan 50, üstü 0: KART 40/0/0, NAKIT 10/10/0" << false;
        // Once an account part is in, the cash and card parts are refused; the second account part
        // brings the open amount from 30 to zero.
        QTest::newRow("after an account part only account parts")
            << 100.0 << QList<int>{acc, cash, card, acc} << QList<double>{70, 30, 30, 30}
            << "kalan 0, üstü 0: CARI 70/0/0, CARI 30/0/0" << true;
        // With nothing left open, the extra cash 5 is refused, and so is a zero card amount.
        QTest::newRow("nothing more once paid, a zero is no part")
            << 20.0 << QList<int>{cash, cash, card} << QList<double>{20, 5, 0}
            << "kalan 0, üstü 0: NAKIT 20/20/0" << true;
    }
    void parts() {
        QFETCH(double, total);
        QFETCH(QList<int>, kinds);
        QFETCH(QList<double>, typed);
        QFETCH(QString, expected);
        QFETCH(bool, complete);
        TenderSplit s(total);
        for (int i = 0; i < kinds.size(); ++i) {
            const int before = int(s.tenders().size());
            // Each step uses the same account code, so a refusal here never comes from a second
            // customer.
            const QString refused = s.add(of(TenderKind(kinds[i]), QStringLiteral("120 0002")), typed[i]);
            // A refusal says why and takes nothing.
            QCOMPARE(refused.isEmpty(), s.tenders().size() == before + 1);
        }
        QCOMPARE(state(s), expected);
        QCOMPARE(s.complete(), complete);
    }

    void refusalsAreClearAndRemovingReopens() {
        TenderSplit s(100);
        QCOMPARE(s.add(of(TenderKind::Card), 40), QString());
        // Card 40 left 60 open, and the message quotes that amount in the till's money format.
        const QString over = s.add(of(TenderKind::Card), 70);
        QVERIFY2(over.contains(QStringLiteral("kalan tutardan (60,00 TL) fazla olamaz")), qPrintable(over));
        const QString mixed = s.add(of(TenderKind::Account, QStringLiteral("120 0002")), 10);
        QVERIFY2(mixed.contains(QStringLiteral("birleştirilemez")), qPrintable(mixed));
        // Removing the only card part clears the way for an account part; an index past the end
        // returns false.
        QVERIFY(s.remove(0));
        QVERIFY(!s.remove(5));
        QCOMPARE(s.add(of(TenderKind::Account, QStringLiteral("120 0002")), 10), QString());
        QVERIFY(s.add(of(TenderKind::Account, QStringLiteral("330 0001")), 10).contains(QStringLiteral("tek cari")));
        QCOMPARE(s.remaining(), 90.0);
        QCOMPARE(s.add(of(TenderKind::Account, QStringLiteral("120 0002")), 90), QString());
        QVERIFY(s.complete());
    }
};

ZTEST(TestTenderSplit)
#include "tst_tendersplit.moc"
