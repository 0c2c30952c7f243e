#pragma once
#include <QDialog>
#include <QString>
#include <functional>

namespace Ui {
class TCariBul1;
}
class SqlRowsModel;
class QSqlQuery;

// One current account as the customer search lists it (CARKART with address item 1).
struct CariRow {
    QString kod, unvan, adres1, adres2, adres3, telefon, gsm, sehir, grup, vdairesi, vno;
    double borc = 0, alacak = 0, bakiye = 0;
    QString plasiyer;
};

// Customer search ("Cari Bul"). One instance for the whole run: its list and current
// row stay between uses, and the postings take their customer from the current row,
// also when the window is never shown.
class TCariBul1 : public QDialog {
    Q_OBJECT
    // The form's controls: private; tests find them by objectName.
    Ui::TCariBul1 *ui;

public:
    explicit TCariBul1(QWidget *parent = nullptr);
    ~TCariBul1() override;

    // Search by the code box's text (runs on every change of the box).
    void Edit1Change();
    // Search by the name box's text (runs on every change of the box).
    void Edit2Change();
    // Leaves the account with exactly this code current (empty list when none).
    void FindAccountByCode(const QString &kod);
    // Positions the search on a default account: the code goes into the code box (a
    // prefix search); the account with exactly that code is made current when it is in
    // the list, so "120 0001" is not taken for "120 00010".
    void positionOn(const QString &kod);
    // The search as the account dialog starts it: by this code (the name box emptied
    // without a search of its own), or by this name. The list is read again also when
    // the box already holds the text.
    void searchByCode(const QString &kod);
    void searchByName(const QString &unvan);

    int count() const;
    bool hasCurrent() const;
    // The current row as a plain value; an empty row when the list is empty.
    CariRow current() const;
    SqlRowsModel *model() const { return m_model; }

protected:
    bool event(QEvent *e) override;
    bool eventFilter(QObject *o, QEvent *e) override;
    void hideEvent(QHideEvent *e) override;

private:
    // Runs one of the customer queries into the list; false after a message.
    bool run(const std::function<QSqlQuery()> &query);
    SqlRowsModel *m_model;
    bool m_skipActivation = false;
};
