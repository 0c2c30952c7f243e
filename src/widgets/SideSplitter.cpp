#include "SideSplitter.h"

#include <QResizeEvent>

SideSplitter::SideSplitter(QWidget *parent) : QSplitter(parent) {
    setChildrenCollapsible(false);
    connect(this, &QSplitter::splitterMoved, this, [this] {
        if (!m_fitting && panel()) {
            m_preferred = panel()->width(); // the user dragged the bar
            fit();                          // not below the panel's own minimum
        }
    });
}

void SideSplitter::setPreferredPanelWidth(int width) {
    m_preferred = width;
    fit();
}

bool SideSplitter::panelFolded() const {
    return panel() && panel()->isHidden();
}

void SideSplitter::resizeEvent(QResizeEvent *e) {
    QSplitter::resizeEvent(e);
    fit();
}

bool SideSplitter::event(QEvent *e) {
    const bool done = QSplitter::event(e);
    // The sale screen's minimum changed (a grid column widened for a large amount): the
    // panel makes room for it, or folds.
    if (e->type() == QEvent::LayoutRequest) {
        fit();
    }
    return done;
}

void SideSplitter::fit() {
    QWidget *side = panel();
    if (!side || m_fitting) {
        return;
    }
    m_fitting = true;
    QWidget *sale = widget(0);
    const int total = orientation() == Qt::Horizontal ? width() : height();
    const int saleMin = qMax(sale->minimumSizeHint().width(), sale->minimumWidth());
    // The panel's own minimum. The splitter is told one pixel instead, so that the window
    // may become narrower than sale screen and panel together: then the panel folds.
    const int sideMin = side->minimumSizeHint().width();
    const int room = total - handleWidth() - saleMin;
    if (side->minimumWidth() != 1) {
        side->setMinimumWidth(1);
    }
    if (room < sideMin) {
        side->hide();
    } else {
        if (side->isHidden()) {
            side->show();
        }
        const int w = qBound(sideMin, m_preferred, room);
        setSizes({total - handleWidth() - w, w});
    }
    m_fitting = false;
}
