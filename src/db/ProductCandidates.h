#pragma once
#include <QString>
#include <QStringList>

#include <optional>

// The first products in code order that satisfy one condition of a product statement,
// found on the embedded database through the indexes without reading every match.
// The barcode entry and the product search run their statements limited to these
// codes: a product among the first n rows of an OR of conditions is among the first n
// of each condition it satisfies, so the rows come out the same.
namespace zdb {
enum class PrefixField {
    Kod,      // STKKOD
    Cinsi,    // STKCINSI
    OzelKod1, // STKOZKOD1
    Barkod,   // one of the product's barcodes
};

// A LIKE pattern written with escape character esc (null: none), rewritten with '!'
// as its escape character, which is what the statements below use.
QString withBangEscape(const QString &pattern, QChar esc);

// The codes of the first `limit` products, in code order, whose field is LIKE
// bangPattern (escape '!', Turkish case-insensitive) and, when dept is given, whose
// department STKOZKOD2 equals *dept.
QStringList firstProducts(PrefixField field, const QString &bangPattern, const std::optional<QString> &dept,
                          int limit);

// The codes of the first `limit` products of department dept, in code order, whose name
// contains every one of words (as typed, Turkish case-insensitive, %, _ and [ as
// letters): the products for which STKCINSI LIKE '%word%' holds for each word. Found
// through the name index ZADORUVO_STKKELIME / ZADORUVO_KELIMEPARCA (till_sqlite.sql).
QStringList firstProductsNamed(const QStringList &words, const QString &dept, int limit);
} // namespace zdb
