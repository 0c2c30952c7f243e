#pragma once
#include <QByteArray>
#include <QString>

namespace zdevices {

// The code pages a printer or a pole display takes Turkish letters in: the DOS page 857
// (most ESC/POS printers' "PC857 Turkish") or Windows 1254.
enum class CodePage { Pc857, Cp1254 };

// "857", "1254" as the settings file holds them; anything else is 857.
CodePage codePageFromText(const QString &text);
QString codePageText(CodePage cp);

// Text in the code page. A character the page cannot hold becomes its nearest plain
// letter when it has one (â -> a) and '?' otherwise; the lira sign becomes "TL".
QByteArray encode(const QString &text, CodePage cp);
QString decode(const QByteArray &bytes, CodePage cp);

} // namespace zdevices
