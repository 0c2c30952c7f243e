#pragma once
#include "Conversion.h"

#include <QAbstractTableModel>
#include <QList>

class QSqlQuery;
class QTableView;

// Retail receipt lines in a grid: the source list of the invoice conversion (with the
// pick mark) and its picked list (with the VAT rate). Read-only; rows are copied out of
// the query so no statement stays open behind the grid.
class RetailLinesModel : public QAbstractTableModel {
    Q_OBJECT
public:
    enum class Field { FisNo, Kod, Cinsi, Miktar, Birim, Kdv, Fiyat, Tutar, Sec };
    struct Row {
        zposting::PickedLine line;
        QString mark; // FATHAROZKOD
    };

    explicit RetailLinesModel(QList<Field> fields, QObject *parent = nullptr);

    // Rows of a query that returns the FATHAR columns of a line.
    void load(QSqlQuery &query);
    void clear();
    void append(const Row &row);
    void setMark(int row, const QString &mark);
    const Row &row(int i) const { return m_rows.at(i); }
    const QList<Row> &rows() const { return m_rows; }
    double sumTutar() const;
    // Captions of the view's columns; every column but the name as wide as its text, the
    // name taking the rest and wrapping onto a second line where it must.
    void setUpView(QTableView *view) const;

    int rowCount(const QModelIndex &parent = {}) const override;
    int columnCount(const QModelIndex &parent = {}) const override;
    QVariant data(const QModelIndex &index, int role = Qt::DisplayRole) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;

    // The narrowest the name column becomes; below it the name wraps onto more lines.
    static constexpr int kNameMinimum = 110;

    // Money as the conversion window shows it: "12,50 TL".
    static QString money(double v);

private:
    QList<Field> m_fields;
    QList<Row> m_rows;
};
