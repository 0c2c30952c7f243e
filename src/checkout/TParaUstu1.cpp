/*
 * Runs the change screen of a cash sale. prepare sets the total and resets the amount received,
 * and each edit of the received box recomputes the change shown. F2, F5 and F6, the on-screen
 * buttons and the popup menu all end in Tamam, Vazgec or TamTutar. The quick-amount buttons add to
 * what is already typed through addAmount, which throws UserError on an unreadable sum and is
 * called inside guarded. Apart from the form, m_total is the only state the methods share, so
 * prepare must run before the dialog is shown.
 */
#include "TParaUstu1.h"
#include "Centre.h"
#include "ui_TParaUstu1.h"

#include "Messages.h"
#include "Numbers.h"

#include <QMenu>
#include <QPushButton>
#include <QToolButton>

TParaUstu1::TParaUstu1(QWidget *parent) : QDialog(parent), ui(new Ui::TParaUstu1) {
    ui->setupUi(this);
    // Always on top and without title-bar buttons: the cashier leaves it by F2 or F5.
    setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowStaysOnTopHint);
    PopupMenu1 = new QMenu(this);
    PopupMenu1->setObjectName(QStringLiteral("PopupMenu1"));
    QAction *tamam = PopupMenu1->addAction(QStringLiteral("Tamam"));
    tamam->setObjectName(QStringLiteral("Tamam1"));
    tamam->setShortcut(QKeySequence(Qt::Key_F2));
    QAction *vazgec = PopupMenu1->addAction(QStringLiteral("Vazgeç"));
    vazgec->setObjectName(QStringLiteral("Vazgec1"));
    vazgec->setShortcut(QKeySequence(Qt::Key_F5));
    // The actions are added to the dialog as well as to the menu, so their F-key shortcuts work
    // while the menu is closed.
    addAction(tamam);
    addAction(vazgec);
    setContextMenuPolicy(Qt::CustomContextMenu);
    connect(this, &QWidget::customContextMenuRequested, this,
            [this](const QPoint &p) { PopupMenu1->popup(mapToGlobal(p)); });
    connect(tamam, &QAction::triggered, this, &TParaUstu1::Tamam);
    connect(vazgec, &QAction::triggered, this, &TParaUstu1::Vazgec);
    connect(ui->SpeedButton1, &QPushButton::clicked, this, &TParaUstu1::Tamam);
    connect(ui->SpeedButton2, &QPushButton::clicked, this, &TParaUstu1::Vazgec);
    const std::pair<QToolButton *, double> quick[] = {{ui->SpeedButton3, 1},  {ui->SpeedButton4, 5},
                                                      {ui->SpeedButton5, 10}, {ui->SpeedButton6, 20},
                                                      {ui->SpeedButton7, 50}, {ui->SpeedButton8, 100}};
    for (const auto &[button, amount] : quick) {
        // A copy of the bound amount, because a lambda cannot capture a structured binding before
        // C++20.
        const double a = amount;
        connect(button, &QToolButton::clicked, this, [this, a] { guarded([this, a] { addAmount(a); }); });
    }
    // Any change of the text refreshes the change, whether it was typed or set by a quick button.
    connect(ui->cxCalcEdit1, &QLineEdit::textChanged, this, &TParaUstu1::recomputeChange);
    // A 200 note, and exact cash as one key.
    auto *b200 = new QToolButton(this);
    b200->setObjectName(QStringLiteral("SpeedButton9"));
    b200->setText(QStringLiteral("200 ₺"));
    b200->setFocusPolicy(Qt::NoFocus);
    b200->setMinimumSize(ui->SpeedButton8->minimumSize());
    ui->quickRow->addWidget(b200);
    connect(b200, &QToolButton::clicked, this, [this] { guarded([this] { addAmount(200); }); });
    auto *tam = new QPushButton(QStringLiteral("F6 Tam Tutar"), this);
    tam->setObjectName(QStringLiteral("SpeedButton10"));
    tam->setToolTip(QStringLiteral("Tam tutar alındı, para üstü yok"));
    tam->setFocusPolicy(Qt::NoFocus);
    tam->setAutoDefault(false);
    tam->setMinimumSize(ui->SpeedButton1->minimumSize());
    // Index 1 places it just after the first widget of the button row.
    ui->buttonRow->insertWidget(1, tam);
    QAction *tamKey = PopupMenu1->addAction(QStringLiteral("Tam Tutar"));
    tamKey->setObjectName(QStringLiteral("TamTutar1"));
    tamKey->setShortcut(QKeySequence(Qt::Key_F6));
    addAction(tamKey);
    connect(tamKey, &QAction::triggered, this, &TParaUstu1::TamTutar);
    connect(tam, &QPushButton::clicked, this, &TParaUstu1::TamTutar);
}

