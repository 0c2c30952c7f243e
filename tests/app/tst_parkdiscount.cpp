// Parked receipts and the discount keys, driven as a cashier drives them: keys to the
// focused widget, the parked list answered by keys, the ERP rows of a discounted sale
// checked against figures worked by hand.
#include "Audit.h"
#include "Checkout.h"
#include "Database.h"
#include "Forms.h"
#include "Numbers.h"
#include "ParkedReceipts.h"
#include "ReceiptJournal.h"
#include "ReceiptModel.h"
#include "Rights.h"
#include "SaleModel.h"
#include "TBarkodForm1.h"
#include "TParamForm1.h"
#include "guitest.h"
#include "tillfixture.h"
#include "ztest.h"

namespace {
// Shortcut to the database singleton that the till itself uses.
zdb::Database &db() {
    return zdb::Database::instance();
}
// An empty map means the statement takes no parameters.
QVariant scalar(const QString &sql, const QVariantMap &p = {}) {
    return db().scalar(sql, p);
}

// Adds three rows per product: the card with its VAT number, a price under number 2, and a barcode
// "B"+kod pointing at price type 2 with factor 1. Scanning "BPK1" therefore sells PK1 at that
// price.
void addProduct(const QString &kod, int kdvNo, double price) {
    db().exec(QStringLiteral("INSERT INTO STKKART (STKKOD, STKCINSI, STKBIRIM, STKGENKDVNO, STKOZKOD2) "
                             "VALUES (:pKod, :pAd, 'ADET', :pKdv, '')"),
              {{QStringLiteral("pKod"), kod}, {QStringLiteral("pAd"), QStringLiteral("ÜRÜN ") + kod},
               {QStringLiteral("pKdv"), kdvNo}});
    db().exec(QStringLiteral("INSERT INTO STKFIYAT (STKFIYSTKKOD, STKFIYITEMNO, STKFIYNO, STKFIYTUTAR) "
                             "VALUES (:pKod, 2, 2, :pTutar)"),
              {{QStringLiteral("pKod"), kod}, {QStringLiteral("pTutar"), price}});
    db().exec(QStringLiteral("INSERT INTO STKBARKOD (STKBARKOD, STKBARSTKKOD, STKBARFIYTIP, STKBARKATSAYI) "
                             "VALUES (:pBar, :pKod, 2, 1)"),
              {{QStringLiteral("pBar"), QStringLiteral("B") + kod}, {QStringLiteral("pKod"), kod}});
}

// The receipt model that the sale grid shows.
ReceiptModel *receipt() {
    return BarkodForm1->receipt;
}

// Parked receipts are listed per till, so every lookup goes through this code.
QString till() {
    return BarkodForm1->settings.tillCode;
}

// Dialogs leave no active window on the offscreen platform. This re-activates the sale screen,
// waits for it, and focuses Edit1 so that key() presses land there.
void backToSaleScreen() {
    BarkodForm1->activateWindow();
    QVERIFY(QTest::qWaitFor([] { return QApplication::activeWindow() == BarkodForm1; }));
    child<QLineEdit>(BarkodForm1, "Edit1")->setFocus();
}

// Clicks the receipt line `row` (the discount key acts on the grid's line).
void selectLine(int row) {
    // Mouse events of a QAbstractItemView go to its viewport. The click hits the centre of the
    // row's F_Kod cell, which makes it the current line.
    QTableView *grid = child<QTableView>(BarkodForm1, "cxGrid1TableView1");
    clickAt(grid->viewport(), grid->visualRect(receipt()->index(row, zcore::F_Kod)).center());
}

// The empty filter returns the whole trail; callers only look at its last entry.
QStringList auditActions() {
    QStringList out;
    for (const zday::AuditEntry &e : zday::auditTrail({})) {
        out << e.action;
    }
    return out;
}

} // namespace

