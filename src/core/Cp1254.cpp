/*
 * Converts between Unicode text and the Turkish single-byte code page. Bytes below 0x80 map to
 * themselves, and higher bytes go through the 128-entry table kHigh. toCp1254 goes the other way
 * by searching that same table, so both directions share one mapping. decodeTextFile tries strict
 * UTF-8 first and falls back to fromCp1254 for the whole buffer.
 */
#include "Cp1254.h"

#include <QStringDecoder>
#include <array>

namespace zcore {
namespace {
// 0x80..0xFF; 0 marks a byte that 1254 leaves unassigned. Such a byte reads as the C1
// control of the same value and writes back as that byte, as Windows itself converts
// them: a file with one stray byte keeps its code page and its bytes.
constexpr std::array<char16_t, 128> kHigh = {
    0x20AC, 0,      0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021, 0x02C6, 0x2030, 0x0160, 0x2039, 0x0152,
    0,      0,      0,      0,      0x2018, 0x2019, 0x201C, 0x201D, 0x2022, 0x2013, 0x2014, 0x02DC, 0x2122,
    0x0161, 0x203A, 0x0153, 0,      0,      0x0178, 0x00A0, 0x00A1, 0x00A2, 0x00A3, 0x00A4, 0x00A5, 0x00A6,
    0x00A7, 0x00A8, 0x00A9, 0x00AA, 0x00AB, 0x00AC, 0x00AD, 0x00AE, 0x00AF, 0x00B0, 0x00B1, 0x00B2, 0x00B3,
    0x00B4, 0x00B5, 0x00B6, 0x00B7, 0x00B8, 0x00B9, 0x00BA, 0x00BB, 0x00BC, 0x00BD, 0x00BE, 0x00BF, 0x00C0,
    0x00C1, 0x00C2, 0x00C3, 0x00C4, 0x00C5, 0x00C6, 0x00C7, 0x00C8, 0x00C9, 0x00CA, 0x00CB, 0x00CC, 0x00CD,
    0x00CE, 0x00CF, 0x011E, 0x00D1, 0x00D2, 0x00D3, 0x00D4, 0x00D5, 0x00D6, 0x00D7, 0x00D8, 0x00D9, 0x00DA,
    0x00DB, 0x00DC, 0x0130, 0x015E, 0x00DF, 0x00E0, 0x00E1, 0x00E2, 0x00E3, 0x00E4, 0x00E5, 0x00E6, 0x00E7,
    0x00E8, 0x00E9, 0x00EA, 0x00EB, 0x00EC, 0x00ED, 0x00EE, 0x00EF, 0x011F, 0x00F1, 0x00F2, 0x00F3, 0x00F4,
    0x00F5, 0x00F6, 0x00F7, 0x00F8, 0x00F9, 0x00FA, 0x00FB, 0x00FC, 0x0131, 0x015F, 0x00FF};
} // namespace

QString fromCp1254(const QByteArray &bytes) {
    QString out;
    out.reserve(bytes.size());
    for (char c : bytes) {
        const auto b = static_cast<unsigned char>(c);
        if (b < 0x80) {
            out.append(QChar(b));
        } else {
            // b is 0x80..0xFF here, so the index is always 0..127.
            const char16_t u = kHigh[b - 0x80];
            // An unassigned slot (0 in the table) yields the code point equal to the byte, e.g.
            // byte 0x81 becomes U+0081.
            out.append(QChar(u ? u : char16_t(b)));
        }
    }
    return out;
}

QByteArray toCp1254(const QString &text, bool *lossless) {
    QByteArray out;
    out.reserve(text.size());
    bool ok = true;
    for (QChar ch : text) {
        const char16_t u = ch.unicode();
        if (u < 0x80) {
            out.append(char(u));
            continue;
        }
        int found = -1;
        // Linear search per character: a text costs up to 128 comparisons for each non-ASCII
        // character.
        for (int i = 0; i < 128; ++i) {
            // The second test is the inverse of the pass-through in fromCp1254, so a C1 control
            // that came from an unassigned byte writes back as that byte.
            if (kHigh[i] == u || (kHigh[i] == 0 && u == 0x80 + i)) {
                found = i;
                break;
            }
        }
        if (found < 0) {
            ok = false;
            // One '?' per unmappable UTF-16 unit, so the output stays one byte per input unit.
            out.append('?');
        } else {
            out.append(char(0x80 + found));
        }
    }
    if (lossless) {
        *lossless = ok;
    }
    return out;
}

QString decodeTextFile(const QByteArray &bytes, bool *wasUtf8) {
    // Stateless, so no partial sequence carries over between calls; hasError reports any invalid
    // sequence in the buffer.
    QStringDecoder utf8(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
    QString text = utf8.decode(bytes);
    const bool ok = !utf8.hasError();
    if (wasUtf8) {
        *wasUtf8 = ok;
    }
    if (ok) {
        // The BOM is stripped only after UTF-8 succeeded; pure ASCII also counts as UTF-8.
        if (text.startsWith(QChar(0xFEFF))) {
            text.remove(0, 1);
        }
        return text;
    }
    // One bad sequence sends the whole buffer through 1254; parts are never mixed.
    return fromCp1254(bytes);
}
} // namespace zcore
