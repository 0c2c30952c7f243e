// Opening the movements browser ("Hareketler") on a company with 100 000 posted receipts
// of three lines each: the list query of the last three days, the lines of the focused
// receipt, the window shown and painted. Two spreads of the same receipts: over 100 days
// (about 3 000 in the window's three days) and all within the three days, where only
// the list's first page may be read.
//
//   bench_browser [google-benchmark options]
//
// The database is made fresh in a temporary folder (demo shop + the receipts, about 10 s).
// Each opening is timed on its own: counters p50_ms, p99_ms, max_ms.
#include "Database.h"
#include "DbConfig.h"
#include "IniFile.h"
#include "THareketForm1.h"
#include "silentmessages.h"

#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QSqlDriver>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>
#include <sqlite3.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <vector>

namespace {

constexpr int kReceipts = 100000;
qint64 g_base = 0; // the demo shop's own receipts come first

sqlite3 *rawHandle() {
    const QVariant h = zdb::Database::instance().db().driver()->handle();
    return *static_cast<sqlite3 *const *>(h.data());
}

void run(sqlite3 *db, const char *sql) {
    char *err = nullptr;
    if (sqlite3_exec(db, sql, nullptr, nullptr, &err) != SQLITE_OK) {
        qFatal("%s: %s", sql, err);
    }
}

// 100 000 receipts numbered after the demo shop's, receipt i dated i * days / 100 000 days back (the
// newest today), each with three lines.
void fillReceipts(int days) {
    sqlite3 *db = rawHandle();
    run(db, "BEGIN IMMEDIATE");
    sqlite3_stmt *h = nullptr, *l = nullptr;
    sqlite3_prepare_v2(db,
                       "INSERT INTO FATFIS (FATFISREFNO,FATFISTAR,FATFISTIPI,FATFISGCFLAG,FATFISSTKREFNO,"
                       "FATFISCARREFNO,FATFISANADEPO,FATFISSATKOD,FATFISCARKOD,FATFISCARUNVAN,FATFISSAAT,"
                       "FATFISEVRAKNO1,FATFISKDVTUTARI,FATFISARATOPLAM,FATFISGENTOPLAM) VALUES "
                       "(?1,?2,11,2,?1,?1,'Merkez Depo','KASIYER1','120 0001','PERAKENDE SATIŞ','12:30',"
                       "'PER-'||?1,?3,?4,?4)",
                       -1, &h, nullptr);
    sqlite3_prepare_v2(
        db,
        "INSERT INTO FATHAR (FATHARREFNO,FATHARTAR,FATHARTIPI,FATHARSIRANO,FATHARSTKKOD,"
        "FATHARSTKCINS,FATHARSTKBRM,FATHARMIKTAR,FATHARFIYAT,FATHARTUTAR,FATHARKDVYUZ,"
        "FATHARDEPOKOD) VALUES (?1,?2,11,?3,'DEMO'||?3,'ÜRÜN '||?3,'ADET',1,?4,?4,10,'Merkez Depo')",
        -1, &l, nullptr);
    const QDate today = QDate::currentDate();
    g_base = zdb::Database::instance()
                 .scalar(QStringLiteral("SELECT IFNULL(MAX(FATFISREFNO),0) FROM FATFIS"))
                 .toLongLong();
    for (int i = 1; i <= kReceipts; ++i) {
        const QByteArray tar =
            today.addDays(-qint64(kReceipts - i) * days / kReceipts).toString(Qt::ISODate).toLatin1();
        const double total = 10 + i % 90;
        sqlite3_bind_int64(h, 1, g_base + i);
        sqlite3_bind_text(h, 2, tar.constData(), int(tar.size()), SQLITE_TRANSIENT);
        sqlite3_bind_double(h, 3, total / 11);
        sqlite3_bind_double(h, 4, total);
        if (sqlite3_step(h) != SQLITE_DONE) {
            qFatal("%s", sqlite3_errmsg(db));
        }
        sqlite3_reset(h);
        for (int s = 1; s <= 3; ++s) {
            sqlite3_bind_int64(l, 1, g_base + i);
            sqlite3_bind_text(l, 2, tar.constData(), int(tar.size()), SQLITE_TRANSIENT);
            sqlite3_bind_int(l, 3, s);
            sqlite3_bind_double(l, 4, total / 3);
            if (sqlite3_step(l) != SQLITE_DONE) {
                qFatal("%s", sqlite3_errmsg(db));
            }
            sqlite3_reset(l);
        }
    }
    sqlite3_finalize(h);
    sqlite3_finalize(l);
    run(db, "COMMIT");
}

void respread(int days) {
    const QByteArray sql =
        QStringLiteral("UPDATE FATFIS SET FATFISTAR=date('now','localtime','-'||((%1-FATFISREFNO)*%2/%1)"
                       "||' days')")
            .arg(kReceipts)
            .arg(days)
            .toLatin1();
    run(rawHandle(), sql.constData());
}

struct Setup {
    QTemporaryDir tmp;
    SilentMessages msgs;
    THareketForm1 *form = nullptr;
    Setup() {
        QDir::setCurrent(tmp.path());
        zcore::setSettingsFilePath(tmp.filePath(QStringLiteral("bench.INI")));
        setMessages(&msgs);
        zdb::Database::instance().open(zdb::readAndCompleteDbConfig());
        fillReceipts(100);
        form = new THareketForm1;
    }
};

Setup &setup() {
    static Setup s;
    return s;
}

void report(benchmark::State &state, std::vector<double> &ms) {
    std::sort(ms.begin(), ms.end());
    state.counters["p50_ms"] = ms[ms.size() / 2];
    state.counters["p99_ms"] = ms[std::min(ms.size() - 1, ms.size() * 99 / 100)];
    state.counters["max_ms"] = ms.back();
}

// Each run of the benchmark: the window shown, the list read (what every activation
// reads), the focused receipt's lines read, the window painted.
std::vector<double> timedOpenings(benchmark::State &state, THareketForm1 *f) {
    std::vector<double> ms;
    for (auto _ : state) {
        f->hide();
        const auto t0 = std::chrono::steady_clock::now();
        f->show();
        f->FormActivate();
        benchmark::DoNotOptimize(f->grab());
        ms.push_back(
            std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - t0).count());
    }
    return ms;
}

