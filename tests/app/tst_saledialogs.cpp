/*
 * Tests the till's product search and the small dialogs around a sale against a fresh test
 * database built by each test. seedCatalogue fills a small catalogue through product(), which
 * builds SQL text with q(). The search tests compare ProductSearch::run with the plain statement
 * from listSql and listParams. The form tests drive TBulForm1, TFiyatDegis1, TFiyatGir1, TStokHar1
 * and the login dialog, either as local objects or as the global forms a TillFixture creates once
 * the catalogue is seeded. Message boxes are always answered by a FakeMessages: m_quiet is
 * installed before each test, and a MessagesScope replaces it in the tests that read what was
 * asked or shown.
 */
#include "CalcEdit.h"
#include "CurrencyEdit.h"
#include "Database.h"
#include "Forms.h"
#include "ProductSearch.h"
#include "ReceiptModel.h"
#include "SqlRowsModel.h"
#include "TBarkodForm1.h"
#include "TBulForm1.h"
#include "TFiyatDegis1.h"
#include "TFiyatGir1.h"
#include "TKasiyer1.h"
#include "TParamForm1.h"
#include "TStokHar1.h"
#include "guitest.h"
#include "testdb.h"
#include "tillfixture.h"
#include "ztest.h"

#include <QAbstractItemModelTester>
#include <QSqlQuery>
#include <QTableView>
#include <QTimer>

namespace {
using ProductSearch::Box;

// Turns text into an SQL string literal by doubling each single quote, so "O'NEIL" becomes
// 'O''NEIL'. A null QString gives '' (an empty literal, not NULL).
QString q(const QString &s) {
    return QLatin1Char('\'') + QString(s).replace(QLatin1Char('\''), QStringLiteral("''")) +
           QLatin1Char('\'');
}

// kod, name, special code 1, department; prices of items 1..3 are 1, 2, 3 per product.
void product(const TestDb &db, const QString &kod, const QString &name,
             const QString &ozKod1 = QStringLiteral("K1"), const QString &depart = QString(),
             const QStringList &barcodes = {}) {
    // The card has unit ADET and VAT group 1. ozKod1 goes to STKOZKOD1 and depart to STKOZKOD2, so
    // the default department is the empty string.
    db.exec(QStringLiteral("INSERT INTO STKKART (STKKOD,STKCINSI,STKBIRIM,STKGENKDVNO,STKOZKOD1,STKOZKOD2) "
                           "VALUES (%1,%2,'ADET',1,%3,%4)")
                .arg(q(kod), q(name), q(ozKod1), q(depart)));
    // One STKBARKOD row per barcode, each with price type 2 and factor 1. A product given no
    // barcodes has none.
    for (const QString &b : barcodes) {
        db.exec(QStringLiteral("INSERT INTO STKBARKOD (STKBARKOD,STKBARSTKKOD,STKBARFIYTIP,STKBARKATSAYI) "
                               "VALUES (%1,%2,2,1)")
                    .arg(q(b), q(kod)));
    }
    // %2 fills three columns, so item 2 becomes (kod, 2, 2, 2): item number, price number and
    // amount are all equal. This is why the list tests expect 1,00, 2,00 or 3,00 depending on
    // which item a column reads.
    for (int item = 1; item <= 3; ++item) {
        db.exec(QStringLiteral("INSERT INTO STKFIYAT (STKFIYSTKKOD,STKFIYITEMNO,STKFIYNO,STKFIYTUTAR) "
                               "VALUES (%1,%2,%2,%2)")
                    .arg(q(kod))
                    .arg(item));
    }
}

// The catalogue the search tests share.
void seedCatalogue(const TestDb &db) {
    // The one VAT group, number 1 at rate 8. Every product's STKGENKDVNO points to it, which is
    // why listColumns expects Kdv 8.
    db.exec(QStringLiteral("INSERT INTO \"VIRIZ_ODOZIZE8\".KDVKISIM (KDVKISNO,KDVKISORAN) VALUES (1,8)"));
    // AB100 matches "ab" by code, X200 by name ("abla", lower case), and X300 by its barcode
    // "ab55". X300's two barcodes give it two rows wherever the search lists one row per barcode.
    product(db, QStringLiteral("AB100"), QStringLiteral("ELMA"), QStringLiteral("K1"), {},
            {QStringLiteral("8690001")});
    product(db, QStringLiteral("X200"), QStringLiteral("abla sabun"), QStringLiteral("K2"), {},
            {QStringLiteral("8690002")});
    product(db, QStringLiteral("X300"), QStringLiteral("ZEYTIN"), QStringLiteral("AB"), {},
            {QStringLiteral("ab55"), QStringLiteral("8690003")});
    // X400 starts with "AB" by name, special code and barcode, but it lies in department MNV. It
    // is listed only when that department is asked for, or by the barcode search, which ignores
    // departments.
    product(db, QStringLiteral("X400"), QStringLiteral("ABONE ÇAY"), QStringLiteral("AB"),
            QStringLiteral("MNV"), {QStringLiteral("AB66")});
    product(db, QStringLiteral("X500"), QStringLiteral("IRMIK"));
    product(db, QStringLiteral("X600"), QStringLiteral("İNCİR"));
    // Names that begin with LIKE wildcards and a quote; the search must treat them as plain
    // characters.
    product(db, QStringLiteral("X700"), QStringLiteral("%50 INDIRIM"));
    product(db, QStringLiteral("X800"), QStringLiteral("_ALT"));
    product(db, QStringLiteral("X900"), QStringLiteral("O'NEIL"), QStringLiteral("K1"), {},
            {QStringLiteral("0")});
    // 26 products M01..M26 named MAKARNA n: one more than the 25 rows a list shows.
    for (int i = 1; i <= 26; ++i) {
        product(db, QStringLiteral("M%1").arg(i, 2, 10, QLatin1Char('0')),
                QStringLiteral("MAKARNA %1").arg(i));
    }
}

// Reads the Kod column of every row, in the order the query returns them. Taking an rvalue lets
// the result of run() or exec() be passed in directly.
QStringList codesOf(QSqlQuery &&query) {
    QStringList out;
    while (query.next()) {
        out << query.value(QStringLiteral("Kod")).toString();
    }
    return out;
}

// Zero-padded codes as the catalogue writes them: makarna(1, 3) is M01, M02, M03.
QStringList makarna(int from, int to) {
    QStringList out;
    for (int i = from; i <= to; ++i) {
        out << QStringLiteral("M%1").arg(i, 2, 10, QLatin1Char('0'));
    }
    return out;
}

// Runs a scalar query on the shared zdb::Database instance and reads it as an int.
int count(const QString &sql) {
    return zdb::Database::instance().scalar(sql).toInt();
}

// Looks the column up by its header text rather than by its position. When no header matches, it
// returns a marker that names the title, so a failed QCOMPARE shows which column is missing.
QString displayed(const QAbstractItemModel *m, int row, const QString &title) {
    for (int c = 0; c < m->columnCount(); ++c) {
        if (m->headerData(c, Qt::Horizontal).toString() == title) {
            return m->index(row, c).data().toString();
        }
    }
    return QStringLiteral("<no column %1>").arg(title);
}

// Answers messages for one test, also when it fails half-way.
struct MessagesScope {
    // The recorder this scope installs. Tests read its errors, infos and questions, and set its
    // answer.
    FakeMessages msgs;
    // Replaces whatever recorder init() installed, for the lifetime of the scope.
    MessagesScope() { setMessages(&msgs); }
    // Runs also when a failed QCOMPARE returns from the test early, so no later test records into
    // a destroyed object.
    ~MessagesScope() { setMessages(nullptr); }
};
} // namespace

