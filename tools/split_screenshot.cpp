// split_screenshot <folder>: starts the till on a fresh demo database in a temporary
// working folder, rings up a receipt and opens the split-tender dialog (Ctrl+T) with the
// window at 1024x768: split-tender-1024x768.png shows it with a card part, a meal-card part
// and cash with change taken; split-tender-printed.png is the printed receipt (needs
// pdftoppm).
#include "CalcEdit.h"
#include "Checkout.h"
#include "Forms.h"
#include "IniFile.h"
#include "Messages.h"
#include "ReceiptPrint.h"
#include "TBarkodForm1.h"
#include "TKasiyer1.h"
#include "TParamForm1.h"
#include "TParcaliOdeme1.h"
#include "Database.h"
#include "guitest.h"

#include <QApplication>
#include <QDir>
#include <QPainter>
#include <QProcess>
#include <QTemporaryDir>
#include <QTimer>
#include <cstdio>

namespace {
// Stands in for the interactive prompts: infos and errors are printed, every question is answered
// yes and every input takes its default, so the run never stops on a message box.
class PrintedMessages : public Messages {
public:
    void info(const QString &t, const QString &) override { std::printf("message: %s\n", qPrintable(t)); }
    void error(const QString &t) override { std::printf("error: %s\n", qPrintable(t)); }
    bool question(const QString &, const QString &) override { return true; }
    QString input(const QString &, const QString &, const QString &def) override { return def; }
};

// Pumps the event queue twenty times so that queued signals, layouts and repaints land before the
// next step reads or grabs a widget.
void settle() {
    for (int i = 0; i < 20; ++i) {
        QCoreApplication::processEvents();
    }
}
} // namespace

int main(int argc, char **argv) {
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("ZADORUVO"));
    QLocale::setDefault(QLocale(QLocale::Turkish, QLocale::Turkey));
    QFont f(QStringLiteral("DejaVu Sans"));
    f.setPointSize(10);
    QApplication::setFont(f);
    // Made absolute before the working folder changes below; a relative argument would otherwise
    // resolve inside the temporary folder and be deleted with it.
    const QString out = QDir(argc > 1 ? QString::fromLocal8Bit(argv[1]) : QStringLiteral(".")).absolutePath();
    QTemporaryDir work;
    QDir::setCurrent(work.path());
    // Points settings at the temporary folder so each run starts from fresh settings.
    zcore::setSettingsFilePath(work.filePath(QStringLiteral("zadoruvo.INI")));
    PrintedMessages msgs;
    // Installed before createForms so messages raised while the forms are built also go through
    // it.
    setMessages(&msgs);

    createForms();
    BarkodForm1->resize(1024, 768);
    BarkodForm1->show();
    // Fires 300 ms after start and logs in as KASIYER1 with its password through the cashier
    // form's own widgets; passing Kasiyer1 as context drops the call if that form is gone by then.
    QTimer::singleShot(300, Kasiyer1, [] {
        child<QComboBox>(Kasiyer1, "cxComboBox1")->setCurrentText(QStringLiteral("KASIYER1"));
        settle();
        child<QLineEdit>(Kasiyer1, "cxTextEdit1")->setText(QStringLiteral("1234"));
        settle();
        Kasiyer1->Giris();
    });
    // Fires after the login, rings up the listed codes one by one, then opens the split-tender
    // dialog.
    QTimer::singleShot(1500, [&] {
        for (const char *code : {"8690334347555", "3*8697384339592", "1007", "1011", "1012"}) {
            child<QLineEdit>(BarkodForm1, "Edit1")->setText(QString::fromLatin1(code));
            guarded([] { BarkodForm1->BarkodGir(); });
            settle();
        }
        // A meal card the shop turned on.
        guarded([] {
            // Must run before ParcaliOdeme below, so the card type is in the dialog's list when it
            // opens.
            zdb::Database::instance().exec(
                QStringLiteral("UPDATE ZADORUVO_KARTTURU SET AKTIF=1,POSHESAP='102.02' WHERE KOD='SODEXO'"));
        });
        // Armed before ParcaliOdeme is called so that it fires while that call's dialog is the
        // active modal widget.
        QTimer::singleShot(300, [&] {
            auto *d = qobject_cast<TParcaliOdeme1 *>(QApplication::activeModalWidget());
            if (!d) {
                std::printf("no split-tender dialog\n");
                // exec then returns 1, which main returns.
                QApplication::exit(1);
                return;
            }
            auto *amount = child<CalcEdit>(d, "cxCalcEdit1");
            auto *pos = child<QComboBox>(d, "cxLookupComboBox1");
            pos->setCurrentIndex(0);
            amount->setText(QStringLiteral("20"));
            d->addCard();
            child<QComboBox>(d, "cxComboBox1")->setCurrentIndex(3); // Sodexo, through its own POS account
            amount->setText(QStringLiteral("15"));
            d->addChosen();
            settle();
            // The dialog alone, with the card and meal-card parts but before the cash.
            d->grab().save(out + QStringLiteral("/split-tender-dialog.png"));
            amount->setText(QStringLiteral("200"));
            d->addCash();
            settle();
            // The sale screen with the dialog over it, as the cashier sees them.
            QImage shot = BarkodForm1->grab().toImage();
            QPainter p(&shot);
            // The dialog is a separate window and not in the form's grab, so it is painted at its
            // offset from the form: a dialog at (300,200) over a form at (100,50) lands at
            // (200,150).
            p.drawPixmap(d->geometry().topLeft() - BarkodForm1->geometry().topLeft(), d->grab());
            p.end();
            shot.save(out + QStringLiteral("/split-tender-1024x768.png"));
            // Ends the dialog so ParcaliOdeme can return and the receipt below is printed.
            d->complete();
        });
        guarded([] { BarkodForm1->checkout->ParcaliOdeme(); });
        settle();
        guarded([&] {
            const QString pdf = work.filePath(QStringLiteral("receipt.pdf"));
            QString error;
            const qint64 no = BarkodForm1->checkout->lastCompleted();
            ReportData d = receiptprint::receiptData(no, ParamForm1->cariKod(), ParamForm1->kdvDahil());
            Checkout::Tender t;
            // Received money and change are added only when the checkout has a tender recorded for
            // this receipt.
            if (BarkodForm1->checkout->tender(no, &t)) {
                receiptprint::addTender(d, t.alinan, t.paraUstu);
            }
            // If the PDF is not written, the error is printed and pdftoppm is skipped.
            if (!reports::writePdf(receiptprint::kTemplate, d, pdf, &error)) {
                std::printf("receipt: %s\n", qPrintable(error));
                return;
            }
            // With -singlefile, pdftoppm renders only the first page at 120 dpi to
            // split-tender-printed.png, with no page-number suffix.
            QProcess::execute(QStringLiteral("pdftoppm"),
                              {QStringLiteral("-png"), QStringLiteral("-r"), QStringLiteral("120"),
                               QStringLiteral("-singlefile"), pdf, out + QStringLiteral("/split-tender-printed")});
        });
        QApplication::exit(0);
    });
    const int rc = QApplication::exec();
    // Forms are torn down after the event loop ends, while the application object still exists.
    destroyForms();
    return rc;
}
