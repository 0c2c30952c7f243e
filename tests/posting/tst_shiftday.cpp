// A till's day from the opening float to the Z figures: sales paid in every way, a
// split payment, cash in and out, a return, the count, the X and Z reports, and other
// tills beside it.
#include "Audit.h"
#include "Database.h"
#include "ReportTemplate.h"
#include "Shift.h"
#include "ShiftReport.h"
#include "postingfixture.h"
#include "testdb.h"
#include "ztest.h"

using namespace fixture;
using namespace zday;

namespace {
// A filter on one field.
template <class T, class V>
zday::AuditFilter filterBy(T zday::AuditFilter::*field, V value) {
    zday::AuditFilter f;
    f.*field = value;
    return f;
}

zposting::Receipt paid(QList<zposting::Receipt::Payment> payments, const QString &kimlik, qint64 shift,
                       const QString &cashier = QStringLiteral("KASIYER1")) {
    zposting::Receipt r = threeLineSale(); // 250,00
    r.kimlik = kimlik;
    r.vardiyaNo = shift;
    r.kasiyer = cashier;
    r.odemeler = std::move(payments);
    return r;
}

double tender(const ShiftFigures &f, const char *kind, bool returns = false) {
    for (const TenderFigure &t : f.byTender) {
        if (t.kind == QLatin1String(kind)) {
            return returns ? t.returns : t.sales;
        }
    }
    return 0;
}
} // namespace

