/*
 * Edits this till's device settings. showSettings copies a DeviceSettings into the controls,
 * settings() reads them back, and problem() checks the receipt printer's connection before save()
 * writes the file or testPrint() sends a sample receipt. Combo boxes carry the stored value as
 * item data, so loading and reading go through that data rather than the shown text. Test prints
 * go through one DeviceLink, made at the first test and kept for the dialog's life.
 */
#include "TCihazForm1.h"
#include "ui_TCihazForm1.h"

#include "DeviceLink.h"
#include "EscPos.h"
#include "IniFile.h"
#include "Messages.h"

namespace {
// Offered speeds. A stored speed outside this list is shown as the first one, 1200 (see choose).
const int kBauds[] = {1200, 2400, 4800, 9600, 19200, 38400, 57600, 115200};

void fillBauds(QComboBox *c) {
    for (int b : kBauds) {
        c->addItem(QString::number(b), b);
    }
}

void fillCodePages(QComboBox *c) {
    c->addItem(QStringLiteral("857 (DOS Türkçe)"), QStringLiteral("857"));
    c->addItem(QStringLiteral("1254 (Windows Türkçe)"), QStringLiteral("1254"));
}

// Selects the item whose data equals v, else the first item. A port kind that is not offered
// therefore shows as the first kind added, None.
void choose(QComboBox *c, const QVariant &v) {
    const int i = c->findData(v);
    c->setCurrentIndex(i < 0 ? 0 : i);
}
} // namespace

TCihazForm1::TCihazForm1(QWidget *parent) : QDialog(parent), ui(new Ui::TCihazForm1) {
    ui->setupUi(this);
    // The kind is stored as its int value, so settings() can turn currentData back into a
    // PortKind.
    for (auto k : {zdevices::PortKind::None, zdevices::PortKind::File, zdevices::PortKind::Serial,
                   zdevices::PortKind::Network}) {
        ui->YaziciTuru->addItem(zdevices::portKindText(k), int(k));
    }
    fillBauds(ui->YaziciHiz);
    fillBauds(ui->DirekHiz);
    fillCodePages(ui->YaziciKodSayfasi);
    fillCodePages(ui->DirekKodSayfasi);
    // activated fires only on a user's choice, not on setCurrentIndex, so showSettings loading a
    // code page leaves the stored table number alone.
    connect(ui->YaziciKodSayfasi, &QComboBox::activated, this, [this] { codePageChosen(true); });
    connect(ui->DirekKodSayfasi, &QComboBox::activated, this, [this] { codePageChosen(false); });
    connect(ui->Kaydet, &QPushButton::clicked, this, &TCihazForm1::save);
    connect(ui->Vazgec, &QPushButton::clicked, this, &QDialog::reject);
    connect(ui->YaziciDene, &QPushButton::clicked, this, &TCihazForm1::testPrint);
    // Until a caller passes real settings, the controls show a default DeviceSettings.
    showSettings(zdevices::DeviceSettings{});
}

TCihazForm1::~TCihazForm1() {
    delete ui;
}

void TCihazForm1::showSettings(const zdevices::DeviceSettings &s) {
    choose(ui->YaziciTuru, int(s.printer.port.kind));
    ui->YaziciAdres->setText(s.printer.port.address);
    choose(ui->YaziciHiz, s.printer.port.baud);
    choose(ui->YaziciKodSayfasi, zdevices::codePageText(s.printer.codePage));
    ui->YaziciKodNo->setValue(s.printer.tableNumber);
    ui->YaziciSatir->setValue(s.printer.width);
    ui->NakitCekmece->setChecked(s.printer.kickOnCash);
    ui->MusteriEkrani->setChecked(s.display.window);
    ui->MusteriEkraniNo->setValue(s.display.screen);
    ui->DirekEkran->setText(s.pole.port.address);
    choose(ui->DirekHiz, s.pole.port.baud);
    choose(ui->DirekKodSayfasi, zdevices::codePageText(s.pole.codePage));
    ui->DirekKodNo->setValue(s.pole.tableNumber);
}

zdevices::DeviceSettings TCihazForm1::settings() const {
    zdevices::DeviceSettings s;
    s.printer.port.kind = zdevices::PortKind(ui->YaziciTuru->currentData().toInt());
    s.printer.port.address = ui->YaziciAdres->text().trimmed();
    s.printer.port.baud = ui->YaziciHiz->currentData().toInt();
    s.printer.codePage = zdevices::codePageFromText(ui->YaziciKodSayfasi->currentData().toString());
    s.printer.tableNumber = ui->YaziciKodNo->value();
    s.printer.width = ui->YaziciSatir->value();
    s.printer.kickOnCash = ui->NakitCekmece->isChecked();
    s.display.window = ui->MusteriEkrani->isChecked();
    s.display.screen = ui->MusteriEkraniNo->value();
    s.pole.port.address = ui->DirekEkran->text().trimmed();
    // The customer pole has no kind control: a typed address means a serial port, and an empty one
    // means none.
    s.pole.port.kind = s.pole.port.address.isEmpty() ? zdevices::PortKind::None : zdevices::PortKind::Serial;
    s.pole.port.baud = ui->DirekHiz->currentData().toInt();
    s.pole.codePage = zdevices::codePageFromText(ui->DirekKodSayfasi->currentData().toString());
    s.pole.tableNumber = ui->DirekKodNo->value();
    return s;
}

