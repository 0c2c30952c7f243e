/*
 * Reads the till's start settings from the settings file into a StartSettings, falling back to
 * fixed defaults for any missing key. The grid column widths and the side bar width are
 * range-checked, and the till code is cut to 40 characters. The fiscal-device section is written
 * back with the values just read, so a file that lacked it gains it with its defaults.
 */
#include "SaleSettings.h"
#include "IniFile.h"

#include <QSysInfo>

namespace zsale {

namespace {
// Section names of the settings file, shared by every read and by the write-back.
const QString kGrid = QStringLiteral("Grid");
const QString kCheck = QStringLiteral("Check");
const QString kParam = QStringLiteral("Param");
const QString kInpos = QStringLiteral("INPOS");
const QString kSideBar = QStringLiteral("SideBar");

// Column widths from the file: a width that is not a sensible number keeps the default.
int sensibleWidth(int v, int def) {
    // Example: a stored 5000 or -20 gives the default, while 0 and 3000 are kept.
    return v >= 0 && v <= 3000 ? v : def;
}
} // namespace

StartSettings readStartSettings(const zcore::IniFile &ini) {
    StartSettings s;
    // The same widths as StartSettings' initial values, used both as the read default and as the
    // fallback for an out-of-range value.
    const int defaults[7] = {132, 290, 52, 50, 29, 88, 102};
    for (int i = 0; i < 7; ++i) {
        s.alan[i] = sensibleWidth(ini.readInteger(kGrid, QStringLiteral("Alan%1").arg(i + 1), defaults[i]),
                                  defaults[i]);
    }
    // The eighth column's default of -1 itself fails the range check, so an absent or out-of-range
    // Alan8 yields -1, and only 0..3000 is taken from the file.
    s.alan[7] = sensibleWidth(ini.readInteger(kGrid, QStringLiteral("Alan8"), -1), -1);
    s.kasaTahsil = ini.readBool(kCheck, QStringLiteral("KasaTahsil"), true);
    s.kdvDahil = ini.readBool(kCheck, QStringLiteral("KdvDahil"), true);
    s.kampanyaR = ini.readInteger(kCheck, QStringLiteral("KampanyaR"), 1);
    s.flag = ini.readString(kParam, QStringLiteral("Flag"), QStringLiteral("27"));
    s.kod = ini.readString(kParam, QStringLiteral("Kod"), QStringLiteral("5"));
    s.miktar = ini.readString(kParam, QStringLiteral("Miktar"), QStringLiteral("2"));
    s.ondalik = ini.readString(kParam, QStringLiteral("Ondalik"), QStringLiteral("3"));
    s.yaz = ini.readString(kParam, QStringLiteral("Yaz"), QStringLiteral("Hayır"));
    s.sayim = ini.readString(kParam, QStringLiteral("Sayim"), QStringLiteral("Kapalı"));
    s.fiyatGir = ini.readString(kParam, QStringLiteral("FiyatGir"), QStringLiteral("Kapalı"));
    s.cariKod = ini.readString(kParam, QStringLiteral("CariKod"), QString());
    s.kasaAc = ini.readString(kParam, QStringLiteral("KasaAc"), QStringLiteral("C:\\"));
    s.satici = ini.readString(kParam, QStringLiteral("Satici"), QString());
    s.kasa = ini.readString(kParam, QStringLiteral("Kasa"), QStringLiteral("Merkez Kasa"));
    // Defaults to the machine's host name; whatever is read is truncated to its first 40
    // characters.
    s.tillCode = ini.readString(kParam, QStringLiteral("KasaKodu"), QSysInfo::machineHostName()).left(40);
    s.autoShift = ini.readBool(kParam, QStringLiteral("VardiyaOtomatik"), false);
    s.depo = ini.readString(kParam, QStringLiteral("Depo"), QStringLiteral("Merkez Depo"));
    s.isYeri = ini.readString(kParam, QStringLiteral("IsYeri"), QStringLiteral("MERKEZ"));
    s.perFisTipi = ini.readInteger(kParam, QStringLiteral("PERFISTIPI"), 11);
    s.satFisTipi = ini.readInteger(kParam, QStringLiteral("SATFISTIPI"), 3);
    s.proFisTipi = ini.readInteger(kParam, QStringLiteral("PROFISTIPI"), 6);
    s.stokDetay = ini.readBool(kParam, QStringLiteral("StokDetay"), true);
    s.yonetici = ini.readBool(kParam, QStringLiteral("Yonetici"), true);
    // The write-back below stores this as "1" or "0", whatever form it was read in.
    s.bagli = ini.readBool(kInpos, QStringLiteral("BAGLI"), false);
    s.ip = ini.readString(kInpos, QStringLiteral("IP"), QStringLiteral("192.168.1.100"));
    s.port = ini.readString(kInpos, QStringLiteral("PORT"), QStringLiteral("59000"));
    s.cihaz = ini.readString(kInpos, QStringLiteral("CIHAZ"), QStringLiteral("SD002400000"));
    s.boy = ini.readInteger(kInpos, QStringLiteral("BOY"), 100);
    // The fiscal section is written straight back so that it is always present.
    ini.writeStrings(kInpos, {{QStringLiteral("BAGLI"), s.bagli ? QStringLiteral("1") : QStringLiteral("0")},
                              {QStringLiteral("IP"), s.ip},
                              {QStringLiteral("PORT"), s.port},
                              {QStringLiteral("CIHAZ"), s.cihaz},
                              {QStringLiteral("BOY"), QString::number(s.boy)}});
    // The side bar allows up to 4000, wider than the column limit; a stored 4500 or -1 gives 400.
    const int w = ini.readInteger(kSideBar, QStringLiteral("Width"), 400);
    s.sideBarWidth = w >= 0 && w <= 4000 ? w : 400;
    return s;
}

} // namespace zsale
