// The ESC/POS bytes the till writes: Turkish letters in the printer's code page, the
// receipt's layout, and what a port that cannot be written says.
#include "CodePage.h"
#include "DeviceLink.h"
#include "DevicePort.h"
#include "EscPos.h"
#include "EscPosDecoder.h"
#include "PoleDisplay.h"
#include "ztest.h"

#include <QTcpServer>
#include <QTemporaryDir>
#include <QtTest>

#include <cstdlib>
#include <fcntl.h>
#include <iconv.h>
#include <unistd.h>

using namespace zdevices;

namespace {
// One byte of the code page as the C library's converter reads it; null when it has none.
QString iconvByte(const char *page, unsigned char b) {
    iconv_t cd = iconv_open("UTF-8", page);
    if (reinterpret_cast<intptr_t>(cd) == -1) {
        return QString();
    }
    char in[1] = {char(b)};
    char out[8] = {};
    char *ip = in;
    char *op = out;
    size_t il = 1;
    size_t ol = sizeof out;
    const size_t r = iconv(cd, &ip, &il, &op, &ol);
    iconv_close(cd);
    return r == size_t(-1) ? QString() : QString::fromUtf8(out, op - out);
}

ReportRow row(std::initializer_list<std::pair<const char *, QString>> values) {
    ReportRow r;
    for (const auto &[k, v] : values) {
        r.values.insert(QString::fromLatin1(k), v);
    }
    return r;
}

ReportData sampleReceipt() {
    ReportData d;
    d.mainSet = QStringLiteral("Kalem");
    d.root = row({{"Isyeri", QStringLiteral("GÜNEŞ BAKKALİYESİ")},
                  {"FisNo", QStringLiteral("1042")},
                  {"BelgeTuru", QStringLiteral("SATIŞ FİŞİ")},
                  {"Tarih", QStringLiteral("13.12.2026")},
                  {"Saat", QStringLiteral("18:40")},
                  {"Kasiyer", QStringLiteral("KASIYER1")},
                  {"KasiyerAdi", QStringLiteral("AYŞE ÇELİK")},
                  {"OdemeSekli", QStringLiteral("PARÇALI")},
                  {"Kopya", QStringLiteral("KOPYA")},
                  {"KdvToplam", QStringLiteral("5,46")},
                  {"Toplam", QStringLiteral("73,75")},
                  {"Yazi", QStringLiteral("YETMİŞÜÇ TÜRK LİRASI YETMİŞBEŞ KURUŞ")}});
    d.root.details.insert(QStringLiteral("Kalem"),
                          {{},
                           {row({{"Urun", QStringLiteral("ŞEKER 1 KG")},
                                 {"Miktar", QStringLiteral("1")},
                                 {"Birim", QStringLiteral("ADET")},
                                 {"Fiyat", QStringLiteral("31,25")},
                                 {"KdvOran", QStringLiteral("8")},
                                 {"Tutar", QStringLiteral("31,25")}}),
                            row({{"Urun", QStringLiteral("ÇOK UZUN İSİMLİ ÖZEL ÜRETİM DAĞ ÇİLEĞİ REÇELİ CAM KAVANOZ 380 G")},
                                 {"Miktar", QStringLiteral("1")},
                                 {"Birim", QStringLiteral("ADET")},
                                 {"Fiyat", QStringLiteral("42,50")},
                                 {"KdvOran", QStringLiteral("8")},
                                 {"Tutar", QStringLiteral("42,50")}})}});
    d.root.details.insert(QStringLiteral("Kdv"), {{}, {row({{"Oran", QStringLiteral("8")}, {"Tutar", QStringLiteral("5,46")}})}});
    d.root.details.insert(QStringLiteral("Odeme"),
                          {{},
                           {row({{"Odeme", QStringLiteral("NAKİT")}, {"Tutar", QStringLiteral("23,75")}}),
                            row({{"Odeme", QStringLiteral("YEMEK KARTI")},
                                 {"Hesap", QStringLiteral("SODEXO")},
                                 {"Tutar", QStringLiteral("50,00")}})}});
    d.root.details.insert(QStringLiteral("Nakit"),
                          {{}, {row({{"Alinan", QStringLiteral("100,00")}, {"ParaUstu", QStringLiteral("26,25")}})}});
    return d;
}
} // namespace