// Each private slot is a Qt Test case; init and cleanup run around every one of them.
class TestSaleDialogs : public QObject {
    Q_OBJECT
    // No test may wait on a real message box.
    FakeMessages m_quiet;

private slots:
    // Installed before every test, so a dialog that asks or warns returns at once instead of
    // blocking the test run.
    void init() { setMessages(&m_quiet); }
    void cleanup() { setMessages(nullptr); }

    // Only ASCII letters are raised: a plain i becomes I, and the Turkish letters and the signs
    // are left exactly as they were typed.
    void asciiUpperCasing_data() {
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("upper");
        QTest::newRow("a to z") << QStringLiteral("abc xyz") << QStringLiteral("ABC XYZ");
        QTest::newRow("dotted i becomes I") << QStringLiteral("irmik") << QStringLiteral("IRMIK");
        QTest::newRow("Turkish letters as typed") << QStringLiteral("çğıöşü") << QStringLiteral("çğıöşü");
        QTest::newRow("digits and signs") << QStringLiteral("86%_'") << QStringLiteral("86%_'");
    }
    void asciiUpperCasing() {
        QFETCH(QString, typed);
        QFETCH(QString, upper);
        QCOMPARE(ProductSearch::asciiUpper(typed), upper);
    }

    // The three searches against a small catalogue; expected codes in list order.
    void searches_data() {
        // box is stored as an int so Box can travel through QTest data; the test turns it back
        // with Box(box).
        QTest::addColumn<int>("box");
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("depart");
        QTest::addColumn<QStringList>("codes");
        const QString none;
        const QString mnv = QStringLiteral("MNV");
        // X400 also starts with "ab", but it is in MNV while this row asks for the empty
        // department. The three hits come in code order.
        QTest::newRow("general: code, name and barcode starts, any case")
            << int(Box::Genel) << QStringLiteral("ab") << none
            << QStringList{QStringLiteral("AB100"), QStringLiteral("X200"), QStringLiteral("X300")};
        QTest::newRow("general: only the department's products")
            << int(Box::Genel) << QStringLiteral("ab") << mnv << QStringList{QStringLiteral("X400")};
        // "8690" matches one barcode of each of these three. X300's other barcode, "ab55", does
        // not match, so X300 still gets a single row.
        QTest::newRow("general: one row per matching barcode")
            << int(Box::Genel) << QStringLiteral("8690") << none
            << QStringList{QStringLiteral("AB100"), QStringLiteral("X200"), QStringLiteral("X300")};
        // "i" is upper-cased to I, which matches IRMIK. İNCİR is not found, because İ is a
        // different letter from I.
        QTest::newRow("general: i searches I, not İ")
            << int(Box::Genel) << QStringLiteral("i") << none << QStringList{QStringLiteral("X500")};
        QTest::newRow("general: % matches itself")
            << int(Box::Genel) << QStringLiteral("%") << none << QStringList{QStringLiteral("X700")};
        QTest::newRow("general: _ matches itself")
            << int(Box::Genel) << QStringLiteral("_") << none << QStringList{QStringLiteral("X800")};
        QTest::newRow("general: a quote is plain text")
            << int(Box::Genel) << QStringLiteral("o'n") << none << QStringList{QStringLiteral("X900")};
        // All 26 MAKARNA names match, but the list stops after M25.
        QTest::newRow("general: 26th match not shown")
            << int(Box::Genel) << QStringLiteral("ma") << none << makarna(1, 25);
        // With no text, the empty department is listed in code order: AB100 sorts before M01, and
        // the 25 rows end at M24.
        QTest::newRow("general: empty box lists the department's first 25")
            << int(Box::Genel) << QString() << none
            << (QStringList{QStringLiteral("AB100")} + makarna(1, 24));
        QTest::newRow("general: empty box, other department")
            << int(Box::Genel) << QString() << mnv << QStringList{QStringLiteral("X400")};
        // "a" matches X300's special code AB within the empty department. X400 is left out because
        // it is in MNV. X300 appears once per barcode, so twice.
        QTest::newRow("special code within the department, a row per barcode")
            << int(Box::OzelKod) << QStringLiteral("a") << none
            << QStringList{QStringLiteral("X300"), QStringLiteral("X300")};
        QTest::newRow("special code, other department")
            << int(Box::OzelKod) << QStringLiteral("ab") << mnv << QStringList{QStringLiteral("X400")};
        // "ab" matches ab55 and AB66 in either case, whatever department each product is in.
        QTest::newRow("barcode search ignores the department")
            << int(Box::Barkod) << QStringLiteral("ab") << none
            << QStringList{QStringLiteral("X300"), QStringLiteral("X400")};
        QTest::newRow("barcode search, nothing")
            << int(Box::Barkod) << QStringLiteral("9") << none << QStringList{};
    }
    // Each case runs on a fresh TestDb with the same catalogue.
    void searches() {
        QFETCH(int, box);
        QFETCH(QString, text);
        QFETCH(QString, depart);
        QFETCH(QStringList, codes);
        TestDb db;
        seedCatalogue(db);
        ProductSearch::Request r{Box(box), text, QStringLiteral("Merkez Depo"), depart};
        // run() may take a different route to the rows; its result must equal the plain
        // statement's, row for row.
        QCOMPARE(codesOf(ProductSearch::run(r)), codes);
        // The statement as it stands (without the index-driven narrowing) agrees.
        QCOMPARE(codesOf(zdb::Database::instance().exec(ProductSearch::listSql(r.box, text.isEmpty()),
                                                        ProductSearch::listParams(r))),
                 codes);
    }

