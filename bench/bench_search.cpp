// Search and scan speed on a large catalogue, against a raw SQLite baseline.
//
//   ZADORUVO_BENCH_DB=<folder> bench_search [department]
//
// <folder> holds an embedded database such as gen_large_db makes. The bench sweeps
// every one- and two-character start over a 38-character alphabet (a–z, 0–9, ş, ç:
// 1 482 starts) through each box of the product search, once without a department
// (the till's department '') and once with `department` (default KOZMETIK); then the
// same starts as names typed into the entry box (the product query), and barcode
// scans through the sale screen. Each sweep runs twice; the second pass is reported
// as "warm", the first pass's maximum as "cold max".
//
// Baseline ("raw"): the same result rows read straight through SQLite's C interface
// with statements prepared once, knowing which products they are (the list statement
// limited to the result's codes; for a scan, the indexed lookups of barcode, product,
// stock sums, prices and VAT rate). It is the floor any implementation pays to produce
// those rows; the ratio says what finding them and the program's own layers add.
#include "Database.h"
#include "DbConfig.h"
#include "Forms.h"
#include "IniFile.h"
#include "Messages.h"
#include "ProductLookup.h"
#include "ProductSearch.h"
#include "ReceiptModel.h"
#include "TBarkodForm1.h"
#include "TKamForm1.h"
#include "TParamForm1.h"
#include "guitest.h"
#include "silentmessages.h"

#include <QApplication>
#include <QDir>
#include <QSqlDriver>
#include <QSqlQuery>
#include <QTemporaryDir>

#include <sqlite3.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <ctime>
#include <functional>
#include <vector>

