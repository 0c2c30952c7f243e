#include "ReceiptModel.h"
#include "SaleModel.h"

#include "ztest.h"

#include <QAbstractItemModelTester>
#include <QSignalSpy>

using namespace zsale;
using zcore::SaleLine;

namespace {
SaleLine L(const QString &kod, double miktar, double fiyat, double kdv = 18, double isk = 0) {
    SaleLine l;
    l.kod = kod;
    l.aciklama = kod + QStringLiteral(" ürün");
    l.birim = QStringLiteral("ADET");
    l.miktar = miktar;
    l.fiyat = fiyat;
    l.kdv = kdv;
    l.isk = isk;
    return l;
}

SaleParameters params() {
    SaleParameters p;
    p.perFisTipi = 11;
    p.satFisTipi = 3;
    p.iadeFisTipi = 4;
    p.depo = QStringLiteral("D-01");
    p.kdvDahil = true;
    return p;
}

zposting::Customer retail() {
    zposting::Customer c;
    c.kod = QStringLiteral("120 0001");
    c.unvan = QStringLiteral("PERAKENDE");
    return c;
}
} // namespace

class TestSaleModel : public QObject {
    Q_OBJECT
private slots:
    // A table model follows the sale through the about-to / done pairs: when "about to"
    // arrives, the sale still has its old lines.
    void lineSignalsComeInPairs() {
        SaleModel sale;
        QList<int> countsAtAboutTo;
        connect(&sale, &SaleModel::linesAboutToBeInserted, this,
                [&](int, int) { countsAtAboutTo << sale.lineCount(); });
        connect(&sale, &SaleModel::linesAboutToBeRemoved, this,
                [&](int, int) { countsAtAboutTo << sale.lineCount(); });
        QSignalSpy inserted(&sale, &SaleModel::linesInserted);
        QSignalSpy removed(&sale, &SaleModel::linesRemoved);
        QSignalSpy changed(&sale, &SaleModel::linesChanged);
        QSignalSpy reset(&sale, &SaleModel::linesReset);
        QSignalSpy any(&sale, &SaleModel::changed);

        sale.appendLine(L(QStringLiteral("A"), 1, 10));
        sale.appendLine(L(QStringLiteral("B"), 2, 5));
        sale.appendLine(L(QStringLiteral("C"), 1, 7));
        QCOMPARE(inserted.size(), 3);
        QCOMPARE(inserted.at(2).at(0).toInt(), 2);
        QCOMPARE(inserted.at(2).at(1).toInt(), 2);

        sale.setLine(1, L(QStringLiteral("B"), 3, 5));
        QCOMPARE(changed.size(), 1);
        QCOMPARE(changed.at(0).at(0).toInt(), 1);
        QCOMPARE(sale.line(1).miktar, 3.0);

        QVERIFY(sale.removeLines(0, 2));
        QCOMPARE(removed.size(), 1);
        QCOMPARE(removed.at(0).at(0).toInt(), 0);
        QCOMPARE(removed.at(0).at(1).toInt(), 1);
        QCOMPARE(sale.lineCount(), 1);
        QCOMPARE(sale.line(0).kod, QStringLiteral("C"));
        QVERIFY(!sale.removeLines(0, 2)); // beyond the lines: nothing happens
        QVERIFY(!sale.removeLines(-1, 1));
        QCOMPARE(sale.lineCount(), 1);

        QCOMPARE(countsAtAboutTo, (QList<int>{0, 1, 2, 3}));
        // As many lines as before: one change; another count: a reset.
        sale.setLines({L(QStringLiteral("D"), 1, 1)});
        QCOMPARE(changed.size(), 2);
        QCOMPARE(reset.size(), 0);
        sale.clearLines();
        QCOMPARE(reset.size(), 1);
        QVERIFY(sale.isEmpty());
        QCOMPARE(any.size(), 3 + 1 + 1 + 1 + 1);
    }

