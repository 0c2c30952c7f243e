/*
 * Drives the till's receipt printing through its real windows and checks what comes out. The
 * fixture is started once. Before each test, `init` points the `ZADORUVO_YAZICI_PDF` variable at a
 * temporary folder, so each print lands there as a PDF, and `pdftotext` turns that PDF into text
 * for the checks. Sales are made either by keys at the till (F2, F12, Ctrl+B/G) or by
 * `postElsewhere`, which writes straight to the database as another till would. The tests share
 * one till, one database and one PDF folder, so each one counts the PDFs before its trigger and
 * waits for one more.
 */
#include "Checkout.h"
#include "Database.h"
#include "Forms.h"
#include "Posting.h"
#include "ReceiptModel.h"
#include "ReceiptPrint.h"
#include "ReceiptTotals.h"
#include "TBarkodForm1.h"
#include "TParamForm1.h"
#include "TemplateDesigner.h"
#include "THareketForm1.h"
#include "guitest.h"
#include "tillfixture.h"
#include "ztest.h"

#include <QDirIterator>
#include <QElapsedTimer>
#include <QMenuBar>
#include <QPlainTextEdit>
#include <QPrinterInfo>
#include <QProcess>
#include <QPushButton>
#include <QStatusBar>
#include <QTextBlock>
#include <QTimer>

namespace {
// Shorthand for the single database object shared with the till under test.
zdb::Database &db() {
    return zdb::Database::instance();
}

// Account code that `init` puts in the till's `cxComboBox3` and that `postElsewhere` uses by
// default; the receipt checks treat other codes as account sales.
const QString kRetail = QStringLiteral("120 0001");

// A sale posted the way another till posts it: straight into the database.
qint64 postElsewhere(const QString &kod, const QString &name, double qty, double price,
                     const QString &account = kRetail, double isk = 0) {
    // Builds one line and computes the totals with `toplamHesapla` before posting.
    // `findAccountByCode` is dereferenced without a check, so the account must exist in the seeded
    // data. The returned `fatRefNo` is the number the printed `Fiş No:` line is matched against.
    zposting::Receipt r = zposting::Receipt::sale(zposting::kPerakendeTipi);
    zcore::SaleLine l;
    l.kod = kod;
    l.aciklama = name;
    l.miktar = qty;
    l.birim = QStringLiteral("ADET");
    l.kdv = 8;
    l.fiyat = price;
    l.isk = isk;
    r.lines = {l};
    r.totals = zcore::toplamHesapla(r.lines, true, {});
    r.customer = *zposting::findAccountByCode(account);
    r.depo = ParamForm1->depo();
    r.kasiyer = QStringLiteral("KASIYER2");
    return zposting::postReceipt(r).fatRefNo;
}

// Focus goes to `Edit1` first so the scanned keystrokes reach the barcode box and not whatever
// widget last had focus.
void scanIntoBarcodeBox(const QString &barcode) {
    child<QLineEdit>(BarkodForm1, "Edit1")->setFocus();
    scan(barcode);
}

QString pdfText(const QString &pdf) {
    QProcess p;
    // `-layout` keeps columns on one line, which the regex checks such as `İADE TUTARI\s+62,50 TL`
    // rely on; `-` sends the text to standard output.
    p.start(QStringLiteral("pdftotext"), {QStringLiteral("-layout"), pdf, QStringLiteral("-")});
    // The wait is capped at 30 s. If the tool is missing or fails, the result is an empty string,
    // and every `contains` check then fails with the empty text shown.
    p.waitForFinished(30000);
    return QString::fromUtf8(p.readAllStandardOutput());
}

// The PDF files the till has "printed" so far, oldest first.
QStringList printed(const QString &folder) {
    // Returns full paths sorted by file name, and callers take `last()` as the newest print. Every
    // `*.pdf` in the folder is counted, including any file a test writes there itself.
    QStringList files = QDir(folder).entryList({QStringLiteral("*.pdf")}, QDir::Files, QDir::Name);
    for (QString &f : files) {
        f = QDir(folder).filePath(f);
    }
    return files;
}
} // namespace

