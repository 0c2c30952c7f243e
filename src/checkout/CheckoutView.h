#pragma once
#include <QString>

// What the checkout asks of the screen it closes sales for. The main window implements
// it; the checkout never reaches into the window's controls.
class CheckoutView {
public:
    virtual ~CheckoutView() = default;
    // The receipt, its totals and the entry boxes drawn afresh from the sale.
    virtual void refreshSale() = 0;
    // The barcode box takes the keyboard back, emptied when clear.
    virtual void focusBarcode(bool clear) = 0;
    // After a cash sale: the amount received and the change, in sight until the next scan.
    virtual void showTender(double alinan, double paraUstu) = 0;
    // The number of the posting the fiscal device refused ("0": none).
    virtual void showRefusedNo(const QString &no) = 0;
    // "Fiş iptal edilsin mi?" when the receipt has lines; true when nothing is lost or
    // the cashier said yes.
    virtual bool confirmCancel() = 0;
    // A dialog is about to take the keyboard: the barcode box's focus keeper pauses.
    virtual void pauseFocusKeeper() = 0;
};
