// The three report windows driven as a manager does: opened from the "Rapor" menu, filters
// set with the keyboard and the mouse, "Rapor" clicked, the preview's "PDF Kaydet"
// clicked, and the PDF read back.
#include "Database.h"
#include "Forms.h"
#include "Posting.h"
#include "ReportPreview.h"
#include "TBarkodForm1.h"
#include "TDepartmanRap1.h"
#include "TGunlukHesap1.h"
#include "TGunlukSatis1.h"
#include "TParamForm1.h"
#include "TemplateDesigner.h"
#include "TemplateFolder.h"
#include "guitest.h"
#include "tillfixture.h"
#include "ztest.h"

#include <QAbstractItemView>
#include <QDateEdit>
#include <QMenu>
#include <QMenuBar>
#include <QElapsedTimer>
#include <QProcess>
#include <QPushButton>
#include <QTimeEdit>
#include <QToolButton>

namespace {
// The day every receipt below is posted on; the report windows open on today's date, so each test
// has to type this day in before any sale shows.
const QDate kDay(2020, 3, 14);

// Shorthand for the single database instance, so the helpers and initTestCase write where the
// report windows later read.
zdb::Database &db() {
    return zdb::Database::instance();
}

// Adds a stock card with unit ADET; kdvNo goes into STKGENKDVNO as the VAT section number, which
// is what the department report groups by.
void addProduct(const QString &kod, const QString &ad, int kdvNo) {
    db().exec(
        QStringLiteral(
            "INSERT INTO STKKART (STKKOD,STKCINSI,STKBIRIM,STKGENKDVNO) VALUES (:pKod,:pAd,'ADET',:pNo)"),
        {{QStringLiteral("pKod"), kod}, {QStringLiteral("pAd"), ad}, {QStringLiteral("pNo"), kdvNo}});
}

// One receipt line at unit ADET and VAT rate 10, worth q * p before totals, so line("RK1", ..., 2,
// 10) is 20.
zcore::SaleLine line(const char *kod, const char *ad, double q, double p) {
    zcore::SaleLine l;
    l.kod = QString::fromUtf8(kod);
    l.aciklama = QString::fromUtf8(ad);
    l.miktar = q;
    l.birim = QStringLiteral("ADET");
    l.kdv = 10;
    l.fiyat = p;
    return l;
}

// A cash sale of 14 March 2020 by kasiyer at the given time: grand total 10 * q + 25.
void postSale(const char *kasiyer, QTime at, double q, bool iade = false) {
    // A return is built by salesReturn and a sale by sale, but both get the same lines, so a
    // return with q = 1 carries 35,00 just as sale A does.
    zposting::Receipt r = iade ? zposting::Receipt::salesReturn(4) : zposting::Receipt::sale(11);
    r.lines = {line("RK1", "KUZU PİRZOLA", q, 10), line("RK2", "ŞEKER 1 KG", 1, 25)};
    // Totals are recomputed from these lines, so with q = 2 the grand total is 2 * 10 + 25 = 45.
    r.totals = zcore::toplamHesapla(r.lines, true, {});
    // The same account code that initTestCase puts into ParamForm1's cxComboBox3.
    r.customer = *zposting::findAccountByCode(QStringLiteral("120 0001"));
    r.depo = QStringLiteral("Merkez Depo");
    r.kasiyer = QString::fromUtf8(kasiyer);
    // The time of day is what the daily sales window's time filters compare against.
    r.zaman = QDateTime(kDay, at);
    zposting::postReceipt(r);
}

// Goes through BarkodForm1's Rapor1 menu as a user does, not by triggering the action directly.
void openFromMenu(QAction *entry) {
    clickMenu({child<QMenu>(BarkodForm1, "Rapor1")}, entry);
}

// Replaces the field's whole text. Ctrl+A selects what is already there, and each character goes
// as a text key event to whichever widget has the focus.
void typeInto(QWidget *w, const QString &text) {
    click(w);
    QTest::keyClick(w, Qt::Key_A, Qt::ControlModifier);
    for (const QChar ch : text) {
        QTest::sendKeyEvent(QTest::Click, QApplication::focusWidget(), Qt::Key_unknown, QString(ch),
                            Qt::NoModifier);
    }
}

// Digits into a date or time box as a user types them: the box entered with Tab has its
// first section selected, and each full section moves on to the next.
void typeDigits(QDateTimeEdit *box, const char *digits) {
    // Clicks 8 px in from the left so the box takes the focus with the click landing on its first
    // section.
    clickAt(box, QPoint(8, box->height() / 2));
    QCOMPARE(QApplication::focusWidget(), box);
    // Backtab leaves the box and Tab enters it again, which selects the first section. Typing then
    // starts there and not where the click put the cursor.
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Backtab);
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
    QCOMPARE(QApplication::focusWidget(), box);
    QTest::keyClicks(box, QLatin1String(digits));
}

