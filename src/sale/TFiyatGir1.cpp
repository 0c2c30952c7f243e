/*
 * Runs the price-entry dialog. Callers fill it with showProduct or showLine, then exec it. Each
 * activation puts the cursor in the quantity box, Return there moves to the price box, and Return
 * in the price box or the Tamam button sets the caption to Ok and accepts. The product code kept
 * in cxTextEdit1's tool tip is what the stock-history button lists. Purchase-price boxes and that
 * button show only for a role holding the AlisFiyati right, and their values are cleared
 * otherwise.
 */
#include "TFiyatGir1.h"
#include "ui_TFiyatGir1.h"

#include "ApprovalDialog.h"
#include "Forms.h"
#include "Numbers.h"
#include "TStokHar1.h"

#include <QKeyEvent>
#include <QScreen>
#include <QStyle>

TFiyatGir1::TFiyatGir1(QWidget *parent) : QDialog(parent), ui(new Ui::TFiyatGir1) {
    ui->setupUi(this);
    setWindowFlags(Qt::Dialog | Qt::WindowTitleHint | Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint);
    // At least 484 by 311, or the layout's size when larger, and fixed from then on.
    setFixedSize(sizeHint().expandedTo(QSize(484, 311)));
    ui->SpeedButton1->setIcon(style()->standardIcon(QStyle::SP_FileDialogDetailedView));
    // The filter below sees the quantity box's key presses before the box does, which is how
    // Return is turned into a move to the price box.
    ui->cxSpinEdit1->installEventFilter(this);
    connect(ui->cxCurrencyEdit1, &QLineEdit::returnPressed, this, &TFiyatGir1::RzDialogButtons1ClickOk);
    connect(ui->RzDialogButtons1, &QPushButton::clicked, this, &TFiyatGir1::RzDialogButtons1ClickOk);
    connect(ui->SpeedButton1, &QToolButton::clicked, this, &TFiyatGir1::SpeedButton1Click);
    connect(ui->cxCalcEdit1, &CalcEdit::valueChanged, this,
            [this] { ui->cxCurrencyEdit1->setText(ui->cxCalcEdit1->text()); });
}

TFiyatGir1::~TFiyatGir1() {
    delete ui;
}

void TFiyatGir1::FormActivate() {
    ui->cxSpinEdit1->setFocus();
    ui->cxSpinEdit1->selectAll();
}

void TFiyatGir1::RzDialogButtons1ClickOk() {
    // The caption becomes Ok only here, so after exec an OK close can be told from a close-box
    // close by the caption.
    setWindowTitle(QStringLiteral("Ok"));
    accept();
}

void TFiyatGir1::SpeedButton1Click() {
    // With no history window created nothing opens and the click does nothing.
    if (StokHar1) {
        // The tool tip, not the text, carries the product code: both showProduct and showLine put
        // the code there and the description in the text.
        StokHar1->showHistory(ui->cxTextEdit1->toolTip());
    }
}

bool TFiyatGir1::event(QEvent *e) {
    // Runs on every activation, also when the window gets the focus back from the history window
    // or a message, so the quantity box is focused and selected again each time.
    if (e->type() == QEvent::WindowActivate) {
        FormActivate();
    }
    return QDialog::event(e);
}

bool TFiyatGir1::eventFilter(QObject *o, QEvent *e) {
    if (o == ui->cxSpinEdit1 && e->type() == QEvent::KeyPress) {
        const int key = static_cast<QKeyEvent *>(e)->key();
        if (key == Qt::Key_Return || key == Qt::Key_Enter) {
            ui->cxCurrencyEdit1->setFocus();
            ui->cxCurrencyEdit1->selectAll();
            // Returning true stops the key here: the quantity box never sees this Return, and
            // focus goes to the price box with its text selected.
            return true;
        }
    }
    return QDialog::eventFilter(o, e);
}

void TFiyatGir1::showEvent(QShowEvent *e) {
    if (const QScreen *s = screen()) {
        move(s->availableGeometry().center() - rect().center());
    }
    QDialog::showEvent(e);
}

