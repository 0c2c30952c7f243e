// Posting speed: one closing command (undo of nothing, invoice, stock movements and
// balances, account voucher, stock voucher, counters in one write transaction) for a
// 10-line and a 100-line receipt, and beside it a raw-SQLite baseline that writes the
// same rows with the same statements, prepared once, in one transaction.
//
//   bench_posting [google-benchmark options]
//
// ZADORUVO_BENCH_DB=<folder> runs on the embedded database in that folder (for example
// one made by gen_large_db); without it a fresh demo database is made in a temporary
// folder. Each posting is timed on its own: counters p50_ms, p99_ms, max_ms.
#include "Database.h"
#include "DbConfig.h"
#include "IniFile.h"
#include "Posting.h"

#include <QCoreApplication>
#include <QDir>
#include <QSqlDriver>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <QUuid>
#include <benchmark/benchmark.h>
#include <sqlite3.h>

#include <algorithm>
#include <chrono>
#include <map>
#include <vector>

namespace {

struct Shop {
    QTemporaryDir tmp;
    QList<zcore::SaleLine> products;
    zposting::Customer customer;

    Shop() {
        const QByteArray dir = qgetenv("ZADORUVO_BENCH_DB");
        QDir::setCurrent(dir.isEmpty() ? tmp.path() : QString::fromLocal8Bit(dir));
        zcore::setSettingsFilePath(tmp.filePath(QStringLiteral("bench.INI")));
        zdb::Database::instance().open(zdb::readAndCompleteDbConfig());
        QSqlQuery q = zdb::Database::instance().exec(QStringLiteral(
            "SELECT TOP 500 STKKOD,STKCINSI,STKBIRIM,(SELECT TOP 1 STKFIYTUTAR FROM STKFIYAT WHERE "
            "STKFIYSTKKOD=STKKOD AND STKFIYITEMNO=2) FROM STKKART WHERE STKKOD NOT LIKE '27%'"));
        while (q.next()) {
            zcore::SaleLine l;
            l.kod = q.value(0).toString();
            l.aciklama = q.value(1).toString();
            l.birim = q.value(2).toString();
            l.miktar = 1 + products.size() % 3;
            l.kdv = 10;
            l.isk = products.size() % 4 == 0 ? 5 : 0;
            l.fiyat = q.value(3).toDouble() > 0 ? q.value(3).toDouble() : 12.5;
            products.append(l);
        }
        customer = zposting::findDefaultAccount(QStringLiteral("120 0001")).value_or(zposting::Customer{});
    }

    zposting::Receipt receipt(int lines, int round) const {
        zposting::Receipt r = zposting::Receipt::sale(zposting::kPerakendeTipi);
        for (int i = 0; i < lines; ++i) {
            r.lines.append(products.at((round * 7 + i) % products.size()));
        }
        r.totals = zcore::toplamHesapla(r.lines, true, {});
        r.customer = customer;
        r.depo = QStringLiteral("Merkez Depo");
        r.kasiyer = QStringLiteral("KASIYER1");
        r.aciklama = QStringLiteral("bench");
        return r;
    }
};

Shop &shop() {
    static Shop s;
    return s;
}

void report(benchmark::State &state, std::vector<double> &ms) {
    std::sort(ms.begin(), ms.end());
    state.counters["p50_ms"] = ms[ms.size() / 2];
    state.counters["p99_ms"] = ms[std::min(ms.size() - 1, ms.size() * 99 / 100)];
    state.counters["max_ms"] = ms.back();
}

void pragma(const char *sql) {
    QSqlQuery q(zdb::Database::instance().db());
    q.exec(QString::fromLatin1(sql));
}

// The till as it runs: every commit synced (synchronous=FULL), the receipt's identity
// recorded with its posting, and the write-ahead log copied back between sales (the till
// does it after a quiet period; here in the pause between two postings).
void BM_PostReceipt(benchmark::State &state) {
    const int lines = int(state.range(0));
    std::vector<double> ms;
    int round = 0;
    for (auto _ : state) {
        state.PauseTiming();
        pragma("PRAGMA wal_checkpoint(PASSIVE)");
        zposting::Receipt r = shop().receipt(lines, round++);
        r.kimlik = QUuid::createUuid().toString(QUuid::WithoutBraces);
        state.ResumeTiming();
        const auto t0 = std::chrono::steady_clock::now();
        zposting::postReceipt(r);
        ms.push_back(
            std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - t0).count());
    }
    report(state, ms);
}

