/*
 * Drives the split-tender dialog over a zsale::TenderSplit, which holds the parts, checks each one
 * and reports the total, the remainder and the change; the dialog only collects input and redraws.
 * Each part enters through addOf, reached from the F-key actions, the buttons, addChosen and the
 * Enter handling in eventFilter. When a card part lacks a POS account or an account part lacks a
 * found customer, addOf records it in m_waiting. A later Enter in the POS list, or a successful
 * searchAccount, then finishes it through takeWaitingPart. After each change refresh rebuilds the
 * grid and the totals, and backToAmount returns the keys to the amount box.
 */
#include "TParcaliOdeme1.h"
#include "Centre.h"
#include "ui_TParcaliOdeme1.h"

#include "Forms.h"
#include "Messages.h"
#include "Numbers.h"
#include "Parameters.h"
#include "TCariBul1.h"

#include <QAction>
#include <QComboBox>
#include <QHeaderView>
#include <QKeyEvent>
#include <QTimer>

namespace {
// Item data of the three built-in entries of "Ödeme Türü". The shop's card kinds are stored under
// their own codes, which addChosen treats as cards.
const QString kNakit = QStringLiteral("NAKIT");
const QString kKart = QStringLiteral("KART");
const QString kCari = QStringLiteral("CARI");
} // namespace

TParcaliOdeme1::TParcaliOdeme1(QWidget *parent) : QDialog(parent), ui(new Ui::TParcaliOdeme1) {
    ui->setupUi(this);
    setObjectName(QStringLiteral("ParcaliOdeme1"));
    ui->cxGrid1->setColumnCount(5);
    ui->cxGrid1->setHorizontalHeaderLabels({QStringLiteral("Ödeme"), QStringLiteral("Pos / Cari"),
                                            QStringLiteral("Tutar"), QStringLiteral("Alınan"),
                                            QStringLiteral("Para Üstü")});
    ui->cxGrid1->horizontalHeader()->setSectionResizeMode(QHeaderView::ResizeToContents);
    ui->cxGrid1->horizontalHeader()->setSectionResizeMode(1, QHeaderView::Stretch);
    ui->cxGrid1->verticalHeader()->hide();

    // One QAction per command. The shortcut lives on the dialog, auto-repeat is off so a held key
    // does not add the same part again, and the command runs inside guarded.
    auto command = [this](const char *name, const QKeySequence &key, void (TParcaliOdeme1::*f)()) {
        auto *a = new QAction(this);
        a->setObjectName(QString::fromLatin1(name));
        a->setShortcut(key);
        a->setAutoRepeat(false);
        addAction(a);
        connect(a, &QAction::triggered, this, [this, f] { guarded([this, f] { (this->*f)(); }); });
        return a;
    };
    // Each button triggers its action, so a click and a key take the same path.
    connect(ui->RzBitBtn1, &QPushButton::clicked, command("Nakit1", Qt::Key_F2, &TParcaliOdeme1::addCash),
            &QAction::trigger);
    connect(ui->RzBitBtn2, &QPushButton::clicked, command("Kart1", Qt::Key_F3, &TParcaliOdeme1::addCard),
            &QAction::trigger);
    connect(ui->RzBitBtn3, &QPushButton::clicked, command("Cari1", Qt::Key_F4, &TParcaliOdeme1::addAccount),
            &QAction::trigger);
    connect(ui->RzBitBtn5, &QPushButton::clicked,
            command("Tamamla1", Qt::Key_F10, &TParcaliOdeme1::complete), &QAction::trigger);
    // Delete and cancel need no action of their own: Del is handled in eventFilter, and Esc is
    // handled by QDialog.
    connect(ui->RzBitBtn4, &QPushButton::clicked, this, [this] { removeSelected(); });
    connect(ui->RzBitBtn6, &QPushButton::clicked, this, &QDialog::reject);
    // The fields by their keys.
    const std::pair<const char *, QWidget *> fields[] = {
        {"OdemeTuru1", ui->cxComboBox1}, {"PosHesabi1", ui->cxLookupComboBox1}, {"CariKod1", ui->cxTextEdit1}};
    const Qt::Key fieldKeys[] = {Qt::Key_F6, Qt::Key_F7, Qt::Key_F8};
    for (int i = 0; i < 3; ++i) {
        auto *a = new QAction(this);
        a->setObjectName(QString::fromLatin1(fields[i].first));
        a->setShortcut(fieldKeys[i]);
        addAction(a);
        QWidget *w = fields[i].second;
        // On a closed list ↑ ↓ choose; Enter takes the choice.
        connect(a, &QAction::triggered, w, [w] { w->setFocus(); });
    }
    connect(ui->cxComboBox1, &QComboBox::currentIndexChanged, this, &TParcaliOdeme1::kindChosen);
    // A code typed anew is no account until it is found.
    connect(ui->cxTextEdit1, &QLineEdit::textEdited, ui->cxTextEdit2, &QLineEdit::clear);
    // Enter, ↑, ↓ and Del in these four fields are handled by eventFilter below.
    for (QWidget *w : {static_cast<QWidget *>(ui->cxCalcEdit1), static_cast<QWidget *>(ui->cxComboBox1),
                       static_cast<QWidget *>(ui->cxLookupComboBox1), static_cast<QWidget *>(ui->cxTextEdit1)}) {
        w->installEventFilter(this);
    }
}

