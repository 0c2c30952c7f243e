/*
 * Cashier login dialog. The user list is read from the database each time the window is activated,
 * and the password is typed or entered on a touch keypad that slides open below. Giris checks the
 * code and password, emits loggedIn and remembers the code in Param/Kasiyer. Escape does nothing;
 * only the "Kapat" button leaves, and it quits the program. An error line blinks after a refused
 * login until the user types again.
 */
#include "TKasiyer1.h"
#include "ui_TKasiyer1.h"

#include "Forms.h"
#include "IniFile.h"
#include "Messages.h"
#include "Parameters.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QEvent>
#include <QTimer>
#include <cstdio>

TKasiyer1::TKasiyer1(QWidget *parent) : QDialog(parent), ui(new Ui::TKasiyer1) {
    ui->setupUi(this);
    // A fixed dialog with a title but no title-bar buttons: it cannot be closed there.
    setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                   Qt::MSWindowsFixedSizeDialogHint);
    // Without a size constraint, the layout does not override the fixed sizes set here and during
    // the keypad slide.
    layout()->setSizeConstraint(QLayout::SetNoConstraint);
    ui->lowerRow->setContentsMargins(8, 0, 8, 8);
    ui->upperGrid->setContentsMargins(12, 8, 12, 8);
    // "Giriş" and "Kapat" side by side: stacked, they ran into the keypad button above them.
    ui->btnCol->setDirection(QBoxLayout::LeftToRight);
    ui->RzBitBtn2->setMinimumHeight(34);
    ui->RzBitBtn1->setMinimumHeight(34);
    // Opens with the keypad closed; toggleKeypad grows the window by kKeypadHeight.
    setFixedSize(403, kClosedHeight);
    connect(ui->RzBitBtn2, &QPushButton::clicked, this, &TKasiyer1::Giris);
    connect(ui->RzBitBtn1, &QPushButton::clicked, this, [this] {
        m_kapat = true;
        // Calls the base reject directly, since this class's reject override ignores Escape.
        QDialog::reject();
        QApplication::quit();
    });
    connect(ui->SpeedButton1, &QToolButton::clicked, this, &TKasiyer1::toggleKeypad);
    connect(ui->SpeedButton2, &QToolButton::clicked, this, &TKasiyer1::saveDefaultUser);
    connect(ui->cxTextEdit1, &QLineEdit::textEdited, ui->RzLabel1, &QWidget::hide);
    for (QWidget *w : keypadButtons()) {
        auto *b = static_cast<QPushButton *>(w);
        // No focus and no auto-default: focus stays in the password field, and none of these keys
        // becomes the button that Enter presses.
        b->setFocusPolicy(Qt::NoFocus);
        b->setAutoDefault(false);
        connect(b, &QPushButton::clicked, this, [this, b] {
            // A key typed on the touch keypad is typing too: the error line goes.
            ui->RzLabel1->hide();
            // RzBitBtn13 is the keypad's clear key; every other key appends its own text to the
            // password.
            if (b == ui->RzBitBtn13) {
                ui->cxTextEdit1->clear();
            } else {
                ui->cxTextEdit1->setText(ui->cxTextEdit1->text() + b->text());
            }
        });
    }
    ui->RzBitBtn1->setAutoDefault(false);
    ui->SpeedButton1->setFocusPolicy(Qt::NoFocus);
    ui->SpeedButton2->setFocusPolicy(Qt::NoFocus);
    setTabOrder(ui->cxComboBox1, ui->cxTextEdit1);
    setTabOrder(ui->cxTextEdit1, ui->RzBitBtn2);
    setTabOrder(ui->RzBitBtn2, ui->RzBitBtn1);
    // The error line blinks while it is shown.
    auto *blink = new QTimer(this);
    connect(blink, &QTimer::timeout, this, [this] {
        if (!ui->RzLabel1->isHidden()) {
            const bool dim = ui->RzLabel1->property("dim").toBool();
            ui->RzLabel1->setProperty("dim", !dim);
            // The "dim" property flips on each 500 ms tick, alternating the text between red and
            // pale red.
            ui->RzLabel1->setStyleSheet(dim ? QStringLiteral("color: red;")
                                            : QStringLiteral("color: #ffb0b0;"));
        }
    });
    blink->start(500);
}

TKasiyer1::~TKasiyer1() {
    delete ui;
}

