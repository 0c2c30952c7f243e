/*
 * Reads and writes the "Cihazlar" section of the settings file as a DeviceSettings value. Reading
 * maps port kind and code page names to enums, keeps baud rates to the supported set, and clamps
 * the other numbers into the ranges the devices and layout accept. Writing stores every field back
 * as text in a single writeStrings call. Each key written is read back, so the two functions
 * round-trip. The pole port's kind is never stored and is derived from its address on reading.
 */
#include "DeviceSettings.h"

#include "EscPos.h"
#include "IniFile.h"

namespace zdevices {
namespace {
// Every key read or written by this file lives under this one section.
const QString kSection = QStringLiteral("Cihazlar");

QString key(const char *k) {
    return QString::fromLatin1(k);
}

// Keeps only the rates speedOf can set and turns any other value into 9600; a stored 14400 reads
// back as 9600.
int sensibleBaud(int b) {
    static const int rates[] = {1200, 2400, 4800, 9600, 19200, 38400, 57600, 115200};
    for (int r : rates) {
        if (r == b) {
            return b;
        }
    }
    return 9600;
}
} // namespace

// None, and any value outside the listed cases, gives "Yok", which portKindFromText maps back to
// None.
QString portKindText(PortKind k) {
    switch (k) {
    case PortKind::File:
        return QStringLiteral("USB");
    case PortKind::Serial:
        return QStringLiteral("Seri");
    case PortKind::Network:
        return QStringLiteral("Ağ");
    case PortKind::None:
        break;
    }
    return QStringLiteral("Yok");
}

PortKind portKindFromText(const QString &text) {
    const QString t = text.trimmed().toUpper();
    if (t == QLatin1String("USB") || t == QLatin1String("DOSYA")) {
        return PortKind::File;
    }
    if (t == QLatin1String("SERI") || t == QStringLiteral("SERİ")) {
        return PortKind::Serial;
    }
    if (t == QStringLiteral("AĞ") || t == QLatin1String("AG") || t == QLatin1String("TCP")) {
        return PortKind::Network;
    }
    return PortKind::None;
}

QString PortAddress::describe() const {
    QString a = address.trimmed();
    if (kind == PortKind::Network && !a.contains(QLatin1Char(':'))) {
        a += QStringLiteral(":9100");
    }
    return a;
}

DeviceSettings readDeviceSettings(const zcore::IniFile &ini) {
    DeviceSettings s;
    PrinterSettings &p = s.printer;
    p.port.kind = portKindFromText(ini.readString(kSection, key("Yazici"), QStringLiteral("Yok")));
    p.port.address = ini.readString(kSection, key("YaziciAdres"), QString()).trimmed();
    p.port.baud = sensibleBaud(ini.readInteger(kSection, key("YaziciHiz"), 9600));
    p.codePage = codePageFromText(ini.readString(kSection, key("YaziciKodSayfasi"), QStringLiteral("857")));
    // The default table number depends on the code page read on the line before, so that read must
    // come first: Cp1254 defaults to 48, anything else to 13. The value is clamped to 0..255
    // because ESC t sends it as one byte.
    p.tableNumber = qBound(0, ini.readInteger(kSection, key("YaziciKodNo"), escpos::defaultTableNumber(p.codePage)), 255);
    // Line width is kept to 24..80 characters; receipt() clamps it again to 16..80.
    p.width = qBound(24, ini.readInteger(kSection, key("YaziciSatir"), 48), 80);
    p.kickOnCash = ini.readBool(kSection, key("NakitCekmece"), true);

    PoleSettings &d = s.pole;
    d.port.address = ini.readString(kSection, key("DirekEkran"), QString()).trimmed();
    // No kind key exists for the pole: a non-empty address means Serial, even for a device file,
    // where writeDevice skips the line settings because isatty fails.
    d.port.kind = d.port.address.isEmpty() ? PortKind::None : PortKind::Serial;
    d.port.baud = sensibleBaud(ini.readInteger(kSection, key("DirekHiz"), 9600));
    d.codePage = codePageFromText(ini.readString(kSection, key("DirekKodSayfasi"), QStringLiteral("857")));
    d.tableNumber = qBound(0, ini.readInteger(kSection, key("DirekKodNo"), escpos::defaultTableNumber(d.codePage)), 255);

    s.display.window = ini.readBool(kSection, key("MusteriEkrani"), false);
    // The screen number is kept to 1..16, with the first screen counted as 1.
    s.display.screen = qBound(1, ini.readInteger(kSection, key("MusteriEkraniNo"), 2), 16);
    return s;
}

// Booleans are stored as 1 or 0, and the result of writeStrings is returned as is. The pole's kind
// and each port's timeoutMs are not stored: the kind is rebuilt from the address on reading, and
// the timeout keeps its default.
bool writeDeviceSettings(const zcore::IniFile &ini, const DeviceSettings &s) {
    const PrinterSettings &p = s.printer;
    const PoleSettings &d = s.pole;
    auto num = [](int v) { return QString::number(v); };
    return ini.writeStrings(kSection, {{key("Yazici"), portKindText(p.port.kind)},
                                       {key("YaziciAdres"), p.port.address},
                                       {key("YaziciHiz"), num(p.port.baud)},
                                       {key("YaziciKodSayfasi"), codePageText(p.codePage)},
                                       {key("YaziciKodNo"), num(p.tableNumber)},
                                       {key("YaziciSatir"), num(p.width)},
                                       {key("NakitCekmece"), num(p.kickOnCash ? 1 : 0)},
                                       {key("DirekEkran"), d.port.address},
                                       {key("DirekHiz"), num(d.port.baud)},
                                       {key("DirekKodSayfasi"), codePageText(d.codePage)},
                                       {key("DirekKodNo"), num(d.tableNumber)},
                                       {key("MusteriEkrani"), num(s.display.window ? 1 : 0)},
                                       {key("MusteriEkraniNo"), num(s.display.screen)}});
}

} // namespace zdevices
