/*
 * Dialog that turns picked retail receipt lines into a sales invoice. The source list is read from
 * the database, filtered by the typed text and capped at kListLimit. A double click marks a line
 * in the database with its place in the picked list and copies it over. Picks are released by the
 * release button, by reopening and by closing through done. showAccount works out the invoice's
 * account from the picked lines or the chooser, and convertPicked sends the lines with the
 * parameters to convertToInvoice.
 */
#include "TFaturaForm1.h"
#include "ui_TFaturaForm1.h"

#include "Centre.h"
#include "Conversion.h"
#include "Forms.h"
#include "Messages.h"
#include "RetailLinesModel.h"
#include "TParamForm1.h"
#include "WaitCursor.h"

#include <QScreen>
#include <QShowEvent>

namespace {
using F = RetailLinesModel::Field;
} // namespace

// The two models differ only in their last columns: the source shows the pick mark, the picked
// list the VAT rate.
TFaturaForm1::TFaturaForm1(QWidget *parent)
    : QDialog(parent), ui(new Ui::TFaturaForm1),
      m_source(new RetailLinesModel(
          {F::FisNo, F::Kod, F::Cinsi, F::Miktar, F::Birim, F::Fiyat, F::Tutar, F::Sec}, this)),
      m_picked(new RetailLinesModel(
          {F::FisNo, F::Kod, F::Cinsi, F::Miktar, F::Birim, F::Kdv, F::Fiyat, F::Tutar}, this)) {
    ui->setupUi(this);
    m_source->setUpView(ui->cxGrid1DBTableView1);
    m_picked->setUpView(ui->cxGrid2TableView1);
    // The picked list is read as closely as the source: both halves alike.
    ui->Splitter1->setStretchFactor(0, 1);
    ui->Splitter1->setStretchFactor(1, 1);
    ui->Splitter1->setSizes({560, 560});
    connect(ui->ToolButton2, &QToolButton::clicked, this, &QDialog::reject);
    connect(ui->ToolButton4, &QToolButton::clicked, this, &TFaturaForm1::convertPicked);
    connect(ui->ToolButton6, &QToolButton::clicked, this, &TFaturaForm1::loadSourceList);
    connect(ui->ToolButton8, &QToolButton::clicked, this, [this] { releasePicked(); });
    connect(ui->ToolButton10, &QToolButton::clicked, this, &TFaturaForm1::chooseAccount);
    connect(ui->cxGrid1DBTableView1, &QAbstractItemView::doubleClicked, this,
            [this](const QModelIndex &i) { pickRow(i.row()); });
    // A text that few lines hold is looked for through the whole table (half a second on
    // 300 000 lines): the search waits until the typing pauses.
    m_filterTimer.setSingleShot(true);
    m_filterTimer.setInterval(250);
    connect(&m_filterTimer, &QTimer::timeout, this, &TFaturaForm1::loadSourceList);
    // Each keystroke restarts the timer, so the list loads 250 ms after the last key.
    connect(ui->cxGrid1FilterRow, &QLineEdit::textChanged, &m_filterTimer, qOverload<>(&QTimer::start));
}

TFaturaForm1::~TFaturaForm1() {
    delete ui;
}

void TFaturaForm1::openEmpty() {
    // A window left with picks (closing frees them, unless the database refused) starts
    // empty anyway.
    releasePicked(false);
    // Clearing the filter starts the timer; showEvent loads the list when exec shows the dialog.
    ui->cxGrid1FilterRow->clear();
    showAccount();
    // Never wider or taller than the screen: every button stays in reach.
    if (const QScreen *screen = this->screen()) {
        const QSize avail = screen->availableGeometry().size();
        resize(qMin(width(), avail.width()), qMin(height(), avail.height()));
    }
    centreDialog(this);
    // exec blocks until the dialog is closed, and closing runs done.
    exec();
}

void TFaturaForm1::showEvent(QShowEvent *e) {
    QDialog::showEvent(e);
    // Only a show made by the program reloads; a spontaneous one, from the window system, keeps
    // the list as it is.
    if (!e->spontaneous()) {
        loadSourceList();
    }
}

void TFaturaForm1::loadSourceList() {
    // A search still waiting on the timer is dropped, so one load serves it.
    m_filterTimer.stop();
    const QString typed = ui->cxGrid1FilterRow->text().trimmed();
    // The current row number is kept and clamped: with row 120 and 50 new rows the current row
    // becomes 49; with no current row (-1) it becomes 0.
    const int current = ui->cxGrid1DBTableView1->currentIndex().row();
    const bool ok = guarded([&] {
        WaitCursor wait;
        QSqlQuery q = zposting::retailLinesToConvert(typed, kListLimit);
        m_source->load(q);
    });
    // After a failed read the list is emptied.
    if (!ok) {
        m_source->clear();
    }
    if (m_source->rowCount() > 0) {
        ui->cxGrid1DBTableView1->setCurrentIndex(
            m_source->index(qBound(0, current, m_source->rowCount() - 1), 0));
    }
    // A list that reaches the limit may have been cut, so the user is told to narrow it.
    if (m_source->rowCount() >= kListLimit) {
        ui->StatusBar1->showMessage(
            QStringLiteral(
                "En yeni %1 satır gösteriliyor; daha eskileri için Arama Alanı'na kod ya da ad yazın.")
                .arg(kListLimit));
    } else {
        ui->StatusBar1->clearMessage();
    }
}

