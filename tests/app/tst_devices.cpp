// The till's own devices driven as a cashier drives them: the ESC/POS receipt printer
// (bytes captured by a loopback listener and read back), the drawer kick on cash sales
// and on "Çekmece Aç", a printer that is off, the customer display window and the serial
// pole display (through a pseudo-terminal).
#include "Audit.h"
#include "CalcEdit.h"
#include "Checkout.h"
#include "Database.h"
#include "DeviceSettings.h"
#include "EscPosDecoder.h"
#include "Forms.h"
#include "IniFile.h"
#include "ReceiptModel.h"
#include "Rights.h"
#include "TBarkodForm1.h"
#include "TParaUstu1.h"
#include "TParamForm1.h"
#include "TPosSatis1.h"
#include "TillDevices.h"
#include "guitest.h"
#include "tillfixture.h"
#include "ztest.h"

#include <QElapsedTimer>
#include <QSpinBox>
#include <QTcpServer>
#include <QTcpSocket>

#include <cstdlib>
#include <fcntl.h>
#include <termios.h>
#include <unistd.h>

namespace {
zdb::Database &db() {
    return zdb::Database::instance();
}

qint64 headers() {
    return db().scalar(QStringLiteral("SELECT COUNT(*) FROM FATFIS")).toLongLong();
}

// A receipt printer on 127.0.0.1: every connection's bytes, one job per connection.
class Capture : public QObject {
public:
    Capture() {
        server.listen(QHostAddress::LocalHost);
        connect(&server, &QTcpServer::newConnection, this, [this] {
            while (QTcpSocket *s = server.nextPendingConnection()) {
                connect(s, &QTcpSocket::readyRead, this, [this, s] { m_open[s] += s->readAll(); });
                connect(s, &QTcpSocket::disconnected, this, [this, s] {
                    jobs << m_open.take(s) + s->readAll();
                    s->deleteLater();
                });
            }
        });
    }
    QString address() const { return QStringLiteral("127.0.0.1:%1").arg(server.serverPort()); }
    // The next job, decoded; an empty stream when none came.
    zdevices::PrinterStream next(QByteArray *raw = nullptr) {
        if (!QTest::qWaitFor([this] { return !jobs.isEmpty(); }, 5000)) {
            return {};
        }
        const QByteArray b = jobs.takeFirst();
        if (raw) {
            *raw = b;
        }
        return zdevices::decodePrinter(b);
    }
    QTcpServer server;
    QList<QByteArray> jobs;

private:
    QHash<QTcpSocket *, QByteArray> m_open;
};

// A serial line without hardware: the till writes to the terminal side, the test reads
// what arrives on the other.
class PtyPair {
public:
    PtyPair() {
        m_master = ::posix_openpt(O_RDWR | O_NOCTTY);
        if (m_master < 0 || ::grantpt(m_master) != 0 || ::unlockpt(m_master) != 0) {
            return;
        }
        path = QString::fromLocal8Bit(::ptsname(m_master));
        // Held open so that the line stays up between the till's writes; raw, so that
        // nothing is translated on the way.
        m_slave = ::open(::ptsname(m_master), O_RDWR | O_NOCTTY);
        termios t{};
        ::tcgetattr(m_slave, &t);
        ::cfmakeraw(&t);
        ::tcsetattr(m_slave, TCSANOW, &t);
        ::fcntl(m_master, F_SETFL, ::fcntl(m_master, F_GETFL) | O_NONBLOCK);
    }
    ~PtyPair() {
        if (m_slave >= 0) {
            ::close(m_slave);
        }
        if (m_master >= 0) {
            ::close(m_master);
        }
    }
    bool ok() const { return m_slave >= 0; }
    // Everything that has arrived so far.
    const QByteArray &received() {
        char buf[512];
        ssize_t n = 0;
        while ((n = ::read(m_master, buf, sizeof buf)) > 0) {
            m_bytes.append(buf, n);
        }
        return m_bytes;
    }
    QString path;

private:
    int m_master = -1;
    int m_slave = -1;
    QByteArray m_bytes;
};


QList<zday::AuditEntry> drawerRows() {
    zday::AuditFilter f;
    f.action = zday::action::CekmeceAc;
    return zday::auditTrail(f);
}

QWidget *shownCustomerWindow() {
    for (QWidget *w : QApplication::topLevelWidgets()) {
        if (w->objectName() == QLatin1String("MusteriEkrani") && w->isVisible()) {
            return w;
        }
    }
    return nullptr;
}
} // namespace

