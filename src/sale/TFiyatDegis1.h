#pragma once
#include "Audit.h"
#include "SaleLine.h"

#include <QDialog>

namespace Ui {
class TFiyatDegis1;
}

// The price-change dialog: "Değiştir" stores the price as the product's price number 2
// and closes. The caller fills the fields with a receipt line and takes the price (and
// the quantity) afterwards, however the dialog was closed.
class TFiyatDegis1 : public QDialog {
    Q_OBJECT
    // The form's controls: private; tests find them by objectName.
    Ui::TFiyatDegis1 *ui;

public:
    explicit TFiyatDegis1(QWidget *parent = nullptr);
    ~TFiyatDegis1() override;

    // "Değiştir": stores the price and closes. A price that is not a number or a
    // database error is shown as a message and the dialog stays open.
    void RzDialogButtons1ClickOk();

    // Fills the fields for a receipt line.
    void showLine(const zcore::SaleLine &line);
    // The price box: as typed, and checked (throws UserError when it is not a number).
    QString priceText() const;
    double checkedPrice() const;
    // The quantity field (cxTextEdit4), as typed.
    QString quantityText() const;
    // Whether the last closing stored the price (false after the close box).
    bool stored() const { return m_stored; }
    // The audit row "Değiştir" writes with the price, in the same transaction, the new
    // price as its value after; an entry without an action writes none.
    void setAuditEntry(const zday::AuditEntry &e) { m_audit = e; }

protected:
    void showEvent(QShowEvent *e) override;

private:
    bool m_stored = false;
    zday::AuditEntry m_audit;
};
