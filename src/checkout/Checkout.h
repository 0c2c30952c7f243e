#pragma once
#include "Audit.h"
#include "FiscalFile.h"
#include "Posting.h"

#include <QObject>
#include <QString>
#include <functional>
#include <memory>

struct CariRow;
namespace zposting {
struct ParkedReceipt;
}
class CheckoutView;
class ReceiptJournal;
class TParcaliOdeme1;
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
    // Ctrl+T: the split-tender dialog; the receipt is posted once, when its parts cover it.
    void ParcaliOdeme();
    // "F3 - Kaydet" of the card dialog, "F4 - Kaydet" of the account dialog, "F10
    // Tamamla" of the split-tender dialog.
    void posKaydet();
    void cariKaydet();
    void parcaliKaydet();
    // The split-tender dialog, made at its first use (null before).
    TParcaliOdeme1 *splitDialog() const { return m_split; }
    // "Fiş Beklet" (Ctrl+B): the receipt on screen is put aside under its identity, in the
    // company database, and an empty receipt starts. The journal carries the receipt's
    // identity before the parked row commits, and is emptied only after: a crash in
    // between leaves it parked once (the restore finds the identity parked and does
    // not bring it back to the screen). False (told) when nothing was parked.
    bool fisBeklet();
    // "Bekleyen Fişler": the parked receipt `kimlik` back on screen. A receipt with lines
    // on screen is parked first, so that the two change places. The journal has the
    // receipt back before its parked row is removed; a crash in between leaves it
    // parked. False (told) when it did not come back.
    bool bekleyenGeriAl(const QString &kimlik);
    // Discards a parked receipt, with its audit row (FIS_IPTAL, the manager who approved
    // it) in the same transaction. False when it was no longer parked. Throws
    // zdb::DbError.
    bool bekleyenSil(const zposting::ParkedReceipt &p, const QString &approver);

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
    bool post(const zposting::Receipt &r);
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
    // The receipt on screen written to the journal and synced (nothing without a journal).
    void journalOnDisk();
    std::unique_ptr<ReceiptJournal> m_journal;
    bool m_journalDue = false;
    QString m_journalId; // the identity in the newest picture handed to the journal
    zsale::SaleModel *m_sale;
    CheckoutView *m_view;
    TParcaliOdeme1 *m_split = nullptr;
};
