/*
 * Runs the sale windows' product statements through the shared Database: a product's movement
 * history with its account name and a movement-kind label, the update of one stored price, and the
 * lowest code for an exact name. Each function binds its values as named parameters and returns
 * what Database::exec or scalar gives back.
 */
#include "Products.h"
#include "Database.h"

namespace zdb {
namespace {
// Fiyat is the net amount divided by the quantity. For example, an amount of 120 with discounts of
// 10, 5 and 5 over a quantity of 4 gives 25. The label column pairs the direction flag with the
// return flag, so flag 1 with return 1 reads "İ-Giren".
QString stockHistorySql() {
    // A movement with quantity 0 has no unit price: NULLIF guards the division by zero
    // and the price stays empty instead of failing the whole list.
    return QStringLiteral(
        "SELECT STKHARTAR AS 'Tarih', STKHARCARKOD AS 'Cari Kodu', CARUNVAN AS 'Cari Ünvanı', "
        "'1:G/2:Ç' = CASE WHEN STKHARGCFLAG=1 AND STKHARIADE=0 THEN 'Giren' WHEN STKHARGCFLAG=1 AND "
        "STKHARIADE=1 "
        "THEN 'İ-Giren' WHEN STKHARGCFLAG=2 AND STKHARIADE=0 THEN 'Çıkan' WHEN STKHARGCFLAG=2 AND "
        "STKHARIADE=1 THEN "
        "'İ-Çıkan' END, "
        "STKHARSTKBRM AS 'Birim', STKHARMIKTAR AS 'Miktar', "
        "(STKHARTUTAR-(STKHARISKYTUT1+STKHARISKYTUT2+STKHARISKYTUT3))/NULLIF(STKHARMIKTAR,0) AS 'Fiyat', "
        "STKHARTUTAR-(STKHARISKYTUT1+STKHARISKYTUT2+STKHARISKYTUT3) AS 'Tutar', "
        "STKHARDOVKOD AS 'Döviz Kodu', STKHARDOVTUR AS 'Döviz Türü', STKHARDOVTUTAR AS 'Döviz Tutarı', "
        "STKFISEVRAKNO1 AS 'Evrak No 1', STKHARREFNO AS 'Fiş Ref.No', STKHARANADEPO AS 'Depo Kodu', "
        "STKHARACIKLAMA AS 'Açıklama' "
        "FROM STKHAR WITH(NOLOCK) LEFT JOIN STKFIS WITH(NOLOCK) ON STKHARREFNO=STKFISREFNO LEFT JOIN CARKART "
        " "
        "WITH(NOLOCK) ON STKHARCARKOD=CARKOD WHERE STKHARSTKKOD=:STKKOD  ORDER BY STKHARTAR, STKHARKAYONC, "
        "STKHARREFNO");
}
} // namespace

QSqlQuery stockHistory(const QString &kod) {
    // The key "STKKOD" matches the statement's :STKKOD placeholder.
    return Database::instance().exec(stockHistorySql(), {{QStringLiteral("STKKOD"), kod}});
}

// Only an existing row with STKFIYNO=2 changes. A product without such a row is left as it is,
// since no row is inserted.
void changeSalePrice(const QString &kod, double price) {
    Database::instance().exec(
        QStringLiteral("UPDATE STKFIYAT SET STKFIYTUTAR=:pFiyat Where STKFIYSTKKOD=:pKod AND STKFIYNO=2  "),
        {{QStringLiteral("pFiyat"), price}, {QStringLiteral("pKod"), kod}});
}

// MIN picks the lowest code when several products share the name. Over no rows it yields SQL NULL.
QVariant productCodeNamed(const QString &name) {
    return Database::instance().scalar(QStringLiteral("SELECT MIN(STKKOD) FROM STKKART WHERE STKCINSI=:pAd"),
                                       {{QStringLiteral("pAd"), name}});
}
} // namespace zdb
