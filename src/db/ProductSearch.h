#pragma once
#include "LikePattern.h"

#include <QSqlQuery>
#include <QString>
#include <QStringList>
#include <QVariantMap>

// The product search's lists: which products start with what the user typed (or, in
// the general box, have it inside their name), at most 25 rows, ordered by product code.
namespace ProductSearch {
enum class Box {
    Genel,   // Edit1: start of barcode or code, or every typed word inside the name, within
             // the department
    OzelKod, // Edit3: start of special code 1, within the department
    Barkod,  // Edit4: start of barcode, any department
};

struct Request {
    Box box = Box::Genel;
    QString text;   // the box's text as typed
    QString depo;   // warehouse of the stock balance
    QString depart; // department (STKOZKOD2)
};

constexpr int kMaxRows = 25;

// The boxes' text is upper-cased a to z only and looked for as a prefix of barcodes,
// codes and special codes, its %, _ and [ as letters.
using zdb::asciiUpper;
using zdb::likePrefix;

// The general box's words looked for inside names (as typed: the comparison is Turkish
// case-insensitive, so "peynir" finds "PEYNİR"): the text split at white space. White
// space alone looks for nothing in names.
QStringList nameWords(const QString &text);

// The list statement in SQL Server text. With codeCount >= 0 the rows are limited to
// the products bound as :pK0..; codeCount 0 gives an empty list. The general box's
// statement has one name condition per word (:pAd0, :pAd1, ...).
QString listSql(Box box, bool emptyBox, int codeCount = -1, int wordCount = 1);
QString listSql(const Request &r, int codeCount = -1);
QVariantMap listParams(const Request &r, const QStringList &codes = {});

// Embedded engine: the codes of the products that the first 25 rows can hold, found
// through the indexes (see ProductSearch.cpp).
QStringList candidateCodes(const Request &r);

// Runs one search. Throws zdb::DbError.
QSqlQuery run(const Request &r);

// Removes a product's card, barcodes and prices (its stock movements stay), in one
// transaction: all three or, when one fails, none. Throws zdb::DbError.
void deleteProduct(const QString &kod);
} // namespace ProductSearch
