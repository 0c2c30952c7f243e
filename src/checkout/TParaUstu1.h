#pragma once
#include <QDialog>
#include <QString>

namespace Ui {
class TParaUstu1;
}
class QMenu;

// The change dialog of the cash sale: shows the total, takes the amount received
// (typed, or added up with the quick-amount buttons) and shows the change. "F2 Tamam"
// with no amount (empty or 0) is exact cash; an amount below the total is refused with a
// message and the dialog stays. exec() is Accepted after "F2 Tamam" (or "F6 Tam Tutar"),
// Rejected after "F5 Vazgeç" or Esc.
class TParaUstu1 : public QDialog {
    Q_OBJECT
    // The form's controls: private; tests find them by objectName.
    Ui::TParaUstu1 *ui;

public:
    explicit TParaUstu1(QWidget *parent = nullptr);
    ~TParaUstu1() override;

    QMenu *PopupMenu1;

    // Total, received 0, change 0.
    void prepare(double total);
    double received() const;
    double change() const;

    void Tamam();
    void Vazgec();
    // Adds a quick amount to the amount received.
    void addAmount(double amount);
    // "F6 Tam Tutar": the customer paid the total exactly; the sale closes at once.
    void TamTutar();

protected:
    void showEvent(QShowEvent *e) override;
    void reject() override;

private:
    void recomputeChange();
    double m_total = 0;
};
