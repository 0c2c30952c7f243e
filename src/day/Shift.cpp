/*
 * Keeps a till's shifts in ZADORUVO_VARDIYA, records cash put into or taken from the drawer in
 * ZADORUVO_KASAHAREKET, and totals a shift's takings for the X and Z reports. Every read of a
 * shift goes through oneShift or shifts, which select kShiftColumns and hand each row to shiftOf.
 * Each writing command checks its input first, then opens a write transaction, re-reads the shift
 * inside it, writes, audits and commits last, so a refusal is thrown before anything is committed.
 * closeShift calls shiftFigures inside its transaction, so the stored expected cash is what the
 * shift's postings give at that moment.
 */
#include "Shift.h"
#include "Audit.h"
#include "Numbers.h"

#include <QSqlQuery>

namespace zday {

namespace {
zdb::Database &db() {
    return zdb::Database::instance();
}

// The order of these columns is the index order shiftOf reads, so adding or moving one means
// changing both.
const char *const kShiftColumns = "VARDIYANO,KASA,ACAN,ACILIS,ACILISNAKIT,KAPATAN,KAPANIS,BEKLENEN,SAYILAN,SAYIM";

// A NULL KAPANIS becomes an invalid closedAt, which is exactly what Shift::isOpen tests, so an
// open row reads back as an open shift.
Shift shiftOf(const QSqlQuery &q) {
    Shift s;
    s.no = q.value(0).toLongLong();
    s.till = q.value(1).toString();
    s.openedBy = q.value(2).toString();
    s.openedAt = q.value(3).toDateTime();
    s.openingFloat = q.value(4).toDouble();
    s.closedBy = q.value(5).toString();
    s.closedAt = q.value(6).isNull() ? QDateTime() : q.value(6).toDateTime();
    s.expected = q.value(7).toDouble();
    s.counted = q.value(8).toDouble();
    s.count = q.value(9).toString();
    return s;
}

// where is pasted into the SQL text, so callers give fixed conditions and pass every value through
// p. With TOP 1 and no ORDER BY, several matching rows would give an arbitrary one; openShift
// refuses a second open shift on a till inside its write transaction.
std::optional<Shift> oneShift(const QString &where, const QVariantMap &p) {
    QSqlQuery q = db().exec(QStringLiteral("SELECT TOP 1 %1 FROM ZADORUVO_VARDIYA WHERE %2")
                                .arg(QLatin1String(kShiftColumns), where),
                            p);
    if (!q.next()) {
        return std::nullopt;
    }
    return shiftOf(q);
}

QString money(double v) {
    return zcore::formatMoney(v);
}
} // namespace

std::optional<Shift> currentShift(const QString &till) {
    return oneShift(QStringLiteral("KASA=:pKasa AND KAPANIS IS NULL"), {{QStringLiteral("pKasa"), till}});
}

std::optional<Shift> shiftByNo(qint64 no) {
    return oneShift(QStringLiteral("VARDIYANO=:pNo"), {{QStringLiteral("pNo"), no}});
}

// limit goes into the SQL text as a number; with the default of 50 the till's 50 highest shift
// numbers come back, highest first.
QList<Shift> shifts(const QString &till, int limit) {
    QSqlQuery q = db().exec(QStringLiteral("SELECT TOP %1 %2 FROM ZADORUVO_VARDIYA WHERE KASA=:pKasa ORDER BY "
                                           "VARDIYANO DESC")
                                .arg(limit)
                                .arg(QLatin1String(kShiftColumns)),
                            {{QStringLiteral("pKasa"), till}});
    QList<Shift> out;
    while (q.next()) {
        out << shiftOf(q);
    }
    return out;
}

Shift openShift(const QString &till, const QString &user, double openingFloat) {
    // A negative float is refused before any transaction is started.
    if (openingFloat < 0) {
        throw ShiftError(QStringLiteral("Açılış nakdi eksi olamaz."));
    }
    zdb::Transaction t(zdb::Transaction::Write);
    // The open-shift check runs inside the write transaction, so the check and the insert below
    // are one unit.
    if (currentShift(till)) {
        throw ShiftError(QStringLiteral("Bu kasada açık bir vardiya var; önce Z Raporu ile kapatın."));
    }
    // VARDIYANO is not written; the number the database gives the row is learned by re-reading the
    // till's open shift below.
    db().exec(QStringLiteral("INSERT INTO ZADORUVO_VARDIYA (KASA,ACAN,ACILIS,ACILISNAKIT) VALUES "
                             "(:pKasa,:pAcan,GETDATE(),:pNakit)"),
              {{QStringLiteral("pKasa"), till}, {QStringLiteral("pAcan"), user}, {QStringLiteral("pNakit"), openingFloat}});
    // Still inside the transaction, this re-read returns the row just inserted with its number and
    // opening time.
    const std::optional<Shift> s = currentShift(till);
    if (!s) {
        throw ShiftError(QStringLiteral("Vardiya açılamadı."));
    }
    {
        AuditEntry e;
        e.till = till;
        e.user = user;
        e.action = action::VardiyaAc;
        e.after = QStringLiteral("Vardiya %1, açılış nakdi %2").arg(s->no).arg(money(openingFloat));
        audit(e);
    }
    // Commit comes after the audit, so the opening and its audit entry are written together.
    t.commit();
    return *s;
}

QString noShiftMessage() {
    return QStringLiteral("Bu kasada açık vardiya yok; satış yapılamaz.\nÖnce Kasa > Gün Başı ile vardiyayı açın.");
}

Shift shiftForSale(const QString &till, const QString &user, bool autoOpen) {
    if (std::optional<Shift> s = currentShift(till)) {
        return *s;
    }
    if (!autoOpen) {
        throw ShiftError(noShiftMessage());
    }
    // An automatic opening always uses a float of 0.
    try {
        return openShift(till, user, 0);
    } catch (const ShiftError &) {
        // Another program on this till opened it a moment ago: the sale goes into that one.
        if (std::optional<Shift> s = currentShift(till)) {
            return *s;
        }
        // Only ShiftError is caught; if no open shift exists after it, the same error is rethrown,
        // and other database errors pass through untouched.
        throw;
    }
}

// Movements come back in NO order; a TUR of "GIRIS" becomes in = true, any other value an outgoing
// movement.
QList<CashMove> cashMovements(const Shift &s) {
    QSqlQuery q = db().exec(QStringLiteral("SELECT ZAMAN,KULLANICI,TUR,TUTAR,NEDEN FROM ZADORUVO_KASAHAREKET WHERE "
                                           "VARDIYANO=:pNo ORDER BY NO"),
                            {{QStringLiteral("pNo"), s.no}});
    QList<CashMove> out;
    while (q.next()) {
        out << CashMove{q.value(0).toDateTime(), q.value(1).toString(), q.value(2).toString() == QLatin1String("GIRIS"),
                        q.value(3).toDouble(), q.value(4).toString()};
    }
    return out;
}

void cashMovement(const Shift &s, const QString &user, const QString &approver, bool in, double amount,
                  const QString &reason) {
    // Written as !(amount > 0) so that NaN is refused along with zero and negatives.
    if (!(amount > 0)) {
        throw ShiftError(QStringLiteral("Tutar sıfırdan büyük olmalı."));
    }
    // A reason of only spaces counts as empty.
    if (reason.trimmed().isEmpty()) {
        throw ShiftError(QStringLiteral("Açıklama (neden) girilmeli."));
    }
    zdb::Transaction t(zdb::Transaction::Write);
    // The caller's Shift may be stale, so the shift is re-read by number inside the transaction;
    // one closed meanwhile is refused.
    const std::optional<Shift> now = shiftByNo(s.no);
    if (!now || !now->isOpen()) {
        throw ShiftError(QStringLiteral("Vardiya kapalı; önce Gün Başı ile vardiya açın."));
    }
    // The stored reason is cut to 200 characters, while the audit note below keeps the full text.
    db().exec(QStringLiteral("INSERT INTO ZADORUVO_KASAHAREKET (VARDIYANO,ZAMAN,KULLANICI,TUR,TUTAR,NEDEN) VALUES "
                             "(:pNo,GETDATE(),:pKullanici,:pTur,:pTutar,:pNeden)"),
              {{QStringLiteral("pNo"), s.no},
               {QStringLiteral("pKullanici"), user},
               {QStringLiteral("pTur"), in ? QStringLiteral("GIRIS") : QStringLiteral("CIKIS")},
               {QStringLiteral("pTutar"), amount},
               {QStringLiteral("pNeden"), reason.left(200)}});
    {
        AuditEntry e;
        e.till = s.till;
        e.user = user;
        e.approver = approver;
        e.action = in ? action::KasaGiris : action::KasaCikis;
        e.after = money(amount);
        e.note = reason;
        audit(e);
    }
    t.commit();
}

ShiftFigures shiftFigures(const Shift &s) {
    ShiftFigures f;
    f.openingFloat = s.openingFloat;
    const QVariantMap no{{QStringLiteral("pNo"), s.no}};

    // Tenders, and cash among them.
    QSqlQuery q = db().exec(QStringLiteral("SELECT TUR,IADE,SUM(TUTAR) FROM ZADORUVO_ODEME WHERE VARDIYANO=:pNo "
                                           "GROUP BY TUR,IADE ORDER BY TUR"),
                            no);
    while (q.next()) {
        const QString kind = q.value(0).toString();
        const bool iade = q.value(1).toInt() != 0;
        const double sum = q.value(2).toDouble();
        // Rows are ordered by TUR, so a tender's sales row and returns row arrive together and
        // merge into one entry. Example: (KART,0,350), (NAKIT,0,400), (NAKIT,1,100) give KART
        // 350/0 and NAKIT 400/100, plus cashSales 400 and cashReturns 100.
        if (f.byTender.isEmpty() || f.byTender.last().kind != kind) {
            f.byTender << TenderFigure{kind};
        }
        (iade ? f.byTender.last().returns : f.byTender.last().sales) += sum;
        if (kind == QLatin1String("NAKIT")) {
            (iade ? f.cashReturns : f.cashSales) += sum;
        }
    }

    // Any TUR other than "GIRIS" is added to cashOut.
    q = db().exec(QStringLiteral("SELECT TUR,SUM(TUTAR) FROM ZADORUVO_KASAHAREKET WHERE VARDIYANO=:pNo GROUP BY TUR"),
                  no);
    while (q.next()) {
        (q.value(0).toString() == QLatin1String("GIRIS") ? f.cashIn : f.cashOut) += q.value(1).toDouble();
    }

    // Receipts per cashier: a receipt is one identity, whatever number of tenders paid it.
    q = db().exec(QStringLiteral("SELECT KASIYER,IADE,COUNT(*),SUM(T) FROM (SELECT KIMLIK,MAX(KASIYER) AS KASIYER,"
                                 "MAX(IADE) AS IADE,SUM(TUTAR) AS T FROM ZADORUVO_ODEME WHERE VARDIYANO=:pNo GROUP BY "
                                 "KIMLIK) R GROUP BY KASIYER,IADE ORDER BY KASIYER"),
                  no);
    // The inner query makes one row per KIMLIK: a receipt paid 60 in cash and 40 by card counts
    // once, for 100. MAX(IADE) makes it a return if any of its payment rows is one.
    while (q.next()) {
        const QString cashier = q.value(0).toString();
        const bool iade = q.value(1).toInt() != 0;
        if (f.byCashier.isEmpty() || f.byCashier.last().cashier != cashier) {
            f.byCashier << CashierFigure{cashier};
        }
        CashierFigure &c = f.byCashier.last();
        // A cashier's receipts count holds sales and returns together, while the shift totals
        // split them.
        c.receipts += q.value(2).toInt();
        (iade ? c.returns : c.sales) += q.value(3).toDouble();
        (iade ? f.returnReceipts : f.receipts) += q.value(2).toInt();
    }

    // VAT by rate and lines, from the invoices the receipts became (a return counts
    // against its rate).
    q = db().exec(QStringLiteral("SELECT H.FATHARKDVYUZ,SUM(CASE WHEN R.IADE=1 THEN -H.FATHARKDVMATRAH ELSE "
                                 "H.FATHARKDVMATRAH END),SUM(CASE WHEN R.IADE=1 THEN -H.FATHARKDVTUTAR ELSE "
                                 "H.FATHARKDVTUTAR END),COUNT(*) FROM (SELECT KIMLIK,MAX(IADE) AS IADE FROM "
                                 "ZADORUVO_ODEME WHERE VARDIYANO=:pNo GROUP BY KIMLIK) R JOIN ZADORUVO_SATIS S ON "
                                 "S.KIMLIK=R.KIMLIK JOIN FATHAR H ON H.FATHARREFNO=S.FATREFNO AND "
                                 "H.FATHARTIPI=S.FATTIPI GROUP BY H.FATHARKDVYUZ ORDER BY H.FATHARKDVYUZ"),
                  no);
    // Returns enter with negated base and tax, and lines counts every joined invoice line of the
    // shift, returns included.
    while (q.next()) {
        f.vat << VatFigure{q.value(0).toDouble(), q.value(1).toDouble(), q.value(2).toDouble()};
        f.lines += q.value(3).toInt();
    }

    // Cancels and voids on this till while the shift was open.
    const QDateTime until = s.isOpen() ? QDateTime(QDate(9999, 12, 31), QTime(0, 0)) : s.closedAt;
    q = db().exec(
        QStringLiteral("SELECT ISLEM,COUNT(*) FROM ZADORUVO_DENETIM WHERE KASA=:pKasa AND ZAMAN>=:pBas AND "
                       "ZAMAN<=:pBit AND ISLEM IN ('FIS_IPTAL','SATIR_SIL') GROUP BY ISLEM"),
        {{QStringLiteral("pKasa"), s.till},
         {QStringLiteral("pBas"), auditTime(s.openedAt)},
         {QStringLiteral("pBit"), auditTime(until)}});
    // The IN list admits only the two actions, so any ISLEM other than FisIptal here is a line
    // deletion.
    while (q.next()) {
        (q.value(0).toString() == action::FisIptal ? f.cancels : f.voids) = q.value(1).toInt();
    }
    return f;
}

Shift closeShift(const Shift &s, const QString &user, double counted, const QString &countText,
                 const QString &approver) {
    // A negative count is refused before any transaction starts.
    if (counted < 0) {
        throw ShiftError(QStringLiteral("Sayılan nakit eksi olamaz."));
    }
    zdb::Transaction t(zdb::Transaction::Write);
    // Re-read inside the transaction: of two closings of the same shift, the second finds it
    // closed and is refused.
    const std::optional<Shift> now = shiftByNo(s.no);
    if (!now || !now->isOpen()) {
        throw ShiftError(QStringLiteral("Bu vardiya zaten kapatılmış."));
    }
    // Rounded before storing so BEKLENEN and the audited difference use the same value. Example:
    // float 100 + cash sales 400 − cash returns 100 + in 50 − out 30 = 420.
    const double expected = zcore::roundMoney(shiftFigures(*now).expectedCash());
    // KAPANIS IS NULL in the WHERE keeps an already closed row unchanged; the count text is cut to
    // 400 characters.
    db().exec(QStringLiteral("UPDATE ZADORUVO_VARDIYA SET KAPATAN=:pKapatan,KAPANIS=GETDATE(),BEKLENEN=:pBeklenen,"
                             "SAYILAN=:pSayilan,SAYIM=:pSayim WHERE VARDIYANO=:pNo AND KAPANIS IS NULL"),
              {{QStringLiteral("pKapatan"), user},
               {QStringLiteral("pBeklenen"), expected},
               {QStringLiteral("pSayilan"), counted},
               {QStringLiteral("pSayim"), countText.left(400)},
               {QStringLiteral("pNo"), s.no}});
    {
        AuditEntry e;
        e.till = s.till;
        e.user = user;
        e.approver = approver;
        e.action = action::VardiyaKapat;
        e.before = QStringLiteral("Beklenen %1").arg(money(expected));
        // Example: counted 415 against expected 420 gives a difference of −5 in money format.
        e.after = QStringLiteral("Sayılan %1, fark %2").arg(money(counted), money(counted - expected));
        e.note = QStringLiteral("Vardiya %1").arg(s.no);
        audit(e);
    }
    // Read back before commit so the returned shift carries the closing time and values as stored.
    const std::optional<Shift> closed = shiftByNo(s.no);
    t.commit();
    return *closed;
}

} // namespace zday
