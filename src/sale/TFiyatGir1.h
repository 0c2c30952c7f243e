#pragma once
#include "ProductLookup.h"
#include "SaleLine.h"

#include <QDialog>

namespace Ui {
class TFiyatGir1;
}

// The price-entry dialog: a product's details, its last purchase and sale, and the
// quantity and price to sell at. Callers fill the fields before exec() and read the
// quantity and the price afterwards, however the dialog was closed. The product code
// goes into the tool tip (hint) of cxTextEdit1: the stock-history button lists that
// product.
class TFiyatGir1 : public QDialog {
    Q_OBJECT
    // The form's controls: private; tests find them by objectName.
    Ui::TFiyatGir1 *ui;

public:
    explicit TFiyatGir1(QWidget *parent = nullptr);
    ~TFiyatGir1() override;

    // Fills the fields for a product the till sells at a price asked here: its details,
    // its last purchase and sale, the quantity; the price is left empty.
    void showProduct(const zdb::ProductRow &p, double quantity);
    // Fills the fields for a receipt line whose price is edited ("Düzenle").
    void showLine(const zcore::SaleLine &line);

    // The quantity box (cxSpinEdit1).
    double quantity() const;
    void setQuantity(double q);
    // The quantity field of a receipt line shown by showLine (cxTextEdit4), as typed.
    QString lineQuantityText() const;
    // The price box (cxCurrencyEdit1): as typed, as a number (ok false when it is none),
    // and checked (throws UserError when it is not a number).
    QString priceText() const;
    double price(bool *ok) const;
    double checkedPrice() const;
    void setPrice(double price);

    void FormActivate();
    // "Tamam": caption "Ok", close.
    void RzDialogButtons1ClickOk();
    void SpeedButton1Click();

protected:
    bool event(QEvent *e) override;
    bool eventFilter(QObject *o, QEvent *e) override;
    void showEvent(QShowEvent *e) override;
};
