// A till's day through the "Kasa" menu and its dialogs, by keys: a sale refused without
// a shift, Gün Başı, sales in cash, by card and on account, a return, cash in and out, the
// X report, the drawer counted in the Z dialog and the shift closed (a cashier's cash out
// and day close approved by a manager), the closed shift reprinted from Vardiyalar
// unchanged; and the setting that opens a shift at the first sale.
#include "Audit.h"
#include "Database.h"
#include "Forms.h"
#include "IniFile.h"
#include "ReceiptModel.h"
#include "ReportPreview.h"
#include "Rights.h"
#include "Shift.h"
#include "TBarkodForm1.h"
#include "TCariSatis1.h"
#include "TParamForm1.h"
#include "TPosSatis1.h"
#include "guitest.h"
#include "tillfixture.h"
#include "ztest.h"

#include <QTimer>

namespace {
zdb::Database &db() {
    return zdb::Database::instance();
}

const QString kTill = QStringLiteral("KASA-7");

// Receipts posted since the demo data.
int invoices() {
    static const int demo = db().scalar(QStringLiteral("SELECT COUNT(*) FROM FATFIS")).toInt();
    return db().scalar(QStringLiteral("SELECT COUNT(*) FROM FATFIS")).toInt() - demo;
}

bool named(QWidget *w, const char *name) {
    return w->objectName() == QLatin1String(name);
}

// A command of the "Kasa" menu, chosen with the mouse as a cashier does.
void kasa(const char *action) {
    BarkodForm1->activateWindow();
    QVERIFY(QTest::qWaitFor([] { return QApplication::activeWindow() == BarkodForm1; }));
    clickMenu({child<QMenu>(BarkodForm1, "Kasa1")}, child<QAction>(BarkodForm1, action));
}

QList<ReportPreview *> previews() {
    QList<ReportPreview *> out;
    for (QWidget *w : QApplication::topLevelWidgets()) {
        if (auto *p = qobject_cast<ReportPreview *>(w); p && p->isVisible()) {
            out << p;
        }
    }
    return out;
}

void closePreviews() {
    for (ReportPreview *p : previews()) {
        p->close();
    }
    QTest::qWait(20);
}
} // namespace

class TestShiftWindows : public QObject {
    Q_OBJECT
    TillFixture *m_till = nullptr;
    ReceiptModel *receipt() const { return BarkodForm1->receipt; }

    void backToSale() {
        BarkodForm1->activateWindow();
        QVERIFY(QTest::qWaitFor([] { return QApplication::activeWindow() == BarkodForm1; }));
        child<QLineEdit>(BarkodForm1, "Edit1")->setFocus();
    }

private slots:
    void initTestCase() {
        m_till = new TillFixture;
        zcore::settingsFile().writeStrings(
            QStringLiteral("Param"),
            {{QStringLiteral("KasaKodu"), kTill}, {QStringLiteral("VardiyaOtomatik"), QStringLiteral("0")}});
        m_till->start();
        QVERIFY(BarkodForm1->started());
        QCOMPARE(BarkodForm1->settings.tillCode, kTill);
        QVERIFY(!BarkodForm1->settings.autoShift);
        QCOMPARE(invoices(), 0);
        TillFixture::addProduct(QStringLiteral("S001"), 10);
        TillFixture::addProduct(QStringLiteral("S002"), 20);
        TillFixture::addProduct(QStringLiteral("S003"), 57.5);
        db().exec(QStringLiteral("INSERT INTO SATPLSKART (SATPLSKOD,SATPLSADI,SATPLSOZKOD1) VALUES "
                                 "('MUDUR','AHMET YILMAZ','9999')"));
        zday::Rights(false).setUserRole(QStringLiteral("MUDUR"), zday::kYoneticiRol);
        child<QComboBox>(ParamForm1, "cxComboBox3")->setCurrentText(QStringLiteral("120 0001"));
        child<QCheckBox>(ParamForm1, "CheckBox3")->setChecked(false); // cash without the change dialog
        BarkodForm1->show();
        backToSale();
    }
    void cleanupTestCase() {
        closePreviews();
        delete m_till;
    }

