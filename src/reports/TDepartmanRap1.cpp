/*
 * Department report window. Each show that is not spontaneous resets both dates to today and
 * reloads the department list. runReport builds a zreports::DepartmentFilter from the period and
 * the chosen department number, and reportwindows::showReport runs zreports::departmentReport
 * under the DepartmanRap template.
 */
#include "TDepartmanRap1.h"
#include "ui_TDepartmanRap1.h"

#include "Messages.h"
#include "ReportWindows.h"
#include "Reports.h"

#include <QApplication>
#include <QPushButton>
#include <QShowEvent>

TDepartmanRap1::TDepartmanRap1(QWidget *parent) : QDialog(parent), ui(new Ui::TDepartmanRap1) {
    ui->setupUi(this);
    reportwindows::reportButtons(this, ui->RzDialogButtons1, [this] { runReport(); });
}

TDepartmanRap1::~TDepartmanRap1() {
    delete ui;
}

void TDepartmanRap1::showEvent(QShowEvent *e) {
    QDialog::showEvent(e);
    if (e->spontaneous()) { // a window brought back from the task bar keeps its filters
        return;
    }
    ui->cxDateEdit1->setDate(QDate::currentDate());
    ui->cxDateEdit2->setDate(QDate::currentDate());
    guarded([this] {
        QComboBox *box = ui->cxComboBox1;
        // The choice is kept by its section number, so it survives a reload even if the list order
        // changes. A number that is no longer listed falls back to the empty last entry.
        const QVariant chosen = box->currentData();
        box->clear();
        // Each entry carries its own section number: that number is the filter, not the
        // entry's place in the list.
        for (const zreports::Department &d : zreports::departments()) {
            box->addItem(d.text(), d.no);
        }
        box->addItem(QString());
        const int i = chosen.isValid() ? box->findData(chosen) : -1;
        box->setCurrentIndex(i >= 0 ? i : box->count() - 1);
    });
}

void TDepartmanRap1::runReport() {
    zreports::DepartmentFilter f{
        reportwindows::period(ui->cxDateEdit1, ui->cxTimeEdit1, ui->cxDateEdit2, ui->cxTimeEdit2), {}};
    // The empty entry carries no data, so no department is set and f.department keeps its default
    // value.
    const QVariant no = ui->cxComboBox1->currentData();
    if (no.isValid()) {
        f.department = no.toInt();
    }
    reportwindows::showReport(this, QStringLiteral("Departman Raporu"), QStringLiteral("DepartmanRap"),
                              [&f](const zreports::FieldSet &) { return zreports::departmentReport(f); });
}
