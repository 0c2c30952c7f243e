/*
 * Drives the till's checkout from end to end through its real forms. initTestCase seeds three
 * products and two accounts; each test then scans barcodes into the sale screen, answers the
 * payment, card and account dialogs from whenModal callbacks registered before the key or click
 * that opens them, and checks the posted rows with SQL. init puts the fiscal hook, the retail
 * account, the change-dialog check box and the focus back before every test, so each one starts
 * from an empty receipt and a device that accepts. Slots run in the order they are declared, and
 * the tests starting with z restart the till to test its receipt journal.
 */
#include "CalcEdit.h"
#include "Checkout.h"
#include "CurrencyEdit.h"
#include "Database.h"
#include "Forms.h"
#include "Posting.h"
#include "ReceiptJournal.h"
#include "ReceiptModel.h"
#include "SqlRowsModel.h"
#include "TBarkodForm1.h"
#include "TBelgeTipiForm1.h"
#include "TCariBul1.h"
#include "TCariSatis1.h"
#include "TParaUstu1.h"
#include "TParamForm1.h"
#include "TPosSatis1.h"
#include "guitest.h"
#include "tillfixture.h"
#include "ztest.h"

#include <QAbstractItemModelTester>
#include <QMenuBar>
#include <QTimer>

namespace {
zdb::Database &db() {
    return zdb::Database::instance();
}
QVariant scalar(const QString &sql, const QVariantMap &p = {}) {
    return db().scalar(sql, p);
}
// The table name is pasted into the query text rather than bound, so callers pass only the fixed
// table names used in this file.
int count(const QString &table) {
    return scalar(QStringLiteral("SELECT COUNT(*) FROM ") + table).toInt();
}
// Tests read this right after closing a sale to find the header just written; this relies on each
// posting taking a higher number, which nothingOfOneSaleLeaksIntoTheNext checks with second >
// first.
qint64 lastInvoice() {
    return scalar(QStringLiteral("SELECT MAX(FATFISREFNO) FROM FATFIS")).toLongLong();
}
// The column name is formatted into the SQL text and the number is bound as :pNo.
QVariant header(qint64 no, const char *column) {
    return scalar(QStringLiteral("SELECT %1 FROM FATFIS WHERE FATFISREFNO=:pNo").arg(QLatin1String(column)),
                  {{QStringLiteral("pNo"), no}});
}

// Each product gets a card, a price row and a barcode made of "B" plus the code, so scanning
// "BK001" sells K001. With the prices seeded in initTestCase, scanThree comes to 10 + 20 + 57,5 =
// 87,50, the total most tests expect.
void addProduct(const QString &kod, double price) {
    db().exec(QStringLiteral("INSERT INTO STKKART (STKKOD, STKCINSI, STKBIRIM, STKGENKDVNO, STKOZKOD2) "
                             "VALUES (:pKod, :pAd, 'ADET', 3, '')"),
              {{QStringLiteral("pKod"), kod}, {QStringLiteral("pAd"), QStringLiteral("ÜRÜN ") + kod}});
    db().exec(QStringLiteral("INSERT INTO STKFIYAT (STKFIYSTKKOD, STKFIYITEMNO, STKFIYNO, STKFIYTUTAR) "
                             "VALUES (:pKod, 2, 2, :pTutar)"),
              {{QStringLiteral("pKod"), kod}, {QStringLiteral("pTutar"), price}});
    db().exec(QStringLiteral("INSERT INTO STKBARKOD (STKBARKOD, STKBARSTKKOD, STKBARFIYTIP, STKBARKATSAYI) "
                             "VALUES (:pBar, :pKod, 2, 1)"),
              {{QStringLiteral("pBar"), QStringLiteral("B") + kod}, {QStringLiteral("pKod"), kod}});
}

// withAddress adds an ADRESLER row keyed by the account code with a city and a phone;
// customerRowAndEmptyAddress reads one account of each kind.
void addAccount(const QString &kod, const QString &unvan, bool withAddress) {
    db().exec(QStringLiteral("INSERT INTO CARKART (CARKOD, CARUNVAN) VALUES (:pKod, :pUnvan)"),
              {{QStringLiteral("pKod"), kod}, {QStringLiteral("pUnvan"), unvan}});
    if (withAddress) {
        db().exec(QStringLiteral("INSERT INTO ADRESLER (ADRKOD1, ADRITEMNO, ADRIL, ADRTEL1) "
                                 "VALUES (:pKod, 1, 'İZMİR', '0232')"),
                  {{QStringLiteral("pKod"), kod}});
    }
}

} // namespace

// All slots share one till and one database, so rows posted by earlier tests stay; tests compare
// header counts with a value read at their own start instead of with fixed numbers.
class TestCheckout : public QObject {
    Q_OBJECT
    TillFixture *m_till = nullptr;
    // BarkodForm1 is read on every call, so after the z tests restart the till this returns the
    // model of the form that is showing then.
    ReceiptModel *receipt() const { return BarkodForm1->receipt; }

