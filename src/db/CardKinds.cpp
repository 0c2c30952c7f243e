/*
 * Reads the active card kinds through the shared Database connection, trims each text column, and
 * returns them in SIRA then KOD order.
 */
#include "CardKinds.h"
#include "Database.h"

#include <QSqlQuery>

namespace zdb {

QList<CardKind> activeCardKinds() {
    // KOD after SIRA gives kinds with equal SIRA a fixed order.
    QSqlQuery q = Database::instance().exec(QStringLiteral(
        "SELECT KOD,ADI,POSHESAP FROM ZADORUVO_KARTTURU WHERE AKTIF=1 ORDER BY SIRA,KOD"));
    QList<CardKind> out;
    while (q.next()) {
        out.append({q.value(0).toString().trimmed(), q.value(1).toString().trimmed(),
                    q.value(2).toString().trimmed()});
    }
    return out;
}

} // namespace zdb
