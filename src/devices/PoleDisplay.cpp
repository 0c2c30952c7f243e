/*
 * Builds the pole display's command bytes; frame() chains home, the fitted upper text, moveTo(1,
 * 2) and the fitted lower text into one block.
 */
#include "PoleDisplay.h"

namespace zdevices::pole {
namespace {
// Cuts to kWidth and pads with spaces, so "TOPLAM" becomes 6 letters and 14 spaces.
QString fitted(const QString &text) {
    return text.left(kWidth).leftJustified(kWidth, QLatin1Char(' '));
}
} // namespace

QByteArray initialise() {
    return QByteArray("\x1b@", 2);
}
QByteArray clear() {
    return QByteArray(1, 0x0C);
}
QByteArray home() {
    return QByteArray(1, 0x0B);
}
QByteArray moveTo(int column, int row) {
    QByteArray b("\x1f$", 2);
    // Column and row are clamped to the display; moveTo(1, 2) gives the bytes 1F 24 01 02.
    b.append(char(qBound(1, column, kWidth)));
    b.append(char(qBound(1, row, 2)));
    return b;
}
QByteArray selectCodePage(int n) {
    QByteArray b("\x1bt", 2);
    b.append(char(n & 0xFF));
    return b;
}

QByteArray frame(const QString &upper, const QString &lower, CodePage cp) {
    return home() + encode(fitted(upper), cp) + moveTo(1, 2) + encode(fitted(lower), cp);
}

} // namespace zdevices::pole