// The settings before: synchronous=NORMAL and SQLite's automatic checkpoint (every 1 000
// pages of log), which runs inside the COMMIT that crosses the mark.
void BM_PostReceiptEarlierSettings(benchmark::State &state) {
    const int lines = int(state.range(0));
    shop(); // the database open before the settings are changed
    pragma("PRAGMA wal_checkpoint(TRUNCATE)");
    pragma("PRAGMA synchronous=NORMAL");
    pragma("PRAGMA wal_autocheckpoint=1000");
    std::vector<double> ms;
    int round = 0;
    for (auto _ : state) {
        state.PauseTiming();
        const zposting::Receipt r = shop().receipt(lines, round++);
        state.ResumeTiming();
        const auto t0 = std::chrono::steady_clock::now();
        zposting::postReceipt(r);
        ms.push_back(
            std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - t0).count());
    }
    pragma("PRAGMA synchronous=FULL");
    pragma("PRAGMA wal_autocheckpoint=0");
    report(state, ms);
}

// The same rows through the C API: statements rendered and prepared once, parameters
// bound by name, one BEGIN IMMEDIATE … COMMIT.
class Raw {
public:
    Raw() {
        const QVariant h = zdb::Database::instance().db().driver()->handle();
        m_db = *static_cast<sqlite3 *const *>(h.data());
    }
    ~Raw() {
        for (auto &[_, s] : m_stmts) {
            sqlite3_finalize(s);
        }
    }

    // Runs sql with the named values; returns the first column of the first row.
    double run(const QString &sql, const std::map<QByteArray, QVariant> &v = {}) {
        sqlite3_stmt *&s = m_stmts[sql];
        if (!s) {
            const QByteArray text = zdb::Database::instance().dialect().render(sql).toUtf8();
            if (sqlite3_prepare_v2(m_db, text.constData(), int(text.size()), &s, nullptr) != SQLITE_OK) {
                qFatal("%s", sqlite3_errmsg(m_db));
            }
        }
        for (int i = 1; i <= sqlite3_bind_parameter_count(s); ++i) {
            const auto it = v.find(QByteArray(sqlite3_bind_parameter_name(s, i) + 1));
            if (it == v.end()) {
                qFatal("no value for %s", sqlite3_bind_parameter_name(s, i));
            }
            const QVariant &x = it->second;
            if (x.typeId() == QMetaType::Double) {
                sqlite3_bind_double(s, i, x.toDouble());
            } else if (x.typeId() == QMetaType::Int || x.typeId() == QMetaType::LongLong) {
                sqlite3_bind_int64(s, i, x.toLongLong());
            } else {
                const QByteArray t = x.toString().toUtf8();
                sqlite3_bind_text(s, i, t.constData(), int(t.size()), SQLITE_TRANSIENT);
            }
        }
        double first = 0;
        int rc;
        bool row = false;
        while ((rc = sqlite3_step(s)) == SQLITE_ROW) {
            if (!row) {
                first = sqlite3_column_double(s, 0);
                row = true;
            }
        }
        if (rc != SQLITE_DONE) {
            qFatal("%s", sqlite3_errmsg(m_db));
        }
        sqlite3_reset(s);
        m_lastHadRow = row;
        return first;
    }
    bool lastHadRow() const { return m_lastHadRow; }
    void exec(const char *sql) { sqlite3_exec(m_db, sql, nullptr, nullptr, nullptr); }

private:
    sqlite3 *m_db = nullptr;
    std::map<QString, sqlite3_stmt *> m_stmts;
    bool m_lastHadRow = false;
};

