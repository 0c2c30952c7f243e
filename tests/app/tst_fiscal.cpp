// Cash and card sales handed to the stand-in fiscal bridge, driven as a cashier drives
// the sale screen; the bridge is the real program in the till's working folder.
#include "Checkout.h"
#include "Database.h"
#include "FiscalBridge.h"
#include "Forms.h"
#include "ReceiptModel.h"
#include "TBarkodForm1.h"
#include "TBelgeTipiForm1.h"
#include "TParamForm1.h"
#include "TPosSatis1.h"
#include "filebytes.h"
#include "guitest.h"
#include "tillfixture.h"
#include "ztest.h"

#include <QDir>
#include <QLabel>
#include <QSqlRecord>
#include <QTimer>
#include <QWindow>

namespace {
// Every helper and test in this file reads and writes through this one shared database instance.
zdb::Database &db() {
    return zdb::Database::instance();
}
// Takes the SQL text with no bound parameters, so callers such as invoiceType splice their values
// into the string with arg().
QVariant scalar(const QString &sql) {
    return db().scalar(sql);
}

// Makes a product sellable by scanning: a card, a sale price stored under item and price numbers
// 2, and a barcode made by putting "B" before the code, so F001 is scanned as BF001 in sellThree.
void addProduct(const QString &kod, const QString &ad, const QString &birim, int kdvNo, double price) {
    db().exec(QStringLiteral("INSERT INTO STKKART (STKKOD, STKCINSI, STKBIRIM, STKGENKDVNO, STKOZKOD2) "
                             "VALUES (:pKod, :pAd, :pBirim, :pKdv, '')"),
              {{QStringLiteral("pKod"), kod},
               {QStringLiteral("pAd"), ad},
               {QStringLiteral("pBirim"), birim},
               {QStringLiteral("pKdv"), kdvNo}});
    db().exec(QStringLiteral("INSERT INTO STKFIYAT (STKFIYSTKKOD, STKFIYITEMNO, STKFIYNO, STKFIYTUTAR) "
                             "VALUES (:pKod, 2, 2, :pTutar)"),
              {{QStringLiteral("pKod"), kod}, {QStringLiteral("pTutar"), price}});
    db().exec(QStringLiteral("INSERT INTO STKBARKOD (STKBARKOD, STKBARSTKKOD, STKBARFIYTIP, STKBARKATSAYI) "
                             "VALUES (:pBar, :pKod, 2, 1)"),
              {{QStringLiteral("pBar"), QStringLiteral("B") + kod}, {QStringLiteral("pKod"), kod}});
}

// Every row of the posting tables and of every balance, as sorted text.
QString dump() {
    // Eleven tables are read in this fixed order, so two dumps can only differ where a table's
    // contents differ.
    QStringList out;
    for (const char *t : {"FATFIS", "FATHAR", "STKHAR", "STKFIS", "CARFIS", "CARHAR", "STKKART",
                          "STKMIZDEGER", "DEPSTKKART", "CARKART", "STKHARBAKIYE"}) {
        // Each row becomes "TABLE:v1|v2|…", with every column turned to text in the table's own
        // column order.
        QSqlQuery q = db().exec(QStringLiteral("SELECT * FROM ") + QLatin1String(t));
        QStringList rows;
        // The column count is read once from the result's record, before any row is stepped
        // through.
        const int columns = q.record().count();
        while (q.next()) {
            QStringList v;
            for (int i = 0; i < columns; ++i) {
                v << q.value(i).toString();
            }
            rows << QLatin1String(t) + QLatin1Char(':') + v.join(QLatin1Char('|'));
        }
        // Sorting within each table makes the text independent of the order the database returns
        // rows in, so dump() taken before and after a sale is equal exactly when nothing was
        // added, removed or changed, balances included.
        rows.sort();
        out << rows;
    }
    return out.join(QLatin1Char('\n'));
}

// A click where the widget is on screen, delivered to the widget really under that point.
void click(QWidget *w) {
    const QPoint g = w->mapToGlobal(w->rect().center());
    // widgetAt gives the topmost widget at that screen point, so a dialog lying over w makes the
    // check fail instead of the click landing on the dialog.
    QWidget *target = QApplication::widgetAt(g);
    // On failure QVERIFY2 only returns from this helper; the calling test goes on and the failure
    // is already recorded.
    QVERIFY2(target && (target == w || w->isAncestorOf(target)),
             qPrintable(QStringLiteral("%1 is covered").arg(w->objectName())));
    QTest::mouseClick(target, Qt::LeftButton, {}, target->mapFromGlobal(g));
}

// Keys go to whatever has the keyboard focus, as a cashier's keys do (once a closed
// dialog has given the keyboard back).
void key(int k) {
    // Waits up to two seconds for any focused widget, because focus comes back a moment after a
    // modal dialog closes; the key then goes to whichever widget has focus, so focus left in the
    // wrong place shows up as a wrong result.
    QVERIFY(QTest::qWaitFor([] { return QApplication::focusWidget() != nullptr; }, 2000));
    QWidget *f = QApplication::focusWidget();
    QTest::keyClick(f, Qt::Key(k));
}

void retype(QLineEdit *e, const QString &text) {
    // The click gives the field focus; Ctrl+A and Backspace then empty it, so the field ends
    // holding exactly text, whatever it held before.
    click(e);
    QTest::keyClick(e, Qt::Key_A, Qt::ControlModifier);
    QTest::keyClick(e, Qt::Key_Backspace);
    QTest::keyClicks(e, text);
}

// Runs f once the dialog is up as the active modal window; a dialog that f leaves open
// is closed after a while so that a failing test cannot hang.
void whenModal(QDialog *d, std::function<void()> f) {
    auto *poll = new QTimer;
    auto done = std::make_shared<bool>(false);
    // The shared flag keeps f from running twice: the timer is only deleted later, and f's own
    // clicks can start nested event loops in which the timer fires again.
    QObject::connect(poll, &QTimer::timeout, [poll, d, f, done] {
        if (*done) {
            return;
        }
        // All five conditions are needed before f runs: only a visible, active, exposed modal
        // window takes the clicks and keys that f sends.
        if (d->isVisible() && QApplication::activeModalWidget() == d && QApplication::activeWindow() == d &&
            d->windowHandle() && d->windowHandle()->isExposed()) {
            *done = true;
            poll->deleteLater();
            f();
            // The single shot uses d as its context, so it is dropped if d is destroyed first;
            // otherwise a dialog still open after five seconds is rejected.
            QTimer::singleShot(5000, d, [d] {
                if (d->isVisible()) {
                    d->reject();
                }
            });
        }
    });
    poll->start(10);
}

void scan(const QString &entry) {
    // Types straight into Edit1, not into the focus widget; an entry such as "1.5*BF001" gives a
    // quantity before the barcode.
    QTest::keyClicks(child<QLineEdit>(BarkodForm1, "Edit1"), entry);
    QTest::keyClick(child<QLineEdit>(BarkodForm1, "Edit1"), Qt::Key_Return);
}
} // namespace

