#pragma once
#include "Audit.h"

#include <QAbstractTableModel>
#include <QDialog>

class QComboBox;
class QDateEdit;
class QLabel;
class QLineEdit;
class QTableView;
struct ReportData;

// The rows of the audit trail as a read-only table.
class AuditTrailModel : public QAbstractTableModel {
    Q_OBJECT
public:
    using QAbstractTableModel::QAbstractTableModel;
    void setRows(QList<zday::AuditEntry> rows);
    const QList<zday::AuditEntry> &rows() const { return m_rows; }
    static QStringList titles();
    static QString cell(const zday::AuditEntry &e, int column);

    int rowCount(const QModelIndex &parent = {}) const override;
    int columnCount(const QModelIndex &parent = {}) const override;
    QVariant data(const QModelIndex &index, int role = Qt::DisplayRole) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;

private:
    QList<zday::AuditEntry> m_rows;
};

// "İşlemler ▸ Denetim İzi": the audit trail for the manager, filtered by date range, till,
// user (as cashier or approver), action and receipt number, and saved as CSV. It only
// reads: nothing here changes or deletes a row.
class TDenetimIzi1 : public QDialog {
    Q_OBJECT
public:
    explicit TDenetimIzi1(QWidget *parent = nullptr);
    // Shows the one window of the program (created at first use), listing what its
    // filters select (today, at first).
    static TDenetimIzi1 *showFor(QWidget *owner);

    // "Listele": the rows that match the filters.
    void list();
    // "CSV Kaydet": the listed rows to a file the user names.
    void saveCsv();
    AuditTrailModel *model() const { return m_model; }
    // The listed rows as the CSV export writes them.
    ReportData reportData() const;

private:
    QDateEdit *m_from;
    QDateEdit *m_to;
    QLineEdit *m_till;
    QLineEdit *m_user;
    QComboBox *m_action;
    QLineEdit *m_refNo;
    QTableView *m_grid;
    QLabel *m_count;
    AuditTrailModel *m_model;
};
