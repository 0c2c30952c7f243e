#pragma once
#include "DbConfig.h"

// Opens the company database at start. A company file gone where one had been in use
// (its -wal/-shm files, a receipt journal or the settings name it) is asked about, never
// replaced quietly: "Hayır" changes nothing (UserError), "Evet" sets the leftovers aside
// and makes a new demo database. Throws zdb::DbError when the database cannot be opened.
void openDatabaseAsking(const zdb::DbConfig &cfg);
