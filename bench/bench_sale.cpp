// Sale-screen speed: scan to line, one keystroke of the product search, and the totals.
//
//   bench_sale [google-benchmark options]
//
// ZADORUVO_BENCH_DB=<folder> runs on the embedded database in that folder (for example
// one made by gen_large_db); without it a fresh demo database is made in a temporary
// folder. The per-operation p99 is reported as the counter p99_ms.
#include "Database.h"
#include "DbConfig.h"
#include "Forms.h"
#include "IniFile.h"
#include "Messages.h"
#include "ProductSearch.h"
#include "ReceiptModel.h"
#include "ReceiptTotals.h"
#include "TBarkodForm1.h"
#include "TKamForm1.h"
#include "TParamForm1.h"
#include "guitest.h"
#include "silentmessages.h"

#include <QApplication>
#include <QDir>
#include <QSqlError>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <memory>
#include <vector>

namespace {

// Shared fixture for every benchmark, built once through till(). The constructor picks the folder,
// settings file, silent messages, forms and database in that order, then collects three lists of
// scan entries that the scan benchmarks replay.
struct Till {
    QTemporaryDir tmp;
    SilentMessages msgs;
    QStringList barcodes, codes, weighed;

    Till() {
        const QByteArray dir = qgetenv("ZADORUVO_BENCH_DB");
        // Without ZADORUVO_BENCH_DB the temporary folder becomes the working folder. Even with it
        // set, the settings file below is always written to the temporary folder, so the given
        // database folder gets no bench.INI.
        QDir::setCurrent(dir.isEmpty() ? tmp.path() : QString::fromLocal8Bit(dir));
        zcore::setSettingsFilePath(tmp.filePath(QStringLiteral("bench.INI")));
        // Only the address of msgs is passed on. It stays valid because Till lives in a
        // function-local static until the program exits.
        setMessages(&msgs);
        createForms();
        zdb::Database::instance().open(zdb::readAndCompleteDbConfig());
        KamForm1->openTable();
        // Returns the first column of every row as text. A query that yields no rows gives an
        // empty list, and scan() then skips that benchmark with an error.
        auto column = [](const char *sql) {
            QStringList out;
            QSqlQuery q = zdb::Database::instance().exec(QString::fromLatin1(sql));
            while (q.next()) {
                out << q.value(0).toString();
            }
            return out;
        };
        // Entries that find exactly one product, so that no search window opens.
        barcodes =
            column("SELECT STKBARKOD FROM STKBARKOD WHERE STKBARKOD LIKE '8%' AND rowid % 97 = 5 LIMIT 2000");
        // Codes starting with 27 are left out here because they belong to the weighed list. Each
        // code must also have exactly one STKBARKOD row.
        codes =
            column("SELECT k.STKKOD FROM STKKART k WHERE k.rowid % 89 = 3 AND k.STKKOD NOT LIKE '27%' AND "
                   "(SELECT COUNT(*) FROM STKBARKOD b WHERE b.STKBARSTKKOD = k.STKKOD) = 1 LIMIT 2000");
        // Takes exactly seven-character codes starting with 27, having at most one STKBARKOD row
        // each.
        weighed = column(
            "SELECT STKKOD FROM STKKART WHERE STKKOD LIKE '27_____' AND length(STKKOD) = 7 "
            "AND (SELECT COUNT(*) FROM STKBARKOD b WHERE b.STKBARSTKKOD = STKKART.STKKOD) <= 1 LIMIT 2000");
        // Five more digits are appended. For example, 2712345 becomes the twelve-character entry
        // 271234501234, which is what BM_ScanWeighed types.
        for (QString &w : weighed) {
            w += QStringLiteral("01234");
        }
    }
};

// The fixture is built by whichever benchmark calls this first. The temporary folder is removed
// only at program exit, after main has already called destroyForms().
Till &till() {
    static Till t;
    return t;
}

// Sorts ms in place and reads percentiles by index. For 2000 samples, p50 is ms[1000] and p99 is
// ms[1980]. An empty vector adds no counters.
void report(benchmark::State &state, std::vector<double> &ms) {
    if (ms.empty()) {
        return;
    }
    std::sort(ms.begin(), ms.end());
    state.counters["p50_ms"] = ms[ms.size() / 2];
    state.counters["p99_ms"] = ms[std::min(ms.size() - 1, ms.size() * 99 / 100)];
    state.counters["max_ms"] = ms.back();
}

// Replays the entries round-robin and times only the BarkodGir call for the per-operation
// counters.
void scan(benchmark::State &state, const QStringList &entries) {
    if (entries.isEmpty()) {
        state.SkipWithError("no entries of this kind in the database");
        return;
    }
    std::vector<double> ms;
    qsizetype i = 0;
    for (auto _ : state) {
        // Every 200 lines the receipt is cleared with the timer paused. This keeps scan times from
        // reflecting an ever-growing receipt.
        if (BarkodForm1->receipt->rowCount() >= 200) {
            state.PauseTiming();
            BarkodForm1->receipt->clear();
            state.ResumeTiming();
        }
        // With 2000 iterations and 1000 entries, each entry is scanned twice.
        child<QLineEdit>(BarkodForm1, "Edit1")->setText(entries.at(i++ % entries.size()));
        const auto t0 = std::chrono::steady_clock::now();
        guarded([] { BarkodForm1->BarkodGir(); });
        ms.push_back(
            std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - t0).count());
    }
    // Clearing here means the next benchmark starts with an empty receipt.
    BarkodForm1->receipt->clear();
    report(state, ms);
}

