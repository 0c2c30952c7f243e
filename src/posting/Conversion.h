#pragma once
// Retail receipt lines turned into one sales invoice in the back office. A line is
// picked by marking its special code (FATHAROZKOD) "->n", n being its row in the
// window's picked list, and marked "FAT" once it is on an invoice. Every till and the
// ERP see the marks; each window frees and converts only the lines it marked itself,
// named by invoice number and line number.
#include "Posting.h"

#include <QDateTime>
#include <QList>
#include <QSqlQuery>
#include <QString>

namespace zposting {

// One retail invoice line: its invoice number and line number.
struct LineKey {
    qint64 refNo = 0;
    int siraNo = 0;
    bool operator==(const LineKey &) const = default;
};

// A picked line as the picked list shows it.
struct PickedLine {
    LineKey key;
    QString kod, cinsi, birim;
    double miktar = 0;
    double kdv = 0; // VAT rate in percent
    double fiyat = 0;
    double tutar = 0; // the stored line total, for the list's footer
    QString cariKod;  // the account of the receipt the line came from (FATHARCARKOD)
};

// The retail lines that can go onto an invoice: sold, not cancelled, not returned,
// without a note and not yet on an invoice (picked lines too, with their mark); the
// newest receipts first, at most `limit` lines. A typed text keeps the lines whose code
// or name contains it (its %, _ and [ are letters). Columns FATHARREFNO, FATHARSIRANO,
// FATHARSTKKOD, FATHARSTKCINS, FATHARMIKTAR, FATHARSTKBRM, FATHARKDVYUZ, FATHARFIYAT,
// FATHARTUTAR, FATHAROZKOD, FATHARCARKOD. Throws zdb::DbError.
QSqlQuery retailLinesToConvert(const QString &typed, int limit);
// Its statement, in SQL Server text (filtered: with the typed-text condition).
QString retailLinesSql(bool filtered, int limit);

// "->" followed by the row of the picked list.
QString pickMark(int row);
// The mark of a line already on an invoice.
inline constexpr const char *kConvertedMark = "FAT";

// Marks a free retail line as picked in row `row`. False when it is not free any more
// (picked in another window, converted, or gone): nothing is changed then.
bool pickRetailLine(const LineKey &key, int row);
// Frees the lines of this window that are still marked as picked; a line converted
// meanwhile keeps its "FAT". Throws PostingError.
void releasePicks(const QList<LineKey> &keys);

struct InvoiceRequest {
    QList<PickedLine> lines; // in the order of the picked list
    int tipi = 6;            // FATFISTIPI and FATHARTIPI of the new invoice
    QString depo;            // warehouse code
    QString cariKod;         // the default account code of the parameters
    // The account the manager chose for the invoice (exactly this code); empty: the
    // default account.
    QString musteriKod;
    QDateTime zaman;         // invalid means now
};

struct Invoice {
    qint64 fatRefNo = 0;
    qint64 carRefNo = 0;
    double toplam = 0;
    Customer customer;
};

// Writes the invoice header, its lines with their VAT (prices include VAT), the account
// voucher and movement, raises the account's totals by the invoice total, marks the
// picked lines "FAT" and sets the counters, all in one transaction under the write lock.
// The account is the chosen one (musteriKod), written into the header, the lines and the
// account voucher as an account sale for it writes it; without a choice, the one with
// exactly the code cariKod, else the first whose code begins with it. Throws
// PostingError with the reason and leaves the database as it was: no lines, no such
// account, or a line no longer picked by this window.
Invoice convertToInvoice(const InvoiceRequest &request);

// The account the picked lines propose for their invoice: the one account of the
// receipts they came from, empty when they came from receipts of different accounts
// (or none is picked).
QString proposedAccount(const QList<PickedLine> &lines);

} // namespace zposting
