/*
 * Serves the receipt browser: ReceiptListModel reads posted receipts from zposting a page at a
 * time for the upper grid, while THareketForm1 wires that grid, a line grid (SqlRowsModel behind a
 * ColumnFilterProxy) and the toolbar commands. Window activation, a receipt-filter change or a
 * list-type change all go through FormActivate, which rereads the first page and puts focus and
 * selection back by receipt number. Focus changes and model resets then go through showLines. Each
 * command reads the focused row, or the selected rows for a merge, refuses returns where they do
 * not fit, checks the sale screen and rights, then calls zposting.
 */
#include "THareketForm1.h"

#include "ApprovalDialog.h"
#include "Audit.h"
#include "Centre.h"
#include "FilterRow.h"
#include "Forms.h"
#include "Messages.h"
#include "Movements.h"
#include "SaleModel.h"
#include "SqlRowsModel.h"
#include "TParamForm1.h"
#include "ui_THareketForm1.h"

#include <QAction>
#include <QApplication>
#include <QColor>
#include <QComboBox>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLineEdit>
#include <QScreen>
#include <QSet>
#include <QToolButton>

namespace {
// Turns the typed texts, keyed by column, into the filter list the query takes; an empty hash
// gives no filters.
QList<zposting::ColumnFilter> columnFilters(const QHash<int, QString> &texts) {
    QList<zposting::ColumnFilter> out;
    for (auto it = texts.cbegin(); it != texts.cend(); ++it) {
        out.append({it.key(), it.value()});
    }
    return out;
}

// Column holding the receipt number in every row; refNo, and through it rowOf and the incremental
// search, read it here.
constexpr int kRefNoColumn = 2;
} // namespace

// ---------------------------------------------------------------------------------
// The receipt list.

void ReceiptListModel::reload(const QDate &from, const QHash<int, QString> &filters,
                              zposting::ReceiptKinds kinds) {
    // Read before the reset, so that a failing statement leaves the list as it was.
    const zposting::ReceiptPage page = zposting::listReceipts(from, columnFilters(filters), 0, kPage, kinds);
    beginResetModel();
    m_from = from;
    m_filters = filters;
    m_kinds = kinds;
    // The conditions are kept so that fetchMore asks for the next page under the same date,
    // filters and kinds.
    m_rows = page.rows;
    m_more = page.more;
    endResetModel();
}

// A row outside the list, such as -1 when nothing is focused, gives 0; showLines and the commands
// take 0 as no receipt.
qint64 ReceiptListModel::refNo(int row) const {
    return row >= 0 && row < m_rows.size() ? m_rows.at(row).value(kRefNoColumn).toLongLong() : 0;
}

// A row outside the list falls back to the retail receipt type.
int ReceiptListModel::tipi(int row) const {
    return row >= 0 && row < m_rows.size() ? m_rows.at(row).value(zposting::kTipiValue).toInt()
                                           : zposting::kPerakendeTipi;
}

bool ReceiptListModel::isReturn(int row) const {
    return row >= 0 && row < m_rows.size() && m_rows.at(row).value(zposting::kIadeColumn).toInt() == 1;
}

// Only rows read so far are searched, so a receipt on a page not yet fetched gives -1.
int ReceiptListModel::rowOf(qint64 refNo) const {
    for (int r = 0; r < m_rows.size(); ++r) {
        if (this->refNo(r) == refNo) {
            return r;
        }
    }
    return -1;
}

// A flat table: any valid parent has no children.
int ReceiptListModel::rowCount(const QModelIndex &parent) const {
    return parent.isValid() ? 0 : int(m_rows.size());
}

int ReceiptListModel::columnCount(const QModelIndex &parent) const {
    return parent.isValid() ? 0 : int(zposting::receiptColumns().size());
}

QVariant ReceiptListModel::data(const QModelIndex &index, int role) const {
    if (!index.isValid() || index.row() >= m_rows.size()) {
        return {};
    }
    // value() gives an empty variant when the row holds fewer values than the column index.
    QVariant v = m_rows.at(index.row()).value(index.column());
    switch (role) {
    case Qt::DisplayRole:
        return zposting::receiptCellText(index.column(), v);
    case Qt::EditRole:
        return v;
    // Money and Integer columns are right-aligned, all others left.
    case Qt::TextAlignmentRole: {
        const zposting::FilterKind k = zposting::receiptColumns().at(index.column()).kind;
        const bool number = k == zposting::FilterKind::Money || k == zposting::FilterKind::Integer;
        return int((number ? Qt::AlignRight : Qt::AlignLeft) | Qt::AlignVCenter);
    }
    case Qt::ForegroundRole:
        // A return stands out from the sales around it.
        return isReturn(index.row()) ? QVariant(QColor(0xb0, 0x00, 0x20)) : QVariant();
    default:
        return {};
    }
}

