// The movements browser driven through its window: list, filters and search, recall into
// the sale screen and a closing F2 that replaces the old posting, merge, delete and type
// change, each checked against the balances in the database.
#include "Checkout.h"
#include "Database.h"
#include "FilterRow.h"
#include "Forms.h"
#include "ParkedReceipts.h"
#include "ReceiptJournal.h"
#include "ReceiptModel.h"
#include "SaleModel.h"
#include "SqlRowsModel.h"
#include "TBarkodForm1.h"
#include "THareketForm1.h"
#include "TParamForm1.h"
#include "guitest.h"
#include "tillfixture.h"
#include "ztest.h"

#include <QAbstractItemModelTester>
#include <QLineEdit>
#include <QMenuBar>
#include <QSqlRecord>

namespace {
// Every helper below goes through this one shared database instance, so the tests see the same
// rows that the forms write.
zdb::Database &db() {
    return zdb::Database::instance();
}
// Returns the first value of the query's result; the helpers below convert it to the type they
// need.
QVariant scalar(const QString &sql) {
    return db().scalar(sql);
}
// A NULL or missing result converts to 0, so a COUNT over no rows and an empty table both read as
// 0.
int count(const QString &sql) {
    return scalar(sql).toInt();
}
// Gives the newest invoice only because numbers rise. An empty FATFIS gives NULL, which converts
// to 0.
qint64 lastInvoice() {
    return scalar(QStringLiteral("SELECT MAX(FATFISREFNO) FROM FATFIS")).toLongLong();
}
// Reads STKBAKIYE for one product code; an unknown code yields 0.0, the same as a product at zero.
double stock(const char *kod) {
    return scalar(QStringLiteral("SELECT STKBAKIYE FROM STKKART WHERE STKKOD='%1'").arg(QLatin1String(kod)))
        .toDouble();
}
// Reads the account that initTestCase selects in cxComboBox3, so each sale closed in these tests
// is expected to raise this total by its amount.
double borc() {
    return scalar(QStringLiteral("SELECT CARBORCTOP FROM CARKART WHERE CARKOD='120 0001'")).toDouble();
}

// Adds a product with one price row and one barcode row. The barcode is "B" followed by the code,
// which is why the tests scan "BM001" for product M001.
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

// The stock, month, warehouse and account balances as text; a row at 0 is no row.
QString balances() {
    // Each row of each query becomes one '|'-joined line. All lines are sorted together, so two
    // snapshots compare equal whenever the same balances exist, whatever order the database
    // returns them in.
    QStringList out;
    for (const char *sql :
         {"SELECT STKKOD, STKBAKIYE FROM STKKART WHERE STKBAKIYE<>0",
          "SELECT STKKOD, STKYIL, STKAY, STKDEPO, STKBORC, STKALACAK FROM STKMIZDEGER WHERE STKBORC<>0 OR "
          "STKALACAK<>0",
          "SELECT DEPSTKSTKKOD, DEPSTKDEPOKOD, DEPSTKBAKIYE FROM DEPSTKKART WHERE DEPSTKBAKIYE<>0",
          "SELECT CARKOD, CARBORCTOP, CARALACAKTOP, CARBAKIYE FROM CARKART"}) {
        QSqlQuery q = db().exec(QLatin1String(sql));
        while (q.next()) {
            QStringList row;
            for (int i = 0; i < q.record().count(); ++i) {
                row << q.value(i).toString();
            }
            out << row.join(QLatin1Char('|'));
        }
    }
    // Sorting makes the text independent of row order. Dropping zero rows in the queries lets a
    // product that returns to 0 match a snapshot taken before it had any movement.
    out.sort();
    return out.join(QLatin1Char('\n'));
}

// A cash sale through the sale screen; its invoice number.
qint64 sell(const QStringList &barcodes) {
    // Each barcode is scanned onto the open receipt before the closing key is sent.
    for (const QString &b : barcodes) {
        scan(b);
    }
    QTest::keyClick(child<QLineEdit>(BarkodForm1, "Edit1"), Qt::Key_F2);
    // F2 closes the receipt. An empty grid afterwards means the sale went through, and the newest
    // FATFIS number is returned. Otherwise 0 is returned, which the callers' "> 0" checks catch.
    return BarkodForm1->receipt->rowCount() == 0 ? lastInvoice() : 0;
}

// The cell of a receipt in the list, in the list's viewport.
QPoint rowPoint(qint64 refNo, int column = 2) {
    // Finds the receipt's row in the browser's list model. A receipt the current filters hide has
    // no row.
    ReceiptListModel *m = HareketForm1->receipts();
    const int row = m->rowOf(refNo);
    // {-1, -1} marks "not listed" for clickReceipt, which fails the test with the receipt number.
    if (row < 0) {
        return {-1, -1};
    }
    // The row is scrolled into view first; the rectangle of an off-screen row would put the click
    // outside the viewport.
    child<QTableView>(HareketForm1, "cxGrid1DBTableView1")->scrollTo(m->index(row, column));
    return child<QTableView>(HareketForm1, "cxGrid1DBTableView1")->visualRect(m->index(row, column)).center();
}
// A plain click focuses one receipt, Ctrl adds it to the selection, and twice=true double-clicks,
// which the browser takes as a recall.
void clickReceipt(qint64 refNo, Qt::KeyboardModifiers mods = {}, bool twice = false) {
    const QPoint p = rowPoint(refNo);
    // QVERIFY2 records the failure and returns from this helper, so no click is sent for a receipt
    // that is not listed.
    QVERIFY2(p.x() >= 0, qPrintable(QStringLiteral("receipt %1 is not listed").arg(refNo)));
    QWidget *list = child<QTableView>(HareketForm1, "cxGrid1DBTableView1")->viewport();
    if (twice) {
        doubleClickAt(list, p, mods);
    } else {
        clickAt(list, p, mods);
    }
}

// A return of these goods through the sale screen (F12); its invoice number.
qint64 takeBack(const QStringList &barcodes) {
    for (const QString &b : barcodes) {
        scan(b);
    }
    // F12 closes the scanned lines as a return rather than a sale. The same empty-grid rule
    // decides between the new number and 0.
    QTest::keyClick(child<QLineEdit>(BarkodForm1, "Edit1"), Qt::Key_F12);
    return BarkodForm1->receipt->rowCount() == 0 ? lastInvoice() : 0;
}

// Opens the browser the way a user does: first the menu title in the menu bar, then the
// Hareketler1 item in the open popup.
void openBrowser() {
    QMenuBar *bar = BarkodForm1->menuBar();
    clickAt(bar, bar->actionGeometry(child<QMenu>(BarkodForm1, "lemler1")->menuAction()).center());
    QMenu *menu = child<QMenu>(BarkodForm1, "lemler1");
    // Waits for the popup to be shown, so the item's geometry is real when it is clicked.
    QVERIFY(QTest::qWaitForWindowExposed(menu));
    clickAt(menu, menu->actionGeometry(child<QAction>(BarkodForm1, "Hareketler1")).center());
    QTRY_VERIFY(QApplication::activeWindow() == HareketForm1);
    // The browser must not be modal. The tests switch back to the sale screen while it stays open.
    QVERIFY(!HareketForm1->isModal());
}

// After a recall the browser hides itself. The sale screen is activated again, and each wait polls
// until Edit1 holds focus, which the keys sent next rely on.
void backToTheSaleScreen() {
    QTRY_VERIFY(!HareketForm1->isVisible());
    BarkodForm1->activateWindow();
    QTRY_VERIFY(QApplication::activeWindow() == BarkodForm1);
    QTRY_VERIFY(QApplication::focusWidget() == child<QLineEdit>(BarkodForm1, "Edit1"));
}
} // namespace

