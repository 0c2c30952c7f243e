#include "ReceiptPrint.h"

#include "ApprovalDialog.h"
#include "Forms.h"
#include "Messages.h"
#include "SaleModel.h"
#include "TParamForm1.h"
#include "TemplateDesigner.h"

#include <QAction>

namespace receiptprint {

std::function<bool(const ReportData &)> &directPrinter() {
    static std::function<bool(const ReportData &)> printer = [](const ReportData &) { return false; };
    return printer;
}

reports::PrintResult print(qint64 fatRefNo, const zsale::SaleModel *sale, bool copy) {
    ReportData d = receiptData(fatRefNo, ParamForm1->cariKod(), ParamForm1->kdvDahil());
    if (copy) {
        zposting::markCopy(d);
    }
    const qint64 no = fatRefNo > 0 ? fatRefNo : d.root.values.value(QStringLiteral("FisNo")).toLongLong();
    if (sale) {
        for (const zsale::Tender &t : sale->completedTenders(no)) {
            if (t.kind == zsale::TenderKind::Cash && t.counted) {
                addTender(d, t.received, t.change);
            }
        }
    }
    const auto lines = d.root.details.constFind(d.mainSet);
    if (lines != d.root.details.cend() && !lines->rows.empty() && directPrinter()(d)) {
        return {reports::PrintResult::Printed, QStringLiteral("Fiş yazıcıya gönderildi.")};
    }
    return reports::printDirect(kTemplate, d);
}

void printAndTell(qint64 fatRefNo, const zsale::SaleModel *sale,
                  const std::function<void(const QString &)> &status, bool copy) {
    const reports::PrintResult r = print(fatRefNo, sale, copy);
    if (r.status == reports::PrintResult::TemplateError) {
        messages().error(r.text);
        return;
    }
    status(r.status == reports::PrintResult::NothingToPrint ? QStringLiteral("Yazdırılacak fiş yok.") : r.text);
}

void connectCommands(QWidget *owner, QAction *printLast, QAction *editTemplate, const zsale::SaleModel *sale,
                     const std::function<void(const QString &)> &status) {
    QObject::connect(printLast, &QAction::triggered, owner,
                     [sale, status] { guarded([&] { printAndTell(sale->lastCompleted(), sale, status); }); });
    QObject::connect(editTemplate, &QAction::triggered, owner, [owner] {
        guarded([owner] {
            if (!mayUse(zday::Right::SablonTasarim, nullptr, owner)) {
                return;
            }
            TemplateDesigner::open(owner, kTemplate, [] {
                return receiptData(0, ParamForm1->cariKod(), ParamForm1->kdvDahil());
            });
        });
    });
}
} // namespace receiptprint
