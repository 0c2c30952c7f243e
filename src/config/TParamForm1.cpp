/*
 * Sale parameter dialog over section "Param" of the till's settings file. The constructor loads
 * the file into the controls, then connects the editable ones to parametersChanged, so the sale
 * hears each change at once. parameters() turns the boxes' stored words into a SaleParameters.
 * Each window activation refills the till, depot and workplace lists from the database and shows
 * which retail account the cari code resolves to. Kaydet writes the controls back to the file,
 * closes the dialog and reports the manager switch.
 */
#include "TParamForm1.h"
#include "ui_TParamForm1.h"

#include "Database.h"
#include "IniFile.h"
#include "Messages.h"
#include "Parameters.h"
#include "Posting.h"

#include <QEvent>
#include <QPainter>
#include <QTimer>

namespace {
// The settings file section that every key in this dialog is read from and written to.
const QString kParam = QStringLiteral("Param");

// The sample weighed barcode with its four parts marked.
QPixmap barcodeDrawing() {
    // Fixed 260 by 150 canvas: 12 digits at 18 px each, starting at x 20, end at x 236 and leave
    // room for the labels.
    QPixmap pm(260, 150);
    pm.fill(Qt::white);
    QPainter p(&pm);
    QFont f(QStringLiteral("DejaVu Sans Mono"), 13, QFont::Bold);
    p.setFont(f);
    // The parts marked below split it as 27 | 10001 | 23 | 410. 27 is also the default Flag, and
    // the lengths 5, 2 and 3 equal the default Kod, Miktar and Ondalik values.
    const QString code = QStringLiteral("271000123410");
    const int x0 = 20, y0 = 96, cw = 18;
    for (int i = 0; i < code.size(); ++i) {
        // Bars above the digits, thin and thick by digit value.
        const int w = 2 + (code.at(i).digitValue() % 3) * 2;
        p.fillRect(x0 + i * cw + 4, 40, w, 46, Qt::black);
        p.drawText(x0 + i * cw, y0, cw, 20, Qt::AlignCenter, code.mid(i, 1));
    }
    struct Part {
        int from, len;
        QColor c;
        const char *name;
    };
    // from and len count digits. Kod covers digits 2 to 6, which is a box starting at x 56 and 90
    // px wide.
    const Part parts[] = {{0, 2, Qt::red, "Flag"},
                          {2, 5, Qt::blue, "Kod"},
                          {7, 2, Qt::darkGreen, "Miktar"},
                          {9, 3, QColor(200, 120, 0), "Ondalık"}};
    p.setFont(QFont(QStringLiteral("DejaVu Sans"), 8, QFont::Bold));
    for (const auto &pt : parts) {
        // The box frames the digits (y 94 to 117). The name goes under a 10 px tick, and a line
        // runs up through the bars to y 10.
        const QRect r(x0 + pt.from * cw, y0 - 2, pt.len * cw, 24);
        p.setPen(QPen(pt.c, 2));
        p.drawRect(r);
        p.drawLine(r.center().x(), r.bottom(), r.center().x(), r.bottom() + 10);
        p.drawText(QRect(r.left() - 10, r.bottom() + 10, r.width() + 20, 14), Qt::AlignCenter,
                   QString::fromUtf8(pt.name));
        p.drawLine(r.center().x(), r.top(), r.center().x(), 10);
    }
    return pm;
}
} // namespace

