#pragma once
#include "CodePage.h"
#include "ReportData.h"

#include <QByteArray>
#include <QString>

// The ESC/POS command set of thermal receipt printers, as far as the till uses it.
namespace zdevices::escpos {

inline constexpr char ESC = 0x1B;
inline constexpr char GS = 0x1D;
inline constexpr char LF = 0x0A;

// ESC t n: the number that selects the code page on Epson and most compatible printers.
int defaultTableNumber(CodePage cp);

QByteArray initialise();                      // ESC @
QByteArray selectCodePage(int n);             // ESC t n
QByteArray align(int n);                      // ESC a n: 0 left, 1 centre, 2 right
QByteArray bold(bool on);                     // ESC E n
QByteArray doubleHeight(bool on);             // ESC ! n (double height, font A)
QByteArray feed(int lines);                   // ESC d n
QByteArray cut();                             // GS V 66 0: feed to the cutter and cut partially
// ESC p m t1 t2: the drawer kick pulse on connector pin 2 (m 0) or 5 (m 1), on for
// t1 × 2 ms and off for t2 × 2 ms.
QByteArray drawerKick(int pin = 0, int onUnits = 25, int offUnits = 250);

// How the receipt is laid out on the roll.
struct ReceiptFormat {
    CodePage codePage = CodePage::Pc857;
    int tableNumber = 13; // ESC t n of the code page
    int width = 48;       // characters per line (48 on 80 mm with font A, 32 on 58 mm)
};

// The printed sales receipt: "KOPYA" on a copy, the shop, the document, date and time,
// number (and the original receipt of a return), every line with its quantity, price and
// amount, the discount, the total, VAT by rate, how it was paid (each part of a split
// payment) with the cash received and the change, a return's refund, the total in words,
// the cashier; then a cut.
// d is what the receipt template is filled with (zposting::receiptData).
QByteArray receipt(const ReportData &d, const ReceiptFormat &f);

// Text laid out on a line of `width` characters: left part, right part flush right; a
// left part too long for both is cut so that the right part (an amount) stays whole.
QString spread(const QString &left, const QString &right, int width);
// Text broken at spaces into lines of at most `width` characters (a longer word is cut).
QStringList wrap(const QString &text, int width);

} // namespace zdevices::escpos
