#include "ztest.h"
#include <QApplication>
#include <memory>

namespace ztest {
std::vector<std::pair<const char *, Factory>> &registry() {
    static std::vector<std::pair<const char *, Factory>> r;
    return r;
}
} // namespace ztest

// Usage: tst_area [ClassName] [qtest options...]; without a class name all run.
int main(int argc, char **argv) {
    QApplication app(argc, argv);
    app.setAttribute(Qt::AA_Use96Dpi, true);
    QStringList args = app.arguments();
    QString only;
    if (args.size() > 1 && !args.at(1).startsWith(QLatin1Char('-'))) {
        only = args.takeAt(1);
    }
    int failed = 0;
    bool ran = false;
    for (auto &[name, make] : ztest::registry()) {
        if (!only.isEmpty() && only != QLatin1String(name)) {
            continue;
        }
        ran = true;
        std::unique_ptr<QObject> t(make());
        failed += QTest::qExec(t.get(), args) != 0 ? 1 : 0;
    }
    if (!ran) {
        // A misspelt class name must not pass as a run of nothing.
        qCritical("no test class named %s", qPrintable(only));
        return 1;
    }
    return failed;
}
