// Quantities and prices beyond the sale limits, entered every way a cashier can: each is
// refused with a message, no line is added or changed, and nothing is posted.
#include "Checkout.h"
#include "CurrencyEdit.h"
#include "Database.h"
#include "Forms.h"
#include "Posting.h"
#include "QuickKeys.h"
#include "ReceiptModel.h"
#include "SaleLimits.h"
#include "TBarkodForm1.h"
#include "TFiyatDegis1.h"
#include "TParamForm1.h"
#include "guitest.h"
#include "tillfixture.h"
#include "ztest.h"

#include <QTableView>
#include <QTimer>

namespace {
zdb::Database &db() {
    return zdb::Database::instance();
}
int invoices() {
    return db().scalar(QStringLiteral("SELECT COUNT(*) FROM FATFIS")).toInt();
}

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

void typeIntoFocus(const QString &text) {
    for (const QChar ch : text) {
        QTest::sendKeyEvent(QTest::Click, QApplication::focusWidget(), Qt::Key_unknown, QString(ch),
                            Qt::NoModifier);
    }
}

void clickAt(QWidget *w) {
    const QPoint g = w->mapToGlobal(w->rect().center());
    QWidget *target = QApplication::widgetAt(g);
    QVERIFY2(target && (target == w || w->isAncestorOf(target)), "covered");
    QTest::mouseClick(target, Qt::LeftButton, {}, target->mapFromGlobal(g));
}
} // namespace

