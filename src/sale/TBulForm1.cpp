/*
 * Product lookup dialog: each of its three search boxes reruns ProductSearch whenever its text
 * changes, using the warehouse and department of the parameter form. The results are loaded into
 * the grid's model with the first row current. A row is chosen by double click, by Enter on the
 * grid, or by the tool button or the Seç menu item, which closes the dialog and emits the row's
 * barcode or code. Every window activation refreshes the list through FormActivate, except one
 * that m_skipActivation marks as the return from a message box shown over the dialog.
 */
#include "TBulForm1.h"
#include "ui_TBulForm1.h"

#include "ApprovalDialog.h"
#include "Forms.h"
#include "GridColumnFit.h"
#include "Messages.h"
#include "SqlRowsModel.h"
#include "TParamForm1.h"

#include <QKeyEvent>
#include <QMenu>
#include <QTimer>

namespace {
using K = SqlRowsModel::Kind;
// Index of Fiyat3 in the model's column list: the sixth entry, counting from 0.
constexpr int kAlisColumn = 5; // "Alış Fiyatı"
} // namespace

TBulForm1::TBulForm1(QWidget *parent)
    : QDialog(parent), ui(new Ui::TBulForm1),
      m_model(new SqlRowsModel({{QStringLiteral("Kod"), QStringLiteral("Kod"), 78, K::Text, true},
                                {QStringLiteral("Aciklama"), QStringLiteral("Açıklama"), 271},
                                {QStringLiteral("OzelKod"), QStringLiteral("Özel Kod"), 49},
                                {QStringLiteral("Barkod"), QStringLiteral("Barkod"), 99},
                                // No statement returns the barcode type: the column stays empty.
                                {QStringLiteral("BarkodTipi"), QStringLiteral("Bar Tipi"), 41},
                                {QStringLiteral("Fiyat3"), QStringLiteral("Alış Fiyatı"), -1, K::Money},
                                {QStringLiteral("Fiyat2"), QStringLiteral("Satış Fiyatı"), -1, K::Money},
                                {QStringLiteral("Kdv"), QStringLiteral("Kdv"), 27, K::Quantity},
                                {QStringLiteral("Miktar"), QStringLiteral("Mevcut"), 58, K::Quantity, true},
                                {QStringLiteral("Birim"), QStringLiteral("Birim"), 40}},
                               this)) {
    ui->setupUi(this);
    setWindowFlags(Qt::Dialog | Qt::WindowTitleHint | Qt::WindowSystemMenuHint |
                   Qt::WindowMinimizeButtonHint | Qt::WindowCloseButtonHint);
    resize(856, 458);
    ui->DBGrid1->setModel(m_model);
    m_model->setUpView(ui->DBGrid1);
    // Barcodes, codes, prices, stock and every header are read whole; the description
    // takes what is left of the window's width.
    auto *fit = new GridColumnFit(ui->DBGrid1, 1, {0, 2, 3, 4, 5, 6, 7, 8, 9});
    // Only positive widths become preferred widths; the two price columns, declared -1, are sized
    // by their reserves below.
    for (int c = 0; c < m_model->columns().size(); ++c) {
        if (m_model->columns().at(c).width > 0) {
            fit->setPreferredWidth(c, m_model->columns().at(c).width);
        }
    }
    fit->setReserve(3, QStringLiteral("0000000000000")); // an EAN-13 barcode
    fit->setReserve(5, QStringLiteral("10.000,00"));
    fit->setReserve(6, QStringLiteral("10.000,00"));
    fit->setStretchMinimum(200);

    PopupMenu1 = new QMenu(this);
    PopupMenu1->setObjectName(QStringLiteral("PopupMenu1"));
    QAction *sec = PopupMenu1->addAction(QStringLiteral("Seç"));
    sec->setObjectName(QStringLiteral("Sec1"));
    PopupMenu1->addSeparator()->setObjectName(QStringLiteral("N1"));
    QAction *sil = PopupMenu1->addAction(QStringLiteral("Sil"));
    sil->setObjectName(QStringLiteral("Sil1"));
    connect(sec, &QAction::triggered, this, &TBulForm1::Sec1);
    connect(sil, &QAction::triggered, this, &TBulForm1::Sil1Click);
    ui->DBGrid1->setContextMenuPolicy(Qt::CustomContextMenu);
    // The menu opens at the clicked point, mapped from the grid's viewport to screen coordinates.
    connect(ui->DBGrid1, &QWidget::customContextMenuRequested, this,
            [this](const QPoint &p) { PopupMenu1->popup(ui->DBGrid1->viewport()->mapToGlobal(p)); });

    connect(ui->Edit1, &QLineEdit::textChanged, this, &TBulForm1::Edit1Change);
    connect(ui->Edit3, &QLineEdit::textChanged, this, &TBulForm1::Edit3Change);
    connect(ui->Edit4, &QLineEdit::textChanged, this, &TBulForm1::Edit4Change);
    // Return in any box hands focus to the grid, where Enter then chooses the current row.
    for (QLineEdit *box : {ui->Edit1, ui->Edit3, ui->Edit4}) {
        box->installEventFilter(this);
        connect(box, &QLineEdit::returnPressed, ui->DBGrid1, [this] { ui->DBGrid1->setFocus(); });
    }
    ui->DBGrid1->installEventFilter(this);
    connect(ui->DBGrid1, &QAbstractItemView::doubleClicked, this, &TBulForm1::Sec1);
    connect(ui->ToolButton1, &QToolButton::clicked, this, &TBulForm1::Sec1);
}

TBulForm1::~TBulForm1() {
    delete ui;
}