QVariant ReceiptListModel::headerData(int section, Qt::Orientation orientation, int role) const {
    if (orientation == Qt::Horizontal && role == Qt::DisplayRole && section >= 0 &&
        section < zposting::receiptColumns().size()) {
        return zposting::receiptColumns().at(section).title;
    }
    return QAbstractTableModel::headerData(section, orientation, role);
}

// Only the top level grows, and only while the last read said more rows exist.
bool ReceiptListModel::canFetchMore(const QModelIndex &parent) const {
    return !parent.isValid() && m_more;
}

void ReceiptListModel::fetchMore(const QModelIndex &parent) {
    // With no rows there is no last receipt number to continue from, so nothing is read.
    if (parent.isValid() || !m_more || m_rows.isEmpty()) {
        return;
    }
    zposting::ReceiptPage page;
    // The view asks while it scrolls: a failure is told once and the list stays as it is.
    if (!guarded([&] {
            // The next page starts after the number of the last row read; reload passes 0 for the
            // first page.
            page = zposting::listReceipts(m_from, columnFilters(m_filters), refNo(int(m_rows.size()) - 1),
                                          kPage, m_kinds);
        })) {
        // Further scrolling asks nothing more until the next reload.
        m_more = false;
        return;
    }
    m_more = page.more;
    if (page.rows.isEmpty()) {
        return;
    }
    // New rows go at the end: with 200 rows and a page of 150, rows 200 to 349 are inserted.
    beginInsertRows({}, int(m_rows.size()), int(m_rows.size() + page.rows.size()) - 1);
    m_rows += page.rows;
    endInsertRows();
}

// ---------------------------------------------------------------------------------
// The window.

