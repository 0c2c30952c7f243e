// The split-tender dialog driven as a cashier does: Ctrl+T on the sale screen, amounts
// typed, tenders picked with their keys, the sale posted once or nothing at all.
#include "Checkout.h"
#include "Database.h"
#include "Forms.h"
#include "ReceiptModel.h"
#include "TBarkodForm1.h"
#include "TParamForm1.h"
#include "guitest.h"
#include "tillfixture.h"
#include "ztest.h"

#include <QSqlQuery>
#include <QTableWidget>

namespace {
zdb::Database &db() {
    return zdb::Database::instance();
}
qint64 number(const QString &sql) {
    return db().scalar(sql).toLongLong();
}
bool isSplit(QWidget *w) {
    return w->objectName() == QLatin1String("ParcaliOdeme1");
}
QString big(QWidget *d, const char *name) {
    return child<QLabel>(d, name)->text();
}
QStringList payments(qint64 fatRefNo) {
    QSqlQuery q = db().exec(QStringLiteral("SELECT O.TUR,O.POSHESAP,O.TUTAR FROM ZADORUVO_ODEME O JOIN "
                                           "ZADORUVO_SATIS S ON S.KIMLIK=O.KIMLIK WHERE S.FATREFNO=:pNo ORDER BY O.SIRA"),
                            {{QStringLiteral("pNo"), fatRefNo}});
    QStringList out;
    while (q.next()) {
        out << q.value(0).toString() + QLatin1Char('/') + q.value(1).toString() + QLatin1Char('/') +
                   QString::number(q.value(2).toDouble());
    }
    return out;
}
} // namespace

class TestSplitTenderDialog : public QObject {
    Q_OBJECT
    TillFixture *m_till = nullptr;

