#pragma once
// Pieces of the checkout's posting that the back-office documents share with it: the
// locked "highest + 1" numbers, the counters and the account voucher. Only for use
// inside a write transaction (zdb::Transaction::Write).
#include "Posting.h"

namespace zposting::detail {

// Next invoice / account voucher number, read under the write lock.
qint64 nextInvoiceNo();
qint64 nextAccountVoucherNo();
// The invoice counter (HARREFNO module '3') after the invoice is written.
void setInvoiceCounter();
// The account voucher and movement of a receipt's grand total, the account counter and
// the account's totals, raised relatively.
void writeAccountVoucher(const Receipt &receipt, qint64 fatRefNo, qint64 carRefNo);
// After lines were moved onto an invoice (a merge) and its total set: its VAT (header,
// stock voucher, account movement) becomes the sum of its lines' VAT and its base the
// total less that VAT. Totals and accounts stay as they are.
void restateVatFromLines(qint64 fatRefNo);
// Empty text for an unset text (the ERP's text columns are NOT NULL).
QVariant text(const QString &s);

} // namespace zposting::detail
