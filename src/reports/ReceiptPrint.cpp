#include "ReceiptPrint.h"

#include "Checkout.h"
#include "Forms.h"
#include "Messages.h"
#include "TBarkodForm1.h"
#include "TParamForm1.h"
#include "TemplateDesigner.h"
#include "ui_TBarkodForm1.h"

#include <QPointer>
#include <QStatusBar>

namespace receiptprint {
namespace {
void showStatus(TBarkodForm1 *form, const QString &text) {
    form->ui->StatusBar1->showMessage(text, 8000);
}

// Prints and tells the outcome: a template the till cannot use is a message, anything
// else one status-bar line.
void printAndTell(TBarkodForm1 *form, qint64 fatRefNo) {
    const reports::PrintResult r = print(fatRefNo);
    if (r.status == reports::PrintResult::TemplateError) {
        messages().error(r.text);
        return;
    }
    showStatus(form, r.status == reports::PrintResult::NothingToPrint
                         ? QStringLiteral("Yazdırılacak fiş yok.")
                         : r.text);
}
} // namespace

reports::PrintResult print(qint64 fatRefNo) {
    ReportData d = receiptData(fatRefNo, ParamForm1->cariKod(), ParamForm1->kdvDahil());
    Checkout::Tender t;
    const qint64 no = fatRefNo > 0 ? fatRefNo : d.root.values.value(QStringLiteral("FisNo")).toLongLong();
    if (BarkodForm1 && BarkodForm1->checkout && BarkodForm1->checkout->tender(no, &t)) {
        addTender(d, t.alinan, t.paraUstu);
    }
    return reports::printDirect(kTemplate, d);
}

void connectCommands(TBarkodForm1 *form) {
    Ui::TBarkodForm1 *ui = form->ui;
    QObject::connect(ui->Yazdr2, &QAction::triggered, form,
                     [form] { guarded([form] { printAndTell(form, form->checkout->lastCompleted()); }); });
    QObject::connect(ui->FiDzenle1, &QAction::triggered, form, [form] {
        guarded([form] {
            TemplateDesigner::open(form, kTemplate, [] {
                return receiptData(0, ParamForm1->cariKod(), ParamForm1->kdvDahil());
            });
        });
    });
    Checkout::printHook() = [form = QPointer<TBarkodForm1>(form)](qint64 fatRefNo) {
        if (form) {
            printAndTell(form, fatRefNo);
        }
    };
}
} // namespace receiptprint
