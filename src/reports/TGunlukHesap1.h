#pragma once
#include <QDialog>

namespace Ui {
class TGunlukHesap1;
}

// Daily account: how much of a period's business was taken in cash, by card and on
// customer accounts, and paid back on returns, for the warehouse and retail account of
// the parameters. Opened without blocking.
class TGunlukHesap1 : public QDialog {
    Q_OBJECT
    // The form's controls: private; tests find them by objectName.
    Ui::TGunlukHesap1 *ui;

public:
    explicit TGunlukHesap1(QWidget *parent = nullptr);
    ~TGunlukHesap1() override;

    // "Rapor": the four sums of the filters as they stand, in the preview.
    void runReport();

protected:
    void showEvent(QShowEvent *e) override;
    void hideEvent(QHideEvent *e) override;
};
