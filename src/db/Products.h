#pragma once
#include <QSqlQuery>
#include <QString>
#include <QVariant>

// Product statements of the sale windows. Each throws zdb::DbError.
namespace zdb {
// The stock movements of product kod, oldest first, with the account's name and the
// kind of movement: columns Tarih, Cari Kodu, Cari Ünvanı, 1:G/2:Ç, Birim, Miktar, Fiyat,
// Tutar, Döviz Kodu, Döviz Türü, Döviz Tutarı, Evrak No 1, Fiş Ref.No, Depo Kodu,
// Açıklama. The database's cached statement: read it before the next one runs.
QSqlQuery stockHistory(const QString &kod);

// The price change: product kod's price number 2 becomes price.
void changeSalePrice(const QString &kod, double price);

// The lowest code of the products named exactly name; null when there is none.
QVariant productCodeNamed(const QString &name);
} // namespace zdb
