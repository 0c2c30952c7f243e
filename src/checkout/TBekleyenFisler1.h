#pragma once
#include "ParkedReceipts.h"

#include <QDialog>
#include <QList>
#include <functional>

namespace Ui {
class TBekleyenFisler1;
}
class QStandardItemModel;

// "Bekleyen Fişler": the receipts parked on this till, oldest first, with the time they
// were parked, the cashier, the line count and the total. Keyboard first: Enter takes the
// focused one back (exec() is Accepted and chosen() names it), Delete discards it
// through `discard` (which asks and tells), Escape closes.
class TBekleyenFisler1 : public QDialog {
    Q_OBJECT
    // The form's controls: private; tests find them by objectName.
    Ui::TBekleyenFisler1 *ui;

public:
    explicit TBekleyenFisler1(QWidget *parent = nullptr);
    ~TBekleyenFisler1() override;

    // Shows these receipts; the first row has the focus.
    void setReceipts(const QList<zposting::ParkedReceipt> &receipts);
    // Called with the identity of the receipt to discard; true when it is gone (the list
    // then drops its row).
    std::function<bool(const zposting::ParkedReceipt &)> discard;
    // The identity of the receipt taken back; empty when none.
    QString chosen() const { return m_chosen; }
    int rowCount() const { return int(m_receipts.size()); }

    void GeriAl();
    void Sil();

protected:
    bool eventFilter(QObject *o, QEvent *e) override;
    void showEvent(QShowEvent *e) override;

private:
    int focusedRow() const;
    QList<zposting::ParkedReceipt> m_receipts;
    QStandardItemModel *m_model;
    QString m_chosen;
};
