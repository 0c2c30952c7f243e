#pragma once
// Each area's test executable links every tst_*.cpp of its folder; a test class
// registers itself with ZTEST(Class) at the end of its file and ztest_main.cpp runs
// all registered classes in turn (qExec per class, one exit status for the lot).
#include <QObject>
#include <QtTest>
#include <functional>
#include <vector>

namespace ztest {
using Factory = std::function<QObject *()>;
std::vector<std::pair<const char *, Factory>> &registry();
struct Registrar {
    Registrar(const char *name, Factory f) { registry().emplace_back(name, std::move(f)); }
};
} // namespace ztest

#define ZTEST(Class) static ztest::Registrar zreg_##Class(#Class, [] { return new Class; }); // NOLINT(bugprone-macro-parentheses): a type name
