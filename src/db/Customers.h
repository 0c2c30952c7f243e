#pragma once
#include <QSqlQuery>
#include <QString>

// The current accounts as the customer search and the postings read them: CARKART with
// address item 1. Every query's columns, in this order: Kod, Unvan, Adres1, Adres2,
// Adres3, Telefon, Gsm, Sehir, Grup, Vdairesi, Vno, Borc, Alacak, Bakiye, Plasiyer.
// The queries return the database's cached statement (read it before the next one
// runs) and throw zdb::DbError.
namespace zdb {
enum class CustomerField { Code, Name };

// The search's LIKE pattern for a typed text: a leading "*" searches inside, a to z are
// upper-cased, and "%" is appended. Other characters stay as typed: "%" and "_" keep
// their LIKE meaning in these boxes, as they always had.
QString customerPattern(const QString &typed);

// The accounts whose code (name) matches the typed text; every account when it is
// empty. The server's order.
QSqlQuery searchCustomers(CustomerField by, const QString &typed);
// The account with exactly this code (at most one row).
QSqlQuery customerByCode(const QString &kod);
// The account with the lowest code among those the code search finds for typed (at
// most one row).
QSqlQuery firstCustomerByCode(const QString &typed);
} // namespace zdb