THareketForm1::THareketForm1(QWidget *parent) : QDialog(parent), ui(new Ui::THareketForm1) {
    ui->setupUi(this);
    // No maximize button is among these flags; with setModal(false) the sale screen stays usable
    // behind the window.
    setWindowFlags(Qt::Dialog | Qt::WindowTitleHint | Qt::WindowSystemMenuHint |
                   Qt::WindowMinimizeButtonHint | Qt::WindowCloseButtonHint);
    setModal(false);

    m_receipts = new ReceiptListModel(this);
    ui->cxGrid1DBTableView1->setModel(m_receipts);
    ui->cxGrid1DBTableView1->verticalHeader()->hide();
    // Row height is the font height plus 8 pixels.
    ui->cxGrid1DBTableView1->verticalHeader()->setDefaultSectionSize(fontMetrics().height() + 8);
    m_receiptFilter = new FilterRow(ui->cxGrid1DBTableView1, QStringLiteral("ARA BUL"), ui->cxGrid1);
    ui->receiptLayout->insertWidget(0, m_receiptFilter);
    m_receiptFilter->build();
    // Starting widths of the receipt columns in order; columns past these 15 keep the default
    // width.
    const int widths[] = {84, 48, 60, 100, 70, 80, 160, 90, 80, 80, 70, 80, 90, 40, 50};
    for (int c = 0; c < int(std::size(widths)); ++c) {
        ui->cxGrid1DBTableView1->setColumnWidth(c, widths[c]);
    }
    // The filter lets typed digits drive the incremental search instead of the view's own key
    // handling.
    ui->cxGrid1DBTableView1->installEventFilter(this);

    using Col = SqlRowsModel::Column;
    using K = SqlRowsModel::Kind;
    // Each column gives the field read, its title, its width and its kind.
    m_lines = new SqlRowsModel(
        {Col{QStringLiteral("FATHARSTKKOD"), QStringLiteral("Stok Kodu"), 90, K::Text},
         Col{QStringLiteral("FATHARSTKCINS"), QStringLiteral("Cinsi"), 160, K::Text},
         Col{QStringLiteral("FATHARMIKTAR"), QStringLiteral("Miktar"), 60, K::Quantity},
         Col{QStringLiteral("FATHARSTKBRM"), QStringLiteral("Birim"), 50, K::Text},
         Col{QStringLiteral("FATHARFIYAT"), QStringLiteral("Fiyat"), 70, K::Quantity},
         Col{QStringLiteral("FATHARTUTAR"), QStringLiteral("Tutar"), 70, K::Quantity},
         Col{QStringLiteral("FATHARKDVYUZ"), QStringLiteral("Kdv"), 40, K::Quantity},
         Col{QStringLiteral("FATHARISKYUZ1"), QStringLiteral("Isk%"), 40, K::Quantity},
         Col{QStringLiteral("FATHARTOPLAMIND"), QStringLiteral("IskTutar"), 60, K::Quantity}},
        this);
    // The line grid is filtered in the proxy, so a line-filter change only resets the proxy texts
    // and reads nothing again.
    m_lineProxy = new ColumnFilterProxy(this);
    m_lineProxy->setSourceModel(m_lines);
    ui->cxGridDBTableView1->setModel(m_lineProxy);
    ui->cxGridDBTableView1->verticalHeader()->hide();
    m_lines->setUpView(ui->cxGridDBTableView1);
    m_lineFilter = new FilterRow(ui->cxGridDBTableView1, QStringLiteral("ARA BUL"), ui->cxGrid2);
    ui->lineLayout->insertWidget(0, m_lineFilter);
    m_lineFilter->build();
    ui->cxSplitter1->setStretchFactor(0, 3);
    ui->cxSplitter1->setStretchFactor(1, 2);

    // A receipt filter or list-type change rereads the whole receipt list.
    connect(m_receiptFilter, &FilterRow::changed, this, [this] { guarded([this] { FormActivate(); }); });
    connect(ui->ListeTuru1, &QComboBox::currentIndexChanged, this,
            [this] { guarded([this] { FormActivate(); }); });
    connect(m_lineFilter, &FilterRow::changed, this,
            [this] { m_lineProxy->setTexts(m_lineFilter->texts()); });
    connect(ui->cxGrid1DBTableView1->selectionModel(), &QItemSelectionModel::currentRowChanged, this,
            [this] { guarded([this] { showLines(); }); });
    // After a reload the lines are shown again even when the focused row index stays the same.
    connect(m_receipts, &QAbstractItemModel::modelReset, this, [this] { guarded([this] { showLines(); }); });
    // Wraps a member function into a slot that runs it under guarded, so a failure is reported
    // instead of escaping the slot.
    auto run = [this](void (THareketForm1::*f)()) {
        return [this, f] { guarded([this, f] { (this->*f)(); }); };
    };
    connect(ui->ToolButton2, &QToolButton::clicked, this, run(&THareketForm1::recallReceipt));
    connect(ui->cxGrid1DBTableView1, &QAbstractItemView::doubleClicked, this,
            run(&THareketForm1::recallReceipt));
    connect(ui->cxGridDBTableView1, &QAbstractItemView::doubleClicked, this,
            run(&THareketForm1::recallReceipt));
    connect(ui->ToolButton4, &QToolButton::clicked, this, run(&THareketForm1::ToolButton4Click));
    connect(ui->ToolButton6, &QToolButton::clicked, this, run(&THareketForm1::ToolButton6Click));
    connect(ui->ToolButton8, &QToolButton::clicked, this, run(&THareketForm1::ToolButton8Click));
    connect(ui->ToolButton10, &QToolButton::clicked, this, run(&THareketForm1::ToolButton10Click));
    // Ctrl+P works anywhere in the window; without auto-repeat, holding the keys asks for one copy
    // only.
    auto *reprint = new QAction(this);
    reprint->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_P));
    reprint->setShortcutContext(Qt::WindowShortcut);
    reprint->setAutoRepeat(false);
    addAction(reprint);
    connect(reprint, &QAction::triggered, this, run(&THareketForm1::ToolButton10Click));

    // Digits typed less than 1.5 s apart build one search text; after the pause it starts over.
    m_searchEnds.setSingleShot(true);
    m_searchEnds.setInterval(1500);
    connect(&m_searchEnds, &QTimer::timeout, this, [this] { m_search.clear(); });
}

THareketForm1::~THareketForm1() {
    delete ui;
}

void THareketForm1::showBrowser() {
    show();
    raise();
    activateWindow();
}