TParamForm1::TParamForm1(QWidget *parent) : QDialog(parent), ui(new Ui::TParamForm1) {
    ui->setupUi(this);
    // A close button but no other title-bar buttons, at a fixed size.
    setWindowFlags(Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowTitleHint |
                   Qt::WindowCloseButtonHint);
    setFixedSize(440, 438);
    // Opens on the document types tab.
    ui->PageControl1->setCurrentWidget(ui->TabFisTip);
    ui->BarkodResmi->setPixmap(barcodeDrawing());
    connect(ui->ToolButton1, &QToolButton::clicked, this, &TParamForm1::Kaydet);
    // The note on the document types blinks black and red.
    auto *blink = new QTimer(this);
    connect(blink, &QTimer::timeout, this, [this] {
        // A hidden dialog's note is left as it is.
        if (!isVisible()) {
            return;
        }
        const bool red = ui->Blink1->property("red").toBool();
        ui->Blink1->setProperty("red", !red);
        ui->Blink1->setStyleSheet(red ? QStringLiteral("color: black;") : QStringLiteral("color: red;"));
    });
    blink->start(500);
    // Loading comes before the connections below, so filling the controls does not emit
    // parametersChanged once per field.
    loadFromSettings();
    // An edit acts at once, before it is saved: the sale hears of every change.
    for (QComboBox *box : {ui->ComboBox1, ui->cxComboBox6, ui->ComboBox3, ui->cxComboBox1, ui->cxComboBox3,
                           ui->cxComboBox7}) {
        connect(box, &QComboBox::currentTextChanged, this, &TParamForm1::parametersChanged);
        connect(box, &QComboBox::editTextChanged, this, &TParamForm1::parametersChanged);
    }
    connect(ui->Edit1, &QLineEdit::textChanged, this, &TParamForm1::parametersChanged);
    for (QCheckBox *box : {ui->Kdv_Onay1, ui->CheckBox3}) {
        connect(box, &QCheckBox::toggled, this, &TParamForm1::parametersChanged);
    }
    for (QSpinBox *box : {ui->cxSpinEdit1, ui->cxSpinEdit2, ui->cxSpinEdit3, ui->cxSpinEdit4}) {
        connect(box, &QSpinBox::valueChanged, this, &TParamForm1::parametersChanged);
    }
    // Retyping the cari code re-resolves the account, but only while the dialog is shown. A hidden
    // dialog leaves this to the next activation's refillLists.
    connect(ui->cxComboBox3, &QComboBox::editTextChanged, this, [this] {
        if (isVisible()) {
            showRetailAccount();
        }
    });
}

void TParamForm1::showRetailAccount() {
    // Which account the cash and card sales and the returns are posted to, as the
    // checkout finds it from "Cari Kod:" (the exact code, else the lowest code that
    // begins with it), so that an empty or mistyped code is seen before a sale.
    QString text;
    bool found = false;
    try {
        // No match and a DbError both leave found false, which paints the line red.
        if (const auto a = zposting::findDefaultAccount(cariKod())) {
            text = QStringLiteral("Perakende satışlar: %1 %2").arg(a->kod.trimmed(), a->unvan.trimmed());
            found = true;
        } else {
            text = QStringLiteral("Bu koda uyan cari hesap yok: perakende satış yapılamaz.");
        }
    } catch (const zdb::DbError &) {
        text = QStringLiteral("Perakende cari hesap okunamadı (veritabanı bağlantısı yok).");
    }
    ui->LblPerakendeCari->setText(text);
    ui->LblPerakendeCari->setStyleSheet(found ? QString() : QStringLiteral("color: red;"));
}

TParamForm1::~TParamForm1() {
    delete ui;
}