class TestEscPos : public QObject {
    Q_OBJECT
private slots:
    // Every byte of both pages reads as the C library reads it, and the Turkish letters
    // go there and back unchanged.
    void codePagesAgreeWithIconv_data() {
        QTest::addColumn<int>("page");
        QTest::addColumn<QByteArray>("iconvName");
        QTest::addColumn<QByteArray>("turkish"); // ÇĞİÖŞÜçğıöşü in the page
        QTest::newRow("857") << int(CodePage::Pc857) << QByteArray("CP857")
                             << QByteArray("\x80\xA6\x98\x99\x9E\x9A\x87\xA7\x8D\x94\x9F\x81");
        QTest::newRow("1254") << int(CodePage::Cp1254) << QByteArray("CP1254")
                              << QByteArray("\xC7\xD0\xDD\xD6\xDE\xDC\xE7\xF0\xFD\xF6\xFE\xFC");
    }
    void codePagesAgreeWithIconv() {
        QFETCH(int, page);
        QFETCH(QByteArray, iconvName);
        QFETCH(QByteArray, turkish);
        const auto cp = CodePage(page);
        const QString letters = QStringLiteral("ÇĞİÖŞÜçğıöşü");
        QCOMPARE(encode(letters, cp), turkish);
        QCOMPARE(decode(turkish, cp), letters);
        int compared = 0;
        for (int b = 0x80; b <= 0xFF; ++b) {
            const QString theirs = iconvByte(iconvName.constData(), uchar(b));
            if (theirs.isNull()) {
                continue;
            }
            ++compared;
            QCOMPARE(decode(QByteArray(1, char(b)), cp), theirs);
            QCOMPARE(encode(theirs, cp), QByteArray(1, char(b)));
        }
        QVERIFY(compared >= 120);
        // What the page lacks: the lira sign spelled out, an accent dropped, a control
        // character never reaching the printer as a command.
        QCOMPARE(encode(QStringLiteral("5 ₺ ą\x1b@"), cp), QByteArray("5 TL a @"));
    }

    // The receipt: the page selected before any text, every line within the roll's
    // width, the Turkish text intact, a cut after the last line and no drawer kick.
    void receiptLayout_data() {
        QTest::addColumn<int>("page");
        QTest::addColumn<int>("table");
        QTest::addColumn<int>("width");
        QTest::newRow("857, 80 mm") << int(CodePage::Pc857) << 13 << 48;
        QTest::newRow("1254, 58 mm") << int(CodePage::Cp1254) << 48 << 32;
    }
    void receiptLayout() {
        QFETCH(int, page);
        QFETCH(int, table);
        QFETCH(int, width);
        const QByteArray bytes = escpos::receipt(sampleReceipt(), {CodePage(page), table, width});
        const PrinterStream s = decodePrinter(bytes);
        QVERIFY2(s.unknown.isEmpty() && s.incomplete == 0, qPrintable(s.unknown.join(QLatin1Char('|'))));
        QCOMPARE(s.events.mid(0, 2), (QStringList{QStringLiteral("init"), QStringLiteral("codepage %1").arg(table)}));
        QCOMPARE(s.cuts, 1);
        QCOMPARE(s.events.last(), QStringLiteral("cut"));
        QCOMPARE(s.kicks, 0);
        for (const QString &l : s.lines) {
            QVERIFY2(l.size() <= width, qPrintable(l));
        }
        const QString text = s.lines.join(QLatin1Char('\n'));
        for (const QString &expected :
             {QStringLiteral("GÜNEŞ BAKKALİYESİ"), QStringLiteral("SATIŞ FİŞİ"), QStringLiteral("ŞEKER 1 KG"),
              QStringLiteral("Fiş No: 1042"), QStringLiteral("Kasiyer: AYŞE ÇELİK"), QStringLiteral("TEŞEKKÜR EDERİZ")}) {
            QVERIFY2(s.lines.contains(expected) || text.contains(expected), qPrintable(expected));
        }
        // Amounts flush right on their own lines; the long name wraps, whole.
        QVERIFY(s.lines.contains(escpos::spread(QStringLiteral("TOPLAM"), QStringLiteral("73,75"), width)));
        QVERIFY(s.lines.contains(escpos::spread(QStringLiteral("PARA ÜSTÜ"), QStringLiteral("26,25"), width)));
        QVERIFY(s.lines.contains(escpos::spread(QStringLiteral("KDV %8"), QStringLiteral("5,46"), width)));
        // A copy says so first; a receipt paid in parts lists each part.
        QCOMPARE(s.lines.first(), QStringLiteral("KOPYA"));
        QVERIFY(s.lines.contains(escpos::spread(QStringLiteral("  YEMEK KARTI SODEXO"), QStringLiteral("50,00"), width)));
        QVERIFY(text.simplified().contains(QStringLiteral("ÇOK UZUN İSİMLİ ÖZEL ÜRETİM DAĞ ÇİLEĞİ REÇELİ CAM KAVANOZ 380 G")));
    }