// Eight digits per box fill day, month and year in turn. The checks make a typing slip fail here
// and not show up later as an empty report.
void setDay(QDateEdit *from, QDateEdit *to) {
    typeDigits(from, "14032020");
    typeDigits(to, "14032020");
    QCOMPARE(from->date(), kDay);
    QCOMPARE(to->date(), kDay);
}

// Picks an entry by opening the popup and clicking its row, as a user would, rather than setting
// the index.
void chooseEntry(QComboBox *box, const QString &text) {
    click(box);
    QAbstractItemView *list = box->view();
    QTRY_VERIFY(list->isVisible());
    // The list ignores a release that comes sooner than a double click after it opened.
    QTest::qWait(QApplication::doubleClickInterval() + 50);
    // findText gives -1 when the text is absent; the message then names the missing entry.
    const int row = box->findText(text);
    QVERIFY2(row >= 0, qPrintable(text));
    // visualRect is in the viewport's coordinates, so the click goes to the viewport at the row's
    // centre.
    clickAt(list->viewport(), list->visualRect(box->model()->index(row, 0)).center());
    // The popup closes once the entry is chosen; waiting for that before the combo's current text
    // is compared.
    QTRY_VERIFY(!list->isVisible());
    QCOMPARE(box->currentText(), text);
}

// A report window holds its preview as a child named ReportPreview. This returns null when none is
// open, which is how callers see it has gone.
ReportPreview *preview(QWidget *window) {
    return window->findChild<ReportPreview *>(QStringLiteral("ReportPreview"));
}

// The preview's "Kapat", as the user leaves it to change the filters.
void closePreview(QWidget *window) {
    ReportPreview *p = preview(window);
    QVERIFY(p);
    auto *button = p->findChild<QWidget *>(QStringLiteral("KapatDugme"));
    QVERIFY(button);
    click(button);
    // preview() searches the children, so this waits until the preview object is destroyed, not
    // merely hidden.
    QTRY_VERIFY(!preview(window));
    // What a window manager does when a window closes: the one below gets the keyboard.
    window->activateWindow();
    QTRY_COMPARE(QApplication::activeWindow(), window);
}

// The preview's "PDF Kaydet" clicked, the file read back as text.
QString pdfText(ReportPreview *p, const QString &path) {
    // The chooser answers path without showing a dialog. It is cleared right after the click so no
    // later save gets this path.
    reports::setSavePathChooser(
        [path](QWidget *, const QString &, const QString &, const QString &) { return path; });
    auto *button = p->findChild<QWidget *>(QStringLiteral("PdfKaydetDugme"));
    if (!button) {
        return QStringLiteral("no PDF button");
    }
    click(button);
    reports::setSavePathChooser(nullptr);
    // Written by a worker thread: done when the preview is no longer busy.
    QElapsedTimer waited;
    waited.start();
    // Polls for up to 30 seconds. On a timeout it goes on anyway, so a stuck export shows up as
    // missing text in the caller's checks.
    while (p->busy() && waited.elapsed() < 30000) {
        QTest::qWait(10);
    }
    QProcess pdftotext;
    // -layout keeps each table row on one line, which lets the tests match a label and its amount
    // with one regular expression.
    pdftotext.start(QStringLiteral("pdftotext"), {QStringLiteral("-layout"), path, QStringLiteral("-")});
    // On a timeout the returned marker text fails every content check.
    if (!pdftotext.waitForFinished(20000)) {
        return QStringLiteral("pdftotext did not finish");
    }
    return QString::fromUtf8(pdftotext.readAllStandardOutput());
}
} // namespace