// One till fixture for all tests, created in `initTestCase` and deleted in `cleanupTestCase`.
// `m_pdfs` is the folder the till prints into, removed with the test object.
class TestReceiptPrint : public QObject {
    Q_OBJECT
    TillFixture *m_till = nullptr;
    QTemporaryDir m_pdfs;

    // Waits for one more printed PDF and returns its text.
    QString nextPrint(int before, int timeoutMs = 5000) {
        // `before` must be counted before the key that triggers the print; counted afterwards, a
        // fast print would already be included and the wait would time out. On timeout the marker
        // text makes the following `contains` checks fail with a readable message.
        if (!QTest::qWaitFor([&] { return printed(m_pdfs.path()).size() > before; }, timeoutMs)) {
            return QStringLiteral("<nothing printed>");
        }
        return pdfText(printed(m_pdfs.path()).last());
    }

private slots:
    void initTestCase() {
        // Two products the tests sell: P001 at 42,5 and P002 at 31,25. The tests scan them as
        // `BP001` and `BP002`.
        m_till = new TillFixture;
        m_till->start();
        QVERIFY(BarkodForm1->started());
        TillFixture::addProduct(QStringLiteral("P001"), 42.5, QStringLiteral("ÇAY 500 G"));
        TillFixture::addProduct(QStringLiteral("P002"), 31.25, QStringLiteral("ŞEKER 1 KG"));
        BarkodForm1->show();
        BarkodForm1->activateWindow();
        // Key presses from `key()` go to the active window, so the till must be active before any
        // test runs.
        QVERIFY(QTest::qWaitForWindowActive(BarkodForm1));
    }
    void cleanupTestCase() {
        // The variable is cleared before the till is deleted, so nothing after this point prints
        // into the temporary folder.
        qunsetenv("ZADORUVO_YAZICI_PDF");
        delete m_till;
    }
    void init() {
        // Each test starts from `Vazgec()` with the fixture's recorded messages cleared, whatever
        // the previous test left behind.
        BarkodForm1->Vazgec();
        m_till->msgs.clear();
        child<QComboBox>(ParamForm1, "cxComboBox3")->setCurrentText(kRetail);
        child<QCheckBox>(ParamForm1, "CheckBox3")->setChecked(false); // no change dialog
        child<QComboBox>(ParamForm1, "ComboBox1")->setCurrentText(QStringLiteral("Evet"));
        // With `bagli` false the fiscal hook is not expected to be involved;
        // `printsThisTillsReceiptNotTheNewest` sets it true for its own run.
        BarkodForm1->settings.bagli = false;
        // The default fiscal answer is success with no error, so a sale completes unless a test
        // installs another hook.
        Checkout::fiscalHook() = [](const FiscalSale &, const FiscalDevice &) {
            return FiscalAnswer{true, {}};
        };
        // Set again on every test because `saleWithoutPrinter` unsets it.
        qputenv("ZADORUVO_YAZICI_PDF", m_pdfs.path().toUtf8());
        BarkodForm1->activateWindow();
        QVERIFY(QTest::qWaitFor([] { return QApplication::activeWindow() == BarkodForm1; }));
        child<QLineEdit>(BarkodForm1, "Edit1")->setFocus();
    }