    // Where the first 25 matches of one condition are found in a larger catalogue by
    // another route (walking the department, or one range per upper/lower-case form).
    void searchesBeyondTheCountBound_data() {
        // The data rows pick conditions whose matches lie far from where a simple scan would find
        // them, in a catalogue far larger than 25.
        QTest::addColumn<int>("box");
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("depart");
        QTest::newRow("many names, department walked") << int(Box::Genel) << QStringLiteral("u") << QString();
        QTest::newRow("many names, small department")
            << int(Box::Genel) << QStringLiteral("u") << QStringLiteral("D7");
        QTest::newRow("many codes, case forms in code order")
            << int(Box::Genel) << QStringLiteral("ka") << QStringLiteral("D3");
        QTest::newRow("many codes, one case form")
            << int(Box::Genel) << QStringLiteral("ka1") << QStringLiteral("D2");
        QTest::newRow("many barcodes") << int(Box::Barkod) << QStringLiteral("8") << QString();
        QTest::newRow("many barcodes at the end of the code order")
            << int(Box::Barkod) << QStringLiteral("27") << QString();
        QTest::newRow("general, barcodes at the end of the code order")
            << int(Box::Genel) << QStringLiteral("27") << QStringLiteral("D4");
        QTest::newRow("many special codes")
            << int(Box::OzelKod) << QStringLiteral("g") << QStringLiteral("D1");
    }
    void searchesBeyondTheCountBound() {
        QFETCH(int, box);
        QFETCH(QString, text);
        QFETCH(QString, depart);
        TestDb db;
        // 12000 products in code order KA10000..KA21999: names URUN.., departments ''
        // and D1..D9; in D3 the first 25 by code come from two case forms (15 "KA",
        // then "Ka") ahead of "kA" and "ka". Barcodes 8.. for the first 6000 products
        // and 27.. for the last 6000, which lie at the end of the code order.
        db.exec(QStringLiteral("WITH RECURSIVE n(i) AS (SELECT 0 UNION ALL SELECT i+1 FROM n WHERE i<11999) "
                               "INSERT INTO STKKART (STKKOD,STKCINSI,STKOZKOD1,STKOZKOD2) SELECT "
                               "CASE WHEN i%10<>3 OR (i/10)%80=0 THEN 'KA' WHEN (i/10)%80=1 THEN 'Ka' WHEN "
                               "(i/10)%80=2 THEN 'kA' "
                               "ELSE 'ka' END || (10000+i), 'URUN ' || i, 'G' || (i%13), "
                               "CASE WHEN i%10=0 THEN '' ELSE 'D' || (i%10) END FROM n"));
        // Barcodes follow insertion order. Row 1 gets "8" || 500007, that is 8500007, and row 6001
        // gets "27" || 106001, that is 27106001. So "8" matches only the first half and "27" only
        // the second half.
        db.exec(
            QStringLiteral("INSERT INTO STKBARKOD (STKBARKOD,STKBARSTKKOD) SELECT CASE WHEN rowid<=6000 THEN "
                           "'8' || (500000+rowid*7) ELSE '27' || (100000+rowid) END, STKKOD FROM STKKART"));
        // Neither the department nor the third field is given, apart from depart itself.
        ProductSearch::Request r{Box(box), text, QString(), depart};
        const QStringList got = codesOf(ProductSearch::run(r));
        // Exactly 25 rows: each condition here matches more products than the list can show.
        QCOMPARE(got.size(), 25);
        // The second argument false asks for the statement that takes typed text, as run() does
        // for a non-empty box.
        QCOMPARE(got, codesOf(zdb::Database::instance().exec(ProductSearch::listSql(r.box, false),
                                                             ProductSearch::listParams(r))));
    }

