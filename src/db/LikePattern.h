#pragma once
#include <QString>

// LIKE patterns made from what a user typed. The till's statements write
// "LIKE :pX ESCAPE '!'" (both engines accept '!' as the escape character), so a typed
// "%", "_" or "[" is a letter to look for, never a wildcard or a character class.
namespace zdb {
// text with LIKE's own characters (% _ [ and the escape character ! itself) escaped.
QString likeEscaped(const QString &text);
// Texts that begin with text.
QString likePrefix(const QString &text);
// Texts that contain text.
QString likeContains(const QString &text);
// Upper-cases a to z only: "i" becomes "I", Turkish letters stay as typed (the ERP's
// searches compare this way).
QString asciiUpper(const QString &text);
} // namespace zdb
