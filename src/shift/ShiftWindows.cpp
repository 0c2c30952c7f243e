/*
 * Dialogs and menu wiring for the till's shift commands: opening a shift, putting cash in or
 * taking it out, counting the drawer and closing the shift, and listing the till's shifts to
 * reprint their reports. connectActions binds each menu action to a lambda that runs inside
 * guarded, checks for an open shift through zday::currentShift, asks ctx.mayUse for the right
 * where one is needed, and then runs a modal dialog. Each dialog checks its own fields, calls the
 * matching zday function inside guarded, and calls accept() only when guarded reports success. The
 * closing and opening dialogs keep the shift zday returned, so callers can read it after exec()
 * returns Accepted. The shift list keeps its rows in step with m_shifts and reads a shift again by
 * its number before previewing it.
 */
#include "ShiftWindows.h"

#include "Centre.h"
#include "CurrencyEdit.h"
#include "Messages.h"
#include "Numbers.h"
#include "ReportPreview.h"
#include "ShiftReport.h"
#include "TemplateDesigner.h"

#include <QAction>
#include <QCheckBox>
#include <QFormLayout>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QTableWidget>
#include <QTimer>
#include <QVBoxLayout>

namespace {
// Every amount on these dialogs and in their messages goes through zcore::formatMoney, so the
// labels, the confirmation text and the grid show one format.
QString money(double v) {
    return zcore::formatMoney(v);
}

// "Tamam" and "Vazgeç" as plain buttons: Enter belongs to the fields (a default button
// would take it from the first field and act on what is not typed yet).
QHBoxLayout *buttonRow(QDialog *d, const QString &okText, QPushButton **ok) {
    *ok = new QPushButton(okText, d);
    (*ok)->setObjectName(QStringLiteral("RzBitBtn1"));
    auto *cancel = new QPushButton(QStringLiteral("Vazgeç"), d);
    cancel->setObjectName(QStringLiteral("RzBitBtn2"));
    auto *row = new QHBoxLayout;
    row->addStretch();
    for (QPushButton *b : {*ok, cancel}) {
        b->setAutoDefault(false);
        b->setDefault(false);
        row->addWidget(b);
    }
    // Only Vazgeç is connected here; the caller connects *ok to its own command, which decides for
    // itself whether the dialog is accepted.
    QObject::connect(cancel, &QPushButton::clicked, d, &QDialog::reject);
    return row;
}

QLabel *label(QWidget *parent, const char *name, const QString &text = {}) {
    auto *l = new QLabel(text, parent);
    // The object name comes from a Latin-1 literal, so widgets can be found by name, for example
    // with findChild or a style sheet.
    l->setObjectName(QLatin1String(name));
    return l;
}

// Keyboard only: the dialog has the keys at once, also on a till without a window
// manager to activate it.
void takeKeys(QDialog *d, QWidget *first) {
    d->activateWindow();
    first->setFocus();
    // Only a line edit gets its text selected, so the next keystroke replaces what is there
    // instead of adding to it.
    if (auto *e = qobject_cast<QLineEdit *>(first)) {
        e->selectAll();
    }
}

// Copies the open shift into *s and returns true; otherwise tells the cashier and returns false
// with *s left as it was. Callers pass a default Shift and stop on false.
bool shiftOpenFor(const ShiftContext &ctx, zday::Shift *s) {
    const std::optional<zday::Shift> open = zday::currentShift(ctx.till());
    if (!open) {
        messages().info(
            QStringLiteral("Bu kasada açık vardiya yok.\nÖnce Kasa > Gün Başı ile vardiyayı açın."));
        return false;
    }
    *s = *open;
    return true;
}
} // namespace

// ---- Gün Başı --------------------------------------------------------------------

