/*
 * Applies, displays, stores and reads cashier discounts. parseDiscount turns typed text into a
 * Discount, and text() writes it back in the same convention. stored and fromStored give a compact
 * form that reads back to the same value. amountOn applies the discount to a base with roundMoney.
 * A value of zero always comes out as the none discount.
 */
#include "Discount.h"
#include "Numbers.h"

#include <cmath>

namespace zcore {

double Discount::amountOn(double base) const {
    if (isNone() || base <= 0) {
        return 0;
    }
    if (kind == Rate) {
        // Rate 10 on a base of 37,50 gives roundMoney(3.75) = 3,75.
        return roundMoney(base * value * 0.01);
    }
    // An amount larger than the base is capped: 50 TL off a base of 30 takes 30.
    return roundMoney(std::min(value, base));
}

QString Discount::text() const {
    switch (kind) {
    case Rate:
        return QLatin1Char('%') + formatQuantity(value);
    case Amount:
        return formatMoney(value) + QStringLiteral(" TL");
    case None:
        break;
    }
    return QString();
}

QString Discount::stored() const {
    // 17 significant digits make the double read back exactly; Amount 5,50 stores as "2;5.5".
    return isNone() ? QString() : QStringLiteral("%1;%2").arg(int(kind)).arg(value, 0, 'g', 17);
}

Discount Discount::fromStored(const QString &s) {
    const qsizetype sep = s.indexOf(QLatin1Char(';'));
    if (sep < 0) {
        return {};
    }
    bool okKind = false;
    bool okValue = false;
    const int k = s.left(sep).toInt(&okKind);
    const double v = s.mid(sep + 1).toDouble(&okValue);
    // Kind None, unknown kinds, non-finite and non-positive values all decode to the none
    // discount, so an empty text and a damaged one behave the same.
    if (!okKind || !okValue || (k != Rate && k != Amount) || !std::isfinite(v) || v <= 0) {
        return {};
    }
    return {Kind(k), v};
}

std::optional<Discount> parseDiscount(const QString &typed, QString *error) {
    QString t = typed.trimmed();
    if (t.isEmpty()) {
        return Discount{};
    }
    Discount d;
    d.kind = Discount::Rate;
    // The suffix is tested case-insensitively, so "5 tl" is an amount; a number without a marker
    // stays a rate.
    if (t.endsWith(QStringLiteral("TL"), Qt::CaseInsensitive)) {
        d.kind = Discount::Amount;
        t.chop(2);
    } else if (t.endsWith(QChar(0x20BA))) { // ₺
        d.kind = Discount::Amount;
        t.chop(1);
    } else if (t.startsWith(QLatin1Char('%'))) {
        t.remove(0, 1);
    } else if (t.endsWith(QLatin1Char('%'))) {
        t.chop(1);
    }
    t = t.trimmed();
    bool ok = false;
    const double v = parseNumber(t, &ok);
    // A rate must lie in 0..100; an amount has no upper bound here.
    const bool fits = ok && std::isfinite(v) && v >= 0 && (d.kind == Discount::Amount || v <= 100);
    // An amount must be whole kuruş: "5,505 TL" gives 550.5 hundredths and is refused.
    if (!fits || (d.kind == Discount::Amount && std::abs(v * 100 - std::round(v * 100)) > 1e-6)) {
        if (error) {
            *error = QStringLiteral("İndirim geçerli değil: '%1'\n%2").arg(typed.trimmed(), discountHint());
        }
        return std::nullopt;
    }
    d.value = v;
    // "0" or "0 TL" is valid input but means no discount.
    if (v == 0) {
        return Discount{};
    }
    return d;
}

QString discountHint() {
    return QStringLiteral("Oran için 10 ya da %10, tutar için 5,50 TL yazınız (boş ya da 0: indirim yok).");
}

} // namespace zcore
