#pragma once
#include <QDateTime>
#include <QList>
#include <QString>
#include <QVariant>
#include <array>

namespace zdb {
// One row of the barcode entry's product query: a product with one of its barcodes
// (or none), its stock balance in the warehouse and its prices.
struct ProductRow {
    QString barkod;
    QString kod;
    QString aciklama;
    QString birim;
    double miktar = 0; // stock in the warehouse: incoming minus outgoing movements
    std::array<QString, 5> ozelKod;
    double kdv = 0;
    double fiyat1 = 0; // the price whose number is the barcode's price type
    double fiyat2 = 0;
    double fiyat3 = 0;
    double katSayi = 0; // pieces per scanned unit
};

// The product statements' stock balance subqueries, "(select ISNULL(SUM(STKHARMIKTAR),0)
// from STKHAR WHERE ...)", read for the embedded database from STKHARBAKIYE, the sums per
// product, warehouse and direction that its triggers keep: the same value, one row
// read instead of the product's whole history. SQL Server gets the statement as it is.
QString withStockBalanceTable(const QString &sql);

// Products whose code or one of whose barcodes equals x, or whose name begins with x;
// one row per product and barcode, ordered by code, at most the first two rows (the
// entry needs to tell none, one and several apart). Both texts are bound parameters.
QList<ProductRow> lookupProducts(const QString &depo, const QString &x);

// The last purchase and sale of a product and the account of that purchase, for the
// price dialog.
struct LastMovement {
    bool found = false;
    QVariant tarih;
    QString carKod;
    double fiyat = 0;
    double netFiyat = 0;
};
struct PriceHistory {
    LastMovement alis;
    LastMovement satis;
    QString alinanYer; // account name of the last purchase, "DEVİR" when none
};
PriceHistory priceHistory(const QString &kod);

// A movement date as the dialog shows it: a date alone, or date and time.
QString movementDateText(const QVariant &v);
} // namespace zdb