// The database persists across test functions, so products and earlier sales accumulate. Each test
// therefore measures balances before and after its own actions rather than comparing against
// absolute values.
class TestHareketler : public QObject {
    Q_OBJECT
    TillFixture *m_till = nullptr;
    // Shorthand for the sale screen's receipt lines, which the tests read after every recall and
    // close.
    ReceiptModel *receipt() const { return BarkodForm1->receipt; }

private slots:
    // Runs once: starts the till, adds three products priced 10, 20 and 5.5, and selects account
    // 120 0001, the one borc() reads.
    void initTestCase() {
        m_till = new TillFixture;
        m_till->start();
        QVERIFY(BarkodForm1->started());
        addProduct(QStringLiteral("M001"), 10);
        addProduct(QStringLiteral("M002"), 20);
        addProduct(QStringLiteral("M003"), 5.5);
        child<QComboBox>(ParamForm1, "cxComboBox3")->setCurrentText(QStringLiteral("120 0001"));
        child<QCheckBox>(ParamForm1, "CheckBox3")->setChecked(false); // cash without the change dialog
        BarkodForm1->show();
        // The browser's models checked on every change: the paged receipt list, the lines
        // and the filter over them.
        for (QAbstractItemModel *m : {static_cast<QAbstractItemModel *>(HareketForm1->receipts()),
                                      static_cast<QAbstractItemModel *>(HareketForm1->lines()),
                                      child<QTableView>(HareketForm1, "cxGridDBTableView1")->model()}) {
            // Each tester is parented to the test object, so it lives for the whole run. Any
            // inconsistent model signal is reported as a QtTest failure in whichever test caused
            // it.
            new QAbstractItemModelTester(m, QAbstractItemModelTester::FailureReportingMode::QtTest, this);
        }
    }
    void cleanupTestCase() { delete m_till; }
    // Runs before every test: closes the browser, calls Vazgec on the sale screen and clears the
    // recorded messages.
    void init() {
        HareketForm1->close();
        BarkodForm1->Vazgec();
        m_till->msgs.clear();
        // Every confirmation question is answered yes, so merges, deletes and type changes go
        // ahead once asked.
        m_till->msgs.answer = true;
        BarkodForm1->activateWindow();
        // Waits until the sale screen is active again, so the first scan of the next test lands on
        // it.
        QVERIFY(QTest::qWaitFor([] { return QApplication::activeWindow() == BarkodForm1; }));
        child<QLineEdit>(BarkodForm1, "Edit1")->setFocus();
    }