    // The shipped template reached the working folder and fills with a posted sale's figures.
    void receiptShowsThePostedSale_data() {
        QTest::addColumn<QString>("account");
        QTest::addColumn<double>("isk");
        QTest::addColumn<QStringList>("expected");
        QTest::addColumn<QStringList>("absent");
        // Lines every variant shares: 3 × 31,25 gives `3 ADET x 31,25` for the P002 sale that
        // `receiptShowsThePostedSale` posts.
        const QStringList common = {QStringLiteral("SATIŞ FİŞİ"), QStringLiteral("ŞEKER 1 KG"),
                                    QStringLiteral("3 ADET x 31,25"), QStringLiteral("Kasiyer: MURAT ÇELİK"),
                                    QStringLiteral("KDV %8")};
        // 3 × 31,25 = 93,75 TL. With 8 included in the price as `kdv`, the tax is 93,75 × 8 / 108
        // ≈ 6,94. A retail cash sale must show neither a customer line nor a discount line.
        QTest::newRow("cash, retail account")
            << kRetail << 0.0
            << (common + QStringList{QStringLiteral("93,75 TL"),
                                     QStringLiteral("Yalnız: DoksanÜç TL YetmişBeş Krş."),
                                     QStringLiteral("6,94"), QStringLiteral("Ödeme: NAKİT")})
            << QStringList{QStringLiteral("Müşteri"), QStringLiteral("İNDİRİM")};
        QTest::newRow("account sale shows the customer")
            << QStringLiteral("120 0002") << 0.0
            << (common + QStringList{QStringLiteral("93,75 TL"), QStringLiteral("Ödeme: CARİ HESAP"),
                                     QStringLiteral("Müşteri:")})
            << QStringList{QStringLiteral("İNDİRİM")};
        // `isk` of 20 on 93,75 gives −18,75 and a total of 75,00 TL; the tax line becomes 75 × 8 /
        // 108 ≈ 5,56.
        QTest::newRow("line discount")
            << kRetail << 20.0
            << (common + QStringList{QStringLiteral("ARA TOPLAM"), QStringLiteral("93,75"),
                                     QStringLiteral("-18,75"), QStringLiteral("75,00 TL"),
                                     QStringLiteral("Yalnız: YetmişBeş TL"), QStringLiteral("5,56")})
            << QStringList{QStringLiteral("Müşteri")};
    }
    void receiptShowsThePostedSale() {
        QFETCH(QString, account);
        QFETCH(double, isk);
        QFETCH(QStringList, expected);
        QFETCH(QStringList, absent);
        // The shipped template must already sit in the working folder under `FRF`; the test reads
        // it from there rather than from resources.
        QVERIFY(QFile::exists(QStringLiteral("FRF/SatisFis.html")));
        const qint64 no =
            postElsewhere(QStringLiteral("P002"), QStringLiteral("ŞEKER 1 KG"), 3, 31.25, account, isk);
        // `receiptData` and `writePdf` are called directly here, without the till's print path or
        // thread, so only the template and its data are under test.
        const ReportData data = receiptprint::receiptData(no, kRetail, true);
        const QString pdf = m_pdfs.filePath(QStringLiteral("check.pdf"));
        QString error;
        QVERIFY2(reports::writePdf(receiptprint::kTemplate, data, pdf, &error), qPrintable(error));
        const QString text = pdfText(pdf);
        // Removed at once because `check.pdf` sits in the same folder that `printed()` counts, and
        // leaving it would shift the counts later tests rely on.
        QFile::remove(pdf);
        for (const QString &e : expected + QStringList{QStringLiteral("Fiş No: %1").arg(no)}) {
            QVERIFY2(text.contains(e), qPrintable(e + QStringLiteral(" not in:\n") + text));
        }
        for (const QString &a : absent) {
            QVERIFY2(!text.contains(a), qPrintable(a + QStringLiteral(" in:\n") + text));
        }
        // For an account sale, the first 12 characters of the account's `CARUNVAN` must appear
        // somewhere in the text.
        if (account != kRetail) {
            const QString unvan =
                db().scalar(QStringLiteral("SELECT CARUNVAN FROM CARKART WHERE CARKOD=:pKod"),
                            {{"pKod", account}})
                    .toString();
            QVERIFY2(text.contains(unvan.left(12)), qPrintable(text));
        }
    }

    // F10 before this till has sold anything prints the newest receipt of the table.
    void f10BeforeAnySalePrintsTheNewest() {
        // Precondition: this till has completed no sale yet. Tests run in declaration order, and
        // the earlier test only posts through `postElsewhere`, so `lastCompleted()` is still 0
        // here.
        QCOMPARE(BarkodForm1->checkout->lastCompleted(), 0);
        const qint64 other = postElsewhere(QStringLiteral("P001"), QStringLiteral("ÇAY 500 G"), 2, 42.5);
        const int before = printed(m_pdfs.path()).size();
        key(Qt::Key_F10);
        const QString text = nextPrint(before);
        QVERIFY2(text.contains(QStringLiteral("Fiş No: %1").arg(other)) &&
                     text.contains(QStringLiteral("ÇAY 500 G")),
                 qPrintable(text));
        QTRY_VERIFY(
            BarkodForm1->statusBar()->currentMessage().startsWith(QStringLiteral("PDF olarak yazdırıldı")));
    }

