/*
 * Holds the sale limits in force and checks a quantity, a price or a whole receipt line against
 * them. The limits live in one file-local copy that starts with the defaults of SaleLimits and
 * changes only through setSaleLimits, typically fed by readSaleLimits at start. Each check reads
 * that copy at call time and returns an empty text when the value passes, else a Turkish message
 * for the cashier. lineProblem reuses quantityProblem and priceProblem, so all three messages stay
 * worded alike.
 */
#include "SaleLimits.h"

#include "IniFile.h"
#include "Numbers.h"

#include <cmath>

namespace zcore {
namespace {
// Defaults until setSaleLimits replaces it.
SaleLimits g_limits;

// Returns def for an empty, unparsable, infinite, zero or negative value; "0" parses but fails v >
// 0, so it gives def.
double positiveSetting(const IniFile &ini, const QString &key, double def) {
    const QString text = ini.readString(QStringLiteral("Param"), key, QString()).trimmed();
    if (text.isEmpty()) {
        return def;
    }
    bool ok = false;
    const double v = parseQuantity(text, &ok);
    return ok && std::isfinite(v) && v > 0 ? v : def;
}

// An empty typed text falls back to the formatted value; a 50-character typed text shows its first
// 40 characters and "…".
QString shownOr(const QString &shown, const QString &formatted) {
    const QString s = shown.trimmed();
    // A typed text of any length is shown whole up to a sensible width.
    return s.isEmpty() ? formatted : (s.size() > 40 ? s.left(40) + QStringLiteral("…") : s);
}
} // namespace

SaleLimits readSaleLimits(const IniFile &ini) {
    const SaleLimits def;
    SaleLimits l;
    l.maxMiktar = positiveSetting(ini, QStringLiteral("AzamiMiktar"), def.maxMiktar);
    l.maxFiyat = positiveSetting(ini, QStringLiteral("AzamiFiyat"), def.maxFiyat);
    return l;
}

const SaleLimits &saleLimits() {
    return g_limits;
}

void setSaleLimits(const SaleLimits &limits) {
    g_limits = limits;
}

// fabs lets a cancelled line's negative quantity pass: -3 passes with maxMiktar 99999. NaN or
// infinity fails and is shown as "?" when nothing was typed.
QString quantityProblem(double miktar, const QString &shown) {
    if (std::isfinite(miktar) && std::fabs(miktar) <= g_limits.maxMiktar) {
        return QString();
    }
    return QStringLiteral("Miktar kabul edilmedi: %1\nBir satırın miktarı en fazla %2 olabilir. Satış "
                          "yapılmadı; miktarı düzeltip yeniden okutun.")
        .arg(shownOr(shown, std::isfinite(miktar) ? formatQuantity(miktar) : QStringLiteral("?")),
             formatQuantity(g_limits.maxMiktar));
}

// Zero is refused here, unlike in lineProblem.
QString priceProblem(double fiyat, const QString &shown) {
    if (std::isfinite(fiyat) && fiyat > 0 && fiyat <= g_limits.maxFiyat) {
        return QString();
    }
    return QStringLiteral("Fiyat kabul edilmedi: %1\nFiyat sıfırdan büyük ve en fazla %2 olmalı.")
        .arg(shownOr(shown, std::isfinite(fiyat) ? formatMoney(fiyat) : QStringLiteral("?")),
             formatMoney(g_limits.maxFiyat));
}

// Reports only the first problem, quantity before price before amounts, prefixed with the product
// code and name.
QString lineProblem(const SaleLine &l) {
    if (const QString q = quantityProblem(l.miktar); !q.isEmpty()) {
        return QStringLiteral("%1 %2:\n%3").arg(l.kod, l.aciklama, q);
    }
    // A price of zero passes here; priceProblem is only asked for its message once the price is
    // already out of range.
    if (!std::isfinite(l.fiyat) || l.fiyat < 0 || l.fiyat > g_limits.maxFiyat) {
        return QStringLiteral("%1 %2:\n%3").arg(l.kod, l.aciklama, priceProblem(l.fiyat));
    }
    if (!std::isfinite(l.toplam) || !std::isfinite(l.kdvTutar) || !std::isfinite(l.iskTutar)) {
        return QStringLiteral("%1 %2:\nSatır tutarı hesaplanamadı.").arg(l.kod, l.aciklama);
    }
    return QString();
}
} // namespace zcore
