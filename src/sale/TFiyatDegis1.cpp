/*
 * Runs the price-change dialog for one receipt line. showLine fills the read-only fields,
 * showEvent clears the stored flag and centres the window, and the OK button or Return in the
 * price box checks the price and writes it, with an optional audit row, in one auditedWrite call.
 * Only a write that gets through sets m_stored and accepts; a failure leaves the dialog open with
 * the price box focused. Callers read the price and quantity texts afterwards, whichever way the
 * dialog closed.
 */
#include "TFiyatDegis1.h"
#include "ui_TFiyatDegis1.h"

#include "Messages.h"
#include "Numbers.h"
#include "Products.h"
#include "SaleLimits.h"

#include <QScreen>

TFiyatDegis1::TFiyatDegis1(QWidget *parent) : QDialog(parent), ui(new Ui::TFiyatDegis1) {
    ui->setupUi(this);
    setWindowFlags(Qt::Dialog | Qt::WindowTitleHint | Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint);
    // The layout's own size wins where it is larger than 358 by 261; the window cannot be resized
    // after that.
    setFixedSize(sizeHint().expandedTo(QSize(358, 261)));
    connect(ui->cxCurrencyEdit1, &QLineEdit::returnPressed, this, &TFiyatDegis1::RzDialogButtons1ClickOk);
    connect(ui->RzDialogButtons1, &QPushButton::clicked, this, &TFiyatDegis1::RzDialogButtons1ClickOk);
    // A result picked in the calculator lands as text in the price box, so OK reads and checks it
    // like typed text.
    connect(ui->cxCalcEdit1, &CalcEdit::valueChanged, this,
            [this] { ui->cxCurrencyEdit1->setText(ui->cxCalcEdit1->text()); });
}

TFiyatDegis1::~TFiyatDegis1() {
    delete ui;
}

void TFiyatDegis1::RzDialogButtons1ClickOk() {
    const bool ok = guarded([this] {
        // checkedValue throws UserError for a price that is not a number; that aborts the lambda
        // before anything is written.
        const double price = ui->cxCurrencyEdit1->checkedValue();
        // The price list is the ERP's: a negative or runaway price never goes there.
        if (const QString problem = zcore::priceProblem(price, ui->cxCurrencyEdit1->text());
            !problem.isEmpty()) {
            throw UserError{problem};
        }
        // The list stays empty when the entry has no action, so auditedWrite then writes the price
        // alone; the stored entry is copied, so m_audit keeps its empty after for the next
        // opening.
        QList<zday::AuditEntry> audit;
        if (!m_audit.action.isEmpty()) {
            audit << m_audit;
            audit.last().after = zcore::formatMoney(price);
        }
        zday::auditedWrite(audit, [&] { zdb::changeSalePrice(ui->cxTextEdit1->text(), price); });
    });
    if (ok) {
        m_stored = true;
        accept();
    } else {
        ui->cxCurrencyEdit1->setFocus();
    }
}

void TFiyatDegis1::showEvent(QShowEvent *e) {
    // Reset on every showing, so stored() reports only this opening: closing with the close box
    // leaves it false.
    m_stored = false;
    if (const QScreen *s = screen()) {
        move(s->availableGeometry().center() - rect().center());
    }
    QDialog::showEvent(e);
    // Focus and selection come after the base showEvent, so typing replaces the old price instead
    // of adding to it.
    ui->cxCurrencyEdit1->setFocus();
    ui->cxCurrencyEdit1->selectAll();
}

void TFiyatDegis1::showLine(const zcore::SaleLine &line) {
    ui->cxTextEdit1->setText(line.kod);
    ui->cxTextEdit2->setText(line.aciklama);
    ui->cxTextEdit3->setText(zcore::formatQuantity(line.kdv));
    ui->cxTextEdit4->setText(zcore::formatQuantity(line.miktar));
    ui->cxTextEdit5->setText(line.birim);
    ui->cxCurrencyEdit1->setValue(line.fiyat);
}

QString TFiyatDegis1::priceText() const {
    return ui->cxCurrencyEdit1->text();
}

double TFiyatDegis1::checkedPrice() const {
    return ui->cxCurrencyEdit1->checkedValue();
}

QString TFiyatDegis1::quantityText() const {
    return ui->cxTextEdit4->text();
}
