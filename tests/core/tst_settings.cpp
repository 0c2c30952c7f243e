#include "Cp1254.h"
#include "IniFile.h"
#include "ztest.h"

#include <QFile>
#include <QTemporaryDir>

using namespace zcore;

class TestSettings : public QObject {
    Q_OBJECT
    QTemporaryDir m_dir;
    QString path(const char *name) const { return m_dir.filePath(QString::fromLatin1(name)); }
    static void writeRaw(const QString &p, const QByteArray &bytes) {
        QFile f(p);
        QVERIFY(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
        f.write(bytes);
    }
    static QByteArray readRaw(const QString &p) {
        QFile f(p);
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    }

private slots:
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
        QTest::newRow("overflow") << QByteArray("99999999999") << 99 << true;
    }
    void typeRules() {
        QFETCH(QByteArray, value);
        QFETCH(int, asInt);
        QFETCH(bool, asBool);
        const QString p = path("types.ini");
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
        QVERIFY(!QFile::exists(ini.path()));
    }

    // Settings of the Windows till are code page 1254; a rewrite keeps them readable there.
    void legacyCp1254FileIsReadAndKept() {
        const QString p = path("legacy.ini");
        writeRaw(p,
                 "[Param]\r\nYaz=Hay\xFDr\r\nFiyatGir=A\xE7\xFDk\r\n[Gruplar]\r\nGrup1=\xDCr\xFCnler1\r\n");
        IniFile ini(p);
        QCOMPARE(ini.readString(QStringLiteral("Param"), QStringLiteral("Yaz"), {}), QStringLiteral("Hayır"));
        QCOMPARE(ini.readString(QStringLiteral("Param"), QStringLiteral("FiyatGir"), {}),
                 QStringLiteral("Açık"));
        QCOMPARE(ini.readString(QStringLiteral("Gruplar"), QStringLiteral("Grup1"), {}),
                 QStringLiteral("Ürünler1"));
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

    // Damaged files never crash the till: what can be read is read, the rest defaults.
    void damagedFiles_data() {
        QTest::addColumn<QByteArray>("content");
        QByteArray binary(4096, '\0');
        for (int i = 0; i < binary.size(); ++i) {
            binary[i] = char((i * 37) & 0xFF);
        }
        QTest::newRow("binary") << binary;
        QTest::newRow("very long line") << QByteArray("[Grid]\r\nAlan1=") + QByteArray(10000, '9') + "\r\n";
        QTest::newRow("no section") << QByteArray("Alan1=5\r\n=\r\n[[[\r\n");
    }
    void damagedFiles() {
        QFETCH(QByteArray, content);
        const QString p = path("damaged.ini");
        writeRaw(p, content);
        IniFile ini(p);
        QCOMPARE(ini.readInteger(QStringLiteral("Grid"), QStringLiteral("Alan1"), 132), 132);
        QVERIFY(ini.writeInteger(QStringLiteral("SideBar"), QStringLiteral("Width"), 420));
        QCOMPARE(ini.readInteger(QStringLiteral("SideBar"), QStringLiteral("Width"), 400), 420);
    }

    void nothingIsCached() {
        const QString p = path("live.ini");
        IniFile a(p), b(p);
        a.writeString(QStringLiteral("Param"), QStringLiteral("Kasiyer"), QStringLiteral("KASIYER1"));
        QCOMPARE(b.readString(QStringLiteral("Param"), QStringLiteral("Kasiyer"), {}),
                 QStringLiteral("KASIYER1"));
        writeRaw(p, "[Param]\r\nKasiyer=KASIYER2\r\n");
        QCOMPARE(a.readString(QStringLiteral("Param"), QStringLiteral("Kasiyer"), {}),
                 QStringLiteral("KASIYER2"));
    }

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
};

ZTEST(TestSettings)
#include "tst_settings.moc"
