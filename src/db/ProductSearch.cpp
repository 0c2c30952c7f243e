#include "ProductSearch.h"
#include "Database.h"
#include "LikePattern.h"
#include "ProductCandidates.h"
#include "ProductLookup.h"
#include "TurkishText.h"

#include <algorithm>

// How a search finds its rows on the embedded database.
//
// The list statements below are the ERP's own: one OR over barcode, code and name
// within the department, ordered by code, at most 25 rows; the general box looks for
// each typed word inside the name (STKCINSI LIKE '%word%' for every word), where the
// ERP looked for the name's start. SQLite has no statistics to plan the OR: it walks
// the department in code order and tests every product, a quarter of a second per
// keystroke on a catalogue of a million products when few of them match. So on
// SQLite a search runs in two steps:
//
// 1. candidateCodes() finds, for each condition of the OR on its own, the first 25
//    products (of the department) by code (zdb::firstProducts, and for the words inside
//    names zdb::firstProductsNamed through the till's name index);
// 2. the list statement runs as it stands, limited to those products (the dialect
//    writes its right join as a left join from the product side, so SQLite starts
//    from them).
//
// The result is exactly the statement's own: a product among the first 25 matches of
// the OR is among the first 25 of each condition it satisfies. SQL Server gets the
// statement unchanged: its LIKE '%word%' under the database's Turkish collation reads
// the department in code order and stops at the 25th row.