    void listFiltersAndSearch() {
        // Two sales, one line and two lines, give receipts whose line counts differ and can be
        // told apart in the browser.
        const qint64 a = sell({QStringLiteral("BM001")});
        const qint64 b = sell({QStringLiteral("BM002"), QStringLiteral("BM003")});
        QVERIFY(a > 0 && b > a);
        openBrowser();
        ReceiptListModel *m = HareketForm1->receipts();
        // The list is expected newest first, so b, sold last, is row 0.
        QCOMPARE(m->refNo(0), b); // newest first
        // The unfiltered row count, kept to check that clearing a filter restores every row.
        const int all = m->rowCount();
        QStringList titles;
        for (int c = 0; c < m->columnCount(); ++c) {
            titles << m->headerData(c, Qt::Horizontal).toString();
        }
        QCOMPARE(titles.join(QLatin1Char(',')),
                 QStringLiteral("Tarih,Saat,RefNo,Depo,Plasiyer,Cari Kod,Ünvan,Evrak No,Özel Kod1,Özel Kod2,"
                                "Kdv Tutar,Ara Toplam,Toplam,İade,İsk"));
        // Column 12 holds b's total, 20 + 5.5 = 25.50, shown with a comma and "TL".
        QCOMPARE(m->index(m->rowOf(b), 12).data().toString(), QStringLiteral("25,50 TL"));
        QCOMPARE(m->index(m->rowOf(b), 0).data().toString(),
                 QDate::currentDate().toString(QStringLiteral("dd.MM.yyyy")));

        // The focused receipt's lines, filtered by their own filter row.
        clickReceipt(b);
        // The lines follow the focused receipt: 2 for b, then 1 for a.
        QCOMPARE(HareketForm1->lines()->rowCount(), 2);
        clickReceipt(a);
        QCOMPARE(HareketForm1->lines()->rowCount(), 1);
        QCOMPARE(HareketForm1->lines()->value(0, QStringLiteral("FATHARSTKKOD")).toString(),
                 QStringLiteral("M001"));
        clickReceipt(b);
        QLineEdit *cinsi = HareketForm1->lineFilter()->edit(1);
        QCOMPARE(cinsi->placeholderText(), QStringLiteral("ARA BUL"));
        click(cinsi);
        // Lower-case input "ürün m003" still matches the name "ÜRÜN M003", so the filter ignores
        // case, including the Turkish Ü.
        typeText(cinsi, QStringLiteral("ürün m003"));
        // The filter row acts on the view's model, which sits over lines(); only that model's
        // count drops to 1.
        QCOMPARE(child<QTableView>(HareketForm1, "cxGridDBTableView1")->model()->rowCount(), 1);
        cinsi->clear();

        // Filter row of the receipts: typed text is text, whatever it holds.
        QLineEdit *refNo = HareketForm1->receiptFilter()->edit(2);
        click(refNo);
        // Typing b's number into the RefNo filter leaves exactly that receipt.
        QTest::keyClicks(refNo, QString::number(b));
        QCOMPARE(m->rowCount(), 1);
        QCOMPARE(m->refNo(0), b);
        refNo->clear();
        QLineEdit *unvan = HareketForm1->receiptFilter()->edit(6);
        // Column 6 may lie off screen; scrolling brings its filter edit into view so the click
        // reaches it.
        child<QTableView>(HareketForm1, "cxGrid1DBTableView1")
            ->scrollTo(m->index(0, 6)); // the filter row scrolls along
        click(unvan);
        // The quoted text must match no row rather than widen the filter. The empty error list
        // below also shows that it raised no database error.
        typeText(unvan, QStringLiteral("' OR 'a'='a"));
        QCOMPARE(m->rowCount(), 0);
        unvan->clear();
        QCOMPARE(m->rowCount(), all);
        QCOMPARE(m_till->msgs.errors, QStringList());

        // Incremental search on RefNo: digits typed into the list move to that receipt.
        clickReceipt(b);
        // Digits typed while the list has focus search RefNo and move the current row to a. The
        // lines then follow it, giving one line.
        QTest::keyClicks(child<QTableView>(HareketForm1, "cxGrid1DBTableView1"), QString::number(a));
        QCOMPARE(child<QTableView>(HareketForm1, "cxGrid1DBTableView1")->currentIndex().row(), m->rowOf(a));
        QCOMPARE(HareketForm1->lines()->rowCount(), 1);
    }

