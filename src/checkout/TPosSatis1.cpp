/*
 * Shows the card-payment form. prepare loads the POS accounts, keeps the chosen one when it is
 * still listed, and sets the card amount to the total. Editing the card amount recomputes the cash
 * part as the total minus the card amount. Del in the account list clears the choice, and F3 only
 * emits saveRequested.
 */
#include "TPosSatis1.h"
#include "Centre.h"
#include "ui_TPosSatis1.h"

#include "Messages.h"
#include "Parameters.h"

#include <QKeyEvent>

TPosSatis1::TPosSatis1(QWidget *parent) : QDialog(parent), ui(new Ui::TPosSatis1) {
    ui->setupUi(this);
    ui->RzBitBtn1->setShortcut(QKeySequence(Qt::Key_F3));
    connect(ui->RzBitBtn1, &QPushButton::clicked, this, &TPosSatis1::saveRequested);
    connect(ui->RzBitBtn2, &QPushButton::clicked, this, &QDialog::reject);
    connect(ui->cxCurrencyEdit1, &QLineEdit::textEdited, this, &TPosSatis1::recomputeCash);
    connect(ui->cxCurrencyEdit1, &QLineEdit::returnPressed, this, &TPosSatis1::recomputeCash);
    ui->cxLookupComboBox1->installEventFilter(this);
}

TPosSatis1::~TPosSatis1() {
    delete ui;
}

void TPosSatis1::prepare(double total) {
    m_total = total;
    // The chosen account stays chosen when it is still in the list.
    const QString kept = posCode();
    ui->cxLookupComboBox1->clear();
    for (const zdb::PosAccount &a : zdb::posAccounts()) {
        ui->cxLookupComboBox1->addItem(a.name, a.code);
    }
    // findData gives -1 when the kept code is gone, which leaves no account chosen.
    ui->cxLookupComboBox1->setCurrentIndex(kept.isEmpty() ? -1 : ui->cxLookupComboBox1->findData(kept));
    ui->cxDateEdit1->setDate(QDate::currentDate());
    ui->cxCurrencyEdit1->setValue(total);
    // Called directly, because textEdited fires only on the user's edits. With the card amount
    // equal to the total, the cash part shows 0.
    recomputeCash();
}

QString TPosSatis1::posText() const {
    return ui->cxLookupComboBox1->currentIndex() < 0 ? QString() : ui->cxLookupComboBox1->currentText();
}

QString TPosSatis1::posCode() const {
    // With no account chosen the data is an invalid QVariant, so the code is empty.
    return ui->cxLookupComboBox1->currentData().toString();
}

void TPosSatis1::preselect(const QString &code) {
    if (ui->cxLookupComboBox1->currentIndex() < 0 && !code.isEmpty()) {
        ui->cxLookupComboBox1->setCurrentIndex(ui->cxLookupComboBox1->findData(code));
    }
}

void TPosSatis1::clearPos() {
    ui->cxLookupComboBox1->setCurrentIndex(-1);
}

void TPosSatis1::recomputeCash() {
    bool ok = false;
    const double card = ui->cxCurrencyEdit1->value(&ok);
    if (ok) {
        // For example, a total of 100 with 60 by card shows 40 cash. An unreadable amount leaves
        // the last figure in place.
        ui->cxCurrencyEdit2->setValue(m_total - card);
    }
}

bool TPosSatis1::eventFilter(QObject *o, QEvent *e) {
    if (o == ui->cxLookupComboBox1 && e->type() == QEvent::KeyPress &&
        static_cast<QKeyEvent *>(e)->key() == Qt::Key_Delete) {
        clearPos();
        return true;
    }
    return QDialog::eventFilter(o, e);
}

void TPosSatis1::showEvent(QShowEvent *e) {
    QDialog::showEvent(e);
    centreDialog(this);
    ui->cxLookupComboBox1->setFocus();
}