// Shown, the list read (what every activation reads), the focused receipt's lines read,
// the window painted.
void BM_OpenBrowser(benchmark::State &state) {
    THareketForm1 *f = setup().form;
    respread(int(state.range(0)));
    std::vector<double> ms = timedOpenings(state, f);
    state.counters["listed"] = f->receipts()->rowCount();
    report(state, ms);
}
BENCHMARK(BM_OpenBrowser)->ArgName("days")->Arg(100)->Arg(3)->Unit(benchmark::kMillisecond)->Iterations(50);

// The next page as the list is scrolled to its end.
void BM_NextPage(benchmark::State &state) {
    THareketForm1 *f = setup().form;
    respread(3);
    f->show();
    std::vector<double> ms;
    for (auto _ : state) {
        state.PauseTiming();
        f->FormActivate();
        state.ResumeTiming();
        const auto t0 = std::chrono::steady_clock::now();
        f->receipts()->fetchMore({});
        ms.push_back(
            std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - t0).count());
    }
    report(state, ms);
}
BENCHMARK(BM_NextPage)->Unit(benchmark::kMillisecond)->Iterations(50);

// "Göster: İadeler" and "Tümü" with every 100th receipt a return (flag and type 4), over
// 100 days and all within the three days. Runs last: the sales cases above read the
// receipts as they were made.
void BM_OpenReturns(benchmark::State &state) {
    THareketForm1 *f = setup().form;
    static bool marked = false;
    if (!marked) {
        run(rawHandle(),
            "UPDATE FATFIS SET FATFISIADEFLAG=1,FATFISTIPI=4,FATFISGCFLAG=1 WHERE FATFISREFNO%100=0");
        marked = true;
    }
    respread(int(state.range(0)));
    auto *kinds = f->findChild<QComboBox *>(QStringLiteral("ListeTuru1"));
    kinds->setCurrentIndex(int(state.range(1)));
    std::vector<double> ms = timedOpenings(state, f);
    state.counters["listed"] = f->receipts()->rowCount();
    kinds->setCurrentIndex(0);
    report(state, ms);
}
BENCHMARK(BM_OpenReturns)
    ->ArgNames({"days", "kinds"})
    ->Args({100, 1})
    ->Args({3, 1})
    ->Args({100, 2})
    ->Unit(benchmark::kMillisecond)
    ->Iterations(50);

} // namespace

int main(int argc, char **argv) {
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    setup();
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
