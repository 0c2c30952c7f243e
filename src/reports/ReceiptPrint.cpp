/*
 * Prints the sales receipt. receiptFor reads the posted receipt, marks it as a copy when asked,
 * and adds the cash counted for it during this run. The till's own printer hook gets the first
 * try. When it declines, print lays out and prints the template on the spot. printAndTell does
 * that work in the print thread instead. connectCommands ties the print-last and edit-template
 * actions to these paths.
 */
#include "ReceiptPrint.h"

#include "ApprovalDialog.h"
#include "Forms.h"
#include "Messages.h"
#include "SaleModel.h"
#include "TParamForm1.h"
#include "TemplateDesigner.h"

#include <QAction>

namespace receiptprint {

// A function-local static, so every caller shares one hook. Its default returns false, so receipts
// go to the template printer until another hook is assigned.
std::function<bool(const ReportData &)> &directPrinter() {
    static std::function<bool(const ReportData &)> printer = [](const ReportData &) { return false; };
    return printer;
}

namespace {
// The receipt's data with the cash counted for it when it is a sale of this run.
ReportData receiptFor(qint64 fatRefNo, const zsale::SaleModel *sale, bool copy) {
    ReportData d = receiptData(fatRefNo, ParamForm1->cariKod(), ParamForm1->kdvDahil());
    if (copy) {
        zposting::markCopy(d);
    }
    // With fatRefNo 0 (the newest receipt), the tenders are matched by the FisNo read from the
    // receipt.
    const qint64 no = fatRefNo > 0 ? fatRefNo : d.root.values.value(QStringLiteral("FisNo")).toLongLong();
    if (sale) {
        for (const zsale::Tender &t : sale->completedTenders(no)) {
            // Only counted cash tenders add their received and change amounts; other tenders leave
            // the data as it is.
            if (t.kind == zsale::TenderKind::Cash && t.counted) {
                addTender(d, t.received, t.change);
            }
        }
    }
    return d;
}

bool toDirectPrinter(const ReportData &d) {
    const auto lines = d.root.details.constFind(d.mainSet);
    // Short-circuit order matters: the hook is not called when the main set is missing or has no
    // rows, so such a receipt goes on to the template path.
    return lines != d.root.details.cend() && !lines->rows.empty() && directPrinter()(d);
}

const QString kSentToPrinter = QStringLiteral("Fiş yazıcıya gönderildi.");

// A template error becomes a message box and skips status; every other outcome is one status line,
// with a fixed text for NothingToPrint.
void tell(const reports::PrintResult &r, const std::function<void(const QString &)> &status) {
    if (r.status == reports::PrintResult::TemplateError) {
        messages().error(r.text);
        return;
    }
    status(r.status == reports::PrintResult::NothingToPrint ? QStringLiteral("Yazdırılacak fiş yok.") : r.text);
}
} // namespace

reports::PrintResult print(qint64 fatRefNo, const zsale::SaleModel *sale, bool copy) {
    const ReportData d = receiptFor(fatRefNo, sale, copy);
    if (toDirectPrinter(d)) {
        return {reports::PrintResult::Printed, kSentToPrinter};
    }
    return reports::printDirect(kTemplate, d);
}

void printAndTell(qint64 fatRefNo, const zsale::SaleModel *sale, const std::function<void(const QString &)> &status,
                  QObject *context, bool copy) {
    const ReportData d = receiptFor(fatRefNo, sale, copy);
    if (toDirectPrinter(d)) {
        status(kSentToPrinter);
        return;
    }
    // Laid out and printed in the print thread: a long receipt does not hold the till.
    reports::printInBackground(kTemplate, d, context,
                               [status](const reports::PrintResult &r) { guarded([&] { tell(r, status); }); });
}

void connectCommands(QWidget *owner, QAction *printLast, QAction *editTemplate, const zsale::SaleModel *sale,
                     const std::function<void(const QString &)> &status) {
    QObject::connect(printLast, &QAction::triggered, owner, [owner, sale, status] {
        // Reads the sale model's last completed receipt at the moment of the click, not when the
        // connection is made.
        guarded([&] { printAndTell(sale->lastCompleted(), sale, status, owner); });
    });
    QObject::connect(editTemplate, &QAction::triggered, owner, [owner] {
        guarded([owner] {
            if (!mayUse(zday::Right::SablonTasarim, nullptr, owner)) {
                return;
            }
            // The designer gets a function, not data, so the newest receipt (fatRefNo 0) is read
            // only when the designer asks for its sample.
            TemplateDesigner::open(owner, kTemplate, [] {
                return receiptData(0, ParamForm1->cariKod(), ParamForm1->kdvDahil());
            });
        });
    });
}
} // namespace receiptprint