TParcaliOdeme1::~TParcaliOdeme1() {
    delete ui;
}

void TParcaliOdeme1::prepare(double total, const QString &posCode) {
    // The split is rebuilt from the rounded total, which drops every part from an earlier showing.
    m_split = zsale::TenderSplit(zcore::roundMoney(total));
    ui->cxLookupComboBox1->clear();
    for (const zdb::PosAccount &a : zdb::posAccounts()) {
        ui->cxLookupComboBox1->addItem(a.name, a.code);
    }
    // The till's last card POS account, else the first: a card part is one key away.
    const int pos = posCode.isEmpty() ? -1 : ui->cxLookupComboBox1->findData(posCode);
    ui->cxLookupComboBox1->setCurrentIndex(pos >= 0 ? pos : (ui->cxLookupComboBox1->count() > 0 ? 0 : -1));
    // Read before the kind list is filled, because filling it emits currentIndexChanged and
    // kindChosen looks the codes up in m_cardKinds.
    m_cardKinds = zdb::activeCardKinds();
    ui->cxComboBox1->clear();
    ui->cxComboBox1->addItem(QStringLiteral("Nakit"), kNakit);
    ui->cxComboBox1->addItem(QStringLiteral("Kredi Kartı"), kKart);
    ui->cxComboBox1->addItem(QStringLiteral("Cari"), kCari);
    for (const zdb::CardKind &k : m_cardKinds) {
        ui->cxComboBox1->addItem(k.name, k.code);
    }
    // Set back to "Nakit", so a plain Enter on an amount takes cash.
    ui->cxComboBox1->setCurrentIndex(0);
    ui->cxTextEdit1->clear();
    ui->cxTextEdit2->clear();
    ui->cxCalcEdit1->clear();
    // A part left waiting from an earlier showing must not be taken into the new split.
    m_waiting.reset();
    refresh();
}

void TParcaliOdeme1::kindChosen(int index) {
    // A card kind whose POS account the shop fixed takes it; any other keeps the cashier's.
    const QString code = ui->cxComboBox1->itemData(index).toString();
    // For example, a kind whose posAccount is in the POS list moves the selection there. A
    // posAccount missing from the list leaves the selection as it was.
    for (const zdb::CardKind &k : m_cardKinds) {
        if (k.code == code && !k.posAccount.isEmpty()) {
            const int at = ui->cxLookupComboBox1->findData(k.posAccount);
            if (at >= 0) {
                ui->cxLookupComboBox1->setCurrentIndex(at);
            }
        }
    }
}

void TParcaliOdeme1::addChosen() {
    const QString code = ui->cxComboBox1->currentData().toString();
    if (code == kNakit) {
        addCash();
    } else if (code == kCari) {
        addAccount();
    } else if (code == kKart) {
        addCard();
    } else {
        // Any other code is one of the shop's card kinds and becomes a card part of that kind.
        addOf(zsale::TenderKind::Card, code);
    }
}

