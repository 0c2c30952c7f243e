/*
 * Presents the sale model's lines as a flat table for the receipt grid, one row per line and one
 * column per field. The constructor turns the sale's line signals into Qt's begin/end row
 * notifications, so every change made through the sale reaches the views, including changes from
 * the forwarding mutators at the end. data formats each field by role. setData parses an edit,
 * checks it and asks the optional guard, and only then writes the whole line back through the
 * sale.
 */
#include "ReceiptModel.h"
#include "Numbers.h"
#include "SaleLimits.h"

#include <QFont>

using namespace zcore;

ReceiptModel::ReceiptModel(zsale::SaleModel *sale, QObject *parent) : QAbstractTableModel(parent), m_sale(sale) {
    using S = zsale::SaleModel;
    // Each begin call arrives before the sale changes its list and each end call after, which is
    // the order Qt requires for views to keep their rows in step.
    connect(sale, &S::linesAboutToBeInserted, this, [this](int f, int l) { beginInsertRows({}, f, l); });
    connect(sale, &S::linesInserted, this, [this] { endInsertRows(); });
    connect(sale, &S::linesAboutToBeRemoved, this, [this](int f, int l) { beginRemoveRows({}, f, l); });
    connect(sale, &S::linesRemoved, this, [this] { endRemoveRows(); });
    connect(sale, &S::linesAboutToBeReset, this, [this] { beginResetModel(); });
    connect(sale, &S::linesReset, this, [this] { endResetModel(); });
    connect(sale, &S::linesChanged, this,
            [this](int f, int l) { emit dataChanged(index(f, 0), index(l, F_Count - 1)); });
}

int ReceiptModel::rowCount(const QModelIndex &parent) const {
    return parent.isValid() ? 0 : m_sale->lineCount();
}
int ReceiptModel::columnCount(const QModelIndex &parent) const {
    return parent.isValid() ? 0 : F_Count;
}

// Only quantity, VAT rate, discount rate and price are editable; flags and setData both ask here,
// so the two never disagree.
bool ReceiptModel::isEditableField(int f) {
    return f == F_Miktar || f == F_Kdv || f == F_Isk || f == F_Fiyat;
}

namespace {
// Unformatted field value shared by the display, edit and user roles; a column outside the known
// fields yields an invalid QVariant.
QVariant rawValue(const SaleLine &l, int f) {
    switch (f) {
    case F_Kod:
        return l.kod;
    case F_Aciklama:
        return l.aciklama;
    case F_Miktar:
        return l.miktar;
    case F_Birim:
        return l.birim;
    case F_Kdv:
        return l.kdv;
    case F_Isk:
        return l.isk;
    case F_Fiyat:
        return l.fiyat;
    case F_Toplam:
        return l.toplam;
    case F_OzelKod:
        return l.ozelKod;
    case F_KdvTutar:
        return l.kdvTutar;
    case F_IskTutar:
        return l.iskTutar;
    default:
        return {};
    }
}
} // namespace

QVariant ReceiptModel::data(const QModelIndex &index, int role) const {
    // A row at or beyond the line count yields nothing instead of reading past the sale's lines.
    if (!index.isValid() || index.row() >= m_sale->lineCount()) {
        return {};
    }
    const SaleLine &l = m_sale->line(index.row());
    const int f = index.column();
    switch (role) {
    case Qt::DisplayRole:
        switch (f) {
        case F_Miktar:
            return formatQuantity(l.miktar);
        case F_Kdv:
        case F_Isk:
            // The VAT and discount rates are shown with the quantity format, not as money.
            return formatQuantity(f == F_Kdv ? l.kdv : l.isk);
        case F_Fiyat:
        case F_Toplam:
        case F_KdvTutar:
        case F_IskTutar:
            return formatMoney(rawValue(l, f).toDouble()) + QLatin1Char(' ');
        default:
            return rawValue(l, f);
        }
    case Qt::EditRole:
        if (f == F_Fiyat) {
            // The editor gets every decimal: only the display is rounded.
            return formatEditable(l.fiyat);
        }
        // Quantity and rates hand the editor the same text they display, which setData compares
        // against to spot an untouched editor.
        return f == F_Miktar || f == F_Kdv || f == F_Isk ? QVariant(formatQuantity(rawValue(l, f).toDouble()))
                                                         : rawValue(l, f);
    case Qt::UserRole:
        return rawValue(l, f);
    case Qt::TextAlignmentRole:
        if (f == F_Miktar || f == F_Kdv || f == F_Isk || f == F_Fiyat || f == F_Toplam) {
            return int(Qt::AlignRight | Qt::AlignVCenter);
        }
        return {};
    default:
        return {};
    }
}

