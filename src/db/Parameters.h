#pragma once
#include <QList>
#include <QString>
#include <QStringList>
#include <optional>

// The ERP's lists that the settings, the card sale and the login choose from. Each
// throws zdb::DbError.
namespace zdb {
// The codes of the cash registers (KASAKART), warehouses (DEPO) and workplaces
// (ISYKART), in the server's order.
QStringList cashRegisterCodes();
QStringList warehouseCodes();
QStringList workplaceCodes();

// A bank account that takes card payments: its name holds "POS".
struct PosAccount {
    QString code; // BANHESKOD
    QString name; // BANHESADI
};
QList<PosAccount> posAccounts();

// The cashiers' codes (SATPLSKART), in the server's order.
QStringList cashierCodes();
// The code of the cashier user whose password is password; nothing when they do not
// match.
std::optional<QString> cashierLogin(const QString &user, const QString &password);
} // namespace zdb