namespace {

using Clock = std::chrono::steady_clock;

double msSince(Clock::time_point t0) {
    return std::chrono::duration<double, std::milli>(Clock::now() - t0).count();
}

// CPU time of this thread: on a shared machine the wall time also holds the time the
// thread waited for a core.
double cpuMs() {
    timespec ts{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &ts);
    return double(ts.tv_sec) * 1000.0 + double(ts.tv_nsec) / 1e6;
}
std::vector<double> g_cpu; // CPU times of the operation being swept (warm pass)

struct Stats {
    double p50 = 0, p99 = 0, max = 0;
    int over20 = 0;
    size_t n = 0;
};

Stats stats(std::vector<double> v) {
    Stats s;
    if (v.empty()) {
        return s;
    }
    std::sort(v.begin(), v.end());
    s.n = v.size();
    s.p50 = v[v.size() / 2];
    s.p99 = v[std::min(v.size() - 1, v.size() * 99 / 100)];
    s.max = v.back();
    s.over20 = int(std::count_if(v.begin(), v.end(), [](double x) { return x > 20.0; }));
    return s;
}

sqlite3 *rawHandle() {
    const QVariant h = zdb::Database::instance().db().driver()->handle();
    return *static_cast<sqlite3 *const *>(h.constData());
}

// A raw statement, prepared once.
class Raw {
public:
    explicit Raw(const QString &sql) {
        const QByteArray u = sql.toUtf8();
        if (sqlite3_prepare_v3(rawHandle(), u.constData(), -1, SQLITE_PREPARE_PERSISTENT, &m_s, nullptr) !=
            SQLITE_OK) {
            fprintf(stderr, "raw: %s\n", sqlite3_errmsg(rawHandle()));
            std::exit(1);
        }
    }
    ~Raw() { sqlite3_finalize(m_s); }
    Raw(const Raw &) = delete;
    Raw &operator=(const Raw &) = delete;
    // Binds texts by position and steps through the rows; returns the row count.
    int run(const QStringList &values) {
        sqlite3_reset(m_s);
        for (int i = 0; i < values.size(); ++i) {
            const QByteArray u = values.at(i).toUtf8();
            sqlite3_bind_text(m_s, i + 1, u.constData(), int(u.size()), SQLITE_TRANSIENT);
        }
        int rows = 0;
        while (sqlite3_step(m_s) == SQLITE_ROW) {
            for (int c = 0; c < sqlite3_column_count(m_s); ++c) {
                sqlite3_column_text(m_s, c);
            }
            ++rows;
        }
        return rows;
    }
    QStringList column(const QStringList &values) {
        sqlite3_reset(m_s);
        for (int i = 0; i < values.size(); ++i) {
            const QByteArray u = values.at(i).toUtf8();
            sqlite3_bind_text(m_s, i + 1, u.constData(), int(u.size()), SQLITE_TRANSIENT);
        }
        QStringList out;
        while (sqlite3_step(m_s) == SQLITE_ROW) {
            out << QString::fromUtf8(reinterpret_cast<const char *>(sqlite3_column_text(m_s, 0)));
        }
        return out;
    }

private:
    sqlite3_stmt *m_s = nullptr;
};

QStringList startsOf(const QString &alphabet) {
    QStringList out;
    for (const QChar a : alphabet) {
        out << QString(a);
    }
    for (const QChar a : alphabet) {
        for (const QChar b : alphabet) {
            out << QString(a) + b;
        }
    }
    return out;
}

// The list statement rendered for SQLite with 75 code slots, positional.
QString rawListSql(ProductSearch::Box box, bool withDept) {
    QString sql = zdb::Database::instance().dialect().render(ProductSearch::listSql(box, false, 75));
    // Raw statements bind by position: the names become ?NNN in binding order.
    sql.replace(QStringLiteral(":pDepo1"), QStringLiteral("?1"));
    sql.replace(QStringLiteral(":pDepo2"), QStringLiteral("?1"));
    sql.replace(QStringLiteral(":pAra1"), QStringLiteral("?2"));
    sql.replace(QStringLiteral(":pAra2"), QStringLiteral("?2"));
    sql.replace(QStringLiteral(":pAra3"), QStringLiteral("?2"));
    sql.replace(QStringLiteral(":pDepart"), withDept ? QStringLiteral("?3") : QStringLiteral("?3"));
    for (int i = 74; i >= 0; --i) {
        sql.replace(QStringLiteral(":pK%1").arg(i), QStringLiteral("?%1").arg(4 + i));
    }
    return sql;
}

// The slowest entries of a warm pass, for the notes.
void slowest(const QStringList &entries, const std::vector<double> &warm) {
    std::vector<size_t> idx(warm.size());
    for (size_t i = 0; i < idx.size(); ++i) {
        idx[i] = i;
    }
    std::sort(idx.begin(), idx.end(), [&](size_t a, size_t b) { return warm[a] > warm[b]; });
    std::fprintf(stderr, "  slowest:");
    for (size_t i = 0; i < std::min<size_t>(8, idx.size()); ++i) {
        std::fprintf(stderr, " '%s' %.1f", qPrintable(entries.at(qsizetype(idx[i] % size_t(entries.size())))),
                     warm[idx[i]]);
    }
    std::fprintf(stderr, "\n");
}

void row(const char *what, const Stats &op, const Stats &cold, const Stats &raw) {
    const Stats cpu = stats(g_cpu);
    g_cpu.clear();
    std::printf(
        "| %s | %zu | %.2f / %.2f / %.2f | %.2f / %.2f / %.2f | %.2f | %d | %.3f / %.3f | %.1f× / %.1f× "
        "|\n",
        what, op.n, op.p50, op.p99, op.max, cpu.p50, cpu.p99, cpu.max, cold.max, op.over20, raw.p50, raw.p99,
        raw.p50 > 0 ? op.p50 / raw.p50 : 0, raw.p99 > 0 ? op.p99 / raw.p99 : 0);
    std::fflush(stdout);
}
} // namespace

