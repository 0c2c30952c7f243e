// The sale screen of the main window: barcode entry, totals, keypad and line editing.
#include "TBarkodForm1.h"
#include "ui_TBarkodForm1.h"

#include "AmountWords.h"
#include "ApprovalDialog.h"
#include "Audit.h"
#include "BarcodeEntry.h"
#include "Checkout.h"
#include "Forms.h"
#include "Keypad.h"
#include "Messages.h"
#include "Numbers.h"
#include "ReceiptModel.h"
#include "SaleLimits.h"
#include "SaleModel.h"
#include "TBulForm1.h"
#include "TFiyatDegis1.h"
#include "TFiyatGir1.h"
#include "TKamForm1.h"
#include "TParamForm1.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTimer>

using namespace zcore;

namespace {
void resetEntry(Ui::TBarkodForm1 *ui) {
    ui->Edit1->clear();
    ui->Edit2->setText(QStringLiteral("1"));
}
} // namespace

int TBarkodForm1::focusedRow() const {
    const QModelIndex i = ui->cxGrid1TableView1->currentIndex();
    return i.isValid() && i.row() < receipt->rowCount() ? i.row() : -1;
}

double TBarkodForm1::quantityBoxValue() const {
    bool ok = false;
    const double q = parseQuantity(ui->Edit2->text(), &ok);
    if (!ok) {
        throw UserError{QStringLiteral("Miktar geçerli bir sayı değil: '%1'").arg(ui->Edit2->text())};
    }
    if (const QString problem = quantityProblem(q, ui->Edit2->text()); !problem.isEmpty()) {
        throw UserError{problem};
    }
    return q;
}

namespace {
// A quantity beyond the limits that the entry wants to put into the quantity box is
// refused before it gets there (a text that is no number is refused when it is used).
void checkQuantityText(const QString &text) {
    bool ok = false;
    const double q = parseQuantity(text, &ok);
    if (!ok) {
        return;
    }
    if (const QString problem = quantityProblem(q, text); !problem.isEmpty()) {
        throw UserError{problem};
    }
}

void checkPrice(double price, const QString &shown) {
    if (const QString problem = priceProblem(price, shown); !problem.isEmpty()) {
        throw UserError{problem};
    }
}
} // namespace

void TBarkodForm1::ToplamHesapla() {
    sale->setCampaignTerms(KamForm1 ? KamForm1->campaign() : Campaign{});
    sale->recompute();
    const QList<SaleLine> &lines = sale->lines();
    if (!lines.isEmpty()) {
        const int col = qMax(0, ui->cxGrid1TableView1->currentIndex().column());
        ui->cxGrid1TableView1->setCurrentIndex(receipt->index(int(lines.size()) - 1, col));
    }
    ui->cxCurrencyEdit1->setText(formatMoney(totals.araToplam));
    ui->cxCurrencyEdit2->setText(formatMoney(totals.kdvToplam));
    ui->cxCurrencyEdit5->setText(formatMoney(totals.genelToplam));
    ui->cxCurrencyEdit3->setText(formatMoney(totals.iskontoToplam + totals.fisIndirim));
    ui->StaticText1->setText(formatMoney(totals.genelToplam) + QLatin1Char(' '));
    setPanelText(9, tutarYaziOf(totals.genelToplam));
    QString footer = QStringLiteral("Satır: %1    Miktar: %2    Toplam: %3 TL")
                         .arg(lines.size())
                         .arg(formatNumber(receipt->sumMiktar(), 3), formatMoney(receipt->sumToplam()));
    if (!sale->receiptDiscount().isNone()) {
        footer += QStringLiteral("    Fiş İndirimi: %1 (%2 TL)")
                      .arg(sale->receiptDiscount().text(), formatMoney(totals.fisIndirim));
    }
    ui->GridFooter->setText(footer);
    resetEntry(ui);
    ui->RzBitBtn9->setEnabled(true);
}

void TBarkodForm1::playNotFoundSound() {
    const QString wav = QDir::current().absoluteFilePath(QStringLiteral("urunbulunamadi.wav"));
    if (QFile::exists(wav)) {
        // Without waiting; with no player or no sound device nothing is heard.
        QProcess::startDetached(QStringLiteral("aplay"), {QStringLiteral("-q"), wav});
    }
}

void TBarkodForm1::fillPriceDialog(const zdb::ProductRow &p) {
    bool ok = false;
    const double q = parseQuantity(ui->Edit2->text(), &ok);
    FiyatGir1->showProduct(p, ok ? q : 1);
}

