#pragma once
#include <QByteArray>
#include <QFile>
#include <QString>
#include <QTest>

// Byte-exact file access for tests that check a file was left untouched.
inline QByteArray bytesOf(const QString &p) {
    QFile f(p);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

inline void writeBytes(const QString &p, const QByteArray &b) {
    QFile f(p);
    QVERIFY(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
    f.write(b);
}