void TParcaliOdeme1::addOf(zsale::TenderKind kind, const QString &kartTuru) {
    // The amount: what is typed (a sum such as "20+15" too), the whole remainder when nothing is.
    const QString typed = ui->cxCalcEdit1->text().trimmed();
    // For example, with 120 left and nothing typed the part is 120, while "20+15" makes it 35.
    double amount = m_split.remaining();
    if (!typed.isEmpty() && !CalcEdit::evaluate(typed, &amount)) {
        messages().info(QStringLiteral("Tutar hesaplanamadı: '%1'").arg(typed));
        backToAmount();
        return;
    }
    // Cleared before the checks, so only a part refused below for a missing choice is left
    // waiting.
    m_waiting.reset();
    zsale::Tender t;
    t.kind = kind;
    if (kind == zsale::TenderKind::Card) {
        if (ui->cxLookupComboBox1->currentIndex() < 0) {
            messages().info(QStringLiteral("Pos Hesabı Seçilmedi. ↑ ↓ ile seçip Enter'a basın."));
            // The typed amount stays in its box, so the retry through takeWaitingPart reads the
            // same amount.
            m_waiting = std::pair{kind, kartTuru};
            ui->cxLookupComboBox1->setFocus();
            return;
        }
        t.posHesap = ui->cxLookupComboBox1->currentText();
        t.posKod = ui->cxLookupComboBox1->currentData().toString();
        // F3 passes no kind code, so kartTuru and kartAdi stay empty unless one of the shop's
        // kinds matches.
        for (const zdb::CardKind &k : m_cardKinds) {
            if (k.code == kartTuru) {
                t.kartTuru = k.code;
                t.kartAdi = k.name;
            }
        }
    } else if (kind == zsale::TenderKind::Account) {
        // The name box is filled only by searchAccount and is cleared when the code is edited, so
        // a name means the code was found.
        if (ui->cxTextEdit2->text().isEmpty()) {
            messages().info(QStringLiteral("Cari Ünvan Seçilmedi. Cari kodunu yazıp Enter ile arayın."));
            m_waiting = std::pair{kind, kartTuru};
            ui->cxTextEdit1->setFocus();
            return;
        }
        t.cariKod = ui->cxTextEdit1->text();
        t.cariUnvan = ui->cxTextEdit2->text();
    }
    // The split decides whether the part fits. An empty string means the part was taken; anything
    // else is the message to show.
    const QString refused = m_split.add(t, zcore::roundMoney(amount));
    if (!refused.isEmpty()) {
        messages().info(refused);
        backToAmount();
        return;
    }
    ui->cxCalcEdit1->clear();
    // Set back to cash, so the next Enter on an amount takes cash unless another kind is chosen.
    ui->cxComboBox1->setCurrentIndex(0);
    refresh();
    // The new part is the last row.
    ui->cxGrid1->selectRow(ui->cxGrid1->rowCount() - 1);
    backToAmount();
}

void TParcaliOdeme1::takeWaitingPart() {
    // Copied first, because addOf resets m_waiting; the copy keeps the kind and the code for the
    // call.
    if (const auto w = m_waiting) {
        addOf(w->first, w->second);
    }
}

void TParcaliOdeme1::removeSelected() {
    const int row = ui->cxGrid1->currentRow();
    // currentRow is -1 when no row is selected, and the split refuses that like any other row
    // outside its parts.
    if (!m_split.remove(row)) {
        messages().info(QStringLiteral("Silinecek ödeme seçilmedi (↑ ↓ ile seçin)."));
        backToAmount();
        return;
    }
    refresh();
    // For example, removing row 2 of 3 leaves 2 rows and selects row 1, the new last row.
    ui->cxGrid1->selectRow(std::min(row, ui->cxGrid1->rowCount() - 1));
    backToAmount();
}

void TParcaliOdeme1::complete() {
    if (!m_split.complete()) {
        messages().info(QStringLiteral("Ödenmemiş tutar var: %1 TL. Kalanı bir ödeme ile kapatın ya da Esc ile "
                                       "vazgeçin.")
                            .arg(zcore::formatMoney(m_split.remaining())));
        backToAmount();
        return;
    }
    emit completeRequested();
}

void TParcaliOdeme1::searchAccount() {
    CariBul1->searchByCode(ui->cxTextEdit1->text());
    if (CariBul1->count() != 1) {
        CariBul1->exec();
    }
    // hasCurrent covers both a single match and a choice made in the window. A cancelled window or
    // no match clears the name, so no account stays chosen.
    if (CariBul1->hasCurrent()) {
        const CariRow c = CariBul1->current();
        ui->cxTextEdit1->setText(c.kod);
        ui->cxTextEdit2->setText(c.unvan);
        backToAmount();
        // A card or account part asked for before the search is taken now.
        takeWaitingPart();
    } else {
        ui->cxTextEdit2->clear();
        messages().info(QStringLiteral("Cari hesap bulunamadı: %1").arg(ui->cxTextEdit1->text()));
        ui->cxTextEdit1->setFocus();
    }
}

