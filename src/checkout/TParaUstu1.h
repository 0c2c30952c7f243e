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
// message and the dialog stays.
class TParaUstu1 : public QDialog {
    Q_OBJECT
public:
    explicit TParaUstu1(QWidget *parent = nullptr);
    ~TParaUstu1() override;

    Ui::TParaUstu1 *ui;
    QMenu *PopupMenu1;

    // "Ok" after "F2 Tamam", "Vazgeç" after "F5 Vazgeç" (or Esc); emptied by the cash sale.
    QString sonuc;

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
