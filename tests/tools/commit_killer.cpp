/* Fault injector for the crash tests: loaded with LD_PRELOAD into a till process, it
 * wraps sqlite3_step and kills the process (SIGKILL, nothing flushed, nothing cleaned
 * up) at the Nth COMMIT of any of its SQLite connections, the company database's and the
 * receipt journal's alike.
 *
 *   ZADORUVO_KILL_COMMIT=after:N   killed right after the Nth COMMIT succeeded
 *   ZADORUVO_KILL_COMMIT=before:N  killed just before the Nth COMMIT runs
 *
 * Every COMMIT counted is written to the file named by ZADORUVO_KILL_LOG (if set) before
 * the kill, so the test knows how many commits a run made when it was not killed. */
#include <dlfcn.h>
#include <sqlite3.h>

#include <atomic>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <strings.h>
#include <unistd.h>

using step_fn = int (*)(sqlite3_stmt *);

namespace {

bool is_commit(sqlite3_stmt *stmt) {
    const char *sql = sqlite3_sql(stmt);
    if (!sql) {
        return false;
    }
    while (*sql == ' ' || *sql == '\n' || *sql == '\t' || *sql == '\r') {
        ++sql;
    }
    return strncasecmp(sql, "COMMIT", 6) == 0 || strncasecmp(sql, "END", 3) == 0;
}

void note(int n, const char *when) {
    const char *log = std::getenv("ZADORUVO_KILL_LOG");
    if (!log || !*log) {
        return;
    }
    FILE *f = std::fopen(log, "a");
    if (f) {
        std::fprintf(f, "%s %d\n", when, n);
        std::fclose(f);
    }
}

std::atomic<int> count{0};
} // namespace

extern "C" int sqlite3_step(sqlite3_stmt *stmt) {
    static const step_fn real = reinterpret_cast<step_fn>(dlsym(RTLD_NEXT, "sqlite3_step"));
    if (!is_commit(stmt)) {
        return real(stmt);
    }
    const char *killAt = std::getenv("ZADORUVO_KILL_COMMIT");
    bool before = false;
    int at = 0;
    if (killAt && std::strncmp(killAt, "before:", 7) == 0) {
        before = true;
        at = std::atoi(killAt + 7);
    } else if (killAt && std::strncmp(killAt, "after:", 6) == 0) {
        at = std::atoi(killAt + 6);
    }
    const int n = ++count;
    if (before && n == at) {
        note(n, "killed-before");
        ::kill(::getpid(), SIGKILL);
    }
    const int rc = real(stmt);
    if (!before && n == at && rc == SQLITE_DONE) {
        note(n, "killed-after");
        ::kill(::getpid(), SIGKILL);
    }
    note(n, rc == SQLITE_DONE ? "commit" : "commit-failed");
    return rc;
}
