#pragma once
#include "Audit.h"
#include "FiscalFile.h"

#include <QObject>
#include <QString>
#include <functional>
#include <memory>

struct CariRow;
class CheckoutView;
class ReceiptJournal;
namespace zsale {
class SaleModel;
enum class Closing;
}

using zcore::FiscalAnswer;
using zcore::FiscalDevice;
using zcore::FiscalSale;

// The closing commands of the sale screen: cash (F2), card (F3), account (F4), return
// (F12), exchange (F11) and the three "Set RefNo" repairs. Each closing command writes
// its posting as one transaction: on failure nothing of it stays, one message shows the
// database's text, the receipt stays on screen and the pending receipt number is what
// it was before the command. The sale it closes is the sale model; what the cashier sees
// is drawn by the view.
class Checkout : public QObject {
    Q_OBJECT
public:
    Checkout(zsale::SaleModel *sale, CheckoutView *view, QObject *parent);
    ~Checkout() override;

    void ParaUstu();
    void PosSatis();
    void Caris_Satis();
    void IadeIslemi();
    void Degisim();
    // "F3 - Kaydet" of the card dialog, "F4 - Kaydet" of the account dialog.
    void posKaydet();
    void cariKaydet();
    // "Ayarlar ▸ Set RefNo": the counters of stock vouchers ('1'), account vouchers ('2')
    // and invoices ('3') set to the highest number + 1.
    void setRefNo(const QString &modul);

    // The pending receipt: the number and the document type it was posted with, so
    // that the next closing command undoes that posting whatever its type.
    QString pendingNo() const;
    int pendingType() const;
    void setPending(const QString &no, int tip);

    // After the login: brings back a receipt that a crash left in the journal, then
    // keeps the journal up to date with every change of the receipt. A receipt whose
    // posting was committed (its identity is in ZADORUVO_SATIS) does not come back as
    // a receipt to sell: it was sold, or it comes back as pending when the fiscal
    // device's answer was not recorded.
    void restoreJournal();
    // The receipt on screen is replaced by another one (a receipt recalled from the
    // back office): it gets an identity of its own.
    void newReceipt();
    ReceiptJournal *journal() const { return m_journal.get(); }

    // Hand-over to the fiscal device (BAGLI on): the bridge program, unless a test puts
    // a device of its own here.
    static std::function<FiscalAnswer(const FiscalSale &, const FiscalDevice &)> &fiscalHook();
    // Printing after a sale ("Yaz" is "Evet"), handed the invoice number this till has
    // just posted: the newest header of the table may be another till's. Until a printer
    // part is installed nothing is printed.
    static std::function<void(qint64 fatRefNo)> &printHook();
    // What the cashier chose for one sale goes with it, once it is completed or
    // cancelled: the note, the card dialog's POS account, the document type dialog's
    // values and the document mode ("FİŞ" again).
    void forgetSaleChoices();
    // Invoice number of the last sale or return this till completed in this run, 0
    // before the first.
    qint64 lastCompleted() const;
    // The amount received and the change of a cash sale this till completed in this run
    // through the change dialog; false for any other receipt.
    struct Tender {
        double alinan = 0;
        double paraUstu = 0;
    };
    bool tender(qint64 fatRefNo, Tender *t) const;

private:
    using Kind = zsale::Closing;
    // Positions the customer search on the default retail account; false (reported)
    // when there is no such account.
    bool positionOnDefaultAccount();
    // Undo of the pending posting + the new posting, one transaction. False after a
    // failure (already reported).
    bool post(Kind kind, const CariRow &customer, const QList<zday::AuditEntry> &audit = {});
    // The payment and, in document mode "FATURA" with a fiscal device, the document type
    // dialog's values, asked before anything is posted. False (reported) when the tax
    // or identity number is neither 10 nor 11 characters.
    bool fiscalDocument(Kind kind, FiscalSale *sale);
    // Fiscal hand-over of the posting just written; false when refused. A refused sale
    // is taken back out of the database, the cashier is told why, Label12 keeps its
    // number and the receipt stays on screen.
    bool handOver(FiscalSale sale);
    // A sale or return is complete and its receipt emptied: its number is this till's
    // last receipt, nothing is pending, and the emptied receipt goes to the journal;
    // after a fiscal hand-over the journal is on disk before anything else happens, so
    // that a crash from here on does not bring the sale back.
    void completed(bool handedOver);
    void printIfWanted();
    void emptyReceipt();
    // After a closing dialog: the pending number goes back to "0" once the receipt is
    // closed, and stays while the receipt is still on screen.
    void keepPendingOnlyWhileOnScreen();
    // The dialogs are created after the main window: connected at their first use.
    void wireDialogs();
    bool m_wired = false;
    void firstCampaign();
    void journalChanged();
    void saveJournal();
    std::unique_ptr<ReceiptJournal> m_journal;
    bool m_journalDue = false;
    QString m_journalId; // the identity in the newest picture handed to the journal
    zsale::SaleModel *m_sale;
    CheckoutView *m_view;
};