TGunBasi1::TGunBasi1(QWidget *parent, QString till, QString cashier)
    : QDialog(parent), m_till(std::move(till)), m_cashier(std::move(cashier)) {
    setObjectName(QStringLiteral("GunBasi"));
    setWindowTitle(QStringLiteral("Gün Başı"));
    setModal(true);
    m_float = new CurrencyEdit(this);
    m_float->setObjectName(QStringLiteral("Edit1"));
    auto *form = new QFormLayout;
    form->addRow(QStringLiteral("Kasa:"), label(this, "Label1", m_till));
    form->addRow(QStringLiteral("Kasiyer:"), label(this, "Label2", m_cashier));
    form->addRow(QStringLiteral("Açılış nakdi (TL):"), m_float);
    QPushButton *ok = nullptr;
    QHBoxLayout *buttons = buttonRow(this, QStringLiteral("Vardiyayı Aç"), &ok);
    // The button and Enter in the float field both go to openDay, so the cashier can open the
    // shift without leaving the keyboard.
    connect(ok, &QPushButton::clicked, this, &TGunBasi1::openDay);
    connect(m_float, &QLineEdit::returnPressed, this, &TGunBasi1::openDay);
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(label(this, "Label3", QStringLiteral("Çekmecedeki açılış nakdini girin (boş: 0,00).")));
    layout->addLayout(form);
    layout->addLayout(buttons);
}

void TGunBasi1::showEvent(QShowEvent *e) {
    QDialog::showEvent(e);
    takeKeys(this, m_float);
}

void TGunBasi1::openDay() {
    bool ok = false;
    // On a value that does not parse, openDay shows the text as typed and puts the keys back in
    // the field, so the dialog stays open for a retry.
    const double v = m_float->value(&ok);
    if (!ok) {
        messages().info(
            QStringLiteral("Açılış nakdi bir tutar olmalı (ör. 150,00): \"%1\"").arg(m_float->text()));
        takeKeys(this, m_float);
        return;
    }
    // m_opened is set only when openShift returns, and accept() follows only then. So opened() is
    // the new shift whenever exec() returns Accepted, and on failure the focus goes back to the
    // float.
    if (guarded([&] { m_opened = zday::openShift(m_till, m_cashier, zcore::roundMoney(v)); })) {
        accept();
    } else {
        takeKeys(this, m_float);
    }
}

// ---- Kasaya Para Giriş / Kasadan Para Çıkış ---------------------------------------

TKasaHareket1::TKasaHareket1(QWidget *parent, zday::Shift shift, QString cashier, QString approver, bool in)
    : QDialog(parent), m_shift(std::move(shift)), m_cashier(std::move(cashier)),
      m_approver(std::move(approver)), m_in(in) {
    setObjectName(QStringLiteral("KasaHareket"));
    setWindowTitle(in ? QStringLiteral("Kasaya Para Giriş") : QStringLiteral("Kasadan Para Çıkış"));
    setModal(true);
    m_amount = new CurrencyEdit(this);
    m_amount->setObjectName(QStringLiteral("Edit1"));
    m_reason = new QLineEdit(this);
    m_reason->setObjectName(QStringLiteral("Edit2"));
    // The reason is limited to 200 characters in the field itself.
    m_reason->setMaxLength(200);
    auto *form = new QFormLayout;
    form->addRow(QStringLiteral("Kasa / Vardiya:"),
                 label(this, "Label1", QStringLiteral("%1 / %2").arg(m_shift.till).arg(m_shift.no)));
    form->addRow(QStringLiteral("Tutar (TL):"), m_amount);
    form->addRow(QStringLiteral("Açıklama:"), m_reason);
    QPushButton *ok = nullptr;
    QHBoxLayout *buttons = buttonRow(this, QStringLiteral("Kaydet"), &ok);
    connect(ok, &QPushButton::clicked, this, &TKasaHareket1::record);
    // Enter in the amount only moves on to the reason. Recording happens from the reason field or
    // the button, so an amount is never saved without its reason.
    connect(m_amount, &QLineEdit::returnPressed, this, [this] { m_reason->setFocus(); });
    connect(m_reason, &QLineEdit::returnPressed, this, &TKasaHareket1::record);
    auto *layout = new QVBoxLayout(this);
    layout->addLayout(form);
    layout->addLayout(buttons);
}

void TKasaHareket1::showEvent(QShowEvent *e) {
    QDialog::showEvent(e);
    takeKeys(this, m_amount);
}

