/*
 * Shows the customer display, a window redrawn from CustomerView's state each time the view
 * reports a change. refresh picks one of three layouts: the thanks text once the sale is paid, the
 * current line and running total while a line exists, or a welcome with a total of 0. showOnScreen
 * decides between full screen on another monitor and a window in the corner of the first one.
 * resizeEvent scales every label's font from the window height.
 */
#include "TMusteriEkrani.h"
#include "ui_TMusteriEkrani.h"

#include "CustomerView.h"
#include "Numbers.h"

#include <QGuiApplication>
#include <QScreen>

TMusteriEkrani::TMusteriEkrani(zdevices::CustomerView *view, QWidget *parent)
    : QWidget(parent, Qt::Window), ui(new Ui::TMusteriEkrani), m_view(view) {
    ui->setupUi(this);
    // The customer's screen never takes the keyboard from the cashier's.
    setAttribute(Qt::WA_ShowWithoutActivating);
    setFocusPolicy(Qt::NoFocus);
    // Each change of the view redraws the labels, and the first refresh fills them from the state
    // the view already holds.
    connect(view, &zdevices::CustomerView::changed, this, &TMusteriEkrani::refresh);
    refresh();
}

TMusteriEkrani::~TMusteriEkrani() {
    delete ui;
}

void TMusteriEkrani::showOnScreen(int screen, const QWidget *beside) {
    const QList<QScreen *> screens = QGuiApplication::screens();
    // Screens are counted from 1: with two screens, 2 picks the second; 0 or a number beyond the
    // count picks none.
    QScreen *target = screen >= 1 && screen <= screens.size() ? screens.at(screen - 1) : nullptr;
    const QScreen *own = beside ? beside->screen() : nullptr;
    // Full screen only when the chosen screen is not the one the sale window is on; the same
    // screen falls through to a window.
    if (target && target != own) {
        setScreen(target);
        setGeometry(target->geometry());
        showFullScreen();
        return;
    }
    // One screen (or the setting names none): a window beside the sale, on the first.
    QScreen *first = target ? target : QGuiApplication::primaryScreen();
    if (first) {
        const QRect free = first->availableGeometry();
        // At most 800 by 480, smaller on a smaller screen, placed at the free area's top right;
        // right() is the last pixel, hence the +1, e.g. free 0 to 1919 wide and 800 wide gives x
        // 1120.
        resize(qMin(800, free.width()), qMin(480, free.height()));
        move(free.right() - width() + 1, free.top());
    }
    showNormal();
}

void TMusteriEkrani::resizeEvent(QResizeEvent *e) {
    QWidget::resizeEvent(e);
    // The letters grow with the window: a customer reads them from a step away.
    const int unit = qMax(8, height() / 16);
    // In points: the amounts' labels shrink a long amount by point sizes.
    const qreal ptPerPx = 72.0 / qMax(1, logicalDpiY());
    auto sized = [ptPerPx](QWidget *w, int px, bool bold) {
        QFont f = w->font();
        f.setPointSizeF(px * ptPerPx);
        f.setBold(bold);
        w->setFont(f);
    };
    sized(ui->UrunAdi, unit * 3 / 2, true);
    sized(ui->UrunMiktar, unit, false);
    sized(ui->UrunTutar, unit * 3 / 2, true);
    sized(ui->ToplamBaslik, unit * 2, true);
    sized(ui->Toplam, unit * 3, true);
    sized(ui->OdenenBaslik, unit * 3 / 2, false);
    sized(ui->Odenen, unit * 3 / 2, true);
    sized(ui->ParaUstuBaslik, unit * 2, true);
    sized(ui->ParaUstu, unit * 3, true);
}

void TMusteriEkrani::refresh() {
    const zdevices::CustomerView::State &s = m_view->state();
    using zcore::formatMoney;
    // A paid sale wins over a current line: the thanks text and the paid total replace the last
    // line.
    if (s.paid) {
        ui->UrunAdi->setText(QStringLiteral("TEŞEKKÜR EDERİZ"));
        ui->UrunMiktar->clear();
        ui->UrunTutar->setText(QString());
        ui->Toplam->setText(formatMoney(s.paidTotal));
    } else if (s.hasLine) {
        ui->UrunAdi->setText(s.name);
        ui->UrunMiktar->setText(QStringLiteral("%1 %2 x %3")
                                    .arg(zcore::formatQuantity(s.quantity), s.unit, formatMoney(s.price)));
        ui->UrunTutar->setText(formatMoney(s.amount));
        ui->Toplam->setText(formatMoney(s.total));
    } else {
        ui->UrunAdi->setText(QStringLiteral("HOŞ GELDİNİZ"));
        ui->UrunMiktar->clear();
        ui->UrunTutar->setText(QString());
        ui->Toplam->setText(formatMoney(0));
    }
    // The payment panel shows only for a paid sale that was counted, while received and change are
    // filled whenever counted is set.
    ui->OdemePanel->setVisible(s.paid && s.counted);
    ui->Odenen->setText(s.counted ? formatMoney(s.received) : QString());
    ui->ParaUstu->setText(s.counted ? formatMoney(s.change) : QString());
}
