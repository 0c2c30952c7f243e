#pragma once
#include <QDialog>

namespace Ui {
class TDepartmanRap1;
}

// Department report: the retail sales of a period per VAT section of the ERP, with
// their VAT and totals. Opened without blocking.
class TDepartmanRap1 : public QDialog {
    Q_OBJECT
    // The form's controls: private; tests find them by objectName.
    Ui::TDepartmanRap1 *ui;

public:
    explicit TDepartmanRap1(QWidget *parent = nullptr);
    ~TDepartmanRap1() override;

    // "Rapor": the totals of the chosen period and department, in the preview.
    void runReport();

protected:
    void showEvent(QShowEvent *e) override;
};