void TParcaliOdeme1::refresh() {
    const QList<zsale::Tender> &ts = m_split.tenders();
    // The grid is rebuilt whole after each change, and its row count follows the split's parts.
    ui->cxGrid1->setRowCount(int(ts.size()));
    for (int r = 0; r < ts.size(); ++r) {
        const zsale::Tender &t = ts.at(r);
        const bool cash = t.kind == zsale::TenderKind::Cash;
        // The received and change cells are filled only for cash parts; card and account parts
        // leave them blank.
        const QString cells[] = {zsale::tenderName(t),
                                 t.kind == zsale::TenderKind::Account ? t.cariKod + QStringLiteral(" ") + t.cariUnvan
                                                                      : t.posHesap,
                                 zcore::formatMoney(t.amount), cash ? zcore::formatMoney(t.received) : QString(),
                                 cash ? zcore::formatMoney(t.change) : QString()};
        for (int c = 0; c < 5; ++c) {
            auto *item = new QTableWidgetItem(cells[c]);
            // Columns 2 to 4 hold money and are aligned right.
            if (c >= 2) {
                item->setTextAlignment(Qt::AlignRight | Qt::AlignVCenter);
            }
            // The table takes ownership of each item.
            ui->cxGrid1->setItem(r, c, item);
        }
    }
    ui->ToplamText->setText(zcore::formatMoney(m_split.total()));
    ui->KalanText->setText(zcore::formatMoney(m_split.remaining()));
    ui->ParaUstuText->setText(zcore::formatMoney(m_split.change()));
    // F10 is enabled only while nothing is left unpaid.
    ui->RzBitBtn5->setEnabled(m_split.complete());
}

void TParcaliOdeme1::backToAmount() {
    ui->cxCalcEdit1->setFocus();
    ui->cxCalcEdit1->selectAll();
}

bool TParcaliOdeme1::eventFilter(QObject *o, QEvent *e) {
    if (e->type() != QEvent::KeyPress) {
        return QDialog::eventFilter(o, e);
    }
    const auto *k = static_cast<QKeyEvent *>(e);
    const int key = k->key();
    const bool enter = key == Qt::Key_Return || key == Qt::Key_Enter;
    if (o == ui->cxCalcEdit1) {
        if (enter) {
            guarded([this] {
                // With nothing typed, Enter finishes once the split is complete. While an amount
                // is still unpaid, it adds the whole remainder as the chosen kind.
                if (ui->cxCalcEdit1->text().trimmed().isEmpty() && m_split.complete()) {
                    complete();
                } else {
                    addChosen();
                }
            });
            return true;
        }
        if ((key == Qt::Key_Up || key == Qt::Key_Down) && ui->cxGrid1->rowCount() > 0) {
            // For example, with no row selected (-1), ↓ selects row 0, and ↑ is clamped to row 0
            // as well.
            const int r = ui->cxGrid1->currentRow() + (key == Qt::Key_Up ? -1 : 1);
            ui->cxGrid1->selectRow(std::clamp(r, 0, ui->cxGrid1->rowCount() - 1));
            return true;
        }
        // Del deletes text as usual while the box has any. Only on an empty box does it remove the
        // selected part.
        if (key == Qt::Key_Delete && ui->cxCalcEdit1->text().isEmpty()) {
            removeSelected();
            return true;
        }
    } else if (o == ui->cxComboBox1 && enter) {
        guarded([this] { addChosen(); });
        return true;
    } else if (o == ui->cxLookupComboBox1 && enter) {
        // Enter in the POS list confirms the choice, returns to the amount and takes any card part
        // that was waiting for a POS account.
        backToAmount();
        guarded([this] { takeWaitingPart(); });
        return true;
    } else if (o == ui->cxTextEdit1 && enter) {
        guarded([this] { searchAccount(); });
        return true;
    }
    return QDialog::eventFilter(o, e);
}

void TParcaliOdeme1::showEvent(QShowEvent *e) {
    QDialog::showEvent(e);
    centreDialog(this);
    // Deferred to the event loop, so focus is set once the showing has finished.
    QTimer::singleShot(0, ui->cxCalcEdit1, [this] { backToAmount(); });
}
