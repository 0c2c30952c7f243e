// The test executable defines open() and its relatives: the dynamic linker binds every
// library's calls (Qt's, SQLite's) to these, which look at who called and pass the call
// on to the C library.
#include "openguard.h"

#include <QFile>
#include <QFileInfo>
#include <QSet>
#include <QTextStream>

#include <cstdarg>
#include <cstring>
#include <dlfcn.h>
#include <mutex>
#include <sys/stat.h>
#include <unistd.h>

namespace {
// Guards g_foreign, since opens can come from any thread.
std::mutex g_mutex;
// Null until the first reset(); until then opens are checked but not recorded.
QStringList *g_foreign = nullptr;

// Compares only the file name after the last '/'. For example, "/x/till.sqlite-wal" ends in
// ".sqlite-wal" and matches, while "/x/till.sqlite.bak" does not.
bool isDatabaseFile(const char *path) {
    if (!path) {
        return false;
    }
    const char *base = std::strrchr(path, '/');
    base = base ? base + 1 : path;
    for (const char *suffix : {".sqlite", ".sqlite-wal", ".sqlite-shm", ".sqlite-journal", ".db", ".db-wal",
                               ".db-shm"}) {
        const size_t n = std::strlen(base), m = std::strlen(suffix);
        if (n >= m && std::strcmp(base + n - m, suffix) == 0) {
            return true;
        }
    }
    return false;
}

// dladdr maps the return address to the shared object that contains it, so this tells whether the
// caller's code lives in libsqlite3.
bool calledFromSqlite(void *caller) {
    Dl_info info{};
    return dladdr(caller, &info) && info.dli_fname && std::strstr(info.dli_fname, "libsqlite3");
}

void note(const char *path, void *caller) {
    // The path check and the caller check run without the lock, which is taken only to append.
    if (!isDatabaseFile(path) || calledFromSqlite(caller)) {
        return;
    }
    std::lock_guard<std::mutex> lock(g_mutex);
    if (g_foreign) {
        *g_foreign << QString::fromLocal8Bit(path);
    }
}

template <typename F> F next(const char *name) {
    // RTLD_NEXT skips these definitions in the executable and finds the next one, which is the C
    // library's.
    return reinterpret_cast<F>(dlsym(RTLD_NEXT, name));
}

// <fcntl.h> is left out: it declares these functions itself. Linux values.
constexpr int kCreate = 0100;
// The mode argument is passed only when the flags ask for creation or a temporary file. Reading it
// otherwise would fetch a variadic argument that was never passed, so 0 is used instead.
constexpr int kTmpFile = 020000000;

mode_t modeOf(int flags, va_list ap) {
    return (flags & kCreate) || (flags & kTmpFile) ? mode_t(va_arg(ap, int)) : 0;
}
} // namespace

namespace openguard {
void reset() {
    std::lock_guard<std::mutex> lock(g_mutex);
    delete g_foreign;
    // Starts a new recording; paths from before are discarded.
    g_foreign = new QStringList;
}
// Returns a copy taken under the lock, or an empty list before the first reset().
QStringList foreignOpens() {
    std::lock_guard<std::mutex> lock(g_mutex);
    return g_foreign ? *g_foreign : QStringList();
}
} // namespace openguard

// Counts this process's POSIX lock lines in /proc/locks whose inode matches one of the files.
// Files that cannot be stat'ed are left out, and -1 means /proc/locks could not be read.
int locksHeldOn(const QStringList &files) {
    QSet<quint64> inodes;
    for (const QString &f : files) {
        struct stat st {};
        if (::stat(QFile::encodeName(f).constData(), &st) == 0) {
            inodes.insert(quint64(st.st_ino));
        }
    }
    QFile locks(QStringLiteral("/proc/locks"));
    if (!locks.open(QIODevice::ReadOnly)) {
        return -1;
    }
    const QString pid = QString::number(::getpid());
    int n = 0;
    // "1: POSIX  ADVISORY  READ 1234 08:01:5678 128 128"
    for (const QByteArray &line : locks.readAll().split('\n')) {
        const QList<QByteArray> f = line.simplified().split(' ');
        // Fields are: index, "POSIX", kind, mode, pid, then major:minor:inode. In the sample line
        // the pid is 1234 and the inode 5678.
        if (f.size() < 6 || f.at(1) != "POSIX" || QString::fromLatin1(f.at(4)) != pid) {
            continue;
        }
        const QList<QByteArray> dev = f.at(5).split(':');
        // Only the inode is compared, not the device numbers before it.
        if (dev.size() == 3 && inodes.contains(dev.at(2).toULongLong())) {
            ++n;
        }
    }
    return n;
}

extern "C" {
int open(const char *path, int flags, ...) {
    // Resolved once, on the first call.
    static auto real = next<int (*)(const char *, int, ...)>("open");
    va_list ap;
    va_start(ap, flags);
    const mode_t mode = modeOf(flags, ap);
    va_end(ap);
    // The return address lies in the code that called open(), which is what calledFromSqlite()
    // inspects.
    note(path, __builtin_return_address(0));
    return real(path, flags, mode);
}
int open64(const char *path, int flags, ...) {
    static auto real = next<int (*)(const char *, int, ...)>("open64");
    va_list ap;
    va_start(ap, flags);
    const mode_t mode = modeOf(flags, ap);
    va_end(ap);
    note(path, __builtin_return_address(0));
    return real(path, flags, mode);
}
int openat(int dir, const char *path, int flags, ...) {
    static auto real = next<int (*)(int, const char *, int, ...)>("openat");
    va_list ap;
    va_start(ap, flags);
    const mode_t mode = modeOf(flags, ap);
    va_end(ap);
    note(path, __builtin_return_address(0));
    return real(dir, path, flags, mode);
}
int openat64(int dir, const char *path, int flags, ...) {
    static auto real = next<int (*)(int, const char *, int, ...)>("openat64");
    va_list ap;
    va_start(ap, flags);
    const mode_t mode = modeOf(flags, ap);
    va_end(ap);
    note(path, __builtin_return_address(0));
    return real(dir, path, flags, mode);
}
// These are the fortified entry points that callers built with fortification call instead of
// open(); they take no mode argument.
int __open_2(const char *path, int flags) {
    static auto real = next<int (*)(const char *, int)>("__open_2");
    note(path, __builtin_return_address(0));
    return real(path, flags);
}
int __open64_2(const char *path, int flags) {
    static auto real = next<int (*)(const char *, int)>("__open64_2");
    note(path, __builtin_return_address(0));
    return real(path, flags);
}
}
