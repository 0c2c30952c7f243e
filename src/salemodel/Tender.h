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
    QString kartTuru;     // card: a card kind of the shop (meal cards), recorded under its code
    QString kartAdi;      // card: that kind's name
    QString cariKod;      // account: the account of this part
    QString cariUnvan;    // account: its name
};

// The code the till's payment records (ZADORUVO_ODEME) keep a tender under: NAKIT, KART,
// CARI, or the code of the shop's card kind.
QString tenderRecord(const Tender &t);
// The tender as the cashier and the receipt see it: "Nakit", "Kredi Kartı", "Cari", the
// card kind's name.
QString tenderName(const Tender &t);
// What a tender's record names beside its kind: the POS account of a card, the account
// of an account part.
QString tenderAccount(const Tender &t);

// The amount the tenders of a sale cover together.
double tenderedAmount(const QList<Tender> &tenders);

// One receipt's total split over several tenders while the cashier takes them. Cash may
// exceed what is left (the rest is change); a card or account part may not. Amounts are
// worked in kuruş, so that 33,33 + 33,33 + 33,34 leaves exactly nothing.
class TenderSplit {
public:
    explicit TenderSplit(double total = 0) : m_total(total) {}
    double total() const { return m_total; }
    double remaining() const;
    // The cash handed back: what the cash parts received beyond what they cover.
    double change() const;
    bool complete() const { return !m_tenders.isEmpty() && remaining() == 0; }
    const QList<Tender> &tenders() const { return m_tenders; }
    // Takes a part: the typed amount of t's kind (for cash the amount handed over).
    // Returns the reason it is refused, in the cashier's words, or nothing.
    QString add(Tender t, double typed);
    bool remove(int row);
    void clear() { m_tenders.clear(); }

private:
    double m_total;
    QList<Tender> m_tenders;
};

} // namespace zsale
