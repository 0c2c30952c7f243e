#pragma once
#include <QString>
#include <QStringList>

// Case-insensitive comparison as the shop's SQL Server compares text under its Turkish
// collation: i and İ are one letter, ı and I another; ç/Ç, ğ/Ğ, ö/Ö, ş/Ş, ü/Ü and the
// other letters pair as usual. Accents count (c and ç differ). The embedded database
// gets the same through the collation "TRNOCASE" and a LIKE of its own, registered on
// every connection the program opens (see registerSqliteFunctions).
namespace zdb::tr {
// The upper-case form two letters share when they compare equal.
char32_t fold(char32_t c);
QString folded(const QString &s);

// Compares UTF-8 texts letter by letter after fold(): <0, 0, >0.
int compareUtf8(const char *a, int na, const char *b, int nb);

// SQL LIKE on UTF-8 texts: % any run, _ one letter, esc (0 for none) makes the next
// character literal; letters compare after fold().
bool likeUtf8(const char *pattern, int np, const char *text, int nt, char32_t esc);

// The literal start of a LIKE pattern: the text before its first unescaped wildcard.
QString literalPrefix(const QString &likePattern, QChar esc);

// Bounds of every text that begins with prefix under TRNOCASE: lo <= x < hi (hi is
// prefix followed by U+10FFFF, a noncharacter no stored text holds).
QString rangeLo(const QString &prefix);
QString rangeHi(const QString &prefix);

// The spellings of text that compare equal to it under TRNOCASE, in binary (UTF-8)
// order; at most maxLetters letters are varied, the text is cut before the next one.
QStringList caseForms(const QString &text, int maxLetters);

// The words of a text: its runs between white space, as typed (empty text: none).
QStringList words(const QString &text);

// The distinct folded words of a product name, and the suffixes of a folded word
// (the word itself down to its last letter). A text without white space is inside a
// name exactly when, folded, it begins one of the suffixes of one of the name's words:
// the product search's name index (ZADORUVO_STKKELIME, ZADORUVO_KELIMEPARCA) is made
// of these.
QStringList nameWords(const QString &name);
QStringList suffixes(const QString &foldedWord);
} // namespace zdb::tr
