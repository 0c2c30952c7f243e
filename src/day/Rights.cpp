/*
 * Maps the till's rights to their stored codes and labels, and checks users' rights against roles
 * kept in the database. A user's role code comes from ZADORUVO_KULLANICIROL, falling back to
 * m_defaultRole; role() then loads its name, discount limit and right codes. allowed and
 * discountLimit chain these reads on every call, with no caching. saveRole and setUserRole each
 * replace rows inside one write transaction. approve checks a manager's password the same way as
 * login before checking the right.
 */
#include "Rights.h"
#include "Database.h"
#include "Parameters.h"

namespace zday {

const QList<RightInfo> &rights() {
    // The code is what ZADORUVO_ROLYETKI.YETKI stores; the label is for display.
    static const QList<RightInfo> all = {
        {Right::FiyatDegistir, "FIYAT_DEGISTIR", "Fiyat değiştirme (F8)"},
        {Right::SatirSil, "SATIR_SIL", "Okutulmuş satırı silme"},
        {Right::FisIptal, "FIS_IPTAL", "Fiş iptali"},
        {Right::Iade, "IADE", "İade"},
        {Right::Degisim, "DEGISIM", "Değişim"},
        {Right::IndirimLimit, "INDIRIM_LIMIT", "Limit üstü indirim"},
        {Right::IslemlerMenu, "ISLEMLER_MENU", "İşlemler menüsü"},
        {Right::RaporMenu, "RAPOR_MENU", "Rapor menüsü"},
        {Right::Parametreler, "PARAMETRELER", "Parametreler"},
        {Right::SablonTasarim, "SABLON_TASARIM", "Rapor şablonu tasarımı"},
        {Right::IslemSil, "ISLEM_SIL", "İşlem Sil"},
        {Right::Birlestir, "BIRLESTIR", "Birleştir"},
        {Right::SetRefNo, "SET_REFNO", "Set RefNo"},
        {Right::AlisFiyati, "ALIS_FIYATI", "Alış fiyatlarını görme"},
        {Right::CekmeceAc, "CEKMECE_AC", "Çekmece Aç"},
        {Right::KasaPara, "KASA_PARA", "Kasaya para giriş / çıkış"},
        {Right::GunSonu, "GUN_SONU", "Z Raporu / Gün Sonu"},
        {Right::Denetim, "DENETIM", "İşlem kayıtları (denetim)"},
    };
    return all;
}

// Linear search over the table by enum value.
const RightInfo &rightInfo(Right r) {
    for (const RightInfo &i : rights()) {
        if (i.right == r) {
            return i;
        }
    }
    Q_UNREACHABLE();
}

// nullopt for a code not in the table, such as one left in the database by another setup.
std::optional<Right> rightFromCode(const QString &code) {
    for (const RightInfo &i : rights()) {
        if (code == QLatin1String(i.code)) {
            return i.right;
        }
    }
    return std::nullopt;
}

namespace {
zdb::Database &db() {
    return zdb::Database::instance();
}
} // namespace

// The join means only an assignment whose role still exists in ZADORUVO_ROL gives a code; an empty
// result gives m_defaultRole.
QString Rights::roleOf(const QString &user) const {
    const QString code =
        db().scalar(QStringLiteral("SELECT K.ROLKOD FROM ZADORUVO_KULLANICIROL K JOIN ZADORUVO_ROL R ON "
                                   "R.ROLKOD=K.ROLKOD WHERE K.SATPLSKOD=:pUser"),
                    {{QStringLiteral("pUser"), user}})
            .toString();
    return code.isEmpty() ? m_defaultRole : code;
}

// nullopt when no role row has this code; the rights set is filled from every YETKI row of the
// role.
std::optional<Role> Rights::role(const QString &code) const {
    QSqlQuery q = db().exec(QStringLiteral("SELECT ROLADI,INDIRIMLIMIT FROM ZADORUVO_ROL WHERE ROLKOD=:pRol"),
                            {{QStringLiteral("pRol"), code}});
    if (!q.next()) {
        return std::nullopt;
    }
    Role r;
    r.code = code;
    r.name = q.value(0).toString();
    r.discountLimit = q.value(1).toDouble();
    QSqlQuery y = db().exec(QStringLiteral("SELECT YETKI FROM ZADORUVO_ROLYETKI WHERE ROLKOD=:pRol"),
                            {{QStringLiteral("pRol"), code}});
    while (y.next()) {
        r.rights.insert(y.value(0).toString());
    }
    return r;
}

QList<Role> Rights::roles() const {
    // All codes are read before any role() call, so the listing query is finished before the
    // per-role queries run.
    QStringList codes;
    QSqlQuery q = db().exec(QStringLiteral("SELECT ROLKOD FROM ZADORUVO_ROL ORDER BY ROLKOD"));
    while (q.next()) {
        codes << q.value(0).toString();
    }
    QList<Role> out;
    for (const QString &c : codes) {
        // A code whose role() gives nullopt is skipped.
        if (std::optional<Role> r = role(c)) {
            out << *r;
        }
    }
    return out;
}

bool Rights::allowed(const QString &user, Right r) const {
    // No role, such as a default role that is not in the table, denies every right.
    const std::optional<Role> ro = role(roleOf(user));
    return ro && ro->has(r);
}

double Rights::discountLimit(const QString &user) const {
    const std::optional<Role> ro = role(roleOf(user));
    // No role gives a limit of 0.
    return ro ? ro->discountLimit : 0;
}

void Rights::saveRole(const Role &role) const {
    zdb::Transaction t(zdb::Transaction::Write);
    const QVariantMap k{{QStringLiteral("pRol"), role.code}};
    // Delete then insert replaces the role whole: rights dropped from role.rights do not survive,
    // and a new code simply inserts.
    db().exec(QStringLiteral("DELETE FROM ZADORUVO_ROLYETKI WHERE ROLKOD=:pRol"), k);
    db().exec(QStringLiteral("DELETE FROM ZADORUVO_ROL WHERE ROLKOD=:pRol"), k);
    db().exec(QStringLiteral("INSERT INTO ZADORUVO_ROL (ROLKOD,ROLADI,INDIRIMLIMIT) VALUES (:pRol,:pAdi,:pLimit)"),
              {{QStringLiteral("pRol"), role.code},
               {QStringLiteral("pAdi"), role.name},
               {QStringLiteral("pLimit"), role.discountLimit}});
    for (const QString &y : role.rights) {
        db().exec(QStringLiteral("INSERT INTO ZADORUVO_ROLYETKI (ROLKOD,YETKI) VALUES (:pRol,:pYetki)"),
                  {{QStringLiteral("pRol"), role.code}, {QStringLiteral("pYetki"), y}});
    }
    t.commit();
}

void Rights::setUserRole(const QString &user, const QString &roleCode) const {
    zdb::Transaction t(zdb::Transaction::Write);
    db().exec(QStringLiteral("DELETE FROM ZADORUVO_KULLANICIROL WHERE SATPLSKOD=:pUser"),
              {{QStringLiteral("pUser"), user}});
    // An empty roleCode only removes the assignment, so roleOf falls back to the default role.
    if (!roleCode.isEmpty()) {
        db().exec(QStringLiteral("INSERT INTO ZADORUVO_KULLANICIROL (SATPLSKOD,ROLKOD) VALUES (:pUser,:pRol)"),
                  {{QStringLiteral("pUser"), user}, {QStringLiteral("pRol"), roleCode}});
    }
    t.commit();
}

Approval approve(const Rights &rights, const QString &manager, const QString &password, Right r) {
    // The same check as the login: the ERP's own salesperson password.
    const std::optional<QString> who = zdb::cashierLogin(manager, password);
    if (!who) {
        return Approval::WrongPassword;
    }
    // The right is checked for the user the login returns, not for the typed manager text.
    return rights.allowed(*who, r) ? Approval::Granted : Approval::NoRight;
}

} // namespace zday
