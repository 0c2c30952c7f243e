#include "ProductLookup.h"
#include "Database.h"
#include "LikePattern.h"
#include "ProductCandidates.h"

#include <QSqlQuery>
#include <QSqlRecord>

#include <algorithm>
#include <array>

namespace zdb {
QString withStockBalanceTable(const QString &sql) {
    QString out = sql;
    return out.replace(QLatin1String("from STKHAR WHERE"), QLatin1String("from STKHARBAKIYE WHERE"));
}

namespace {
// The product query. The screen needs to know whether no, one or several rows match,
// and the first row: two rows are enough.
// clang-format off
const QString kProductFields = QStringLiteral(
    "STKBARKOD AS Barkod,STKKOD as Kod,STKCINSI as Aciklama,STKBIRIM as Birim,"
    "(select ISNULL(SUM(STKHARMIKTAR),0) from STKHAR WHERE STKHARSTKKOD=STOK.STKKOD AND "
    "STKHARANADEPO=:pDepo1 "
    "AND STKHARGCFLAG=1)-(select ISNULL(SUM(STKHARMIKTAR),0) from STKHAR WHERE STKHARSTKKOD=STOK.STKKOD AND "
    "STKHARANADEPO=:pDepo2 AND STKHARGCFLAG=2) as Miktar,STKOZKOD1 as OzelKod,STKOZKOD2 as OzelKod2,"
    "STKOZKOD3 as OzelKod3,STKOZKOD4 as OzelKod4,STKOZKOD5 as OzelKod5,"
    "(SELECT TOP 1 KDVKISORAN FROM VIRIZ_ODOZIZE8.dbo.KDVKISIM WHERE STOK.STKGENKDVNO=KDVKISNO) AS Kdv,"
    "(SELECT STKFIYTUTAR FROM STKFIYAT WHERE TEZMA.STKBARSTKKOD=STKFIYSTKKOD AND "
    "STKFIYNO=TEZMA.STKBARFIYTIP)AS Fiyat1,"
    "(SELECT STKFIYTUTAR FROM STKFIYAT WHERE TEZMA.STKBARSTKKOD=STKFIYSTKKOD AND STKFIYITEMNO=2)AS Fiyat2,"
    "(SELECT STKFIYTUTAR FROM STKFIYAT WHERE TEZMA.STKBARSTKKOD=STKFIYSTKKOD AND STKFIYITEMNO=3)AS Fiyat3,"
    "STKBARKATSAYI as KatSayi FROM STKBARKOD AS TEZMA RIGHT JOIN STKKART as STOK ON STKKOD=STKBARSTKKOD ");
const QString kProductCondition = QStringLiteral(
    "(STKKOD=:pX3 OR TEZMA.STKBARKOD=:pX4 OR STKCINSI LIKE :pLike2 ESCAPE '!') ");
// SQL Server plans the condition itself.
const QString kProductSql = QStringLiteral("select TOP 2 ") + kProductFields + QStringLiteral(" Where ") +
                            kProductCondition + QStringLiteral(" ORDER BY STKKOD");
// clang-format on
// SQLite: limited to the candidates (see below); balances from their table. One statement
// per number of candidates (1 to 4): a scanned barcode has one, and a list of bound values
// behind IN makes SQLite build a temporary index of them on every run.
QString productSqlCandidates(int n) {
    QStringList marks;
    for (int i = 0; i < n; ++i) {
        marks << QStringLiteral(":pK%1").arg(i);
    }
    const QString in = n == 1 ? QStringLiteral("STOK.STKKOD=:pK0")
                              : QStringLiteral("STOK.STKKOD IN (%1)").arg(marks.join(QLatin1Char(',')));
    return withStockBalanceTable(QStringLiteral("select TOP 2 ") + kProductFields + QStringLiteral(" Where ") + in +
                                 QStringLiteral(" AND ") + kProductCondition + QStringLiteral(" ORDER BY STKKOD"));
}

// The codes of the first two products by code of each condition: the code, a barcode,
// a name start (the OR across the joined tables would make SQLite read the whole
// catalogue). The two first rows of the statement belong to two of these products.
QStringList candidates(const QString &x, const QString &like) {
    Database &db = Database::instance();
    QStringList codes;
    auto add = [&](const QString &kod) {
        if (!codes.contains(kod)) {
            codes << kod;
        }
    };
    // The code and the first two products of the barcode, in one statement.
    static const Sql kByCodeOrBarcode(QStringLiteral(
        "SELECT STKKOD FROM STKKART WHERE STKKOD=:pX UNION ALL SELECT * FROM (SELECT STKBARSTKKOD FROM "
        "STKBARKOD WHERE STKBARKOD=:pX ORDER BY STKBARSTKKOD LIMIT 2)"));
    db.read(kByCodeOrBarcode, {x}, [&](const Row &r) { add(r.text(0)); });
    for (const QString &kod :
         firstProducts(PrefixField::Cinsi, like, std::nullopt, 2)) {
        add(kod);
    }
    std::sort(codes.begin(), codes.end());
    return codes.mid(0, 4);
}

const QString kLastPurchaseSql = QStringLiteral(
    "SELECT "
    "STKHARTAR,STKHARREFNO,STKHARCARKOD,STKHARSTKKOD,STKHARSTKCINS,STKHARSTKBRM,STKHARFIYAT,STKHARNETFIYAT,"
    "STKHARMALIYET,STKHARANADEPO FROM [STKHAR] where STKHARSTKKOD=:pKod AND STKHARGCFLAG=1 AND "
    "(STKHARKAYNAK=3 OR "
    "STKHARKAYNAK=1) GROUP BY STKHARTAR,STKHARREFNO,STKHARCARKOD,STKHARSTKKOD,STKHARSTKCINS,STKHARSTKBRM,"
    "STKHARFIYAT,STKHARNETFIYAT,STKHARMALIYET,STKHARANADEPO ORDER BY STKHARTAR DESC,STKHARREFNO DESC");
const QString kLastSaleSql = QStringLiteral(
    "SELECT "
    "STKHARTAR,STKHARREFNO,STKHARCARKOD,STKHARSTKKOD,STKHARSTKCINS,STKHARSTKBRM,STKHARFIYAT,STKHARNETFIYAT,"
    "STKHARMALIYET,STKHARANADEPO FROM [STKHAR] where STKHARSTKKOD=:pKod  AND STKHARGCFLAG=2 AND "
    "(STKHARKAYNAK=3 OR "
    "STKHARKAYNAK=1) GROUP BY STKHARTAR,STKHARREFNO,STKHARSTKKOD,STKHARCARKOD,STKHARSTKCINS,STKHARSTKBRM,"
    "STKHARFIYAT,STKHARNETFIYAT,STKHARMALIYET,STKHARANADEPO ORDER BY STKHARTAR DESC,STKHARREFNO DESC");
const QString kAccountNameSql = QStringLiteral("SELECT TOP 1 CARUNVAN FROM CARKART Where CARKOD=:pCarKod ");

LastMovement firstMovement(const QString &sql, const QString &kod) {
    LastMovement m;
    QSqlQuery q = Database::instance().exec(sql, {{QStringLiteral("pKod"), kod}});
    if (q.next()) {
        m.found = true;
        m.tarih = q.value(0);
        m.carKod = q.value(2).toString();
        m.fiyat = q.value(6).toDouble();
        m.netFiyat = q.value(7).toDouble();
    }
    return m;
}
} // namespace

QList<ProductRow> lookupProducts(const QString &depo, const QString &x) {
    // Empty text binds as '' (a null would match nothing and fail NOT NULL columns).
    const QString d = depo.isNull() ? QStringLiteral("") : depo;
    // The entry is the start of a name as typed: %, _ and [ in it are letters, as they are
    // in the product search that several matches open.
    const QString like = likePrefix(x);
    Database &db = Database::instance();
    QList<ProductRow> rows;
    auto add = [&](const Row &q) {
        ProductRow r;
        r.barkod = q.text(0);
        r.kod = q.text(1);
        r.aciklama = q.text(2);
        r.birim = q.text(3);
        r.miktar = q.real(4);
        for (int i = 0; i < 5; ++i) {
            r.ozelKod[i] = q.text(5 + i);
        }
        r.kdv = q.real(10);
        r.fiyat1 = q.real(11);
        r.fiyat2 = q.real(12);
        r.fiyat3 = q.real(13);
        r.katSayi = q.real(14);
        rows.append(r);
    };
    if (db.dialect().engine() == Engine::SQLite) {
        const QStringList codes = candidates(x, like);
        if (codes.isEmpty()) {
            return {};
        }
        static const std::array<Sql, 4> kCandidates{Sql(productSqlCandidates(1)), Sql(productSqlCandidates(2)),
                                                    Sql(productSqlCandidates(3)), Sql(productSqlCandidates(4))};
        QVariantList values{d, d};
        for (const QString &kod : codes) {
            values << kod;
        }
        values << x << x << like;
        db.read(kCandidates.at(size_t(codes.size() - 1)), values, add);
    } else {
        static const Sql kProduct(kProductSql);
        db.read(kProduct, {d, d, x, x, like}, add);
    }
    return rows;
}

PriceHistory priceHistory(const QString &kod) {
    PriceHistory h;
    h.alis = firstMovement(kLastPurchaseSql, kod);
    h.satis = firstMovement(kLastSaleSql, kod);
    const QVariant name =
        Database::instance().scalar(kAccountNameSql, {{QStringLiteral("pCarKod"), h.alis.carKod}});
    h.alinanYer = name.isValid() ? name.toString() : QStringLiteral("DEVİR");
    return h;
}

QString movementDateText(const QVariant &v) {
    if (!v.isValid() || v.isNull()) {
        return {};
    }
    QDateTime dt = v.toDateTime();
    if (!dt.isValid()) {
        QString s = v.toString();
        dt = QDateTime::fromString(s, Qt::ISODate);
        if (!dt.isValid()) {
            const QDate d = QDate::fromString(s.left(10), Qt::ISODate);
            if (!d.isValid()) {
                return s;
            }
            dt = QDateTime(d, QTime(0, 0));
        }
    }
    const QString date = dt.date().toString(QStringLiteral("dd.MM.yyyy"));
    return dt.time() == QTime(0, 0) ? date : date + dt.time().toString(QStringLiteral(" HH:mm:ss"));
}
} // namespace zdb
