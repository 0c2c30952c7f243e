/*
 * Reads the label scale's product list from the ERP tables in a single query and turns each result
 * row into one ScaleProduct, in the order the query returns them.
 */
#include "ScaleProducts.h"
#include "Database.h"

#include <QSqlRecord>

namespace zdb {

QList<zcore::ScaleProduct> scaleProducts() {
    QSqlQuery q = Database::instance().exec(QStringLiteral(
        "SELECT * FROM STKKART JOIN STKBARKOD ON STKBARSTKKOD=STKKOD JOIN STKFIYAT ON STKFIYSTKKOD = STKKOD "
        "WHERE STKFIYITEMNO=2 AND STKFIYTUTAR>0 AND (STKBARKOD LIKE '27%' OR STKBARKOD LIKE '28%' OR "
        "STKBARKOD LIKE '29%') Order By STKKOD"));
    // Column positions are looked up once by name before the loop, because SELECT * over three
    // joined tables does not fix their order.
    const QSqlRecord r = q.record();
    const int iKod = r.indexOf(QStringLiteral("STKKOD"));
    const int iBarkod = r.indexOf(QStringLiteral("STKBARKOD"));
    const int iCinsi = r.indexOf(QStringLiteral("STKCINSI"));
    const int iFiyat = r.indexOf(QStringLiteral("STKFIYTUTAR"));
    QList<zcore::ScaleProduct> out;
    while (q.next()) {
        // The fields go in the struct's order: code, barcode, name, then price as a double.
        out.append({q.value(iKod).toString(), q.value(iBarkod).toString(), q.value(iCinsi).toString(),
                    q.value(iFiyat).toDouble()});
    }
    return out;
}

} // namespace zdb
