// Invoice conversion window on a company with 100 000 posted retail receipts.
//
//   bench_invoice [receipts]            (default 100 000)
//
// ZADORUVO_BENCH_DB=<folder> runs on the embedded database in that folder (for example
// one made by gen_large_db); without it a fresh demo database is made in a temporary
// folder. Receipts are added until the company holds `receipts` retail receipts of
// three lines each (headers and lines only: the list reads nothing else), spread over
// the last 400 days: every tenth receipt already converted ("FAT"), every 25th
// returned, every 40th with a note, one line in 60 picked in another window.
//
// Timed, each on its own (wall ms, p50 / p99 / max over the runs):
//   - opening the window: show, the source list loaded and the window painted;
//   - a keystroke in the filter row, a text many lines hold and one that none holds
//     (the whole table is looked through);
//   - a pick (double click) and its release;
//   - a conversion of three picked lines (header, lines, account voucher, marks);
//   - opening the window once every line is converted (nothing to list: the bounded
//     list reads the whole table). This marks the company's lines; use a copy.
#include "Conversion.h"
#include "Database.h"
#include "DbConfig.h"
#include "Forms.h"
#include "IniFile.h"
#include "Messages.h"
#include "RetailLinesModel.h"
#include "TFaturaForm1.h"
#include "TParamForm1.h"
#include "guitest.h"
#include "silentmessages.h"

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QSqlDriver>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <sqlite3.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <functional>
#include <vector>

namespace {
using Clock = std::chrono::steady_clock;

double msSince(Clock::time_point t0) {
    return std::chrono::duration<double, std::milli>(Clock::now() - t0).count();
}

void report(const char *what, std::vector<double> v) {
    std::sort(v.begin(), v.end());
    std::printf("| %s | %zu | %.2f / %.2f / %.2f |\n", what, v.size(), v[v.size() / 2],
                v[std::min(v.size() - 1, v.size() * 99 / 100)], v.back());
}

std::vector<double> timed(int runs, const std::function<void()> &op,
                          const std::function<void()> &after = {}) {
    std::vector<double> ms;
    for (int i = 0; i < runs; ++i) {
        const auto t0 = Clock::now();
        op();
        ms.push_back(msSince(t0));
        if (after) {
            after();
        }
    }
    return ms;
}

sqlite3 *rawHandle() {
    const QVariant h = zdb::Database::instance().db().driver()->handle();
    return *static_cast<sqlite3 *const *>(h.constData());
}

void rawExec(const char *sql) {
    char *err = nullptr;
    if (sqlite3_exec(rawHandle(), sql, nullptr, nullptr, &err) != SQLITE_OK) {
        std::fprintf(stderr, "%s\n", err);
        std::exit(1);
    }
}

// Adds retail receipts (type 11) with three lines each up to `wanted` receipts.
void addReceipts(qint64 wanted) {
    auto &db = zdb::Database::instance();
    const qint64 have =
        db.scalar(QStringLiteral("SELECT COUNT(*) FROM FATFIS WHERE FATFISTIPI=11")).toLongLong();
    if (have >= wanted) {
        return;
    }
    const qint64 from =
        db.scalar(QStringLiteral("SELECT IFNULL(MAX(FATFISREFNO),0)+1 FROM FATFIS")).toLongLong();
    const qint64 n = wanted - have;
    QElapsedTimer t;
    t.start();
    rawExec("BEGIN IMMEDIATE");
    const QByteArray seq =
        QStringLiteral("WITH RECURSIVE s(i) AS (SELECT 0 UNION ALL SELECT i+1 FROM s WHERE "
                       "i<%1) ")
            .arg(n - 1)
            .toUtf8();
    // Older receipts have lower numbers and earlier dates, as at a real till.
    rawExec(
        (seq + QStringLiteral(
                   "INSERT INTO FATFIS (FATFISTAR,FATFISREFNO,FATFISTIPI,FATFISGCFLAG,FATFISIADEFLAG,"
                   "FATFISCARKOD,FATFISCARUNVAN,FATFISGENTOPLAM) SELECT date('now','-'||(400-i*400/%1)||' "
                   "days'),%2+i,11,CASE WHEN i%25=7 THEN 1 ELSE 2 END,CASE WHEN i%25=7 THEN 1 ELSE 0 "
                   "END,'120 0001','PERAKENDE SATIŞ',100 FROM s")
                   .arg(n)
                   .arg(from)
                   .toUtf8())
            .constData());
    rawExec(
        (seq +
         QStringLiteral(
             ", l(k) AS (VALUES(1),(2),(3)) INSERT INTO FATHAR (FATHARTAR,FATHARREFNO,FATHARTIPI,"
             "FATHARGCFLAG,FATHARIADE,FATHARCARKOD,FATHARSIRANO,FATHARSTKKOD,FATHARSTKCINS,FATHARSTKBRM,"
             "FATHARDEPOKOD,FATHARMIKTAR,FATHARFIYAT,FATHARTUTAR,FATHARKDVYUZ,FATHAROZKOD,FATHARACIKLAMA) "
             "SELECT date('now','-'||(400-i*400/%1)||' days'),%2+i,11,CASE WHEN i%25=7 THEN 1 ELSE 2 END,"
             "CASE WHEN i%25=7 THEN 1 ELSE 0 END,'120 0001',k,'P'||((i*3+k)%5000),"
             "CASE (i+k)%4 WHEN 0 THEN 'PEYNİR '||((i*3+k)%5000) WHEN 1 THEN 'ÇAY '||((i*3+k)%5000) "
             "WHEN 2 THEN 'ŞEKER '||((i*3+k)%5000) ELSE 'SU '||((i*3+k)%5000) END,'ADET','Merkez Depo',"
             "1+k%3,10+(i%90),(1+k%3)*(10+(i%90)),CASE k WHEN 2 THEN 8 ELSE 18 END,"
             "CASE WHEN i%10=3 THEN 'FAT' WHEN (i*3+k)%60=0 THEN '->0' ELSE '' END,"
             "CASE WHEN i%40=11 THEN 'POS' ELSE '' END FROM s, l")
             .arg(n)
             .arg(from)
             .toUtf8())
            .constData());
    rawExec("COMMIT");
    std::fprintf(stderr, "added %lld receipts (%lld lines) in %.1f s\n", n, n * 3, t.elapsed() / 1000.0);
}

void plan(const QString &sql) {
    const QString rendered = zdb::Database::instance().dialect().render(sql);
    QSqlQuery q(zdb::Database::instance().db());
    q.exec(QStringLiteral("EXPLAIN QUERY PLAN ") + rendered);
    while (q.next()) {
        std::printf("    plan: %s\n", qPrintable(q.value(3).toString()));
    }
}
} // namespace

