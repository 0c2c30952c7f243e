#pragma once
#include <QDialog>
#include <QString>

namespace Ui {
class TPosSatis1;
}

// The card dialog: the POS bank account and the amount paid by card. The amounts are
// only shown; the posting takes the receipt totals. "F3 - Kaydet" is handed to the
// checkout (saveRequested), which closes the dialog when the sale is done.
class TPosSatis1 : public QDialog {
    Q_OBJECT
    // The form's controls: private; tests find them by objectName.
    Ui::TPosSatis1 *ui;

public:
    explicit TPosSatis1(QWidget *parent = nullptr);
    ~TPosSatis1() override;

    // Loads the POS accounts, sets today's date and the card amount.
    void prepare(double total);
    // The POS account box as shown (the account's name); empty when none is chosen.
    QString posText() const;
    QString posCode() const;
    void clearPos();
    // Chooses the account with this code when it is in the list and none is chosen.
    void preselect(const QString &code);

signals:
    void saveRequested();

protected:
    bool eventFilter(QObject *o, QEvent *e) override;
    void showEvent(QShowEvent *e) override;

private:
    void recomputeCash();
    double m_total = 0;
};
