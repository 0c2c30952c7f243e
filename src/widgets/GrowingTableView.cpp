/*
 * Speeds up a table's headers and its layout when rows are only appended. CachedHeaderView keeps
 * three caches: painted section pixmaps keyed by everything that shapes a section's look, section
 * sizes keyed by text, sort indicator and font, and per-index measures that sizeHint reuses until
 * the model changes other than by appending. Its paintEvent lets the base draw the sections and
 * copies the empty area after them from one cached pixmap, and changeEvent drops every cache.
 * GrowingTableView records, through its model connections, whether only appends happened since the
 * last layout; doItemsLayout then updates the scroll range and repaints from the first new row
 * instead of doing the full layout. It also probes once whether hovering changes a row's look, and
 * skips the hover repaint on scrolling when it does not.
 */
#include "GrowingTableView.h"

#include <QEvent>
#include <QPaintEvent>
#include <QPainter>
#include <QScrollBar>
#include <QStyleOptionHeader>

CachedHeaderView::CachedHeaderView(Qt::Orientation orientation, QWidget *parent)
    : QHeaderView(orientation, parent) {}

void CachedHeaderView::paintSection(QPainter *painter, const QRect &rect, int logicalIndex) const {
    // An empty rect draws nothing and adds no cache entry.
    if (!rect.isValid()) {
        return;
    }
    // Everything the style draws a section from, but where it is.
    QStyleOptionHeader opt;
    initStyleOption(&opt);
    initStyleOptionForIndex(&opt, logicalIndex);
    // The pixel ratio is part of the key, so moving to a screen of another density draws the
    // section anew.
    const qreal dpr = painter->device()->devicePixelRatioF();
    const Look key{opt.text,
                   rect.width(),
                   rect.height(),
                   int(opt.state),
                   int(opt.position),
                   int(opt.selectedPosition),
                   int(opt.sortIndicator),
                   int(opt.textAlignment),
                   painter->font(),
                   dpr,
                   opt.icon.cacheKey(),
                   qint64(opt.palette.cacheKey())};
    auto it = m_sections.constFind(key);
    if (it == m_sections.cend()) {
        // The cache is bounded by dropping it whole once it holds more than 1000 looks, rather
        // than evicting entries one by one.
        if (m_sections.size() > 1000) {
            m_sections.clear();
        }
        // The pixmap is sized in device pixels: an 80×20 section at ratio 1.5 gives 120×30, drawn
        // back as 80×20 logical pixels.
        QPixmap pm((QSizeF(rect.size()) * dpr).toSize());
        pm.setDevicePixelRatio(dpr);
        pm.fill(Qt::transparent);
        QPainter p(&pm);
        // The real painter's font and pen are carried over, so the cached section matches what the
        // base would draw directly.
        p.setFont(painter->font());
        p.setPen(painter->pen());
        // Drawn at the origin because the pixmap holds only this section; it is placed at
        // rect.topLeft() below.
        QHeaderView::paintSection(&p, QRect(QPoint(0, 0), rect.size()), logicalIndex);
        p.end();
        it = m_sections.insert(key, pm);
    }
    painter->drawPixmap(rect.topLeft(), it.value());
}

QSize CachedHeaderView::sectionSizeFromContents(int logicalIndex) const {
    const QAbstractItemModel *m = model();
    if (!m) {
        return QHeaderView::sectionSizeFromContents(logicalIndex);
    }
    const Qt::Orientation o = orientation();
    // A size from the model, or an icon: measured as the base does, every time.
    if (m->headerData(logicalIndex, o, Qt::SizeHintRole).isValid() ||
        m->headerData(logicalIndex, o, Qt::DecorationRole).isValid()) {
        return QHeaderView::sectionSizeFromContents(logicalIndex);
    }
    // The rest of what the base measures from (the header's font and style, the sort
    // indicator) is the same for every section; a change of font or style starts afresh.
    const QVariant font = m->headerData(logicalIndex, o, Qt::FontRole);
    QString key = m->headerData(logicalIndex, o, Qt::DisplayRole).toString();
    // The flag is in the key because the base adds room for the sort indicator when it is shown.
    key += QChar(isSortIndicatorShown() ? u'1' : u'0');
    if (font.isValid()) {
        key += QChar(u'\n') + font.toString();
    }
    auto it = m_sizes.constFind(key);
    if (it == m_sizes.cend()) {
        if (m_sizes.size() > 1000) {
            m_sizes.clear();
        }
        it = m_sizes.insert(key, QHeaderView::sectionSizeFromContents(logicalIndex));
    }
    return it.value();
}