void TBarkodForm1::BarkodGir() {
    const QString entry = ui->Edit1->text();
    if (entry.trimmed().isEmpty()) {
        return;
    }
    // 1. The warehouse, live from the parameters.
    const zsale::SaleParameters &param = sale->parameters();
    const QString depo = param.depo;
    // 2.–5. Quantity prefix, weighed barcode, bare quantity.
    const EntryParse e = parseEntry(entry, ui->Edit2->text(), param.flag, settings.kod,
                                    settings.miktar, settings.ondalik);
    if (!e.error.isEmpty()) {
        ui->Edit1->clear();
        throw UserError{e.error};
    }
    if (e.kind == EntryParse::Empty) {
        ui->Edit1->clear();
        return;
    }
    if (e.quantityChanged) {
        try {
            checkQuantityText(e.quantityText);
        } catch (const UserError &) {
            ui->Edit1->clear();
            throw;
        }
    }
    if (e.kind == EntryParse::BareQuantity) {
        ui->Edit2->setText(e.quantityText);
        ui->Edit1->clear();
        return;
    }
    if (e.quantityChanged) {
        ui->Edit2->setText(e.quantityText);
    }
    // 6. The quantity must be a number, within the limits, before anything is looked up;
    // a refused one leaves the barcode box empty for the next scan.
    double q = 0;
    try {
        q = quantityBoxValue();
    } catch (const UserError &) {
        ui->Edit1->clear();
        throw;
    }
    FiyatGir1->setQuantity(q);
    // 7. The product query.
    const QString x = e.lookup;
    const QList<zdb::ProductRow> rows = zdb::lookupProducts(depo, x);
    // "Fiyat" and "Düzenle" follow the result of this lookup: after one that found
    // nothing they show and use no product, not the one looked up before.
    lastProduct = rows.isEmpty() ? zdb::ProductRow{} : rows.first();
    ui->DBText1->setText(rows.isEmpty() ? QString() : formatMoney(lastProduct.fiyat1));
    // 8. Several products: let the cashier choose.
    if (rows.size() >= 2) {
        if (auto *search = BulForm1->findChild<QLineEdit *>(QStringLiteral("Edit1"))) {
            search->setText(x);
        }
        BulForm1->exec();
        afterSearch();
        return;
    }
    // 9. None.
    if (rows.isEmpty()) {
        playNotFoundSound();
        resetEntry(ui);
        // Large, and naming what was scanned: the cashier sees from a step away which
        // entry failed.
        const QString shown = x.size() > 40 ? x.left(40) + QStringLiteral("…") : x;
        messages().alert(shown + QStringLiteral(": Ürün Tanımlı Değil!"));
        return;
    }
    // 10. One product.
    const zdb::ProductRow &p = rows.first();
    const bool fiyatGir = param.priceEntry;
    // 11. Stock check.
    if (p.miktar < 1) {
        const zsale::StockCheck mode = param.stock;
        if (mode == zsale::StockCheck::Warn) {
            messages().info(p.kod + QStringLiteral(" Ürün Stokda Yok! "));
        } else if (mode == zsale::StockCheck::Stop) {
            messages().info(p.kod + QStringLiteral(" Ürün Stokda Yok!\nSatış Yapılamaz! "));
            if (p.fiyat1 == 0 && fiyatGir) {
                fillPriceDialog(p); // for information only
                FiyatGir1->exec();
            }
            resetEntry(ui);
            return;
        }
    }
    // 12. A product without price: ask for one.
    double price = p.fiyat1;
    if (p.fiyat1 == 0 && !fiyatGir) {
        // A line without a price would vanish at the next recomputation without a word.
        resetEntry(ui);
        messages().alert(p.kod + QLatin1Char(' ') + p.aciklama +
                         QStringLiteral(": Satış Fiyatı Tanımlı Değil! Ürün fişe eklenmedi."));
        return;
    }
    const bool priceAsked = p.fiyat1 == 0 && fiyatGir;
    if (priceAsked) {
        fillPriceDialog(p);
        FiyatGir1->exec();
        // However the dialog was closed, its quantity and price are taken.
        ui->Edit2->setText(formatQuantity(FiyatGir1->quantity()));
        bool ok = false;
        price = FiyatGir1->price(&ok);
        if (!ok) {
            resetEntry(ui);
            throw UserError{notANumberMessage(FiyatGir1->priceText())};
        }
        if (const QString problem = priceProblem(price, FiyatGir1->priceText()); !problem.isEmpty()) {
            resetEntry(ui);
            throw UserError{problem};
        }
    }
    // A product sold by weight, from a quick key, the search or its code typed: the
    // weight is asked unless a quantity was given (label barcode, "0,750*", the keypad).
    if (!priceAsked && !e.quantityChanged && ui->Edit2->text() == QStringLiteral("1") && soldByWeight(p.birim) &&
        !askWeight(p)) {
        resetEntry(ui);
        return;
    }
    // 13. The line.
    receipt->append(yeniSatir(p.kod, p.aciklama, p.birim, p.kdv, price, quantityBoxValue(), p.katSayi));
    // 14.–15.
    ToplamHesapla();
    resetEntry(ui);
}

