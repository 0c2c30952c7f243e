#pragma once
#include <QDialog>

namespace Ui {
class TCariSatis1;
}
class QMenu;

// The account dialog ("Borç Dekontu"): the account is chosen by code or name through
// the customer search; "F4 - Kaydet" is handed to the checkout (saveRequested), which
// closes the dialog when the sale is done.
class TCariSatis1 : public QDialog {
    Q_OBJECT
public:
    explicit TCariSatis1(QWidget *parent = nullptr);
    ~TCariSatis1() override;

    Ui::TCariSatis1 *ui;
    QMenu *PopupMenu1;

    void prepare(double total);
    // Enter in "Kod:" / "Ünvan:": search, and open the search window unless exactly one
    // account was found.
    void KodEnter();
    void UnvanEnter();
    // The picture button: the search window, then its current account into the boxes.
    void SpeedButton1Click();
    void clearAccount();

signals:
    void saveRequested();

protected:
    bool eventFilter(QObject *o, QEvent *e) override;
    void showEvent(QShowEvent *e) override;

private:
    void chooseAfterSearch(QWidget *from);
    void takeCurrentAccount();
};
