#pragma once
#include <QAbstractTableModel>
#include <QDate>
#include <QDialog>
#include <QHash>
#include <QList>
#include <QTimer>
#include <QVariant>

#include "Movements.h"

namespace Ui {
class THareketForm1;
}
class FilterRow;
class ColumnFilterProxy;
class SqlRowsModel;
namespace zsale {
class SaleModel;
}

// The receipts of the last days, read a page at a time: the list never holds more than
// the user has scrolled to.
class ReceiptListModel : public QAbstractTableModel {
    Q_OBJECT
public:
    using QAbstractTableModel::QAbstractTableModel;
    static constexpr int kPage = 200;

    // The first page again: receipts of these kinds dated `from` on, matching the typed
    // filter texts.
    void reload(const QDate &from, const QHash<int, QString> &filters,
                zposting::ReceiptKinds kinds = zposting::ReceiptKinds::Sales);
    qint64 refNo(int row) const;
    int tipi(int row) const;
    // The row is a return (its return flag is 1).
    bool isReturn(int row) const;
    // Row of a receipt among those read so far, -1 when not there.
    int rowOf(qint64 refNo) const;

    int rowCount(const QModelIndex &parent = {}) const override;
    int columnCount(const QModelIndex &parent = {}) const override;
    QVariant data(const QModelIndex &index, int role = Qt::DisplayRole) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;
    bool canFetchMore(const QModelIndex &parent) const override;
    void fetchMore(const QModelIndex &parent) override;

private:
    QDate m_from;
    QHash<int, QString> m_filters;
    zposting::ReceiptKinds m_kinds = zposting::ReceiptKinds::Sales;
    QList<QVariantList> m_rows;
    bool m_more = false;
};

// "Hareketler": the receipts the till posted in the last three days, the lines of the
// focused one, and the commands on whole receipts: recall into the sale screen, change
// into a sales invoice, delete, merge. Shown without blocking the sale screen.
class THareketForm1 : public QDialog {
    Q_OBJECT
    // The form's controls: private; tests find them by objectName.
    Ui::THareketForm1 *ui;

public:
    explicit THareketForm1(QWidget *parent = nullptr);
    ~THareketForm1() override;

    // "İşlemler ▸ Hareketler".
    void showBrowser();
    // Every activation reads the receipt list again, keeping the focused and selected
    // receipts where they are still listed.
    void FormActivate();
    // The lines of the focused receipt.
    void showLines();
    // "Seç" or a double click: the focused receipt into the sale screen, pending. Refused
    // while the sale screen holds lines (they would be lost) and for a return.
    void recallReceipt();
    void ToolButton4Click(); // "Satış Faturası Yap"
    void ToolButton6Click(); // "İşlem Sil"
    void ToolButton8Click(); // "Birleştir"
    // "Kopya Yazdır" (Ctrl+P): the focused receipt printed again, marked "KOPYA"; a
    // return as its return slip.
    void ToolButton10Click();
    // The choice "Göster" (Alt+G): sales, returns or both.
    zposting::ReceiptKinds kinds() const;

    // The sale the recall puts a receipt into.
    void setSale(zsale::SaleModel *sale) { m_sale = sale; }

    ReceiptListModel *receipts() const { return m_receipts; }
    FilterRow *receiptFilter() const { return m_receiptFilter; }
    FilterRow *lineFilter() const { return m_lineFilter; }
    SqlRowsModel *lines() const { return m_lines; }
    // The refNo typed so far into the receipt list (incremental search).
    const QString &searchText() const { return m_search; }

signals:
    // A posted receipt was put into the sale, pending: the sale screen shows it.
    void recalled();
    // The user asked for a copy of this posted receipt (the main window prints it).
    void reprintRequested(qint64 refNo);

protected:
    bool event(QEvent *e) override;
    void showEvent(QShowEvent *e) override;
    bool eventFilter(QObject *o, QEvent *e) override;

private:
    int focusedRow() const;
    QList<int> selectedRows() const;
    // False (told) while the sale screen holds a receipt with lines: a recall would
    // replace them.
    bool saleScreenFree() const;
    // False (told) when the row is a return: `what` is the command refused.
    bool refuseReturn(int row, const QString &what) const;
    // Puts the sale screen on the lines of this posted receipt, pending under its number.
    void recall(qint64 refNo, int tipi);
    void incrementalSearch();
    QDate fromDate() const;
    ReceiptListModel *m_receipts;
    SqlRowsModel *m_lines;
    ColumnFilterProxy *m_lineProxy;
    FilterRow *m_receiptFilter;
    FilterRow *m_lineFilter;
    QString m_search;
    QTimer m_searchEnds;
    qint64 m_linesOf = -1;
    zsale::SaleModel *m_sale = nullptr;
};
