// A cashier in a queue: nothing lost by one key, the change in sight, every command from
// the keyboard, weighed products asked for their weight, no silent failure.
#include "Checkout.h"
#include "CurrencyEdit.h"
#include "Database.h"
#include "FitWidgets.h"
#include "Forms.h"
#include "IniFile.h"
#include "KeyboardKeeper.h"
#include "QuickKeys.h"
#include "ReceiptModel.h"
#include "ReceiptPrint.h"
#include "ReportPreview.h"
#include "TBarkodForm1.h"
#include "TBulForm1.h"
#include "TCariBul1.h"
#include "TCariSatis1.h"
#include "TKasiyer1.h"
#include "TParaUstu1.h"
#include "TParamForm1.h"
#include "TPosSatis1.h"
#include "guitest.h"
#include "tillfixture.h"
#include "ztest.h"

#include <QInputDialog>
#include <QMenuBar>
#include <QMessageBox>
#include <QPushButton>
#include <QTableView>
#include <QTimer>
#include <QToolButton>
#include <functional>
#include <memory>

namespace {
zdb::Database &db() {
    return zdb::Database::instance();
}
qint64 lastInvoice() {
    return db().scalar(QStringLiteral("SELECT MAX(FATFISREFNO) FROM FATFIS")).toLongLong();
}
QVariant header(qint64 no, const char *column) {
    return db().scalar(QStringLiteral("SELECT %1 FROM FATFIS WHERE FATFISREFNO=:pNo").arg(QLatin1String(column)),
                       {{QStringLiteral("pNo"), no}});
}

void addProduct(const QString &kod, const QString &birim, double price) {
    db().exec(QStringLiteral("INSERT INTO STKKART (STKKOD, STKCINSI, STKBIRIM, STKGENKDVNO, STKOZKOD2) "
                             "VALUES (:pKod, :pAd, :pBirim, 3, '')"),
              {{QStringLiteral("pKod"), kod}, {QStringLiteral("pAd"), QStringLiteral("ÜRÜN ") + kod},
               {QStringLiteral("pBirim"), birim}});
    if (price > 0) {
        db().exec(QStringLiteral("INSERT INTO STKFIYAT (STKFIYSTKKOD, STKFIYITEMNO, STKFIYNO, STKFIYTUTAR) "
                                 "VALUES (:pKod, 2, 2, :pTutar)"),
                  {{QStringLiteral("pKod"), kod}, {QStringLiteral("pTutar"), price}});
    }
    db().exec(QStringLiteral("INSERT INTO STKBARKOD (STKBARKOD, STKBARSTKKOD, STKBARFIYTIP, STKBARKATSAYI) "
                             "VALUES (:pBar, :pKod, 2, 1)"),
              {{QStringLiteral("pBar"), QStringLiteral("B") + kod}, {QStringLiteral("pKod"), kod}});
}

// Keys go to whatever has the keyboard focus, as a cashier's keys do.
// A closed dialog hands the keyboard back a moment later.
void waitForKeyboard() {
    (void)QTest::qWaitFor([] { return QApplication::focusWidget() != nullptr; }, 1000);
}

void key(int k, Qt::KeyboardModifiers mods = Qt::NoModifier) {
    waitForKeyboard();
    QWidget *f = QApplication::focusWidget();
    QVERIFY(f);
    QTest::keyClick(f, Qt::Key(k), mods);
}

void typeText(const QString &text) {
    for (const QChar ch : text) {
        waitForKeyboard();
        QWidget *f = QApplication::focusWidget();
        QVERIFY(f);
        QTest::sendKeyEvent(QTest::Click, f, Qt::Key_unknown, QString(ch), Qt::NoModifier);
    }
}

// The scanner: digits and Enter into the focused widget, which must be the barcode box.
void scan(const QString &barcode) {
    waitForKeyboard();
    QCOMPARE(QApplication::focusWidget(), static_cast<QWidget *>(child<QLineEdit>(BarkodForm1, "Edit1")));
    typeText(barcode);
    key(Qt::Key_Return);
}

// Runs f once a modal window for which `is` holds is up and active; whatever f leaves
// open is closed after a while so that a failing test cannot hang.
void whenModal(std::function<bool(QWidget *)> is, std::function<void(QWidget *)> f) {
    auto *poll = new QTimer;
    auto done = std::make_shared<bool>(false);
    QObject::connect(poll, &QTimer::timeout, [poll, is, f, done] {
        QWidget *m = QApplication::activeModalWidget();
        if (*done || !m || !is(m) || QApplication::activeWindow() != m || !m->windowHandle() ||
            !m->windowHandle()->isExposed()) {
            return;
        }
        *done = true;
        poll->deleteLater();
        QPointer<QWidget> w = m;
        f(m);
        QTimer::singleShot(5000, [w] {
            if (w && w->isVisible()) {
                w->close();
            }
        });
    });
    poll->start(10);
}
void whenModal(QWidget *d, std::function<void(QWidget *)> f) {
    whenModal([d](QWidget *m) { return m == d; }, std::move(f));
}
template <class T> bool isA(QWidget *m) {
    return qobject_cast<T *>(m) != nullptr;
}
} // namespace

