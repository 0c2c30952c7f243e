/*
 * Edits the campaign list kept in the local campaign store, through a QSqlTableModel on the
 * Kampanya table whose edits wait until post submits them. openTable must run first: until it has,
 * m_model is null and every navigator button does nothing. m_row mirrors the grid's current row.
 * navigate and the grid's row-change handler both update it and emit currentCampaignChanged only
 * when it really changes, and leaving an edited row or closing the dialog posts pending edits.
 */
#include "TKamForm1.h"
#include "ui_TKamForm1.h"

#include "CampaignStore.h"
#include "Database.h"
#include "Messages.h"

#include <QHeaderView>
#include <QSqlError>
#include <QSqlRecord>
#include <QSqlTableModel>

TKamForm1::TKamForm1(QWidget *parent) : QDialog(parent), ui(new Ui::TKamForm1) {
    ui->setupUi(this);
    setFixedSize(428, 306);
    // Connects a navigator button's click to one of the lambdas below.
    auto nav = [this](QToolButton *b, auto fn) { connect(b, &QToolButton::clicked, this, fn); };
    nav(ui->NavFirst, [this] { navigate(0); });
    // navigate ignores a row out of range, so Prior on the first row and Next on the last leave
    // the current row as it is.
    nav(ui->NavPrior, [this] { navigate(m_row - 1); });
    nav(ui->NavNext, [this] { navigate(m_row + 1); });
    nav(ui->NavLast, [this] { navigate(m_model ? m_model->rowCount() - 1 : -1); });
    nav(ui->NavInsert, [this] {
        if (!m_model) {
            return;
        }
        // The new row goes at the end with Sira one past its index (with 3 rows it becomes row 3,
        // Sira 4), Oran and Fiyat 0, and it stays unwritten until a post.
        const int r = m_model->rowCount();
        m_model->insertRow(r);
        m_model->setData(m_model->index(r, m_model->fieldIndex(QStringLiteral("Sira"))), r + 1);
        m_model->setData(m_model->index(r, m_model->fieldIndex(QStringLiteral("Oran"))), 0);
        m_model->setData(m_model->index(r, m_model->fieldIndex(QStringLiteral("Fiyat"))), 0);
        navigate(r);
        ui->cxGrid1DBTableView1->edit(m_model->index(r, nameColumn()));
    });
    nav(ui->NavDelete, [this] {
        if (!m_model || m_row < 0 ||
            !messages().question(QStringLiteral("Kayıt silinsin mi?"), QStringLiteral("Dikkat"))) {
            return;
        }
        // Removal is only marked in the model; post writes it. After that the cursor stays at the
        // same index, moved back one when the last row went (deleting row 2 of 3 leaves row 1).
        m_model->removeRow(m_row);
        if (post()) {
            navigate(qMin(m_row, m_model->rowCount() - 1));
        }
    });
    nav(ui->NavEdit, [this] {
        if (m_model && m_row >= 0) {
            ui->cxGrid1DBTableView1->edit(m_model->index(m_row, nameColumn()));
        }
    });
    nav(ui->NavPost, [this] { post(); });
    nav(ui->NavCancel, [this] {
        if (m_model) {
            // Drops every pending insert, edit and deletion, then keeps the current index within
            // the rows that remain.
            m_model->revertAll();
            navigate(qMin(m_row, m_model->rowCount() - 1));
        }
    });
    nav(ui->NavRefresh, [this] {
        // Pending edits are written before reloading; when the store refuses them nothing is
        // reloaded, so the edits are still in the model.
        if (m_model && post()) {
            m_model->select();
            navigate(qMin(m_row, m_model->rowCount() - 1));
        }
    });
}

TKamForm1::~TKamForm1() {
    delete ui;
}