    void listColumns_data() {
        QTest::addColumn<QString>("edit");
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("alis");
        QTest::addColumn<QString>("kdv");
        // Every box shows the product's own VAT rate (the general search once showed 18 for all).
        QTest::newRow("general: item 1, VAT of the group") << QStringLiteral("Edit1") << QStringLiteral("AB100")
                                                           << QStringLiteral("1,00") << QStringLiteral("8");
        // Edit3 is the special-code box. With every product's item n priced at n, "3,00" shows
        // that the buy price comes from item 3 here, while the general box reads item 1.
        QTest::newRow("special code: item 3, VAT of the group")
            << QStringLiteral("Edit3") << QStringLiteral("K1") << QStringLiteral("3,00")
            << QStringLiteral("8");
        QTest::newRow("barcode: item 3, VAT of the group")
            << QStringLiteral("Edit4") << QStringLiteral("8690001") << QStringLiteral("3,00")
            << QStringLiteral("8");
    }
    // The tester checks the model's signals and indexes whenever the search refills it.
    void listColumns() {
        QFETCH(QString, edit);
        QFETCH(QString, text);
        QFETCH(QString, alis);
        QFETCH(QString, kdv);
        TestDb db;
        seedCatalogue(db);
        TBulForm1 form;
        QAbstractItemModelTester tester(form.model());
        // Setting the text is enough to start the search: no key or button is pressed before
        // rowCount is read.
        form.findChild<QLineEdit *>(edit)->setText(text);
        QVERIFY(form.model()->rowCount() > 0);
        QCOMPARE(displayed(form.model(), 0, QStringLiteral("Kod")), QStringLiteral("AB100"));
        QCOMPARE(displayed(form.model(), 0, QStringLiteral("Alış Fiyatı")), alis);
        QCOMPARE(displayed(form.model(), 0, QStringLiteral("Satış Fiyatı")), QStringLiteral("2,00"));
        QCOMPARE(displayed(form.model(), 0, QStringLiteral("Kdv")), kdv);
        QCOMPARE(displayed(form.model(), 0, QStringLiteral("Bar Tipi")), QString());
        // The product the list's current row holds, as a pair of code and name.
        QCOMPARE(form.currentProduct(), qMakePair(QStringLiteral("AB100"), QStringLiteral("ELMA")));
    }

    void boxKeys() {
        TestDb db;
        seedCatalogue(db);
        TBulForm1 form;
        form.show();
        QVERIFY(QTest::qWaitForWindowActive(&form));
        // "ma" lists M01..M25, and the grid's current row starts at the first one.
        QTest::keyClicks(child<QLineEdit>(&form, "Edit1"), QStringLiteral("ma"));
        QCOMPARE(child<QTableView>(&form, "DBGrid1")->currentIndex().row(), 0);
        QTest::keyClick(child<QLineEdit>(&form, "Edit1"), Qt::Key_Down);
        QTest::keyClick(child<QLineEdit>(&form, "Edit1"), Qt::Key_Down);
        // Down, Down, Up moves the grid from row 0 to row 1, which is M02. The text typed in the
        // box is left unchanged.
        QTest::keyClick(child<QLineEdit>(&form, "Edit1"), Qt::Key_Up);
        QCOMPARE(form.currentProduct().first, QStringLiteral("M02"));
        QCOMPARE(child<QLineEdit>(&form, "Edit1")->text(), QStringLiteral("ma"));
        // Return in the search box hands the focus to the grid.
        QTest::keyClick(child<QLineEdit>(&form, "Edit1"), Qt::Key_Return);
        QVERIFY(child<QTableView>(&form, "DBGrid1")->hasFocus());
    }

    // A failed search shows its message once; the activation that the closing message
    // box causes does not search (and fail) again, the next one does.
    void failedSearchIsNotRepeatedByTheReactivation() {
        MessagesScope scope;
        FakeMessages &msgs = scope.msgs;
        TestDb db;
        TBulForm1 form;
        form.show();
        QVERIFY(QTest::qWaitForWindowActive(&form));
        // With the database closed, the next search fails and shows one error.
        zdb::Database::instance().close();
        QTest::keyClick(child<QLineEdit>(&form, "Edit1"), Qt::Key_A);
        QCOMPARE(msgs.errors.size(), 1);
        // The same event is sent twice: the first plays the activation the closing message box
        // causes, which must not search; the second is a real one and fails again.
        QEvent activate(QEvent::WindowActivate);
        QApplication::sendEvent(&form, &activate);
        QCOMPARE(msgs.errors.size(), 1);
        QApplication::sendEvent(&form, &activate);
        QCOMPARE(msgs.errors.size(), 2);
    }

