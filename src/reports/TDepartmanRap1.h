#pragma once
#include <QDialog>

namespace Ui {
class TDepartmanRap1;
}

// Department report: the retail sales of a period per VAT section of the ERP, with
// their VAT and totals. Opened without blocking.
class TDepartmanRap1 : public QDialog {
    Q_OBJECT
public:
    explicit TDepartmanRap1(QWidget *parent = nullptr);
    ~TDepartmanRap1() override;

    Ui::TDepartmanRap1 *ui;

    // "Rapor": the totals of the chosen period and department, in the preview.
    void runReport();

protected:
    void showEvent(QShowEvent *e) override;
};
