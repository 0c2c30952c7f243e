/*
 * Checks start-up when files in the working folder are damaged, and when they can be repaired.
 * Each damaged case builds a fixture folder and, for database or folder damage, first runs a clean
 * start so the files exist. It then writes the damaged bytes, optionally opens the folder to the
 * other account and narrows permissions, and records the file's bytes. After a start as that
 * account, it expects exactly one error naming the file and the problem, no leaked password and
 * the file unchanged. Depending on the row, it also expects either no new company database or a
 * byte-equal .bak copy.
 */
#include "Database.h"
#include "Forms.h"
#include "IniFile.h"
#include "QuickKeys.h"
#include "ReceiptModel.h"
#include "TBarkodForm1.h"
#include "filebytes.h"
#include "guitest.h"
#include "otheruser.h"
#include "tillfixture.h"
#include "ztest.h"

#include <QDir>
#include <QFile>
#include <QLineEdit>
#include <QSqlDatabase>
#include <QSqlQuery>

namespace {
// Builds UTF-16LE with its byte-order mark by following each byte with a zero, e.g. "A" gives FF
// FE 41 00. This is only valid UTF-16 for single-byte ASCII text, which both sample texts are.
QByteArray utf16(const QByteArray &text) {
    QByteArray out("\xFF\xFE");
    for (char c : text) {
        out += QByteArray(1, c) + '\0';
    }
    return out;
}
// 38 bytes repeated 60 times gives 2280 bytes of plain text, large enough to look like a file but
// with no database structure.
const QByteArray kGarbage = QByteArray("not a database, a note about the shop\n").repeated(60);

// A barcode of the demo with a price, typed into the scan box as the scanner types it.
void scanADemoProduct() {
    // ORDER BY makes the pick the same on every run. The filters keep a barcode with a positive
    // price in item 2 and a multiplier of 1.
    const QString bar = zdb::Database::instance()
                            .scalar(QStringLiteral(
                                "SELECT TOP 1 B.STKBARKOD FROM STKBARKOD AS B, STKFIYAT AS F WHERE "
                                "F.STKFIYSTKKOD=B.STKBARSTKKOD AND F.STKFIYITEMNO=2 AND F.STKFIYTUTAR>0 AND "
                                "B.STKBARKATSAYI=1 AND B.STKBARKOD NOT LIKE '2%' ORDER BY B.STKBARKOD"))
                            .toString();
    // A QVERIFY failure here only returns from this helper. The caller's later checks still run
    // and fail on the empty receipt.
    QVERIFY(!bar.isEmpty());
    QLineEdit *edit = child<QLineEdit>(BarkodForm1, "Edit1");
    edit->setFocus();
    // keyClicks sends one key event per character, and the Return that follows submits the scan as
    // a scanner's trailing Enter would.
    QTest::keyClicks(edit, bar);
    QTest::keyClick(edit, Qt::Key_Return);
}
} // namespace

