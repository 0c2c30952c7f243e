// A command the cashier's role does not hold asks for a manager on the spot, from the
// keyboard: a wrong password changes nothing and is written to the audit trail; an
// approval lets that one command go on under the manager's name.
#include "Audit.h"
#include "CurrencyEdit.h"
#include "Database.h"
#include "Forms.h"
#include "Numbers.h"
#include "ReceiptModel.h"
#include "Rights.h"
#include "TBarkodForm1.h"
#include "TFiyatDegis1.h"
#include "TParamForm1.h"
#include "guitest.h"
#include "tillfixture.h"
#include "ztest.h"

#include <QTimer>

namespace {
zdb::Database &db() {
    return zdb::Database::instance();
}

// Answers the approval dialog by keys when it comes up: the code, Enter, the password,
// Enter. Keeps what the dialog asked about in *asked.
void answerApproval(const QString &code, const QString &password, QString *asked) {
    whenModal([](QWidget *m) { return m->objectName() == QLatin1String("ApprovalDialog"); },
              [=](QWidget *d) {
                  *asked = child<QLabel>(d, "Label1")->text();
                  typeText(code);
                  key(Qt::Key_Return);
                  typeText(password);
                  key(Qt::Key_Return);
              });
}

// Notes that a dialog was shown and closes it again.
class ShowWatch : public QObject {
public:
    ShowWatch(QDialog *d, bool *shown) : m_dialog(d), m_shown(shown) { d->installEventFilter(this); }
    ~ShowWatch() override { m_dialog->removeEventFilter(this); }
    bool eventFilter(QObject *, QEvent *e) override {
        if (e->type() == QEvent::Show) {
            *m_shown = true;
            QTimer::singleShot(0, m_dialog, &QDialog::reject);
        }
        return false;
    }

private:
    QDialog *m_dialog;
    bool *m_shown;
};

QStringList auditActions() {
    QStringList out;
    for (const zday::AuditEntry &e : zday::auditTrail({})) {
        out << e.action;
    }
    return out;
}
} // namespace

class TestApproval : public QObject {
    Q_OBJECT
    TillFixture *m_till = nullptr;

private slots:
    void initTestCase() {
        m_till = new TillFixture;
        m_till->start();
        QVERIFY(BarkodForm1->started());
        db().exec(QStringLiteral("INSERT INTO SATPLSKART (SATPLSKOD,SATPLSADI,SATPLSOZKOD1) VALUES "
                                 "('MUDUR','AHMET YILMAZ','9999')"));
        zday::Rights(false).setUserRole(QStringLiteral("MUDUR"), zday::kYoneticiRol);
        // The till-wide manager switch off (as saving the parameters applies it): KASIYER1
        // has the cashier's role.
        BarkodForm1->applyManagerMode(false, true);
        child<QComboBox>(ParamForm1, "ComboBox3")->setCurrentText(QStringLiteral("Açık"));
        BarkodForm1->show();
        BarkodForm1->activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(BarkodForm1));
    }
    void cleanupTestCase() { delete m_till; }

    void priceChangeAsksForAManager() {
        BarkodForm1->activateWindow();
        QVERIFY(QTest::qWaitFor([] { return QApplication::activeWindow() == BarkodForm1; }));
        child<QLineEdit>(BarkodForm1, "Edit1")->setFocus();
        scan(db().scalar(QStringLiteral("SELECT TOP 1 B.STKBARKOD FROM STKBARKOD AS B, STKFIYAT AS F WHERE "
                                        "F.STKFIYSTKKOD=B.STKBARSTKKOD AND F.STKFIYITEMNO=2 AND F.STKFIYTUTAR>0 "
                                        "AND B.STKBARKATSAYI=1 AND B.STKBARKOD NOT LIKE '2%' ORDER BY B.STKBARKOD"))
                 .toString());
        QCOMPARE(BarkodForm1->receipt->rowCount(), 1);
        const double price = BarkodForm1->receipt->line(0).fiyat;
        QTableView *grid = child<QTableView>(BarkodForm1, "cxGrid1TableView1");
        // The cashier clicks the line, as the F8 key acts on the grid's line.
        const QPoint cell = grid->visualRect(BarkodForm1->receipt->index(0, zcore::F_Kod)).center();
        clickAt(grid->viewport(), cell);
        QCOMPARE(QApplication::focusWidget(), grid);

        // A wrong password: no price dialog, nothing changed, the refusal audited.
        bool priceDialogShown = false;
        // (shown, it would be closed at once and noticed)
        QString asked;
        {
            ShowWatch watch(FiyatDegis1, &priceDialogShown);
            answerApproval(QStringLiteral("MUDUR"), QStringLiteral("1234"), &asked);
            QTest::keyClick(grid, Qt::Key_F8);
        }
        QCOMPARE(asked, QStringLiteral("\"Fiyat değiştirme (F8)\" için yönetici onayı gerekiyor."));
        QCOMPARE(m_till->msgs.errors, QStringList{QStringLiteral("Yönetici kodu ya da şifresi hatalı.")});
        QVERIFY(!priceDialogShown);
        QCOMPARE(BarkodForm1->receipt->line(0).fiyat, price);
        QCOMPARE(auditActions(), QStringList{zday::action::OnayRed});
        const zday::AuditEntry refused = zday::auditTrail({}).first();
        QCOMPARE(refused.user, QStringLiteral("KASIYER1"));
        QCOMPARE(refused.approver, QStringLiteral("MUDUR"));

        // The manager's password: the price dialog opens, the new price is kept, and the
        // trail holds the approval and the change under the manager's name.
        m_till->msgs.clear();
        // (the offscreen platform gives the main window no activation back after a dialog)
        BarkodForm1->activateWindow();
        QVERIFY(QTest::qWaitFor([] { return QApplication::activeWindow() == BarkodForm1; }));
        clickAt(grid->viewport(), cell);
        answerApproval(QStringLiteral("MUDUR"), QStringLiteral("9999"), &asked);
        whenModal(FiyatDegis1, [] {
            CurrencyEdit *field = child<CurrencyEdit>(FiyatDegis1, "cxCurrencyEdit1");
            QVERIFY(QTest::qWaitFor([field] { return field->hasFocus(); }, 3000));
            field->selectAll();
            typeText(QStringLiteral("12,50"));
            key(Qt::Key_Return);
        });
        QTest::keyClick(grid, Qt::Key_F8);
        QCOMPARE(m_till->msgs.errors, QStringList());
        QCOMPARE(BarkodForm1->receipt->line(0).fiyat, 12.5);
        QCOMPARE(auditActions(),
                 (QStringList{zday::action::OnayRed, zday::action::Onay, zday::action::FiyatDegistir}));
        const zday::AuditEntry change = zday::auditTrail({}).last();
        QCOMPARE(change.approver, QStringLiteral("MUDUR"));
        QCOMPARE(change.before, zcore::formatMoney(price));
        QCOMPARE(change.after, QStringLiteral("12,50"));
    }
};

ZTEST(TestApproval)
#include "tst_approval.moc"