void postRaw(Raw &raw, const zposting::Receipt &r) {
    using V = std::map<QByteArray, QVariant>;
    const QString tar = QDate::currentDate().toString(Qt::ISODate);
    const zcore::Totals &t = r.totals;
    const zposting::Customer &c = r.customer;
    raw.exec("BEGIN IMMEDIATE");
    const qint64 stk = qint64(raw.run(QStringLiteral("SELECT IFNULL(MAX(STKFISREFNO),0)+1 FROM STKFIS")));
    const qint64 car = qint64(raw.run(QStringLiteral("SELECT IFNULL(MAX(CARFISREFNO),0)+1 FROM CARFIS")));
    const qint64 fat = qint64(raw.run(QStringLiteral("SELECT IFNULL(MAX(FATFISREFNO),0)+1 FROM FATFIS")));
    const QString e(QStringLiteral(""));
    raw.run(zposting::sql::insertFatFis(), V{{"pTar", tar},
                                             {"pRefNo", fat},
                                             {"pTip", r.belgeTipi},
                                             {"pGC", r.gc},
                                             {"pStkRefNo", stk},
                                             {"pCarRefNo", car},
                                             {"pIade", r.iade},
                                             {"pDepo", r.depo},
                                             {"pSatKod", r.kasiyer},
                                             {"pCarKod", c.kod},
                                             {"pCarUnv", c.unvan},
                                             {"pAdr1", c.adres1},
                                             {"pAdr2", c.adres2},
                                             {"pAdr3", c.adres3},
                                             {"pPostaKod", e},
                                             {"pUlke", e},
                                             {"pSehir", c.sehir},
                                             {"pIlce", e},
                                             {"pVD", c.vdairesi},
                                             {"pVN", c.vno},
                                             {"pSaat", e},
                                             {"pEvrakNo1", e},
                                             {"pEvrakNo2", e},
                                             {"pEvrakNo3", e},
                                             {"pFisOzKod1", e},
                                             {"pFisOzKod2", e},
                                             {"pHazKod", e},
                                             {"pHazTar", 0},
                                             {"pHazNot", e},
                                             {"pKontKod", e},
                                             {"pKontTar", 0},
                                             {"pKontNot", e},
                                             {"pOnayKod", e},
                                             {"pOnayTar", 0},
                                             {"pOnayNot", e},
                                             {"pMalTop", t.netToplam},
                                             {"pIndTop", t.iskontoToplam},
                                             {"pBrutTop", t.netToplam},
                                             {"pKdvMat", t.netToplam},
                                             {"pKdvTop", t.kdvToplam},
                                             {"pAraTop", t.netToplam},
                                             {"pFatTut", t.genelToplam},
                                             {"pDovTar", tar},
                                             {"pFatOTut", t.genelToplam},
                                             {"pKimNo", c.vno}});
    for (int i = 0; i < r.lines.size(); ++i) {
        const zcore::SaleLine &l = r.lines.at(i);
        const double g = l.miktar * l.fiyat, d = l.iskTutar;
        V v{{"pTar", tar},
            {"pTip", r.belgeTipi},
            {"pGC", r.gc},
            {"pCarKod", c.kod},
            {"pHarSira", i + 1},
            {"pStkKod", l.kod},
            {"pStkCins", l.aciklama},
            {"pStkBirim", l.birim},
            {"pDepo", r.depo},
            {"pBarkod", e},
            {"pMiktar", l.miktar},
            {"pFiyat", l.fiyat},
            {"pTutar", g},
            {"pKdv", l.kdv},
            {"pInd1", l.isk},
            {"pInd2", 0},
            {"pInd3", 0},
            {"pInd4", 0},
            {"pInd5", 0},
            {"pIndTut2", 0},
            {"pIndTut3", 0},
            {"pIndTut4", 0},
            {"pIndTut5", 0},
            {"pTopInd", d},
            {"pKdvMatrah", g - d},
            {"pKdvTut", l.kdvTutar - d},
            {"pTopTutar", g},
            {"pNetTutar", g},
            {"pNetFiyat", l.fiyat},
            {"pMaliyet", l.fiyat - d},
            {"pOtvMatrah", g},
            {"pOtvOran", 0},
            {"pOtvTut", 0},
            {"pRefNo", fat},
            {"pIade", r.iade},
            {"pOzAcik", e},
            {"pIndTut1", 0}};
        raw.run(zposting::sql::insertFatHar(), v);
        v["pRefNo"] = stk;
        v["pIndTut1"] = d;
        raw.run(zposting::sql::insertStkHar(), v);
        const V key{{"pKod", l.kod}, {"pDepo", r.depo}};
        raw.run(QStringLiteral("SELECT * FROM STKMIZDEGER WHERE STKKOD=:pKod AND STKYIL=YEAR(GETDATE()) AND "
                               "STKAY=MONTH(GETDATE()) AND STKDEPO=:pDepo AND STKRAKTIP=1"),
                key);
        if (!raw.lastHadRow()) {
            raw.run(QStringLiteral("INSERT INTO STKMIZDEGER (STKKOD,STKYIL,STKAY,STKRAKTIP,STKDEPO) VALUES "
                                   "(RTRIM(:pKod),YEAR(GETDATE()),MONTH(GETDATE()),1,RTRIM(:pDepo))"),
                    key);
        }
        raw.run(
            QStringLiteral("SELECT * FROM DEPSTKKART WHERE DEPSTKSTKKOD=:pKod AND  DEPSTKDEPOKOD=:pDepo "),
            key);
        if (!raw.lastHadRow()) {
            raw.run(QStringLiteral(
                        "INSERT INTO DEPSTKKART (DEPSTKSTKKOD,DEPSTKDEPOKOD,DEPSTKBAKIYE,DEPSTKCALFLAG) "
                        "VALUES (RTRIM(:pKod),RTRIM(:pDepo),:pMiktar,1)"),
                    V{{"pKod", l.kod}, {"pDepo", r.depo}, {"pMiktar", 0}});
        }
        const V m{{"pKod", l.kod}, {"pDepo", r.depo}, {"pMiktar", l.miktar}};
        raw.run(QStringLiteral("UPDATE STKKART SET STKBAKIYE=STKBAKIYE-:pMiktar WHERE STKKOD=:pKod "),
                V{{"pKod", l.kod}, {"pMiktar", l.miktar}});
        raw.run(QStringLiteral(
                    "UPDATE STKMIZDEGER SET STKBORC=STKBORC+:pMiktar     WHERE STKKOD=:pKod AND "
                    "STKYIL=YEAR(GETDATE()) AND STKAY=MONTH(GETDATE()) AND STKDEPO=:pDepo AND STKRAKTIP=1 "),
                m);
        raw.run(QStringLiteral(
                    "UPDATE DEPSTKKART SET DEPSTKBAKIYE=DEPSTKBAKIYE-:pMiktar WHERE DEPSTKSTKKOD=:pKod "
                    "AND DEPSTKDEPOKOD=:pDepo "),
                m);
    }
    raw.run(QStringLiteral(
        "UPDATE HARREFNO  SET HARREFDEGER=(SELECT MAX(FATFISREFNO)+1 FROM FATFIS) Where HARREFMODUL='3'"));
    raw.run(zposting::sql::insertCarFis(), V{{"pTar", tar},
                                             {"pRefNo", car},
                                             {"pTip", 4},
                                             {"pCarKod", c.kod},
                                             {"pCarUnv", c.unvan},
                                             {"pEvrakNo1", e},
                                             {"pEvrakNo2", e},
                                             {"pEvrakNo3", e},
                                             {"pDovTar", tar},
                                             {"pBorc", t.genelToplam},
                                             {"pAlacak", 0},
                                             {"pIsyeri", QStringLiteral("MERKEZ")}});
    raw.run(zposting::sql::insertCarHar(), V{{"pTar", tar},
                                             {"pRefNo", car},
                                             {"pTip", 4},
                                             {"pCarKod", c.kod},
                                             {"pCarUnv", c.unvan},
                                             {"pEvrakNo1", QString::number(fat)},
                                             {"pAcik", zposting::cariHareketAciklama(fat)},
                                             {"pTutar", t.genelToplam},
                                             {"pKdvTut", t.kdvToplam},
                                             {"pKalan", 0}});
    raw.run(QStringLiteral(
        "UPDATE HARREFNO  SET HARREFDEGER=(SELECT MAX(CARFISREFNO)+1 FROM CARFIS) Where HARREFMODUL='2'"));
    raw.run(QStringLiteral("UPDATE CARKART SET CARBORCTOP=CARBORCTOP+:pBTop,CARBAKIYE=CARBAKIYE+:pBak "
                           "WHERE CARKOD=:pKod "),
            V{{"pBTop", t.genelToplam}, {"pBak", t.genelToplam}, {"pKod", c.kod}});
    raw.run(zposting::sql::insertStkFis(), V{{"pTar", tar},
                                             {"pRefNo", stk},
                                             {"pTip", 3},
                                             {"pGC", 2},
                                             {"pIade", 0},
                                             {"pCarKod", c.kod},
                                             {"pDepo", r.depo},
                                             {"pFisOzKod1", e},
                                             {"pEvrakNo1", zposting::evrakNo(fat)},
                                             {"pEvrakNo2", e},
                                             {"pEvrakNo3", e},
                                             {"pDovTar", tar},
                                             {"pBrutTop", t.netToplam},
                                             {"pIndTop", t.iskontoToplam},
                                             {"pKdvMat", t.araToplam - t.iskontoToplam},
                                             {"pKdvTop", t.kdvToplam - t.iskontoToplam},
                                             {"pGenTop", t.genelToplam},
                                             {"pOTop", t.genelToplam}});
    raw.run(QStringLiteral("UPDATE HARREFNO  SET HARREFDEGER=:pREFNO Where HARREFMODUL='1'"),
            V{{"pREFNO", stk + 1}});
    raw.exec("COMMIT");
}

void BM_RawSqliteBaseline(benchmark::State &state) {
    const int lines = int(state.range(0));
    Raw raw;
    std::vector<double> ms;
    int round = 0;
    for (auto _ : state) {
        state.PauseTiming();
        const zposting::Receipt r = shop().receipt(lines, round++);
        state.ResumeTiming();
        const auto t0 = std::chrono::steady_clock::now();
        postRaw(raw, r);
        ms.push_back(
            std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - t0).count());
    }
    report(state, ms);
}

} // namespace

BENCHMARK(BM_PostReceiptEarlierSettings)->Arg(10)->Iterations(300)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_PostReceipt)->Arg(10)->Iterations(300)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_RawSqliteBaseline)->Arg(10)->Iterations(300)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_PostReceiptEarlierSettings)->Arg(100)->Iterations(100)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_PostReceipt)->Arg(100)->Iterations(100)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_RawSqliteBaseline)->Arg(100)->Iterations(100)->Unit(benchmark::kMillisecond);

int main(int argc, char **argv) {
    QCoreApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
