#pragma once
#include "CodePage.h"

#include <QByteArray>
#include <QMap>
#include <QString>
#include <QStringList>

// Reads back what the till sends to a receipt printer or a pole display: the checks of
// the tests, and a way to see what a device was sent.
namespace zdevices {

// ESC t n -> code page, as Epson numbers them (13 PC857, 48 WPC1254).
QMap<int, CodePage> standardCodePageTables();

struct PrinterStream {
    QStringList lines;       // the printed text, line by line, decoded from the code page in force
    QList<int> codePages;    // every ESC t n, in order
    int initialisations = 0; // ESC @
    int cuts = 0;            // GS V
    int kicks = 0;           // ESC p
    // Everything in order: "init", "codepage 13", "line <text>", "feed 3", "cut", "kick 0 25 250".
    QStringList events;
    QStringList unknown; // bytes of commands the decoder does not know, in hex
    int incomplete = 0;  // a command cut off by the end of the stream
};

PrinterStream decodePrinter(const QByteArray &bytes, const QMap<int, CodePage> &tables = standardCodePageTables());

struct PoleScreen {
    QString upper, lower; // what the display shows at the end, 20 characters each
    int initialisations = 0;
    int clears = 0;
    QList<int> codePages;
    QStringList unknown;
};

PoleScreen decodePole(const QByteArray &bytes, const QMap<int, CodePage> &tables = standardCodePageTables());

} // namespace zdevices
