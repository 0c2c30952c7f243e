#pragma once
#include <QList>
#include <QSqlDatabase>
#include <QString>

namespace zdb {

// Fills a freshly created embedded ERP (createErpSchema) with the demo shop: a grocery
// with a few hundred products, barcodes (case barcodes and weighed "27" products among
// them), four prices each, opening stock, purchases and six weeks of receipts in 2026,
// accounts, warehouses, the till, cashiers KASIYER1/1234 and KASIYER2/5678, POS bank
// accounts, the VAT sections 1, 10 and 20 % in the master schema and reference counters
// that follow the vouchers. One transaction, deterministic. On failure returns false,
// rolls back and puts the database's message into *error.
bool fillDemoData(QSqlDatabase db, const QString &masterSchema, QString *error);

// The demo shop's quick keys, first page from the first key on: the product's name in
// the demo assortment (STKCINSI) and the key's colour (Windows colour value 00BBGGRR).
struct DemoQuickKey {
    QString name;
    int colour;
};
QList<DemoQuickKey> demoQuickKeys();

// The demo's VAT sections alone, for a master file created beside an existing company
// database; sections already there are kept.
bool fillDemoVatSections(QSqlDatabase db, const QString &masterSchema, QString *error);

} // namespace zdb