class TestFiscal : public QObject {
    Q_OBJECT
    TillFixture *m_till = nullptr;
    ReceiptModel *receipt() const { return BarkodForm1->receipt; }
    // The till's working folder holds the bridge program, the files that steer its answer, its log
    // and the urunler.csv it is handed.
    QString inDir(const char *name) const { return QDir(m_till->dir()).filePath(QString::fromUtf8(name)); }
    // Read again on each call, so counting "args:" lines before and after a sale tells how many
    // times the bridge was run.
    QString log() const { return QString::fromUtf8(bytesOf(inDir("zovuvi.log"))); }
    // Taken before F2, this is the number the next posting should get, and the number Label12
    // shows while a refused sale waits.
    qint64 nextInvoice() const {
        return scalar(QStringLiteral("SELECT MAX(FATFISREFNO) FROM FATFIS")).toLongLong() + 1;
    }
    int invoiceType(qint64 no) const {
        return scalar(QStringLiteral("SELECT FATFISTIPI FROM FATFIS WHERE FATFISREFNO=%1").arg(no)).toInt();
    }

    // The receipt of the expected file: 1,5 × ÇİĞ SÜT, 2 × ELMA, KIRMIZI, 1 × CAFÉ LATTE.
    void sellThree() {
        scan(QStringLiteral("1.5*BF001"));
        scan(QStringLiteral("2*BF002"));
        scan(QStringLiteral("BF003"));
        // Each scan adds its own line, so three scans leave exactly three rows.
        QCOMPARE(receipt()->rowCount(), 3);
    }

private slots:
    void initTestCase() {
        m_till = new TillFixture;
        m_till->start();
        QVERIFY(BarkodForm1->started());
        // The names hold Turkish letters, a comma and an accented letter; acceptedCashSale
        // compares the urunler.csv built from them byte for byte.
        addProduct(QStringLiteral("F001"), QStringLiteral("ÇİĞ SÜT"), QStringLiteral("LT"), 1, 12.5);
        addProduct(QStringLiteral("F002"), QStringLiteral("ELMA, KIRMIZI"), QStringLiteral("KOLİ"), 2, 7.25);
        addProduct(QStringLiteral("F003"), QStringLiteral("CAFÉ LATTE"), QStringLiteral("ADET"), 3, 35);
        BarkodForm1->show();
        BarkodForm1->activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(BarkodForm1));
    }
    void cleanupTestCase() { delete m_till; }
    void init() {
        // Each test starts from an empty sale screen with no messages, the same account, F2
        // posting at once, and the real device call in the hook.
        BarkodForm1->Vazgec();
        m_till->msgs.clear();
        child<QComboBox>(ParamForm1, "cxComboBox3")->setCurrentText(QStringLiteral("120 0001"));
        child<QCheckBox>(ParamForm1, "CheckBox3")->setChecked(false); // F2 posts at once
        BarkodForm1->settings.bagli = true;
        Checkout::fiscalHook() = &zfiscal::SendToFiscalDevice;
        // These are files that earlier tests left to steer the bridge's answer, plus the file
        // handed to the bridge.
        for (const char *f : {"zovuvi.yanit", "zovuvi.hata", "zovuvi.bekle", "urunler.csv"}) {
            QDir(m_till->dir()).remove(QString::fromUtf8(f));
        }
        // The "file" row of bridgeFailures leaves a folder named urunler.csv, which remove() above
        // does not delete.
        QDir(m_till->dir()).rmdir(QStringLiteral("urunler.csv"));
        // The "missing" row deletes the bridge program; it is copied back for the tests that
        // follow.
        if (!QFile::exists(inDir("zovuvi"))) {
            QVERIFY(QFile::copy(QStringLiteral(ZOVUVI), inDir("zovuvi")));
        }
        // With the main window active and Edit1 focused, key() reaches the sale screen.
        BarkodForm1->activateWindow();
        QVERIFY(QTest::qWaitFor([] { return QApplication::activeWindow() == BarkodForm1; }));
        child<QLineEdit>(BarkodForm1, "Edit1")->setFocus();
    }

    void acceptedCashSale() {
        sellThree();
        const qint64 no = nextInvoice();
        key(Qt::Key_F2);
        QCOMPARE(m_till->msgs.infos + m_till->msgs.errors, QStringList());
        QCOMPARE(receipt()->rowCount(), 0);
        QCOMPARE(child<QLabel>(BarkodForm1, "Label12")->text(), QStringLiteral("0"));
        QCOMPARE(child<QLabel>(BarkodForm1, "Label7")->text(), QStringLiteral("0"));
        QCOMPARE(invoiceType(no), 11);
        QCOMPARE(bytesOf(inDir("urunler.csv")), bytesOf(QStringLiteral(FISCAL_DATA "/urunler.csv")));
        // The log ending with this answer shows that the bridge ran and that its answer was the
        // last thing it wrote.
        QVERIFY(log().endsWith(QStringLiteral("answer: SatisYapildi\n\n")));
        QVERIFY(log().contains(QStringLiteral("args: 192.168.1.100 59000 SD002400000 1 0 0 0 0 0\n")));
    }

    // Refused: nothing of the sale stays, the receipt waits on screen; F2 again posts it.
    void refusedCashSaleLeavesNothing() {
        // No line break is stripped by the test, so the message check below also covers trimming
        // the answer.
        writeBytes(inDir("zovuvi.yanit"), "Ka\xf0\xfdt bitti!\r\n"); // code page 1254, as on Windows
        sellThree();
        const QString before = dump();
        const qint64 no = nextInvoice();
        key(Qt::Key_F2);
        QCOMPARE(m_till->msgs.infos, QStringList{QStringLiteral("Kağıt bitti!")});
        QCOMPARE(m_till->msgs.errors, QStringList());
        QCOMPARE(receipt()->rowCount(), 3);
        // The refused sale keeps the invoice number it would have posted under.
        QCOMPARE(child<QLabel>(BarkodForm1, "Label12")->text(), QString::number(no));
        QCOMPARE(child<QLabel>(BarkodForm1, "Label7")->text(), QStringLiteral("0"));
        QCOMPARE(dump(), before);

        // With no answer file left, the bridge accepts on the second F2.
        QFile::remove(inDir("zovuvi.yanit"));
        m_till->msgs.clear();
        key(Qt::Key_F2);
        QCOMPARE(m_till->msgs.infos, QStringList());
        QCOMPARE(receipt()->rowCount(), 0);
        QCOMPARE(child<QLabel>(BarkodForm1, "Label12")->text(), QStringLiteral("0"));
        QCOMPARE(invoiceType(no), 11); // the same number again: nothing came in between
    }

    // Invoice mode: the posting has the invoice type, and a refusal still takes it out.
    void invoiceCardSaleWithTaxNumber() {
        writeBytes(inDir("zovuvi.yanit"), "Yazar kasa me\xfegul");
        // The toggle switches the sale screen to invoice mode, which the button's text then shows.
        click(child<QToolButton>(BarkodForm1, "SpeedButton4"));
        QCOMPARE(child<QToolButton>(BarkodForm1, "SpeedButton4")->text(), QStringLiteral("FATURA"));
        sellThree();
        const QString before = dump();
        const qint64 no = nextInvoice();
        bool refusedStaysInDialog = false, refusedLeftNothing = false;
        // Both dialogs are awaited before the key or click that opens them, because key() and
        // click() return only once the dialog's event loop ends; f runs inside that loop.
        whenModal(PosSatis1, [&] {
            child<QComboBox>(PosSatis1, "cxLookupComboBox1")->setCurrentIndex(0);
            whenModal(BelgeTipiForm1, [] {
                QCOMPARE(child<QComboBox>(BelgeTipiForm1, "cxComboBox1")->currentText(),
                         QStringLiteral("E-Arşiv"));
                retype(child<QLineEdit>(BelgeTipiForm1, "cxTextEdit2"), QStringLiteral("1234567890"));
                retype(child<QLineEdit>(BelgeTipiForm1, "cxTextEdit1"), QStringLiteral("A 17"));
                click(child<QDialogButtonBox>(BelgeTipiForm1, "RzDialogButtons1")
                          ->button(QDialogButtonBox::Ok));
            });
            click(child<QPushButton>(PosSatis1, "RzBitBtn1"));
            // A refusal must leave the payment dialog open and the number still reserved on the
            // main screen.
            refusedStaysInDialog = PosSatis1->isVisible() &&
                                   child<QLabel>(BarkodForm1, "Label12")->text() == QString::number(no);
            // The database is checked in the middle of the dialog, before the second, accepted
            // try.
            refusedLeftNothing = dump() == before;
            QFile::remove(inDir("zovuvi.yanit"));
            whenModal(BelgeTipiForm1, [] { // the values stay from the first time
                click(child<QDialogButtonBox>(BelgeTipiForm1, "RzDialogButtons1")
                          ->button(QDialogButtonBox::Ok));
            });
            click(child<QPushButton>(PosSatis1, "RzBitBtn1"));
        });
        key(Qt::Key_F3);
        QCOMPARE(m_till->msgs.infos, QStringList{QStringLiteral("Yazar kasa meşgul")});
        QVERIFY(refusedStaysInDialog);
        QVERIFY(refusedLeftNothing);
        QVERIFY(!PosSatis1->isVisible());
        QCOMPARE(receipt()->rowCount(), 0);
        QCOMPARE(invoiceType(no), ParamForm1->satFisTipi());
        // The bridge ran twice with the same document type, series and tax number, once refused
        // and once accepted.
        QCOMPARE(
            log().count(QStringLiteral("args: 192.168.1.100 59000 SD002400000 0 1 2 1 A 17 1234567890\n")),
            2);
        QCOMPARE(bytesOf(inDir("urunler.csv")), bytesOf(QStringLiteral(FISCAL_DATA "/urunler.csv")));
    }

    void wrongTaxNumberPostsNothing() {
        click(child<QToolButton>(BarkodForm1, "SpeedButton4"));
        sellThree();
        const QString before = dump();
        const QString logBefore = log();
        whenModal(BelgeTipiForm1, [] {
            // Nine digits, one fewer than the number accepted in the invoice test.
            retype(child<QLineEdit>(BelgeTipiForm1, "cxTextEdit2"), QStringLiteral("123456789"));
            click(child<QDialogButtonBox>(BelgeTipiForm1, "RzDialogButtons1")->button(QDialogButtonBox::Ok));
        });
        key(Qt::Key_F2);
        QCOMPARE(m_till->msgs.infos, QStringList{QStringLiteral("Vergi/Kimlik No Hatalı!")});
        QCOMPARE(receipt()->rowCount(), 3);
        QCOMPARE(dump(), before);
        // An unchanged log proves that the bridge was never started.
        QCOMPARE(log(), logBefore);
    }

    // Whatever keeps the device from registering the sale: one message, nothing posted.
    void bridgeFailures_data() {
        // Each row tells how the failure is set up, the one message the cashier must see, and
        // whether the bridge was started at all.
        QTest::addColumn<QString>("failure");
        QTest::addColumn<QString>("shown");
        QTest::addColumn<bool>("bridgeRan");
        QTest::newRow("no bridge program") << "missing"
                                           << "Process başlatılamadı!" << false;
        QTest::newRow("file cannot be written") << "file"
                                                << "Dosya Açılamıyor!" << false;
        QTest::newRow("answer on standard error") << "stderr"
                                                  << "Kağıt bitti!" << true;
        QTest::newRow("no answer") << "silent"
                                   << "Yazar kasa programı yanıt vermeden kapandı; satış kaydedilmedi."
                                   << true;
    }
    void bridgeFailures() {
        QFETCH(QString, failure);
        QFETCH(QString, shown);
        QFETCH(bool, bridgeRan);
        // "missing" removes the program, "file" puts a folder where urunler.csv must be written,
        // and the other rows give the bridge an empty answer, with error text added for "stderr".
        if (failure == QLatin1String("missing")) {
            QVERIFY(QFile::remove(inDir("zovuvi")));
        } else if (failure == QLatin1String("file")) {
            QVERIFY(QDir(m_till->dir()).mkdir(QStringLiteral("urunler.csv")));
        } else {
            writeBytes(inDir("zovuvi.yanit"), "");
            if (failure == QLatin1String("stderr")) {
                writeBytes(inDir("zovuvi.hata"), "Kağıt bitti!\n");
            }
        }
        sellThree();
        const QString before = dump();
        const qint64 no = nextInvoice();
        // Runs are counted before F2, so the check below sees only this sale's run.
        const int runs = log().count(QStringLiteral("args:"));
        key(Qt::Key_F2);
        QCOMPARE(m_till->msgs.infos, QStringList{shown});
        QCOMPARE(m_till->msgs.errors, QStringList());
        QCOMPARE(receipt()->rowCount(), 3);
        QCOMPARE(child<QLabel>(BarkodForm1, "Label12")->text(), QString::number(no));
        QCOMPARE(dump(), before);
        QCOMPARE(log().count(QStringLiteral("args:")), runs + (bridgeRan ? 1 : 0));
    }

    // A slow device: the till shows the seconds passing and takes no other command.
    void waitingWindowWhileTheDevicePrints() {
        // zovuvi.bekle makes the bridge slow enough for the wait window to show at least three
        // different second counts.
        writeBytes(inDir("zovuvi.bekle"), "2.5");
        sellThree();
        QStringList seen;
        bool modal = false, escKept = false, cancelBlocked = false, f5Blocked = false;
        QTimer poll;
        // The poll runs inside the nested loop that key(Qt::Key_F2) waits in, for as long as the
        // device takes.
        connect(&poll, &QTimer::timeout, [&] {
            // qobject_cast gives null for any other modal widget, such as a message box, and those
            // ticks are skipped.
            auto *w = qobject_cast<zfiscal::FiscalWaitDialog *>(QApplication::activeModalWidget());
            if (!w || !w->isVisible()) {
                return;
            }
            const QString t = w->label()->text();
            if (!seen.contains(t)) {
                seen << t;
            }
            // The blocking checks run once only, on the first tick that finds the wait window.
            if (!modal) {
                modal = w->windowModality() == Qt::ApplicationModal;
                // Through the windowing system, as a person's clicks and keys come, so
                // that the modal block is part of the test.
                QTest::keyClick(w->windowHandle(), Qt::Key_Escape);
                escKept = w->isVisible();
                QWidget *f5 = child<QPushButton>(BarkodForm1, "RzBitBtn4");
                QWindow *main = BarkodForm1->windowHandle();
                QTest::mouseClick(main, Qt::LeftButton, {},
                                  main->mapFromGlobal(f5->mapToGlobal(f5->rect().center())));
                // The receipt still holding three lines shows that the cancel button's click never
                // reached the sale screen.
                cancelBlocked = receipt()->rowCount() == 3;
                QTest::keyClick(main, Qt::Key_F5);
                f5Blocked = receipt()->rowCount() == 3;
            }
        });
        poll.start(50);
        key(Qt::Key_F2);
        poll.stop();
        QVERIFY(modal);
        QVERIFY(escKept);
        QVERIFY(cancelBlocked);
        QVERIFY(f5Blocked);
        // The label's text is kept once per distinct value, so three entries mean the shown
        // seconds changed at least twice.
        QVERIFY2(seen.size() >= 3, qPrintable(seen.join(QLatin1String(" / "))));
        QVERIFY(seen.first().endsWith(QStringLiteral("0 sn")));
        QVERIFY(seen.contains(QStringLiteral("Yazar kasanın yanıtı bekleniyor…\n2 sn")));
        QCOMPARE(m_till->msgs.infos, QStringList());
        QCOMPARE(receipt()->rowCount(), 0);
        // After F2 returns, the wait window must be gone and no other modal widget left in its
        // place.
        QVERIFY(!QApplication::activeModalWidget());
    }
};

ZTEST(TestFiscal)
#include "tst_fiscal.moc"