class TestShiftDay : public QObject {
    Q_OBJECT

private slots:
    void dayFromFloatToZ() {
        TestDb t;
        QVERIFY(t.ok());
        seedShop();
        const QString till = QStringLiteral("KASA-1");
        QVERIFY(!currentShift(till));
        // A sale finds no shift: refused, unless the till opens one at the first sale.
        QVERIFY_THROWS_EXCEPTION(ShiftError, shiftForSale(till, QStringLiteral("KASIYER1"), false));
        const Shift s = openShift(till, QStringLiteral("KASIYER1"), 100);
        QCOMPARE(shiftForSale(till, QStringLiteral("KASIYER1"), false).no, s.no);
        QVERIFY(s.isOpen());
        QCOMPARE(currentShift(till)->no, s.no);
        // One open shift per till.
        QVERIFY_THROWS_EXCEPTION(ShiftError, openShift(till, QStringLiteral("KASIYER1"), 0));

        const zposting::Posted first =
            zposting::postReceipt(paid({{QStringLiteral("NAKIT"), {}, 250}}, QStringLiteral("r1"), s.no));
        zposting::postReceipt(paid({{QStringLiteral("KART"), QStringLiteral("POS ANA BANKA"), 250}},
                                   QStringLiteral("r2"), s.no, QStringLiteral("KASIYER2")));
        zposting::postReceipt(paid({{QStringLiteral("KART"), QStringLiteral("POS ANA BANKA"), 100},
                                    {QStringLiteral("NAKIT"), {}, 150}},
                                   QStringLiteral("r3"), s.no));
        // A receipt posted and taken back (a refused fiscal hand-over) counts for nothing.
        const zposting::Posted undone =
            zposting::postReceipt(paid({{QStringLiteral("NAKIT"), {}, 250}}, QStringLiteral("r4"), s.no));
        zposting::undoPostedReceipt(undone.pending());
        // A return of one line (A1: 2 × 50,00) in cash.
        zposting::Receipt ret = zposting::Receipt::salesReturn(4);
        ret.lines = {threeLineSale().lines.first()};
        ret.totals = zcore::toplamHesapla(ret.lines, true, {});
        ret.customer = retailCustomer();
        ret.depo = QStringLiteral("Merkez Depo");
        ret.kasiyer = QStringLiteral("KASIYER1");
        ret.kimlik = QStringLiteral("r5");
        ret.vardiyaNo = s.no;
        ret.odemeler = {{QStringLiteral("NAKIT"), {}, 100}};
        zposting::postReceipt(ret);

        cashMovement(s, QStringLiteral("KASIYER1"), {}, true, 50, QStringLiteral("Bozuk para"));
        cashMovement(s, QStringLiteral("KASIYER1"), QStringLiteral("MUDUR"), false, 30, QStringLiteral("Tedarikçi"));
        QVERIFY_THROWS_EXCEPTION(ShiftError, cashMovement(s, QStringLiteral("KASIYER1"), {}, false, 0, QStringLiteral("x")));
        QVERIFY_THROWS_EXCEPTION(ShiftError, cashMovement(s, QStringLiteral("KASIYER1"), {}, true, 5, QStringLiteral(" ")));

        // Worked out by hand: cash 250 + 150 in sales, 100 back; float 100, in 50, out 30.
        const ShiftFigures f = shiftFigures(*currentShift(till));
        QCOMPARE(f.cashSales, 400.0);
        QCOMPARE(f.cashReturns, 100.0);
        QCOMPARE(f.cashIn, 50.0);
        QCOMPARE(f.cashOut, 30.0);
        QCOMPARE(f.expectedCash(), 420.0);
        QCOMPARE(tender(f, "KART"), 350.0);
        QCOMPARE(tender(f, "NAKIT", true), 100.0);
        QCOMPARE(f.receipts, 3);
        QCOMPARE(f.returnReceipts, 1);
        QCOMPARE(f.lines, 3 * 3 + 1);
        QCOMPARE(f.byCashier.size(), 2);
        QCOMPARE(f.byCashier.at(0).cashier, QStringLiteral("KASIYER1"));
        QCOMPARE(f.byCashier.at(0).sales, 500.0);
        QCOMPARE(f.byCashier.at(0).returns, 100.0);
        QCOMPARE(f.byCashier.at(1).sales, 250.0);
        // One rate, 18 %: three sales of 250,00 less a return of 100,00 = 650,00 with
        // VAT, base and VAT as the invoice lines carry them.
        QCOMPARE(f.vat.size(), 1);
        QCOMPARE(f.vat.first().rate, 18.0);
        QCOMPARE(qRound((f.vat.first().base + f.vat.first().tax) * 100), 65000);
        QCOMPARE(qRound(f.vat.first().base * 100),
                 qRound(number(QStringLiteral("SELECT SUM(CASE WHEN FATHARGCFLAG=1 THEN -FATHARKDVMATRAH ELSE "
                                              "FATHARKDVMATRAH END) FROM FATHAR")) * 100));

        // A second till keeps its own shift.
        const Shift other = openShift(QStringLiteral("KASA-2"), QStringLiteral("KASIYER2"), 20);
        QVERIFY(other.no != s.no);
        QCOMPARE(shiftFigures(other).expectedCash(), 20.0);
        // A third opens its shift at its first sale, with no float, once.
        const Shift third = shiftForSale(QStringLiteral("KASA-3"), QStringLiteral("KASIYER2"), true);
        QCOMPARE(third.openingFloat, 0.0);
        QCOMPARE(shiftForSale(QStringLiteral("KASA-3"), QStringLiteral("KASIYER2"), true).no, third.no);
        QCOMPARE(currentShift(till)->no, s.no);

        const Shift closed =
            closeShift(s, QStringLiteral("KASIYER1"), 415, QStringLiteral("200×2, 10×1, 5×1"), QStringLiteral("MUDUR"));
        QVERIFY(!closed.isOpen());
        QCOMPARE(closed.expected, 420.0);
        QCOMPARE(closed.counted, 415.0);
        QVERIFY(!currentShift(till));
        QCOMPARE(currentShift(QStringLiteral("KASA-2"))->no, other.no);
        // A closed shift is never changed: not by the till, not by a statement.
        QVERIFY_THROWS_EXCEPTION(ShiftError, closeShift(s, QStringLiteral("KASIYER1"), 420, {}));
        QVERIFY_THROWS_EXCEPTION(ShiftError, cashMovement(s, QStringLiteral("KASIYER1"), {}, true, 5, QStringLiteral("x")));
        QVERIFY_THROWS_EXCEPTION(zdb::DbError, zdb::Database::instance().exec(
                                                   QStringLiteral("UPDATE ZADORUVO_VARDIYA SET SAYILAN=420")));
        QCOMPARE(shiftByNo(s.no)->counted, 415.0);
        // Its figures stay what they were: a sale that still names it is refused whole.
        const double invoices = number(QStringLiteral("SELECT COUNT(*) FROM FATFIS"));
        QVERIFY_THROWS_EXCEPTION(zposting::PostingError,
                                 zposting::postReceipt(paid({{QStringLiteral("NAKIT"), {}, 250}}, QStringLiteral("r6"), s.no)));
        QCOMPARE(number(QStringLiteral("SELECT COUNT(*) FROM FATFIS")), invoices);
        // Nor is one of its receipts taken back (İşlem Sil, Birleştir, a replacing posting):
        // the undo is refused whole.
        const double payments = number(QStringLiteral("SELECT COUNT(*) FROM ZADORUVO_ODEME"));
        QVERIFY_THROWS_EXCEPTION(zdb::DbError, zposting::undoPostedReceipt(first.pending()));
        QCOMPARE(number(QStringLiteral("SELECT COUNT(*) FROM FATFIS")), invoices);
        QCOMPARE(number(QStringLiteral("SELECT COUNT(*) FROM ZADORUVO_ODEME")), payments);
        QCOMPARE(shiftFigures(closed).expectedCash(), 420.0);

        // Its Z report, through the shipped template: expected against counted, tenders,
        // VAT, the cash movements and the count as entered.
        const ReportData z = shiftReport(closed);
        QCOMPARE(z.root.values.value(QStringLiteral("RAPORTURU")), QStringLiteral("Z RAPORU"));
        QCOMPARE(z.root.values.value(QStringLiteral("BEKLENEN")), QStringLiteral("420,00"));
        QCOMPARE(z.root.values.value(QStringLiteral("FARK")), QStringLiteral("-5,00"));
        QString error;
        const std::optional<QString> html =
            zcore::ReportTemplate::fromFile(QStringLiteral(FRF_DIR "/VardiyaRap.html")).render(z, &error);
        QVERIFY2(html, qPrintable(error));
        for (const char *text : {"Z RAPORU", "KASA-1", "415,00", "Kredi Kartı", "350,00", "Tedarikçi", "%18",
                                 "200×2, 10×1, 5×1", "KASIYER2"}) {
            QVERIFY2(html->contains(QString::fromUtf8(text)), text);
        }
        // The open shift's X report leaves the count out, and so does the designer's sample
        // fit the template.
        const std::optional<QString> x =
            zcore::ReportTemplate::fromFile(QStringLiteral(FRF_DIR "/VardiyaRap.html")).render(shiftReport(other), &error);
        QVERIFY2(x, qPrintable(error));
        QVERIFY(x->contains(QStringLiteral("X RAPORU")));
        QVERIFY(!x->contains(QStringLiteral("Sayılan nakit")));
        QVERIFY(zcore::ReportTemplate::fromFile(QStringLiteral(FRF_DIR "/VardiyaRap.html")).render(sampleShiftReport()));

        // Each step is in the trail, on its till.
        QStringList actions;
        for (const AuditEntry &e : auditTrail(filterBy(&AuditFilter::till, till))) {
            actions << e.action;
        }
        QCOMPARE(actions, (QStringList{action::VardiyaAc, action::KasaGiris, action::KasaCikis, action::VardiyaKapat}));
        const AuditEntry close = auditTrail(filterBy(&AuditFilter::action, action::VardiyaKapat)).first();
        QCOMPARE(close.before, QStringLiteral("Beklenen 420,00"));
        QCOMPARE(close.after, QStringLiteral("Sayılan 415,00, fark -5,00"));
        QCOMPARE(close.approver, QStringLiteral("MUDUR"));
        QCOMPARE(auditTrail(filterBy(&AuditFilter::action, action::KasaCikis)).first().approver, QStringLiteral("MUDUR"));
        QCOMPARE(consistencyProblems(), QStringList());
    }
};

ZTEST(TestShiftDay)
#include "tst_shiftday.moc"
