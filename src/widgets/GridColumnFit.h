#pragma once
#include <QHash>
#include <QList>
#include <QObject>
#include <QTimer>

class QTableView;

// Keeps the columns of a grid inside the grid's width, so that no column is cut at the
// right edge. The columns that must be read whole (codes, barcodes, quantities, prices,
// amounts) are never narrower than their header and their widest cell; the one stretching
// column (the description) takes the room that is left. The widths from the settings file
// or from dragging a column are kept as long as they leave the description enough room.
class GridColumnFit : public QObject {
    Q_OBJECT
public:
    GridColumnFit(QTableView *view, int stretchColumn, QList<int> wholeColumns);

    // The width the user wants for a column (from the settings file or a drag).
    void setPreferredWidth(int column, int width);
    int preferredWidth(int column) const;
    // A text the column keeps room for even while no cell holds one as wide, so that the
    // column does not widen line by line as amounts grow.
    void setReserve(int column, const QString &text);
    // The narrowest the stretching column becomes before the others give up their
    // preferred widths.
    void setStretchMinimum(int width) { m_stretchMin = width; }
    // Width the whole text of the column needs: header, widest cell, reserve.
    int neededWidth(int column) const;

    void fit();

protected:
    bool eventFilter(QObject *o, QEvent *e) override;

private:
    // Widest cell text of the whole columns, kept up to date row by row as lines come and
    // change, so that a scan on a long receipt does not measure every line again.
    void rowsChanged(int first, int last);
    void measureRows(int first, int last);
    int cellMargin() const;
    QTableView *m_view;
    // Taken while the view is whole: its children still send events while it is being
    // destroyed, when it is no table view any more and must not be called.
    QObject *m_viewObject;
    QObject *m_viewport;
    int m_stretch;
    QList<int> m_whole;
    QHash<int, int> m_preferred;
    QHash<int, QString> m_reserve;
    mutable QHash<int, int> m_reserveWidth; // measured in the view's font, with the margins
    int m_stretchMin = 120;
    bool m_fitting = false;
    QHash<int, int> m_widestCell;
    bool m_measureAll = true;
    int m_dirtyFirst = -1;
    int m_dirtyLast = -1;
    // Changes of the rows are fitted once, after the command that made them.
    QTimer m_later;
};

// Rows of view as high as their wrapped text, as the vertical header's ResizeToContents
// mode makes them, but measured only for the rows that come or change, and for all rows
// once when a column's width changes: that mode measures every row of the grid whenever
// one is added or the selection moves, which made each scan cost the whole receipt.
void fitRowHeights(QTableView *view);
