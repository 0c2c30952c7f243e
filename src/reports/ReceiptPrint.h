#pragma once
#include "ReceiptData.h"
#include "ReportData.h"
#include "ReportPreview.h"

class TBarkodForm1;
class TemplateDesigner;

// The sales receipt printed from the template FRF/SatisFis.html on an 80 mm roll.
namespace receiptprint {
inline const QString kTemplate = QStringLiteral("SatisFis");

// The receipt's data (receiptData, addTender): see ReceiptData.h.
using zposting::addTender;
using zposting::receiptData;

// Prints the posted invoice fatRefNo (0: the newest) to the default printer. Throws
// zdb::DbError when the receipt cannot be read.
reports::PrintResult print(qint64 fatRefNo);

// The main window's receipt commands: "Yazdır" (F10, SpeedButton8) prints this till's
// last completed receipt of the run, or the newest receipt when it has completed none;
// the print after a sale ("Yaz" = "Evet") prints the receipt just posted; "Fiş Düzenle"
// opens the designer with the newest receipt as its sample. A missing printer is one
// status-bar line; a refused template one message.
void connectCommands(TBarkodForm1 *form);
} // namespace receiptprint
