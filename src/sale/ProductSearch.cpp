#include "ProductSearch.h"
#include "Database.h"

#include <algorithm>

// How a search finds its rows on the embedded database.
//
// The list statements below are the ERP's own: one OR over barcode, code and name
// within the department, ordered by code, at most 25 rows. SQLite has no statistics
// to plan the OR: it walks the department in code order and tests every product, a
// quarter of a second per keystroke on a catalogue of a million products when few of
// them match. So on SQLite a search runs in two steps:
//
// 1. candidateCodes() finds, for each condition of the OR on its own, the first 25
//    products of the department by code:
//    - code: the code index is in list order, so each upper/lower-case form of the
//      typed start is one range of the department's code index, read in order (or,
//      for a rare start, the few matches are read through the case-insensitive index);
//    - name, special code, barcode: their case-insensitive indexes are not in list
//      order. A bounded count over the index tells how many products match in the
//      whole catalogue. Few: read them all through the index and take the first 25
//      by code. Many: walk the department in code order, which stops at the 25th
//      match, but only as long as the walk stays cheaper than reading every match
//      through the index (matches may cluster at the end of the code order: weighed
//      products "27..." behind the "1..." codes).
//    Unary + keeps the planner off an index a step must not use.
// 2. The list statement runs as it stands, limited to those products (the dialect
//    writes its right join as a left join from the product side, so SQLite starts
//    from them).
//
// The result is exactly the statement's own: a product among the first 25 matches of
// the OR is among the first 25 of each condition it satisfies. SQL Server plans the
// statement well by itself and gets it unchanged.

