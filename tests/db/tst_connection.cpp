/*
 * Tests how the till reaches its database. It reads DBConfig.INI and completes it into a DbConfig,
 * builds the ODBC connection string and login timeout from that, opens the embedded SQLite ERP
 * files, rewrites SQL Server statements for SQLite through Dialect, and puts database errors into
 * the till's words. readAndCompleteDbConfig fills missing keys with defaults and writes them back.
 * The password taken from the kPasswordEnv environment variable is not written, and init clears
 * that variable before each test. Failures arrive as DbError, whose text names the file and must
 * not contain the password. The helpers below work on named QSqlDatabase connections, so threads
 * and tests do not depend on the Database singleton's connection.
 */
#include "Database.h"
#include "DbConfig.h"
#include "Dialect.h"
#include "ErpSchema.h"
#include "IniFile.h"
#include "filebytes.h"
#include "otheruser.h"
#include "testdb.h"
#include "ztest.h"

#include <QElapsedTimer>
#include <QFile>
#include <QSqlError>
#include <QSqlQuery>
#include <QTcpServer>
#include <QTemporaryDir>
#include <QThread>

namespace {
// Opens the embedded ERP on its own connection (any thread); returns the error, if any.
QString openOn(const QString &connection, const QString &company, const QString &master, bool demo = true) {
    QString error;
    try {
        zdb::openEmbeddedErp(connection, company, master, QStringLiteral("VIRIZ_ODOZIZE8"), demo);
    } catch (const zdb::DbError &e) {
        error = e.text();
    }
    return error;
}
// Returns -1 when the statement fails or gives no row. Passing false keeps QSqlDatabase from
// opening the connection itself.
int scalarOn(const QString &connection, const QString &sql) {
    QSqlQuery q(QSqlDatabase::database(connection, false));
    return q.exec(sql) && q.next() ? q.value(0).toInt() : -1;
}
// The handle is destroyed in the inner block before removeDatabase. Qt warns, and does not finish
// the removal cleanly, while a QSqlDatabase copy for that name still exists.
void dropConnection(const QString &connection) {
    {
        QSqlDatabase db = QSqlDatabase::database(connection, false);
        db.close();
    }
    QSqlDatabase::removeDatabase(connection);
}
} // namespace

using namespace zdb;

class TestConnection : public QObject {
    Q_OBJECT
    QTemporaryDir m_dir;

private slots:
    // Tests that set the password variable would otherwise carry it into the tests that follow.
    void init() { qunsetenv(kPasswordEnv); }

    // A statement failing while the till runs: the till's explanation and what to do,
    // then the database's own text; an error the till has no words for stays as it is.
    void runtimeErrorsInTheTillsWords_data() {
        // code is the SQLite result code, passed as the QSqlError native error code string.
        QTest::addColumn<int>("code");
        QTest::addColumn<QString>("raw");
        QTest::addColumn<QString>("start"); // empty: the raw text alone
        QTest::newRow("locked") << 5 << "database is locked" << "Veritabanı meşgul: başka bir kasa";
        QTest::newRow("disk I/O") << 10 << "disk I/O error" << "Veritabanı dosyası okunamadı ya da yazılamadı";
        // 10 | (3 << 8) is 778, an extended code whose low eight bits are 10. It must get the same
        // explanation as the plain disk I/O error.
        QTest::newRow("extended I/O code") << (10 | (3 << 8)) << "disk I/O error"
                                           << "Veritabanı dosyası okunamadı ya da yazılamadı";
        QTest::newRow("disk full") << 13 << "database or disk is full" << "Disk dolu";
        QTest::newRow("corrupt") << 11 << "database disk image is malformed" << "Veritabanı dosyası bozuk";
        QTest::newRow("read-only") << 8 << "attempt to write a readonly database" << "Veritabanı dosyasına yazılamıyor";
        // A constraint failure has no explanation of its own, so the expected text is the driver's
        // text, a colon and the database's text.
        QTest::newRow("constraint") << 19 << "UNIQUE constraint failed: FATFIS.FATFISREFNO" << "";
    }
    void runtimeErrorsInTheTillsWords() {
        QFETCH(int, code);
        QFETCH(QString, raw);
        QFETCH(QString, start);
        // The first argument is the driver's text and the second is the database's, which
        // runtimeCause keeps in its output.
        const QSqlError e(QStringLiteral("Satır getirilemedi"), raw, QSqlError::StatementError, QString::number(code));
        const QString text = runtimeCause(e);
        const QString own = QStringLiteral("Satır getirilemedi: ") + raw;
        if (start.isEmpty()) {
            QCOMPARE(text, own);
            return;
        }
        QVERIFY2(text.startsWith(start), qPrintable(text));
        // A known cause comes first, then a new line, then the raw text in parentheses.
        QVERIFY2(text.endsWith(QStringLiteral("\n(") + own + QLatin1Char(')')), qPrintable(text));
    }

