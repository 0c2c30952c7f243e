// gen_large_db: builds an embedded ERP the size of a large shop for the benchmarks.
//
//   gen_large_db <folder> [--products N] [--movements M] [--receipts R]
//
// Writes <folder>/VODIR_EZUZ_2020.sqlite (company) and <folder>/VIRIZ_ODOZIZE8.sqlite
// (master) with the program's own schema and demo shop, then adds N products (default
// 1 000 000) with barcodes (1 % of them weighed "27" products, every tenth with a second
// barcode, every fiftieth with a case barcode) and four prices each, and M stock
// movements (default 5 000 000) in vouchers of 20 lines over three warehouses, with the
// balances (STKKART, DEPSTKKART, STKMIZDEGER) that those movements add up to; then a sales
// history of R receipts (default 10 000) over the last 30 days, posted by the till's own
// posting.
//
// The bulk tables are loaded without their indexes, which the schema script then builds
// in one pass each, and the stock balance table (STKHARBAKIYE) is summed from the
// movements once at the end; journal and sync are off while loading. Deterministic.
#include "Database.h"
#include "DemoData.h"
#include "ErpSchema.h"
#include "Posting.h"

#include <QCommandLineParser>
#include <QCoreApplication>
#include <QDate>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QSqlDatabase>
#include <QSqlDriver>
#include <QSqlError>
#include <QSqlQuery>

#include <sqlite3.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <string>
#include <vector>