    // The receipt grid's model is a view of the sale: whoever changes the sale, the grid
    // follows, and an edit in the grid reaches the sale.
    void receiptModelFollowsTheSale() {
        SaleModel sale;
        ReceiptModel grid(&sale);
        QAbstractItemModelTester tester(&grid, QAbstractItemModelTester::FailureReportingMode::QtTest);
        sale.appendLine(L(QStringLiteral("A"), 1, 10));
        grid.append(L(QStringLiteral("B"), 2, 5));
        QCOMPARE(grid.rowCount(), 2);
        QCOMPARE(sale.lineCount(), 2);
        QCOMPARE(grid.index(1, zcore::F_Kod).data().toString(), QStringLiteral("B"));
        QVERIFY(grid.setData(grid.index(0, zcore::F_Miktar), QStringLiteral("4")));
        QCOMPARE(sale.line(0).miktar, 4.0);
        QVERIFY(grid.removeRows(0, 1));
        QCOMPARE(sale.lineCount(), 1);
        sale.recall({L(QStringLiteral("X"), 1, 1), L(QStringLiteral("Y"), 1, 2), L(QStringLiteral("Z"), 1, 3)}, 9, 11);
        QCOMPARE(grid.rowCount(), 3);
        sale.clearLines();
        QCOMPARE(grid.rowCount(), 0);
    }

    // The totals are the receipt's: computed over the lines with the campaign in force;
    // a line without a price goes.
    void totalsFollowTheLinesAndCampaign() {
        SaleModel sale;
        sale.setParameters(params());
        QSignalSpy totals(&sale, &SaleModel::totalsChanged);
        sale.appendLine(L(QStringLiteral("A"), 2, 10, 18, 10)); // 20 less 10 %: 18
        sale.appendLine(L(QStringLiteral("B"), 1, 0));          // no price
        sale.appendLine(L(QStringLiteral("C"), 1, 2, 8));
        sale.recompute();
        QCOMPARE(totals.size(), 1);
        QCOMPARE(sale.lineCount(), 2);
        QCOMPARE(sale.totals().genelToplam, 20.0);
        QCOMPARE(sale.totals().iskontoToplam, 2.0);
        QVERIFY(qAbs(sale.totals().kdvToplam - 2.90) < 1e-9); // 2,75 + 0,15

        // 10 % of the sub-total before the line discounts (22,00).
        sale.selectCampaign(1, zcore::Campaign{10, 0});
        sale.recompute();
        QVERIFY(qAbs(sale.totals().kampanya - 2.2) < 1e-9);
        QVERIFY(qAbs(sale.totals().genelToplam - 17.8) < 1e-9);

        sale.resetTotals();
        QCOMPARE(sale.totals().genelToplam, 0.0);
        QCOMPARE(totals.size(), 3);
    }

    void pendingAndDocumentType_data() {
        QTest::addColumn<int>("mode");
        QTest::addColumn<int>("closing");
        QTest::addColumn<int>("type");
        const int fis = int(DocumentMode::Fis), fatura = int(DocumentMode::Fatura);
        QTest::newRow("receipt mode, cash") << fis << int(Closing::Cash) << 11;
        QTest::newRow("receipt mode, card") << fis << int(Closing::Card) << 11;
        QTest::newRow("invoice mode, cash") << fatura << int(Closing::Cash) << 3;
        QTest::newRow("invoice mode, card") << fatura << int(Closing::Card) << 3;
        QTest::newRow("invoice mode, account sale stays retail") << fatura << int(Closing::Account) << 11;
        QTest::newRow("invoice mode, return") << fatura << int(Closing::Return) << 4;
        QTest::newRow("receipt mode, return") << fis << int(Closing::Return) << 4;
    }
    void pendingAndDocumentType() {
        QFETCH(int, mode);
        QFETCH(int, closing);
        QFETCH(int, type);
        SaleModel sale;
        sale.setParameters(params());
        sale.setDocumentMode(DocumentMode(mode));
        QCOMPARE(sale.documentType(Closing(closing)), type);
        sale.appendLine(L(QStringLiteral("A"), 1, 10));
        sale.recompute();
        const zposting::Receipt r = sale.postingFor(Closing(closing), retail());
        QCOMPARE(r.belgeTipi, type);
        QCOMPARE(r.iade, Closing(closing) == Closing::Return ? 1 : 0);
        QCOMPARE(r.depo, QStringLiteral("D-01"));
        QCOMPARE(r.customer.kod, QStringLiteral("120 0001"));
        QCOMPARE(r.totals.genelToplam, 10.0);
    }

    // Nothing pending is always a retail receipt; the pending number and type travel
    // together.
    void pendingNumberAndType() {
        SaleModel sale;
        QSignalSpy spy(&sale, &SaleModel::pendingChanged);
        sale.setPending(42, 3);
        QCOMPARE(sale.pendingNo(), 42);
        QCOMPARE(sale.pendingType(), 3);
        QCOMPARE(spy.last().at(0).toLongLong(), 42);
        QCOMPARE(spy.last().at(1).toInt(), 3);
        sale.setPending(0, 3);
        QCOMPARE(sale.pendingType(), zposting::kPerakendeTipi);
        sale.setPending(7, 4);
        sale.clearPending();
        QCOMPARE(sale.pendingNo(), 0);
        QCOMPARE(sale.pendingType(), zposting::kPerakendeTipi);
        QCOMPARE(spy.size(), 4);
    }