void BM_ScanBarcode(benchmark::State &state) {
    scan(state, till().barcodes);
}
void BM_ScanCode(benchmark::State &state) {
    scan(state, till().codes);
}
void BM_ScanWeighed(benchmark::State &state) {
    scan(state, till().weighed);
}

// A product sold all day for years: 100 000 movements of it in the till's warehouse
// (half in, half out), scanned by its code. Its stock balance must not cost more than
// any other product's. The movements are removed again afterwards.
void BM_ScanBusyProduct(benchmark::State &state) {
    Till &t = till();
    if (t.codes.isEmpty()) {
        state.SkipWithError("no product found by its code alone");
        return;
    }
    // Uses the first code found by code alone, so the scan hits exactly one product.
    const QString kod = t.codes.first();
    QSqlDatabase db = zdb::Database::instance().db();
    // Runs in one transaction. add=true inserts 100 000 rows in a single batch; add=false deletes
    // every row described as BENCH, including rows left by an earlier interrupted run.
    auto movements = [&](bool add) {
        db.transaction();
        QSqlQuery q(db);
        if (add) {
            q.prepare(QStringLiteral("INSERT INTO STKHAR (STKHARTAR,STKHARSTKKOD,STKHARANADEPO,STKHARGCFLAG,"
                                     "STKHARMIKTAR,STKHARACIKLAMA) VALUES ('2026-01-01',?,?,?,?,'BENCH')"));
            QVariantList kods, depos, flags, qty;
            for (int i = 0; i < 100000; ++i) {
                kods << kod;
                depos << ParamForm1->depo();
                // Even rows get flag 1 and quantity 1.25, odd rows get flag 2 and quantity 1.0.
                // That gives 50 000 rows of each kind.
                flags << (i % 2 ? 2 : 1);
                qty << (i % 2 ? 1.0 : 1.25);
            }
            q.addBindValue(kods);
            q.addBindValue(depos);
            q.addBindValue(flags);
            q.addBindValue(qty);
            // A failed batch is only printed. The commit and the timed scans still run.
            if (!q.execBatch()) {
                fprintf(stderr, "error: %s\n", qPrintable(q.lastError().text()));
            }
        } else {
            q.exec(QStringLiteral("DELETE FROM STKHAR WHERE STKHARACIKLAMA='BENCH'"));
        }
        db.commit();
    };
    movements(true);
    // A one-entry list, so every iteration scans the same busy product.
    scan(state, {kod});
    movements(false);
}

