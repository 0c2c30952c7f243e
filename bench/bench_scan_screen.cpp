// A scan in the real, shown sale window: 13 digits typed into the entry box (not timed),
// then Enter, timed until the window has painted what changed. Run it on a real screen
// size under an X server:
//
//   ZADORUVO_BENCH_DB=/tmp/zlarge xvfb-run -a -s "-screen 0 1366x768x24" build/dev/bench/bench_scan_screen
//
// Counters: the process's CPU time (this thread) and the wall time per scan, p50/p99/max;
// lookup_*: the product query alone for the same barcodes, and the ratio of the medians.
// Without ZADORUVO_BENCH_DB a fresh demo database is made in a temporary folder.
#include "Database.h"
#include "DbConfig.h"
#include "Forms.h"
#include "IniFile.h"
#include "Messages.h"
#include "ProductLookup.h"
#include "ReceiptModel.h"
#include "TBarkodForm1.h"
#include "TKasiyer1.h"
#include "silentmessages.h"

#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPaintEvent>
#include <QScreen>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <QTimer>
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <ctime>
#include <map>
#include <string>
#include <vector>

namespace {
double cpuMs() {
    timespec t{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
    return t.tv_sec * 1e3 + t.tv_nsec / 1e6;
}

double wallMs() {
    return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now().time_since_epoch()).count();
}

struct Till {
    QTemporaryDir tmp;
    SilentMessages msgs;
    QStringList barcodes;
    QLineEdit *entry = nullptr;

