/*
 * Fills the data of a printed receipt from a posted invoice. receiptData reads the FATFIS header,
 * its FATHAR lines, the till's payment records and the account card, and turns each value into
 * display text. That text goes into a ReportData, with a root row of single fields and named data
 * sets under it. Every field and set is created even when nothing is found, so a template can name
 * them all. markCopy and addTender change a filled ReportData afterwards; addTender relies on the
 * Nakit set that receiptData leaves empty but with its columns.
 */
#include "ReceiptData.h"

#include "AmountWords.h"
#include "Database.h"
#include "Numbers.h"
#include "Posting.h"

#include <QSqlQuery>
#include <QSqlRecord>
#include <map>

namespace zposting {
namespace {
zdb::Database &db() {
    return zdb::Database::instance();
}

QString money(const QVariant &v) {
    return zcore::formatMoney(v.toDouble());
}

// A rate as printed beside VAT and discounts: "8", "0,5".
QString rate(double v) {
    return zcore::formatQuantity(v);
}

// Splits a comma list without trimming, so the lists below carry no spaces.
QStringList columns(const char *list) {
    return QString::fromLatin1(list).split(QLatin1Char(','));
}

// Pairs names with values by position. A column with no value gets an empty string, and values
// beyond the columns are dropped.
ReportRow rowOf(const QStringList &cols, const QStringList &values) {
    ReportRow r;
    for (int i = 0; i < cols.size(); ++i) {
        r.values.insert(cols.at(i), values.value(i));
    }
    return r;
}

// The return flag decides before the type: a return of any type prints "İADE FİŞİ". Otherwise only
// the retail type is a receipt, and every other type is an invoice.
QString documentKind(int tipi, int iade) {
    if (iade == 1) {
        return QStringLiteral("İADE FİŞİ");
    }
    return tipi == zposting::kPerakendeTipi ? QStringLiteral("SATIŞ FİŞİ") : QStringLiteral("SATIŞ FATURASI");
}
} // namespace

ReportData receiptData(qint64 fatRefNo, const QString &retailAccount, bool kdvDahil) {
    static const QStringList rootFields = columns("Isyeri,FisNo,EvrakNo,BelgeTuru,Tarih,Saat,Kasiyer,"
                                                  "KasiyerAdi,OdemeSekli,Aciklama,KdvToplam,Toplam,Yazi,Kopya");
    static const QStringList lineCols =
        columns("SiraNo,Kod,Urun,Miktar,Birim,Fiyat,KdvOran,IskontoOran,Tutar");
    static const QStringList vatCols = columns("Oran,Tutar");
    static const QStringList discountCols = columns("AraToplam,Tutar");
    static const QStringList cariCols =
        columns("Kod,Unvan,Adres1,Adres2,Adres3,Sehir,Telefon,VergiDairesi,VergiNo");

    ReportData d;
    d.mainSet = QStringLiteral("Kalem");
    // Every root field starts as empty text, so a header that is not found still gives the
    // template each field.
    for (const QString &f : rootFields) {
        d.root.values.insert(f, QString());
    }
    ReportSet lines{lineCols, {}};
    ReportSet vat{vatCols, {}};
    ReportSet discount{discountCols, {}};
    ReportSet cari{cariCols, {}};
    const QStringList paymentCols = columns("Odeme,Hesap,Tutar");
    ReportSet payments{paymentCols, {}};
    ReportSet refund{columns("Tutar"), {}};
    ReportSet origin{columns("FisNo"), {}};

    // With a number, TOP 1 ordered by type takes the header of the lowest type when several share
    // that number. With 0, it takes the newest number in the whole table.
    QSqlQuery h = fatRefNo > 0
                      ? db().exec(QStringLiteral("SELECT TOP 1 * FROM FATFIS WHERE FATFISREFNO=:pFNo "
                                                 "ORDER BY FATFISTIPI"),
                                  {{QStringLiteral("pFNo"), fatRefNo}})
                      : db().exec(QStringLiteral("SELECT TOP 1 * FROM FATFIS Order By FATFISREFNO DESC"));
    if (h.next()) {
        const QSqlRecord r = h.record();
        auto v = [&r](const char *name) { return r.value(QString::fromLatin1(name)); };
        const qint64 refNo = v("FATFISREFNO").toLongLong();
        const int tipi = v("FATFISTIPI").toInt();
        const int iade = v("FATFISIADEFLAG").toInt();
        const QString carKod = v("FATFISCARKOD").toString().trimmed();
        const QString isyKod = v("FATFISISYKOD").toString();
        const QString kasiyer = v("FATFISSATKOD").toString().trimmed();
        const QString posHesap = v("FATFISOZKOD2").toString();
        const double toplam = v("FATFISGENTOPLAM").toDouble();
        const double net = v("FATFISMALTOP").toDouble();
        const QVariant tar = v("FATFISTAR");
        const QString saat = v("FATFISSAAT").toString();
        const QString evrakNo = v("FATFISEVRAKNO1").toString();
        const QString aciklama = v("FATFISOZKOD1").toString();
        h.finish(); // read before the next statement runs

        auto set = [&d](const char *f, const QString &value) {
            d.root.values.insert(QString::fromLatin1(f), value);
        };
        set("FisNo", QString::number(refNo));
        set("EvrakNo", evrakNo);
        set("BelgeTuru", documentKind(tipi, iade));
        set("Tarih", tar.toDate().toString(QStringLiteral("dd.MM.yyyy")));
        set("Saat", saat);
        set("Kasiyer", kasiyer);
        set("Aciklama", aciklama);
        set("Toplam", zcore::formatMoney(toplam));
        set("Yazi", zcore::tutarYaziOf(toplam));
        if (iade == 1) {
            refund.rows.push_back(rowOf(refund.columns, {zcore::formatMoney(toplam)}));
            // The origin row appears only on a return whose recalled receipt was recorded;
            // returnOrigin gives 0 otherwise.
            if (const qint64 asil = zposting::returnOrigin(refNo); asil > 0) {
                origin.rows.push_back(rowOf(origin.columns, {QString::number(asil)}));
            }
        }
        // The retail account is found as the sale found it: the exact code, else the
        // first code that begins with it.
        const std::optional<zposting::Customer> retail = zposting::findDefaultAccount(retailAccount);
        // When the setting matches no account, its own trimmed text is compared instead, so a
        // receipt on that code still counts as retail.
        const QString retailKod = retail ? retail->kod.trimmed() : retailAccount.trimmed();
        // An account sale has a code set that differs from the retail one. The payment kind below
        // is then chosen in this order: return, a POS account text containing "POS", account, else
        // cash.
        const bool onAccount = !carKod.isEmpty() && carKod != retailKod;
        set("OdemeSekli", iade == 1                                  ? QStringLiteral("İADE")
                          : posHesap.contains(QStringLiteral("POS")) ? QStringLiteral("KREDİ KARTI")
                          : onAccount                                ? QStringLiteral("CARİ HESAP")
                                                                     : QStringLiteral("NAKİT"));
        set("Isyeri", db().scalar(QStringLiteral("SELECT TOP 1 ISYADI FROM ISYKART WHERE ISYKOD=:pKod"),
                                  {{QStringLiteral("pKod"), isyKod}}, isyKod)
                          .toString());
        set("KasiyerAdi",
            db().scalar(QStringLiteral("SELECT TOP 1 SATPLSADI FROM SATPLSKART WHERE SATPLSKOD=:pKod"),
                        {{QStringLiteral("pKod"), kasiyer}}, kasiyer)
                .toString());

        // The lines keep the type they were posted with even when the header's type is
        // changed later, so they are found by number alone.
        QSqlQuery l =
            db().exec(QStringLiteral("SELECT * FROM FATHAR WHERE FATHARREFNO=:pFNo ORDER BY FATHARSIRANO"),
                      {{QStringLiteral("pFNo"), refNo}});
        // std::map keeps the rates ascending, so the Kdv set lists the lowest rate first and each
        // rate once, with its VAT summed over the lines.
        std::map<double, double> byRate; // rate -> VAT
        double kdvToplam = 0;
        double araToplam = 0;
        while (l.next()) {
            const QSqlRecord r = l.record();
            auto f = [&r](const char *name) { return r.value(QString::fromLatin1(name)); };
            const double kdv = f("FATHARKDVTUTAR").toDouble();
            const double tutar = f("FATHARTOPLAMTUT").toDouble();
            lines.rows.push_back(
                rowOf(lineCols, {f("FATHARSIRANO").toString(), f("FATHARSTKKOD").toString().trimmed(),
                                 f("FATHARSTKCINS").toString().trimmed(),
                                 zcore::formatQuantity(f("FATHARMIKTAR").toDouble()),
                                 f("FATHARSTKBRM").toString().trimmed(), money(f("FATHARFIYAT")),
                                 rate(f("FATHARKDVYUZ").toDouble()), rate(f("FATHARISKYUZ1").toDouble()),
                                 zcore::formatMoney(tutar)}));
            // Keyed by the rate as read, so two lines at the same rate add up in one row.
            byRate[f("FATHARKDVYUZ").toDouble()] += kdv;
            kdvToplam += kdv;
            araToplam += tutar;
        }
        l.finish();
        for (const auto &[r, tax] : byRate) {
            vat.rows.push_back(rowOf(vatCols, {rate(r), zcore::formatMoney(tax)}));
        }
        // Line discounts and the campaign together: what the lines add up to less what
        // is paid (before VAT is added when prices are without VAT).
        const double indirim = araToplam - (kdvDahil ? toplam : net);
        // The threshold ignores differences below half a hundredth left by rounding. Example:
        // lines summing to 110,00, prices including VAT and a total of 100,00 give one row with
        // AraToplam 110,00 and Tutar 10,00.
        if (indirim > 0.004) {
            discount.rows.push_back(
                rowOf(discountCols, {zcore::formatMoney(araToplam), zcore::formatMoney(indirim)}));
        }
        set("KdvToplam", zcore::formatMoney(kdvToplam));

        // A receipt paid by several tenders lists each of them.
        QSqlQuery o = db().exec(
            QStringLiteral("SELECT O.TUR,O.POSHESAP,O.TUTAR,K.ADI FROM ZADORUVO_SATIS S JOIN ZADORUVO_ODEME O ON "
                           "O.KIMLIK=S.KIMLIK LEFT JOIN ZADORUVO_KARTTURU K ON K.KOD=O.TUR WHERE S.FATREFNO=:pFNo "
                           "AND S.FATTIPI=:pTip ORDER BY O.SIRA"),
            {{QStringLiteral("pFNo"), refNo}, {QStringLiteral("pTip"), tipi}});
        // Only sales recorded with an identity have payment rows. They are joined through the
        // identity to this number and type and come in payment order (SIRA).
        while (o.next()) {
            const QString tur = o.value(0).toString().trimmed();
            // The three fixed tenders get their printed names. A shop card kind takes its name
            // from ZADORUVO_KARTTURU, or its code when the LEFT JOIN found no row.
            const QString ad = tur == QLatin1String("NAKIT")  ? QStringLiteral("NAKİT")
                               : tur == QLatin1String("KART") ? QStringLiteral("KREDİ KARTI")
                               : tur == QLatin1String("CARI") ? QStringLiteral("CARİ HESAP")
                               : o.value(3).isNull()          ? tur
                                                              : o.value(3).toString().trimmed();
            payments.rows.push_back(
                rowOf(paymentCols, {ad, o.value(1).toString().trimmed(), zcore::formatMoney(o.value(2).toDouble())}));
        }
        o.finish();
        // A single payment record is dropped, keeping OdemeSekli as chosen from the header; two or
        // more replace it with "PARÇALI".
        if (payments.rows.size() < 2) {
            payments.rows.clear(); // one tender: the payment line says it
        } else {
            set("OdemeSekli", QStringLiteral("PARÇALI"));
        }

        // The customer block is filled only on an account sale, and only when the code still has
        // an account card.
        if (onAccount) {
            if (const std::optional<zposting::Customer> c = zposting::findAccountByCode(carKod)) {
                cari.rows.push_back(rowOf(cariCols, {c->kod, c->unvan, c->adres1, c->adres2, c->adres3,
                                                     c->sehir, c->telefon, c->vdairesi, c->vno}));
            }
        }
    }
    // The sets are attached even when no header was read, each then empty but with its columns.
    d.root.details.insert(QStringLiteral("Kalem"), lines);
    d.root.details.insert(QStringLiteral("Kdv"), vat);
    d.root.details.insert(QStringLiteral("Indirim"), discount);
    d.root.details.insert(QStringLiteral("Cari"), cari);
    d.root.details.insert(QStringLiteral("Odeme"), payments);
    d.root.details.insert(QStringLiteral("Iade"), refund);
    d.root.details.insert(QStringLiteral("AsilFis"), origin);
    // Nakit is left empty here; addTender fills it when the amount received is known.
    d.root.details.insert(QStringLiteral("Nakit"), ReportSet{columns("Alinan,ParaUstu"), {}});
    return d;
}

// Marks a reprint. An empty document kind (no invoice found) stays empty rather than becoming " -
// KOPYA".
void markCopy(ReportData &d) {
    d.root.values.insert(QStringLiteral("Kopya"), QStringLiteral("KOPYA"));
    const QString kind = d.root.values.value(QStringLiteral("BelgeTuru"));
    if (!kind.isEmpty()) {
        d.root.values.insert(QStringLiteral("BelgeTuru"), kind + QStringLiteral(" - KOPYA"));
    }
}

// Replaces any earlier row, so a second call still leaves one row. The columns come from the set
// receiptData created; a set missing from d would be created without columns.
void addTender(ReportData &d, double alinan, double paraUstu) {
    ReportSet &s = d.root.details[QStringLiteral("Nakit")];
    s.rows.clear();
    s.rows.push_back(rowOf(s.columns, {zcore::formatMoney(alinan), zcore::formatMoney(paraUstu)}));
}

} // namespace zposting