// One keystroke in the general search box: the TOP 25 list for a growing prefix.
void BM_SearchKeystroke(benchmark::State &state) {
    Till &t = till();
    // Eleven prefixes, cycled. With 1100 iterations, each is searched 100 times.
    const QStringList typed = {QStringLiteral("S"),  QStringLiteral("SU"),  QStringLiteral("SÜT"),
                               QStringLiteral("E"),  QStringLiteral("EK"),  QStringLiteral("1"),
                               QStringLiteral("10"), QStringLiteral("100"), QStringLiteral("8"),
                               QStringLiteral("86"), QStringLiteral("ZZZZ")};
    // till() is called only to make sure the database and forms exist.
    Q_UNUSED(t);
    std::vector<double> ms;
    qsizetype i = 0;
    for (auto _ : state) {
        ProductSearch::Request r;
        r.box = ProductSearch::Box::Genel;
        r.text = typed.at(i++ % typed.size());
        r.depo = QStringLiteral("Merkez Depo");
        r.depart = QStringLiteral("");
        const auto t0 = std::chrono::steady_clock::now();
        QSqlQuery q = ProductSearch::run(r);
        int rows = 0;
        // Rows are fetched inside the timed span, so reading the result list counts toward the
        // keystroke.
        while (q.next()) {
            ++rows;
        }
        benchmark::DoNotOptimize(rows);
        ms.push_back(
            std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - t0).count());
    }
    report(state, ms);
}

// Deterministic lines. For example, i=5 gives kod 1005, miktar 3, kdv 10, isk 10 and fiyat 15.5.
QList<zcore::SaleLine> receiptOf(int n) {
    QList<zcore::SaleLine> lines;
    for (int i = 0; i < n; ++i) {
        zcore::SaleLine l;
        l.kod = QString::number(1000 + i);
        l.aciklama = QStringLiteral("ÜRÜN %1").arg(i);
        l.miktar = 1 + i % 3;
        l.kdv = i % 2 ? 10 : 20;
        l.isk = i % 5 == 0 ? 10 : 0;
        l.fiyat = 10.5 + i;
        lines.append(l);
    }
    return lines;
}

// The recomputation alone, on a 1 000-line receipt.
void BM_ToplamHesapla1000(benchmark::State &state) {
    const QList<zcore::SaleLine> base = receiptOf(1000);
    for (auto _ : state) {
        // A fresh copy each iteration means every call starts from the same lines, whatever
        // toplamHesapla does to them. The copy itself is inside the timing.
        QList<zcore::SaleLine> lines = base;
        benchmark::DoNotOptimize(zcore::toplamHesapla(lines, true, zcore::Campaign{10, 0}));
    }
}

// The same through the sale screen: model update, totals fields, words, focus.
void BM_ToplamHesapla1000Screen(benchmark::State &state) {
    // Makes sure the forms exist before BarkodForm1 is used.
    till();
    // Loaded once outside the loop, so every iteration recomputes the same 1000 lines.
    BarkodForm1->receipt->setLines(receiptOf(1000));
    std::vector<double> ms;
    for (auto _ : state) {
        const auto t0 = std::chrono::steady_clock::now();
        BarkodForm1->ToplamHesapla();
        ms.push_back(
            std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - t0).count());
    }
    BarkodForm1->receipt->clear();
    report(state, ms);
}
} // namespace

// Fixed iteration counts keep the p99 sample sizes stable. BM_ToplamHesapla1000 alone lets the
// library choose its count.
BENCHMARK(BM_ScanBarcode)->Unit(benchmark::kMillisecond)->Iterations(2000);
BENCHMARK(BM_ScanCode)->Unit(benchmark::kMillisecond)->Iterations(2000);
BENCHMARK(BM_ScanWeighed)->Unit(benchmark::kMillisecond)->Iterations(1000);
BENCHMARK(BM_ScanBusyProduct)->Unit(benchmark::kMillisecond)->Iterations(1000);
BENCHMARK(BM_SearchKeystroke)->Unit(benchmark::kMillisecond)->Iterations(1100);
BENCHMARK(BM_ToplamHesapla1000)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_ToplamHesapla1000Screen)->Unit(benchmark::kMicrosecond)->Iterations(500);

int main(int argc, char **argv) {
    // Set before QApplication is created, so the forms need no display.
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    // Runs after all benchmarks, while the Till fixture stays alive until static destruction.
    destroyForms();
    return 0;
}
