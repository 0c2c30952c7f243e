/*
 * Sale-on-account dialog: a date, an account code and name, and an amount. prepare() fills in
 * today and the total. Enter in the code or name box hands the text to the customer search, and
 * the chosen account's code and name come back into the two boxes. F4 or OK calls saveRequested,
 * and Escape or Cancel rejects. Callers read the account through accountCode() and accountName().
 */
#include "TCariSatis1.h"
#include "Centre.h"
#include "ui_TCariSatis1.h"

#include "Forms.h"
#include "TCariBul1.h"

#include <QKeyEvent>
#include <QMenu>
#include <QPushButton>
#include <QTimer>

TCariSatis1::TCariSatis1(QWidget *parent) : QDialog(parent), ui(new Ui::TCariSatis1) {
    ui->setupUi(this);
    ui->RzDialogButtons1->button(QDialogButtonBox::Ok)->setText(QStringLiteral("F4 - Kaydet"));
    ui->RzDialogButtons1->button(QDialogButtonBox::Cancel)->setText(QStringLiteral("Vazgeç"));
    // Enter belongs to the boxes (searching, moving on), never to the buttons.
    for (QAbstractButton *b : ui->RzDialogButtons1->buttons()) {
        if (auto *p = qobject_cast<QPushButton *>(b)) {
            p->setAutoDefault(false);
            p->setDefault(false);
        }
    }
    PopupMenu1 = new QMenu(this);
    PopupMenu1->setObjectName(QStringLiteral("PopupMenu1"));
    QAction *kaydet = PopupMenu1->addAction(QStringLiteral("Kaydet"));
    kaydet->setObjectName(QStringLiteral("Kaydet1"));
    kaydet->setShortcut(QKeySequence(Qt::Key_F4));
    QAction *vazgec = PopupMenu1->addAction(QStringLiteral("Vazgeç"));
    vazgec->setObjectName(QStringLiteral("Vazgec1"));
    vazgec->setShortcut(QKeySequence(Qt::Key_Escape));
    // Added to the dialog itself, so F4 and Escape work without the menu being open.
    addAction(kaydet);
    addAction(vazgec);
    setContextMenuPolicy(Qt::CustomContextMenu);
    connect(this, &QWidget::customContextMenuRequested, this,
            [this](const QPoint &p) { PopupMenu1->popup(mapToGlobal(p)); });
    connect(kaydet, &QAction::triggered, this, &TCariSatis1::saveRequested);
    connect(vazgec, &QAction::triggered, this, &QDialog::reject);
    connect(ui->RzDialogButtons1, &QDialogButtonBox::accepted, this, &TCariSatis1::saveRequested);
    connect(ui->RzDialogButtons1, &QDialogButtonBox::rejected, this, &QDialog::reject);
    connect(ui->SpeedButton1, &QToolButton::clicked, this, &TCariSatis1::SpeedButton1Click);
    for (QWidget *w :
         {static_cast<QWidget *>(ui->cxDateEdit1), static_cast<QWidget *>(ui->cxTextEdit1),
          static_cast<QWidget *>(ui->cxTextEdit2), static_cast<QWidget *>(ui->cxCurrencyEdit1)}) {
        w->installEventFilter(this);
    }
}

TCariSatis1::~TCariSatis1() {
    delete ui;
}

// The account boxes are left alone; clearAccount() empties them separately.
void TCariSatis1::prepare(double total) {
    ui->cxDateEdit1->setDate(QDate::currentDate());
    ui->cxCurrencyEdit1->setValue(total);
}

void TCariSatis1::clearAccount() {
    ui->cxTextEdit1->clear();
    ui->cxTextEdit2->clear();
}

void TCariSatis1::takeCurrentAccount() {
    // When the search has no current row, current() is an empty CariRow, so both boxes are
    // emptied.
    const CariRow c = CariBul1->current();
    ui->cxTextEdit1->setText(c.kod);
    ui->cxTextEdit2->setText(c.unvan);
}

void TCariSatis1::chooseAfterSearch(QWidget *from) {
    // A single hit is taken without showing the search window.
    if (CariBul1->count() == 1) {
        takeCurrentAccount();
    } else {
        // The exec() result is not checked: after the window closes the current row is taken
        // whenever the list has one, also when it was closed with Escape.
        CariBul1->exec();
        if (CariBul1->count() > 0) {
            takeCurrentAccount();
        }
    }
    // The focus goes back to the box first, then on to the next control, whichever window held it
    // during the search.
    from->setFocus();
    focusNextPrevChild(true);
}

void TCariSatis1::KodEnter() {
    CariBul1->searchByCode(ui->cxTextEdit1->text());
    chooseAfterSearch(ui->cxTextEdit1);
}

void TCariSatis1::UnvanEnter() {
    CariBul1->searchByName(ui->cxTextEdit2->text());
    chooseAfterSearch(ui->cxTextEdit2);
}

void TCariSatis1::SpeedButton1Click() {
    CariBul1->exec();
    if (CariBul1->count() > 0) {
        takeCurrentAccount();
    }
}

bool TCariSatis1::eventFilter(QObject *o, QEvent *e) {
    if (e->type() == QEvent::KeyPress) {
        const int key = static_cast<QKeyEvent *>(e)->key();
        if (key == Qt::Key_Return || key == Qt::Key_Enter) {
            if (o == ui->cxTextEdit1) {
                KodEnter();
            } else if (o == ui->cxTextEdit2) {
                UnvanEnter();
            } else {
                // Enter in the date and amount boxes moves on to the next control.
                focusNextPrevChild(true);
            }
            // The key is consumed here, so Enter never reaches the dialog's buttons.
            return true;
        }
    }
    return QDialog::eventFilter(o, e);
}

void TCariSatis1::showEvent(QShowEvent *e) {
    QDialog::showEvent(e);
    centreDialog(this);
    // On activation the focus goes to the code box.
    QTimer::singleShot(0, ui->cxTextEdit1, [this] { ui->cxTextEdit1->setFocus(); });
}

QString TCariSatis1::accountCode() const {
    return ui->cxTextEdit1->text();
}

QString TCariSatis1::accountName() const {
    return ui->cxTextEdit2->text();
}
