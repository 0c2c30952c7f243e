#pragma once
#include "ProductLookup.h"

#include <QDialog>

namespace Ui {
class TFiyatGir1;
}

// The price-entry dialog: a product's details, its last purchase and sale, and the
// quantity and price to sell at. Callers fill the fields through ui before exec() and
// read cxSpinEdit1 and cxCurrencyEdit1 afterwards, however the dialog was closed. The
// product code goes into the tool tip (hint) of cxTextEdit1: the stock-history button
// lists that product.
class TFiyatGir1 : public QDialog {
    Q_OBJECT
public:
    explicit TFiyatGir1(QWidget *parent = nullptr);
    ~TFiyatGir1() override;

    Ui::TFiyatGir1 *ui;

    // Fills the fields for a product the till sells at a price asked here: its details,
    // its last purchase and sale, the quantity; the price is left empty.
    void showProduct(const zdb::ProductRow &p, double quantity);

    void FormActivate();
    // "Tamam": caption "Ok", close.
    void RzDialogButtons1ClickOk();
    void SpeedButton1Click();

protected:
    bool event(QEvent *e) override;
    bool eventFilter(QObject *o, QEvent *e) override;
    void showEvent(QShowEvent *e) override;
};