// One fixture is shared by all slots: initTestCase starts it once, and init clears the messages
// and the focus before each slot. Because slots run in declared order, later slots build on the
// data earlier ones left behind.
class TestParkedReceipts : public QObject {
    Q_OBJECT
    TillFixture *m_till = nullptr;

private slots:
    void initTestCase() {
        m_till = new TillFixture;
        m_till->start();
        QVERIFY(BarkodForm1->started());
        // Prices 10, 4,50 and 100 feed the totals checked below.
        addProduct(QStringLiteral("PK1"), 3, 10);
        addProduct(QStringLiteral("PK2"), 2, 4.5);
        addProduct(QStringLiteral("PK3"), 1, 100);
        child<QCheckBox>(ParamForm1, "CheckBox3")->setChecked(false); // F2 without the change dialog
        BarkodForm1->show();
    }
    // Deleting the fixture tears the till down after the last slot.
    void cleanupTestCase() { delete m_till; }
    void init() {
        m_till->msgs.clear();
        backToSaleScreen();
    }

    // Park one customer's basket, serve another, take the first back (the second waits
    // in its place), sell it; then discard the one still waiting.
    void parkServeTakeBackAndSell() {
        QVERIFY(child<QMenu>(BarkodForm1, "Kasa1")->actions().contains(child<QAction>(BarkodForm1, "FisBeklet1")));
        // The repeated BPK2 scan adds a second row rather than raising the quantity; the total is
        // 10,00 + 4,50 + 4,50 = 19,00.
        scan(QStringLiteral("BPK1"));
        scan(QStringLiteral("BPK2"));
        scan(QStringLiteral("BPK2"));
        QCOMPARE(receipt()->rowCount(), 3);
        // Kept so the parked and later sold receipt can be recognised by its identity.
        const QString first = BarkodForm1->sale->receiptId();
        // Ctrl+B parks the basket, emptying the receipt and setting the total label to 0,00.
        key(Qt::Key_B, Qt::ControlModifier);
        QCOMPARE(receipt()->rowCount(), 0);
        QCOMPARE(child<QLabel>(BarkodForm1, "StaticText1")->text().trimmed(), QStringLiteral("0,00"));
        QList<zposting::ParkedReceipt> parked = zposting::parkedReceipts(till());
        QCOMPARE(parked.size(), 1);
        QCOMPARE(parked.first().kimlik, first);
        QCOMPARE(parked.first().satir, 3);
        QCOMPARE(parked.first().toplam, 19.0);
        QCOMPARE(parked.first().kasiyer, QStringLiteral("KASIYER1"));

        // The next customer.
        scan(QStringLiteral("BPK3"));
        // The next customer's receipt gets a new identity.
        QVERIFY(BarkodForm1->sale->receiptId() != first);
        QStringList listed;
        // Registered before Ctrl+G, which opens TBekleyenFisler1 modally. The handler reads row 0
        // from column 1 on, skipping column 0, then Return takes that receipt.
        whenModal([](QWidget *m) { return m->objectName() == QLatin1String("TBekleyenFisler1"); },
                  [&](QWidget *d) {
                      const QAbstractItemModel *m = child<QTableView>(d, "cxGrid1TableView1")->model();
                      for (int c = 1; c < m->columnCount(); ++c) {
                          listed << m->index(0, c).data().toString();
                      }
                      key(Qt::Key_Return);
                  });
        key(Qt::Key_G, Qt::ControlModifier);
        // Cashier, line count and total, the total formatted with a decimal comma.
        QCOMPARE(listed, (QStringList{QStringLiteral("KASIYER1"), QStringLiteral("3"), QStringLiteral("19,00")}));
        // The first basket is back, with its identity; the second waits in its place.
        QCOMPARE(receipt()->rowCount(), 3);
        QCOMPARE(receipt()->line(2).kod, QStringLiteral("PK2"));
        QCOMPARE(BarkodForm1->sale->currentReceiptId(), first);
        QCOMPARE(child<QLabel>(BarkodForm1, "StaticText1")->text().trimmed(), QStringLiteral("19,00"));
        parked = zposting::parkedReceipts(till());
        QCOMPARE(parked.size(), 1);
        // The swapped-out basket is now the parked one: 1 line, 100,00.
        QCOMPARE(parked.first().satir, 1);
        QCOMPARE(parked.first().toplam, 100.0);

        // Sold once, under the parked receipt's identity.
        backToSaleScreen(); // (the offscreen platform gives no activation back after a dialog)
        const qint64 before = scalar(QStringLiteral("SELECT COUNT(*) FROM FATFIS")).toLongLong();
        // F2 sells for cash without the change dialog, because CheckBox3 was unchecked in
        // initTestCase.
        key(Qt::Key_F2);
        QCOMPARE(receipt()->rowCount(), 0);
        // Exactly one new header was written.
        QCOMPARE(scalar(QStringLiteral("SELECT COUNT(*) FROM FATFIS")).toLongLong(), before + 1);
        const qint64 no = BarkodForm1->checkout->lastCompleted();
        QCOMPARE(scalar(QStringLiteral("SELECT FATFISGENTOPLAM FROM FATFIS WHERE FATFISREFNO=:pNo"), {{"pNo", no}})
                     .toDouble(),
                 19.0);
        // The parked identity leads to the header that was just posted.
        QCOMPARE(zposting::findPostedSale(first)->fatRefNo, no);

        // The other one is discarded: asked first, audited.
        m_till->msgs.answer = false;
        whenModal([](QWidget *m) { return m->objectName() == QLatin1String("TBekleyenFisler1"); },
                  [](QWidget *) {
                      key(Qt::Key_Delete); // answered "Hayır"
                      // Escape closes the list; the refused delete leaves one parked receipt.
                      key(Qt::Key_Escape);
                  });
        key(Qt::Key_G, Qt::ControlModifier);
        QCOMPARE(zposting::parkedReceipts(till()).size(), 1);
        backToSaleScreen();
        m_till->msgs.answer = true;
        whenModal([](QWidget *m) { return m->objectName() == QLatin1String("TBekleyenFisler1"); },
                  [](QWidget *) { key(Qt::Key_Delete); });
        key(Qt::Key_G, Qt::ControlModifier);
        // The question names the line count, the total and the cashier of the receipt being
        // deleted.
        QCOMPARE(m_till->msgs.questions.last(), QStringLiteral("Bekleyen fiş silinsin mi?\n1 satır, 100,00 TL (KASIYER1)"));
        QCOMPARE(zposting::parkedReceipts(till()).size(), 0);
        QCOMPARE(auditActions().last(), zday::action::FisIptal);
        // Discarding a parked receipt leaves the empty receipt on screen untouched.
        QCOMPARE(receipt()->rowCount(), 0);

        backToSaleScreen();
        m_till->msgs.clear();
        // With nothing parked, Ctrl+G only shows an info message and opens no list, so no
        // whenModal is needed.
        key(Qt::Key_G, Qt::ControlModifier);
        QCOMPARE(m_till->msgs.infos, QStringList{QStringLiteral("Bu kasada bekleyen fiş yok.")});
        // Ctrl+B on an empty receipt is refused with an info message.
        key(Qt::Key_B, Qt::ControlModifier);
        QCOMPARE(m_till->msgs.infos.last(), QStringLiteral("Bekletilecek fiş yok: fişte satır yok."));
    }

