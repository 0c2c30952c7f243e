/*
 * Keeps the side panel at the width last chosen, clamped between its minimum and the room the
 * first widget's minimum leaves, and hides it when even that minimum does not fit; fit() runs on
 * each resize and each new preferred width.
 */
#include "SideSplitter.h"

#include <QResizeEvent>

SideSplitter::SideSplitter(QWidget *parent) : QSplitter(parent) {
    setChildrenCollapsible(false);
    connect(this, &QSplitter::splitterMoved, this, [this] {
        if (!m_fitting && panel()) {
            m_preferred = panel()->width(); // the user dragged the bar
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

void SideSplitter::fit() {
    QWidget *side = panel();
    if (!side || m_fitting) {
        return;
    }
    // Set while fitting, so that the splitterMoved raised by setSizes is not taken as a user drag.
    m_fitting = true;
    QWidget *sale = widget(0);
    const int total = orientation() == Qt::Horizontal ? width() : height();
    const int saleMin = qMax(sale->minimumSizeHint().width(), sale->minimumWidth());
    const int sideMin = qMax(side->minimumSizeHint().width(), side->minimumWidth());
    const int room = total - handleWidth() - saleMin;
    if (room < sideMin) {
        side->hide();
    } else {
        if (side->isHidden()) {
            side->show();
        }
        // Example: total 1000, handle 5, sale minimum 600 gives room 395, so a preferred 500
        // becomes 395.
        const int w = qBound(sideMin, m_preferred, room);
        setSizes({total - handleWidth() - w, w});
    }
    m_fitting = false;
}