    void freshFileIsWrittenWithDefaultsInOrder() {
        const QString p = m_dir.filePath(QStringLiteral("fresh.INI"));
        // On a missing file every key gets its default, and the embedded engine is chosen.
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
        // Each key must be found after the one before it. last starts at -1, so a missing key also
        // fails, since indexOf returns -1 and -1 > -1 is false.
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
        // Only Firma is set here. Completing the file keeps it and adds the missing keys, such as
        // Sunucu with localhost.
        zcore::IniFile(p).writeString(QStringLiteral("MSSQL"), QStringLiteral("Firma"),
                                      QStringLiteral("MAGAZA_2026"));
        const DbConfig c = readAndCompleteDbConfig(p);
        QCOMPARE(c.firma, QStringLiteral("MAGAZA_2026"));
        QCOMPARE(zcore::IniFile(p).readString(QStringLiteral("MSSQL"), QStringLiteral("Sunucu"), {}),
                 QStringLiteral("localhost"));
    }

    void passwordFromEnvironmentIsNotWritten() {
        const QString p = m_dir.filePath(QStringLiteral("env.INI"));
        // The semicolon checks that the value is taken whole. Parola is then written with an empty
        // value, so the read gets an empty string rather than the fallback x.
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
        // Only this exact wording selects SQL authentication; the lower-case row below gets
        // Windows authentication.
        const QString sql = QStringLiteral("SQL Server Yetkilendirmesi");
        QTest::newRow("sql authentication")
            << sql << QStringLiteral("1234")
            << QStringLiteral("DRIVER={FreeTDS};DATABASE={VODIR_EZUZ_2020};SERVER={srv\\SQL};UID={sa};PWD={"
                              "1234};TDS_Version=7.3;");
        // Each value is wrapped in braces, so a semicolon in the password cannot start an
        // attribute of its own.
        QTest::newRow("semicolon in the password stays inside its value")
            << sql << QStringLiteral("ab;DATABASE=master")
            << QStringLiteral("DRIVER={FreeTDS};DATABASE={VODIR_EZUZ_2020};SERVER={srv\\SQL};UID={sa};PWD={"
                              "ab;DATABASE=master};TDS_Version=7.3;");
        // A closing brace inside a value is written twice, so a}b becomes a}}b and does not end
        // the value early.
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
        // Removing the file stops keys left by an earlier row from reaching this one.
        QFile::remove(p);
        zcore::IniFile ini(p);
        ini.writeString(QStringLiteral("MSSQL"), QStringLiteral("Sunucu"), QStringLiteral("srv\\SQL"));
        ini.writeString(QStringLiteral("MSSQL"), QStringLiteral("Yetkilendirme"), auth);
        ini.writeString(QStringLiteral("MSSQL"), QStringLiteral("Parola"), password);
        // With the default CString1 the login timeout comes from its Connect Timeout=10.
        const OdbcConnection c = buildOdbcConnection(readAndCompleteDbConfig(p));
        QCOMPARE(c.connectString, expected);
        QCOMPARE(c.loginTimeout, 10);
        // When a password is set, the masked string must not show its PWD={ part.
        QVERIFY(!maskedConnectString(c).contains(QStringLiteral("PWD={")) || password.isEmpty());
    }