    // X500 has no barcode, and X900's only barcode is "0"; in both cases the code is what gets
    // entered.
    void chooseEntersTheRow_data() {
        QTest::addColumn<QString>("kod");
        QTest::addColumn<QString>("entered");
        QTest::newRow("barcode") << QStringLiteral("AB100") << QStringLiteral("8690001");
        QTest::newRow("no barcode: code") << QStringLiteral("X500") << QStringLiteral("X500");
        QTest::newRow("barcode 0: code") << QStringLiteral("X900") << QStringLiteral("X900");
    }
    void chooseEntersTheRow() {
        QFETCH(QString, kod);
        QFETCH(QString, entered);
        TillFixture t;
        TestDb db;
        seedCatalogue(db);
        t.create();
        child<QLineEdit>(BulForm1, "Edit4")->clear();
        child<QLineEdit>(BulForm1, "Edit1")->setText(kod);
        // chosenEntry gives the same text Sec1 will enter, before the choice is made.
        QCOMPARE(BulForm1->chosenEntry(), entered);
        BulForm1->show();
        // Choosing hides the find window and writes the entry into the sale screen's barcode box.
        BulForm1->Sec1();
        QVERIFY(!BulForm1->isVisible());
        QCOMPARE(child<QLineEdit>(BarkodForm1, "Edit1")->text(), entered);
        t.destroy(); // drops the barcode entry waiting for the event loop
    }

    void chooseOnAnotherPageEntersNothing() {
        TillFixture t;
        TestDb db;
        seedCatalogue(db);
        t.create();
        child<QLineEdit>(BulForm1, "Edit1")->setText(QStringLiteral("AB100"));
        // A new tab is added and made current, so the sale page TabSheet1 is no longer on screen.
        child<QTabWidget>(BarkodForm1, "PageControl1")
            ->setCurrentIndex(child<QTabWidget>(BarkodForm1, "PageControl1")->addTab(new QWidget, "X"));
        QVERIFY(child<QTabWidget>(BarkodForm1, "PageControl1")->currentWidget() !=
                child<QWidget>(BarkodForm1, "TabSheet1"));
        // With the sale page hidden, choosing leaves the barcode box empty.
        BulForm1->Sec1();
        QCOMPARE(child<QLineEdit>(BarkodForm1, "Edit1")->text(), QString());
    }

    // The hand-over runs the sale screen's barcode entry once the window is closed.
    void chooseAddsTheProductToTheReceipt() {
        TillFixture t;
        TestDb db;
        seedCatalogue(db);
        t.create();
        child<QLineEdit>(BulForm1, "Edit1")->setText(QStringLiteral("AB100"));
        BulForm1->Sec1();
        // The barcode entry runs later through the event loop, so QTRY_COMPARE waits for the
        // receipt line to appear.
        QTRY_COMPARE(BarkodForm1->receipt->rowCount(), 1);
        QCOMPARE(BarkodForm1->receipt->lines().first().kod, QStringLiteral("AB100"));
    }

    void deleteProduct_data() {
        QTest::addColumn<bool>("yes");
        QTest::newRow("yes deletes card, barcodes and prices") << true;
        QTest::newRow("no keeps everything") << false;
    }
    void deleteProduct() {
        QFETCH(bool, yes);
        MessagesScope scope;
        FakeMessages &msgs = scope.msgs;
        // The answer given to the delete question decides whether anything is deleted.
        msgs.answer = yes;
        TestDb db;
        seedCatalogue(db);
        db.exec(QStringLiteral(
            "INSERT INTO STKHAR (STKHARSTKKOD,STKHARMIKTAR,STKHARGCFLAG) VALUES ('X300',5,1)"));
        TBulForm1 form;
        child<QLineEdit>(&form, "Edit1")->setText(QStringLiteral("X300"));
        QCOMPARE(form.currentProduct().first, QStringLiteral("X300"));
        const int cards = count(QStringLiteral("SELECT COUNT(*) FROM STKKART"));
        // Asks exactly once, whatever the answer is.
        form.Sil1Click();
        QCOMPARE(msgs.questions, QStringList{QStringLiteral("Stok Kartı Silinecek Emin misiniz?")});
        const int gone = yes ? 1 : 0;
        // X300 has one card, two barcodes and three prices; "yes" removes all of them, and nothing
        // of any other product.
        QCOMPARE(count(QStringLiteral("SELECT COUNT(*) FROM STKKART WHERE STKKOD='X300'")), 1 - gone);
        QCOMPARE(count(QStringLiteral("SELECT COUNT(*) FROM STKBARKOD WHERE STKBARSTKKOD='X300'")),
                 2 - 2 * gone);
        QCOMPARE(count(QStringLiteral("SELECT COUNT(*) FROM STKFIYAT WHERE STKFIYSTKKOD='X300'")),
                 3 - 3 * gone);
        QCOMPARE(count(QStringLiteral("SELECT COUNT(*) FROM STKKART")), cards - gone);
        // The catalogue's barcodes are 6 in all: one each for AB100, X200, X400 and X900, and two
        // for X300.
        QCOMPARE(count(QStringLiteral("SELECT COUNT(*) FROM STKBARKOD")), 6 - 2 * gone);
        QCOMPARE(count(QStringLiteral("SELECT COUNT(*) FROM STKFIYAT")), 3 * cards - 3 * gone);
        // The stock movement of X300 stays either way.
        QCOMPARE(count(QStringLiteral("SELECT COUNT(*) FROM STKHAR WHERE STKHARSTKKOD='X300'")), 1);
        // The list is not refreshed: the row stays until the next search.
        QCOMPARE(form.currentProduct().first, QStringLiteral("X300"));
    }

