#pragma once
#include <QDialog>

namespace Ui {
class TGunlukSatis1;
}

// Daily sales: the retail receipts and returns of a period, each with its lines,
// narrowed by time of day, kind, salesperson, and (for the lines) stock group and
// product name. Opened without blocking; keeps its filters between uses.
class TGunlukSatis1 : public QDialog {
    Q_OBJECT
    // The form's controls: private; tests find them by objectName.
    Ui::TGunlukSatis1 *ui;

public:
    explicit TGunlukSatis1(QWidget *parent = nullptr);
    ~TGunlukSatis1() override;

    // "Rapor": the report of the filters as they stand, in the preview.
    void runReport();

protected:
    void showEvent(QShowEvent *e) override;
};
