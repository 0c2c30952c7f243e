/*
 * Seeds a test shop database, builds a matching sample sale, and checks what posting wrote: single
 * rows against expected columns, whole-table dumps, file hashes, and two sets of SQL checks for
 * links and sums. Every helper goes through the one `zdb::Database` singleton, so after
 * `openThroughOdbc` or `reopenEmbedded` the later calls run on the new driver. The `openings()`
 * map is the only state shared between calls. `seedShop` and `seedEmptyShop` reset it,
 * `setOpeningBalance` adds to it, and `consistencyProblems` reads it as each card's totals before
 * posting. So seed first, set any extra openings after that, and check last.
 */
#include "postingfixture.h"
#include "Database.h"
#include "testdb.h"

#include <QCryptographicHash>
#include <QFile>
#include <QHash>
#include <QSqlError>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QTest>
#include <cmath>

namespace fixture {
namespace {
// Shorthand for the singleton; reconnecting it changes what every helper below queries.
zdb::Database &db() {
    return zdb::Database::instance();
}

// Card totals that were there before any posting; `consistencyProblems` adds the card's movements
// on top of these.
struct Opening {
    double borc = 0, alacak = 0, bakiye = 0;
};
// Function-local static, so it lives across test functions until a seed clears it. A code missing
// from it reads as all zeros.
QHash<QString, Opening> &openings() {
    static QHash<QString, Opening> o;
    return o;
}

void run(const QString &sql) {
    db().exec(sql);
}

void seedAccounts() {
    // The code '120 00010' begins with '120 0001', so a lookup that matched on that prefix would
    // find two cards.
    run(QStringLiteral("INSERT INTO CARKART (CARKOD,CARUNVAN) VALUES ('120 00010','YANLIŞ EŞLEŞME')"));
    // The retail card starts at debit 1000, credit 600 and balance 400 (1000 − 600). `seedShop`
    // records the same three numbers as the card's opening, and `retailCustomer` carries them too.
    run(QStringLiteral("INSERT INTO CARKART (CARKOD,CARUNVAN,CAROZKOD1,CARVERDAIRE,CARVERHESNO,CARBORCTOP,"
                       "CARALACAKTOP,CARBAKIYE,CARYETKILI3) VALUES ('120 0001','PERAKENDE SATIŞ','PERAKENDE',"
                       "'KADIKÖY','12345678901',1000,600,400,'PLS01')"));
    run(QStringLiteral("INSERT INTO ADRESLER (ADRKOD1,ADRITEMNO,ADRADRES1,ADRADRES2,ADRADRES3,ADRIL,ADRTEL1) "
                       "VALUES ('120 0001',1,'ÇARŞI MAH. 1','KAT 2','','İSTANBUL','0216 555 00 00')"));
    run(QStringLiteral("INSERT INTO CARKART (CARKOD,CARUNVAN) VALUES ('120 0002','AHMET YILMAZ')"));
}
} // namespace

// Each HARREFNO module counter starts at 1. Stock cards hold balances 10, 5 and 0. B2 has a month
// row for the current year and month, and only A1 has a warehouse row. Voucher headers already
// exist at reference numbers 499, 39 and 76.
void seedShop() {
    openings().clear();
    // Must match the CARKART values inserted by `seedAccounts`, or `consistencyProblems` reports
    // the retail card before anything is posted.
    openings().insert(QStringLiteral("120 0001"), {1000, 600, 400});
    run(QStringLiteral("INSERT INTO HARREFNO (HARREFMODUL,HARREFDEGER) VALUES ('1',1),('2',1),('3',1)"));
    run(QStringLiteral("INSERT INTO STKKART (STKKOD,STKCINSI,STKBIRIM,STKBAKIYE) VALUES "
                       "('A1','ÇAY 500 G','ADET',10),('B2','PEYNİR KG','KG',5),('C3','SU 1,5 LT','ADET',0)"));
    // YEAR and MONTH of GETDATE() put this row in the month that `threeLineSale` posts into, since
    // its date is today.
    run(QStringLiteral("INSERT INTO STKMIZDEGER (STKKOD,STKYIL,STKAY,STKRAKTIP,STKDEPO,STKBORC,STKALACAK) "
                       "VALUES ('B2',YEAR(GETDATE()),MONTH(GETDATE()),1,'Merkez Depo',1,2)"));
    run(QStringLiteral(
        "INSERT INTO DEPSTKKART (DEPSTKSTKKOD,DEPSTKDEPOKOD,DEPSTKBAKIYE,DEPSTKCALFLAG) VALUES "
        "('A1','Merkez Depo',10,0)"));
    run(QStringLiteral("INSERT INTO STKFIS (STKFISREFNO,STKFISTIPI) VALUES (499,1)"));
    run(QStringLiteral("INSERT INTO CARFIS (CARFISREFNO,CARFISTIPI) VALUES (39,1)"));
    run(QStringLiteral("INSERT INTO FATFIS (FATFISREFNO,FATFISTIPI) VALUES (76,3)"));
    seedAccounts();
}

// Six products P1..P6 with no balance, no month rows and no warehouse rows, plus the same
// accounts.
void seedEmptyShop() {
    openings().clear();
    run(QStringLiteral("INSERT INTO HARREFNO (HARREFMODUL,HARREFDEGER) VALUES ('1',1),('2',1),('3',1)"));
    for (int i = 1; i <= 6; ++i) {
        run(QStringLiteral("INSERT INTO STKKART (STKKOD,STKCINSI,STKBIRIM) VALUES ('P%1','ÜRÜN P%1','ADET')")
                .arg(i));
    }
    seedAccounts();
    // Zeroes every card, the retail card's 1000/600/400 included, so the empty openings map (all
    // zeros) agrees with the cards.
    run(QStringLiteral("UPDATE CARKART SET CARBORCTOP=0,CARALACAKTOP=0,CARBAKIYE=0"));
}

// Copies the seeded retail card field for field, the empty third address line included, so a
// posting built from it matches CARKART and ADRESLER.
zposting::Customer retailCustomer() {
    zposting::Customer c;
    c.kod = QStringLiteral("120 0001");
    c.unvan = QStringLiteral("PERAKENDE SATIŞ");
    c.adres1 = QStringLiteral("ÇARŞI MAH. 1");
    c.adres2 = QStringLiteral("KAT 2");
    c.adres3 = QStringLiteral("");
    c.sehir = QStringLiteral("İSTANBUL");
    c.vdairesi = QStringLiteral("KADIKÖY");
    c.vno = QStringLiteral("12345678901");
    c.borc = 1000;
    c.alacak = 600;
    c.bakiye = 400;
    return c;
}

// Three lines at VAT 18: 2 × 50 of A1, 1 × 125 of B2 with `isk` 4, and 3 × 10 of C3. Totals come
// from `zcore::toplamHesapla` over exactly these lines. The clock time is fixed and the date is
// today.
zposting::Receipt threeLineSale() {
    zposting::Receipt r = zposting::Receipt::sale(zposting::kPerakendeTipi);
    auto line = [](const char *kod, const char *cins, double q, const char *birim, double isk, double p) {
        zcore::SaleLine l;
        l.kod = QString::fromUtf8(kod);
        l.aciklama = QString::fromUtf8(cins);
        l.miktar = q;
        l.birim = QString::fromUtf8(birim);
        l.kdv = 18;
        l.isk = isk;
        l.fiyat = p;
        return l;
    };
    r.lines = {line("A1", "ÇAY 500 G", 2, "ADET", 0, 50), line("B2", "PEYNİR KG", 1, "KG", 4, 125),
               line("C3", "SU 1,5 LT", 3, "ADET", 0, 10)};
    r.totals = zcore::toplamHesapla(r.lines, true, {});
    r.customer = retailCustomer();
    r.depo = QStringLiteral("Merkez Depo");
    r.kasiyer = QStringLiteral("KASIYER1");
    r.aciklama = QStringLiteral("Öğle satışı");
    r.zaman = QDateTime(QDate::currentDate(), QTime(9, 5, 41));
    return r;
}

// Id columns that `compareRow` accepts without their being listed in the expected table.
static bool isHelperKey(const QString &column) {
    return column == QLatin1String("FATHARID") || column == QLatin1String("STKHARID") ||
           column == QLatin1String("CARHARID") || column == QLatin1String("KASHARID");
}

// Runs the query and expects exactly one row. It returns an empty string when every listed column
// matches and nothing else is there. Otherwise it returns one problem per line. A string
// expectation needs a string result with equal text. Any other expectation needs a non-string
// value within 1e-9 of it, so want 1 against a stored text '1' is reported.
QString compareRow(const QString &sql, const Expected &exp) {
    QSqlQuery q = db().exec(sql);
    if (!q.next()) {
        return QStringLiteral("no row: ") + sql;
    }
    const QSqlRecord r = q.record();
    QStringList problems;
    QSet<QString> named;
    for (const auto &[column, want] : exp) {
        named.insert(column);
        // An expected column that the query does not return is reported, and the loop goes on to
        // the other columns.
        const int i = r.indexOf(column);
        if (i < 0) {
            problems << column + QStringLiteral(": no such column");
            continue;
        }
        const QVariant got = q.value(i);
        bool same;
        if (want.typeId() == QMetaType::QString) {
            same = got.typeId() == QMetaType::QString && got.toString() == want.toString();
        } else {
            bool ok = false;
            const double g = got.toDouble(&ok);
            same = ok && got.typeId() != QMetaType::QString && std::abs(g - want.toDouble()) <= 1e-9;
        }
        if (!same) {
            problems << QStringLiteral("%1: got %2 (%3), want %4 (%5)")
                            .arg(column, got.toString(), QLatin1String(got.typeName()), want.toString(),
                                 QLatin1String(want.typeName()));
        }
    }
    // Every returned column must be named in the expected table, except the helper id columns.
    for (int i = 0; i < r.count(); ++i) {
        if (!named.contains(r.fieldName(i)) && !isHelperKey(r.fieldName(i))) {
            problems << r.fieldName(i) + QStringLiteral(": not in the expected table");
        }
    }
    // A second row means the query did not pin one record down.
    if (q.next()) {
        problems << QStringLiteral("more than one row");
    }
    return problems.join(QLatin1Char('\n'));
}

// Both read the single value that `scalar` returns, converted to a number.
double number(const QString &sql) {
    return db().scalar(sql).toDouble();
}
qint64 count(const QString &sql) {
    return db().scalar(sql).toLongLong();
}

// Writes each row as column=value cells joined by '|' and sorts the rows. The text then does not
// depend on row order, and two dumps can be compared as strings. Each table gets a header with its
// row count.
static QString dumpTables(const QStringList &tables) {
    QString out;
    for (const QString &t : tables) {
        QSqlQuery q = db().exec(QStringLiteral("SELECT * FROM ") + t);
        QStringList rows;
        while (q.next()) {
            QStringList cells;
            const QSqlRecord r = q.record();
            for (int i = 0; i < r.count(); ++i) {
                cells << r.fieldName(i) + QLatin1Char('=') + q.value(i).toString();
            }
            rows << cells.join(QLatin1Char('|'));
        }
        rows.sort();
        out += QStringLiteral("== %1 (%2)\n").arg(t).arg(rows.size()) + rows.join(QLatin1Char('\n')) +
               QLatin1Char('\n');
    }
    return out;
}

// Closes the singleton and registers an ODBC connection under the same name on the company file.
// SQLite has no YEAR, MONTH or GETDATE of its own, and the queries here call them, so the
// connection loads the extension whose path comes from the build as TSQL_FUNCTIONS. Returns false
// if opening or attaching fails; only an open failure is logged.
bool openThroughOdbc(const TestDb &t) {
    db().close();
    {
        QSqlDatabase odbc =
            QSqlDatabase::addDatabase(QStringLiteral("QODBC"), zdb::Database::connectionName());
        odbc.setDatabaseName(QStringLiteral("DRIVER={SQLite3};Database=%1;LoadExt=%2;Timeout=5000;")
                                 .arg(t.companyFile(), QStringLiteral(TSQL_FUNCTIONS)));
        if (!odbc.open()) {
            qWarning() << odbc.lastError().text();
            return false;
        }
        QSqlQuery attach(odbc);
        // Attaches the master file under the same schema name that `adoptConnection` is given
        // below.
        if (!attach.exec(QStringLiteral("ATTACH DATABASE '%1' AS \"VIRIZ_ODOZIZE8\"").arg(t.masterFile()))) {
            return false;
        }
    }
    // The block above has ended, so the local database handle and query are gone before the
    // singleton takes over the connection by name.
    db().adoptConnection(zdb::Engine::SQLite, QStringLiteral("VIRIZ_ODOZIZE8"));
    return db().isOpen();
}

// Back to the embedded driver on the same two files and schema name, so a test can post through
// ODBC and check through the embedded driver, or the other way round.
void reopenEmbedded(const TestDb &t) {
    db().close();
    zdb::openEmbeddedErp(zdb::Database::connectionName(), t.companyFile(), t.masterFile(),
                         QStringLiteral("VIRIZ_ODOZIZE8"), false);
    db().adoptConnection(zdb::Engine::SQLite, QStringLiteral("VIRIZ_ODOZIZE8"));
}

// Every table in `sqlite_master`, in name order, so the dump covers tables this fixture never
// names.
QString dumpDatabase() {
    QStringList tables;
    QSqlQuery q =
        db().exec(QStringLiteral("SELECT name FROM sqlite_master WHERE type='table' ORDER BY name"));
    while (q.next()) {
        tables << q.value(0).toString();
    }
    return dumpTables(tables);
}

QString dumpBalances() {
    return dumpTables({QStringLiteral("STKKART"), QStringLiteral("STKMIZDEGER"), QStringLiteral("DEPSTKKART"),
                       QStringLiteral("CARKART")});
}

// The TRUNCATE checkpoint moves write-ahead log pages into the main file first, so the hash covers
// committed data. An unreadable file gives an empty array.
QByteArray fileHash(const QString &file) {
    db().exec(QStringLiteral("PRAGMA wal_checkpoint(TRUNCATE)"));
    QFile f(file);
    if (!f.open(QIODevice::ReadOnly)) {
        return {};
    }
    return QCryptographicHash::hash(f.readAll(), QCryptographicHash::Sha256);
}

// Each query selects rows that break a rule; any row found becomes a problem, so an empty list
// means none. Reference numbers are unique, headers and vouchers point at each other, and stock
// movements match invoice lines in number. Each account voucher has exactly one movement. Stored
// balances equal their movements, with no opening amounts added.
QStringList integrityProblems() {
    QStringList p;
    auto rows = [&](const QString &what, const QString &sql) {
        QSqlQuery q = db().exec(sql);
        int shown = 0;
        // `next()` runs before the count, so each check reports at most five rows.
        while (q.next() && shown++ < 5) {
            QStringList cells;
            for (int i = 0; i < q.record().count(); ++i) {
                cells << q.value(i).toString();
            }
            p << what + QStringLiteral(": ") + cells.join(QLatin1Char(' '));
        }
    };
    for (const char *t : {"FATFIS", "STKFIS", "CARFIS"}) {
        rows(QStringLiteral("duplicate %1 number").arg(QLatin1String(t)),
             QStringLiteral("SELECT %1REFNO FROM %1 GROUP BY %1REFNO HAVING COUNT(*)>1")
                 .arg(QLatin1String(t)));
    }
    rows(QStringLiteral("header without lines"),
         QStringLiteral("SELECT FATFISREFNO FROM FATFIS WHERE NOT EXISTS (SELECT 1 FROM FATHAR WHERE "
                        "FATHARREFNO=FATFISREFNO)"));
    // Two checks in one: the invoice's stock voucher exists, and its movement count equals the
    // invoice's line count. Two lines with three movements are reported.
    rows(QStringLiteral("header without its stock voucher or movements"),
         QStringLiteral(
             "SELECT FATFISREFNO FROM FATFIS WHERE NOT EXISTS (SELECT 1 FROM STKFIS WHERE "
             "STKFISREFNO=FATFISSTKREFNO) OR (SELECT COUNT(*) FROM STKHAR WHERE "
             "STKHARREFNO=FATFISSTKREFNO)<>(SELECT COUNT(*) FROM FATHAR WHERE FATHARREFNO=FATFISREFNO)"));
    rows(QStringLiteral("header without its account voucher or movement"),
         QStringLiteral("SELECT FATFISREFNO FROM FATFIS WHERE NOT EXISTS (SELECT 1 FROM CARFIS WHERE "
                        "CARFISREFNO=FATFISCARREFNO) OR (SELECT COUNT(*) FROM CARHAR WHERE "
                        "CARHARREFNO=FATFISCARREFNO)<>1"));
    rows(
        QStringLiteral("lines without a header"),
        QStringLiteral("SELECT DISTINCT FATHARREFNO FROM FATHAR WHERE NOT EXISTS (SELECT 1 FROM FATFIS WHERE "
                       "FATFISREFNO=FATHARREFNO)"));
    rows(QStringLiteral("stock voucher without a header"),
         QStringLiteral("SELECT STKFISREFNO FROM STKFIS WHERE NOT EXISTS (SELECT 1 FROM FATFIS WHERE "
                        "FATFISSTKREFNO=STKFISREFNO)"));
    rows(
        QStringLiteral("stock movements without a voucher"),
        QStringLiteral("SELECT DISTINCT STKHARREFNO FROM STKHAR WHERE NOT EXISTS (SELECT 1 FROM STKFIS WHERE "
                       "STKFISREFNO=STKHARREFNO)"));
    rows(QStringLiteral("account voucher without a header"),
         QStringLiteral("SELECT CARFISREFNO FROM CARFIS WHERE NOT EXISTS (SELECT 1 FROM FATFIS WHERE "
                        "FATFISCARREFNO=CARFISREFNO)"));
    rows(QStringLiteral("account movement without a voucher"),
         QStringLiteral("SELECT CARHARREFNO FROM CARHAR WHERE NOT EXISTS (SELECT 1 FROM CARFIS WHERE "
                        "CARFISREFNO=CARHARREFNO)"));
    // Flag 1 adds a quantity and flag 2 takes it away; any other flag counts in neither. For
    // example, 5 in and 2 out require a balance of 3.
    const QString in = QStringLiteral("(CASE WHEN STKHARGCFLAG=1 THEN STKHARMIKTAR ELSE 0 END)");
    const QString out = QStringLiteral("(CASE WHEN STKHARGCFLAG=2 THEN STKHARMIKTAR ELSE 0 END)");
    rows(QStringLiteral("STKBAKIYE <> movements"),
         QStringLiteral(
             "SELECT STKKOD,STKBAKIYE FROM STKKART WHERE ABS(STKBAKIYE-(SELECT IFNULL(SUM(%1-%2),0) "
             "FROM STKHAR WHERE STKHARSTKKOD=STKKOD))>1e-6")
             .arg(in, out));
    rows(QStringLiteral("DEPSTKBAKIYE <> movements"),
         QStringLiteral("SELECT DEPSTKSTKKOD,DEPSTKDEPOKOD,DEPSTKBAKIYE FROM DEPSTKKART WHERE "
                        "ABS(DEPSTKBAKIYE-(SELECT IFNULL(SUM(%1-%2),0) FROM STKHAR WHERE "
                        "STKHARSTKKOD=DEPSTKSTKKOD AND STKHARANADEPO=DEPSTKDEPOKOD))>1e-6")
             .arg(in, out));
    // STKBORC is matched against the outgoing sum and STKALACAK against the incoming sum, per
    // stock, warehouse, year and month.
    rows(QStringLiteral("STKMIZDEGER <> movements"),
         QStringLiteral(
             "SELECT STKKOD,STKDEPO,STKBORC,STKALACAK FROM STKMIZDEGER M WHERE "
             "ABS(STKBORC-(SELECT IFNULL(SUM(%2),0) FROM STKHAR WHERE STKHARSTKKOD=M.STKKOD AND "
             "STKHARANADEPO=M.STKDEPO AND YEAR(STKHARTAR)=M.STKYIL AND MONTH(STKHARTAR)=M.STKAY))>1e-6 "
             "OR ABS(STKALACAK-(SELECT IFNULL(SUM(%1),0) FROM STKHAR WHERE STKHARSTKKOD=M.STKKOD AND "
             "STKHARANADEPO=M.STKDEPO AND YEAR(STKHARTAR)=M.STKYIL AND MONTH(STKHARTAR)=M.STKAY))>1e-6")
             .arg(in, out));
    // Only stock and warehouse are matched here; a row for another month still satisfies this
    // check.
    rows(QStringLiteral("movements without their month or warehouse row"),
         QStringLiteral(
             "SELECT STKHARSTKKOD,STKHARANADEPO FROM STKHAR WHERE NOT EXISTS (SELECT 1 FROM STKMIZDEGER "
             "WHERE STKKOD=STKHARSTKKOD AND STKDEPO=STKHARANADEPO) OR NOT EXISTS (SELECT 1 FROM "
             "DEPSTKKART WHERE DEPSTKSTKKOD=STKHARSTKKOD AND DEPSTKDEPOKOD=STKHARANADEPO)"));
    // Cards must equal their movements alone. A seeded opening such as 1000/600/400 is reported
    // here, unlike in `consistencyProblems`.
    rows(QStringLiteral("CARKART <> movements"),
         QStringLiteral("SELECT CARKOD,CARBORCTOP,CARALACAKTOP,CARBAKIYE FROM CARKART WHERE ABS(CARBORCTOP-(SELECT "
                        "IFNULL(SUM(CARHARTUTAR),0) FROM CARHAR WHERE CARHARCARKOD=CARKOD AND CARHARGCFLAG=1))>1e-6 "
                        "OR ABS(CARALACAKTOP-(SELECT IFNULL(SUM(CARHARTUTAR),0) FROM CARHAR WHERE "
                        "CARHARCARKOD=CARKOD AND CARHARGCFLAG=2))>1e-6 OR "
                        "ABS(CARBAKIYE-(CARBORCTOP-CARALACAKTOP))>1e-6"));
    return p;
}

// Overwrites any earlier entry for the code. Call it after seeding, because both seeds clear the
// map.
void setOpeningBalance(const QString &kod, double borc, double alacak, double bakiye) {
    openings().insert(kod, {borc, alacak, bakiye});
}

// Checks the amounts against each other, with a 0.001 tolerance. Headers are checked against their
// summed lines, stock vouchers against their movements, and account movements against invoice
// totals. Amounts may have at most two decimals. Cards must equal their opening plus their
// movements by side.
QStringList consistencyProblems() {
    QStringList p;
    auto rows = [&](const QString &what, const QString &sql) {
        QSqlQuery q = db().exec(sql);
        int shown = 0;
        while (q.next() && shown++ < 5) {
            QStringList cells;
            for (int i = 0; i < q.record().count(); ++i) {
                cells << q.value(i).toString();
            }
            p << what + QStringLiteral(": ") + cells.join(QLatin1Char(' '));
        }
    };
    // Headers against their lines.
    const QString lines = QStringLiteral(
        "(SELECT FATHARREFNO R,SUM(FATHARKDVTUTAR) KDV,SUM(FATHARKDVMATRAH) MAT,SUM(FATHARTOPLAMIND) IND "
        "FROM FATHAR GROUP BY FATHARREFNO) L");
    // The inner join skips headers with no lines; `integrityProblems` reports those.
    rows(QStringLiteral("invoice header VAT <> its lines"),
         QStringLiteral("SELECT FATFISREFNO,FATFISKDVTUTARI,L.KDV FROM FATFIS JOIN %1 ON L.R=FATFISREFNO "
                        "WHERE ABS(FATFISKDVTUTARI-L.KDV)>0.001")
             .arg(lines));
    rows(QStringLiteral("invoice header base <> its lines"),
         QStringLiteral("SELECT FATFISREFNO,FATFISKDVMATRAHI,L.MAT FROM FATFIS JOIN %1 ON L.R=FATFISREFNO "
                        "WHERE ABS(FATFISKDVMATRAHI-L.MAT)>0.001")
             .arg(lines));
    rows(QStringLiteral("invoice header total <> its lines"),
         QStringLiteral("SELECT FATFISREFNO,FATFISGENTOPLAM,L.MAT+L.KDV FROM FATFIS JOIN %1 ON L.R=FATFISREFNO "
                        "WHERE ABS(FATFISGENTOPLAM-(L.MAT+L.KDV))>0.001")
             .arg(lines));
    // Headers with no stock voucher (FATFISSTKREFNO 0) skip the discount check.
    rows(QStringLiteral("invoice header discount <> its lines"),
         QStringLiteral("SELECT FATFISREFNO,FATFISGENINDTOP,L.IND FROM FATFIS JOIN %1 ON L.R=FATFISREFNO "
                        "WHERE FATFISSTKREFNO<>0 AND ABS(FATFISGENINDTOP-L.IND)>0.001")
             .arg(lines));
    const QString moves = QStringLiteral(
        "(SELECT STKHARREFNO R,SUM(STKHARKDVTUTAR) KDV,SUM(STKHARKDVMATRAH) MAT,SUM(STKHARTOPLAMIND) IND "
        "FROM STKHAR GROUP BY STKHARREFNO) M");
    rows(QStringLiteral("stock voucher VAT, base, discount or total <> its movements"),
         QStringLiteral("SELECT STKFISREFNO,STKFISTOPKDV,M.KDV,STKFISTOPNTUT,M.MAT,STKFISTOPISK,M.IND,STKFISTOPKTUT "
                        "FROM STKFIS JOIN %1 ON M.R=STKFISREFNO WHERE ABS(STKFISTOPKDV-M.KDV)>0.001 OR "
                        "ABS(STKFISTOPNTUT-M.MAT)>0.001 OR ABS(STKFISTOPISK-M.IND)>0.001 OR "
                        "ABS(STKFISTOPKTUT-(M.MAT+M.KDV))>0.001")
             .arg(moves));
    // Headers with account voucher number 0 are not compared.
    rows(QStringLiteral("account movement total or VAT <> its invoice header"),
         QStringLiteral("SELECT FATFISREFNO,FATFISGENTOPLAM,CARHARTUTAR,FATFISKDVTUTARI,CARHARKDVTUTAR FROM FATFIS "
                        "JOIN CARHAR ON CARHARREFNO=FATFISCARREFNO WHERE FATFISCARREFNO<>0 AND "
                        "(ABS(FATFISGENTOPLAM-CARHARTUTAR)>0.001 OR ABS(FATFISKDVTUTARI-CARHARKDVTUTAR)>0.001)"));
    // The movement's side holds its amount and the other side must be zero. For example, a credit
    // movement of 100 needs CARFISALACAKTOP 100 and CARFISBORCTOP 0.
    rows(QStringLiteral("account voucher <> its movement"),
         QStringLiteral("SELECT CARFISREFNO,CARFISBORCTOP,CARFISALACAKTOP,CARHARTUTAR,CARHARGCFLAG FROM CARFIS JOIN "
                        "CARHAR ON CARHARREFNO=CARFISREFNO WHERE ABS(CASE WHEN CARHARGCFLAG=2 THEN "
                        "CARFISALACAKTOP ELSE CARFISBORCTOP END-CARHARTUTAR)>0.001 OR ABS(CASE WHEN "
                        "CARHARGCFLAG=2 THEN CARFISBORCTOP ELSE CARFISALACAKTOP END)>0.001"));
    // Two decimals at most.
    const struct {
        const char *table;
        QStringList columns;
    } amounts[] = {
        {"FATFIS",
         {"FATFISMALTOP", "FATFISGENINDTOP", "FATFISBRUTTOPLAM", "FATFISKDVMATRAHI", "FATFISKDVTUTARI",
          "FATFISARATOPLAM", "FATFISGENTOPLAM", "FATFISTOPOTUT"}},
        {"FATHAR",
         {"FATHARTUTAR", "FATHARISKYTUT1", "FATHARTOPLAMIND", "FATHARKDVMATRAH", "FATHARKDVTUTAR",
          "FATHARTOPLAMTUT", "FATHARNETTUTAR", "FATHARMALIYET", "FATHAROTVMATRAH"}},
        {"STKHAR",
         {"STKHARTUTAR", "STKHARISKYTUT1", "STKHARTOPLAMIND", "STKHARKDVMATRAH", "STKHARKDVTUTAR",
          "STKHARTOPLAMTUT", "STKHARNETTUTAR", "STKHARMALIYET", "STKHAROTVMATRAH"}},
        {"STKFIS",
         {"STKFISTOPBTUT", "STKFISTOPISK", "STKFISTOPNTUT", "STKFISTOPKDV", "STKFISTOPKTUT", "STKFISTOPOTUT"}},
        {"CARFIS", {"CARFISBORCTOP", "CARFISALACAKTOP"}},
        {"CARHAR", {"CARHARTUTAR", "CARHARKDVTUTAR"}},
        {"CARKART", {"CARBORCTOP", "CARALACAKTOP", "CARBAKIYE"}},
    };
    // Scaling by 100 leaves any third decimal as a fraction. 12.345 gives 1234.5 against a rounded
    // 1235 and is reported, while 12.34 stays within the 0.000001 allowance.
    for (const auto &a : amounts) {
        for (const QString &c : a.columns) {
            rows(QStringLiteral("%1.%2 has more than two decimals").arg(QLatin1String(a.table), c),
                 QStringLiteral("SELECT %1 FROM %2 WHERE ABS(%1*100-ROUND(%1*100))>0.000001")
                     .arg(c, QLatin1String(a.table)));
        }
    }
    // Account cards against their movements by side.
    QSqlQuery q = db().exec(QStringLiteral(
        "SELECT CARKOD,CARBORCTOP,CARALACAKTOP,CARBAKIYE,(SELECT IFNULL(SUM(CARHARTUTAR),0) FROM CARHAR WHERE "
        "CARHARCARKOD=CARKOD AND CARHARGCFLAG=1),(SELECT IFNULL(SUM(CARHARTUTAR),0) FROM CARHAR WHERE "
        "CARHARCARKOD=CARKOD AND CARHARGCFLAG=2),(SELECT COUNT(*) FROM CARHAR WHERE CARHARCARKOD=CARKOD AND "
        "CARHARGCFLAG NOT IN (1,2)) FROM CARKART ORDER BY CARKOD"));
    // Example: opening 1000/600/400 plus one debit movement of 200 must give 1200/600/600. A code
    // missing from the map reads as zero openings. A movement flagged neither 1 nor 2 is also
    // reported.
    while (q.next()) {
        const QString kod = q.value(0).toString();
        const Opening o = openings().value(kod);
        const double borc = q.value(1).toDouble(), alacak = q.value(2).toDouble(), bakiye = q.value(3).toDouble();
        const double debit = q.value(4).toDouble(), credit = q.value(5).toDouble();
        if (std::abs(borc - (o.borc + debit)) > 0.001 || std::abs(alacak - (o.alacak + credit)) > 0.001 ||
            std::abs(bakiye - (o.bakiye + debit - credit)) > 0.001 || q.value(6).toLongLong() != 0) {
            p << QStringLiteral("account %1: card %2/%3/%4, movements debit %5 credit %6 (opening %7/%8/%9)%10")
                     .arg(kod)
                     .arg(borc)
                     .arg(alacak)
                     .arg(bakiye)
                     .arg(debit)
                     .arg(credit)
                     .arg(o.borc)
                     .arg(o.alacak)
                     .arg(o.bakiye)
                     .arg(q.value(6).toLongLong() ? QStringLiteral(", a movement on no side") : QString());
        }
    }
    return p;
}

} // namespace fixture