void THareketForm1::showEvent(QShowEvent *e) {
    QDialog::showEvent(e);
    // Both lists must stay reachable on a small till screen (1024 × 768 and less).
    if (const QScreen *s = screen()) {
        // Room is the free screen area less the frame: with 1024 × 728 free and a frame adding 2 ×
        // 30, the window is held to 1022 × 698. It only ever shrinks.
        const QSize room = s->availableGeometry().size() - (frameGeometry().size() - size());
        if (width() > room.width() || height() > room.height()) {
            resize(qMin(width(), room.width()), qMin(height(), room.height()));
        }
    }
    centreDialog(this);
}

bool THareketForm1::event(QEvent *e) {
    // Every activation, including coming back from the sale screen, rereads the list.
    if (e->type() == QEvent::WindowActivate) {
        guarded([this] { FormActivate(); });
    }
    return QDialog::event(e);
}

QDate THareketForm1::fromDate() const {
    // Today and the two days before.
    return QDate::currentDate().addDays(-2);
}

void THareketForm1::FormActivate() {
    QTableView *v = ui->cxGrid1DBTableView1;
    // Focus and selection are kept as receipt numbers, since after a reload the same receipt can
    // stand at another row.
    const qint64 focused = m_receipts->refNo(focusedRow());
    QSet<qint64> selected;
    for (const int r : selectedRows()) {
        selected.insert(m_receipts->refNo(r));
    }
    m_receipts->reload(fromDate(), m_receiptFilter->texts(), kinds());
    // With no current index the column falls back to 0.
    const int column = qMax(0, v->currentIndex().column());
    QItemSelection sel;
    for (int r = 0; r < m_receipts->rowCount(); ++r) {
        if (selected.contains(m_receipts->refNo(r))) {
            sel.select(m_receipts->index(r, 0), m_receipts->index(r, m_receipts->columnCount() - 1));
        }
    }
    // When the focused receipt is no longer listed (-1), the first row takes focus.
    const int row = qMax(0, m_receipts->rowOf(focused));
    if (m_receipts->rowCount() > 0) {
        // NoUpdate moves focus without touching the selection, which is then either restored or
        // set to the focused row alone.
        v->selectionModel()->setCurrentIndex(m_receipts->index(row, column), QItemSelectionModel::NoUpdate);
        if (sel.isEmpty()) {
            v->selectRow(row);
        } else {
            v->selectionModel()->select(sel, QItemSelectionModel::ClearAndSelect);
        }
    }
    // Runs again once focus is set back, so the lines match the restored focus.
    showLines();
}

int THareketForm1::focusedRow() const {
    const QModelIndex i = ui->cxGrid1DBTableView1->currentIndex();
    return i.isValid() ? i.row() : -1;
}

QList<int> THareketForm1::selectedRows() const {
    QList<int> rows;
    for (const QModelIndex &i : ui->cxGrid1DBTableView1->selectionModel()->selectedRows()) {
        rows << i.row();
    }
    // Sorted so that a merge follows list order and rows.first() is the topmost selected receipt.
    std::sort(rows.begin(), rows.end());
    return rows;
}

void THareketForm1::showLines() {
    // A hidden window reads nothing; its activation on showing reloads the list and then the
    // lines.
    if (!isVisible()) {
        return;
    }
    const qint64 no = m_receipts->refNo(focusedRow());
    if (no == 0) {
        m_lines->clear();
        // m_linesOf names the receipt whose lines are shown, -1 for none.
        m_linesOf = -1;
        return;
    }
    QSqlQuery q = zposting::receiptLines(no);
    m_lines->load(q);
    m_linesOf = no;
}

zposting::ReceiptKinds THareketForm1::kinds() const {
    // Index 1 lists returns and 2 both; any other index, 0 or -1, lists sales.
    switch (ui->ListeTuru1->currentIndex()) {
    case 1:
        return zposting::ReceiptKinds::Returns;
    case 2:
        return zposting::ReceiptKinds::All;
    default:
        return zposting::ReceiptKinds::Sales;
    }
}

bool THareketForm1::saleScreenFree() const {
    // No sale attached, or a sale without lines, counts as free.
    if (!m_sale || m_sale->isEmpty()) {
        return true;
    }
    messages().info(
        QStringLiteral("Satış ekranında kapatılmamış bir fiş var (%1 satır); fiş çağrılmadı.\n"
                       "Önce satışı tamamlayınız, fişi bekletiniz (Ctrl+B) ya da iptal ediniz (F5).")
            .arg(m_sale->lineCount()));
    return false;
}