    // A parked receipt keeps what the receipt on screen carried: the posting it left
    // pending (closed, it replaces that posting), the note and the receipt discount; and
    // it waits across a restart of the till.
    void zParkedReceiptKeepsItsPostingAcrossARestart() {
        scan(QStringLiteral("BPK1"));
        key(Qt::Key_F2);
        const qint64 sold = BarkodForm1->checkout->lastCompleted();
        // Loads the posted lines back under their reference, so the receipt on screen carries
        // posting `sold`; ToplamHesapla then recomputes its totals.
        BarkodForm1->sale->recall(zposting::loadReceiptLines(sold), sold, zposting::kPerakendeTipi);
        BarkodForm1->ToplamHesapla();
        backToSaleScreen();
        scan(QStringLiteral("BPK2"));
        // Supplies the text the input prompt returns. Shift+F7 gives a receipt discount: 10 % of
        // 14,50 is 1,45, leaving 13,05.
        m_till->msgs.inputAnswer = QStringLiteral("%10");
        key(Qt::Key_F7, Qt::ShiftModifier);
        QCOMPARE(BarkodForm1->totals.genelToplam, 13.05); // 14,50 less 10 %
        key(Qt::Key_B, Qt::ControlModifier);
        QCOMPARE(receipt()->rowCount(), 0);
        // Label7 held the pending posting's reference and goes back to "0" once the receipt is
        // parked.
        QCOMPARE(child<QLabel>(BarkodForm1, "Label7")->text(), QStringLiteral("0"));

        // A full restart; the messages are cleared before start() so only start-up messages are
        // counted.
        m_till->destroy();
        m_till->msgs.clear();
        m_till->start();
        BarkodForm1->show();
        backToSaleScreen();
        QCOMPARE(receipt()->rowCount(), 0); // the journal brings nothing back
        QCOMPARE(m_till->msgs.infos, QStringList());
        whenModal([](QWidget *m) { return m->objectName() == QLatin1String("TBekleyenFisler1"); },
                  [](QWidget *) { key(Qt::Key_Return); });
        key(Qt::Key_G, Qt::ControlModifier);
        backToSaleScreen();
        QCOMPARE(receipt()->rowCount(), 2);
        // The recalled posting reference comes back with the parked receipt.
        QCOMPARE(child<QLabel>(BarkodForm1, "Label7")->text(), QString::number(sold));
        QCOMPARE(BarkodForm1->totals.genelToplam, 13.05);
        const qint64 headers = scalar(QStringLiteral("SELECT COUNT(*) FROM FATFIS")).toLongLong();
        // Unchecked again after the restart, so F2 sells without the change dialog as in
        // initTestCase.
        child<QCheckBox>(ParamForm1, "CheckBox3")->setChecked(false);
        key(Qt::Key_F2);
        // The earlier posting was replaced, not doubled.
        QCOMPARE(scalar(QStringLiteral("SELECT COUNT(*) FROM FATFIS")).toLongLong(), headers);
        const qint64 now = BarkodForm1->checkout->lastCompleted();
        // The replacing sale holds both lines under its new reference.
        QCOMPARE(scalar(QStringLiteral("SELECT COUNT(*) FROM FATHAR WHERE FATHARREFNO=:pNo"), {{"pNo", now}}).toInt(),
                 2);
        QCOMPARE(scalar(QStringLiteral("SELECT FATFISGENTOPLAM FROM FATFIS WHERE FATFISREFNO=:pNo"), {{"pNo", now}})
                     .toDouble(),
                 13.05);
    }

