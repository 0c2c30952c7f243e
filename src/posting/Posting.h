#pragma once
// Writing a closed receipt into the ERP's own tables: the invoice (FATFIS/FATHAR),
// the stock movements and balances (STKHAR, STKKART, STKMIZDEGER, DEPSTKKART), the
// account voucher (CARFIS/CARHAR, CARKART), the stock voucher (STKFIS) and the
// reference counters (HARREFNO); the undo of a posted receipt and the reload of its
// lines. No widget here: the checkout takes a plain value from the screen, calls one
// function and shows the outcome.
#include "Audit.h"
#include "Database.h"
#include "ReceiptTotals.h"
#include "SaleLine.h"

#include <QDateTime>
#include <QList>
#include <QString>
#include <optional>

namespace zposting {

// The customer of a posting: the current row of the customer search.
struct Customer {
    QString kod;
    QString unvan;
    QString adres1, adres2, adres3;
    QString telefon, gsm;
    QString sehir;
    QString grup;
    QString vdairesi;
    QString vno;
    double borc = 0;
    double alacak = 0;
    double bakiye = 0;
    QString plasiyer;
};

// Invoice type of a retail receipt ("FİŞ"); the movements browser's recall uses it.
inline constexpr int kPerakendeTipi = 11;

// Everything a closing command posts, taken from the screen at the moment of the
// command.
struct Receipt {
    QList<zcore::SaleLine> lines; // as recomputed by toplamHesapla
    zcore::Totals totals;
    int belgeTipi = kPerakendeTipi; // FATFISTIPI, FATHARTIPI, STKHARTIPI
    int iade = 0;                   // return flag: 0 sale, 1 return
    int gc = 2;                     // direction: 2 goods out (sale), 1 goods in (return)
    int cariFisTipi = 4;            // account voucher type
    int stokFisTipi = 3;            // stock voucher type: 3 sale, 10 return
    Customer customer;
    QString depo;     // warehouse code
    QString kasiyer;  // code of the logged-in cashier
    QString aciklama; // the receipt note; the ERP keeps 50 characters of it
    QString posHesap; // text of the card dialog's POS account box, empty for cash
    QDateTime zaman;  // when the sale is posted; invalid means now
    // Identity the receipt journal gave the receipt on screen. When set, the posting
    // records it (ZADORUVO_SATIS) in its own transaction, so that a receipt brought
    // back after a crash can tell whether it was posted already.
    QString kimlik;
    // The fiscal device still has to take the sale after the posting: recorded with the
    // identity, so that a crash before its answer brings the receipt back as posted but
    // not complete.
    bool yazarKasa = false;
    // How the receipt was paid and the shift it was taken in, for the till's own records
    // (ZADORUVO_ODEME): written with the identity, in the posting's transaction, and
    // removed with the posting.
    struct Payment {
        QString tur;      // NAKIT, KART, CARI or a card kind of the shop
        QString posHesap; // card: the POS account
        double tutar = 0; // what this payment covers of the total
    };
    QList<Payment> odemeler;
    qint64 vardiyaNo = 0;
    // A return of a posted receipt recalled into the sale screen: that receipt's number,
    // recorded with the return's identity (ZADORUVO_IADE) for the return slip. 0: none.
    qint64 asilRefNo = 0;
    // The audit rows of the command (a return under a manager's approval): written in the
    // posting's transaction, each with the invoice number it allocated when none is given.
    QList<zday::AuditEntry> denetim;

