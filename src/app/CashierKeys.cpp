// The cashier's keyboard: every command of the sale screen from the keys while the barcode
// box keeps the focus for the scanner, and the change display after a cash sale.
#include "TBarkodForm1.h"
#include "ui_TBarkodForm1.h"

#include "TenderPanel.h"
#include "Keypad.h"
#include "Messages.h"
#include "Numbers.h"
#include "ReceiptModel.h"

#include <QAbstractItemView>
#include <QKeyEvent>
#include <QMenu>
#include <QTimer>
#include <cmath>

using namespace zcore;

namespace {
QAction *menuCommand(QMenu *menu, QWidget *window, const char *name, const QString &text,
                     const QKeySequence &key) {
    auto *a = new QAction(text, window);
    a->setObjectName(QString::fromLatin1(name));
    a->setShortcut(key);
    a->setShortcutContext(Qt::WindowShortcut);
    // A key held down must not repeat a command that asks or changes a line.
    a->setAutoRepeat(false);
    menu->addAction(a);
    window->addAction(a);
    return a;
}
} // namespace

void TBarkodForm1::buildTenderPanel() {
    m_tenderPanel = new TenderPanel(ui->Label5->font(), ui->StaticText1, ui->SaleArea);
    ui->gridColumn->insertWidget(0, m_tenderPanel);
    m_tenderPanel->hide();
    // Until the next scan: the first line of the next receipt takes it away.
    connect(receipt, &QAbstractItemModel::rowsInserted, this, &TBarkodForm1::hideTender);
}

void TBarkodForm1::showTender(double alinan, double paraUstu) {
    m_tenderPanel->showTender(alinan, paraUstu);
}

void TBarkodForm1::hideTender() {
    m_tenderPanel->hide();
}

bool TBarkodForm1::tenderShown() const {
    return m_tenderPanel && !m_tenderPanel->isHidden();
}

