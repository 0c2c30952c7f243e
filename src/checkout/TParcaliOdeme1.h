#pragma once
#include "CardKinds.h"
#include "Tender.h"

#include <QDialog>
#include <QList>
#include <optional>
#include <utility>

namespace Ui {
class TParcaliOdeme1;
}

// The split-tender dialog (Ctrl+T): one receipt paid by several tenders, from the
// keyboard. The cashier types an amount and presses the tender's key (F2 cash, F3 card,
// F4 account; a card kind of the shop chosen with F6 and Enter); the amount left is shown
// large after each part, cash beyond it is change, a card or account part beyond it is
// refused. A part is removed with Del. "F10 Tamamla" (or Enter on an empty amount once
// nothing is left) hands the tenders to the checkout (completeRequested), which posts the
// sale once and closes the dialog; Esc leaves with nothing posted.
class TParcaliOdeme1 : public QDialog {
    Q_OBJECT
    // The form's controls: private; tests find them by objectName.
    Ui::TParcaliOdeme1 *ui;

public:
    explicit TParcaliOdeme1(QWidget *parent = nullptr);
    ~TParcaliOdeme1() override;

    // A new split of this total: no part taken, the POS accounts and the shop's card
    // kinds read afresh, the POS account with this code proposed (else the first).
    void prepare(double total, const QString &posCode);
    const QList<zsale::Tender> &tenders() const { return m_split.tenders(); }
    const zsale::TenderSplit &split() const { return m_split; }

    // The commands of the keys.
    void addCash() { addOf(zsale::TenderKind::Cash); }
    void addCard() { addOf(zsale::TenderKind::Card); }
    void addAccount() { addOf(zsale::TenderKind::Account); }
    // The part of the tender chosen in "Ödeme Türü".
    void addChosen();
    void removeSelected();
    void complete();

signals:
    void completeRequested();

protected:
    bool eventFilter(QObject *o, QEvent *e) override;
    void showEvent(QShowEvent *e) override;

private:
    void addOf(zsale::TenderKind kind, const QString &kartTuru = {});
    // Enter in "Cari Kod": the customer search by the code; its window when more than
    // one account (or none) matches.
    void searchAccount();
    void kindChosen(int index);
    void refresh();
    void backToAmount();
    // A card or account part asked for before its POS account or account was chosen:
    // taken as soon as the choice is made.
    void takeWaitingPart();
    std::optional<std::pair<zsale::TenderKind, QString>> m_waiting;
    zsale::TenderSplit m_split;
    QList<zdb::CardKind> m_cardKinds;
};