namespace ProductSearch {
namespace {
using zdb::Database;

// Field lists of the list statements; the warehouse is bound twice as :pDepo1, :pDepo2.
// clang-format off
const QString kFieldsHead = QStringLiteral(
    "STKBARKOD AS Barkod,STKKOD as Kod,STKCINSI as Aciklama,STKBIRIM as Birim,"
    "(select ISNULL(SUM(STKHARMIKTAR),0) from STKHAR WHERE STKHARSTKKOD=STOK.STKKOD AND "
    "STKHARANADEPO=:pDepo1 AND STKHARGCFLAG=1)-(select ISNULL(SUM(STKHARMIKTAR),0) from STKHAR WHERE "
    "STKHARSTKKOD=STOK.STKKOD AND STKHARANADEPO=:pDepo2");
const QString kFieldsTailA = QStringLiteral(
    " AND STKHARGCFLAG=2)as Miktar,STKOZKOD1 as OzelKod,STKOZKOD2 as OzelKod2,STKOZKOD3 as "
    "OzelKod3,STKOZKOD4 as OzelKod4,STKOZKOD5 as OzelKod5,(SELECT TOP 1 KDVKISORAN FROM "
    "VIRIZ_ODOZIZE8.dbo.KDVKISIM WHERE STOK.STKGENKDVNO=KDVKISNO) AS Kdv,(SELECT STKFIYTUTAR FROM STKFIYAT "
    "WHERE TEZMA.STKBARSTKKOD=STKFIYSTKKOD AND STKFIYNO=TEZMA.STKBARFIYTIP)AS Fiyat1,(SELECT STKFIYTUTAR "
    "FROM STKFIYAT WHERE TEZMA.STKBARSTKKOD=STKFIYSTKKOD AND STKFIYITEMNO=2)AS Fiyat2,(SELECT "
    "STKFIYTUTAR FROM STKFIYAT WHERE TEZMA.STKBARSTKKOD=STKFIYSTKKOD AND STKFIYITEMNO=1)AS "
    "Fiyat3,(SELECT STKFIYTUTAR FROM STKFIYAT WHERE TEZMA.STKBARSTKKOD=STKFIYSTKKOD AND "
    "STKFIYITEMNO=4)AS Fiyat4 FROM STKBARKOD AS TEZMA RIGHT JOIN STKKART as STOK ON STKKOD=STKBARSTKKOD ");
const QString kFieldsTailB = QStringLiteral(
    " AND STKHARGCFLAG=2)as Miktar,STKOZKOD1 as OzelKod,STKOZKOD2 as OzelKod2,STKOZKOD3 as "
    "OzelKod3,STKOZKOD4 as OzelKod4,STKOZKOD5 as OzelKod5,(SELECT TOP 1 KDVKISORAN FROM "
    "VIRIZ_ODOZIZE8.dbo.KDVKISIM WHERE STOK.STKGENKDVNO=KDVKISNO) AS Kdv,(SELECT STKFIYTUTAR FROM "
    "STKFIYAT WHERE TEZMA.STKBARSTKKOD=STKFIYSTKKOD AND STKFIYITEMNO=1)AS Fiyat1,(SELECT STKFIYTUTAR "
    "FROM STKFIYAT WHERE TEZMA.STKBARSTKKOD=STKFIYSTKKOD AND STKFIYITEMNO=2)AS Fiyat2,(SELECT "
    "STKFIYTUTAR FROM STKFIYAT WHERE TEZMA.STKBARSTKKOD=STKFIYSTKKOD AND STKFIYITEMNO=3)AS "
    "Fiyat3,(SELECT STKFIYTUTAR FROM STKFIYAT WHERE TEZMA.STKBARSTKKOD=STKFIYSTKKOD AND "
    "STKFIYITEMNO=4)AS Fiyat4 FROM STKBARKOD AS TEZMA RIGHT JOIN STKKART as STOK ON STKKOD=STKBARSTKKOD ");
// clang-format on

bool embedded() {
    return Database::instance().dialect().engine() == zdb::Engine::SQLite;
}

// Empty text is bound as '' (a null would compare with nothing).
QString notNull(const QString &s) {
    return s.isNull() ? QStringLiteral("") : s;
}

void addNew(QStringList &to, const QStringList &from) {
    for (const QString &s : from) {
        if (!to.contains(s)) {
            to << s;
        }
    }
}
} // namespace

QStringList nameWords(const QString &text) {
    return zdb::tr::words(text);
}

QString listSql(const Request &r, int codeCount) {
    return listSql(r.box, r.text.isEmpty(), codeCount, int(nameWords(r.text).size()));
}

QString listSql(Box box, bool emptyBox, int codeCount, int wordCount) {
    QString limit;
    if (codeCount == 0) {
        limit = QStringLiteral(" AND 1=0");
    } else if (codeCount > 0) {
        QStringList names;
        for (int i = 0; i < codeCount; ++i) {
            names << QStringLiteral(":pK%1").arg(i);
        }
        limit = QStringLiteral(" AND STOK.STKKOD IN (") + names.join(QLatin1Char(',')) + QLatin1Char(')');
    }
    const QString head = QStringLiteral("select TOP 25 ") +
                         (embedded() ? zdb::withStockBalanceTable(kFieldsHead) : kFieldsHead);
    if (box == Box::Genel) {
        if (emptyBox) {
            return head + kFieldsTailA + QStringLiteral("  WHERE STKOZKOD2=:pDepart") + limit +
                   QStringLiteral(" order by STKKOD");
        }
        QStringList inName;
        for (int i = 0; i < wordCount; ++i) {
            inName << QStringLiteral("STKCINSI Like :pAd%1 ESCAPE '!'").arg(i);
        }
        if (inName.isEmpty()) {
            inName << QStringLiteral("1=0"); // white space only: no word to look for
        }
        return head + kFieldsTailA +
               QStringLiteral(
                   " Where (STKBARKOD Like :pAra1 ESCAPE '!' OR STKKOD Like :pAra2 ESCAPE '!' OR (") +
               inName.join(QStringLiteral(" AND ")) + QStringLiteral(")) and  STKOZKOD2=:pDepart") + limit +
               QStringLiteral(" ORDER BY STKKOD");
    }
    if (emptyBox) {
        return head + kFieldsTailB + QStringLiteral("  WHERE STKOZKOD2=:pDepart") + limit +
               QStringLiteral(" order by STKKOD");
    }
    if (box == Box::OzelKod) {
        return head + kFieldsTailB +
               QStringLiteral(" Where STKOZKOD1 Like :pAra1 ESCAPE '!'  and  STKOZKOD2=:pDepart") + limit +
               QStringLiteral("  ORDER BY STKKOD");
    }
    return head + kFieldsTailB + QStringLiteral(" Where STKBARKOD Like :pAra1 ESCAPE '!'") + limit +
           QStringLiteral("   ORDER BY STKKOD");
}

QVariantMap listParams(const Request &r, const QStringList &codes) {
    QVariantMap p{{QStringLiteral("pDepo1"), notNull(r.depo)}, {QStringLiteral("pDepo2"), notNull(r.depo)}};
    const bool emptyBox = r.text.isEmpty();
    if (emptyBox || r.box != Box::Barkod) {
        p.insert(QStringLiteral("pDepart"), notNull(r.depart));
    }
    if (!emptyBox) {
        const QString like = likePrefix(asciiUpper(r.text));
        p.insert(QStringLiteral("pAra1"), like);
        if (r.box == Box::Genel) {
            p.insert(QStringLiteral("pAra2"), like);
            const QStringList words = nameWords(r.text);
            for (qsizetype i = 0; i < words.size(); ++i) {
                p.insert(QStringLiteral("pAd%1").arg(i), zdb::likeContains(words.at(i)));
            }
        }
    }
    for (int i = 0; i < codes.size(); ++i) {
        p.insert(QStringLiteral("pK%1").arg(i), codes.at(i));
    }
    return p;
}

QStringList candidateCodes(const Request &r) {
    using zdb::PrefixField;
    const QString depart = notNull(r.depart);
    if (r.text.isEmpty()) {
        QSqlQuery q = Database::instance().exec(
            QStringLiteral("SELECT STKKOD FROM STKKART WHERE STKOZKOD2=:pDepart ORDER BY STKKOD LIMIT %1")
                .arg(kMaxRows),
            {{QStringLiteral("pDepart"), depart}});
        QStringList out;
        while (q.next()) {
            out << q.value(0).toString();
        }
        return out;
    }
    const QString like = likePrefix(asciiUpper(r.text));
    switch (r.box) {
    case Box::Genel: {
        QStringList out = zdb::firstProducts(PrefixField::Kod, like, depart, kMaxRows);
        addNew(out, zdb::firstProductsNamed(nameWords(r.text), depart, kMaxRows));
        addNew(out, zdb::firstProducts(PrefixField::Barkod, like, depart, kMaxRows));
        return out;
    }
    case Box::OzelKod:
        return zdb::firstProducts(PrefixField::OzelKod1, like, depart, kMaxRows);
    case Box::Barkod:
        return zdb::firstProducts(PrefixField::Barkod, like, std::nullopt, kMaxRows);
    }
    return {};
}

QSqlQuery run(const Request &r) {
    if (!embedded()) {
        return Database::instance().exec(listSql(r), listParams(r));
    }
    QStringList codes = candidateCodes(r);
    if (codes.isEmpty()) {
        return Database::instance().exec(listSql(r, 0), listParams(r));
    }
    // Always the same number of placeholders (repeating the last code), so that each
    // box has one prepared statement.
    constexpr int kSlots = 3 * kMaxRows;
    while (codes.size() < kSlots) {
        codes << codes.last();
    }
    return Database::instance().exec(listSql(r, int(codes.size())), listParams(r, codes));
}

void deleteProduct(const QString &kod) {
    const QVariantMap p{{QStringLiteral("pKOD"), notNull(kod)}};
    Database &db = Database::instance();
    // All three or none: a failure halfway would leave barcodes or prices of a card that
    // is gone, which a new card under the same code would take over.
    zdb::Transaction tx(zdb::Transaction::Write);
    db.exec(QStringLiteral("DELETE FROM STKKART WHERE STKKOD=:pKOD "), p);
    db.exec(QStringLiteral("DELETE FROM STKBARKOD WHERE STKBARSTKKOD=:pKOD "), p);
    db.exec(QStringLiteral("DELETE FROM STKFIYAT WHERE STKFIYSTKKOD=:pKOD "), p);
    tx.commit();
}
} // namespace ProductSearch