QString TCihazForm1::problem() const {
    const zdevices::PortAddress &p = settings().printer.port;
    if (p.kind == zdevices::PortKind::None) {
        return {};
    }
    if (p.address.isEmpty()) {
        return QStringLiteral("Fiş yazıcısının adresini yazınız (ya da bağlantıyı \"Yok\" seçiniz).");
    }
    if (p.kind == zdevices::PortKind::Network) {
        const qsizetype colon = p.address.lastIndexOf(QLatin1Char(':'));
        bool ok = true;
        const uint port = colon > 0 ? p.address.mid(colon + 1).toUInt(&ok) : 9100;
        if (colon == 0 || !ok || port == 0 || port > 65535) {
            return QStringLiteral("Ağ adresi \"sunucu:kapı\" biçiminde olmalı (örnek 192.168.1.50:9100): %1")
                .arg(p.address);
        }
    } else if (!p.address.startsWith(QLatin1Char('/'))) {
        // Every other kind must name a device by absolute path, such as /dev/usb/lp0; "lp0" is
        // refused.
        return QStringLiteral("Aygıt dosyasının tam yolunu yazınız (örnek /dev/usb/lp0): %1").arg(p.address);
    }
    return {};
}

void TCihazForm1::codePageChosen(bool printer) {
    // Choosing a code page proposes its usual ESC t number; a printer that numbers it
    // otherwise is set by hand afterwards.
    QComboBox *page = printer ? ui->YaziciKodSayfasi : ui->DirekKodSayfasi;
    QSpinBox *number = printer ? ui->YaziciKodNo : ui->DirekKodNo;
    number->setValue(zdevices::escpos::defaultTableNumber(zdevices::codePageFromText(page->currentData().toString())));
}

void TCihazForm1::save() {
    const QString bad = problem();
    if (!bad.isEmpty()) {
        messages().info(bad);
        return;
    }
    const zdevices::DeviceSettings s = settings();
    // On a failed write the dialog stays open with its edits, and saved is not emitted.
    if (!zdevices::writeDeviceSettings(zcore::settingsFile(), s)) {
        messages().error(QStringLiteral("Cihaz ayarları kaydedilemedi: %1").arg(zcore::settingsFile().path()));
        return;
    }
    emit saved(s);
    accept();
}

void TCihazForm1::testPrint() {
    const QString bad = problem();
    const zdevices::PrinterSettings p = settings().printer;
    // A None kind passes problem() but has nothing to print to, so it gets its own message.
    if (!bad.isEmpty() || p.port.kind == zdevices::PortKind::None) {
        messages().info(bad.isEmpty() ? QStringLiteral("Fiş yazıcısı seçilmedi.") : bad);
        return;
    }
    namespace e = zdevices::escpos;
    // Receipt: reset, select the printer's table number, then three lines encoded in the chosen
    // code page, each ending in LF. The last line is a rule of width dashes (width 42 gives 42
    // dashes). Three lines are fed and the paper is cut.
    QByteArray bytes = e::initialise() + e::selectCodePage(p.tableNumber);
    for (const QString &l : {QStringLiteral("DENEME FİŞİ"), QStringLiteral("Türkçe: ÇçĞğİıÖöŞşÜü"),
                             QString(p.width, QLatin1Char('-'))}) {
        bytes += zdevices::encode(l, p.codePage) + e::LF;
    }
    bytes += e::feed(3) + e::cut();
    // Made once and connected once, so repeated tests neither stack connections nor repeat
    // messages. The outcome of send arrives later through written or failed.
    if (!m_test) {
        m_test = std::make_unique<zdevices::DeviceLink>(zdevices::DeviceLink::Mode::Append);
        connect(m_test.get(), &zdevices::DeviceLink::written, this, [this] {
            messages().info(QStringLiteral("Deneme fişi gönderildi: %1").arg(m_test->port().describe()));
        });
        connect(m_test.get(), &zdevices::DeviceLink::failed, this, [this](const QString &why) {
            messages().error(QStringLiteral("Fiş yazıcısına yazılamadı (%1): %2").arg(m_test->port().describe(), why));
        });
    }
    // The port is set on each test because the controls may have changed since the last one.
    m_test->setPort(p.port);
    m_test->send(bytes);
}