    // Recall, change a quantity, F2: the old posting is replaced, not added to.
    void recallChangeQuantityAndCloseAgain() {
        // Sale a is 10 + 20 = 30. The stock, account and header count are read after it, so every
        // later check measures only the change the recall makes.
        const qint64 a = sell({QStringLiteral("BM001"), QStringLiteral("BM002")});
        const double m001 = stock("M001");
        const double account = borc();
        const int headers = count(QStringLiteral("SELECT COUNT(*) FROM FATFIS"));
        openBrowser();
        // A double click recalls the receipt onto the sale screen and hides the browser.
        clickReceipt(a, {}, true);
        backToTheSaleScreen();
        QCOMPARE(receipt()->rowCount(), 2);
        // Label7 shows the recalled receipt's number; after the close it reads "0".
        QCOMPARE(child<QLabel>(BarkodForm1, "Label7")->text(), QString::number(a));
        QCOMPARE(BarkodForm1->checkout->pendingType(), 11);
        QCOMPARE(BarkodForm1->totals.genelToplam, 30.0);

        // Quantity 3 in the quantity box, then a double click on the first line takes it.
        click(child<QLineEdit>(BarkodForm1, "Edit2"));
        // Backspace clears the quantity box's current content before 3 is typed in.
        QTest::keyClick(child<QLineEdit>(BarkodForm1, "Edit2"), Qt::Key_Backspace);
        QTest::keyClick(child<QLineEdit>(BarkodForm1, "Edit2"), Qt::Key_3);
        QCOMPARE(child<QLineEdit>(BarkodForm1, "Edit2")->text(), QStringLiteral("3"));
        QTableView *grid = child<QTableView>(BarkodForm1, "cxGrid1TableView1");
        // The double click on the first line's code cell applies the typed quantity, so M001 goes
        // from 1 to 3 and the total from 30 to 3 × 10 + 20 = 50.
        doubleClickAt(grid->viewport(), grid->visualRect(receipt()->index(0, zcore::F_Kod)).center());
        QCOMPARE(receipt()->line(0).kod, QStringLiteral("M001"));
        QCOMPARE(receipt()->line(0).miktar, 3.0);
        QCOMPARE(BarkodForm1->totals.genelToplam, 50.0);
        // Focus goes back to Edit1 before F2.
        child<QLineEdit>(BarkodForm1, "Edit1")->setFocus();

        key(Qt::Key_F2);
        QCOMPARE(m_till->msgs.errors, QStringList());
        QCOMPARE(receipt()->rowCount(), 0);
        QCOMPARE(child<QLabel>(BarkodForm1, "Label7")->text(), QStringLiteral("0"));
        // The header count is unchanged: the old header is removed and the new one added.
        QCOMPARE(count(QStringLiteral("SELECT COUNT(*) FROM FATFIS")), headers);
        // The old posting went first, so the new one may take its number again.
        QCOMPARE(
            scalar(
                QStringLiteral("SELECT FATFISGENTOPLAM FROM FATFIS WHERE FATFISREFNO=%1").arg(lastInvoice()))
                .toDouble(),
            50.0);
        // No header of 30 remains at or above a's number, so the old posting did not survive
        // beside the new one.
        QCOMPARE(
            count(QStringLiteral("SELECT COUNT(*) FROM FATFIS WHERE FATFISGENTOPLAM=30 AND FATFISREFNO>=%1")
                      .arg(a)),
            0);
        // Since the read after sale a, M001 has moved by another 2 (3 now posted instead of 1),
        // and the account by 50 − 30 = 20.
        QCOMPARE(stock("M001"), m001 - 2);
        QCOMPARE(borc(), account + 20);
    }

