/*
 * Builds LIKE patterns from typed text by putting '!' before each ! % _ and [, then adding '%' at
 * the end for a prefix or at both ends for a contains search. Example: 50% as a prefix gives
 * 50!%%.
 */
#include "LikePattern.h"

namespace zdb {
QString likeEscaped(const QString &text) {
    QString out;
    out.reserve(text.size() + 4);
    for (const QChar c : text) {
        if (c == QLatin1Char('!') || c == QLatin1Char('%') || c == QLatin1Char('_') ||
            c == QLatin1Char('[')) {
            out += QLatin1Char('!');
        }
        out += c;
    }
    return out;
}

QString likePrefix(const QString &text) {
    return likeEscaped(text) + QLatin1Char('%');
}

QString likeContains(const QString &text) {
    return QLatin1Char('%') + likeEscaped(text) + QLatin1Char('%');
}

QString asciiUpper(const QString &text) {
    QString out = text;
    for (QChar &c : out) {
        if (c.unicode() >= u'a' && c.unicode() <= u'z') {
            // Subtracting the distance from 'a' to 'A' (32) maps a to z onto A to Z.
            c = QChar(char16_t(c.unicode() - (u'a' - u'A')));
        }
    }
    return out;
}
} // namespace zdb
