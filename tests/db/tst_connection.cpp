#include "Database.h"
#include "DbConfig.h"
#include "Dialect.h"
#include "IniFile.h"
#include "testdb.h"
#include "ztest.h"

#include <QElapsedTimer>
#include <QFile>
#include <QSqlError>
#include <QSqlQuery>
#include <QTcpServer>
#include <QTemporaryDir>

using namespace zdb;

class TestConnection : public QObject {
    Q_OBJECT
    QTemporaryDir m_dir;

private slots:
    void init() { qunsetenv(kPasswordEnv); }

    void freshFileIsWrittenWithDefaultsInOrder() {
        const QString p = m_dir.filePath(QStringLiteral("fresh.INI"));
        const DbConfig c = readAndCompleteDbConfig(p);
        QCOMPARE(c.master, QStringLiteral("VIRIZ_ODOZIZE8"));
        QCOMPARE(c.firma, QStringLiteral("VODIR_EZUZ_2020"));
        QCOMPARE(c.kullanici, QStringLiteral("sa"));
        QVERIFY(c.sqlAuthentication());
        QVERIFY(c.embedded());
        QFile f(p);
        QVERIFY(f.open(QIODevice::ReadOnly));
        const QString text = QString::fromUtf8(f.readAll());
        const QStringList order = {
            QStringLiteral("Sunucu="),        QStringLiteral("Kullanici="), QStringLiteral("Parola="),
            QStringLiteral("Yetkilendirme="), QStringLiteral("MASTER="),    QStringLiteral("CString1="),
            QStringLiteral("CString2="),      QStringLiteral("Firma="),     QStringLiteral("Motor=")};
        qsizetype last = -1;
        for (const QString &k : order) {
            const qsizetype at = text.indexOf(k);
            QVERIFY2(at > last, qPrintable(k));
            last = at;
        }
        QVERIFY(text.contains(
            QStringLiteral("CString1=Provider=SQLNCLI10.1;Persist Security Info=False;Connect Timeout=10;")));
        // It may hold a password: the owner alone reads it.
        QCOMPARE(QFile::permissions(p) & (QFileDevice::ReadGroup | QFileDevice::ReadOther),
                 QFileDevice::Permissions());
    }

    void partialFileIsCompletedAndKept() {
        const QString p = m_dir.filePath(QStringLiteral("partial.INI"));
        zcore::IniFile(p).writeString(QStringLiteral("MSSQL"), QStringLiteral("Firma"),
                                      QStringLiteral("MAGAZA_2026"));
        const DbConfig c = readAndCompleteDbConfig(p);
        QCOMPARE(c.firma, QStringLiteral("MAGAZA_2026"));
        QCOMPARE(zcore::IniFile(p).readString(QStringLiteral("MSSQL"), QStringLiteral("Sunucu"), {}),
                 QStringLiteral("localhost"));
    }

    void passwordFromEnvironmentIsNotWritten() {
        const QString p = m_dir.filePath(QStringLiteral("env.INI"));
        qputenv(kPasswordEnv, "gizli;parola");
        const DbConfig c = readAndCompleteDbConfig(p);
        QCOMPARE(c.parola, QStringLiteral("gizli;parola"));
        QCOMPARE(zcore::IniFile(p).readString(QStringLiteral("MSSQL"), QStringLiteral("Parola"),
                                              QStringLiteral("x")),
                 QString());
    }