QList<QWidget *> TKasiyer1::keypadButtons() const {
    return {ui->RzBitBtn7,  ui->RzBitBtn8,  ui->RzBitBtn9,  ui->RzBitBtn4, ui->RzBitBtn5, ui->RzBitBtn6,
            ui->RzBitBtn10, ui->RzBitBtn11, ui->RzBitBtn12, ui->RzBitBtn3, ui->RzBitBtn13};
}

void TKasiyer1::reject() {}

void TKasiyer1::showEvent(QShowEvent *e) {
    QDialog::showEvent(e);
    ui->cxComboBox1->setCurrentText(
        zcore::settingsFile().readString(QStringLiteral("Param"), QStringLiteral("Kasiyer"), QString()));
    ui->cxTextEdit1->setFocus();
    // When the application carries a zStartupClock property, the first show prints the
    // milliseconds since that reference and exits the program with code 0.
    const QVariant clock = qApp->property("zStartupClock");
    if (clock.isValid()) {
        QTimer::singleShot(0, this, [clock] {
            QElapsedTimer now;
            now.start();
            printf("login shown after %lld ms\n", now.msecsSinceReference() - clock.toLongLong());
            fflush(stdout);
            QApplication::exit(0);
        });
    }
}

bool TKasiyer1::event(QEvent *e) {
    if (e->type() == QEvent::WindowActivate) {
        // Each activation starts with an empty password field.
        ui->cxTextEdit1->clear();
        if (m_skipActivation) {
            m_skipActivation = false;
        } else {
            refillUsers();
        }
    }
    return QDialog::event(e);
}

void TKasiyer1::refillUsers() {
    // A failed read leaves m_skipActivation set. The activation that follows when the error box
    // closes then does not read again.
    m_skipActivation = !guarded([this] {
        const QStringList users = zdb::cashierCodes();
        const QString text = ui->cxComboBox1->currentText();
        ui->cxComboBox1->clear();
        ui->cxComboBox1->addItems(users);
        // setCurrentText restores the code that was shown before the refill.
        ui->cxComboBox1->setCurrentText(text);
    });
}

void TKasiyer1::Giris() {
    guarded([this] {
        const std::optional<QString> cashier =
            zdb::cashierLogin(ui->cxComboBox1->currentText(), ui->cxTextEdit1->text());
        // No value means the code and password were refused.
        if (!cashier) {
            ui->RzLabel1->show();
            // The wrong password goes: the next try starts on an empty field.
            ui->cxTextEdit1->clear();
            ui->cxTextEdit1->setFocus();
            return;
        }
        const QString code = *cashier;
        // loggedIn is emitted before accept, while the dialog is still open.
        emit loggedIn(code);
        ui->RzLabel1->hide();
        // The cashier who logged in is proposed at the next start.
        zcore::settingsFile().writeString(QStringLiteral("Param"), QStringLiteral("Kasiyer"), code);
        accept();
    });
}

bool TKasiyer1::keypadOpen() const {
    // The tooltip doubles as the keypad's state: it reads "Kapat" while the keypad is open.
    return ui->SpeedButton1->toolTip() == QLatin1String("Kapat");
}

void TKasiyer1::toggleKeypad() {
    const bool open = !keypadOpen();
    ui->SpeedButton1->setToolTip(open ? QStringLiteral("Kapat") : QStringLiteral("Aç"));
    if (open) {
        // Keys are shown before the window grows, so they slide into view. On closing they are
        // hidden only after the shrink.
        for (QWidget *w : keypadButtons()) {
            w->show();
        }
    }
    // The slide starts and ends at the two fixed heights, not at whatever height the window
    // reports meanwhile (a window manager may still be applying the last step).
    const int from = open ? kClosedHeight : kClosedHeight + kKeypadHeight;
    // With the default 71 steps, opening goes 224, 226, … 364 (224 + 2·70), which is exactly the
    // open height. Fewer steps stop short, and the setFixedHeight below jumps to the end.
    for (int i = 0; i < m_steps; ++i) {
        setFixedHeight(from + (open ? 2 : -2) * i);
        repaint();
    }
    setFixedHeight(open ? kClosedHeight + kKeypadHeight : kClosedHeight);
    if (!open) {
        for (QWidget *w : keypadButtons()) {
            w->hide();
        }
    }
}

void TKasiyer1::saveDefaultUser() {
    // Stores the shown code as the default without a login. Giris, by contrast, stores it only
    // after a successful one.
    zcore::settingsFile().writeString(QStringLiteral("Param"), QStringLiteral("Kasiyer"),
                                      ui->cxComboBox1->currentText());
}
