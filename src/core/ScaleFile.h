#pragma once
// The product (PLU) file that the label scale's loading software reads: one line of
// fixed-width, tab-separated fields per weighed-product barcode, code page 1254, CR LF.
#include <QByteArray>
#include <QList>
#include <QString>
#include <QStringList>

namespace zcore {

struct ScaleProduct {
    QString kod;    // product code, for the report of what was left out
    QString barkod; // "27…", "28…" or "29…"
    QString cinsi;  // description; the scale keeps 55 characters
    double fiyat = 0;
};

struct ScaleFile {
    QByteArray bytes;    // the whole file
    int lines = 0;       // products written
    QStringList leftOut; // codes of products whose price the scale cannot hold
};

inline constexpr const char *kScaleFileName = "CASTerazi.PLU";

// The price field holds hundredths in five digits: 999,99 is the highest price.
bool fitsScalePrice(double fiyat);
// Five digits of hundredths, "01250" for 12,50.
QString scalePrice(double fiyat);
// One line, 95 characters before its CR LF.
QString scaleLine(const ScaleProduct &p);
// Every product in the given order; a price of 1000,00 or more is left out rather than
// written with its thousands cut off (the scale would print a wrong price).
ScaleFile formatScaleFile(const QList<ScaleProduct> &products);

} // namespace zcore