    // Three receipts merged and closed in cash leave the balances of one sale of all
    // their lines.
    void mergeThreeThenCash() {
        // These values are read before the three sales, so each expected change below counts all
        // three.
        const double m1 = stock("M001"), m2 = stock("M002"), m3 = stock("M003"), account = borc();
        const int headers = count(QStringLiteral("SELECT COUNT(*) FROM FATFIS"));
        const int carfis = count(QStringLiteral("SELECT COUNT(*) FROM CARFIS"));
        const int stkfis = count(QStringLiteral("SELECT COUNT(*) FROM STKFIS"));
        // The three sales come to 10, 20 + 5.5 = 25.5 and 10 + 5.5 = 15.5.
        const qint64 a = sell({QStringLiteral("BM001")});
        const qint64 b = sell({QStringLiteral("BM002"), QStringLiteral("BM003")});
        const qint64 c = sell({QStringLiteral("BM001"), QStringLiteral("BM003")});
        openBrowser();
        // c is clicked first and the other two added with Ctrl; c is also the number the merged
        // receipt shows.
        clickReceipt(c);
        clickReceipt(a, Qt::ControlModifier);
        clickReceipt(b, Qt::ControlModifier);
        // The merge asks once; the yes set in init lets it proceed, and the result is recalled
        // onto the sale screen.
        click(child<QToolButton>(HareketForm1, "ToolButton8"));
        QCOMPARE(
            m_till->msgs.questions,
            QStringList{QStringLiteral("Birleştirme başlayacak emin misiniz?\nNot: İşlem Geri Alınamaz!")});
        backToTheSaleScreen();
        // The merged receipt has 1 + 2 + 2 = 5 lines, totalling 10 + 25.5 + 15.5 = 51.
        QCOMPARE(receipt()->rowCount(), 5);
        QCOMPARE(child<QLabel>(BarkodForm1, "Label7")->text(), QString::number(c));
        QCOMPARE(BarkodForm1->totals.genelToplam, 51.0);

        key(Qt::Key_F2);
        QCOMPARE(m_till->msgs.errors, QStringList());
        QCOMPARE(receipt()->rowCount(), 0);
        // M001 and M003 were each sold twice and M002 once, so the stock drops by 2, 1 and 2. The
        // account rises by the full 51.
        QCOMPARE(stock("M001"), m1 - 2);
        QCOMPARE(stock("M002"), m2 - 1);
        QCOMPARE(stock("M003"), m3 - 2);
        QCOMPARE(borc(), account + 51);
        // The three headers are replaced by the one new posting, so each table grows by exactly
        // one over the count taken before the sales.
        QCOMPARE(count(QStringLiteral("SELECT COUNT(*) FROM FATFIS")), headers + 1);
        QCOMPARE(count(QStringLiteral("SELECT COUNT(*) FROM CARFIS")), carfis + 1);
        QCOMPARE(count(QStringLiteral("SELECT COUNT(*) FROM STKFIS")), stkfis + 1);
        QCOMPARE(count(QStringLiteral("SELECT COUNT(*) FROM FATHAR WHERE FATHARREFNO=%1").arg(lastInvoice())),
                 5);
    }

    // "İşlem Sil" gives back every balance the sale changed; a failure on the way
    // changes nothing and says why.
    void deleteRestoresBalances() {
        // The snapshot taken before the sale must come back exactly once the sale is deleted.
        const QString before = balances();
        const qint64 a = sell({QStringLiteral("BM001"), QStringLiteral("BM003")});
        QVERIFY(balances() != before);
        openBrowser();
        clickReceipt(a);
        // The delete asks one question, which the yes from init confirms.
        click(child<QToolButton>(HareketForm1, "ToolButton6"));
        QCOMPARE(m_till->msgs.questions, QStringList{QStringLiteral("Perakende Fiş Silinecek?")});
        // The whole snapshot must match, which covers the stock, month, warehouse and account rows
        // at once.
        QCOMPARE(balances(), before);
        QCOMPARE(HareketForm1->receipts()->rowOf(a), -1);
        QCOMPARE(count(QStringLiteral("SELECT COUNT(*) FROM FATHAR WHERE FATHARREFNO=%1").arg(a)), 0);

        HareketForm1->close();
        // init() is called directly to reset the forms between the two halves of this test.
        init();
        const qint64 b = sell({QStringLiteral("BM002")});
        const QString withB = balances();
        openBrowser();
        // A temporary trigger makes any CARHAR delete fail with a known message, so the delete
        // must stop partway.
        db().exec(QStringLiteral("CREATE TEMP TRIGGER failCar BEFORE DELETE ON CARHAR BEGIN SELECT "
                                 "RAISE(ABORT, 'cari silinemedi'); END"));
        clickReceipt(b);
        click(child<QToolButton>(HareketForm1, "ToolButton6"));
        // The trigger is dropped straight after the click, so the later tests can delete normally.
        db().exec(QStringLiteral("DROP TRIGGER temp.failCar"));
        // Exactly one error is shown and it carries the database message. The balances and the
        // listing stay as they were before the attempted delete.
        QCOMPARE(m_till->msgs.errors.size(), 1);
        QVERIFY(m_till->msgs.errors.first().contains(QStringLiteral("cari silinemedi")));
        QCOMPARE(balances(), withB);
        QVERIFY(HareketForm1->receipts()->rowOf(b) >= 0);
    }