void TKasaHareket1::record() {
    bool ok = false;
    // The amount is rounded before the check, so what is refused or accepted is the value that
    // would be stored.
    const double v = zcore::roundMoney(m_amount->value(&ok));
    // !(v > 0) rather than v <= 0 also turns away a NaN, as well as zero and negative amounts.
    if (!ok || !(v > 0)) {
        messages().info(QStringLiteral("Tutar sıfırdan büyük bir tutar olmalı (ör. 50,00)."));
        takeKeys(this, m_amount);
        return;
    }
    if (m_reason->text().trimmed().isEmpty()) {
        // The message names the direction from m_in: "konduğu" for money put in, "alındığı" for
        // money taken out.
        messages().info(QStringLiteral("Açıklama girin: paranın neden %1.")
                            .arg(m_in ? QStringLiteral("konduğu") : QStringLiteral("alındığı")));
        takeKeys(this, m_reason);
        return;
    }
    if (guarded([&] {
            // The trimmed reason is stored, the same text the emptiness check looked at. The
            // dialog is accepted only when the movement was recorded.
            zday::cashMovement(m_shift, m_cashier, m_approver, m_in, v, m_reason->text().trimmed());
        })) {
        accept();
    }
}

// ---- Z Raporu / Gün Sonu ---------------------------------------------------------

TGunSonu1::TGunSonu1(QWidget *parent, zday::Shift shift, QString cashier, QString approver)
    : QDialog(parent), m_shift(std::move(shift)), m_cashier(std::move(cashier)),
      m_approver(std::move(approver)) {
    setObjectName(QStringLiteral("GunSonu"));
    setWindowTitle(QStringLiteral("Z Raporu / Gün Sonu"));
    setModal(true);
    // The shift's figures are read once, at construction. The expected cash and the sums on screen
    // stay fixed while the dialog is open.
    m_figures = zday::shiftFigures(m_shift);

    auto *count = new QGridLayout;
    count->addWidget(label(this, "BaslikSayim", QStringLiteral("<b>Kasa sayımı (adet)</b>")), 0, 0, 1, 3);
    int row = 1;
    // Builds one row per denomination. m_pieces and m_pieceTotals are filled in the order of
    // zday::denominations(), and counted(), refresh() and closeShift() rely on that when they use
    // the same index i for a field, its total label and CashCount::pieces.
    for (const zday::Denomination &d : zday::denominations()) {
        auto *pieces = new QLineEdit(this);
        // The object name is "Sayim" followed by the denomination's name with its spaces removed,
        // which gives each count field its own name.
        pieces->setObjectName(QStringLiteral("Sayim") + QString(d.name).remove(QLatin1Char(' ')));
        pieces->setAlignment(Qt::AlignRight);
        // At most six digits per count, so the piece count times the denomination in kuruş stays
        // well inside qint64 in refresh().
        pieces->setMaxLength(6);
        pieces->setMaximumWidth(80);
        auto *total = new QLabel(money(0), this);
        total->setObjectName(QStringLiteral("Tutar") + QString(d.name).remove(QLatin1Char(' ')));
        total->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
        count->addWidget(new QLabel(d.name, this), row, 0);
        count->addWidget(pieces, row, 1);
        count->addWidget(total, row, 2);
        m_pieces << pieces;
        m_pieceTotals << total;
        // Every keystroke refreshes that row's total, the counted cash and the difference.
        connect(pieces, &QLineEdit::textChanged, this, &TGunSonu1::refresh);
        ++row;
    }
    m_single = new QCheckBox(QStringLiteral("Tek tutar olarak say"), this);
    m_single->setObjectName(QStringLiteral("TekTutar"));
    m_amount = new CurrencyEdit(this);
    m_amount->setObjectName(QStringLiteral("SayilanTutar"));
    m_amount->setEnabled(false);
    count->addWidget(m_single, row, 0, 1, 2);
    count->addWidget(m_amount, row, 2);
    // Counting by pieces and counting one amount exclude each other: the checkbox enables one
    // input and disables the other, then refreshes, because counted() now reads the other input.
    connect(m_single, &QCheckBox::toggled, this, [this](bool on) {
        m_amount->setEnabled(on);
        for (QLineEdit *e : std::as_const(m_pieces)) {
            e->setEnabled(!on);
        }
        refresh();
        takeKeys(this, on ? static_cast<QWidget *>(m_amount) : m_pieces.first());
    });
    connect(m_amount, &QLineEdit::textChanged, this, &TGunSonu1::refresh);

    // Enter goes down the count; in the last field (or the single amount) it closes.
    for (qsizetype i = 0; i < m_pieces.size(); ++i) {
        // next is captured by value for each field; it is null for the last field, where Enter
        // closes the shift instead of moving on.
        QLineEdit *next = i + 1 < m_pieces.size() ? m_pieces.at(i + 1) : nullptr;
        connect(m_pieces.at(i), &QLineEdit::returnPressed, this, [this, next] {
            if (next) {
                takeKeys(this, next);
            } else {
                closeShift();
            }
        });
    }
    connect(m_amount, &QLineEdit::returnPressed, this, &TGunSonu1::closeShift);

    auto *sums = new QFormLayout;
    // Adds a right-aligned money row to the sums column and returns its label, so that Sayılan and
    // Fark can be kept and updated later.
    auto sum = [&](const char *name, const QString &caption, double v) {
        QLabel *l = label(this, name, money(v));
        l->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
        sums->addRow(caption, l);
        return l;
    };
    // The till code is HTML-escaped because this label's text is rich text, marked with <b>.
    sums->addRow(label(
        this, "BaslikNakit",
        QStringLiteral("<b>Kasa %1, vardiya %2</b>").arg(m_shift.till.toHtmlEscaped()).arg(m_shift.no)));
    sums->addRow(QStringLiteral("Açan:"),
                 label(this, "Acan",
                       QStringLiteral("%1, %2").arg(
                           m_shift.openedBy, m_shift.openedAt.toString(QStringLiteral("dd.MM.yyyy HH:mm")))));
    sum("AcilisNakit", QStringLiteral("Açılış nakdi:"), m_figures.openingFloat);
    sum("NakitSatis", QStringLiteral("+ Nakit satış:"), m_figures.cashSales);
    sum("NakitIade", QStringLiteral("− Nakit iade:"), m_figures.cashReturns);
    sum("KasaGiris", QStringLiteral("+ Kasaya giriş:"), m_figures.cashIn);
    sum("KasaCikis", QStringLiteral("− Kasadan çıkış:"), m_figures.cashOut);
    QLabel *expectedLabel = sum("Beklenen", QStringLiteral("Beklenen nakit:"), m_figures.expectedCash());
    // Counted and difference start at 0 and are filled by refresh() at the end of the constructor.
    m_counted = sum("Sayilan", QStringLiteral("Sayılan nakit:"), 0);
    m_difference = sum("Fark", QStringLiteral("Fark:"), 0);
    // The three figures the cashier compares are bold and 1.3 times the normal size.
    for (QLabel *l : {expectedLabel, m_counted, m_difference}) {
        QFont f = l->font();
        f.setBold(true);
        f.setPointSizeF(f.pointSizeF() * 1.3);
        l->setFont(f);
    }

    QPushButton *ok = nullptr;
    QHBoxLayout *buttons = buttonRow(this, QStringLiteral("Gün Sonu (Vardiyayı Kapat)"), &ok);
    connect(ok, &QPushButton::clicked, this, &TGunSonu1::closeShift);
    auto *columns = new QHBoxLayout;
    columns->addLayout(count);
    columns->addSpacing(24);
    columns->addLayout(sums);
    auto *layout = new QVBoxLayout(this);
    layout->addLayout(columns);
    layout->addLayout(buttons);
    refresh();
}