void TParamForm1::loadFromSettings() {
    const zcore::IniFile ini = zcore::settingsFile();
    // The third argument is the value shown when the key is missing from the file.
    ui->Edit1->setText(ini.readString(kParam, QStringLiteral("Flag"), QStringLiteral("27")));
    ui->Edit2->setText(ini.readString(kParam, QStringLiteral("Kod"), QStringLiteral("5")));
    ui->Edit3->setText(ini.readString(kParam, QStringLiteral("Miktar"), QStringLiteral("2")));
    ui->Edit4->setText(ini.readString(kParam, QStringLiteral("Ondalik"), QStringLiteral("3")));
    ui->ComboBox1->setCurrentText(ini.readString(kParam, QStringLiteral("Yaz"), QStringLiteral("Hayır")));
    ui->cxComboBox6->setCurrentText(
        ini.readString(kParam, QStringLiteral("StokBakiye"), QStringLiteral("Devam")));
    ui->ComboBox3->setCurrentText(
        ini.readString(kParam, QStringLiteral("FiyatGir"), QStringLiteral("Kapalı")));
    ui->cxComboBox2->setCurrentText(
        ini.readString(kParam, QStringLiteral("Kasa"), QStringLiteral("Merkez Kasa")));
    ui->cxComboBox1->setCurrentText(
        ini.readString(kParam, QStringLiteral("Depo"), QStringLiteral("Merkez Depo")));
    ui->cxComboBox3->setCurrentText(ini.readString(kParam, QStringLiteral("CariKod"), QString()));
    ui->cxComboBox5->setCurrentText(
        ini.readString(kParam, QStringLiteral("IsYeri"), QStringLiteral("MERKEZ")));
    ui->cxComboBox7->setCurrentText(ini.readString(kParam, QStringLiteral("Depart"), QString()));
    ui->CheckBox1->setChecked(ini.readBool(kParam, QStringLiteral("StokDetay"), true));
    ui->CheckBox3->setChecked(ini.readBool(kParam, QStringLiteral("ParaUstu"), true));
}

QString TParamForm1::flag() const {
    return ui->Edit1->text();
}
QString TParamForm1::yaz() const {
    return ui->ComboBox1->currentText();
}
QString TParamForm1::stokBakiye() const {
    return ui->cxComboBox6->currentText();
}
QString TParamForm1::fiyatGir() const {
    return ui->ComboBox3->currentText();
}
QString TParamForm1::depo() const {
    return ui->cxComboBox1->currentText();
}
QString TParamForm1::cariKod() const {
    return ui->cxComboBox3->currentText();
}
QString TParamForm1::depart() const {
    return ui->cxComboBox7->currentText();
}
bool TParamForm1::kdvDahil() const {
    return ui->Kdv_Onay1->isChecked();
}
bool TParamForm1::paraUstu() const {
    return ui->CheckBox3->isChecked();
}
bool TParamForm1::kasaTahsil() const {
    return ui->Kasa_Check1->isChecked();
}

// Start settings replace the shown values. The controls connected to parametersChanged emit it as
// each one is set.
void TParamForm1::showStartSettings(const zsale::StartSettings &s) {
    ui->Edit1->setText(s.flag);
    ui->Kasa_Check1->setChecked(s.kasaTahsil);
    ui->Kdv_Onay1->setChecked(s.kdvDahil);
    ui->ComboBox1->setCurrentText(s.yaz);
    ui->ComboBox3->setCurrentText(s.fiyatGir);
    ui->cxComboBox1->setCurrentText(s.depo);
    ui->cxComboBox2->setCurrentText(s.kasa);
    ui->cxComboBox3->setCurrentText(s.cariKod);
    ui->cxComboBox5->setCurrentText(s.isYeri);
    ui->cxSpinEdit1->setValue(s.perFisTipi);
    ui->cxSpinEdit2->setValue(s.satFisTipi);
    ui->cxSpinEdit3->setValue(s.proFisTipi);
}
int TParamForm1::perFisTipi() const {
    return ui->cxSpinEdit1->value();
}
int TParamForm1::satFisTipi() const {
    return ui->cxSpinEdit2->value();
}
int TParamForm1::proFisTipi() const {
    return ui->cxSpinEdit3->value();
}
int TParamForm1::iadeFisTipi() const {
    return ui->cxSpinEdit4->value();
}