void CachedHeaderView::setModel(QAbstractItemModel *model) {
    // Returning early keeps the connections made below, which the disconnect would otherwise
    // remove while the base keeps its own.
    if (model == this->model()) {
        return; // the base keeps its connections too
    }
    if (QAbstractItemModel *old = this->model()) {
        // Only this header's own connections to the old model are removed, not the base's.
        disconnect(old, nullptr, this, nullptr);
    }
    QHeaderView::setModel(model);
    m_bySection.clear();
    if (!model) {
        return;
    }
    // Sections that come at the end leave the others' measures as they were; any other
    // change measures again.
    using M = QAbstractItemModel;
    const bool vertical = orientation() == Qt::Vertical;
    const auto inserted = [this, model, vertical](const QModelIndex &parent, int, int last) {
        const int count = vertical ? model->rowCount(parent) : model->columnCount(parent);
        // With 10 rows, appending row 10 gives count 11 and last 10 == count - 1, so the measures
        // stay; inserting at row 3 clears them.
        if (parent.isValid() || last != count - 1) {
            m_bySection.clear();
        }
    };
    const auto other = [this] { m_bySection.clear(); };
    connect(model, vertical ? &M::rowsInserted : &M::columnsInserted, this, inserted);
    connect(model, vertical ? &M::rowsRemoved : &M::columnsRemoved, this, other);
    connect(model, vertical ? &M::rowsMoved : &M::columnsMoved, this, other);
    connect(model, &M::modelReset, this, other);
    connect(model, &M::layoutChanged, this, other);
    connect(model, &M::headerDataChanged, this, [this](Qt::Orientation o, int first, int last) {
        // The orientation test sits in the loop condition, so a change for the other orientation
        // runs no iterations; indexes beyond the list are skipped, since they are measured when
        // the list grows.
        for (int i = qMax(0, first); o == orientation() && i <= last && i < m_bySection.size(); ++i) {
            m_bySection[i] = QSize();
        }
    });
}

QSize CachedHeaderView::sizeHint() const {
    if (!model()) {
        return QHeaderView::sizeHint();
    }
    const int n = count();
    // A shrinking count or a changed sort indicator invalidates everything; resize(n) then appends
    // invalid entries for new sections.
    if (m_bySection.size() > n || m_sortShown != isSortIndicatorShown()) {
        m_bySection.clear();
    }
    m_sortShown = isSortIndicatorShown();
    m_bySection.resize(n);
    const auto measure = [this](int i) {
        QSize &s = m_bySection[i];
        if (!s.isValid()) {
            s = sectionSizeFromContents(i);
        }
        return s;
    };
    // As the base measures: the first and the last hundred shown sections.
    QSize hint(0, 0);
    int i = 0;
    for (int checked = 0; checked < 100 && i < n; ++i) {
        if (!isSectionHidden(i)) {
            ++checked;
            hint = hint.expandedTo(measure(i));
        }
    }
    // With 250 shown sections the first loop measures 0..99 and the second 249 down to 150; with
    // 150, i stays 100 and the second loop stops at 100, so no section is measured twice. Hidden
    // sections are skipped and not counted.
    i = qMax(i, n - 100);
    for (int j = n - 1, checked = 0; j >= i && checked < 100; --j) {
        if (!isSectionHidden(j)) {
            ++checked;
            hint = hint.expandedTo(measure(j));
        }
    }
    return hint;
}