    void connectionString_data() {
        QTest::addColumn<QString>("auth");
        QTest::addColumn<QString>("password");
        QTest::addColumn<QString>("expected");
        const QString sql = QStringLiteral("SQL Server Yetkilendirmesi");
        QTest::newRow("sql authentication")
            << sql << QStringLiteral("1234")
            << QStringLiteral("DRIVER={FreeTDS};DATABASE={VODIR_EZUZ_2020};SERVER={srv\\SQL};UID={sa};PWD={"
                              "1234};TDS_Version=7.3;");
        QTest::newRow("semicolon in the password stays inside its value")
            << sql << QStringLiteral("ab;DATABASE=master")
            << QStringLiteral("DRIVER={FreeTDS};DATABASE={VODIR_EZUZ_2020};SERVER={srv\\SQL};UID={sa};PWD={"
                              "ab;DATABASE=master};TDS_Version=7.3;");
        QTest::newRow("closing brace is doubled")
            << sql << QStringLiteral("a}b")
            << QStringLiteral("DRIVER={FreeTDS};DATABASE={VODIR_EZUZ_2020};SERVER={srv\\SQL};UID={sa};PWD={a}"
                              "}b};TDS_Version=7.3;");
        QTest::newRow("other words select windows authentication, user and password still sent")
            << QStringLiteral("sql server yetkilendirmesi") << QString()
            << QStringLiteral(
                   "DRIVER={FreeTDS};DATABASE={VODIR_EZUZ_2020};SERVER={srv\\SQL};Trusted_Connection=Yes;"
                   "UID={sa};PWD={};TDS_Version=7.3;");
    }
    void connectionString() {
        QFETCH(QString, auth);
        QFETCH(QString, password);
        QFETCH(QString, expected);
        const QString p = m_dir.filePath(QStringLiteral("cs.INI"));
        QFile::remove(p);
        zcore::IniFile ini(p);
        ini.writeString(QStringLiteral("MSSQL"), QStringLiteral("Sunucu"), QStringLiteral("srv\\SQL"));
        ini.writeString(QStringLiteral("MSSQL"), QStringLiteral("Yetkilendirme"), auth);
        ini.writeString(QStringLiteral("MSSQL"), QStringLiteral("Parola"), password);
        const OdbcConnection c = buildOdbcConnection(readAndCompleteDbConfig(p));
        QCOMPARE(c.connectString, expected);
        QCOMPARE(c.loginTimeout, 10);
        QVERIFY(!maskedConnectString(c).contains(QStringLiteral("PWD={")) || password.isEmpty());
    }

    void dialect_data() {
        QTest::addColumn<QString>("sql");
        QTest::addColumn<QString>("sqlite");
        QTest::newRow("top at the end")
            << QStringLiteral("select TOP 25 a FROM t Where x='TOP 3' ORDER BY a")
            << QStringLiteral("select a FROM t Where x='TOP 3' ORDER BY a LIMIT 25");
        QTest::newRow("top in a subquery")
            << QStringLiteral("SELECT a,(SELECT TOP 1 KDVKISORAN FROM VIRIZ_ODOZIZE8.dbo.KDVKISIM WHERE "
                              "k=KDVKISNO) AS Kdv "
                              "FROM t")
            << QStringLiteral("SELECT a,(SELECT KDVKISORAN FROM \"VIRIZ_ODOZIZE8\".KDVKISIM WHERE k=KDVKISNO "
                              "LIMIT 1) AS "
                              "Kdv FROM t");
        QTest::newRow("isnull and lock hints")
            << QStringLiteral("select ISNULL(SUM(x),0) FROM STKHAR WITH(NOLOCK) ")
            << QStringLiteral("select IFNULL(SUM(x),0) FROM STKHAR  ");
        QTest::newRow("right join from the other side")
            << QStringLiteral("SELECT a FROM STKBARKOD AS TEZMA RIGHT JOIN STKKART as STOK ON "
                              "STKKOD=STKBARSTKKOD  Where x=1")
            << QStringLiteral("SELECT a FROM STKKART AS STOK LEFT JOIN STKBARKOD AS TEZMA ON "
                              "STKKOD=STKBARSTKKOD  Where x=1");
        QTest::newRow("alias assignment")
            << QStringLiteral("SELECT '1:G/2:Ç' = CASE WHEN a=1 THEN 'G' END, b FROM t")
            << QStringLiteral("SELECT CASE WHEN a=1 THEN 'G' END AS '1:G/2:Ç', b FROM t");
    }
    void dialect() {
        QFETCH(QString, sql);
        QFETCH(QString, sqlite);
        QCOMPARE(Dialect(Engine::SQLite).render(sql), sqlite);
        QCOMPARE(Dialect(Engine::MSSQL).render(sql), sql);
    }