    void dayFromGunBasiToZ() {
        // No shift: the sale is refused and stays on the screen.
        scan(QStringLiteral("BS001"));
        scan(QStringLiteral("BS003"));
        key(Qt::Key_F2);
        QCOMPARE(m_till->msgs.errors, QStringList{zday::noShiftMessage()});
        QCOMPARE(invoices(), 0);
        QCOMPARE(receipt()->rowCount(), 2);
        // Neither cash movements nor reports without one.
        m_till->msgs.clear();
        kasa("KasaGiris1");
        QCOMPARE(m_till->msgs.infos.size(), 1);
        QVERIFY(m_till->msgs.infos.first().contains(QStringLiteral("Gün Başı")));

        // Gün Başı: a float that is not an amount is said so; 100 opens the shift.
        m_till->msgs.clear();
        whenModal([](QWidget *w) { return named(w, "GunBasi"); },
                  [this](QWidget *d) {
                      QCOMPARE(QApplication::focusWidget(), child<QLineEdit>(d, "Edit1"));
                      typeText(QStringLiteral("yüz"));
                      key(Qt::Key_Return);
                      QVERIFY(d->isVisible());
                      QCOMPARE(m_till->msgs.infos.size(), 1);
                      QVERIFY(m_till->msgs.infos.first().startsWith(
                          QStringLiteral("Açılış nakdi bir tutar olmalı")));
                      QVERIFY(!zday::currentShift(kTill));
                      key(Qt::Key_A, Qt::ControlModifier);
                      typeText(QStringLiteral("100"));
                      key(Qt::Key_Return);
                  });
        kasa("GunBasi1");
        const std::optional<zday::Shift> shift = zday::currentShift(kTill);
        QVERIFY(shift);
        QCOMPARE(shift->openingFloat, 100.0);
        QCOMPARE(shift->openedBy, QStringLiteral("KASIYER1"));
        QCOMPARE(m_till->msgs.infos.last(),
                 QStringLiteral("Vardiya %1 açıldı. Açılış nakdi: 100,00 TL").arg(shift->no));
        // A second Gün Başı on the same till is refused with the shift it found.
        m_till->msgs.clear();
        kasa("GunBasi1");
        QVERIFY(m_till->msgs.infos.value(0).contains(QStringLiteral("zaten açık")));
        QCOMPARE(zday::shifts(kTill).size(), 1);

        // Cash: the receipt left on the screen goes through now (10 + 57,50).
        backToSale();
        m_till->msgs.clear();
        key(Qt::Key_F2);
        QCOMPARE(m_till->msgs.errors, QStringList());
        QCOMPARE(receipt()->rowCount(), 0);
        // Card: 20,00.
        backToSale();
        scan(QStringLiteral("BS002"));
        whenModal(PosSatis1, [] {
            key(Qt::Key_Down);
            key(Qt::Key_F3);
        });
        key(Qt::Key_F3);
        QCOMPARE(receipt()->rowCount(), 0);
        // Account: 10,00 to AYŞE K.
        backToSale();
        scan(QStringLiteral("BS001"));
        whenModal(CariSatis1, [] {
            key(Qt::Key_Tab);
            typeText(QStringLiteral("AYŞE K"));
            key(Qt::Key_Return);
            key(Qt::Key_F4);
        });
        key(Qt::Key_F4);
        QCOMPARE(receipt()->rowCount(), 0);
        // A return of 20,00, paid back in cash.
        backToSale();
        scan(QStringLiteral("BS002"));
        key(Qt::Key_F12);
        QCOMPARE(receipt()->rowCount(), 0);
        QCOMPARE(m_till->msgs.errors, QStringList());
        QCOMPARE(invoices(), 4);
        QCOMPARE(db().scalar(QStringLiteral("SELECT COUNT(*) FROM ZADORUVO_ODEME WHERE VARDIYANO=:pNo"),
                             {{QStringLiteral("pNo"), shift->no}})
                     .toInt(),
                 4);

        // Cash in: 50,00; the reason is asked for before anything is written.
        whenModal([](QWidget *w) { return named(w, "KasaHareket"); },
                  [this](QWidget *d) {
                      QCOMPARE(d->windowTitle(), QStringLiteral("Kasaya Para Giriş"));
                      typeText(QStringLiteral("50"));
                      key(Qt::Key_Return);
                      QCOMPARE(QApplication::focusWidget(), child<QLineEdit>(d, "Edit2"));
                      key(Qt::Key_Return);
                      QVERIFY(d->isVisible());
                      QVERIFY(m_till->msgs.infos.value(0).startsWith(QStringLiteral("Açıklama girin")));
                      typeText(QStringLiteral("Bozuk para"));
                      key(Qt::Key_Return);
                  });
        m_till->msgs.clear();
        kasa("KasaGiris1");
        // Cash out by a cashier whose role lacks the right: a manager approves 30,00.
        zday::Rights(false).setUserRole(QStringLiteral("KASIYER1"), zday::kKasiyerRol);
        whenModal([](QWidget *w) { return named(w, "ApprovalDialog"); },
                  [](QWidget *) {
                      typeText(QStringLiteral("MUDUR"));
                      key(Qt::Key_Return);
                      typeText(QStringLiteral("9999"));
                      key(Qt::Key_Return);
                      whenModal([](QWidget *w) { return named(w, "KasaHareket"); },
                                [](QWidget *) {
                                    typeText(QStringLiteral("30"));
                                    key(Qt::Key_Return);
                                    typeText(QStringLiteral("Tedarikçi ödemesi"));
                                    key(Qt::Key_Return);
                                });
                  });
        kasa("KasaCikis1");
        zday::Rights(false).setUserRole(QStringLiteral("KASIYER1"), {});
        const QList<zday::CashMove> moves = zday::cashMovements(*shift);
        QCOMPARE(moves.size(), 2);
        QCOMPARE(moves.at(0).amount, 50.0);
        QVERIFY(moves.at(0).in);
        QCOMPARE(moves.at(1).amount, 30.0);
        QCOMPARE(moves.at(1).reason, QStringLiteral("Tedarikçi ödemesi"));
        zday::AuditFilter out;
        out.action = zday::action::KasaCikis;
        QCOMPARE(zday::auditTrail(out).value(0).approver, QStringLiteral("MUDUR"));

        // X report: the shift so far, previewed; the shift stays open.
        backToSale();
        kasa("XRaporu1");
        QCOMPARE(previews().size(), 1);
        QVERIFY(previews().first()->windowTitle().contains(QStringLiteral("X Raporu")));
        closePreviews();
        QVERIFY(zday::currentShift(kTill));

        // The day is not closed under a receipt on the screen.
        backToSale();
        scan(QStringLiteral("BS001"));
        m_till->msgs.clear();
        kasa("ZRaporu1");
        QVERIFY(m_till->msgs.infos.value(0).startsWith(QStringLiteral("Ekranda açık bir fiş var")));
        QVERIFY(zday::currentShift(kTill));
        BarkodForm1->Vazgec();

        // Z: by hand, float 100 + cash 67,50 - return 20 + in 50 - out 30 = 167,50. The
        // drawer holds 100 + 50 + 10 + 5 + 1 + 0,50 = 166,50: a shortfall of 1,00.
        backToSale();
        m_till->msgs.clear();
        QString expected, countedBefore, differenceBefore;
        // The cashier's role lacks the day's close: a manager approves it first.
        zday::Rights(false).setUserRole(QStringLiteral("KASIYER1"), zday::kKasiyerRol);
        auto count = [&](QWidget *d) {
            expected = child<QLabel>(d, "Beklenen")->text();
            QCOMPARE(QApplication::focusWidget(), child<QLineEdit>(d, "Sayim200TL"));
            for (const char *n : {"", "1", "1", "", "1", "1", "1", "1", "", "", "", "-1"}) {
                typeText(QString::fromLatin1(n));
                key(Qt::Key_Return);
            }
            // A count below zero is refused, named, and nothing is closed.
            QVERIFY(d->isVisible());
            QCOMPARE(m_till->msgs.infos, QStringList{QStringLiteral("1 kr adedi tam sayı olmalı: \"-1\"")});
            QCOMPARE(child<QLabel>(d, "Sayilan")->text(), QStringLiteral("?"));
            key(Qt::Key_Backspace);
            key(Qt::Key_Backspace);
            countedBefore = child<QLabel>(d, "Sayilan")->text();
            differenceBefore = child<QLabel>(d, "Fark")->text();
            key(Qt::Key_Return);
        };
        whenModal([](QWidget *w) { return named(w, "ApprovalDialog"); },
                  [&](QWidget *) {
                      typeText(QStringLiteral("MUDUR"));
                      key(Qt::Key_Return);
                      typeText(QStringLiteral("9999"));
                      key(Qt::Key_Return);
                      whenModal([](QWidget *w) { return named(w, "GunSonu"); }, count);
                  });
        kasa("ZRaporu1");
        zday::Rights(false).setUserRole(QStringLiteral("KASIYER1"), {});
        QCOMPARE(expected, QStringLiteral("167,50"));
        QCOMPARE(countedBefore, QStringLiteral("166,50"));
        QCOMPARE(differenceBefore, QStringLiteral("-1,00"));
        QCOMPARE(m_till->msgs.questions.size(), 1); // "Vardiya … kapatılsın mı?"
        QVERIFY(!zday::currentShift(kTill));
        const zday::Shift closed = *zday::shiftByNo(shift->no);
        QCOMPARE(closed.expected, 167.5);
        QCOMPARE(closed.counted, 166.5);
        QCOMPARE(closed.closedBy, QStringLiteral("KASIYER1"));
        zday::AuditFilter closing;
        closing.action = zday::action::VardiyaKapat;
        QCOMPARE(zday::auditTrail(closing).value(0).approver, QStringLiteral("MUDUR"));
        QCOMPARE(closed.count,
                 QStringLiteral("100 TL × 1, 50 TL × 1, 10 TL × 1, 5 TL × 1, 1 TL × 1, 50 kr × 1"));
        // The Z report is on the screen.
        QCOMPARE(previews().size(), 1);
        QVERIFY(previews().first()->windowTitle().contains(QStringLiteral("Z Raporu")));
        closePreviews();

        // After the day is closed, sales are refused again.
        backToSale();
        m_till->msgs.clear();
        scan(QStringLiteral("BS001"));
        key(Qt::Key_F2);
        QCOMPARE(m_till->msgs.errors, QStringList{zday::noShiftMessage()});
        QCOMPARE(invoices(), 4);
        BarkodForm1->Vazgec();

        // Vardiyalar: the closed shift is listed and its Z report shown again by Enter;
        // the shift is as it was closed.
        backToSale();
        kasa("Vardiyalar1");
        QWidget *list = nullptr;
        QVERIFY(QTest::qWaitFor([&] {
            for (QWidget *w : QApplication::topLevelWidgets()) {
                if (named(w, "Vardiyalar") && w->isVisible()) {
                    list = w;
                }
            }
            return list && QApplication::activeWindow() == list;
        }));
        auto *grid = child<QTableView>(list, "cxGrid1TableView1");
        QCOMPARE(grid->model()->rowCount(), 1);
        QCOMPARE(grid->model()->index(0, 0).data().toString(), QString::number(shift->no));
        QCOMPARE(grid->model()->index(0, 7).data().toString(), QStringLiteral("-1,00"));
        QTest::keyClick(grid, Qt::Key_Return);
        QCOMPARE(previews().size(), 1);
        QVERIFY(previews().first()->windowTitle().contains(QStringLiteral("Z Raporu")));
        closePreviews();
        list->close();
        const zday::Shift again = *zday::shiftByNo(shift->no);
        QCOMPARE(again.counted, closed.counted);
        QCOMPARE(again.closedAt, closed.closedAt);
    }

    // VardiyaOtomatik=1: the first sale opens the shift (float 0, audited) and goes into it.
    void firstSaleOpensTheShift() {
        QVERIFY(!zday::currentShift(kTill));
        BarkodForm1->settings.autoShift = true;
        backToSale();
        m_till->msgs.clear();
        scan(QStringLiteral("BS002"));
        key(Qt::Key_F2);
        BarkodForm1->settings.autoShift = false;
        QCOMPARE(m_till->msgs.errors, QStringList());
        QCOMPARE(receipt()->rowCount(), 0);
        const std::optional<zday::Shift> s = zday::currentShift(kTill);
        QVERIFY(s);
        QCOMPARE(s->openingFloat, 0.0);
        QCOMPARE(zday::shiftFigures(*s).cashSales, 20.0);
        zday::AuditFilter f;
        f.action = zday::action::VardiyaAc;
        f.till = kTill;
        QCOMPARE(zday::auditTrail(f).size(), 2);
        QCOMPARE(zday::auditTrail(f).last().after,
                 QStringLiteral("Vardiya %1, açılış nakdi 0,00").arg(s->no));
    }
};

ZTEST(TestShiftWindows)
#include "tst_shiftwindows.moc"