void TBarkodForm1::MiktarGir(const QString &caption, Qt::MouseButton button) {
    ui->Edit2->setText(miktarGir(ui->Edit2->text(), caption, button == Qt::LeftButton));
    ui->Edit1->setFocus();
}

void TBarkodForm1::suiButton12Click() {
    ui->Edit2->setText(QStringLiteral("1"));
}

namespace {
// A line as the audit trail shows it: "2 x 12,50 = 25,00".
QString lineAuditText(const SaleLine &l) {
    return QStringLiteral("%1 x %2 = %3")
        .arg(formatQuantity(l.miktar), formatMoney(l.fiyat), formatMoney(l.toplam));
}
} // namespace

bool TBarkodForm1::voidLine(const SaleLine &line, const QString &how, const SaleLine *after) {
    // A scanned line taken back is the cashier's right or a manager's approval, and is on
    // the audit trail before it leaves the receipt.
    QString approver;
    if (!mayUse(zday::Right::SatirSil, &approver)) {
        return false;
    }
    zday::AuditEntry e = sale->auditEntry(zday::action::SatirSil, approver);
    e.before = lineAuditText(line);
    if (after != nullptr) {
        e.after = lineAuditText(*after);
    }
    e.note = how + line.kod + QLatin1Char(' ') + line.aciklama;
    zday::auditedWrite({e});
    return true;
}

bool TBarkodForm1::gridEditAllowed(const SaleLine &before, const SaleLine &after) {
    // A cell edited in the grid is a price change, a partial void or a discount, like F8,
    // F6 and F7. No manager can be asked from inside the cell editor, so the edit goes
    // through only when the cashier's own role allows it; otherwise the command's key
    // asks for the approval. What goes through is on the audit trail.
    const double limit = zday::Rights(settings.yonetici).discountLimit(sale->cashier());
    struct Check {
        bool needed;
        zday::Right right;
        const char *key;
    };
    const Check checks[] = {
        {after.fiyat != before.fiyat, zday::Right::FiyatDegistir, "F8"},
        {after.miktar < before.miktar, zday::Right::SatirSil, "F6"},
        {after.isk > before.isk && after.isk > limit + 1e-9, zday::Right::IndirimLimit, "F7"},
    };
    for (const Check &c : checks) {
        if (c.needed && !holds(c.right)) {
            messages().info(QStringLiteral("Bu değişiklik yetkinizde değil: %1.\n%2 tuşuyla yönetici onayı alarak "
                                           "yapabilirsiniz.")
                                .arg(QString::fromUtf8(zday::rightInfo(c.right).name), QLatin1String(c.key)));
            return false;
        }
    }
    QList<zday::AuditEntry> rows;
    const QString note = before.kod + QLatin1Char(' ') + before.aciklama + QStringLiteral(" (tabloda)");
    auto row = [&](const QString &action, const QString &from, const QString &to) {
        zday::AuditEntry e = sale->auditEntry(action);
        e.before = from;
        e.after = to;
        e.note = note;
        rows << e;
    };
    if (after.fiyat != before.fiyat) {
        row(zday::action::FiyatDegistir, formatMoney(before.fiyat), formatMoney(after.fiyat));
    }
    if (after.miktar < before.miktar) {
        row(zday::action::SatirSil, lineAuditText(before), lineAuditText(after));
    }
    if (after.isk != before.isk) {
        row(zday::action::Indirim, QLatin1Char('%') + formatQuantity(before.isk),
            QLatin1Char('%') + formatQuantity(after.isk));
    }
    return rows.isEmpty() || guarded([&rows] { zday::auditedWrite(rows); });
}

void TBarkodForm1::SatrSil(bool focusBarcode) {
    const int row = focusedRow();
    if (row >= 0) {
        guarded([this, row] {
            if (voidLine(receipt->line(row), QString())) {
                receipt->removeRows(row, 1);
                ToplamHesapla();
            }
        });
    }
    if (focusBarcode) {
        ui->Edit1->setFocus();
    }
}

void TBarkodForm1::RzBitBtn9Click() {
    if (receipt->rowCount() == 0 || !ui->RzBitBtn9->isEnabled()) {
        return;
    }
    const SaleLine last = receipt->lines().last();
    if (!voidLine(last, QStringLiteral("Son İptal: "))) {
        ui->Edit1->setFocus();
        return;
    }
    receipt->append(sonIptalSatiri(last));
    ui->Edit1->setFocus();
    ToplamHesapla();
    ui->RzBitBtn9->setEnabled(false);
}

