/*
 * Keeps a till's parked receipts in three tables keyed by the receipt identity: a header row, its
 * numbered lines, and an optional row naming the sale it was recalled from. parkReceipt writes all
 * three inside one write transaction. parkedReceipts reads only headers for one till, while
 * parkedReceipt reads the header, then the lines in SIRA order, then the origin. Both readers
 * share kColumns, so headerOf maps result positions 0 to 11 the same way. The drop functions
 * delete all three tables' rows, either in their own transaction or in the caller's.
 */
#include "ParkedReceipts.h"
#include "Database.h"

#include <QSqlQuery>

namespace zposting {
namespace {
zdb::Database &db() {
    return zdb::Database::instance();
}
// Text columns get empty text instead of NULL; a non-null string, empty or not, passes unchanged.
QString notNull(const QString &s) {
    return s.isNull() ? QStringLiteral("") : s;
}
} // namespace

void parkReceipt(const ParkedReceipt &p) {
    static const zdb::Sql kHeader(QStringLiteral(
        "INSERT INTO ZADORUVO_BEKLEYEN (KIMLIK,KASA,KASIYER,ZAMAN,SATIR,TOPLAM,BELGE,BEKLEYENNO,BEKLEYENTIP,"
        "ACIKLAMA,INDTUR,INDDEGER) VALUES (:pKimlik,:pKasa,:pKasiyer,GETDATE(),:pSatir,:pToplam,:pBelge,:pNo,"
        ":pTip,:pAciklama,:pIndTur,:pIndDeger)"));
    static const zdb::Sql kLine(QStringLiteral(
        "INSERT INTO ZADORUVO_BEKLEYENSATIR (KIMLIK,SIRA,STKKOD,STKCINSI,MIKTAR,BIRIM,KDV,ISK,FIYAT,OZELKOD) "
        "VALUES (:pKimlik,:pSira,:pKod,:pCins,:pMiktar,:pBirim,:pKdv,:pIsk,:pFiyat,:pOzKod)"));
    zdb::Transaction tx(zdb::Transaction::Write);
    // The note is cut to 50 characters. A receipt without a discount stores kind 0 and value 0.0,
    // which headerOf reads back as no discount.
    db().write(kHeader, {p.kimlik, p.kasa, notNull(p.kasiyer), int(p.lines.size()), p.toplam, notNull(p.belge),
                         p.pending.refNo, p.pending.tipi, notNull(p.aciklama.left(50)),
                         p.fisIndirim.isNone() ? 0 : int(p.fisIndirim.kind),
                         p.fisIndirim.isNone() ? 0.0 : p.fisIndirim.value});
    // Pre-incremented, so the first line gets SIRA 1 and ORDER BY SIRA gives the lines back in the
    // order of p.lines.
    int sira = 0;
    for (const zcore::SaleLine &l : p.lines) {
        db().write(kLine, {p.kimlik, ++sira, notNull(l.kod), notNull(l.aciklama), l.miktar, notNull(l.birim), l.kdv,
                           l.isk, l.fiyat, notNull(l.ozelKod)});
    }
    // The origin row exists only for a receipt recalled from a posted sale; parkedReceipt reads 0
    // when it is absent.
    if (p.asilRefNo > 0) {
        static const zdb::Sql kOrigin(
            QStringLiteral("INSERT INTO ZADORUVO_BEKLEYENIADE (KIMLIK,ASILREFNO) VALUES (:pKimlik,:pAsil)"));
        db().write(kOrigin, {p.kimlik, p.asilRefNo});
    }
    // The commit comes after every write, so a throw from any of them skips it and nothing of this
    // receipt is committed.
    tx.commit();
}

namespace {
// The order of these names is the order headerOf reads by index; a change here must change
// headerOf with it.
const char *const kColumns = "KIMLIK,KASA,KASIYER,ZAMAN,SATIR,TOPLAM,BELGE,BEKLEYENNO,BEKLEYENTIP,ACIKLAMA,INDTUR,"
                             "INDDEGER";

ParkedReceipt headerOf(const QSqlQuery &q) {
    ParkedReceipt p;
    p.kimlik = q.value(0).toString();
    p.kasa = q.value(1).toString();
    p.kasiyer = q.value(2).toString();
    p.zaman = q.value(3).toDateTime();
    p.satir = q.value(4).toInt();
    p.toplam = q.value(5).toDouble();
    p.belge = q.value(6).toString();
    p.pending = {q.value(7).toLongLong(), q.value(8).toInt()};
    p.aciklama = q.value(9).toString();
    const int kind = q.value(10).toInt();
    // Any other stored kind, including the 0 written for no discount, leaves fisIndirim at its
    // default.
    if (kind == zcore::Discount::Rate || kind == zcore::Discount::Amount) {
        p.fisIndirim = {zcore::Discount::Kind(kind), q.value(11).toDouble()};
    }
    return p;
}
} // namespace

// Oldest first by the database time; KIMLIK breaks ties so that two receipts parked in the same
// instant keep a stable order.
QList<ParkedReceipt> parkedReceipts(const QString &kasa) {
    QSqlQuery q = db().exec(
        QStringLiteral("SELECT %1 FROM ZADORUVO_BEKLEYEN WHERE KASA=:pKasa ORDER BY ZAMAN, KIMLIK")
            .arg(QLatin1String(kColumns)),
        {{QStringLiteral("pKasa"), kasa}});
    QList<ParkedReceipt> out;
    while (q.next()) {
        out << headerOf(q);
    }
    return out;
}

std::optional<ParkedReceipt> parkedReceipt(const QString &kimlik) {
    QSqlQuery h = db().exec(
        QStringLiteral("SELECT %1 FROM ZADORUVO_BEKLEYEN WHERE KIMLIK=:pKimlik").arg(QLatin1String(kColumns)),
        {{QStringLiteral("pKimlik"), kimlik}});
    if (!h.next()) {
        return std::nullopt;
    }
    ParkedReceipt p = headerOf(h);
    // The header's result is released before the lines query runs on the same connection.
    h.finish();
    QSqlQuery l = db().exec(QStringLiteral("SELECT STKKOD,STKCINSI,MIKTAR,BIRIM,KDV,ISK,FIYAT,OZELKOD FROM "
                                           "ZADORUVO_BEKLEYENSATIR WHERE KIMLIK=:pKimlik ORDER BY SIRA"),
                            {{QStringLiteral("pKimlik"), kimlik}});
    while (l.next()) {
        zcore::SaleLine s;
        s.kod = l.value(0).toString();
        s.aciklama = l.value(1).toString();
        s.miktar = l.value(2).toDouble();
        s.birim = l.value(3).toString();
        s.kdv = l.value(4).toDouble();
        s.isk = l.value(5).toDouble();
        s.fiyat = l.value(6).toDouble();
        s.ozelKod = l.value(7).toString();
        p.lines << s;
    }
    l.finish();
    // The scalar's default 0 stands for a receipt with no origin row.
    p.asilRefNo =
        db().scalar(QStringLiteral("SELECT ASILREFNO FROM ZADORUVO_BEKLEYENIADE WHERE KIMLIK=:pKimlik"),
                    {{QStringLiteral("pKimlik"), kimlik}}, 0)
            .toLongLong();
    return p;
}

bool isParked(const QString &kimlik) {
    // An empty identity is answered without a query and is never reported as parked.
    if (kimlik.isEmpty()) {
        return false;
    }
    return db()
               .scalar(QStringLiteral("SELECT COUNT(*) FROM ZADORUVO_BEKLEYEN WHERE KIMLIK=:pKimlik"),
                       {{QStringLiteral("pKimlik"), kimlik}}, 0)
               .toInt() > 0;
}

bool dropParkedReceiptInTransaction(const QString &kimlik) {
    static const zdb::Sql kLines(QStringLiteral("DELETE FROM ZADORUVO_BEKLEYENSATIR WHERE KIMLIK=:pKimlik"));
    static const zdb::Sql kHeader(QStringLiteral("DELETE FROM ZADORUVO_BEKLEYEN WHERE KIMLIK=:pKimlik"));
    static const zdb::Sql kOrigin(QStringLiteral("DELETE FROM ZADORUVO_BEKLEYENIADE WHERE KIMLIK=:pKimlik"));
    // Lines and origin go first; only the header delete's affected-row count decides the result,
    // so a second caller that finds the header gone gets false.
    db().write(kLines, {kimlik});
    db().write(kOrigin, {kimlik});
    return db().write(kHeader, {kimlik}) > 0;
}

bool dropParkedReceipt(const QString &kimlik) {
    zdb::Transaction tx(zdb::Transaction::Write);
    const bool dropped = dropParkedReceiptInTransaction(kimlik);
    tx.commit();
    return dropped;
}

} // namespace zposting