    // P1 and P2 both start with price number 2 at 2.0. A refused entry leaves 2.0 in place.
    void priceChange_data() {
        QTest::addColumn<QString>("kod");
        QTest::addColumn<QString>("price");
        QTest::addColumn<bool>("stored");
        QTest::addColumn<double>("price2");
        QTest::newRow("stores price number 2")
            << QStringLiteral("P1") << QStringLiteral("12,50") << true << 12.5;
        // P3 was never created, so there is no row to update: it counts as stored, yet no price
        // changes.
        QTest::newRow("no price 2 row: nothing changes, no message")
            << QStringLiteral("P3") << QStringLiteral("12,50") << true << 2.0;
        QTest::newRow("not a number: message, stays open")
            << QStringLiteral("P1") << QStringLiteral("12,5a") << false << 2.0;
        QTest::newRow("negative price refused")
            << QStringLiteral("P1") << QStringLiteral("-5") << false << 2.0;
        QTest::newRow("zero price refused") << QStringLiteral("P1") << QStringLiteral("0") << false << 2.0;
        // Twenty digits are refused, while 9.999.999,99, with dots as thousands separators, is
        // still accepted.
        QTest::newRow("runaway price refused")
            << QStringLiteral("P1") << QStringLiteral("99999999999999999999") << false << 2.0;
        QTest::newRow("highest price stored")
            << QStringLiteral("P1") << QStringLiteral("9.999.999,99") << true << 9999999.99;
    }
    // Only two products are seeded here, not the catalogue.
    void priceChange() {
        QFETCH(QString, kod);
        QFETCH(QString, price);
        QFETCH(bool, stored);
        QFETCH(double, price2);
        MessagesScope scope;
        FakeMessages &msgs = scope.msgs;
        TestDb db;
        product(db, QStringLiteral("P1"), QStringLiteral("BİR"));
        product(db, QStringLiteral("P2"), QStringLiteral("İKİ"));
        TFiyatDegis1 dlg;
        dlg.show();
        child<QLineEdit>(&dlg, "cxTextEdit1")->setText(kod);
        child<CurrencyEdit>(&dlg, "cxCurrencyEdit1")->setText(price);
        // Return in the price box saves, as the OK button does.
        QTest::keyClick(child<CurrencyEdit>(&dlg, "cxCurrencyEdit1"), Qt::Key_Return);
        QCOMPARE(dlg.stored(), stored);
        QCOMPARE(dlg.isVisible(), !stored);
        // A refused entry brings exactly one message, either an info or an error; a stored one
        // brings none.
        QCOMPARE(msgs.infos.size() + msgs.errors.size(), stored ? 0 : 1);
        auto tutar = [](const QString &k, int no) {
            return zdb::Database::instance()
                .scalar(QStringLiteral(
                            "SELECT STKFIYTUTAR FROM STKFIYAT WHERE STKFIYSTKKOD=:pK AND STKFIYNO=:pNo"),
                        {{QStringLiteral("pK"), k}, {QStringLiteral("pNo"), no}})
                .toDouble();
        };
        // Only P1's price number 2 may change. The rows are still 6, three prices for each of the
        // two products.
        QCOMPARE(tutar(QStringLiteral("P1"), 2), price2);
        QCOMPARE(tutar(QStringLiteral("P1"), 1), 1.0);
        QCOMPARE(tutar(QStringLiteral("P1"), 3), 3.0);
        QCOMPARE(tutar(QStringLiteral("P2"), 2), 2.0);
        QCOMPARE(count(QStringLiteral("SELECT COUNT(*) FROM STKFIYAT")), 6);
    }

    void priceChangeDatabaseErrorKeepsTheDialogOpen() {
        MessagesScope scope;
        FakeMessages &msgs = scope.msgs;
        TestDb db;
        // With the price table gone, saving fails in the database rather than in the check of the
        // entry.
        db.exec(QStringLiteral("DROP TABLE STKFIYAT"));
        TFiyatDegis1 dlg;
        dlg.show();
        child<QLineEdit>(&dlg, "cxTextEdit1")->setText(QStringLiteral("P1"));
        child<CurrencyEdit>(&dlg, "cxCurrencyEdit1")->setText(QStringLiteral("5"));
        dlg.RzDialogButtons1ClickOk();
        QCOMPARE(msgs.errors.size(), 1);
        // The error text carries the database's message, which names the missing table.
        QVERIFY(msgs.errors.first().contains(QStringLiteral("STKFIYAT")));
        QVERIFY(dlg.isVisible());
        QVERIFY(!dlg.stored());
    }