namespace {

// The company name becomes the main file's stem; kMaster is both the master file's stem and the
// schema name it is attached under, so its tables are reached as kMaster.TABLE.
const char *kCompany = "VODIR_EZUZ_2020";
const char *kMaster = "VIRIZ_ODOZIZE8";
// Index 0 takes 60 % of the generated vouchers and every sales-history receipt; the index is also
// the depot slot in main's per-product arrays (i * 3 + depot).
const char *kDepots[3] = {"Merkez Depo", "Şube Depo", "Dış Depo"};
// Drawn by (h >> 36) % 10, so the repeats weight the draw: 7 in 10 non-weighed products get ADET,
// 2 PAKET, 1 LT.
const char *kUnits[] = {"ADET", "ADET", "ADET", "ADET", "ADET", "ADET", "ADET", "PAKET", "PAKET", "LT"};

// Started in main once the arguments pass validation; step() prints its elapsed seconds, so each
// phase's duration shows on stderr.
QElapsedTimer g_clock;

// Exits with status 1 at once; files already written in the folder are left as they are.
[[noreturn]] void die(const QString &what) {
    std::fprintf(stderr, "gen_large_db: %s\n", qPrintable(what));
    std::exit(1);
}

void step(const char *what) {
    std::fprintf(stderr, "[%6.1f s] %s\n", g_clock.elapsed() / 1000.0, what);
}

// Pure bit mixer: the same input always gives the same output, which makes the whole database
// reproducible. Callers feed it a scaled index plus an offset and read different bit ranges of the
// result for separate choices.
quint64 mix(quint64 z) {
    z += 0x9E3779B97F4A7C15ULL;
    z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ULL;
    z = (z ^ (z >> 27)) * 0x94D049BB133111EBULL;
    return z ^ (z >> 31);
}

// Rounds to cents, e.g. 12.3456 → 1234.56 → 1235 → 12.35.
double money(double v) {
    return std::round(v * 100.0) / 100.0;
}

// A prepared statement on the raw handle: the bulk load is about a billion bindings,
// too many for QSqlQuery's per-value conversions.
class Stmt {
public:
    // A prepare error ends the program and prints the SQL, so a column mismatch stops the phase
    // instead of loading nothing.
    Stmt(sqlite3 *db, const char *sql) : m_db(db) {
        if (sqlite3_prepare_v2(db, sql, -1, &m_s, nullptr) != SQLITE_OK) {
            die(QString::fromUtf8(sqlite3_errmsg(db)) + QStringLiteral(": ") + QString::fromUtf8(sql));
        }
    }
    ~Stmt() { sqlite3_finalize(m_s); }
    Stmt(const Stmt &) = delete;
    Stmt &operator=(const Stmt &) = delete;
    // SQLITE_TRANSIENT makes SQLite copy the bytes, which is needed because callers pass
    // temporaries such as ean13(i) or pad() results.
    Stmt &text(int i, const std::string &v) {
        sqlite3_bind_text(m_s, i, v.data(), int(v.size()), SQLITE_TRANSIENT);
        return *this;
    }
    // SQLITE_STATIC keeps only the pointer, so the string must stay valid while the statement uses
    // it; callers pass literals, the static tables and ProductInfo fields that point into them.
    // Each setter returns *this, so a row is bound as one chain ending in run().
    Stmt &text(int i, const char *v) {
        sqlite3_bind_text(m_s, i, v, -1, SQLITE_STATIC);
        return *this;
    }
    Stmt &num(int i, double v) {
        sqlite3_bind_double(m_s, i, v);
        return *this;
    }
    Stmt &integer(int i, qint64 v) {
        sqlite3_bind_int64(m_s, i, v);
        return *this;
    }
    // Every statement here is an INSERT, so anything but SQLITE_DONE is an error and stops the
    // program. The reset readies the statement for the next row; callers rebind every slot before
    // each run.
    void run() {
        if (sqlite3_step(m_s) != SQLITE_DONE) {
            die(QString::fromUtf8(sqlite3_errmsg(m_db)));
        }
        sqlite3_reset(m_s);
    }

private:
    sqlite3 *m_db;
    sqlite3_stmt *m_s = nullptr;
};

// For statements without parameters or results; SQLite's error text is copied before it is freed,
// then the program stops.
void exec(sqlite3 *db, const char *sql) {
    char *err = nullptr;
    if (sqlite3_exec(db, sql, nullptr, nullptr, &err) != SQLITE_OK) {
        const QString e = QString::fromUtf8(err ? err : "?");
        sqlite3_free(err);
        die(e + QStringLiteral(": ") + QString::fromUtf8(sql));
    }
}

// Reads column 0 of the first row as an integer; a failed prepare or an empty result gives 0.
qint64 scalar(sqlite3 *db, const char *sql) {
    sqlite3_stmt *s = nullptr;
    qint64 v = 0;
    if (sqlite3_prepare_v2(db, sql, -1, &s, nullptr) == SQLITE_OK && sqlite3_step(s) == SQLITE_ROW) {
        v = sqlite3_column_int64(s, 0);
    }
    sqlite3_finalize(s);
    return v;
}

// ------------------------------------------------------------------ products

const std::vector<std::string> &brands() {
    // Built once, on the first call: each ordered pair of the 28 syllables plus a third chosen
    // from the pair's indexes gives 784 names, e.g. i = 1, j = 2 → third index (7 + 6) % 28 = 13.
    static const std::vector<std::string> b = [] {
        const char *syl[] = {"KA", "RA", "DE", "MİR", "AY",  "SU",  "TA",  "NE", "Lİ", "YA",
                             "ZE", "BA", "KO", "ŞE",  "GÜL", "ER",  "TU",  "NA", "SE", "DO",
                             "Çİ", "MA", "Rİ", "ÖZ",  "AL",  "TIN", "YIL", "DIZ"};
        const int n = int(std::size(syl));
        std::vector<std::string> out;
        for (int i = 0; i < n; ++i) {
            for (int j = 0; j < n; ++j) {
                out.push_back(std::string(syl[i]) + syl[j] + syl[(i * 7 + j * 3) % n]);
            }
        }
        return out;
    }();
    return b;
}

// The group is written to STKGRPKOD and STKOZKOD1 and, through departmentOf, decides the till
// department in STKOZKOD2.
struct Noun {
    const char *name;
    const char *group;
};
const Noun kNouns[] = {
    {"SÜT", "SUT"},
    {"YOĞURT", "SUT"},
    {"AYRAN", "SUT"},
    {"PEYNİR", "SUT"},
    {"TEREYAĞI", "SUT"},
    {"KEFİR", "SUT"},
    {"EKMEK", "FIRIN"},
    {"KRAKER", "ATISTIRMA"},
    {"BİSKÜVİ", "ATISTIRMA"},
    {"ÇİKOLATA", "ATISTIRMA"},
    {"GOFRET", "ATISTIRMA"},
    {"CİPS", "ATISTIRMA"},
    {"MAKARNA", "GIDA"},
    {"PİRİNÇ", "GIDA"},
    {"BULGUR", "GIDA"},
    {"MERCİMEK", "GIDA"},
    {"UN", "GIDA"},
    {"ŞEKER", "GIDA"},
    {"TUZ", "GIDA"},
    {"ÇAY", "GIDA"},
    {"KAHVE", "GIDA"},
    {"SALÇA", "GIDA"},
    {"REÇEL", "GIDA"},
    {"BAL", "GIDA"},
    {"ZEYTİN", "GIDA"},
    {"AYÇİÇEK YAĞI", "GIDA"},
    {"ZEYTİNYAĞI", "GIDA"},
    {"KETÇAP", "GIDA"},
    {"MAYONEZ", "GIDA"},
    {"TON BALIĞI", "GIDA"},
    {"SU", "ICECEK"},
    {"MADEN SUYU", "ICECEK"},
    {"KOLA", "ICECEK"},
    {"GAZOZ", "ICECEK"},
    {"MEYVE SUYU", "ICECEK"},
    {"BUZLU ÇAY", "ICECEK"},
    {"DETERJAN", "TEMIZLIK"},
    {"YUMUŞATICI", "TEMIZLIK"},
    {"ÇAMAŞIR SUYU", "TEMIZLIK"},
    {"SÜNGER", "TEMIZLIK"},
    {"ÇÖP TORBASI", "TEMIZLIK"},
    {"TUVALET KAĞIDI", "KAGIT"},
    {"KAĞIT HAVLU", "KAGIT"},
    {"PEÇETE", "KAGIT"},
    {"ŞAMPUAN", "BAKIM"},
    {"SABUN", "BAKIM"},
    {"DİŞ MACUNU", "BAKIM"},
    {"DEODORANT", "BAKIM"},
    {"KREM", "BAKIM"},
    {"MANTI", "DONUK"},
    {"PİZZA", "DONUK"},
    {"KEDİ MAMASI", "EVCIL"},
    {"BEBEK BEZİ", "BEBEK"},
    {"SOSİS", "SARKUTERI"},
};
const char *kSizes[] = {"100 GR", "200 GR", "250 GR",   "400 GR",   "500 GR", "750 GR", "1 KG",
                        "2 KG",   "5 KG",   "200 ML",   "330 ML",   "500 ML", "1 LT",   "1,5 LT",
                        "2,5 LT", "5 LT",   "6 LI",     "10 LU",    "12 Lİ",  "20 Lİ",  "40 LI",
                        "KÜÇÜK",  "BÜYÜK",  "EKONOMİK", "AİLE BOYU"};
// Names of weighed products; the same index also picks the department in product(): 0–2 KASAP,
// 12–15 MANAV, the rest SARKUTERI.
const char *kDeli[] = {"DANA KIYMA", "KUZU ETİ", "TAVUK", "BEYAZ PEYNİR", "KAŞAR",  "ZEYTİN",
                       "SUCUK",      "PASTIRMA", "HELVA", "LOKUM",        "FINDIK", "CEVİZ",
                       "DOMATES",    "BİBER",    "ELMA",  "MUZ"};

// Most of a supermarket sells without a department; the counters that have their own
// till (dairy, bakery, cosmetics, the deli and butcher with their weighed products)
// have one.
const char *departmentOf(const char *group) {
    // Groups not matched below (GIDA, ICECEK, ATISTIRMA, DONUK, EVCIL, BEBEK) get the empty
    // department.
    const std::string g(group);
    if (g == "SUT") {
        return "SUT";
    }
    if (g == "FIRIN") {
        return "FIRIN";
    }
    if (g == "TEMIZLIK" || g == "KAGIT" || g == "BAKIM") {
        return "KOZMETIK";
    }
    if (g == "SARKUTERI") {
        return "SARKUTERI";
    }
    return "";
}

constexpr int kWeighedBase = 30000; // "27" + 5 digits from 2730000: clear of the demo shop's codes

// Derived from the product index alone by product(); the movement, product and balance phases each
// recompute it instead of storing millions of them.
struct ProductInfo {
    std::string kod;
    std::string cinsi;
    const char *birim;
    const char *grup;
    const char *depart; // STKOZKOD2: the till's department filter
    // 1..3; selects a VAT rate of 1, 10 or 20 % for the purchase price and the movement lines.
    int kdvNo;
    double sale;
    double purchase;
    bool weighed;
};

// One index in a hundred (i % 100 == 7), and only below 7 000 000 so the five-digit part stays
// under 100000; e.g. i = 1207 → code "2730012".
bool isWeighed(qint64 i) {
    return i % 100 == 7 && i / 100 < 100000 - kWeighedBase;
}

// Left-pads with zeros; a number already wider is returned unchanged, e.g. pad(42, 5) = "00042",
// pad(123456, 5) = "123456".
std::string pad(qint64 v, int width) {
    std::string s = std::to_string(v);
    return std::string(size_t(std::max(0, width - int(s.size()))), '0') + s;
}

// All fields come from one hash of i, read at different bit offsets so name, brand, size, unit and
// price vary separately.
ProductInfo product(qint64 i) {
    const quint64 h = mix(quint64(i) * 0x51ULL + 17);
    ProductInfo p;
    p.weighed = isWeighed(i);
    p.kdvNo = 1 + int(h % 3);
    if (p.weighed) {
        // The seven digits fit because main caps --products at 9999999, so i never exceeds
        // 9999998.
        p.kod = "27" + pad(kWeighedBase + i / 100, 5);
        p.cinsi =
            std::string(kDeli[(h >> 8) % std::size(kDeli)]) + " " + brands()[(h >> 16) % brands().size()];
        p.birim = "KG";
        p.grup = "SARKUTERI";
        // Same index as the deli name picked above, so the department always matches the name.
        const size_t deli = (h >> 8) % std::size(kDeli);
        p.depart = deli < 3 ? "KASAP" : deli >= 12 ? "MANAV" : "SARKUTERI";
        // From 49.90 up to 49.90 + 1449.99 = 1499.89 per KG.
        p.sale = money(49.90 + double((h >> 24) % 145000) / 100.0);
    } else {
        const Noun &n = kNouns[(h >> 8) % std::size(kNouns)];
        p.kod = "1" + pad(i, 7);
        p.cinsi = brands()[(h >> 16) % brands().size()] + " " + n.name + " " +
                  kSizes[(h >> 28) % std::size(kSizes)];
        p.birim = kUnits[(h >> 36) % std::size(kUnits)];
        p.grup = n.group;
        p.depart = departmentOf(n.group);
        // From 2.50 up to 502.49.
        p.sale = money(2.50 + double((h >> 40) % 50000) / 100.0);
    }
    // 75 % of the sale price net of VAT: sale 11.00 with kdvNo 2 → 11 / 1.10 = 10.00 → 7.50.
    p.purchase = money(p.sale / (1.0 + (p.kdvNo == 1 ? 0.01 : p.kdvNo == 2 ? 0.10 : 0.20)) * 0.75);
    return p;
}

// EAN-13 in the 868 range (the demo shop uses 869), from a bijection of 0..10^9-1.
std::string ean13(qint64 x) {
    // The body stays within 0..999999999, so "868" plus nine digits gives the twelve digits the
    // check digit needs. Main's inputs stay below 3 × 9999999, inside that range.
    const qint64 body = (x * 387420489LL + 123456789LL) % 1000000000LL;
    std::string s = "868" + pad(body, 9);
    int sum = 0;
    // Weights alternate 1, 3 from the first digit; the check digit tops the sum up to a multiple
    // of ten, e.g. sum 87 → 3, sum 90 → 0.
    for (int k = 0; k < 12; ++k) {
        sum += (s[size_t(k)] - '0') * (k % 2 ? 3 : 1);
    }
    s += char('0' + (10 - sum % 10) % 10);
    return s;
}

// ------------------------------------------------------------------ movements

struct Move {
    // One compact record per generated movement, kept so the monthly balances can be grouped after
    // a sort; day indexes main's days vector, gc is 1 for in and 2 for out, depot indexes kDepots.
    qint32 product;
    quint8 depot;
    quint8 gc;
    quint16 day;
    float qty;
};

} // namespace