    // A long receipt is laid out and printed in the print thread: the till's events go on
    // meanwhile, and the receipt comes out whole.
    void longReceiptPrintsWithoutHoldingTheTill() {
        zposting::Receipt r = zposting::Receipt::sale(zposting::kPerakendeTipi);
        // 1000 lines at 1,5 each make 1.500,00 TL; `SATIR 1000` proves the last line reached the
        // PDF.
        for (int i = 1; i <= 1000; ++i) {
            zcore::SaleLine l;
            l.kod = QStringLiteral("P001");
            l.aciklama = QStringLiteral("SATIR %1").arg(i);
            l.miktar = 1;
            l.birim = QStringLiteral("ADET");
            l.kdv = 8;
            l.fiyat = 1.5;
            r.lines.push_back(l);
        }
        r.totals = zcore::toplamHesapla(r.lines, true, {});
        r.customer = *zposting::findAccountByCode(kRetail);
        r.depo = ParamForm1->depo();
        r.kasiyer = QStringLiteral("KASIYER2");
        const qint64 no = zposting::postReceipt(r).fatRefNo;

        int ticks = 0;
        QTimer timer;
        connect(&timer, &QTimer::timeout, this, [&ticks] { ++ticks; });
        // The timer ticks every 5 ms on the test's thread. It can only tick while that thread's
        // event loop runs, so at least 3 ticks during the print show the till's thread was not
        // blocked by the layout.
        timer.start(5);
        const int before = printed(m_pdfs.path()).size();
        key(Qt::Key_F10); // the newest receipt
        // The long receipt gets a 60 s wait instead of the default 5 s.
        const QString text = nextPrint(before, 60000);
        timer.stop();
        QVERIFY2(ticks >= 3, qPrintable(QString::number(ticks)));
        QVERIFY2(text.contains(QStringLiteral("Fiş No: %1").arg(no)) && text.contains(QStringLiteral("SATIR 1000")) &&
                     text.contains(QStringLiteral("1.500,00 TL")),
                 qPrintable(text.right(2000)));
        QTRY_VERIFY(
            BarkodForm1->statusBar()->currentMessage().startsWith(QStringLiteral("PDF olarak yazdırıldı")));
        QVERIFY(m_till->msgs.errors.isEmpty());
    }

    // The print after a sale and F10 print the receipt this till posted, even when another
    // till posted a newer one in between.
    void printsThisTillsReceiptNotTheNewest() {
        // `bagli` true is the setting under which this test's hook is expected to run during F2.
        BarkodForm1->settings.bagli = true;
        qint64 other = 0;
        // The fiscal hand-over comes between this till's posting and its print.
        Checkout::fiscalHook() = [&other](const FiscalSale &, const FiscalDevice &) {
            other = postElsewhere(QStringLiteral("P001"), QStringLiteral("ÇAY 500 G"), 1, 42.5);
            return FiscalAnswer{true, {}};
        };
        scanIntoBarcodeBox(QStringLiteral("BP002"));
        const int before = printed(m_pdfs.path()).size();
        key(Qt::Key_F2);
        QCOMPARE(BarkodForm1->receipt->rowCount(), 0);
        const qint64 mine = BarkodForm1->checkout->lastCompleted();
        // Both conditions are needed: `mine > 0` shows F2 completed a sale, and `other > mine`
        // shows the hook ran after this till's posting.
        QVERIFY(mine > 0 && other > mine);
        QString text = nextPrint(before);
        QVERIFY2(text.contains(QStringLiteral("Fiş No: %1").arg(mine)) &&
                     text.contains(QStringLiteral("ŞEKER 1 KG")) && !text.contains(QStringLiteral("ÇAY")),
                 qPrintable(text));

        child<QLineEdit>(BarkodForm1, "Edit1")->setFocus();
        key(Qt::Key_F10);
        // F10 comes after the sale's print, so the count to wait past is `before + 1`.
        text = nextPrint(before + 1);
        QVERIFY2(text.contains(QStringLiteral("Fiş No: %1").arg(mine)), qPrintable(text));
        QVERIFY(m_till->msgs.errors.isEmpty());
    }

