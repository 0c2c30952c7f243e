/*
 * Holds a copied result set as a table model, with a fixed list of configured columns that each
 * name a result field. load() copies every field of every row and indexes the field names
 * case-insensitively. value() looks fields up through that index and hides withheld ones, and
 * data() formats the value for display by the column's kind.
 */
#include "SqlRowsModel.h"
#include "Numbers.h"

#include <QDateTime>
#include <QFont>
#include <QHeaderView>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QTableView>

SqlRowsModel::SqlRowsModel(QList<Column> columns, QObject *parent)
    : QAbstractTableModel(parent), m_columns(std::move(columns)) {}

void SqlRowsModel::load(QSqlQuery &query) {
    // Views are told of the whole replacement at once. The field index is rebuilt because the new
    // query may return other columns.
    beginResetModel();
    m_rows.clear();
    m_fieldIndex.clear();
    const QSqlRecord rec = query.record();
    for (int i = 0; i < rec.count(); ++i) {
        // Case-folded, so a column naming "stkkod" finds a field returned as "STKKOD".
        m_fieldIndex.insert(rec.fieldName(i).toCaseFolded(), i);
    }
    while (query.next()) {
        QVariantList row;
        row.reserve(rec.count());
        for (int i = 0; i < rec.count(); ++i) {
            // Every returned field is kept, including those that no column shows, so value() can
            // reach them.
            row << query.value(i);
        }
        m_rows << row;
    }
    endResetModel();
}

// Keeps the field index and the withheld set, so only the rows go.
void SqlRowsModel::clear() {
    beginResetModel();
    m_rows.clear();
    endResetModel();
}

QVariant SqlRowsModel::value(int row, const QString &field) const {
    // The withheld check comes before the lookup, so a withheld field reads as empty even when the
    // query returned it.
    if (row < 0 || row >= m_rows.size() || m_withheld.contains(field.toCaseFolded())) {
        return {};
    }
    const int i = m_fieldIndex.value(field.toCaseFolded(), -1);
    return i < 0 ? QVariant() : m_rows.at(row).value(i);
}

void SqlRowsModel::setWithheld(const QString &field, bool withheld) {
    const QString key = field.toCaseFolded();
    // Setting the same state again changes nothing and emits no signal.
    if (withheld == m_withheld.contains(key)) {
        return;
    }
    if (withheld) {
        m_withheld.insert(key);
    } else {
        m_withheld.remove(key);
    }
    if (!m_rows.isEmpty()) {
        // Every cell is reported changed because the model does not track which columns show the
        // field.
        emit dataChanged(index(0, 0), index(int(m_rows.size()) - 1, int(m_columns.size()) - 1));
    }
}

void SqlRowsModel::setUpView(QTableView *view) const {
    for (int c = 0; c < m_columns.size(); ++c) {
        // A width of 0 or -1 leaves the view's own width for that column.
        if (m_columns.at(c).width > 0) {
            view->setColumnWidth(c, m_columns.at(c).width);
        }
    }
}

int SqlRowsModel::rowCount(const QModelIndex &parent) const {
    return parent.isValid() ? 0 : int(m_rows.size());
}

int SqlRowsModel::columnCount(const QModelIndex &parent) const {
    return parent.isValid() ? 0 : int(m_columns.size());
}

QString SqlRowsModel::displayText(const QVariant &v, Kind kind) {
    // A null database value shows as an empty cell whatever the kind.
    if (!v.isValid() || v.isNull()) {
        return {};
    }
    switch (kind) {
    case Kind::Money:
        return zcore::formatMoney(v.toDouble());
    case Kind::Quantity:
        return zcore::formatQuantity(v.toDouble());
    case Kind::DateTime: {
        // Dates are ISO text on the embedded database and date-times over ODBC.
        QDateTime dt = v.typeId() == QMetaType::QString ? QDateTime::fromString(v.toString(), Qt::ISODate)
                                                        : v.toDateTime();
        if (!dt.isValid()) {
            // A text that is not a full ISO date-time is tried as a plain date from its first ten
            // characters; if that fails too, the raw text is shown.
            const QDate d = QDate::fromString(v.toString().left(10), Qt::ISODate);
            if (!d.isValid()) {
                return v.toString();
            }
            dt = QDateTime(d, QTime(0, 0));
        }
        const QString date = dt.date().toString(QStringLiteral("dd.MM.yyyy"));
        // Midnight is taken to mean a date without a time, so only "dd.MM.yyyy" is shown; any
        // other time adds " HH:mm".
        return dt.time() == QTime(0, 0) ? date : date + dt.time().toString(QStringLiteral(" HH:mm"));
    }
    case Kind::Text:
        break;
    }
    return v.toString();
}

QVariant SqlRowsModel::data(const QModelIndex &index, int role) const {
    if (!index.isValid() || index.row() >= m_rows.size() || index.column() >= m_columns.size()) {
        return {};
    }
    const Column &col = m_columns.at(index.column());
    switch (role) {
    case Qt::DisplayRole:
        return displayText(value(index.row(), col.field), col.kind);
    case Qt::EditRole:
        // The edit role gives the unformatted value, for example a double for a money column.
        return value(index.row(), col.field);
    case Qt::TextAlignmentRole:
        // Money and quantities are right-aligned so their decimals line up.
        if (col.kind == Kind::Money || col.kind == Kind::Quantity) {
            return int(Qt::AlignRight | Qt::AlignVCenter);
        }
        return int(Qt::AlignLeft | Qt::AlignVCenter);
    case Qt::FontRole:
        if (col.bold) {
            QFont f;
            f.setBold(true);
            return f;
        }
        return {};
    default:
        return {};
    }
}

QVariant SqlRowsModel::headerData(int section, Qt::Orientation orientation, int role) const {
    if (orientation == Qt::Horizontal && role == Qt::DisplayRole && section >= 0 &&
        section < m_columns.size()) {
        return m_columns.at(section).title;
    }
    return QAbstractTableModel::headerData(section, orientation, role);
}
