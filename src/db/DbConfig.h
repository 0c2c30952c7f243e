#pragma once
#include <QString>

namespace zdb {
// DBConfig.INI, section MSSQL, in the working directory.
struct DbConfig {
    QString sunucu;
    QString kullanici;
    QString parola;
    QString yetkilendirme;
    QString master;
    QString cstring1;
    QString cstring2;
    QString firma;
    // Our own keys, written after the eight of the file's established format.
    QString motor;      // "SQLite" (embedded, default) or "MSSQL"
    QString odbcDriver; // ODBC driver that stands for the OLE DB provider

    bool embedded() const;
    bool sqlAuthentication() const; // exactly "SQL Server Yetkilendirmesi"
    QString prefix() const { return sqlAuthentication() ? cstring1 : cstring2; }
};

inline constexpr const char *kDbConfigFile = "DBConfig.INI";
// The password may come from the environment instead of the file.
inline constexpr const char *kPasswordEnv = "ZADORUVO_DB_PAROLA";

// Reads the keys with their defaults and writes them all back, in the file's order, so a
// first start creates the file and a file missing keys is completed. The file is
// written readable by its owner only (it may hold the password).
// A file that exists but cannot be read or decoded, or names an unknown Motor, throws
// DbError naming the file and the problem, and is left exactly as it is.
DbConfig readAndCompleteDbConfig(const QString &path = QString::fromLatin1(kDbConfigFile));

inline constexpr int kDefaultLoginTimeout = 15; // seconds
inline constexpr int kMaxLoginTimeout = 300;

// The login timeout of a connection-string prefix ("Connect Timeout=n;"): a whole number
// of seconds, quoted or not, clamped to 1..300; missing, 0, negative or not a number
// gives the default. Never 0: a silent server would otherwise hang the till.
int loginTimeoutOf(const QString &prefix);

struct OdbcConnection {
    QString connectString;                   // DSN-less ODBC connection string
    int loginTimeout = kDefaultLoginTimeout; // seconds, 1..300
};

// The connection string of the established format (provider prefix + Initial Catalog,
// Data Source, User ID, Password), turned into ODBC: the provider maps to the driver,
// Connect Timeout to the login timeout, SSPI to a trusted connection, and every value
// is quoted by ODBC's rules so that ';' or '}' in a value cannot change the string.
OdbcConnection buildOdbcConnection(const DbConfig &cfg);
QString odbcQuote(const QString &value);
// The same string with the password masked, for messages and logs.
QString maskedConnectString(const OdbcConnection &c);
} // namespace zdb