// The start-up on damaged configuration and database files: each gives its message,
// naming the file and the problem, and leaves the file as it was.
class TestStartup : public QObject {
    Q_OBJECT

private slots:
    // One row per damage kind. "kind" picks how the file is damaged below, and the same file
    // column is used both in the message check and in the byte comparison.
    void damagedFiles_data() {
        QTest::addColumn<QString>("kind");
        QTest::addColumn<QString>("file");    // the damaged file, relative to the working folder
        QTest::addColumn<QString>("problem"); // in the message, with the file's name
        QTest::addColumn<bool>("starts");     // the cashier login follows
        QTest::addColumn<bool>("otherUser");  // permissions must apply
        const QString cfg = QStringLiteral("DBConfig.INI");
        const QString ini = QStringLiteral("zadoruvo.INI");
        const QString company = QStringLiteral("VODIR_EZUZ_2020.sqlite");
        const QString master = QStringLiteral("VIRIZ_ODOZIZE8.sqlite");
        QTest::newRow("DBConfig.INI saved as UTF-16") << "cfg-utf16" << cfg << "UTF-16" << false << false;
        QTest::newRow("DBConfig.INI with a NUL byte") << "cfg-nul" << cfg << "NUL" << false << false;
        QTest::newRow("DBConfig.INI of another account")
            << "cfg-perm" << cfg << "okunamıyor" << false << true;
        QTest::newRow("DBConfig.INI with an unknown engine")
            << "cfg-motor" << cfg << "Motor değeri tanınmıyor: \"XYZ\"" << false << false;
        QTest::newRow("settings file saved as UTF-16") << "ini-utf16" << ini << "UTF-16" << true << false;
        QTest::newRow("settings file with a NUL byte") << "ini-nul" << ini << "NUL" << true << false;
        QTest::newRow("settings file of another account")
            << "ini-perm" << ini << "okunamıyor" << true << true;
        QTest::newRow("company database not a database")
            << "db-garbage" << company << "SQLite veritabanı değil" << false << false;
        QTest::newRow("company database of another program")
            << "db-foreign" << company << "ERP tabloları" << false << false;
        QTest::newRow("company database read-only")
            << "db-readonly" << company << "salt okunur" << false << true;
        QTest::newRow("working folder read-only")
            << "dir-readonly" << company << "Klasöre yazılamıyor" << false << true;
        QTest::newRow("master database not a database")
            << "master-garbage" << master << "SQLite veritabanı değil" << false << false;
        QTest::newRow("campaign store not a database")
            << "campaigns-garbage" << QStringLiteral("Kampanya.sqlite") << "Kampanya dosyası" << false
            << false;
    }
    // The rows with starts=true are the settings-file cases, whose damage is reported but lets the
    // login follow; every other row must stop the start.
    void damagedFiles() {
        QFETCH(QString, kind);
        QFETCH(QString, file);
        QFETCH(QString, problem);
        QFETCH(bool, starts);
        QFETCH(bool, otherUser);
        TillFixture t;
        const QDir dir(t.dir());
        const QString path = dir.filePath(file);
        // The doubled backslash in the literal is one backslash in the file. The Parola value is
        // checked below never to appear in the error message.
        const QString cfgText =
            QStringLiteral("[MSSQL]\r\nSunucu=MAGAZA\\SQL\r\nParola=gizli\r\nMotor=MSSQL\r\n");
        const QByteArray iniText = "[Param]\r\nFlag=28\r\n[Check]\r\nKdvDahil=0\r\n";
        // These kinds damage files that only exist after a start. The campaign row writes its
        // garbage file into a fresh folder instead.
        if (kind.startsWith(QLatin1String("db-")) || kind.startsWith(QLatin1String("dir-")) ||
            kind.startsWith(QLatin1String("master-"))) {
            // A working folder of an earlier start.
            t.start();
            QVERIFY(BarkodForm1->started());
            t.stop();
            t.msgs.clear();
        }
        if (kind == QLatin1String("cfg-utf16")) {
            writeBytes(path, utf16(cfgText.toLatin1()));
        } else if (kind == QLatin1String("cfg-nul")) {
            // The explicit length 6 keeps the embedded NUL; built from a plain char pointer, the
            // array would stop at the zero byte.
            writeBytes(path, cfgText.toLatin1().replace("Parola", QByteArray("Par\0la", 6)));
        } else if (kind == QLatin1String("cfg-perm")) {
            writeBytes(path, cfgText.toLatin1());
        } else if (kind == QLatin1String("cfg-motor")) {
            writeBytes(path, cfgText.toLatin1().replace("Motor=MSSQL", "Motor=XYZ"));
        } else if (kind == QLatin1String("ini-utf16")) {
            writeBytes(path, utf16(iniText));
        } else if (kind == QLatin1String("ini-nul")) {
            // The NUL sits between two valid sections, so the damage is inside the file rather
            // than at its end.
            writeBytes(path, iniText + QByteArray(1, '\0') + "[Tuslar]\r\nRzButton1H=1001\r\n");
        } else if (kind == QLatin1String("ini-perm")) {
            writeBytes(path, iniText);
        } else if (kind == QLatin1String("db-garbage") || kind == QLatin1String("master-garbage") ||
                   kind == QLatin1String("campaigns-garbage")) {
            // The -wal and -shm files are deleted first so SQLite cannot rebuild the old database
            // from them behind the garbage.
            QFile::remove(path + QStringLiteral("-wal"));
            QFile::remove(path + QStringLiteral("-shm"));
            writeBytes(path, kGarbage);
        } else if (kind == QLatin1String("db-foreign")) {
            QFile::remove(path);
            // A separately named connection leaves the program's own connections alone. The handle
            // is emptied before removeDatabase, since Qt warns when a connection is removed while
            // a QSqlDatabase still refers to it.
            QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), QStringLiteral("foreign"));
            db.setDatabaseName(path);
            QVERIFY(db.open());
            QVERIFY(QSqlQuery(db).exec(QStringLiteral("CREATE TABLE notlar (metin TEXT)")));
            db.close();
            db = QSqlDatabase();
            QSqlDatabase::removeDatabase(QStringLiteral("foreign"));
        }
        // The folder is opened to all before single permissions are narrowed, so only the chosen
        // file or folder is out of reach.
        if (otherUser) {
            OtherUser::openToAll(t.dir());
            if (kind.endsWith(QLatin1String("-perm"))) {
                // With every permission bit cleared, no account may read the file.
                QFile::setPermissions(path, QFileDevice::Permissions());
            } else if (kind == QLatin1String("db-readonly")) {
                QFile::setPermissions(path, QFileDevice::ReadOwner | QFileDevice::ReadGroup |
                                                QFileDevice::ReadOther);
            } else if (kind == QLatin1String("dir-readonly")) {
                // Read and execute without write for everyone: the files stay readable but nothing
                // can be created in the folder.
                QFile::setPermissions(t.dir(), QFileDevice::ReadOwner | QFileDevice::ExeOwner |
                                                   QFileDevice::ReadGroup | QFileDevice::ExeGroup |
                                                   QFileDevice::ReadOther | QFileDevice::ExeOther);
            }
        }
        const QByteArray before = bytesOf(path);
        // Recorded before the start, so the no-demo-database check compares against this state and
        // not against an absent file.
        const bool companyExisted = QFile::exists(dir.filePath(QStringLiteral("VODIR_EZUZ_2020.sqlite")));
        {
            // The block bounds the OtherUser object's lifetime, so it ends before the permissions
            // are given back below.
            OtherUser other(otherUser);
            t.start();
            QCOMPARE(BarkodForm1->started(), starts);
            // The close path writes back the window settings: not into a damaged file.
            BarkodForm1->close();
        }
        // The owner gets full rights back on the folder and read-write on the file, so bytesOf and
        // the fixture's cleanup can reach them.
        QFile::setPermissions(t.dir(),
                              QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
        QFile::setPermissions(path, QFileDevice::ReadOwner | QFileDevice::WriteOwner);
        QCOMPARE(t.msgs.errors.size(), 1);
        const QString msg = t.msgs.errors.first();
        QVERIFY2(msg.contains(QDir::toNativeSeparators(path)) && msg.contains(problem), qPrintable(msg));
        // The password from the sample configuration must never be echoed in a message.
        QVERIFY(!msg.contains(QStringLiteral("gizli")));
        QCOMPARE(bytesOf(path), before);
        if (!starts) {
            // With the start refused, status panel 1 shows both bracket pairs empty.
            QCOMPARE(BarkodForm1->panelText(1), QStringLiteral("[]->[]"));
            // No demo database behind the shop's back.
            QCOMPARE(QFile::exists(dir.filePath(QStringLiteral("VODIR_EZUZ_2020.sqlite"))), companyExisted);
        } else if (!kind.endsWith(QLatin1String("-perm"))) { // a file it cannot read, it cannot copy
            // The backup must hold the damaged file's original bytes, and the message must point
            // the cashier to it.
            QVERIFY(QFile::exists(path + QStringLiteral(".bak")));
            QCOMPARE(bytesOf(path + QStringLiteral(".bak")), before);
            QVERIFY(msg.contains(path + QStringLiteral(".bak")));
        }
    }

    // Files a start repairs on its own: the till then sells.
    void repairedAtStart_data() {
        QTest::addColumn<QString>("kind");
        QTest::newRow("zero-byte company database") << "empty-company";
        QTest::newRow("zero-byte campaign store") << "empty-campaigns";
        QTest::newRow("master database missing") << "no-master";
        QTest::newRow("MASTER renamed on an existing company database") << "renamed-master";
    }
    void repairedAtStart() {
        QFETCH(QString, kind);
        TillFixture t;
        const QDir dir(t.dir());
        // A zero-byte file needs no earlier start. The other two kinds need a working folder that
        // a start has filled.
        if (kind == QLatin1String("empty-company")) {
            writeBytes(dir.filePath(QStringLiteral("VODIR_EZUZ_2020.sqlite")), QByteArray());
        } else if (kind == QLatin1String("empty-campaigns")) {
            writeBytes(dir.filePath(QStringLiteral("Kampanya.sqlite")), QByteArray());
        } else {
            t.start();
            QVERIFY(BarkodForm1->started());
            t.stop();
            if (kind == QLatin1String("no-master")) {
                QVERIFY(QFile::remove(dir.filePath(QStringLiteral("VIRIZ_ODOZIZE8.sqlite"))));
            } else {
                // Points the MASTER key of the configuration at a name with no file yet. The check
                // at the end expects the start to create it under ANA_VERI.sqlite.
                zcore::IniFile(dir.filePath(QStringLiteral("DBConfig.INI")))
                    .writeString(QStringLiteral("MSSQL"), QStringLiteral("MASTER"),
                                 QStringLiteral("ANA_VERI"));
            }
        }
        t.start();
        QVERIFY(BarkodForm1->started());
        // All collected errors go into the failure text, so a failed run shows every message and
        // not only the first.
        QVERIFY2(t.msgs.errors.isEmpty(), qPrintable(t.msgs.errors.join(QLatin1Char('\n'))));
        scanADemoProduct();
        QVERIFY2(t.msgs.errors.isEmpty(), qPrintable(t.msgs.errors.join(QLatin1Char('\n'))));
        QCOMPARE(BarkodForm1->receipt->rowCount(), 1);
        // A positive tax rate shows that the product's tax data was read from the repaired
        // databases.
        QVERIFY(BarkodForm1->receipt->line(0).kdv > 0);
        // The first campaign row, which gives no discount, is there.
        QCOMPARE(child<QComboBox>(BarkodForm1, "DBLookupComboBox2")->count(), 3);
        if (kind == QLatin1String("renamed-master")) {
            QVERIFY(QFile::exists(dir.filePath(QStringLiteral("ANA_VERI.sqlite"))));
        }
    }

    // A start that stopped before reading the flags into the parameters dialog (here the
    // campaign store failed) must not write design defaults over the shop's values.
    void closeAfterAFailedStartKeepsTheStoredFlags() {
        // The stored values differ from the defaults, so an overwrite by defaults on close would
        // show in the four comparisons.
        TillFixture t;
        const QByteArray stored = "[Check]\r\nKasaTahsil=0\r\nKdvDahil=0\r\nKampanya=Yüzde 10 İndirim\r\n"
                                  "KampanyaR=2\r\n";
        writeBytes(t.settingsPath(), stored);
        // A garbage campaign store makes the start fail with one error after the settings file has
        // been partly read.
        writeBytes(QDir(t.dir()).filePath(QStringLiteral("Kampanya.sqlite")), kGarbage);
        t.start();
        QVERIFY(!BarkodForm1->started());
        QCOMPARE(t.msgs.errors.size(), 1);
        // Closing writes the window settings back; this is the step that must leave the Check
        // section alone.
        BarkodForm1->close();
        zcore::IniFile ini(t.settingsPath());
        QCOMPARE(ini.readString(QStringLiteral("Check"), QStringLiteral("KasaTahsil"), {}),
                 QStringLiteral("0"));
        QCOMPARE(ini.readString(QStringLiteral("Check"), QStringLiteral("KdvDahil"), {}),
                 QStringLiteral("0"));
        QCOMPARE(ini.readString(QStringLiteral("Check"), QStringLiteral("Kampanya"), {}),
                 QStringLiteral("Yüzde 10 İndirim"));
        QCOMPARE(ini.readString(QStringLiteral("Check"), QStringLiteral("KampanyaR"), {}),
                 QStringLiteral("2"));
        // What the start did read is saved as usual.
        QVERIFY(!ini.readString(QStringLiteral("Grid"), QStringLiteral("Alan1"), {}).isEmpty());
    }

    // The first start makes FRF/ in the working folder.
    void firstStartMakesTheTemplateFolder() {
        // A fresh fixture folder has no FRF, so its presence after one start shows the start
        // created it.
        TillFixture t;
        t.start();
        QVERIFY(BarkodForm1->started());
        QVERIFY(QFileInfo(QDir(t.dir()).filePath(QStringLiteral("FRF"))).isDir());
    }

    // A caption is capped when read, as when assigned: a huge one would stall painting.
    void longQuickKeyCaptionIsCapped() {
        TillFixture t;
        // 300000 characters, far beyond the 25 kept; the code and colour keys around it must still
        // be read.
        const QByteArray caption(300000, 'A');
        writeBytes(t.settingsPath(),
                   "[Tuslar]\r\nRzButton1H=1001\r\nRzButton1C=" + caption + "\r\nRzButton1R=255\r\n");
        // create() is enough here: the quick keys are built from the settings while the forms are
        // created, with no full start.
        t.create();
        QuickKeyButton *key = BarkodForm1->quickKeys->button(1);
        // The caption keeps its first 25 characters, and the code 1001 and colour 255 from the
        // same section are unaffected.
        QCOMPARE(key->text(), QString(25, QLatin1Char('A')));
        QCOMPARE(key->toolTip(), QStringLiteral("1001"));
        QCOMPARE(key->colorValue(), 255);
    }
};

ZTEST(TestStartup)
#include "tst_startup.moc"
