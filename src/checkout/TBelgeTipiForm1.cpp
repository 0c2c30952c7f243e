/*
 * Invoice-detail dialog: reads the invoice type, the document number and the tax or identity
 * number from its controls. reset() puts back the start values.
 */
#include "TBelgeTipiForm1.h"
#include "Centre.h"
#include "ui_TBelgeTipiForm1.h"

#include <QPushButton>

TBelgeTipiForm1::TBelgeTipiForm1(QWidget *parent) : QDialog(parent), ui(new Ui::TBelgeTipiForm1) {
    ui->setupUi(this);
    ui->RzDialogButtons1->button(QDialogButtonBox::Ok)->setText(QStringLiteral("TAMAM"));
    connect(ui->RzDialogButtons1, &QDialogButtonBox::accepted, this, &QDialog::accept);
}

TBelgeTipiForm1::~TBelgeTipiForm1() {
    delete ui;
}

int TBelgeTipiForm1::faturaTuru() const {
    // Exact text match, so any other item in the box gives 1.
    return ui->cxComboBox1->currentText() == QStringLiteral("E-Arşiv") ? 2 : 1;
}

QString TBelgeTipiForm1::belgeNo() const {
    return ui->cxTextEdit1->text();
}

QString TBelgeTipiForm1::vergiNo() const {
    return ui->cxTextEdit2->text();
}

int TBelgeTipiForm1::mukellefTuru() const {
    // Goes by the number of characters only: "12345678901" gives 0, "1234567890" gives 1, and an
    // empty box gives -1.
    switch (ui->cxTextEdit2->text().size()) {
    case 11:
        return 0;
    case 10:
        return 1;
    default:
        return -1;
    }
}

void TBelgeTipiForm1::showEvent(QShowEvent *e) {
    QDialog::showEvent(e);
    centreDialog(this);
}

void TBelgeTipiForm1::reset() {
    ui->cxComboBox1->setCurrentText(QStringLiteral("E-Arşiv"));
    ui->cxTextEdit2->clear();
    ui->cxTextEdit1->clear();
    ui->cxComboBox2->setCurrentText(QStringLiteral("Nihai Tüketici"));
}