    // Direction 1 reads Giren and 2 Çıkan; STKHARIADE 1 adds the İ- prefix.
    void history() {
        MessagesScope scope;
        FakeMessages &msgs = scope.msgs;
        TestDb db;
        db.exec(QStringList{
            QStringLiteral("INSERT INTO CARKART (CARKOD,CARUNVAN) VALUES ('320 01','TOPTANCI A.Ş.')"),
            QStringLiteral("INSERT INTO STKFIS (STKFISREFNO,STKFISEVRAKNO1) VALUES (7,'A-7')"),
            // tarih, refno, gc, iade, kayonc, miktar, tutar, isk1
            QStringLiteral(
                "INSERT INTO STKHAR (STKHARSTKKOD,STKHARTAR,STKHARREFNO,STKHARGCFLAG,STKHARIADE,"
                "STKHARKAYONC,STKHARMIKTAR,STKHARTUTAR,STKHARISKYTUT1,STKHARCARKOD,STKHARANADEPO) VALUES "
                "('P1','2026-03-02',9,2,1,0,1,10,0,'',''),"
                "('P1','2026-03-01',8,2,0,2,2,30,0,'',''),"
                "('P1','2026-03-01',7,1,0,1,3,100,10,'320 01','Merkez Depo'),"
                "('P1','2026-03-02',4,1,1,0,1,10,0,'',''),"
                "('P1','2026-03-03',5,2,0,0,0,0,0,'',''),"
                "('P2','2026-03-01',6,1,0,0,1,10,0,'','')")});
        TStokHar1 har;
        QAbstractItemModelTester tester(har.model());
        har.showHistory(QStringLiteral("P1"));
        QVERIFY(msgs.errors.isEmpty());
        QVERIFY(har.isVisible());
        const QAbstractItemModel *m = har.model();
        // All five of P1's movements are listed, and P2's one is not. They come by date: on
        // 2026-03-01 ref 7 before ref 8, on 2026-03-02 ref 4 before ref 9, then ref 5 last.
        QCOMPARE(m->rowCount(), 5);
        QStringList directions;
        for (int r = 0; r < m->rowCount(); ++r) {
            directions << displayed(m, r, QStringLiteral("1:G/2:Ç"));
        }
        QCOMPARE(directions,
                 (QStringList{QStringLiteral("Giren"), QStringLiteral("Çıkan"), QStringLiteral("İ-Giren"),
                              QStringLiteral("İ-Çıkan"), QStringLiteral("Çıkan")}));
        // Net of the line discounts.
        QCOMPARE(displayed(m, 0, QStringLiteral("Fiyat")), QStringLiteral("30,00"));
        // Ref 7: a total of 100 with a discount of 10 over 3 pieces gives a price of 90 / 3 =
        // 30,00 and a total of 90,00.
        QCOMPARE(displayed(m, 0, QStringLiteral("Tutar")), QStringLiteral("90,00"));
        QCOMPARE(displayed(m, 0, QStringLiteral("Cari Ünvanı")), QStringLiteral("TOPTANCI A.Ş."));
        QCOMPARE(displayed(m, 0, QStringLiteral("Evrak No 1")), QStringLiteral("A-7"));
        // Dates are shown as day.month.year.
        QCOMPARE(displayed(m, 0, QStringLiteral("Tarih")), QStringLiteral("01.03.2026"));
        // A movement of quantity 0 has no unit price.
        QCOMPARE(displayed(m, 4, QStringLiteral("Fiyat")), QString());
        // Ref 5 has quantity 0, so there is nothing to divide by and no price is shown.
        QCOMPARE(displayed(m, 4, QStringLiteral("Miktar")), QStringLiteral("0"));
    }

    // The history button of the price dialog lists the product named in the hint, in a
    // window that can be used while the dialog waits modally.
    void historyWhileThePriceDialogWaits() {
        TillFixture t;
        TestDb db;
        db.exec(QStringLiteral(
            "INSERT INTO STKHAR (STKHARSTKKOD,STKHARTAR,STKHARREFNO,STKHARGCFLAG,STKHARMIKTAR) "
            "VALUES ('P1','2026-03-01',1,1,5),('P1','2026-03-02',2,2,1),('P2','2026-03-01',3,1,1)"));
        t.create();
        // The history button reads the product code from this tooltip, so the list is for P1.
        child<QLineEdit>(FiyatGir1, "cxTextEdit1")->setToolTip(QStringLiteral("P1"));
        int rows = -1;
        int clickedRow = -1;
        // The lambda runs only once exec() below has started its modal loop; it ends that loop
        // itself through OK.
        QTimer::singleShot(0, [&] {
            QTest::mouseClick(child<QToolButton>(FiyatGir1, "SpeedButton1"), Qt::LeftButton);
            auto *grid = StokHar1->findChild<QTableView *>(QStringLiteral("cxGrid1DBTableView1"));
            rows = grid->model()->rowCount();
            // P1 has two movements. A click counts only if the window system delivers it to the
            // history window while the dialog is modal.
            if (QTest::qWaitForWindowExposed(StokHar1) && rows > 1) {
                // Through the window system, where a blocked window drops the click.
                const QPoint p = grid->visualRect(grid->model()->index(1, 0)).center();
                QTest::mouseClick(StokHar1->windowHandle(), Qt::LeftButton, {},
                                  grid->viewport()->mapTo(StokHar1, p));
                clickedRow = grid->currentIndex().row();
            }
            StokHar1->close();
            // Ends exec() so that the checks below run.
            FiyatGir1->RzDialogButtons1ClickOk();
        });
        FiyatGir1->exec();
        QCOMPARE(rows, 2);
        QCOMPARE(clickedRow, 1);
    }

    void priceEntryKeys() {
        // The title names the product the way the caller sets it before showing the dialog.
        TFiyatGir1 dlg;
        dlg.setWindowTitle(QStringLiteral("K1 Ürün Detayları"));
        child<CurrencyEdit>(&dlg, "cxCurrencyEdit1")->clear();
        dlg.show();
        QVERIFY(QTest::qWaitForWindowActive(&dlg));
        QVERIFY(child<QDoubleSpinBox>(&dlg, "cxSpinEdit1")->hasFocus());
        QCOMPARE(child<QDoubleSpinBox>(&dlg, "cxSpinEdit1")->value(), 1.0);
        child<QDoubleSpinBox>(&dlg, "cxSpinEdit1")->setValue(2.5);
        // Return in the quantity box moves on to the price instead of closing the dialog.
        QTest::keyClick(child<QDoubleSpinBox>(&dlg, "cxSpinEdit1"), Qt::Key_Return);
        QVERIFY(dlg.isVisible());
        QVERIFY(child<CurrencyEdit>(&dlg, "cxCurrencyEdit1")->hasFocus());
        QTest::keyClicks(child<CurrencyEdit>(&dlg, "cxCurrencyEdit1"), QStringLiteral("7,25"));
        QTest::keyClick(child<CurrencyEdit>(&dlg, "cxCurrencyEdit1"), Qt::Key_Return);
        QVERIFY(!dlg.isVisible());
        QCOMPARE(dlg.result(), int(QDialog::Accepted));
        // Accepting with Return leaves "Ok" as the window title.
        QCOMPARE(dlg.windowTitle(), QStringLiteral("Ok"));
        QCOMPARE(child<CurrencyEdit>(&dlg, "cxCurrencyEdit1")->value(), 7.25);
        QCOMPARE(child<QDoubleSpinBox>(&dlg, "cxSpinEdit1")->value(), 2.5);
    }