    // Cash, card and account sales: goods out, invoice type as the document mode says.
    static Receipt sale(int belgeTipi);
    // Goods coming back: the return document type, return flag 1, direction 1.
    static Receipt salesReturn(int iadeTipi);
};

// The posting a receipt on screen left behind, which the next closing command of the
// same receipt replaces. refNo 0: none.
struct Pending {
    qint64 refNo = 0;
    int tipi = kPerakendeTipi;
};

// The numbers one posting allocated.
struct Posted {
    qint64 fatRefNo = 0; // invoice: FATFISREFNO, FATHARREFNO
    qint64 stkRefNo = 0; // stock voucher: STKFISREFNO, STKHARREFNO, FATFISSTKREFNO
    qint64 carRefNo = 0; // account voucher: CARFISREFNO, CARHARREFNO, FATFISCARREFNO
    int tipi = kPerakendeTipi;
    Pending pending() const { return {fatRefNo, tipi}; }
};

// A posting that did not happen. Nothing of it was kept; message() is the one text
// to show the cashier.
class PostingError : public zdb::DbError {
public:
    PostingError(const QString &message, bool duplicateInvoiceNo)
        : zdb::DbError(message), m_duplicate(duplicateInvoiceNo) {}
    const QString &message() const { return text(); }
    // Another writer took the invoice number; the invoice counter was moved on.
    bool duplicateInvoiceNo() const { return m_duplicate; }

private:
    bool m_duplicate;
};

// One closing command (cash, card, account sale or return): undoes the pending
// posting, then writes the invoice, the account voucher and the stock voucher, all in
// one transaction under the database's write lock. Returns the numbers allocated;
// throws PostingError with the database's text and leaves the database as it was.
//
// The checkout keeps the Pending of the receipt on screen: posted.pending() after a
// posting whose sale is not complete yet (a refused fiscal hand-over), {} once the
// sale is complete, cancelled or returned. After a PostingError it keeps what it had,
// since the old posting is still in place.
Posted postReceipt(const Receipt &receipt, const Pending &pending = {});

// Takes a posted receipt back out of the ERP: gives back the stock, month, warehouse
// and account balances and deletes its records. A number of 0, or a number with no
// invoice of that type, changes nothing. One transaction; throws PostingError.
void undoPostedReceipt(const Pending &posted);
// The same undo inside a write transaction the caller holds (a back-office command that
// undoes a receipt as one step of its own). Throws zdb::DbError.
void undoPostedReceiptInTransaction(const Pending &posted);

// What ZADORUVO_SATIS says of a receipt identity: the posting made from it, as long as
// that invoice is still in the ERP.
struct PostedSale {
    qint64 fatRefNo = 0;
    int tipi = kPerakendeTipi;
    bool yazarKasa = false; // posted for the fiscal device, its answer not recorded
};
std::optional<PostedSale> findPostedSale(const QString &kimlik);

// The receipt a posted return was made from (ZADORUVO_IADE), 0 when none was recorded.
qint64 returnOrigin(qint64 fatRefNo);

// The lines of a posted invoice in their order, with code, name and unit trimmed, for
// reopening it on the sale screen.
QList<zcore::SaleLine> loadReceiptLines(qint64 refNo);

// Repair of the reference counters (manager menu "Set RefNo"): each counter becomes the
// highest number of its vouchers + 1. The audit rows are written in the same transaction,
// with the counter's value before and after.
void setStokFisRefNo(const QList<zday::AuditEntry> &audit = {});
void setCariFisRefNo(const QList<zday::AuditEntry> &audit = {});
void setFatFisRefNo(const QList<zday::AuditEntry> &audit = {});

// The account with exactly this code.
std::optional<Customer> findAccountByCode(const QString &kod);
// The default retail account of cash and card sales and returns: the account with
// exactly this code, else the lowest code that begins with it (every account for an
// empty code).
std::optional<Customer> findDefaultAccount(const QString &kod);

// Invoice "PER-" number and the account movement's description, as the ERP shows them.
QString evrakNo(qint64 fatRefNo);
QString cariHareketAciklama(qint64 fatRefNo);

// The statement texts, in SQL Server's dialect (golden tests, the benchmark baseline).
namespace sql {
QString insertFatFis();
// The header of a sales invoice made from picked retail lines.
QString insertFatFisFromRetailLines();
QString insertFatHar();
QString insertStkHar();
QString insertStkFis();
QString insertCarFis();
QString insertCarHar();
// The set-based statements of a posting and its undo: a receipt's invoice lines
// (fatHar) or stock movements as one INSERT of `rows` rows, at most
// lineRowsPerStatement() rows each (the engine's parameter limit); the three numbers
// and the identity check in one read; the three counters in one UPDATE; the identity's
// record; the stock balances of an invoice's lines per table (:pYon +1 raises, -1
// lowers; create: the rows a posting adds when missing).
QString lineRows(bool fatHar, int rows);
int lineRowsPerStatement(bool fatHar);
QString nextNumbers();
QString counters();
QString recordSale();
QString stockCard();
QString stockDepot(bool create);
QString stockMonth(bool out, bool undo, bool create);
} // namespace sql

} // namespace zposting
