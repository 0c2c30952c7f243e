#include "Movements.h"
#include "LikePattern.h"
#include "Numbers.h"
#include "PostingDetail.h"

#include <QSet>
#include <cmath>

namespace zposting {
namespace {

zdb::Database &db() {
    return zdb::Database::instance();
}

const QString kListHead = QStringLiteral(
    "SELECT TOP %1 FATFISTAR,FATFISSAAT,FATFISREFNO,FATFISANADEPO,FATFISSATKOD,FATFISCARKOD,FATFISCARUNVAN,"
    "FATFISEVRAKNO1,FATFISOZKOD1,FATFISOZKOD2,FATFISKDVTUTARI,FATFISARATOPLAM,FATFISGENTOPLAM,FATFISIADEFLAG,"
    "FATFISGENINDTOP,FATFISTIPI FROM FATFIS WHERE FATFISTIPI IN (11,4)  AND FATFISIPTALFLAG=0 AND ");
// Which receipts of those the list shows; the sales are the list as it always was.
QString kindCondition(ReceiptKinds k) {
    switch (k) {
    case ReceiptKinds::Returns:
        return QStringLiteral("FATFISIADEFLAG=1 AND FATFISTAR>=:pTar ");
    case ReceiptKinds::All:
        return QStringLiteral("FATFISIADEFLAG IN (0,1) AND FATFISTAR>=:pTar ");
    case ReceiptKinds::Sales:
        break;
    }
    return QStringLiteral("FATFISIADEFLAG=0 AND FATFISTAR>=:pTar ");
}
const QString kListTail = QStringLiteral(" ORDER BY FATFISREFNO desc");
// Returns are few among the sales: walking the numbers from the top would read the whole
// history before the list of the last days is full. Ordered by an expression, the
// receipts are found through the date instead, and the work stays that of the last days.
const QString kReturnsTail = QStringLiteral(" ORDER BY FATFISREFNO+0 desc");

// The condition of one filter box; its values go into params. A text that cannot mean
// anything in a number or date column matches no row, as a filter that finds nothing.
QString condition(const ColumnFilter &f, QVariantMap &params) {
    const ReceiptColumn &c = receiptColumns().at(f.column);
    const QString t = f.text.trimmed();
    const QString p = QStringLiteral("pF%1").arg(f.column);
    switch (c.kind) {
    case FilterKind::Text:
        // The typed text as it stands: the pattern's own characters are letters here.
        params.insert(p, zdb::likeContains(f.text));
        return QStringLiteral(" AND %1 LIKE :%2 ESCAPE '!'").arg(c.field, p);
    case FilterKind::Integer: {
        for (const QChar ch : t) {
            if (!ch.isDigit() || ch.unicode() > 127) {
                return QStringLiteral(" AND 1=0");
            }
        }
        params.insert(p, t + QStringLiteral("%"));
        return QStringLiteral(" AND CAST(%1 AS VARCHAR(20)) LIKE :%2").arg(c.field, p);
    }
    case FilterKind::Money: {
        bool ok = false;
        const double v = zcore::parseNumber(t, &ok);
        if (!ok) {
            return QStringLiteral(" AND 1=0");
        }
        params.insert(p + QStringLiteral("a"), v - 0.005);
        params.insert(p + QStringLiteral("b"), v + 0.005);
        return QStringLiteral(" AND %1>=:%2a AND %1<:%2b").arg(c.field, p);
    }
    case FilterKind::Date: {
        const QDate d = QDate::fromString(t, QStringLiteral("d.M.yyyy"));
        if (!d.isValid()) {
            return QStringLiteral(" AND 1=0");
        }
        params.insert(p + QStringLiteral("a"), d);
        params.insert(p + QStringLiteral("b"), d.addDays(1));
        return QStringLiteral(" AND %1>=:%2a AND %1<:%2b").arg(c.field, p);
    }
    }
    return {};
}

struct Header {
    qint64 refNo = 0;
    int tipi = 0;
    int gc = 0;
    qint64 stk = 0;
    qint64 car = 0;
    QVariant carKod;
    QVariant genTop;
};

std::optional<Header> readHeader(qint64 refNo) {
    QSqlQuery q =
        db().exec(QStringLiteral("SELECT FATFISREFNO,FATFISTIPI,FATFISSTKREFNO,FATFISCARREFNO,"
                                 "FATFISCARKOD,FATFISGENTOPLAM,FATFISGCFLAG FROM FATFIS WHERE FATFISREFNO = :pRef "),
                  {{QStringLiteral("pRef"), refNo}});
    if (!q.next()) {
        return std::nullopt;
    }
    Header h;
    h.refNo = q.value(0).toLongLong();
    h.tipi = q.value(1).toInt();
    h.stk = q.value(2).toLongLong();
    h.car = q.value(3).toLongLong();
    h.carKod = q.value(4);
    h.genTop = q.value(5);
    h.gc = q.value(6).toInt();
    return h;
}

// A receipt another till removed after the list was read stops the command: the list
// is out of date and the user should look again.
[[noreturn]] void gone(qint64 refNo) {
    throw PostingError(QStringLiteral("Fiş bulunamadı (RefNo %1); liste yenilendi.").arg(refNo), false);
}

template <typename F> auto writeCommand(F &&f) {
    try {
        zdb::Transaction tx(zdb::Transaction::Write);
        auto result = f();
        tx.commit();
        return result;
    } catch (const PostingError &) {
        throw;
    } catch (const zdb::DbError &e) {
        throw PostingError(e.text(), false);
    }
}

} // namespace

const QList<ReceiptColumn> &receiptColumns() {
    static const QList<ReceiptColumn> c = {
        {QStringLiteral("FATFISTAR"), QStringLiteral("Tarih"), FilterKind::Date},
        {QStringLiteral("FATFISSAAT"), QStringLiteral("Saat"), FilterKind::Text},
        {QStringLiteral("FATFISREFNO"), QStringLiteral("RefNo"), FilterKind::Integer},
        {QStringLiteral("FATFISANADEPO"), QStringLiteral("Depo"), FilterKind::Text},
        {QStringLiteral("FATFISSATKOD"), QStringLiteral("Plasiyer"), FilterKind::Text},
        {QStringLiteral("FATFISCARKOD"), QStringLiteral("Cari Kod"), FilterKind::Text},
        {QStringLiteral("FATFISCARUNVAN"), QStringLiteral("Ünvan"), FilterKind::Text},
        {QStringLiteral("FATFISEVRAKNO1"), QStringLiteral("Evrak No"), FilterKind::Text},
        {QStringLiteral("FATFISOZKOD1"), QStringLiteral("Özel Kod1"), FilterKind::Text},
        {QStringLiteral("FATFISOZKOD2"), QStringLiteral("Özel Kod2"), FilterKind::Text},
        {QStringLiteral("FATFISKDVTUTARI"), QStringLiteral("Kdv Tutar"), FilterKind::Money},
        {QStringLiteral("FATFISARATOPLAM"), QStringLiteral("Ara Toplam"), FilterKind::Money},
        {QStringLiteral("FATFISGENTOPLAM"), QStringLiteral("Toplam"), FilterKind::Money},
        {QStringLiteral("FATFISIADEFLAG"), QStringLiteral("İade"), FilterKind::Integer},
        {QStringLiteral("FATFISGENINDTOP"), QStringLiteral("İsk"), FilterKind::Money},
    };
    return c;
}

ReceiptPage listReceipts(const QDate &from, const QList<ColumnFilter> &filters, qint64 below, int limit,
                         ReceiptKinds kinds) {
    QVariantMap params{{QStringLiteral("pTar"), from}};
    QString sql = kListHead.arg(limit + 1) + kindCondition(kinds);
    if (below > 0) {
        sql += QStringLiteral("AND FATFISREFNO<:pBelow ");
        params.insert(QStringLiteral("pBelow"), below);
    }
    for (const ColumnFilter &f : filters) {
        if (f.column >= 0 && f.column < receiptColumns().size() && !f.text.trimmed().isEmpty()) {
            sql += condition(f, params);
        }
    }
    sql += kinds == ReceiptKinds::Returns ? kReturnsTail : kListTail;
    ReceiptPage page;
    QSqlQuery q = db().exec(sql, params);
    const int n = int(receiptColumns().size()) + 1;
    while (q.next()) {
        if (page.rows.size() == limit) {
            page.more = true;
            break;
        }
        QVariantList row;
        row.reserve(n);
        for (int i = 0; i < n; ++i) {
            row << q.value(i);
        }
        page.rows << row;
    }
    q.finish();
    return page;
}

QSqlQuery receiptLines(qint64 refNo) {
    return db().exec(QStringLiteral("SELECT  * FROM FATHAR where FATHARREFNO=:pRefNo "),
                     {{QStringLiteral("pRefNo"), refNo}});
}

void changeReceiptType(qint64 refNo, int fisTipi) {
    writeCommand([&] {
        db().exec(QStringLiteral("UPDATE FATFIS SET FATFISTIPI=:pFisTip Where FATFISREFNO=:pRefNo"),
                  {{QStringLiteral("pFisTip"), fisTipi}, {QStringLiteral("pRefNo"), refNo}});
        return true;
    });
}

bool deleteReceipt(qint64 refNo, const QList<zday::AuditEntry> &audit) {
    return writeCommand([&] {
        const std::optional<Header> h = readHeader(refNo);
        if (!h) {
            return false;
        }
        // The checkout's undo gives back what the posting changed, then deletes its rows.
        undoPostedReceiptInTransaction({h->refNo, h->tipi});
        for (zday::AuditEntry e : audit) {
            if (e.refNo == 0) {
                e.refNo = refNo;
            }
            if (e.before.isEmpty()) {
                e.before = zcore::formatMoney(h->genTop.toDouble());
            }
            zday::audit(e);
        }
        return true;
    });
}

namespace {
// The figures a posting writes from the receipt's totals, per table: the merged receipt
// carries the sum of its receipts' figures, as one posting of all their lines would.
const QStringList kHeaderFigures = {
    QStringLiteral("FATFISMALTOP"),     QStringLiteral("FATFISGENINDTOP"), QStringLiteral("FATFISBRUTTOPLAM"),
    QStringLiteral("FATFISKDVMATRAHI"), QStringLiteral("FATFISKDVTUTARI"), QStringLiteral("FATFISARATOPLAM"),
    QStringLiteral("FATFISGENTOPLAM"),  QStringLiteral("FATFISTOPOTUT")};
const QStringList kStockVoucherFigures = {QStringLiteral("STKFISTOPBTUT"), QStringLiteral("STKFISTOPISK"),
                                          QStringLiteral("STKFISTOPNTUT"), QStringLiteral("STKFISTOPKDV"),
                                          QStringLiteral("STKFISTOPKTUT"), QStringLiteral("STKFISTOPOTUT")};
const QStringList kAccountVoucherFigures = {QStringLiteral("CARFISBORCTOP"), QStringLiteral("CARFISALACAKTOP")};
const QStringList kAccountMovementFigures = {QStringLiteral("CARHARTUTAR"), QStringLiteral("CARHARKDVTUTAR")};

// Sums of money figures, without the binary noise of adding decimal amounts.
struct Figures {
    QList<double> v;
    explicit Figures(qsizetype n) : v(n, 0.0) {}
    void add(const QList<double> &x) {
        for (qsizetype i = 0; i < v.size() && i < x.size(); ++i) {
            v[i] += x.at(i);
        }
    }
    double at(qsizetype i) const { return std::round(v.at(i) * 1e6) / 1e6; }
};

// The figures of one row (or the sums over the rows) that `where` selects.
QList<double> readFigures(const QString &table, const QStringList &columns, const QString &where, qint64 key) {
    QStringList sums;
    for (const QString &c : columns) {
        sums << QStringLiteral("ISNULL(SUM(%1),0)").arg(c);
    }
    QSqlQuery q = db().exec(QStringLiteral("SELECT %1 FROM %2 WHERE %3=:pKey").arg(sums.join(QLatin1Char(',')), table, where),
                            {{QStringLiteral("pKey"), key}});
    QList<double> out;
    if (q.next()) {
        for (qsizetype i = 0; i < columns.size(); ++i) {
            out << q.value(int(i)).toDouble();
        }
    }
    q.finish();
    return out;
}

// An amount put on (or, negative, taken off) an account on the side its receipts are
// booked on: a sale's debt, a return's credit, which lowers the balance.
void moveOnAccount(const QVariant &kod, double amount, bool iade) {
    db().exec(iade ? QStringLiteral("UPDATE CARKART SET CARALACAKTOP=CARALACAKTOP+:pTop,CARBAKIYE=CARBAKIYE-:pBak "
                                    "WHERE CARKOD=:pKod ")
                   : QStringLiteral("UPDATE CARKART SET CARBORCTOP=CARBORCTOP+:pTop,CARBAKIYE=CARBAKIYE+:pBak "
                                    "WHERE CARKOD=:pKod "),
              {{QStringLiteral("pTop"), amount}, {QStringLiteral("pBak"), amount}, {QStringLiteral("pKod"), kod}});
}

void writeFigures(const QString &table, const QStringList &columns, const QString &where, qint64 key,
                  const Figures &f) {
    QStringList sets;
    QVariantMap params{{QStringLiteral("pKey"), key}};
    for (qsizetype i = 0; i < columns.size(); ++i) {
        sets << QStringLiteral("%1=:pV%2").arg(columns.at(i)).arg(i);
        params.insert(QStringLiteral("pV%1").arg(i), f.at(i));
    }
    db().exec(QStringLiteral("UPDATE %1 SET %2 WHERE %3=:pKey").arg(table, sets.join(QLatin1Char(',')), where),
              params);
}
} // namespace

qint64 mergeReceipts(const QList<qint64> &refNos, const QList<zday::AuditEntry> &audit) {
    if (refNos.isEmpty()) {
        return 0;
    }
    return writeCommand([&] {
        const qint64 target = refNos.first();
        const std::optional<Header> t = readHeader(target);
        if (!t) {
            gone(target);
        }
        const QString fatKey = QStringLiteral("FATFISREFNO");
        const QString stkKey = QStringLiteral("STKFISREFNO");
        Figures header(kHeaderFigures.size());
        header.add(readFigures(QStringLiteral("FATFIS"), kHeaderFigures, fatKey, target));
        Figures stock(kStockVoucherFigures.size());
        qint64 stk = t->stk;
        if (stk != 0) {
            stock.add(readFigures(QStringLiteral("STKFIS"), kStockVoucherFigures, stkKey, stk));
        }
        Figures voucher(kAccountVoucherFigures.size());
        Figures movement(kAccountMovementFigures.size());
        double movedToAccount = 0;
        QSet<qint64> seen{target};
        for (const qint64 r : refNos) {
            if (seen.contains(r)) {
                continue;
            }
            seen.insert(r);
            const std::optional<Header> s = readHeader(r);
            if (!s) {
                gone(r);
            }
            if (s->gc != t->gc) {
                throw PostingError(QStringLiteral("Satış ve iade fişleri birleştirilemez (RefNo %1, %2).")
                                       .arg(target)
                                       .arg(r),
                                   false);
            }
            header.add(readFigures(QStringLiteral("FATFIS"), kHeaderFigures, fatKey, r));
            if (s->stk != 0) {
                if (s->stk != stk) {
                    stock.add(readFigures(QStringLiteral("STKFIS"), kStockVoucherFigures, stkKey, s->stk));
                }
                if (stk == 0) {
                    // The target has no stock voucher of its own: the first source's
                    // becomes the merged receipt's, so that its movements stay with the
                    // receipt instead of joining the rows of voucher 0.
                    stk = s->stk;
                    db().exec(
                        QStringLiteral("UPDATE FATFIS SET FATFISSTKREFNO=:pStk WHERE FATFISREFNO=:pRef "),
                        {{QStringLiteral("pStk"), stk}, {QStringLiteral("pRef"), target}});
                } else if (s->stk != stk) {
                    db().exec(
                        QStringLiteral("UPDATE STKHAR SET STKHARREFNO =:pRef Where STKHARREFNO= :pSecim "),
                        {{QStringLiteral("pRef"), stk}, {QStringLiteral("pSecim"), s->stk}});
                    db().exec(QStringLiteral("DELETE FROM STKFIS WHERE STKFISREFNO=:pSecim "),
                              {{QStringLiteral("pSecim"), s->stk}});
                }
            }
            db().exec(QStringLiteral("UPDATE FATHAR SET FATHARREFNO =:pRef Where FATHARREFNO= :pSecim "),
                      {{QStringLiteral("pRef"), target}, {QStringLiteral("pSecim"), r}});
            db().exec(QStringLiteral("DELETE FROM FATFIS WHERE FATFISREFNO=:pSecim "),
                      {{QStringLiteral("pSecim"), r}});
            // A till's journal that still names the merged-away receipt finds it posted,
            // as part of the merged one.
            db().exec(QStringLiteral("UPDATE ZADORUVO_SATIS SET FATREFNO=:pRef,FATTIPI=:pTip WHERE FATREFNO=:pSecim"),
                      {{QStringLiteral("pRef"), target},
                       {QStringLiteral("pTip"), t->tipi},
                       {QStringLiteral("pSecim"), r}});
            // The source's account voucher and movement go, its total leaves its account
            // and joins the merged receipt's voucher, movement and account below.
            if (s->car != 0 && s->car != t->car) {
                voucher.add(readFigures(QStringLiteral("CARFIS"), kAccountVoucherFigures,
                                        QStringLiteral("CARFISREFNO"), s->car));
                movement.add(readFigures(QStringLiteral("CARHAR"), kAccountMovementFigures,
                                         QStringLiteral("CARHARREFNO"), s->car));
                moveOnAccount(s->carKod, -s->genTop.toDouble(), t->gc == 1);
                db().exec(QStringLiteral("DELETE FROM CARHAR Where CARHARREFNO=:pRefno "),
                          {{QStringLiteral("pRefno"), s->car}});
                db().exec(QStringLiteral("DELETE FROM CARFIS Where CARFISREFNO=:pRefno "),
                          {{QStringLiteral("pRefno"), s->car}});
                movedToAccount += s->genTop.toDouble();
            }
        }
        // One posting of all the lines: the header's totals, the stock voucher's, the
        // account voucher and movement with the account's totals are those of the
        // merged receipt, so that the books agree whatever happens to it next (a crash,
        // a cancel of the recalled receipt, or its close, which undoes exactly this).
        writeFigures(QStringLiteral("FATFIS"), kHeaderFigures, fatKey, target, header);
        if (stk != 0) {
            writeFigures(QStringLiteral("STKFIS"), kStockVoucherFigures, stkKey, stk, stock);
        }
        if (t->car != 0 && seen.size() > 1) {
            voucher.add(readFigures(QStringLiteral("CARFIS"), kAccountVoucherFigures, QStringLiteral("CARFISREFNO"),
                                    t->car));
            movement.add(readFigures(QStringLiteral("CARHAR"), kAccountMovementFigures,
                                     QStringLiteral("CARHARREFNO"), t->car));
            writeFigures(QStringLiteral("CARFIS"), kAccountVoucherFigures, QStringLiteral("CARFISREFNO"), t->car,
                         voucher);
            writeFigures(QStringLiteral("CARHAR"), kAccountMovementFigures, QStringLiteral("CARHARREFNO"),
                         t->car, movement);
            moveOnAccount(t->carKod, movedToAccount, t->gc == 1);
        }
        // The VAT is what the lines say, the base the total less it: receipts posted
        // before VAT was taken from what was paid carry a VAT with the discount in it.
        detail::restateVatFromLines(target);
        for (zday::AuditEntry e : audit) {
            e.refNo = target;
            zday::audit(e);
        }
        return target;
    });
}

QString receiptCellText(int column, const QVariant &v) {
    if (!v.isValid() || v.isNull()) {
        return {};
    }
    switch (column) {
    case 0: { // Tarih: ISO text on the embedded database, a date-time over ODBC
        QDate d = v.typeId() == QMetaType::QString ? QDate::fromString(v.toString().left(10), Qt::ISODate)
                                                   : v.toDate();
        return d.isValid() ? d.toString(QStringLiteral("dd.MM.yyyy")) : v.toString();
    }
    // Amounts with the thousands dot every other amount of the till shows.
    case 10:
    case 11:
    case 14:
        return zcore::formatMoney(v.toDouble());
    case 12:
        return zcore::formatMoney(v.toDouble()) + QStringLiteral(" TL");
    case kIadeColumn: // a return says so; a sale leaves the cell empty
        return v.toInt() == 1 ? QStringLiteral("İADE") : QString();
    default:
        return v.toString().trimmed();
    }
}

} // namespace zposting
