/*
 * Turns a fixed table of key and command texts into the sale screen's key list: a title line, a
 * blank line, then one line per table entry in table order.
 */
#include "CashierKeyMap.h"

namespace {
// One row of the list; both texts are UTF-8 literals kept as raw pointers until the text is built.
struct KeyCommand {
    const char *keys;
    const char *what;
};

// What the key map in "Yardım" lists, in the order a cashier meets the commands.
const KeyCommand kKeyMap[] = {
    {"Enter", "Barkodu / kodu oku (\"3*barkod\": 3 adet)"},
    {"↑ ↓  Sayfa Yukarı/Aşağı", "Fişte satır seç"},
    {"Del", "Seçili satırı sil (barkod kutusu boşken)"},
    {"Ctrl+Z", "Son İptal"},
    {"F6", "Seçili satırın miktarı"},
    {"F7", "Seçili satıra indirim: oran (10 ya da %10) ya da tutar (5,50 TL)"},
    {"Shift+F7", "Fiş indirimi: oran (10 ya da %10) ya da tutar (5,50 TL), satırlara dağıtılır"},
    {"F8", "Fiyat Değiştir"},
    {"F9", "Ürün Ara (Stok Bul)"},
    {"F2", "Nakit (para üstü: F6 tam tutar)"},
    {"F3", "Pos (kart)"},
    {"F4", "Cari (veresiye)"},
    {"Ctrl+T", "Parçalı ödeme (nakit, kart, cari, yemek kartı birlikte)"},
    {"F5", "Vazgeç (fiş iptali sorulur)"},
    {"F10", "Yazdır"},
    {"F11", "Değişim"},
    {"F12", "İade"},
    {"Ctrl+D", "Çekmece Aç"},
    {"Ctrl+B", "Fiş Beklet (ekrandaki fiş bekletilir, yeni fiş başlar)"},
    {"Ctrl+G", "Bekleyen Fişler (Enter: geri al, Del: sil)"},
    {"Ctrl+K", "Kasiyer Değiştir (fiş boşken)"},
    {"Alt+M / Alt+N / Alt+I", "Açıklama / Kampanya / Miktar kutusu (Enter: barkoda dön)"},
    {"Alt+A, Alt+L, Alt+R, Alt+T, Alt+Y", "Menüler"},
    {"F1", "Bu tuş listesi"},
};

} // namespace

QString cashierKeyMapText() {
    QString t = QStringLiteral("Tuş Listesi\n\n");
    for (const KeyCommand &k : kKeyMap) {
        // fromUtf8 keeps the Turkish letters and arrows intact; e.g. the last entry becomes "F1  :
        // Bu tuş listesi" followed by a newline.
        t += QString::fromUtf8(k.keys) + QStringLiteral("  :  ") + QString::fromUtf8(k.what) + QLatin1Char('\n');
    }
    return t;
}
