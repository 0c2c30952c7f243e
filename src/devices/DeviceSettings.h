#pragma once
#include "CodePage.h"

#include <QString>

namespace zcore {
class IniFile;
}

namespace zdevices {

// Where a device hangs: a device file (a USB printer's /dev/usb/lp0), a serial port
// (/dev/ttyS0, /dev/ttyUSB0) or a network address (host:9100).
enum class PortKind { None, File, Serial, Network };

// "Yok", "USB", "Seri", "Ağ" as the settings file and the settings window name them.
QString portKindText(PortKind k);
PortKind portKindFromText(const QString &text);

struct PortAddress {
    PortKind kind = PortKind::None;
    QString address;      // path, or host[:port]
    int baud = 9600;      // serial ports
    int timeoutMs = 3000; // connecting, and each wait for the device to take bytes
    bool isSet() const { return kind != PortKind::None && !address.trimmed().isEmpty(); }
    // As the messages name it: "192.168.1.50:9100", "/dev/usb/lp0".
    QString describe() const;
};

struct PrinterSettings {
    PortAddress port;
    CodePage codePage = CodePage::Pc857;
    int tableNumber = 13;    // ESC t n of the code page on this printer
    int width = 48;          // characters per line
    bool kickOnCash = true;  // the drawer opens with every cash sale
};

struct PoleSettings {
    PortAddress port; // a serial port (or a device file)
    CodePage codePage = CodePage::Pc857;
    int tableNumber = 13;
};

struct DisplaySettings {
    bool window = false; // the customer display window
    int screen = 2;      // on this screen (1 the first); with fewer screens, a window on the first
};

// The devices of this till, section "Cihazlar" of the settings file.
struct DeviceSettings {
    PrinterSettings printer;
    PoleSettings pole;
    DisplaySettings display;
};

DeviceSettings readDeviceSettings(const zcore::IniFile &ini);
bool writeDeviceSettings(const zcore::IniFile &ini, const DeviceSettings &s);

} // namespace zdevices