class TestDevices : public QObject {
    Q_OBJECT
    TillFixture *m_till = nullptr;
    Capture *m_printer = nullptr;

    zdevices::DeviceSettings printerAt(const QString &address, zdevices::PortKind kind = zdevices::PortKind::Network) {
        zdevices::DeviceSettings s;
        s.printer.port = {kind, address, 9600, 2000};
        return s;
    }
    void printAfterSale(bool on) {
        child<QComboBox>(ParamForm1, "ComboBox1")->setCurrentText(on ? QStringLiteral("Evet") : QStringLiteral("Hayır"));
    }
    void cashSale() {
        const qint64 before = headers();
        key(Qt::Key_F2);
        QCOMPARE(headers(), before + 1);
        QCOMPARE(BarkodForm1->receipt->rowCount(), 0);
    }

private slots:
    void initTestCase() {
        m_till = new TillFixture;
        m_till->start();
        QVERIFY(BarkodForm1->started());
        m_printer = new Capture;
        QVERIFY(m_printer->server.isListening());
        TillFixture::addProduct(QStringLiteral("P001"), 31.25, QStringLiteral("ŞEKER 1 KG"));
        TillFixture::addProduct(QStringLiteral("P002"), 42.5, QStringLiteral("ÇAY İNCE 500 G"));
        BarkodForm1->show();
        BarkodForm1->activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(BarkodForm1));
    }
    void cleanupTestCase() {
        delete m_till;
        delete m_printer;
    }
    void init() {
        BarkodForm1->Vazgec();
        m_till->msgs.clear();
        m_printer->jobs.clear();
        child<QCheckBox>(ParamForm1, "CheckBox3")->setChecked(false); // no change dialog
        printAfterSale(true);
        BarkodForm1->settings.bagli = false;
        BarkodForm1->devices->apply(printerAt(m_printer->address()));
        BarkodForm1->activateWindow();
        QVERIFY(QTest::qWaitFor([] { return QApplication::activeWindow() == BarkodForm1; }));
        child<QLineEdit>(BarkodForm1, "Edit1")->setFocus();
    }

    // "Ayarlar ▸ Cihazlar": what is typed there is written into this till's settings
    // file and used from the next sale on.
    void settingsWindow() {
        zdevices::DeviceSettings none;
        BarkodForm1->devices->apply(none);
        whenModal([](QWidget *m) { return m->objectName() == QLatin1String("TCihazForm1"); },
                  [this](QWidget *d) {
                      auto *kind = child<QComboBox>(d, "YaziciTuru");
                      kind->setFocus();
                      typeText(QStringLiteral("A")); // "Ağ"
                      QCOMPARE(kind->currentText(), QStringLiteral("Ağ"));
                      click(child<QLineEdit>(d, "YaziciAdres"));
                      typeText(QStringLiteral("yazici:yok"));
                      click(child<QPushButton>(d, "Kaydet"));
                      QCOMPARE(m_till->msgs.infos.size(), 1); // a port that is no number
                      QVERIFY(d->isVisible());
                      auto *address = child<QLineEdit>(d, "YaziciAdres");
                      address->setFocus();
                      address->selectAll();
                      typeText(m_printer->address());
                      auto *width = child<QSpinBox>(d, "YaziciSatir");
                      width->setFocus();
                      width->selectAll();
                      typeText(QStringLiteral("42"));
                      click(child<QComboBox>(d, "YaziciKodSayfasi"));
                      QVERIFY(QTest::qWaitFor([] { return QApplication::activePopupWidget() != nullptr; }));
                      key(Qt::Key_Down);
                      key(Qt::Key_Return);
                      QCOMPARE(child<QSpinBox>(d, "YaziciKodNo")->value(), 48);
                      click(child<QPushButton>(d, "Kaydet"));
                  });
        clickMenu({child<QMenu>(BarkodForm1, "Ayarlar1")}, child<QAction>(BarkodForm1, "Cihazlar1"));
        const zdevices::DeviceSettings saved = zdevices::readDeviceSettings(zcore::settingsFile());
        QCOMPARE(saved.printer.port.kind, zdevices::PortKind::Network);
        QCOMPARE(saved.printer.port.address, m_printer->address());
        QCOMPARE(saved.printer.width, 42);
        QCOMPARE(saved.printer.codePage, zdevices::CodePage::Cp1254);
        QCOMPARE(BarkodForm1->devices->settings().printer.port.address, m_printer->address());
        // The next sale goes to that printer, in 1254, 42 characters a line.
        // (the offscreen platform gives the main window no activation back after a dialog)
        BarkodForm1->activateWindow();
        QVERIFY(QTest::qWaitFor([] { return QApplication::activeWindow() == BarkodForm1; }));
        child<QLineEdit>(BarkodForm1, "Edit1")->setFocus();
        scan(QStringLiteral("BP001"));
        cashSale();
        QByteArray raw;
        const zdevices::PrinterStream s = m_printer->next(&raw);
        QVERIFY(s.codePages.contains(48));
        QVERIFY(s.lines.contains(QStringLiteral("ŞEKER 1 KG")));
        QVERIFY(raw.contains("\xDE" "EKER")); // Ş in 1254
        for (const QString &l : s.lines) {
            QVERIFY2(l.size() <= 42, qPrintable(l));
        }
    }

    // A cash sale prints its receipt in the printer's code page, cuts, and opens the
    // drawer, in one write; without the print the drawer still opens. A card sale
    // prints and cuts, and the drawer stays shut.
    void salesPrintCutAndKick_data() {
        QTest::addColumn<bool>("card");
        QTest::addColumn<bool>("print");
        QTest::addColumn<int>("kicks");
        QTest::newRow("cash") << false << true << 1;
        QTest::newRow("cash, no print") << false << false << 1;
        QTest::newRow("card") << true << true << 0;
    }
    void salesPrintCutAndKick() {
        QFETCH(bool, card);
        QFETCH(bool, print);
        QFETCH(int, kicks);
        printAfterSale(print);
        scan(QStringLiteral("BP001"));
        scan(QStringLiteral("BP002"));
        if (card) {
            whenModal(PosSatis1, [] {
                child<QComboBox>(PosSatis1, "cxLookupComboBox1")->setCurrentIndex(0);
                click(child<QPushButton>(PosSatis1, "RzBitBtn1"));
            });
            const qint64 before = headers();
            key(Qt::Key_F3);
            QCOMPARE(headers(), before + 1);
        } else {
            cashSale();
        }
        QByteArray raw;
        const zdevices::PrinterStream s = m_printer->next(&raw);
        QVERIFY2(!raw.isEmpty(), "nothing reached the printer");
        QCOMPARE(s.kicks, kicks);
        QVERIFY(s.unknown.isEmpty());
        if (!print) {
            QCOMPARE(s.events, QStringList{QStringLiteral("kick 0 25 250")});
            return;
        }
        QCOMPARE(s.codePages, QList<int>{13});
        QCOMPARE(s.cuts, 1);
        QVERIFY(s.lines.contains(QStringLiteral("ŞEKER 1 KG")));
        QVERIFY(s.lines.contains(QStringLiteral("ÇAY İNCE 500 G")));
        QVERIFY(raw.contains("\x9E" "EKER")); // Ş in 857
        QVERIFY(raw.contains("\x80" "AY \x98" "NCE"));
        const QString text = s.lines.join(QLatin1Char('\n'));
        QVERIFY(text.contains(QStringLiteral("73,75")));
        QVERIFY(text.contains(card ? QStringLiteral("KREDİ KARTI") : QStringLiteral("NAKİT")));
        QVERIFY(text.contains(QStringLiteral("Kasiyer: ")));
        // The cut comes after the last line of text.
        QVERIFY(s.events.lastIndexOf(QStringLiteral("cut")) > s.events.lastIndexOf(QRegularExpression(QStringLiteral("^line "))));
        QCOMPARE(m_till->msgs.errors, QStringList());
        QVERIFY(m_printer->jobs.isEmpty());
    }

    // F10 prints the last receipt again on the same printer; a reprint opens no drawer.
    void reprintOpensNoDrawer() {
        printAfterSale(false);
        scan(QStringLiteral("BP002"));
        cashSale();
        QCOMPARE(m_printer->next().kicks, 1);
        key(Qt::Key_F10);
        const zdevices::PrinterStream s = m_printer->next();
        QVERIFY(s.lines.contains(QStringLiteral("ÇAY İNCE 500 G")));
        QCOMPARE(s.cuts, 1);
        QCOMPARE(s.kicks, 0);
        QCOMPARE(BarkodForm1->statusBar()->currentMessage(), QStringLiteral("Fiş yazıcıya gönderildi."));
    }

    // Ctrl+D opens the drawer and leaves a row in the audit trail; a cashier whose role
    // lacks the right needs a manager, and a refused approval opens nothing.
    void drawerCommand() {
        const int rows = int(drawerRows().size());
        key(Qt::Key_D, Qt::ControlModifier);
        zdevices::PrinterStream s = m_printer->next();
        QCOMPARE(s.events, QStringList{QStringLiteral("kick 0 25 250")});
        QCOMPARE(drawerRows().size(), rows + 1);
        QCOMPARE(drawerRows().last().user, QStringLiteral("KASIYER1"));
        QCOMPARE(drawerRows().last().approver, QString());
        QCOMPARE(BarkodForm1->statusBar()->currentMessage(), QStringLiteral("Çekmece açıldı."));

        db().exec(QStringLiteral("INSERT INTO SATPLSKART (SATPLSKOD,SATPLSADI,SATPLSOZKOD1) VALUES "
                                 "('MUDUR','AHMET YILMAZ','9999')"));
        zday::Rights(false).setUserRole(QStringLiteral("MUDUR"), zday::kYoneticiRol);
        BarkodForm1->applyManagerMode(false, true);
        answerApproval(QStringLiteral("MUDUR"), QStringLiteral("1111"));
        key(Qt::Key_D, Qt::ControlModifier);
        QTest::qWait(300);
        QVERIFY(m_printer->jobs.isEmpty());
        QCOMPARE(drawerRows().size(), rows + 1);

        BarkodForm1->activateWindow();
        QVERIFY(QTest::qWaitFor([] { return QApplication::activeWindow() == BarkodForm1; }));
        answerApproval(QStringLiteral("MUDUR"), QStringLiteral("9999"));
        key(Qt::Key_D, Qt::ControlModifier);
        s = m_printer->next();
        QCOMPARE(s.kicks, 1);
        QCOMPARE(drawerRows().size(), rows + 2);
        QCOMPARE(drawerRows().last().approver, QStringLiteral("MUDUR"));
        BarkodForm1->applyManagerMode(true, true);

        // Without a printer there is no drawer to open: said so, nothing audited.
        m_till->msgs.clear();
        BarkodForm1->devices->apply({});
        BarkodForm1->activateWindow();
        QVERIFY(QTest::qWaitFor([] { return QApplication::activeWindow() == BarkodForm1; }));
        key(Qt::Key_D, Qt::ControlModifier);
        QCOMPARE(m_till->msgs.infos.size() + m_till->msgs.errors.size(), 1);
        QCOMPARE(drawerRows().size(), rows + 2);
    }

    // A printer that is off or missing: the sale is posted at once, and one message
    // says what was not printed.
    void deadPrinter_data() {
        QTest::addColumn<int>("kind");
        QTest::addColumn<QString>("why");
        QTest::newRow("network, refused") << int(zdevices::PortKind::Network) << QStringLiteral("bağlantı reddedildi");
        QTest::newRow("usb, unplugged") << int(zdevices::PortKind::File) << QStringLiteral("aygıt yok");
    }
    void deadPrinter() {
        QFETCH(int, kind);
        QFETCH(QString, why);
        QString address = m_till->dir() + QStringLiteral("/lp0");
        if (kind == int(zdevices::PortKind::Network)) {
            QTcpServer gone;
            QVERIFY(gone.listen(QHostAddress::LocalHost));
            address = QStringLiteral("127.0.0.1:%1").arg(gone.serverPort());
        }
        BarkodForm1->devices->apply(printerAt(address, zdevices::PortKind(kind)));
        scan(QStringLiteral("BP001"));
        QElapsedTimer t;
        t.start();
        cashSale();
        QVERIFY(t.elapsed() < 2000);
        QVERIFY(QTest::qWaitFor([this] { return !m_till->msgs.errors.isEmpty(); }, 5000));
        QTest::qWait(300);
        QCOMPARE(m_till->msgs.errors.size(), 1);
        const QString m = m_till->msgs.errors.first();
        QVERIFY2(m.contains(address) && m.contains(why) &&
                     m.contains(QStringLiteral("Satış kaydedildi; fiş yazdırılmadı, çekmece açılmadı.")),
                 qPrintable(m));
        // The till goes on selling.
        scan(QStringLiteral("BP002"));
        QCOMPARE(BarkodForm1->receipt->rowCount(), 1);
    }

    // The customer window follows the sale: the line just rung up and the total, then
    // what was paid and the change, until the next line.
    void customerWindow() {
        zdevices::DeviceSettings s = printerAt(m_printer->address());
        s.display.window = true;
        s.display.screen = 2; // the test's platform has one screen: a window beside the till
        BarkodForm1->devices->apply(s);
        QWidget *w = shownCustomerWindow();
        QVERIFY(w);
        QVERIFY(QTest::qWaitForWindowExposed(w));
        BarkodForm1->activateWindow();
        QVERIFY(QTest::qWaitFor([] { return QApplication::activeWindow() == BarkodForm1; }));
        child<QLineEdit>(BarkodForm1, "Edit1")->setFocus();
        QCOMPARE(child<QLabel>(w, "UrunAdi")->text(), QStringLiteral("HOŞ GELDİNİZ"));
        scan(QStringLiteral("BP001"));
        scan(QStringLiteral("2*BP002"));
        QCOMPARE(child<QLabel>(w, "UrunAdi")->text(), QStringLiteral("ÇAY İNCE 500 G"));
        QCOMPARE(child<QLabel>(w, "UrunMiktar")->text(), QStringLiteral("2 ADET x 42,50"));
        QCOMPARE(child<QLabel>(w, "UrunTutar")->text(), QStringLiteral("85,00"));
        QCOMPARE(child<QLabel>(w, "Toplam")->text(), QStringLiteral("116,25"));
        QVERIFY(!child<QWidget>(w, "OdemePanel")->isVisible());
        // The cashier still has the keyboard.
        QCOMPARE(QApplication::focusWidget(), child<QLineEdit>(BarkodForm1, "Edit1"));

        child<QCheckBox>(ParamForm1, "CheckBox3")->setChecked(true);
        whenModal(ParaUstu1, [] {
            auto *received = child<CalcEdit>(ParaUstu1, "cxCalcEdit1");
            received->setFocus();
            received->selectAll();
            typeText(QStringLiteral("200"));
            click(child<QPushButton>(ParaUstu1, "SpeedButton1"));
        });
        cashSale();
        QCOMPARE(child<QLabel>(w, "Toplam")->text(), QStringLiteral("116,25"));
        QVERIFY(child<QWidget>(w, "OdemePanel")->isVisible());
        QCOMPARE(child<QLabel>(w, "Odenen")->text(), QStringLiteral("200,00"));
        QCOMPARE(child<QLabel>(w, "ParaUstu")->text(), QStringLiteral("83,75"));
        BarkodForm1->activateWindow();
        QVERIFY(QTest::qWaitFor([] { return QApplication::activeWindow() == BarkodForm1; }));
        child<QLineEdit>(BarkodForm1, "Edit1")->setFocus();
        scan(QStringLiteral("BP001"));
        QVERIFY(!child<QWidget>(w, "OdemePanel")->isVisible());
        QCOMPARE(child<QLabel>(w, "Toplam")->text(), QStringLiteral("31,25"));
        BarkodForm1->devices->apply(printerAt(m_printer->address()));
        QVERIFY(QTest::qWaitFor([] { return shownCustomerWindow() == nullptr; }));
    }

    // The pole display on a serial line: set up once in its code page, then two lines
    // of 20 characters with every change of the sale.
    void poleDisplay() {
        PtyPair pty;
        QVERIFY(pty.ok());
        zdevices::DeviceSettings s;
        s.pole.port = {zdevices::PortKind::Serial, pty.path, 9600, 2000};
        BarkodForm1->devices->apply(s);
        auto screen = [&pty] { return zdevices::decodePole(pty.received()); };
        QVERIFY(QTest::qWaitFor([&] { return screen().initialisations == 1; }, 5000));
        scan(QStringLiteral("BP001"));
        scan(QStringLiteral("BP002"));
        QVERIFY(QTest::qWaitFor([&] { return screen().lower == QStringLiteral("TOPLAM         73,75"); }, 5000));
        QCOMPARE(screen().upper, QStringLiteral("ÇAY İNCE 500 G 42,50"));
        child<QCheckBox>(ParamForm1, "CheckBox3")->setChecked(true);
        whenModal(ParaUstu1, [] {
            auto *received = child<CalcEdit>(ParaUstu1, "cxCalcEdit1");
            received->setFocus();
            received->selectAll();
            typeText(QStringLiteral("100"));
            click(child<QPushButton>(ParaUstu1, "SpeedButton1"));
        });
        cashSale();
        QVERIFY(QTest::qWaitFor([&] { return screen().lower == QStringLiteral("PARA ÜSTÜ      26,25"); }, 5000));
        const zdevices::PoleScreen p = screen();
        QCOMPARE(p.upper, QStringLiteral("ÖDENEN        100,00"));
        QCOMPARE(p.initialisations, 1);
        QCOMPARE(p.codePages, QList<int>{13});
        QVERIFY(p.unknown.isEmpty());
        QVERIFY(pty.received().contains("\x9A" "ST" "\x9A")); // ÜSTÜ in 857
        BarkodForm1->devices->apply({});
    }
};

ZTEST(TestDevices)
#include "tst_devices.moc"
