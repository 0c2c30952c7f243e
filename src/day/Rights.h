#pragma once
#include <QList>
#include <QSet>
#include <QString>
#include <optional>

namespace zday {

// The commands a role may be refused. Each has a code kept in ZADORUVO_ROLYETKI.
enum class Right {
    FiyatDegistir, // price change (F8)
    SatirSil,      // deleting a line after it was scanned
    FisIptal,      // cancelling a receipt with lines
    Iade,          // a return
    Degisim,       // an exchange
    IndirimLimit,  // a discount above the role's limit
    IslemlerMenu,  // the "İşlemler" menu
    RaporMenu,     // the "Rapor" menu
    Parametreler,  // the parameters window
    SablonTasarim, // the report template designer
    IslemSil,      // deleting a posted receipt in the movements browser
    Birlestir,     // merging receipts in the movements browser
    SetRefNo,      // setting the reference counters
    AlisFiyati,    // seeing purchase prices
    CekmeceAc,     // opening the cash drawer without a sale
    KasaPara,      // cash in and out of the drawer
    GunSonu,       // shift close (Z report)
    Denetim,       // the audit trail window
};

struct RightInfo {
    Right right;
    const char *code; // as stored in ZADORUVO_ROLYETKI
    const char *name; // as the till names it to the manager
};

// Every right, in the order the role window lists them.
const QList<RightInfo> &rights();
const RightInfo &rightInfo(Right r);
std::optional<Right> rightFromCode(const QString &code);

// The two roles every database has; a shop adds its own in ZADORUVO_ROL.
inline const QString kKasiyerRol = QStringLiteral("KASIYER");
inline const QString kYoneticiRol = QStringLiteral("YONETICI");

struct Role {
    QString code;
    QString name;
    double discountLimit = 0; // % a user of the role may give without a manager
    QSet<QString> rights;     // codes of the rights the role holds
    bool has(Right r) const { return rights.contains(QLatin1String(rightInfo(r).code)); }
};

// The roles and rights of the company database (ZADORUVO_ROL, ZADORUVO_ROLYETKI,
// ZADORUVO_KULLANICIROL). The role of a user without one is the till's default role:
// YONETICI while the till-wide "Yönetici" switch is on (as every user was before roles
// came), KASIYER otherwise. Throws zdb::DbError.
class Rights {
public:
    explicit Rights(bool managerSwitch) : m_defaultRole(managerSwitch ? kYoneticiRol : kKasiyerRol) {}

    QString defaultRole() const { return m_defaultRole; }
    QString roleOf(const QString &user) const;
    std::optional<Role> role(const QString &code) const;
    QList<Role> roles() const;
    bool allowed(const QString &user, Right r) const;
    double discountLimit(const QString &user) const;

    // Administration (the roles window): a role's name, limit and rights, written in
    // one transaction; a user's role (an empty code gives the user the default role).
    void saveRole(const Role &role) const;
    void setUserRole(const QString &user, const QString &roleCode) const;

private:
    QString m_defaultRole;
};

// A manager's approval of one action: the code and password of a user of the ERP's
// salesperson table who holds the right.
enum class Approval { Granted, WrongPassword, NoRight };
Approval approve(const Rights &rights, const QString &manager, const QString &password, Right r);

} // namespace zday
