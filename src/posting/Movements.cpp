#include "Movements.h"
#include "Numbers.h"

#include <QSet>

namespace zposting {
namespace {

zdb::Database &db() {
    return zdb::Database::instance();
}

const QString kListHead = QStringLiteral(
    "SELECT TOP %1 FATFISTAR,FATFISSAAT,FATFISREFNO,FATFISANADEPO,FATFISSATKOD,FATFISCARKOD,FATFISCARUNVAN,"
    "FATFISEVRAKNO1,FATFISOZKOD1,FATFISOZKOD2,FATFISKDVTUTARI,FATFISARATOPLAM,FATFISGENTOPLAM,FATFISIADEFLAG,"
    "FATFISGENINDTOP,FATFISTIPI FROM FATFIS WHERE FATFISTIPI IN (11,4)  AND FATFISIPTALFLAG=0 AND "
    "FATFISIADEFLAG=0 AND FATFISTAR>=:pTar ");
const QString kListTail = QStringLiteral(" ORDER BY FATFISREFNO desc");

// A LIKE pattern that finds the typed text as it stands: the pattern's own characters
// are letters here.
QString likeEscaped(const QString &t) {
    QString out;
    out.reserve(t.size() + 4);
    for (const QChar c : t) {
        if (c == QLatin1Char('!') || c == QLatin1Char('%') || c == QLatin1Char('_') ||
            c == QLatin1Char('[')) {
            out += QLatin1Char('!');
        }
        out += c;
    }
    return out;
}

// The condition of one filter box; its values go into params. A text that cannot mean
// anything in a number or date column matches no row, as a filter that finds nothing.
QString condition(const ColumnFilter &f, QVariantMap &params) {
    const ReceiptColumn &c = receiptColumns().at(f.column);
    const QString t = f.text.trimmed();
    const QString p = QStringLiteral("pF%1").arg(f.column);
    switch (c.kind) {
    case FilterKind::Text:
        params.insert(p, QStringLiteral("%") + likeEscaped(f.text) + QStringLiteral("%"));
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
    qint64 stk = 0;
    qint64 car = 0;
    QVariant carKod;
    QVariant genTop;
};

std::optional<Header> readHeader(qint64 refNo) {
    QSqlQuery q =
        db().exec(QStringLiteral("SELECT FATFISREFNO,FATFISTIPI,FATFISSTKREFNO,FATFISCARREFNO,"
                                 "FATFISCARKOD,FATFISGENTOPLAM FROM FATFIS WHERE FATFISREFNO = :pRef "),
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

QString plain2(double v) {
    // "##0.00": two decimals, no thousands separator, the Turkish decimal comma.
    return QString::number(v, 'f', 2).replace(QLatin1Char('.'), QLatin1Char(','));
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

ReceiptPage listReceipts(const QDate &from, const QList<ColumnFilter> &filters, qint64 below, int limit) {
    QVariantMap params{{QStringLiteral("pTar"), from}};
    QString sql = kListHead.arg(limit + 1);
    if (below > 0) {
        sql += QStringLiteral("AND FATFISREFNO<:pBelow ");
        params.insert(QStringLiteral("pBelow"), below);
    }
    for (const ColumnFilter &f : filters) {
        if (f.column >= 0 && f.column < receiptColumns().size() && !f.text.trimmed().isEmpty()) {
            sql += condition(f, params);
        }
    }
    sql += kListTail;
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

bool deleteReceipt(qint64 refNo) {
    return writeCommand([&] {
        const std::optional<Header> h = readHeader(refNo);
        if (!h) {
            return false;
        }
        // The checkout's undo gives back what the posting changed, then deletes its rows.
        undoPostedReceiptInTransaction({h->refNo, h->tipi});
        return true;
    });
}

qint64 mergeReceipts(const QList<qint64> &refNos) {
    if (refNos.isEmpty()) {
        return 0;
    }
    return writeCommand([&] {
        const qint64 target = refNos.first();
        const std::optional<Header> t = readHeader(target);
        if (!t) {
            gone(target);
        }
        qint64 stk = t->stk;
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
            if (s->stk != 0) {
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
            // The merged receipt is posted again, whole, by its next closing command, which
            // takes only the target's own total off the account: the source's total and
            // account voucher go now, or the account would be debited twice.
            if (s->car != 0 && s->car != t->car) {
                db().exec(QStringLiteral("UPDATE CARKART SET CARBORCTOP=CARBORCTOP-:pBTop,"
                                         "CARBAKIYE=CARBAKIYE-:pBak  WHERE CARKOD=:pKod "),
                          {{QStringLiteral("pBTop"), s->genTop},
                           {QStringLiteral("pBak"), s->genTop},
                           {QStringLiteral("pKod"), s->carKod}});
                db().exec(QStringLiteral("DELETE FROM CARHAR Where CARHARREFNO=:pRefno "),
                          {{QStringLiteral("pRefno"), s->car}});
                db().exec(QStringLiteral("DELETE FROM CARFIS Where CARFISREFNO=:pRefno "),
                          {{QStringLiteral("pRefno"), s->car}});
            }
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
    case 10:
    case 11:
        return plain2(v.toDouble());
    case 12: // the total, with the thousands dot every other amount of the till shows
        return zcore::formatMoney(v.toDouble()) + QStringLiteral(" TL");
    case 14:
        return zcore::formatQuantity(v.toDouble());
    default:
        return v.toString().trimmed();
    }
}

} // namespace zposting
