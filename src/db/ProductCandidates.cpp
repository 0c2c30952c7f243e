#include "ProductCandidates.h"
#include "Database.h"
#include "LikePattern.h"
#include "TurkishText.h"

#include <QSqlQuery>

#include <algorithm>
#include <functional>
#include <memory>
#include <mutex>
#include <unordered_map>

// How the first products of a condition are found.
//
// SQLite has no statistics to plan "the first n products by code whose name starts
// with X": it either walks the products in code order testing each, or reads every
// match through the name index and sorts. Either can read a large part of a catalogue
// of a million products. So the route is chosen per call:
//
// - a bounded count over the field's TRNOCASE index (within the department where an
//   index has the department in front) tells how many products match. Few: read them
//   all through that index and take the first n by code. Many: walk the products (of
//   the department) in code order, which stops at the n-th match, but only as long as
//   the walk stays cheaper than reading every match through the index (matches may
//   cluster at the end of the code order: weighed products "27..." behind "1...");
// - a code start: the code index is in list order, so each spelling of the start
//   (upper/lower case, i/İ, ı/I) is one range of the department's code index;
// - a barcode start of one or two characters: the index on those characters + product
//   code lists the products in code order directly; within a department the two code
//   orders (department, barcode start) are merged by seeking one into the other.
// - words inside names: the name index gives each word's products of the department in
//   code order (ZADORUVO_STKKELIME) for the words of names that contain the typed
//   word (ZADORUVO_KELIMEPARCA); of several typed words the one with the fewest
//   products is read through the index, the others are tested on the name. The same
//   count decides between reading and walking.
// Unary + keeps the planner off an index a step must not use.
namespace zdb {
namespace {
// Spellings of at most this many letters are read as ranges; longer starts are cut
// here and the LIKE filters the rest.
constexpr int kMaxCaseLetters = 6;
// The code index: below this many matching codes they are read at once.
constexpr int kFewCodes = 2000;
// Counting stops here: beyond it reading the index is slow anyway.
constexpr int kCountCap = 20000;
// The first stretch of a walk in code order, in products.
constexpr int kFirstStretch = 2000;
// Seeks of a merge of two code orders before the other routes take over.
constexpr int kMergeSeeks = 400;

struct Call {
    PrefixField field;
    QString pattern; // LIKE, escape '!'
    QString lo, hi;  // TRNOCASE range of the literal start
    QString literal;
    bool pure = false; // pattern is the literal start followed by '%'
    std::optional<QString> dept;
    int limit = 0;
    // Words inside names: the LIKE patterns of the other typed words, tested on STKCINSI
    // (bound as :pAd1, :pAd2, ...).
    QStringList otherWords;
    bool inside = false;
};

// "AND +STKCINSI LIKE :pAd1 ESCAPE '!' AND ..." for the other typed words.
QString otherWordTerms(const Call &c, const QString &table, QVariantMap &p) {
    QString out;
    for (qsizetype i = 0; i < c.otherWords.size(); ++i) {
        out += QStringLiteral(" AND +%1STKCINSI LIKE :pAd%2 ESCAPE '!'").arg(table).arg(i + 1);
        p.insert(QStringLiteral("pAd%1").arg(i + 1), c.otherWords.at(i));
    }
    return out;
}

// The name index's rows of the typed word: products of the department whose name has a
// word containing it (a product with two such words comes twice).
const QString kInsideFrom =
    QStringLiteral("ZADORUVO_KELIMEPARCA p CROSS JOIN ZADORUVO_STKKELIME s ON s.KELIME=p.KELIME AND "
                   "s.STKOZKOD2=:pDepart WHERE p.PARCA>=:pLo AND p.PARCA<:pHi");

QString column(PrefixField f) {
    switch (f) {
    case PrefixField::Kod:
        return QStringLiteral("STKKOD");
    case PrefixField::Cinsi:
        return QStringLiteral("STKCINSI");
    case PrefixField::OzelKod1:
        return QStringLiteral("STKOZKOD1");
    case PrefixField::Barkod:
        return QStringLiteral("STKBARKOD");
    }
    return {};
}

QStringList firstColumn(const QString &sql, const QVariantMap &params) {
    QSqlQuery q = Database::instance().exec(sql, params);
    QStringList out;
    while (q.next()) {
        out << q.value(0).toString();
    }
    return out;
}

// "X COLLATE TRNOCASE >= :pLo AND X COLLATE TRNOCASE < :pHi", and the LIKE when the
// pattern is more than a start (the range alone is exact for a start).
QString rangeTerms(const Call &c, const QString &col) {
    const QString range =
        QStringLiteral("%1 COLLATE TRNOCASE >= :pLo AND %1 COLLATE TRNOCASE < :pHi").arg(col);
    return c.pure ? range : range + QStringLiteral(" AND %1 LIKE :pAra ESCAPE '!'").arg(col);
}

QVariantMap rangeParams(const Call &c, bool withDept) {
    QVariantMap p{
        {QStringLiteral("pLo"), c.lo}, {QStringLiteral("pHi"), c.hi}, {QStringLiteral("pAra"), c.pattern}};
    if (withDept && c.dept) {
        p.insert(QStringLiteral("pDepart"), *c.dept);
    }
    return p;
}

// The values of rangeTerms in the order their names first appear, after the department
// when the statement begins with it.
QVariantList rangeValues(const Call &c, bool withDept) {
    QVariantList v;
    if (withDept) {
        v << *c.dept;
    }
    v << c.lo << c.hi;
    if (!c.pure) {
        v << c.pattern;
    }
    return v;
}

// The count and read statements of a prefix differ only by their shape (field,
// department or not, a plain start or a pattern, the limit): each shape's text is made
// once and numbered, so that a call (every scan reads names that start with the entry)
// neither builds nor hashes SQL text and binds its values by position.
enum class Shape { Count, Read };
const Sql &shaped(Shape shape, const Call &c, bool withDept, int n, const std::function<QString()> &text) {
    const quint64 key = quint64(shape) | quint64(c.field) << 2 | quint64(withDept) << 6 |
                        quint64(c.pure) << 7 | quint64(quint32(n)) << 8;
    static std::mutex mutex;
    static std::unordered_map<quint64, std::unique_ptr<Sql>> statements;
    const std::lock_guard lock(mutex);
    std::unique_ptr<Sql> &sql = statements[key];
    if (!sql) {
        sql = std::make_unique<Sql>(text());
    }
    return *sql;
}

// Matches in the whole catalogue (barcodes, codes) or in the department (names,
// special codes), counted up to cap.
int boundedCount(const Call &c, int cap) {
    if (c.inside) {
        return Database::instance()
            .scalar(
                QStringLiteral("SELECT COUNT(*) FROM (SELECT 1 FROM %1 LIMIT %2)").arg(kInsideFrom).arg(cap),
                rangeParams(c, true), 0)
            .toInt();
    }
    const bool withDept = c.dept && c.field != PrefixField::Barkod && c.field != PrefixField::Kod;
    const Sql &sql = shaped(Shape::Count, c, withDept, cap, [&] {
        QString text;
        if (c.field == PrefixField::Barkod) {
            text = QStringLiteral("SELECT COUNT(*) FROM (SELECT 1 FROM STKBARKOD WHERE %1 LIMIT %2)");
        } else if (!withDept) {
            text = QStringLiteral("SELECT COUNT(*) FROM (SELECT 1 FROM STKKART WHERE %1 LIMIT %2)");
        } else {
            text = QStringLiteral("SELECT COUNT(*) FROM (SELECT 1 FROM STKKART WHERE STKOZKOD2=:pDepart AND %1 "
                                  "LIMIT %2)");
        }
        return text.arg(rangeTerms(c, column(c.field))).arg(cap);
    });
    int n = 0;
    Database::instance().read(sql, rangeValues(c, withDept), [&](const Row &r) { n = int(r.real(0)); });
    return n;
}

// Every match through the field's index, sorted by code.
QStringList readAll(const Call &c) {
    if (c.inside) {
        QVariantMap p = rangeParams(c, true);
        const QString others = otherWordTerms(c, QStringLiteral("k."), p);
        const QString sql =
            others.isEmpty()
                ? QStringLiteral("SELECT s.STKKOD FROM %1 GROUP BY s.STKKOD ORDER BY s.STKKOD LIMIT %2")
                      .arg(kInsideFrom)
                      .arg(c.limit)
                : QStringLiteral("SELECT s.STKKOD FROM %1 AND EXISTS (SELECT 1 FROM STKKART k WHERE "
                                 "k.STKKOD=s.STKKOD%2) GROUP BY s.STKKOD ORDER BY s.STKKOD LIMIT %3")
                      .arg(kInsideFrom, others)
                      .arg(c.limit);
        return firstColumn(sql, p);
    }
    const bool withDept = c.dept.has_value();
    const Sql &sql = shaped(Shape::Read, c, withDept, c.limit, [&] {
        QString text;
        if (c.field == PrefixField::Barkod) {
            text = withDept
                       ? QStringLiteral("SELECT b.STKBARSTKKOD FROM STKBARKOD b CROSS JOIN STKKART k ON "
                                        "k.STKKOD=b.STKBARSTKKOD AND +k.STKOZKOD2=:pDepart WHERE %1 GROUP BY "
                                        "b.STKBARSTKKOD ORDER BY b.STKBARSTKKOD LIMIT %2")
                       : QStringLiteral("SELECT b.STKBARSTKKOD FROM STKBARKOD b WHERE %1 GROUP BY "
                                        "b.STKBARSTKKOD ORDER BY b.STKBARSTKKOD LIMIT %2");
            text = text.arg(rangeTerms(c, QStringLiteral("b.STKBARKOD")));
        } else {
            // The code's own index with the department tested on the row; names and
            // special codes through the department's index.
            const QString dept = !withDept                     ? QString()
                                 : c.field == PrefixField::Kod ? QStringLiteral("+STKOZKOD2=:pDepart AND ")
                                                               : QStringLiteral("STKOZKOD2=:pDepart AND ");
            text = QStringLiteral("SELECT STKKOD FROM STKKART WHERE %1%2 ORDER BY +STKKOD LIMIT %3")
                       .arg(dept, rangeTerms(c, column(c.field)));
        }
        return text.arg(c.limit);
    });
    QStringList out;
    Database::instance().read(sql, rangeValues(c, withDept), [&](const Row &r) { out << r.text(0); });
    return out;
}

QString deptWhere(const Call &c, QVariantMap &p) {
    if (!c.dept) {
        return {};
    }
    p.insert(QStringLiteral("pDepart"), *c.dept);
    return QStringLiteral("STKOZKOD2=:pDepart");
}

// The code of the product n places after `from` (inclusive) in the walk order, or a
// null text when the walk ends before.
QString codeAfter(const Call &c, const QString &from, int n) {
    QVariantMap p;
    QStringList where;
    if (const QString d = deptWhere(c, p); !d.isEmpty()) {
        where << d;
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

QString onProduct(PrefixField f) {
    if (f == PrefixField::Barkod) {
        return QStringLiteral("EXISTS (SELECT 1 FROM STKBARKOD WHERE STKBARSTKKOD=STKKOD AND +STKBARKOD LIKE "
                              ":pAra ESCAPE '!')");
    }
    return QStringLiteral("+%1 LIKE :pAra ESCAPE '!'").arg(column(f));
}

// Walks the products (of the department) in code order and stops at the limit-th
// match, unless the walk grows costlier than reading every match through the index.
QStringList walkOrRead(const Call &c) {
    const bool barcode = c.field == PrefixField::Barkod;
    // Reading one match through the index costs about as much as walking this many
    // products (measured on a catalogue of a million products).
    const double walkRatio = barcode ? 0.5 : 8;
    const int fewMatches = barcode ? 5000 : 2000;
    // Counted in growing steps: a common start is not counted further than the walk
    // needs to be weighed against reading.
    int cap = fewMatches;
    int matches = boundedCount(c, cap);
    if (matches == 0) {
        return {}; // a scanned barcode starts no name
    }
    if (matches < cap) {
        return readAll(c);
    }
    QStringList out;
    QString from; // null: from the start
    qint64 walked = 0;
    qint64 stretch = kFirstStretch;
    for (;;) {
        const QString to = codeAfter(c, from, int(stretch));
        QVariantMap p{{QStringLiteral("pAra"), c.pattern}};
        QStringList where;
        if (const QString d = deptWhere(c, p); !d.isEmpty()) {
            where << d;
        }
        if (!from.isNull()) {
            where << QStringLiteral("STKKOD>=:pFrom");
            p.insert(QStringLiteral("pFrom"), from);
        }
        if (!to.isNull()) {
            where << QStringLiteral("STKKOD<:pTo");
            p.insert(QStringLiteral("pTo"), to);
        }
        where << onProduct(c.field) + otherWordTerms(c, QString(), p);
        out += firstColumn(QStringLiteral("SELECT STKKOD FROM STKKART WHERE %1 ORDER BY STKKOD LIMIT %2")
                               .arg(where.join(QStringLiteral(" AND ")))
                               .arg(c.limit - out.size()),
                           p);
        if (out.size() >= c.limit || to.isNull()) {
            return out;
        }
        walked += stretch;
        while (double(walked) >= matches * walkRatio) {
            if (matches < cap || cap >= kCountCap) {
                return readAll(c);
            }
            cap = qMin(cap * 4, kCountCap);
            matches = boundedCount(c, cap);
        }
        from = to;
        stretch = qMax<qint64>(1, qMin<qint64>(stretch * 4, qint64(matches * walkRatio) - walked));
    }
}

// The smallest text above every text that begins with s (null when there is none).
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

// The department's first products whose code starts with the text.
QStringList firstByCode(const Call &c) {
    const QStringList forms = tr::caseForms(c.literal, kMaxCaseLetters);
    const bool ranges =
        c.dept && !c.literal.isEmpty() &&
        std::all_of(forms.cbegin(), forms.cend(), [](const QString &f) { return !successor(f).isNull(); });
    if (!ranges || boundedCount(c, kFewCodes) < kFewCodes) {
        return readAll(c);
    }
    // Every matching code begins with exactly one spelling, and the spellings' ranges
    // follow one another in code order: read them in turn until the list is full.
    QStringList out;
    for (const QString &f : forms) {
        const QVariantMap p{{QStringLiteral("pAra"), c.pattern},
                            {QStringLiteral("pDepart"), *c.dept},
                            {QStringLiteral("pLo"), f},
                            {QStringLiteral("pHi"), successor(f)}};
        out += firstColumn(
            QStringLiteral("SELECT STKKOD FROM STKKART WHERE STKOZKOD2=:pDepart AND STKKOD>=:pLo AND "
                           "STKKOD<:pHi AND +STKKOD LIKE :pAra ESCAPE '!' ORDER BY STKKOD LIMIT %1")
                .arg(c.limit - out.size()),
            p);
        if (out.size() >= c.limit) {
            break;
        }
    }
    return out;
}

QString startTerm(qsizetype k) {
    return QStringLiteral("substr(STKBARKOD, 1, %1) COLLATE TRNOCASE = :pBas").arg(k);
}

// A barcode start of one or two characters, no department: its index is in code order.
QStringList barcodeStartInCodeOrder(const Call &c) {
    return firstColumn(QStringLiteral("SELECT STKBARSTKKOD FROM STKBARKOD WHERE %1 GROUP BY STKBARSTKKOD "
                                      "ORDER BY STKBARSTKKOD LIMIT %2")
                           .arg(startTerm(c.literal.size()))
                           .arg(c.limit),
                       {{QStringLiteral("pBas"), c.literal}});
}

// The same within a department: the department's codes and the barcode start's codes
// are both in code order; each seek jumps one of them to the other's next code. Null
// when the two interleave so finely that the seeks run out.
std::optional<QStringList> barcodeStartInDepartment(const Call &c) {
    const QString term = startTerm(c.literal.size());
    auto seek = [](const QString &sql, const QVariantMap &p) {
        const QStringList r = firstColumn(sql, p);
        return r.isEmpty() ? QString() : r.first();
    };
    const QString deptGe = QStringLiteral(
        "SELECT STKKOD FROM STKKART WHERE STKOZKOD2=:pDepart AND STKKOD>=:pFrom ORDER BY STKKOD LIMIT 1");
    const QString deptGt = QStringLiteral(
        "SELECT STKKOD FROM STKKART WHERE STKOZKOD2=:pDepart AND STKKOD>:pFrom ORDER BY STKKOD LIMIT 1");
    const QString startGe =
        QStringLiteral("SELECT STKBARSTKKOD FROM STKBARKOD WHERE %1 AND STKBARSTKKOD>=:pFrom "
                       "ORDER BY STKBARSTKKOD LIMIT 1")
            .arg(term);
    QStringList out;
    QString from = QStringLiteral("");
    bool after = false; // the next department code must lie after `from`
    for (int seeks = 0; seeks < kMergeSeeks; ++seeks) {
        const QString a = seek(after ? deptGt : deptGe,
                               {{QStringLiteral("pDepart"), *c.dept}, {QStringLiteral("pFrom"), from}});
        if (a.isNull()) {
            return out;
        }
        const QString b = seek(startGe, {{QStringLiteral("pBas"), c.literal}, {QStringLiteral("pFrom"), a}});
        if (b.isNull()) {
            return out;
        }
        from = b;
        after = b == a;
        if (after) {
            out << a;
            if (out.size() >= c.limit) {
                return out;
            }
        }
    }
    return std::nullopt;
}
} // namespace

QString withBangEscape(const QString &pattern, QChar esc) {
    QString out;
    for (qsizetype i = 0; i < pattern.size(); ++i) {
        const QChar ch = pattern.at(i);
        if (!esc.isNull() && ch == esc && i + 1 < pattern.size()) {
            out += likeEscaped(QString(pattern.at(++i)));
        } else if (ch == QLatin1Char('!')) {
            out += QStringLiteral("!!");
        } else {
            out += ch;
        }
    }
    return out;
}

QStringList firstProducts(PrefixField field, const QString &bangPattern, const std::optional<QString> &dept,
                          int limit) {
    Call c;
    c.field = field;
    c.pattern = bangPattern;
    c.literal = tr::literalPrefix(bangPattern, QLatin1Char('!'));
    c.pure = likePrefix(c.literal) == bangPattern;
    c.lo = tr::rangeLo(c.literal);
    c.hi = tr::rangeHi(c.literal);
    c.dept = dept;
    c.limit = limit;
    if (limit <= 0) {
        return {};
    }
    if (field == PrefixField::Kod) {
        return firstByCode(c);
    }
    if (field == PrefixField::Barkod && c.pure && !c.literal.isEmpty() && c.literal.size() <= 2 &&
        std::none_of(c.literal.cbegin(), c.literal.cend(), [](QChar ch) { return ch.isSurrogate(); })) {
        if (!c.dept) {
            return barcodeStartInCodeOrder(c);
        }
        if (auto r = barcodeStartInDepartment(c)) {
            return *r;
        }
    }
    return walkOrRead(c);
}

QStringList firstProductsNamed(const QStringList &words, const QString &dept, int limit) {
    if (limit <= 0 || words.isEmpty()) {
        return {};
    }
    // Per typed word: its products in the department, counted up to a cap, and the
    // indexed words that contain it, up to kFewWords + 1.
    constexpr int kCap = 2000;
    constexpr int kFewWords = 8;
    // Products read from the indexed words' lists, at most, before walking takes over.
    constexpr int kArmStretch = 4000;
    struct Typed {
        Call call;
        int count = 0;
        QStringList holders; // indexed words that contain the typed word
    };
    QList<Typed> typed;
    for (const QString &w : words) {
        Typed t;
        Call &c = t.call;
        c.field = PrefixField::Cinsi;
        c.inside = true;
        c.literal = w;
        c.pattern = likeContains(w);
        c.pure = true;
        c.lo = tr::rangeLo(w);
        c.hi = tr::rangeHi(w);
        c.dept = dept;
        c.limit = limit;
        t.count = boundedCount(c, kCap);
        if (t.count == 0) {
            return {};
        }
        t.holders = firstColumn(QStringLiteral("SELECT DISTINCT KELIME FROM ZADORUVO_KELIMEPARCA WHERE "
                                               "PARCA>=:pLo AND PARCA<:pHi LIMIT %1")
                                    .arg(kFewWords + 1),
                                {{QStringLiteral("pLo"), c.lo}, {QStringLiteral("pHi"), c.hi}});
        typed << t;
    }
    // The word read through the index: the one with the fewest products, preferring one
    // held by few indexed words (their lists can be read in code order, see below).
    qsizetype best = 0;
    auto better = [](const Typed &a, const Typed &b) {
        const bool fa = a.holders.size() <= kFewWords;
        const bool fb = b.holders.size() <= kFewWords;
        return fa != fb ? fa : a.count < b.count;
    };
    for (qsizetype i = 1; i < typed.size(); ++i) {
        if (better(typed.at(i), typed.at(best))) {
            best = i;
        }
    }
    Call c = typed.at(best).call;
    for (qsizetype i = 0; i < typed.size(); ++i) {
        if (i != best) {
            c.otherWords << typed.at(i).call.pattern;
        }
    }
    const QStringList &holders = typed.at(best).holders;
    if (typed.at(best).count < kCap || holders.size() > kFewWords) {
        // Few products: read them all; a word inside many indexed words: count, walk
        // or read as for a name start.
        return walkOrRead(c);
    }
    // Many products under a few indexed words: each word's products of the department
    // are in code order in the index; the first `limit` of each (that also hold the
    // other typed words) merged. No list is read further than its limit-th match.
    // The other typed words are tested through the index too where few indexed words
    // hold them (a probe of the product's code under each), else on the name.
    QVariantMap p{{QStringLiteral("pDepart"), dept}};
    QString filter;
    Call onName = c;
    onName.otherWords.clear();
    int otherNo = 0;
    for (qsizetype i = 0; i < typed.size(); ++i) {
        if (i == best) {
            continue;
        }
        const Typed &t = typed.at(i);
        if (t.holders.size() > kFewWords) {
            onName.otherWords << t.call.pattern;
            continue;
        }
        QStringList names;
        for (qsizetype j = 0; j < t.holders.size(); ++j) {
            const QString name = QStringLiteral("pO%1_%2").arg(otherNo).arg(j);
            names << QLatin1Char(':') + name;
            p.insert(name, t.holders.at(j));
        }
        filter += QStringLiteral(" AND EXISTS (SELECT 1 FROM ZADORUVO_STKKELIME o WHERE o.KELIME IN (%1) AND "
                                 "o.STKOZKOD2=:pDepart AND o.STKKOD=s.STKKOD)")
                      .arg(names.join(QLatin1Char(',')));
        ++otherNo;
    }
    if (const QString others = otherWordTerms(onName, QStringLiteral("k."), p); !others.isEmpty()) {
        filter +=
            QStringLiteral(" AND EXISTS (SELECT 1 FROM STKKART k WHERE k.STKKOD=s.STKKOD%1)").arg(others);
    }
    if (filter.isEmpty()) {
        QStringList arms;
        for (qsizetype i = 0; i < holders.size(); ++i) {
            arms << QStringLiteral("SELECT STKKOD FROM (SELECT s.STKKOD FROM ZADORUVO_STKKELIME s WHERE "
                                   "s.KELIME=:pW%1 AND s.STKOZKOD2=:pDepart ORDER BY s.STKKOD LIMIT %2)")
                        .arg(i)
                        .arg(limit);
            p.insert(QStringLiteral("pW%1").arg(i), holders.at(i));
        }
        return firstColumn(
            arms.join(QStringLiteral(" UNION ")) + QStringLiteral(" ORDER BY 1 LIMIT %1").arg(limit), p);
    }
    // With other words to test, a list may hold few products that have them too and be
    // read a long way for nothing (ZEYTİN's products for "zeytin yağ"). So each list is
    // first read only so far; a list cut short before its limit-th match then goes on
    // from where it stopped, but only up to the limit-th code found so far in all lists
    // (nothing beyond it can be among the first `limit`).
    auto byCode = [](QStringList v) {
        // The database's (binary, UTF-8) code order.
        std::sort(v.begin(), v.end(),
                  [](const QString &x, const QString &y) { return x.toUtf8() < y.toUtf8(); });
        v.erase(std::unique(v.begin(), v.end()), v.end());
        return v;
    };
    const int stretch = kArmStretch / int(holders.size());
    struct Cut {
        QString holder;
        QString last; // the last code read
        int hits = 0;
    };
    QList<Cut> cut;
    QStringList out;
    for (const QString &holder : holders) {
        p.insert(QStringLiteral("pW0"), holder);
        const QStringList hits = firstColumn(
            QStringLiteral(
                "SELECT STKKOD FROM (SELECT s.STKKOD FROM ZADORUVO_STKKELIME s WHERE s.KELIME=:pW0 AND "
                "s.STKOZKOD2=:pDepart ORDER BY s.STKKOD LIMIT %1) s WHERE 1=1%2 LIMIT %3")
                .arg(stretch)
                .arg(filter)
                .arg(limit),
            p);
        out += hits;
        if (hits.size() < limit) {
            const QStringList last = firstColumn(
                QStringLiteral(
                    "SELECT STKKOD FROM ZADORUVO_STKKELIME WHERE KELIME=:pW AND STKOZKOD2=:pDepart "
                    "ORDER BY STKKOD LIMIT 1 OFFSET %1")
                    .arg(stretch - 1),
                {{QStringLiteral("pW"), holder}, {QStringLiteral("pDepart"), dept}});
            if (!last.isEmpty()) {
                cut << Cut{holder, last.first(), int(hits.size())};
            }
        }
    }
    out = byCode(out);
    for (const Cut &k : std::as_const(cut)) {
        QVariantMap q = p;
        q.insert(QStringLiteral("pW0"), k.holder);
        q.insert(QStringLiteral("pFrom"), k.last);
        QString bound;
        if (out.size() >= limit) {
            bound = QStringLiteral(" AND s.STKKOD<:pUpTo");
            q.insert(QStringLiteral("pUpTo"), out.at(limit - 1));
        }
        out = byCode(out + firstColumn(QStringLiteral("SELECT s.STKKOD FROM ZADORUVO_STKKELIME s WHERE "
                                                      "s.KELIME=:pW0 AND s.STKOZKOD2=:pDepart AND "
                                                      "s.STKKOD>:pFrom%1%2 ORDER BY s.STKKOD LIMIT %3")
                                           .arg(bound, filter)
                                           .arg(limit - k.hits),
                                       q));
    }
    return out.mid(0, limit);
}
} // namespace zdb