    // On a touch screen the login keypad is the keyboard: a key on it hides the error line
    // just as typing does.
    void loginKeypadHidesTheErrorLine() {
        TillFixture t;
        t.start();
        // A single animation step, with the keypad's opening so the clicks find the buttons.
        Kasiyer1->setAnimationSteps(1);
        Kasiyer1->show();
        QVERIFY(QTest::qWaitForWindowActive(Kasiyer1));
        child<QComboBox>(Kasiyer1, "cxComboBox1")->setCurrentText(QStringLiteral("KASIYER1"));
        // Clicks through the dialog's window, on whatever lies under each button's middle.
        auto click = [](QWidget *w) {
            const QPoint p = w->mapTo(Kasiyer1, w->rect().center());
            QWidget *under = Kasiyer1->childAt(p);
            QTest::mouseClick(Kasiyer1->windowHandle(), Qt::LeftButton, Qt::NoModifier, p);
            return under;
        };
        QCOMPARE(click(child<QToolButton>(Kasiyer1, "SpeedButton1")),
                 child<QToolButton>(Kasiyer1, "SpeedButton1"));
        QVERIFY(Kasiyer1->keypadOpen());
        QCOMPARE(click(child<QPushButton>(Kasiyer1, "RzBitBtn7")),
                 child<QPushButton>(Kasiyer1, "RzBitBtn7")); // "7"
        QCOMPARE(click(child<QPushButton>(Kasiyer1, "RzBitBtn2")),
                 child<QPushButton>(Kasiyer1, "RzBitBtn2")); // "Giriş" with a wrong password
        // A wrong password shows the error line.
        QVERIFY(!child<QLabel>(Kasiyer1, "RzLabel1")->isHidden());
        QCOMPARE(click(child<QPushButton>(Kasiyer1, "RzBitBtn10")),
                 child<QPushButton>(Kasiyer1, "RzBitBtn10")); // "1"
        QVERIFY(child<QLabel>(Kasiyer1, "RzLabel1")->isHidden());
        // The wrong "7" went with the failed try.
        QCOMPARE(child<QLineEdit>(Kasiyer1, "cxTextEdit1")->text(), QStringLiteral("1"));
        // Logging in again with "1" also fails, and the error line comes back.
        QCOMPARE(click(child<QPushButton>(Kasiyer1, "RzBitBtn2")), child<QPushButton>(Kasiyer1, "RzBitBtn2"));
        QVERIFY(!child<QLabel>(Kasiyer1, "RzLabel1")->isHidden());
        QCOMPARE(click(child<QPushButton>(Kasiyer1, "RzBitBtn13")),
                 child<QPushButton>(Kasiyer1, "RzBitBtn13")); // "Sil"
        // "Sil" clears the typed text and hides the error line as well.
        QVERIFY(child<QLabel>(Kasiyer1, "RzLabel1")->isHidden());
        QVERIFY(child<QLineEdit>(Kasiyer1, "cxTextEdit1")->text().isEmpty());
        Kasiyer1->hide();
    }

    void calculatorFillsThePrice_data() {
        QTest::addColumn<QString>("sum");
        QTest::addColumn<QString>("price");
        // 12,5 × 3 = 37,5, shown with two decimals as 37,50.
        QTest::newRow("product") << QStringLiteral("12,5*3") << QStringLiteral("37,50");
        // (1+2)*4 − 10/4 = 12 − 2,5 = 9,50.
        QTest::newRow("precedence and parentheses")
            << QStringLiteral("(1+2)*4-10/4") << QStringLiteral("9,50");
        // The dot separates thousands, so 1.000 + 0,5 = 1.000,50.
        QTest::newRow("thousands") << QStringLiteral("1.000+0,5") << QStringLiteral("1.000,50");
        // Division by zero gives no result: the price keeps its 1,00 and an info message is shown.
        QTest::newRow("not a sum leaves the price") << QStringLiteral("5/0") << QStringLiteral("1,00");
    }
    void calculatorFillsThePrice() {
        QFETCH(QString, sum);
        QFETCH(QString, price);
        MessagesScope scope;
        TFiyatGir1 gir;
        TFiyatDegis1 degis;
        // Both dialogs get the same calculator and price box, checked one after the other.
        for (auto [calc, target] :
             {std::pair{child<CalcEdit>(&gir, "cxCalcEdit1"), child<CurrencyEdit>(&gir, "cxCurrencyEdit1")},
              std::pair{child<CalcEdit>(&degis, "cxCalcEdit1"),
                        child<CurrencyEdit>(&degis, "cxCurrencyEdit1")}}) {
            target->setText(QStringLiteral("1,00"));
            calc->setText(sum);
            QTest::keyClick(calc, Qt::Key_Return);
            QCOMPARE(target->text(), price);
        }
        // A sum that fails shows one info message per dialog, so two in all.
        QCOMPARE(scope.msgs.infos.size(), price == QStringLiteral("1,00") ? 2 : 0);
    }
};

ZTEST(TestSaleDialogs)
#include "tst_saledialogs.moc"
