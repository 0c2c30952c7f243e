// Report speed: the daily sales report of a month with 10 000 receipts (about 50 000
// lines) from "Rapor" to the first page of the preview, and its parts: the two queries
// with the values formatted, the template filled, the pages laid out. The daily account
// and the department report of the same month beside it.
//
//   bench_reports [google-benchmark options]
//
// The month in the preview as the user gets it: "Tümünü Göster" (first page of the whole,
// page count, any page painted, the longest the window's events wait), the PDF of the
// whole month written page by page, and the process's memory before, at the peak and
// after the preview has closed. Run each of those alone (--benchmark_filter) for its own
// peak.
//
// ZADORUVO_BENCH_DB=<folder> runs on the embedded database in that folder (a copy of one
// made by gen_large_db: the benchmark adds the month's receipts to it once, dated June
// 2026, and never again); without it a fresh demo database is made in a temporary folder
// and the month is added there. Counters: receipts, lines, pages, peak_rss_mb (the
// benchmark's own peak resident memory: from the memory resident when it starts, after
// the setup), setup_peak_rss_mb (the setup's: opening the database, adding the data).
//
// A receipt of 300 and one of 1 000 lines are added once too (dated July 2026), for the
// receipt print (BM_LongReceiptPrint).
#include "Database.h"
#include "EscPos.h"
#include "ReceiptData.h"
#include "DbConfig.h"
#include "IniFile.h"
#include "Messages.h"
#include "ReportPreview.h"
#include "ReportTemplate.h"
#include "Reports.h"
#include "TemplateFolder.h"
#include "silentmessages.h"

#include <QApplication>
#include <QDir>
#include <QAction>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QScrollBar>
#include <QPrinter>
#include <QProcess>
#include <QEventLoop>
#include <QTimer>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdio>
#include <ctime>
#include <fstream>
#include <map>
#include <random>
#include <vector>
#include <malloc.h>