namespace ProductSearch {
namespace {
using zdb::Database;

// Case forms of at most this many letters are read as ranges; longer starts are
// cut here and the LIKE filters the rest.
constexpr int kMaxCaseLetters = 6;

// Field lists of the list statements; the warehouse is bound twice as :pDepo1, :pDepo2.
// clang-format off
const QString kFieldsHead = QStringLiteral(
    "STKBARKOD AS Barkod,STKKOD as Kod,STKCINSI as Aciklama,STKBIRIM as Birim,"
    "(select ISNULL(SUM(STKHARMIKTAR),0) from STKHAR WHERE STKHARSTKKOD=STOK.STKKOD AND "
    "STKHARANADEPO=:pDepo1 AND STKHARGCFLAG=1)-(select ISNULL(SUM(STKHARMIKTAR),0) from STKHAR WHERE "
    "STKHARSTKKOD=STOK.STKKOD AND STKHARANADEPO=:pDepo2");
const QString kFieldsTailA = QStringLiteral(
    " AND STKHARGCFLAG=2)as Miktar,STKOZKOD1 as OzelKod,STKOZKOD2 as OzelKod2,STKOZKOD3 as "
    "OzelKod3,STKOZKOD4 as OzelKod4,STKOZKOD5 as OzelKod5,18.00 AS Kdv,(SELECT STKFIYTUTAR FROM STKFIYAT "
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

QStringList firstColumn(const QString &sql, const QVariantMap &params) {
    QSqlQuery q = Database::instance().exec(sql, params);
    QStringList out;
    while (q.next()) {
        out << q.value(0).toString();
    }
    return out;
}

// Number of index entries that start with the pattern, counted up to cap.
int boundedCount(const QString &table, const QString &column, const QString &like, int cap) {
    const QString sql =
        QStringLiteral("SELECT COUNT(*) FROM (SELECT 1 FROM %1 WHERE %2 LIKE :pAra ESCAPE '!' LIMIT %3)")
            .arg(table, column)
            .arg(cap);
    return Database::instance().scalar(sql, {{QStringLiteral("pAra"), like}}, 0).toInt();
}

// One condition of a search whose index does not follow the list's order (name,
// special code, barcode).
struct PrefixCondition {
    QString table, column; // the case-insensitive index that the bounded count reads
    // Through that index: the first products by code, all matches read and sorted.
    QString viaIndex;
    // On a product row of the department walk.
    QString onProduct;
    // Below this many matches in the whole catalogue the index is read at once.
    int fewMatches;
    // How many products the walk may visit per match it saves reading: reading one
    // match through the index costs about as much as walking walkRatio products
    // (measured on a catalogue of a million products).
    double walkRatio;
};

// The code index: below this many matching codes they are read at once.
constexpr int kFewCodes = 2000;
// Counting stops here: beyond it reading the index is slow anyway.
constexpr int kCountCap = 20000;
// The first stretch of the department walk, in products.
constexpr int kFirstStretch = 2000;

// The code of the product n places after `from` (inclusive) in the walk order, or an
// empty text when the walk ends before.
QString codeAfter(const QString &from, int n, const QVariantMap &dept) {
    QVariantMap p = dept;
    QStringList where;
    if (!dept.isEmpty()) {
        where << QStringLiteral("STKOZKOD2=:pDepart");
    }
    if (!from.isNull()) {
        where << QStringLiteral("STKKOD>=:pFrom");
        p.insert(QStringLiteral("pFrom"), from);
    }
    const QString sql =
        QStringLiteral("SELECT STKKOD FROM STKKART%1 ORDER BY STKKOD LIMIT 1 OFFSET %2")
            .arg(where.isEmpty() ? QString()
                                 : QStringLiteral(" WHERE ") + where.join(QStringLiteral(" AND ")))
            .arg(n);
    const QStringList r = firstColumn(sql, p);
    return r.isEmpty() ? QString() : r.first();
}

// The first 25 products (by code; of the department when dept binds :pDepart) that
// satisfy the condition. Walks the department in code order and stops at the 25th
// match, unless the walk grows costlier than reading every match through the index.
QStringList firstMatching(const PrefixCondition &c, const QString &like, const QVariantMap &dept) {
    QVariantMap p = dept;
    p.insert(QStringLiteral("pAra"), like);
    const QString viaIndex =
        c.viaIndex.arg(dept.isEmpty() ? QString() : QStringLiteral(" AND +STKOZKOD2=:pDepart")).arg(kMaxRows);
    const int matches = boundedCount(c.table, c.column, like, kCountCap);
    if (matches < c.fewMatches) {
        return firstColumn(viaIndex, p);
    }
    const qint64 walkLimit = qMax<qint64>(kFirstStretch, qint64(matches * c.walkRatio));
    QStringList out;
    QString from; // null: from the start
    qint64 walked = 0;
    qint64 stretch = kFirstStretch;
    for (;;) {
        const QString to = codeAfter(from, int(stretch), dept);
        QStringList where;
        QVariantMap pw = p;
        if (!dept.isEmpty()) {
            where << QStringLiteral("STKOZKOD2=:pDepart");
        }
        if (!from.isNull()) {
            where << QStringLiteral("STKKOD>=:pFrom");
            pw.insert(QStringLiteral("pFrom"), from);
        }
        if (!to.isNull()) {
            where << QStringLiteral("STKKOD<:pTo");
            pw.insert(QStringLiteral("pTo"), to);
        }
        where << c.onProduct;
        out += firstColumn(QStringLiteral("SELECT STKKOD FROM STKKART WHERE %1 ORDER BY STKKOD LIMIT %2")
                               .arg(where.join(QStringLiteral(" AND ")))
                               .arg(kMaxRows - out.size()),
                           pw);
        if (out.size() >= kMaxRows || to.isNull()) {
            return out;
        }
        walked += stretch;
        if (walked >= walkLimit) {
            return firstColumn(viaIndex, p);
        }
        from = to;
        stretch = qMin(stretch * 4, walkLimit - walked);
    }
}

const PrefixCondition &nameCondition() {
    static const PrefixCondition c{
        QStringLiteral("STKKART"),
        QStringLiteral("STKCINSI"),
        QStringLiteral(
            "SELECT STKKOD FROM STKKART WHERE STKCINSI LIKE :pAra ESCAPE '!'%1 ORDER BY +STKKOD LIMIT %2"),
        QStringLiteral("+STKCINSI LIKE :pAra ESCAPE '!'"),
        2000,
        8};
    return c;
}

const PrefixCondition &specialCodeCondition() {
    static const PrefixCondition c{
        QStringLiteral("STKKART"),
        QStringLiteral("STKOZKOD1"),
        QStringLiteral(
            "SELECT STKKOD FROM STKKART WHERE STKOZKOD1 LIKE :pAra ESCAPE '!'%1 ORDER BY +STKKOD LIMIT %2"),
        QStringLiteral("+STKOZKOD1 LIKE :pAra ESCAPE '!'"),
        2000,
        8};
    return c;
}

// The matching barcodes' product codes are collected through the barcode index; the
// products are then visited in code order only until the list is full.
const PrefixCondition &barcodeCondition() {
    static const PrefixCondition c{
        QStringLiteral("STKBARKOD"),
        QStringLiteral("STKBARKOD"),
        QStringLiteral(
            "SELECT STKKOD FROM STKKART WHERE STKKOD IN (SELECT STKBARSTKKOD FROM STKBARKOD WHERE STKBARKOD "
            "LIKE :pAra ESCAPE '!')%1 ORDER BY STKKOD LIMIT %2"),
        QStringLiteral(
            "EXISTS (SELECT 1 FROM STKBARKOD WHERE STKBARSTKKOD=STKKOD AND +STKBARKOD LIKE :pAra ESCAPE "
            "'!')"),
        5000,
        0.5};
    return c;
}

// The smallest text above every text that begins with s (empty when there is none).
QString successor(const QString &s) {
    if (s.isEmpty()) {
        return {};
    }
    const QChar last = s.back();
    if (last.isSurrogate() || last.unicode() == 0xFFFF) {
        return {};
    }
    QString out = s;
    out.back() = QChar(char16_t(last.unicode() + 1));
    return out;
}

// The upper/lower-case forms of the typed start (whose letters are upper case), in the
// order of SQLite's binary comparison. Non-ASCII letters compare case-sensitively in
// LIKE, so only a to z vary.
QStringList caseForms(const QString &upper) {
    QList<qsizetype> letters;
    qsizetype cut = upper.size();
    for (qsizetype i = 0; i < upper.size(); ++i) {
        const char16_t c = upper.at(i).unicode();
        if (c >= u'A' && c <= u'Z') {
            if (letters.size() == kMaxCaseLetters) {
                cut = i;
                break;
            }
            letters << i;
        }
    }
    const QString base = upper.left(cut);
    QStringList forms;
    for (int mask = 0; mask < (1 << letters.size()); ++mask) {
        QString f = base;
        for (int b = 0; b < letters.size(); ++b) {
            if (mask & (1 << b)) {
                f[letters.at(b)] = f.at(letters.at(b)).toLower();
            }
        }
        forms << f;
    }
    std::sort(forms.begin(), forms.end(),
              [](const QString &a, const QString &b) { return a.toUtf8() < b.toUtf8(); });
    return forms;
}

// The department's first products whose code starts with the typed start.
QStringList firstByCode(const QString &upper, const QString &like, const QString &depart) {
    const QVariantMap p{{QStringLiteral("pAra"), like}, {QStringLiteral("pDepart"), depart}};
    const QStringList forms = caseForms(upper);
    const bool ranges =
        std::all_of(forms.cbegin(), forms.cend(), [](const QString &f) { return !successor(f).isEmpty(); });
    if (!ranges ||
        boundedCount(QStringLiteral("STKKART"), QStringLiteral("STKKOD"), like, kFewCodes) < kFewCodes) {
        return firstColumn(QStringLiteral("SELECT STKKOD FROM STKKART WHERE STKKOD LIKE :pAra ESCAPE '!' AND "
                                          "+STKOZKOD2=:pDepart ORDER BY +STKKOD LIMIT %1")
                               .arg(kMaxRows),
                           p);
    }
    // Every matching code begins with exactly one form, and the forms' ranges follow
    // one another in code order: read them in turn until the list is full.
    QStringList out;
    for (const QString &f : forms) {
        QVariantMap pr = p;
        pr.insert(QStringLiteral("pLo"), f);
        pr.insert(QStringLiteral("pHi"), successor(f));
        out += firstColumn(
            QStringLiteral("SELECT STKKOD FROM STKKART WHERE STKOZKOD2=:pDepart AND STKKOD>=:pLo AND "
                           "STKKOD<:pHi AND +STKKOD LIKE :pAra ESCAPE '!' ORDER BY STKKOD LIMIT %1")
                .arg(kMaxRows - out.size()),
            pr);
        if (out.size() >= kMaxRows) {
            break;
        }
    }
    return out;
}

void addNew(QStringList &to, const QStringList &from) {
    for (const QString &s : from) {
        if (!to.contains(s)) {
            to << s;
        }
    }
}
} // namespace

QString asciiUpper(const QString &text) {
    QString out = text;
    for (QChar &c : out) {
        if (c.unicode() >= u'a' && c.unicode() <= u'z') {
            c = QChar(char16_t(c.unicode() - (u'a' - u'A')));
        }
    }
    return out;
}

QString likePrefix(const QString &text) {
    QString out;
    out.reserve(text.size() + 4);
    for (const QChar c : text) {
        if (c == QLatin1Char('!') || c == QLatin1Char('%') || c == QLatin1Char('_') ||
            c == QLatin1Char('[')) {
            out += QLatin1Char('!');
        }
        out += c;
    }
    return out + QLatin1Char('%');
}

QString listSql(Box box, bool emptyBox, int codeCount) {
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
    const QString head = QStringLiteral("select TOP 25 ") + kFieldsHead;
    if (box == Box::Genel) {
        if (emptyBox) {
            return head + kFieldsTailA + QStringLiteral("  WHERE STKOZKOD2=:pDepart") + limit +
                   QStringLiteral(" order by STKKOD");
        }
        return head + kFieldsTailA +
               QStringLiteral(
                   " Where (STKBARKOD Like :pAra1 ESCAPE '!' OR STKKOD Like :pAra2 ESCAPE '!' OR STKCINSI "
                   "Like :pAra3 ESCAPE '!') and  STKOZKOD2=:pDepart") +
               limit + QStringLiteral(" ORDER BY STKKOD");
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
            p.insert(QStringLiteral("pAra3"), like);
        }
    }
    for (int i = 0; i < codes.size(); ++i) {
        p.insert(QStringLiteral("pK%1").arg(i), codes.at(i));
    }
    return p;
}

QStringList candidateCodes(const Request &r) {
    const QString depart = notNull(r.depart);
    if (r.text.isEmpty()) {
        return firstColumn(
            QStringLiteral("SELECT STKKOD FROM STKKART WHERE STKOZKOD2=:pDepart ORDER BY STKKOD LIMIT %1")
                .arg(kMaxRows),
            {{QStringLiteral("pDepart"), depart}});
    }
    const QString upper = asciiUpper(r.text);
    const QString like = likePrefix(upper);
    const QVariantMap dept{{QStringLiteral("pDepart"), depart}};
    switch (r.box) {
    case Box::Genel: {
        QStringList out = firstByCode(upper, like, depart);
        addNew(out, firstMatching(nameCondition(), like, dept));
        addNew(out, firstMatching(barcodeCondition(), like, dept));
        return out;
    }
    case Box::OzelKod:
        return firstMatching(specialCodeCondition(), like, dept);
    case Box::Barkod:
        return firstMatching(barcodeCondition(), like, {});
    }
    return {};
}

QSqlQuery run(const Request &r) {
    const bool emptyBox = r.text.isEmpty();
    if (!embedded()) {
        return Database::instance().exec(listSql(r.box, emptyBox), listParams(r));
    }
    const QStringList codes = candidateCodes(r);
    return Database::instance().exec(listSql(r.box, emptyBox, int(codes.size())), listParams(r, codes));
}

void deleteProduct(const QString &kod) {
    const QVariantMap p{{QStringLiteral("pKOD"), notNull(kod)}};
    Database &db = Database::instance();
    db.exec(QStringLiteral("DELETE FROM STKKART WHERE STKKOD=:pKOD "), p);
    db.exec(QStringLiteral("DELETE FROM STKBARKOD WHERE STKBARSTKKOD=:pKOD "), p);
    db.exec(QStringLiteral("DELETE FROM STKFIYAT WHERE STKFIYSTKKOD=:pKOD "), p);
}
} // namespace ProductSearch
