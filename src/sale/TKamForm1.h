#pragma once
#include "ReceiptTotals.h"

#include <QDialog>

namespace Ui {
class TKamForm1;
}
class QSqlTableModel;

// The campaigns: a navigator and a grid over the local campaign store. The current row
// is the campaign in force.
class TKamForm1 : public QDialog {
    Q_OBJECT
    // The form's controls: private; tests find them by objectName.
    Ui::TKamForm1 *ui;

public:
    explicit TKamForm1(QWidget *parent = nullptr);
    ~TKamForm1() override;

    // Opens the store (created with samples on first use); throws zdb::DbError.
    void openTable();
    QSqlTableModel *KamTable1() const { return m_model; }
    int nameColumn() const;

    // 1-based record number of the current row; 0 when the table is empty.
    int recordNumber() const;
    void moveToRecord(int recNo);
    void first() { moveToRecord(1); }
    int currentRow() const { return m_row; }
    void setCurrentRow(int row);
    zcore::Campaign campaign() const;
    QString campaignName() const;

    // Writes pending edits; false (after a message) when the store refused them.
    bool post();

signals:
    void currentCampaignChanged(int row);

protected:
    void done(int r) override;

private:
    void navigate(int row);
    QSqlTableModel *m_model = nullptr;
    int m_row = -1;
};