    // The receipt discount is part of the receipt the journal brings back after a crash.
    void zJournalKeepsTheReceiptDiscount() {
        // Clears whatever receipt the previous slot left on screen.
        BarkodForm1->Vazgec();
        scan(QStringLiteral("BPK3"));
        // The amount form of the discount: 100,00 - 12,50 = 87,50.
        m_till->msgs.inputAnswer = QStringLiteral("12,50 TL");
        key(Qt::Key_F7, Qt::ShiftModifier);
        QCOMPARE(BarkodForm1->totals.genelToplam, 87.5);
        QCoreApplication::processEvents();
        // processEvents hands the pending changes to the journal, and waitIdle waits until it has
        // written them; otherwise the restart could find an older state.
        BarkodForm1->checkout->journal()->waitIdle();
        m_till->destroy(); // no close, no cancel: the process just ends
        m_till->msgs.clear();
        m_till->start();
        QCOMPARE(receipt()->rowCount(), 1);
        QCOMPARE(BarkodForm1->totals.fisIndirim, 12.5);
        QCOMPARE(BarkodForm1->totals.genelToplam, 87.5);
        // Drops the restored receipt so it does not reach the slots that follow.
        BarkodForm1->Vazgec();
    }
};

// Has its own fixture and products, with the same setup and teardown pattern as
// TestParkedReceipts.
class TestDiscountKeys : public QObject {
    Q_OBJECT
    TillFixture *m_till = nullptr;

private slots:
    void initTestCase() {
        m_till = new TillFixture;
        m_till->start();
        QVERIFY(BarkodForm1->started());
        addProduct(QStringLiteral("DA"), 3, 12.5);  // 20 %
        addProduct(QStringLiteral("DB"), 2, 33.33); // 10 %
        addProduct(QStringLiteral("DC"), 1, 7.25);  // 1 %
        // The password used for manager approval in aboveTheLimitAsksAManager is taken from this
        // row.
        db().exec(QStringLiteral("INSERT INTO SATPLSKART (SATPLSKOD,SATPLSADI,SATPLSOZKOD1) VALUES "
                                 "('MUDUR','AHMET YILMAZ','9999')"));
        // Gives MUDUR the manager role, so that code can approve.
        zday::Rights(false).setUserRole(QStringLiteral("MUDUR"), zday::kYoneticiRol);
        child<QCheckBox>(ParamForm1, "CheckBox3")->setChecked(false);
        BarkodForm1->show();
    }
    void cleanupTestCase() { delete m_till; }
    void init() {
        m_till->msgs.clear();
        backToSaleScreen();
    }