    // The login timeout is never lost: a silent server must fail within it.
    void loginTimeout_data() {
        // The timeout comes from Connect Timeout in CString1. A missing, zero, negative or
        // non-integer value gives 15, and anything too large, digit overflow included, gives 300.
        // Quotes are stripped, blanks and case are ignored, Connection Timeout is accepted, the
        // last one wins, and a closing semicolon is not needed.
        QTest::addColumn<QString>("prefix");
        QTest::addColumn<int>("seconds");
        const QString p = QStringLiteral("Provider=SQLNCLI10.1;Persist Security Info=False;");
        QTest::newRow("as shipped") << p + QStringLiteral("Connect Timeout=10;") << 10;
        QTest::newRow("missing") << p << 15;
        QTest::newRow("zero waits for ever in the provider")
            << p + QStringLiteral("Connect Timeout=0;") << 15;
        QTest::newRow("negative") << p + QStringLiteral("Connect Timeout=-1;") << 15;
        QTest::newRow("too large") << p + QStringLiteral("Connect Timeout=100000;") << 300;
        QTest::newRow("more digits than a number")
            << p + QStringLiteral("Connect Timeout=99999999999999999999;") << 300;
        QTest::newRow("double quotes") << p + QStringLiteral("Connect Timeout=\"5\";") << 5;
        QTest::newRow("single quotes") << p + QStringLiteral("Connect Timeout='6';") << 6;
        QTest::newRow("blanks and case") << p + QStringLiteral(" connect timeout = 7 ;") << 7;
        QTest::newRow("the other spelling") << p + QStringLiteral("Connection Timeout=8;") << 8;
        QTest::newRow("not a number") << p + QStringLiteral("Connect Timeout=abc;") << 15;
        QTest::newRow("decimal") << p + QStringLiteral("Connect Timeout=2.5;") << 15;
        QTest::newRow("no closing semicolon") << p + QStringLiteral("Connect Timeout=4") << 4;
        QTest::newRow("last one counts") << QStringLiteral("Connect Timeout=3;Connect Timeout=9;") << 9;
        QTest::newRow("with TDS_Version=auto")
            << p + QStringLiteral("TDS_Version=auto;Connect Timeout=2;") << 2;
    }
    void loginTimeout() {
        QFETCH(QString, prefix);
        QFETCH(int, seconds);
        QCOMPARE(loginTimeoutOf(prefix), seconds);
        // Only the fields the string builder needs are filled in, so the timeout can come only
        // from the prefix.
        DbConfig cfg;
        cfg.yetkilendirme = QStringLiteral("SQL Server Yetkilendirmesi");
        cfg.cstring1 = prefix;
        cfg.odbcDriver = QStringLiteral("FreeTDS");
        const OdbcConnection c = buildOdbcConnection(cfg);
        QCOMPARE(c.loginTimeout, seconds);
        // FreeTDS guessing its protocol version ignores the timeout: a version is named.
        QVERIFY2(c.connectString.contains(QStringLiteral("TDS_Version=7.3;")), qPrintable(c.connectString));
        QVERIFY(!c.connectString.contains(QStringLiteral("auto"), Qt::CaseInsensitive));
        QVERIFY(!c.connectString.contains(QStringLiteral("Timeout"), Qt::CaseInsensitive));
    }

    // A DBConfig.INI that cannot be used stops the start with the file and the problem
    // named, and is never written: server and password stay as they were.
    void unusableConfigIsReportedAndKept_data() {
        QTest::addColumn<QByteArray>("content");
        QTest::addColumn<bool>("noPermission");
        QTest::addColumn<QString>("problem");
        // The text holds the password gizli so the check below can prove that no error repeats it.
        const QByteArray text = "[MSSQL]\r\nSunucu=MAGAZA\\SQL\r\nParola=gizli\r\nMotor=MSSQL\r\n";
        QByteArray utf16("\xFF\xFE");
        for (char c : text) {
            utf16 += QByteArray(1, c) + '\0';
        }
        QTest::newRow("UTF-16") << utf16 << false << QStringLiteral("UTF-16");
        QTest::newRow("NUL byte") << QByteArrayLiteral("[MSSQL]\r\nSunucu=MAGAZA\0\r\nMotor=MSSQL\r\n")
                                  << false << QStringLiteral("NUL");
        QTest::newRow("another account's file") << text << true << QStringLiteral("okunamıyor");
        // An unknown engine is quoted in the message, and an empty one is refused too, rather than
        // taking a default.
        QTest::newRow("unknown engine") << QByteArray("[MSSQL]\r\nSunucu=MAGAZA\r\nMotor=XYZ\r\n") << false
                                        << QStringLiteral("Motor değeri tanınmıyor: \"XYZ\"");
        QTest::newRow("empty engine")
            << QByteArray("[MSSQL]\r\nMotor=\r\n") << false << QStringLiteral("Motor değeri tanınmıyor");
    }
    void unusableConfigIsReportedAndKept() {
        QFETCH(QByteArray, content);
        QFETCH(bool, noPermission);
        QFETCH(QString, problem);
        QTemporaryDir dir;
        const QString p = dir.filePath(QStringLiteral("DBConfig.INI"));
        writeBytes(p, content);
        if (noPermission) {
            OtherUser::openToAll(dir.path());
            QFile::setPermissions(p, QFileDevice::Permissions());
        }
        QString error;
        {
            OtherUser other(noPermission);
            try {
                readAndCompleteDbConfig(p);
            } catch (const DbError &e) {
                error = e.text();
            }
        }
        // The error must name both the path and the cause.
        QVERIFY2(error.contains(p) && error.contains(problem), qPrintable(error));
        QVERIFY(!error.contains(QStringLiteral("gizli")));
        // The owner's permissions are restored so the bytes can be read back and compared
        // unchanged.
        QFile::setPermissions(p, QFileDevice::ReadOwner | QFileDevice::WriteOwner);
        QCOMPARE(bytesOf(p), content);
    }

