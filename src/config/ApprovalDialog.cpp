/*
 * Asks a manager to approve a command the cashier may not run. mayUse checks the cashier's rights;
 * only when they fall short does it show ApprovalDialog, check the manager's code and password
 * with zday::approve, and write an audit entry for each answered request. The short form of mayUse
 * and holds read the cashier and the rights from the sale model registered by setGuardedSale, so
 * that call must come first. Before it, holds is false and mayUse reports that no cashier has
 * logged in.
 */
#include "ApprovalDialog.h"
#include "Audit.h"
#include "Messages.h"
#include "SaleModel.h"

#include <QApplication>
#include <QPointer>

#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

ApprovalDialog::ApprovalDialog(QWidget *parent) : QDialog(parent) {
    setObjectName(QStringLiteral("ApprovalDialog"));
    setWindowTitle(QStringLiteral("Yönetici Onayı"));
    setModal(true);
    m_command = new QLabel(this);
    m_command->setObjectName(QStringLiteral("Label1"));
    m_command->setWordWrap(true);
    m_code = new QLineEdit(this);
    m_code->setObjectName(QStringLiteral("Edit1"));
    m_password = new QLineEdit(this);
    m_password->setObjectName(QStringLiteral("Edit2"));
    m_password->setEchoMode(QLineEdit::Password);
    auto *form = new QFormLayout;
    form->addRow(QStringLiteral("Yönetici Kodu:"), m_code);
    form->addRow(QStringLiteral("Şifre:"), m_password);
    // Plain buttons, none a default: Enter in the code field goes on to the password
    // (a dialog's default button would take it and approve with an empty password);
    // Enter in the password approves.
    auto *ok = new QPushButton(QStringLiteral("Onayla"), this);
    ok->setObjectName(QStringLiteral("Button1"));
    auto *cancel = new QPushButton(QStringLiteral("Vazgeç"), this);
    cancel->setObjectName(QStringLiteral("Button2"));
    auto *buttons = new QHBoxLayout;
    buttons->addStretch();
    for (QPushButton *b : {ok, cancel}) {
        b->setAutoDefault(false);
        b->setDefault(false);
        buttons->addWidget(b);
    }
    connect(ok, &QPushButton::clicked, this, &QDialog::accept);
    connect(cancel, &QPushButton::clicked, this, &QDialog::reject);
    connect(m_code, &QLineEdit::returnPressed, this, [this] { m_password->setFocus(); });
    connect(m_password, &QLineEdit::returnPressed, this, &QDialog::accept);
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(m_command);
    layout->addLayout(form);
    layout->addLayout(buttons);
}

int ApprovalDialog::ask(const QString &command) {
    m_command->setText(QStringLiteral("\"%1\" için yönetici onayı gerekiyor.").arg(command));
    // Both fields are cleared on each request, so an earlier manager's entries are not left in the
    // boxes.
    m_code->clear();
    m_password->clear();
    m_code->setFocus();
    // Blocks until Onayla, Enter in the password field, Vazgeç or Esc.
    return exec();
}

void ApprovalDialog::showEvent(QShowEvent *e) {
    QDialog::showEvent(e);
    // Keyboard only: the code field has the keys at once, also on a till without a window
    // manager to activate the dialog.
    activateWindow();
    m_code->setFocus();
}

QString ApprovalDialog::manager() const {
    // Trimmed, while the password is taken exactly as typed.
    return m_code->text().trimmed();
}

QString ApprovalDialog::password() const {
    return m_password->text();
}

bool mayUse(QWidget *parent, const zday::Rights &rights, const QString &cashier, const QString &till,
            zday::Right right, QString *approver) {
    // Cleared first, so on any return other than a manager's approval the caller reads an empty
    // approver. That includes the case where the cashier's own right was enough.
    if (approver) {
        approver->clear();
    }
    if (rights.allowed(cashier, right)) {
        return true;
    }
    const QString command = QString::fromUtf8(zday::rightInfo(right).name);
    ApprovalDialog dialog(parent);
    if (dialog.ask(command) != QDialog::Accepted) {
        // A cancelled dialog writes no audit entry.
        return false;
    }
    const zday::Approval a = zday::approve(rights, dialog.manager(), dialog.password(), right);
    // Each answered request is audited, whether approved or refused. The entry carries the
    // command's name as its note and the code the manager typed.
    zday::AuditEntry e;
    e.till = till;
    e.user = cashier;
    e.approver = dialog.manager();
    e.action = a == zday::Approval::Granted ? zday::action::Onay : zday::action::OnayRed;
    e.note = command;
    zday::audit(e);
    switch (a) {
    case zday::Approval::Granted:
        if (approver) {
            *approver = dialog.manager();
        }
        return true;
    case zday::Approval::WrongPassword:
        messages().error(QStringLiteral("Yönetici kodu ya da şifresi hatalı."));
        return false;
    case zday::Approval::NoRight:
        messages().error(QStringLiteral("%1 kullanıcısının \"%2\" yetkisi yok.").arg(dialog.manager(), command));
        return false;
    }
    // Reached only for an Approval value outside the cases above.
    return false;
}

namespace {
// A function-local static QPointer, which becomes null once the registered SaleModel is destroyed,
// so holds and mayUse then see no sale.
QPointer<const zsale::SaleModel> &guardedSale() {
    static QPointer<const zsale::SaleModel> sale;
    return sale;
}
} // namespace

void setGuardedSale(const zsale::SaleModel *sale) {
    guardedSale() = sale;
}

bool holds(zday::Right right) {
    const zsale::SaleModel *sale = guardedSale();
    // Shows no dialog and writes no audit entry: only the cashier's own right counts.
    return sale && !sale->cashier().isEmpty() &&
           zday::Rights(sale->startSettings().yonetici).allowed(sale->cashier(), right);
}

bool mayUse(zday::Right right, QString *approver, QWidget *parent) {
    const zsale::SaleModel *sale = guardedSale();
    if (!sale || sale->cashier().isEmpty()) {
        messages().error(QStringLiteral("Kasiyer girişi yapılmadı."));
        return false;
    }
    // With no parent given, the active window becomes the dialog's parent. The rights come from
    // the sale's yonetici settings, and the till code comes from startSettings.
    return mayUse(parent ? parent : QApplication::activeWindow(),
                  zday::Rights(sale->startSettings().yonetici), sale->cashier(),
                  sale->startSettings().tillCode, right, approver);
}
