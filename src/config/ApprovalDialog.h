#pragma once
#include "Rights.h"

#include <QDialog>

class QLabel;
class QLineEdit;
namespace zsale {
class SaleModel;
}

// "Yönetici Onayı": a manager types their code and password on the spot, keyboard only
// (Enter moves from the code to the password and approves; Escape gives up).
class ApprovalDialog : public QDialog {
    Q_OBJECT
public:
    explicit ApprovalDialog(QWidget *parent = nullptr);
    // Asks for the approval of the command; the fields start empty every time.
    int ask(const QString &command);
    QString manager() const;
    QString password() const;

protected:
    void showEvent(QShowEvent *e) override;

private:
    QLabel *m_command;
    QLineEdit *m_code;
    QLineEdit *m_password;
};

// Whether the cashier may use the command: at once when their role holds the right,
// else after a manager's approval in the dialog. A refused approval (a wrong password,
// a manager without the right) is shown and written to the audit trail; so is a granted
// one, with the manager in *approver. Database failures throw zdb::DbError.
bool mayUse(QWidget *parent, const zday::Rights &rights, const QString &cashier, const QString &till,
            zday::Right right, QString *approver = nullptr);

// The sale whose logged-in cashier the guarded commands of every window are checked
// against (the main window's), with the till-wide manager switch of its settings.
void setGuardedSale(const zsale::SaleModel *sale);
// The cashier's own role holds the right; nothing is asked (what a window shows).
// False before a cashier logged in.
bool holds(zday::Right right);
// mayUse above for the cashier logged in, the dialog over `parent` (the active window
// when none). Database failures throw zdb::DbError.
bool mayUse(zday::Right right, QString *approver = nullptr, QWidget *parent = nullptr);
