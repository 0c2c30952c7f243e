// The sale screen's parked receipts ("Kasa ▸ Fiş Beklet", "Bekleyen Fişler") and its
// discount keys: F7 on the selected line, Shift+F7 on the whole receipt, each a rate or
// an amount, within the cashier's role limit or with a manager's approval.
#include "TBarkodForm1.h"
#include "ui_TBarkodForm1.h"

#include "Audit.h"
#include "Checkout.h"
#include "Discount.h"
#include "Messages.h"
#include "Numbers.h"
#include "ParkedReceipts.h"
#include "ReceiptModel.h"
#include "TBekleyenFisler1.h"

#include <QMenuBar>
#include <cmath>

using namespace zcore;

QMenu *TBarkodForm1::kasaMenu() {
    // Looked up by object name, so every caller gets the same single Kasa menu, whichever of them
    // asks first.
    if (auto *m = menuBar()->findChild<QMenu *>(QStringLiteral("Kasa1"))) {
        return m;
    }
    // After "İşlemler", visible to every cashier.
    auto *m = new QMenu(QStringLiteral("&Kasa"), menuBar());
    m->setObjectName(QStringLiteral("Kasa1"));
    const QList<QAction *> bar = menuBar()->actions();
    const qsizetype at = bar.indexOf(ui->lemler1->menuAction());
    // The menu is inserted before the entry that follows İşlemler. When İşlemler is missing or is
    // the last entry, insertMenu gets nullptr and the menu goes at the end of the bar.
    menuBar()->insertMenu(at >= 0 && at + 1 < bar.size() ? bar.at(at + 1) : nullptr, m);
    return m;
}

void TBarkodForm1::FisBeklet() {
    // checkout may be null. The status message appears only when parking actually happened.
    if (checkout && checkout->fisBeklet()) {
        ui->StatusBar1->showMessage(QStringLiteral("Fiş bekletildi; \"Bekleyen Fişler\" (Ctrl+G) ile geri alınır."),
                                    8000);
    }
    ui->Edit1->setFocus();
}

void TBarkodForm1::BekleyenFisler() {
    // Only the receipts parked on this till are listed.
    const QList<zposting::ParkedReceipt> parked = zposting::parkedReceipts(settings.tillCode);
    if (parked.isEmpty()) {
        // Focus is set before the throw, because the throw skips the focus line at the end.
        ui->Edit1->setFocus();
        throw UserError{QStringLiteral("Bu kasada bekleyen fiş yok.")};
    }
    TBekleyenFisler1 dialog(this);
    dialog.setReceipts(parked);
    // The dialog removes a row only when this returns true. That needs the user's confirmation,
    // the FisIptal right (possibly through a manager's approval) and a successful bekleyenSil. An
    // error inside guarded is handled there and leaves gone false.
    dialog.discard = [this](const zposting::ParkedReceipt &p) {
        if (!messages().confirm(QStringLiteral("Bekleyen fiş silinsin mi?\n%1 satır, %2 TL (%3)")
                                    .arg(p.satir)
                                    .arg(formatMoney(p.toplam), p.kasiyer),
                                QStringLiteral("Dikkat"))) {
            return false;
        }
        bool gone = false;
        guarded([&] {
            QString approver;
            if (!mayUse(zday::Right::FisIptal, &approver)) {
                return;
            }
            gone = checkout->bekleyenSil(p, approver);
            if (!gone) {
                messages().info(QStringLiteral("Bu fiş artık beklemiyor."));
            }
        });
        return gone;
    };
    // Timer1 is held for as long as the modal dialog is open and is started again afterwards,
    // whatever the outcome.
    Timer1->stop();
    const bool chosen = dialog.exec() == QDialog::Accepted && !dialog.chosen().isEmpty();
    Timer1->start();
    // This is read before the recall. When a sale was already on screen, the status text then says
    // that it was parked and the chosen receipt was taken back.
    const bool swapped = !sale->isEmpty();
    if (chosen && checkout->bekleyenGeriAl(dialog.chosen())) {
        ui->StatusBar1->showMessage(swapped ? QStringLiteral("Ekrandaki fiş bekletildi; seçilen fiş geri alındı.")
                                            : QStringLiteral("Bekleyen fiş geri alındı."),
                                    8000);
    }
    ui->Edit1->setFocus();
}

