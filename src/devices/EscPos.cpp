/*
 * Builds the ESC/POS byte commands the till sends to a receipt printer and lays out the whole
 * sales receipt. Each command helper returns a small QByteArray made by cmd. receipt() walks the
 * fields of the root row and the named detail sets of ReportData in a fixed order. It encodes each
 * text line with the configured code page and ends it with LF, and switches alignment, bold and
 * double height around the header and the total. spread and wrap fit text into the line width,
 * counted in characters.
 */
#include "EscPos.h"

namespace zdevices::escpos {
namespace {
// Each value is masked to its low byte, so 300 would be sent as 44.
QByteArray cmd(std::initializer_list<int> bytes) {
    QByteArray b;
    for (int x : bytes) {
        b.append(char(x & 0xFF));
    }
    return b;
}

// A field that is missing from the row gives an empty string; the value is trimmed so stray spaces
// do not push columns out.
QString field(const ReportRow &r, const char *name) {
    return r.values.value(QString::fromLatin1(name)).trimmed();
}

// A missing detail set returns a static empty set, so the reference stays valid and the loops over
// its rows print nothing.
const ReportSet &set(const ReportData &d, const char *name) {
    static const ReportSet empty;
    const auto it = d.root.details.constFind(QString::fromLatin1(name));
    return it == d.root.details.cend() ? empty : *it;
}
} // namespace

// 48 for Cp1254 and 13 otherwise, the same numbers standardCodePageTables maps back in the
// decoder.
int defaultTableNumber(CodePage cp) {
    return cp == CodePage::Cp1254 ? 48 : 13;
}

QByteArray initialise() {
    return cmd({ESC, '@'});
}
QByteArray selectCodePage(int n) {
    return cmd({ESC, 't', n});
}
QByteArray align(int n) {
    return cmd({ESC, 'a', n});
}
QByteArray bold(bool on) {
    return cmd({ESC, 'E', on ? 1 : 0});
}
QByteArray doubleHeight(bool on) {
    // 0x10 is the double-height bit of ESC !; sending it also clears the other print-mode bits,
    // such as emphasis set that way.
    return cmd({ESC, '!', on ? 0x10 : 0});
}
// The line count is clamped to one byte; drawerKick clamps its two pulse times the same way, while
// the pin is only masked by cmd.
QByteArray feed(int lines) {
    return cmd({ESC, 'd', qBound(0, lines, 255)});
}
QByteArray cut() {
    return cmd({GS, 'V', 66, 0});
}
QByteArray drawerKick(int pin, int onUnits, int offUnits) {
    return cmd({ESC, 'p', pin, qBound(0, onUnits, 255), qBound(0, offUnits, 255)});
}

// room is the width left after the right part and one separating space. For "TOPLAM" and "125,00"
// on 20 columns, room is 13 and the line is "TOPLAM", 8 spaces, then "125,00". When the right part
// leaves no room, only its last `width` characters are kept. An empty right part needs no space,
// so the left part is padded to the full width.
QString spread(const QString &left, const QString &right, int width) {
    const int room = width - int(right.size()) - (right.isEmpty() ? 0 : 1);
    if (room <= 0) {
        return right.right(width);
    }
    QString l = left.left(room);
    return l + QString(width - l.size() - right.size(), QLatin1Char(' ')) + right;
}

// simplified() first collapses all whitespace. At width 5, "abcdefgh ij" gives "abcde", "fgh" and
// "ij": the long word is cut into chunks, and "fgh ij" would need 6 characters. Empty text gives
// an empty list, so nothing is printed.
QStringList wrap(const QString &text, int width) {
    QStringList out;
    QString line;
    for (const QString &word : text.simplified().split(QLatin1Char(' '), Qt::SkipEmptyParts)) {
        QString w = word;
        while (w.size() > width) { // a word longer than the line
            if (!line.isEmpty()) {
                out << line;
                line.clear();
            }
            out << w.left(width);
            w = w.mid(width);
        }
        if (line.isEmpty()) {
            line = w;
        } else if (line.size() + 1 + w.size() <= width) {
            line += QLatin1Char(' ') + w;
        } else {
            out << line;
            line = w;
        }
    }
    if (!line.isEmpty()) {
        out << line;
    }
    return out;
}

QByteArray receipt(const ReportData &d, const ReceiptFormat &f) {
    // The width is clamped to 16..80 whatever the settings say.
    const int w = qBound(16, f.width, 80);
    const ReportRow &r = d.root;
    // ESC @ first resets any modes a previous job left, then ESC t selects the table.
    // f.tableNumber and f.codePage must name the same page, or the printed characters will not
    // match the encoded bytes.
    QByteArray out = initialise() + selectCodePage(f.tableNumber);
    // Every text line ends with LF, which is also where decodePrinter ends a line.
    auto line = [&](const QString &text) { out += encode(text, f.codePage) + LF; };
    const QString rule(w, QLatin1Char('-'));

    // The copy mark and the shop name are centred in bold double height; both effects are turned
    // off again before the document type line.
    out += align(1) + bold(true) + doubleHeight(true);
    if (!field(r, "Kopya").isEmpty()) {
        line(field(r, "Kopya"));
    }
    for (const QString &l : wrap(field(r, "Isyeri"), w)) {
        line(l);
    }
    out += doubleHeight(false) + bold(false);
    line(field(r, "BelgeTuru"));
    out += align(0);
    line(spread(QStringLiteral("Tarih: ") + field(r, "Tarih"), QStringLiteral("Saat: ") + field(r, "Saat"), w));
    line(spread(QStringLiteral("Fiş No: ") + field(r, "FisNo"),
                field(r, "EvrakNo").isEmpty() ? QString() : QStringLiteral("Evrak: ") + field(r, "EvrakNo"), w));
    // Each row of a detail set adds its own line, so an empty or missing set leaves its part out
    // entirely.
    for (const ReportRow &o : set(d, "AsilFis").rows) {
        line(QStringLiteral("Asıl Fiş No: ") + field(o, "FisNo"));
    }
    for (const ReportRow &c : set(d, "Cari").rows) {
        line(field(c, "Kod") + QLatin1Char(' ') + field(c, "Unvan"));
        if (!field(c, "VergiNo").isEmpty()) {
            line(QStringLiteral("V.D. ") + field(c, "VergiDairesi") + QStringLiteral(" No: ") + field(c, "VergiNo"));
        }
    }
    line(rule);
    for (const ReportRow &l : set(d, "Kalem").rows) {
        for (const QString &part : wrap(field(l, "Urun"), w)) {
            line(part);
        }
        QString detail = QStringLiteral("  %1 %2 x %3").arg(field(l, "Miktar"), field(l, "Birim"), field(l, "Fiyat"));
        detail += QStringLiteral("  %") + field(l, "KdvOran");
        const QString isk = field(l, "IskontoOran");
        // The rate is compared as text: only an empty string or exactly "0" leaves the discount
        // out.
        if (!isk.isEmpty() && isk != QLatin1String("0")) {
            detail += QStringLiteral(" İsk.%") + isk;
        }
        line(spread(detail, field(l, "Tutar"), w));
    }
    line(rule);
    for (const ReportRow &x : set(d, "Indirim").rows) {
        line(spread(QStringLiteral("ARA TOPLAM"), field(x, "AraToplam"), w));
        // A minus sign is put in front of the discount amount as stored.
        line(spread(QStringLiteral("İNDİRİM"), QStringLiteral("-") + field(x, "Tutar"), w));
    }
    out += bold(true) + doubleHeight(true);
    line(spread(QStringLiteral("TOPLAM"), field(r, "Toplam"), w));
    out += doubleHeight(false) + bold(false);
    for (const ReportRow &k : set(d, "Kdv").rows) {
        line(spread(QStringLiteral("KDV %") + field(k, "Oran"), field(k, "Tutar"), w));
    }
    line(spread(QStringLiteral("TOPLAM KDV"), field(r, "KdvToplam"), w));
    line(rule);
    line(spread(QStringLiteral("ÖDEME"), field(r, "OdemeSekli"), w));
    for (const ReportRow &o : set(d, "Odeme").rows) { // a receipt paid in parts: each part
        const QString account = field(o, "Hesap");
        line(spread(QStringLiteral("  ") + field(o, "Odeme") + (account.isEmpty() ? QString() : QStringLiteral(" ") + account),
                    field(o, "Tutar"), w));
    }
    for (const ReportRow &x : set(d, "Iade").rows) {
        line(spread(QStringLiteral("İADE TUTARI"), field(x, "Tutar"), w));
    }
    for (const ReportRow &n : set(d, "Nakit").rows) {
        line(spread(QStringLiteral("ALINAN"), field(n, "Alinan"), w));
        line(spread(QStringLiteral("PARA ÜSTÜ"), field(n, "ParaUstu"), w));
    }
    for (const QString &l : wrap(field(r, "Yazi"), w)) {
        line(l);
    }
    if (!field(r, "Aciklama").isEmpty()) {
        for (const QString &l : wrap(field(r, "Aciklama"), w)) {
            line(l);
        }
    }
    // The cashier's name is used when present, otherwise the "Kasiyer" field.
    const QString kasiyer = field(r, "KasiyerAdi").isEmpty() ? field(r, "Kasiyer") : field(r, "KasiyerAdi");
    line(QStringLiteral("Kasiyer: ") + kasiyer);
    out += align(1);
    line(QStringLiteral("TEŞEKKÜR EDERİZ"));
    // Alignment is set back to left before three lines are fed and the paper is cut, so every
    // receipt ends the same way.
    out += align(0) + feed(3) + cut();
    return out;
}

} // namespace zdevices::escpos
