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
    // The form's controls: private; tests find them by objectName.
    Ui::TCariSatis1 *ui;

public:
    explicit TCariSatis1(QWidget *parent = nullptr);
    ~TCariSatis1() override;

    QMenu *PopupMenu1;

    void prepare(double total);
    // Enter in "Kod:" / "Ünvan:": search, and open the search window unless exactly one
    // account was found.
    void KodEnter();
    void UnvanEnter();
    // The picture button: the search window, then its current account into the boxes.
    void SpeedButton1Click();
    void clearAccount();
    // The account the dialog shows: "Kod:" and "Ünvan:".
    QString accountCode() const;
    QString accountName() const;

signals:
    void saveRequested();

protected:
    bool eventFilter(QObject *o, QEvent *e) override;
    void showEvent(QShowEvent *e) override;

private:
    void chooseAfterSearch(QWidget *from);
    void takeCurrentAccount();
};