    // The pole display's picture: whatever was shown before, exactly two lines of 20.
    void poleFrames() {
        const QByteArray bytes = pole::initialise() + pole::selectCodePage(13) +
                                 pole::frame(QStringLiteral("ÇOK UZUN BİR ÜRÜN ADI ŞÖYLE"), QStringLiteral("TOPLAM"),
                                             CodePage::Pc857) +
                                 pole::frame(QStringLiteral("ŞEKER"), QStringLiteral("TOPLAM 31,25"), CodePage::Pc857);
        const PoleScreen p = decodePole(bytes);
        QCOMPARE(p.upper, QStringLiteral("ŞEKER               "));
        QCOMPARE(p.lower, QStringLiteral("TOPLAM 31,25        "));
        QCOMPARE(p.initialisations, 1);
        QCOMPARE(p.codePages, QList<int>{13});
        QVERIFY(p.unknown.isEmpty());
    }

    // A port that cannot be written says why, in Turkish, at once.
    void unwritablePorts() {
        QTemporaryDir dir;
        PortAddress missing{PortKind::File, dir.filePath(QStringLiteral("lp0")), 9600, 1000};
        QVERIFY(writeToPort(missing, "x").contains(QStringLiteral("aygıt yok")));
        QVERIFY2(!QFile::exists(missing.address), "a missing device file must not be created");

        QTcpServer closed;
        QVERIFY(closed.listen(QHostAddress::LocalHost));
        const quint16 port = closed.serverPort();
        closed.close();
        PortAddress refused{PortKind::Network, QStringLiteral("127.0.0.1:%1").arg(port), 9600, 1000};
        QVERIFY(writeToPort(refused, "x").contains(QStringLiteral("bağlantı reddedildi")));

        if (::geteuid() != 0) {
            QFile f(dir.filePath(QStringLiteral("lp1")));
            QVERIFY(f.open(QIODevice::WriteOnly));
            f.close();
            f.setPermissions(QFile::ReadOwner);
            PortAddress denied{PortKind::File, f.fileName(), 9600, 1000};
            QVERIFY(writeToPort(denied, "x").contains(QStringLiteral("izni yok")));
        }
    }

    // A device that takes nothing more (a printer out of paper on a serial line whose
    // buffer is full): the write gives up after the timeout, in the worker; the link
    // reports it, and dropping a link with a write under way does not wait for it.
    void stalledDevice() {
        const int master = ::posix_openpt(O_RDWR | O_NOCTTY);
        QVERIFY(master >= 0 && ::grantpt(master) == 0 && ::unlockpt(master) == 0);
        const PortAddress port{PortKind::Serial, QString::fromLocal8Bit(::ptsname(master)), 9600, 300};
        const QByteArray lots(4 << 20, 'x'); // far more than the line holds; nobody reads
        QElapsedTimer t;
        t.start();
        QVERIFY(writeToPort(port, lots).contains(QStringLiteral("veri almadı")));
        QVERIFY(t.elapsed() < 3000);

        QString why;
        DeviceLink link(DeviceLink::Mode::Append);
        link.setPort(port);
        connect(&link, &DeviceLink::failed, this, [&why](const QString &w) { why = w; });
        link.send(lots);
        QVERIFY(QTest::qWaitFor([&] { return !why.isEmpty(); }, 5000));
        QVERIFY(link.idle());

        auto *busy = new DeviceLink(DeviceLink::Mode::Append);
        busy->setPort(port);
        busy->send(lots);
        QTest::qWait(50); // the write is under way
        t.restart();
        delete busy;
        QVERIFY(t.elapsed() < 250);
        QTest::qWait(800); // the thread ends and goes
        ::close(master);
    }
};

ZTEST(TestEscPos)
#include "tst_escpos.moc"