class TestLimitsScreen : public QObject {
    Q_OBJECT
    TillFixture *m_till = nullptr;
    ReceiptModel *receipt() const { return BarkodForm1->receipt; }

private slots:
    void initTestCase() {
        m_till = new TillFixture;
        m_till->start();
        QVERIFY(BarkodForm1->started());
        addProduct(QStringLiteral("L001"), 10);
        BarkodForm1->show();
        BarkodForm1->activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(BarkodForm1));
    }
    void cleanupTestCase() { delete m_till; }
    void init() {
        BarkodForm1->Vazgec();
        m_till->msgs.clear();
        child<QComboBox>(ParamForm1, "cxComboBox3")->setCurrentText(QStringLiteral("120 0001"));
        child<QCheckBox>(ParamForm1, "CheckBox3")->setChecked(false);
        BarkodForm1->activateWindow();
        QVERIFY(QTest::qWaitFor([] { return QApplication::activeWindow() == BarkodForm1; }));
        child<QLineEdit>(BarkodForm1, "Edit1")->setFocus();
    }

    // The barcode box: with a quantity prefix, a bare quantity, the quantity box, a quick
    // key with the quantity box too large, a weighed barcode whose weight is too large.
    void entries_data() {
        QTest::addColumn<QString>("quantityBox"); // typed into the quantity box first
        QTest::addColumn<QString>("entry");       // then into the barcode box, with Enter
        QTest::addColumn<bool>("quickKey");       // the first quick key instead of an entry
        QTest::newRow("quantity prefix") << ""
                                         << "99999999999999999999*BL001" << false;
        QTest::newRow("quantity prefix just above") << ""
                                                    << "100000*BL001" << false;
        QTest::newRow("bare quantity") << ""
                                       << "123456.5" << false;
        QTest::newRow("quantity box") << "1000000"
                                      << "BL001" << false;
        QTest::newRow("quick key") << "1000000"
                                   << "" << true;
        QTest::newRow("weighed barcode") << ""
                                         << "2710001999999" << false;
    }
    void entries() {
        QFETCH(QString, quantityBox);
        QFETCH(QString, entry);
        QFETCH(bool, quickKey);
        // A scale whose labels carry six whole digits of weight.
        BarkodForm1->settings.miktar = QStringLiteral("6");
        BarkodForm1->settings.ondalik = QStringLiteral("0");
        const int before = invoices();
        if (!quantityBox.isEmpty()) {
            clickAt(child<QLineEdit>(BarkodForm1, "Edit2"));
            QTest::keyClick(child<QLineEdit>(BarkodForm1, "Edit2"), Qt::Key_A, Qt::ControlModifier);
            typeIntoFocus(quantityBox);
            QTest::keyClick(child<QLineEdit>(BarkodForm1, "Edit2"), Qt::Key_Return);
        }
        if (quickKey) {
            QuickKeyButton *k = BarkodForm1->quickKeys->button(1);
            QVERIFY(k && !k->toolTip().isEmpty());
            child<QTabWidget>(BarkodForm1, "RzPageControl1")->setCurrentIndex(0);
            // Through the window, to whatever is under the key's middle.
            QWidget *top = k->window();
            const QPoint p = k->mapTo(top, k->rect().center());
            QCOMPARE(top->childAt(p), k);
            QTest::mouseClick(top->windowHandle(), Qt::LeftButton, Qt::NoModifier, p);
        } else {
            child<QLineEdit>(BarkodForm1, "Edit1")->setFocus();
            typeIntoFocus(entry);
            QTest::keyClick(child<QLineEdit>(BarkodForm1, "Edit1"), Qt::Key_Return);
        }
        BarkodForm1->settings.miktar = QStringLiteral("2");
        BarkodForm1->settings.ondalik = QStringLiteral("3");
        QTRY_COMPARE(m_till->msgs.infos.size(), 1);
        QVERIFY2(m_till->msgs.infos.first().startsWith(QStringLiteral("Miktar kabul edilmedi")),
                 qPrintable(m_till->msgs.infos.first()));
        QCOMPARE(receipt()->rowCount(), 0);
        // The refused quantity never became the quantity box's.
        if (quantityBox.isEmpty()) {
            QCOMPARE(child<QLineEdit>(BarkodForm1, "Edit2")->text(), QStringLiteral("1"));
        }
        // F2 on the empty receipt posts nothing either.
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_F2);
        QCOMPARE(invoices(), before);
        // The till goes on: an ordinary scan sells.
        child<QLineEdit>(BarkodForm1, "Edit2")->setText(QStringLiteral("2"));
        child<QLineEdit>(BarkodForm1, "Edit1")->setFocus();
        QTest::keyClicks(child<QLineEdit>(BarkodForm1, "Edit1"), QStringLiteral("BL001"));
        QTest::keyClick(child<QLineEdit>(BarkodForm1, "Edit1"), Qt::Key_Return);
        QCOMPARE(receipt()->rowCount(), 1);
        QCOMPARE(receipt()->line(0).miktar, 2.0);
    }

    // F8 on a line: a negative or runaway price is refused in the dialog, the price list
    // keeps its price and the line its own when the dialog is left.
    void priceChangeOnTheLine_data() {
        QTest::addColumn<QString>("price");
        QTest::newRow("negative") << "-5";
        QTest::newRow("twenty nines") << "99999999999999999999";
    }
    void priceChangeOnTheLine() {
        QFETCH(QString, price);
        child<QComboBox>(ParamForm1, "ComboBox3")->setCurrentText(QStringLiteral("Açık"));
        QTest::keyClicks(child<QLineEdit>(BarkodForm1, "Edit1"), QStringLiteral("BL001"));
        QTest::keyClick(child<QLineEdit>(BarkodForm1, "Edit1"), Qt::Key_Return);
        QCOMPARE(receipt()->rowCount(), 1);
        bool seen = false;
        QTimer::singleShot(0, FiyatDegis1, [&] {
            QTRY_VERIFY(FiyatDegis1->isVisible() && QApplication::activeModalWidget() == FiyatDegis1);
            QTRY_COMPARE(QApplication::focusWidget(), child<CurrencyEdit>(FiyatDegis1, "cxCurrencyEdit1"));
            QTest::keyClick(child<CurrencyEdit>(FiyatDegis1, "cxCurrencyEdit1"), Qt::Key_A,
                            Qt::ControlModifier);
            typeIntoFocus(price);
            QCOMPARE(child<CurrencyEdit>(FiyatDegis1, "cxCurrencyEdit1")->text(), price);
            QTest::keyClick(child<CurrencyEdit>(FiyatDegis1, "cxCurrencyEdit1"), Qt::Key_Return);
            seen = FiyatDegis1->isVisible() && !FiyatDegis1->stored();
            FiyatDegis1->reject();
        });
        // F8 belongs to the grid: the line is clicked first, as the cashier does.
        QTableView *grid = child<QTableView>(BarkodForm1, "cxGrid1TableView1");
        const QPoint cell = grid->visualRect(receipt()->index(0, zcore::F_Kod)).center();
        QTest::mouseClick(grid->viewport(), Qt::LeftButton, {}, cell);
        QCOMPARE(QApplication::focusWidget(), grid);
        QTest::keyClick(grid, Qt::Key_F8);
        child<QComboBox>(ParamForm1, "ComboBox3")->setCurrentText(QStringLiteral("Kapalı"));
        QVERIFY2(seen, qPrintable(m_till->msgs.infos.join(QLatin1Char('|')) +
                                  m_till->msgs.errors.join(QLatin1Char('|'))));
        QVERIFY(!m_till->msgs.infos.isEmpty());
        for (const QString &m : m_till->msgs.infos) {
            QVERIFY2(m.startsWith(QStringLiteral("Fiyat kabul edilmedi")), qPrintable(m));
        }
        QCOMPARE(db().scalar(QStringLiteral("SELECT STKFIYTUTAR FROM STKFIYAT WHERE STKFIYSTKKOD='L001' AND "
                                            "STKFIYNO=2"))
                     .toDouble(),
                 10.0);
        QCOMPARE(receipt()->line(0).fiyat, 10.0);
    }

    // An edit in the grid's cell: refused with the message, the line keeps its value.
    void gridEdit() {
        QTest::keyClicks(child<QLineEdit>(BarkodForm1, "Edit1"), QStringLiteral("BL001"));
        QTest::keyClick(child<QLineEdit>(BarkodForm1, "Edit1"), Qt::Key_Return);
        QVERIFY(!receipt()->setData(receipt()->index(0, zcore::F_Miktar), QStringLiteral("1000000")));
        QVERIFY(!receipt()->setData(receipt()->index(0, zcore::F_Fiyat), QStringLiteral("-5")));
        QCOMPARE(m_till->msgs.infos.size(), 2);
        QCOMPARE(receipt()->line(0).miktar, 1.0);
        QCOMPARE(receipt()->line(0).fiyat, 10.0);
    }

    // The last guard: a line beyond the limits that reached the receipt anyway is not
    // posted; the receipt stays.
    void lastGuardBeforePosting() {
        QTest::keyClicks(child<QLineEdit>(BarkodForm1, "Edit1"), QStringLiteral("BL001"));
        QTest::keyClick(child<QLineEdit>(BarkodForm1, "Edit1"), Qt::Key_Return);
        zcore::SaleLine l = receipt()->line(0);
        l.miktar = 1e20;
        receipt()->setLine(0, l);
        const int before = invoices();
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_F2);
        QCOMPARE(invoices(), before);
        QCOMPARE(m_till->msgs.errors.size(), 1);
        QVERIFY2(m_till->msgs.errors.first().contains(QStringLiteral("Miktar kabul edilmedi")),
                 qPrintable(m_till->msgs.errors.first()));
        QCOMPARE(receipt()->rowCount(), 1);
    }
};

ZTEST(TestLimitsScreen)
#include "tst_limitsscreen.moc"