void TBarkodForm1::buildKeyboardCommands() {
    // Menus by Alt and a letter; a letter no other menu of the bar takes.
    ui->Ayarlar1->setTitle(QStringLiteral("&Ayarlar"));
    ui->lemler1->setTitle(QStringLiteral("İş&lemler"));
    ui->Rapor1->setTitle(QStringLiteral("&Rapor"));
    ui->Tular1->setTitle(QStringLiteral("&Tuşlar"));
    ui->Yardm1->setTitle(QStringLiteral("&Yardım"));
    ui->k1->setText(QStringLiteral("Çı&kış"));
    // The fields beside the receipt by Alt and the underlined letter of their label.
    ui->Label6->setText(QStringLiteral("Açıkla&ma"));
    ui->Label6->setBuddy(ui->cxMRUEdit1);
    ui->Label10->setText(QStringLiteral("Kampa&nya"));
    ui->Label10->setBuddy(ui->DBLookupComboBox2);
    ui->Label11->setText(QStringLiteral("M&iktar"));
    ui->Label11->setBuddy(ui->Edit2);

    // Price change and exchange act wherever the focus is on the sale screen, as the
    // other F-keys do: the barcode box keeps the focus between scans.
    for (const char *name : {"FiyatDeitir2", "Deiim1"}) {
        if (QAction *a = PopupMenu1->findChild<QAction *>(QString::fromLatin1(name))) {
            a->setShortcutContext(Qt::WindowShortcut);
            a->setAutoRepeat(false);
            addAction(a);
        }
    }
    ui->Vazge1->setAutoRepeat(false);
    QMenu *keys = ui->Tular1;
    keys->addSeparator();
    connect(menuCommand(keys, this, "SatirSil2", QStringLiteral("Satır Sil"), QKeySequence(Qt::Key_Delete)),
            &QAction::triggered, this, [this] { SatrSil(true); });
    connect(menuCommand(keys, this, "SonIptal1", QStringLiteral("Son İptal"), QKeySequence(Qt::CTRL | Qt::Key_Z)),
            &QAction::triggered, this, [this] { guarded([this] { SonIptalKey(); }); });
    connect(menuCommand(keys, this, "Miktar1", QStringLiteral("Miktar"), QKeySequence(Qt::Key_F6)),
            &QAction::triggered, this, [this] { guarded([this] { MiktarDegistir(); }); });
    connect(menuCommand(keys, this, "Indirim1", QStringLiteral("İndirim"), QKeySequence(Qt::Key_F7)),
            &QAction::triggered, this, [this] { guarded([this] { IskontoGir(); }); });
    connect(menuCommand(keys, this, "FisIndirim1", QStringLiteral("Fiş İndirimi"),
                        QKeySequence(Qt::SHIFT | Qt::Key_F7)),
            &QAction::triggered, this, [this] { guarded([this] { FisIndirimGir(); }); });
    for (const char *name : {"FiyatDeitir2", "Deiim1"}) {
        if (QAction *a = PopupMenu1->findChild<QAction *>(QString::fromLatin1(name))) {
            keys->addAction(a);
        }
    }
    connect(menuCommand(keys, this, "UrunAra1", QStringLiteral("Ürün Ara"), QKeySequence(Qt::Key_F9)),
            &QAction::triggered, this, &TBarkodForm1::UrunListeAc);
    // Parked receipts, in the till's own menu.
    QMenu *kasa = kasaMenu();
    connect(menuCommand(kasa, this, "FisBeklet1", QStringLiteral("Fiş Beklet"), QKeySequence(Qt::CTRL | Qt::Key_B)),
            &QAction::triggered, this, [this] { guarded([this] { FisBeklet(); }); });
    connect(menuCommand(kasa, this, "BekleyenFisler1", QStringLiteral("Bekleyen Fişler"),
                        QKeySequence(Qt::CTRL | Qt::Key_G)),
            &QAction::triggered, this, [this] { guarded([this] { BekleyenFisler(); }); });
    QAction *help = menuCommand(ui->Yardm1, this, "TusListesi1", QStringLiteral("Tuş Listesi"),
                                QKeySequence(Qt::Key_F1));
    ui->Yardm1->insertAction(ui->Hakknda1, help);
    connect(help, &QAction::triggered, this, &TBarkodForm1::TusListesi);

    // The keys on the buttons' captions.
    ui->RzBitBtn11->setText(QStringLiteral("Sil\nDel"));
    ui->RzBitBtn9->setText(QStringLiteral("Son İptal\nCtrl+Z"));
    ui->SpeedButton3->setText(QStringLiteral("Ara F9"));

    ui->Edit1->installEventFilter(this);
    // The line just added is in sight once its row has grown to hold a wrapped name.
    connect(receipt, &QAbstractItemModel::rowsInserted, this, [this] {
        QTimer::singleShot(0, this, [this] { ui->cxGrid1TableView1->scrollTo(ui->cxGrid1TableView1->currentIndex()); });
    });
}

bool TBarkodForm1::barcodeKey(QKeyEvent *k) {
    const int key = k->key();
    const Qt::KeyboardModifiers mods = k->modifiers() & ~Qt::KeypadModifier;
    if (mods == Qt::NoModifier) {
        switch (key) {
        case Qt::Key_Up:
            moveSelection(-1);
            return true;
        case Qt::Key_Down:
            moveSelection(1);
            return true;
        case Qt::Key_PageUp:
            moveSelection(-10);
            return true;
        case Qt::Key_PageDown:
            moveSelection(10);
            return true;
        case Qt::Key_Delete:
            // While something is typed, Delete edits it; on an empty box it deletes the line.
            if (ui->Edit1->text().isEmpty()) {
                SatrSil(true);
                return true;
            }
            return false;
        default:
            return false;
        }
    }
    if (mods == Qt::ControlModifier && key == Qt::Key_Z) {
        guarded([this] { SonIptalKey(); });
        return true;
    }
    // The line editor keeps Ctrl and a letter for its own editing keys on some platforms:
    // the till's commands on such keys are taken here first.
    if (mods == Qt::ControlModifier && key == Qt::Key_B) {
        guarded([this] { FisBeklet(); });
        return true;
    }
    if (mods == Qt::ControlModifier && key == Qt::Key_G) {
        guarded([this] { BekleyenFisler(); });
        return true;
    }
    return false;
}

