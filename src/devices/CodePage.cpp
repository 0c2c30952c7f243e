/*
 * Converts text to and from the two printer code pages. Page 857 goes through a table of its upper
 * half, and page 1254 goes through the zcore converters. A character the page lacks is replaced
 * through plain().
 */
#include "CodePage.h"

#include "Cp1254.h"

#include <array>
#include <utility>

namespace zdevices {
namespace {
// 0x80..0xFF of page 857; 0: unassigned.
constexpr std::array<char16_t, 128> kPc857 = {
    0x00C7, 0x00FC, 0x00E9, 0x00E2, 0x00E4, 0x00E0, 0x00E5, 0x00E7, 0x00EA, 0x00EB, 0x00E8, 0x00EF, 0x00EE,
    0x0131, 0x00C4, 0x00C5, 0x00C9, 0x00E6, 0x00C6, 0x00F4, 0x00F6, 0x00F2, 0x00FB, 0x00F9, 0x0130, 0x00D6,
    0x00DC, 0x00F8, 0x00A3, 0x00D8, 0x015E, 0x015F, 0x00E1, 0x00ED, 0x00F3, 0x00FA, 0x00F1, 0x00D1, 0x011E,
    0x011F, 0x00BF, 0x00AE, 0x00AC, 0x00BD, 0x00BC, 0x00A1, 0x00AB, 0x00BB, 0x2591, 0x2592, 0x2593, 0x2502,
    0x2524, 0x00C1, 0x00C2, 0x00C0, 0x00A9, 0x2563, 0x2551, 0x2557, 0x255D, 0x00A2, 0x00A5, 0x2510, 0x2514,
    0x2534, 0x252C, 0x251C, 0x2500, 0x253C, 0x00E3, 0x00C3, 0x255A, 0x2554, 0x2569, 0x2566, 0x2560, 0x2550,
    0x256C, 0x00A4, 0x00BA, 0x00AA, 0x00CA, 0x00CB, 0x00C8, 0,      0x00CD, 0x00CE, 0x00CF, 0x2518, 0x250C,
    0x2588, 0x2584, 0x00A6, 0x00CC, 0x2580, 0x00D3, 0x00DF, 0x00D4, 0x00D2, 0x00F5, 0x00D5, 0x00B5, 0,
    0x00D7, 0x00DA, 0x00DB, 0x00D9, 0x00EC, 0x00FF, 0x00AF, 0x00B4, 0x00AD, 0x00B1, 0,      0x00BE, 0x00B6,
    0x00A7, 0x00F7, 0x00B8, 0x00B0, 0x00A8, 0x00B7, 0x00B9, 0x00B3, 0x00B2, 0x25A0, 0x00A0};

// ASCII maps to itself. Other characters are found by scanning the table, where the index plus
// 0x80 gives the byte. 0 means not found, because every table hit is 0x80 or above.
char pc857Byte(QChar ch) {
    const char16_t u = ch.unicode();
    if (u < 0x80) {
        return char(u);
    }
    for (int i = 0; i < 128; ++i) {
        if (kPc857[i] == u) {
            return char(0x80 + i);
        }
    }
    return 0;
}

// The letter without its accent, for a character the page lacks.
QString plain(QChar ch) {
    // Canonical decomposition splits an accented letter into its base letter and combining marks.
    // When that first piece is not ASCII, as for ı or a symbol, the result is '?'.
    const QString d = QString(ch).normalized(QString::NormalizationForm_D);
    return d.isEmpty() || d.at(0).unicode() >= 0x80 ? QStringLiteral("?") : d.left(1);
}
} // namespace

CodePage codePageFromText(const QString &text) {
    return text.trimmed() == QLatin1String("1254") ? CodePage::Cp1254 : CodePage::Pc857;
}

QString codePageText(CodePage cp) {
    return cp == CodePage::Cp1254 ? QStringLiteral("1254") : QStringLiteral("857");
}

QByteArray encode(const QString &text, CodePage cp) {
    QString t = text;
    // The lira sign is spelled out before the per-character loop, so both pages receive the same
    // two letters.
    t.replace(QChar(0x20BA), QStringLiteral("TL"));
    QByteArray out;
    out.reserve(t.size());
    // The loop works per UTF-16 unit, so a character outside the BMP arrives as two surrogates and
    // becomes two '?'.
    for (QChar ch : std::as_const(t)) {
        if (ch.unicode() < 0x20 || ch.unicode() == 0x7F) {
            out.append(' '); // a control character in a product name must not become a command
            continue;
        }
        if (cp == CodePage::Pc857) {
            const char b = pc857Byte(ch);
            out.append(b ? QByteArray(1, b) : plain(ch).toLatin1());
        } else {
            bool lossless = true;
            const QByteArray b = zcore::toCp1254(QString(ch), &lossless);
            // Characters U+0080 to U+009F take the plain() path whatever toCp1254 reports, and
            // plain gives '?' for them.
            out.append(lossless && (ch.unicode() < 0x80 || ch.unicode() >= 0xA0) ? b : plain(ch).toLatin1());
        }
    }
    return out;
}

QString decode(const QByteArray &bytes, CodePage cp) {
    if (cp == CodePage::Cp1254) {
        return zcore::fromCp1254(bytes);
    }
    QString out;
    out.reserve(bytes.size());
    for (char c : bytes) {
        const auto b = static_cast<unsigned char>(c);
        // Page 857 bytes with no table entry become U+FFFD.
        out.append(b < 0x80 ? QChar(b) : kPc857[b - 0x80] ? QChar(kPc857[b - 0x80]) : QChar(0xFFFD));
    }
    return out;
}

} // namespace zdevices
