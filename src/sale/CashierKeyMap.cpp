#include "CashierKeyMap.h"

namespace {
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
    {"F7", "Seçili satıra indirim (%)"},
    {"F8", "Fiyat Değiştir"},
    {"F9", "Ürün Ara (Stok Bul)"},
    {"F2", "Nakit (para üstü: F6 tam tutar)"},
    {"F3", "Pos (kart)"},
    {"F4", "Cari (veresiye)"},
    {"F5", "Vazgeç (fiş iptali sorulur)"},
    {"F10", "Yazdır"},
    {"F11", "Değişim"},
    {"F12", "İade"},
    {"Ctrl+K", "Kasiyer Değiştir (fiş boşken)"},
    {"Alt+M / Alt+N / Alt+I", "Açıklama / Kampanya / Miktar kutusu (Enter: barkoda dön)"},
    {"Alt+A, Alt+L, Alt+R, Alt+T, Alt+Y", "Menüler"},
    {"F1", "Bu tuş listesi"},
};

} // namespace

QString cashierKeyMapText() {
    QString t = QStringLiteral("Tuş Listesi\n\n");
    for (const KeyCommand &k : kKeyMap) {
        t += QString::fromUtf8(k.keys) + QStringLiteral("  :  ") + QString::fromUtf8(k.what) + QLatin1Char('\n');
    }
    return t;
}
