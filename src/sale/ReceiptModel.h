#pragma once
#include "SaleLine.h"
#include "SaleModel.h"

#include <QAbstractTableModel>
#include <QList>
#include <functional>

// The receipt grid's view of the sale: the sale lines in order of entry, one column per
// field. Quantity, VAT rate, discount rate and price can be edited in place; an edit
// that is not a number is refused with a message instead of reaching the totals. The
// lines are the sale model's: every change, from here or elsewhere, goes through it.
class ReceiptModel : public QAbstractTableModel {
    Q_OBJECT
public:
    explicit ReceiptModel(zsale::SaleModel *sale, QObject *parent = nullptr);
    zsale::SaleModel *sale() const { return m_sale; }

    int rowCount(const QModelIndex &parent = {}) const override;
    int columnCount(const QModelIndex &parent = {}) const override;
    QVariant data(const QModelIndex &index, int role = Qt::DisplayRole) const override;
    QVariant headerData(int section, Qt::Orientation o, int role = Qt::DisplayRole) const override;
    Qt::ItemFlags flags(const QModelIndex &index) const override;
    bool setData(const QModelIndex &index, const QVariant &value, int role = Qt::EditRole) override;
    bool removeRows(int row, int count, const QModelIndex &parent = {}) override;

    const QList<zcore::SaleLine> &lines() const { return m_sale->lines(); }
    const zcore::SaleLine &line(int row) const { return m_sale->line(row); }
    void append(const zcore::SaleLine &l);
    void setLine(int row, const zcore::SaleLine &l);
    // Replaces all lines (after the totals recomputation rewrote them).
    void setLines(const QList<zcore::SaleLine> &lines);
    void clear();

    double sumToplam() const;
    double sumMiktar() const;

    static bool isEditableField(int field);

    // Asked before an edit in place reaches the sale, with the line as it is and as the
    // edit would leave it; false refuses the edit (the guard has told the cashier why).
    using EditGuard = std::function<bool(const zcore::SaleLine &before, const zcore::SaleLine &after)>;
    void setEditGuard(EditGuard guard) { m_editGuard = std::move(guard); }

signals:
    // A cell was changed by the user through an editor.
    void cellEdited(int row, int field);
    // An edit was refused; text is the message for the cashier.
    void editRefused(const QString &text);

private:
    zsale::SaleModel *m_sale;
    EditGuard m_editGuard;
};