// The sales of the last 30 days: receipts of 1 to 9 lines over the whole catalogue
// (every 20th a return, every 5th paid by card), posted by the till's own posting, so
// that invoices, movements, vouchers and balances are what the till writes.
void addSalesHistory(const QString &companyFile, const QString &masterFile, int receipts) {
    // With zero receipts no connection is opened and the database stays as main built it.
    if (receipts == 0) {
        return;
    }
    // Goes through the program's own database layer so postReceipt writes what the till writes;
    // main has already closed and removed its raw connection.
    zdb::openEmbeddedErp(zdb::Database::connectionName(), companyFile, masterFile, QLatin1String(kMaster),
                         false);
    zdb::Database &zd = zdb::Database::instance();
    zd.adoptConnection(zdb::Engine::SQLite, QLatin1String(kMaster));
    zd.exec(QStringLiteral("PRAGMA synchronous=OFF"));
    // Lines pick products by rowid 1..maxRow; a rowid with no row is skipped, and a receipt whose
    // lines were all skipped is not posted.
    const qint64 maxRow = zd.scalar(QStringLiteral("SELECT MAX(rowid) FROM STKKART")).toLongLong();
    // A default-constructed customer is used when the account is not found.
    const zposting::Customer customer =
        zposting::findDefaultAccount(QStringLiteral("120 0001")).value_or(zposting::Customer{});
    const QDate today = QDate::currentDate();
    for (int r = 0; r < receipts; ++r) {
        // Per-receipt hash; mix(h) sets the line count 1..9, and h + l, h * 3 + l and h + l + 7
        // drive each line's product, quantity 1..4 and price 1.00..500.99.
        const quint64 h = mix(quint64(r) * 31 + 5);
        // r % 20 == 19 → receipts 19, 39, 59, … are returns.
        const bool iade = r % 20 == 19;
        zposting::Receipt rc = iade ? zposting::Receipt::salesReturn(4) : zposting::Receipt::sale(11);
        const int lines = 1 + int(mix(h) % 9);
        for (int l = 0; l < lines; ++l) {
            QSqlQuery q =
                zd.exec(QStringLiteral("SELECT STKKOD,STKCINSI,STKBIRIM FROM STKKART WHERE rowid=:pRow"),
                        {{QStringLiteral("pRow"), qint64(1 + mix(h + l) % quint64(maxRow))}});
            if (!q.next()) {
                continue;
            }
            zcore::SaleLine sl;
            sl.kod = q.value(0).toString();
            sl.aciklama = q.value(1).toString();
            sl.birim = q.value(2).toString();
            sl.miktar = 1 + double(mix(h * 3 + l) % 4);
            sl.kdv = 10;
            sl.fiyat = 1.0 + double(mix(h + l + 7) % 50000) / 100.0;
            rc.lines.append(sl);
        }
        if (rc.lines.isEmpty()) {
            continue;
        }
        rc.totals = zcore::toplamHesapla(rc.lines, true, {});
        rc.customer = customer;
        rc.depo = QString::fromUtf8(kDepots[0]);
        rc.kasiyer = r % 2 ? QStringLiteral("KASIYER2") : QStringLiteral("KASIYER1");
        // Receipts with r % 5 == 0 carry this POS account; the others carry none.
        rc.posHesap = r % 5 == 0 ? QStringLiteral("POS ANA BANKA") : QString();
        // r * 30 / receipts runs 0..29, spreading dates from today − 29 to today (r = 9999 of
        // 10000 → 29 → today), at times from 08:00 to 20:59:59.
        rc.zaman =
            QDateTime(today.addDays(-29 + r * 30 / receipts), QTime(8, 0).addSecs(int(h % (13 * 3600))));
        zposting::postReceipt(rc);
    }
    zd.checkpointNow();
    zd.close();
    step("sales history");
}