void TGunSonu1::showEvent(QShowEvent *e) {
    QDialog::showEvent(e);
    // The first count field takes the keys, which requires denominations() to have at least one
    // entry.
    takeKeys(this, m_pieces.first());
}

std::optional<double> TGunSonu1::counted(QString *problem) const {
    // When counting one amount, the piece fields are not read, so invalid text in them does not
    // block closing.
    if (m_single->isChecked()) {
        bool ok = false;
        const double v = m_amount->value(&ok);
        if (!ok || v < 0) {
            if (problem) {
                *problem =
                    QStringLiteral("Sayılan tutar geçerli bir tutar değil: \"%1\"").arg(m_amount->text());
            }
            return std::nullopt;
        }
        return zcore::roundMoney(v);
    }
    zday::CashCount c;
    for (qsizetype i = 0; i < m_pieces.size(); ++i) {
        const QString t = m_pieces.at(i)->text().trimmed();
        bool ok = true;
        // An empty field counts as 0. Text that is not an integer, or a negative count, gives no
        // total, and the problem names the denomination.
        const int n = t.isEmpty() ? 0 : t.toInt(&ok);
        if (!ok || n < 0) {
            if (problem) {
                *problem = QStringLiteral("%1 adedi tam sayı olmalı: \"%2\"")
                               .arg(zday::denominations().at(i).name, t);
            }
            return std::nullopt;
        }
        c.pieces[i] = n;
    }
    // CashCount::pieces is filled by index in denomination order, and its total() is the counted
    // cash.
    return c.total();
}