    // With no printer the sale completes at once and one status-bar line says so.
    void saleWithoutPrinter() {
        // The "no printer" path can only be reached where the system reports no default printer.
        if (!QPrinterInfo::defaultPrinter().isNull()) {
            QSKIP("this machine has a printer");
        }
        // Without the PDF folder the till has nowhere to print, which is the case under test.
        qunsetenv("ZADORUVO_YAZICI_PDF");
        const qint64 last = db().scalar(QStringLiteral("SELECT MAX(FATFISREFNO) FROM FATFIS")).toLongLong();
        scanIntoBarcodeBox(QStringLiteral("BP001"));
        QElapsedTimer t;
        t.start();
        key(Qt::Key_F2);
        QVERIFY(t.elapsed() < 5000);
        QCOMPARE(BarkodForm1->receipt->rowCount(), 0);
        // The sale is posted even though nothing printed: its number is one above the highest
        // `FATFISREFNO` before F2.
        QCOMPARE(BarkodForm1->checkout->lastCompleted(), last + 1);
        QCOMPARE(BarkodForm1->statusBar()->currentMessage(),
                 QStringLiteral("Yazıcı bulunamadı: yazdırılmadı."));
        QVERIFY(m_till->msgs.errors.isEmpty() && m_till->msgs.infos.isEmpty());
    }

