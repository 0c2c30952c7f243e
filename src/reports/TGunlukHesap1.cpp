#include "TGunlukHesap1.h"
#include "ui_TGunlukHesap1.h"

#include "Forms.h"
#include "Messages.h"
#include "Posting.h"
#include "ReportWindows.h"
#include "Reports.h"
#include "TParamForm1.h"

#include <QPushButton>
#include <QShowEvent>

TGunlukHesap1::TGunlukHesap1(QWidget *parent) : QDialog(parent), ui(new Ui::TGunlukHesap1) {
    ui->setupUi(this);
    reportwindows::reportButtons(this, ui->RzDialogButtons1, [this] { runReport(); });
    reportwindows::prefixBox(ui->cxComboBox2);
}

TGunlukHesap1::~TGunlukHesap1() {
    delete ui;
}

void TGunlukHesap1::showEvent(QShowEvent *e) {
    QDialog::showEvent(e);
    if (e->spontaneous()) { // a window brought back from the task bar keeps its filters
        return;
    }
    ui->cxDateEdit1->setDate(QDate::currentDate());
    ui->cxDateEdit2->setDate(QDate::currentDate());
    guarded([this] { reportwindows::fillList(ui->cxComboBox2, zreports::salespeople()); });
}

void TGunlukHesap1::hideEvent(QHideEvent *e) {
    QDialog::hideEvent(e);
    // The connection's temporary table is not needed until the next report, which makes
    // it again.
    guarded([] { zreports::dropAccountTable(); });
}

void TGunlukHesap1::runReport() {
    // The retail account and the warehouse as the parameters dialog holds them now. The
    // account is the one cash and card sales were posted on: the exact code, else the
    // first whose code begins with it (an empty "Cari Kod" on a new till included).
    const std::optional<zposting::Customer> retail = zposting::findDefaultAccount(ParamForm1->cariKod());
    const zreports::AccountFilter f{
        reportwindows::period(ui->cxDateEdit1, ui->cxTimeEdit1, ui->cxDateEdit2, ui->cxTimeEdit2),
        ui->cxComboBox2->currentText(), retail ? retail->kod : ParamForm1->cariKod(), ParamForm1->depo()};
    reportwindows::showReport(this, QStringLiteral("Günlük Hesap"), QStringLiteral("HesapRap"),
                              [&f](const zreports::FieldSet &) { return zreports::dailyAccount(f); });
}