bool THareketForm1::refuseReturn(int row, const QString &what) const {
    if (!m_receipts->isReturn(row)) {
        return false;
    }
    // `what` carries a %1 that is filled with the row's receipt number.
    messages().info(what.arg(m_receipts->refNo(row)));
    return true;
}

void THareketForm1::recall(qint64 refNo, int tipi) {
    // Read first: a failing read leaves the sale screen as it was.
    const QList<zcore::SaleLine> lines = zposting::loadReceiptLines(refNo);
    // Without an attached sale the receipt is still read, and the window still signals and closes.
    if (m_sale) {
        m_sale->recall(lines, refNo, tipi);
    }
    emit recalled();
    close();
}

void THareketForm1::recallReceipt() {
    const int row = focusedRow();
    // Without a focused row nothing happens.
    if (row < 0) {
        return;
    }
    // A return on the sale screen would turn into a sale at F2, F3 or F4 (its goods going
    // out again) and would lose the sale it named at F12: it is corrected by deleting it
    // ("İşlem Sil") and taking the return again.
    if (refuseReturn(row,
                     QStringLiteral("RefNo %1 bir iade fişidir; iade fişi satış ekranına çağrılamaz.\n"
                                    "İade fişi için \"Kopya Yazdır\" ya da \"İşlem Sil\" kullanılabilir."))) {
        return;
    }
    if (!saleScreenFree()) {
        return;
    }
    recall(m_receipts->refNo(row), m_receipts->tipi(row));
}

void THareketForm1::ToolButton4Click() {
    const int row = focusedRow();
    if (row < 0) {
        return;
    }
    // A return is not a sale: as a sales invoice it would count goods going out.
    if (refuseReturn(
            row, QStringLiteral("RefNo %1 bir iade fişidir; iade fişi satış faturasına dönüştürülemez."))) {
        return;
    }
    if (!messages().question(QStringLiteral("Satış Faturasına Dönüştürülecek!"), QStringLiteral("Uyarı"))) {
        return;
    }
    const qint64 no = m_receipts->refNo(row);
    // The new type is the sale receipt type from the parameters form.
    const int tipi = ParamForm1->satFisTipi();
    zposting::changeReceiptType(no, tipi);
    // The sale screen may hold this receipt pending: its next closing command must find
    // the posting under its new type, or it would post the receipt a second time.
    if (m_sale && m_sale->pendingNo() == no) {
        m_sale->setPending(no, tipi);
    }
    // Reloaded so the list shows the receipt under its new type.
    FormActivate();
}

void THareketForm1::ToolButton6Click() {
    const int row = focusedRow();
    if (row < 0) {
        return;
    }
    // A return is undone as the checkout undoes it: the goods it took back leave the
    // stock again and its refund leaves the account.
    const QString asked = m_receipts->isReturn(row) ? QStringLiteral("İade Fişi Silinecek?")
                                                    : QStringLiteral("Perakende Fiş Silinecek?");
    if (!messages().question(asked, QStringLiteral("Uyarı"))) {
        return;
    }
    QString approver;
    // The right is checked only after the user confirmed; mayUse fills in who approved it.
    if (!mayUse(zday::Right::IslemSil, &approver, this)) {
        return;
    }
    const qint64 no = m_receipts->refNo(row);
    QList<zday::AuditEntry> audit;
    if (m_sale) {
        // The audit entry is built from the sale, so without an attached sale none is written.
        audit << m_sale->auditEntry(zday::action::IslemSil, approver);
        audit.last().refNo = no; // the value before: the receipt's total, read as it goes
    }
    // False means no receipt with this number was found; the list is reloaded either way before
    // the user is told.
    const bool deleted = zposting::deleteReceipt(no, audit);
    FormActivate();
    if (!deleted) {
        messages().info(QStringLiteral("Fiş bulunamadı (RefNo %1); liste yenilendi.").arg(no));
    }
}

