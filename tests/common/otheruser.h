#pragma once
// File permissions in tests. Root reads and writes every file whatever its mode, so a
// test of "this account may not read/write the file" would prove nothing when the tests
// run as root (containers, CI). Inside an OtherUser scope the process acts as the
// unprivileged account "nobody" instead; as any other account it changes nothing.
#include <QDir>
#include <QDirIterator>
#include <QFile>

#ifdef Q_OS_UNIX
#include <unistd.h>
#endif

class OtherUser {
public:
    explicit OtherUser(bool on = true) {
#ifdef Q_OS_UNIX
        if (on && ::geteuid() == 0) {
            m_switched = ::setegid(65534) == 0 && ::seteuid(65534) == 0;
        }
#endif
    }
    ~OtherUser() {
#ifdef Q_OS_UNIX
        if (m_switched) {
            [[maybe_unused]] const int a = ::seteuid(0);
            [[maybe_unused]] const int b = ::setegid(0);
        }
#endif
    }
    OtherUser(const OtherUser &) = delete;
    OtherUser &operator=(const OtherUser &) = delete;

    // Opens a test folder and everything in it to every account, so that only the
    // permissions a test then takes away apply under an OtherUser scope.
    static void openToAll(const QString &dir) {
        const auto all = QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ReadGroup |
                         QFileDevice::WriteGroup | QFileDevice::ReadOther | QFileDevice::WriteOther;
        const auto exe = QFileDevice::ExeOwner | QFileDevice::ExeGroup | QFileDevice::ExeOther;
        QFile::setPermissions(dir, all | exe);
        QDirIterator it(dir, QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden,
                        QDirIterator::Subdirectories);
        while (it.hasNext()) {
            const QString p = it.next();
            QFile::setPermissions(p, it.fileInfo().isDir() ? all | exe : all);
        }
    }

private:
    bool m_switched = false;
};
