/*
 * Turns picked retail receipt lines into one sales invoice. A line is claimed by writing a pick
 * mark into FATHAROZKOD, released by clearing that mark, and converted by swapping its exact mark
 * for "FAT". convertToInvoice does its work in one write transaction: it finds the account, draws
 * the numbers, writes the header, the account voucher and the lines, reads the line VAT sums back
 * into the header, and converts the marks. Line amounts come from amountsOf both for the invoice
 * total and for each written line, so the header and its lines agree.
 */
#include "Conversion.h"
#include "LikePattern.h"
#include "PostingDetail.h"
#include "Numbers.h"

#include <QSqlQuery>

namespace zposting {
namespace {

// Every statement here goes through the one shared database instance.
zdb::Database &db() {
    return zdb::Database::instance();
}

using detail::text;
using zcore::roundMoney;

// A picked line's amount split into its VAT base and the VAT in it (prices include VAT),
// each to the kuruş: base + VAT is the amount.
struct LineAmounts {
    double total = 0, base = 0, vat = 0;
};
// The VAT is taken out of a VAT-inclusive amount. For example, with miktar 2, fiyat 59.99 and kdv
// 20, the total is 119.98 and the divisor is 120. The VAT is then 119.98*20/120 = 19.9966, which
// becomes 20.00, and the base is 99.98.
LineAmounts amountsOf(const PickedLine &l) {
    LineAmounts a;
    a.total = roundMoney(l.miktar * l.fiyat);
    const double bolen = l.kdv + 100;
    // The divisor is zero only for a rate of -100; that case gives no VAT instead of a division by
    // zero.
    a.vat = bolen != 0 ? roundMoney(a.total * l.kdv / bolen) : 0;
    a.base = roundMoney(a.total - a.vat);
    return a;
}

// Claims a line only if it is not on an invoice and not already picked. numRowsAffected is then 1
// for the caller that took the line and 0 for anyone else.
const QString kPick = QStringLiteral(
    "UPDATE FATHAR SET FATHAROZKOD=:pMark WHERE FATHARREFNO=:pRefNo AND FATHARSIRANO=:pSira AND "
    "FATHARTIPI=11 AND FATHAROZKOD<>'FAT' AND SUBSTRING(FATHAROZKOD,1,2)<>'->'");
// Clears a pick mark of the named line, whatever row number the mark carries. A line marked "FAT"
// does not match and keeps its mark.
const QString kRelease =
    QStringLiteral("UPDATE FATHAR SET FATHAROZKOD='' WHERE FATHARREFNO=:pRefNo AND FATHARSIRANO=:pSira AND "
                   "FATHARTIPI=11 AND SUBSTRING(FATHAROZKOD,1,2)='->'");
// Matches only while the line still carries the exact mark given. A line that was released and
// re-picked under another row number therefore changes no row.
const QString kConvert = QStringLiteral(
    "UPDATE FATHAR SET FATHAROZKOD='FAT' WHERE FATHARREFNO=:pRefNo AND FATHARSIRANO=:pSira AND "
    "FATHARTIPI=11 AND FATHAROZKOD=:pMark");

// The invoice number and line number that name one FATHAR row in the three statements above.
QVariantMap keyParams(const LineKey &k) {
    return {{QStringLiteral("pRefNo"), k.refNo}, {QStringLiteral("pSira"), k.siraNo}};
}

// The header is written with all its totals equal to the invoice total, since the lines carry no
// discount. Its VAT base and VAT stay 0 here and are filled in by convertToInvoice from the
// written lines.
void writeHeader(const InvoiceRequest &r, const Customer &c, qint64 fat, qint64 car, double total,
                 const QDate &tar, const QString &saat) {
    const QString empty = QStringLiteral("");
    db().exec(sql::insertFatFisFromRetailLines(), {
                                                      {QStringLiteral("pTar"), tar},
                                                      {QStringLiteral("pRefNo"), fat},
                                                      {QStringLiteral("pTip"), r.tipi},
                                                      {QStringLiteral("pGC"), 2},
                                                      {QStringLiteral("pStkRefNo"), 0},
                                                      {QStringLiteral("pCarRefNo"), car},
                                                      {QStringLiteral("pDepo"), text(r.depo)},
                                                      {QStringLiteral("pSatKod"), empty},
                                                      {QStringLiteral("pCarKod"), text(c.kod)},
                                                      {QStringLiteral("pCarUnv"), text(c.unvan)},
                                                      {QStringLiteral("pAdr1"), text(c.adres1)},
                                                      {QStringLiteral("pAdr2"), text(c.adres2)},
                                                      {QStringLiteral("pAdr3"), text(c.adres3)},
                                                      {QStringLiteral("pPostaKod"), empty},
                                                      {QStringLiteral("pUlke"), QStringLiteral("TÜRKİYE")},
                                                      {QStringLiteral("pSehir"), text(c.sehir)},
                                                      {QStringLiteral("pIlce"), empty},
                                                      {QStringLiteral("pVD"), text(c.vdairesi)},
                                                      {QStringLiteral("pVN"), text(c.vno)},
                                                      {QStringLiteral("pSaat"), saat},
                                                      {QStringLiteral("pEvrakNo1"), empty},
                                                      {QStringLiteral("pEvrakNo2"), empty},
                                                      {QStringLiteral("pEvrakNo3"), empty},
                                                      {QStringLiteral("pFisOzKod1"), empty},
                                                      {QStringLiteral("pFisOzKod2"), empty},
                                                      {QStringLiteral("pHazKod"), empty},
                                                      {QStringLiteral("pHazTar"), 0},
                                                      {QStringLiteral("pHazNot"), empty},
                                                      {QStringLiteral("pKontKod"), empty},
                                                      {QStringLiteral("pKontTar"), 0},
                                                      {QStringLiteral("pKontNot"), empty},
                                                      {QStringLiteral("pOnayKod"), empty},
                                                      {QStringLiteral("pOnayTar"), 0},
                                                      {QStringLiteral("pOnayNot"), empty},
                                                      {QStringLiteral("pMalTop"), total},
                                                      {QStringLiteral("pBrutTop"), total},
                                                      // Summed from the lines once they are in.
                                                      {QStringLiteral("pKdvMat"), 0},
                                                      {QStringLiteral("pKdvTop"), 0},
                                                      {QStringLiteral("pAraTop"), total},
                                                      {QStringLiteral("pFatTut"), total},
                                                      {QStringLiteral("pDovTar"), tar},
                                                      {QStringLiteral("pFatOTut"), total},
                                                      {QStringLiteral("pKimNo"), text(c.vno)},
                                                  });
}

// Line numbers start at 1 and follow the order of the picked list, so line i is written with
// pHarSira i+1. All discounts are 0, so the net amount and net price equal the total and the
// price.
void writeLine(const InvoiceRequest &r, const Customer &c, qint64 fat, int i, const QDate &tar) {
    const PickedLine &l = r.lines.at(i);
    const LineAmounts amounts = amountsOf(l);
    const double total = amounts.total, base = amounts.base, vat = amounts.vat;
    const QString empty = QStringLiteral("");
    db().exec(sql::insertFatHar(), {
                                       {QStringLiteral("pTar"), tar},
                                       {QStringLiteral("pRefNo"), fat},
                                       {QStringLiteral("pTip"), r.tipi},
                                       {QStringLiteral("pGC"), 2},
                                       {QStringLiteral("pIade"), 0},
                                       {QStringLiteral("pCarKod"), text(c.kod)},
                                       {QStringLiteral("pHarSira"), i + 1},
                                       {QStringLiteral("pStkKod"), text(l.kod)},
                                       {QStringLiteral("pStkCins"), text(l.cinsi)},
                                       {QStringLiteral("pStkBirim"), text(l.birim)},
                                       {QStringLiteral("pDepo"), text(r.depo)},
                                       {QStringLiteral("pBarkod"), empty},
                                       {QStringLiteral("pMiktar"), l.miktar},
                                       {QStringLiteral("pFiyat"), l.fiyat},
                                       {QStringLiteral("pTutar"), total},
                                       {QStringLiteral("pOzAcik"), empty},
                                       {QStringLiteral("pKdv"), l.kdv},
                                       {QStringLiteral("pInd1"), 0},
                                       {QStringLiteral("pInd2"), 0},
                                       {QStringLiteral("pInd3"), 0},
                                       {QStringLiteral("pInd4"), 0},
                                       {QStringLiteral("pInd5"), 0},
                                       {QStringLiteral("pIndTut1"), 0},
                                       {QStringLiteral("pIndTut2"), 0},
                                       {QStringLiteral("pIndTut3"), 0},
                                       {QStringLiteral("pIndTut4"), 0},
                                       {QStringLiteral("pIndTut5"), 0},
                                       {QStringLiteral("pTopInd"), 0},
                                       {QStringLiteral("pKdvMatrah"), base},
                                       {QStringLiteral("pKdvTut"), vat},
                                       {QStringLiteral("pTopTutar"), total},
                                       {QStringLiteral("pNetTutar"), total},
                                       {QStringLiteral("pNetFiyat"), l.fiyat},
                                       {QStringLiteral("pMaliyet"), total},
                                       {QStringLiteral("pOtvMatrah"), total},
                                       {QStringLiteral("pOtvOran"), 0},
                                       {QStringLiteral("pOtvTut"), 0},
                                   });
}

} // namespace

// TOP caps the rows at `limit`. The newest receipts come first, and within a receipt the lines
// follow in order. The filtered form binds the same pattern twice, once per LIKE, under two names,
// with '!' as the escape character.
QString retailLinesSql(bool filtered, int limit) {
    // Only as many as a person can look through: the typed text reaches older ones.
    return QStringLiteral(
               "SELECT TOP %1 FATHARREFNO,FATHARSIRANO,FATHARSTKKOD,FATHARSTKCINS,FATHARMIKTAR,"
               "FATHARSTKBRM,FATHARKDVYUZ,FATHARFIYAT,FATHARTUTAR,FATHAROZKOD,FATHARCARKOD FROM FATHAR where "
               "FATHARTIPI=11 AND FATHARGCFLAG=2 AND FATHARIPTALFLAG=0 AND FATHARIADE=0 AND "
               "FATHARACIKLAMA='' AND FATHAROZKOD<>'FAT'%2 order By FATHARREFNO Desc,FATHARSIRANO")
        .arg(limit)
        .arg(filtered ? QStringLiteral(" AND (FATHARSTKKOD LIKE :pAra1 ESCAPE '!' OR FATHARSTKCINS LIKE "
                                       ":pAra2 ESCAPE '!')")
                      : QString());
}

// With no typed text, the unfiltered statement runs with no parameters.
QSqlQuery retailLinesToConvert(const QString &typed, int limit) {
    if (typed.isEmpty()) {
        return db().exec(retailLinesSql(false, limit));
    }
    // The typed text becomes a contains pattern whose %, _ and [ match as themselves, which fits
    // the ESCAPE '!' of the statement.
    const QString pattern = zdb::likeContains(typed);
    return db().exec(retailLinesSql(true, limit),
                     {{QStringLiteral("pAra1"), pattern}, {QStringLiteral("pAra2"), pattern}});
}

// With accounts "120.01" and "120.01", the result is "120.01". With "120.01" and "120.02", it is
// empty. A line with no account also gives an empty result, as does an empty list.
QString proposedAccount(const QList<PickedLine> &lines) {
    QString kod;
    for (const PickedLine &l : lines) {
        if (l.cariKod.isEmpty() || (!kod.isEmpty() && l.cariKod != kod)) {
            return {};
        }
        kod = l.cariKod;
    }
    return kod;
}

// Row 3 gives "->3". The row passed when picking must be the line's index in
// InvoiceRequest::lines, because convertToInvoice looks for pickMark(i).
QString pickMark(int row) {
    return QStringLiteral("->") + QString::number(row);
}

// Each pick commits on its own. The result is true only when exactly one row took the mark, so a
// line that is taken, converted or absent gives false.
bool pickRetailLine(const LineKey &key, int row) {
    try {
        zdb::Transaction tx(zdb::Transaction::Write);
        QVariantMap p = keyParams(key);
        p.insert(QStringLiteral("pMark"), pickMark(row));
        const bool marked = db().exec(kPick, p).numRowsAffected() == 1;
        tx.commit();
        return marked;
    } catch (const zdb::DbError &e) {
        throw PostingError(e.text(), false);
    }
}

// An empty list returns without opening a transaction. Otherwise every release runs in one
// transaction, and commit is reached only after all of them succeed.
void releasePicks(const QList<LineKey> &keys) {
    if (keys.isEmpty()) {
        return;
    }
    try {
        zdb::Transaction tx(zdb::Transaction::Write);
        for (const LineKey &k : keys) {
            // A line that no longer carries a pick mark matches no row and is passed over without
            // an error.
            db().exec(kRelease, keyParams(k));
        }
        tx.commit();
    } catch (const zdb::DbError &e) {
        throw PostingError(e.text(), false);
    }
}

Invoice convertToInvoice(const InvoiceRequest &r) {
    if (r.lines.isEmpty()) {
        throw PostingError(QStringLiteral("Faturaya dönüştürülecek satır seçilmedi."), false);
    }
    // The date and the HH:mm time come from the same instant, so the header, the lines and the
    // account voucher all carry one moment.
    const QDateTime when = r.zaman.isValid() ? r.zaman : QDateTime::currentDateTime();
    const QDate tar = when.date();
    const QString saat = when.time().toString(QStringLiteral("HH:mm"));
    try {
        zdb::Transaction tx(zdb::Transaction::Write);
        // A chosen code is looked up exactly; without one, the default code of the parameters is
        // used. The error message names whichever of the two was missing.
        const bool chosen = !r.musteriKod.isEmpty();
        const std::optional<Customer> account =
            chosen ? findAccountByCode(r.musteriKod) : findDefaultAccount(r.cariKod);
        if (!account) {
            throw PostingError(
                chosen ? QStringLiteral("Cari hesap bulunamadı: \"%1\". Faturanın carisini yeniden seçin.")
                             .arg(r.musteriKod)
                       : QStringLiteral(
                             "Cari hesap bulunamadı: \"%1\". Parametrelerdeki Cari Kod'u kontrol edin.")
                             .arg(r.cariKod),
                false);
        }
        Invoice out;
        out.customer = *account;
        // Both numbers are drawn inside the write transaction, before anything is written, and
        // both go into the header.
        out.carRefNo = detail::nextAccountVoucherNo();
        out.fatRefNo = detail::nextInvoiceNo();
        double vat = 0;
        // The total is the sum of the per-line rounded totals, rounded once more. The voucher's
        // VAT is likewise the sum of the per-line rounded VAT. For example, 119.98 with VAT 20.00
        // plus 10.00 at 10% with VAT 0.91 gives 129.98 and 20.91.
        for (const PickedLine &l : r.lines) {
            const LineAmounts a = amountsOf(l);
            out.toplam += a.total;
            vat += a.vat;
        }
        out.toplam = roundMoney(out.toplam);
        writeHeader(r, out.customer, out.fatRefNo, out.carRefNo, out.toplam, tar, saat);

        // The account voucher is built as a sale of the invoice's type for the same customer,
        // total, VAT and time, and it is linked to the invoice number and the voucher number drawn
        // above.
        Receipt voucher = Receipt::sale(r.tipi);
        voucher.customer = out.customer;
        voucher.totals.genelToplam = out.toplam;
        // The movement carries the invoice's VAT, the sum of its lines' VAT.
        voucher.totals.kdvToplam = roundMoney(vat);
        voucher.zaman = when;
        detail::writeAccountVoucher(voucher, out.fatRefNo, out.carRefNo);

        // The lines are written after the header and the voucher, in the order of the request.
        for (int i = 0; i < r.lines.size(); ++i) {
            writeLine(r, out.customer, out.fatRefNo, i, tar);
        }
        double matrah = 0, kdv = 0;
        {
            // The VAT base and the VAT are read back as sums over the rows just written under this
            // invoice number. When no row comes back, both stay 0.
            QSqlQuery q = db().exec(QStringLiteral("SELECT SUM([FATHARKDVMATRAH])As KDVMATRAH "
                                                   ",SUM([FATHARKDVTUTAR])As KDVTUTAR FROM FATHAR WHERE "
                                                   "FATHARREFNO=:pRefNo"),
                                    {{QStringLiteral("pRefNo"), out.fatRefNo}});
            // The sums are rounded to the kuruş before they go into the header.
            if (q.next()) {
                matrah = roundMoney(q.value(0).toDouble());
                kdv = roundMoney(q.value(1).toDouble());
            }
        }
        // Only the lines this window picked, each still carrying its own mark: a line
        // freed or taken over meanwhile stops the whole conversion.
        for (int i = 0; i < r.lines.size(); ++i) {
            QVariantMap p = keyParams(r.lines.at(i).key);
            p.insert(QStringLiteral("pMark"), pickMark(i));
            // Any count other than 1 throws. For example, a line picked here as "->0", then
            // released and re-picked elsewhere as "->2", no longer matches pickMark(0), so the
            // throw ends the conversion before commit.
            if (db().exec(kConvert, p).numRowsAffected() != 1) {
                throw PostingError(QStringLiteral("%1 numaralı fişin %2. satırı artık bu pencerede seçili "
                                                  "değil; liste yenilendi, satırları yeniden seçin.")
                                       .arg(r.lines.at(i).key.refNo)
                                       .arg(r.lines.at(i).key.siraNo),
                                   false);
            }
        }
        // Replaces the header's zero VAT fields with the sums of its lines.
        db().exec(QStringLiteral("UPDATE FATFIS SET  [FATFISKDVMATRAHI]=:pMatrah,[FATFISKDVTUTARI]=:pTutar "
                                 "WHERE FATFISREFNO=:pRefNo"),
                  {{QStringLiteral("pMatrah"), matrah},
                   {QStringLiteral("pTutar"), kdv},
                   {QStringLiteral("pRefNo"), out.fatRefNo}});
        // The counter is set inside the same transaction, just before the commit.
        detail::setInvoiceCounter();
        tx.commit();
        return out;
    } catch (const PostingError &) {
        throw;
    } catch (const zdb::DbError &e) {
        throw PostingError(e.text(), false);
    }
}

} // namespace zposting