    // A line discount as an amount and as a rate, a receipt discount as an amount, then
    // the cash sale: every invoice line and the header as worked out by hand.
    //
    //   DA 3 x 12,50 = 37,50  F7 "5,50 TL"  paid before the receipt discount 32,00  20 %
    //   DB 1 x 33,33 = 33,33  F7 "%10"  -3,33                              30,00  10 %
    //   DC 2 x  7,25 = 14,50                                              14,50   1 %
    //   receipt discount 10,00 TL over 76,50, cut at the running sum:
    //     DA 10,00 x 32,00 / 76,50 = 4,18; DB 10,00 x 62,00 / 76,50 = 8,10 - 4,18 = 3,92;
    //     DC 10,00 - 8,10 = 1,90
    //   paid: DA 27,82 (VAT 27,82 x 20/120 = 4,64, base 23,18), DB 26,08 (2,37, 23,71),
    //         DC 12,60 (0,12, 12,48); the receipt 66,50 = 59,37 + 7,13; discount 18,83.
    void discountedSalePostsTheHandWorkedRows() {
        // The hand figures treat prices as VAT-inclusive (for example 27,82 × 20/120), so this
        // flag must be on.
        QVERIFY(BarkodForm1->sale->parameters().kdvDahil);
        // The "3*" prefix scans a quantity of 3.
        scan(QStringLiteral("3*BDA"));
        scan(QStringLiteral("BDB"));
        scan(QStringLiteral("2*BDC"));
        QCOMPARE(receipt()->rowCount(), 3);
        // No campaign discount, so only the keyed discounts shape the figures.
        QCOMPARE(BarkodForm1->totals.kampanya, 0.0);

        selectLine(0);
        m_till->msgs.inputAnswer = QStringLiteral("5,50 TL");
        key(Qt::Key_F7);
        // "5,50 TL" is taken as an amount, not a rate.
        QCOMPARE(receipt()->line(0).iskTutar, 5.5);
        selectLine(1);
        m_till->msgs.inputAnswer = QStringLiteral("%10");
        key(Qt::Key_F7);
        // 10 % of 33,33 is 3,333, kept as 3,33.
        QCOMPARE(receipt()->line(1).iskTutar, 3.33);
        m_till->msgs.inputAnswer = QStringLiteral("10,00 TL");
        key(Qt::Key_F7, Qt::ShiftModifier);
        // No info messages means all three inputs were accepted.
        QCOMPARE(m_till->msgs.infos, QStringList());
        // 76,50 - 10,00 = 66,50.
        QCOMPARE(child<QLabel>(BarkodForm1, "StaticText1")->text().trimmed(), QStringLiteral("66,50"));
        QVERIFY(child<QLabel>(BarkodForm1, "GridFooter")->text().contains(QStringLiteral("Fiş İndirimi: 10,00 TL")));

        key(Qt::Key_F2);
        QCOMPARE(receipt()->rowCount(), 0);
        const qint64 no = BarkodForm1->checkout->lastCompleted();
        struct Row {
            const char *kod;
            double tutar, isk, indirim, matrah, kdv;
        };
        // DA's rate is 5,50/37,50 × 100 = 14,666… %, which is not exact in binary, hence the
        // tolerance below. The discounts are: DA 5,50 + 4,18 = 9,68; DB 3,33 + 3,92 = 7,25; DC 0 +
        // 1,90.
        const Row hand[] = {{"DA", 37.50, 5.5 / 37.5 * 100, 9.68, 23.18, 4.64},
                            {"DB", 33.33, 10, 7.25, 23.71, 2.37},
                            {"DC", 14.50, 0, 1.90, 12.48, 0.12}};
        // Ordered by FATHARSIRANO, so the rows follow the scan order of hand[].
        QSqlQuery q = db().exec(QStringLiteral("SELECT FATHARSTKKOD,FATHARTUTAR,FATHARISKYUZ1,FATHARISKYTUT1,"
                                               "FATHARTOPLAMIND,FATHARKDVMATRAH,FATHARKDVTUTAR FROM FATHAR WHERE "
                                               "FATHARREFNO=:pNo ORDER BY FATHARSIRANO"),
                                {{QStringLiteral("pNo"), no}});
        for (const Row &r : hand) {
            QVERIFY(q.next());
            QCOMPARE(q.value(0).toString().trimmed(), QString::fromLatin1(r.kod));
            QCOMPARE(q.value(1).toDouble(), r.tutar);
            QVERIFY2(qAbs(q.value(2).toDouble() - r.isk) < 1e-9, qPrintable(q.value(2).toString()));
            // Both ISKYTUT1 and TOPLAMIND hold the line's whole discount: its own discount plus
            // its share of the receipt discount.
            QCOMPARE(q.value(3).toDouble(), r.indirim);
            QCOMPARE(q.value(4).toDouble(), r.indirim);
            QCOMPARE(q.value(5).toDouble(), r.matrah);
            QCOMPARE(q.value(6).toDouble(), r.kdv);
        }
        QVERIFY(!q.next());
        // Ends the result set before the scalar queries below run.
        q.finish();
        // The column names spliced in by arg are constants written in this test.
        auto header = [no](const char *c) {
            return scalar(QStringLiteral("SELECT %1 FROM FATFIS WHERE FATFISREFNO=:pNo").arg(QLatin1String(c)),
                          {{QStringLiteral("pNo"), no}})
                .toDouble();
        };
        QCOMPARE(header("FATFISGENTOPLAM"), 66.50);
        // 4,64 + 2,37 + 0,12 = 7,13, and the bases give 23,18 + 23,71 + 12,48 = 59,37.
        QCOMPARE(header("FATFISKDVTUTARI"), 7.13);
        QCOMPARE(header("FATFISKDVMATRAHI"), 59.37);
        // 9,68 + 7,25 + 1,90 = 18,83; with the 66,50 paid, this makes up the 85,33 of the three
        // lines.
        QCOMPARE(header("FATFISGENINDTOP"), 18.83);
        // VAT per rate: the lines of each rate add up to what the header holds.
        QCOMPARE(scalar(QStringLiteral("SELECT SUM(FATHARKDVTUTAR) FROM FATHAR WHERE FATHARREFNO=:pNo"),
                        {{QStringLiteral("pNo"), no}})
                     .toDouble(),
                 7.13);
        // Each discount given is in the trail, before and after.
        zday::AuditFilter discounts; // (the login has its row too)
        discounts.action = zday::action::Indirim;
        const QList<zday::AuditEntry> trail = zday::auditTrail(discounts);
        // Two line discounts and one receipt discount.
        QCOMPARE(trail.size(), 3);
        QCOMPARE(trail.at(0).action, zday::action::Indirim);
        QCOMPARE(trail.at(0).before, QStringLiteral("yok"));
        // after shows the text entered and, in brackets, the amount that resulted.
        QCOMPARE(trail.at(0).after, QStringLiteral("5,50 TL (5,50 TL)"));
        QCOMPARE(trail.at(2).after, QStringLiteral("10,00 TL (10,00 TL)"));
        QCOMPARE(trail.at(2).note, QStringLiteral("Fiş indirimi"));
    }

