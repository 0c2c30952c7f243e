/*
 * Reads the ERP's lookup lists through Database::instance().exec. Most take one named column from
 * every row of a SELECT *. The POS accounts are filtered by name, and the login looks for a row
 * whose code and SATPLSOZKOD1 both match.
 */
#include "Parameters.h"
#include "Database.h"

#include <QSqlQuery>
#include <QSqlRecord>

namespace zdb {
namespace {
// One column of every row of a statement, found by name.
QStringList column(const QString &sql, const QString &field) {
    QSqlQuery q = Database::instance().exec(sql);
    QStringList out;
    // The column is found by name in the result, so the table's column order does not matter.
    const int idx = q.record().indexOf(field);
    while (q.next()) {
        out << q.value(idx).toString();
    }
    return out;
}
} // namespace

QStringList cashRegisterCodes() {
    return column(QStringLiteral("SELECT * FROM KASAKART "), QStringLiteral("KASKOD"));
}

QStringList warehouseCodes() {
    return column(QStringLiteral("SELECT * FROM DEPO "), QStringLiteral("DEPKOD"));
}

QStringList workplaceCodes() {
    return column(QStringLiteral("SELECT * FROM ISYKART"), QStringLiteral("ISYKOD"));
}

QList<PosAccount> posAccounts() {
    QSqlQuery q = Database::instance().exec(QStringLiteral(
        "SELECT BANHESKOD,BANHESADI,BANHESTIPKOD FROM BANKHESAP WHERE BANHESADI LIKE '%POS%' "));
    QList<PosAccount> out;
    while (q.next()) {
        out.append({q.value(0).toString(), q.value(1).toString()});
    }
    return out;
}

QStringList cashierCodes() {
    return column(QStringLiteral("SELECT * FROM SATPLSKART "), QStringLiteral("SATPLSKOD"));
}

std::optional<QString> cashierLogin(const QString &user, const QString &password) {
    // User and password are bound as parameters, never written into the statement. The first
    // matching row gives the code returned.
    QSqlQuery q = Database::instance().exec(
        QStringLiteral("SELECT * FROM SATPLSKART where SATPLSKOD =:pUser AND SATPLSOZKOD1=:pPass "),
        {{QStringLiteral("pUser"), user}, {QStringLiteral("pPass"), password}});
    if (!q.next()) {
        return std::nullopt;
    }
    return q.value(q.record().indexOf(QStringLiteral("SATPLSKOD"))).toString();
}
} // namespace zdb