    void scanThree() {
        scan(QStringLiteral("BK001"));
        scan(QStringLiteral("BK002"));
        scan(QStringLiteral("BK003"));
        QCOMPARE(BarkodForm1->receipt->rowCount(), 3);
    }

private slots:
    void initTestCase() {
        m_till = new TillFixture;
        m_till->start();
        QVERIFY(BarkodForm1->started());
        TillFixture::addProduct(QStringLiteral("K001"), 10);
        TillFixture::addProduct(QStringLiteral("K002"), 20);
        TillFixture::addProduct(QStringLiteral("K003"), 57.5);
        db().exec(QStringLiteral("UPDATE ZADORUVO_KARTTURU SET AKTIF=1,POSHESAP='102.02' WHERE KOD='SODEXO'"));
        BarkodForm1->show();
        BarkodForm1->activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(BarkodForm1));
    }
    void cleanupTestCase() { delete m_till; }
    void init() {
        BarkodForm1->Vazgec();
        m_till->msgs.clear();
        m_till->msgs.answer = true;
        BarkodForm1->activateWindow();
        QVERIFY(QTest::qWaitFor([] { return QApplication::activeWindow() == BarkodForm1; }));
        child<QLineEdit>(BarkodForm1, "Edit1")->setFocus();
    }

    // Card 30 (the first POS account proposed, the second chosen with F7 ↓ Enter), an
    // overpaid card refused, account 20 refused among card parts (F4 asks for the account,
    // its code and Enter), a meal card 10, cash 50 for the last 47,50: change 2,50 on the
    // cash part;
    // Enter on the empty amount posts the sale once, as a card sale in the ERP.
    void cardAccountAndCash() {
        scanThree();
        const qint64 before = number(QStringLiteral("SELECT COUNT(*) FROM FATFIS"));
        QStringList shown;
        bool closed = false;
        whenModal(isSplit, [&](QWidget *d) {
            QCOMPARE(big(d, "KalanText"), QStringLiteral("87,50"));
            QCOMPARE(child<QComboBox>(d, "cxLookupComboBox1")->currentText(), QStringLiteral("POS ANA BANKA"));
            key(Qt::Key_F7);
            key(Qt::Key_Down);
            key(Qt::Key_Return);
            typeText(QStringLiteral("30"));
            key(Qt::Key_F3);
            shown << big(d, "KalanText");
            typeText(QStringLiteral("100"));
            key(Qt::Key_F3); // more than is left: refused
            shown << big(d, "KalanText");
            // F4 before an account is chosen asks for it, and takes the part once it is found.
            typeText(QStringLiteral("20"));
            key(Qt::Key_F4);
            typeText(QStringLiteral("120 0002"));
            key(Qt::Key_Return);
            shown << big(d, "KalanText");
            // The meal card: F6, ↓ to it in "Ödeme Türü", Enter; its own POS account.
            typeText(QStringLiteral("10"));
            key(Qt::Key_F6);
            for (int i = 0; i < 3; ++i) {
                key(Qt::Key_Down);
            }
            key(Qt::Key_Return);
            shown << big(d, "KalanText");
            typeText(QStringLiteral("50"));
            key(Qt::Key_F2);
            shown << big(d, "KalanText") << big(d, "ParaUstuText");
            QCOMPARE(child<QTableWidget>(d, "cxGrid1")->rowCount(), 3);
            key(Qt::Key_Return);
            closed = !d->isVisible();
        });
        key(Qt::Key_T, Qt::ControlModifier);
        QVERIFY(closed);
        QCOMPARE(shown, (QStringList{"57,50", "57,50", "57,50", "47,50", "0,00", "2,50"}));
        QCOMPARE(m_till->msgs.infos.size(), 3);
        QVERIFY2(m_till->msgs.infos.first().contains(QStringLiteral("kalan tutardan (57,50 TL) fazla olamaz")),
                 qPrintable(m_till->msgs.infos.first()));
        QVERIFY(m_till->msgs.infos.at(1).startsWith(QStringLiteral("Cari Ünvan Seçilmedi")));
        QVERIFY(m_till->msgs.infos.last().contains(QStringLiteral("birleştirilemez")));
        QCOMPARE(m_till->msgs.errors, QStringList());
        QCOMPARE(number(QStringLiteral("SELECT COUNT(*) FROM FATFIS")), before + 1);
        const qint64 no = number(QStringLiteral("SELECT MAX(FATFISREFNO) FROM FATFIS"));
        QCOMPARE(db().scalar(QStringLiteral("SELECT FATFISCARKOD FROM FATFIS WHERE FATFISREFNO=:p"),
                             {{QStringLiteral("p"), no}})
                     .toString()
                     .trimmed(),
                 QStringLiteral("120 0001"));
        QCOMPARE(db().scalar(QStringLiteral("SELECT FATFISOZKOD2 FROM FATFIS WHERE FATFISREFNO=:p"),
                             {{QStringLiteral("p"), no}})
                     .toString(),
                 QStringLiteral("POS KATILI"));
        QCOMPARE(payments(no),
                 (QStringList{"KART/POS KATILIM BANKASI/30", "SODEXO/POS KATILIM BANKASI/10", "NAKIT//47.5"}));
        QCOMPARE(BarkodForm1->receipt->rowCount(), 0);
        QVERIFY(BarkodForm1->tenderShown());
    }

    // The fiscal bridge takes one payment per receipt: a split receipt is handed over
    // once, with the payment of its largest cash or card part.
    void fiscalPaymentIsTheLargestPart_data() {
        QTest::addColumn<QString>("cash");
        QTest::addColumn<QString>("odeme");
        QTest::newRow("card 67,50 beats cash 20") << "20" << "0";
        QTest::newRow("cash 60 beats card 27,50") << "60" << "1";
    }
    void fiscalPaymentIsTheLargestPart() {
        QFETCH(QString, cash);
        QFETCH(QString, odeme);
        BarkodForm1->settings.bagli = true;
        QStringList sent;
        Checkout::fiscalHook() = [&sent](const FiscalSale &s, const FiscalDevice &) {
            sent << s.odeme;
            return FiscalAnswer{true, {}};
        };
        scanThree();
        bool closed = false;
        whenModal(isSplit, [&](QWidget *d) {
            typeText(cash);
            key(Qt::Key_F2);
            key(Qt::Key_F7);
            key(Qt::Key_Down);
            key(Qt::Key_Return);
            key(Qt::Key_F3); // the rest by card
            key(Qt::Key_F10);
            closed = !d->isVisible();
        });
        key(Qt::Key_T, Qt::ControlModifier);
        BarkodForm1->settings.bagli = false;
        QVERIFY(closed);
        QCOMPARE(sent, QStringList{odeme});
        QCOMPARE(m_till->msgs.infos, QStringList());
    }

    // A part removed with Del, F10 refused while something is unpaid, Esc: nothing
    // posted, the receipt stays.
    void removeAndCancelPostNothing() {
        scanThree();
        const qint64 before = number(QStringLiteral("SELECT COUNT(*) FROM FATFIS"));
        const qint64 paid = number(QStringLiteral("SELECT COUNT(*) FROM ZADORUVO_ODEME"));
        int rowsAfterDel = -1;
        QString kalan;
        bool closed = false;
        whenModal(isSplit, [&](QWidget *d) {
            typeText(QStringLiteral("10"));
            key(Qt::Key_F2);
            key(Qt::Key_Delete);
            rowsAfterDel = child<QTableWidget>(d, "cxGrid1")->rowCount();
            kalan = big(d, "KalanText");
            typeText(QStringLiteral("10"));
            key(Qt::Key_F2);
            key(Qt::Key_F10);
            key(Qt::Key_Escape);
            closed = !d->isVisible();
        });
        key(Qt::Key_T, Qt::ControlModifier);
        QVERIFY(closed);
        QCOMPARE(rowsAfterDel, 0);
        QCOMPARE(kalan, QStringLiteral("87,50"));
        QCOMPARE(m_till->msgs.infos.size(), 1);
        QVERIFY(m_till->msgs.infos.first().startsWith(QStringLiteral("Ödenmemiş tutar var: 77,50 TL")));
        QCOMPARE(number(QStringLiteral("SELECT COUNT(*) FROM FATFIS")), before);
        QCOMPARE(number(QStringLiteral("SELECT COUNT(*) FROM ZADORUVO_ODEME")), paid);
        QCOMPARE(BarkodForm1->receipt->rowCount(), 3);
    }
};

ZTEST(TestSplitTenderDialog)
#include "tst_splittender.moc"