namespace {
// The share of `base` a discount amount is, in percent (the role limit is a rate).
double percentOf(double amount, double base) {
    // For example, 25 TL off a base of 200 TL is 12.5%. A zero or negative base gives 0 and avoids
    // a division by zero.
    return base > 0 ? amount * 100.0 / base : 0;
}
} // namespace

bool TBarkodForm1::discountAllowed(double percent, QString *approver) {
    // approver is cleared first, so it stays empty when the discount lies within the cashier's own
    // limit.
    approver->clear();
    const double limit = zday::Rights(settings.yonetici).discountLimit(sale->cashier());
    // The 1e-9 margin lets a rate that came out of a division, such as 10.0000000001 against a
    // limit of 10, count as within the limit.
    if (percent <= limit + 1e-9) {
        return true;
    }
    if (mayUse(zday::Right::IndirimLimit, approver)) {
        return true;
    }
    // In "%%1" the first % stays literal, so the message shows the percent sign before each
    // number.
    messages().info(QStringLiteral("İndirim (%%1) rolünüzün sınırını (%%2) aşıyor; yönetici onayı olmadan "
                                   "uygulanmadı.")
                        .arg(formatNumber(percent, 2), formatQuantity(limit)));
    return false;
}

void TBarkodForm1::auditDiscount(const QString &approver, const QString &before, const QString &after,
                                 const QString &note) {
    zday::AuditEntry e;
    e.till = settings.tillCode;
    e.user = sale->cashier();
    e.approver = approver;
    e.action = zday::action::Indirim;
    // The audit row refers to the receipt that is still open, by its pending number.
    e.refNo = sale->pendingNo();
    e.before = before;
    e.after = after;
    e.note = note;
    zday::audit(e);
}

void TBarkodForm1::IskontoGir() {
    // focusedRow is below zero when the receipt has no line to work on.
    const int row = focusedRow();
    if (row < 0) {
        throw UserError{QStringLiteral("Fişte satır yok: indirim yapılacak satırı önce okutunuz.")};
    }
    SaleLine line = receipt->line(row);
    // The prompt is prefilled with the current rate, such as "%10", or left empty when the line
    // has no discount. The comparison below uses the same text.
    const QString before = line.isk == 0 ? QString() : QLatin1Char('%') + formatQuantity(line.isk);
    const QString typed = messages().input(
        QStringLiteral("İndirim"),
        QStringLiteral("%1\nSatır tutarı: %2 TL\n%3\nİndirim:")
            .arg(line.aciklama, formatMoney(line.toplam), discountHint()),
        before);
    ui->Edit1->setFocus();
    if (typed.trimmed() == before) {
        return; // cancelled, or nothing changed
    }
    QString error;
    const std::optional<Discount> d = parseDiscount(typed, &error);
    if (!d) {
        throw UserError{error};
    }
    double rate = d->kind == Discount::Amount ? 0 : d->value;
    if (d->kind == Discount::Amount) {
        // Lines with a zero or negative total, such as returns, cannot take an amount, because the
        // conversion below divides by the total.
        if (line.toplam <= 0) {
            throw UserError{QStringLiteral("Tutarı olmayan ya da iade satırına tutar indirimi yapılamaz; oran "
                                           "giriniz.")};
        }
        if (d->value > line.toplam + 1e-9) {
            throw UserError{QStringLiteral("İndirim (%1 TL) satır tutarını (%2 TL) aşamaz.")
                                .arg(formatMoney(d->value), formatMoney(line.toplam))};
        }
        // An amount is kept as the rate that gives exactly that amount on this line.
        rate = d->value * 100.0 / line.toplam;
    }
    if (std::abs(rate - line.isk) < 1e-12) {
        return; // the discount the line has
    }
    QString approver;
    if (!discountAllowed(rate, &approver)) {
        return;
    }
    // Taken before the change for the audit's "before" text; iskTutar is only recomputed by
    // ToplamHesapla.
    const double oldAmount = line.iskTutar;
    line.isk = rate;
    receipt->setLine(row, line);
    ToplamHesapla();
    // Read after ToplamHesapla, so iskTutar is the amount the new rate actually gave.
    const SaleLine &now = receipt->line(row);
    auditDiscount(approver,
                  before.isEmpty() ? QStringLiteral("yok")
                                   : QStringLiteral("%1 (%2 TL)").arg(before, formatMoney(oldAmount)),
                  d->isNone() ? QStringLiteral("yok")
                              : QStringLiteral("%1 (%2 TL)").arg(d->text(), formatMoney(now.iskTutar)),
                  line.kod);
    // Reselects the edited row in the same column. qMax turns an invalid index's column of -1 into
    // 0.
    ui->cxGrid1TableView1->setCurrentIndex(receipt->index(row, qMax(0, ui->cxGrid1TableView1->currentIndex().column())));
}

