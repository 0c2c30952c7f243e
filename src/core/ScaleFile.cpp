#include "ScaleFile.h"
#include "Cp1254.h"

#include <cmath>

namespace zcore {
namespace {

// Characters from..from+len (1-based, as the layout counts them) of text padded with
// blanks, so that every slice exists whatever the length of the text.
QString slice(const QString &text, int from, int len) {
    return text.mid(from - 1, len).leftJustified(len, QLatin1Char(' '));
}

// A tab or a line break in a description would shift every field after it and split
// the record; the scale gets a blank instead.
QString oneLine(const QString &text) {
    QString out = text;
    for (QChar &c : out) {
        if (c.category() == QChar::Other_Control) {
            c = QLatin1Char(' ');
        }
    }
    return out;
}

qint64 hundredths(double fiyat) {
    return std::llround(fiyat * 100.0);
}

} // namespace

bool fitsScalePrice(double fiyat) {
    const qint64 h = hundredths(fiyat);
    return h >= 0 && h <= 99999;
}

QString scalePrice(double fiyat) {
    return QStringLiteral("%1").arg(hundredths(fiyat), 5, 10, QLatin1Char('0'));
}

QString scaleLine(const ScaleProduct &p) {
    const QString b = oneLine(p.barkod);
    const QString n = oneLine(p.cinsi);
    const QChar tab = QLatin1Char('\t');
    QString line;
    line.reserve(95);
    line += slice(b, 4, 4) + tab;
    line += slice(n, 1, 28) + tab;
    line += slice(n, 29, 27) + QLatin1Char(' ') + tab;
    line += scalePrice(p.fiyat) + QStringLiteral("   ") + tab;
    line += QStringLiteral("   ") + tab;
    line += QStringLiteral("    ") + tab;
    line += slice(b, 3, 6) + tab;
    line += slice(b, 1, 2) + tab;
    line += QStringLiteral("   ") + tab;
    return line;
}

ScaleFile formatScaleFile(const QList<ScaleProduct> &products) {
    ScaleFile out;
    QString text;
    for (const ScaleProduct &p : products) {
        if (!fitsScalePrice(p.fiyat)) {
            out.leftOut << p.kod;
            continue;
        }
        text += scaleLine(p) + QStringLiteral("\r\n");
        ++out.lines;
    }
    out.bytes = toCp1254(text);
    return out;
}

} // namespace zcore
