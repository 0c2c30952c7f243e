// A command the cashier's role does not hold asks for a manager on the spot, from the
// keyboard: a wrong password changes nothing and is written to the audit trail; an
// approval lets that one command go on under the manager's name.
#include "Audit.h"
#include "CurrencyEdit.h"
#include "Database.h"
#include "Forms.h"
#include "Numbers.h"
#include "ReceiptModel.h"
#include "ReportPreview.h"
#include "Rights.h"
#include "SqlRowsModel.h"
#include "TBarkodForm1.h"
#include "TBulForm1.h"
#include "TDenetimIzi1.h"
#include "TFiyatDegis1.h"
#include "TGunlukSatis1.h"
#include "THareketForm1.h"
#include "TKasiyer1.h"
#include "TParaUstu1.h"
#include "TParamForm1.h"
#include "guitest.h"
#include "tillfixture.h"
#include "ztest.h"

#include <QTimer>

namespace {
// Every query in these tests goes through this one shared database instance, the same one the till
// under test uses.
zdb::Database &db() {
    return zdb::Database::instance();
}

// Saves a picture of the window into $ZADORUVO_SHOTS (docs/screenshots), when set.
void shoot(QWidget *w, const QString &name) {
    const QString dir = qEnvironmentVariable("ZADORUVO_SHOTS");
    // When the variable is unset or empty, nothing is written to disk. Otherwise the file name's
    // extension picks the image format, as QPixmap::save does when given no format.
    if (!dir.isEmpty()) {
        w->grab().save(dir + QLatin1Char('/') + name);
    }
}

// Answers the approval dialog by keys when it comes up: the code, Enter, the password,
// Enter. Keeps what the dialog asked about in *asked.
void answerApproval(const QString &code, const QString &password, QString *asked) {
    // The handler is set up before the key or click that opens the dialog, and the tests read
    // *asked as soon as that call returns, so the prompt text is filled in by then. The dialog is
    // found by its object name rather than by a pointer.
    whenModal([](QWidget *m) { return m->objectName() == QLatin1String("ApprovalDialog"); },
              [=](QWidget *d) {
                  *asked = child<QLabel>(d, "Label1")->text();
                  typeText(code);
                  // Because the flag is static, only the first approval prompt of the whole run is
                  // saved as a picture, however many prompts come up later.
                  static bool shot = false;
                  if (!shot) {
                      shot = true;
                      shoot(d, QStringLiteral("approval-prompt.png"));
                  }
                  key(Qt::Key_Return);
                  typeText(password);
                  key(Qt::Key_Return);
              });
}

// Notes that a dialog was shown and closes it again.
class ShowWatch : public QObject {
public:
    // The watch does not own the dialog, and its destructor removes the filter from it. The tests
    // therefore keep it in a block that ends while the dialog still exists, so the filter never
    // outlives the command under test.
    ShowWatch(QDialog *d, bool *shown) : m_dialog(d), m_shown(shown) { d->installEventFilter(this); }
    ~ShowWatch() override { m_dialog->removeEventFilter(this); }
    // Returning false lets the show event carry on as normal. The reject goes through a zero-delay
    // timer, so the dialog closes once control is back in the event loop rather than in the middle
    // of its own show handling.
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

// The rows written after row `after`.
QList<zday::AuditEntry> rowsAfter(qint64 after) {
    // The whole trail is read with an empty filter, and only entries numbered above after are
    // kept. With a mark taken by lastRow() before a command, this picks out just the rows that
    // command wrote, as long as new rows get higher numbers. For example, with mark 40 and new
    // rows 41 and 42, both new rows are returned.
    QList<zday::AuditEntry> out;
    for (const zday::AuditEntry &e : zday::auditTrail({})) {
        if (e.no > after) {
            out << e;
        }
    }
    return out;
}
// Order is kept, so comparing these lists also checks the order in which the rows were written.
QStringList actionsOf(const QList<zday::AuditEntry> &rows) {
    QStringList out;
    for (const zday::AuditEntry &e : rows) {
        out << e.action;
    }
    return out;
}
// On an empty trail this gives 0, so rowsAfter(0) then returns every row. Otherwise it takes the
// number of the last entry as auditTrail lists it.
qint64 lastRow() {
    const QList<zday::AuditEntry> all = zday::auditTrail({});
    return all.isEmpty() ? 0 : all.last().no;
}

// Notes every approval dialog that comes up while it lives, and closes it unanswered.
class ApprovalWatch : public QObject {
public:
    // The filter sits on the application, so it sees Show events for every object but counts only
    // those named ApprovalDialog. Each one is refused through a queued reject, so a test can check
    // that a command went on without asking: shown stays 0.
    ApprovalWatch() { qApp->installEventFilter(this); }
    ~ApprovalWatch() override { qApp->removeEventFilter(this); }
    int shown = 0;
    bool eventFilter(QObject *o, QEvent *e) override {
        if (e->type() == QEvent::Show && o->objectName() == QLatin1String("ApprovalDialog")) {
            ++shown;
            QTimer::singleShot(0, o, [d = static_cast<QDialog *>(o)] { d->reject(); });
        }
        return false;
    }
};

// Tests call this after any dialog, because the main window does not get activation back by
// itself. Focus then goes to Edit1 so that later scans and keys reach the sale entry. A failed
// QVERIFY here returns only from this helper, but the test is still marked failed.
void backToTheSaleScreen() {
    BarkodForm1->activateWindow();
    QVERIFY(QTest::qWaitFor([] { return QApplication::activeWindow() == BarkodForm1; }));
    child<QLineEdit>(BarkodForm1, "Edit1")->setFocus();
}

// Gives the i-th barcode, sorted by barcode, among those with multiplier 1, a positive price at
// item 2 and no leading '2'. The fixed order keeps results the same between calls: barcode(0) and
// barcode(1) are two different codes, and barcode(0) is the same pick as the TOP 1 query in the
// price test.
QString barcode(int i) {
    return db()
        .scalar(QStringLiteral("SELECT B.STKBARKOD FROM STKBARKOD AS B, STKFIYAT AS F WHERE "
                               "F.STKFIYSTKKOD=B.STKBARSTKKOD AND F.STKFIYITEMNO=2 AND F.STKFIYTUTAR>0 "
                               "AND B.STKBARKATSAYI=1 AND B.STKBARKOD NOT LIKE '2%' ORDER BY B.STKBARKOD "
                               "LIMIT 1 OFFSET :pI"),
                {{QStringLiteral("pI"), i}})
        .toString();
}

// The receipt emptied by the test itself (not a cashier's cancel), then these lines scanned.
void freshReceipt(int lines) {
    // Lines left over from an earlier test are cleared first. The final check confirms that each
    // distinct barcode made a line of its own.
    BarkodForm1->Vazgec();
    backToTheSaleScreen();
    for (int i = 0; i < lines; ++i) {
        scan(barcode(i));
    }
    QCOMPARE(BarkodForm1->receipt->rowCount(), lines);
}

// Used inside whenModal handlers while the login dialog is up. The user is chosen by its text in
// the combo box, and the password field is clicked first so that the typed keys reach it.
void logIn(const QString &user, const QString &password) {
    child<QComboBox>(Kasiyer1, "cxComboBox1")->setCurrentText(user);
    QLineEdit *pw = child<QLineEdit>(Kasiyer1, "cxTextEdit1");
    click(pw);
    typeText(password);
    click(child<QPushButton>(Kasiyer1, "RzBitBtn2"));
}
} // namespace

// All test functions share one till and run in declaration order, so the receipt, the logged-in
// cashier and the audit trail carry over from one to the next. For example, the audit window test
// looks for the return row that the F12 case of cashierCommandsAskForApproval wrote.
class TestApproval : public QObject {
    Q_OBJECT
    TillFixture *m_till = nullptr;

private slots:
    // The inserted MUDUR row stores '9999', which is the password the tests accept for MUDUR. 1234
    // then serves as the wrong one. MUDUR is then given the kYoneticiRol role.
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
        // The tests send keys to whichever window is active, so the first test can only start once
        // the main window is active.
        QVERIFY(QTest::qWaitForWindowActive(BarkodForm1));
    }
    // Deleting the fixture ends the till that initTestCase started.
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
        // This price is the value a refusal must leave unchanged, and it is the 'before' text of
        // the approved change.
        const double price = BarkodForm1->receipt->line(0).fiyat;
        const qint64 mark = lastRow(); // after the login's row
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
            // The watch is removed when the block ends, after the F8 key has returned. So any
            // price dialog opened during the refused attempt would have been seen.
            ShowWatch watch(FiyatDegis1, &priceDialogShown);
            answerApproval(QStringLiteral("MUDUR"), QStringLiteral("1234"), &asked);
            QTest::keyClick(grid, Qt::Key_F8);
        }
        QCOMPARE(asked, QStringLiteral("\"Fiyat değiştirme (F8)\" için yönetici onayı gerekiyor."));
        QCOMPARE(m_till->msgs.errors, QStringList{QStringLiteral("Yönetici kodu ya da şifresi hatalı.")});
        QVERIFY(!priceDialogShown);
        QCOMPARE(BarkodForm1->receipt->line(0).fiyat, price);
        QCOMPARE(actionsOf(rowsAfter(mark)), QStringList{zday::action::OnayRed});
        // The refusal row names the code that was typed as approver, even though its password was
        // wrong, and keeps the cashier as user.
        const zday::AuditEntry refused = rowsAfter(mark).first();
        QCOMPARE(refused.user, QStringLiteral("KASIYER1"));
        QCOMPARE(refused.approver, QStringLiteral("MUDUR"));

        // The manager's password: the price dialog opens, the new price is kept, and the
        // trail holds the approval and the change under the manager's name.
        m_till->msgs.clear();
        // (the offscreen platform gives the main window no activation back after a dialog)
        BarkodForm1->activateWindow();
        QVERIFY(QTest::qWaitFor([] { return QApplication::activeWindow() == BarkodForm1; }));
        clickAt(grid->viewport(), cell);
        // Two handlers are queued for one key: first the approval, answered with the right
        // password, and then the price dialog that it lets open.
        answerApproval(QStringLiteral("MUDUR"), QStringLiteral("9999"), &asked);
        whenModal(FiyatDegis1, [] {
            CurrencyEdit *field = child<CurrencyEdit>(FiyatDegis1, "cxCurrencyEdit1");
            // The field is waited on for up to 3000 ms, because it gets focus only after the
            // dialog has come up. The comma is the decimal mark, so "12,50" becomes 12.5.
            QVERIFY(QTest::qWaitFor([field] { return field->hasFocus(); }, 3000));
            field->selectAll();
            typeText(QStringLiteral("12,50"));
            key(Qt::Key_Return);
        });
        QTest::keyClick(grid, Qt::Key_F8);
        QCOMPARE(m_till->msgs.errors, QStringList());
        QCOMPARE(BarkodForm1->receipt->line(0).fiyat, 12.5);
        // The mark is still the one taken before the refusal, so three rows follow it: the
        // refusal, the approval and the change itself.
        QCOMPARE(actionsOf(rowsAfter(mark)),
                 (QStringList{zday::action::OnayRed, zday::action::Onay, zday::action::FiyatDegistir}));
        const zday::AuditEntry change = zday::auditTrail({}).last();
        QCOMPARE(change.approver, QStringLiteral("MUDUR"));
        QCOMPARE(change.before, zcore::formatMoney(price));
        QCOMPARE(change.after, QStringLiteral("12,50"));
    }

    // Taking back what was scanned, and what the ERP keeps of it, is the role's right or
    // a manager's: a wrong password changes nothing and is on the trail; the manager's
    // approval lets the command go on once, and its row names the manager and what the
    // receipt held.
    void cashierCommandsAskForApproval_data() {
        // mods is stored as an int and turned back into Qt::KeyboardModifiers in the test.
        // linesAfter is the row count after the approved command, starting from two scanned lines:
        // 1 after Del, 3 after Ctrl+Z, and 0 after F5, F11 and F12. Ctrl+Z is logged as SatirSil
        // and asks with the same prompt as Del.
        QTest::addColumn<int>("keyCode");
        QTest::addColumn<int>("mods");
        QTest::addColumn<QString>("action");
        QTest::addColumn<QString>("prompt");
        QTest::addColumn<int>("linesAfter");
        QTest::newRow("line delete (Del)") << int(Qt::Key_Delete) << 0 << zday::action::SatirSil
                                           << QStringLiteral("Okutulmuş satırı silme") << 1;
        QTest::newRow("Son İptal (Ctrl+Z)")
            << int(Qt::Key_Z) << int(Qt::ControlModifier) << zday::action::SatirSil
            << QStringLiteral("Okutulmuş satırı silme") << 3;
        QTest::newRow("cancel (F5)") << int(Qt::Key_F5) << 0 << zday::action::FisIptal
                                     << QStringLiteral("Fiş iptali") << 0;
        QTest::newRow("exchange (F11)")
            << int(Qt::Key_F11) << 0 << zday::action::Degisim << QStringLiteral("Değişim") << 0;
        QTest::newRow("return (F12)")
            << int(Qt::Key_F12) << 0 << zday::action::Iade << QStringLiteral("İade") << 0;
    }
    void cashierCommandsAskForApproval() {
        QFETCH(int, keyCode);
        QFETCH(int, mods);
        QFETCH(QString, action);
        QFETCH(QString, prompt);
        QFETCH(int, linesAfter);
        freshReceipt(2);
        // The lines, the sale summary and the FATFIS count are saved before anything is pressed.
        // The refusal must leave all three as they were, and the approved rows are checked against
        // them.
        const QList<zcore::SaleLine> lines = BarkodForm1->receipt->lines();
        const QString summary = BarkodForm1->sale->auditSummary();
        const int invoices = db().scalar(QStringLiteral("SELECT COUNT(*) FROM FATFIS")).toInt();
        m_till->msgs.clear();
        qint64 mark = lastRow();

        QString asked;
        answerApproval(QStringLiteral("MUDUR"), QStringLiteral("1234"), &asked);
        // The same key is used for both attempts. After a refusal nothing has changed, so the
        // second press acts on the same two lines.
        key(keyCode, Qt::KeyboardModifiers(mods));
        QCOMPARE(asked, QStringLiteral("\"%1\" için yönetici onayı gerekiyor.").arg(prompt));
        QCOMPARE(m_till->msgs.errors, QStringList{QStringLiteral("Yönetici kodu ya da şifresi hatalı.")});
        QCOMPARE(BarkodForm1->receipt->lines(), lines);
        QCOMPARE(db().scalar(QStringLiteral("SELECT COUNT(*) FROM FATFIS")).toInt(), invoices);
        QCOMPARE(actionsOf(rowsAfter(mark)), QStringList{zday::action::OnayRed});

        m_till->msgs.clear();
        mark = lastRow();
        // The refusal's dialog left the main window inactive, so it is activated again before the
        // approved attempt.
        backToTheSaleScreen();
        answerApproval(QStringLiteral("MUDUR"), QStringLiteral("9999"), &asked);
        key(keyCode, Qt::KeyboardModifiers(mods));
        QCOMPARE(m_till->msgs.errors, QStringList());
        QCOMPARE(BarkodForm1->receipt->rowCount(), linesAfter);
        const QList<zday::AuditEntry> rows = rowsAfter(mark);
        QCOMPARE(actionsOf(rows), (QStringList{zday::action::Onay, action}));
        const zday::AuditEntry &row = rows.last();
        QCOMPARE(row.user, QStringLiteral("KASIYER1"));
        QCOMPARE(row.approver, QStringLiteral("MUDUR"));
        QCOMPARE(row.till, BarkodForm1->settings.tillCode);
        // Both Del and Ctrl+Z take back the last scanned line. Its 'before' text has the form
        // quantity x price = total, each formatted by zcore, and the note holds its code.
        if (action == zday::action::SatirSil) {
            // The line taken back: the last one (the cursor is on it after a scan).
            const zcore::SaleLine &l = lines.last();
            QCOMPARE(row.before, QStringLiteral("%1 x %2 = %3")
                                     .arg(zcore::formatQuantity(l.miktar), zcore::formatMoney(l.fiyat),
                                          zcore::formatMoney(l.toplam)));
            QVERIFY2(row.note.contains(l.kod), qPrintable(row.note));
        } else if (action == zday::action::Iade) {
            // A return writes exactly one FATFIS row, and the trail row's receipt number is that
            // row's FATFISREFNO, the highest one in the table.
            QCOMPARE(row.after, summary);
            QCOMPARE(db().scalar(QStringLiteral("SELECT COUNT(*) FROM FATFIS")).toInt(), invoices + 1);
            QCOMPARE(row.refNo,
                     db().scalar(QStringLiteral("SELECT MAX(FATFISREFNO) FROM FATFIS")).toLongLong());
        } else {
            // F5 and F11 keep what the receipt held in 'before'.
            QCOMPARE(row.before, summary);
        }
        backToTheSaleScreen();
    }

    // A lower quantity is a partial void: F6 asks for a manager like Del; the same edit in
    // the grid cannot ask from inside the cell editor and is refused, as is a price typed
    // into the grid; a higher quantity needs no right.
    void partialVoidsAndGridEditsFollowTheRole() {
        freshReceipt(1);
        const zcore::SaleLine scanned = BarkodForm1->receipt->line(0);
        // Builds the trail text for quantity q at the line's price, with the total worked out as q
        // times the price. For example, q 3 at a price of 2.5 gives a total of 7.5.
        auto lineText = [](double q, const zcore::SaleLine &l) {
            return QStringLiteral("%1 x %2 = %3")
                .arg(zcore::formatQuantity(q), zcore::formatMoney(l.fiyat), zcore::formatMoney(q * l.fiyat));
        };
        m_till->msgs.clear();
        qint64 mark = lastRow();
        // FakeMessages gives "3" as the answer to F6's quantity prompt. This is taken as a raise,
        // so no approval is asked for and no trail row is written.
        m_till->msgs.inputAnswer = QStringLiteral("3");
        key(Qt::Key_F6);
        QCOMPARE(BarkodForm1->receipt->line(0).miktar, 3.0);
        QCOMPARE(rowsAfter(mark).size(), 0);

        QString asked;
        // Going down to 2 is a partial void, so it asks with the same prompt as Del. After the
        // refusal the line still holds 3.
        m_till->msgs.inputAnswer = QStringLiteral("2");
        answerApproval(QStringLiteral("MUDUR"), QStringLiteral("1234"), &asked);
        key(Qt::Key_F6);
        QCOMPARE(asked, QStringLiteral("\"Okutulmuş satırı silme\" için yönetici onayı gerekiyor."));
        QCOMPARE(BarkodForm1->receipt->line(0).miktar, 3.0);
        QCOMPARE(actionsOf(rowsAfter(mark)), QStringList{zday::action::OnayRed});

        backToTheSaleScreen();
        mark = lastRow();
        // With approval, 3 goes down to 2. The SatirSil row records both quantities, in the form
        // that lineText builds.
        answerApproval(QStringLiteral("MUDUR"), QStringLiteral("9999"), &asked);
        key(Qt::Key_F6);
        QCOMPARE(BarkodForm1->receipt->line(0).miktar, 2.0);
        const QList<zday::AuditEntry> rows = rowsAfter(mark);
        QCOMPARE(actionsOf(rows), (QStringList{zday::action::Onay, zday::action::SatirSil}));
        QCOMPARE(rows.last().before, lineText(3, scanned));
        QCOMPARE(rows.last().after, lineText(2, scanned));
        QCOMPARE(rows.last().approver, QStringLiteral("MUDUR"));

        // The grid's cells: a click selects, a second click opens the editor.
        backToTheSaleScreen();
        QTableView *grid = child<QTableView>(BarkodForm1, "cxGrid1TableView1");
        // QTRY_VERIFY keeps checking until the focus widget is a QLineEdit inside the grid, and it
        // sets editor as it checks. Enter then commits the typed text.
        auto typeInto = [&](int field, const QString &text) {
            const QPoint cell = grid->visualRect(BarkodForm1->receipt->index(0, field)).center();
            clickAt(grid->viewport(), cell);
            clickAt(grid->viewport(), cell);
            QLineEdit *editor = nullptr;
            QTRY_VERIFY((editor = qobject_cast<QLineEdit *>(QApplication::focusWidget())) &&
                        grid->isAncestorOf(editor));
            editor->selectAll();
            typeText(text);
            key(Qt::Key_Return);
        };
        const zcore::SaleLine before = BarkodForm1->receipt->line(0);
        m_till->msgs.clear();
        mark = lastRow();
        // In the grid, lowering the quantity to 1 and typing a price are each turned down with one
        // info message and no prompt. QTRY_COMPARE waits in case a message comes after the edit
        // has returned.
        typeInto(zcore::F_Miktar, QStringLiteral("1"));
        QTRY_COMPARE(m_till->msgs.infos.size(), 1);
        typeInto(zcore::F_Fiyat, QStringLiteral("0,01"));
        QTRY_COMPARE(m_till->msgs.infos.size(), 2);
        for (const QString &m : m_till->msgs.infos) {
            QVERIFY2(m.startsWith(QStringLiteral("Bu değişiklik yetkinizde değil")), qPrintable(m));
        }
        // The whole line is compared, so no field may have changed during the refused edits.
        QCOMPARE(BarkodForm1->receipt->line(0), before);
        // Raising to 4 in the grid goes through: no new message, and no trail row since the mark.
        typeInto(zcore::F_Miktar, QStringLiteral("4"));
        QTRY_COMPARE(BarkodForm1->receipt->line(0).miktar, 4.0);
        QCOMPARE(m_till->msgs.infos.size(), 2);
        QCOMPARE(rowsAfter(mark).size(), 0);
        backToTheSaleScreen();
    }

    // The manager's menus stay in sight for a cashier: using one of their commands asks
    // for a manager, and a wrong password opens nothing.
    void menusAskForApproval_data() {
        // Each row gives the object names of the menu and its action, the expected prompt text,
        // and the object name of the top-level window the command opens. Two of the rows use the
        // same menu.
        QTest::addColumn<QString>("menu");
        QTest::addColumn<QString>("entry");
        QTest::addColumn<QString>("prompt");
        QTest::addColumn<QString>("window");
        QTest::newRow("İşlemler ▸ Hareketler") << "lemler1"
                                               << "Hareketler1"
                                               << "İşlemler menüsü"
                                               << "THareketForm1";
        QTest::newRow("Rapor ▸ Günlük Satışlar") << "Rapor1"
                                                 << "GnlkSatlar1"
                                                 << "Rapor menüsü"
                                                 << "TGunlukSatis1";
        QTest::newRow("İşlemler ▸ Denetim İzi") << "lemler1"
                                                << "DenetimIzi1"
                                                << "İşlem kayıtları (denetim)"
                                                << "DenetimIzi";
    }
    void menusAskForApproval() {
        QFETCH(QString, menu);
        QFETCH(QString, entry);
        QFETCH(QString, prompt);
        QFETCH(QString, window);
        // The receipt is emptied first, before the menu commands are tried.
        BarkodForm1->Vazgec();
        auto shownWindow = [&window]() -> QWidget * {
            for (QWidget *w : QApplication::topLevelWidgets()) {
                if (w->objectName() == window && w->isVisible()) {
                    return w;
                }
            }
            return nullptr;
        };
        // The names are plain ASCII, so converting them with toLatin1 loses nothing when looking
        // up the children.
        QMenu *m = child<QMenu>(BarkodForm1, menu.toLatin1().constData());
        QAction *a = child<QAction>(BarkodForm1, entry.toLatin1().constData());
        // The menu stays visible for the cashier, so the command can be reached and asks for
        // approval.
        QVERIFY(m->menuAction()->isVisible());
        // The wrong password comes first, then the right one. Each pass starts with an empty
        // asked, so the wait below ends only when this pass's prompt has been read.
        for (const QString &password : {QStringLiteral("1234"), QStringLiteral("9999")}) {
            m_till->msgs.clear();
            backToTheSaleScreen();
            QString asked;
            answerApproval(QStringLiteral("MUDUR"), password, &asked);
            clickMenu({m}, a);
            QVERIFY(QTest::qWaitFor([&asked] { return !asked.isEmpty(); }));
            QCOMPARE(asked, QStringLiteral("\"%1\" için yönetici onayı gerekiyor.").arg(prompt));
            if (password == QLatin1String("1234")) {
                QCOMPARE(m_till->msgs.errors,
                         QStringList{QStringLiteral("Yönetici kodu ya da şifresi hatalı.")});
                // After a refusal, no visible window with that object name may be open.
                QVERIFY(!shownWindow());
            } else {
                QVERIFY(QTest::qWaitFor([&] { return shownWindow() != nullptr; }));
                // The opened window is closed so that the next pass, and the next data row, start
                // with no such window open.
                shownWindow()->close();
            }
        }
        backToTheSaleScreen();
    }

    // Purchase prices are shown only to a role that holds the right.
    void purchasePricesFollowTheRole() {
        BarkodForm1->Vazgec();
        for (const bool manager : {false, true}) {
            // An empty role takes every role away from KASIYER1. kYoneticiRol gives it the role
            // that MUDUR holds.
            zday::Rights(false).setUserRole(QStringLiteral("KASIYER1"),
                                            manager ? zday::kYoneticiRol : QString());
            backToTheSaleScreen();
            bool hidden = !manager;
            QString value;
            // F9 opens BulForm1. Once its grid has rows, the visibility and the first value of
            // column 5 are read, and then the dialog is closed.
            whenModal(BulForm1, [&] {
                QTableView *grid = child<QTableView>(BulForm1, "DBGrid1");
                QVERIFY(QTest::qWaitFor([grid] { return grid->model()->rowCount() > 0; }));
                hidden = grid->isColumnHidden(5);
                value = grid->model()->index(0, 5).data().toString();
                BulForm1->reject();
            });
            key(Qt::Key_F9);
            QCOMPARE(hidden, !manager);
            QCOMPARE(value.isEmpty(), !manager);
        }
        // KASIYER1 is left with no role, as it was, so the tests that follow run with the
        // cashier's role.
        zday::Rights(false).setUserRole(QStringLiteral("KASIYER1"), QString());
        backToTheSaleScreen();
    }

    // Ctrl+K: refused while the receipt has lines; otherwise the cashier logs out, the
    // login (Esc does not leave it) takes the next cashier, whose role applies at once
    // and whose name goes with the next sale.
    void kasiyerDegistirByTheKeys() {
        freshReceipt(1);
        m_till->msgs.clear();
        qint64 mark = lastRow();
        bool loginShown = false;
        {
            // If the login dialog came up, the watch would notice it and close it. The receipt
            // still has a line, so it must not come up at all.
            ShowWatch watch(Kasiyer1, &loginShown);
            key(Qt::Key_K, Qt::ControlModifier);
        }
        QVERIFY(!loginShown);
        QCOMPARE(m_till->msgs.infos.size(), 1);
        QVERIFY(m_till->msgs.infos.first().startsWith(QStringLiteral("Ekrandaki fiş kapatılmadan")));
        QCOMPARE(BarkodForm1->sale->cashier(), QStringLiteral("KASIYER1"));
        QCOMPARE(rowsAfter(mark).size(), 0);

        BarkodForm1->Vazgec();
        backToTheSaleScreen();
        // The value starts as "?", so an empty cashier can only come from reading it while the
        // login dialog is up.
        QString cashierDuringLogin = QStringLiteral("?");
        bool stillUp = false;
        whenModal(Kasiyer1, [&] {
            cashierDuringLogin = BarkodForm1->sale->cashier();
            // Esc must leave the login dialog open. Only then does MUDUR log in with the right
            // password.
            key(Qt::Key_Escape);
            stillUp = Kasiyer1->isVisible();
            logIn(QStringLiteral("MUDUR"), QStringLiteral("9999"));
        });
        key(Qt::Key_K, Qt::ControlModifier);
        QVERIFY(!Kasiyer1->isVisible());
        QVERIFY(stillUp);
        QCOMPARE(cashierDuringLogin, QString());
        QCOMPARE(BarkodForm1->sale->cashier(), QStringLiteral("MUDUR"));
        // Edit6 on the sale screen shows the new cashier straight away.
        QCOMPARE(child<QLineEdit>(BarkodForm1, "Edit6")->text(), QStringLiteral("MUDUR"));
        const QList<zday::AuditEntry> rows = rowsAfter(mark);
        // A change of cashier writes two rows in this order: the logout under KASIYER1, then the
        // login under MUDUR.
        QCOMPARE(actionsOf(rows), (QStringList{zday::action::Cikis, zday::action::Giris}));
        QCOMPARE(rows.first().user, QStringLiteral("KASIYER1"));
        QCOMPARE(rows.last().user, QStringLiteral("MUDUR"));

        // The manager's role: a line goes without a question, under the manager's name.
        mark = lastRow();
        backToTheSaleScreen();
        scan(barcode(0));
        scan(barcode(1));
        {
            // With MUDUR's role, Del removes one of the two lines without any prompt. Its row has
            // MUDUR as user and no approver.
            ApprovalWatch approvals;
            key(Qt::Key_Delete);
            QCOMPARE(approvals.shown, 0);
        }
        QCOMPARE(BarkodForm1->receipt->rowCount(), 1);
        QCOMPARE(actionsOf(rowsAfter(mark)), QStringList{zday::action::SatirSil});
        QCOMPARE(rowsAfter(mark).first().user, QStringLiteral("MUDUR"));
        QCOMPARE(rowsAfter(mark).first().approver, QString());

        // The sale is the manager's.
        backToTheSaleScreen();
        // F2 closes the sale through ParaUstu1, whose SpeedButton1 is clicked. The code stored in
        // the newest FATFIS row is trimmed before comparing, so any padding around it does not
        // count.
        whenModal(ParaUstu1, [] { click(child<QPushButton>(ParaUstu1, "SpeedButton1")); });
        key(Qt::Key_F2);
        QCOMPARE(m_till->msgs.errors, QStringList());
        QCOMPARE(BarkodForm1->receipt->rowCount(), 0);
        QCOMPARE(db().scalar(QStringLiteral("SELECT FATFISSATKOD FROM FATFIS WHERE FATFISREFNO=(SELECT "
                                            "MAX(FATFISREFNO) FROM FATFIS)"))
                     .toString()
                     .trimmed(),
                 QStringLiteral("MUDUR"));

        // Back to the cashier for what follows.
        backToTheSaleScreen();
        // KASIYER1 logs back in so that the later tests run as the cashier.
        whenModal(Kasiyer1, [] { logIn(QStringLiteral("KASIYER1"), QStringLiteral("1234")); });
        key(Qt::Key_K, Qt::ControlModifier);
        QCOMPARE(BarkodForm1->sale->cashier(), QStringLiteral("KASIYER1"));
        backToTheSaleScreen();
    }

    // The manager's window: the rows by date range, user, action and receipt, and the
    // list saved as CSV; nothing in it changes a row.
    void auditWindowFiltersAndExports() {
        BarkodForm1->Vazgec();
        backToTheSaleScreen();
        QString asked;
        // The audit window is a manager's menu command, so it is opened with the right password.
        answerApproval(QStringLiteral("MUDUR"), QStringLiteral("9999"), &asked);
        clickMenu({child<QMenu>(BarkodForm1, "lemler1")}, child<QAction>(BarkodForm1, "DenetimIzi1"));
        TDenetimIzi1 *w = nullptr;
        // The window is found by its object name among the visible top-level widgets, and the loop
        // runs until it shows up.
        QVERIFY(QTest::qWaitFor([&w] {
            for (QWidget *x : QApplication::topLevelWidgets()) {
                if (x->objectName() == QLatin1String("DenetimIzi") && x->isVisible()) {
                    w = static_cast<TDenetimIzi1 *>(x);
                }
            }
            return w != nullptr;
        }));
        QVERIFY(QTest::qWaitForWindowActive(w));
        const QList<zday::AuditEntry> all = zday::auditTrail({});
        QCOMPARE(w->model()->rowCount(), all.size()); // today, every row

        auto list = [w] { click(child<QPushButton>(w, "Button1")); };
        auto typeInto = [](QLineEdit *e, const QString &text) {
            click(e);
            e->selectAll();
            key(Qt::Key_Delete);
            typeText(text);
        };
        // A user: as cashier or as approver.
        typeInto(child<QLineEdit>(w, "Edit2"), QStringLiteral("MUDUR"));
        list();
        int expected = 0;
        for (const zday::AuditEntry &e : all) {
            // A row counts when MUDUR is its user or its approver. Earlier tests wrote such rows,
            // so the count is above zero.
            expected += e.user == QLatin1String("MUDUR") || e.approver == QLatin1String("MUDUR");
        }
        QVERIFY(expected > 0);
        QCOMPARE(w->model()->rowCount(), expected);
        shoot(w, QStringLiteral("audit-trail.png"));
        // An action.
        QComboBox *action = child<QComboBox>(w, "ComboBox1");
        // The combo box entry whose text is OnayRed is chosen, and every row listed must have that
        // action.
        action->setCurrentIndex(action->findText(zday::action::OnayRed));
        list();
        QVERIFY(w->model()->rowCount() > 0);
        for (const zday::AuditEntry &e : w->model()->rows()) {
            QCOMPARE(e.action, zday::action::OnayRed);
        }
        // A receipt number: the return's.
        typeInto(child<QLineEdit>(w, "Edit2"), QString());
        // The user filter and the action combo box are reset first, so only the receipt number
        // narrows the list.
        action->setCurrentIndex(0);
        qint64 returnNo = 0;
        // This takes the receipt number of the last return row in the trail, the one the F12 case
        // wrote.
        for (const zday::AuditEntry &e : all) {
            if (e.action == zday::action::Iade) {
                returnNo = e.refNo;
            }
        }
        QVERIFY(returnNo > 0);
        typeInto(child<QLineEdit>(w, "Edit3"), QString::number(returnNo));
        list();
        QVERIFY(w->model()->rowCount() >= 1);
        for (const zday::AuditEntry &e : w->model()->rows()) {
            QCOMPARE(e.refNo, returnNo);
        }
        // A date range without a row: from tomorrow on.
        typeInto(child<QLineEdit>(w, "Edit3"), QString());
        // Both dates are set to tomorrow, a range that no row can fall in.
        child<QDateEdit>(w, "DateEdit1")->setDate(QDate::currentDate().addDays(1));
        child<QDateEdit>(w, "DateEdit2")->setDate(QDate::currentDate().addDays(1));
        list();
        QCOMPARE(w->model()->rowCount(), 0);
        // Today again, exported.
        child<QDateEdit>(w, "DateEdit1")->setDate(QDate::currentDate());
        child<QDateEdit>(w, "DateEdit2")->setDate(QDate::currentDate());
        list();
        const int listed = w->model()->rowCount();
        QTemporaryDir out;
        const QString path = out.filePath(QStringLiteral("denetim"));
        // The chooser is replaced so that Button2 writes to the temporary folder without a file
        // dialog. It is put back right after. The chooser gives the path without an extension, and
        // the file is then read from path plus ".csv".
        reports::setSavePathChooser(
            [path](QWidget *, const QString &, const QString &, const QString &) { return QString(path); });
        click(child<QPushButton>(w, "Button2"));
        reports::setSavePathChooser(nullptr);
        QFile f(path + QStringLiteral(".csv"));
        QVERIFY(f.open(QIODevice::ReadOnly));
        // Lines end in CRLF and empty pieces are dropped. That leaves one header line plus one
        // line for each listed row. The header is matched with endsWith, which allows anything to
        // come before its first field.
        const QStringList csv =
            QString::fromUtf8(f.readAll()).split(QStringLiteral("\r\n"), Qt::SkipEmptyParts);
        QCOMPARE(csv.size(), listed + 1);
        QVERIFY(csv.first().endsWith(
            QStringLiteral("No;Zaman;Kasa;Kullanıcı;Onaylayan;İşlem;Fiş No;Önce;Sonra;Açıklama")));
        QVERIFY(csv.last().contains(zday::action::Giris) || csv.last().contains(zday::action::Cikis) ||
                csv.last().contains(zday::action::Onay));
        w->close();
        QCOMPARE(zday::auditTrail({}).size(), all.size()); // nothing written or changed by the window
        backToTheSaleScreen();
    }
};

ZTEST(TestApproval)
#include "tst_approval.moc"