void CachedHeaderView::paintEvent(QPaintEvent *e) {
    QWidget *vp = viewport();
    // The sections end at their total length minus the scroll offset, clamped to 0 when scrolled
    // past them all.
    const int end = qMax(0, length() - offset());
    const QRect sectionsRect =
        orientation() == Qt::Vertical ? QRect(0, 0, vp->width(), end) : QRect(0, 0, end, vp->height());
    const QRegion sections = e->region() & sectionsRect;
    const QRegion rest = e->region() - sectionsRect;
    if (isRightToLeft() && orientation() == Qt::Horizontal) {
        QHeaderView::paintEvent(e); // not used by the till; drawn as the base does
        return;
    }
    if (!sections.isEmpty()) {
        // The base paints only the region holding sections; the rest is covered by the filler.
        QPaintEvent inside(sections);
        QHeaderView::paintEvent(&inside);
    }
    if (rest.isEmpty()) {
        return;
    }
    const qreal dpr = vp->devicePixelRatioF();
    const QSize size = (QSizeF(vp->size()) * dpr).toSize();
    // The filler is redrawn only when the viewport's size or pixel ratio changes, or after
    // changeEvent clears it.
    if (m_filler.size() != size || m_filler.devicePixelRatio() != dpr) {
        m_filler = QPixmap(size);
        m_filler.setDevicePixelRatio(dpr);
        m_filler.fill(Qt::transparent);
        QPainter p(&m_filler);
        QStyleOptionHeader opt;
        initStyleOption(&opt);
        if (orientation() == Qt::Horizontal) {
            opt.state |= QStyle::State_Horizontal;
        }
        opt.rect = vp->rect();
        // An index past the last section, at the End position, makes the style draw one blank
        // trailing section.
        opt.section = count();
        opt.position = QStyleOptionHeader::End;
        style()->drawControl(QStyle::CE_Header, &opt, &p, this);
    }
    QPainter p(vp);
    // Clipping keeps the filler off the sections just painted.
    p.setClipRegion(rest);
    p.drawPixmap(0, 0, m_filler);
}

void CachedHeaderView::changeEvent(QEvent *e) {
    QHeaderView::changeEvent(e);
    m_sections.clear(); // palette, style, font, enabled, active window
    m_sizes.clear();
    m_bySection.clear();
    m_filler = QPixmap();
}

GrowingTableView::GrowingTableView(QWidget *parent) : QTableView(parent) {
    // Both headers are replaced at construction, before any model is set, so the cached headers
    // see every model.
    setHorizontalHeader(new CachedHeaderView(Qt::Horizontal, this));
    setVerticalHeader(new CachedHeaderView(Qt::Vertical, this));
    // Columns resized, hidden or moved: the full layout.
    connect(horizontalHeader(), &QHeaderView::sectionResized, this, [this] { structureChanged(); });
    connect(horizontalHeader(), &QHeaderView::sectionMoved, this, [this] { structureChanged(); });
}

void GrowingTableView::setModel(QAbstractItemModel *model) {
    if (model == this->model()) {
        return; // the base keeps its connections too
    }
    if (QAbstractItemModel *old = this->model()) {
        disconnect(old, nullptr, this, nullptr);
    }
    QTableView::setModel(model);
    // A new model always needs the full layout.
    m_other = true;
    if (!model) {
        return;
    }
    using M = QAbstractItemModel;
    connect(model, &M::rowsInserted, this, [this, model](const QModelIndex &parent, int first, int last) {
        if (parent.isValid() || last != model->rowCount() - 1) {
            structureChanged(); // not at the end
        } else if (m_appendedFrom < 0 || first < m_appendedFrom) {
            m_appendedFrom = first;
        }
    });
    const auto other = [this] { structureChanged(); };
    connect(model, &M::modelReset, this, other);
    connect(model, &M::layoutChanged, this, other);
    connect(model, &M::rowsRemoved, this, other);
    connect(model, &M::rowsMoved, this, other);
    connect(model, &M::columnsInserted, this, other);
    connect(model, &M::columnsRemoved, this, other);
    connect(model, &M::columnsMoved, this, other);
}