void TBarkodForm1::Duzenle1() {
    const int row = focusedRow();
    if (row < 0) {
        return;
    }
    SaleLine line = receipt->line(row);
    FiyatGir1->setWindowTitle(line.aciklama);
    const bool withDialog = lastProduct.fiyat1 > 0 && sale->parameters().priceEntry;
    double price = line.fiyat;
    if (withDialog) {
        FiyatGir1->showLine(line);
        FiyatGir1->exec();
        price = FiyatGir1->checkedPrice();
        checkPrice(price, FiyatGir1->priceText());
        line.fiyat = price;
        receipt->setLine(row, line);
        ui->Edit2->setText(FiyatGir1->lineQuantityText());
    } else {
        FiyatGir1->setPrice(line.fiyat);
    }
    satirGuncelle(line, price, quantityBoxValue());
    receipt->setLine(row, line);
    ui->Edit1->setFocus();
    ToplamHesapla();
}

void TBarkodForm1::FiyatDeitir2Click() {
    const int row = focusedRow();
    QString approver;
    if (sale->parameters().priceEntry && row >= 0 && mayUse(zday::Right::FiyatDegistir, &approver)) {
        SaleLine line = receipt->line(row);
        const double before = line.fiyat;
        FiyatDegis1->showLine(line);
        zday::AuditEntry e = sale->auditEntry(zday::action::FiyatDegistir, approver);
        e.before = formatMoney(before);
        e.note = line.kod;
        // "Değiştir" writes the row with the ERP's price, in its transaction.
        FiyatDegis1->setAuditEntry(e);
        FiyatDegis1->exec();
        FiyatDegis1->setAuditEntry({});
        const double price = FiyatDegis1->checkedPrice();
        checkPrice(price, FiyatDegis1->priceText());
        if (!FiyatDegis1->stored() && price != before) {
            // Closed without storing, the dialog's price still goes on the line: on the
            // receipt only, and on the trail as such.
            e.after = formatMoney(price);
            e.note = line.kod + QStringLiteral(" (yalnız fişte)");
            zday::auditedWrite({e});
        }
        line.fiyat = price;
        receipt->setLine(row, line);
        ui->Edit2->setText(FiyatDegis1->quantityText());
        satirGuncelle(line, price, quantityBoxValue());
        receipt->setLine(row, line);
    }
    ui->Edit1->setFocus();
    ToplamHesapla();
}

void TBarkodForm1::Vazgec() {
    auto resetScreen = [this] {
        if (KamForm1) {
            KamForm1->first();
            sale->selectCampaign(KamForm1->currentRow(), KamForm1->campaign());
        }
        ui->Edit2->setText(QStringLiteral("1"));
        ui->Edit1->setFocus();
        sale->clearPending();
        sale->setDocumentMode(zsale::DocumentMode::Fis);
    };
    resetScreen();
    // A cancelled sale's note, POS account and document details go with it.
    if (checkout) {
        checkout->forgetSaleChoices();
    }
    if (receipt->rowCount() > 0) {
        receipt->clear();
        resetScreen();
        guarded([this] { ToplamHesapla(); });
    }
}

void TBarkodForm1::UrunListeAc() {
    BulForm1->exec();
    afterSearch();
}

void TBarkodForm1::afterSearch() {
    // A product chosen in the search is entered through the barcode box once the window
    // has closed; any other way out leaves the box empty for the next scan.
    if (BulForm1->result() != QDialog::Accepted) {
        ui->Edit1->clear();
    }
    ui->Edit1->setFocus();
}

bool TBarkodForm1::cancelReceipt() {
    if (receipt->rowCount() == 0) {
        return true;
    }
    if (!fisIptalOnay()) {
        return false;
    }
    bool allowed = false;
    guarded([this, &allowed] {
        QString approver;
        if (!mayUse(zday::Right::FisIptal, &approver)) {
            return;
        }
        zday::AuditEntry e = sale->auditEntry(zday::action::FisIptal, approver);
        e.before = sale->auditSummary();
        zday::auditedWrite({e});
        allowed = true;
    });
    return allowed;
}

bool TBarkodForm1::fisIptalOnay() {
    if (receipt->rowCount() == 0) {
        return true;
    }
    return messages().confirm(QStringLiteral("Fiş iptal edilsin mi?"), QStringLiteral("Dikkat"));
}

void TBarkodForm1::campaignListClosed() {
    Timer1->start();
    guarded([this] { ToplamHesapla(); });
}

void TBarkodForm1::campaignChosen(int row) {
    if (KamForm1) {
        KamForm1->setCurrentRow(row);
        sale->selectCampaign(row, KamForm1->campaign());
    }
}

void TBarkodForm1::enterChosenProduct(const QString &entry) {
    if (ui->PageControl1->currentWidget() != ui->TabSheet1) {
        return;
    }
    ui->Edit1->setText(entry);
    // The barcode entry may open the search again (several matches), so it runs once
    // the search's modal loop has ended.
    QTimer::singleShot(0, this, [this] { guarded([this] { BarkodGir(); }); });
}