int main(int argc, char **argv) {
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    const qint64 receipts = argc > 1 ? QByteArray(argv[1]).toLongLong() : 100000;
    QTemporaryDir tmp;
    const QByteArray dir = qgetenv("ZADORUVO_BENCH_DB");
    QDir::setCurrent(dir.isEmpty() ? tmp.path() : QString::fromLocal8Bit(dir));
    zcore::setSettingsFilePath(tmp.filePath(QStringLiteral("bench.INI")));
    SilentMessages msgs;
    setMessages(&msgs);
    createForms();
    zdb::Database::instance().open(zdb::readAndCompleteDbConfig());
    addReceipts(receipts);
    auto &db = zdb::Database::instance();
    std::printf("retail receipts: %lld, invoice lines: %lld\n\n",
                db.scalar(QStringLiteral("SELECT COUNT(*) FROM FATFIS WHERE FATFISTIPI=11")).toLongLong(),
                db.scalar(QStringLiteral("SELECT COUNT(*) FROM FATHAR")).toLongLong());
    std::printf("source list:\n");
    plan(zposting::retailLinesSql(false, TFaturaForm1::kListLimit));
    std::printf("\n| operation | n | wall p50 / p99 / max ms |\n|---|---|---|\n");

    TFaturaForm1 *f = FaturaForm1;
    child<QComboBox>(ParamForm1, "cxComboBox3")->setCurrentText(QStringLiteral("120 0001"));
    report("open the window (list of 500 lines, painted)", timed(
                                                               50,
                                                               [f] {
                                                                   f->show();
                                                                   QCoreApplication::processEvents();
                                                               },
                                                               [f] { f->done(QDialog::Rejected); }));
    f->show();
    QCoreApplication::processEvents();
    for (const char *typed : {"PEYN", "ZZZ"}) {
        const QString t = QString::fromUtf8(typed);
        report(qPrintable(QStringLiteral("filter keystroke \"%1\"").arg(t)),
               timed(
                   20,
                   [f, t] {
                       child<QLineEdit>(f, "cxGrid1FilterRow")->setText(t);
                       f->loadSourceList();
                   },
                   [f] { child<QLineEdit>(f, "cxGrid1FilterRow")->clear(); }));
    }
    report("pick (double click) + Temizle", timed(20, [f] {
               f->pickRow(0);
               f->releasePicked();
           }));
    report("conversion of three picked lines", timed(
                                                   10,
                                                   [f] {
                                                       for (int i = 0; i < 3; ++i) {
                                                           f->pickRow(i);
                                                       }
                                                       zposting::InvoiceRequest r;
                                                       for (const auto &row : f->pickedModel()->rows()) {
                                                           r.lines.append(row.line);
                                                       }
                                                       r.tipi = 6;
                                                       r.depo = QStringLiteral("Merkez Depo");
                                                       r.cariKod = QStringLiteral("120 0001");
                                                       zposting::convertToInvoice(r);
                                                   },
                                                   [f] {
                                                       f->pickedModel()->clear();
                                                       f->loadSourceList();
                                                   }));
    f->done(QDialog::Rejected);
    // What an older database pays once, at the first start with this index.
    {
        QSqlQuery q(db.db());
        q.exec(QStringLiteral("SELECT sql FROM sqlite_master WHERE name='IX_FATHAR_PERAKENDE_ACIK'"));
        const QByteArray create = q.next() ? q.value(0).toString().toUtf8() : QByteArray();
        q.finish();
        if (!create.isEmpty()) {
            rawExec("DROP INDEX IX_FATHAR_PERAKENDE_ACIK");
            report("building the pickable-lines index once",
                   timed(1, [&create] { rawExec(create.constData()); }));
        }
    }
    // Worst case of the bounded list: no line left to pick, every line is looked at.
    rawExec("UPDATE FATHAR SET FATHAROZKOD='FAT' WHERE FATHARTIPI=11");
    report("open the window, every line already converted", timed(
                                                                20,
                                                                [f] {
                                                                    f->show();
                                                                    QCoreApplication::processEvents();
                                                                },
                                                                [f] { f->done(QDialog::Rejected); }));
    destroyForms();
    zdb::Database::instance().close();
    return 0;
}
