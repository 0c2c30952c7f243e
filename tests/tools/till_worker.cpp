// The real till, driven by key events, for the crash tests: started in a working folder,
// it logs in (restoring whatever its receipt journal holds), prints what it brought
// back, and then, by mode:
//   show   nothing more;
//   sell   scans three products into an empty receipt and closes it in cash (F2);
//   close  closes in cash (F2) whatever receipt is on screen;
//   hold N scans N products, prints "ready" and waits to be killed;
//   park   scans three products and parks the receipt (Ctrl+B);
//   unpark takes the oldest parked receipt back (Ctrl+G, Enter).
// After the receipt it prints "parked <receipts> <lines>": the receipts parked on the
// till and their lines, and again at the end of park and unpark.
// Every message box is printed as a line "info: …" / "error: …" instead of being shown.
// Run with QT_QPA_PLATFORM=offscreen. Exit code 0 when the mode ran to its end.
//   till_worker <folder> show|sell|close|hold N
#include "Checkout.h"
#include "Database.h"
#include "Forms.h"
#include "IniFile.h"
#include "Messages.h"
#include "ReceiptJournal.h"
#include "ReceiptModel.h"
#include "Shift.h"
#include "TBarkodForm1.h"
#include "TKasiyer1.h"
#include "TParamForm1.h"
#include "guitest.h"

#include <QApplication>
#include <QDir>
#include <QTest>
#include <QTimer>
#include <cstdio>

namespace {
class PrintedMessages : public Messages {
public:
    void info(const QString &text, const QString &) override { print("info", text); }
    void error(const QString &text) override { print("error", text); }
    bool question(const QString &text, const QString &) override {
        print("question", text);
        return true;
    }
    QString input(const QString &, const QString &, const QString &def) override { return def; }
    static void print(const char *kind, QString text) {
        text.replace(QLatin1Char('\n'), QLatin1Char(' '));
        std::printf("%s: %s\n", kind, text.toUtf8().constData());
        std::fflush(stdout);
    }
};

void addProduct(const QString &kod, double price) {
    zdb::Database &db = zdb::Database::instance();
    if (db.scalar(QStringLiteral("SELECT COUNT(*) FROM STKKART WHERE STKKOD=:pKod"), {{QStringLiteral("pKod"), kod}})
            .toInt() > 0) {
        return;
    }
    db.exec(QStringLiteral("INSERT INTO STKKART (STKKOD, STKCINSI, STKBIRIM, STKGENKDVNO, STKOZKOD2) "
                           "VALUES (:pKod, :pAd, 'ADET', 3, '')"),
            {{QStringLiteral("pKod"), kod}, {QStringLiteral("pAd"), QStringLiteral("ÜRÜN ") + kod}});
    db.exec(QStringLiteral("INSERT INTO STKFIYAT (STKFIYSTKKOD, STKFIYITEMNO, STKFIYNO, STKFIYTUTAR) "
                           "VALUES (:pKod, 2, 2, :pTutar)"),
            {{QStringLiteral("pKod"), kod}, {QStringLiteral("pTutar"), price}});
    db.exec(QStringLiteral("INSERT INTO STKBARKOD (STKBARKOD, STKBARSTKKOD, STKBARFIYTIP, STKBARKATSAYI) "
                           "VALUES (:pBar, :pKod, 2, 1)"),
            {{QStringLiteral("pBar"), QStringLiteral("B") + kod}, {QStringLiteral("pKod"), kod}});
}

void keyToFocus(Qt::Key k) {
    QWidget *w = QApplication::focusWidget();
    QTest::keyClick(w ? w : child<QLineEdit>(BarkodForm1, "Edit1"), k);
}

void printParked() {
    zdb::Database &db = zdb::Database::instance();
    std::printf("parked %d %d\n", db.scalar(QStringLiteral("SELECT COUNT(*) FROM ZADORUVO_BEKLEYEN")).toInt(),
                db.scalar(QStringLiteral("SELECT COUNT(*) FROM ZADORUVO_BEKLEYENSATIR")).toInt());
    std::fflush(stdout);
}

void printReceipt() {
    std::printf("receipt %d pending %s\n", int(BarkodForm1->receipt->rowCount()),
                child<QLabel>(BarkodForm1, "Label7")->text().toUtf8().constData());
    std::fflush(stdout);
}
} // namespace

