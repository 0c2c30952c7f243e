#pragma once
#include "ScaleFile.h"

#include <QList>

namespace zdb {
// Products with a weighed barcode (27, 28, 29) and a sale price (price item 2) above 0,
// one per barcode, in code order: the rows of the label scale's product file.
// Throws DbError.
QList<zcore::ScaleProduct> scaleProducts();
} // namespace zdb
