#pragma once
// Shared pieces of the posting tests: a small shop seeded into a temporary ERP, the
// receipt the row tests post, and comparisons of rows and whole databases.
#include "Posting.h"

#include <QList>
#include <QPair>
#include <QString>
#include <QVariant>

class TestDb;

namespace fixture {

using Expected = QList<QPair<QString, QVariant>>;
inline QVariant S(const char *s) {
    return QVariant(QString::fromUtf8(s));
}
inline QVariant S(const QString &s) {
    return QVariant(s);
}

// Products A1 (balance 10, warehouse row 10), B2 (balance 5, this month's row with
// STKBORC 1 and STKALACAK 2, no warehouse row) and C3 (nothing), P1..P6 for the
// multi-till test; accounts "120 00010" (listed first, a prefix match of the retail
// code), "120 0001" (Borc 1000, Alacak 600, Bakiye 400, with an address) and
// "120 0002"; the highest vouchers STKFIS 499, CARFIS 39, FATFIS 76; counters at 1.
void seedShop();
// Only products and accounts, no vouchers and balances at 0 (multi-till).
void seedEmptyShop();

// The retail account as the customer search shows it.
zposting::Customer retailCustomer();

// Three lines, prices with VAT 18 %, the second with 4 % discount; grand total 250.
zposting::Receipt threeLineSale();

// Compares the single row sql selects with exp: every column of the table must be
// named in exp (the helper key columns *ID excepted). Returns "" or what differs.
QString compareRow(const QString &sql, const Expected &exp);

double number(const QString &sql);
qint64 count(const QString &sql);

// Opens the test ERP through the SQLite ODBC driver as the program's connection, the
// way a server is reached, with the server's date functions loaded into it.
bool openThroughOdbc(const TestDb &t);
// Back to the embedded connection on the same files.
void reopenEmbedded(const TestDb &t);

// Every row of every table of the company database, as sorted text.
QString dumpDatabase();
// A checksum of the company file after a checkpoint of its write-ahead log.
QByteArray fileHash(const QString &file);

// Balance rows (STKKART, STKMIZDEGER, DEPSTKKART, CARKART) as text.
QString dumpBalances();

// Balances that do not equal the sum of the movements, and postings that miss a part
// or a part without its header; empty when all is sound. For a shop seeded empty.
QStringList integrityProblems();

// The figures of the whole company checked against each other; empty when they agree:
// - each invoice header's VAT, base, discount and total equal the sums of its lines
//   (total = base + VAT), and so do each stock voucher's against its movements, and
//   each account movement's total and VAT equal its invoice header's;
// - every stored amount has at most two decimals (prices and quantities excepted);
// - every account card's debit and credit totals equal the sums of its movements by
//   side (CARHARGCFLAG 1 debit, 2 credit) and its balance their difference, on top of
//   the opening figures the seed gave it.
// Usable after any posting test, on either connection.
QStringList consistencyProblems();
// An account's figures before any movement (seeded by hand), for consistencyProblems.
void setOpeningBalance(const QString &kod, double borc, double alacak, double bakiye);

} // namespace fixture