void TKamForm1::openTable() {
    // The store is opened on every call, but the model is built only on the first and keeps the
    // connection it got then.
    QSqlDatabase db = zdb::openCampaignStore();
    if (!m_model) {
        m_model = new QSqlTableModel(this, db);
        m_model->setTable(QStringLiteral("Kampanya"));
        m_model->setEditStrategy(QSqlTableModel::OnManualSubmit);
        ui->cxGrid1DBTableView1->setModel(m_model);
        // Connected after setModel: the view's selection model comes with its model, so there is
        // none to connect to before.
        connect(ui->cxGrid1DBTableView1->selectionModel(), &QItemSelectionModel::currentRowChanged, this,
                [this](const QModelIndex &cur, const QModelIndex &prev) {
                    // Leaving an edited row writes it, as a data grid does.
                    if (prev.isValid() && m_model->isDirty()) {
                        post();
                    }
                    // When navigate caused the change, m_row already equals the new row, so the
                    // signal is not sent a second time.
                    if (cur.isValid() && cur.row() != m_row) {
                        m_row = cur.row();
                        emit currentCampaignChanged(m_row);
                    }
                });
    }
    // A failing select is thrown as DbError with the model's last error as its cause, before any
    // column is laid out.
    if (!m_model->select()) {
        throw zdb::DbError(zdb::runtimeCause(m_model->lastError()));
    }
    const QStringList shown = {QStringLiteral("Sira"), QStringLiteral("Kampanya"), QStringLiteral("Oran"),
                               QStringLiteral("Fiyat")};
    const QSqlRecord rec = m_model->record();
    // Only Sira, Kampanya, Oran and Fiyat stay visible; any other field of the table is hidden.
    // Oran keeps the view's default width.
    for (int c = 0; c < rec.count(); ++c) {
        ui->cxGrid1DBTableView1->setColumnHidden(c, !shown.contains(rec.fieldName(c)));
    }
    ui->cxGrid1DBTableView1->setColumnWidth(m_model->fieldIndex(QStringLiteral("Sira")), 38);
    ui->cxGrid1DBTableView1->setColumnWidth(m_model->fieldIndex(QStringLiteral("Kampanya")), 167);
    ui->cxGrid1DBTableView1->setColumnWidth(m_model->fieldIndex(QStringLiteral("Fiyat")), 66);
    // Starts on the first campaign; with an empty table navigate(-1) does nothing and m_row keeps
    // its old value.
    navigate(m_model->rowCount() > 0 ? 0 : -1);
}

int TKamForm1::nameColumn() const {
    // Falls back to column 1 before the model exists.
    return m_model ? m_model->fieldIndex(QStringLiteral("Kampanya")) : 1;
}

int TKamForm1::recordNumber() const {
    // m_row is -1 when there is no current row, giving 0.
    return m_row + 1;
}

void TKamForm1::moveToRecord(int recNo) {
    if (!m_model || m_model->rowCount() == 0) {
        return;
    }
    // A stored number past the end (rows deleted since) stops at the last row.
    navigate(qBound(0, recNo - 1, m_model->rowCount() - 1));
}

void TKamForm1::setCurrentRow(int row) {
    navigate(row);
}

void TKamForm1::navigate(int row) {
    // Out-of-range rows, including -1, change nothing.
    if (!m_model || row < 0 || row >= m_model->rowCount()) {
        return;
    }
    // m_row is set before the grid moves, because moving it fires the row-change handler, which
    // then finds the row already current and emits nothing.
    const bool changed = row != m_row;
    m_row = row;
    ui->cxGrid1DBTableView1->setCurrentIndex(m_model->index(row, nameColumn()));
    if (changed) {
        emit currentCampaignChanged(row);
    }
}

zcore::Campaign TKamForm1::campaign() const {
    // A default Campaign comes back when there is no current row.
    zcore::Campaign c;
    if (!m_model || m_row < 0 || m_row >= m_model->rowCount()) {
        return c;
    }
    const QSqlRecord r = m_model->record(m_row);
    c.oran = r.value(QStringLiteral("Oran")).toDouble();
    c.fiyat = r.value(QStringLiteral("Fiyat")).toDouble();
    return c;
}

QString TKamForm1::campaignName() const {
    if (!m_model || m_row < 0 || m_row >= m_model->rowCount()) {
        return {};
    }
    return m_model->record(m_row).value(QStringLiteral("Kampanya")).toString();
}

bool TKamForm1::post() {
    // Nothing pending counts as written; no query runs.
    if (!m_model || !m_model->isDirty()) {
        return true;
    }
    if (m_model->submitAll()) {
        // Deleted rows can leave m_row past the end after submitAll; it is pulled back to the last
        // row, or -1 when none is left.
        if (m_row >= m_model->rowCount()) {
            m_row = m_model->rowCount() - 1;
        }
        if (m_row >= 0) {
            ui->cxGrid1DBTableView1->setCurrentIndex(m_model->index(m_row, nameColumn()));
        }
        return true;
    }
    // On refusal the pending edits stay in the model, and the message shows the model's last
    // error.
    messages().error(zdb::runtimeCause(m_model->lastError()));
    return false;
}

void TKamForm1::done(int r) {
    // Pending edits are written on every close, but the dialog closes even when the store refuses
    // them.
    post();
    QDialog::done(r);
}
