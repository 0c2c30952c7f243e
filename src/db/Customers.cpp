#include "Customers.h"
#include "Database.h"
#include "LikePattern.h"

namespace zdb {
namespace {
// clang-format off
const QString kFields = QStringLiteral(
    " CARKOD Kod,CARUNVAN as Unvan,(SELECT ADRADRES1 FROM ADRESLER Where ADRKOD1=TEZMA.CARKOD AND "
    "ADRITEMNO=1)as Adres1,(SELECT ADRADRES2 FROM ADRESLER Where ADRKOD1=TEZMA.CARKOD AND ADRITEMNO=1)as "
    "Adres2,(SELECT ADRADRES3 FROM ADRESLER Where ADRKOD1=TEZMA.CARKOD AND ADRITEMNO=1)as Adres3,(SELECT "
    "ADRTEL1 FROM ADRESLER Where ADRKOD1=TEZMA.CARKOD AND ADRITEMNO=1)as Telefon,(SELECT ADRTEL2 FROM "
    "ADRESLER Where ADRKOD1=TEZMA.CARKOD AND ADRITEMNO=1)as Gsm,(SELECT ADRIL FROM ADRESLER Where "
    "ADRKOD1=TEZMA.CARKOD AND ADRITEMNO=1)as Sehir,CAROZKOD1 as Grup,CARVERDAIRE as Vdairesi,CARVERHESNO "
    "as Vno ,CARBORCTOP as Borc ,CARALACAKTOP as Alacak,CARBAKIYE AS Bakiye,CARYETKILI3 AS Plasiyer from "
    "CARKART TEZMA ");
// clang-format on

// Empty text is bound as '' (a null would compare with nothing).
QString notNull(const QString &s) {
    return s.isNull() ? QStringLiteral("") : s;
}
} // namespace

QString customerPattern(const QString &typed) {
    QString text = typed;
    QString prefix;
    if (text.startsWith(QLatin1Char('*'))) {
        text.remove(0, 1);
        prefix = QStringLiteral("%");
    }
    return prefix + asciiUpper(text) + QLatin1Char('%');
}

QSqlQuery searchCustomers(CustomerField by, const QString &typed) {
    Database &db = Database::instance();
    if (typed.isEmpty()) {
        return db.exec(QStringLiteral("Select ") + kFields + QStringLiteral("  "));
    }
    // The typed text is bound, never part of the statement: an apostrophe in a name is
    // just a letter to look for.
    return db.exec(QStringLiteral("Select ") + kFields +
                       (by == CustomerField::Code ? QStringLiteral("   Where TEZMA.CARKOD Like :pAra  ")
                                                  : QStringLiteral(" Where TEZMA.CARUNVAN Like :pAra  ")),
                   {{QStringLiteral("pAra"), customerPattern(typed)}});
}

QSqlQuery customerByCode(const QString &kod) {
    return Database::instance().exec(QStringLiteral("Select TOP 1 ") + kFields +
                                         QStringLiteral("   Where TEZMA.CARKOD=:pKod  "),
                                     {{QStringLiteral("pKod"), notNull(kod)}});
}

QSqlQuery firstCustomerByCode(const QString &typed) {
    // The lowest code, not whichever row the server happens to list first: with an empty
    // code every account matches, and the retail sales must go to the same one on every
    // till and every day.
    return Database::instance().exec(
        QStringLiteral("Select TOP 1 ") + kFields +
            QStringLiteral("   Where TEZMA.CARKOD Like :pKod   ORDER BY TEZMA.CARKOD"),
        {{QStringLiteral("pKod"), customerPattern(typed)}});
}
} // namespace zdb
