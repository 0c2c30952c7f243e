/*
 * Lists parked receipts for taking back or discarding. m_receipts and the model rows stay aligned
 * by index. The Enter key, a double-click and the first button take a receipt back, storing its
 * kimlik in m_chosen and accepting. Delete and the second button discard it through the discard
 * callback, and the row leaves both lists only when the callback returns true. Each of these
 * actions runs through guarded.
 */
#include "TBekleyenFisler1.h"
#include "ui_TBekleyenFisler1.h"

#include "Centre.h"
#include "Messages.h"
#include "Numbers.h"

#include <QHeaderView>
#include <QKeyEvent>
#include <QPushButton>
#include <QStandardItemModel>

TBekleyenFisler1::TBekleyenFisler1(QWidget *parent)
    : QDialog(parent), ui(new Ui::TBekleyenFisler1), m_model(new QStandardItemModel(this)) {
    ui->setupUi(this);
    m_model->setHorizontalHeaderLabels(
        {QStringLiteral("Saat"), QStringLiteral("Kasiyer"), QStringLiteral("Satır"), QStringLiteral("Toplam")});
    ui->cxGrid1TableView1->setModel(m_model);
    ui->cxGrid1TableView1->verticalHeader()->hide();
    ui->cxGrid1TableView1->horizontalHeader()->setSectionResizeMode(QHeaderView::Stretch);
    // The filter catches Enter and Delete on the table before the view handles them itself.
    ui->cxGrid1TableView1->installEventFilter(this);
    connect(ui->RzBitBtn1, &QPushButton::clicked, this, [this] { guarded([this] { GeriAl(); }); });
    connect(ui->RzBitBtn2, &QPushButton::clicked, this, [this] { guarded([this] { Sil(); }); });
    connect(ui->RzBitBtn3, &QPushButton::clicked, this, &QDialog::reject);
    connect(ui->cxGrid1TableView1, &QAbstractItemView::doubleClicked, this,
            [this] { guarded([this] { GeriAl(); }); });
}

TBekleyenFisler1::~TBekleyenFisler1() {
    delete ui;
}

void TBekleyenFisler1::setReceipts(const QList<zposting::ParkedReceipt> &receipts) {
    m_receipts = receipts;
    // A new list forgets any earlier choice, so chosen() is empty until a receipt is taken back.
    m_chosen.clear();
    m_model->removeRows(0, m_model->rowCount());
    const QDate today = QDate::currentDate();
    for (const zposting::ParkedReceipt &p : receipts) {
        // Receipts parked today show only the time, such as 14:05:09. Older ones also show the
        // date, such as 03.02.2024 18:40.
        const QString when = p.zaman.date() == today ? p.zaman.toString(QStringLiteral("HH:mm:ss"))
                                                     : p.zaman.toString(QStringLiteral("dd.MM.yyyy HH:mm"));
        QList<QStandardItem *> row = {new QStandardItem(when), new QStandardItem(p.kasiyer),
                                      new QStandardItem(QString::number(p.satir)),
                                      new QStandardItem(zcore::formatMoney(p.toplam))};
        row[2]->setTextAlignment(Qt::AlignRight | Qt::AlignVCenter);
        row[3]->setTextAlignment(Qt::AlignRight | Qt::AlignVCenter);
        m_model->appendRow(row);
    }
    if (!receipts.isEmpty()) {
        // The row is both selected and made current, because focusedRow() reads the current index,
        // not the selection.
        ui->cxGrid1TableView1->selectRow(0);
        ui->cxGrid1TableView1->setCurrentIndex(m_model->index(0, 0));
    }
}

void TBekleyenFisler1::showEvent(QShowEvent *e) {
    QDialog::showEvent(e);
    centreDialog(this);
    // Keyboard only: the list has the keys at once, also without a window manager.
    activateWindow();
    ui->cxGrid1TableView1->setFocus();
}

int TBekleyenFisler1::focusedRow() const {
    const QModelIndex i = ui->cxGrid1TableView1->currentIndex();
    // The bound check keeps a stale index past the end of m_receipts from being used; -1 means no
    // row.
    return i.isValid() && i.row() < m_receipts.size() ? i.row() : -1;
}

void TBekleyenFisler1::GeriAl() {
    const int row = focusedRow();
    if (row < 0) {
        return;
    }
    m_chosen = m_receipts.at(row).kimlik;
    accept();
}

void TBekleyenFisler1::Sil() {
    const int row = focusedRow();
    // Without a callback nothing is discarded, and the row stays when the callback answers false.
    if (row < 0 || !discard) {
        return;
    }
    if (!discard(m_receipts.at(row))) {
        return;
    }
    // Both removals use the same index, so the model rows stay aligned with m_receipts.
    m_receipts.removeAt(row);
    m_model->removeRow(row);
    if (m_receipts.isEmpty()) {
        // With no receipts left the dialog closes as rejected, so the caller takes nothing back.
        reject();
        return;
    }
    // The focus stays at the same position, or moves up when the last row went. Removing row 2 of
    // three leaves two rows, and next = min(2, 1) = 1.
    const int next = qMin(row, int(m_receipts.size()) - 1);
    ui->cxGrid1TableView1->selectRow(next);
    ui->cxGrid1TableView1->setCurrentIndex(m_model->index(next, 0));
    ui->cxGrid1TableView1->setFocus();
}

bool TBekleyenFisler1::eventFilter(QObject *o, QEvent *e) {
    if (o == ui->cxGrid1TableView1 && e->type() == QEvent::KeyPress) {
        const int k = static_cast<QKeyEvent *>(e)->key();
        if (k == Qt::Key_Return || k == Qt::Key_Enter) {
            guarded([this] { GeriAl(); });
            // Returning true keeps the table from also acting on the key.
            return true;
        }
        if (k == Qt::Key_Delete) {
            guarded([this] { Sil(); });
            return true;
        }
    }
    return QDialog::eventFilter(o, e);
}