int main(int argc, char **argv) {
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    const QByteArray dir = qgetenv("ZADORUVO_BENCH_DB");
    if (dir.isEmpty()) {
        fprintf(stderr, "set ZADORUVO_BENCH_DB to a folder made by gen_large_db\n");
        return 2;
    }
    const QString department = argc > 1 ? QString::fromLocal8Bit(argv[1]) : QStringLiteral("KOZMETIK");
    QTemporaryDir tmp;
    QDir::setCurrent(QString::fromLocal8Bit(dir));
    zcore::setSettingsFilePath(tmp.filePath(QStringLiteral("bench.INI")));
    SilentMessages msgs;
    setMessages(&msgs);
    createForms();
    zdb::Database::instance().open(zdb::readAndCompleteDbConfig());
    KamForm1->openTable();
    const QString depo = ParamForm1->depo();

    const QStringList starts = startsOf(QStringLiteral("abcdefghijklmnopqrstuvwxyz0123456789şç"));
    std::printf("starts: %lld, warehouse '%s', department '%s'\n\n", qlonglong(starts.size()),
                qPrintable(depo), qPrintable(department));
    std::printf(
        "| operation | n | wall p50 / p99 / max ms | CPU p50 / p99 / max ms | cold max ms | wall > 20 ms | "
        "raw p50 / p99 ms | ratio p50 / p99 |\n|---|---|---|---|---|---|---|---|\n");

    // ---- the three search boxes, with and without a department
    struct Box {
        ProductSearch::Box box;
        const char *name;
    };
    for (const Box b : {Box{ProductSearch::Box::Genel, "Edit1 (barcode, code, name)"},
                        Box{ProductSearch::Box::OzelKod, "Edit3 (special code)"},
                        Box{ProductSearch::Box::Barkod, "Edit4 (barcode)"}}) {
        for (const QString &dept : {QStringLiteral(""), department}) {
            Raw raw(rawListSql(b.box, true));
            std::vector<double> cold, warm, rawMs;
            for (int pass = 0; pass < 2; ++pass) {
                for (const QString &s : starts) {
                    const ProductSearch::Request r{b.box, s, depo, dept};
                    const double c0 = cpuMs();
                    const auto t0 = Clock::now();
                    QSqlQuery q = ProductSearch::run(r);
                    QStringList codes;
                    while (q.next()) {
                        codes << q.value(1).toString();
                    }
                    (pass ? warm : cold).push_back(msSince(t0));
                    if (pass) {
                        g_cpu.push_back(cpuMs() - c0);
                    }
                    if (pass == 1) {
                        codes.removeDuplicates();
                        QStringList values{depo, ProductSearch::likePrefix(ProductSearch::asciiUpper(s)),
                                           dept};
                        for (int i = 0; i < 75; ++i) {
                            values << (codes.isEmpty() ? QString()
                                                       : codes.at(qMin<qsizetype>(i, codes.size() - 1)));
                        }
                        const auto t1 = Clock::now();
                        raw.run(values);
                        rawMs.push_back(msSince(t1));
                    }
                }
            }
            const QByteArray label = QByteArray(b.name) + (dept.isEmpty() ? QByteArray(", department ''")
                                                                          : ", department " + dept.toUtf8());
            row(label.constData(), stats(warm), stats(cold), stats(rawMs));
            std::fprintf(stderr, "%s\n", label.constData());
            slowest(starts, warm);
        }
    }

    // ---- names typed into the entry box: the product query (two rows at most)
    {
        const QString fields = QStringLiteral(
            "SELECT b.STKBARKOD,k.STKKOD,k.STKCINSI,k.STKBIRIM,(SELECT IFNULL(SUM(STKHARMIKTAR),0) FROM "
            "STKHAR "
            "WHERE STKHARSTKKOD=k.STKKOD AND STKHARANADEPO=?1 AND STKHARGCFLAG=1)-(SELECT "
            "IFNULL(SUM(STKHARMIKTAR),0) FROM STKHAR WHERE STKHARSTKKOD=k.STKKOD AND STKHARANADEPO=?1 AND "
            "STKHARGCFLAG=2),k.STKOZKOD1,k.STKOZKOD2,k.STKOZKOD3,k.STKOZKOD4,k.STKOZKOD5,(SELECT KDVKISORAN "
            "FROM "
            "\"VIRIZ_ODOZIZE8\".KDVKISIM WHERE KDVKISNO=k.STKGENKDVNO),(SELECT STKFIYTUTAR FROM STKFIYAT "
            "WHERE "
            "STKFIYSTKKOD=k.STKKOD AND STKFIYNO=b.STKBARFIYTIP),(SELECT STKFIYTUTAR FROM STKFIYAT WHERE "
            "STKFIYSTKKOD=k.STKKOD AND STKFIYITEMNO=2),(SELECT STKFIYTUTAR FROM STKFIYAT WHERE "
            "STKFIYSTKKOD=k.STKKOD AND STKFIYITEMNO=3),b.STKBARKATSAYI FROM STKKART k LEFT JOIN STKBARKOD b "
            "ON "
            "b.STKBARSTKKOD=k.STKKOD WHERE k.STKKOD IN (?2,?3) ORDER BY k.STKKOD LIMIT 2");
        Raw raw(fields);
        std::vector<double> cold, warm, rawMs;
        for (int pass = 0; pass < 2; ++pass) {
            for (const QString &s : starts) {
                const double c0 = cpuMs();
                const auto t0 = Clock::now();
                const QList<zdb::ProductRow> rows = zdb::lookupProducts(depo, s);
                (pass ? warm : cold).push_back(msSince(t0));
                if (pass) {
                    g_cpu.push_back(cpuMs() - c0);
                }
                if (pass == 1) {
                    const QString a = rows.isEmpty() ? QString() : rows.first().kod;
                    const QString b = rows.size() > 1 ? rows.at(1).kod : a;
                    const auto t1 = Clock::now();
                    raw.run({depo, a, b});
                    rawMs.push_back(msSince(t1));
                }
            }
        }
        row("entry box, a name start (product query)", stats(warm), stats(cold), stats(rawMs));
        std::fprintf(stderr, "entry box\n");
        slowest(starts, warm);
    }

    // ---- barcode scans through the sale screen, and the product query alone
    {
        Raw byBarcode(QStringLiteral(
            "SELECT STKBARSTKKOD,STKBARFIYTIP,STKBARKATSAYI FROM STKBARKOD WHERE STKBARKOD=?1"));
        Raw card(QStringLiteral(
            "SELECT STKKOD,STKCINSI,STKBIRIM,STKGENKDVNO,STKOZKOD1,STKOZKOD2,STKOZKOD3,STKOZKOD4,"
            "STKOZKOD5 FROM STKKART WHERE STKKOD=?1"));
        Raw sum(QStringLiteral("SELECT IFNULL(SUM(STKHARMIKTAR),0) FROM STKHAR WHERE STKHARSTKKOD=?1 AND "
                               "STKHARANADEPO=?2 AND STKHARGCFLAG=?3"));
        Raw priceNo(QStringLiteral("SELECT STKFIYTUTAR FROM STKFIYAT WHERE STKFIYSTKKOD=?1 AND STKFIYNO=?2"));
        Raw priceItem(
            QStringLiteral("SELECT STKFIYTUTAR FROM STKFIYAT WHERE STKFIYSTKKOD=?1 AND STKFIYITEMNO=?2"));
        Raw vat(QStringLiteral("SELECT KDVKISORAN FROM \"VIRIZ_ODOZIZE8\".KDVKISIM WHERE KDVKISNO=?1"));
        Raw pick(QStringLiteral(
            "SELECT STKBARKOD FROM STKBARKOD WHERE STKBARKOD LIKE '868%' AND rowid % 97 = 5 AND STKBARSTKKOD "
            "IN "
            "(SELECT STKBARSTKKOD FROM STKBARKOD GROUP BY STKBARSTKKOD HAVING COUNT(*)=1) LIMIT 2000"));
        const QStringList barcodes = pick.column({});
        auto rawScan = [&](const QString &barcode) {
            const QStringList b = byBarcode.column({barcode});
            if (b.isEmpty()) {
                return;
            }
            const QString kod = b.first();
            card.run({kod});
            sum.run({kod, depo, QStringLiteral("1")});
            sum.run({kod, depo, QStringLiteral("2")});
            priceNo.run({kod, QStringLiteral("2")});
            priceItem.run({kod, QStringLiteral("2")});
            priceItem.run({kod, QStringLiteral("3")});
            vat.run({QStringLiteral("1")});
        };
        std::vector<double> coldScan, warmScan, coldQuery, warmQuery, rawMs, scanCpu;
        for (int pass = 0; pass < 2; ++pass) {
            for (const QString &bc : barcodes) {
                if (BarkodForm1->receipt->rowCount() >= 200) {
                    BarkodForm1->receipt->clear();
                }
                child<QLineEdit>(BarkodForm1, "Edit1")->setText(bc);
                const double s0 = cpuMs();
                auto t0 = Clock::now();
                guarded([] { BarkodForm1->BarkodGir(); });
                (pass ? warmScan : coldScan).push_back(msSince(t0));
                if (pass) {
                    scanCpu.push_back(cpuMs() - s0);
                }
                const double c0 = cpuMs();
                t0 = Clock::now();
                zdb::lookupProducts(depo, bc);
                (pass ? warmQuery : coldQuery).push_back(msSince(t0));
                if (pass) {
                    g_cpu.push_back(cpuMs() - c0);
                }
                if (pass == 1) {
                    t0 = Clock::now();
                    rawScan(bc);
                    rawMs.push_back(msSince(t0));
                }
            }
            QCoreApplication::processEvents();
        }
        BarkodForm1->receipt->clear();
        row("barcode scan, product query only", stats(warmQuery), stats(coldQuery), stats(rawMs));
        g_cpu = scanCpu;
        row("barcode scan, BarkodGir end to end", stats(warmScan), stats(coldScan), stats(rawMs));
    }
    destroyForms();
    return 0;
}