class TestCashier : public QObject {
    Q_OBJECT
    TillFixture *m_till = nullptr;
    ReceiptModel *receipt() const { return BarkodForm1->receipt; }

private slots:
    void initTestCase() {
        // As the program runs: the keyboard comes back to the sale screen when a dialog closes.
        if (!qApp->findChild<KeyboardKeeper *>()) {
            KeyboardKeeper::install();
        }
        m_till = new TillFixture;
        m_till->start();
        QVERIFY(BarkodForm1->started());
        addProduct(QStringLiteral("C001"), QStringLiteral("ADET"), 10);
        addProduct(QStringLiteral("C002"), QStringLiteral("ADET"), 20);
        addProduct(QStringLiteral("C003"), QStringLiteral("KG"), 80);
        addProduct(QStringLiteral("C004"), QStringLiteral("ADET"), 0);
        BarkodForm1->show();
        QVERIFY(QTest::qWaitForWindowExposed(BarkodForm1));
        BarkodForm1->windowHandle()->requestActivate();
        QVERIFY(QTest::qWaitFor([] { return QApplication::activeWindow() == BarkodForm1; }));
    }
    void cleanupTestCase() { delete m_till; }
    void init() {
        setMessages(&m_till->msgs);
        if (QWidget *popup = QApplication::activePopupWidget()) {
            popup->close();
        }
        BarkodForm1->activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(BarkodForm1));
        BarkodForm1->Vazgec();
        m_till->msgs.clear();
        m_till->msgs.answer = true;
        m_till->msgs.inputAnswer.clear();
        m_till->msgs.inputCancels = false;
        child<QComboBox>(ParamForm1, "cxComboBox3")->setCurrentText(QStringLiteral("120 0001"));
        child<QCheckBox>(ParamForm1, "CheckBox3")->setChecked(true);
        child<QComboBox>(ParamForm1, "ComboBox3")->setCurrentText(QStringLiteral("Kapalı"));
        BarkodForm1->settings.bagli = false;
        child<QLineEdit>(BarkodForm1, "Edit1")->setFocus();
    }

    // F5, F11 and Çıkış throw a receipt away only after "Fiş iptal edilsin mi?".
    void cancelAsksOnce_data() {
        QTest::addColumn<QString>("command");
        QTest::addColumn<bool>("answer");
        QTest::addColumn<int>("linesAfter");
        QTest::newRow("F5, Hayır") << "F5" << false << 2;
        QTest::newRow("F5, Evet") << "F5" << true << 0;
        QTest::newRow("F11, Hayır") << "F11" << false << 2;
        QTest::newRow("F11, Evet") << "F11" << true << 0;
        QTest::newRow("Çıkış, Hayır") << "Çıkış" << false << 2;
    }
    void cancelAsksOnce() {
        QFETCH(QString, command);
        QFETCH(bool, answer);
        QFETCH(int, linesAfter);
        scan(QStringLiteral("BC001"));
        scan(QStringLiteral("BC002"));
        m_till->msgs.answer = answer;
        if (command == QLatin1String("F5")) {
            key(Qt::Key_F5);
        } else if (command == QLatin1String("F11")) {
            key(Qt::Key_F11);
        } else {
            // Çıkış on the menu bar, clicked where the cashier would click it.
            QMenuBar *bar = BarkodForm1->menuBar();
            const QPoint at = bar->actionGeometry(child<QAction>(BarkodForm1, "k1")).center();
            QWidget *target = bar->childAt(at) ? bar->childAt(at) : bar;
            QTest::mouseClick(target, Qt::LeftButton, {}, target->mapFrom(bar, at));
        }
        QCOMPARE(m_till->msgs.questions, QStringList{QStringLiteral("Fiş iptal edilsin mi?")});
        QCOMPARE(receipt()->rowCount(), linesAfter);
        QVERIFY(BarkodForm1->isVisible());
        // An empty receipt has nothing to lose: no question.
        BarkodForm1->Vazgec();
        m_till->msgs.clear();
        key(Qt::Key_F5);
        key(Qt::Key_F11);
        QCOMPARE(m_till->msgs.questions, QStringList());
    }

    // The real question box: "Hayır" is its default, so F5 pressed twice (once in the
    // change dialog, once on the sale screen), a held F5 or Enter keep the receipt.
    void doublePressKeepsTheReceipt() {
        scan(QStringLiteral("BC001"));
        setMessages(nullptr);
        bool changeDialogUp = false;
        QMessageBox::StandardButton defaultButton = QMessageBox::NoButton;
        whenModal(ParaUstu1, [&](QWidget *) {
            changeDialogUp = true;
            key(Qt::Key_F5); // "F5 Vazgeç" of the change dialog
        });
        key(Qt::Key_F2);
        QVERIFY(changeDialogUp);
        QCOMPARE(receipt()->rowCount(), 1);
        whenModal(isA<QMessageBox>, [&](QWidget *m) {
            auto *box = static_cast<QMessageBox *>(m);
            defaultButton = box->standardButton(box->defaultButton());
            // The same key again, and held down: the box does not answer to it.
            QKeyEvent held(QEvent::KeyPress, Qt::Key_F5, Qt::NoModifier, QString(), true);
            QApplication::sendEvent(QApplication::focusWidget(), &held);
            key(Qt::Key_F5);
            QVERIFY(box->isVisible());
            key(Qt::Key_Return);
        });
        key(Qt::Key_F5);
        setMessages(&m_till->msgs);
        QCOMPARE(defaultButton, QMessageBox::No);
        QCOMPARE(receipt()->rowCount(), 1);
    }

    // However the product search is left, the barcode box is empty and has the focus.
    void searchLeftWithEscape_data() {
        QTest::addColumn<QString>("typed");
        QTest::addColumn<int>("openKey");
        QTest::newRow("several products match the entry") << "ÜRÜN C00" << int(Qt::Key_Return);
        QTest::newRow("F9 with text typed") << "ÜRÜ" << int(Qt::Key_F9);
    }
    void searchLeftWithEscape() {
        QFETCH(QString, typed);
        QFETCH(int, openKey);
        bool opened = false;
        whenModal(BulForm1, [&](QWidget *) {
            opened = true;
            key(Qt::Key_Escape);
        });
        typeText(typed);
        key(openKey);
        QVERIFY(opened);
        QVERIFY(!BulForm1->isVisible());
        QCOMPARE(child<QLineEdit>(BarkodForm1, "Edit1")->text(), QString());
        waitForKeyboard();
        QCOMPARE(QApplication::focusWidget(), static_cast<QWidget *>(child<QLineEdit>(BarkodForm1, "Edit1")));
        // The next scan is read as it is.
        scan(QStringLiteral("BC002"));
        QCOMPARE(receipt()->rowCount(), 1);
        QCOMPARE(receipt()->lines().last().kod, QStringLiteral("C002"));
    }

    // After a cash sale the amount received and the change stay on the sale screen, as
    // large as the total, until the next scan; the receipt carries them too.
    void changeStaysInSight() {
        scan(QStringLiteral("BC001"));
        scan(QStringLiteral("BC003")); // weighed: asked
        QCOMPARE(receipt()->rowCount(), 1);
        m_till->msgs.inputAnswer = QStringLiteral("0,5");
        scan(QStringLiteral("BC003"));
        QCOMPARE(receipt()->rowCount(), 2); // 10 + 40
        whenModal(ParaUstu1, [&](QWidget *) {
            typeText(QStringLiteral("100"));
            QCOMPARE(child<CurrencyEdit>(ParaUstu1, "cxCurrencyEdit2")->text(), QStringLiteral("50,00"));
            key(Qt::Key_F2);
        });
        key(Qt::Key_F2);
        QCOMPARE(receipt()->rowCount(), 0);
        QVERIFY(BarkodForm1->tenderShown());
        auto *alinan = BarkodForm1->findChild<QLabel *>(QStringLiteral("TenderAlinan"));
        auto *paraUstu = BarkodForm1->findChild<QLabel *>(QStringLiteral("TenderParaUstu"));
        QVERIFY(alinan && paraUstu);
        QCOMPARE(alinan->text(), QStringLiteral("100,00 "));
        QCOMPARE(paraUstu->text(), QStringLiteral("50,00 "));
        QVERIFY(paraUstu->isVisible());
        QCOMPARE(paraUstu->font().pointSizeF(),
                 child<FitLabel>(BarkodForm1, "StaticText1")->font().pointSizeF());
        Checkout::Tender t;
        QVERIFY(BarkodForm1->checkout->tender(BarkodForm1->checkout->lastCompleted(), &t));
        QCOMPARE(t.alinan, 100.0);
        QCOMPARE(t.paraUstu, 50.0);
        // A card sale has no change.
        QVERIFY(!BarkodForm1->checkout->tender(BarkodForm1->checkout->lastCompleted() + 1, &t));
        scan(QStringLiteral("BC001"));
        QVERIFY(!BarkodForm1->tenderShown());
    }

    // The receipt of a cash sale prints the amount received and the change; another
    // receipt prints neither.
    void receiptCarriesTheChange() {
        scan(QStringLiteral("BC002"));
        whenModal(ParaUstu1, [](QWidget *) {
            typeText(QStringLiteral("50"));
            key(Qt::Key_F2);
        });
        key(Qt::Key_F2);
        const qint64 no = BarkodForm1->checkout->lastCompleted();
        ReportData d = receiptprint::receiptData(no, ParamForm1->cariKod(), ParamForm1->kdvDahil());
        QString error;
        const auto plain = reports::render(receiptprint::kTemplate, d, &error);
        QVERIFY2(plain, qPrintable(error));
        QVERIFY(!plain->html.contains(QStringLiteral("PARA ÜSTÜ")));
        Checkout::Tender t;
        QVERIFY(BarkodForm1->checkout->tender(no, &t));
        receiptprint::addTender(d, t.alinan, t.paraUstu);
        const auto paid = reports::render(receiptprint::kTemplate, d, &error);
        QVERIFY2(paid, qPrintable(error));
        QVERIFY(paid->html.contains(QStringLiteral("PARA ÜSTÜ")));
        QVERIFY(paid->html.contains(QStringLiteral("50,00 TL")));
        QVERIFY(paid->html.contains(QStringLiteral("30,00 TL")));
    }

    // At 1024 × 768 a long product name wraps within its row and the unit is whole.
    void namesReadWholeAt1024() {
        BarkodForm1->resize(1024, 740);
        db().exec(QStringLiteral("UPDATE STKKART SET STKCINSI=:pAd, STKBIRIM='PAKET' WHERE STKKOD='C002'"),
                  {{QStringLiteral("pAd"), QStringLiteral("ÇAMAŞIR DETERJANI TOZ KONSANTRE 1,5 KG")}});
        scan(QStringLiteral("BC002"));
        scan(QStringLiteral("BC001"));
        QCoreApplication::processEvents();
        QTableView *g = child<QTableView>(BarkodForm1, "cxGrid1TableView1");
        const QFontMetrics fm(g->font());
        for (int r = 0; r < receipt()->rowCount(); ++r) {
            const QString name = receipt()->lines().at(r).aciklama;
            const int w = g->columnWidth(zcore::F_Aciklama) - 8;
            for (const QString &word : name.split(QLatin1Char(' '))) {
                QVERIFY2(fm.horizontalAdvance(word) <= w, qPrintable(word));
            }
            const int need = fm.boundingRect(QRect(0, 0, w, 10000), Qt::TextWordWrap, name).height();
            QVERIFY2(g->rowHeight(r) >= need, qPrintable(QStringLiteral("%1: %2 < %3").arg(name).arg(g->rowHeight(r)).arg(need)));
            QVERIFY(g->columnWidth(zcore::F_Birim) >= fm.horizontalAdvance(QStringLiteral("PAKET")) + 7);
        }
        QCOMPARE(g->textElideMode(), Qt::ElideNone);
        db().exec(QStringLiteral("UPDATE STKKART SET STKCINSI='ÜRÜN C002', STKBIRIM='ADET' WHERE STKKOD='C002'"));
        BarkodForm1->Vazgec();
    }

    // 200 is a quick amount; F6 takes the total as paid and closes the sale.
    void quickAmountsAndExactCash() {
        scan(QStringLiteral("BC002"));
        const qint64 before = lastInvoice();
        whenModal(ParaUstu1, [&](QWidget *) {
            auto *b200 = ParaUstu1->findChild<QToolButton *>(QStringLiteral("SpeedButton9"));
            QVERIFY(b200);
            QTest::mouseClick(b200, Qt::LeftButton);
            QTest::mouseClick(b200, Qt::LeftButton);
            QCOMPARE(ParaUstu1->received(), 400.0);
            key(Qt::Key_F6);
        });
        key(Qt::Key_F2);
        QCOMPARE(receipt()->rowCount(), 0);
        QVERIFY(lastInvoice() > before);
        auto *paraUstu = BarkodForm1->findChild<QLabel *>(QStringLiteral("TenderParaUstu"));
        QCOMPARE(paraUstu->text(), QStringLiteral("0,00 "));
    }

    // A cash, a card and an account sale, a line deleted and a line discounted: keys only.
    void keyboardOnly() {
        setMessages(nullptr);
        const auto cleanup = qScopeGuard([this] { setMessages(&m_till->msgs); });
        // Cash: F2, the total is what was paid (F6).
        scan(QStringLiteral("BC001"));
        whenModal(ParaUstu1, [](QWidget *) { key(Qt::Key_F6); });
        key(Qt::Key_F2);
        QCOMPARE(receipt()->rowCount(), 0);
        const qint64 cash = lastInvoice();
        QCOMPARE(header(cash, "FATFISGENTOPLAM").toDouble(), 10.0);

        // Lines: three scanned, the first chosen with the arrows and deleted, the second
        // discounted by 10 %.
        scan(QStringLiteral("BC001"));
        scan(QStringLiteral("BC002"));
        scan(QStringLiteral("BC001"));
        key(Qt::Key_Up);
        key(Qt::Key_Up);
        QCOMPARE(child<QTableView>(BarkodForm1, "cxGrid1TableView1")->currentIndex().row(), 0);
        key(Qt::Key_Delete);
        QCOMPARE(receipt()->rowCount(), 2);
        QCOMPARE(receipt()->lines().first().kod, QStringLiteral("C002"));
        key(Qt::Key_Up);
        QCOMPARE(child<QTableView>(BarkodForm1, "cxGrid1TableView1")->currentIndex().row(), 0);
        whenModal(isA<QInputDialog>, [](QWidget *) {
            key(Qt::Key_A, Qt::ControlModifier);
            typeText(QStringLiteral("10"));
            key(Qt::Key_Return);
        });
        key(Qt::Key_F7);
        QCOMPARE(receipt()->lines().first().isk, 10.0);
        QCOMPARE(BarkodForm1->totals.genelToplam, 28.0f); // 18 + 10
        waitForKeyboard();
        QCOMPARE(QApplication::focusWidget(), static_cast<QWidget *>(child<QLineEdit>(BarkodForm1, "Edit1")));

        // Card: F3, the first POS account chosen with the arrow, F3 saves.
        zcore::settingsFile().writeString(QStringLiteral("Param"), QStringLiteral("PosHesap"), QString());
        whenModal(PosSatis1, [](QWidget *) {
            QCOMPARE(PosSatis1->posText(), QString());
            key(Qt::Key_Down);
            QVERIFY(!PosSatis1->posText().isEmpty());
            key(Qt::Key_F3);
        });
        key(Qt::Key_F3);
        QCOMPARE(receipt()->rowCount(), 0);
        const qint64 card = lastInvoice();
        QVERIFY(card > cash);
        QCOMPARE(header(card, "FATFISGENTOPLAM").toDouble(), 28.0);
        const QString pos = header(card, "FATFISOZKOD2").toString();
        QVERIFY(!pos.isEmpty());
        // The next card sale proposes the same account: F3 twice is enough.
        scan(QStringLiteral("BC002"));
        QString proposed;
        whenModal(PosSatis1, [&](QWidget *) {
            proposed = PosSatis1->posText();
            key(Qt::Key_F3);
        });
        key(Qt::Key_F3);
        QVERIFY(!proposed.isEmpty());
        QCOMPARE(receipt()->rowCount(), 0);
        QCOMPARE(header(lastInvoice(), "FATFISOZKOD2").toString(), pos);

        // Account: F4, the name typed ahead, the account picked in the list with the
        // arrows and Enter, F4 saves.
        scan(QStringLiteral("BC001"));
        QString chosen;
        whenModal(CariSatis1, [&](QWidget *) {
            key(Qt::Key_Tab); // from the code box to the name box
            QCOMPARE(QApplication::focusWidget(),
                     static_cast<QWidget *>(child<QLineEdit>(CariSatis1, "cxTextEdit2")));
            whenModal(CariBul1, [&](QWidget *) {
                // "Bakiye", the last column, is not cut off at the grid's right edge.
                auto *g = CariBul1->findChild<QTableView *>(QStringLiteral("DBGrid1"));
                QVERIFY(g->columnViewportPosition(6) + g->columnWidth(6) <= g->viewport()->width());
                key(Qt::Key_Down);
                chosen = CariBul1->current().kod;
                if (QApplication::focusWidget() != CariBul1->findChild<QWidget *>(QStringLiteral("DBGrid1"))) {
                    key(Qt::Key_Return); // from the typed text to the list
                }
                key(Qt::Key_Return); // picks it
            });
            typeText(QStringLiteral("A"));
            key(Qt::Key_Return);
            QCOMPARE(child<QLineEdit>(CariSatis1, "cxTextEdit1")->text(), chosen);
            key(Qt::Key_F4);
        });
        key(Qt::Key_F4);
        QVERIFY(!chosen.isEmpty());
        QCOMPARE(receipt()->rowCount(), 0);
        QCOMPARE(header(lastInvoice(), "FATFISCARKOD").toString(), chosen);
    }

    // The menus open with Alt and their letter; Alt+T does not type a "t" into the box.
    void menusByAltKeys() {
        bool opened = false;
        QTimer::singleShot(50, [&] {
            opened = QApplication::activePopupWidget() == child<QMenu>(BarkodForm1, "Tular1");
            if (QWidget *p = QApplication::activePopupWidget()) {
                p->close();
            }
        });
        key(Qt::Key_T, Qt::AltModifier);
        QTest::qWait(120);
        QVERIFY(opened);
        QCOMPARE(child<QLineEdit>(BarkodForm1, "Edit1")->text(), QString());
        // Every command of the key map is in a menu with its key.
        QStringList keys;
        for (QAction *a : child<QMenu>(BarkodForm1, "Tular1")->actions()) {
            keys << a->shortcut().toString();
        }
        for (const char *k : {"F2", "F3", "F4", "F5", "F6", "F7", "F8", "F9", "F10", "F11", "F12", "Del", "Ctrl+Z"}) {
            QVERIFY2(keys.contains(QString::fromLatin1(k)), k);
        }
        QVERIFY(TBarkodForm1::keyMapText().contains(QStringLiteral("Ctrl+Z")));
    }

    // Ctrl+Z is "Son İptal"; Delete edits text that is being typed.
    void sonIptalAndDeleteKeys() {
        scan(QStringLiteral("BC002"));
        key(Qt::Key_Z, Qt::ControlModifier);
        QCOMPARE(receipt()->rowCount(), 2);
        QCOMPARE(receipt()->lines().last().miktar, -1.0);
        typeText(QStringLiteral("BC00"));
        key(Qt::Key_Home);
        key(Qt::Key_Delete);
        QCOMPARE(child<QLineEdit>(BarkodForm1, "Edit1")->text(), QStringLiteral("C00"));
        QCOMPARE(receipt()->rowCount(), 2);
    }

    // A product sold by weight asks for its weight unless a quantity came with it.
    void weighedProductAsksTheWeight_data() {
        QTest::addColumn<QString>("entry");
        QTest::addColumn<QString>("answer");
        QTest::addColumn<bool>("asked");
        QTest::addColumn<double>("quantity"); // 0: no line
        QTest::newRow("code typed, 0,750") << "C003" << "0,750" << true << 0.75;
        QTest::newRow("cancelled") << "C003" << "" << true << 0.0;
        QTest::newRow("four decimals refused") << "C003" << "0,7505" << true << 0.0;
        QTest::newRow("zero refused") << "C003" << "0" << true << 0.0;
        QTest::newRow("quantity prefix: not asked") << "1,25*C003" << "" << false << 1.25;
        QTest::newRow("piece product: not asked") << "C001" << "" << false << 1.0;
        QTest::newRow("weighed product's own code (flag and code)") << "2710001" << "1,2" << true << 1.2;
        QTest::newRow("label-scale barcode: not asked") << "271000101250" << "" << false << 1.25;
    }
    void weighedProductAsksTheWeight() {
        QFETCH(QString, entry);
        QFETCH(QString, answer);
        QFETCH(bool, asked);
        QFETCH(double, quantity);
        m_till->msgs.inputAnswer = answer;
        int inputs = 0;
        struct Counting : FakeMessages {
            int *n;
            QString a;
            QString input(const QString &, const QString &, const QString &) override {
                ++*n;
                return a;
            }
        } counting;
        counting.n = &inputs;
        counting.a = answer;
        setMessages(&counting);
        scan(entry);
        setMessages(&m_till->msgs);
        QCOMPARE(inputs, asked ? 1 : 0);
        QCOMPARE(receipt()->rowCount(), quantity > 0 ? 1 : 0);
        if (quantity > 0) {
            QCOMPARE(receipt()->lines().last().miktar, quantity);
        }
        QCOMPARE(child<QLineEdit>(BarkodForm1, "Edit1")->text(), QString());
        QCOMPARE(child<QLineEdit>(BarkodForm1, "Edit2")->text(), QStringLiteral("1"));
    }

    // A quick key of a weighed product asks for the weight before its line is added.
    void weighedQuickKey() {
        QuickKeyButton *key = nullptr;
        for (QuickKeyButton *b : BarkodForm1->findChildren<QuickKeyButton *>()) {
            if (b->text() == QStringLiteral("DOMATES")) {
                key = b;
            }
        }
        QVERIFY2(key, "the demo's DOMATES key");
        key->window()->show();
        m_till->msgs.inputAnswer = QStringLiteral("0,350");
        QTest::mouseClick(key, Qt::LeftButton);
        QCOMPARE(receipt()->rowCount(), 1);
        QCOMPARE(receipt()->lines().last().kod, key->toolTip());
        QCOMPARE(receipt()->lines().last().birim, QStringLiteral("KG"));
        QCOMPARE(receipt()->lines().last().miktar, 0.35);
    }

    // A missing helper program is said, with its name.
    void missingProgramsAreReported() {
        zcore::settingsFile().writeString(QStringLiteral("Programlar"), QStringLiteral("SanalKlavye"),
                                          QStringLiteral("/yok/sanal-klavye"));
        QTest::mouseClick(child<QToolButton>(BarkodForm1, "SpeedButton7"), Qt::LeftButton);
        QCOMPARE(m_till->msgs.infos.size(), 1);
        QVERIFY(m_till->msgs.infos.first().contains(QStringLiteral("/yok/sanal-klavye")));
        QVERIFY(m_till->msgs.infos.first().startsWith(QStringLiteral("Sanal klavye başlatılamadı")));
    }

    // The total growing does not move the side panel (the quick keys stay under the finger).
    void sidePanelStaysPut() {
        BarkodForm1->resize(1024, 740);
        QCoreApplication::processEvents();
        const int x = child<QWidget>(BarkodForm1, "RzSizePanel1")->mapTo(BarkodForm1, QPoint(0, 0)).x();
        for (int i = 0; i < 12; ++i) {
            m_till->msgs.inputAnswer.clear();
            child<QLineEdit>(BarkodForm1, "Edit2")->setText(QStringLiteral("999"));
            scan(QStringLiteral("BC002"));
        }
        QCoreApplication::processEvents();
        QVERIFY(BarkodForm1->totals.genelToplam > 200000);
        QCOMPARE(child<QWidget>(BarkodForm1, "RzSizePanel1")->mapTo(BarkodForm1, QPoint(0, 0)).x(), x);
        BarkodForm1->Vazgec();
    }

    // Login: the wrong password goes, the user who logged in is remembered, the keypad
    // gives the height back, "Giriş" does not cover the keypad button.
    void login() {
        Kasiyer1->setAnimationSteps(0);
        bool errorShown = false;
        QString left;
        QRect giris, pad;
        int h = 0, opened = 0, closed = 0;
        whenModal(Kasiyer1, [&](QWidget *) {
            giris = QRect(child<QPushButton>(Kasiyer1, "RzBitBtn2")->mapTo(Kasiyer1, QPoint(0, 0)),
                          child<QPushButton>(Kasiyer1, "RzBitBtn2")->size());
            pad = QRect(child<QToolButton>(Kasiyer1, "SpeedButton1")->mapTo(Kasiyer1, QPoint(0, 0)),
                        child<QToolButton>(Kasiyer1, "SpeedButton1")->size());
            h = Kasiyer1->height();
            QTest::mouseClick(child<QToolButton>(Kasiyer1, "SpeedButton1"), Qt::LeftButton);
            opened = Kasiyer1->height();
            QTest::mouseClick(child<QToolButton>(Kasiyer1, "SpeedButton1"), Qt::LeftButton);
            closed = Kasiyer1->height();
            child<QComboBox>(Kasiyer1, "cxComboBox1")->setCurrentText(QStringLiteral("KASIYER2"));
            child<QLineEdit>(Kasiyer1, "cxTextEdit1")->setFocus();
            typeText(QStringLiteral("0000"));
            key(Qt::Key_Return);
            errorShown = child<QLabel>(Kasiyer1, "RzLabel1")->isVisible();
            left = child<QLineEdit>(Kasiyer1, "cxTextEdit1")->text();
            typeText(QStringLiteral("5678"));
            key(Qt::Key_Return);
        });
        Kasiyer1->exec();
        QCOMPARE(Kasiyer1->result(), int(QDialog::Accepted));
        QVERIFY(!giris.intersects(pad));
        QVERIFY(QRect(QPoint(0, 0), QSize(403, h)).contains(giris));
        QCOMPARE(opened, h + 140);
        QCOMPARE(closed, h);
        QVERIFY(errorShown);
        QCOMPARE(left, QString());
        QCOMPARE(zcore::settingsFile().readString(QStringLiteral("Param"), QStringLiteral("Kasiyer"), {}),
                 QStringLiteral("KASIYER2"));
        child<QLineEdit>(BarkodForm1, "Edit6")->setText(QStringLiteral("KASIYER1"));
    }
};

ZTEST(TestCashier)
#include "tst_cashier.moc"
