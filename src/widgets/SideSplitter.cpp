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

std::vector<SideSplitter::SideHints> SideSplitter::sideHints() const {
    std::vector<SideHints> v;
    for (int i = 0; i < count(); ++i) {
        const QWidget *w = widget(i);
        v.push_back({w->sizeHint(), w->minimumSizeHint(), w->minimumSize(), w->maximumSize(), w->sizePolicy(),
                     w->isHidden()});
    }
    return v;
}

bool SideSplitter::event(QEvent *e) {
    if (e->type() == QEvent::LayoutRequest && isVisible()) {
        // A side asks for a new layout whenever a text in it changes (every scan sets the
        // totals), and the splitter would pass that on up to the window, which lays out and
        // repaints everything. When neither side's needs changed, the request ends here.
        std::vector<SideHints> now = sideHints();
        if (now == m_hints) {
            return true;
        }
        m_hints = std::move(now);
    }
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