void GrowingTableView::doItemsLayout() {
    // The fast paths run only when visible; otherwise the code falls through to the full layout,
    // which resets all flags.
    if (!m_other && isVisible()) {
        if (m_appendedFrom >= 0) {
            // Rows came at the end: the scroll range, and the new rows.
            updateGeometries();
            // A first new row above the viewport has a negative position, clamped so the whole
            // viewport is repainted.
            const int y = qMax(0, rowViewportPosition(m_appendedFrom));
            viewport()->update(0, y, viewport()->width(), viewport()->height() - y);
            m_appendedFrom = -1;
            // Done on demand (the current row set right after the append), the view's
            // delayed layout still comes once: nothing is left for it to do.
            m_absorbNext = true;
            return;
        }
        // The layout that follows a fast one on demand only refreshes geometries.
        if (m_absorbNext) {
            m_absorbNext = false;
            updateGeometries();
            return;
        }
    }
    m_other = false;
    m_appendedFrom = -1;
    m_absorbNext = false;
    QTableView::doItemsLayout();
}

bool GrowingTableView::hoverShows() const {
    // The answer is kept until changeEvent resets it for a style, font, palette or direction
    // change.
    if (m_hoverShows >= 0) {
        return m_hoverShows;
    }
    const QAbstractItemModel *m = model();
    // The probe uses the current row, or row 0 when there is none.
    const int row = currentIndex().isValid() ? currentIndex().row() : 0;
    if (!m || row >= m->rowCount(rootIndex())) {
        return true; // nothing to try it on: as the base does
    }
    // Each cell of the row drawn as the view draws it, selected or not, with and without
    // the mouse over it.
    bool shows = false;
    const QBrush background = viewport()->palette().brush(viewport()->backgroundRole());
    for (int c = 0; c < m->columnCount(rootIndex()) && !shows; ++c) {
        const QModelIndex index = m->index(row, c, rootIndex());
        const QSize size = visualRect(index).size();
        if (isColumnHidden(c) || size.isEmpty()) {
            continue;
        }
        for (bool selected : {false, true}) {
            QImage look[2];
            for (int hover = 0; hover < 2; ++hover) {
                QStyleOptionViewItem opt;
                initViewItemOption(&opt);
                opt.rect = QRect(QPoint(0, 0), size);
                opt.state.setFlag(QStyle::State_Selected, selected);
                opt.state.setFlag(QStyle::State_MouseOver, hover == 1);
                look[hover] = QImage(size, QImage::Format_ARGB32_Premultiplied);
                QPainter p(&look[hover]);
                p.fillRect(opt.rect, background);
                style()->drawPrimitive(QStyle::PE_PanelItemViewRow, &opt, &p, this);
                itemDelegateForIndex(index)->paint(&p, opt, index);
            }
            // The images are compared pixel by pixel; a difference in either selection state means
            // hover shows.
            shows = shows || look[0] != look[1];
        }
    }
    m_hoverShows = shows ? 1 : 0;
    return shows;
}

void GrowingTableView::verticalScrollbarValueChanged(int value) {
    if (hoverShows()) {
        QTableView::verticalScrollbarValueChanged(value);
        return;
    }
    // What the base does besides the hover.
    if (value == verticalScrollBar()->maximum() && model() && model()->canFetchMore(rootIndex())) {
        model()->fetchMore(rootIndex());
    }
}

void GrowingTableView::changeEvent(QEvent *e) {
    QTableView::changeEvent(e);
    switch (e->type()) {
    case QEvent::StyleChange:
    case QEvent::FontChange:
    case QEvent::PaletteChange:
    case QEvent::LayoutDirectionChange:
        // These changes affect layout and drawing, so the full layout and a new hover probe
        // follow.
        structureChanged();
        m_hoverShows = -1;
        break;
    default:
        break;
    }
}