    // The type change keeps the lines retail and follows the receipt pending on screen;
    // a merge with nothing selected asks nothing and changes nothing.
    void typeChangeAndEmptyMerge() {
        const qint64 a = sell({QStringLiteral("BM001")});
        // Sets the receipt pending on the sale screen with type 11, as a recall would, so the test
        // can check that the type change follows it.
        BarkodForm1->checkout->setPending(QString::number(a), 11); // as after a recall
        openBrowser();
        clickReceipt(a);
        click(child<QToolButton>(HareketForm1, "ToolButton4"));
        QCOMPARE(m_till->msgs.questions, QStringList{QStringLiteral("Satış Faturasına Dönüştürülecek!")});
        // The header takes the type ParamForm1 gives, while its single line keeps FATHARTIPI 11.
        QCOMPARE(count(QStringLiteral("SELECT FATFISTIPI FROM FATFIS WHERE FATFISREFNO=%1").arg(a)),
                 ParamForm1->satFisTipi());
        QCOMPARE(
            count(
                QStringLiteral("SELECT COUNT(*) FROM FATHAR WHERE FATHARREFNO=%1 AND FATHARTIPI=11").arg(a)),
            1);
        QCOMPARE(BarkodForm1->checkout->pendingType(), ParamForm1->satFisTipi());
        // The converted receipt drops out of the list.
        QCOMPARE(HareketForm1->receipts()->rowOf(a), -1);

        m_till->msgs.clear();
        // After the refresh, the first row's receipt is used as the only selected one.
        const qint64 focused = HareketForm1->receipts()->refNo(0);
        QVERIFY(focused > 0);
        // A Ctrl-click on the only selected row deselects it, leaving the selection empty.
        clickReceipt(focused, Qt::ControlModifier); // the only selected row, deselected
        QVERIFY(child<QTableView>(HareketForm1, "cxGrid1DBTableView1")
                    ->selectionModel()
                    ->selectedRows()
                    .isEmpty());
        const int headers = count(QStringLiteral("SELECT COUNT(*) FROM FATFIS"));
        // With no selection, the merge shows one info message, asks no question, writes no header
        // and leaves the browser open.
        click(child<QToolButton>(HareketForm1, "ToolButton8"));
        QCOMPARE(m_till->msgs.questions, QStringList());
        QCOMPARE(m_till->msgs.infos, QStringList{QStringLiteral("Birleştirilecek fiş seçilmedi.")});
        QCOMPARE(count(QStringLiteral("SELECT COUNT(*) FROM FATFIS")), headers);
        QVERIFY(HareketForm1->isVisible());
    }