    // A broken template is one message with its path; the sale is complete all the same.
    void brokenTemplateIsReportedSaleStands() {
        QFile f(QStringLiteral("FRF/SatisFis.html"));
        QVERIFY(f.open(QIODevice::ReadOnly));
        const QByteArray good = f.readAll();
        f.close();
        QVERIFY(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
        // Appending an unclosed `{{#Kalem}}` band breaks the shipped template, and the error
        // message must name the file, a line and the unclosed band.
        f.write(good + "\n{{#Kalem}}");
        f.close();
        scanIntoBarcodeBox(QStringLiteral("BP001"));
        key(Qt::Key_F2);
        QCOMPARE(BarkodForm1->receipt->rowCount(), 0);
        // Exactly one error message, yet the receipt is cleared, so the sale went through.
        QCOMPARE(m_till->msgs.errors.size(), 1);
        QVERIFY2(m_till->msgs.errors.first().contains(QStringLiteral("SatisFis.html, satır ")) &&
                     m_till->msgs.errors.first().contains(QStringLiteral("{{#Kalem}} bandı kapatılmamış")),
                 qPrintable(m_till->msgs.errors.first()));
        // The original bytes are written back so the later tests print with the shipped template.
        QVERIFY(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
        f.write(good);
    }

    // "Fiş Düzenle" from the menu: a word changed and saved in the designer is on the next print.
    void designerChangeReachesThePrint() {
        // The action sits two menus deep, `Ayarlar1` then `Yazc1`, and is clicked through both, as
        // a user would.
        clickMenu({child<QMenu>(BarkodForm1, "Ayarlar1"), child<QMenu>(BarkodForm1, "Yazc1")},
                  child<QAction>(BarkodForm1, "FiDzenle1"));
        TemplateDesigner *d = nullptr;
        QTRY_VERIFY((d = BarkodForm1->findChild<TemplateDesigner *>()) && d->isVisible());
        QVERIFY(QTest::qWaitForWindowExposed(d));
        // `problem()` must be empty for the shipped template before any edit, so a failure later
        // points at the edit and not at the start state.
        QVERIFY2(d->problem().isEmpty(), qPrintable(d->problem())); // the shipped template fits the data
        auto *editor = d->findChild<QPlainTextEdit *>(QStringLiteral("SablonMetni"));
        clickAt(editor->viewport(), editor->viewport()->rect().center());
        key(Qt::Key_End, Qt::ControlModifier);
        QTextCursor at = editor->document()->find(QStringLiteral("Bizi tercih"));
        QVERIFY(!at.isNull());
        at.setPosition(at.selectionStart());
        // The click lands one pixel right of the cursor rectangle's centre at the start of "Bizi
        // tercih", which puts the text cursor just before that word.
        clickAt(editor->viewport(), editor->cursorRect(at).center() + QPoint(1, 0));
        const QString word = QStringLiteral("Güle güle. ");
        for (const QChar ch : word) {
            // Each character is sent as a key event carrying its text, so letters such as ü reach
            // the editor without a key code of their own.
            QTest::sendKeyEvent(QTest::Click, QApplication::focusWidget(), Qt::Key_unknown, QString(ch),
                                Qt::NoModifier);
        }
        QVERIFY2(editor->toPlainText().contains(QStringLiteral("Güle güle. Bizi tercih")),
                 qPrintable(editor->textCursor().block().text()));
        clickAt(d->findChild<QPushButton *>(QStringLiteral("Kaydet")), {10, 10});
        QVERIFY(m_till->msgs.errors.isEmpty());
        clickAt(d->findChild<QPushButton *>(QStringLiteral("Kapat")), {10, 10});
        // The designer is gone from the till's children only after Kapat, so the print below
        // cannot be served by a window still holding unsaved text.
        QTRY_VERIFY(!BarkodForm1->findChild<TemplateDesigner *>());

        BarkodForm1->activateWindow();
        QVERIFY(QTest::qWaitFor([] { return QApplication::activeWindow() == BarkodForm1; }));
        child<QLineEdit>(BarkodForm1, "Edit1")->setFocus();
        const int before = printed(m_pdfs.path()).size();
        // F10 goes through the till's normal print path, which reads the saved template; the typed
        // words must show up in that print.
        key(Qt::Key_F10);
        const QString text = nextPrint(before);
        QVERIFY2(text.contains(QStringLiteral("Güle güle. Bizi tercih")), qPrintable(text));
    }

    // "Kopya Yazdır" (Ctrl+P) in the movements browser prints the focused receipt again,
    // marked "KOPYA"; a return of a receipt recalled from there leaves that sale as it was and
    // prints a return slip with the refund and the original receipt's number.
    void copyAndReturnSlipFromTheMovementsBrowser() {
        // Two scans of P002 make a 62,50 sale (2 × 31,25), the figure the copy and the refund must
        // show.
        scanIntoBarcodeBox(QStringLiteral("BP002"));
        scanIntoBarcodeBox(QStringLiteral("BP002"));
        int before = printed(m_pdfs.path()).size();
        key(Qt::Key_F2);
        const qint64 sale = BarkodForm1->checkout->lastCompleted();
        // The print right after the sale must not carry the `KOPYA` mark; only the reprint from
        // the browser does.
        QVERIFY(!nextPrint(before).contains(QStringLiteral("KOPYA")));

        clickMenu({child<QMenu>(BarkodForm1, "lemler1")}, child<QAction>(BarkodForm1, "Hareketler1"));
        QTRY_VERIFY(QApplication::activeWindow() == HareketForm1);
        QTRY_VERIFY(HareketForm1->receipts()->rowOf(sale) >= 0);
        QTableView *list = child<QTableView>(HareketForm1, "cxGrid1DBTableView1");
        // Column 2 of the sale's row is clicked to make it the focused receipt for Ctrl+P.
        clickAt(list->viewport(),
                list->visualRect(HareketForm1->receipts()->index(HareketForm1->receipts()->rowOf(sale), 2)).center());
        before = printed(m_pdfs.path()).size();
        key(Qt::Key_P, Qt::ControlModifier);
        QString text = nextPrint(before);
        QVERIFY2(text.contains(QStringLiteral("SATIŞ FİŞİ - KOPYA")) &&
                     text.contains(QStringLiteral("Fiş No: %1").arg(sale)) && text.contains(QStringLiteral("62,50")),
                 qPrintable(text));
        // `QTRY_COMPARE` waits, because the result message is raised only when the copy has been
        // printed.
        QTRY_COMPARE(m_till->msgs.infos.size(), 1); // the outcome, told over the browser

        // The customer brings the goods back: the sale is recalled and returned.
        click(child<QToolButton>(HareketForm1, "ToolButton2")); // "Seç"
        QTRY_VERIFY(!HareketForm1->isVisible());
        QCOMPARE(BarkodForm1->receipt->rowCount(), 2);
        BarkodForm1->activateWindow();
        QVERIFY(QTest::qWaitFor([] { return QApplication::activeWindow() == BarkodForm1; }));
        child<QLineEdit>(BarkodForm1, "Edit1")->setFocus();
        // Any question the fixture is asked during F12 is answered true.
        m_till->msgs.answer = true;
        before = printed(m_pdfs.path()).size();
        key(Qt::Key_F12);
        QCOMPARE(BarkodForm1->receipt->rowCount(), 0);
        const qint64 ret = BarkodForm1->checkout->lastCompleted();
        QVERIFY(ret != sale);
        // The sale stands as posted; the return names it.
        QCOMPARE(db().scalar(QStringLiteral("SELECT FATFISGENTOPLAM FROM FATFIS WHERE FATFISREFNO=:pNo"),
                             {{"pNo", sale}})
                     .toDouble(),
                 62.5);
        QCOMPARE(db().scalar(QStringLiteral("SELECT FATFISIADEFLAG FROM FATFIS WHERE FATFISREFNO=:pNo"),
                             {{"pNo", ret}})
                     .toInt(),
                 1);
        text = nextPrint(before);
        for (const QString &e : {QStringLiteral("İADE FİŞİ"), QStringLiteral("İADE TUTARI"),
                                 QStringLiteral("Asıl Fiş No: %1").arg(sale), QStringLiteral("Ödeme: İADE")}) {
            QVERIFY2(text.contains(e), qPrintable(e + QStringLiteral(" not in:\n") + text));
        }
        // The regex allows any layout spacing between the label and the amount, which equals the
        // whole sale.
        QVERIFY2(text.contains(QRegularExpression(QStringLiteral("İADE TUTARI\\s+62,50 TL"))), qPrintable(text));
    }

    // A sale recalled from the browser, parked (Ctrl+B) and taken back (Ctrl+G) is still
    // that sale's: its return names it in the till's table and on the slip. The browser
    // then lists the return ("Göster: İadeler") and prints it again as a return slip
    // marked "KOPYA", with the refund and the original number.
    void parkedReturnKeepsItsOriginAndReprintsAsCopy() {
        scanIntoBarcodeBox(QStringLiteral("BP002"));
        key(Qt::Key_F2);
        const qint64 sale = BarkodForm1->checkout->lastCompleted();
        QVERIFY(sale > 0);

        clickMenu({child<QMenu>(BarkodForm1, "lemler1")}, child<QAction>(BarkodForm1, "Hareketler1"));
        QTRY_VERIFY(QApplication::activeWindow() == HareketForm1);
        QTRY_VERIFY(HareketForm1->receipts()->rowOf(sale) >= 0);
        QTableView *list = child<QTableView>(HareketForm1, "cxGrid1DBTableView1");
        auto rowPoint = [&](qint64 no) {
            return list->visualRect(HareketForm1->receipts()->index(HareketForm1->receipts()->rowOf(no), 2))
                .center();
        };
        // A double click recalls the sale here, where the other test used the Seç button.
        doubleClickAt(list->viewport(), rowPoint(sale));
        QTRY_VERIFY(!HareketForm1->isVisible());
        BarkodForm1->activateWindow();
        QVERIFY(QTest::qWaitFor([] { return QApplication::activeWindow() == BarkodForm1; }));
        child<QLineEdit>(BarkodForm1, "Edit1")->setFocus();
        QCOMPARE(BarkodForm1->receipt->rowCount(), 1);

        key(Qt::Key_B, Qt::ControlModifier);
        QCOMPARE(BarkodForm1->receipt->rowCount(), 0);
        // The handler is registered before Ctrl+G so that the parked-receipts dialog, once it
        // opens modally, is confirmed with Return.
        whenModal([](QWidget *m) { return m->objectName() == QLatin1String("TBekleyenFisler1"); },
                  [](QWidget *) { key(Qt::Key_Return); });
        key(Qt::Key_G, Qt::ControlModifier);
        QCOMPARE(BarkodForm1->receipt->rowCount(), 1);
        BarkodForm1->activateWindow();
        QVERIFY(QTest::qWaitFor([] { return QApplication::activeWindow() == BarkodForm1; }));
        child<QLineEdit>(BarkodForm1, "Edit1")->setFocus();

        m_till->msgs.answer = true;
        int before = printed(m_pdfs.path()).size();
        key(Qt::Key_F12);
        QCOMPARE(BarkodForm1->receipt->rowCount(), 0);
        const qint64 ret = BarkodForm1->checkout->lastCompleted();
        QVERIFY(ret != sale);
        // Parking and taking back must keep the link to the sale. After the return is posted, the
        // `ZADORUVO_BEKLEYENIADE` table holds no rows.
        QCOMPARE(zposting::returnOrigin(ret), sale);
        QCOMPARE(db().scalar(QStringLiteral("SELECT COUNT(*) FROM ZADORUVO_BEKLEYENIADE")).toInt(), 0);
        QString text = nextPrint(before);
        QVERIFY2(text.contains(QStringLiteral("Asıl Fiş No: %1").arg(sale)), qPrintable(text));

        // The copy from the browser.
        clickMenu({child<QMenu>(BarkodForm1, "lemler1")}, child<QAction>(BarkodForm1, "Hareketler1"));
        QTRY_VERIFY(QApplication::activeWindow() == HareketForm1);
        // The browser's default list does not show the return; Alt+G and Down switch it to returns
        // before the row can be found.
        QCOMPARE(HareketForm1->receipts()->rowOf(ret), -1);
        list->setFocus();
        key(Qt::Key_G, Qt::AltModifier);
        key(Qt::Key_Down); // "İadeler"
        QTRY_VERIFY(HareketForm1->receipts()->rowOf(ret) >= 0);
        clickAt(list->viewport(), rowPoint(ret));
        m_till->msgs.clear();
        before = printed(m_pdfs.path()).size();
        key(Qt::Key_P, Qt::ControlModifier);
        text = nextPrint(before);
        for (const QString &e :
             {QStringLiteral("İADE FİŞİ - KOPYA"), QStringLiteral("Fiş No: %1").arg(ret),
              QStringLiteral("Asıl Fiş No: %1").arg(sale), QStringLiteral("Ödeme: İADE")}) {
            QVERIFY2(text.contains(e), qPrintable(e + QStringLiteral(" not in:\n") + text));
        }
        // The refund is one P002 item, 31,25.
        QVERIFY2(text.contains(QRegularExpression(QStringLiteral("İADE TUTARI\\s+31,25 TL"))),
                 qPrintable(text));
        QTRY_COMPARE(m_till->msgs.infos.size(), 1); // the outcome, told when the print is done
        // The list kind is reset and the browser closed, so later tests open it showing its first
        // list.
        child<QComboBox>(HareketForm1, "ListeTuru1")->setCurrentIndex(0);
        HareketForm1->close();
    }

    // The document-mode button toggles, and twice is back where it began.
    void documentModeToggle() {
        // Two clicks must bring the text back to FİŞ after one click turns it to FATURA.
        QCOMPARE(child<QToolButton>(BarkodForm1, "SpeedButton4")->text(), QStringLiteral("FİŞ"));
        clickAt(child<QToolButton>(BarkodForm1, "SpeedButton4"),
                child<QToolButton>(BarkodForm1, "SpeedButton4")->rect().center());
        QCOMPARE(child<QToolButton>(BarkodForm1, "SpeedButton4")->text(), QStringLiteral("FATURA"));
        clickAt(child<QToolButton>(BarkodForm1, "SpeedButton4"),
                child<QToolButton>(BarkodForm1, "SpeedButton4")->rect().center());
        QCOMPARE(child<QToolButton>(BarkodForm1, "SpeedButton4")->text(), QStringLiteral("FİŞ"));
    }
};

ZTEST(TestReceiptPrint)
#include "tst_receiptprint.moc"
