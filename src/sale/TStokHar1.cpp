/*
 * Shows a product's stock movements in a fixed-size grid. SqlRowsModel is given the twelve
 * columns, each with two names and, where set, a width and a kind for date, quantity or money
 * values. showHistory puts the window over whatever modal dialog is open, centres it only when it
 * was hidden, shows and raises it, and then loads the rows of zdb::stockHistory for the code. The
 * window stays open between calls and each call replaces the list.
 */
#include "TStokHar1.h"
#include "ui_TStokHar1.h"

#include "Messages.h"
#include "Products.h"
#include "SqlRowsModel.h"

#include <QApplication>
#include <QScreen>

namespace {
using K = SqlRowsModel::Kind;
}

TStokHar1::TStokHar1(QWidget *parent)
    : QDialog(parent), ui(new Ui::TStokHar1),
      m_model(new SqlRowsModel({{QStringLiteral("Tarih"), QStringLiteral("Tarih"), 71, K::DateTime},
                                {QStringLiteral("Cari Kodu"), QStringLiteral("Cari Kodu"), 85},
                                {QStringLiteral("Cari Ünvanı"), QStringLiteral("Cari Ünvanı"), 102},
                                {QStringLiteral("1:G/2:Ç"), QStringLiteral("1:G/2:Ç"), 45},
                                {QStringLiteral("Birim"), QStringLiteral("Birim")},
                                {QStringLiteral("Miktar"), QStringLiteral("Miktar"), 50, K::Quantity},
                                {QStringLiteral("Fiyat"), QStringLiteral("Fiyat"), 62, K::Money},
                                {QStringLiteral("Tutar"), QStringLiteral("Tutar"), 82, K::Money},
                                {QStringLiteral("Evrak No 1"), QStringLiteral("Evrak No 1")},
                                {QStringLiteral("Fiş Ref.No"), QStringLiteral("Fiş Ref.No"), 58},
                                {QStringLiteral("Depo Kodu"), QStringLiteral("Depo Kodu"), 83},
                                {QStringLiteral("Açıklama"), QStringLiteral("Açıklama"), 78}},
                               this)) {
    ui->setupUi(this);
    setWindowFlags(Qt::Dialog | Qt::WindowTitleHint | Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint);
    setFixedSize(941, 261);
    ui->cxGrid1DBTableView1->setModel(m_model);
    m_model->setUpView(ui->cxGrid1DBTableView1);
}

TStokHar1::~TStokHar1() {
    delete ui;
}

void TStokHar1::showHistory(const QString &kod) {
    // Shown while the price-entry dialog waits modally: as a window of that dialog it
    // stays usable instead of being blocked by it.
    QWidget *modal = QApplication::activeModalWidget();
    // The checks keep it from becoming its own parent, from being re-parented to the parent it
    // already has, or from being put under a widget it contains.
    if (modal && modal != this && parentWidget() != modal && !isAncestorOf(modal)) {
        // Passing the current flags keeps it a dialog window. setParent hides the widget, so the
        // show() below is needed either way.
        setParent(modal, windowFlags());
    }
    // Centres only a hidden window, so one the user moved keeps its place; after a re-parent it is
    // hidden and is centred again.
    if (!isVisible()) {
        if (const QScreen *s = screen()) {
            move(s->availableGeometry().center() - rect().center());
        }
    }
    show();
    raise();
    activateWindow();
    // When the window still could not be shown, no query runs.
    if (!isVisible()) {
        return;
    }
    // Errors from the query or the load are handled by guarded. The window stays open either way.
    guarded([&] {
        QSqlQuery q = zdb::stockHistory(kod);
        m_model->load(q);
    });
}
