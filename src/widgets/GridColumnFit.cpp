#include "GridColumnFit.h"

#include <QEvent>
#include <QHeaderView>
#include <QScrollBar>
#include <QTableView>
#include <QTimer>

GridColumnFit::GridColumnFit(QTableView *view, int stretchColumn, QList<int> wholeColumns)
    : QObject(view), m_view(view), m_viewObject(view), m_viewport(view->viewport()), m_stretch(stretchColumn),
      m_whole(std::move(wholeColumns)) {
    setObjectName(view->objectName() + QStringLiteral("ColumnFit"));
    view->viewport()->installEventFilter(this);
    view->installEventFilter(this);
    QHeaderView *h = view->horizontalHeader();
    connect(h, &QHeaderView::sectionResized, this, [this](int column, int, int width) {
        if (!m_fitting) {
            m_preferred.insert(column, width); // the user dragged it
            fit();
        }
    });
    m_later.setSingleShot(true);
    m_later.setInterval(0);
    connect(&m_later, &QTimer::timeout, this, &GridColumnFit::fit);
    auto all = [this] {
        m_measureAll = true;
        m_later.start();
    };
    if (QAbstractItemModel *m = view->model()) {
        connect(m, &QAbstractItemModel::modelReset, this, all);
        connect(m, &QAbstractItemModel::rowsRemoved, this, all);
        connect(m, &QAbstractItemModel::layoutChanged, this, all);
        connect(m, &QAbstractItemModel::rowsInserted, this,
                [this](const QModelIndex &, int first, int last) { rowsChanged(first, last); });
        connect(m, &QAbstractItemModel::dataChanged, this,
                [this](const QModelIndex &topLeft, const QModelIndex &bottomRight) {
                    rowsChanged(topLeft.row(), bottomRight.row());
                });
    }
}

int GridColumnFit::cellMargin() const {
    // As the grid's delegate adds them: 2 × (focus frame + 1), and the grid line.
    return 2 * (m_view->style()->pixelMetric(QStyle::PM_FocusFrameHMargin) + 1) + 1;
}

void GridColumnFit::rowsChanged(int first, int last) {
    // Measured when the command is done, not while it runs.
    m_dirtyFirst = m_dirtyFirst < 0 ? first : qMin(m_dirtyFirst, first);
    m_dirtyLast = qMax(m_dirtyLast, last);
    m_later.start();
}

void GridColumnFit::measureRows(int first, int last) {
    if (m_measureAll) {
        return; // all rows are measured at the next fit anyway
    }
    const QAbstractItemModel *model = m_view->model();
    const QFont viewFont = m_view->font();
    const QFontMetrics viewMetrics(viewFont);
    const int margin = cellMargin();
    for (int c : std::as_const(m_whole)) {
        int widest = m_widestCell.value(c);
        for (int r = first; r <= last; ++r) {
            const QModelIndex i = model->index(r, c);
            const QString text = i.data().toString();
            const QVariant font = i.data(Qt::FontRole);
            const int w = font.isValid()
                              ? QFontMetrics(font.value<QFont>().resolve(viewFont)).horizontalAdvance(text)
                              : viewMetrics.horizontalAdvance(text);
            widest = qMax(widest, w + margin);
        }
        m_widestCell.insert(c, widest);
    }
}

void GridColumnFit::setPreferredWidth(int column, int width) {
    m_preferred.insert(column, width);
}

int GridColumnFit::preferredWidth(int column) const {
    return m_preferred.value(column, m_view->columnWidth(column));
}

void GridColumnFit::setReserve(int column, const QString &text) {
    m_reserve.insert(column, text);
    m_reserveWidth.remove(column);
}

int GridColumnFit::neededWidth(int column) const {
    QHeaderView *h = m_view->horizontalHeader();
    int need = h->sectionSizeHint(column);
    if (m_whole.contains(column)) {
        need = qMax(need, m_widestCell.value(column));
        if (m_reserve.contains(column)) {
            auto it = m_reserveWidth.constFind(column);
            if (it == m_reserveWidth.cend()) {
                it = m_reserveWidth.insert(
                    column, m_view->fontMetrics().horizontalAdvance(m_reserve.value(column)) + cellMargin());
            }
            need = qMax(need, it.value());
        }
    }
    return need;
}

