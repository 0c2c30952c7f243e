#include "Numbers.h"

#include <QRegularExpression>
#include <cmath>

namespace zcore {
QLocale trLocale() {
    static const QLocale l(QLocale::Turkish, QLocale::Turkey);
    return l;
}

double parseNumber(const QString &text, bool *ok) {
    const QString t = text.trimmed();
    // Grouping must be well-formed: "1.234,5" yes, "2.5" or "1.23" no.
    static const QRegularExpression re(QStringLiteral("^[+-]?(\\d{1,3}(\\.\\d{3})+|\\d+)(,\\d+)?$"));
    if (!re.match(t).hasMatch()) {
        if (ok) {
            *ok = false;
        }
        return 0;
    }
    QString plain = t;
    plain.remove(QLatin1Char('.')).replace(QLatin1Char(','), QLatin1Char('.'));
    return plain.toDouble(ok);
}

double parseQuantity(const QString &text, bool *ok) {
    const QString t = text.trimmed();
    static const QRegularExpression dotDecimal(QStringLiteral("^[+-]?\\d*\\.\\d+$"));
    if (!t.contains(QLatin1Char(',')) && dotDecimal.match(t).hasMatch()) {
        return t.toDouble(ok);
    }
    // ",5" is a half as typed on the keypad.
    QString withLead = t;
    if (withLead.startsWith(QLatin1Char(','))) {
        withLead.prepend(QLatin1Char('0'));
    }
    return parseNumber(withLead, ok);
}

double roundMoney(double v) {
    if (!std::isfinite(v)) {
        return v;
    }
    const double cents = v * 100.0;
    // The binary product of a decimal amount can land a few ulps beside the half it
    // stands for; a nudge of some tens of ulps, far below a kuruş, puts it back before
    // rounding.
    const double nudge = std::abs(cents) * 1e-14 + 1e-9;
    const double r = std::round(cents + (cents < 0 ? -nudge : nudge));
    return r == 0 ? 0.0 : r / 100.0; // no "-0"
}

QString formatMoney(double v) {
    return formatNumber(roundMoney(v), 2);
}

QString formatNumber(double v, int prec) {
    QString s = trLocale().toString(v, 'f', prec);
    // A residue such as -0.001 rounds to zero: a zero has no sign ("0,00", never "-0,00").
    if (s.startsWith(QLatin1Char('-'))) {
        bool allZero = true;
        for (qsizetype i = 1; i < s.size() && allZero; ++i) {
            const QChar c = s.at(i);
            allZero = c == QLatin1Char('0') || !c.isDigit();
        }
        if (allZero) {
            s.remove(0, 1);
        }
    }
    return s;
}

QString formatEditable(double v) {
    if (!std::isfinite(v)) {
        return formatMoney(v);
    }
    // The shortest text that reads back as exactly v, with at least the two decimals of
    // money: 0.125 stays "0,125" where the display shows "0,13".
    QString s = trLocale().toString(v, 'f', QLocale::FloatingPointShortest);
    const QChar comma = trLocale().decimalPoint().at(0);
    qsizetype at = s.indexOf(comma);
    if (at < 0) {
        s += comma;
        at = s.size() - 1;
    }
    while (s.size() - at - 1 < 2) {
        s += QLatin1Char('0');
    }
    if (s.startsWith(QLatin1Char('-')) && v == 0) {
        s.remove(0, 1);
    }
    return s;
}

QString formatQuantity(double v) {
    QString s = QString::number(v, 'f', 6);
    while (s.contains(QLatin1Char('.')) && (s.endsWith(QLatin1Char('0')) || s.endsWith(QLatin1Char('.')))) {
        s.chop(1);
    }
    if (s == QLatin1String("-0")) {
        s = QStringLiteral("0");
    }
    return s.replace(QLatin1Char('.'), QLatin1Char(','));
}

QString formatLongDate(const QDate &d) {
    return trLocale().toString(d, QStringLiteral("d MMMM yyyy dddd"));
}

QString notANumberMessage(const QString &text) {
    return QStringLiteral("'%1' geçerli bir sayı değil.").arg(text);
}
} // namespace zcore
