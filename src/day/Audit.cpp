/*
 * Writes and reads the audit trail table ZADORUVO_DENETIM. audit inserts one row, stamping the
 * time with the database's GETDATE() rather than the till's clock. auditedWrite wraps an action
 * and its rows in one write transaction. auditTrail builds its WHERE from the filter's set fields,
 * binding each value, and uses auditTime so time bounds compare correctly on both SQLite and SQL
 * Server.
 */
#include "Audit.h"
#include "Database.h"

namespace zday {

namespace {
// The trail's text columns are NOT NULL.
QString notNull(const QString &s) {
    // A null QString would bind as SQL NULL; an empty literal keeps the column filled.
    return s.isNull() ? QStringLiteral("") : s;
}
} // namespace

QVariant auditTime(const QDateTime &t) {
    // The embedded database's column holds GETDATE()'s text ("2026-12-13 18:20:00"), which
    // a bound date-time ("2026-12-13T00:00:00.000") does not compare with; SQL Server
    // compares its DATETIME with the bound value itself.
    if (zdb::Database::instance().db().driverName() == QLatin1String("QSQLITE")) {
        // Seconds only, matching the stored text's shape.
        return t.toString(QStringLiteral("yyyy-MM-dd HH:mm:ss"));
    }
    return t;
}

// before and after are cut to 400 characters and note to 200 before binding; ZAMAN comes from the
// database, so AuditEntry::when is ignored here.
void audit(const AuditEntry &e) {
    zdb::Database::instance().exec(
        QStringLiteral("INSERT INTO ZADORUVO_DENETIM (ZAMAN,KASA,KULLANICI,ONAYLAYAN,ISLEM,FATREFNO,ONCE,SONRA,"
                       "ACIKLAMA) VALUES (GETDATE(),:pKasa,:pKullanici,:pOnaylayan,:pIslem,:pRefNo,:pOnce,:pSonra,"
                       ":pAciklama)"),
        {{QStringLiteral("pKasa"), e.till},
         {QStringLiteral("pKullanici"), e.user},
         {QStringLiteral("pOnaylayan"), notNull(e.approver)},
         {QStringLiteral("pIslem"), e.action},
         {QStringLiteral("pRefNo"), e.refNo},
         {QStringLiteral("pOnce"), notNull(e.before.left(400))},
         {QStringLiteral("pSonra"), notNull(e.after.left(400))},
         {QStringLiteral("pAciklama"), notNull(e.note.left(200))}});
}

void auditedWrite(const QList<AuditEntry> &entries, const std::function<void()> &write) {
    // commit is reached only when write and every row ran without throwing.
    zdb::Transaction t(zdb::Transaction::Write);
    // write runs before the rows, so the action's own statements precede its trail rows in the
    // transaction.
    if (write) {
        write();
    }
    for (const AuditEntry &e : entries) {
        audit(e);
    }
    t.commit();
}

QList<AuditEntry> auditTrail(const AuditFilter &f) {
    // The conditions are fixed texts; every value is bound.
    QString where;
    QVariantMap p;
    // Appends a fixed condition with " WHERE " for the first and " AND " after, and binds its one
    // named value; with from and till set, where becomes " WHERE ZAMAN>=:pBas AND KASA=:pKasa".
    const auto add = [&](bool on, const char *condition, const char *name, const QVariant &value) {
        if (on) {
            where += QLatin1String(where.isEmpty() ? " WHERE " : " AND ") + QLatin1String(condition);
            p.insert(QLatin1String(name), value);
        }
    };
    add(f.from.isValid(), "ZAMAN>=:pBas", "pBas", auditTime(f.from));
    add(f.to.isValid(), "ZAMAN<:pBit", "pBit", auditTime(f.to));
    add(!f.till.isEmpty(), "KASA=:pKasa", "pKasa", f.till);
    // The condition names two placeholders but add binds only pKullanici, so pOnaylayan is bound
    // just below with the same user; the user matches as cashier or approver.
    add(!f.user.isEmpty(), "(KULLANICI=:pKullanici OR ONAYLAYAN=:pOnaylayan)", "pKullanici", f.user);
    if (!f.user.isEmpty()) {
        p.insert(QStringLiteral("pOnaylayan"), f.user);
    }
    add(!f.action.isEmpty(), "ISLEM=:pIslem", "pIslem", f.action);
    // refNo 0 means any receipt.
    add(f.refNo != 0, "FATREFNO=:pRefNo", "pRefNo", f.refNo);
    // Rows come back in NO order.
    QSqlQuery q = zdb::Database::instance().exec(
        QStringLiteral("SELECT NO,ZAMAN,KASA,KULLANICI,ONAYLAYAN,ISLEM,FATREFNO,ONCE,SONRA,ACIKLAMA "
                       "FROM ZADORUVO_DENETIM") +
            where + QStringLiteral(" ORDER BY NO"),
        p);
    QList<AuditEntry> out;
    while (q.next()) {
        AuditEntry e;
        e.no = q.value(0).toLongLong();
        e.when = q.value(1).toDateTime();
        e.till = q.value(2).toString();
        e.user = q.value(3).toString();
        e.approver = q.value(4).toString();
        e.action = q.value(5).toString();
        e.refNo = q.value(6).toLongLong();
        e.before = q.value(7).toString();
        e.after = q.value(8).toString();
        e.note = q.value(9).toString();
        out << e;
    }
    return out;
}

} // namespace zday
