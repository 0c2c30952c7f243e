#pragma once
#include "DemoData.h"
#include <functional>

#include <QSqlDatabase>
#include <QString>
#include <QStringList>

namespace zdb {

// Creates the embedded ERP's tables and indexes on an SQLite connection: the company
// tables in the main schema and the master tables (KDVKISIM) in the attached schema
// named masterSchema, which the caller has ATTACHed already. Runs the compiled-in
// scripts :/sql/erp_sqlite.sql and :/sql/master_sqlite.sql in one transaction; safe on
// a database that has them already. On failure returns false, rolls back and puts the
// database's message into *error.
bool createErpSchema(QSqlDatabase db, const QString &masterSchema, QString *error);

// A database made before the Turkish search indexes gets them (and loses the NOCASE
// ones they replace) in one transaction; a database that has them, or has no product
// table at all, is left as it is. Then upgradeStockBalance. Needs
// registerSqliteFunctions on db.
bool upgradeErpIndexes(QSqlDatabase db, QString *error);

// The master tables alone, in the attached schema masterSchema (a master file that is
// missing or lacks them beside an existing company database). Same rules as above.
bool createMasterSchema(QSqlDatabase db, const QString &masterSchema, QString *error);

// A database whose stock movements have no balance table (STKHARBAKIYE), or not all of
// its triggers, gets them, filled from STKHAR, in one transaction; one that has them,
// or has no STKHAR, is left as it is.
bool upgradeStockBalance(QSqlDatabase db, QString *error);

// Drops the balance table and its triggers and makes them again from STKHAR, in one
// transaction: for a bulk load that filled STKHAR without them.
bool rebuildStockBalance(QSqlDatabase db, QString *error);

// Splits an SQL script into its statements: at each ';' outside quotes, brackets,
// comments and a trigger's BEGIN ... END; comments are dropped, empty statements
// skipped.
QStringList splitSqlScript(const QString &script);

// Runs work in one transaction on db: committed when it returns true, rolled back when
// it returns false (having set *error) or the commit fails. Inside a transaction that is
// already open, work runs under a savepoint and the outer transaction decides.
bool inTransaction(QSqlDatabase db, const std::function<bool(QString *)> &work, QString *error);

} // namespace zdb