    Till() {
        const QByteArray dir = qgetenv("ZADORUVO_BENCH_DB");
        QDir::setCurrent(dir.isEmpty() ? tmp.path() : QString::fromLocal8Bit(dir));
        zcore::setSettingsFilePath(tmp.filePath(QStringLiteral("bench.INI")));
        setMessages(&msgs);
        createForms();
        Kasiyer1->setAnimationSteps(0);
        QTimer::singleShot(0, Kasiyer1, [] {
            Kasiyer1->findChild<QComboBox *>(QStringLiteral("cxComboBox1"))
                ->setCurrentText(QStringLiteral("KASIYER1"));
            Kasiyer1->findChild<QLineEdit *>(QStringLiteral("cxTextEdit1"))->setText(QStringLiteral("1234"));
            Kasiyer1->Giris();
        });
        BarkodForm1->placeOnScreen(QApplication::primaryScreen()->availableGeometry());
        BarkodForm1->show();
        BarkodForm1->FormShow();
        QApplication::processEvents();
        QSqlQuery q = zdb::Database::instance().exec(QStringLiteral(
            "SELECT STKBARKOD FROM STKBARKOD WHERE STKBARKOD LIKE '8%' AND length(STKBARKOD) = 13 "
            "AND rowid % 97 = 5 LIMIT 2000"));
        while (q.next()) {
            barcodes << q.value(0).toString();
        }
        entry = BarkodForm1->findChild<QLineEdit *>(QStringLiteral("Edit1"));
        BarkodForm1->activateWindow();
        entry->setFocus();
        QApplication::processEvents();
    }
};

// With ZADORUVO_BENCH_EVENTS=1: which widgets get paint, layout, resize and move events
// during the timed part of the scans, printed per scan at the end (where the repaint goes).
class EventCount : public QObject {
public:
    bool on = false;
    int scans = 0;
    std::map<std::string, std::pair<int, qint64>> seen; // what → (events, painted pixels)
    bool eventFilter(QObject *o, QEvent *e) override {
        if (on && o->isWidgetType()) {
            const char *kind = nullptr;
            qint64 px = 0;
            switch (e->type()) {
            case QEvent::Paint: {
                kind = "paint";
                const QRect r = static_cast<QPaintEvent *>(e)->rect();
                px = qint64(r.width()) * r.height();
                break;
            }
            case QEvent::LayoutRequest: kind = "layout"; break;
            case QEvent::Resize: kind = "resize"; break;
            case QEvent::Move: kind = "move"; break;
            case QEvent::FontChange: kind = "font"; break;
            default: break;
            }
            if (kind) {
                auto &v = seen[std::string(kind) + " " + o->metaObject()->className() + " " +
                               o->objectName().toStdString() + " < " +
                               (o->parent() ? o->parent()->objectName().toStdString() : std::string())];
                ++v.first;
                v.second += px;
            }
        }
        return false;
    }
    void print() const {
        std::vector<std::pair<std::string, std::pair<int, qint64>>> v(seen.begin(), seen.end());
        std::sort(v.begin(), v.end(), [](auto &a, auto &b) { return a.second.first > b.second.first; });
        std::fprintf(stderr, "events per scan (%d scans):\n", scans);
        for (const auto &[what, n] : v) {
            std::fprintf(stderr, "%8.2f  %10.0f px  %s\n", double(n.first) / scans, double(n.second) / scans,
                         what.c_str());
        }
    }
};

EventCount *eventCount() {
    static EventCount *c = [] {
        auto *e = new EventCount;
        if (qEnvironmentVariableIntValue("ZADORUVO_BENCH_EVENTS")) {
            qApp->installEventFilter(e);
        }
        return e;
    }();
    return c;
}

Till &till() {
    static Till t;
    return t;
}

void percentiles(benchmark::State &state, const char *name, std::vector<double> v) {
    if (v.empty()) {
        return;
    }
    std::sort(v.begin(), v.end());
    const std::string n(name);
    state.counters[n + "_p50_ms"] = v[v.size() / 2];
    state.counters[n + "_p99_ms"] = v[std::min(v.size() - 1, v.size() * 99 / 100)];
    state.counters[n + "_max_ms"] = v.back();
}

double median(std::vector<double> v) {
    std::sort(v.begin(), v.end());
    return v.empty() ? 0 : v[v.size() / 2];
}

// Enter to the screen updated: the key goes to the entry box as from the keyboard, the
// scan runs, and the events that follow (the repaint of what changed, flushed to the
// X server) are processed.
void BM_ScanShownWindow(benchmark::State &state) {
    Till &t = till();
    if (t.barcodes.isEmpty()) {
        state.SkipWithError("no 13-digit barcodes in the database");
        return;
    }
    std::vector<double> cpu, wall, lookup, handler;
    qsizetype i = 0;
    for (auto _ : state) {
        if (BarkodForm1->receipt->rowCount() >= 200) {
            BarkodForm1->receipt->clear();
            QApplication::processEvents();
        }
        const QString code = t.barcodes.at(i++ % t.barcodes.size());
        t.entry->setText(code); // the typing, not timed
        QApplication::processEvents();
        eventCount()->on = true;
        const double c0 = cpuMs(), w0 = wallMs();
        QKeyEvent press(QEvent::KeyPress, Qt::Key_Return, Qt::NoModifier, QStringLiteral("\r"));
        QKeyEvent release(QEvent::KeyRelease, Qt::Key_Return, Qt::NoModifier, QStringLiteral("\r"));
        QApplication::sendEvent(QApplication::focusWidget(), &press);
        QApplication::sendEvent(QApplication::focusWidget(), &release);
        handler.push_back(cpuMs() - c0);
        QApplication::processEvents();
        cpu.push_back(cpuMs() - c0);
        wall.push_back(wallMs() - w0);
        eventCount()->on = false;
        ++eventCount()->scans;
        // The same lookup on its own, warm, for the ratio.
        const double l0 = cpuMs();
        benchmark::DoNotOptimize(zdb::lookupProducts(QStringLiteral("Merkez Depo"), code));
        lookup.push_back(cpuMs() - l0);
    }
    BarkodForm1->receipt->clear();
    if (qEnvironmentVariableIntValue("ZADORUVO_BENCH_EVENTS")) {
        eventCount()->print();
    }
    percentiles(state, "cpu", cpu);
    percentiles(state, "wall", wall);
    percentiles(state, "lookup_cpu", lookup);
    percentiles(state, "enter_cpu", handler); // the scan itself, before the repaint
    state.counters["cpu_vs_lookup"] = median(cpu) / std::max(1e-9, median(lookup));
    state.counters["width"] = BarkodForm1->width();
    state.counters["height"] = BarkodForm1->height();
}
} // namespace

BENCHMARK(BM_ScanShownWindow)->Unit(benchmark::kMillisecond)->Iterations(1000);

int main(int argc, char **argv) {
    QApplication app(argc, argv);
    QFont f(QStringLiteral("DejaVu Sans"));
    f.setPointSize(10);
    QApplication::setFont(f);
    QLocale::setDefault(QLocale(QLocale::Turkish, QLocale::Turkey));
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    destroyForms();
    return 0;
}