    // Only a card sale names the POS account; only cash and card sales go to a
    // connected fiscal device.
    void postingCarriesWhatTheTenderNeeds_data() {
        QTest::addColumn<int>("closing");
        QTest::addColumn<bool>("pos");
        QTest::addColumn<bool>("fiscal");
        QTest::addColumn<QString>("payment");
        QTest::newRow("cash") << int(Closing::Cash) << false << true << "NAKIT";
        QTest::newRow("card") << int(Closing::Card) << true << true << "KART";
        QTest::newRow("account") << int(Closing::Account) << false << false << "CARI";
        QTest::newRow("return") << int(Closing::Return) << false << false << "NAKIT";
    }
    void postingCarriesWhatTheTenderNeeds() {
        QFETCH(int, closing);
        QFETCH(bool, pos);
        QFETCH(bool, fiscal);
        QFETCH(QString, payment);
        SaleModel sale;
        sale.setParameters(params());
        sale.startSettings().bagli = true;
        sale.setCashier(QStringLiteral("KASIYER1"));
        sale.setNote(QStringLiteral("Masa 4"));
        sale.setPosAccount(QStringLiteral("Banka POS"), QStringLiteral("POS1"));
        sale.appendLine(L(QStringLiteral("A"), 1, 10));
        sale.recompute();
        const zposting::Receipt r = sale.postingFor(Closing(closing), retail());
        QCOMPARE(r.posHesap, pos ? QStringLiteral("Banka POS") : QString());
        QCOMPARE(r.yazarKasa, fiscal);
        QCOMPARE(r.kasiyer, QStringLiteral("KASIYER1"));
        QCOMPARE(r.aciklama, QStringLiteral("Masa 4"));
        QVERIFY(!r.kimlik.isEmpty());
        QCOMPARE(r.odemeler.size(), 1);
        QCOMPARE(r.odemeler.first().tur, payment);
        QCOMPARE(r.odemeler.first().posHesap, r.posHesap);
        QCOMPARE(r.odemeler.first().tutar, 10.0);
        sale.startSettings().bagli = false;
        QVERIFY(!sale.postingFor(Closing(closing), retail()).yazarKasa);
    }

    // The tenders of a sale add up; a completed sale's tenders are kept under its
    // number for the printed receipt, and the next sale starts with none.
    void tenders() {
        SaleModel sale;
        QSignalSpy spy(&sale, &SaleModel::tendersChanged);
        Tender cash;
        cash.kind = TenderKind::Cash;
        cash.amount = 30;
        cash.received = 50;
        cash.change = 20;
        cash.counted = true;
        Tender card;
        card.kind = TenderKind::Card;
        card.amount = 12.5;
        card.posHesap = QStringLiteral("Banka POS");
        sale.addTender(cash);
        sale.addTender(card);
        QCOMPARE(spy.size(), 2);
        QCOMPARE(sale.tendered(), 42.5);
        sale.recordCompleted(77);
        QCOMPARE(sale.lastCompleted(), 77);
        sale.forgetChoices();
        QVERIFY(sale.tenders().isEmpty());
        QCOMPARE(sale.tendered(), 0.0);
        const QList<Tender> kept = sale.completedTenders(77);
        QCOMPARE(kept.size(), 2);
        QCOMPARE(kept.at(0).received, 50.0);
        QCOMPARE(kept.at(1).posHesap, QStringLiteral("Banka POS"));
        QVERIFY(sale.completedTenders(78).isEmpty());
        // A sale completed without tenders (a return) keeps nothing, but is the last.
        sale.recordCompleted(78);
        QCOMPARE(sale.lastCompleted(), 78);
        QVERIFY(sale.completedTenders(78).isEmpty());
    }

    // What sets the kinds apart is in one table.
    void tenderKindTable() {
        QCOMPARE(tenderKinds().size(), 3);
        for (TenderKind k : tenderKinds()) {
            QCOMPARE(tenderKindInfo(k).kind, k);
        }
        QCOMPARE(QString::fromLatin1(tenderKindInfo(TenderKind::Cash).odeme), QStringLiteral("1"));
        QCOMPARE(QString::fromLatin1(tenderKindInfo(TenderKind::Card).odeme), QStringLiteral("0"));
        QVERIFY(tenderKindInfo(TenderKind::Card).carriesPos);
        QVERIFY(!tenderKindInfo(TenderKind::Account).fiscal);
        QCOMPARE(tenderKindOf(Closing::Return), TenderKind::Cash);
    }