void TGunSonu1::refresh() {
    for (qsizetype i = 0; i < m_pieces.size(); ++i) {
        bool ok = true;
        const QString t = m_pieces.at(i)->text().trimmed();
        const int n = t.isEmpty() ? 0 : t.toInt(&ok);
        // A row's total is worked in kuruş as a qint64 and only then divided by 100. For example,
        // 3 pieces of a 5000-kuruş note give 15000 / 100 = 150,00. An invalid entry shows "?".
        m_pieceTotals.at(i)->setText(ok && n >= 0
                                         ? money(double(qint64(n) * zday::denominations().at(i).kurus) / 100)
                                         : QStringLiteral("?"));
    }
    const std::optional<double> c = counted();
    m_counted->setText(c ? money(*c) : QStringLiteral("?"));
    // The difference is counted minus the rounded expected cash: positive when the drawer holds
    // more than expected, negative when it holds less.
    m_difference->setText(c ? money(*c - zcore::roundMoney(expected())) : QStringLiteral("?"));
}

void TGunSonu1::closeShift() {
    QString problem;
    // The count is checked before anything else, so a bad field only shows its problem and the
    // dialog stays open.
    const std::optional<double> c = counted(&problem);
    if (!c) {
        messages().info(problem);
        return;
    }
    QString text;
    if (!m_single->isChecked()) {
        zday::CashCount count;
        for (qsizetype i = 0; i < m_pieces.size(); ++i) {
            // toInt is called without a check because counted() has just accepted these fields; an
            // empty field gives 0. When one amount is counted, text stays empty.
            count.pieces[i] = m_pieces.at(i)->text().trimmed().toInt();
        }
        text = count.text();
    }
    const double expected = zcore::roundMoney(this->expected());
    // The confirmation shows the same expected, counted and difference figures as the screen.
    // Declining returns with the dialog still open.
    if (!messages().confirm(
            QStringLiteral("Vardiya %1 kapatılsın mı?\nBeklenen: %2  Sayılan: %3  Fark: %4\nKapanan "
                           "vardiya bir daha değiştirilemez.")
                .arg(m_shift.no)
                .arg(money(expected), money(*c), money(*c - expected)),
            QStringLiteral("Gün Sonu"))) {
        return;
    }
    // m_closed is set only when closeShift succeeds, and only then is the dialog accepted.
    // connectActions then reads closed() to preview the Z report.
    if (guarded([&] { m_closed = zday::closeShift(m_shift, m_cashier, *c, text, m_approver); })) {
        accept();
    }
}

// ---- Vardiyalar ------------------------------------------------------------------

TVardiyalar1::TVardiyalar1(QWidget *parent, QString till) : QDialog(parent), m_till(std::move(till)) {
    setObjectName(QStringLiteral("Vardiyalar"));
    setWindowTitle(QStringLiteral("Vardiyalar — %1").arg(m_till));
    // The list is created with new and shown without exec() in connectActions, so it deletes
    // itself when closed.
    setAttribute(Qt::WA_DeleteOnClose);
    m_grid = new QTableWidget(this);
    m_grid->setObjectName(QStringLiteral("cxGrid1TableView1"));
    // Eight columns, matching the eight cells that reload() builds for each shift.
    m_grid->setColumnCount(8);
    m_grid->setHorizontalHeaderLabels({QStringLiteral("No"), QStringLiteral("Açan"), QStringLiteral("Açılış"),
                                       QStringLiteral("Kapatan"), QStringLiteral("Kapanış"),
                                       QStringLiteral("Açılış Nakdi"), QStringLiteral("Sayılan"),
                                       QStringLiteral("Fark")});
    m_grid->setEditTriggers(QAbstractItemView::NoEditTriggers);
    m_grid->setSelectionBehavior(QAbstractItemView::SelectRows);
    m_grid->setSelectionMode(QAbstractItemView::SingleSelection);
    m_grid->verticalHeader()->hide();
    m_grid->horizontalHeader()->setSectionResizeMode(QHeaderView::ResizeToContents);
    // The filter lets the grid's Enter open the report instead of the table's own key handling.
    m_grid->installEventFilter(this);
    // The row and column of the double-click are ignored; preview() reads the grid's current row.
    connect(m_grid, &QTableWidget::cellDoubleClicked, this, [this] { preview(); });
    auto *show = new QPushButton(QStringLiteral("Önizle / Yazdır"), this);
    show->setObjectName(QStringLiteral("RzBitBtn1"));
    auto *close = new QPushButton(QStringLiteral("Kapat"), this);
    close->setObjectName(QStringLiteral("RzBitBtn2"));
    for (QPushButton *b : {show, close}) {
        b->setAutoDefault(false);
    }
    connect(show, &QPushButton::clicked, this, &TVardiyalar1::preview);
    connect(close, &QPushButton::clicked, this, &QDialog::reject);
    auto *buttons = new QHBoxLayout;
    buttons->addWidget(label(this, "Label1", QStringLiteral("Enter: seçilen vardiyanın raporu")));
    buttons->addStretch();
    buttons->addWidget(show);
    buttons->addWidget(close);
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(m_grid);
    layout->addLayout(buttons);
    resize(760, 420);
    reload();
}

