#pragma once
#include <QStringList>

// Watches every open() of the test process: a database file of the till (*.sqlite, its
// -wal, -shm and -journal files, the receipt journal) opened by anything but SQLite is
// recorded. On POSIX systems closing such a descriptor drops the locks SQLite holds on
// the file, and the till's database comes apart under another program.
namespace openguard {
void reset();
// The paths opened outside SQLite since reset().
QStringList foreignOpens();
} // namespace openguard

// The POSIX locks this process holds on the given files (/proc/locks).
int locksHeldOn(const QStringList &files);