int main(int argc, char **argv) {
    QCoreApplication app(argc, argv);
    QCommandLineParser cli;
    cli.setApplicationDescription(QStringLiteral("Builds a large embedded ERP database for benchmarks."));
    cli.addHelpOption();
    cli.addPositionalArgument(QStringLiteral("folder"), QStringLiteral("Folder for the two .sqlite files."));
    cli.addOption({QStringLiteral("products"), QStringLiteral("Number of products (1000000)."),
                   QStringLiteral("N"), QStringLiteral("1000000")});
    cli.addOption({QStringLiteral("movements"), QStringLiteral("Number of stock movements (5000000)."),
                   QStringLiteral("M"), QStringLiteral("5000000")});
    cli.addOption({QStringLiteral("receipts"),
                   QStringLiteral("Sales history: receipts posted through the till's posting (10000)."),
                   QStringLiteral("R"), QStringLiteral("10000")});
    cli.process(app);
    // Exactly one folder is required; showHelp(2) prints the usage and exits with code 2.
    if (cli.positionalArguments().size() != 1) {
        cli.showHelp(2);
    }
    bool ok1 = false, ok2 = false;
    const qint64 nProducts = cli.value(QStringLiteral("products")).toLongLong(&ok1);
    const qint64 nMoves = cli.value(QStringLiteral("movements")).toLongLong(&ok2);
    bool ok3 = false;
    const int nReceipts = cli.value(QStringLiteral("receipts")).toInt(&ok3);
    if (!ok3 || nReceipts < 0) {
        die(QStringLiteral("--receipts must be 0 or more"));
    }
    // The 9999999 cap keeps product codes at "1" + seven digits; it also bounds the per-product
    // arrays main allocates.
    if (!ok1 || !ok2 || nProducts < 1 || nProducts > 9999999 || nMoves < 0 || nMoves > 200000000) {
        die(QStringLiteral("--products must be 1..9999999 and --movements 0..200000000"));
    }
    g_clock.start();

    const QDir dir(cli.positionalArguments().first());
    if (!QDir().mkpath(dir.path())) {
        die(QStringLiteral("cannot create ") + dir.path());
    }
    const QString companyFile = dir.absoluteFilePath(QLatin1String(kCompany) + QStringLiteral(".sqlite"));
    const QString masterFile = dir.absoluteFilePath(QLatin1String(kMaster) + QStringLiteral(".sqlite"));
    // Deletes the old files and their side files so each run starts empty and gives the same
    // result.
    for (const QString &f : {companyFile, masterFile}) {
        for (const char *suffix : {"", "-wal", "-shm", "-journal"}) {
            QFile::remove(f + QLatin1String(suffix));
        }
    }

    // The company file is main and the master is attached under kMaster, so one connection and one
    // raw handle reach both.
    QSqlDatabase qdb = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), QStringLiteral("gen"));
    qdb.setDatabaseName(companyFile);
    if (!qdb.open()) {
        die(qdb.lastError().text());
    }
    {
        QSqlQuery q(qdb);
        q.prepare(QStringLiteral("ATTACH DATABASE :f AS \"%1\"").arg(QLatin1String(kMaster)));
        q.bindValue(QStringLiteral(":f"), masterFile);
        if (!q.exec()) {
            die(q.lastError().text());
        }
    }
    const QVariant handle = qdb.driver()->handle();
    // The bulk path needs the raw SQLite handle; any other driver handle type stops the program.
    if (qstrcmp(handle.typeName(), "sqlite3*") != 0) {
        die(QStringLiteral("no SQLite handle"));
    }
    sqlite3 *db = *static_cast<sqlite3 *const *>(handle.constData());
    // Speed over durability while loading: no rollback journal, no sync, an exclusive lock for the
    // whole run, and a page cache of 524288 KiB (a negative cache_size counts KiB).
    exec(db, "PRAGMA journal_mode=OFF");
    exec(db, "PRAGMA synchronous=OFF");
    exec(db, "PRAGMA locking_mode=EXCLUSIVE");
    exec(db, "PRAGMA cache_size=-524288");

    QString err;
    // Schema and demo shop go in first, so the bulk rows come after the demo's own products and
    // vouchers.
    if (!zdb::createErpSchema(qdb, QLatin1String(kMaster), &err) ||
        !zdb::fillDemoData(qdb, QLatin1String(kMaster), &err)) {
        die(err);
    }
    step("schema and demo shop");

    // Load the bulk tables bare; the schema script builds their indexes afterwards.
    {
        std::vector<std::string> drop;
        sqlite3_stmt *s = nullptr;
        // Only indexes with SQL text are listed: those SQLite makes for UNIQUE or PRIMARY KEY
        // constraints have NULL sql and cannot be dropped.
        sqlite3_prepare_v2(
            db,
            "SELECT name FROM main.sqlite_master WHERE type='index' AND sql IS NOT NULL AND tbl_name "
            "IN ('STKKART','STKBARKOD','STKFIYAT','STKHAR','STKFIS','DEPSTKKART','STKMIZDEGER')",
            -1, &s, nullptr);
        while (sqlite3_step(s) == SQLITE_ROW) {
            drop.emplace_back(reinterpret_cast<const char *>(sqlite3_column_text(s, 0)));
        }
        sqlite3_finalize(s);
        for (const std::string &name : drop) {
            exec(db, ("DROP INDEX main." + name).c_str());
        }
        // Likewise the stock balance: no trigger per movement; the schema script sums
        // the movements into it once at the end.
        exec(db, "DROP TRIGGER main.TR_STKHAR_BAKIYE_INSERT");
        exec(db, "DROP TRIGGER main.TR_STKHAR_BAKIYE_DELETE");
        exec(db, "DROP TRIGGER main.TR_STKHAR_BAKIYE_UPDATE");
        exec(db, "DROP TABLE main.STKHARBAKIYE");
    }

    // Day strings of 2026 up to the demo's cut-off.
    std::vector<std::string> days;
    // 345 days; each voucher's date is days[(hv >> 16) % 345].
    for (QDate d(2026, 1, 1); d <= QDate(2026, 12, 11); d = d.addDays(1)) {
        days.push_back(d.toString(Qt::ISODate).toStdString());
    }

    // ---- movements: vouchers of 20 lines, 30 % purchases (in), 70 % sales (out)
    const qint64 firstVoucher = scalar(db, "SELECT IFNULL(MAX(STKFISREFNO),0)+1 FROM STKFIS");
    std::vector<Move> moves;
    moves.reserve(size_t(nMoves));
    // Net quantity per (product, depot) at i * 3 + depot, summed as movements are written; the
    // product phase needs it for STKBAKIYE, which is why movements come first. touched marks pairs
    // with any movement.
    std::vector<double> depot(size_t(nProducts) * 3, 0.0);
    std::vector<quint8> touched(size_t(nProducts) * 3, 0);
    exec(db, "BEGIN");
    {
        Stmt fis(
            db, "INSERT INTO STKFIS (STKFISTAR,STKFISREFNO,STKFISTIPI,STKFISGCFLAG,STKFISKAYONC,STKFISKAYNAK,"
                "STKFISCARKOD,STKFISANADEPO,STKFISEVRAKNO1,STKFISDOVTAR,STKFISTOPBTUT,STKFISTOPNTUT,"
                "STKFISTOPKTUT,STKFISSEVNO,STKFISISYKOD,STKFISTOPOTUT) "
                "VALUES (?,?,?,?,2,3,?,?,?,?,?,?,?,1,'MERKEZ',?)");
        Stmt har(
            db, "INSERT INTO STKHAR (STKHARTAR,STKHARREFNO,STKHARTIPI,STKHARGCFLAG,STKHARKAYONC,STKHARKAYNAK,"
                "STKHARCARKOD,STKHARANADEPO,STKHARSTKKOD,STKHARSTKCINS,STKHARSTKBRM,STKHARMIKTAR,STKHARFIYAT,"
                "STKHARTUTAR,STKHARKDVYUZ,STKHARKDVMATRAH,STKHARTOPLAMTUT,STKHARSIRANO,STKHARNETTUTAR,"
                "STKHARNETFIYAT,STKHARMALIYET,STKHAROTVMATRAH) "
                "VALUES (?,?,?,?,2,3,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?)");
        // The last voucher takes the remainder: 45 movements → vouchers 0, 1, 2 with 20, 20 and 5
        // lines.
        const qint64 perVoucher = 20;
        for (qint64 v = 0; v * perVoucher < nMoves; ++v) {
            const quint64 hv = mix(quint64(v) * 0x9FULL + 5);
            // 3 vouchers in 10 are purchases (gc 1) on account 320 0001 or 320 0003, the rest
            // sales (gc 2) on 120 0001; depots split 12/20, 5/20, 3/20.
            const bool in = hv % 10 < 3;
            const int gc = in ? 1 : 2;
            const int dep = (hv >> 8) % 20 < 12 ? 0 : (hv >> 8) % 20 < 17 ? 1 : 2;
            const std::string &tar = days[(hv >> 16) % days.size()];
            const char *car = in ? (hv >> 24) % 2 ? "320 0001" : "320 0003" : "120 0001";
            const qint64 ref = firstVoucher + v;
            double total = 0;
            const qint64 lines = std::min(perVoucher, nMoves - v * perVoucher);
            for (qint64 l = 0; l < lines; ++l) {
                // Keyed by the global line number; the product is h % nProducts, so some products
                // get many movements and some none.
                const quint64 h = mix(quint64(v * perVoucher + l) * 0x3BULL + 11);
                const qint64 i = qint64(h % quint64(nProducts));
                const ProductInfo p = product(i);
                // Pieces: 6..120 in, 1..5 out; weighed products in kilograms with three decimals:
                // 5.000..24.999 in, 0.200..2.499 out.
                double qty = in ? double(6 + (h >> 32) % 115) : double(1 + (h >> 32) % 5);
                if (p.weighed) {
                    qty = in ? double(5000 + (h >> 40) % 20000) / 1000.0
                             : double(200 + (h >> 40) % 2300) / 1000.0;
                }
                const double price = in ? p.purchase : p.sale;
                const double tutar = money(qty * price);
                const double rate = p.kdvNo == 1 ? 1 : p.kdvNo == 2 ? 10 : 20;
                total += tutar;
                // The twenty placeholders are bound 1..20 in the INSERT's column order;
                // STKHARKAYONC and STKHARKAYNAK are literals in the SQL.
                har.text(1, tar).integer(2, ref).integer(3, in ? 1 : 11).integer(4, gc).text(5, car);
                har.text(6, kDepots[dep]).text(7, p.kod).text(8, p.cinsi).text(9, p.birim).num(10, qty);
                har.num(11, price).num(12, tutar).num(13, rate).num(14, tutar).num(15, tutar).integer(16,
                                                                                                      l + 1);
                har.num(17, tutar).num(18, price).num(19, price).num(20, tutar).run();
                moves.push_back(
                    {qint32(i), quint8(dep), quint8(gc), quint16((hv >> 16) % days.size()), float(qty)});
                // Sales subtract, so a balance can go negative.
                depot[size_t(i) * 3 + size_t(dep)] += in ? qty : -qty;
                touched[size_t(i) * 3 + size_t(dep)] = 1;
            }
            // A-<ref> for purchases, PER-<ref> for sales; all four voucher totals take the rounded
            // sum of the lines.
            const std::string evrak = (in ? "A-" : "PER-") + std::to_string(ref);
            fis.text(1, tar).integer(2, ref).integer(3, in ? 2 : 3).integer(4, gc).text(5, car);
            fis.text(6, kDepots[dep]).text(7, evrak).text(8, tar).num(9, money(total)).num(10, money(total));
            fis.num(11, money(total)).num(12, money(total)).run();
        }
    }
    exec(db, "COMMIT");
    step("stock vouchers and movements");

    // ---- products, barcodes, prices
    exec(db, "BEGIN");
    {
        Stmt kart(db,
                  "INSERT INTO STKKART (STKKOD,STKCINSI,STKBIRIM,STKGRPKOD,STKGENKDVNO,STKOZKOD1,STKOZKOD2,"
                  "STKBAKIYE) VALUES (?,?,?,?,?,?,?,?)");
        Stmt bar(
            db, "INSERT INTO STKBARKOD (STKBARKOD,STKBARSTKKOD,STKBARFIYTIP,STKBARKATSAYI) VALUES (?,?,2,?)");
        Stmt fiy(db,
                 "INSERT INTO STKFIYAT (STKFIYSTKKOD,STKFIYITEMNO,STKFIYNO,STKFIYTUTAR) VALUES (?,?,?,?)");
        for (qint64 i = 0; i < nProducts; ++i) {
            const ProductInfo p = product(i);
            // Stock over the three depots, rounded to three decimals for STKBAKIYE.
            const double bakiye = depot[size_t(i) * 3] + depot[size_t(i) * 3 + 1] + depot[size_t(i) * 3 + 2];
            kart.text(1, p.kod).text(2, p.cinsi).text(3, p.birim).text(4, p.grup).integer(5, p.kdvNo);
            kart.text(6, p.grup).text(7, p.depart).num(8, std::round(bakiye * 1000.0) / 1000.0).run();
            if (p.weighed) {
                bar.text(1, p.kod).text(2, p.kod).num(3, 1).run();
            } else {
                // The three ean13 inputs lie in separate ranges (i, nProducts + i, 2 × nProducts +
                // i), so main, second (i % 10 == 3) and case barcodes never repeat one another.
                bar.text(1, ean13(i)).text(2, p.kod).num(3, 1).run();
                if (i % 10 == 3) {
                    bar.text(1, ean13(nProducts + i)).text(2, p.kod).num(3, 1).run();
                }
                // The shop's own labels ("29" + 10 digits) on products added last:
                // a broad barcode start whose products lie at the end of the code order.
                if (i >= nProducts - nProducts / 20 && i % 2 == 0) {
                    // With 1 000 000 products this covers the even indexes from 950000 up: 25 000
                    // labels such as "290000950000".
                    bar.text(1, "29" + pad(i, 10)).text(2, p.kod).num(3, 1).run();
                }
                // One product in 50 gets a case barcode: factor 12 when i % 100 == 11, 24 when i %
                // 100 == 61.
                if (i % 50 == 11) {
                    bar.text(1, ean13(2 * nProducts + i))
                        .text(2, p.kod)
                        .num(3, i % 100 == 11 ? 12 : 24)
                        .run();
                }
            }
            // Items 1..4, each with STKFIYNO equal to the item: purchase, sale, and the sale less
            // 5 % and 10 %.
            const double prices[4] = {p.purchase, p.sale, money(p.sale * 0.95), money(p.sale * 0.90)};
            for (int item = 1; item <= 4; ++item) {
                fiy.text(1, p.kod).integer(2, item).integer(3, item).num(4, prices[item - 1]).run();
            }
        }
    }
    exec(db, "COMMIT");
    step("products, barcodes and prices");

    // ---- balances per warehouse and per month
    exec(db, "BEGIN");
    {
        Stmt dep(db, "INSERT INTO DEPSTKKART (DEPSTKSTKKOD,DEPSTKDEPOKOD,DEPSTKBAKIYE,DEPSTKCALFLAG) VALUES "
                     "(?,?,?,1)");
        for (qint64 i = 0; i < nProducts; ++i) {
            for (int d = 0; d < 3; ++d) {
                // Rows only for pairs that had movements; a pair whose ins and outs cancel still
                // gets a row of 0.
                if (touched[size_t(i) * 3 + size_t(d)]) {
                    dep.text(1, product(i).kod).text(2, kDepots[d]);
                    dep.num(3, std::round(depot[size_t(i) * 3 + size_t(d)] * 1000.0) / 1000.0).run();
                }
            }
        }
        // Month (1..12) of each day index, looked up per movement instead of parsing dates.
        std::vector<int> month(days.size());
        for (size_t d = 0; d < days.size(); ++d) {
            month[d] = QDate(2026, 1, 1).addDays(qint64(d)).month();
        }
        // Product in bits 8 and up, month in bits 2..5, depot in bits 0..1, so sorting groups by
        // product, then month, then depot; e.g. product 5, month 3, depot 1 → 1280 | 12 | 1 =
        // 1293.
        auto key = [&](const Move &m) {
            return (quint64(quint32(m.product)) << 8) | (quint64(month[m.day]) << 2) | m.depot;
        };
        std::sort(moves.begin(), moves.end(), [&](const Move &a, const Move &b) { return key(a) < key(b); });
        Stmt miz(db, "INSERT INTO STKMIZDEGER (STKKOD,STKYIL,STKAY,STKRAKTIP,STKDEPO,STKBORC,STKALACAK) "
                     "VALUES (?,2026,?,1,?,?,?)");
        // Each run of equal keys becomes one STKMIZDEGER row: sales summed into STKBORC, purchases
        // into STKALACAK.
        for (size_t a = 0; a < moves.size();) {
            size_t b = a;
            double out = 0, in = 0;
            while (b < moves.size() && key(moves[b]) == key(moves[a])) {
                (moves[b].gc == 2 ? out : in) += double(moves[b].qty);
                ++b;
            }
            miz.text(1, product(moves[a].product).kod)
                .integer(2, month[moves[a].day])
                .text(3, kDepots[moves[a].depot]);
            miz.num(4, std::round(out * 1000.0) / 1000.0).num(5, std::round(in * 1000.0) / 1000.0).run();
            a = b;
        }
        // The movement list is done with; shrink_to_fit releases its memory before the index
        // build.
        moves.clear();
        moves.shrink_to_fit();
        // Ensures the third depot has a DEPO row; INSERT OR IGNORE leaves an existing row alone.
        Stmt depo(db, "INSERT OR IGNORE INTO DEPO (DEPKOD,DEPADI) VALUES (?,?)");
        depo.text(1, kDepots[2]).text(2, "DIŞ DEPO").run();
        // Sets the HARREFNO row of module '1' past the bulk vouchers, so later postings number
        // from there.
        exec(db,
             "UPDATE HARREFNO SET HARREFDEGER=(SELECT MAX(STKFISREFNO)+1 FROM STKFIS) WHERE HARREFMODUL='1'");
    }
    exec(db, "COMMIT");
    step("warehouse and monthly balances");

    // Second run of the schema script, now over the loaded data: it rebuilds the dropped indexes
    // and the stock balance table.
    if (!zdb::createErpSchema(qdb, QLatin1String(kMaster), &err)) {
        die(err);
    }
    step("indexes and stock balance");
    // Gathers planner statistics so queries on the large tables are planned from their real sizes.
    exec(db, "ANALYZE");
    step("ANALYZE");

    std::fprintf(stderr, "products %lld, barcodes %lld, stock movements %lld, stock vouchers %lld\n",
                 scalar(db, "SELECT COUNT(*) FROM STKKART"), scalar(db, "SELECT COUNT(*) FROM STKBARKOD"),
                 scalar(db, "SELECT COUNT(*) FROM STKHAR"), scalar(db, "SELECT COUNT(*) FROM STKFIS"));
    // The handle is released before removeDatabase, which otherwise warns of a connection still in
    // use; addSalesHistory then opens the files afresh.
    qdb.close();
    qdb = QSqlDatabase();
    QSqlDatabase::removeDatabase(QStringLiteral("gen"));
    addSalesHistory(companyFile, masterFile, nReceipts);
    // Size in MiB, of the company file only.
    std::fprintf(stderr, "%s: %.0f MB\n", qPrintable(companyFile), QFileInfo(companyFile).size() / 1048576.0);
    step("done");
    return 0;
}
