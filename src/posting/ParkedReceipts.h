#pragma once
// Receipts a till put aside ("Fiş Beklet") to serve the next customer, kept in the
// company database (ZADORUVO_BEKLEYEN, ZADORUVO_BEKLEYENSATIR, and ZADORUVO_BEKLEYENIADE
// for one recalled from a sale) per till, so that a crash or a restart loses none. Each
// is kept under the receipt's identity: taken back, it is the same receipt, and a
// posting of it replaces, never doubles, an earlier one.
#include "Discount.h"
#include "Posting.h"
#include "SaleLine.h"

#include <QDateTime>
#include <QList>
#include <QString>
#include <optional>

namespace zposting {

struct ParkedReceipt {
    QString kimlik;   // the receipt's identity
    QString kasa;     // the till it waits on
    QString kasiyer;  // who parked it
    QDateTime zaman;  // when (the database's clock; set by parkReceipt)
    int satir = 0;    // line count, as the list shows it
    double toplam = 0; // grand total when parked, as the list shows it
    QList<zcore::SaleLine> lines; // empty in the list, filled by parkedReceipt()
    QString belge;    // document mode text ("FİŞ", "FATURA")
    Pending pending;  // the posting the receipt had left pending
    QString aciklama; // the note
    zcore::Discount fisIndirim; // the receipt discount
    qint64 asilRefNo = 0;       // the posted sale it was recalled from (a return of it names it), 0: none
};

// Parks a receipt: its row, its lines and its origin in one transaction. Throws zdb::DbError (a
// receipt of this identity already parked included).
void parkReceipt(const ParkedReceipt &p);
// The receipts waiting on a till, oldest first, without their lines.
QList<ParkedReceipt> parkedReceipts(const QString &kasa);
// One parked receipt with its lines and origin; nothing when it is no longer parked.
std::optional<ParkedReceipt> parkedReceipt(const QString &kimlik);
bool isParked(const QString &kimlik);
// Removes a parked receipt, its lines and its origin in one transaction; false when it was not
// there (another command took it). With `inTransaction`, inside the caller's.
bool dropParkedReceipt(const QString &kimlik);
bool dropParkedReceiptInTransaction(const QString &kimlik);

} // namespace zposting