zsale::SaleParameters TParamForm1::parameters() const {
    zsale::SaleParameters p;
    p.flag = flag();
    // The boxes show the settings file's words; the sale works with what they mean.
    p.printAfterSale = yaz() == QStringLiteral("Evet");
    const QString stock = stokBakiye();
    // "Dur" stops and "Uyar" warns. Any other text, the default "Devam" included, continues.
    p.stock = stock == QStringLiteral("Dur")    ? zsale::StockCheck::Stop
              : stock == QStringLiteral("Uyar") ? zsale::StockCheck::Warn
                                                : zsale::StockCheck::Continue;
    p.priceEntry = fiyatGir() == QStringLiteral("Açık");
    p.depo = depo();
    p.cariKod = cariKod();
    p.depart = depart();
    p.kdvDahil = kdvDahil();
    p.changeDialog = paraUstu();
    p.perFisTipi = perFisTipi();
    p.satFisTipi = satFisTipi();
    p.proFisTipi = proFisTipi();
    p.iadeFisTipi = iadeFisTipi();
    return p;
}

bool TParamForm1::event(QEvent *e) {
    if (e->type() == QEvent::WindowActivate) {
        // An error box over the dialog reactivates it when closed; do not ask again.
        if (m_skipActivation) {
            m_skipActivation = false;
        } else {
            refillLists();
        }
    }
    return QDialog::event(e);
}

void TParamForm1::refillLists() {
    // guarded reports whether the database reads went through.
    const bool ok = guarded([this] {
        auto fill = [](QComboBox *box, const QStringList &items) {
            const QString text = box->currentText();
            box->clear();
            box->addItems(items);
            box->setCurrentText(text); // the text already in the field stays
        };
        // One warehouse read feeds both the Depo and Depart boxes.
        fill(ui->cxComboBox2, zdb::cashRegisterCodes());
        const QStringList depots = zdb::warehouseCodes();
        fill(ui->cxComboBox1, depots);
        fill(ui->cxComboBox7, depots);
        fill(ui->cxComboBox5, zdb::workplaceCodes());
    });
    m_skipActivation = !ok;
    // Called even after a failure; it catches its own DbError and shows that message instead.
    showRetailAccount();
}

void TParamForm1::Kaydet() {
    const zcore::IniFile ini = zcore::settingsFile();
    auto b = [](bool v) { return v ? QStringLiteral("1") : QStringLiteral("0"); };
    // All keys go in one call. Checkboxes are written as "1" or "0", and the spin boxes and the
    // KasaAc field as their text.
    ini.writeStrings(kParam, {{QStringLiteral("Flag"), ui->Edit1->text()},
                              {QStringLiteral("Kod"), ui->Edit2->text()},
                              {QStringLiteral("Miktar"), ui->Edit3->text()},
                              {QStringLiteral("Ondalik"), ui->Edit4->text()},
                              {QStringLiteral("Yaz"), ui->ComboBox1->currentText()},
                              {QStringLiteral("StokBakiye"), ui->cxComboBox6->currentText()},
                              {QStringLiteral("FiyatGir"), ui->ComboBox3->currentText()},
                              {QStringLiteral("Kasa"), ui->cxComboBox2->currentText()},
                              {QStringLiteral("Depo"), ui->cxComboBox1->currentText()},
                              {QStringLiteral("CariKod"), ui->cxComboBox3->currentText()},
                              {QStringLiteral("IsYeri"), ui->cxComboBox5->currentText()},
                              {QStringLiteral("Depart"), ui->cxComboBox7->currentText()},
                              {QStringLiteral("StokDetay"), b(ui->CheckBox1->isChecked())},
                              {QStringLiteral("ParaUstu"), b(ui->CheckBox3->isChecked())},
                              {QStringLiteral("Yonetici"), b(ui->CheckBox2->isChecked())},
                              {QStringLiteral("PERFISTIPI"), QString::number(ui->cxSpinEdit1->value())},
                              {QStringLiteral("SATFISTIPI"), QString::number(ui->cxSpinEdit2->value())},
                              {QStringLiteral("PROFISTIPI"), QString::number(ui->cxSpinEdit3->value())},
                              {QStringLiteral("KasaAc"), ui->cxButtonEdit1->text()}});
    // managerModeChanged follows accept and carries the Yonetici box as it was saved.
    accept();
    emit managerModeChanged(ui->CheckBox2->isChecked());
}