    // Bad input changes nothing and says what the keys take.
    void badDiscountIsRefused_data() {
        QTest::addColumn<QString>("typed");
        QTest::newRow("rate above 100") << "%120";
        QTest::newRow("not a number") << "on";
        // Above the 12,50 of the single BDA line.
        QTest::newRow("amount above the line") << "50 TL";
        QTest::newRow("negative") << "-5";
        // A third decimal place, finer than a kuruş.
        QTest::newRow("fraction of a kuruş") << "1,005 TL";
    }
    void badDiscountIsRefused() {
        QFETCH(QString, typed);
        // Each data row starts from a fresh receipt with one BDA line.
        BarkodForm1->Vazgec();
        scan(QStringLiteral("BDA"));
        selectLine(0);
        m_till->msgs.inputAnswer = typed;
        key(Qt::Key_F7);
        QCOMPARE(receipt()->line(0).isk, 0.0);
        // Exactly one info message per refused input.
        QCOMPARE(m_till->msgs.infos.size(), 1);
        QVERIFY2(m_till->msgs.infos.first().contains(QStringLiteral("İndirim")), qPrintable(m_till->msgs.infos.first()));
        BarkodForm1->Vazgec();
    }

    // Above the role's limit a manager approves: refused, nothing changes; approved, the
    // discount stands and the trail names the manager.
    void aboveTheLimitAsksAManager() {
        BarkodForm1->Vazgec();
        // Turns manager mode off, so the limit of KASIYER1's role applies.
        BarkodForm1->applyManagerMode(false, true); // KASIYER1 has the cashier's role: 5 %
        scan(QStringLiteral("BDB"));
        // 33,33 + 7,25 = 40,58.
        scan(QStringLiteral("BDC"));
        // The trail's length before this slot, so mid() below keeps only its own rows.
        const int trail = int(zday::auditTrail({}).size());
        m_till->msgs.inputAnswer = QStringLiteral("%5");
        key(Qt::Key_F7, Qt::ShiftModifier); // within the limit: no manager
        // 5 % of 40,58 is 2,029, kept as 2,03.
        QCOMPARE(BarkodForm1->totals.fisIndirim, 2.03); // 5 % of 40,58
        m_till->msgs.inputAnswer = QStringLiteral("%8");
        // Prepares the code and a wrong password for the approval prompt raised by the next key.
        answerApproval(QStringLiteral("MUDUR"), QStringLiteral("yanlis"));
        key(Qt::Key_F7, Qt::ShiftModifier);
        QCOMPARE(BarkodForm1->totals.fisIndirim, 2.03);
        QCOMPARE(m_till->msgs.errors, QStringList{QStringLiteral("Yönetici kodu ya da şifresi hatalı.")});
        // The error leaves no active window, so focus is restored before the next key.
        backToSaleScreen();
        answerApproval(QStringLiteral("MUDUR"), QStringLiteral("9999"));
        key(Qt::Key_F7, Qt::ShiftModifier);
        // 8 % of 40,58 is 3,2464, kept as 3,25.
        QCOMPARE(BarkodForm1->totals.fisIndirim, 3.25); // 8 % of 40,58
        const QList<zday::AuditEntry> rows = zday::auditTrail({}).mid(trail);
        QStringList actions;
        for (const zday::AuditEntry &e : rows) {
            actions << e.action;
        }
        // The first discount, the refused approval, the granted approval, then the approved
        // discount.
        QCOMPARE(actions, (QStringList{zday::action::Indirim, zday::action::OnayRed, zday::action::Onay,
                                       zday::action::Indirim}));
        QCOMPARE(rows.last().approver, QStringLiteral("MUDUR"));
        QCOMPARE(rows.last().before, QStringLiteral("%5 (2,03 TL)"));
        QCOMPARE(rows.last().after, QStringLiteral("%8 (3,25 TL)"));
        // Switches manager mode back on for the slots that follow.
        BarkodForm1->applyManagerMode(true, true);
        BarkodForm1->Vazgec();
    }
};

ZTEST(TestParkedReceipts)
ZTEST(TestDiscountKeys)
#include "tst_parkdiscount.moc"
