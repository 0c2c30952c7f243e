#include "IniFile.h"
#include "Cp1254.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>
#include <QSet>
#include <QStandardPaths>

#define SI_NO_CONVERSION
#define SI_IMPLEMENTATION
#include <SimpleIni.h>

namespace zcore {
namespace {
// A settings file is a few kilobytes; anything this large is not one.
constexpr qint64 kMaxIniBytes = 8 * 1024 * 1024;

struct Loaded {
    Loaded() { ini.SetSpaces(false); } // "key=value", as Windows writes it
    CSimpleIniCaseA ini{true, false, false};
    bool utf8 = true;
    QString problem; // why the file cannot be used; empty when it can (or does not exist)
};

// Files found damaged in this run: never written again until the program restarts, even
// if they are mended meanwhile, since what the till holds now are defaults.
QSet<QString> &heldFiles() {
    static QSet<QString> held;
    return held;
}
QString heldKey(const QString &path) {
    return QFileInfo(path).absoluteFilePath();
}

// The whole file, decoded, or the reason it cannot be (in Turkish, for the message).
QString readWhole(const QString &path, QString *text, bool *utf8) {
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly)) {
        // Typically another account's file without read permission for this one.
        return QStringLiteral("Dosya bu kullanıcı tarafından okunamıyor (%1).").arg(f.errorString());
    }
    if (f.size() > kMaxIniBytes) {
        return QStringLiteral("Dosya bir ayar dosyası için çok büyük (%1 bayt; en çok %2 bayt).")
            .arg(f.size())
            .arg(kMaxIniBytes);
    }
    const QByteArray raw = f.readAll();
    if (f.error() != QFileDevice::NoError) {
        return QStringLiteral("Dosya okunamadı (%1).").arg(f.errorString());
    }
    const bool bomLE = raw.startsWith("\xFF\xFE");
    const bool bomBE = raw.startsWith("\xFE\xFF");
    // UTF-16 without a mark still shows itself: every other byte of plain text is NUL.
    const bool nulPairs = raw.size() >= 4 && (raw.at(1) == '\0' || raw.at(0) == '\0') &&
                          (raw.at(3) == '\0' || raw.at(2) == '\0');
    if (bomLE || bomBE || nulPairs) {
        return QStringLiteral("Dosya UTF-16 (\"Unicode\") olarak kaydedilmiş; ANSI (Türkçe 1254) ya da UTF-8 "
                              "olarak kaydedilmeli.");
    }
    const qsizetype nul = raw.indexOf('\0');
    if (nul >= 0) {
        return QStringLiteral("Dosyada metin olmayan bir bayt (NUL) var, %1. baytta; dosya bozuk.")
            .arg(nul + 1);
    }
    *text = decodeTextFile(raw, utf8);
    return QString();
}

// false when the file exists but cannot be used: l.problem says why.
bool load(const QString &path, Loaded &l) {
    if (!QFileInfo::exists(path)) {
        return true;
    }
    QString text;
    l.problem = readWhole(path, &text, &l.utf8);
    if (!l.problem.isEmpty()) {
        heldFiles().insert(heldKey(path));
        return false;
    }
    const QByteArray utf8 = text.toUtf8();
    l.ini.LoadData(utf8.constData(), size_t(utf8.size()));
    return true;
}

bool save(const QString &path, Loaded &l, bool priv) {
    if (heldFiles().contains(heldKey(path))) {
        return false;
    }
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

QString IniFile::problem() const {
    Loaded l;
    load(m_path, l);
    return l.problem;
}

QString IniFile::keepCopy() const {
    QFile src(m_path);
    if (!src.open(QIODevice::ReadOnly)) {
        return QString();
    }
    const QByteArray bytes = src.readAll();
    // A copy of the same bytes from an earlier start is reused; another one is never replaced.
    for (int n = 0; n < 100; ++n) {
        const QString copy =
            n == 0 ? m_path + QStringLiteral(".bak") : m_path + QStringLiteral(".%1.bak").arg(n);
        QFile c(copy);
        if (c.exists()) {
            if (c.open(QIODevice::ReadOnly) && c.readAll() == bytes) {
                return copy;
            }
            continue;
        }
        if (!c.open(QIODevice::WriteOnly | QIODevice::NewOnly)) {
            return QString();
        }
        c.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner);
        if (c.write(bytes) != bytes.size()) {
            c.close();
            return QString();
        }
        return copy;
    }
    return QString();
}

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
    if (!load(m_path, l)) {
        return false; // a damaged file is kept as it is
    }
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
    // A file there that this account cannot read is still the shop's settings: using a
    // fresh one elsewhere would run the till on defaults without a word.
    if (file.exists() ? file.isWritable() || !file.isReadable() : dir.isWritable()) {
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