// The four receipts are posted once for the whole class, so each test's expected totals rest on
// initTestCase. ParamForm1's Cari Kod must be back at 120 0001 when a test ends.
class TestReportWindows : public QObject {
    Q_OBJECT
    TillFixture *m_till = nullptr;

    // Deletes every preview, whether it is top-level or still a child of a report dialog, and
    // hides the three dialogs, so preview() finds nothing at the next start.
    void closePreviews() {
        for (QWidget *w : QApplication::topLevelWidgets()) {
            if (auto *p = qobject_cast<ReportPreview *>(w)) {
                delete p;
            }
        }
        // The cast lets one initializer list hold the three different window types.
        for (QDialog *d : {static_cast<QDialog *>(GunlukSatis1), static_cast<QDialog *>(GunlukHesap1),
                           static_cast<QDialog *>(DepartmanRap1)}) {
            for (ReportPreview *p : d->findChildren<ReportPreview *>()) {
                delete p;
            }
            d->hide();
        }
    }

private slots:
    void initTestCase() {
        // Created once and deleted in cleanupTestCase; every test shares its database and windows.
        m_till = new TillFixture;
        m_till->start();
        QVERIFY(BarkodForm1->started());
        // The templates of this source tree, whatever the program carries.
        QVERIFY(zcore::prepareTemplateFolder(m_till->dir(), {QStringLiteral(FRF_DIR)}));
        // A VAT section listed fourth whose number is 9: the report must use the 9.
        db().exec(QStringLiteral("INSERT INTO VIRIZ_ODOZIZE8.dbo.KDVKISIM "
                                 "(KDVKISNO,KDVKISORAN,KDVKISACIKLAMA) VALUES (9,1,'KASAP')"));
        // RK1 goes in section 9 and RK2 in section 4, so the KASAP department report can hold RK1
        // only.
        addProduct(QStringLiteral("RK1"), QStringLiteral("KUZU PİRZOLA"), 9);
        addProduct(QStringLiteral("RK2"), QStringLiteral("ŞEKER 1 KG"), 4);
        // Salesperson codes; the receipts below are by A, AB and B.
        db().exec(
            QStringLiteral("INSERT INTO SATPLSKART (SATPLSKOD,SATPLSADI) VALUES ('AB','A B'),('B','B')"));
        // Sales of 35, 45 and 55 make 135 in cash, and the return at 13:00 is 35. dailyAccount
        // checks these and the net of 100.
        postSale("A", QTime(9, 15), 1);   // 35,00
        postSale("AB", QTime(12, 40), 2); // 45,00
        postSale("B", QTime(18, 5), 3);   // 55,00
        postSale("AB", QTime(13, 0), 1, true);
        // dailyAccount clears this Cari Kod for one run and sets it back.
        child<QComboBox>(ParamForm1, "cxComboBox3")->setCurrentText(QStringLiteral("120 0001"));
        BarkodForm1->show();
        BarkodForm1->activateWindow();
        // The Rapor menu is clicked on BarkodForm1, so it has to be shown and active.
        QVERIFY(QTest::qWaitForWindowActive(BarkodForm1));
    }
    void cleanupTestCase() {
        closePreviews();
        delete m_till;
    }
    void init() {
        m_till->msgs.clear();
        // Each test starts with BarkodForm1 active, so the menu click reaches it and not a window
        // left over from the previous test.
        BarkodForm1->activateWindow();
        QVERIFY(QTest::qWaitFor([] { return QApplication::activeWindow() == BarkodForm1; }));
    }
    void cleanup() { closePreviews(); }

