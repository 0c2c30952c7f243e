#pragma once
#include "Rights.h"

#include <QDialog>

class QLabel;
class QLineEdit;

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
