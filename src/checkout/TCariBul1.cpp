/*
 * Customer search dialog over a SqlRowsModel. Typing in the code box or the name box runs a query
 * through run(), which refills the list and makes the first row current. Each activation of the
 * window repeats the search of whichever box holds text, except the activation after a failed
 * search's message, which m_skipActivation consumes. Other code reads the chosen account through
 * current(), with count() and hasCurrent() to check that there is one.
 */
#include "TCariBul1.h"
#include "GridColumnFit.h"
#include "ui_TCariBul1.h"

#include "Centre.h"
#include "Customers.h"
#include "Messages.h"
#include "SqlRowsModel.h"
#include "WaitCursor.h"

#include <QApplication>
#include <QKeyEvent>

namespace {
using K = SqlRowsModel::Kind;
} // namespace

TCariBul1::TCariBul1(QWidget *parent)
    : QDialog(parent), ui(new Ui::TCariBul1),
      m_model(new SqlRowsModel({{QStringLiteral("Kod"), QStringLiteral("Kod"), 100, K::Text, true},
                                {QStringLiteral("Unvan"), QStringLiteral("Ünvan"), 260},
                                {QStringLiteral("Grup"), QStringLiteral("Grup"), 80},
                                {QStringLiteral("Telefon"), QStringLiteral("Telefon"), 100},
                                {QStringLiteral("Gsm"), QStringLiteral("Gsm"), 100},
                                {QStringLiteral("Sehir"), QStringLiteral("Şehir"), 80},
                                {QStringLiteral("Bakiye"), QStringLiteral("Bakiye"), 90, K::Money, true}},
                               this)) {
    ui->setupUi(this);
    ui->DBGrid1->setModel(m_model);
    m_model->setUpView(ui->DBGrid1);
    // Codes, phones and the balance are read whole; the name takes what is left.
    auto *fit = new GridColumnFit(ui->DBGrid1, 1, {0, 2, 3, 4, 5, 6});
    for (int c = 0; c < m_model->columns().size(); ++c) {
        if (m_model->columns().at(c).width > 0) {
            fit->setPreferredWidth(c, m_model->columns().at(c).width);
        }
    }
    // Keeps room in the balance column for an amount as wide as this text.
    fit->setReserve(6, QStringLiteral("-1.000.000,00"));
    fit->setStretchMinimum(160);
    connect(ui->Edit1, &QLineEdit::textChanged, this, &TCariBul1::Edit1Change);
    connect(ui->Edit2, &QLineEdit::textChanged, this, &TCariBul1::Edit2Change);
    // Enter in either box only moves the focus to the list; the list's own Enter, in eventFilter,
    // accepts the dialog.
    connect(ui->Edit2, &QLineEdit::returnPressed, ui->DBGrid1, [this] { ui->DBGrid1->setFocus(); });
    connect(ui->ToolButton8, &QToolButton::clicked, this, &QDialog::accept);
    connect(ui->DBGrid1, &QAbstractItemView::doubleClicked, this, &QDialog::accept);
    ui->DBGrid1->installEventFilter(this);
    // Type-ahead: while the code or the name is typed, the arrows choose in the list and
    // Enter goes to it (a second Enter picks the account).
    connect(ui->Edit1, &QLineEdit::returnPressed, ui->DBGrid1, [this] { ui->DBGrid1->setFocus(); });
    ui->Edit1->installEventFilter(this);
    ui->Edit2->installEventFilter(this);
}

TCariBul1::~TCariBul1() {
    delete ui;
}

bool TCariBul1::run(const std::function<QSqlQuery()> &query) {
    // Read before the query, while the window's state is still the one before the failure.
    const bool overMe = isVisible() && isActiveWindow();
    const bool ok = guarded([&] {
        WaitCursor wait;
        QSqlQuery q = query();
        m_model->load(q);
        // With an empty result no row is made current, so hasCurrent() is false.
        if (m_model->rowCount() > 0) {
            ui->DBGrid1->setCurrentIndex(m_model->index(0, 0));
        }
    });
    if (!ok) {
        // After a failure the list is emptied, so no account from an earlier search stays current.
        m_model->clear();
        // The message box hands the activation back when it closes; that activation
        // must not search again and repeat the message.
        m_skipActivation = overMe;
    }
    return ok;
}

void TCariBul1::Edit1Change() {
    const QString typed = ui->Edit1->text();
    // The lambda captures by reference, which holds because run calls it before returning.
    run([&] { return zdb::searchCustomers(zdb::CustomerField::Code, typed); });
}

void TCariBul1::Edit2Change() {
    const QString typed = ui->Edit2->text();
    run([&] { return zdb::searchCustomers(zdb::CustomerField::Name, typed); });
}