void GridColumnFit::fit() {
    if (m_fitting || !m_view->model()) {
        return;
    }
    m_fitting = true;
    m_later.stop();
    if (m_measureAll) {
        m_measureAll = false;
        m_widestCell.clear();
        m_reserveWidth.clear();
        measureRows(0, m_view->model()->rowCount() - 1);
    } else if (m_dirtyFirst >= 0) {
        measureRows(m_dirtyFirst, qMin(m_dirtyLast, m_view->model()->rowCount() - 1));
    }
    m_dirtyFirst = m_dirtyLast = -1;
    const int columns = m_view->model()->columnCount();
    QHash<int, int> need;
    int needed = qMax(m_stretchMin, m_view->horizontalHeader()->sectionSizeHint(m_stretch));
    const int stretchNeed = needed;
    for (int c = 0; c < columns; ++c) {
        if (c != m_stretch && !m_view->isColumnHidden(c)) {
            need[c] = neededWidth(c);
            needed += need[c];
        }
    }
    // The grid asks its window for the room its whole columns need, so that a narrow window
    // takes that room from elsewhere (the quick keys) and not from the amounts.
    const int chrome = 2 * m_view->frameWidth() +
                       (m_view->verticalHeader()->isVisible() ? m_view->verticalHeader()->width() : 0) +
                       m_view->style()->pixelMetric(QStyle::PM_ScrollBarExtent, nullptr, m_view);
    if (m_view->minimumWidth() != needed + chrome) {
        m_view->setMinimumWidth(needed + chrome);
    }
    if (!m_view->isVisible()) {
        // Not on screen yet: there is no width to fit into, the wanted widths stand.
        for (auto it = m_preferred.cbegin(); it != m_preferred.cend(); ++it) {
            m_view->setColumnWidth(it.key(), it.value());
        }
        m_fitting = false;
        return;
    }
    const int room = m_view->viewport()->width();
    QHash<int, int> width;
    int used = 0;
    for (auto it = need.cbegin(); it != need.cend(); ++it) {
        // A column whose text must be whole is never narrower than it; the others keep
        // the width they were given but no less than their header.
        width[it.key()] = qMax(preferredWidth(it.key()), it.value());
        used += width[it.key()];
    }
    // Short of room: the other columns give back what they hold beyond their needs, the
    // widest surplus first, before the description goes below its minimum.
    while (room - used < stretchNeed) {
        int best = -1;
        int surplus = 0;
        for (auto it = width.cbegin(); it != width.cend(); ++it) {
            const int s = it.value() - need.value(it.key());
            if (s > surplus) {
                surplus = s;
                best = it.key();
            }
        }
        if (best < 0) {
            break;
        }
        const int give = qMin(surplus, stretchNeed - (room - used));
        width[best] -= give;
        used -= give;
    }
    for (auto it = width.cbegin(); it != width.cend(); ++it) {
        if (m_view->columnWidth(it.key()) != it.value()) {
            m_view->setColumnWidth(it.key(), it.value());
        }
    }
    const int stretchWidth = qMax(stretchNeed, room - used);
    if (m_view->columnWidth(m_stretch) != stretchWidth) {
        m_view->setColumnWidth(m_stretch, stretchWidth);
    }
    m_fitting = false;
}

bool GridColumnFit::eventFilter(QObject *o, QEvent *e) {
    if (!qobject_cast<QTableView *>(m_viewObject)) {
        return QObject::eventFilter(o, e); // the view is being destroyed
    }
    if ((o == m_viewport && e->type() == QEvent::Resize) ||
        (o == m_viewObject && (e->type() == QEvent::StyleChange || e->type() == QEvent::FontChange ||
                               e->type() == QEvent::Polish || e->type() == QEvent::Show))) {
        if (o == m_viewObject && e->type() != QEvent::Show) {
            m_measureAll = true; // another font
        }
        fit();
    }
    return QObject::eventFilter(o, e);
}

namespace {
// The current row (the line the cashier just scanned or moved to) stays in sight when the
// rows grow under it (a wider amount makes the names wrap) or the grid gets shorter.
class CurrentRowInSight : public QObject {
public:
    explicit CurrentRowInSight(QTableView *view) : QObject(view), m_view(view) {
        view->viewport()->installEventFilter(this);
        // A timer, not a queued call: it comes after the view's own timers that set the
        // scroll range for the new heights.
        m_later.setSingleShot(true);
        m_later.setInterval(0);
        connect(&m_later, &QTimer::timeout, this, [this] {
            const QModelIndex current = m_view->currentIndex();
            if (current.isValid()) {
                m_view->scrollTo(current);
            }
        });
    }
    void keepLater() { m_later.start(); }

protected:
    bool eventFilter(QObject *, QEvent *e) override {
        if (e->type() == QEvent::Resize) {
            keepLater();
        }
        return false;
    }

private:
    QTableView *m_view;
    QTimer m_later;
};
} // namespace

void fitRowHeights(QTableView *view) {
    QHeaderView *rows = view->verticalHeader();
    rows->setSectionResizeMode(QHeaderView::Fixed); // sized here, not by the header
    QAbstractItemModel *m = view->model();
    auto some = [view](int first, int last) {
        for (int r = first; r <= last; ++r) {
            view->resizeRowToContents(r);
        }
    };
    auto *inSight = new CurrentRowInSight(view);
    auto all = [view, inSight] {
        view->resizeRowsToContents();
        inSight->keepLater();
    };
    QObject::connect(m, &QAbstractItemModel::rowsInserted, view,
                     [some](const QModelIndex &, int first, int last) { some(first, last); });
    QObject::connect(m, &QAbstractItemModel::dataChanged, view,
                     [some](const QModelIndex &topLeft, const QModelIndex &bottomRight) {
                         some(topLeft.row(), bottomRight.row());
                     });
    QObject::connect(m, &QAbstractItemModel::modelReset, view, all);
    QObject::connect(m, &QAbstractItemModel::layoutChanged, view, all);
    // Wrapping follows the columns' widths; a fit that moves several columns measures once.
    auto *later = new QTimer(view);
    later->setSingleShot(true);
    later->setInterval(0);
    QObject::connect(later, &QTimer::timeout, view, all);
    QObject::connect(view->horizontalHeader(), &QHeaderView::sectionResized, later, [later] { later->start(); });
    all();
}