// Code and description of the current row, or an empty pair when no row is current.
QPair<QString, QString> TBulForm1::currentProduct() const {
    const int row = ui->DBGrid1->currentIndex().row();
    if (row < 0) {
        return {};
    }
    return {m_model->value(row, QStringLiteral("Kod")).toString(),
            m_model->value(row, QStringLiteral("Aciklama")).toString()};
}

QString TBulForm1::chosenEntry() const {
    const int row = ui->DBGrid1->currentIndex().row();
    if (row < 0) {
        return {};
    }
    QString barkod = m_model->value(row, QStringLiteral("Barkod")).toString();
    // A row without a barcode, empty or "0", is chosen by its product code instead.
    if (barkod.isEmpty() || barkod == QLatin1String("0")) {
        return m_model->value(row, QStringLiteral("Kod")).toString();
    }
    return barkod;
}

// A message box opened while this holds takes the activation from the dialog and hands it back on
// closing, which would otherwise trigger a new FormActivate.
bool TBulForm1::showsMessageOverMe() const {
    return isVisible() && isActiveWindow();
}

void TBulForm1::search(ProductSearch::Box box, const QString &text) {
    ProductSearch::Request r;
    r.box = box;
    r.text = text;
    // Without a parameter form, warehouse and department stay empty and are bound as empty text.
    if (ParamForm1) {
        r.depo = ParamForm1->depo();
        r.depart = ParamForm1->depart();
    }
    const bool overMe = showsMessageOverMe();
    const bool ok = guarded([&] {
        QSqlQuery q = ProductSearch::run(r);
        m_model->load(q);
        if (m_model->rowCount() > 0) {
            ui->DBGrid1->setCurrentIndex(m_model->index(0, 0));
        }
    });
    // When the guarded call fails while the dialog is active, the activation that returns
    // afterwards is swallowed instead of searching again.
    if (!ok && overMe) {
        m_skipActivation = true;
    }
}

void TBulForm1::FormActivate() {
    // Purchase prices are for a role that holds the right: the column is neither shown
    // nor filled for the others.
    const bool alis = holds(zday::Right::AlisFiyati);
    m_model->setWithheld(QStringLiteral("Fiyat3"), !alis);
    ui->DBGrid1->setColumnHidden(kAlisColumn, !alis);
    ui->Edit1->setFocus();
    // Each activation reruns the general search with the first box's text, so the list is rebuilt
    // whenever the dialog regains activation.
    search(ProductSearch::Box::Genel, ui->Edit1->text());
}

void TBulForm1::Edit1Change() {
    search(ProductSearch::Box::Genel, ui->Edit1->text());
}
void TBulForm1::Edit3Change() {
    search(ProductSearch::Box::OzelKod, ui->Edit3->text());
}
void TBulForm1::Edit4Change() {
    search(ProductSearch::Box::Barkod, ui->Edit4->text());
}

void TBulForm1::moveRow(int delta) {
    const int rows = m_model->rowCount();
    if (rows == 0) {
        return;
    }
    // The new row is clamped to the list: with 3 rows, Down on row 2 stays on 2, and with no
    // current row (-1) Up or Down lands on 0.
    const int row = qBound(0, ui->DBGrid1->currentIndex().row() + delta, rows - 1);
    ui->DBGrid1->setCurrentIndex(m_model->index(row, 0));
}

void TBulForm1::Sec1() {
    // The entry is read before accept() hides the dialog, and productChosen is emitted only after
    // that.
    const QString entry = chosenEntry();
    accept();
    emit productChosen(entry);
}

void TBulForm1::Sil1Click() {
    if (ui->DBGrid1->currentIndex().row() < 0) {
        return;
    }
    const QString kod = currentProduct().first;
    // The boxes hand the activation back when they close; the list stays as it is and
    // the deleted product remains visible until the next search.
    const bool overMe = showsMessageOverMe();
    // When the dialog is active, the flag is set before the question opens, since the question box
    // itself takes the activation; answering no leaves it set for that return.
    m_skipActivation = overMe;
    if (!messages().question(QStringLiteral("Stok Kartı Silinecek Emin misiniz?"),
                             QStringLiteral("Dikkat"))) {
        return;
    }
    if (!guarded([&] { ProductSearch::deleteProduct(kod); })) {
        // The question's return has used up the first flag, so the error shown by a failed delete
        // needs its own.
        m_skipActivation = overMe;
    }
}

// Each WindowActivate either consumes one pending skip or refreshes the form; the event always
// continues on to QDialog.
bool TBulForm1::event(QEvent *e) {
    if (e->type() == QEvent::WindowActivate) {
        if (m_skipActivation) {
            m_skipActivation = false;
        } else {
            FormActivate();
        }
    }
    return QDialog::event(e);
}

bool TBulForm1::eventFilter(QObject *o, QEvent *e) {
    if (e->type() == QEvent::KeyPress) {
        const int key = static_cast<QKeyEvent *>(e)->key();
        if (o == ui->DBGrid1) {
            // On the grid, Return or Enter chooses the current row instead of reaching the view.
            if (key == Qt::Key_Return || key == Qt::Key_Enter) {
                Sec1();
                return true;
            }
        } else if (key == Qt::Key_Up || key == Qt::Key_Down) {
            // On the boxes, Up and Down move the grid's row while keyboard focus stays in the box.
            moveRow(key == Qt::Key_Up ? -1 : 1);
            return true;
        }
    }
    return QDialog::eventFilter(o, e);
}

void TBulForm1::hideEvent(QHideEvent *e) {
    // Nothing may stay pending into the next opening, whose activation must search.
    m_skipActivation = false;
    QDialog::hideEvent(e);
}
