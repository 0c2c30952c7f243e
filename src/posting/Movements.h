#pragma once
// The back office's work on posted receipts as whole documents: the list of the last
// days' receipts, their lines, the change into a sales invoice, the delete and the merge.
// Each command is one write transaction: it happens whole or not at all, and a failure
// throws PostingError with the database's text.
#include "Posting.h"

#include <QDate>
#include <QList>
#include <QSqlQuery>
#include <QString>
#include <QStringList>
#include <QVariant>

namespace zposting {

// How a column of the receipt list is matched by the text typed in its filter box.
enum class FilterKind {
    Text,    // the text anywhere in the value, % and _ as letters
    Integer, // the number's digits begin with the typed digits
    Money,   // the Turkish number typed ("12,5"), to the cent
    Date,    // a Turkish date "13.12.2026"
};

struct ReceiptColumn {
    QString field; // FATFIS column
    QString title;
    FilterKind kind;
};

// The receipt list's columns in their order.
const QList<ReceiptColumn> &receiptColumns();

// Typed text of one filter box: index into receiptColumns().
struct ColumnFilter {
    int column = 0;
    QString text;
};

// One page of the receipt list; values in the order of receiptColumns() followed by
// FATFISTIPI (the document type, kept for the recall).
struct ReceiptPage {
    QList<QVariantList> rows;
    bool more = false; // a further page exists
};
inline constexpr int kTipiValue = 15;  // index of FATFISTIPI in a listed row
inline constexpr int kIadeColumn = 13; // FATFISIADEFLAG: 1 on a return

// Which receipts the list shows: the sales (as it always did), the returns, or both.
enum class ReceiptKinds { Sales, Returns, All };

// Retail receipts (type 11) and type-4 headers that are not cancelled, of the kinds asked
// for (sales: return flag 0, returns: 1), dated `from` or later, newest number first: at
// most `limit` rows, those below `below` only when it is not 0. Typed text is always
// bound, never part of the statement.
ReceiptPage listReceipts(const QDate &from, const QList<ColumnFilter> &filters, qint64 below = 0,
                         int limit = 200, ReceiptKinds kinds = ReceiptKinds::Sales);

// The lines of one receipt for the line list.
QSqlQuery receiptLines(qint64 refNo);

// The header's document type changes to `fisTipi`; its lines keep theirs.
void changeReceiptType(qint64 refNo, int fisTipi);

// Deletes a receipt with all it posted, after giving back its stock, month, warehouse and
// account balances. False when the receipt is no longer there (nothing changed). The
// audit rows are written in the same transaction, each with the receipt's number and its
// total as the value before when none is given.
bool deleteReceipt(qint64 refNo, const QList<zday::AuditEntry> &audit = {});

// Merges the receipts into the first of them (the target) as one posting of all their
// lines, in one transaction: the others' invoice lines and stock movements move to the
// target's invoice and stock voucher; their headers, stock vouchers, account vouchers and
// movements go; the target's header, stock voucher, account voucher and movement carry
// the sums of all the receipts' figures, and the others' totals move from their accounts
// to the target's. Stock balances do not change (every line was posted once and stays so).
// The books agree right after it; the merged receipt's next close replaces it as any
// pending posting. Sales and returns are not merged together. A receipt without a stock
// voucher (number 0) never touches rows of stock voucher 0. Returns the target's number;
// 0 for an empty list. Its VAT is the sum of its lines' VAT, its base the total less it.
// The audit rows are written in the same transaction, with the target's number.
qint64 mergeReceipts(const QList<qint64> &refNos, const QList<zday::AuditEntry> &audit = {});

// Turkish text of a list value as the list shows it.
QString receiptCellText(int column, const QVariant &v);

} // namespace zposting
