#pragma once
#include <QList>
#include <QString>

namespace zsale {

// How a sale is paid. Everything that differs between the kinds is in tenderKindInfo():
// a new kind is one more enum value and one more row there.
enum class TenderKind { Cash, Card, Account };

struct TenderKindInfo {
    TenderKind kind;
    const char *name;    // as the till names it on screen and in messages
    bool fiscal;         // handed to the fiscal device after the posting
    const char *odeme;   // the fiscal bridge's payment code
    bool carriesPos;     // the posting names the POS account the card went through
    bool namedCustomer;  // the debt goes to the account the cashier chose, not the retail account
    bool remembersPos;   // the till proposes this POS account for its next card sale
    const char *record;  // as the till's own payment records (and the shift reports) name it
};

const TenderKindInfo &tenderKindInfo(TenderKind kind);
// Every kind, in the order the till offers them (F2, F3, F4).
const QList<TenderKind> &tenderKinds();

// One payment of a sale.
struct Tender {
    TenderKind kind = TenderKind::Cash;
    double amount = 0;   // what this payment covers of the total
    double received = 0; // cash: the amount handed over (0 when not counted)
    double change = 0;   // cash: handed back
    QString posHesap;    // card: the POS account as the card dialog shows it
    QString posKod;      // card: its code
    bool counted = false; // cash: counted in the change dialog (printed on the receipt)
};

// The amount the tenders of a sale cover together.
double tenderedAmount(const QList<Tender> &tenders);

} // namespace zsale