void TBarkodForm1::FisIndirimGir() {
    if (sale->isEmpty()) {
        throw UserError{QStringLiteral("Fişte satır yok: fiş indirimi için önce ürün okutunuz.")};
    }
    // Totals are recomputed first, so the base shown and checked is current.
    ToplamHesapla();
    const Totals &t = sale->totals();
    // What the receipt discount applies to: the lines after their own discounts and the
    // campaign.
    const double base = roundMoney(t.araToplam - t.iskontoToplam - t.kampanya);
    const Discount old = sale->receiptDiscount();
    const QString before = old.text();
    const QString typed = messages().input(
        QStringLiteral("Fiş İndirimi"),
        QStringLiteral("İndirimden önce fiş tutarı: %1 TL\n%2\nFiş indirimi:").arg(formatMoney(base), discountHint()),
        before);
    ui->Edit1->setFocus();
    if (typed.trimmed() == before) {
        return;
    }
    QString error;
    const std::optional<Discount> d = parseDiscount(typed, &error);
    if (!d) {
        throw UserError{error};
    }
    // Removing the discount (none) is still allowed when the base is zero or below; only a new
    // discount is refused.
    if (!d->isNone() && base <= 0) {
        throw UserError{QStringLiteral("Fiş tutarı sıfır ya da eksi: fiş indirimi yapılamaz.")};
    }
    if (d->kind == Discount::Amount && d->value > base + 1e-9) {
        throw UserError{QStringLiteral("İndirim (%1 TL) fiş tutarını (%2 TL) aşamaz.")
                            .arg(formatMoney(d->value), formatMoney(base))};
    }
    if (*d == old) {
        return; // the discount the receipt has
    }
    // An amount is judged against the role limit as its share of the base: 34 TL off a base of 170
    // TL counts as 20%.
    const double percent = d->kind == Discount::Rate ? d->value : percentOf(d->value, base);
    QString approver;
    if (!discountAllowed(percent, &approver)) {
        return;
    }
    // Saved before setReceiptDiscount and the recomputation overwrite the totals.
    const double oldAmount = t.fisIndirim;
    sale->setReceiptDiscount(*d);
    ToplamHesapla();
    auditDiscount(approver,
                  old.isNone() ? QStringLiteral("yok") : QStringLiteral("%1 (%2 TL)").arg(before, formatMoney(oldAmount)),
                  d->isNone() ? QStringLiteral("yok")
                              : QStringLiteral("%1 (%2 TL)").arg(d->text(), formatMoney(sale->totals().fisIndirim)),
                  QStringLiteral("Fiş indirimi"));
}
