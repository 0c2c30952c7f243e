// The till's database work against a raw floor, in one process and interleaved: a
// posting of a 10- and a 100-line receipt, the undo of a posted receipt, and the product
// lookup of a barcode scan. The floor does the same work with the same statements
// through SQLite's C interface and no Qt type: every statement prepared once, its
// parameters found by name once and bound by index, one BEGIN IMMEDIATE … COMMIT, on the
// till's own connection (so the same PRAGMAs: synchronous=FULL, the same cache). Till
// and floor take turns, the order switched each round, so that both see the same
// machine.
//
//   bench_posting [google-benchmark options]
//
// ZADORUVO_BENCH_DB=<folder> runs on the embedded database in that folder (for example
// one made by gen_large_db); without it a fresh demo database is made in a temporary
// folder. Each run prints a Markdown row (stderr) and the counters: wall p50/p99/max and
// thread CPU p50 of the till and of the floor, and the CPU ratio till/floor.
#include "Database.h"
#include "DbConfig.h"
#include "IniFile.h"
#include "Numbers.h"
#include "Posting.h"
#include "ProductLookup.h"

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
#include <cstdio>
#include <cstring>
#include <ctime>
#include <memory>
#include <string>
#include <vector>

namespace {

// ---- the till's side (Qt types only here and in the set-up)

struct Shop {
    // Holds the settings file always, and is the working folder when ZADORUVO_BENCH_DB is unset.
    // It lives as long as the static Shop, so a fresh database stays on disk until the static is
    // destroyed at exit.
    QTemporaryDir tmp;
    // Up to 500 stock cards turned into sale lines once. receipt() picks from them by position
    // modulo their count, so it needs at least one product.
    QList<zcore::SaleLine> products;
    zposting::Customer customer;
    // Up to 2000 barcodes. BM_ScanLookup walks through them by index and starts again at the end.
    QStringList barcodes;

    // Opens the database, then reads the catalogue, the default customer and the barcodes. Every
    // query below needs the open connection, so opening comes first.
    Shop() {
        const QByteArray dir = qgetenv("ZADORUVO_BENCH_DB");
        // The working folder decides which embedded database is opened, so it is set before
        // open().
        QDir::setCurrent(dir.isEmpty() ? tmp.path() : QString::fromLocal8Bit(dir));
        // The settings file always goes to the temporary folder, even when the database folder
        // comes from ZADORUVO_BENCH_DB, so the bench writes no settings next to that database.
        zcore::setSettingsFilePath(tmp.filePath(QStringLiteral("bench.INI")));
        zdb::Database::instance().open(zdb::readAndCompleteDbConfig());
        // Codes beginning with '27' are left out, here and in the barcode query. The fourth column
        // is a card's item-2 price, or NULL when it has none.
        QSqlQuery q = zdb::Database::instance().exec(QStringLiteral(
            "SELECT TOP 500 STKKOD,STKCINSI,STKBIRIM,(SELECT TOP 1 STKFIYTUTAR FROM STKFIYAT WHERE "
            "STKFIYSTKKOD=STKKOD AND STKFIYITEMNO=2) FROM STKKART WHERE STKKOD NOT LIKE '27%'"));
        // products.size() is the index of the card being added. It drives the quantity and
        // discount patterns below.
        while (q.next()) {
            zcore::SaleLine l;
            l.kod = q.value(0).toString();
            l.aciklama = q.value(1).toString();
            l.birim = q.value(2).toString();
            // Quantities cycle 1, 2, 3. Every fourth card gets a discount of 5, so receipts mix
            // plain and discounted lines.
            l.miktar = 1 + products.size() % 3;
            l.kdv = 10;
            l.isk = products.size() % 4 == 0 ? 5 : 0;
            // A NULL price reads as 0.0. That value, or any other non-positive one, falls back to
            // 12.5, so no line has a zero amount.
            l.fiyat = q.value(3).toDouble() > 0 ? q.value(3).toDouble() : 12.5;
            products.append(l);
        }
        // When account '120 0001' is not found, a default-constructed Customer is used, and
        // postings then carry its empty fields.
        customer = zposting::findDefaultAccount(QStringLiteral("120 0001")).value_or(zposting::Customer{});
        // Barcodes of products with one barcode, spread over the catalogue.
        QSqlQuery b = zdb::Database::instance().exec(QStringLiteral(
            "SELECT STKBARKOD FROM STKBARKOD WHERE rowid % 97 = 5 AND STKBARKOD NOT LIKE '27%' LIMIT 2000"));
        // rowid % 97 = 5 takes about one barcode row in 97. The sample is spread over the whole
        // table instead of being its first 2000 rows.
        while (b.next()) {
            barcodes << b.value(0).toString();
        }
    }