void TFaturaForm1::pickRow(int row) {
    if (row < 0 || row >= m_source->rowCount()) {
        return;
    }
    // A copy, because the reload below can replace the model's rows.
    const RetailLinesModel::Row source = m_source->row(row);
    if (source.mark.startsWith(QLatin1String("->"))) {
        return; // already picked
    }
    // A line already in the picked list is not picked twice.
    for (const RetailLinesModel::Row &p : m_picked->rows()) {
        if (p.line.key == source.line.key) {
            return;
        }
    }
    // n, the line's place in the picked list, goes to the database and makes its mark.
    const int n = m_picked->rowCount();
    bool marked = false;
    if (!guarded([&] { marked = zposting::pickRetailLine(source.line.key, n); })) {
        return;
    }
    // false means the database would not mark the line, so the list is read again to show its
    // state.
    if (!marked) {
        messages().info(QStringLiteral("Bu satır başka bir pencerede seçilmiş ya da faturaya dönüştürülmüş; "
                                       "liste yenilendi."));
        loadSourceList();
        return;
    }
    m_source->setMark(row, zposting::pickMark(n));
    m_picked->append({source.line, zposting::pickMark(n)});
    showPickedTotal();
    showAccount();
}

void TFaturaForm1::chooseAccount() {
    if (!m_chooser) {
        return;
    }
    // An empty code leaves the current choice.
    const QString kod = m_chooser();
    if (!kod.isEmpty()) {
        m_chosen = kod;
        showAccount();
    }
}

void TFaturaForm1::showAccount() {
    if (m_picked->rowCount() == 0) {
        m_chosen.clear(); // a choice is made for the lines it was made for
    }
    QList<zposting::PickedLine> lines;
    for (const RetailLinesModel::Row &r : m_picked->rows()) {
        lines.append(r.line);
    }
    // A chosen account wins over the one the lines propose.
    const QString proposed = m_chosen.isEmpty() ? zposting::proposedAccount(lines) : m_chosen;
    std::optional<zposting::Customer> account;
    guarded([&] {
        if (!proposed.isEmpty()) {
            account = zposting::findAccountByCode(proposed);
        }
        // Lines of an account deleted since go to the default account.
        if (!account && m_chosen.isEmpty()) {
            account = zposting::findDefaultAccount(ParamForm1->cariKod());
        }
    });
    // m_account stays empty when no account was found, and convertPicked then refuses.
    m_account = account ? account->kod : QString();
    ui->cxCariEdit->setText(account ? account->kod + QStringLiteral("  ") + account->unvan
                                    : QStringLiteral("Cari hesap bulunamadı"));
    ui->cxCariEdit->setCursorPosition(0);
    ui->cxCariEdit->setToolTip(ui->cxCariEdit->text());
}

void TFaturaForm1::showPickedTotal() {
    ui->cxGrid2Footer->setText(RetailLinesModel::money(m_picked->sumTutar()));
}

void TFaturaForm1::releasePicked(bool reload) {
    QList<zposting::LineKey> keys;
    for (const RetailLinesModel::Row &r : m_picked->rows()) {
        keys.append(r.line.key);
    }
    // Called with an empty list too, as when the window opens with nothing picked.
    if (!guarded([&] { zposting::releasePicks(keys); })) {
        return; // the picks stay, in the list and in the database
    }
    m_picked->clear();
    showPickedTotal();
    showAccount();
    // openEmpty and done pass false: the list is loaded on show, or not needed after closing.
    if (reload && isVisible()) {
        loadSourceList();
    }
}

void TFaturaForm1::convertPicked() {
    if (m_picked->rowCount() == 0) {
        messages().info(QStringLiteral("Faturaya dönüştürülecek satır seçilmedi."));
        return;
    }
    const int tipi = ParamForm1->proFisTipi();
    showAccount(); // the default account as the parameters stand now
    if (m_account.isEmpty()) {
        messages().info(QStringLiteral("Faturanın carisi bulunamadı: \"Cari Seç\" ile bir cari seçin."));
        return;
    }
    // A "no" from the question leaves the picks as they are.
    if (!messages().question(QStringLiteral("[%1] Tip Nolu Satış Faturasına Dönüştürülecek!\nCari: %2")
                                 .arg(tipi)
                                 .arg(ui->cxCariEdit->text()),
                             QStringLiteral("Uyarı"))) {
        return;
    }
    zposting::InvoiceRequest request;
    for (const RetailLinesModel::Row &r : m_picked->rows()) {
        request.lines.append(r.line);
    }
    request.tipi = tipi;
    request.depo = ParamForm1->depo();
    // The parameters' account code and the shown account go in as separate fields.
    request.cariKod = ParamForm1->cariKod();
    request.musteriKod = m_account;
    zposting::Invoice invoice;
    if (!guarded([&] {
            WaitCursor wait;
            invoice = zposting::convertToInvoice(request);
        })) {
        // Nothing was written; the picks stay for another try, against the list as it
        // is now.
        loadSourceList();
        return;
    }
    // After a written invoice the picked list is emptied and the source list read again.
    m_picked->clear();
    showPickedTotal();
    showAccount();
    loadSourceList();
    ui->StatusBar1->showMessage(QStringLiteral("%1 numaralı fatura yazıldı: %2, %3")
                                    .arg(invoice.fatRefNo)
                                    .arg(invoice.customer.kod, RetailLinesModel::money(invoice.toplam)));
}

void TFaturaForm1::done(int r) {
    // Every close (accept, reject or Escape) passes here, so picks are freed; if freeing fails
    // they stay and the dialog closes anyway.
    releasePicked(false);
    QDialog::done(r);
}
