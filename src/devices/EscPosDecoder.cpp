/*
 * Turns byte streams meant for a receipt printer or a pole display back into readable results.
 * decodePrinter walks the stream with a Cursor and gathers printable bytes into a run. The run is
 * decoded with the code page in force whenever a control byte, a command or the end arrives, and
 * each line, command and count is recorded. decodePole replays the stream onto a simulated two-row
 * display of pole::kWidth columns and returns the final picture. Both map ESC t numbers through
 * the same table, and any number the table lacks falls back to Pc857.
 */
#include "EscPosDecoder.h"

#include "PoleDisplay.h"

namespace zdevices {

// The same numbers escpos::defaultTableNumber picks for each page.
QMap<int, CodePage> standardCodePageTables() {
    return {{13, CodePage::Pc857}, {48, CodePage::Cp1254}};
}

namespace {
// Space-separated hex, for example "1b 70" for ESC p.
QString hex(const QByteArray &b) {
    return QString::fromLatin1(b.toHex(' '));
}

// A reader over the stream that knows how many argument bytes are left.
struct Cursor {
    // Holds a reference, so a Cursor must not outlive the array it reads.
    const QByteArray &b;
    qsizetype i = 0;
    // has(n) is true when n bytes remain from i on; at(k) reads relative to i as unsigned, so
    // bytes from 0x80 come back as 128..255.
    bool has(qsizetype n) const { return i + n <= b.size(); }
    int at(qsizetype k) const { return static_cast<unsigned char>(b.at(i + k)); }
};
} // namespace

PrinterStream decodePrinter(const QByteArray &bytes, const QMap<int, CodePage> &tables) {
    PrinterStream s;
    CodePage cp = CodePage::Pc857;
    QString line;
    bool lineOpen = false;
    // Raw text bytes wait here until the next control byte, command or the end. takeRun before
    // every ESC and GS decodes bytes that come before an ESC t with the old page and bytes after
    // it with the new one.
    QByteArray run; // text bytes not yet decoded
    auto takeRun = [&] {
        line += decode(run, cp);
        run.clear();
    };
    auto endLine = [&] {
        takeRun();
        s.lines << line;
        s.events << QStringLiteral("line ") + line;
        line.clear();
        lineOpen = false;
    };
    Cursor c{bytes};
    // A command with `args` argument bytes after its `lead` bytes; false when the stream
    // ends inside it.
    auto need = [&](int total) {
        // On a truncated command, this counts one incomplete command and moves i to the end; the
        // caller's break then leaves the loop. A trailing "1b 74" with no argument counts as one
        // incomplete command.
        if (!c.has(total)) {
            ++s.incomplete;
            c.i = bytes.size();
            return false;
        }
        return true;
    };
    while (c.i < bytes.size()) {
        const int b = c.at(0);
        // Every LF ends a line, even an empty one, so blank lines appear as "" in `lines`.
        if (b == 0x0A) {
            endLine();
            ++c.i;
        } else if (b == 0x0D) {
            ++c.i;
        } else if (b == 0x1B) {
            takeRun();
            if (!need(2)) {
                break;
            }
            const int op = c.at(1);
            // ESC @ resets the code page but leaves any open line as it is.
            if (op == '@') {
                ++s.initialisations;
                s.events << QStringLiteral("init");
                cp = CodePage::Pc857;
                c.i += 2;
            } else if (op == 't' || op == 'a' || op == 'E' || op == '!' || op == 'd' || op == '-' || op == 'M') {
                if (!need(3)) {
                    break;
                }
                const int n = c.at(2);
                if (op == 't') {
                    s.codePages << n;
                    s.events << QStringLiteral("codepage %1").arg(n);
                    // The number is recorded even when the table does not know it, and then Pc857
                    // is used.
                    cp = tables.value(n, CodePage::Pc857);
                } else if (op == 'd') {
                    // A feed ends any partial line first, so its text is not joined to what
                    // follows; without any text, no empty line is added.
                    if (lineOpen || !line.isEmpty()) {
                        endLine();
                    }
                    s.events << QStringLiteral("feed %1").arg(n);
                }
                c.i += 3;
            } else if (op == 'p') {
                if (!need(5)) {
                    break;
                }
                ++s.kicks;
                s.events << QStringLiteral("kick %1 %2 %3").arg(c.at(2)).arg(c.at(3)).arg(c.at(4));
                c.i += 5;
            } else {
                // An unknown ESC command is taken to have no argument bytes, so any arguments it
                // has are read as text.
                s.unknown << hex(bytes.mid(c.i, 2));
                c.i += 2;
            }
        } else if (b == 0x1D) {
            takeRun();
            if (!need(3)) {
                break;
            }
            const int op = c.at(1);
            // GS V with m 65 or 66 carries one more byte, so cut(), which sends GS V 66 0, is four
            // bytes; any other m is three. Like feed, a cut ends any open line.
            if (op == 'V') {
                const int m = c.at(2);
                int len = 3;
                if (m == 65 || m == 66) {
                    if (!need(4)) {
                        break;
                    }
                    len = 4;
                }
                if (lineOpen || !line.isEmpty()) {
                    endLine();
                }
                ++s.cuts;
                s.events << QStringLiteral("cut");
                c.i += len;
            } else if (op == '!') {
                c.i += 3;
            } else {
                s.unknown << hex(bytes.mid(c.i, 3));
                c.i += 3;
            }
        } else if (b < 0x20) {
            // Any other control byte is recorded on its own and skipped.
            s.unknown << hex(bytes.mid(c.i, 1));
            ++c.i;
        } else {
            run.append(char(b));
            lineOpen = true;
            ++c.i;
        }
    }
    // Text left after the last command is still decoded and kept as a final line.
    takeRun();
    if (!line.isEmpty()) {
        s.lines << line; // text never ended by a line feed is not printed by the printer either
        s.events << QStringLiteral("unterminated ") + line;
    }
    return s;
}

// Starts from two rows of spaces with a zero-based cursor at the upper left. A command too short
// for the bytes left is not matched and falls through to the single-byte cases: a lone trailing 1B
// is recorded as unknown.
PoleScreen decodePole(const QByteArray &bytes, const QMap<int, CodePage> &tables) {
    PoleScreen p;
    QString rows[2] = {QString(pole::kWidth, QLatin1Char(' ')), QString(pole::kWidth, QLatin1Char(' '))};
    int col = 0;
    int row = 0;
    CodePage cp = CodePage::Pc857;
    auto clearAll = [&] {
        rows[0].fill(QLatin1Char(' '));
        rows[1].fill(QLatin1Char(' '));
        col = row = 0;
    };
    Cursor c{bytes};
    while (c.i < bytes.size()) {
        const int b = c.at(0);
        if (b == 0x1B && c.has(2) && c.at(1) == '@') {
            ++p.initialisations;
            clearAll();
            cp = CodePage::Pc857;
            c.i += 2;
        } else if (b == 0x1B && c.has(3) && c.at(1) == 't') {
            p.codePages << c.at(2);
            cp = tables.value(c.at(2), CodePage::Pc857);
            c.i += 3;
        } else if (b == 0x1F && c.has(4) && c.at(1) == '$') {
            // US $ carries 1-based column and row, clamped to the display: "1f 24 01 02" puts the
            // cursor at column 0 of the lower row, and a column of 25 becomes 19.
            col = qBound(1, c.at(2), pole::kWidth) - 1;
            row = qBound(1, c.at(3), 2) - 1;
            c.i += 4;
        } else if (b == 0x1F && c.has(3) && c.at(1) == 'C') {
            c.i += 3; // cursor shown or not
        } else if (b == 0x0C) {
            ++p.clears;
            clearAll();
            ++c.i;
        } else if (b == 0x0B) {
            col = row = 0;
            ++c.i;
        } else if (b == 0x0A) {
            // LF goes to the lower row and keeps the column; with only two rows, nothing scrolls.
            row = 1;
            ++c.i;
        } else if (b == 0x0D) {
            col = 0;
            ++c.i;
        } else if (b < 0x20 || b == 0x7F) {
            p.unknown << hex(bytes.mid(c.i, 1));
            ++c.i;
        } else {
            // On the lower row the same step sends the cursor back to its own start, so later text
            // overwrites the lower line.
            if (col >= pole::kWidth) { // past the end of a line: on to the start of the lower one
                col = 0;
                row = 1;
            }
            // Each byte is decoded on its own, which assumes a single-byte code page; the first
            // character of the result is stored.
            rows[row][col] = decode(QByteArray(1, char(b)), cp).at(0);
            ++col;
            ++c.i;
        }
    }
    p.upper = rows[0];
    p.lower = rows[1];
    return p;
}

} // namespace zdevices
