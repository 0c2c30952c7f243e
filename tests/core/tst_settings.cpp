/*
 * Tests IniFile, the settings reader and writer, together with the code page 1254 conversion and
 * the preparation of the template folder. Each IniFile call goes back to the file on disk, so two
 * instances on one path see each other's writes and also edits made from outside. A file read as
 * code page 1254 is rewritten in 1254, and a new file is written as UTF-8. When a file cannot be
 * read whole and decoded, problem() is non-empty, reads return their defaults and writes return
 * false. From then on that path stays unwritable for the rest of the run, even through a new
 * IniFile. The helpers writeRaw and readRaw work on raw bytes so the tests can check encodings and
 * line endings exactly.
 */
#include "Cp1254.h"
#include "IniFile.h"
#include "TemplateFolder.h"
#include "otheruser.h"
#include "ztest.h"

#include <QFile>
#include <QTemporaryDir>

using namespace zcore;

// m_dir lives as long as the test object, so the files made by different test functions share one
// folder and need distinct names.
class TestSettings : public QObject {
    Q_OBJECT
    QTemporaryDir m_dir;
    QString path(const char *name) const { return m_dir.filePath(QString::fromUtf8(name)); }
    // If the open fails, QVERIFY records the failure and returns from this helper only; the
    // calling test then carries on without the file.
    static void writeRaw(const QString &p, const QByteArray &bytes) {
        QFile f(p);
        QVERIFY(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
        f.write(bytes);
    }
    // A missing or unreadable file gives an empty array, so a later comparison fails instead of
    // the test stopping.
    static QByteArray readRaw(const QString &p) {
        QFile f(p);
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    }

private slots:
    // readInteger accepts only a whole number of int range, with blanks around it allowed;
    // anything else gives the default of 99. readBool is true for any non-zero integer. Because
    // its default here is true, the rows that do not parse show true unchanged.
    void typeRules_data() {
        QTest::addColumn<QByteArray>("value");
        QTest::addColumn<int>("asInt");
        QTest::addColumn<bool>("asBool");
        QTest::newRow("one") << QByteArray("1") << 1 << true;
        QTest::newRow("zero") << QByteArray("0") << 0 << false;
        QTest::newRow("any other integer is true") << QByteArray("-7") << -7 << true;
        QTest::newRow("blanks around") << QByteArray(" 42 ") << 42 << true;
        QTest::newRow("not an integer gives the default") << QByteArray("12px") << 99 << true;
        QTest::newRow("decimal is not an integer") << QByteArray("1.5") << 99 << true;
        QTest::newRow("empty") << QByteArray("") << 99 << true;
        // 99999999999 is beyond the range of int, so it counts as not an integer rather than being
        // cut down to fit.
        QTest::newRow("overflow") << QByteArray("99999999999") << 99 << true;
    }
    void typeRules() {
        QFETCH(QByteArray, value);
        QFETCH(int, asInt);
        QFETCH(bool, asBool);
        const QString p = path("types.ini");
        // Sections and keys are written with CRLF endings, as in the Windows files the reader has
        // to accept.
        writeRaw(p, "[S]\r\nK=" + value + "\r\n");
        IniFile ini(p);
        QCOMPARE(ini.readInteger(QStringLiteral("S"), QStringLiteral("K"), 99), asInt);
        QCOMPARE(ini.readBool(QStringLiteral("S"), QStringLiteral("K"), true), asBool);
    }

    void missingFileAndKeysGiveDefaults() {
        IniFile ini(path("none.ini"));
        QCOMPARE(ini.readString(QStringLiteral("Param"), QStringLiteral("Flag"), QStringLiteral("27")),
                 QStringLiteral("27"));
        QCOMPARE(ini.readInteger(QStringLiteral("SideBar"), QStringLiteral("Width"), 400), 400);
        // Reading a file that does not exist never creates it.
        QVERIFY(!QFile::exists(ini.path()));
    }

    // Settings of the Windows till are code page 1254; a rewrite keeps them readable there.
    void legacyCp1254FileIsReadAndKept() {
        const QString p = path("legacy.ini");
        // The values are single high bytes that are not valid UTF-8. The reader must therefore
        // take the file as 1254, and the expected strings below show how those bytes read.
        writeRaw(p,
                 "[Param]\r\nYaz=Hay\xFDr\r\nFiyatGir=A\xE7\xFDk\r\n[Gruplar]\r\nGrup1=\xDCr\xFCnler1\r\n");
        IniFile ini(p);
        QCOMPARE(ini.readString(QStringLiteral("Param"), QStringLiteral("Yaz"), {}), QStringLiteral("Hayır"));
        QCOMPARE(ini.readString(QStringLiteral("Param"), QStringLiteral("FiyatGir"), {}),
                 QStringLiteral("Açık"));
        QCOMPARE(ini.readString(QStringLiteral("Gruplar"), QStringLiteral("Grup1"), {}),
                 QStringLiteral("Ürünler1"));
        // Adding a key to a 1254 file writes the new value in 1254 and leaves the bytes of the old
        // lines as they were; the next two checks look at both.
        QVERIFY(
            ini.writeString(QStringLiteral("Param"), QStringLiteral("Depo"), QStringLiteral("Şube Depo")));
        const QByteArray raw = readRaw(p);
        QVERIFY2(raw.contains("Depo=\xDE"
                              "ube Depo"),
                 raw.constData());
        QVERIFY(raw.contains("Yaz=Hay\xFDr"));
        QCOMPARE(ini.readString(QStringLiteral("Param"), QStringLiteral("Depo"), {}),
                 QStringLiteral("Şube Depo"));
    }

    void utf8FileStaysUtf8() {
        const QString p = path("utf8.ini");
        IniFile ini(p);
        QVERIFY(ini.writeString(QStringLiteral("Param"), QStringLiteral("Yaz"), QStringLiteral("Hayır")));
        QVERIFY(readRaw(p).contains("Yaz=Hay\xC4\xB1r"));
        QCOMPARE(ini.readString(QStringLiteral("Param"), QStringLiteral("Yaz"), {}), QStringLiteral("Hayır"));
    }

    // writeStrings writes the keys in the order given. Changing BAGLI afterwards updates it where
    // it stands instead of moving it to the end, and the file keeps CRLF endings.
    void writeOrderIsKept() {
        const QString p = path("order.ini");
        IniFile ini(p);
        ini.writeStrings(QStringLiteral("INPOS"), {{QStringLiteral("BAGLI"), QStringLiteral("0")},
                                                   {QStringLiteral("IP"), QStringLiteral("192.168.1.100")},
                                                   {QStringLiteral("PORT"), QStringLiteral("59000")}});
        ini.writeString(QStringLiteral("INPOS"), QStringLiteral("BAGLI"), QStringLiteral("1"));
        const QByteArray raw = readRaw(p);
        QVERIFY(raw.indexOf("BAGLI=1") < raw.indexOf("IP=") && raw.indexOf("IP=") < raw.indexOf("PORT="));
        QVERIFY(raw.contains("\r\n"));
    }

    // Text the reader can take, however odd: what can be read is read, the rest defaults.
    void oddButReadableFiles_data() {
        QTest::addColumn<QByteArray>("content");
        // The 10000 nines are far beyond int, so Alan1 must read as the default 132 and the line
        // must not make the whole file unreadable.
        QTest::newRow("very long line") << QByteArray("[Grid]\r\nAlan1=") + QByteArray(10000, '9') + "\r\n";
        // A key before any section, an empty key and a broken header are passed over. No Grid
        // section exists, so the read falls back to the default.
        QTest::newRow("no section") << QByteArray("Alan1=5\r\n=\r\n[[[\r\n");
    }
    void oddButReadableFiles() {
        QFETCH(QByteArray, content);
        // The data tag becomes the file name, which gives each row a separate file in m_dir.
        const QString p = path(QTest::currentDataTag());
        writeRaw(p, content);
        IniFile ini(p);
        // An empty problem() is what allows the write that follows; an unreadable file would
        // refuse it.
        QVERIFY(ini.problem().isEmpty());
        QCOMPARE(ini.readInteger(QStringLiteral("Grid"), QStringLiteral("Alan1"), 132), 132);
        QVERIFY(ini.writeInteger(QStringLiteral("SideBar"), QStringLiteral("Width"), 420));
        QCOMPARE(ini.readInteger(QStringLiteral("SideBar"), QStringLiteral("Width"), 400), 420);
    }

    // A file that cannot be read whole and decoded reads as defaults and is never
    // written: its bytes stay as they were, a copy is left beside it, and a repair made
    // while the program runs is not overwritten either.
    void unreadableFilesAreKept_data() {
        QTest::addColumn<QByteArray>("content");
        QTest::addColumn<bool>("noPermission");
        QTest::addColumn<QString>("problem");
        // The same settings text is encoded in each of the ways below, so only the encoding
        // decides the outcome.
        const QByteArray text = "[Param]\r\nFlag=28\r\n[Tuslar]\r\nRzButton1H=1001\r\n";
        QByteArray utf16le("\xFF\xFE");
        QByteArray utf16be("\xFE\xFF");
        // With no byte-order mark, UTF-16 LE text must still be told apart from 8-bit text; the
        // row expects it to be reported as UTF-16.
        QByteArray utf16bare;
        for (char c : text) {
            utf16le += QByteArray(1, c) + '\0';
            utf16be += QByteArray(1, '\0') + c;
            utf16bare += QByteArray(1, c) + '\0';
        }
        // Multiplying by 37 and keeping the low byte puts a zero at every 256th position, so the
        // data holds NUL bytes: i=0 gives 0, and i=256 gives 9472 & 0xFF = 0.
        QByteArray binary(4096, '\0');
        for (int i = 0; i < binary.size(); ++i) {
            binary[i] = char((i * 37) & 0xFF);
        }
        QTest::newRow("UTF-16 LE, as Notepad saves \"Unicode\"")
            << utf16le << false << QStringLiteral("UTF-16");
        QTest::newRow("UTF-16 BE") << utf16be << false << QStringLiteral("UTF-16");
        QTest::newRow("UTF-16 without a byte-order mark") << utf16bare << false << QStringLiteral("UTF-16");
        QTest::newRow("NUL byte after the first key")
            << QByteArrayLiteral("[Param]\r\nFlag=28\r\n\0[Tuslar]\r\nRzButton1H=1001\r\n") << false
            << QStringLiteral("NUL");
        QTest::newRow("binary") << binary << false << QStringLiteral("NUL");
        // An 8 MiB value takes the file over the size the reader will take, and the message is
        // expected to contain büyük.
        QTest::newRow("larger than a settings file can be")
            << text + "[Big]\r\nK=" + QByteArray(8 * 1024 * 1024, 'x') + "\r\n"
            << false << QStringLiteral("büyük");
        QTest::newRow("another account's file") << text << true << QStringLiteral("okunamıyor");
    }
    void unreadableFilesAreKept() {
        QFETCH(QByteArray, content);
        QFETCH(bool, noPermission);
        QFETCH(QString, problem);
        QTemporaryDir dir;
        const QString p = dir.filePath(QStringLiteral("zadoruvo.INI"));
        writeRaw(p, content);
        if (noPermission) {
            // The folder is opened to all so that another account can reach it, and the file's
            // permissions are cleared so that account cannot read it.
            OtherUser::openToAll(dir.path());
            QFile::setPermissions(p, QFileDevice::Permissions());
        }
        {
            // The inner block ends other before the owner's permissions are restored below.
            OtherUser other(noPermission);
            IniFile ini(p);
            QVERIFY2(ini.problem().contains(problem), qPrintable(ini.problem()));
            QCOMPARE(ini.readString(QStringLiteral("Param"), QStringLiteral("Flag"), QStringLiteral("27")),
                     QStringLiteral("27"));
            QVERIFY(!ini.writeString(QStringLiteral("Param"), QStringLiteral("Flag"), QStringLiteral("29")));
            QVERIFY(
                !ini.writeStrings(QStringLiteral("INPOS"), {{QStringLiteral("BAGLI"), QStringLiteral("0")}}));
            // keepCopy leaves the unread bytes beside the file as .bak. A second call finds an
            // identical copy and returns the same path without writing again. No copy is checked
            // when the file could not be read at all.
            const QString copy = ini.keepCopy();
            if (!noPermission) {
                QCOMPARE(copy, p + QStringLiteral(".bak"));
                QCOMPARE(readRaw(copy), content);
                QCOMPARE(ini.keepCopy(), copy); // the same bytes are not copied twice
            }
        }
        if (noPermission) {
            QFile::setPermissions(p, QFileDevice::ReadOwner | QFileDevice::WriteOwner);
        }
        // Neither refused write touched the file: its bytes are exactly those written at the
        // start.
        QCOMPARE(readRaw(p), content);
        // Mended while the till runs: still not written in this run.
        writeRaw(p, "[Param]\r\nFlag=30\r\n");
        IniFile ini(p);
        QCOMPARE(ini.readString(QStringLiteral("Param"), QStringLiteral("Flag"), {}), QStringLiteral("30"));
        QVERIFY(!ini.writeString(QStringLiteral("Param"), QStringLiteral("Flag"), QStringLiteral("29")));
        QCOMPARE(readRaw(p), QByteArray("[Param]\r\nFlag=30\r\n"));
    }

    // A different copy from an earlier start is never replaced.
    void earlierCopyIsKept() {
        QTemporaryDir dir;
        const QString p = dir.filePath(QStringLiteral("zadoruvo.INI"));
        // The NUL byte makes the file unreadable, which is what gives keepCopy something to keep.
        writeRaw(p, QByteArrayLiteral("[A]\r\n\0"));
        // An earlier .bak with different bytes is kept, and the new copy goes to .1.bak instead.
        writeRaw(p + QStringLiteral(".bak"), "earlier");
        QCOMPARE(IniFile(p).keepCopy(), p + QStringLiteral(".1.bak"));
        QCOMPARE(readRaw(p + QStringLiteral(".bak")), QByteArray("earlier"));
        QCOMPARE(readRaw(p + QStringLiteral(".1.bak")), QByteArrayLiteral("[A]\r\n\0"));
    }

    // A 1254 file with a byte that 1254 leaves unassigned keeps its code page and the byte.
    void cp1254WithAnUnassignedByteStays1254() {
        const QString p = path("stray.ini");
        writeRaw(p, "[Param]\r\nYaz=Hay\xFDr\r\nNot=a\x81"
                    "b\r\n");
        IniFile ini(p);
        // The unassigned byte does not make the file count as unreadable; a write follows and all
        // three lines are checked byte for byte.
        QVERIFY(ini.problem().isEmpty());
        QCOMPARE(ini.readString(QStringLiteral("Param"), QStringLiteral("Yaz"), {}), QStringLiteral("Hayır"));
        QVERIFY(ini.writeString(QStringLiteral("Param"), QStringLiteral("Depo"), QStringLiteral("Şube")));
        const QByteArray raw = readRaw(p);
        QVERIFY2(raw.contains("Not=a\x81"
                              "b\r\n") &&
                     raw.contains("Yaz=Hay\xFDr") &&
                     raw.contains("Depo=\xDE"
                                  "ube"),
                 raw.toHex(' ').constData());
    }

    void nothingIsCached() {
        const QString p = path("live.ini");
        // b never sees a's write except through the file, and a then picks up a change made
        // outside either instance.
        IniFile a(p), b(p);
        a.writeString(QStringLiteral("Param"), QStringLiteral("Kasiyer"), QStringLiteral("KASIYER1"));
        QCOMPARE(b.readString(QStringLiteral("Param"), QStringLiteral("Kasiyer"), {}),
                 QStringLiteral("KASIYER1"));
        writeRaw(p, "[Param]\r\nKasiyer=KASIYER2\r\n");
        QCOMPARE(a.readString(QStringLiteral("Param"), QStringLiteral("Kasiyer"), {}),
                 QStringLiteral("KASIYER2"));
    }

    // Each of these characters takes exactly one byte in 1254, so the byte count equals the
    // character count. Characters outside the code page set lossless to false.
    void cp1254RoundTrip() {
        const QString tr = QStringLiteral("ÇçĞğİıÖöŞşÜü€");
        bool lossless = false;
        const QByteArray b = toCp1254(tr, &lossless);
        QVERIFY(lossless);
        QCOMPARE(b.size(), tr.size());
        QCOMPARE(fromCp1254(b), tr);
        toCp1254(QStringLiteral("日本"), &lossless);
        QVERIFY(!lossless);
    }

    // The working folder gets FRF/ with the shipped templates; the shop's own edits stay.
    void templateFolderIsMadeAndEditsStay() {
        QTemporaryDir work;
        QTemporaryDir shipped;
        QVERIFY(QDir(shipped.path()).mkpath(QStringLiteral("alt")));
        writeRaw(shipped.filePath(QStringLiteral("SatisFis.frf")), "shipped receipt");
        writeRaw(shipped.filePath(QStringLiteral("SatisRap.frf")), "shipped report");
        writeRaw(shipped.filePath(QStringLiteral("alt/Logo.png")), "logo");
        const QString frf = work.filePath(QStringLiteral("FRF"));
        QString error;
        // With no source folders the FRF folder is still created and the call succeeds.
        QVERIFY(prepareTemplateFolder(work.path(), {}, &error));
        QVERIFY(QFileInfo(frf).isDir());
        QVERIFY(error.isEmpty());
        writeRaw(frf + QStringLiteral("/SatisFis.frf"), "edited by the shop");
        // A source folder that does not exist is passed over without an error. Files already in
        // FRF are kept, the missing ones are copied (subfolders included), and the copies are left
        // writable.
        QVERIFY(prepareTemplateFolder(work.path(), {shipped.path(), work.filePath(QStringLiteral("none"))},
                                      &error));
        QVERIFY2(error.isEmpty(), qPrintable(error));
        QCOMPARE(readRaw(frf + QStringLiteral("/SatisFis.frf")), QByteArray("edited by the shop"));
        QCOMPARE(readRaw(frf + QStringLiteral("/SatisRap.frf")), QByteArray("shipped report"));
        QCOMPARE(readRaw(frf + QStringLiteral("/alt/Logo.png")), QByteArray("logo"));
        QVERIFY(QFileInfo(frf + QStringLiteral("/SatisRap.frf")).isWritable());
        // A working folder where nothing can be made says so.
        writeRaw(work.filePath(QStringLiteral("blocked")), "a file, not a folder");
        QVERIFY(!prepareTemplateFolder(work.filePath(QStringLiteral("blocked")), {}, &error));
        QVERIFY(error.contains(QStringLiteral("oluşturulamadı")));
    }
};

ZTEST(TestSettings)
#include "tst_settings.moc"
