#include "BarcodeEntry.h"

namespace zcore {
namespace {

bool allDigits(QStringView t) {
    for (QChar c : t) {
        if (c < QLatin1Char('0') || c > QLatin1Char('9')) {
            return false;
        }
    }
    return true;
}

// A length setting of the weighed barcode: a whole number, 0 or more.
bool readLength(const QString &text, int *out) {
    const QString t = text.trimmed();
    if (t.isEmpty() || t.size() > 3 || !allDigits(t)) {
        return false;
    }
    *out = t.toInt();
    return true;
}

// The weight digits as a Turkish number, exactly as printed on the label: "23410" with
// three decimals is "23,41", "02341" is "2,341", "12000" is "12". Built from the digits
// so no rounding and no thousands separator creep in.
QString weightText(const QString &digits, int decimals) {
    QString whole = digits.left(digits.size() - decimals);
    QString frac = digits.right(decimals);
    while (whole.size() > 1 && whole.startsWith(QLatin1Char('0'))) {
        whole.remove(0, 1);
    }
    if (whole.isEmpty()) {
        whole = QStringLiteral("0");
    }
    while (frac.endsWith(QLatin1Char('0'))) {
        frac.chop(1);
    }
    return frac.isEmpty() ? whole : whole + QLatin1Char(',') + frac;
}

} // namespace

EntryParse parseEntry(const QString &entry, const QString &currentQuantityText, const QString &flag,
                      const QString &kodLen, const QString &miktarLen, const QString &ondalikLen) {
    EntryParse p;
    p.quantityText = currentQuantityText;

    QString x = entry.trimmed();
    if (x.isEmpty()) {
        return p;
    }

    const qsizetype star = x.indexOf(QLatin1Char('*'));
    if (star < 0 && x.contains(QLatin1Char('.'))) {
        // "1.5" typed into the barcode box is meant for the quantity box.
        p.kind = EntryParse::BareQuantity;
        p.quantityText = x;
        p.quantityChanged = true;
        return p;
    }
    if (star >= 0) {
        // Quantity prefix. With a star, a full stop belongs to the quantity ("1.5*869…")
        // or to what is looked up, never makes the whole entry a quantity text.
        const QString before = x.left(star).trimmed();
        x = x.mid(star + 1).trimmed();
        if (!before.isEmpty()) {
            p.quantityText = before;
            p.quantityChanged = true;
        }
        if (x.isEmpty()) {
            // "3*" sets the quantity for the next scan; a lone "*" does nothing.
            p.kind = p.quantityChanged ? EntryParse::BareQuantity : EntryParse::Empty;
            return p;
        }
    }

    // Weighed barcode: flag, code, weight digits, maybe a check digit (ignored). The flag
    // is the label's first two characters: the entry's first two are compared with it,
    // so a flag of another length never matches and every entry is an ordinary one.
    // An entry that is just the flag ("27") is looked up as typed.
    constexpr qsizetype flagLen = 2;
    const QString f = flag.trimmed();
    if (f.size() == flagLen && x.size() > flagLen && x.left(flagLen) == f) {
        int kod = 0, miktar = 0, ondalik = 0;
        if (!readLength(kodLen, &kod) || !readLength(miktarLen, &miktar) ||
            !readLength(ondalikLen, &ondalik) || miktar + ondalik == 0) {
            p.error = QStringLiteral(
                          "Tartılı barkod ayarları geçersiz (Kod: \"%1\", Miktar: \"%2\", Ondalık: \"%3\").")
                          .arg(kodLen, miktarLen, ondalikLen);
            return p;
        }
        // The weight follows the code and is scaled by the decimals. With the default
        // layout (2-character flag, 5-character code, 2 + 3 weight digits) this is the
        // classic rule: weight from character 8, times 0.001.
        const qsizetype codeEnd = flagLen + kod;
        const qsizetype layout = codeEnd + miktar + ondalik;
        if (x.size() == codeEnd) {
            // Flag and code alone: the weighed product's own code, as a quick key or the
            // product search enters it. It sells with the quantity box, like any code.
            p.kind = EntryParse::Lookup;
            p.lookup = x;
            return p;
        }
        if (x.size() < layout) {
            p.error = QStringLiteral("Tartılı barkod eksik: %1 (en az %2 hane olmalı).").arg(x).arg(layout);
            return p;
        }
        const QString digits = x.mid(codeEnd, miktar + ondalik);
        if (!allDigits(digits)) {
            p.error = QStringLiteral("Tartılı barkodun ağırlık haneleri sayı değil: %1").arg(x);
            return p;
        }
        p.quantityText = weightText(digits, ondalik);
        p.quantityChanged = true;
        x = x.left(codeEnd);
    }

    p.kind = EntryParse::Lookup;
    p.lookup = x;
    return p;
}

double lineQuantity(double q, double multiplier) {
    if (q <= 0.001) {
        return 1;
    }
    return q * (multiplier > 0 ? multiplier : 1);
}

SaleLine yeniSatir(const QString &kod, const QString &aciklama, const QString &birim, double kdv,
                   double fiyat, double q, double multiplier) {
    SaleLine l;
    l.kod = kod;
    l.aciklama = aciklama;
    l.birim = birim;
    l.kdv = kdv;
    l.isk = 0;
    l.fiyat = fiyat;
    l.miktar = lineQuantity(q, multiplier);
    l.toplam = fiyat * l.miktar;
    return l;
}

} // namespace zcore