void TVardiyalar1::reload() {
    // Row r shows m_shifts[r], in the order zday::shifts returns them; preview() relies on that
    // index.
    m_shifts = zday::shifts(m_till);
    m_grid->setRowCount(int(m_shifts.size()));
    const QString fmt = QStringLiteral("dd.MM.yyyy HH:mm");
    for (int r = 0; r < m_shifts.size(); ++r) {
        const zday::Shift &s = m_shifts.at(r);
        const QStringList cells{QString::number(s.no),
                                s.openedBy,
                                s.openedAt.toString(fmt),
                                s.isOpen() ? QStringLiteral("(açık)") : s.closedBy,
                                s.closedAt.toString(fmt),
                                money(s.openingFloat),
                                s.isOpen() ? QString() : money(s.counted),
                                s.isOpen() ? QString() : money(s.counted - s.expected)};
        for (int c = 0; c < cells.size(); ++c) {
            auto *item = new QTableWidgetItem(cells.at(c));
            // Columns 5 to 7 hold money and are right-aligned.
            if (c >= 5) {
                item->setTextAlignment(Qt::AlignRight | Qt::AlignVCenter);
            }
            m_grid->setItem(r, c, item);
        }
    }
    if (!m_shifts.isEmpty()) {
        // The first row is selected, so Enter works as soon as the list opens.
        m_grid->selectRow(0);
    }
}

void TVardiyalar1::showEvent(QShowEvent *e) {
    QDialog::showEvent(e);
    activateWindow();
    m_grid->setFocus();
}

bool TVardiyalar1::eventFilter(QObject *o, QEvent *e) {
    // Only Enter and Return in the grid are taken, and they are consumed so nothing else acts on
    // them. Every other event goes on to QDialog.
    if (o == m_grid && e->type() == QEvent::KeyPress) {
        const int k = static_cast<QKeyEvent *>(e)->key();
        if (k == Qt::Key_Return || k == Qt::Key_Enter) {
            preview();
            return true;
        }
    }
    return QDialog::eventFilter(o, e);
}

void TVardiyalar1::preview() {
    const int r = m_grid->currentRow();
    // currentRow() is -1 when there is no current row; the bounds check also covers a grid that
    // has more rows than m_shifts.
    if (r < 0 || r >= m_shifts.size()) {
        messages().info(QStringLiteral("Listeden bir vardiya seçin."));
        return;
    }
    // Read again: the open shift may have been closed since the list was filled.
    guarded([&] {
        // If the shift is no longer found by its number, nothing is shown.
        const std::optional<zday::Shift> s = zday::shiftByNo(m_shifts.at(r).no);
        if (s) {
            shiftwindows::previewShift(parentWidget() ? parentWidget() : this, *s);
        }
    });
}

// ---- the menu --------------------------------------------------------------------

