#pragma once
#include <QHash>
#include <QString>

namespace zcore {
// A Windows-style INI file. Every call opens the file, reads or writes, and closes it
// again: nothing is cached, so a value written by one window is seen by the next reader.
// Files are read as UTF-8 when valid, otherwise as code page 1254 (files of the earlier
// Windows till); a 1254 file is written back in 1254 as long as every character fits.
// A file is read whole or not at all: one that cannot be read or decoded (another
// account's file, UTF-16, a NUL byte, too large) reads as defaults, and no write of this
// run touches it, so what the till could not read is never replaced by defaults.
class IniFile {
public:
    explicit IniFile(QString path) : m_path(std::move(path)) {}

    const QString &path() const { return m_path; }

    QString readString(const QString &section, const QString &key, const QString &def) const;
    // Decimal integer, optional sign and blanks; anything else gives def.
    int readInteger(const QString &section, const QString &key, int def) const;
    // True for any integer other than 0; a non-integer text gives def.
    bool readBool(const QString &section, const QString &key, bool def) const;

    // Why the file cannot be used, in Turkish; empty when it can or does not exist.
    QString problem() const;
    // Leaves a copy of the file's bytes beside it ("<file>.bak", or "<file>.N.bak" when a
    // different copy is there already); returns its path, empty when none could be made.
    QString keepCopy() const;

    // All keys of one section in one read (the quick keys: hundreds of entries).
    QHash<QString, QString> readSection(const QString &section) const;

    // Writes fail silently (a read-only location): the defaults apply again next time.
    // They also fail, leaving it as it is, on a file that could not be read.
    bool writeString(const QString &section, const QString &key, const QString &value) const;
    bool writeInteger(const QString &section, const QString &key, int value) const;
    bool writeBool(const QString &section, const QString &key, bool value) const;
    // Several keys of one section in one open/write/close, in the given order.
    bool writeStrings(const QString &section, const QList<QPair<QString, QString>> &values) const;

    // File permissions for files that hold a secret (owner read/write only).
    void setPrivate(bool p) { m_private = p; }

private:
    QString m_path;
    bool m_private = false;
};

// Integer rule shared by the INI readers: trimmed, optional sign, decimal digits, fits in int.
bool parseIniInteger(const QString &text, int *out);

// The till's settings file: "<exe>.INI" beside the executable; when that folder is not
// writable (an installed program) the file lives in the user's configuration folder.
QString settingsFilePath();
void setSettingsFilePath(const QString &path); // tests and the --settings option
IniFile settingsFile();
} // namespace zcore
