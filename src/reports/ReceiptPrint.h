#pragma once
#include "ReceiptData.h"
#include "ReportData.h"
#include "ReportPreview.h"

#include <functional>

class QAction;
class QWidget;
class TemplateDesigner;
namespace zsale {
class SaleModel;
}

// The sales receipt printed from the template FRF/SatisFis.html on an 80 mm roll.
namespace receiptprint {
inline const QString kTemplate = QStringLiteral("SatisFis");

// The receipt's data (receiptData, addTender): see ReceiptData.h.
using zposting::addTender;
using zposting::receiptData;

// The till's own receipt printer (ESC/POS), when one is set up: handed the receipt's data
// in place of the system's printer; the outcome of its write comes later, on its own.
// Returns false when no such printer is set up.
std::function<bool(const ReportData &)> &directPrinter();

// Prints the posted invoice fatRefNo (0: the newest) to the default printer, with the
// cash counted for it when it is a sale of this run in the sale model. Throws
// zdb::DbError when the receipt cannot be read.
// copy: printed again later, marked "KOPYA".
reports::PrintResult print(qint64 fatRefNo, const zsale::SaleModel *sale = nullptr, bool copy = false);

// Prints and tells the outcome: a template the till cannot use is a message, anything
// else one line handed to status. The receipt is read and filled here and laid out and
// printed in the print thread (reports::printInBackground); the outcome comes when the
// print is done, while context (the window status writes to) exists.
void printAndTell(qint64 fatRefNo, const zsale::SaleModel *sale, const std::function<void(const QString &)> &status,
                  QObject *context, bool copy = false);

// The receipt commands: "Yazdır" (F10, SpeedButton8) prints this till's last completed
// receipt of the run, or the newest receipt when it has completed none; "Fiş Düzenle"
// opens the designer with the newest receipt as its sample. A missing printer is one
// status-bar line; a refused template one message.
void connectCommands(QWidget *owner, QAction *printLast, QAction *editTemplate, const zsale::SaleModel *sale,
                     const std::function<void(const QString &)> &status);
} // namespace receiptprint
