#include "IniFile.h"
#include "Cp1254.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>
#include <QStandardPaths>

#define SI_NO_CONVERSION
#define SI_IMPLEMENTATION
#include <SimpleIni.h>

namespace zcore {
namespace {
struct Loaded {
    Loaded() { ini.SetSpaces(false); } // "key=value", as Windows writes it
    CSimpleIniCaseA ini{true, false, false};
    bool utf8 = true;
};

void load(const QString &path, Loaded &l) {
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly)) {
        return;
    }
    // Anything beyond a few megabytes is not a settings file; read what a settings
    // file could hold and ignore the rest rather than stall the till.
    const QByteArray raw = f.read(8 * 1024 * 1024);
    const QByteArray utf8 = decodeTextFile(raw, &l.utf8).toUtf8();
    l.ini.LoadData(utf8.constData(), size_t(utf8.size()));
}

bool save(const QString &path, Loaded &l, bool priv) {
    std::string out;
    if (l.ini.Save(out, false) < 0) {
        return false;
    }
    QByteArray bytes = QByteArray::fromStdString(out);
    if (!l.utf8) {
        bool lossless = false;
        QByteArray legacy = toCp1254(QString::fromUtf8(bytes), &lossless);
        if (lossless) {
            bytes = legacy;
        }
    }
    // Windows line ends, as the earlier till wrote them.
    bytes.replace("\r\n", "\n");
    bytes.replace("\n", "\r\n");
    QSaveFile f(path);
    if (!f.open(QIODevice::WriteOnly)) {
        return false;
    }
    if (priv) {
        f.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner);
    }
    f.write(bytes);
    return f.commit();
}
} // namespace

bool parseIniInteger(const QString &text, int *out) {
    bool ok = false;
    const int v = text.trimmed().toInt(&ok, 10);
    if (ok && out) {
        *out = v;
    }
    return ok;
}

QString IniFile::readString(const QString &section, const QString &key, const QString &def) const {
    Loaded l;
    load(m_path, l);
    const char *v = l.ini.GetValue(section.toUtf8().constData(), key.toUtf8().constData(), nullptr);
    return v ? QString::fromUtf8(v) : def;
}

QHash<QString, QString> IniFile::readSection(const QString &section) const {
    Loaded l;
    load(m_path, l);
    QHash<QString, QString> out;
    CSimpleIniCaseA::TNamesDepend keys;
    const QByteArray s = section.toUtf8();
    l.ini.GetAllKeys(s.constData(), keys);
    for (const auto &k : keys) {
        out.insert(QString::fromUtf8(k.pItem), QString::fromUtf8(l.ini.GetValue(s.constData(), k.pItem, "")));
    }
    return out;
}

int IniFile::readInteger(const QString &section, const QString &key, int def) const {
    int v = def;
    return parseIniInteger(readString(section, key, QString()), &v) ? v : def;
}

bool IniFile::readBool(const QString &section, const QString &key, bool def) const {
    return readInteger(section, key, def ? 1 : 0) != 0;
}

bool IniFile::writeStrings(const QString &section, const QList<QPair<QString, QString>> &values) const {
    Loaded l;
    load(m_path, l);
    const QByteArray s = section.toUtf8();
    for (const auto &[k, v] : values) {
        // A value is one line; a line break would start a new key.
        QString one = v;
        one.replace(QLatin1Char('\r'), QLatin1Char(' ')).replace(QLatin1Char('\n'), QLatin1Char(' '));
        l.ini.SetValue(s.constData(), k.toUtf8().constData(), one.toUtf8().constData());
    }
    return save(m_path, l, m_private);
}

bool IniFile::writeString(const QString &section, const QString &key, const QString &value) const {
    return writeStrings(section, {{key, value}});
}

bool IniFile::writeInteger(const QString &section, const QString &key, int value) const {
    return writeString(section, key, QString::number(value));
}

bool IniFile::writeBool(const QString &section, const QString &key, bool value) const {
    return writeString(section, key, value ? QStringLiteral("1") : QStringLiteral("0"));
}

namespace {
QString &overridePath() {
    static QString p;
    return p;
}
} // namespace

void setSettingsFilePath(const QString &path) {
    overridePath() = path;
}

QString settingsFilePath() {
    if (!overridePath().isEmpty()) {
        return overridePath();
    }
    const QFileInfo exe(QCoreApplication::applicationFilePath());
    const QString name = exe.completeBaseName() + QStringLiteral(".INI");
    const QString beside = exe.absolutePath() + QLatin1Char('/') + name;
    const QFileInfo dir(exe.absolutePath());
    const QFileInfo file(beside);
    if (file.exists() ? file.isWritable() : dir.isWritable()) {
        return beside;
    }
    const QString cfg = QStandardPaths::writableLocation(QStandardPaths::AppConfigLocation);
    QDir().mkpath(cfg);
    const QString there = cfg + QLatin1Char('/') + name;
    // First start of an installed program: take over a settings file shipped beside it.
    if (file.exists() && !QFileInfo::exists(there)) {
        QFile::copy(beside, there);
    }
    return there;
}

IniFile settingsFile() {
    return IniFile(settingsFilePath());
}
} // namespace zcore
