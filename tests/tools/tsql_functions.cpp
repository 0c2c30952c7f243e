// SQL Server's GETDATE(), YEAR() and MONTH() as a loadable SQLite extension, for the
// tests that reach an SQLite file through the SQLite ODBC driver (LoadExt=): there the
// program has no sqlite3 handle of its own to register them on.
#include <sqlite3ext.h>
SQLITE_EXTENSION_INIT1

#include <cstdio>
#include <cstdlib>
#include <ctime>

namespace {
void getDate(sqlite3_context *ctx, int, sqlite3_value **) {
    const std::time_t now = std::time(nullptr);
    std::tm local{};
    localtime_r(&now, &local);
    char buf[32];
    std::strftime(buf, sizeof buf, "%Y-%m-%d %H:%M:%S", &local);
    sqlite3_result_text(ctx, buf, -1, SQLITE_TRANSIENT);
}

// Dates are ISO text: the year and the month are its leading digits.
void datePart(sqlite3_context *ctx, sqlite3_value **argv, int from, int len) {
    const unsigned char *t = sqlite3_value_text(argv[0]);
    if (!t) {
        sqlite3_result_null(ctx);
        return;
    }
    char part[8] = {};
    for (int i = 0; i < len; ++i) {
        if (t[from + i] < '0' || t[from + i] > '9') {
            sqlite3_result_null(ctx);
            return;
        }
        part[i] = char(t[from + i]);
    }
    sqlite3_result_int(ctx, std::atoi(part));
}
void year(sqlite3_context *c, int, sqlite3_value **a) {
    datePart(c, a, 0, 4);
}
void month(sqlite3_context *c, int, sqlite3_value **a) {
    datePart(c, a, 5, 2);
}
} // namespace

extern "C" int sqlite3_extension_init(sqlite3 *db, char **, const sqlite3_api_routines *api) {
    SQLITE_EXTENSION_INIT2(api);
    sqlite3_create_function(db, "GETDATE", 0, SQLITE_UTF8, nullptr, getDate, nullptr, nullptr);
    sqlite3_create_function(db, "YEAR", 1, SQLITE_UTF8, nullptr, year, nullptr, nullptr);
    sqlite3_create_function(db, "MONTH", 1, SQLITE_UTF8, nullptr, month, nullptr, nullptr);
    return SQLITE_OK;
}
