/*
 * Drives the till's sale screen end to end against the fixture's database and settings file,
 * checking what reaches the receipt model, the totals, the dialogs and the quick-key file.
 * initTestCase starts a TillFixture, inserts six test products and shows the main form, and these
 * persist for every test. init resets only the receipt, the recorded messages and three parameters
 * before each test, so any other change a test makes is seen by the tests after it. Qt runs the
 * slots in the order they are declared, so the tests that restore or rely on earlier state depend
 * on that order. Modal dialogs are driven from zero-delay timers that fire inside their own event
 * loops.
 */
#include "CurrencyEdit.h"
#include "Database.h"
#include "FitWidgets.h"
#include "Forms.h"
#include "IniFile.h"
#include "Numbers.h"
#include "ProductSearch.h"
#include "QuickKeys.h"
#include "ReceiptModel.h"
#include "TBarkodForm1.h"
#include "TBulForm1.h"
#include "TFiyatDegis1.h"
#include "TFiyatGir1.h"
#include "TKamForm1.h"
#include "TParamForm1.h"
#include "guitest.h"
#include "tillfixture.h"
#include "ztest.h"

#include <QAbstractItemModelTester>
#include <QApplication>
#include <QCheckBox>
#include <QSqlQuery>
#include <QStyleOptionButton>
#include <QTabBar>
#include <QTimer>

using zcore::SaleLine;

namespace {
// A product of the test's own: code, name, price item 2 (0 = none), stock in Merkez Depo,
// and barcodes with their multipliers.
void addProduct(const QString &kod, const QString &name, double price, double stock,
                const QList<QPair<QString, double>> &barcodes) {
    // Writes straight into the stock tables through the database singleton with named parameters.
    // The card row is written first, and the price, barcode and movement rows refer to it by the
    // same code.
    auto &db = zdb::Database::instance();
    db.exec(QStringLiteral("INSERT INTO STKKART (STKKOD, STKCINSI, STKBIRIM, STKGENKDVNO, STKOZKOD2) "
                           "VALUES (:pKod, :pAd, 'ADET', 3, '')"),
            {{QStringLiteral("pKod"), kod}, {QStringLiteral("pAd"), name}});
    // A price of 0 writes no price rows at all, which is how T004 ends up without a sale price.
    // Item 1 gets 70 % of the price and item 2 the price itself, so price 10 gives 7 and 10. The
    // tests expect a scanned line to carry the item-2 value.
    if (price > 0) {
        for (int item = 1; item <= 2; ++item) {
            db.exec(QStringLiteral("INSERT INTO STKFIYAT (STKFIYSTKKOD, STKFIYITEMNO, STKFIYNO, STKFIYTUTAR) "
                                   "VALUES (:pKod, :pItem, :pItem2, :pTutar)"),
                    {{QStringLiteral("pKod"), kod},
                     {QStringLiteral("pItem"), item},
                     {QStringLiteral("pItem2"), item},
                     {QStringLiteral("pTutar"), item == 2 ? price : price * 0.7}});
        }
    }
    // Each barcode gets price type 2 and its own multiplier. KOLI002 is stored with 12, so a
    // quantity box of 2 sells 24 pieces.
    for (const auto &[bar, kat] : barcodes) {
        db.exec(
            QStringLiteral("INSERT INTO STKBARKOD (STKBARKOD, STKBARSTKKOD, STKBARFIYTIP, STKBARKATSAYI) "
                           "VALUES (:pBar, :pKod, 2, :pKat)"),
            {{QStringLiteral("pBar"), bar}, {QStringLiteral("pKod"), kod}, {QStringLiteral("pKat"), kat}});
    }
    // Zero stock writes no movement row. Any other value becomes one incoming movement into Merkez
    // Depo, so T003 ends with 0.5 in stock, below the single piece a scan sells.
    if (stock != 0) {
        db.exec(QStringLiteral(
                    "INSERT INTO STKHAR (STKHARSTKKOD, STKHARANADEPO, STKHARGCFLAG, STKHARMIKTAR, "
                    "STKHARTAR, STKHARKAYNAK) VALUES (:pKod, 'Merkez Depo', 1, :pMiktar, '2026-12-01', 1)"),
                {{QStringLiteral("pKod"), kod}, {QStringLiteral("pMiktar"), stock}});
    }
}

// A click where `w` lies, sent through its window as the window system sends it (so the
// widget really under the point gets it, with its context menu event); returns that widget.
QWidget *clickOn(QWidget *w, Qt::MouseButton button, QPoint at = QPoint(-1, -1)) {
    // The default point (-1,-1) stands for the widget's centre. The target is looked up with
    // childAt before the click, so callers can compare the returned widget with the one they meant
    // to hit. The result is null when no child lies at that point.
    QWidget *top = w->window();
    const QPoint p = w->mapTo(top, at == QPoint(-1, -1) ? w->rect().center() : at);
    QWidget *under = top->childAt(p);
    // The click is posted to the QWindow rather than the widget, so Qt's own hit-testing picks the
    // receiver and right clicks produce their context menu events as well.
    QTest::mouseClick(top->windowHandle(), button, Qt::NoModifier, p);
    return under;
}

// Where a check box takes a click (its indicator), not the middle of a wide widget.
QPoint checkPoint(QCheckBox *c) {
    // The indicator rect is in the check box's own coordinates, which is what clickOn expects for
    // its `at` argument before it maps the point to the window.
    QStyleOptionButton opt;
    opt.initFrom(c);
    return c->style()->subElementRect(QStyle::SE_CheckBoxIndicator, &opt, c).center();
}

// The entry handled as if typed into the barcode box and confirmed, without key events:
// the cases of the entry itself, whatever has the focus.
void enterBarcode(const QString &entry) {
    // Sets the text directly and calls BarkodGir, so the entry's handling is tested without
    // depending on key events or focus. guarded wraps the call, and tests elsewhere check its
    // result as a boolean.
    child<QLineEdit>(BarkodForm1, "Edit1")->setText(entry);
    guarded([] { BarkodForm1->BarkodGir(); });
}

// The barcode box takes the focus, then the scanner types the entry, Enter included.
void typeIntoScanBox(const QString &text) {
    // The focus has to be on Edit1 before scan types, otherwise the keystrokes and the Enter go to
    // whichever widget holds the focus.
    child<QLineEdit>(BarkodForm1, "Edit1")->setFocus();
    scan(text);
}

// Watches for a modal dialog: closes it if it comes up and remembers that it did.
struct DialogWatch {
    // Read only after the event loop has turned at least once, either inside the dialog's modal
    // loop or through an explicit processEvents call.
    bool opened = false;
    explicit DialogWatch(QDialog *d) {
        // The zero-delay timer fires inside the dialog's exec when the dialog opens. Otherwise it
        // fires at the test's next processEvents, finds the dialog hidden and leaves opened false.
        // It captures this, so the watch must stay in scope until that event loop turn has
        // happened.
        QTimer::singleShot(0, d, [this, d] {
            if (d->isVisible()) {
                opened = true;
                d->reject();
            }
        });
    }
};
} // namespace