namespace {
const QDate kFirst(2026, 6, 1);
const QDate kLast(2026, 6, 30);
constexpr int kReceipts = 10000;

zdb::Database &db() {
    return zdb::Database::instance();
}

// A field of /proc/self/status in megabytes (Linux).
double statusMb(const char *field) {
    std::ifstream f("/proc/self/status");
    std::string line;
    const std::string key = std::string(field) + ":";
    while (std::getline(f, line)) {
        if (line.rfind(key, 0) == 0) {
            return std::stod(line.substr(key.size())) / 1024.0;
        }
    }
    return 0;
}

// The process's peak resident memory since the last resetPeak(): each benchmark sets it
// back to the memory resident when it starts, so that its peak is its own and not the
// setup's (opening a database of an earlier version builds the till's indexes, half a
// gigabyte at its peak on the large catalogue).
double peakRssMb() {
    return statusMb("VmHWM");
}

void resetPeak() {
    std::ofstream("/proc/self/clear_refs") << "5";
}

double cpuMs() {
    timespec t{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
    return t.tv_sec * 1e3 + t.tv_nsec / 1e6;
}

// Pages of a PDF file, as pdfinfo counts them (0 without pdfinfo).
int pdfPages(const QString &path) {
    QProcess info;
    info.start(QStringLiteral("pdfinfo"), {path});
    if (!info.waitForFinished(20000)) {
        return 0;
    }
    for (const QString &line : QString::fromUtf8(info.readAllStandardOutput()).split(QLatin1Char('\n'))) {
        if (line.startsWith(QStringLiteral("Pages:"))) {
            return line.mid(6).trimmed().toInt();
        }
    }
    return 0;
}

double processCpuMs() {
    timespec t{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &t);
    return t.tv_sec * 1e3 + t.tv_nsec / 1e6;
}

double rssMb() {
    std::ifstream f("/proc/self/statm");
    long total = 0, resident = 0;
    f >> total >> resident;
    return resident * 4096.0 / (1024 * 1024);
}

// The longest time the window's events wait while the preview works: a timer that should
// fire every 5 ms notes the longest gap between two of its calls.
struct StallWatch {
    QTimer timer;
    QElapsedTimer clock;
    qint64 last = 0, longest = 0;
    StallWatch() {
        clock.start();
        timer.setInterval(5);
        QObject::connect(&timer, &QTimer::timeout, [this] {
            const qint64 now = clock.elapsed();
            longest = std::max(longest, now - last);
            last = now;
        });
        timer.start();
    }
};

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

quint64 mix(quint64 z) {
    z += 0x9E3779B97F4A7C15ULL;
    z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ULL;
    z = (z ^ (z >> 27)) * 0x94D049BB133111EBULL;
    return z ^ (z >> 31);
}

struct Product {
    QString kod, cins, birim;
    double fiyat;
};

// 3 000 products spread over the whole catalogue, each with a price.
std::vector<Product> sampleProducts() {
    std::vector<Product> products;
    const qint64 maxRow = db().scalar(QStringLiteral("SELECT MAX(rowid) FROM STKKART")).toLongLong();
    for (int i = 0; i < 3000; ++i) {
        QSqlQuery q =
            db().exec(QStringLiteral("SELECT STKKOD,STKCINSI,STKBIRIM FROM STKKART WHERE rowid=:pRow"),
                      {{QStringLiteral("pRow"), qint64(1 + mix(i) % quint64(maxRow))}});
        if (q.next()) {
            products.push_back({q.value(0).toString(), q.value(1).toString(), q.value(2).toString(),
                                1.0 + double(mix(i + 7) % 50000) / 100.0});
        }
    }
    return products;
}

struct Receipt {
    qint64 ref;
    QDate day;
    QString saat, kasiyer, pos, evrak;
    bool iade;
    int lines;
    quint64 seed; // chooses the products, quantities and groups
};

// A posted receipt's header and lines as the posting writes them (the columns the reports
// and the printed receipt read).
void insertReceipt(const Receipt &r, const std::vector<Product> &products) {
    static const QString groups[4] = {QStringLiteral("GIDA"), QStringLiteral("İÇECEK"), QStringLiteral("TEMİZLİK"),
                                      QString()};
    const quint64 h = r.seed;
    double total = 0, kdv = 0;
    for (int l = 0; l < r.lines; ++l) {
        const Product &p = products[mix(h + l) % products.size()];
        const double q = 1 + double(mix(h * 3 + l) % 4);
        const double tutar = q * p.fiyat;
        const double vat = tutar - tutar / 1.1;
        total += tutar;
        kdv += vat;
        db().exec(
            QStringLiteral(
                "INSERT INTO FATHAR "
                "(FATHARTAR,FATHARREFNO,FATHARTIPI,FATHARGCFLAG,FATHARIADE,FATHARCARKOD,"
                "FATHARSIRANO,FATHARSTKKOD,FATHARSTKCINS,FATHARSTKBRM,FATHARDEPOKOD,FATHARMIKTAR,"
                "FATHARFIYAT,"
                "FATHARTUTAR,FATHARKDVYUZ,FATHARKDVMATRAH,FATHARKDVTUTAR,FATHARTOPLAMTUT,FATHARNETTUTAR,"
                "FATHAROZKOD1) VALUES (:pTar,:pRef,:pTip,:pGC,:pIade,'120 "
                "0001',:pSira,:pKod,:pCins,:pBrm,"
                "'Merkez Depo',:pMik,:pFiyat,:pTutar,10,:pMatrah,:pKdv,:pTutar2,:pTutar3,:pGrup)"),
            {{QStringLiteral("pTar"), r.day},
             {QStringLiteral("pRef"), r.ref},
             {QStringLiteral("pTip"), r.iade ? 4 : 11},
             {QStringLiteral("pGC"), r.iade ? 1 : 2},
             {QStringLiteral("pIade"), r.iade ? 1 : 0},
             {QStringLiteral("pSira"), l + 1},
             {QStringLiteral("pKod"), p.kod},
             {QStringLiteral("pCins"), p.cins},
             {QStringLiteral("pBrm"), p.birim},
             {QStringLiteral("pMik"), q},
             {QStringLiteral("pFiyat"), p.fiyat},
             {QStringLiteral("pTutar"), tutar},
             {QStringLiteral("pMatrah"), tutar - vat},
             {QStringLiteral("pKdv"), vat},
             {QStringLiteral("pTutar2"), tutar},
             {QStringLiteral("pTutar3"), tutar},
             {QStringLiteral("pGrup"),
              groups[mix(h + l * 5ULL) % 4].isNull() ? QStringLiteral("") : groups[mix(h + l * 5ULL) % 4]}});
    }
    db().exec(QStringLiteral("INSERT INTO FATFIS "
                             "(FATFISTAR,FATFISREFNO,FATFISTIPI,FATFISGCFLAG,FATFISIADEFLAG,FATFISANADEPO,"
                             "FATFISSATKOD,FATFISCARKOD,FATFISCARUNVAN,FATFISSAAT,FATFISEVRAKNO1,FATFISOZKOD2,"
                             "FATFISKDVTUTARI,FATFISGENTOPLAM) VALUES (:pTar,:pRef,:pTip,:pGC,:pIade,'Merkez "
                             "Depo',:pSat,"
                             "'120 0001','PERAKENDE SATIŞ',:pSaat,:pEvrak,:pPos,:pKdv,:pTop)"),
              {{QStringLiteral("pTar"), r.day},
               {QStringLiteral("pRef"), r.ref},
               {QStringLiteral("pTip"), r.iade ? 4 : 11},
               {QStringLiteral("pGC"), r.iade ? 1 : 2},
               {QStringLiteral("pIade"), r.iade ? 1 : 0},
               {QStringLiteral("pSat"), r.kasiyer},
               {QStringLiteral("pSaat"), r.saat},
               {QStringLiteral("pEvrak"), r.evrak},
               {QStringLiteral("pPos"), r.pos},
               {QStringLiteral("pKdv"), kdv},
               {QStringLiteral("pTop"), total}});
}

qint64 nextRef() {
    return db().scalar(QStringLiteral("SELECT IFNULL(MAX(FATFISREFNO),0)+1 FROM FATFIS")).toLongLong();
}

// The month's receipts: 1 to 9 lines each (5 on average), every 20th a return, every
// 5th paid by card, two cashiers, products spread over the whole catalogue.
void addMonth() {
    if (db().scalar(QStringLiteral(
                        "SELECT COUNT(*) FROM FATFIS WHERE FATFISTAR>=:pTarih1 AND FATFISTAR<=:pTarih2"),
                    {{QStringLiteral("pTarih1"), kFirst}, {QStringLiteral("pTarih2"), kLast}})
            .toInt() >= kReceipts) {
        return;
    }
    QElapsedTimer clock;
    clock.start();
    const std::vector<Product> products = sampleProducts();
    zdb::Transaction t(zdb::Transaction::Write);
    qint64 ref = nextRef();
    for (int r = 0; r < kReceipts; ++r, ++ref) {
        const quint64 h = mix(quint64(r) * 31 + 5);
        insertReceipt({ref, kFirst.addDays(r * 30 / kReceipts),
                       QTime(8, 0).addSecs(int(h % (13ULL * 3600))).toString(QStringLiteral("HH:mm")),
                       r % 2 ? QStringLiteral("KASIYER2") : QStringLiteral("KASIYER1"),
                       r % 5 == 0 ? QStringLiteral("POS ANA BA") : QStringLiteral(""),
                       QStringLiteral("PER-%1").arg(ref), r % 20 == 19, 1 + int(mix(h) % 9), h},
                      products);
    }
    t.commit();
    std::fprintf(stderr, "bench_reports: %d receipts of June 2026 added in %.1f s\n", kReceipts,
                 clock.elapsed() / 1000.0);
}

// A receipt of `lines` lines, dated after the month (the month's report does not see
// it), added once; its number.
qint64 longReceipt(int lines) {
    const QString evrak = QStringLiteral("PER-UZUN-%1").arg(lines);
    const QVariant found = db().scalar(QStringLiteral("SELECT FATFISREFNO FROM FATFIS WHERE FATFISEVRAKNO1=:pEvrak"),
                                       {{QStringLiteral("pEvrak"), evrak}});
    if (found.isValid() && !found.isNull()) {
        return found.toLongLong();
    }
    const std::vector<Product> products = sampleProducts();
    zdb::Transaction t(zdb::Transaction::Write);
    const qint64 ref = nextRef();
    insertReceipt({ref, kLast.addDays(1), QStringLiteral("12:00"), QStringLiteral("KASIYER1"), QStringLiteral(""),
                   evrak, false, lines, 12345},
                  products);
    t.commit();
    return ref;
}

struct Setup {
    QTemporaryDir tmp;
    SilentMessages silent;
    Setup() {
        const QByteArray dir = qgetenv("ZADORUVO_BENCH_DB");
        QDir::setCurrent(dir.isEmpty() ? tmp.path() : QString::fromLocal8Bit(dir));
        zcore::setSettingsFilePath(tmp.filePath(QStringLiteral("bench.INI")));
        setMessages(&silent);
        db().open(zdb::readAndCompleteDbConfig());
        zcore::prepareTemplateFolder(QDir::currentPath(), zcore::templateSources());
        addMonth();
        longRefs[300] = longReceipt(300);
        longRefs[1000] = longReceipt(1000);
        peakMb = peakRssMb();
    }
    std::map<int, qint64> longRefs; // receipts of 300 and 1 000 lines
    double peakMb = 0; // of the setup: opening (and upgrading) the database, adding the month
};

Setup &setup() {
    static Setup s;
    return s;
}

// The setup, then the peak memory set back to what is resident now: a benchmark's peak
// is its own.
Setup &fresh(benchmark::State &state) {
    Setup &s = setup();
    resetPeak();
    state.counters["setup_peak_rss_mb"] = s.peakMb;
    state.counters["rss_start_mb"] = rssMb();
    return s;
}

zreports::SalesFilter month() {
    return {{kFirst, kLast}, QString(), QString(), QString(), QString()};
}

zreports::FieldSet salesFields() {
    return zreports::templateFields(
        zcore::ReportTemplate::fromFile(reports::templatePath(QStringLiteral("SatisRap"))).text());
}

size_t lineCount(const ReportData &d) {
    size_t n = 0;
    for (const ReportRow &r : d.root.details.value(d.mainSet).rows) {
        n += r.details.value(QLatin1String(zreports::kSatisDet)).rows.size();
    }
    return n;
}

void counters(benchmark::State &state, const ReportData &d) {
    state.counters["receipts"] = double(d.root.details.value(d.mainSet).rows.size());
    state.counters["lines"] = double(lineCount(d));
    state.counters["peak_rss_mb"] = peakRssMb();
}

// Both queries, every value of the template's fields formatted.
void BM_DailySalesQuery(benchmark::State &state) {
    fresh(state);
    const zreports::FieldSet fields = salesFields();
    ReportData d;
    for (auto _ : state) {
        d = zreports::dailySales(month(), fields);
    }
    counters(state, d);
}

// The template filled with the month (HTML text).
void BM_DailySalesFill(benchmark::State &state) {
    fresh(state);
    const ReportData d = zreports::dailySales(month(), salesFields());
    QString error;
    for (auto _ : state) {
        auto r = reports::render(QStringLiteral("SatisRap"), d, &error);
        benchmark::DoNotOptimize(r);
    }
    counters(state, d);
}

// "Rapor" to the first page on screen: template read, queries, filled template, the first
// pages laid out and the preview window shown.
void BM_DailySalesToFirstPage(benchmark::State &state) {
    fresh(state);
    ReportData d;
    int pages = 0;
    for (auto _ : state) {
        d = zreports::dailySales(month(), salesFields());
        // Showing the window draws its first pages; the rest of a long report is laid out
        // a moment later, after this measure.
        ReportPreview *p = ReportPreview::open(nullptr, QStringLiteral("Korvel Perakende Satış Fişi"),
                                               QStringLiteral("SatisRap"), d);
        state.PauseTiming();
        pages = p ? p->pageCount() : 0;
        delete p;
        QApplication::processEvents();
        state.ResumeTiming();
    }
    counters(state, d);
    state.counters["pages"] = pages;
}

// "Tümünü Göster" on the month: from the click to the first page of the whole, to the page
// count, 60 pages painted anywhere in the report (each laid out anew when its piece is
// not among those kept), and the memory once the preview has closed.
void BM_MonthAllPages(benchmark::State &state) {
    fresh(state);
    const ReportData d = zreports::dailySales(month(), salesFields());
    QApplication::processEvents();
    malloc_trim(0);
    const double before = rssMb();
    double afterClose = 0, firstMs = 0, countMs = 0, countCpu = 0, stall = 0;
    int pages = 0;
    std::vector<double> paint;
    for (auto _ : state) {
        ReportPreview *p = ReportPreview::open(nullptr, QStringLiteral("Korvel Perakende Satış Fişi"),
                                               QStringLiteral("SatisRap"), d);
        QApplication::processEvents();
        QElapsedTimer clock;
        clock.start();
        const double cpu0 = cpuMs();
        StallWatch watch;
        // The first page of the whole is on screen when the pagination's first step has
        // run; the click then paginates to the end with the window's events let through.
        QObject::connect(p, &ReportPreview::completed, [&] {
            countMs = clock.nsecsElapsed() / 1e6;
            countCpu = cpuMs() - cpu0;
        });
        QTimer::singleShot(0, [&] { firstMs = clock.nsecsElapsed() / 1e6; });
        p->showAllPages();
        if (countMs == 0) {
            countMs = clock.nsecsElapsed() / 1e6;
        }
        QApplication::processEvents();
        stall = double(watch.longest);
        pages = p->pageCount();
        std::mt19937 random(7);
        ReportPageView *view = p->pages();
        for (int i = 0; i < 60; ++i) {
            const int k = int(random() % unsigned(pages));
            QElapsedTimer t;
            t.start();
            view->showPage(k);
            view->viewport()->repaint();
            paint.push_back(t.nsecsElapsed() / 1e6);
        }
        state.counters["peak_rss_mb"] = peakRssMb();
        p->close();
        QApplication::processEvents();
        QApplication::processEvents();
        afterClose = rssMb();
    }
    state.counters["pages"] = pages;
    state.counters["first_page_ms"] = firstMs;
    state.counters["page_count_ms"] = countMs;
    state.counters["page_count_cpu_ms"] = countCpu;
    state.counters["max_stall_ms"] = stall;
    state.counters["rss_before_mb"] = before;
    state.counters["rss_after_close_mb"] = afterClose;
    percentiles(state, "page", paint);
}

// The whole month as a PDF from the preview's "PDF Kaydet" (laid out as it is written,
// page by page), with the longest wait of the window's events.
void BM_MonthPdf(benchmark::State &state) {
    fresh(state);
    const ReportData d = zreports::dailySales(month(), salesFields());
    QApplication::processEvents();
    malloc_trim(0);
    const double before = rssMb();
    const QString pdf = setup().tmp.filePath(QStringLiteral("ay.pdf"));
    reports::setSavePathChooser([pdf](QWidget *, const QString &, const QString &, const QString &) { return QString(pdf); });
    double afterClose = 0, stall = 0;
    int pages = 0;
    for (auto _ : state) {
        ReportPreview *p = ReportPreview::open(nullptr, QStringLiteral("Korvel Perakende Satış Fişi"),
                                               QStringLiteral("SatisRap"), d);
        QApplication::processEvents();
        StallWatch watch;
        QAction *save = p->findChild<QAction *>(QStringLiteral("PdfKaydet"));
        const double cpu0 = cpuMs(), all0 = processCpuMs();
        QElapsedTimer wall;
        wall.start();
        save->trigger();
        // Written by a worker thread; the window's thread goes on with its events (and
        // paginates the preview's own pages meanwhile).
        {
            QEventLoop loop;
            QTimer poll;
            QObject::connect(&poll, &QTimer::timeout, &loop, [&] {
                if (!p->busy()) {
                    loop.quit();
                }
            });
            poll.start(5);
            loop.exec();
        }
        state.counters["pdf_wall_ms"] = double(wall.elapsed());
        state.counters["pdf_cpu_ms"] = processCpuMs() - all0; // every thread
        state.counters["window_thread_cpu_ms"] = cpuMs() - cpu0;
        stall = double(watch.longest);
        state.PauseTiming();
        pages = pdfPages(pdf);
        state.counters["peak_rss_mb"] = peakRssMb();
        state.counters["pdf_mb"] = QFileInfo(pdf).size() / (1024.0 * 1024.0);
        p->close();
        QApplication::processEvents();
        QApplication::processEvents();
        afterClose = rssMb();
        state.ResumeTiming();
    }
    reports::setSavePathChooser(nullptr);
    state.counters["pages"] = pages;
    state.counters["max_stall_ms"] = stall;
    state.counters["rss_before_mb"] = before;
    state.counters["rss_after_close_mb"] = afterClose;
}

// A receipt of 300 lines (one page of the roll) and of 1 000 (two pages: more than the
// longest page) printed as the till prints after a sale or from "Kopya Yazdır"
// in the movements browser: its data read, the receipt template filled and laid out on
// the 80 mm roll, and painted. Three rounds each, medians. The first three run on the
// window's thread, as the till printed before the print thread: each is as long as the
// till's windows would wait.
// - pdf_folder: reports::printDirect with ZADORUVO_YAZICI_PDF (a till without a printer
//   queue writes each print as a PDF file);
// - printer: what printDirect does with the default printer, on a QPrinter writing PDF
//   (no printer queue here): page set up for the roll's length, laid out, painted;
// - escpos: the text for the till's own ESC/POS printer (its bytes go out in a thread of
//   the printer's link);
// - thread: as the till prints (receiptprint::printAndTell): the data read and the
//   template filled on the window's thread (thread_window_ms), laid out and written to
//   the PDF folder in the print thread (thread_done_ms to the result), with the longest
//   wait of the window's events meanwhile.
void BM_LongReceiptPrint(benchmark::State &state) {
    Setup &s = fresh(state);
    const QString folder = s.tmp.filePath(QStringLiteral("fisler"));
    std::vector<double> data, render, direct, directCpu, printer, printerCpu, escpos;
    std::vector<double> background, backgroundCpu, backgroundDone, backgroundStall;
    const qint64 ref = s.longRefs.at(int(state.range(0)));
    int pages = 0, lines = 0;
    for (auto _ : state) {
        for (int round = 0; round < 3; ++round) {
            QElapsedTimer t;
            t.start();
            const ReportData d = zposting::receiptData(ref, QStringLiteral("120 0001"), true);
            data.push_back(t.nsecsElapsed() / 1e6);
            lines = int(d.root.details.value(d.mainSet).rows.size());
            t.restart();
            QString error;
            benchmark::DoNotOptimize(reports::render(QStringLiteral("SatisFis"), d, &error));
            render.push_back(t.nsecsElapsed() / 1e6);

            qputenv("ZADORUVO_YAZICI_PDF", folder.toLocal8Bit());
            double cpu0 = cpuMs();
            t.restart();
            const reports::PrintResult r = reports::printDirect(QStringLiteral("SatisFis"), d);
            direct.push_back(t.nsecsElapsed() / 1e6);
            directCpu.push_back(cpuMs() - cpu0);
            qunsetenv("ZADORUVO_YAZICI_PDF");
            if (r.status != reports::PrintResult::Printed) {
                state.SkipWithError(r.text.toStdString().c_str());
                return;
            }

            const QString pdf = s.tmp.filePath(QStringLiteral("fis.pdf"));
            cpu0 = cpuMs();
            t.restart();
            {
                QString error;
                const std::optional<reports::RenderedReport> report =
                    reports::render(QStringLiteral("SatisFis"), d, &error);
                QPrinter out(QPrinter::HighResolution);
                out.setOutputFormat(QPrinter::PdfFormat);
                out.setOutputFileName(pdf);
                out.setDocName(report->title);
                reports::paint(*report, out); // sets the page up for the roll's length
            }
            printer.push_back(t.nsecsElapsed() / 1e6);
            printerCpu.push_back(cpuMs() - cpu0);
            pages = pdfPages(pdf);

            // As the till prints now: the data read and the template filled on the
            // window's thread, laid out and written in the print thread; the longest wait of
            // the window's events from the command to the result.
            qputenv("ZADORUVO_YAZICI_PDF", folder.toLocal8Bit());
            {
                QObject context;
                bool done = false;
                StallWatch watch;
                cpu0 = cpuMs();
                t.restart();
                const ReportData again = zposting::receiptData(ref, QStringLiteral("120 0001"), true);
                reports::printInBackground(QStringLiteral("SatisFis"), again, &context,
                                           [&done](const reports::PrintResult &) { done = true; });
                background.push_back(t.nsecsElapsed() / 1e6);
                backgroundCpu.push_back(cpuMs() - cpu0);
                QEventLoop loop;
                QTimer poll;
                QObject::connect(&poll, &QTimer::timeout, &loop, [&] {
                    if (done) {
                        loop.quit();
                    }
                });
                poll.start(5);
                loop.exec();
                backgroundDone.push_back(t.nsecsElapsed() / 1e6);
                backgroundStall.push_back(double(watch.longest));
            }
            qunsetenv("ZADORUVO_YAZICI_PDF");

            t.restart();
            benchmark::DoNotOptimize(zdevices::escpos::receipt(d, {}));
            escpos.push_back(t.nsecsElapsed() / 1e6);
        }
        for (const QFileInfo &f : QDir(folder).entryInfoList(QDir::Files)) {
            QFile::remove(f.filePath());
        }
    }
    state.counters["lines"] = lines;
    state.counters["pages"] = pages;
    state.counters["peak_rss_mb"] = peakRssMb();
    state.counters["rss_end_mb"] = rssMb();
    auto median = [](std::vector<double> v) {
        std::sort(v.begin(), v.end());
        return v.empty() ? 0 : v[v.size() / 2];
    };
    state.counters["data_ms"] = median(data);
    state.counters["render_ms"] = median(render);
    state.counters["pdf_folder_ms"] = median(direct);
    state.counters["pdf_folder_cpu_ms"] = median(directCpu);
    state.counters["printer_ms"] = median(printer);
    state.counters["printer_cpu_ms"] = median(printerCpu);
    state.counters["escpos_ms"] = median(escpos);
    state.counters["thread_window_ms"] = median(background);
    state.counters["thread_window_cpu_ms"] = median(backgroundCpu);
    state.counters["thread_done_ms"] = median(backgroundDone);
    state.counters["thread_max_stall_ms"] = median(backgroundStall);
}

void BM_DailyAccountMonth(benchmark::State &state) {
    fresh(state);
    for (auto _ : state) {
        benchmark::DoNotOptimize(zreports::dailyAccount(
            {{kFirst, kLast}, QString(), QStringLiteral("120 0001"), QStringLiteral("Merkez Depo")}));
    }
}

void BM_DepartmentMonth(benchmark::State &state) {
    fresh(state);
    for (auto _ : state) {
        benchmark::DoNotOptimize(zreports::departmentReport({{kFirst, kLast}, {}}));
    }
}

BENCHMARK(BM_DailySalesQuery)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(BM_DailySalesFill)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(BM_DailySalesToFirstPage)->Unit(benchmark::kMillisecond)->Iterations(1);
BENCHMARK(BM_MonthAllPages)->Unit(benchmark::kMillisecond)->Iterations(1);
BENCHMARK(BM_MonthPdf)->Unit(benchmark::kMillisecond)->Iterations(1);
BENCHMARK(BM_LongReceiptPrint)->Arg(300)->Arg(1000)->Unit(benchmark::kMillisecond)->Iterations(1);
BENCHMARK(BM_DailyAccountMonth)->Unit(benchmark::kMillisecond)->Iterations(5);
BENCHMARK(BM_DepartmentMonth)->Unit(benchmark::kMillisecond)->Iterations(5);
} // namespace

int main(int argc, char **argv) {
    QApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