void TCariBul1::FindAccountByCode(const QString &kod) {
    run([&] { return zdb::customerByCode(kod); });
}

void TCariBul1::positionOn(const QString &kod) {
    if (ui->Edit1->text() == kod) {
        // A query error here leaves the list empty, and the loop below finds nothing.
        Edit1Change(); // the same text changes nothing, but the list must be fresh
    } else {
        ui->Edit1->setText(kod);
    }
    // Without an exact match the current row stays where run left it: the first row, or none.
    for (int r = 0; r < m_model->rowCount(); ++r) {
        if (m_model->value(r, QStringLiteral("Kod")).toString() == kod) {
            ui->DBGrid1->setCurrentIndex(m_model->index(r, 0));
            return;
        }
    }
}

void TCariBul1::searchByCode(const QString &kod) {
    // With signals blocked, clearing the name box runs no name search before the code search.
    ui->Edit2->blockSignals(true);
    ui->Edit2->clear(); // the window must list by the code on opening
    ui->Edit2->blockSignals(false);
    if (ui->Edit1->text() == kod) {
        Edit1Change();
    } else {
        ui->Edit1->setText(kod);
    }
}

void TCariBul1::searchByName(const QString &unvan) {
    if (ui->Edit2->text() == unvan) {
        Edit2Change();
    } else {
        ui->Edit2->setText(unvan);
    }
}

int TCariBul1::count() const {
    return m_model->rowCount();
}

bool TCariBul1::hasCurrent() const {
    const int r = ui->DBGrid1->currentIndex().row();
    // An invalid index has row -1 and so gives false.
    return r >= 0 && r < m_model->rowCount();
}

CariRow TCariBul1::current() const {
    CariRow c;
    if (!hasCurrent()) {
        return c;
    }
    const int r = ui->DBGrid1->currentIndex().row();
    // Fields are read by column name from the current model row, whatever the grid shows.
    auto s = [&](const char *f) { return m_model->value(r, QString::fromLatin1(f)).toString(); };
    auto d = [&](const char *f) { return m_model->value(r, QString::fromLatin1(f)).toDouble(); };
    c.kod = s("Kod");
    c.unvan = s("Unvan");
    c.adres1 = s("Adres1");
    c.adres2 = s("Adres2");
    c.adres3 = s("Adres3");
    c.telefon = s("Telefon");
    c.gsm = s("Gsm");
    c.sehir = s("Sehir");
    c.grup = s("Grup");
    c.vdairesi = s("Vdairesi");
    c.vno = s("Vno");
    c.borc = d("Borc");
    c.alacak = d("Alacak");
    c.bakiye = d("Bakiye");
    c.plasiyer = s("Plasiyer");
    return c;
}

bool TCariBul1::event(QEvent *e) {
    if (e->type() == QEvent::Show) {
        centreDialog(this, true); // on the desktop, not on the window that opened it
    } else if (e->type() == QEvent::WindowActivate) {
        if (m_skipActivation) {
            m_skipActivation = false;
        } else if (!ui->Edit2->text().isEmpty()) {
            // A non-empty name box wins over the code box.
            Edit2Change(); // the last search that runs decides the list
        } else {
            Edit1Change();
        }
    }
    return QDialog::event(e);
}

bool TCariBul1::eventFilter(QObject *o, QEvent *e) {
    if (o == ui->DBGrid1 && e->type() == QEvent::KeyPress) {
        const int key = static_cast<QKeyEvent *>(e)->key();
        if (key == Qt::Key_Return || key == Qt::Key_Enter) {
            accept();
            return true;
        }
    }
    // The arrows in the search boxes move the list's current row and keep the caret in the box.
    if ((o == ui->Edit1 || o == ui->Edit2) && e->type() == QEvent::KeyPress) {
        const int key = static_cast<QKeyEvent *>(e)->key();
        const int rows = m_model->rowCount();
        if ((key == Qt::Key_Up || key == Qt::Key_Down) && rows > 0) {
            // Clamped to the list: with no current row (-1), Down gives 0. Up on row 0 stays at 0,
            // and Down on the last row stays there.
            const int row = qBound(0, ui->DBGrid1->currentIndex().row() + (key == Qt::Key_Up ? -1 : 1), rows - 1);
            ui->DBGrid1->setCurrentIndex(m_model->index(row, 0));
            return true;
        }
    }
    return QDialog::eventFilter(o, e);
}

void TCariBul1::hideEvent(QHideEvent *e) {
    // A flag left over from this showing would otherwise skip the search when the window is next
    // opened.
    m_skipActivation = false;
    QDialog::hideEvent(e);
}
