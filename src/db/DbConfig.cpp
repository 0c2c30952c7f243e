#include "DbConfig.h"
#include "Database.h"
#include "IniFile.h"

#include <QDir>
#include <QFileInfo>
#include <QRegularExpression>

namespace zdb {
namespace {
const QString kSec = QStringLiteral("MSSQL");
const QString kSqlAuth = QStringLiteral("SQL Server Yetkilendirmesi");
const QString kSQLite = QStringLiteral("SQLite");
const QString kMSSQL = QStringLiteral("MSSQL");

bool sameWord(const QString &value, const QString &word) {
    return value.trimmed().compare(word, Qt::CaseInsensitive) == 0;
}

[[noreturn]] void unusable(const QString &path, const QString &problem) {
    throw DbError(
        QStringLiteral("Veritabanı ayar dosyası kullanılamıyor: %1\n%2\nDosya değiştirilmedi; düzeltip "
                       "programı yeniden başlatın.")
            .arg(QDir::toNativeSeparators(QFileInfo(path).absoluteFilePath()), problem));
}
} // namespace

bool DbConfig::embedded() const {
    return !sameWord(motor, kMSSQL);
}
bool DbConfig::sqlAuthentication() const {
    return yetkilendirme == kSqlAuth;
}

DbConfig readAndCompleteDbConfig(const QString &path) {
    zcore::IniFile ini(path);
    ini.setPrivate(true);
    // A file that cannot be read must not turn into defaults: the till would sell into
    // a fresh local database and the server's settings would be written over.
    if (const QString problem = ini.problem(); !problem.isEmpty()) {
        unusable(path, problem);
    }
    const bool established = !ini.readSection(kSec).isEmpty();
    DbConfig c;
    c.yetkilendirme = ini.readString(kSec, QStringLiteral("Yetkilendirme"), kSqlAuth);
    c.sunucu = ini.readString(kSec, QStringLiteral("Sunucu"), QStringLiteral("localhost"));
    c.kullanici = ini.readString(kSec, QStringLiteral("Kullanici"), QStringLiteral("sa"));
    c.parola = ini.readString(kSec, QStringLiteral("Parola"), QString());
    c.master = ini.readString(kSec, QStringLiteral("MASTER"), QStringLiteral("VIRIZ_ODOZIZE8"));
    c.firma = ini.readString(kSec, QStringLiteral("Firma"), QStringLiteral("VODIR_EZUZ_2020"));
    c.cstring1 = ini.readString(
        kSec, QStringLiteral("CString1"),
        QStringLiteral("Provider=SQLNCLI10.1;Persist Security Info=False;Connect Timeout=10;"));
    c.cstring2 = ini.readString(
        kSec, QStringLiteral("CString2"),
        QStringLiteral(
            "Provider=SQLNCLI10.1;Integrated Security=SSPI;Persist Security Info=False;Connect Timeout=10;"));
    // Motor is our own key. Settings of the established format without it were written
    // for SQL Server, the only engine that format knew; only a new file starts embedded.
    c.motor = ini.readString(kSec, QStringLiteral("Motor"), established ? kMSSQL : kSQLite);
    if (sameWord(c.motor, kSQLite)) {
        c.motor = kSQLite;
    } else if (sameWord(c.motor, kMSSQL)) {
        c.motor = kMSSQL;
    } else {
        unusable(path,
                 QStringLiteral("Motor değeri tanınmıyor: \"%1\" (SQLite ya da MSSQL olmalı).").arg(c.motor));
    }
    c.odbcDriver = ini.readString(kSec, QStringLiteral("OdbcSurucu"), QStringLiteral("FreeTDS"));

    ini.writeStrings(kSec, {{QStringLiteral("Sunucu"), c.sunucu},
                            {QStringLiteral("Kullanici"), c.kullanici},
                            {QStringLiteral("Parola"), c.parola},
                            {QStringLiteral("Yetkilendirme"), c.yetkilendirme},
                            {QStringLiteral("MASTER"), c.master},
                            {QStringLiteral("CString1"), c.cstring1},
                            {QStringLiteral("CString2"), c.cstring2},
                            {QStringLiteral("Firma"), c.firma},
                            {QStringLiteral("Motor"), c.motor},
                            {QStringLiteral("OdbcSurucu"), c.odbcDriver}});

    const QByteArray envPass = qgetenv(kPasswordEnv);
    if (!envPass.isNull()) {
        c.parola = QString::fromUtf8(envPass);
    }
    return c;
}

int loginTimeoutOf(const QString &prefix) {
    int seconds = kDefaultLoginTimeout;
    for (const QString &piece : prefix.split(QLatin1Char(';'), Qt::SkipEmptyParts)) {
        const int eq = piece.indexOf(QLatin1Char('='));
        const QString key = piece.left(eq).trimmed();
        if (eq < 0 || (key.compare(QLatin1String("Connect Timeout"), Qt::CaseInsensitive) != 0 &&
                       key.compare(QLatin1String("Connection Timeout"), Qt::CaseInsensitive) != 0)) {
            continue;
        }
        QString val = piece.mid(eq + 1).trimmed();
        if (val.size() >= 2 && (val.front() == QLatin1Char('"') || val.front() == QLatin1Char('\'')) &&
            val.back() == val.front()) {
            val = val.mid(1, val.size() - 2).trimmed();
        }
        static const QRegularExpression digits(QStringLiteral("^[+-]?[0-9]+$"));
        bool ok = false;
        const qlonglong v = val.toLongLong(&ok);
        if (!digits.match(val).hasMatch() || val.startsWith(QLatin1Char('-'))) {
            seconds = kDefaultLoginTimeout; // the last one given counts, as in the provider
        } else if (!ok) {
            seconds = kMaxLoginTimeout; // more digits than any number
        } else {
            // 0 waits for ever in the provider's rules: a silent server would hang the till.
            seconds = v == 0 ? kDefaultLoginTimeout : int(qMin<qlonglong>(v, kMaxLoginTimeout));
        }
    }
    return seconds;
}

QString odbcQuote(const QString &value) {
    QString v = value;
    v.replace(QLatin1Char('}'), QStringLiteral("}}"));
    return QLatin1Char('{') + v + QLatin1Char('}');
}

OdbcConnection buildOdbcConnection(const DbConfig &cfg) {
    OdbcConnection out;
    QStringList parts;
    QString driver = cfg.odbcDriver;
    bool trusted = false;
    bool tdsVersion = false;
    out.loginTimeout = loginTimeoutOf(cfg.prefix());
    // The prefix is "key=value;" pairs of the OLE DB form.
    for (const QString &piece : cfg.prefix().split(QLatin1Char(';'), Qt::SkipEmptyParts)) {
        const int eq = piece.indexOf(QLatin1Char('='));
        if (eq < 0) {
            continue;
        }
        const QString key = piece.left(eq).trimmed();
        const QString val = piece.mid(eq + 1).trimmed();
        if (key.compare(QLatin1String("Provider"), Qt::CaseInsensitive) == 0) {
            // The OLE DB provider has no meaning here; the ODBC driver setting replaces it.
            continue;
        }
        if (key.compare(QLatin1String("Connect Timeout"), Qt::CaseInsensitive) == 0 ||
            key.compare(QLatin1String("Connection Timeout"), Qt::CaseInsensitive) == 0) {
            continue; // the login timeout, below
        }
        if (key.compare(QLatin1String("TDS_Version"), Qt::CaseInsensitive) == 0) {
            // "auto" makes FreeTDS retry its login without end against a silent server,
            // and then no timeout applies: left out, the version below is named instead.
            if (val.compare(QLatin1String("auto"), Qt::CaseInsensitive) == 0) {
                continue;
            }
            tdsVersion = true;
        }
        if (key.compare(QLatin1String("Integrated Security"), Qt::CaseInsensitive) == 0) {
            trusted = val.compare(QLatin1String("SSPI"), Qt::CaseInsensitive) == 0 ||
                      val.compare(QLatin1String("true"), Qt::CaseInsensitive) == 0;
            continue;
        }
        if (key.compare(QLatin1String("Persist Security Info"), Qt::CaseInsensitive) == 0) {
            continue;
        }
        parts << key + QLatin1Char('=') + odbcQuote(val);
    }
    parts.prepend(QStringLiteral("DRIVER=") + odbcQuote(driver));
    parts << QStringLiteral("DATABASE=") + odbcQuote(cfg.firma);
    parts << QStringLiteral("SERVER=") + odbcQuote(cfg.sunucu);
    if (trusted) {
        parts << QStringLiteral("Trusted_Connection=Yes");
    }
    // User and password go in both modes, as the established string always carried them.
    parts << QStringLiteral("UID=") + odbcQuote(cfg.kullanici);
    parts << QStringLiteral("PWD=") + odbcQuote(cfg.parola);
    // FreeTDS left to guess the protocol version retries its login without end against a
    // server that does not answer, and then no timeout applies; name the version.
    if (driver.contains(QLatin1String("FreeTDS"), Qt::CaseInsensitive) && !tdsVersion) {
        parts << QStringLiteral("TDS_Version=7.3");
    }
    out.connectString = parts.join(QLatin1Char(';')) + QLatin1Char(';');
    return out;
}

QString maskedConnectString(const OdbcConnection &c) {
    QString s = c.connectString;
    static const QRegularExpression pwd(QStringLiteral("PWD=\\{(?:[^}]|\\}\\})*\\}"));
    s.replace(pwd, QStringLiteral("PWD=***"));
    return s;
}
} // namespace zdb
