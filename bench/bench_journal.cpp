// Cost of keeping the receipt on disk: one journal save per change of the receipt
// (a scan), for receipts of 1, 10 and 100 lines: what the scan waits for (the picture
// handed to the writer thread) and the synced write itself. The journal lives in the working
// folder, so run it where the till runs; by default a temporary folder.
//
//   bench_journal [google-benchmark options]
//
// ZADORUVO_BENCH_DIR=<folder> puts the journal there. p99 per save: counter p99_ms.
#include "ReceiptJournal.h"

#include <QCoreApplication>
#include <QDir>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <vector>

namespace {
ReceiptJournal::State receiptOf(int lines) {
    ReceiptJournal::State s;
    for (int i = 0; i < lines; ++i) {
        zcore::SaleLine l;
        l.kod = QStringLiteral("STK%1").arg(i, 6, 10, QLatin1Char('0'));
        l.aciklama = QStringLiteral("ÜRÜN AÇIKLAMASI %1").arg(i);
        l.miktar = 1 + i % 3;
        l.birim = QStringLiteral("ADET");
        l.kdv = 18;
        l.fiyat = 12.5 + i;
        l.toplam = l.miktar * l.fiyat;
        s.lines << l;
    }
    s.bekleyenNo = QStringLiteral("1234");
    s.bekleyenTip = 11;
    return s;
}

void BM_JournalSave(benchmark::State &state) {
    QTemporaryDir tmp;
    const QByteArray dir = qgetenv("ZADORUVO_BENCH_DIR");
    const QString folder = dir.isEmpty() ? tmp.path() : QString::fromLocal8Bit(dir);
    const QString file = QDir(folder).absoluteFilePath(QStringLiteral("FisGunlugu-bench.db"));
    std::vector<double> ms;
    {
        ReceiptJournal journal(file);
        const ReceiptJournal::State s = receiptOf(int(state.range(0)));
        for (auto _ : state) {
            const auto t0 = std::chrono::steady_clock::now();
            journal.save(s);
            ms.push_back(
                std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - t0).count());
        }
    }
    QFile::remove(file);
    QFile::remove(file + QStringLiteral("-wal"));
    QFile::remove(file + QStringLiteral("-shm"));
    std::sort(ms.begin(), ms.end());
    state.counters["p99_ms"] = ms.empty() ? 0 : ms[size_t(double(ms.size() - 1) * 0.99)];
}

// What a scan costs the cashier: the picture handed to the writer thread.
void BM_JournalSaveLater(benchmark::State &state) {
    QTemporaryDir tmp;
    const QByteArray dir = qgetenv("ZADORUVO_BENCH_DIR");
    const QString folder = dir.isEmpty() ? tmp.path() : QString::fromLocal8Bit(dir);
    const QString file = QDir(folder).absoluteFilePath(QStringLiteral("FisGunlugu-bench.db"));
    std::vector<double> ms;
    {
        ReceiptJournal journal(file);
        const ReceiptJournal::State s = receiptOf(int(state.range(0)));
        for (auto _ : state) {
            const auto t0 = std::chrono::steady_clock::now();
            journal.saveLater(s);
            ms.push_back(
                std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - t0).count());
            // One scan every few milliseconds at most: let the writer keep up, as at the till.
            state.PauseTiming();
            journal.waitIdle();
            state.ResumeTiming();
        }
    }
    QFile::remove(file);
    QFile::remove(file + QStringLiteral("-wal"));
    QFile::remove(file + QStringLiteral("-shm"));
    std::sort(ms.begin(), ms.end());
    state.counters["p99_ms"] = ms.empty() ? 0 : ms[size_t(double(ms.size() - 1) * 0.99)];
}
} // namespace

BENCHMARK(BM_JournalSaveLater)->Arg(1)->Arg(10)->Arg(100)->Unit(benchmark::kMicrosecond)->Iterations(1000);
BENCHMARK(BM_JournalSave)->Arg(1)->Arg(10)->Arg(100)->Unit(benchmark::kMicrosecond)->Iterations(2000);

int main(int argc, char **argv) {
    QCoreApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
