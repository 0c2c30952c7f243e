/*
 * Table model over rows copied out of a SQL query, each instance showing its own ordered list of
 * Field columns. info gives each field a caption, a starting width and whether it is a number,
 * which sets its alignment. load, clear and append replace or grow the rows with the model signals
 * views need. setMark changes a row's pick mark, and setUpView sets the column widths and a fit
 * that lets the name column take the rest of the width.
 */
#include "RetailLinesModel.h"
#include "GridColumnFit.h"
#include "Numbers.h"

#include <QHeaderView>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QTableView>

namespace {
// Per-field display facts: UTF-8 caption, starting width in pixels, and right alignment for
// numbers.
struct FieldInfo {
    const char *caption;
    int width;
    bool number;
};

FieldInfo info(RetailLinesModel::Field f) {
    using F = RetailLinesModel::Field;
    switch (f) {
    case F::FisNo:
        return {"Fiş No", 60, true};
    case F::Kod:
        return {"Kod", 80, false};
    case F::Cinsi:
        return {"Cinsi", 200, false};
    case F::Miktar:
        return {"Miktar", 60, true};
    case F::Birim:
        return {"Birim", 55, false};
    case F::Kdv:
        return {"Kdv", 40, true};
    case F::Fiyat:
        return {"Fiyat", 90, true};
    case F::Tutar:
        return {"Tutar", 95, true};
    case F::Sec:
        return {"Seç", 45, false};
    }
    // Reached only for a value outside the enum.
    return {"", 80, false};
}

// Trims trailing whitespace only: "ELMA   " becomes "ELMA", and leading spaces stay.
QString trimmedRight(const QString &s) {
    qsizetype n = s.size();
    while (n > 0 && s.at(n - 1).isSpace()) {
        --n;
    }
    return s.left(n);
}
} // namespace

RetailLinesModel::RetailLinesModel(QList<Field> fields, QObject *parent)
    : QAbstractTableModel(parent), m_fields(std::move(fields)) {}

QString RetailLinesModel::money(double v) {
    return zcore::formatMoney(v) + QStringLiteral(" TL");
}

void RetailLinesModel::load(QSqlQuery &q) {
    const QSqlRecord r = q.record();
    // indexOf gives -1 for a column the query lacks; the value read there is then an invalid
    // QVariant, which turns into zero or an empty string.
    auto col = [&](const char *name) { return r.indexOf(QLatin1String(name)); };
    const int iRef = col("FATHARREFNO"), iSira = col("FATHARSIRANO"), iKod = col("FATHARSTKKOD"),
              iCins = col("FATHARSTKCINS"), iMiktar = col("FATHARMIKTAR"), iBrm = col("FATHARSTKBRM"),
              iKdv = col("FATHARKDVYUZ"), iFiyat = col("FATHARFIYAT"), iTutar = col("FATHARTUTAR"),
              iOzKod = col("FATHAROZKOD"), iCarKod = col("FATHARCARKOD");
    QList<Row> rows;
    while (q.next()) {
        Row row;
        zposting::PickedLine &l = row.line;
        l.key = {q.value(iRef).toLongLong(), q.value(iSira).toInt()};
        l.kod = trimmedRight(q.value(iKod).toString());
        l.cinsi = trimmedRight(q.value(iCins).toString());
        l.birim = trimmedRight(q.value(iBrm).toString());
        l.miktar = q.value(iMiktar).toDouble();
        l.kdv = q.value(iKdv).toDouble();
        l.fiyat = q.value(iFiyat).toDouble();
        l.tutar = q.value(iTutar).toDouble();
        l.cariKod = iCarKod >= 0 ? trimmedRight(q.value(iCarKod).toString()) : QString();
        // The mark is kept untrimmed; only its "->" prefix is tested.
        row.mark = q.value(iOzKod).toString();
        rows.append(row);
    }
    // The reset comes after every row is read, so the view never sees a part list.
    beginResetModel();
    m_rows = std::move(rows);
    endResetModel();
}

void RetailLinesModel::clear() {
    beginResetModel();
    m_rows.clear();
    endResetModel();
}