namespace {
// Whether the cashier's role may see purchase prices; for a role without the right the
// boxes are emptied and hidden, with the stock history that lists them.
bool showPurchasePrices(Ui::TFiyatGir1 *ui) {
    const bool shown = holds(zday::Right::AlisFiyati);
    for (QWidget *w : {static_cast<QWidget *>(ui->Label5), static_cast<QWidget *>(ui->cxCurrencyEdit5),
                       static_cast<QWidget *>(ui->Label9), static_cast<QWidget *>(ui->cxCurrencyEdit2),
                       static_cast<QWidget *>(ui->SpeedButton1)}) {
        w->setVisible(shown);
    }
    if (!shown) {
        // Cleared as well as hidden, so a role without the right finds no value left from an
        // earlier product in the hidden boxes.
        ui->cxCurrencyEdit5->clear();
        ui->cxCurrencyEdit2->clear();
    }
    return shown;
}
} // namespace

void TFiyatGir1::showProduct(const zdb::ProductRow &p, double quantity) {
    // The product's last purchase and sale are looked up once, before any field is filled.
    const zdb::PriceHistory h = zdb::priceHistory(p.kod);
    setWindowTitle(p.kod + QStringLiteral(" Ürün Detayları"));
    ui->cxTextEdit1->setToolTip(p.kod);
    ui->cxTextEdit1->setText(p.aciklama);
    ui->cxTextEdit2->setText(p.birim);
    // The VAT rate is shown as a whole number: the cast cuts off any fraction, so 18.0 shows as 18
    // and 8.5 as 8.
    ui->cxTextEdit3->setText(QString::number(qint64(p.kdv)));
    ui->cxTextEdit4->setText(zcore::formatQuantity(p.miktar));
    ui->cxCurrencyEdit4->setValue(p.fiyat2);
    // Purchase prices, and the stock history that lists them, are for a role that holds
    // the right; for the others the boxes are empty and out of sight.
    if (showPurchasePrices(ui)) {
        ui->cxCurrencyEdit5->setValue(p.fiyat1);
        // The net purchase price is used unless it is 0, then the list price; either way the box
        // shows it times 1.18, e.g. net 0 and price 50 give 59.
        const double alis = h.alis.netFiyat != 0 ? h.alis.netFiyat : h.alis.fiyat;
        ui->cxCurrencyEdit2->setValue(alis * 1.18);
    }
    // Unlike the purchase prices, the last sale price and the movement dates and source are filled
    // for every role.
    ui->cxCurrencyEdit3->setValue(h.satis.fiyat);
    ui->cxTextEdit5->setText(zdb::movementDateText(h.alis.tarih));
    ui->cxTextEdit6->setText(zdb::movementDateText(h.satis.tarih));
    ui->cxTextEdit7->setText(h.alinanYer);
    // The price box is emptied so a price must be typed for this product; the quantity comes from
    // the caller.
    ui->cxCurrencyEdit1->clear();
    ui->cxSpinEdit1->setValue(quantity);
}

void TFiyatGir1::showLine(const zcore::SaleLine &line) {
    // Only the visibility by role is set here; the history fields and the quantity box keep
    // whatever an earlier showProduct left in them.
    showPurchasePrices(ui);
    ui->cxTextEdit1->setText(line.aciklama);
    ui->cxTextEdit1->setToolTip(line.kod);
    ui->cxTextEdit2->setText(line.birim);
    // Here the VAT goes through formatQuantity, where showProduct cuts it to a whole number.
    ui->cxTextEdit3->setText(zcore::formatQuantity(line.kdv));
    ui->cxTextEdit4->setText(zcore::formatQuantity(line.miktar));
    ui->cxCurrencyEdit1->setValue(line.fiyat);
}

double TFiyatGir1::quantity() const {
    return ui->cxSpinEdit1->value();
}

void TFiyatGir1::setQuantity(double q) {
    ui->cxSpinEdit1->setValue(q);
}

QString TFiyatGir1::lineQuantityText() const {
    return ui->cxTextEdit4->text();
}

QString TFiyatGir1::priceText() const {
    return ui->cxCurrencyEdit1->text();
}

// ok comes back false when the box holds no number, and nothing is thrown, unlike checkedPrice.
double TFiyatGir1::price(bool *ok) const {
    return ui->cxCurrencyEdit1->value(ok);
}

double TFiyatGir1::checkedPrice() const {
    return ui->cxCurrencyEdit1->checkedValue();
}

void TFiyatGir1::setPrice(double price) {
    ui->cxCurrencyEdit1->setValue(price);
}