int main(int argc, char **argv) {
    QApplication app(argc, argv);
    const QStringList a = QCoreApplication::arguments();
    if (a.size() < 3) {
        std::fprintf(stderr, "usage: till_worker folder show|sell|close\n");
        return 64;
    }
    QLocale::setDefault(QLocale(QLocale::Turkish, QLocale::Turkey));
    QDir::setCurrent(a.at(1));
    zcore::setSettingsFilePath(QDir(a.at(1)).filePath(QStringLiteral("zadoruvo.INI")));
    PrintedMessages msgs;
    setMessages(&msgs);
    const QString mode = a.at(2);
    int rc = 1;
    guarded([&] {
        createForms();
        Kasiyer1->setAnimationSteps(0);
        QTimer::singleShot(0, Kasiyer1, [] {
            if (Kasiyer1->isVisible()) {
                child<QComboBox>(Kasiyer1, "cxComboBox1")->setCurrentText(QStringLiteral("KASIYER1"));
                child<QLineEdit>(Kasiyer1, "cxTextEdit1")->setText(QStringLiteral("1234"));
                Kasiyer1->Giris();
            }
        });
        BarkodForm1->FormShow();
        if (!BarkodForm1->started()) {
            return;
        }
        printReceipt();
        printParked();
        BarkodForm1->show();
        BarkodForm1->activateWindow();
        if (!QTest::qWaitForWindowActive(BarkodForm1)) {
            return;
        }
        child<QCheckBox>(ParamForm1, "CheckBox3")->setChecked(false); // F2 closes without the change dialog
        child<QLineEdit>(BarkodForm1, "Edit1")->setFocus();
        const bool park = mode == QLatin1String("park");
        if (mode == QLatin1String("sell") || mode == QLatin1String("hold") || park) {
            addProduct(QStringLiteral("K001"), 10);
            addProduct(QStringLiteral("K002"), 20);
            addProduct(QStringLiteral("K003"), 57.5);
            const int n = mode == QLatin1String("hold") && a.size() > 3 ? a.at(3).toInt() : 3;
            for (int i = 0; i < n; ++i) {
                QTest::keyClicks(child<QLineEdit>(BarkodForm1, "Edit1"),
                                 QStringLiteral("BK00%1").arg(i % 3 + 1));
                QTest::keyClick(child<QLineEdit>(BarkodForm1, "Edit1"), Qt::Key_Return);
                QCoreApplication::processEvents();
                // The journal's writer is idle between a cashier's scans: one commit per
                // scan, so the Nth commit is the same step in every run.
                BarkodForm1->checkout->journal()->waitIdle();
            }
        }
        if (park || mode == QLatin1String("unpark")) {
            BarkodForm1->activateWindow();
            (void)QTest::qWaitFor([] { return QApplication::activeWindow() == BarkodForm1; });
            child<QLineEdit>(BarkodForm1, "Edit1")->setFocus();
            if (!park) {
                whenModal([](QWidget *m) { return m->objectName() == QLatin1String("TBekleyenFisler1"); },
                          [](QWidget *) { key(Qt::Key_Return); });
            }
            QWidget *w = QApplication::focusWidget();
            QTest::keyClick(w ? w : child<QLineEdit>(BarkodForm1, "Edit1"), park ? Qt::Key_B : Qt::Key_G,
                            Qt::ControlModifier);
            QCoreApplication::processEvents();
            BarkodForm1->checkout->journal()->waitIdle();
            printReceipt();
            printParked();
        }
        if (mode == QLatin1String("hold")) {
            BarkodForm1->checkout->journal()->waitIdle();
            printReceipt();
            std::printf("ready\n");
            std::fflush(stdout);
            QApplication::exec();
        }
        if (mode == QLatin1String("sell") || mode == QLatin1String("close")) {
            // The cashier's key goes to the sale screen, as on the till's own display.
            BarkodForm1->activateWindow();
            if (!QTest::qWaitFor([] { return QApplication::activeWindow() == BarkodForm1; })) {
                std::printf("error: the sale screen is not the active window\n");
            }
            // The day was opened (Gün Başı) before the sale.
            const QString till = BarkodForm1->settings.tillCode;
            if (!zday::currentShift(till)) {
                zday::openShift(till, QStringLiteral("KASIYER1"), 0);
            }
            child<QLineEdit>(BarkodForm1, "Edit1")->setFocus();
            keyToFocus(Qt::Key_F2);
            QCoreApplication::processEvents();
            BarkodForm1->checkout->journal()->waitIdle();
            printReceipt();
        }
        rc = 0;
    });
    destroyForms();
    zdb::Database::instance().close();
    setMessages(nullptr);
    return rc;
}
