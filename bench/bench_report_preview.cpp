// The report output on a month's worth of receipts, without the database: 10 000 receipts
// of 5 lines each, filled into a receipts-and-lines template (engine only), shown in the
// preview (time to the first pages, then to all pages) and written as PDF.
//   QT_QPA_PLATFORM=offscreen build/dev/bench/bench_report_preview
#include "ReportPreview.h"
#include "ReportTemplate.h"
#include "silentmessages.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>

namespace {
const char *kTemplate = "<h2>{{Baslik}}</h2>\n"
                        "{{#Fis}}<p><b>Fiş {{No}}</b> {{Tarih}} {{Saat}} {{Satici}} <b>{{Toplam}}</b></p>\n"
                        "{{#Kalem}}<p>&nbsp;&nbsp;{{Urun}} {{Miktar}} x {{Fiyat}} = {{Tutar}}</p>\n{{/Kalem}}"
                        "{{/Fis}}<p><b>Genel Toplam {{GenelToplam}}</b></p>\n";

// Builds one main set "Fis" with `receipts` rows, each holding a "Kalem" detail set of `lines`
// rows. So month(10000, 5) gives 10 000 receipts and 50 000 lines. The day cycles through 30
// values, zero-padded: i = 31 gives "02".
ReportData month(int receipts, int lines) {
    ReportData d;
    d.mainSet = QStringLiteral("Fis");
    d.root.values = {{QStringLiteral("Baslik"), QStringLiteral("Günlük Satışlar")},
                     {QStringLiteral("GenelToplam"), QStringLiteral("1.234.567,89")}};
    // The column list names each row's fields. Reserving the rows up front keeps the 10 000
    // push_backs from reallocating.
    ReportSet fis{{"No", "Tarih", "Saat", "Satici", "Toplam"}, {}};
    fis.rows.reserve(receipts);
    for (int i = 0; i < receipts; ++i) {
        ReportRow r;
        r.values = {{"No", QString::number(100000 + i)},
                    {"Tarih", QStringLiteral("%1.12.2026").arg(1 + i % 30, 2, 10, QLatin1Char('0'))},
                    {"Saat", QStringLiteral("12:34")},
                    {"Satici", QStringLiteral("KASIYER1")},
                    {"Toplam", QStringLiteral("123,45")}};
        ReportSet k{{"Urun", "Miktar", "Fiyat", "Tutar"}, {}};
        for (int j = 0; j < lines; ++j) {
            ReportRow l;
            l.values = {{"Urun", QStringLiteral("SÜT TAM YAĞLI 1 LT")},
                        {"Miktar", QStringLiteral("2")},
                        {"Fiyat", QStringLiteral("12,35")},
                        {"Tutar", QStringLiteral("24,69")}};
            k.rows.push_back(std::move(l));
        }
        // The key must match the template's {{#Kalem}} section, just as mainSet "Fis" must match
        // {{#Fis}} for the set inserted below.
        r.details.insert(QStringLiteral("Kalem"), std::move(k));
        fis.rows.push_back(std::move(r));
    }
    d.root.details.insert(d.mainSet, std::move(fis));
    return d;
}

// Makes a temporary folder the current directory and writes kTemplate into it as FRF/Aylik.html,
// under the name "Aylik" that the preview and PDF benchmarks pass. Each of those benchmarks makes
// its own Folder, and QTemporaryDir removes the folder when the Folder is destroyed.
struct Folder {
    QTemporaryDir dir;
    Folder() {
        QDir::setCurrent(dir.path());
        QDir().mkpath(QStringLiteral("FRF"));
        QFile f(QStringLiteral("FRF/Aylik.html"));
        f.open(QIODevice::WriteOnly);
        f.write(kTemplate);
    }
};

// A function-local static, so the 60 000 rows are built only once; main calls this before the runs
// so the build is not timed.
const ReportData &data() {
    static const ReportData d = month(10000, 5);
    return d;
}
} // namespace

static void BM_Fill(benchmark::State &state) {
    // The template is parsed once, outside the loop, so each iteration times only render.
    const zcore::ReportTemplate t =
        zcore::ReportTemplate::fromText(QString::fromUtf8(kTemplate), QStringLiteral("x"));
    for (auto _ : state) {
        benchmark::DoNotOptimize(t.render(data()));
    }
}

static void BM_PreviewFirstPages(benchmark::State &state) {
    Folder folder;
    for (auto _ : state) {
        ReportPreview *w =
            ReportPreview::open(nullptr, QStringLiteral("Aylık"), QStringLiteral("Aylik"), data());
        // Read straight after open, so the counter holds the pages laid out by then, not
        // necessarily the whole report.
        state.counters["pages"] = w->pageCount();
        // Deleting the window is kept out of the timing.
        state.PauseTiming();
        delete w;
        state.ResumeTiming();
    }
}

static void BM_PreviewAllPages(benchmark::State &state) {
    Folder folder;
    for (auto _ : state) {
        ReportPreview *w =
            ReportPreview::open(nullptr, QStringLiteral("Aylık"), QStringLiteral("Aylik"), data());
        // Run before pageCount, so this counter is taken after showAllPages.
        w->showAllPages();
        state.counters["pages"] = w->pageCount();
        state.PauseTiming();
        delete w;
        state.ResumeTiming();
    }
}

static void BM_Pdf(benchmark::State &state) {
    Folder folder;
    for (auto _ : state) {
        QString error;
        // On failure the reason comes back through `error`, and the benchmark is marked as failed
        // with it.
        if (!reports::writePdf(QStringLiteral("Aylik"), data(), folder.dir.filePath(QStringLiteral("a.pdf")),
                               &error)) {
            state.SkipWithError(qPrintable(error));
        }
    }
}

// Fixed iteration counts keep the slow preview and PDF runs to a few rounds.
BENCHMARK(BM_Fill)->Unit(benchmark::kMillisecond)->Iterations(5);
BENCHMARK(BM_PreviewFirstPages)->Unit(benchmark::kMillisecond)->Iterations(5);
BENCHMARK(BM_PreviewAllPages)->Unit(benchmark::kMillisecond)->Iterations(2);
BENCHMARK(BM_Pdf)->Unit(benchmark::kMillisecond)->Iterations(1);

int main(int argc, char **argv) {
    // The QApplication must exist before any preview widget is made; the SilentMessages object is
    // installed through setMessages for the whole run.
    QApplication app(argc, argv);
    SilentMessages silent;
    setMessages(&silent);
    benchmark::Initialize(&argc, argv);
    data(); // built once, outside the timings
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
