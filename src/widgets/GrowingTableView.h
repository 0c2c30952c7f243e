#pragma once
#include <QHash>
#include <QHeaderView>
#include <QPixmap>
#include <QTableView>

// A header that draws each distinct look of a section once (text, size, state, font) and
// then copies it: the style's section (gradient, frame, text) is costly, and a table
// repaints all its row numbers, and the empty part after them, whenever a row is added or
// the view scrolls. It also measures each distinct section text once, and keeps each
// section's measure while sections only come at the end: the header's size hint measures
// the first and last hundred sections again whenever a row comes.
class CachedHeaderView : public QHeaderView {
    Q_OBJECT
public:
    explicit CachedHeaderView(Qt::Orientation orientation, QWidget *parent = nullptr);

    void setModel(QAbstractItemModel *model) override;
    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent *e) override;
    void paintSection(QPainter *painter, const QRect &rect, int logicalIndex) const override;
    QSize sectionSizeFromContents(int logicalIndex) const override;
    void changeEvent(QEvent *e) override;

private:
    // Everything the style draws a section from.
    struct Look {
        QString text;
        int width, height, state, position, selectedPosition, sortIndicator, textAlignment;
        QFont font;
        qreal dpr;
        qint64 icon, palette;
        bool operator==(const Look &) const = default;
        friend size_t qHash(const Look &k, size_t seed = 0) {
            return qHashMulti(seed, k.text, k.width, k.height, k.state, k.position, k.selectedPosition,
                              k.sortIndicator, k.textAlignment, k.font, k.dpr, k.icon, k.palette);
        }
    };
    mutable QHash<Look, QPixmap> m_sections;
    // A section's measure by its text (and font, when the model gives one).
    mutable QHash<QString, QSize> m_sizes;
    // Each section's measure by its index (invalid: not measured yet), and whether the sort
    // indicator was shown then.
    mutable QList<QSize> m_bySection;
    mutable bool m_sortShown = false;
    // The empty part after the last section, drawn as one blank section of the whole
    // viewport and copied from there (the style draws it anew for every new size).
    QPixmap m_filler;
};

// A grid whose rows mostly come at its end (the receipt of a sale). A plain table view lays
// out and repaints the whole viewport for every row added; this one, when the only change
// since its last layout is rows appended, updates its scroll range and repaints from the
// first new row down. Every other change (rows removed or moved, a reset, a new layout,
// columns, style or font) takes the full layout as before. Both its headers are
// CachedHeaderViews (the current row's and column's sections are repainted on every scan).
//
// When it scrolls under a still mouse pointer (a new row at the end of a full grid), a table
// view asks the window system where the pointer is and repaints the row it was over and the
// one it is over now, for their hover look. This one does so only when the style and the
// delegates draw a row under the mouse differently (tried once per style, palette and font).
class GrowingTableView : public QTableView {
    Q_OBJECT
public:
    explicit GrowingTableView(QWidget *parent = nullptr);

    void setModel(QAbstractItemModel *model) override;
    void doItemsLayout() override;

protected:
    void changeEvent(QEvent *e) override;
    void verticalScrollbarValueChanged(int value) override;

private:
    void structureChanged() { m_other = true; }
    // A cell of the current row looks different with the mouse over it.
    bool hoverShows() const;
    mutable int m_hoverShows = -1; // -1: not tried yet
    int m_appendedFrom = -1;       // first row appended since the last layout
    bool m_other = true;           // a change that needs the full layout
    bool m_absorbNext = false;     // the delayed layout after one done on demand
};
