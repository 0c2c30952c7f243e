#include "AmountWords.h"

#include <QStringList>
#include <cmath>
#include <limits>

namespace zcore {
namespace {

const char16_t *const kBirler[10] = {u"",    u"Bir",  u"İki",  u"Üç",    u"Dört",
                                     u"Beş", u"Altı", u"Yedi", u"Sekiz", u"Dokuz"};
const char16_t *const kOnlar[10] = {u"",     u"On",     u"Yirmi",  u"Otuz",   u"Kırk",
                                    u"Elli", u"Altmış", u"Yetmiş", u"Seksen", u"Doksan"};
const char16_t *const kYuzler[10] = {u"",       u"Yüz",     u"İkiYüz",  u"ÜçYüz",    u"DörtYüz",
                                     u"BeşYüz", u"AltıYüz", u"YediYüz", u"SekizYüz", u"DokuzYüz"};
// Group 0 has no word; 10^15 and 10^18 only matter for totals nobody rings up, but they
// keep every qint64 readable instead of inventing a cut-off.
const char16_t *const kGruplar[7] = {u"",        u"Bin",       u"Milyon",   u"Milyar",
                                     u"Trilyon", u"Katrilyon", u"Kentilyon"};

QString sayiYaziMutlak(quint64 v) {
    if (v == 0) {
        return QStringLiteral("Sıfır");
    }
    // Groups of three digits, most significant first.
    int gruplar[7] = {};
    int n = 0;
    for (quint64 r = v; r != 0; r /= 1000) {
        gruplar[n++] = int(r % 1000);
    }
    QString s;
    for (int g = n - 1; g >= 0; --g) {
        const int grup = gruplar[g];
        if (grup == 0) {
            continue;
        }
        s += QString::fromUtf16(kYuzler[grup / 100]);
        s += QString::fromUtf16(kOnlar[grup / 10 % 10]);
        if (g == 1 && grup == 1) {
            // One thousand is "Bin", never "BirBin" -- also inside larger numbers
            // (BirMilyonBin); higher groups keep their "Bir" (BirMilyon).
            s += QString::fromUtf16(kGruplar[1]);
            continue;
        }
        s += QString::fromUtf16(kBirler[grup % 10]);
        s += QString::fromUtf16(kGruplar[g]);
    }
    return s;
}

bool allDigits(QStringView t) {
    if (t.isEmpty()) {
        return false;
    }
    for (QChar c : t) {
        if (c < QLatin1Char('0') || c > QLatin1Char('9')) {
            return false;
        }
    }
    return true;
}

} // namespace

QString SayiYazi(qint64 v) {
    if (v < 0) {
        // Negating through quint64 keeps the smallest qint64 exact.
        return QStringLiteral("Eksi ") + sayiYaziMutlak(quint64(0) - quint64(v));
    }
    return sayiYaziMutlak(quint64(v));
}

QString TutarYazi(const QString &amount) {
    QStringView s(amount);
    bool eksi = false;
    if (s.startsWith(QLatin1Char('-'))) {
        eksi = true;
        s = s.mid(1);
    }
    // "<lira><separator><two digits>": the separator is whatever stands third from the end.
    const qsizetype n = s.size();
    if (n < 4) {
        return QString();
    }
    const QStringView liraText = s.left(n - 3);
    const QStringView kurusText = s.right(2);
    if (!allDigits(liraText) || !allDigits(kurusText) || s.at(n - 3).isDigit()) {
        return QString();
    }
    bool ok = false;
    const qint64 lira = liraText.toLongLong(&ok);
    if (!ok) {
        return QString(); // more than qint64 holds
    }
    const int kurus = kurusText.toInt();

    QString words = SayiYazi(lira) + QStringLiteral(" TL");
    if (kurus != 0) {
        words += QLatin1Char(' ') + SayiYazi(kurus) + QStringLiteral(" Krş.");
    }
    // "-0,00" (a total a hair below zero) is plain zero.
    if (eksi && (lira != 0 || kurus != 0)) {
        words.prepend(QStringLiteral("Eksi "));
    }
    return words;
}

QString tutarYaziOf(double genelToplam) {
    if (!std::isfinite(genelToplam)) {
        return QString();
    }
    // "####0.00": no grouping, two decimals, the same rounding as the money displays.
    QString text = QString::number(genelToplam, 'f', 2);
    text.replace(QLatin1Char('.'), QLatin1Char(','));
    return TutarYazi(text);
}

} // namespace zcore