    void engineSetting_data() {
        QTest::addColumn<QByteArray>("content");
        QTest::addColumn<bool>("embedded");
        QTest::addColumn<QString>("written");
        QTest::newRow("new file: embedded") << QByteArray() << true << QStringLiteral("SQLite");
        // A file with only a line break counts as new, so the embedded engine is chosen.
        QTest::newRow("empty file: embedded") << QByteArray("\r\n") << true << QStringLiteral("SQLite");
        // The established format knew only SQL Server.
        QTest::newRow("file of the established format")
            << QByteArray("[MSSQL]\r\nSunucu=MAGAZA\r\n") << false << QStringLiteral("MSSQL");
        // The engine value is trimmed and compared without regard to case. The key is written back
        // in its standard spelling, SQLite or MSSQL.
        QTest::newRow("any case, blanks")
            << QByteArray("[MSSQL]\r\nMotor= sqlite \r\n") << true << QStringLiteral("SQLite");
        QTest::newRow("server") << QByteArray("[MSSQL]\r\nMotor=mssql\r\n") << false
                                << QStringLiteral("MSSQL");
    }
    void engineSetting() {
        QFETCH(QByteArray, content);
        QFETCH(bool, embedded);
        QFETCH(QString, written);
        QTemporaryDir dir;
        const QString p = dir.filePath(QStringLiteral("DBConfig.INI"));
        if (!content.isEmpty()) {
            writeBytes(p, content);
        }
        QCOMPARE(readAndCompleteDbConfig(p).embedded(), embedded);
        QCOMPARE(zcore::IniFile(p).readString(QStringLiteral("MSSQL"), QStringLiteral("Motor"), {}), written);
    }

    // Two tills starting on a new folder at the same moment: one creates the database
    // under the lock, the other waits and uses it; the demo is there once, nothing deleted.
    void twoTillsStartingOnANewFolder() {
        QTemporaryDir dir;
        const QString company = dir.filePath(QStringLiteral("VODIR_EZUZ_2020.sqlite"));
        const QString master = dir.filePath(QStringLiteral("VIRIZ_ODOZIZE8.sqlite"));
        QString errors[2];
        int cashiers[2] = {-1, -1};
        QThread *tills[2];
        for (int i = 0; i < 2; ++i) {
            // Each thread uses its own connection name, till0 or till1. Both threads write into
            // the arrays captured by reference, at their own index.
            tills[i] = QThread::create([&, i] {
                const QString name = QStringLiteral("till%1").arg(i);
                errors[i] = openOn(name, company, master);
                // The demo seeds two users, so a count of 2 in each thread shows the demo was
                // inserted once, not twice.
                cashiers[i] = scalarOn(name, QStringLiteral("SELECT count(*) FROM SATPLSKART"));
                dropConnection(name);
            });
        }
        tills[0]->start();
        tills[1]->start();
        for (QThread *t : tills) {
            // Each thread is given up to 120 seconds, enough for one till to wait for the other's
            // creation.
            QVERIFY(t->wait(120000));
            delete t;
        }
        QVERIFY2(errors[0].isEmpty(), qPrintable(errors[0]));
        QVERIFY2(errors[1].isEmpty(), qPrintable(errors[1]));
        QCOMPARE(cashiers[0], 2);
        QCOMPARE(cashiers[1], 2);
        QVERIFY(QFile::exists(company));
    }

