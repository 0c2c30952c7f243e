/*
 * Implements the Turkish case-insensitive text rules. fold maps each code point to the upper-case
 * form it shares with its partner. The UTF-8 comparison and the LIKE walk decode bytes with a
 * local decoder and compare folded code points. literalPrefix, rangeLo and rangeHi turn a LIKE
 * pattern into a search range, caseForms lists spellings that compare equal, and words, nameWords
 * and suffixes produce the pieces of the name index.
 */
#include "TurkishText.h"

#include <algorithm>
#include <iterator>
#include <vector>

namespace zdb::tr {
namespace {
// Next code point of a UTF-8 text; a malformed byte stands for itself.
char32_t next(const unsigned char *&p, const unsigned char *end) {
    const unsigned char c = *p++;
    if (c < 0x80) {
        return c;
    }
    // The lead byte's top bits say how many continuation bytes follow: 110xxxxx one, 1110xxxx two,
    // 11110xxx three.
    int extra = 0;
    char32_t cp = 0;
    if ((c & 0xE0) == 0xC0) {
        extra = 1;
        cp = c & 0x1F;
    } else if ((c & 0xF0) == 0xE0) {
        extra = 2;
        cp = c & 0x0F;
    } else if ((c & 0xF8) == 0xF0) {
        extra = 3;
        cp = c & 0x07;
    } else {
        return c;
    }
    // A truncated or broken sequence consumes only its lead byte, so decoding goes on at the next
    // byte and never reads past end.
    if (end - p < extra) {
        return c;
    }
    for (int i = 0; i < extra; ++i) {
        if ((p[i] & 0xC0) != 0x80) {
            return c;
        }
    }
    for (int i = 0; i < extra; ++i) {
        // Example: C4 B0 gives (0x04 << 6) | 0x30 = 0x130, which is İ.
        cp = (cp << 6) | (*p++ & 0x3F);
    }
    return cp;
}
} // namespace

char32_t fold(char32_t c) {
    if (c < 0x80) {
        // Dotted small i folds to İ rather than I, which keeps the pair i/İ apart from the pair
        // ı/I.
        if (c == U'i') {
            return U'\u0130';
        }
        return c >= U'a' && c <= U'z' ? c - (U'a' - U'A') : c;
    }
    if (c == U'\u0131') {
        return U'I';
    }
    if (c == U'\u0130') {
        return c;
    }
    // Other letters take the simple Unicode upper case, so ç and Ç both fold to Ç.
    return QChar::toUpper(c);
}

QString folded(const QString &s) {
    QString out;
    out.reserve(s.size());
    for (const char32_t c : s.toUcs4()) {
        const char32_t f = fold(c);
        out += QString::fromUcs4(&f, 1);
    }
    return out;
}

int compareUtf8(const char *a, int na, const char *b, int nb) {
    auto *pa = reinterpret_cast<const unsigned char *>(a);
    auto *pb = reinterpret_cast<const unsigned char *>(b);
    const unsigned char *ea = pa + na;
    const unsigned char *eb = pb + nb;
    while (pa < ea && pb < eb) {
        // Plain ASCII on both sides is the common case: no decoding.
        if (*pa < 0x80 && *pb < 0x80 && *pa == *pb) {
            ++pa;
            ++pb;
            continue;
        }
        const char32_t ca = fold(next(pa, ea));
        const char32_t cb = fold(next(pb, eb));
        if (ca != cb) {
            return ca < cb ? -1 : 1;
        }
    }
    if (pa < ea) {
        return 1;
    }
    return pb < eb ? -1 : 0;
}

bool likeUtf8(const char *pattern, int np, const char *text, int nt, char32_t esc) {
    struct Tok {
        char32_t c;
        enum { Lit, Any, One } kind;
    };
    // Runs once per row of a walk: no allocation for ordinary patterns.
    Tok small[128];
    std::vector<Tok> big;
    Tok *pat = small;
    if (np > int(std::size(small))) {
        big.resize(size_t(np));
        pat = big.data();
    }
    size_t n = 0;
    auto *p = reinterpret_cast<const unsigned char *>(pattern);
    const unsigned char *pe = p + np;
    while (p < pe) {
        const char32_t c = next(p, pe);
        // An escape as the pattern's last character has nothing to quote and falls through to the
        // cases below.
        if (esc && c == esc && p < pe) {
            pat[n++] = {fold(next(p, pe)), Tok::Lit};
        } else if (c == U'%') {
            pat[n++] = {0, Tok::Any};
        } else if (c == U'_') {
            pat[n++] = {0, Tok::One};
        } else {
            pat[n++] = {fold(c), Tok::Lit};
        }
    }
    // Greedy match with one backtrack point per '%' (the classic wildcard walk).
    auto *t = reinterpret_cast<const unsigned char *>(text);
    const unsigned char *te = t + nt;
    constexpr size_t none = size_t(-1);
    size_t pi = 0, starP = none;
    const unsigned char *starT = nullptr;
    while (t < te) {
        if (pi < n && pat[pi].kind == Tok::Any) {
            starP = pi++;
            starT = t;
            continue;
        }
        const char32_t c = fold(next(t, te));
        if (pi < n && (pat[pi].kind == Tok::One || pat[pi].c == c)) {
            ++pi;
            continue;
        }
        if (starP == none) {
            return false;
        }
        // On a mismatch after a %, the % takes one more code point: matching restarts just after
        // the % and one letter further into the text. Example: %ab on aab fails at the second a,
        // then retries from the text's second letter and matches.
        pi = starP + 1;
        t = starT;
        next(t, te);
        starT = t;
    }
    // Only trailing % tokens may remain, since they match the empty run at the text's end.
    while (pi < n && pat[pi].kind == Tok::Any) {
        ++pi;
    }
    return pi == n;
}

QString literalPrefix(const QString &likePattern, QChar esc) {
    QString out;
    for (qsizetype i = 0; i < likePattern.size(); ++i) {
        const QChar c = likePattern.at(i);
        // An escape before a character copies that character as it stands; an escape as the last
        // character is copied as an ordinary character.
        if (!esc.isNull() && c == esc && i + 1 < likePattern.size()) {
            out += likePattern.at(++i);
        } else if (c == QLatin1Char('%') || c == QLatin1Char('_')) {
            break;
        } else {
            out += c;
        }
    }
    return out;
}

QString rangeLo(const QString &prefix) {
    return folded(prefix);
}

QString rangeHi(const QString &prefix) {
    // Example: prefix "şe" gives lo "ŞE" and hi "ŞE" followed by U+10FFFF.
    return folded(prefix) + QString::fromUcs4(U"\U0010FFFF", 1);
}

QStringList caseForms(const QString &text, int maxLetters) {
    const QList<uint> cps = text.toUcs4();
    std::vector<std::vector<char32_t>> choices;
    qsizetype cut = cps.size();
    int varied = 0;
    for (qsizetype i = 0; i < cps.size(); ++i) {
        const char32_t c = cps.at(i);
        // A letter's alternatives are the candidates that fold to the same letter. For i they are
        // i and İ, for ı they are ı and I, and a letter without case has only itself.
        const char32_t f = fold(c);
        std::vector<char32_t> alts;
        for (const char32_t cand : {c, f, QChar::toLower(f), char32_t(U'i'), char32_t(U'\u0131'),
                                    char32_t(U'I'), char32_t(U'\u0130')}) {
            if (fold(cand) == f && std::find(alts.begin(), alts.end(), cand) == alts.end()) {
                alts.push_back(cand);
            }
        }
        // The text is cut at the first letter with several spellings after maxLetters such
        // letters. Example: caseForms("ab", 1) cuts before b and returns "A", "a".
        if (alts.size() > 1 && varied == maxLetters) {
            cut = i;
            break;
        }
        if (alts.size() > 1) {
            ++varied;
        }
        choices.push_back(alts);
    }
    // The forms are the product of each letter's choices, grown one letter at a time up to the
    // cut.
    QStringList forms{QString()};
    for (qsizetype i = 0; i < cut; ++i) {
        QStringList grown;
        for (const QString &f : std::as_const(forms)) {
            for (const char32_t c : choices[size_t(i)]) {
                grown << f + QString::fromUcs4(&c, 1);
            }
        }
        forms = grown;
    }
    // Comparing UTF-8 bytes gives code point order; QString's UTF-16 order differs for letters
    // outside the BMP.
    std::sort(forms.begin(), forms.end(),
              [](const QString &a, const QString &b) { return a.toUtf8() < b.toUtf8(); });
    return forms;
}

QStringList words(const QString &text) {
    QStringList out;
    qsizetype start = -1;
    for (qsizetype i = 0; i <= text.size(); ++i) {
        // Running one step past the end treats the end as white space, so a final word is still
        // emitted.
        const bool space = i == text.size() || text.at(i).isSpace();
        if (space && start >= 0) {
            out << text.mid(start, i - start);
            start = -1;
        } else if (!space && start < 0) {
            start = i;
        }
    }
    return out;
}

QStringList nameWords(const QString &name) {
    // Duplicates are removed after folding, so "Süt SÜT" gives the single word "SÜT".
    QStringList out = words(folded(name));
    out.removeDuplicates();
    return out;
}

QStringList suffixes(const QString &foldedWord) {
    QStringList out;
    // Example: "ELMA" gives ELMA, LMA, MA and A.
    for (qsizetype i = 0; i < foldedWord.size(); ++i) {
        // A letter outside the BMP is two UTF-16 units: no suffix begins between them.
        if (!foldedWord.at(i).isLowSurrogate()) {
            out << foldedWord.mid(i);
        }
    }
    return out;
}
} // namespace zdb::tr