    // Builds a retail sale of `lines` lines, starting at product round*7 and wrapping around the
    // catalogue. For example, with 500 products, round 80 and 10 lines, it takes products 60 to
    // 69, because 560 % 500 = 60. Each call makes a new UUID, so two calls with the same arguments
    // are still two different receipts.
    zposting::Receipt receipt(int lines, int round) const {
        zposting::Receipt r = zposting::Receipt::sale(zposting::kPerakendeTipi);
        for (int i = 0; i < lines; ++i) {
            r.lines.append(products.at((round * 7 + i) % products.size()));
        }
        // Totals are worked out from the lines, so this must follow the loop that appends them.
        r.totals = zcore::toplamHesapla(r.lines, true, {});
        r.customer = customer;
        r.depo = QStringLiteral("Merkez Depo");
        r.kasiyer = QStringLiteral("KASIYER1");
        r.aciklama = QStringLiteral("bench");
        r.kimlik = QUuid::createUuid().toString(QUuid::WithoutBraces);
        return r;
    }
};

// Built on first use. The database therefore opens inside the first benchmark that needs it, after
// main() has made the QCoreApplication.
Shop &shop() {
    static Shop s;
    return s;
}

// The Qt SQLite driver exposes its connection as a QVariant wrapping a sqlite3 pointer. Unwrapping
// it lets the floor run on the till's own connection.
sqlite3 *handle() {
    const QVariant h = zdb::Database::instance().db().driver()->handle();
    return *static_cast<sqlite3 *const *>(h.constData());
}

// Turns the till's SQL dialect into the text the open engine runs, so the floor executes the same
// statements the till renders.
std::string rendered(const QString &sql) {
    return zdb::Database::instance().dialect().render(sql).toStdString();
}

// ---- the floor: std types and the C interface only

double cpuMs() {
    // CPU time of the calling thread only, in milliseconds. Time spent blocked, for example on a
    // disk sync, counts in wall time but not here, which is how the counters separate the two.
    timespec t{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
    return double(t.tv_sec) * 1e3 + double(t.tv_nsec) / 1e6;
}

using Clock = std::chrono::steady_clock;
double msSince(Clock::time_point t0) {
    return std::chrono::duration<double, std::milli>(Clock::now() - t0).count();
}

// A tagged value for binding. The constructor picks the kind from the C++ type: 0 binds as an
// integer, 0.0 as a real and "" as text. Only the member of that kind is read.
struct Val {
    enum Kind { Int, Real, Text } kind = Int;
    long long i = 0;
    double d = 0;
    std::string t;
    Val(int v) : kind(Int), i(v) {}
    Val(long long v) : kind(Int), i(v) {}
    Val(double v) : kind(Real), d(v) {}
    Val(std::string v) : kind(Text), t(std::move(v)) {}
    Val(const char *v) : kind(Text), t(v) {}
};

// Any floor error ends the process, so no benchmark goes on to time a transaction that failed
// halfway.
[[noreturn]] void fail(sqlite3 *db, const char *what) {
    std::fprintf(stderr, "floor: %s: %s\n", what, sqlite3_errmsg(db));
    std::exit(1);
}

// One statement, prepared once; parameters by name (found once) or by position.
class Stmt {
public:
    Stmt() = default;
    // SQLITE_PREPARE_PERSISTENT tells SQLite the statement will be reused many times. Only the
    // first 80 characters of the SQL go into the error message.
    Stmt(sqlite3 *db, const std::string &sql) : m_db(db) {
        if (sqlite3_prepare_v3(db, sql.c_str(), int(sql.size()), SQLITE_PREPARE_PERSISTENT, &m_s, nullptr) !=
            SQLITE_OK) {
            fail(db, sql.substr(0, 80).c_str());
        }
    }
    // A move hands over the statement and leaves the source empty. Finalizing a null statement
    // does nothing, so a moved-from Stmt can be destroyed.
    Stmt(Stmt &&o) noexcept : m_db(o.m_db), m_s(o.m_s) { o.m_s = nullptr; }
    // Swapping gives the old statement to the source, which finalizes it when it is destroyed.
    // Floor's constructor relies on this when it assigns over its default-constructed members.
    Stmt &operator=(Stmt &&o) noexcept {
        std::swap(m_s, o.m_s);
        m_db = o.m_db;
        return *this;
    }
    ~Stmt() { sqlite3_finalize(m_s); }
    sqlite3_stmt *s() const { return m_s; }
    // Returns 0 when the statement has no parameter of that name; Named checks for this.
    int index(const char *name) const { return sqlite3_bind_parameter_index(m_s, name); }
    void bind(int i, const Val &v) const {
        switch (v.kind) {
        case Val::Int:
            sqlite3_bind_int64(m_s, i, v.i);
            break;
        case Val::Real:
            sqlite3_bind_double(m_s, i, v.d);
            break;
        case Val::Text:
            // SQLITE_STATIC makes SQLite keep the pointer without copying the text. The Val must
            // therefore outlive the step and reset, which Named::run ensures by keeping its vector
            // alive across both.
            sqlite3_bind_text(m_s, i, v.t.data(), int(v.t.size()), SQLITE_STATIC);
            break;
        }
    }
    // Values in order of the statement's parameters.
    void bindAll(const std::vector<Val> &v) const {
        // SQLite parameter positions start at 1, hence i + 1.
        for (size_t i = 0; i < v.size(); ++i) {
            bind(int(i) + 1, v[i]);
        }
    }
    // Steps through the rows; returns the rows changed. first: the first row's columns.
    int run(std::vector<double> *first = nullptr) const {
        int rc;
        bool row = false;
        // The first row's columns are kept as doubles when `first` is given. Every column of every
        // row is also fetched as text, so the floor pays the conversion a reader would.
        while ((rc = sqlite3_step(m_s)) == SQLITE_ROW) {
            if (!row && first) {
                first->clear();
                for (int c = 0; c < sqlite3_column_count(m_s); ++c) {
                    first->push_back(sqlite3_column_double(m_s, c));
                }
            }
            for (int c = 0; c < sqlite3_column_count(m_s); ++c) {
                sqlite3_column_text(m_s, c);
            }
            row = true;
        }
        // Any result other than DONE after the rows, such as busy or a constraint error, ends the
        // process and prints the statement's SQL.
        if (rc != SQLITE_DONE) {
            fail(m_db, sqlite3_sql(m_s));
        }
        // Reset readies the statement for its next run and keeps the bindings. A parameter that is
        // not rebound keeps its last value.
        sqlite3_reset(m_s);
        // sqlite3_changes reports the connection's most recent INSERT, UPDATE or DELETE. After a
        // SELECT it still reports the previous write's count. post() reads it after its month and
        // depot UPDATEs.
        return sqlite3_changes(m_db);
    }

private:
    sqlite3 *m_db = nullptr;
    sqlite3_stmt *m_s = nullptr;
};

// A statement whose values come by name: the names' positions are found once.
class Named {
public:
    Named() = default;
    // Each name gets a ':' prefix and is looked up. The order of `names` is the order in which
    // run() expects values, so a value list must follow the name list one for one.
    Named(sqlite3 *db, const std::string &sql, const std::vector<const char *> &names) : m_st(db, sql) {
        for (const char *n : names) {
            const int i = m_st.index((std::string(":") + n).c_str());
            if (i == 0) {
                std::fprintf(stderr, "floor: no parameter %s in %.60s\n", n, sql.c_str());
                std::exit(1);
            }
            m_pos.push_back(i);
        }
        // For SQL with only named parameters, the parameter count equals the number of distinct
        // names. A name missing from the list, or one listed twice, makes the sizes differ and
        // ends the process, so every parameter gets a value on each run.
        if (int(m_pos.size()) != sqlite3_bind_parameter_count(m_st.s())) {
            std::fprintf(stderr, "floor: %d names for %d parameters in %.60s\n", int(m_pos.size()),
                         sqlite3_bind_parameter_count(m_st.s()), sql.c_str());
            std::exit(1);
        }
    }
    // Binds v[k] at the position found for the k-th name. Callers pass exactly one value per name.
    int run(const std::vector<Val> &v, std::vector<double> *first = nullptr) const {
        for (size_t k = 0; k < v.size(); ++k) {
            m_st.bind(m_pos[k], v[k]);
        }
        return m_st.run(first);
    }

private:
    Stmt m_st;
    std::vector<int> m_pos;
};

// A receipt in plain values, made from the till's outside the timing.
struct PlainLine {
    // plain() fills q from miktar and p from fiyat; the rest are copied as they are.
    std::string kod, cins, birim;
    double q, p, kdv, isk, kdvTutar, iskTutar, kampanyaTutar, matrah;
};
struct PlainReceipt {
    // Everything post() needs, copied out of a zposting::Receipt, so the floor's timed work
    // touches no Qt type.
    std::vector<PlainLine> lines;
    double net, indirim, kdv, genel;
    int tip, gc, iade, cariTip, stokTip;
    std::string carKod, carUnvan, adr1, adr2, adr3, sehir, vd, vn, depo, kasiyer, note, pos, kimlik;
};

// Called outside the timing. note and pos are cut to 50 and 10 characters before conversion;
// QString::left counts UTF-16 units.
PlainReceipt plain(const zposting::Receipt &r) {
    PlainReceipt p;
    for (const zcore::SaleLine &l : r.lines) {
        p.lines.push_back({l.kod.toStdString(), l.aciklama.toStdString(), l.birim.toStdString(), l.miktar,
                           l.fiyat, l.kdv, l.isk, l.kdvTutar, l.iskTutar, l.kampanyaTutar, l.matrah});
    }
    p.net = r.totals.netToplam;
    // The floor keeps a single discount total: the line discounts plus the campaign amount.
    p.indirim = r.totals.iskontoToplam + r.totals.kampanya;
    p.kdv = r.totals.kdvToplam;
    p.genel = r.totals.genelToplam;
    p.tip = r.belgeTipi;
    p.gc = r.gc;
    p.iade = r.iade;
    p.cariTip = r.cariFisTipi;
    p.stokTip = r.stokFisTipi;
    const zposting::Customer &c = r.customer;
    p.carKod = c.kod.toStdString();
    p.carUnvan = c.unvan.toStdString();
    p.adr1 = c.adres1.toStdString();
    p.adr2 = c.adres2.toStdString();
    p.adr3 = c.adres3.toStdString();
    p.sehir = c.sehir.toStdString();
    p.vd = c.vdairesi.toStdString();
    p.vn = c.vno.toStdString();
    p.depo = r.depo.toStdString();
    p.kasiyer = r.kasiyer.toStdString();
    p.note = r.aciklama.left(50).toStdString();
    p.pos = r.posHesap.left(10).toStdString();
    p.kimlik = r.kimlik.toStdString();
    return p;
}

// Every amount the floor binds passes through this, so its stored values are rounded as the till's
// are.
double money(double v) {
    return zcore::roundMoney(v); // plain double arithmetic
}

// The line fields of the multi-row statements, by the parameter's name (":pX_<row>").
enum Field {
    // One entry per kind of column in a line row. lines() binds several of them from the same
    // value.
    fTar,
    fRefNo,
    fTip,
    fGC,
    fIade,
    fCarKod,
    fHarSira,
    fStkKod,
    fStkCins,
    fStkBirim,
    fDepo,
    fMiktar,
    fFiyat,
    fTutar,
    fOzAcik,
    fKdv,
    fInd1,
    fIndTut1,
    fTopInd,
    fKdvMatrah,
    fKdvTut,
    fTopTutar,
    fNetTutar,
    fNetFiyat,
    fMaliyet,
    fOtvMatrah
};
// Maps a parameter name, without its ':' and its '_<row>' suffix, to its Field. An unknown name
// ends the process, so a new column in lineRows cannot be left unbound without notice. The linear
// search runs only when a line statement is first prepared.
Field fieldOf(const std::string &name) {
    static const std::pair<const char *, Field> f[] = {{"pTar", fTar},           {"pRefNo", fRefNo},
                                                       {"pTip", fTip},           {"pGC", fGC},
                                                       {"pIade", fIade},         {"pCarKod", fCarKod},
                                                       {"pHarSira", fHarSira},   {"pStkKod", fStkKod},
                                                       {"pStkCins", fStkCins},   {"pStkBirim", fStkBirim},
                                                       {"pDepo", fDepo},         {"pMiktar", fMiktar},
                                                       {"pFiyat", fFiyat},       {"pTutar", fTutar},
                                                       {"pOzAcik", fOzAcik},     {"pKdv", fKdv},
                                                       {"pInd1", fInd1},         {"pIndTut1", fIndTut1},
                                                       {"pTopInd", fTopInd},     {"pKdvMatrah", fKdvMatrah},
                                                       {"pKdvTut", fKdvTut},     {"pTopTutar", fTopTutar},
                                                       {"pNetTutar", fNetTutar}, {"pNetFiyat", fNetFiyat},
                                                       {"pMaliyet", fMaliyet},   {"pOtvMatrah", fOtvMatrah}};
    for (const auto &[n, v] : f) {
        if (name == n) {
            return v;
        }
    }
    std::fprintf(stderr, "floor: unknown line field %s\n", name.c_str());
    std::exit(1);
}

// A prepared multi-row INSERT and the field order of one row. Every row repeats that order, so
// binding walks `fields` once per line.
struct LineStmt {
    Stmt st;
    std::vector<Field> fields; // of one row
};

class Floor {
public:
    // Prepares each statement once on the till's connection. The posting SQL comes from
    // zposting::sql and is rendered through the dialect; the scan reads are written here.
    Floor() : m_db(handle()) {
        using namespace zposting::sql;
        // BEGIN IMMEDIATE takes the write lock when the transaction starts, not at its first
        // write.
        m_begin = Stmt(m_db, "BEGIN IMMEDIATE");
        m_commit = Stmt(m_db, "COMMIT");
        m_numbers = Named(m_db, rendered(nextNumbers()), {"pKimlik", "pVardiya"});
        m_fatFis =
            Named(m_db, rendered(insertFatFis()),
                  {"pTar",      "pRefNo",    "pTip",      "pGC",        "pStkRefNo",  "pCarRefNo", "pIade",
                   "pDepo",     "pSatKod",   "pCarKod",   "pCarUnv",    "pAdr1",      "pAdr2",     "pAdr3",
                   "pPostaKod", "pUlke",     "pSehir",    "pIlce",      "pVD",        "pVN",       "pSaat",
                   "pEvrakNo1", "pEvrakNo2", "pEvrakNo3", "pFisOzKod1", "pFisOzKod2", "pHazKod",   "pHazTar",
                   "pHazNot",   "pKontKod",  "pKontTar",  "pKontNot",   "pOnayKod",   "pOnayTar",  "pOnayNot",
                   "pMalTop",   "pIndTop",   "pBrutTop",  "pKdvMat",    "pKdvTop",    "pAraTop",   "pFatTut",
                   "pDovTar",   "pFatOTut",  "pKimNo"});
        m_carFis = Named(m_db, rendered(insertCarFis()),
                         {"pTar", "pRefNo", "pTip", "pCarKod", "pCarUnv", "pEvrakNo1", "pEvrakNo2",
                          "pEvrakNo3", "pDovTar", "pBorc", "pAlacak", "pIsyeri"});
        m_carHar = Named(m_db, rendered(insertCarHar()),
                         {"pTar", "pRefNo", "pTip", "pCarKod", "pCarUnv", "pEvrakNo1", "pAcik", "pGC",
                          "pTutar", "pKdvTut", "pKalan"});
        m_carKart = Named(m_db,
                          rendered(QStringLiteral("UPDATE CARKART SET CARBORCTOP=CARBORCTOP+:pBTop,"
                                                  "CARBAKIYE=CARBAKIYE+:pBak WHERE CARKOD=:pKod ")),
                          {"pBTop", "pBak", "pKod"});
        m_stkFis = Named(m_db, rendered(insertStkFis()),
                         {"pTar", "pRefNo", "pTip", "pGC", "pIade", "pCarKod", "pDepo", "pFisOzKod1",
                          "pEvrakNo1", "pEvrakNo2", "pEvrakNo3", "pDovTar", "pBrutTop", "pIndTop", "pKdvMat",
                          "pKdvTop", "pGenTop", "pOTop"});
        m_counters = Named(m_db, rendered(counters()), {"pStkRefNo"});
        m_record = Named(m_db, rendered(recordSale()), {"pKimlik", "pRefNo", "pTip", "pYazarKasa"});
        m_card = Named(m_db, rendered(stockCard()), {"pYon", "pRefNo"});
        m_depot = Named(m_db, rendered(stockDepot(false)), {"pYon", "pRefNo"});
        m_depotNew = Named(m_db, rendered(stockDepot(true)), {"pYon", "pRefNo"});
        m_monthOut = Named(m_db, rendered(stockMonth(true, false, false)), {"pYon", "pYil", "pAy", "pRefNo"});
        m_monthOutNew = Named(m_db, rendered(stockMonth(true, false, true)), {"pYil", "pAy", "pRefNo"});
        m_monthOutUndo = Named(m_db, rendered(stockMonth(true, true, false)), {"pYon", "pRefNo"});
        m_undoHeader =
            Named(m_db,
                  rendered(QStringLiteral(
                      "SELECT TOP 1 FATFISREFNO,FATFISGCFLAG,FATFISCARKOD,FATFISSTKREFNO,FATFISCARREFNO,"
                      "FATFISMUHREFNO,FATFISKASREFNO,FATFISBANREFNO,FATFISGENTOPLAM FROM FATFIS WHERE "
                      "FATFISREFNO=:pRefno AND FATFISTIPI=:pTip")),
                  {"pRefno", "pTip"});
        m_undoAccount = Named(m_db,
                              rendered(QStringLiteral("UPDATE CARKART SET CARBORCTOP=CARBORCTOP-:pBTop,"
                                                      "CARBAKIYE=CARBAKIYE-:pBak  WHERE CARKOD=:pKod ")),
                              {"pBTop", "pBak", "pKod"});
        // The order must match refs[] in undo(). The invoice header and lines take the invoice
        // number, the stock header and lines the stock number, the account header and lines the
        // account number, and the sales record the invoice number again.
        for (const char *d : {"DELETE FROM FATFIS Where FATFISREFNO=:pRefno ",
                              "DELETE FROM FATHAR Where FATHARREFNO=:pRefno ",
                              "DELETE FROM STKFIS Where STKFISREFNO=:pRefno ",
                              "DELETE FROM STKHAR Where STKHARREFNO=:pRefno ",
                              "DELETE FROM CARFIS Where CARFISREFNO=:pRefno ",
                              "DELETE FROM CARHAR Where CARHARREFNO=:pRefno ",
                              "DELETE FROM ZADORUVO_SATIS WHERE FATREFNO=:pRefno"}) {
            m_deletes.emplace_back(m_db, d, std::vector<const char *>{"pRefno"});
        }
        // The product lookup of a scan, knowing nothing but the barcode.
        m_byBarcode =
            Stmt(m_db, "SELECT STKBARSTKKOD,STKBARFIYTIP,STKBARKATSAYI,STKBARKOD FROM STKBARKOD WHERE "
                       "STKBARKOD=?1");
        m_productCard =
            Stmt(m_db, "SELECT STKKOD,STKCINSI,STKBIRIM,STKGENKDVNO,STKOZKOD1,STKOZKOD2,STKOZKOD3,"
                       "STKOZKOD4,STKOZKOD5 FROM STKKART WHERE STKKOD=?1");
        m_balance =
            Stmt(m_db, "SELECT STKHARMIKTAR FROM STKHARBAKIYE WHERE STKHARSTKKOD=?1 AND STKHARANADEPO=?2 "
                       "AND STKHARGCFLAG=?3");
        // One price read by the price number from the barcode row, and another by item number,
        // which scan() runs for items 2 and 3.
        m_priceNo = Stmt(m_db, "SELECT STKFIYTUTAR FROM STKFIYAT WHERE STKFIYSTKKOD=?1 AND STKFIYNO=?2");
        m_priceItem =
            Stmt(m_db, "SELECT STKFIYTUTAR FROM STKFIYAT WHERE STKFIYSTKKOD=?1 AND STKFIYITEMNO=?2");
        m_vat = Stmt(m_db, rendered(QStringLiteral(
                               "SELECT KDVKISORAN FROM VIRIZ_ODOZIZE8.dbo.KDVKISIM WHERE KDVKISNO=?1")));
        // The most lines one INSERT may carry. Each of the two line tables gets one slot per row
        // count from 1 to this number.
        m_perStatement = zposting::sql::lineRowsPerStatement(true);
        for (const bool fat : {true, false}) {
            // The slots start empty; lineStmt() prepares each one on first use.
            m_lines[fat].resize(size_t(m_perStatement));
        }
    }

    // The multi-row statement of `rows` lines, prepared at its first use (as the till's).
    const LineStmt &lineStmt(bool fat, int rows) {
        // `rows` must lie between 1 and m_perStatement, which lines() never exceeds. fat = true
        // picks index 1, false index 0.
        std::unique_ptr<LineStmt> &ls = m_lines[fat][size_t(rows - 1)];
        if (!ls) {
            ls = std::make_unique<LineStmt>(
                LineStmt{Stmt(m_db, rendered(zposting::sql::lineRows(fat, rows))), {}});
            // Every row has the same layout, so the parameter count divided by `rows` is the width
            // of one row; for example, 260 parameters over 10 rows gives 26. Only the first row's
            // names are read. '+ 1' skips the ':', and the '_<row>' suffix is cut at the last
            // underscore.
            const int perRow = sqlite3_bind_parameter_count(ls->st.s()) / rows;
            for (int k = 1; k <= perRow; ++k) {
                const std::string n = sqlite3_bind_parameter_name(ls->st.s(), k) + 1;
                ls->fields.push_back(fieldOf(n.substr(0, n.rfind('_'))));
            }
        }
        return *ls;
    }

    struct Numbers {
        long long fat, stk, car;
    };

    // A sale as the till posts it (a receipt whose month and warehouse rows exist or not).
    Numbers post(const PlainReceipt &r) {
        // Everything up to COMMIT is one write transaction. Any failure exits the process before
        // the commit.
        m_begin.run();
        std::vector<double> n;
        m_numbers.run({r.kimlik, 0}, &n); // the bench's receipts name no shift
        // The numbering row comes back as doubles: column 0 is the stock number, 1 the account
        // number and 2 the invoice number. The cast to long long is exact below 2^53.
        const Numbers num{(long long)n[2], (long long)n[0], (long long)n[1]};
        // Date and time come from the local clock at each posting, as YYYY-MM-DD and HH:MM. The
        // one date string serves the headers, the lines and the currency date.
        const std::time_t now = std::time(nullptr);
        std::tm local{};
        localtime_r(&now, &local);
        char tar[16], saat[8];
        std::strftime(tar, sizeof tar, "%Y-%m-%d", &local);
        std::strftime(saat, sizeof saat, "%H:%M", &local);
        // The document number is "PER-" plus the invoice number, e.g. PER-1234 for invoice 1234.
        // The stock voucher reuses it.
        const std::string evrak = "PER-" + std::to_string(num.fat);
        // Values follow m_fatFis's name list one for one. A value moved within the list binds to a
        // different column without any error, so edits must keep the list and the names aligned.
        m_fatFis.run({tar,
                      num.fat,
                      r.tip,
                      r.gc,
                      num.stk,
                      num.car,
                      r.iade,
                      r.depo,
                      r.kasiyer,
                      r.carKod,
                      r.carUnvan,
                      r.adr1,
                      r.adr2,
                      r.adr3,
                      "",
                      "TÜRKİYE",
                      r.sehir,
                      "",
                      r.vd,
                      r.vn,
                      saat,
                      evrak,
                      "",
                      "",
                      r.note,
                      r.pos,
                      "",
                      0,
                      "",
                      "",
                      0,
                      "",
                      "",
                      0,
                      "",
                      money(r.net),
                      money(r.indirim),
                      money(r.net),
                      money(r.net),
                      money(r.kdv),
                      money(r.net),
                      money(r.genel),
                      tar,
                      money(r.genel),
                      r.vn});
        // Writes the invoice-numbered lines and then the stock-numbered ones, in multi-row
        // INSERTs.
        lines(r, num, tar);
        // The count of distinct product codes. The month and depot UPDATEs change one row per
        // product that already has one, so a smaller change count means some product lacks a row
        // and the "new" statement adds it. For example, 10 products with 8 month rows: the UPDATE
        // changes 8, not 10, so m_monthOutNew runs.
        const int keys = distinctProducts(r);
        m_card.run({-1, num.fat});
        // tm_year counts from 1900 and tm_mon from 0, so both are shifted to the calendar year and
        // month.
        if (m_monthOut.run({1, local.tm_year + 1900, local.tm_mon + 1, num.fat}) != keys) {
            m_monthOutNew.run({local.tm_year + 1900, local.tm_mon + 1, num.fat});
        }
        if (m_depot.run({-1, num.fat}) != keys) {
            m_depotNew.run({-1, num.fat});
        }
        m_carFis.run(
            {tar, num.car, r.cariTip, r.carKod, r.carUnvan, "", "", "", tar, money(r.genel), 0, "MERKEZ"});
        m_carHar.run({tar, num.car, r.cariTip, r.carKod, r.carUnvan, std::to_string(num.fat),
                      std::to_string(num.fat) + " REF.NO LU FATURA SAT.FAT İLE", 1, money(r.genel),
                      money(r.kdv), 0});
        // Adds the grand total to CARBORCTOP and CARBAKIYE. undo() subtracts the header's grand
        // total from the same two columns.
        m_carKart.run({money(r.genel), money(r.genel), r.carKod});
        m_stkFis.run({tar, num.stk, r.stokTip, r.gc, r.iade, r.carKod, r.depo, r.note, evrak, "", "", tar,
                      money(r.net), money(r.indirim), money(r.net), money(r.kdv), money(r.genel),
                      money(r.genel)});
        // The next stock number is one past the number this receipt used.
        m_counters.run({num.stk + 1});
        m_record.run({r.kimlik, num.fat, r.tip, 0});
        m_commit.run();
        return num;
    }

    // The undo of a posted sale, as the till runs it alone.
    void undo(long long fatRefNo, int tip) {
        m_begin.run();
        std::vector<double> h;
        // Reads back the header: columns 3 and 4 give the stock and account numbers, column 8 the
        // grand total. undo() needs a posted header for this number and type.
        m_undoHeader.run({fatRefNo, tip}, &h);
        const auto stk = (long long)h[3], car = (long long)h[4];
        const double genel = h[8];
        // Direction +1 reverses the -1 that post() passed to the card and depot updates.
        m_card.run({1, fatRefNo});
        // -1 here against the 1 that post() gave the month update.
        m_monthOutUndo.run({-1, fatRefNo});
        m_depot.run({1, fatRefNo});
        // The account code comes from setCarKod, not from the header, so the caller must set it
        // first.
        m_undoAccount.run({genel, genel, carKod()});
        // refs[i] pairs with m_deletes[i], in the constructor's order.
        const long long refs[] = {fatRefNo, fatRefNo, stk, stk, car, car, fatRefNo};
        for (size_t i = 0; i < m_deletes.size(); ++i) {
            m_deletes[i].run({refs[i]});
        }
        m_commit.run();
    }
    void setCarKod(std::string k) { m_carKod = std::move(k); }
    const std::string &carKod() const { return m_carKod; }

    // The rows a barcode scan shows: the barcode, the card, the balance in and out, the
    // three prices and the VAT rate.
    int scan(const std::string &barcode, const std::string &depo) {
        // Text is bound with SQLITE_STATIC, so `barcode` and `kod` must stay alive until each
        // statement is reset; both live for the whole call.
        sqlite3_stmt *b = m_byBarcode.s();
        sqlite3_bind_text(b, 1, barcode.data(), int(barcode.size()), SQLITE_STATIC);
        // An unknown barcode stops the lookup and returns 0, with no further reads.
        if (sqlite3_step(b) != SQLITE_ROW) {
            sqlite3_reset(b);
            return 0;
        }
        // The code is copied before the reset, because column text is only valid until the
        // statement is reset or stepped again.
        const std::string kod = reinterpret_cast<const char *>(sqlite3_column_text(b, 0));
        const long long fiyTip = sqlite3_column_int64(b, 1);
        // The coefficient column is read and dropped, so its fetch is part of the timed cost.
        sqlite3_column_double(b, 2);
        sqlite3_reset(b);
        auto text = [](const Stmt &st, int i, const std::string &v) {
            sqlite3_bind_text(st.s(), i, v.data(), int(v.size()), SQLITE_STATIC);
        };
        text(m_productCard, 1, kod);
        m_productCard.run();
        // Two balance reads, for flag 1 and flag 2, in the given depot.
        for (int gc : {1, 2}) {
            text(m_balance, 1, kod);
            text(m_balance, 2, depo);
            sqlite3_bind_int(m_balance.s(), 3, gc);
            m_balance.run();
        }
        text(m_priceNo, 1, kod);
        sqlite3_bind_int64(m_priceNo.s(), 2, fiyTip);
        m_priceNo.run();
        for (int item : {2, 3}) {
            text(m_priceItem, 1, kod);
            sqlite3_bind_int(m_priceItem.s(), 2, item);
            m_priceItem.run();
        }
        // Reads the rate of the KDVKISNO = 1 row, whatever the product.
        sqlite3_bind_int(m_vat.s(), 1, 1);
        m_vat.run();
        return 1;
    }

private:
    // Sorting and then std::unique counts distinct codes; for example, A, B, A gives 2.
    static int distinctProducts(const PlainReceipt &r) {
        std::vector<std::string> k;
        for (const PlainLine &l : r.lines) {
            k.push_back(l.kod);
        }
        std::sort(k.begin(), k.end());
        return int(std::unique(k.begin(), k.end()) - k.begin());
    }

    // For each line table, the receipt is cut into chunks of at most m_perStatement lines. With
    // 100 lines and a limit of 40, the chunks are 40, 40 and 20 rows, and the last uses its own
    // 20-row statement. idx walks all of a chunk's parameters in row order.
    void lines(const PlainReceipt &r, const Numbers &num, const char *tar) {
        const int n = int(r.lines.size());
        for (const bool fat : {true, false}) {
            for (int from = 0; from < n; from += m_perStatement) {
                const int rows = std::min(m_perStatement, n - from);
                const LineStmt &ls = lineStmt(fat, rows);
                int idx = 1;
                for (int i = from; i < from + rows; ++i) {
                    const PlainLine &l = r.lines[size_t(i)];
                    // g is money(q * p); for example, 3 × 12.5 gives 37.5. d is the line's
                    // discount plus campaign amount, rounded. Several columns reuse both values.
                    const double g = money(l.q * l.p), d = money(l.iskTutar + l.kampanyaTutar);
                    for (const Field f : ls.fields) {
                        switch (f) {
                        case fTar:
                            sqlite3_bind_text(ls.st.s(), idx, tar, -1, SQLITE_STATIC);
                            break;
                        case fRefNo:
                            sqlite3_bind_int64(ls.st.s(), idx, fat ? num.fat : num.stk);
                            break;
                        case fTip:
                            sqlite3_bind_int(ls.st.s(), idx, r.tip);
                            break;
                        case fGC:
                            sqlite3_bind_int(ls.st.s(), idx, r.gc);
                            break;
                        case fIade:
                            sqlite3_bind_int(ls.st.s(), idx, r.iade);
                            break;
                        case fCarKod:
                            sqlite3_bind_text(ls.st.s(), idx, r.carKod.data(), int(r.carKod.size()),
                                              SQLITE_STATIC);
                            break;
                        case fHarSira:
                            // Line numbers run across chunks from 1, so the 41st line gets 41 even
                            // in the second statement.
                            sqlite3_bind_int(ls.st.s(), idx, i + 1);
                            break;
                        case fStkKod:
                            sqlite3_bind_text(ls.st.s(), idx, l.kod.data(), int(l.kod.size()), SQLITE_STATIC);
                            break;
                        case fStkCins:
                            sqlite3_bind_text(ls.st.s(), idx, l.cins.data(), int(l.cins.size()),
                                              SQLITE_STATIC);
                            break;
                        case fStkBirim:
                            sqlite3_bind_text(ls.st.s(), idx, l.birim.data(), int(l.birim.size()),
                                              SQLITE_STATIC);
                            break;
                        case fDepo:
                            sqlite3_bind_text(ls.st.s(), idx, r.depo.data(), int(r.depo.size()),
                                              SQLITE_STATIC);
                            break;
                        case fMiktar:
                            sqlite3_bind_double(ls.st.s(), idx, l.q);
                            break;
                        case fFiyat:
                            sqlite3_bind_double(ls.st.s(), idx, l.p);
                            break;
                        // Four columns take the same rounded q * p.
                        case fTutar:
                        case fTopTutar:
                        case fNetTutar:
                        case fOtvMatrah:
                            sqlite3_bind_double(ls.st.s(), idx, g);
                            break;
                        case fOzAcik:
                            sqlite3_bind_text(ls.st.s(), idx, r.pos.data(), int(r.pos.size()), SQLITE_STATIC);
                            break;
                        case fKdv:
                            sqlite3_bind_double(ls.st.s(), idx, l.kdv);
                            break;
                        case fInd1:
                            sqlite3_bind_double(ls.st.s(), idx, l.isk);
                            break;
                        case fIndTut1:
                        case fTopInd:
                            sqlite3_bind_double(ls.st.s(), idx, d);
                            break;
                        case fKdvMatrah:
                            sqlite3_bind_double(ls.st.s(), idx, money(l.matrah));
                            break;
                        case fKdvTut:
                            sqlite3_bind_double(ls.st.s(), idx, money(l.kdvTutar));
                            break;
                        case fNetFiyat:
                            sqlite3_bind_double(ls.st.s(), idx, l.p);
                            break;
                        case fMaliyet:
                            sqlite3_bind_double(ls.st.s(), idx, money(l.p - d));
                            break;
                        }
                        ++idx;
                    }
                }
                // All of a chunk's parameters are rebound before each run. A statement reused for
                // a second chunk of the same size therefore carries nothing over.
                ls.st.run();
            }
        }
    }

    sqlite3 *m_db;
    Stmt m_begin, m_commit;
    Named m_numbers, m_fatFis, m_carFis, m_carHar, m_carKart, m_stkFis, m_counters, m_record;
    Named m_card, m_depot, m_depotNew, m_monthOut, m_monthOutNew, m_monthOutUndo;
    Named m_undoHeader, m_undoAccount;
    std::vector<Named> m_deletes;
    Stmt m_byBarcode, m_productCard, m_balance, m_priceNo, m_priceItem, m_vat;
    // Indexed by the bool passed to lineStmt(): 0 holds the stock-numbered lines, 1 the
    // invoice-numbered ones.
    std::vector<std::unique_ptr<LineStmt>> m_lines[2];
    int m_perStatement = 1;
    std::string m_carKod;
};

// Shop finishes construction before Floor, so Floor is destroyed first at exit and finalizes its
// statements while Shop still exists.
Floor &floorOf() {
    shop(); // the database open first
    static Floor f;
    return f;
}

struct Stats {
    double p50 = 0, p99 = 0, max = 0;
};
// Sorts a copy. p50 is the upper middle value for an even count, and p99 is the element at 99% of
// the count, clamped to the last. For example, 300 samples give indices 150 and 297, and 100 give
// 50 and 99. An empty list gives zeros.
Stats stats(std::vector<double> v) {
    if (v.empty()) {
        return {};
    }
    std::sort(v.begin(), v.end());
    return {v[v.size() / 2], v[std::min(v.size() - 1, v.size() * 99 / 100)], v.back()};
}

struct Samples {
    // wall and cpu stay paired by index, one entry per timed call.
    std::vector<double> wall, cpu;
    void add(double w, double c) {
        wall.push_back(w);
        cpu.push_back(c);
    }
};

// Publishes the counters and prints one Markdown row in the column order of main()'s header. The
// ratio is 0 when the floor's CPU median is 0; otherwise, for example, 1.8 ms over 1.2 ms gives
// 1.50×.
void report(benchmark::State &state, const char *what, const Samples &till, const Samples &floor) {
    const Stats tw = stats(till.wall), tc = stats(till.cpu), fw = stats(floor.wall), fc = stats(floor.cpu);
    state.counters["till_p50_ms"] = tw.p50;
    state.counters["till_p99_ms"] = tw.p99;
    state.counters["till_max_ms"] = tw.max;
    state.counters["till_cpu_p50_ms"] = tc.p50;
    state.counters["floor_p50_ms"] = fw.p50;
    state.counters["floor_cpu_p50_ms"] = fc.p50;
    state.counters["cpu_ratio"] = fc.p50 > 0 ? tc.p50 / fc.p50 : 0;
    std::fprintf(
        stderr,
        "| %s | %zu | %.3f / %.3f / %.3f | %.3f / %.3f / %.3f | %.3f / %.3f / %.3f | %.3f / %.3f / %.3f | "
        "%.2f× |\n",
        what, till.wall.size(), tw.p50, tw.p99, tw.max, tc.p50, tc.p99, tc.max, fw.p50, fw.p99, fw.max,
        fc.p50, stats(floor.cpu).p99, fc.max, fc.p50 > 0 ? tc.p50 / fc.p50 : 0);
}

void checkpoint() {
    QSqlQuery q(zdb::Database::instance().db());
    // A passive checkpoint copies the WAL into the database without waiting for readers or
    // writers. The WAL one side leaves behind then weighs less on the other side's timing.
    q.exec(QStringLiteral("PRAGMA wal_checkpoint(PASSIVE)"));
}

template <typename F> void timed(Samples &s, const F &f) {
    // Thread CPU and wall clock are read around the same call and stored as one pair.
    const double c0 = cpuMs();
    const auto t0 = Clock::now();
    f();
    s.add(msSince(t0), cpuMs() - c0);
}

// Posting: the till's closing command and the floor's, in turns.
void BM_PostReceipt(benchmark::State &state) {
    const int lines = int(state.range(0));
    Floor &floor = floorOf();
    Samples till, raw;
    int round = 0;
    for (auto _ : state) {
        // Two receipts from the same products are built before any timing. Each has its own UUID,
        // so the till and the floor post separate sales with equal lines.
        const zposting::Receipt r = shop().receipt(lines, round);
        const PlainReceipt p = plain(shop().receipt(lines, round));
        checkpoint();
        auto runTill = [&] { timed(till, [&] { zposting::postReceipt(r); }); };
        auto runFloor = [&] { timed(raw, [&] { floor.post(p); }); };
        // Odd rounds run the floor first, even rounds the till, so neither side always runs after
        // the other. A checkpoint comes before each side.
        if (round % 2) {
            runFloor();
            checkpoint();
            runTill();
        } else {
            runTill();
            checkpoint();
            runFloor();
        }
        ++round;
    }
    report(state, lines == 10 ? "posting, 10 lines" : "posting, 100 lines", till, raw);
}

// Undo of a posted 10-line sale: each side undoes a posting of its own.
void BM_UndoReceipt(benchmark::State &state) {
    Floor &floor = floorOf();
    // undo() binds this code for the account update, so it is set before the loop.
    floor.setCarKod(shop().customer.kod.toStdString());
    Samples till, raw;
    int round = 0;
    for (auto _ : state) {
        // Both sales are posted by the till, outside the timing. The till undoes a, and the floor
        // undoes b by its invoice number and type.
        const zposting::Posted a = zposting::postReceipt(shop().receipt(10, round));
        const zposting::Posted b = zposting::postReceipt(shop().receipt(10, round));
        checkpoint();
        auto runTill = [&] { timed(till, [&] { zposting::undoPostedReceipt(a.pending()); }); };
        auto runFloor = [&] { timed(raw, [&] { floor.undo(b.fatRefNo, b.tipi); }); };
        // The order alternates as in posting, with a single checkpoint before both sides.
        if (round % 2) {
            runFloor();
            runTill();
        } else {
            runTill();
            runFloor();
        }
        ++round;
    }
    report(state, "undo of a 10-line sale", till, raw);
}

// The product lookup of a barcode scan (zdb::lookupProducts) against the indexed reads
// of the rows it shows.
void BM_ScanLookup(benchmark::State &state) {
    Floor &floor = floorOf();
    const QString depo = QStringLiteral("Merkez Depo");
    const std::string depoStd = depo.toStdString();
    // Barcodes are converted once, so the floor's timed call uses std::string only.
    std::vector<std::string> plainCodes;
    for (const QString &b : shop().barcodes) {
        plainCodes.push_back(b.toStdString());
    }
    Samples till, raw;
    size_t i = 0;
    for (auto _ : state) {
        // k cycles through the barcode list, so the till and the floor read the same barcode in a
        // round. The list must not be empty.
        const size_t k = i % size_t(shop().barcodes.size());
        const QString &bc = shop().barcodes.at(qsizetype(k));
        auto runTill = [&] {
            timed(till, [&] {
                // A barcode that finds no product is reported on stderr, and its time is still
                // recorded.
                if (zdb::lookupProducts(depo, bc).isEmpty()) {
                    std::fprintf(stderr, "no product for %s\n", qPrintable(bc));
                }
            });
        };
        auto runFloor = [&] { timed(raw, [&] { floor.scan(plainCodes[k], depoStd); }); };
        if (i % 2) {
            runFloor();
            runTill();
        } else {
            runTill();
            runFloor();
        }
        ++i;
    }
    report(state, "barcode scan, product lookup", till, raw);
}

} // namespace

// Every posting stays in the database after the run, so later benchmarks run on a larger company.
BENCHMARK(BM_PostReceipt)->Arg(10)->Iterations(300)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_PostReceipt)->Arg(100)->Iterations(100)->Unit(benchmark::kMillisecond);
// Each undo round posts two sales and removes both.
BENCHMARK(BM_UndoReceipt)->Iterations(200)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ScanLookup)->Iterations(4000)->Unit(benchmark::kMillisecond);

int main(int argc, char **argv) {
    // The application object exists before any benchmark, because shop() opens the database
    // through Qt SQL on first use.
    QCoreApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    // The Markdown header goes to stderr before the runs, and report() prints one row under it per
    // benchmark.
    std::fprintf(
        stderr,
        "| operation | n | till wall p50 / p99 / max ms | till CPU p50 / p99 / max ms | floor wall p50 / "
        "p99 / max ms | floor CPU p50 / p99 / max ms | CPU ratio p50 |\n|---|---|---|---|---|---|---|\n");
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
