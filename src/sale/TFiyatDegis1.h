#pragma once
#include <QDialog>

namespace Ui {
class TFiyatDegis1;
}

// The price-change dialog: "Değiştir" stores the price as the product's price number 2
// and closes. The caller fills the fields through ui and takes cxCurrencyEdit1 (and the
// quantity cxTextEdit4) afterwards, however the dialog was closed.
class TFiyatDegis1 : public QDialog {
    Q_OBJECT
public:
    explicit TFiyatDegis1(QWidget *parent = nullptr);
    ~TFiyatDegis1() override;

    Ui::TFiyatDegis1 *ui;

    // "Değiştir": stores the price and closes. A price that is not a number or a
    // database error is shown as a message and the dialog stays open.
    void RzDialogButtons1ClickOk();
    // Whether the last closing stored the price (false after the close box).
    bool stored() const { return m_stored; }

protected:
    void showEvent(QShowEvent *e) override;

private:
    bool m_stored = false;
};
