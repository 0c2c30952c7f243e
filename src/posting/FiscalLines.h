#pragma once
#include "FiscalFile.h"

#include <QList>

namespace zposting {

// The invoice lines of a posted receipt as the fiscal bridge's file needs them, in the
// order the database returns them, with each product's VAT department and the row
// number of its unit. No lines for an unknown number. Throws zdb::DbError.
QList<zcore::FiscalLine> fiscalLines(qint64 fatRefNo);

} // namespace zposting