void TBarkodForm1::moveSelection(int delta) {
    const int rows = receipt->rowCount();
    if (rows == 0) {
        return;
    }
    QAbstractItemView *v = ui->cxGrid1TableView1;
    const int from = focusedRow() < 0 ? rows - 1 : focusedRow();
    const int row = qBound(0, from + delta, rows - 1);
    const int col = qMax(0, v->currentIndex().column());
    v->setCurrentIndex(receipt->index(row, col));
    v->scrollTo(receipt->index(row, col));
}

void TBarkodForm1::SonIptalKey() {
    if (receipt->rowCount() > 0 && !ui->RzBitBtn9->isEnabled()) {
        throw UserError{QStringLiteral("Son İptal bir kez yapılabilir: önce yeni bir ürün okutunuz.")};
    }
    RzBitBtn9Click();
}

namespace {
// A number typed into a line's box: Turkish form, the allowed range, at most `decimals`.
double askedNumber(const QString &text, double min, double max, const QString &what) {
    bool ok = false;
    const double v = parseQuantity(text.trimmed(), &ok);
    if (!ok || !std::isfinite(v) || v < min || v > max) {
        throw UserError{QStringLiteral("%1 geçerli değil: '%2' (%3 ile %4 arası bir sayı giriniz)")
                            .arg(what, text.trimmed(), formatQuantity(min), formatQuantity(max))};
    }
    return v;
}
} // namespace

void TBarkodForm1::MiktarDegistir() {
    const int row = focusedRow();
    if (row < 0) {
        throw UserError{QStringLiteral("Fişte satır yok: miktarı değiştirilecek satırı önce okutunuz.")};
    }
    SaleLine line = receipt->line(row);
    const QString before = formatQuantity(line.miktar);
    const QString typed =
        messages().input(QStringLiteral("Miktar"), line.aciklama + QStringLiteral("\nYeni miktar (") + line.birim +
                                                       QStringLiteral("):"),
                         before);
    ui->Edit1->setFocus();
    if (typed.trimmed().isEmpty() || typed.trimmed() == before) {
        return; // cancelled, or nothing changed
    }
    const double q = askedNumber(typed, 0.001, 99999, QStringLiteral("Miktar"));
    const SaleLine was = line;
    satirGuncelle(line, line.fiyat, q);
    // Fewer than were scanned is a partial void: the same right as deleting the line.
    if (q < was.miktar && !voidLine(was, QStringLiteral("F6 "), &line)) {
        return;
    }
    receipt->setLine(row, line);
    ToplamHesapla();
    ui->cxGrid1TableView1->setCurrentIndex(receipt->index(row, qMax(0, ui->cxGrid1TableView1->currentIndex().column())));
}

void TBarkodForm1::TusListesi() {
    messages().info(keyMapText(), QStringLiteral("Tuş Listesi"));
    ui->Edit1->setFocus();
}

bool TBarkodForm1::soldByWeight(const QString &birim) {
    const QString b = birim.trimmed().toUpper();
    return b == QStringLiteral("KG") || b == QStringLiteral("KİLOGRAM") || b == QStringLiteral("KILOGRAM");
}

bool TBarkodForm1::askWeight(const zdb::ProductRow &p) {
    const QString typed = messages().input(QStringLiteral("Tartı"),
                                           p.aciklama + QStringLiteral("\nAğırlık (kg, örnek 0,750):"), QString());
    ui->Edit1->setFocus();
    if (typed.trimmed().isEmpty()) {
        return false; // no weight, no line
    }
    // A refused weight leaves the boxes ready for the next scan.
    ui->Edit1->clear();
    const double kg = askedNumber(typed, 0.001, 999.999, QStringLiteral("Ağırlık"));
    if (std::abs(kg * 1000 - std::round(kg * 1000)) > 1e-6) {
        throw UserError{QStringLiteral("Ağırlık en çok üç ondalıkla girilir (gram): '%1'").arg(typed.trimmed())};
    }
    ui->Edit2->setText(formatQuantity(kg));
    return true;
}
