/*
 * Builds the fiscal lines of one posted invoice for the bridge file. It first reads every FATHAR
 * row of the invoice. Then, for each row, it looks up the product's STKGENKDVNO as the department
 * and the SatirNo of the row's unit. The database's statements are reset once after the last
 * look-up.
 */
#include "FiscalLines.h"

#include "Database.h"

#include <QSqlRecord>

namespace zposting {

QList<zcore::FiscalLine> fiscalLines(qint64 fatRefNo) {
    zdb::Database &db = zdb::Database::instance();
    struct Row {
        zcore::FiscalLine line;
        QVariant kod, birim;
    };
    QList<Row> rows;
    {
        // Read whole before the per-line look-ups: the returned query is the cached one.
        QSqlQuery q = db.exec(QStringLiteral("SELECT * From FATHAR Where FATHARREFNO=:pFNo "),
                              {{QStringLiteral("pFNo"), fatRefNo}});
        // The column positions are found once by name, so the order of SELECT * does not matter. A
        // missing column gives index -1, and reading it yields an invalid value that reads as 0 or
        // as empty.
        const QSqlRecord r = q.record();
        const int iCins = r.indexOf(QLatin1String("FATHARSTKCINS")),
                  iFiyat = r.indexOf(QLatin1String("FATHARFIYAT")),
                  iMiktar = r.indexOf(QLatin1String("FATHARMIKTAR")),
                  iIsk = r.indexOf(QLatin1String("FATHARISKYUZ1")),
                  iIskTut = r.indexOf(QLatin1String("FATHARISKYTUT1")),
                  iKod = r.indexOf(QLatin1String("FATHARSTKKOD")),
                  iBrm = r.indexOf(QLatin1String("FATHARSTKBRM"));
        while (q.next()) {
            Row row;
            row.line.ad = q.value(iCins).toString();
            row.line.fiyat = q.value(iFiyat).toDouble();
            row.line.miktar = q.value(iMiktar).toDouble();
            row.line.iskYuzde = q.value(iIsk).toDouble();
            row.line.iskTutar = q.value(iIskTut).toDouble();
            // The code and the unit are kept as the raw values read, and are bound unchanged in
            // the look-ups below.
            row.kod = q.value(iKod);
            row.birim = q.value(iBrm);
            rows.append(row);
        }
    }
    QList<zcore::FiscalLine> out;
    out.reserve(rows.size());
    for (Row &row : rows) {
        QSqlQuery k = db.exec(QStringLiteral("SELECT * FROM STKKART Where STKKOD=:pKOD"),
                              {{QStringLiteral("pKOD"), row.kod}});
        // A product missing from STKKART leaves departman as the line's default; a missing unit
        // likewise leaves birimId as its default.
        if (k.next()) {
            row.line.departman = k.value(k.record().indexOf(QLatin1String("STKGENKDVNO"))).toString();
        }
        QSqlQuery b =
            db.exec(QStringLiteral("SELECT ROW_NUMBER() OVER (ORDER BY STKBIRIMKOD) AS SatirNo, * FROM "
                                   "STKBIRIM Where STKBIRIMKOD=:pKOD"),
                    {{QStringLiteral("pKOD"), row.birim}});
        if (b.next()) {
            // Column 0 is SatirNo, taken from the first returned row, counted among the STKBIRIM
            // rows with that unit code, and stored as text.
            row.line.birimId = b.value(0).toString();
        }
        out.append(row.line);
    }
    // Runs once, after every query in this function has been read to its end.
    db.resetStatements();
    return out;
}

} // namespace zposting