    // A new sale forgets the previous sale's choices: the note, the POS account, the
    // customer, the tenders and the invoice mode. The cashier and the campaign stay.
    void newSaleForgetsChoices() {
        SaleModel sale;
        sale.setCashier(QStringLiteral("KASIYER1"));
        sale.selectCampaign(2, zcore::Campaign{5, 0});
        sale.setNote(QStringLiteral("Birinci müşteri"));
        sale.setPosAccount(QStringLiteral("Banka POS"), QStringLiteral("POS1"));
        zposting::Customer c;
        c.kod = QStringLiteral("120 0007");
        sale.setCustomer(c);
        sale.setDocumentMode(DocumentMode::Fatura);
        sale.addTender(Tender{});
        QSignalSpy note(&sale, &SaleModel::noteChanged);
        QSignalSpy pos(&sale, &SaleModel::posAccountChanged);
        QSignalSpy customer(&sale, &SaleModel::customerChanged);
        QSignalSpy mode(&sale, &SaleModel::documentModeChanged);

        sale.forgetChoices();
        QCOMPARE(sale.note(), QString());
        QCOMPARE(sale.posAccount(), QString());
        QCOMPARE(sale.posAccountCode(), QString());
        QVERIFY(!sale.customer());
        QCOMPARE(sale.documentMode(), DocumentMode::Fis);
        QVERIFY(sale.tenders().isEmpty());
        QCOMPARE(note.size(), 1);
        QCOMPARE(pos.size(), 1);
        QCOMPARE(customer.size(), 1);
        QCOMPARE(mode.size(), 1);
        QCOMPARE(sale.cashier(), QStringLiteral("KASIYER1"));
        QCOMPARE(sale.campaignRow(), 2);
        // The next sale's card payment names no account the cashier did not choose.
        sale.appendLine(L(QStringLiteral("A"), 1, 10));
        sale.recompute();
        QCOMPARE(sale.postingFor(Closing::Card, retail()).posHesap, QString());
        QCOMPARE(sale.postingFor(Closing::Cash, retail()).aciklama, QString());
    }

    // Setting a value it already has announces nothing: a control showing the sale and
    // sending its edits back does not loop.
    void unchangedValuesAreQuiet() {
        SaleModel sale;
        QSignalSpy any(&sale, &SaleModel::changed);
        QSignalSpy cashier(&sale, &SaleModel::cashierChanged);
        QSignalSpy quantity(&sale, &SaleModel::quantityTextChanged);
        sale.setCashier(QString());
        sale.setQuantityText(QStringLiteral("1"));
        sale.setDocumentMode(DocumentMode::Fis);
        QCOMPARE(any.size(), 0);
        QCOMPARE(cashier.size(), 0);
        QCOMPARE(quantity.size(), 0);
        sale.setQuantityText(QStringLiteral("0,750"));
        sale.toggleDocumentMode();
        QCOMPARE(sale.documentMode(), DocumentMode::Fatura);
        QCOMPARE(documentModeText(sale.documentMode()), QStringLiteral("FATURA"));
        QCOMPARE(any.size(), 2);
    }

    // A receipt recalled from the back office is a receipt of its own: its lines, pending
    // under its number, and an identity other than the one on screen before.
    void recallMakesANewReceipt() {
        SaleModel sale;
        sale.setParameters(params());
        sale.appendLine(L(QStringLiteral("A"), 1, 10));
        const QString before = sale.receiptId();
        QCOMPARE(sale.receiptId(), before); // stable while it is the same receipt
        sale.recall({L(QStringLiteral("X"), 2, 4), L(QStringLiteral("Y"), 1, 3)}, 120, 3);
        QCOMPARE(sale.lineCount(), 2);
        QCOMPARE(sale.line(0).kod, QStringLiteral("X"));
        QCOMPARE(sale.totals().genelToplam, 11.0);
        QCOMPARE(sale.pendingNo(), 120);
        QCOMPARE(sale.pendingType(), 3);
        QVERIFY(!sale.receiptId().isEmpty());
        QVERIFY(sale.receiptId() != before);
    }
};

ZTEST(TestSaleModel)
#include "tst_salemodel.moc"