    // "Göster" (Alt+G) lists the sales, the returns or both, a return marked in its
    // "İade" column. A return is never recalled, turned into a sales invoice or merged:
    // each is refused with the reason and changes nothing; "İşlem Sil" undoes it whole.
    void returnsListedAndGuarded() {
        // Three snapshots: before anything, after the sale, and after the return. The deletes at
        // the end are expected to restore them in reverse order.
        const QString before = balances();
        const qint64 sale = sell({QStringLiteral("BM001")});
        const QString afterSale = balances();
        const qint64 ret = takeBack({QStringLiteral("BM002"), QStringLiteral("BM003")});
        QVERIFY(sale > 0 && ret > sale);
        const QString withReturn = balances();
        openBrowser();
        ReceiptListModel *m = HareketForm1->receipts();
        // The default list kind shows only sales, so the return is not listed.
        QCOMPARE(m->rowOf(ret), -1); // the sales, as the list always showed
        QVERIFY(m->rowOf(sale) >= 0);

        QTableView *list = child<QTableView>(HareketForm1, "cxGrid1DBTableView1");
        auto *kinds = child<QComboBox>(HareketForm1, "ListeTuru1");
        list->setFocus();
        // Alt+G moves focus to the kind combo box. Each Down arrow then steps it: first to
        // "İadeler", then to "Tümü".
        key(Qt::Key_G, Qt::AltModifier);
        QCOMPARE(QApplication::focusWidget(), kinds);
        key(Qt::Key_Down);
        QCOMPARE(kinds->currentText(), QStringLiteral("İadeler"));
        QCOMPARE(m->rowOf(sale), -1);
        QVERIFY(m->rowOf(ret) >= 0);
        // With "İadeler" chosen, every listed row must be a return.
        for (int r = 0; r < m->rowCount(); ++r) {
            QVERIFY(m->isReturn(r));
        }
        QCOMPARE(m->index(m->rowOf(ret), 13).data().toString(), QStringLiteral("İADE"));
        // The return's total, 20 + 5.5, reads 25,50 TL like a sale, and column 13 carries the
        // "İADE" mark.
        QCOMPARE(m->index(m->rowOf(ret), 12).data().toString(), QStringLiteral("25,50 TL"));
        key(Qt::Key_Down);
        QCOMPARE(kinds->currentText(), QStringLiteral("Tümü"));
        QVERIFY(m->rowOf(sale) >= 0 && m->rowOf(ret) >= 0);
        // In "Tümü" a sale's column 13 is empty, so only returns are marked.
        QCOMPARE(m->index(m->rowOf(sale), 13).data().toString(), QString());

        const int headers = count(QStringLiteral("SELECT COUNT(*) FROM FATFIS"));
        // Each entry names a button and the text its refusal must contain; withSale also
        // Ctrl-selects the sale, so the merge has two receipts.
        const struct {
            const char *button;
            bool withSale; // the sale selected too (the merge)
            const char *told;
        } refused[] = {
            {"ToolButton2", false, "iade fişi satış ekranına çağrılamaz"},
            {"ToolButton4", false, "iade fişi satış faturasına dönüştürülemez"},
            {"ToolButton8", true, "iade fişleri birleştirilemez"},
        };
        // Each refusal must show one info message with the reason and the return's number, ask
        // nothing, load nothing onto the sale screen, and leave the header count, the return's
        // FATFISTIPI of 4 and every balance unchanged.
        for (const auto &c : refused) {
            m_till->msgs.clear();
            clickReceipt(ret);
            if (c.withSale) {
                clickReceipt(sale, Qt::ControlModifier);
            }
            click(child<QToolButton>(HareketForm1, c.button));
            QCOMPARE(m_till->msgs.questions, QStringList());
            QCOMPARE(m_till->msgs.infos.size(), 1);
            QVERIFY2(m_till->msgs.infos.first().contains(QString::fromUtf8(c.told)) &&
                         m_till->msgs.infos.first().contains(QString::number(ret)),
                     qPrintable(m_till->msgs.infos.first()));
            QVERIFY(HareketForm1->isVisible());
            QCOMPARE(receipt()->rowCount(), 0);
            QCOMPARE(count(QStringLiteral("SELECT COUNT(*) FROM FATFIS")), headers);
            QCOMPARE(count(QStringLiteral("SELECT FATFISTIPI FROM FATFIS WHERE FATFISREFNO=%1").arg(ret)), 4);
            QCOMPARE(balances(), withReturn);
        }
        // A double click on the return is the same recall, refused the same way.
        m_till->msgs.clear();
        // A double click recalls just like the Seç button, so it is refused with one message as
        // well.
        clickReceipt(ret, {}, true);
        QCOMPARE(m_till->msgs.infos.size(), 1);
        QCOMPARE(receipt()->rowCount(), 0);

        // Deleted, the return's goods leave the stock again and its refund the account.
        m_till->msgs.clear();
        // FATFISSTKREFNO links the return to its STKHAR rows, one for each of the two lines.
        const int stk =
            count(QStringLiteral("SELECT FATFISSTKREFNO FROM FATFIS WHERE FATFISREFNO=%1").arg(ret));
        QCOMPARE(count(QStringLiteral("SELECT COUNT(*) FROM STKHAR WHERE STKHARREFNO=%1").arg(stk)), 2);
        clickReceipt(ret);
        // The delete of a return is confirmed with its own question. Its STKHAR and FATHAR rows
        // go, and the balances return to the snapshot taken after the sale.
        click(child<QToolButton>(HareketForm1, "ToolButton6"));
        QCOMPARE(m_till->msgs.questions, QStringList{QStringLiteral("İade Fişi Silinecek?")});
        QCOMPARE(m_till->msgs.errors, QStringList());
        QCOMPARE(HareketForm1->receipts()->rowOf(ret), -1);
        QCOMPARE(count(QStringLiteral("SELECT COUNT(*) FROM STKHAR WHERE STKHARREFNO=%1").arg(stk)), 0);
        QCOMPARE(count(QStringLiteral("SELECT COUNT(*) FROM FATHAR WHERE FATHARREFNO=%1").arg(ret)), 0);
        QCOMPARE(balances(), afterSale);
        // Index 0 is the entry before "İadeler", so the sale is listed again and can be deleted,
        // restoring the first snapshot.
        kinds->setCurrentIndex(0);
        clickReceipt(sale);
        click(child<QToolButton>(HareketForm1, "ToolButton6"));
        QCOMPARE(balances(), before);
    }