namespace shiftwindows {

void previewShift(QWidget *parent, const zday::Shift &s) {
    // The first arg fills %1 and %2 with the report title and the till; the second fills %3 with
    // the shift number. The report uses the kVardiyaRapor template with the content of
    // zday::shiftReport(s).
    ReportPreview::open(
        parent, QStringLiteral("%1 — Kasa %2, Vardiya %3").arg(zday::shiftReportTitle(s), s.till).arg(s.no),
        QLatin1String(zday::kVardiyaRapor), zday::shiftReport(s));
}

void connectActions(QWidget *form, const Actions &a, ShiftContext ctx) {
    // ctx is copied into each lambda, and its functions are called only when the command is
    // triggered, so till and cashier are read as they are at that moment.
    QObject::connect(a.gunBasi, &QAction::triggered, form, [form, ctx] {
        guarded([&] {
            // A till holds one open shift at a time, so Gün Başı is refused while one is open and
            // the message names it.
            if (const std::optional<zday::Shift> open = zday::currentShift(ctx.till())) {
                messages().info(
                    QStringLiteral("Bu kasada vardiya %1 zaten açık (%2, %3).\nYeni gün için önce Kasa > "
                                   "Z Raporu / Gün Sonu ile kapatın.")
                        .arg(open->no)
                        .arg(open->openedBy, open->openedAt.toString(QStringLiteral("dd.MM.yyyy HH:mm"))));
                return;
            }
            TGunBasi1 d(form, ctx.till(), ctx.cashier());
            if (d.exec() == QDialog::Accepted) {
                messages().info(QStringLiteral("Vardiya %1 açıldı. Açılış nakdi: %2 TL")
                                    .arg(d.opened().no)
                                    .arg(money(d.opened().openingFloat)));
            }
        });
    });
    // Shared by giriş and çıkış, in this order: an open shift, then the right (which may ask a
    // manager for approval), then the dialog, which records the approver with the movement.
    auto movement = [form, ctx](bool in) {
        guarded([&] {
            zday::Shift s;
            if (!shiftOpenFor(ctx, &s)) {
                return;
            }
            QString approver;
            if (!ctx.mayUse(zday::Right::KasaPara, &approver)) {
                return;
            }
            TKasaHareket1 d(form, s, ctx.cashier(), approver, in);
            d.exec();
        });
    };
    QObject::connect(a.kasaGiris, &QAction::triggered, form, [movement] { movement(true); });
    QObject::connect(a.kasaCikis, &QAction::triggered, form, [movement] { movement(false); });
    // X Raporu needs no right; it previews the open shift as it stands.
    QObject::connect(a.xRaporu, &QAction::triggered, form, [form, ctx] {
        guarded([&] {
            zday::Shift s;
            if (shiftOpenFor(ctx, &s)) {
                previewShift(form, s);
            }
        });
    });
    QObject::connect(a.zRaporu, &QAction::triggered, form, [form, ctx] {
        guarded([&] {
            zday::Shift s;
            if (!shiftOpenFor(ctx, &s)) {
                return;
            }
            // The screen check comes before the right, so a manager is asked for approval only
            // once closing is possible.
            if (ctx.saleOnScreen()) {
                messages().info(
                    QStringLiteral("Ekranda açık bir fiş var.\nGün sonundan önce fişi kapatın ya da iptal "
                                   "edin."));
                return;
            }
            QString approver;
            if (!ctx.mayUse(zday::Right::GunSonu, &approver)) {
                return;
            }
            TGunSonu1 d(form, s, ctx.cashier(), approver);
            if (d.exec() == QDialog::Accepted) {
                // The preview shows the shift closeShift returned, now closed, so its Z report is
                // printed.
                previewShift(form, d.closed());
            }
        });
    });
    QObject::connect(a.vardiyalar, &QAction::triggered, form, [form, ctx] {
        guarded([&] {
            auto *w = new TVardiyalar1(form, ctx.till());
            w->show();
            centreDialog(w);
            // Raising and activating are deferred to the next turn of the event loop, after the
            // show has been processed.
            QTimer::singleShot(0, w, [w] {
                w->raise();
                w->activateWindow();
            });
        });
    });
    // The template command is optional; when its action is null, it is not connected.
    if (a.sablon) {
        QObject::connect(a.sablon, &QAction::triggered, form, [form] {
            guarded([&] {
                TemplateDesigner::open(form, QLatin1String(zday::kVardiyaRapor), zday::sampleShiftReport);
            });
        });
    }
}
} // namespace shiftwindows
