#pragma once
#include <QHash>
#include <QList>
#include <QSortFilterProxyModel>
#include <QWidget>

class QLineEdit;
class QTableView;

// The row of filter boxes over a list: one box per column, as wide as the column and
// following it when the columns are resized or scrolled, each with the same prompt.
class FilterRow : public QWidget {
    Q_OBJECT
public:
    FilterRow(QTableView *view, const QString &prompt, QWidget *parent = nullptr);
    // Makes one box per column of the view's model; the boxes are named
    // "<view>Filter<column>".
    void build();
    QLineEdit *edit(int column) const { return m_edits.value(column); }
    // The columns with typed text.
    QHash<int, QString> texts() const;

signals:
    void changed();

protected:
    bool eventFilter(QObject *o, QEvent *e) override;

private:
    void place();
    QTableView *m_view;
    QString m_prompt;
    QList<QLineEdit *> m_edits;
};

// Keeps the rows whose shown text holds the typed text of every filtered column.
class ColumnFilterProxy : public QSortFilterProxyModel {
    Q_OBJECT
public:
    using QSortFilterProxyModel::QSortFilterProxyModel;
    void setTexts(const QHash<int, QString> &texts);

protected:
    bool filterAcceptsRow(int row, const QModelIndex &parent) const override;

private:
    QHash<int, QString> m_texts;
};