    // With lines on the sale screen a recall (Seç, a double click, the merge that ends in
    // one) is refused and says what to do: the receipt on screen, its identity and its
    // journal on disk stay as they were.
    void recallRefusedWhileTheScreenHasLines() {
        // Two closed sales to recall, then BM003 scanned twice, leaving two unclosed lines on the
        // sale screen.
        const qint64 a = sell({QStringLiteral("BM001")});
        const qint64 b = sell({QStringLiteral("BM002")});
        scan(QStringLiteral("BM003"));
        scan(QStringLiteral("BM003"));
        // The identity of the receipt on screen, which each refused attempt must leave unchanged.
        const QString id = BarkodForm1->sale->receiptId();
        const int headers = count(QStringLiteral("SELECT COUNT(*) FROM FATFIS"));
        openBrowser();
        // way 0 uses the Seç button, way 1 a double click, and way 2 a merge of a and b, each of
        // which would end in a recall.
        for (int way = 0; way < 3; ++way) {
            m_till->msgs.clear();
            clickReceipt(a, {}, way == 1);
            if (way == 0) {
                click(child<QToolButton>(HareketForm1, "ToolButton2"));
            } else if (way == 2) {
                clickReceipt(b, Qt::ControlModifier);
                click(child<QToolButton>(HareketForm1, "ToolButton8"));
            }
            QCOMPARE(m_till->msgs.questions, QStringList());
            QCOMPARE(m_till->msgs.infos.size(), 1);
            // The message must give the count of unclosed lines, 2, and point to Ctrl+B.
            QVERIFY2(
                m_till->msgs.infos.first().contains(QStringLiteral("kapatılmamış bir fiş var (2 satır)")) &&
                    m_till->msgs.infos.first().contains(QStringLiteral("Ctrl+B")),
                qPrintable(m_till->msgs.infos.first()));
            QVERIFY(HareketForm1->isVisible());
            QCOMPARE(receipt()->rowCount(), 2);
            QCOMPARE(receipt()->line(0).kod, QStringLiteral("M003"));
            // No recalled number is pending and the receipt identity is unchanged.
            QCOMPARE(BarkodForm1->sale->pendingNo(), 0);
            QCOMPARE(BarkodForm1->sale->currentReceiptId(), id);
            QCOMPARE(count(QStringLiteral("SELECT COUNT(*) FROM FATFIS")), headers);
        }
        // Pending events are processed, then the journal is awaited until idle, so the state
        // loaded from disk reflects every change made so far.
        QCoreApplication::processEvents();
        BarkodForm1->checkout->journal()->waitIdle();
        const ReceiptJournal::State onDisk = BarkodForm1->checkout->journal()->load();
        QCOMPARE(onDisk.lines.size(), 2);
        QCOMPARE(onDisk.kimlik, id);
        // The journal on disk still holds the two lines, the same identity and "0" as its pending
        // number.
        QCOMPARE(onDisk.bekleyenNo, QStringLiteral("0"));

        // Parked, the screen is free and the recall goes ahead.
        HareketForm1->close();
        BarkodForm1->activateWindow();
        QTRY_VERIFY(QApplication::activeWindow() == BarkodForm1);
        child<QLineEdit>(BarkodForm1, "Edit1")->setFocus();
        // Ctrl+B parks the open receipt, which clears the screen so the recall is allowed.
        key(Qt::Key_B, Qt::ControlModifier);
        QCOMPARE(receipt()->rowCount(), 0);
        openBrowser();
        clickReceipt(a, {}, true);
        backToTheSaleScreen();
        QCOMPARE(receipt()->rowCount(), 1);
        // The recall now succeeds: one line from a, and a's number pending.
        QCOMPARE(BarkodForm1->sale->pendingNo(), a);
        BarkodForm1->Vazgec();
        // The receipt parked above is removed so it does not remain behind; the call must report
        // success.
        QVERIFY(zposting::dropParkedReceipt(id));
    }
};

ZTEST(TestHareketler)
#include "tst_hareketler.moc"