    // Expects an empty receipt, which init's Vazgec provides; the three lines total 87,50.
    void scanThree() {
        scan(QStringLiteral("BK001"));
        scan(QStringLiteral("BK002"));
        scan(QStringLiteral("BK003"));
        QCOMPARE(receipt()->rowCount(), 3);
    }

private slots:
    // The account "120 00010" begins with the retail code "120 0001", so prefix lookups of that
    // code find two accounts.
    void initTestCase() {
        m_till = new TillFixture;
        m_till->start();
        QVERIFY(BarkodForm1->started());
        addProduct(QStringLiteral("K001"), 10);
        addProduct(QStringLiteral("K002"), 20);
        addProduct(QStringLiteral("K003"), 57.5);
        // A code that begins with the retail account's code.
        addAccount(QStringLiteral("120 00010"), QStringLiteral("YANLIŞ CARİ"), false);
        addAccount(QStringLiteral("330 0001"), QStringLiteral("O'NEIL TİCARET"), true);
        // Parented to the test object, the tester watches CariBul1's model for the whole run and
        // fails the running test through QtTest whenever a search leaves the model inconsistent.
        new QAbstractItemModelTester(CariBul1->model(),
                                     QAbstractItemModelTester::FailureReportingMode::QtTest, this);
        BarkodForm1->show();
        BarkodForm1->activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(BarkodForm1));
    }
    void cleanupTestCase() { delete m_till; }
    // Runs before every test, so nothing one test changes on the screen, the parameters form or
    // the fiscal hook reaches the next.
    void init() {
        BarkodForm1->Vazgec();
        m_till->msgs.clear();
        m_till->msgs.answer = true;
        child<QComboBox>(ParamForm1, "cxComboBox3")->setCurrentText(QStringLiteral("120 0001"));
        child<QCheckBox>(ParamForm1, "CheckBox3")->setChecked(true);
        BarkodForm1->settings.bagli = false;
        // Every sale is accepted by default; the tests that need a refusal install their own hook,
        // and this line puts back the accepting one before the next test.
        Checkout::fiscalHook() = [](const FiscalSale &, const FiscalDevice &) {
            return FiscalAnswer{true, {}};
        };
        BarkodForm1->activateWindow();
        // Keys go to whatever has focus, so the sale screen must be active again before the
        // barcode box can take it.
        QVERIFY(QTest::qWaitFor([] { return QApplication::activeWindow() == BarkodForm1; }));
        child<QLineEdit>(BarkodForm1, "Edit1")->setFocus();
    }

    // The first two rows leave kods empty because customerSearch checks them by rule rather than
    // against a fixed list.
    void customerSearch_data() {
        QTest::addColumn<bool>("byName");
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QStringList>("kods");
        QTest::newRow("code prefix") << false << "120 000" << QStringList{};
        QTest::newRow("code inside") << false << "*0001" << QStringList{};
        QTest::newRow("name, a to z upper-cased") << true << "ahmet" << QStringList{"120 0002"};
        QTest::newRow("apostrophe is a letter") << true << "o'neil" << QStringList{"330 0001"};
        QTest::newRow("nothing found") << true << "zzz" << QStringList{};
    }
    void customerSearch() {
        QFETCH(bool, byName);
        QFETCH(QString, typed);
        QFETCH(QStringList, kods);
        // byName chooses the name box (Edit2) over the code box (Edit1); both are cleared first so
        // the other box's old text does not narrow the search.
        QLineEdit *box = byName ? child<QLineEdit>(CariBul1, "Edit2") : child<QLineEdit>(CariBul1, "Edit1");
        child<QLineEdit>(CariBul1, "Edit1")->clear();
        child<QLineEdit>(CariBul1, "Edit2")->clear();
        box->setFocus();
        QTest::keyClicks(box, typed);
        QStringList got;
        for (int r = 0; r < CariBul1->count(); ++r) {
            got << CariBul1->model()->value(r, QStringLiteral("Kod")).toString();
        }
        QVERIFY(m_till->msgs.errors.isEmpty());
        // A code prefix must give only codes with that prefix, at least six of them; a leading "*"
        // must find the text anywhere in the code, as "*0001" finds both "120 0001" and "330 0001"
        // but not "120 0002".
        if (typed == QLatin1String("120 000")) {
            QVERIFY(got.size() >= 6);
            for (const QString &k : got) {
                QVERIFY(k.startsWith(QLatin1String("120 000")));
            }
        } else if (typed == QLatin1String("*0001")) {
            QVERIFY(got.contains(QStringLiteral("120 0001")));
            QVERIFY(got.contains(QStringLiteral("330 0001")));
            QVERIFY(!got.contains(QStringLiteral("120 0002")));
        } else {
            QCOMPARE(got, kods);
        }
        // A current row exists exactly when the search found something, so "zzz" leaves nothing
        // selected.
        QCOMPARE(CariBul1->hasCurrent(), !got.isEmpty());
    }

    // An account with no ADRESLER row still yields a row, with empty address, phone and city,
    // while one with an address row carries the city and phone from it.
    void customerRowAndEmptyAddress() {
        CariBul1->FindAccountByCode(QStringLiteral("120 00010"));
        QCOMPARE(CariBul1->count(), 1);
        CariRow c = CariBul1->current();
        QCOMPARE(c.unvan, QStringLiteral("YANLIŞ CARİ"));
        QVERIFY(c.adres1.isEmpty() && c.telefon.isEmpty() && c.sehir.isEmpty());
        CariBul1->FindAccountByCode(QStringLiteral("330 0001"));
        c = CariBul1->current();
        QCOMPARE(c.sehir, QStringLiteral("İZMİR"));
        QCOMPARE(c.telefon, QStringLiteral("0232"));
    }

    // The grid's current index is cleared first so positionOn must pick the row itself; "120 0001"
    // matches two accounts by prefix (count 2) and the exact one is chosen, while "120 00010"
    // picks the longer one.
    void defaultAccountIsTheExactCode() {
        // Both begin with the code; whichever the server lists first, the exact one is taken.
        child<QTableView>(CariBul1, "DBGrid1")->setCurrentIndex({});
        CariBul1->positionOn(QStringLiteral("120 0001"));
        QCOMPARE(CariBul1->count(), 2);
        QCOMPARE(CariBul1->current().kod, QStringLiteral("120 0001"));
        CariBul1->positionOn(QStringLiteral("120 00010"));
        QCOMPARE(CariBul1->current().kod, QStringLiteral("120 00010"));
    }

    // The three quick-amount buttons bring the amount received to 125,00 against 87,50, so the
    // change shown is 125,00 - 87,50 = 37,50 and one header with three lines is posted to the
    // retail account.
    void cashSaleWithChange() {
        scanThree();
        const int headers = count(QStringLiteral("FATFIS"));
        QString change;
        // Registered before F2 because the dialog is modal: the key press does not return until
        // the callback has closed it.
        whenModal(ParaUstu1, [&] {
            QCOMPARE(child<CurrencyEdit>(ParaUstu1, "cxCurrencyEdit1")->text(), QStringLiteral("87,50"));
            click(child<QToolButton>(ParaUstu1, "SpeedButton8"));
            click(child<QToolButton>(ParaUstu1, "SpeedButton6"));
            click(child<QToolButton>(ParaUstu1, "SpeedButton4"));
            QCOMPARE(child<CalcEdit>(ParaUstu1, "cxCalcEdit1")->text(), QStringLiteral("125,00"));
            change = child<CurrencyEdit>(ParaUstu1, "cxCurrencyEdit2")->text();
            click(child<QPushButton>(ParaUstu1, "SpeedButton1"));
        });
        key(Qt::Key_F2);
        QCOMPARE(change, QStringLiteral("37,50"));
        QCOMPARE(m_till->msgs.errors, QStringList());
        QCOMPARE(receipt()->rowCount(), 0);
        // Both labels read "0" once the sale is closed, so no posting is left pending.
        QCOMPARE(child<QLabel>(BarkodForm1, "Label7")->text(), QStringLiteral("0"));
        QCOMPARE(child<QLabel>(BarkodForm1, "Label12")->text(), QStringLiteral("0"));
        QVERIFY(!ParaUstu1->isVisible());
        QCOMPARE(count(QStringLiteral("FATFIS")), headers + 1);
        const qint64 no = lastInvoice();
        QCOMPARE(header(no, "FATFISCARKOD").toString(), QStringLiteral("120 0001"));
        QCOMPARE(header(no, "FATFISTIPI").toInt(), 11);
        QCOMPARE(header(no, "FATFISGENTOPLAM").toDouble(), 87.5);
        QCOMPARE(scalar(QStringLiteral("SELECT COUNT(*) FROM FATHAR WHERE FATHARREFNO=:pNo"),
                        {{QStringLiteral("pNo"), no}})
                     .toInt(),
                 3);
    }

    // setPending marks the receipt as reopened from posting "777"; cancelling the change dialog
    // (50 received gives 50 - 87,50 = -37,50) posts nothing and keeps both the lines and that
    // pending posting.
    void changeDialogCancelPostsNothing() {
        scanThree();
        // A receipt reopened from an earlier posting: leaving the dialog must not forget
        // that posting, or the next close would post the receipt a second time.
        BarkodForm1->checkout->setPending(QStringLiteral("777"), 11);
        const int headers = count(QStringLiteral("FATFIS"));
        whenModal(ParaUstu1, [] {
            // Ctrl+A selects what the box already holds, so the typed amount replaces the proposed
            // total instead of being appended to it.
            QTest::keyClick(child<CalcEdit>(ParaUstu1, "cxCalcEdit1"), Qt::Key_A, Qt::ControlModifier);
            QTest::keyClicks(child<CalcEdit>(ParaUstu1, "cxCalcEdit1"), QStringLiteral("50"));
            QCOMPARE(child<CurrencyEdit>(ParaUstu1, "cxCurrencyEdit2")->text(), QStringLiteral("-37,50"));
            click(child<QPushButton>(ParaUstu1, "SpeedButton2"));
        });
        key(Qt::Key_F2);
        QCOMPARE(count(QStringLiteral("FATFIS")), headers);
        QCOMPARE(receipt()->rowCount(), 3);
        QCOMPARE(child<QLabel>(BarkodForm1, "Label7")->text(), QStringLiteral("777"));
        QCOMPARE(BarkodForm1->checkout->pendingType(), 11);
    }

    // 50,00 received against 87,50: refused with what is missing, the dialog stays and
    // nothing is posted; an empty amount then means exact cash and closes the sale.
    void underpaidCashIsRefused() {
        // 87,50 - 50,00 = 37,50 is reported as missing.
        scanThree();
        const int headers = count(QStringLiteral("FATFIS"));
        QStringList shown;
        bool stayed = false;
        int headersMeanwhile = -1;
        // The message, the dialog's visibility and the header count are read inside the callback,
        // while the dialog is still open, which proves the refusal posted nothing.
        whenModal(ParaUstu1, [&] {
            QTest::keyClick(child<CalcEdit>(ParaUstu1, "cxCalcEdit1"), Qt::Key_A, Qt::ControlModifier);
            QTest::keyClicks(child<CalcEdit>(ParaUstu1, "cxCalcEdit1"), QStringLiteral("50"));
            click(child<QPushButton>(ParaUstu1, "SpeedButton1"));
            shown = m_till->msgs.infos;
            stayed = ParaUstu1->isVisible();
            headersMeanwhile = count(QStringLiteral("FATFIS"));
            // An empty amount is taken as exact cash, so the second OK closes the sale at 87,50.
            child<CalcEdit>(ParaUstu1, "cxCalcEdit1")->clear();
            click(child<QPushButton>(ParaUstu1, "SpeedButton1"));
        });
        key(Qt::Key_F2);
        QCOMPARE(shown.size(), 1);
        QVERIFY2(shown.first().contains(QStringLiteral("37,50 TL eksik")), qPrintable(shown.first()));
        QVERIFY(stayed);
        QCOMPARE(headersMeanwhile, headers);
        QCOMPARE(count(QStringLiteral("FATFIS")), headers + 1);
        QCOMPARE(receipt()->rowCount(), 0);
        QCOMPARE(header(lastInvoice(), "FATFISGENTOPLAM").toDouble(), 87.5);
    }

    // A first sale with a note, a card dialog left with a POS account chosen, invoice
    // details and document mode "FATURA", paid in cash; then a second, plain cash sale.
    // The first is a cash sale (no POS account); the second carries nothing of the first.
    void nothingOfOneSaleLeaksIntoTheNext() {
        // SpeedButton4 switches the document mode from "FİŞ" to "FATURA"; the invoice details are
        // filled into BelgeTipiForm1 so the test can check they are gone after the sale.
        scanThree();
        child<QComboBox>(BarkodForm1, "cxMRUEdit1")->setEditText(QStringLiteral("Birinci müşteri"));
        click(child<QToolButton>(BarkodForm1, "SpeedButton4"));
        QCOMPARE(child<QToolButton>(BarkodForm1, "SpeedButton4")->text(), QStringLiteral("FATURA"));
        child<QLineEdit>(BelgeTipiForm1, "cxTextEdit2")->setText(QStringLiteral("12345678901"));
        child<QLineEdit>(BelgeTipiForm1, "cxTextEdit1")->setText(QStringLiteral("BLG-1"));
        child<QComboBox>(BelgeTipiForm1, "cxComboBox1")->setCurrentText(QStringLiteral("E-Fatura"));
        // The card dialog is left with "ESC - Vazgeç" after a POS account is chosen, so the choice
        // stays in the dialog but no card sale happens.
        whenModal(PosSatis1, [] {
            child<QComboBox>(PosSatis1, "cxLookupComboBox1")->setCurrentIndex(0);
            click(child<QPushButton>(PosSatis1, "RzBitBtn2")); // "ESC - Vazgeç"
        });
        click(child<QPushButton>(BarkodForm1, "RzBitBtn2"));
        QCOMPARE(receipt()->rowCount(), 3);
        QVERIFY(!PosSatis1->posText().isEmpty()); // still chosen in the dialog
        whenModal(ParaUstu1, [] { click(child<QPushButton>(ParaUstu1, "SpeedButton1")); });
        click(child<QPushButton>(BarkodForm1, "RzBitBtn1"));
        QCOMPARE(receipt()->rowCount(), 0);
        const qint64 first = lastInvoice();
        QCOMPARE(header(first, "FATFISOZKOD1").toString(), QStringLiteral("Birinci müşteri"));
        // The POS account chosen in the abandoned card dialog does not reach the cash sale's
        // header.
        QCOMPARE(header(first, "FATFISOZKOD2").toString(), QString(""));
        // A sale in "FATURA" mode is posted with satFisTipi, the plain second sale with
        // perFisTipi.
        QCOMPARE(header(first, "FATFISTIPI").toInt(), ParamForm1->satFisTipi());
        QCOMPARE(scalar(QStringLiteral("SELECT MAX(FATHARACIKLAMA) FROM FATHAR WHERE FATHARREFNO=:pNo"),
                        {{QStringLiteral("pNo"), first}})
                     .toString(),
                 QString(""));
        // Once the card dialog has closed, the offscreen platform activates no window again
        // (there is no window manager to do it): the main window is activated here.
        BarkodForm1->activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(BarkodForm1));
        scan(QStringLiteral("BK001"));
        whenModal(ParaUstu1, [] { click(child<QPushButton>(ParaUstu1, "SpeedButton1")); });
        click(child<QPushButton>(BarkodForm1, "RzBitBtn1"));
        QCOMPARE(receipt()->rowCount(), 0);
        const qint64 second = lastInvoice();
        QVERIFY(second > first);
        QCOMPARE(header(second, "FATFISOZKOD1").toString(), QString(""));
        QCOMPARE(header(second, "FATFISOZKOD2").toString(), QString(""));
        QCOMPARE(header(second, "FATFISTIPI").toInt(), ParamForm1->perFisTipi());
        // The second sale's stock header, found through FATFISSTKREFNO, has no note either.
        QCOMPARE(scalar(QStringLiteral("SELECT STKFISOZKOD1 FROM STKFIS WHERE STKFISREFNO=:pNo"),
                        {{QStringLiteral("pNo"), header(second, "FATFISSTKREFNO")}})
                     .toString(),
                 QString(""));
        QCOMPARE(scalar(QStringLiteral("SELECT FATHARACIKLAMA FROM FATHAR WHERE FATHARREFNO=:pNo"),
                        {{QStringLiteral("pNo"), second}})
                     .toString(),
                 QString(""));
        // The screen and the dialogs are ready for a new customer.
        QCOMPARE(child<QComboBox>(BarkodForm1, "cxMRUEdit1")->currentText(), QString());
        QCOMPARE(child<QToolButton>(BarkodForm1, "SpeedButton4")->text(), QStringLiteral("FİŞ"));
        QCOMPARE(PosSatis1->posText(), QString());
        QCOMPARE(child<QLineEdit>(BelgeTipiForm1, "cxTextEdit2")->text(), QString());
        QCOMPARE(child<QLineEdit>(BelgeTipiForm1, "cxTextEdit1")->text(), QString());
        QCOMPARE(child<QComboBox>(BelgeTipiForm1, "cxComboBox1")->currentText(), QStringLiteral("E-Arşiv"));
        QCOMPARE(m_till->msgs.errors, QStringList());
    }

    // With an empty "Cari Kod" every account matches: retail sales go to the lowest code,
    // and the parameters dialog says which.
    void emptyCariKodPostsToTheLowestCode() {
        // The expected account is read from the database, so the test holds for whatever accounts
        // the seed data has.
        const QString lowest = scalar(QStringLiteral("SELECT MIN(CARKOD) FROM CARKART")).toString();
        child<QComboBox>(ParamForm1, "cxComboBox3")->setCurrentText(QString());
        ParamForm1->showRetailAccount();
        QVERIFY2(child<QLabel>(ParamForm1, "LblPerakendeCari")
                     ->text()
                     .startsWith(QStringLiteral("Perakende satışlar: ") + lowest),
                 qPrintable(child<QLabel>(ParamForm1, "LblPerakendeCari")->text()));
        scan(QStringLiteral("BK001"));
        whenModal(ParaUstu1, [] { click(child<QPushButton>(ParaUstu1, "SpeedButton1")); });
        click(child<QPushButton>(BarkodForm1, "RzBitBtn1"));
        QCOMPARE(receipt()->rowCount(), 0);
        QCOMPARE(header(lastInvoice(), "FATFISCARKOD").toString(), lowest);
        child<QComboBox>(ParamForm1, "cxComboBox3")->setCurrentText(QStringLiteral("120 0001"));
        ParamForm1->showRetailAccount();
        QVERIFY(child<QLabel>(ParamForm1, "LblPerakendeCari")
                    ->text()
                    .startsWith(QStringLiteral("Perakende satışlar: 120 0001 ")));
        // A code no account matches gets a message saying no retail sale can be made.
        child<QComboBox>(ParamForm1, "cxComboBox3")->setCurrentText(QStringLiteral("999 YOK"));
        ParamForm1->showRetailAccount();
        QCOMPARE(child<QLabel>(ParamForm1, "LblPerakendeCari")->text(),
                 QStringLiteral("Bu koda uyan cari hesap yok: perakende satış yapılamaz."));
    }

    // With CheckBox3 off, no change dialog is expected: clicking RzBitBtn1 closes the sale
    // straight away, and "FATURA" mode posts satFisTipi.
    void cashWithoutChangeDialogInInvoiceMode() {
        child<QCheckBox>(ParamForm1, "CheckBox3")->setChecked(false);
        scanThree();
        click(child<QToolButton>(BarkodForm1, "SpeedButton4"));
        QCOMPARE(child<QToolButton>(BarkodForm1, "SpeedButton4")->text(), QStringLiteral("FATURA"));
        click(child<QPushButton>(BarkodForm1, "RzBitBtn1"));
        QCOMPARE(receipt()->rowCount(), 0);
        QCOMPARE(header(lastInvoice(), "FATFISTIPI").toInt(), ParamForm1->satFisTipi());
    }

    // Delete empties the POS choice, so F3 is refused with "Pos Hesabı Seçilmedi" and the dialog
    // stays; after the first account (index 0) is chosen the sale is posted with that account's
    // text, "POS ANA BA", in FATFISOZKOD2, and the dialog is emptied for the next sale.
    void cardWithoutPosAccountThenWithOne() {
        scanThree();
        const int headers = count(QStringLiteral("FATFIS"));
        QStringList shown;
        bool stayed = false;
        whenModal(PosSatis1, [&] {
            QCOMPARE(child<CurrencyEdit>(PosSatis1, "cxCurrencyEdit1")->text(), QStringLiteral("87,50"));
            QVERIFY(child<QComboBox>(PosSatis1, "cxLookupComboBox1")->count() >= 2);
            child<QComboBox>(PosSatis1, "cxLookupComboBox1")->setFocus();
            key(Qt::Key_Delete);
            key(Qt::Key_F3);
            // A button's shortcut presses it visibly, so the click comes a moment later.
            QVERIFY(QTest::qWaitFor([&] { return !m_till->msgs.infos.isEmpty(); }));
            shown = m_till->msgs.infos;
            stayed = PosSatis1->isVisible();
            child<QComboBox>(PosSatis1, "cxLookupComboBox1")->setCurrentIndex(0);
            click(child<QPushButton>(PosSatis1, "RzBitBtn1"));
        });
        key(Qt::Key_F3);
        QCOMPARE(shown, QStringList{QStringLiteral("Pos Hesabı Seçilmedi")});
        QVERIFY(stayed);
        QCOMPARE(count(QStringLiteral("FATFIS")), headers + 1);
        QCOMPARE(receipt()->rowCount(), 0);
        QCOMPARE(header(lastInvoice(), "FATFISOZKOD2").toString(), QStringLiteral("POS ANA BA"));
        QCOMPARE(PosSatis1->posText(), QString());
    }

    // Typing "AYŞE K" in the name box and pressing Return fills the code box with "120 0003"; even
    // in "FATURA" mode an account sale is posted with perFisTipi, and the name box is emptied
    // afterwards.
    void accountSaleFoundByName() {
        scanThree();
        click(child<QToolButton>(BarkodForm1,
                                 "SpeedButton4")); // "FATURA": an account sale still posts a retail receipt
        bool filled = false;
        whenModal(CariSatis1, [&] {
            // The dialog must open with the keyboard in the code box.
            QCOMPARE(QApplication::focusWidget(), child<QLineEdit>(CariSatis1, "cxTextEdit1"));
            click(child<QLineEdit>(CariSatis1, "cxTextEdit2"));
            typeText(child<QLineEdit>(CariSatis1, "cxTextEdit2"), QStringLiteral("AYŞE K"));
            key(Qt::Key_Return);
            filled = child<QLineEdit>(CariSatis1, "cxTextEdit1")->text() == QStringLiteral("120 0003");
            key(Qt::Key_F4);
        });
        key(Qt::Key_F4);
        QVERIFY(filled);
        QCOMPARE(m_till->msgs.errors, QStringList());
        QCOMPARE(receipt()->rowCount(), 0);
        const qint64 no = lastInvoice();
        QCOMPARE(header(no, "FATFISCARKOD").toString(), QStringLiteral("120 0003"));
        QCOMPARE(header(no, "FATFISTIPI").toInt(), ParamForm1->perFisTipi());
        QVERIFY(child<QLineEdit>(CariSatis1, "cxTextEdit2")->text().isEmpty());
    }

    // Several accounts match: the search window opens, the cashier picks one in its grid.
    void accountSaleChosenInTheSearchWindow() {
        scanThree();
        QString chosen;
        whenModal(CariSatis1, [&] {
            click(child<QLineEdit>(CariSatis1, "cxTextEdit1"));
            QTest::keyClicks(child<QLineEdit>(CariSatis1, "cxTextEdit1"), QStringLiteral("120 000"));
            whenModal(CariBul1, [&] {
                QVERIFY(CariBul1->count() >= 6);
                click(child<QTableView>(CariBul1, "DBGrid1")->viewport());
                QTest::keyClick(child<QTableView>(CariBul1, "DBGrid1"), Qt::Key_Home);
                key(Qt::Key_Down);
                key(Qt::Key_Down);
                chosen = CariBul1->current().kod;
                key(Qt::Key_Return);
            });
            key(Qt::Key_Return);
            QCOMPARE(child<QLineEdit>(CariSatis1, "cxTextEdit1")->text(), chosen);
            QCOMPARE(child<QLineEdit>(CariSatis1, "cxTextEdit2")->text(), CariBul1->current().unvan);
            click(child<QDialogButtonBox>(CariSatis1, "RzDialogButtons1")->button(QDialogButtonBox::Ok));
        });
        key(Qt::Key_F4);
        QVERIFY(!chosen.isEmpty());
        QCOMPARE(m_till->msgs.errors, QStringList());
        QCOMPARE(receipt()->rowCount(), 0);
        QCOMPARE(header(lastInvoice(), "FATFISCARKOD").toString(), chosen);
    }

    // With no account chosen, OK is refused with "Cari Ünvan Seçilmedi" and the dialog stays until
    // Escape; nothing is posted and the three lines stay on the receipt.
    void accountSaleWithoutAccount() {
        scanThree();
        CariSatis1->clearAccount();
        const int headers = count(QStringLiteral("FATFIS"));
        whenModal(CariSatis1, [] {
            click(child<QDialogButtonBox>(CariSatis1, "RzDialogButtons1")->button(QDialogButtonBox::Ok));
            QVERIFY(CariSatis1->isVisible());
            key(Qt::Key_Escape);
        });
        key(Qt::Key_F4);
        QCOMPARE(m_till->msgs.infos, QStringList{QStringLiteral("Cari Ünvan Seçilmedi")});
        QCOMPARE(count(QStringLiteral("FATFIS")), headers);
        QCOMPARE(receipt()->rowCount(), 3);
    }

    // Answering "Hayır" keeps both lines; answering "Evet" posts a return with both flags set to 1
    // and iadeFisTipi, and K001's stock rises by the two units taken back.
    void returnAfterConfirmation() {
        scan(QStringLiteral("BK001"));
        scan(QStringLiteral("BK001"));
        const double stock =
            scalar(QStringLiteral("SELECT STKBAKIYE FROM STKKART WHERE STKKOD='K001'")).toDouble();
        m_till->msgs.answer = false;
        key(Qt::Key_F12);
        QCOMPARE(receipt()->rowCount(), 2);
        m_till->msgs.answer = true;
        key(Qt::Key_F12);
        QCOMPARE(m_till->msgs.questions.last(), QStringLiteral("İade işlemini onaylıyor musunuz?"));
        QCOMPARE(receipt()->rowCount(), 0);
        const qint64 no = lastInvoice();
        QCOMPARE(header(no, "FATFISIADEFLAG").toInt(), 1);
        QCOMPARE(header(no, "FATFISGCFLAG").toInt(), 1);
        QCOMPARE(header(no, "FATFISTIPI").toInt(), ParamForm1->iadeFisTipi());
        QCOMPARE(scalar(QStringLiteral("SELECT STKBAKIYE FROM STKKART WHERE STKKOD='K001'")).toDouble(),
                 stock + 2);
    }

    // F5 cancels and sets the mode back to "FİŞ"; F11 also empties the receipt but keeps "FATURA".
    // It is pressed with the grid focused, so the key works outside the barcode box too. Neither
    // writes a header.
    void cancelAndExchangeWriteNothing() {
        const int headers = count(QStringLiteral("FATFIS"));
        scanThree();
        click(child<QToolButton>(BarkodForm1, "SpeedButton4"));
        key(Qt::Key_F5);
        QCOMPARE(receipt()->rowCount(), 0);
        QCOMPARE(child<QToolButton>(BarkodForm1, "SpeedButton4")->text(), QStringLiteral("FİŞ"));
        scanThree();
        click(child<QToolButton>(BarkodForm1, "SpeedButton4"));
        child<QTableView>(BarkodForm1, "cxGrid1TableView1")->setFocus();
        key(Qt::Key_F11);
        QCOMPARE(receipt()->rowCount(), 0);
        QCOMPARE(child<QToolButton>(BarkodForm1, "SpeedButton4")->text(),
                 QStringLiteral("FATURA")); // the exchange keeps the mode
        QCOMPARE(count(QStringLiteral("FATFIS")), headers);
    }

    // A sale the fiscal device refused is taken back out at once; a failing posting after
    // that keeps the receipt and posts nothing; the next good posting closes the sale.
    void refusedSaleThenFailedPosting() {
        // With the device connected (bagli) and the change dialog off, F2 sends the sale straight
        // to the device.
        child<QCheckBox>(ParamForm1, "CheckBox3")->setChecked(false);
        BarkodForm1->settings.bagli = true;
        Checkout::fiscalHook() = [](const FiscalSale &, const FiscalDevice &) {
            return FiscalAnswer{false, QStringLiteral("Kağıt bitti")};
        };
        scanThree();
        const int headers = count(QStringLiteral("FATFIS"));
        // The number the refused sale took; Label12 shows it after the refusal, and the third,
        // accepted F2 posts under this same number.
        const qint64 no = lastInvoice() + 1;
        key(Qt::Key_F2);
        QCOMPARE(m_till->msgs.infos, QStringList{QStringLiteral("Kağıt bitti")});
        QCOMPARE(child<QLabel>(BarkodForm1, "Label12")->text(), QString::number(no));
        QCOMPARE(child<QLabel>(BarkodForm1, "Label7")->text(), QStringLiteral("0"));
        QCOMPARE(receipt()->rowCount(), 3);
        QCOMPARE(count(QStringLiteral("FATFIS")), headers);

        // The TEMP trigger aborts any stock header insert; it is dropped right after F2 so the
        // next posting can succeed. The header count does not change either, so the failure leaves
        // no partial posting.
        db().exec(QStringLiteral("CREATE TEMP TRIGGER failStk BEFORE INSERT ON STKFIS "
                                 "BEGIN SELECT RAISE(ABORT, 'stok fişi yazılamadı'); END"));
        Checkout::fiscalHook() = [](const FiscalSale &, const FiscalDevice &) {
            return FiscalAnswer{true, {}};
        };
        key(Qt::Key_F2);
        db().exec(QStringLiteral("DROP TRIGGER temp.failStk"));
        QCOMPARE(m_till->msgs.errors.size(), 1);
        QVERIFY(m_till->msgs.errors.first().contains(QStringLiteral("stok fişi yazılamadı")));
        QCOMPARE(receipt()->rowCount(), 3);
        QCOMPARE(child<QLabel>(BarkodForm1, "Label7")->text(), QStringLiteral("0"));
        QCOMPARE(count(QStringLiteral("FATFIS")), headers);

        key(Qt::Key_F2);
        QCOMPARE(receipt()->rowCount(), 0);
        QCOMPARE(child<QLabel>(BarkodForm1, "Label7")->text(), QStringLiteral("0"));
        QCOMPARE(child<QLabel>(BarkodForm1, "Label12")->text(), QStringLiteral("0"));
        QCOMPARE(count(QStringLiteral("FATFIS")), headers + 1);
        QCOMPARE(header(no, "FATFISGENTOPLAM").toDouble(), 87.5);
    }

    // A refusal whose undo fails keeps the posting pending, says both, and the next
    // closing command replaces it instead of posting the sale twice.
    void refusalWhoseUndoFails() {
        // The trigger stops the refused sale's header from being deleted, so one error starts with
        // the device's message and a newline and then gives the database's message, and both
        // labels show the number left pending.
        child<QCheckBox>(ParamForm1, "CheckBox3")->setChecked(false);
        BarkodForm1->settings.bagli = true;
        Checkout::fiscalHook() = [](const FiscalSale &, const FiscalDevice &) {
            return FiscalAnswer{false, QStringLiteral("Kağıt bitti")};
        };
        scanThree();
        const int headers = count(QStringLiteral("FATFIS"));
        db().exec(QStringLiteral("CREATE TEMP TRIGGER keepFat BEFORE DELETE ON FATFIS "
                                 "BEGIN SELECT RAISE(ABORT, 'fatura silinemedi'); END"));
        key(Qt::Key_F2);
        db().exec(QStringLiteral("DROP TRIGGER temp.keepFat"));
        QCOMPARE(m_till->msgs.errors.size(), 1);
        QVERIFY(m_till->msgs.errors.first().startsWith(QStringLiteral("Kağıt bitti\n")));
        QVERIFY(m_till->msgs.errors.first().contains(QStringLiteral("fatura silinemedi")));
        const QString pending = child<QLabel>(BarkodForm1, "Label7")->text();
        QCOMPARE(pending, QString::number(lastInvoice()));
        QCOMPARE(child<QLabel>(BarkodForm1, "Label12")->text(), pending);
        QCOMPARE(count(QStringLiteral("FATFIS")), headers + 1);

        Checkout::fiscalHook() = [](const FiscalSale &, const FiscalDevice &) {
            return FiscalAnswer{true, {}};
        };
        key(Qt::Key_F2);
        QCOMPARE(receipt()->rowCount(), 0);
        // The count stays at headers + 1: closing again replaced the pending posting instead of
        // adding a second one.
        QCOMPARE(count(QStringLiteral("FATFIS")), headers + 1); // the pending one was replaced
    }

    // "999 9999" matches no account, so F2 shows one message naming that code, posts nothing and
    // keeps the receipt.
    void noRetailAccountNoSale() {
        child<QCheckBox>(ParamForm1, "CheckBox3")->setChecked(false);
        child<QComboBox>(ParamForm1, "cxComboBox3")->setCurrentText(QStringLiteral("999 9999"));
        scanThree();
        const int headers = count(QStringLiteral("FATFIS"));
        key(Qt::Key_F2);
        QCOMPARE(m_till->msgs.infos.size(), 1);
        QVERIFY(m_till->msgs.infos.first().contains(QStringLiteral("999 9999")));
        QCOMPARE(count(QStringLiteral("FATFIS")), headers);
        QCOMPARE(receipt()->rowCount(), 3);
    }

    // The counter is set to 1 first so the command's effect shows: FatFis1 sets it to the last
    // invoice number plus one.
    void setRefNoIsForTheManager() {
        db().exec(QStringLiteral("UPDATE HARREFNO SET HARREFDEGER=1 WHERE HARREFMODUL='3'"));
        QMenu *ayarlar = child<QMenu>(BarkodForm1, "Ayarlar1");
        ayarlar->popup(BarkodForm1->mapToGlobal(QPoint(10, 30)));
        QVERIFY(QTest::qWaitForWindowExposed(ayarlar));
        QVERIFY(child<QMenu>(BarkodForm1, "SetRefNo1")->menuAction()->isVisible());
        ayarlar->hide();
        child<QAction>(BarkodForm1, "FatFis1")->trigger();
        QCOMPARE(
            scalar(QStringLiteral("SELECT HARREFDEGER FROM HARREFNO WHERE HARREFMODUL='3'")).toLongLong(),
            lastInvoice() + 1);

        // A cashier's role: the command asks a manager; given up, the counter stays.
        BarkodForm1->applyManagerMode(false, true);
        db().exec(QStringLiteral("UPDATE HARREFNO SET HARREFDEGER=1 WHERE HARREFMODUL='3'"));
        whenModal([](QWidget *m) { return m->objectName() == QLatin1String("ApprovalDialog"); },
                  [](QWidget *) { key(Qt::Key_Escape); });
        child<QAction>(BarkodForm1, "FatFis1")->trigger();
        QCOMPARE(
            scalar(QStringLiteral("SELECT HARREFDEGER FROM HARREFNO WHERE HARREFMODUL='3'")).toLongLong(), 1);
        BarkodForm1->applyManagerMode(true, true);
    }

    // Of the 60 characters typed, 50 are kept; the text is cleared afterwards so the next sale's
    // note starts empty.
    void noteIsLimitedTo50() {
        child<QComboBox>(BarkodForm1, "cxMRUEdit1")->setFocus();
        QTest::keyClicks(child<QComboBox>(BarkodForm1, "cxMRUEdit1"), QString(60, QLatin1Char('x')));
        QCOMPARE(child<QComboBox>(BarkodForm1, "cxMRUEdit1")->currentText().size(), 50);
        child<QComboBox>(BarkodForm1, "cxMRUEdit1")->setCurrentText(QString());
    }

    // Runs last: it starts the till again in the same folder, as after a crash.
    void zJournalBringsTheReceiptBack() {
        scan(QStringLiteral("BK001"));
        scan(QStringLiteral("BK003"));
        click(child<QToolButton>(BarkodForm1, "SpeedButton4"));
        click(child<QLineEdit>(BarkodForm1, "Edit2"));
        QTest::keyClick(child<QLineEdit>(BarkodForm1, "Edit2"), Qt::Key_Backspace);
        QTest::keyClick(child<QLineEdit>(BarkodForm1, "Edit2"), Qt::Key_3);
        QCoreApplication::processEvents();
        // The journal is written in the background; waitIdle lets the file be read only after the
        // latest state has reached it.
        BarkodForm1->checkout->journal()->waitIdle();
        {
            const ReceiptJournal::State s = ReceiptJournal(ReceiptJournal::defaultFile()).load();
            QCOMPARE(s.lines.size(), 2);
            QCOMPARE(s.belge, QStringLiteral("FATURA"));
            QCOMPARE(s.miktar, QStringLiteral("3"));
        }
        m_till->destroy(); // no close, no cancel: the process just ends
        m_till->msgs.clear();
        m_till->start();
        QCOMPARE(receipt()->rowCount(), 2);
        QCOMPARE(receipt()->line(1).kod, QStringLiteral("K003"));
        QCOMPARE(child<QToolButton>(BarkodForm1, "SpeedButton4")->text(), QStringLiteral("FATURA"));
        QCOMPARE(child<QLineEdit>(BarkodForm1, "Edit2")->text(), QStringLiteral("3"));
        QCOMPARE(m_till->msgs.infos, QStringList{QStringLiteral("Yarım kalan fiş geri yüklendi (2 satır).")});

        // A cancelled receipt leaves nothing to bring back.
        BarkodForm1->show();
        BarkodForm1->activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(BarkodForm1));
        // Cancelling the restored receipt empties the journal, so a later start has nothing to
        // bring back.
        click(child<QPushButton>(BarkodForm1, "RzBitBtn4")); // "F5 Vazgeç"
        QCoreApplication::processEvents();
        BarkodForm1->checkout->journal()->waitIdle();
        QVERIFY(ReceiptJournal(ReceiptJournal::defaultFile()).load().empty());
    }

    // Runs after it, restarting the till too: the receipt on screen was posted (its
    // identity is in the company database) but the till died before the emptied receipt
    // reached the journal. Complete at its commit, it is not brought back; posted for the
    // fiscal device whose answer never came, it comes back pending, and closing it
    // replaces the posting.
    void zPostedReceiptIsNotSoldAgain_data() {
        QTest::addColumn<bool>("fiscalDue");
        QTest::newRow("complete when committed") << false;
        QTest::newRow("fiscal device's answer missing") << true;
    }
    // kimlik is the receipt's identity as the journal stores it. The posting is made by hand with
    // the same identity and committed, while the journal still holds the three lines, as when the
    // till dies between the two writes.
    void zPostedReceiptIsNotSoldAgain() {
        QFETCH(bool, fiscalDue);
        BarkodForm1->show();
        BarkodForm1->activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(BarkodForm1));
        child<QLineEdit>(BarkodForm1, "Edit1")->setFocus();
        scanThree();
        QCoreApplication::processEvents();
        BarkodForm1->checkout->journal()->waitIdle();
        const QString journalFile = BarkodForm1->checkout->journal()->file();
        const ReceiptJournal::State s = ReceiptJournal(journalFile).load();
        QCOMPARE(s.lines.size(), 3);
        QVERIFY(!s.kimlik.isEmpty());
        // The posting as the checkout makes it, committed; the journal never hears of it.
        zposting::Receipt r = zposting::Receipt::sale(11);
        r.lines = receipt()->lines();
        r.totals = BarkodForm1->totals;
        // The retail account is looked up by code and dereferenced, so "120 0001" must exist here,
        // which init's retail setting and the seeded data give.
        r.customer = *zposting::findDefaultAccount(QStringLiteral("120 0001"));
        r.depo = ParamForm1->depo();
        r.kimlik = s.kimlik;
        // yazarKasa is set only in the row where the device's answer is due, which makes the
        // restart keep the receipt pending.
        r.yazarKasa = fiscalDue;
        const zposting::Posted p = zposting::postReceipt(r);
        // Counted after the manual posting, so the check after F2 shows that closing the receipt
        // replaced the posting and added no header.
        const int headers = count(QStringLiteral("FATFIS"));

        m_till->destroy();
        m_till->msgs.clear();
        m_till->start();
        BarkodForm1->show();
        BarkodForm1->activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(BarkodForm1));
        // Complete when committed: nothing is reloaded, the message gives the posted number, and
        // the journal is emptied.
        if (!fiscalDue) {
            QCOMPARE(receipt()->rowCount(), 0);
            QCOMPARE(child<QLabel>(BarkodForm1, "Label7")->text(), QStringLiteral("0"));
            QCOMPARE(m_till->msgs.infos,
                     QStringList{QStringLiteral("Son fiş satılmış olarak kaydedilmişti (Fiş No %1); yeniden "
                                                "yüklenmedi.")
                                     .arg(p.fatRefNo)});
            BarkodForm1->checkout->journal()->waitIdle();
            QVERIFY(ReceiptJournal(journalFile).load().empty());
            return;
        }
        // With the device's answer due, the three lines come back pending under the posted number,
        // which the single message also names.
        QCOMPARE(receipt()->rowCount(), 3);
        QCOMPARE(child<QLabel>(BarkodForm1, "Label7")->text(), QString::number(p.fatRefNo));
        QCOMPARE(m_till->msgs.infos.size(), 1);
        QVERIFY(m_till->msgs.infos.first().startsWith(QStringLiteral("Yarım kalan fiş geri yüklendi (3 satır).")));
        QVERIFY(m_till->msgs.infos.first().contains(QString::number(p.fatRefNo)));
        // Closed again (the device takes it now): the sale is in the books once.
        BarkodForm1->settings.bagli = true;
        child<QCheckBox>(ParamForm1, "CheckBox3")->setChecked(false);
        child<QComboBox>(ParamForm1, "cxComboBox3")->setCurrentText(QStringLiteral("120 0001"));
        m_till->msgs.clear();
        BarkodForm1->activateWindow();
        QVERIFY(QTest::qWaitFor([] { return QApplication::activeWindow() == BarkodForm1; }));
        child<QLineEdit>(BarkodForm1, "Edit1")->setFocus();
        key(Qt::Key_F2);
        QVERIFY2(m_till->msgs.errors.isEmpty() && m_till->msgs.infos.isEmpty(),
                 qPrintable((m_till->msgs.errors + m_till->msgs.infos).join(QLatin1Char('\n'))));
        QCOMPARE(receipt()->rowCount(), 0);
        QCOMPARE(count(QStringLiteral("FATFIS")), headers);
        // Closing again leaves one ZADORUVO_SATIS row for this identity, and the journal is empty
        // afterwards.
        QCOMPARE(scalar(QStringLiteral("SELECT COUNT(*) FROM ZADORUVO_SATIS WHERE KIMLIK=:k"),
                        {{QStringLiteral("k"), s.kimlik}})
                     .toInt(),
                 1);
        BarkodForm1->checkout->journal()->waitIdle();
        QVERIFY(ReceiptJournal(journalFile).load().empty());
    }
};

ZTEST(TestCheckout)
#include "tst_checkout.moc"
