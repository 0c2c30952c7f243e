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
    for (auto &[name, make] : ztest::registry()) {
        if (!only.isEmpty() && only != QLatin1String(name)) {
            continue;
        }
        std::unique_ptr<QObject> t(make());
        failed += QTest::qExec(t.get(), args) != 0 ? 1 : 0;
    }
    return failed;
}