void THareketForm1::ToolButton8Click() {
    const QList<int> rows = selectedRows();
    if (rows.isEmpty()) {
        messages().info(QStringLiteral("Birleştirilecek fiş seçilmedi."));
        return;
    }
    // The merged receipt comes to the sale screen, which a return never does.
    for (const int r : rows) {
        if (refuseReturn(r, QStringLiteral("RefNo %1 bir iade fişidir; iade fişleri birleştirilemez."))) {
            return;
        }
    }
    if (!saleScreenFree()) {
        return;
    }
    if (!messages().question(
            QStringLiteral("Birleştirme başlayacak emin misiniz?\nNot: İşlem Geri Alınamaz!"),
            QStringLiteral("Dikkat"))) {
        return;
    }
    QString approver;
    if (!mayUse(zday::Right::Birlestir, &approver, this)) {
        return;
    }
    QList<qint64> numbers;
    QStringList shown;
    // Numbers go to the merge in list order; the first one is shown as the merged receipt in the
    // audit.
    for (const int r : rows) {
        numbers << m_receipts->refNo(r);
        shown << QString::number(numbers.last());
    }
    QList<zday::AuditEntry> audit;
    if (m_sale) {
        audit << m_sale->auditEntry(zday::action::Birlestir, approver);
        audit.last().before = QStringLiteral("RefNo ") + shown.join(QStringLiteral(", "));
        audit.last().after = QStringLiteral("RefNo ") + shown.first();
    }
    // The recalled merged receipt takes the type of the topmost selected row.
    const int tipi = m_receipts->tipi(rows.first());
    qint64 target = 0;
    try {
        target = zposting::mergeReceipts(numbers, audit);
    } catch (...) {
        // On failure the list is reloaded to show what the database now holds; a reload failure is
        // reported on its own and the merge's exception is thrown on.
        guarded([this] { FormActivate(); });
        throw;
    }
    // The merged receipt goes to the sale screen and the window closes.
    recall(target, tipi);
}

void THareketForm1::ToolButton10Click() {
    const int row = focusedRow();
    if (row < 0) {
        messages().info(QStringLiteral("Yazdırılacak fiş seçilmedi."));
        return;
    }
    // Printing is left to whoever receives the signal.
    emit reprintRequested(m_receipts->refNo(row));
}

bool THareketForm1::eventFilter(QObject *o, QEvent *e) {
    if (o == ui->cxGrid1DBTableView1 && e->type() == QEvent::KeyPress) {
        auto *k = static_cast<QKeyEvent *>(e);
        const QString t = k->text();
        // Shift is allowed; Ctrl and Alt keys, such as Ctrl+P, pass on to their shortcuts.
        const bool plain = !(k->modifiers() & (Qt::ControlModifier | Qt::AltModifier));
        // Only the ASCII digits 0 to 9 count; other Unicode digits pass through.
        if (plain && t.size() == 1 && t.at(0).isDigit() && t.at(0).unicode() < 128) {
            m_search += t;
            m_searchEnds.start();
            guarded([this] { incrementalSearch(); });
            // Consumed, so the view's own keyboard search does not move the focus as well.
            return true;
        }
        // Backspace is taken only while there is search text.
        if (k->key() == Qt::Key_Backspace && !m_search.isEmpty()) {
            m_search.chop(1);
            m_searchEnds.start();
            guarded([this] { incrementalSearch(); });
            return true;
        }
        // With search text, Escape clears it and does not reach the dialog; with none it passes
        // through as usual.
        if (k->key() == Qt::Key_Escape && !m_search.isEmpty()) {
            m_search.clear();
            return true;
        }
    }
    return QDialog::eventFilter(o, e);
}

void THareketForm1::incrementalSearch() {
    if (m_search.isEmpty()) {
        return;
    }
    // The first receipt in the list's order whose number begins with the typed digits;
    // further pages are read only while none of the rows read so far matches.
    for (int r = 0;; ++r) {
        // At the end of the rows read so far, the next page is fetched; the search stops when
        // nothing more exists or no rows arrive.
        if (r == m_receipts->rowCount()) {
            if (!m_receipts->canFetchMore({})) {
                return;
            }
            m_receipts->fetchMore({});
            if (r == m_receipts->rowCount()) {
                return;
            }
        }
        // Prefix match on the decimal text: typing "12" finds 12 or 1205, whichever comes first in
        // the list.
        if (QString::number(m_receipts->refNo(r)).startsWith(m_search)) {
            QTableView *v = ui->cxGrid1DBTableView1;
            const QModelIndex i = m_receipts->index(r, kRefNoColumn);
            // The whole row is selected, and the focus change then shows its lines.
            v->selectionModel()->setCurrentIndex(i, QItemSelectionModel::ClearAndSelect |
                                                        QItemSelectionModel::Rows);
            v->scrollTo(i);
            return;
        }
    }
}