    void masterNameFollowsTheSetting() {
        const QString sql = QStringLiteral("SELECT KDVKISORAN FROM VIRIZ_ODOZIZE8.dbo.KDVKISIM");
        QCOMPARE(Dialect(Engine::MSSQL, QStringLiteral("ANA_DB")).render(sql),
                 QStringLiteral("SELECT KDVKISORAN FROM [ANA_DB].dbo.KDVKISIM"));
        QCOMPARE(Dialect(Engine::SQLite, QStringLiteral("ANA_DB")).render(sql),
                 QStringLiteral("SELECT KDVKISORAN FROM \"ANA_DB\".KDVKISIM"));
    }

    // The same statements over ODBC, with the SQLite ODBC driver standing in for a server.
    void loginQueryThroughOdbc() {
        TestDb seed;
        QVERIFY(seed.ok());
        seed.exec(
            QStringLiteral("INSERT INTO SATPLSKART (SATPLSKOD, SATPLSOZKOD1) VALUES ('KASIYER1', '1234')"));
        const QString company = seed.companyFile();
        const QString master = seed.masterFile();
        Database::instance().close();
        {
            QSqlDatabase odbc =
                QSqlDatabase::addDatabase(QStringLiteral("QODBC"), Database::connectionName());
            odbc.setDatabaseName(QStringLiteral("DRIVER={SQLite3};Database=%1;").arg(company));
            QVERIFY2(odbc.open(), qPrintable(odbc.lastError().text()));
            QSqlQuery attach(odbc);
            QVERIFY(attach.exec(QStringLiteral("ATTACH DATABASE '%1' AS \"VIRIZ_ODOZIZE8\"").arg(master)));
        }
        Database::instance().adoptConnection(Engine::SQLite, QStringLiteral("VIRIZ_ODOZIZE8"));
        const QString login =
            QStringLiteral("SELECT * FROM SATPLSKART where SATPLSKOD =:pUser AND SATPLSOZKOD1=:pPass ");
        {
            QSqlQuery ok =
                Database::instance().exec(login, {{QStringLiteral("pUser"), QStringLiteral("KASIYER1")},
                                                  {QStringLiteral("pPass"), QStringLiteral("1234")}});
            QVERIFY(ok.next());
            QSqlQuery bad =
                Database::instance().exec(login, {{QStringLiteral("pUser"), QStringLiteral("KASIYER1' --")},
                                                  {QStringLiteral("pPass"), QStringLiteral("")}});
            QVERIFY(!bad.next());
        }
        Database::instance().close();
    }

    // A server that accepts the connection and never answers must not hang the till.
    void silentServerFailsWithinTheLoginTimeout() {
        QTcpServer silent;
        QVERIFY(silent.listen(QHostAddress::LocalHost));
        const QString p = m_dir.filePath(QStringLiteral("silent.INI"));
        zcore::IniFile ini(p);
        ini.writeString(QStringLiteral("MSSQL"), QStringLiteral("Motor"), QStringLiteral("MSSQL"));
        ini.writeString(QStringLiteral("MSSQL"), QStringLiteral("Sunucu"),
                        QStringLiteral("127.0.0.1,%1").arg(silent.serverPort()));
        ini.writeString(QStringLiteral("MSSQL"), QStringLiteral("Parola"), QStringLiteral("gizli-parola"));
        ini.writeString(
            QStringLiteral("MSSQL"), QStringLiteral("CString1"),
            QStringLiteral("Provider=SQLNCLI10.1;Persist Security Info=False;Connect Timeout=2;"));
        QElapsedTimer t;
        t.start();
        QString error;
        try {
            Database::instance().open(readAndCompleteDbConfig(p));
        } catch (const DbError &e) {
            error = e.text();
        }
        QVERIFY(!error.isEmpty());
        QVERIFY2(t.elapsed() < 15000, qPrintable(QString::number(t.elapsed())));
        QVERIFY(!error.contains(QStringLiteral("gizli-parola")));
        QVERIFY(!Database::instance().isOpen());
    }
};

ZTEST(TestConnection)
#include "tst_connection.moc"
