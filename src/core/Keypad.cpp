/*
 * Helpers for the sale screen's keypad and its "Son İptal" key. Each takes the current box text or
 * line and returns or writes the new one, keeping no state between calls; sonIptalSatiri takes its
 * quantity from sonIptalMiktar.
 */
#include "Keypad.h"

namespace zcore {

QString miktarGir(const QString &current, const QString &caption, bool leftButton) {
    if (!leftButton) {
        return current;
    }
    // Traced: box "1" plus key "5" gives "5"; box "" plus key "1" gives "01"; box "01" plus key
    // "2" gives "012".
    QString box = current == QLatin1String("1") ? QString() : current;
    if (caption == QLatin1String("1") && box.isEmpty()) {
        return QStringLiteral("01");
    }
    return box + caption;
}

double sonIptalMiktar(const QString &kod, double miktar) {
    const QStringView onEk = QStringView(kod).left(2);
    if (onEk == u"27" || onEk == u"28" || onEk == u"29" || onEk == u"30") {
        return -miktar;
    }
    // A piece-counted line is reversed by exactly one piece, whatever its quantity was.
    return -1;
}

SaleLine sonIptalSatiri(const SaleLine &last) {
    SaleLine l;
    l.kod = last.kod;
    l.aciklama = last.aciklama.left(250);
    l.birim = last.birim;
    l.kdv = last.kdv;
    l.isk = last.isk;
    l.fiyat = last.fiyat;
    l.miktar = sonIptalMiktar(last.kod, last.miktar);
    l.toplam = l.miktar * l.fiyat;
    l.iskTutar = 0;
    l.kdvTutar = 0;
    return l;
}

void satirGuncelle(SaleLine &line, double price, double q) {
    if (q > 0.001) {
        line.miktar = q;
        line.toplam = price * q;
    } else {
        line.miktar = 1;
        line.toplam = price;
    }
}

} // namespace zcore
