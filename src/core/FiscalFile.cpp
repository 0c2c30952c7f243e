/*
 * Builds what the fiscal bridge receives and reads back its answer. fiscalFile writes the header
 * plus one fiscalLineText per line. Each field of a line comes from fiscalName, fiscalAmount or
 * fiscalRate, and the fields are joined by commas. The result is encoded with toCp1254.
 * fiscalArguments lists device and sale fields in a fixed order. fiscalAnswer decodes and trims
 * the bridge's output, and fiscalAccepted compares it exactly.
 */
#include "FiscalFile.h"

#include "Cp1254.h"
#include "Numbers.h"

namespace zcore {

QString trimControl(const QString &s) {
    qsizetype b = 0, e = s.size();
    // Every UTF-16 unit at or below 0x20 counts as trimmable, control characters included.
    while (b < e && s.at(b).unicode() <= 0x20) {
        ++b;
    }
    while (e > b && s.at(e - 1).unicode() <= 0x20) {
        --e;
    }
    return s.mid(b, e - b);
}

QString fiscalName(const QString &name, int boy) {
    QString s = name;
    // A comma would split the line: it goes together with the character after it.
    for (qsizetype i = s.indexOf(QLatin1Char(',')); i >= 0; i = s.indexOf(QLatin1Char(','))) {
        // The search restarts from the front each pass and ends because each replacement removes
        // one comma: "A,BC" becomes "A.C".
        s.replace(i, 2, QLatin1Char('.'));
    }
    s = trimControl(s);
    static const struct {
        char16_t from;
        char to;
    } letters[] = {{u'İ', 'I'}, {u'Ş', 'S'}, {u'Ö', 'O'}, {u'Ğ', 'G'}, {u'Ü', 'U'}, {u'Ç', 'C'},
                   {u'ş', 's'}, {u'ö', 'o'}, {u'ğ', 'g'}, {u'ü', 'u'}, {u'ç', 'c'}, {u'ı', 'i'}};
    for (const auto &l : letters) {
        s.replace(QChar(l.from), QLatin1Char(l.to));
    }
    // A negative boy gives an empty name; the cut counts UTF-16 units.
    return s.left(qMax(0, boy));
}

QString fiscalAmount(double value, int decimals) {
    // Rounded as printed with that many decimals, then the separator dropped. Money is
    // rounded to the kuruş as the receipt and the ERP round it.
    QString t = QString::number(decimals == 2 ? roundMoney(value) : value, 'f', decimals);
    const bool negative = t.startsWith(QLatin1Char('-'));
    // Example: 12.5 with 2 decimals prints "12.50", which becomes "1250"; a quantity of 0.005 with
    // 3 decimals becomes "0005".
    t.remove(QLatin1Char('-')).remove(QLatin1Char('.'));
    qsizetype z = 0;
    // The loop stops before the last digit, so "0005" becomes "5" and "000" keeps one "0".
    while (z < t.size() - 1 && t.at(z) == QLatin1Char('0')) {
        ++z;
    }
    t = t.mid(z);
    if (t == QLatin1String("0")) {
        // A negative value that rounds to zero, printed as "-0.00", reaches here as "0" and loses
        // its sign.
        return t; // "-0.00" is no negative amount
    }
    return negative ? QLatin1Char('-') + t : t;
}

QString fiscalRate(double rate) {
    // QString::number always writes a full stop, whatever the locale.
    return QString::number(rate, 'g', 15);
}

QString fiscalLineText(const FiscalLine &l, int boy) {
    // The field order matches kFiscalHeader.
    return QStringList{fiscalName(l.ad, boy),
                       fiscalAmount(l.fiyat, 2),
                       fiscalAmount(l.miktar, 3),
                       fiscalRate(l.iskYuzde),
                       fiscalAmount(l.iskTutar, 2),
                       l.departman,
                       l.birimId}
        .join(QLatin1Char(','));
}

QByteArray fiscalFile(const QList<FiscalLine> &lines, int boy) {
    const QLatin1String crlf("\r\n");
    // CR LF follows the header and every line, the last one included.
    QString text = kFiscalHeader + crlf;
    for (const FiscalLine &l : lines) {
        text += fiscalLineText(l, boy) + crlf;
    }
    return toCp1254(text);
}

QStringList fiscalArguments(const FiscalDevice &d, const FiscalSale &s) {
    return {d.ip, d.port, d.cihaz, s.odeme, s.faturaFlag, s.faturaTuru, s.mukellefTuru, s.belgeNo, s.vergiNo};
}

QString fiscalProgramName() {
#ifdef Q_OS_WIN
    return QStringLiteral("zovuvi.exe");
#else
    return QStringLiteral("zovuvi");
#endif
}

QString fiscalAnswer(const QByteArray &output) {
    // The answer is decoded first, then trimmed at both ends, so trailing CR LF or NUL bytes do
    // not spoil the comparison.
    return trimControl(decodeTextFile(output));
}

bool fiscalAccepted(const QString &answer) {
    // The comparison is exact and case-sensitive: "satisyapildi" is a refusal.
    return answer == kFiscalAccepted;
}

} // namespace zcore
