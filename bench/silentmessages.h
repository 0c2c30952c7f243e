#pragma once
#include "Messages.h"

#include <cstdio>

// Benchmarks answer no dialog: questions are declined, inputs take their default and
// errors go to standard error, so a failing run still says why.
class SilentMessages : public Messages {
public:
    void info(const QString &, const QString &) override {}
    void error(const QString &t) override { std::fprintf(stderr, "error: %s\n", qPrintable(t)); }
    bool question(const QString &, const QString &) override { return false; }
    QString input(const QString &, const QString &, const QString &def) override { return def; }
};
