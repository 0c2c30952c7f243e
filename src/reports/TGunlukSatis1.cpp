/*
 * Daily sales report window. The constructor wires Rapor and Vazgeç and makes the salesperson box
 * keep typed prefixes. Each show that is not spontaneous sets both dates to today and refills the
 * salesperson and stock group lists. runReport gathers the period, three combo box texts and the
 * product name text into a zreports::SalesFilter.
 */
#include "TGunlukSatis1.h"
#include "ui_TGunlukSatis1.h"

#include "Messages.h"
#include "ReportWindows.h"
#include "Reports.h"

#include <QPushButton>
#include <QShowEvent>

TGunlukSatis1::TGunlukSatis1(QWidget *parent) : QDialog(parent), ui(new Ui::TGunlukSatis1) {
    ui->setupUi(this);
    reportwindows::reportButtons(this, ui->RzDialogButtons1, [this] { runReport(); });
    reportwindows::prefixBox(ui->cxComboBox2);
}

TGunlukSatis1::~TGunlukSatis1() {
    delete ui;
}

void TGunlukSatis1::showEvent(QShowEvent *e) {
    QDialog::showEvent(e);
    if (e->spontaneous()) { // a window brought back from the task bar keeps its filters
        return;
    }
    ui->cxDateEdit1->setDate(QDate::currentDate());
    ui->cxDateEdit2->setDate(QDate::currentDate());
    // Both lists load in one guarded call, so a failure while reading salespeople leaves the stock
    // group list unfilled.
    guarded([this] {
        reportwindows::fillList(ui->cxComboBox2, zreports::salespeople());
        reportwindows::fillList(ui->cxComboBox3, zreports::stockGroups());
    });
}

void TGunlukSatis1::runReport() {
    const zreports::SalesFilter f{
        reportwindows::period(ui->cxDateEdit1, ui->cxTimeEdit1, ui->cxDateEdit2, ui->cxTimeEdit2),
        ui->cxComboBox1->currentText(), ui->cxComboBox2->currentText(), ui->cxComboBox3->currentText(),
        ui->cxTextEdit1->text()};
    // The query receives the template's field set, unlike the department and account reports,
    // which ignore it.
    reportwindows::showReport(
        this, QStringLiteral("Korvel Perakende Satış Fişi"), QStringLiteral("SatisRap"),
        [&f](const zreports::FieldSet &fields) { return zreports::dailySales(f, fields); });
}