    void dailySales() {
        openFromMenu(child<QAction>(BarkodForm1, "GnlkSatlar1"));
        QTRY_VERIFY(GunlukSatis1->isVisible());
        QVERIFY(QTest::qWaitFor([] { return QApplication::activeWindow() == GunlukSatis1; }));
        QVERIFY(!GunlukSatis1->isModal());
        // The window opens on today's date; setDay moves it to the receipts' day.
        QCOMPARE(child<QDateEdit>(GunlukSatis1, "cxDateEdit1")->date(), QDate::currentDate());
        setDay(child<QDateEdit>(GunlukSatis1, "cxDateEdit1"), child<QDateEdit>(GunlukSatis1, "cxDateEdit2"));
        // Salesperson "A" also means "AB"; the end time 00:00 keeps the start time unused.
        typeDigits(child<QTimeEdit>(GunlukSatis1, "cxTimeEdit1"), "1200");
        QCOMPARE(child<QTimeEdit>(GunlukSatis1, "cxTimeEdit1")->time(), QTime(12, 0));
        // The box is editable and is typed into. "A" also takes in AB, which leaves sale A (35)
        // and sale AB (45).
        typeInto(child<QComboBox>(GunlukSatis1, "cxComboBox2")->lineEdit(), QStringLiteral("A"));
        typeInto(child<QLineEdit>(GunlukSatis1, "cxTextEdit1"), QStringLiteral("kuzu"));
        // Ok builds the report. A failure would come through the till's message collector, which
        // is checked right after.
        click(child<QDialogButtonBox>(GunlukSatis1, "RzDialogButtons1")->button(QDialogButtonBox::Ok));
        QVERIFY2(m_till->msgs.errors.isEmpty(), qPrintable(m_till->msgs.errors.join(QLatin1Char('\n'))));
        ReportPreview *p = preview(GunlukSatis1);
        QVERIFY(p);
        QTRY_VERIFY(p->isVisible());
        QCOMPARE(p->windowTitle(), QStringLiteral("Korvel Perakende Satış Fişi"));
        QVERIFY(p->pageCount() >= 1);
        const QString text = pdfText(p, m_till->dir() + QStringLiteral("/satis.pdf"));
        QVERIFY2(text.contains(QStringLiteral("Günlük Satışlar")), qPrintable(text));
        QVERIFY(text.contains(QStringLiteral("14.03.2020")));
        QVERIFY(text.contains(QStringLiteral("KUZU PİRZOLA")));
        QVERIFY(!text.contains(QStringLiteral("ŞEKER"))); // the name filter drops lines only
        QVERIFY(text.contains(QStringLiteral("35,00")));
        QVERIFY(text.contains(QStringLiteral("45,00")));
        QVERIFY(!text.contains(QStringLiteral("55,00"))); // salesperson B
        QVERIFY(text.contains(QStringLiteral("80,00")));  // 35 + 45
        closePreview(GunlukSatis1);

        // Returns of that day by the same salesperson, between 12:00 and 13:00.
        // The kind with the keyboard: back from the product name box to it, one down.
        click(child<QLineEdit>(GunlukSatis1, "cxTextEdit1"));
        QCOMPARE(QApplication::focusWidget(), child<QLineEdit>(GunlukSatis1, "cxTextEdit1"));
        // Backtab from the product name box lands on the kind box; one Down switches it to İADE.
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Backtab);
        QCOMPARE(QApplication::focusWidget(), child<QComboBox>(GunlukSatis1, "cxComboBox1"));
        QTest::keyClick(child<QComboBox>(GunlukSatis1, "cxComboBox1"), Qt::Key_Down);
        QCOMPARE(child<QComboBox>(GunlukSatis1, "cxComboBox1")->currentText(), QStringLiteral("İADE"));
        // An end time of 13:00 takes in AB's return at 13:00. The 12:00 start time stays from
        // before.
        typeDigits(child<QTimeEdit>(GunlukSatis1, "cxTimeEdit2"), "1300");
        click(child<QDialogButtonBox>(GunlukSatis1, "RzDialogButtons1")->button(QDialogButtonBox::Ok));
        closePreview(GunlukSatis1);
        // 12:59 leaves out the 13:00 return, so nothing is found: an info message comes instead of
        // a preview.
        typeDigits(child<QTimeEdit>(GunlukSatis1, "cxTimeEdit2"), "1259");
        click(child<QDialogButtonBox>(GunlukSatis1, "RzDialogButtons1")->button(QDialogButtonBox::Ok));
        QCOMPARE(m_till->msgs.infos, QStringList{QStringLiteral("Hareket Bulunamadı!")});
        QVERIFY(!preview(GunlukSatis1));
    }

    void dailyAccount() {
        openFromMenu(child<QAction>(BarkodForm1, "GnlkHesap1"));
        QTRY_VERIFY(GunlukHesap1->isVisible());
        QVERIFY(QTest::qWaitFor([] { return QApplication::activeWindow() == GunlukHesap1; }));
        setDay(child<QDateEdit>(GunlukHesap1, "cxDateEdit1"), child<QDateEdit>(GunlukHesap1, "cxDateEdit2"));
        click(child<QDialogButtonBox>(GunlukHesap1, "RzDialogButtons1")->button(QDialogButtonBox::Ok));
        QVERIFY2(m_till->msgs.errors.isEmpty(), qPrintable(m_till->msgs.errors.join(QLatin1Char('\n'))));
        ReportPreview *p = preview(GunlukHesap1);
        QVERIFY(p);
        QCOMPARE(p->windowTitle(), QStringLiteral("Günlük Hesap"));
        const QString text = pdfText(p, m_till->dir() + QStringLiteral("/hesap.pdf"));
        // 135 = 35 + 45 + 55. Further down, the returns are 35 and the net is 135 - 35 = 100.
        QVERIFY2(text.contains(QRegularExpression(QStringLiteral("Nakit satışlar\\s+135,00"))),
                 qPrintable(text));
        QVERIFY(text.contains(QRegularExpression(QStringLiteral("İadeler\\s+35,00"))));
        QVERIFY(text.contains(QRegularExpression(QStringLiteral("Net \\(satış - iade\\)\\s+100,00"))));
        // Closing the window and reporting again: the temporary table is made anew.
        closePreview(GunlukHesap1);
        // Cancel hides the dialog, so opening it from the menu again goes through its opening
        // path, which puts today's date back, as checked below.
        click(child<QDialogButtonBox>(GunlukHesap1, "RzDialogButtons1")->button(QDialogButtonBox::Cancel));
        QTRY_VERIFY(!GunlukHesap1->isVisible());
        openFromMenu(child<QAction>(BarkodForm1, "GnlkHesap1"));
        QTRY_VERIFY(GunlukHesap1->isVisible());
        QVERIFY(QTest::qWaitFor([] { return QApplication::activeWindow() == GunlukHesap1; }));
        QCOMPARE(child<QDateEdit>(GunlukHesap1, "cxDateEdit1")->date(), QDate::currentDate());
        // A new till's empty "Cari Kod": the sales went to the first account, and they are
        // still cash sales.
        child<QComboBox>(ParamForm1, "cxComboBox3")->setCurrentText(QString());
        setDay(child<QDateEdit>(GunlukHesap1, "cxDateEdit1"), child<QDateEdit>(GunlukHesap1, "cxDateEdit2"));
        click(child<QDialogButtonBox>(GunlukHesap1, "RzDialogButtons1")->button(QDialogButtonBox::Ok));
        // Put back at once, before any check can end the test early, so later tests see the
        // account again.
        child<QComboBox>(ParamForm1, "cxComboBox3")->setCurrentText(QStringLiteral("120 0001"));
        QVERIFY2(m_till->msgs.errors.isEmpty(), qPrintable(m_till->msgs.errors.join(QLatin1Char('\n'))));
        QVERIFY(preview(GunlukHesap1));
        const QString again = pdfText(preview(GunlukHesap1), m_till->dir() + QStringLiteral("/hesap2.pdf"));
        QVERIFY2(again.contains(QRegularExpression(QStringLiteral("Nakit satışlar\\s+135,00"))),
                 qPrintable(again));
    }

    void departments() {
        openFromMenu(child<QAction>(BarkodForm1, "DepartmanRapMenu1"));
        QTRY_VERIFY(DepartmanRap1->isVisible());
        QVERIFY(QTest::qWaitFor([] { return QApplication::activeWindow() == DepartmanRap1; }));
        // The department box starts empty. Entry 3 is the section listed fourth, whose number is
        // 9.
        QCOMPARE(child<QComboBox>(DepartmanRap1, "cxComboBox1")->currentText(), QString());
        QCOMPARE(child<QComboBox>(DepartmanRap1, "cxComboBox1")->itemText(3), QStringLiteral("9-KASAP"));
        setDay(child<QDateEdit>(DepartmanRap1, "cxDateEdit1"),
               child<QDateEdit>(DepartmanRap1, "cxDateEdit2"));
        // Chosen with the mouse, through the popup.
        chooseEntry(child<QComboBox>(DepartmanRap1, "cxComboBox1"), QStringLiteral("9-KASAP"));
        click(child<QDialogButtonBox>(DepartmanRap1, "RzDialogButtons1")->button(QDialogButtonBox::Ok));
        QVERIFY2(m_till->msgs.errors.isEmpty(), qPrintable(m_till->msgs.errors.join(QLatin1Char('\n'))));
        ReportPreview *p = preview(DepartmanRap1);
        QVERIFY(p);
        QCOMPARE(p->windowTitle(), QStringLiteral("Departman Raporu"));
        const QString text = pdfText(p, m_till->dir() + QStringLiteral("/departman.pdf"));
        // Sales 1, 2 and 3 of RK1 at 10,00: 60,00 (the return is not a retail line).
        QVERIFY2(text.contains(QRegularExpression(QStringLiteral("9\\s+KASAP\\s+\\S+\\s+60,00"))),
                 qPrintable(text));
        // RK2 is in section 4, so it has no place in the KASAP report.
        QVERIFY(!text.contains(QStringLiteral("ŞEKER")));
        QVERIFY(text.contains(QStringLiteral("9-KASAP")));
    }

    // The template commands of "Ayarlar ▸ Yazıcı" open the designer on the report's
    // template with data of the report's shape.
    void templateCommandsOpenTheDesigner() {
        // The three template commands, one after another, each opened through the Ayarlar and
        // Yazıcı menus.
        for (QAction *a :
             {child<QAction>(BarkodForm1, "SatrDzenle1"), child<QAction>(BarkodForm1, "HesapRapDzenle1"),
              child<QAction>(BarkodForm1, "DepartmanRapDzenle1")}) {
            // The designer becomes a child of BarkodForm1, so the new one is found as the
            // difference from this list.
            const auto before = BarkodForm1->findChildren<TemplateDesigner *>();
            clickMenu({child<QMenu>(BarkodForm1, "Ayarlar1"), child<QMenu>(BarkodForm1, "Yazc1")}, a);
            QVERIFY2(m_till->msgs.errors.isEmpty(), qPrintable(m_till->msgs.errors.join(QLatin1Char('\n'))));
            const auto after = BarkodForm1->findChildren<TemplateDesigner *>();
            // Each command adds exactly one designer.
            QCOMPARE(after.size(), before.size() + 1);
            TemplateDesigner *d = nullptr;
            for (TemplateDesigner *t : after) {
                if (!before.contains(t)) {
                    d = t;
                }
            }
            QVERIFY(d);
            QTRY_VERIFY(d->isVisible());
            QCOMPARE(d->problem(), QString()); // the shipped template fits the sample
            // Deleted so that the next command's count starts from the same set.
            delete d;
        }
    }
};

ZTEST(TestReportWindows)
#include "tst_reportwindows.moc"
