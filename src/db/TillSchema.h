#pragma once
#include "Dialect.h"

#include <QSqlDatabase>
#include <QString>

namespace zdb {

// Version of the till's own tables in the company database (ZADORUVO_SURUM, row KASA).
// 3: roles and rights, shifts, cash in and out, tenders, the audit trail.
// 4: the product search's index of words inside names (SQLite).
// 5: the card kinds a shop takes (meal cards).
// 6: parked receipts and their lines, the origin of returns.
// 7: a closed shift's payments cannot be deleted.
// 8: the origin of a parked receipt recalled from a sale.
inline constexpr int kTillSchemaVersion = 8;

// Creates the till's own tables on db when they are missing or older, from the
// compiled-in script of the engine (:/sql/till_sqlite.sql, :/sql/till_mssql.sql). The
// ERP's tables are not touched. A database whose tables are of a newer version is
// refused. False with *error (in the till's words) on failure.
bool ensureTillSchema(QSqlDatabase db, Engine engine, QString *error);

// The version found in db, 0 when the till's tables are not there.
int tillSchemaVersion(const QSqlDatabase &db);

} // namespace zdb