    // What a start finds in the company file decides what it does with it.
    void existingFiles_data() {
        QTest::addColumn<QString>("kind");
        QTest::addColumn<QString>("error"); // empty: opens
        QTest::newRow("zero bytes: created") << "empty" << QString();
        QTest::newRow("earlier version, no mark: accepted as it is") << "unmarked" << QString();
        QTest::newRow("not a database") << "garbage" << QStringLiteral("SQLite veritabanı değil");
        QTest::newRow("another program's database") << "foreign" << QStringLiteral("ERP tabloları");
        QTest::newRow("a newer version") << "newer" << QStringLiteral("daha yeni bir sürüm");
    }
    void existingFiles() {
        QFETCH(QString, kind);
        QFETCH(QString, error);
        QTemporaryDir dir;
        const QString company = dir.filePath(QStringLiteral("VODIR_EZUZ_2020.sqlite"));
        const QString master = dir.filePath(QStringLiteral("VIRIZ_ODOZIZE8.sqlite"));
        // Builds the company file through a separate prep connection. For unmarked it also creates
        // the full ERP schema with the master attached, and adds the shop's own user DUKKAN, with
        // no version mark set.
        auto prepare = [&](const QStringList &sql) {
            {
                QSqlDatabase db =
                    QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), QStringLiteral("prep"));
                db.setDatabaseName(company);
                QVERIFY(db.open());
                QSqlQuery q(db);
                for (const QString &s : sql) {
                    QVERIFY2(q.exec(s), qPrintable(q.lastError().text()));
                }
                if (kind == QLatin1String("unmarked")) {
                    QSqlQuery(db).exec(
                        QStringLiteral("ATTACH DATABASE '%1' AS \"VIRIZ_ODOZIZE8\"").arg(master));
                    QString err;
                    QVERIFY2(createErpSchema(db, QStringLiteral("VIRIZ_ODOZIZE8"), &err), qPrintable(err));
                    QVERIFY(q.exec(QStringLiteral("INSERT INTO SATPLSKART (SATPLSKOD, SATPLSOZKOD1) VALUES "
                                                  "('DUKKAN', '9')")));
                }
                db.close();
            }
            QSqlDatabase::removeDatabase(QStringLiteral("prep"));
        };
        if (kind == QLatin1String("empty")) {
            writeBytes(company, QByteArray());
        } else if (kind == QLatin1String("garbage")) {
            // Fifty copies of a text line have no SQLite header, so the file must be refused as
            // not a database.
            writeBytes(company,
                       QByteArray("this is not a database, it is a note about the shop\n").repeated(50));
        } else if (kind == QLatin1String("foreign")) {
            prepare({QStringLiteral("CREATE TABLE notlar (metin TEXT)")});
        } else if (kind == QLatin1String("newer")) {
            // A user_version of 99 marks the file as made by a later version, which this one
            // refuses.
            prepare({QStringLiteral("CREATE TABLE STKKART (STKKOD TEXT)"),
                     QStringLiteral("CREATE TABLE SATPLSKART (SATPLSKOD TEXT)"),
                     QStringLiteral("PRAGMA user_version = 99")});
        } else {
            prepare({});
        }
        // On a refusal the company file must come out unchanged, so its bytes are taken first.
        const QByteArray before = bytesOf(company);
        const QString got = openOn(QStringLiteral("existing"), company, master);
        if (error.isEmpty()) {
            QVERIFY2(got.isEmpty(), qPrintable(got));
            // A successful open leaves user_version at 1, so the unmarked file gets the mark as
            // well.
            QCOMPARE(scalarOn(QStringLiteral("existing"), QStringLiteral("PRAGMA user_version")), 1);
            // An earlier file keeps its own rows and gets no demo; a new one gets the demo.
            QCOMPARE(scalarOn(QStringLiteral("existing"),
                              QStringLiteral("SELECT count(*) FROM SATPLSKART WHERE SATPLSKOD='DUKKAN'")),
                     kind == QLatin1String("unmarked") ? 1 : 0);
            QCOMPARE(scalarOn(QStringLiteral("existing"),
                              QStringLiteral("SELECT count(*) FROM SATPLSKART WHERE SATPLSKOD='KASIYER1'")),
                     kind == QLatin1String("unmarked") ? 0 : 1);
        } else {
            QVERIFY2(got.contains(company) && got.contains(error), qPrintable(got));
            QCOMPARE(bytesOf(company), before);
        }
        // The connection is removed on the refused rows too.
        dropConnection(QStringLiteral("existing"));
    }

    // A start that fails (here: the master file is not a database) deletes nothing and
    // leaves nothing that the next start rejects; a missing master is created and filled.
    void failedStartThenMasterMissing() {
        QTemporaryDir dir;
        const QString company = dir.filePath(QStringLiteral("VODIR_EZUZ_2020.sqlite"));
        const QString master = dir.filePath(QStringLiteral("VIRIZ_ODOZIZE8.sqlite"));
        const QByteArray garbage = QByteArray("not a master database\n").repeated(100);
        writeBytes(master, garbage);
        QString got = openOn(QStringLiteral("first"), company, master);
        dropConnection(QStringLiteral("first"));
        QVERIFY2(got.contains(master) && got.contains(QStringLiteral("SQLite veritabanı değil")),
                 qPrintable(got));
        // The failed start left the damaged master file as it was.
        QCOMPARE(bytesOf(master), garbage);
        QVERIFY(QFile::remove(master)); // the user moves the damaged file away
        got = openOn(QStringLiteral("second"), company, master);
        QVERIFY2(got.isEmpty(), qPrintable(got));
        // After the damaged master is moved away, a start succeeds and the demo's two users are
        // there.
        QCOMPARE(scalarOn(QStringLiteral("second"), QStringLiteral("SELECT count(*) FROM SATPLSKART")), 2);
        dropConnection(QStringLiteral("second"));
        // The master lost later: created again with its VAT sections beside the company file.
        QVERIFY(QFile::remove(master));
        got = openOn(QStringLiteral("third"), company, master);
        QVERIFY2(got.isEmpty(), qPrintable(got));
        // A master removed after the company file exists is created again, with its three VAT
        // sections.
        QCOMPARE(scalarOn(QStringLiteral("third"),
                          QStringLiteral("SELECT count(*) FROM \"VIRIZ_ODOZIZE8\".KDVKISIM")),
                 3);
        dropConnection(QStringLiteral("third"));
    }

    // For SQLite, TOP n becomes LIMIT n at the end of its own SELECT but is left alone inside a
    // quoted string. ISNULL becomes IFNULL, WITH(NOLOCK) is dropped and leaves its blanks, a RIGHT
    // JOIN turns into a LEFT JOIN with the tables swapped, 'alias' = expr becomes expr AS 'alias',
    // and the master's dbo. prefix is replaced by a quoted name.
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
        // For SQL Server the statement goes through unchanged.
        QCOMPARE(Dialect(Engine::MSSQL).render(sql), sql);
    }

    // The master name given to Dialect replaces the literal master name in the statement; SQL
    // Server puts it in brackets and SQLite puts it in double quotes.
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
        // Database's own connection is closed so the ODBC connection below can take over its
        // connection name.
        Database::instance().close();
        {
            // The ODBC connection is added under Database's connection name, so adoptConnection
            // takes it over instead of opening one of its own.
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
            // The quote and comment are bound as a value, so they only make a user code that
            // matches no row.
            QSqlQuery bad =
                Database::instance().exec(login, {{QStringLiteral("pUser"), QStringLiteral("KASIYER1' --")},
                                                  {QStringLiteral("pPass"), QStringLiteral("")}});
            QVERIFY(!bad.next());
        }
        Database::instance().close();
    }

    // A server that accepts the connection and never answers must not hang the till.
    void silentServerFailsWithinTheLoginTimeout() {
        // The operating system completes the TCP connection, but nothing ever replies, so the
        // login can end only through its timeout.
        QTcpServer silent;
        QVERIFY(silent.listen(QHostAddress::LocalHost));
        const QString p = m_dir.filePath(QStringLiteral("silent.INI"));
        zcore::IniFile ini(p);
        ini.writeString(QStringLiteral("MSSQL"), QStringLiteral("Motor"), QStringLiteral("MSSQL"));
        // The server is given as address,port, pointing at the silent listener.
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
        // A failed open leaves the database closed.
        QVERIFY(!Database::instance().isOpen());
    }
};

ZTEST(TestConnection)
#include "tst_connection.moc"