// Every test works on the global forms BarkodForm1, ParamForm1, FiyatGir1, FiyatDegis1, BulForm1
// and KamForm1, and on the one database and settings file the fixture opens.
class TestSaleScreen : public QObject {
    Q_OBJECT
    TillFixture *m_till = nullptr;

    // The receipt model belongs to the sale form. The tests read lines from it and index its cells
    // for grid clicks.
    ReceiptModel *receipt() const { return BarkodForm1->receipt; }
    // Precondition: the receipt has at least one row, otherwise the index passed is -1.
    const SaleLine &lastLine() const { return receipt()->line(receipt()->rowCount() - 1); }

private slots:
    // Runs once. The fixture must be started and the form ready before any product rows can be
    // inserted. The test products are then inserted, and they remain for every later test.
    void initTestCase() {
        m_till = new TillFixture;
        m_till->start();
        QVERIFY(BarkodForm1->started());
        addProduct(QStringLiteral("T001"), QStringLiteral("TEST ÜRÜN"), 10, 100,
                   {{QStringLiteral("BAR001"), 1}});
        addProduct(QStringLiteral("T002"), QStringLiteral("KOLİ ÜRÜN"), 2.5, 100,
                   {{QStringLiteral("BAR002"), 1}, {QStringLiteral("KOLI002"), 12}});
        addProduct(QStringLiteral("T003"), QStringLiteral("AZ STOK"), 7, 0.5,
                   {{QStringLiteral("BAR003"), 1}});
        addProduct(QStringLiteral("T004"), QStringLiteral("FİYATSIZ"), 0, 100,
                   {{QStringLiteral("BAR004"), 1}});
        addProduct(QStringLiteral("T005"), QStringLiteral("VİDA"), 0.125, 100,
                   {{QStringLiteral("BAR005"), 1}});
        addProduct(QStringLiteral("T006"), QStringLiteral("%50 KAMPANYALI"), 5, 100,
                   {{QStringLiteral("BAR006"), 1}});
        // Parented to the test object, so the model tester stays alive for the whole run and
        // reports any inconsistent signal from the receipt model as a test failure.
        new QAbstractItemModelTester(receipt(), QAbstractItemModelTester::FailureReportingMode::QtTest, this);
        // The window is shown at a fixed size and made active before any test, because clickOn and
        // the key clicks go through its window handle and depend on where the widgets lie.
        BarkodForm1->resize(1296, 852);
        BarkodForm1->show();
        QVERIFY(QTest::qWaitForWindowActive(BarkodForm1));
    }
    void cleanupTestCase() { delete m_till; }
    // A stray popup left by a failed test would take mouse input, so it is closed first and the
    // sale window activated again. Vazgec empties the receipt and resets the campaign, as
    // campaignAndCancel checks. The parameter defaults are then restored: stock mode Devam, price
    // entry Kapalı and Kdv_Onay1 checked.
    void init() {
        if (QWidget *popup = QApplication::activePopupWidget()) {
            popup->close();
        }
        BarkodForm1->activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(BarkodForm1));
        BarkodForm1->Vazgec();
        m_till->msgs.clear();
        child<QComboBox>(ParamForm1, "cxComboBox6")->setCurrentText(QStringLiteral("Devam"));
        child<QComboBox>(ParamForm1, "ComboBox3")->setCurrentText(QStringLiteral("Kapalı"));
        child<QCheckBox>(ParamForm1, "Kdv_Onay1")->setChecked(true);
    }

    // Each row gives the quantity box text, the scanned entry, and the product code, quantity and
    // unit price expected on the single resulting line.
    void barcodeEntry_data() {
        QTest::addColumn<QString>("quantityBox");
        QTest::addColumn<QString>("entry");
        QTest::addColumn<QString>("kod");
        QTest::addColumn<double>("miktar");
        QTest::addColumn<double>("fiyat");
        QTest::newRow("barcode") << "1"
                                 << "BAR001"
                                 << "T001" << 1.0 << 10.0;
        QTest::newRow("code") << "1"
                              << "T001"
                              << "T001" << 1.0 << 10.0;
        QTest::newRow("name beginning") << "1"
                                        << "TEST Ü"
                                        << "T001" << 1.0 << 10.0;
        QTest::newRow("quantity prefix") << "1"
                                         << "3*BAR001"
                                         << "T001" << 3.0 << 10.0;
        QTest::newRow("blanks around") << "1"
                                       << "  BAR001  "
                                       << "T001" << 1.0 << 10.0;
        // Multiplier 12 times quantity box 2 gives 24 pieces at 2,50, a total of 60,00.
        QTest::newRow("multiplier 12 times quantity 2") << "2"
                                                        << "KOLI002"
                                                        << "T002" << 24.0 << 2.5;
        QTest::newRow("quantity typed with a full stop") << "1.5"
                                                         << "BAR001"
                                                         << "T001" << 1.5 << 10.0;
        // A zero or negative quantity box falls back to one piece rather than adding a zero or
        // negative line.
        QTest::newRow("quantity 0 gives 1") << "0"
                                            << "BAR001"
                                            << "T001" << 1.0 << 10.0;
        QTest::newRow("negative quantity gives 1") << "-3"
                                                   << "BAR001"
                                                   << "T001" << 1.0 << 10.0;
        // In the expected values, the code is the entry's first seven digits and the weight 23.41
        // matches the next five digits (23410) read as thousandths.
        QTest::newRow("weighed barcode") << "1"
                                         << "271000123410"
                                         << "2710001" << 23.41 << 189.90;
        // The same twelve digits followed by a thirteenth give the same line, so the final digit
        // plays no part.
        QTest::newRow("weighed, 13th digit ignored") << "1"
                                                     << "2710001234107"
                                                     << "2710001" << 23.41 << 189.90;
    }
    // After a successful entry the quantity box goes back to "1", the scan box is emptied and
    // panel 9, which holds the amount in words, is no longer empty.
    void barcodeEntry() {
        QFETCH(QString, quantityBox);
        QFETCH(QString, entry);
        QFETCH(QString, kod);
        QFETCH(double, miktar);
        QFETCH(double, fiyat);
        child<QLineEdit>(BarkodForm1, "Edit2")->setText(quantityBox);
        enterBarcode(entry);
        QCOMPARE(m_till->msgs.infos, QStringList());
        QCOMPARE(receipt()->rowCount(), 1);
        QCOMPARE(lastLine().kod, kod);
        QCOMPARE(lastLine().miktar, miktar);
        QCOMPARE(lastLine().fiyat, fiyat);
        // For the weighed row, 23.41 × 189.90 = 4445.559, which rounds to 4445,56.
        QCOMPARE(lastLine().toplam, zcore::roundMoney(miktar * fiyat)); // to the kuruş
        QCOMPARE(child<QLineEdit>(BarkodForm1, "Edit2")->text(), QStringLiteral("1"));
        QVERIFY(child<QLineEdit>(BarkodForm1, "Edit1")->text().isEmpty());
        QCOMPARE(BarkodForm1->panelText(9).isEmpty(), false);
    }

    // The message column has three cases: empty means no message at all, "*" means exactly one
    // message whose text is not compared, and anything else must match the single message exactly.
    // quantityAfter is the quantity box text expected afterwards.
    void entriesThatAddNothing_data() {
        QTest::addColumn<QString>("entry");
        QTest::addColumn<QString>("message");
        QTest::addColumn<QString>("quantityAfter");
        QTest::newRow("unknown") << "NOPE"
                                 << "NOPE: Ürün Tanımlı Değil!"
                                 << "1";
        QTest::newRow("apostrophe is just a character") << "O'NEIL"
                                                        << "O'NEIL: Ürün Tanımlı Değil!"
                                                        << "1";
        // A 500-character entry is reported with only its first 40 characters plus an ellipsis, so
        // the message stays short.
        QTest::newRow("500 characters") << QString(500, QLatin1Char('9'))
                                        << QString(40, QLatin1Char('9')) + QStringLiteral("…: Ürün Tanımlı Değil!")
                                        << "1";
        // A bare number with a full stop is moved into the quantity box instead of being looked
        // up, so the box reads "1.5" afterwards and no message appears.
        QTest::newRow("bare quantity with a full stop") << "1.5"
                                                        << ""
                                                        << "1.5";
        QTest::newRow("lone star") << "*"
                                   << ""
                                   << "1";
        // Two digits alone do not count as a weighed barcode and are looked up like any other
        // code.
        QTest::newRow("the flag alone is looked up as typed") << "27"
                                                              << "27: Ürün Tanımlı Değil!"
                                                              << "1";
        QTest::newRow("weighed barcode shorter than its layout") << "27100012"
                                                                 << "*"
                                                                 << "1";
        // A non-numeric quantity prefix leaves its letters in the quantity box and gives one
        // message.
        QTest::newRow("letters in the quantity prefix") << "x*BAR001"
                                                        << "*"
                                                        << "x";
    }
    // No row may add a line. Every message must come as info, never as an error.
    void entriesThatAddNothing() {
        QFETCH(QString, entry);
        QFETCH(QString, message);
        QFETCH(QString, quantityAfter);
        enterBarcode(entry);
        QCOMPARE(receipt()->rowCount(), 0);
        if (message.isEmpty()) {
            QCOMPARE(m_till->msgs.infos, QStringList());
        } else {
            QCOMPARE(m_till->msgs.infos.size(), 1);
            if (message != QLatin1String("*")) {
                QCOMPARE(m_till->msgs.infos.first(), message);
            }
        }
        QVERIFY(m_till->msgs.errors.isEmpty());
        QCOMPARE(child<QLineEdit>(BarkodForm1, "Edit2")->text(), quantityAfter);
    }

    // T003 has 0.5 in stock and a scan sells one piece. Devam sells silently, Uyar warns and
    // sells, and Dur refuses the sale with a longer message. The trailing spaces are part of the
    // expected text.
    void stockCheck_data() {
        QTest::addColumn<QString>("mode");
        QTest::addColumn<int>("lines");
        QTest::addColumn<QString>("message");
        QTest::newRow("Devam") << "Devam" << 1 << "";
        QTest::newRow("Uyar") << "Uyar" << 1 << "T003 Ürün Stokda Yok! ";
        QTest::newRow("Dur") << "Dur" << 0 << "T003 Ürün Stokda Yok!\nSatış Yapılamaz! ";
    }
    void stockCheck() {
        QFETCH(QString, mode);
        QFETCH(int, lines);
        QFETCH(QString, message);
        child<QComboBox>(ParamForm1, "cxComboBox6")->setCurrentText(mode);
        enterBarcode(QStringLiteral("BAR003"));
        QCOMPARE(receipt()->rowCount(), lines);
        QCOMPARE(m_till->msgs.infos, message.isEmpty() ? QStringList() : QStringList{message});
    }

    // The price comes from the dialog when price entry is on. Otherwise the product is refused.
    void productWithoutPrice() {
        // Price entry off: no line, and the cashier is told which product has no price.
        enterBarcode(QStringLiteral("BAR004"));
        QCOMPARE(receipt()->rowCount(), 0);
        QCOMPARE(m_till->msgs.infos.size(), 1);
        QVERIFY2(m_till->msgs.infos.first().startsWith(QStringLiteral("T004 ")), qPrintable(m_till->msgs.infos.first()));
        QVERIFY(m_till->msgs.infos.first().contains(QStringLiteral("Satış Fiyatı Tanımlı Değil!")));
        QVERIFY(child<QLineEdit>(BarkodForm1, "Edit1")->text().isEmpty());
        m_till->msgs.clear();
        // Price entry on: the dialog's price and quantity are taken.
        child<QComboBox>(ParamForm1, "ComboBox3")->setCurrentText(QStringLiteral("Açık"));
        QString caption;
        // The timer runs inside FiyatGir1's modal loop once BarkodGir opens it. The lambda
        // captures caption by reference, so caption must outlive that loop.
        QTimer::singleShot(0, FiyatGir1, [&] {
            caption = FiyatGir1->windowTitle();
            child<QDoubleSpinBox>(FiyatGir1, "cxSpinEdit1")->setValue(2);
            child<CurrencyEdit>(FiyatGir1, "cxCurrencyEdit1")->setText(QStringLiteral("12,50"));
            FiyatGir1->reject(); // closed by the close box: taken all the same
        });
        enterBarcode(QStringLiteral("BAR004"));
        // The dialog caption is the product code followed by a fixed text.
        QCOMPARE(caption, QStringLiteral("T004 Ürün Detayları"));
        QCOMPARE(receipt()->rowCount(), 1);
        QCOMPARE(lastLine().fiyat, 12.5);
        QCOMPARE(lastLine().miktar, 2.0);
        // Left empty: no line.
        QTimer::singleShot(0, FiyatGir1, [] {
            child<CurrencyEdit>(FiyatGir1, "cxCurrencyEdit1")->clear();
            FiyatGir1->accept();
        });
        enterBarcode(QStringLiteral("BAR004"));
        QCOMPARE(receipt()->rowCount(), 1);
    }

    // T002 has two barcode rows, so its code matches more than one row. The search opens with the
    // entry already filled in, and rejecting the search adds nothing.
    void severalProductsOpenTheSearch() {
        QString searched;
        QTimer::singleShot(0, BulForm1, [&] {
            searched = child<QLineEdit>(BulForm1, "Edit1")->text();
            BulForm1->reject();
        });
        enterBarcode(QStringLiteral("T002")); // two barcodes: two rows
        QCOMPARE(searched, QStringLiteral("T002"));
        QCOMPARE(receipt()->rowCount(), 0);
    }

    // MiktarGir appends each keypad character to the quantity box, and the comma is kept as the
    // decimal separator.
    void keypadAndSonIptal() {
        for (const char *k : {"2", ",", "5"}) {
            BarkodForm1->MiktarGir(QString::fromLatin1(k), Qt::LeftButton);
        }
        QCOMPARE(child<QLineEdit>(BarkodForm1, "Edit2")->text(), QStringLiteral("2,5"));
        enterBarcode(QStringLiteral("BAR001"));
        QCOMPARE(lastLine().miktar, 2.5);
        enterBarcode(QStringLiteral("271000123410"));
        // RzBitBtn9Click adds the last line again with a negated quantity. The button then
        // disables itself, so a second press adds nothing, until a new sale line enables it again.
        guarded([] { BarkodForm1->RzBitBtn9Click(); });
        QCOMPARE(receipt()->rowCount(), 3);
        QCOMPARE(lastLine().miktar, -23.41); // weighed goods go back by their weight
        QVERIFY(!child<QPushButton>(BarkodForm1, "RzBitBtn9")->isEnabled());
        guarded([] { BarkodForm1->RzBitBtn9Click(); }); // one-shot
        QCOMPARE(receipt()->rowCount(), 3);
        // The total traces as 2.5 × 10,00 = 25,00, plus 4445,56, minus 4445,56, which gives 25,00.
        QVERIFY(qAbs(BarkodForm1->totals.genelToplam - 25.0) < 1e-9);
        enterBarcode(QStringLiteral("3*BAR001"));
        QVERIFY(child<QPushButton>(BarkodForm1, "RzBitBtn9")->isEnabled());
        guarded([] { BarkodForm1->RzBitBtn9Click(); });
        // The line added by 3*BAR001 has quantity 3, but its return line has quantity −1.
        QCOMPARE(lastLine().miktar, -1.0); // anything else goes back by one piece
    }

    // Without the price dialog, Duzenle1 writes the quantity box into the focused line, which is
    // the last one added. For BAR002 that gives 4 × 2,50 = 10,00.
    void editingLines() {
        enterBarcode(QStringLiteral("BAR001"));
        enterBarcode(QStringLiteral("BAR002"));
        // Without the price dialog the focused line takes the quantity box.
        child<QLineEdit>(BarkodForm1, "Edit2")->setText(QStringLiteral("4"));
        guarded([] { BarkodForm1->Duzenle1(); });
        QCOMPARE(lastLine().miktar, 4.0);
        QCOMPARE(lastLine().toplam, 10.0);
        // A quantity box that is not a number stops with a message and changes nothing.
        child<QLineEdit>(BarkodForm1, "Edit2")->setText(QStringLiteral(","));
        // A lone comma is not a number. The test expects guarded to report false here and the
        // line's quantity to stay at 4.
        QVERIFY(!guarded([] { BarkodForm1->Duzenle1(); }));
        QCOMPARE(lastLine().miktar, 4.0);
        // A cell edited to text is refused with a message; a number is taken.
        const QModelIndex cell = receipt()->index(0, zcore::F_Miktar);
        QVERIFY(!receipt()->setData(cell, QStringLiteral("abc")));
        QCOMPARE(m_till->msgs.infos.last(), QStringLiteral("'abc' geçerli bir sayı değil."));
        QVERIFY(receipt()->setData(cell, QStringLiteral("3")));
        guarded([] { BarkodForm1->ToplamHesapla(); });
        QCOMPARE(receipt()->line(0).toplam, 30.0);
        // "Sil" removes the focused (last) line.
        BarkodForm1->SatrSil(true);
        QCOMPARE(receipt()->rowCount(), 1);
        QCOMPARE(lastLine().kod, QStringLiteral("T001"));
    }

    // F8 with price entry on: the line and the product's price number 2 take the new price.
    void priceChange() {
        // The dialog keeps the line's quantity text, so 2 × 12,00 = 24,00. It also writes price
        // number 2 for T001 into STKFIYAT.
        child<QComboBox>(ParamForm1, "ComboBox3")->setCurrentText(QStringLiteral("Açık"));
        enterBarcode(QStringLiteral("2*BAR001"));
        QTimer::singleShot(0, FiyatDegis1, [] {
            child<CurrencyEdit>(FiyatDegis1, "cxCurrencyEdit1")->setText(QStringLiteral("12,00"));
            FiyatDegis1->RzDialogButtons1ClickOk();
        });
        guarded([] { BarkodForm1->FiyatDeitir2Click(); });
        QVERIFY(FiyatDegis1->stored());
        QCOMPARE(lastLine().fiyat, 12.0);
        QCOMPARE(lastLine().miktar, 2.0); // the dialog's quantity text is the line's
        QCOMPARE(lastLine().toplam, 24.0);
        QCOMPARE(zdb::Database::instance()
                     .scalar(QStringLiteral(
                         "SELECT STKFIYTUTAR FROM STKFIYAT WHERE STKFIYSTKKOD='T001' AND STKFIYNO=2"))
                     .toDouble(),
                 12.0);
        // With price entry off F8 only refocuses and recomputes.
        child<QComboBox>(ParamForm1, "ComboBox3")->setCurrentText(QStringLiteral("Kapalı"));
        // With price entry off, no dialog opens and the line's price stays 12,00.
        guarded([] { BarkodForm1->FiyatDeitir2Click(); });
        QCOMPARE(lastLine().fiyat, 12.0);
        // The database is not reset between tests, so T001's price number 2 is put back to 10.
        // Later tests expect 10,00 for BAR001.
        zdb::Database::instance().exec(
            QStringLiteral("UPDATE STKFIYAT SET STKFIYTUTAR=10 WHERE STKFIYSTKKOD='T001' AND STKFIYNO=2"));
    }

    // "Düzenle" with the dialog (price entry on, last product priced): its price and its
    // quantity text go to the line.
    void editWithPriceDialog() {
        // Duzenle1 opens FiyatGir1 only when price entry is on and the last looked-up product has
        // a price. cxTextEdit4 carries the quantity, giving 3 × 9,50 = 28,50.
        child<QComboBox>(ParamForm1, "ComboBox3")->setCurrentText(QStringLiteral("Açık"));
        enterBarcode(QStringLiteral("BAR001"));
        QTimer::singleShot(0, FiyatGir1, [] {
            child<QLineEdit>(FiyatGir1, "cxTextEdit4")->setText(QStringLiteral("3"));
            child<CurrencyEdit>(FiyatGir1, "cxCurrencyEdit1")->setText(QStringLiteral("9,50"));
            FiyatGir1->accept();
        });
        guarded([] { BarkodForm1->Duzenle1(); });
        QCOMPARE(lastLine().fiyat, 9.5);
        QCOMPARE(lastLine().miktar, 3.0);
        QCOMPARE(lastLine().toplam, 28.5);
    }

    void campaignAndCancel() {
        // Ten pieces at 10,00 give 100,00 before the campaign.
        enterBarcode(QStringLiteral("10*BAR001")); // 100,00
        KamForm1->setCurrentRow(1);        // 10 %
        // Selecting row 1 and then calling campaignListClosed applies the selection. With the 10 %
        // row the total drops to 90,00, and the amount in words follows.
        BarkodForm1->campaignListClosed();
        QVERIFY(qAbs(BarkodForm1->totals.genelToplam - 90.0) < 1e-9);
        QCOMPARE(child<FitLabel>(BarkodForm1, "StaticText1")->text(), QStringLiteral("90,00 "));
        QCOMPARE(BarkodForm1->panelText(9), QStringLiteral("Doksan TL"));
        // Vazgec clears the receipt and also puts the campaign list back on row 0. The campaign
        // combo on the sale form shows that row's name again.
        BarkodForm1->Vazgec();
        QCOMPARE(receipt()->rowCount(), 0);
        QCOMPARE(KamForm1->currentRow(), 0);
        QCOMPARE(BarkodForm1->panelText(9), QStringLiteral("Sıfır TL"));
        QCOMPARE(child<QComboBox>(BarkodForm1, "DBLookupComboBox2")->currentText(), KamForm1->campaignName());
    }

    // A fresh demo till opens with the demo shop's keys on its first page, stored in the
    // settings file, and opens its shift at the first sale; a weighed product's key sells
    // the quantity typed on the keypad.
    void demoQuickKeys() {
        // These checks need a fresh demo till. Earlier tests do not touch the keys, and the tests
        // after this one overwrite them.
        QuickKeys *keys = BarkodForm1->quickKeys;
        QCOMPARE(keys->button(1)->text(), QStringLiteral("EKMEK 350 GR"));
        QCOMPARE(keys->button(3)->text(), QStringLiteral("SİMİT"));
        QCOMPARE(keys->button(12)->text(), QStringLiteral("BEYAZ PEYNİR"));
        QVERIFY(keys->button(13)->toolTip().isEmpty());
        // In the Tuslar section, N stands for a key number: RzButtonNH holds the key's product
        // code (its tooltip), RzButtonNC its caption and RzButtonNR its colour, as this test and
        // quickKeys show.
        zcore::IniFile ini(m_till->settingsPath());
        QCOMPARE(ini.readString(QStringLiteral("Tuslar"), QStringLiteral("RzButton1H"), {}),
                 keys->button(1)->toolTip());
        QCOMPARE(ini.readString(QStringLiteral("Tuslar"), QStringLiteral("RzButton10C"), {}),
                 QStringLiteral("DOMATES"));
        QCOMPARE(ini.readString(QStringLiteral("Param"), QStringLiteral("VardiyaOtomatik"), {}), QStringLiteral("1"));
        QVERIFY(BarkodForm1->settings.autoShift);
        // The keypad digits are named suiButton plus the digit, and the comma key is suiButton11.
        for (const char *k : {"2", ",", "5"}) {
            QPushButton *b = BarkodForm1->findChild<QPushButton *>(
                k == QByteArray(",") ? QStringLiteral("suiButton11") : QStringLiteral("suiButton%1").arg(k));
            QCOMPARE(clickOn(b, Qt::LeftButton), b);
        }
        QCOMPARE(child<QLineEdit>(BarkodForm1, "Edit2")->text(), QStringLiteral("2,5"));
        // Key 10 holds DOMATES. Pressing it sells product 2720001 with the 2,5 typed on the keypad
        // as its quantity.
        QuickKeyButton *domates = keys->button(10);
        QCOMPARE(clickOn(domates, Qt::LeftButton), domates);
        QCOMPARE(m_till->msgs.infos, QStringList());
        QCOMPARE(receipt()->rowCount(), 1);
        QCOMPARE(lastLine().kod, QStringLiteral("2720001"));
        QCOMPARE(lastLine().miktar, 2.5);
        // Keys the file already has are the shop's: nothing is offered over them.
        ini.writeString(QStringLiteral("Tuslar"), QStringLiteral("RzButton1C"), QStringLiteral("BENİM"));
        keys->load();
        QVERIFY(!keys->offerDemoKeys());
        QCOMPARE(keys->button(1)->text(), QStringLiteral("BENİM"));
    }

    void quickKeys() {
        // Keys are numbered from 1. Key 228 exists and key 229 does not.
        QuickKeys *keys = BarkodForm1->quickKeys;
        QuickKeyButton *key = keys->button(20);
        QVERIFY(keys->button(228) && !keys->button(229));
        child<QTabWidget>(BarkodForm1, "RzPageControl1")->setCurrentIndex(0);
        // Right button outside edit mode: nothing, not even the page menu.
        {
            DialogWatch search(BulForm1);
            QCOMPARE(clickOn(key, Qt::RightButton), key);
            QCOMPARE(QApplication::activePopupWidget(), nullptr);
            QCoreApplication::processEvents();
            QVERIFY(!search.opened);
            QVERIFY(key->toolTip().isEmpty());
        }
        // Edit mode: the right button opens the product search and assigns its row, in
        // the colour of the picker.
        QCOMPARE(clickOn(child<QCheckBox>(BarkodForm1, "cxCheckBox1"), Qt::LeftButton,
                         checkPoint(child<QCheckBox>(BarkodForm1, "cxCheckBox1"))),
                 child<QCheckBox>(BarkodForm1, "cxCheckBox1"));
        // Edit mode is checked and the colour picker becomes visible.
        QVERIFY(child<QCheckBox>(BarkodForm1, "cxCheckBox1")->isChecked());
        QVERIFY(!child<QComboBox>(BarkodForm1, "RzColorComboBox1")->isHidden());
        // The colour picker's entries carry numeric colour values as item data, and 255 is chosen
        // by that value.
        child<QComboBox>(BarkodForm1, "RzColorComboBox1")
            ->setCurrentIndex(child<QComboBox>(BarkodForm1, "RzColorComboBox1")->findData(255));
        bool searchOpened = false;
        // Even though the search is rejected, the code typed into its Edit1 is assigned to the
        // key, together with the product's name and the picked colour.
        QTimer::singleShot(0, BulForm1, [&] {
            searchOpened = BulForm1->isVisible();
            child<QLineEdit>(BulForm1, "Edit1")->setText(QStringLiteral("T001"));
            BulForm1->reject();
        });
        QCOMPARE(clickOn(key, Qt::RightButton), key);
        QVERIFY(searchOpened);
        QCOMPARE(QApplication::activePopupWidget(), nullptr);
        QCOMPARE(key->toolTip(), QStringLiteral("T001"));
        QCOMPARE(key->text(), QStringLiteral("TEST ÜRÜN"));
        QCOMPARE(key->colorValue(), 255);
        zcore::IniFile ini(m_till->settingsPath());
        QCOMPARE(ini.readString(QStringLiteral("Tuslar"), QStringLiteral("RzButton20H"), {}),
                 QStringLiteral("T001"));
        QCOMPARE(ini.readString(QStringLiteral("Tuslar"), QStringLiteral("RzButton20R"), {}),
                 QStringLiteral("255"));
        // The neighbouring key 21 gets no entry, so the given default "none" comes back.
        QCOMPARE(
            ini.readString(QStringLiteral("Tuslar"), QStringLiteral("RzButton21H"), QStringLiteral("none")),
            QStringLiteral("none"));
        // Left button sells it like a scan.
        QCOMPARE(clickOn(key, Qt::LeftButton), key);
        // With edit mode still on, a left click sells the key's product like a scan.
        QCOMPARE(receipt()->rowCount(), 1);
        QCOMPARE(lastLine().kod, QStringLiteral("T001"));
        // Middle button clears it after the question.
        QCOMPARE(clickOn(key, Qt::MiddleButton), key);
        // The middle button asks first. The key ends up cleared and its stored colour becomes
        // kButtonFace.
        QCOMPARE(m_till->msgs.questions,
                 QStringList{QStringLiteral("Tuş bilgisini silmek istiyor musunuz?")});
        QVERIFY(key->toolTip().isEmpty());
        QCOMPARE(ini.readString(QStringLiteral("Tuslar"), QStringLiteral("RzButton20R"), {}),
                 QString::number(QuickKeys::kButtonFace));
        // The page menu still opens off the keys, on the page tabs.
        QTabBar *tabs = child<QTabWidget>(BarkodForm1, "RzPageControl1")->tabBar();
        // Right clicks on the keys open no menu, but on the page tab bar they open PopupMenu4. The
        // menu is closed here so it cannot take the next test's input.
        clickOn(tabs, Qt::RightButton, tabs->tabRect(0).center());
        QVERIFY(QApplication::activePopupWidget());
        QCOMPARE(QApplication::activePopupWidget()->objectName(), QStringLiteral("PopupMenu4"));
        QApplication::activePopupWidget()->close();
        // Clearing all keeps the colours.
        key->setColorValue(255);
        // TularBoalt1Click clears every key's product but keeps its colour. Key 20 keeps 255, and
        // key 10 keeps the colour the demo keys wrote to the file.
        keys->TularBoalt1Click();
        QVERIFY(keys->button(1)->toolTip().isEmpty());
        QCOMPARE(keys->button(20)->colorValue(), 255);
        QCOMPARE(ini.readString(QStringLiteral("Tuslar"), QStringLiteral("RzButton10R"), {}),
                 QString::number(0x00FF00));
        // Renaming: a cancelled input resets the page to its default name.
        child<QTabWidget>(BarkodForm1, "RzPageControl1")->setCurrentIndex(1);
        // The fixture answers input prompts with inputAnswer, or as cancelled while inputCancels
        // is set. A cancelled rename gives the page its default name, which is also written to
        // Gruplar.
        m_till->msgs.inputAnswer = QStringLiteral("Meyve");
        keys->T1Click();
        QCOMPARE(child<QTabWidget>(BarkodForm1, "RzPageControl1")->tabText(1), QStringLiteral("Meyve"));
        m_till->msgs.inputCancels = true;
        keys->T1Click();
        m_till->msgs.inputCancels = false;
        QCOMPARE(child<QTabWidget>(BarkodForm1, "RzPageControl1")->tabText(1), QStringLiteral("Ürünler2"));
        QCOMPARE(ini.readString(QStringLiteral("Gruplar"), QStringLiteral("Grup2"), {}),
                 QStringLiteral("Ürünler2"));
        // Page 0 is selected again, and edit mode is switched off with the same indicator click.
        // cxCheckBox2 is hidden once edit mode is off.
        child<QTabWidget>(BarkodForm1, "RzPageControl1")->setCurrentIndex(0);
        QCOMPARE(clickOn(child<QCheckBox>(BarkodForm1, "cxCheckBox1"), Qt::LeftButton,
                         checkPoint(child<QCheckBox>(BarkodForm1, "cxCheckBox1"))),
                 child<QCheckBox>(BarkodForm1, "cxCheckBox1"));
        QVERIFY(!child<QCheckBox>(BarkodForm1, "cxCheckBox1")->isChecked());
        QVERIFY(child<QCheckBox>(BarkodForm1, "cxCheckBox2")->isHidden());
    }

    // A price with more than two decimals passes through the grid's cell editor and the
    // price-change dialog unchanged; only the display is rounded.
    void editorsKeepTheFullPrice() {
        child<QComboBox>(ParamForm1, "ComboBox3")->setCurrentText(QStringLiteral("Açık"));
        typeIntoScanBox(QStringLiteral("BAR005"));
        // 0.125 keeps three decimals on the line, while the model's display text rounds it to
        // "0,13 ".
        QCOMPARE(lastLine().fiyat, 0.125);
        QTableView *grid = child<QTableView>(BarkodForm1, "cxGrid1TableView1");
        const QModelIndex price = receipt()->index(0, zcore::F_Fiyat);
        QCOMPARE(price.data().toString(), QStringLiteral("0,13 "));
        // A click selects the cell, a click on the selected cell opens its editor.
        const QPoint cell = grid->visualRect(price).center();
        // The first click only selects the cell. The second click, on the now-selected cell, opens
        // the editor.
        QCOMPARE(clickOn(grid->viewport(), Qt::LeftButton, cell), grid->viewport());
        clickOn(grid->viewport(), Qt::LeftButton, cell);
        QLineEdit *editor = nullptr;
        // Polls until the focus is in a line edit inside the grid, which is the cell editor.
        QTRY_VERIFY((editor = qobject_cast<QLineEdit *>(QApplication::focusWidget())) &&
                    grid->isAncestorOf(editor));
        QCOMPARE(editor->text(), QStringLiteral("0,125"));
        QTest::keyClick(editor, Qt::Key_Return);
        // Confirming the editor sends the focus back to the scan box, and the price is still
        // 0.125.
        QTRY_COMPARE(QApplication::focusWidget(),
                     child<QLineEdit>(BarkodForm1, "Edit1")); // the editor is closed
        QCOMPARE(lastLine().fiyat, 0.125);
        // F8 in the grid, "Değiştir" without touching the field: the ERP's price stays 0,125.
        clickOn(grid->viewport(), Qt::LeftButton,
                grid->visualRect(receipt()->index(0, zcore::F_Kod)).center());
        // A click on the code cell gives the grid the focus, so the F8 below goes to the grid.
        QCOMPARE(QApplication::focusWidget(), grid);
        QString shown;
        QTimer::singleShot(0, FiyatDegis1, [&] {
            CurrencyEdit *field = child<CurrencyEdit>(FiyatDegis1, "cxCurrencyEdit1");
            // The wait runs inside FiyatDegis1's modal loop until its price field has the focus,
            // for at most 3 s. Enter then confirms with the field untouched. The reject afterwards
            // closes the dialog if it is still open, so the test cannot hang in its loop.
            if (QTest::qWaitFor([field] { return field->hasFocus(); }, 3000)) {
                shown = field->text();
                QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
            }
            if (FiyatDegis1->isVisible()) {
                FiyatDegis1->reject();
            }
        });
        QTest::keyClick(grid, Qt::Key_F8);
        QCOMPARE(shown, QStringLiteral("0,125"));
        QVERIFY(FiyatDegis1->stored());
        QCOMPARE(zdb::Database::instance()
                     .scalar(QStringLiteral(
                         "SELECT STKFIYTUTAR FROM STKFIYAT WHERE STKFIYSTKKOD='T005' AND STKFIYNO=2"))
                     .toDouble(),
                 0.125);
        QCOMPARE(lastLine().fiyat, 0.125);
        // A price typed into the field is taken as typed.
        child<CurrencyEdit>(FiyatDegis1, "cxCurrencyEdit1")->setValue(0.125);
        child<CurrencyEdit>(FiyatDegis1, "cxCurrencyEdit1")->setText(QStringLiteral("0,13"));
        QCOMPARE(child<CurrencyEdit>(FiyatDegis1, "cxCurrencyEdit1")->value(), 0.13);
    }

    // After an entry that finds nothing, "Fiyat" shows no price and "Düzenle" uses no
    // product (no price dialog: the line only takes the quantity box).
    void failedLookupLeavesNoProduct() {
        child<QComboBox>(ParamForm1, "ComboBox3")->setCurrentText(QStringLiteral("Açık"));
        typeIntoScanBox(QStringLiteral("BAR001"));
        // DBText1 shows the looked-up product's price. A lookup that finds nothing empties it.
        QCOMPARE(child<FitLabel>(BarkodForm1, "DBText1")->text(), QStringLiteral("10,00"));
        typeIntoScanBox(QStringLiteral("NOPE"));
        QCOMPARE(m_till->msgs.infos, QStringList{QStringLiteral("NOPE: Ürün Tanımlı Değil!")});
        QCOMPARE(child<FitLabel>(BarkodForm1, "DBText1")->text(), QString());
        // The keypad's 3 leaves "3" in the quantity box for the double-click's edit to use.
        QCOMPARE(clickOn(child<QPushButton>(BarkodForm1, "suiButton3"), Qt::LeftButton),
                 child<QPushButton>(BarkodForm1, "suiButton3"));
        QTableView *grid = child<QTableView>(BarkodForm1, "cxGrid1TableView1");
        DialogWatch priceDialog(FiyatGir1);
        // The point must land on the grid viewport, checked with childAt, before the double-click
        // is sent through the window.
        const QPoint p = grid->viewport()->mapTo(
            BarkodForm1, grid->visualRect(receipt()->index(0, zcore::F_Kod)).center());
        QCOMPARE(BarkodForm1->childAt(p), grid->viewport());
        QTest::mouseDClick(BarkodForm1->windowHandle(), Qt::LeftButton, Qt::NoModifier, p);
        QCoreApplication::processEvents();
        // No price dialog opens, so the line only takes the quantity box: 3 pieces, still at
        // 10,00.
        QVERIFY(!priceDialog.opened);
        QCOMPARE(lastLine().miktar, 3.0);
        QCOMPARE(lastLine().fiyat, 10.0);
    }

    // A click in the note box lands on its line edit; the focus keeper stops there and the
    // note box keeps the focus.
    void noteBoxClickStopsTheFocusKeeper() {
        // Timer1 is started first, so the test can show that the click in the note box stops it.
        BarkodForm1->Timer1->start();
        QLineEdit *text = child<QComboBox>(BarkodForm1, "cxMRUEdit1")->lineEdit();
        // The click on the combo lands on its embedded line edit, which then keeps the focus.
        // After 1200 ms it still has it.
        QCOMPARE(clickOn(child<QComboBox>(BarkodForm1, "cxMRUEdit1"), Qt::LeftButton), text);
        QVERIFY(!BarkodForm1->Timer1->isActive());
        QVERIFY(text->hasFocus());
        QTest::qWait(1200);
        QVERIFY(text->hasFocus());
    }

    // % and _ typed in the scan box are letters, as in the product search.
    void wildcardsAreLetters_data() {
        // T006's name contains "%50". % and %5 match it as ordinary characters, while _ and %_0
        // match nothing.
        QTest::addColumn<QString>("entry");
        QTest::addColumn<QStringList>("codes");
        QTest::newRow("%") << QStringLiteral("%") << QStringList{QStringLiteral("T006")};
        QTest::newRow("%5") << QStringLiteral("%5") << QStringList{QStringLiteral("T006")};
        QTest::newRow("_") << QStringLiteral("_") << QStringList{};
        QTest::newRow("%_0") << QStringLiteral("%_0") << QStringList{};
    }
    void wildcardsAreLetters() {
        QFETCH(QString, entry);
        QFETCH(QStringList, codes);
        DialogWatch search(BulForm1);
        // The search dialog must not open for any row, whether one product matches or none.
        typeIntoScanBox(entry);
        QCoreApplication::processEvents();
        QVERIFY(!search.opened);
        QCOMPARE(receipt()->rowCount(), int(codes.size()));
        if (codes.isEmpty()) {
            QCOMPARE(m_till->msgs.infos, QStringList{entry + QStringLiteral(": Ürün Tanımlı Değil!")});
        } else {
            QCOMPARE(lastLine().kod, codes.first());
        }
        // The product search lists the same for the same text.
        QSqlQuery q = ProductSearch::run({ProductSearch::Box::Genel, entry, ParamForm1->depo(), QString()});
        QStringList listed;
        while (q.next()) {
            listed << q.value(QStringLiteral("Kod")).toString();
        }
        QCOMPARE(listed, codes);
    }

    // A discount typed into the grid's İsk cell and left with Enter stays, on the first
    // of two lines (the recomputation moves the focus to the last line).
    void enterInTheDiscountCellKeepsTheDiscount() {
        // Two lines are entered: 10,00 and 2,50.
        typeIntoScanBox(QStringLiteral("BAR001"));
        typeIntoScanBox(QStringLiteral("BAR002"));
        QCOMPARE(receipt()->rowCount(), 2);
        QTableView *grid = child<QTableView>(BarkodForm1, "cxGrid1TableView1");
        const QModelIndex isk = receipt()->index(0, zcore::F_Isk);
        const QPoint cell = grid->visualRect(isk).center();
        // As in editorsKeepTheFullPrice, the first click selects the cell and the second opens its
        // editor.
        QCOMPARE(clickOn(grid->viewport(), Qt::LeftButton, cell), grid->viewport());
        clickOn(grid->viewport(), Qt::LeftButton, cell);
        QLineEdit *editor = nullptr;
        QTRY_VERIFY((editor = qobject_cast<QLineEdit *>(QApplication::focusWidget())) &&
                    grid->isAncestorOf(editor));
        editor->selectAll();
        QTest::keyClicks(editor, QStringLiteral("10"));
        QTest::keyClick(editor, Qt::Key_Return);
        // The QTRY forms keep processing events until the values settle or the wait times out.
        QTRY_COMPARE(receipt()->line(0).isk, 10.0);
        QTRY_COMPARE(receipt()->line(0).iskTutar, 1.0);
        // 10 % of 10,00 is 1,00, so the total is 10,00 − 1,00 + 2,50 = 11,50, and cxCurrencyEdit3
        // shows the 1,00 discount.
        QTRY_COMPARE(BarkodForm1->totals.genelToplam, 11.5); // 10,00 - 1,00 + 2,50
        QCOMPARE(child<FitLineEdit>(BarkodForm1, "cxCurrencyEdit3")->text(), QStringLiteral("1,00"));
        QCOMPARE(m_till->msgs.errors, QStringList());
    }

    // Colours stored by the Windows till load as they are; a restart shows the same keys.
    void quickKeysFromAWindowsFile() {
        zcore::IniFile ini(m_till->settingsPath());
        // A number in an R entry is kept as stored. "kırmızı" is not a number, so key 18 falls
        // back to kButtonFace, and key 19 expects kButtonFace as well.
        ini.writeStrings(QStringLiteral("Tuslar"),
                         {{QStringLiteral("RzButton17H"), QStringLiteral("T001")},
                          {QStringLiteral("RzButton17C"), QStringLiteral("TEST ÜRÜN")},
                          {QStringLiteral("RzButton17R"), QStringLiteral("65280")},
                          {QStringLiteral("RzButton18R"), QStringLiteral("kırmızı")}});
        ini.writeString(QStringLiteral("SideBar"), QStringLiteral("Width"), QStringLiteral("480"));
        BarkodForm1->quickKeys->load();
        QuickKeyButton *k17 = BarkodForm1->quickKeys->button(17);
        QCOMPARE(k17->toolTip(), QStringLiteral("T001"));
        QCOMPARE(k17->colorValue(), 65280);
        // toQColor reads the low byte as red: 65280 is green and 0xFF0000 is blue.
        QCOMPARE(QuickKeys::toQColor(65280), QColor(0, 255, 0));
        QCOMPARE(QuickKeys::toQColor(0xFF0000), QColor(0, 0, 255));
        QCOMPARE(BarkodForm1->quickKeys->button(18)->colorValue(), QuickKeys::kButtonFace);
        QCOMPARE(BarkodForm1->quickKeys->button(19)->colorValue(), QuickKeys::kButtonFace);
    }
};

ZTEST(TestSaleScreen)
#include "tst_salescreen.moc"