QVariant ReceiptModel::headerData(int section, Qt::Orientation o, int role) const {
    static const char *const caps[F_Count] = {"Ürün Kodu", "Açıklama", "Miktar", "Birim",    "Kdv",     "İsk",
                                              "Fiyat",     "Tutar",    "Grup",   "KdvTutar", "IskTutar"};
    if (o == Qt::Horizontal && role == Qt::DisplayRole && section >= 0 && section < F_Count) {
        return QString::fromUtf8(caps[section]);
    }
    if (o == Qt::Vertical && role == Qt::DisplayRole) {
        return section + 1;
    }
    return {};
}

Qt::ItemFlags ReceiptModel::flags(const QModelIndex &index) const {
    Qt::ItemFlags fl = QAbstractTableModel::flags(index);
    if (index.isValid() && isEditableField(index.column())) {
        fl |= Qt::ItemIsEditable;
    }
    return fl;
}

bool ReceiptModel::setData(const QModelIndex &index, const QVariant &value, int role) {
    if (role != Qt::EditRole || !index.isValid() || !isEditableField(index.column()) ||
        index.row() >= m_sale->lineCount()) {
        return false;
    }
    double v = 0;
    bool ok = false;
    // Numbers set from code skip both the untouched-editor check and the text parsing.
    if (value.typeId() == QMetaType::Double || value.typeId() == QMetaType::Int) {
        v = value.toDouble(&ok);
    } else {
        const QString t = value.toString();
        if (t == data(index, Qt::EditRole).toString()) {
            return true; // an editor opened and left unchanged changes nothing
        }
        // Quantity text goes through its own parser; VAT, discount and price go through the
        // general number parser.
        v = index.column() == F_Miktar ? parseQuantity(t, &ok) : parseNumber(t, &ok);
        if (!ok) {
            emit editRefused(notANumberMessage(t));
            return false;
        }
    }
    // The value's own text is passed to the checks so a refusal can quote what was typed; VAT and
    // discount rates get no check here.
    const QString shown = value.toString();
    const QString problem = index.column() == F_Miktar  ? quantityProblem(v, shown)
                            : index.column() == F_Fiyat ? priceProblem(v, shown)
                                                        : QString();
    if (!problem.isEmpty()) {
        emit editRefused(problem);
        return false;
    }
    // A copy of the stored line with only the edited field replaced, so the guard can compare it
    // with the line as stored.
    SaleLine l = m_sale->line(index.row());
    switch (index.column()) {
    case F_Miktar:
        l.miktar = v;
        break;
    case F_Kdv:
        l.kdv = v;
        break;
    case F_Isk:
        l.isk = v;
        break;
    case F_Fiyat:
        l.fiyat = v;
        break;
    default:
        break;
    }
    // A refusing guard leaves the sale untouched and nothing is emitted from here.
    if (m_editGuard && !m_editGuard(m_sale->line(index.row()), l)) {
        return false;
    }
    m_sale->setLine(index.row(), l);
    // cellEdited fires only after the sale holds the new line.
    emit cellEdited(index.row(), index.column());
    return true;
}

bool ReceiptModel::removeRows(int row, int count, const QModelIndex &parent) {
    // Removal goes through the sale, whose about-to-be-removed and removed signals drive the row
    // notifications; a valid parent removes nothing.
    return !parent.isValid() && m_sale->removeLines(row, count);
}

void ReceiptModel::append(const SaleLine &l) {
    // These mutators only forward to the sale; views learn of each change through the signals
    // connected in the constructor.
    m_sale->appendLine(l);
}

void ReceiptModel::setLine(int row, const SaleLine &l) {
    m_sale->setLine(row, l);
}

void ReceiptModel::setLines(const QList<SaleLine> &lines) {
    m_sale->setLines(lines);
}

void ReceiptModel::clear() {
    m_sale->clearLines();
}

double ReceiptModel::sumToplam() const {
    return m_sale->sumToplam();
}

double ReceiptModel::sumMiktar() const {
    return m_sale->sumMiktar();
}
