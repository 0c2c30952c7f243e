#pragma once
#include "CodePage.h"

#include <QByteArray>
#include <QString>

// The two-line customer pole display (20 characters a line) with the ESC/POS-style
// command set most of them understand.
namespace zdevices::pole {

inline constexpr int kWidth = 20;

QByteArray initialise();                // ESC @: clears the display, cursor home, defaults
QByteArray clear();                     // FF (0x0C)
QByteArray home();                      // VT (0x0B): cursor to the upper left
QByteArray moveTo(int column, int row); // US $ x y, both from 1
QByteArray selectCodePage(int n);       // ESC t n

// What makes the display show two lines: home, the upper line, the cursor to the lower
// line, the lower line; each padded or cut to 20 characters, so nothing of the previous
// picture stays.
QByteArray frame(const QString &upper, const QString &lower, CodePage cp);

} // namespace zdevices::pole
