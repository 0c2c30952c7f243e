#pragma once
#include <QByteArray>
#include <QString>

namespace zcore {
// Windows code page 1254 (Turkish). Used for the settings files of the earlier
// Windows till and for files exchanged with the fiscal bridge.
QString fromCp1254(const QByteArray &bytes);
// Characters that 1254 cannot hold become '?'; *lossless tells whether any did.
QByteArray toCp1254(const QString &text, bool *lossless = nullptr);
// Text files: valid UTF-8 (with or without BOM) is read as UTF-8, anything else as 1254.
QString decodeTextFile(const QByteArray &bytes, bool *wasUtf8 = nullptr);
} // namespace zcore
