#pragma once
#include <QAbstractTableModel>
#include <QHash>
#include <QList>
#include <QSet>
#include <QStringList>
#include <QVariant>

class QSqlQuery;
class QTableView;

// A read-only list of database rows for a grid. The rows are copied out of the query,
// so no statement stays open behind the grid. Grid columns name the fields they show;
// a field that the statement does not return leaves its column empty.
class SqlRowsModel : public QAbstractTableModel {
    Q_OBJECT
public:
    enum class Kind { Text, Money, Quantity, DateTime };
    struct Column {
        QString field;
        QString title;
        int width = -1; // -1: the view's default
        Kind kind = Kind::Text;
        bool bold = false;
    };

    explicit SqlRowsModel(QList<Column> columns, QObject *parent = nullptr);

    // Replaces the rows with those of an executed query.
    void load(QSqlQuery &query);
    void clear();

    const QList<Column> &columns() const { return m_columns; }
    // The raw value of any field the statement returned (not only the shown ones).
    QVariant value(int row, const QString &field) const;
    // A field the user may not see (purchase prices for a role without the right): its
    // column shows nothing and value() gives nothing, whatever the statement returned.
    void setWithheld(const QString &field, bool withheld);
    // Header texts and widths for a view over this model.
    void setUpView(QTableView *view) const;

    int rowCount(const QModelIndex &parent = {}) const override;
    int columnCount(const QModelIndex &parent = {}) const override;
    QVariant data(const QModelIndex &index, int role = Qt::DisplayRole) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;

    static QString displayText(const QVariant &v, Kind kind);

private:
    QList<Column> m_columns;
    QHash<QString, int> m_fieldIndex;
    QSet<QString> m_withheld;
    QList<QVariantList> m_rows;
};