void RetailLinesModel::append(const Row &row) {
    // New rows always go at the end.
    beginInsertRows({}, int(m_rows.size()), int(m_rows.size()));
    m_rows.append(row);
    endInsertRows();
}

void RetailLinesModel::setMark(int row, const QString &mark) {
    // row must be a valid index; it is not checked.
    m_rows[row].mark = mark;
    // A change signal is sent only when this model shows the Sec column.
    const int c = int(m_fields.indexOf(Field::Sec));
    if (c >= 0) {
        emit dataChanged(index(row, c), index(row, c));
    }
}

double RetailLinesModel::sumTutar() const {
    double s = 0;
    for (const Row &r : m_rows) {
        s += r.line.tutar;
    }
    return s;
}

void RetailLinesModel::setUpView(QTableView *view) const {
    // setModel takes a non-const model; the view keeps it and reads it through the model
    // interface.
    view->setModel(const_cast<RetailLinesModel *>(this));
    view->verticalHeader()->hide();
    // A long name is read whole: it wraps between words and its row grows to hold it.
    view->setWordWrap(true);
    view->setTextElideMode(Qt::ElideNone);
    view->verticalHeader()->setMinimumSectionSize(24);
    view->verticalHeader()->setSectionResizeMode(QHeaderView::ResizeToContents);
    // indexOf gives -1 when there is no Cinsi field, and then every column goes into whole.
    const int cinsi = int(m_fields.indexOf(Field::Cinsi));
    QList<int> whole;
    for (int i = 0; i < m_fields.size(); ++i) {
        // Starting widths come from info; the fit below then adjusts them.
        view->setColumnWidth(i, info(m_fields.at(i)).width);
        if (i != cinsi) {
            whole.append(i);
        }
    }
    // The numbers, codes and units as wide as their text; the name takes what is left.
    auto *fit = new GridColumnFit(view, cinsi, whole);
    fit->setStretchMinimum(kNameMinimum);
}

int RetailLinesModel::rowCount(const QModelIndex &parent) const {
    // A flat table: no index has children.
    return parent.isValid() ? 0 : int(m_rows.size());
}

int RetailLinesModel::columnCount(const QModelIndex &parent) const {
    return parent.isValid() ? 0 : int(m_fields.size());
}

QVariant RetailLinesModel::data(const QModelIndex &index, int role) const {
    // Out-of-range indexes give an empty QVariant rather than reading past the lists.
    if (!index.isValid() || index.row() >= m_rows.size() || index.column() >= m_fields.size()) {
        return {};
    }
    const Field f = m_fields.at(index.column());
    const Row &r = m_rows.at(index.row());
    if (role == Qt::TextAlignmentRole) {
        // Numbers sit right, text left, and both are vertically centred.
        return int((info(f).number ? Qt::AlignRight : Qt::AlignLeft) | Qt::AlignVCenter);
    }
    if (role != Qt::DisplayRole) {
        return {};
    }
    switch (f) {
    case Field::FisNo:
        // Only the receipt reference is shown, not the line's order number in the key.
        return QString::number(r.line.key.refNo);
    case Field::Kod:
        return r.line.kod;
    case Field::Cinsi:
        return r.line.cinsi;
    case Field::Miktar:
        return zcore::formatQuantity(r.line.miktar);
    case Field::Birim:
        return r.line.birim;
    case Field::Kdv:
        return zcore::formatQuantity(r.line.kdv);
    case Field::Fiyat:
        return money(r.line.fiyat);
    case Field::Tutar:
        return money(r.line.tutar);
    case Field::Sec:
        // The mark's row number is the database's business: the user sees that the line
        // is taken.
        return r.mark.startsWith(QLatin1String("->")) ? QStringLiteral("Seçildi") : r.mark;
    }
    return {};
}

QVariant RetailLinesModel::headerData(int section, Qt::Orientation orientation, int role) const {
    // Only horizontal display captions come from info; everything else is the base class's.
    if (orientation == Qt::Horizontal && role == Qt::DisplayRole && section >= 0 &&
        section < m_fields.size()) {
        return QString::fromUtf8(info(m_fields.at(section)).caption);
    }
    return QAbstractTableModel::headerData(section, orientation, role);
}