TParaUstu1::~TParaUstu1() {
    delete ui;
}

void TParaUstu1::prepare(double total) {
    m_total = total;
    ui->cxCurrencyEdit1->setValue(total);
    ui->cxCalcEdit1->setText(QStringLiteral("0,00"));
    // This is set after the text on purpose. Setting "0,00" emits textChanged, and recomputeChange
    // would then show minus the total, so the change is zeroed last.
    ui->cxCurrencyEdit2->setValue(0);
}

double TParaUstu1::received() const {
    double v = 0;
    // An unreadable sum counts as 0 received.
    return CalcEdit::evaluate(ui->cxCalcEdit1->text(), &v) ? v : 0;
}

double TParaUstu1::change() const {
    // For example, 100 received on a total of 47,50 gives 52,50; nothing received gives minus the
    // total.
    return received() - m_total;
}

void TParaUstu1::recomputeChange() {
    double v = 0;
    // While a sum is half typed ("100+") the last change stays shown.
    if (ui->cxCalcEdit1->text().trimmed().isEmpty() || CalcEdit::evaluate(ui->cxCalcEdit1->text(), &v)) {
        // An empty box leaves v at 0, so the change shows minus the total until an amount is
        // typed.
        ui->cxCurrencyEdit2->setValue(v - m_total);
    }
}

void TParaUstu1::addAmount(double amount) {
    double v = 0;
    const QString t = ui->cxCalcEdit1->text();
    // An empty box counts as 0. With "20" typed, the 50 button writes 70 formatted as money. A
    // half-typed "100+" stops the button with the error instead of dropping what was typed.
    if (!t.trimmed().isEmpty() && !CalcEdit::evaluate(t, &v)) {
        throw UserError{QStringLiteral("'%1' hesaplanamadı.").arg(t)};
    }
    ui->cxCalcEdit1->setText(zcore::formatMoney(v + amount));
}

void TParaUstu1::TamTutar() {
    // Written through the box, so Tamam reads it like a typed amount and runs the same checks as
    // F2.
    ui->cxCalcEdit1->setText(zcore::formatMoney(m_total));
    Tamam();
}

void TParaUstu1::Tamam() {
    // No amount (empty or 0) is exact cash. An amount below the total would close a sale
    // the customer has not paid for: the dialog stays for the right amount or F5.
    const QString typed = ui->cxCalcEdit1->text().trimmed();
    double v = 0;
    if (!typed.isEmpty() && !CalcEdit::evaluate(typed, &v)) {
        messages().info(QStringLiteral("Alınan tutar hesaplanamadı: '%1'").arg(typed));
        ui->cxCalcEdit1->setFocus();
        return;
    }
    // Both sides go through roundMoney before they are compared. For example, with a total of
    // 47,50 and "20+20" typed, 40 is short by 7,50, and the message shows all three figures.
    const double alinan = zcore::roundMoney(v);
    const double toplam = zcore::roundMoney(m_total);
    if (alinan != 0 && alinan < toplam) {
        messages().info(QStringLiteral("Alınan tutar (%1 TL) toplamdan (%2 TL) az; %3 TL eksik.\n"
                                       "Tutarı düzeltin ya da F5 ile vazgeçin.")
                            .arg(zcore::formatMoney(alinan), zcore::formatMoney(toplam),
                                 zcore::formatMoney(toplam - alinan)));
        ui->cxCalcEdit1->setFocus();
        ui->cxCalcEdit1->selectAll();
        return;
    }
    accept();
}

void TParaUstu1::Vazgec() {
    // Calls the base class directly, because calling reject() here would loop back through the
    // override below.
    QDialog::reject();
}

void TParaUstu1::reject() {
    Vazgec();
}

void TParaUstu1::showEvent(QShowEvent *e) {
    QDialog::showEvent(e);
    centreDialog(this);
    // The text is selected, so the first key typed replaces "0,00".
    ui->cxCalcEdit1->setFocus();
    ui->cxCalcEdit1->selectAll();
}
