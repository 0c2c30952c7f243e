// A receipt paid by several tenders: in the ERP exactly the sale of its first tender's
// kind, row by row; its parts in the till's payment records; "Günlük Hesap" and the
// printed receipt by those parts.
#include "Database.h"
#include "Numbers.h"
#include "Posting.h"
#include "ReceiptData.h"
#include "Reports.h"
#include "SaleModel.h"
#include "postingfixture.h"
#include "testdb.h"
#include "ztest.h"

#include <QSqlQuery>
#include <QSqlRecord>

using namespace fixture;
using zsale::Tender;
using zsale::TenderKind;

namespace {
zdb::Database &db() {
    return zdb::Database::instance();
}

// The sale model holding threeLineSale (250,00), as the sale screen would.
void fill(zsale::SaleModel &sale) {
    zsale::SaleParameters p;
    p.depo = QStringLiteral("Merkez Depo");
    p.perFisTipi = 11;
    p.satFisTipi = 3;
    sale.setParameters(p);
    sale.setCashier(QStringLiteral("KASIYER1"));
    sale.setNote(QStringLiteral("Öğle satışı"));
    for (const zcore::SaleLine &l : threeLineSale().lines) {
        sale.appendLine(l);
    }
    sale.recompute();
}

Tender cash(double typed, double covers) {
    Tender t;
    t.kind = TenderKind::Cash;
    t.received = typed;
    t.amount = covers;
    t.change = typed - covers;
    t.counted = true;
    return t;
}
Tender card(double amount, const QString &kartTuru = {}) {
    Tender t;
    t.kind = TenderKind::Card;
    t.amount = amount;
    t.posHesap = QStringLiteral("POS ANA BANKA");
    t.posKod = QStringLiteral("102");
    t.kartTuru = kartTuru;
    return t;
}
Tender account(double amount) {
    Tender t;
    t.kind = TenderKind::Account;
    t.amount = amount;
    t.cariKod = QStringLiteral("120 0002");
    t.cariUnvan = QStringLiteral("AHMET YILMAZ");
    return t;
}

zposting::Customer customerFor(TenderKind first) {
    return first == TenderKind::Account ? *zposting::findAccountByCode(QStringLiteral("120 0002"))
                                        : retailCustomer();
}

// Every row of every ERP table (the till's own left out), table by table, sorted.
QStringList erpRows() {
    QStringList tables;
    QSqlQuery t = db().exec(QStringLiteral(
        "SELECT name FROM sqlite_master WHERE type='table' AND name NOT LIKE 'ZADORUVO%' AND name NOT LIKE "
        "'sqlite%' ORDER BY name"));
    while (t.next()) {
        tables << t.value(0).toString();
    }
    QStringList out;
    for (const QString &table : tables) {
        QSqlQuery q = db().exec(QStringLiteral("SELECT * FROM ") + table);
        QStringList rows;
        while (q.next()) {
            QStringList cells;
            for (int i = 0; i < q.record().count(); ++i) {
                cells << q.record().fieldName(i) + QLatin1Char('=') + q.value(i).toString();
            }
            rows << table + QLatin1String(": ") + cells.join(QLatin1Char('|'));
        }
        rows.sort();
        out << rows;
    }
    return out;
}

QStringList paymentRows() {
    QSqlQuery q = db().exec(QStringLiteral(
        "SELECT SIRA,TUR,POSHESAP,TUTAR,IADE,KASIYER FROM ZADORUVO_ODEME ORDER BY KIMLIK,SIRA"));
    QStringList out;
    while (q.next()) {
        out << QStringLiteral("%1 %2 '%3' %4 %5 %6")
                   .arg(q.value(0).toInt())
                   .arg(q.value(1).toString(), q.value(2).toString(), zcore::formatMoney(q.value(3).toDouble()))
                   .arg(q.value(4).toInt())
                   .arg(q.value(5).toString());
    }
    return out;
}

using Tenders = QList<Tender>;
} // namespace

Q_DECLARE_METATYPE(Tenders)

class TestSplitTender : public QObject {
    Q_OBJECT
private slots:
    // The ERP rows of a split receipt, row by row, are those of the single-tender sale of
    // its first tender (whose rows tst_postingrows checks against hand-worked tables);
    // the parts are in ZADORUVO_ODEME, cash net of its change.
    void erpRowsAreThoseOfTheFirstTender_data() {
        QTest::addColumn<Tenders>("tenders");
        QTest::addColumn<QStringList>("payments");
        QTest::newRow("card 60 + meal card 40 + cash 200 (change 50)")
            << Tenders{card(60), card(40, QStringLiteral("SODEXO")), cash(200, 150)}
            << QStringList{"1 KART 'POS ANA BANKA' 60,00 0 KASIYER1", "2 SODEXO 'POS ANA BANKA' 40,00 0 KASIYER1",
                           "3 NAKIT '' 150,00 0 KASIYER1"};
        QTest::newRow("cash 100 + card 100 + card 50")
            << Tenders{cash(100, 100), card(100), card(50)}
            << QStringList{"1 NAKIT '' 100,00 0 KASIYER1", "2 KART 'POS ANA BANKA' 100,00 0 KASIYER1",
                           "3 KART 'POS ANA BANKA' 50,00 0 KASIYER1"};
        // Account parts go only with account parts: the whole receipt is the customer's debt.
        QTest::newRow("account 200 + account 50")
            << Tenders{account(200), account(50)}
            << QStringList{"1 CARI '120 0002' 200,00 0 KASIYER1", "2 CARI '120 0002' 50,00 0 KASIYER1"};
    }
    void erpRowsAreThoseOfTheFirstTender() {
        QFETCH(Tenders, tenders);
        QFETCH(QStringList, payments);
        const TenderKind first = tenders.first().kind;
        const QDateTime at(QDate::currentDate(), QTime(9, 5, 41));
        QStringList single;
        {
            TestDb t;
            QVERIFY(t.ok());
            seedShop();
            zsale::SaleModel sale;
            fill(sale);
            if (first == TenderKind::Card) {
                sale.setPosAccount(QStringLiteral("POS ANA BANKA"), QStringLiteral("102"));
            }
            zposting::Receipt r = sale.postingFor(zsale::closingOf(first), customerFor(first));
            r.zaman = at;
            zposting::postReceipt(r);
            single = erpRows();
        }
        TestDb t;
        QVERIFY(t.ok());
        seedShop();
        zsale::SaleModel sale;
        fill(sale);
        QCOMPARE(sale.totals().genelToplam, 250.0);
        zposting::Receipt r = sale.postingForTenders(tenders, customerFor(first));
        r.zaman = at;
        const zposting::Posted p = zposting::postReceipt(r);
        QCOMPARE(p.fatRefNo, 77);
        const QStringList split = erpRows();
        QCOMPARE(split.size(), single.size());
        for (int i = 0; i < split.size(); ++i) {
            QCOMPARE(split.at(i), single.at(i));
        }
        QCOMPARE(paymentRows(), payments);

        // Posted again under the same identity (a journal brought back after a crash):
        // the sale and its parts are in the books once.
        const qint64 headers = count(QStringLiteral("SELECT COUNT(*) FROM FATFIS"));
        zposting::postReceipt(r, p.pending());
        QCOMPARE(count(QStringLiteral("SELECT COUNT(*) FROM FATFIS")), headers);
        QCOMPARE(paymentRows(), payments);
        // Its undo takes the parts along.
        zposting::undoPostedReceipt({count(QStringLiteral("SELECT MAX(FATFISREFNO) FROM FATFIS")), p.tipi});
        QCOMPARE(paymentRows(), QStringList());
    }

    // "Günlük Hesap": a split receipt counts in its parts, each card kind on its own line;
    // a receipt posted before the till kept payment records counts as its invoice says.
    void dailyAccountByTender() {
        TestDb t;
        QVERIFY(t.ok());
        seedShop();
        t.exec(QStringLiteral("UPDATE ZADORUVO_KARTTURU SET AKTIF=1 WHERE KOD='SODEXO'"));
        const QDateTime at(QDate::currentDate(), QTime(10, 0));
        // An old cash receipt (250, no identity, no records) and an old card one (250).
        zposting::Receipt old = threeLineSale();
        old.zaman = at;
        zposting::postReceipt(old);
        old.posHesap = QStringLiteral("POS ANA BANKA");
        zposting::postReceipt(old);
        // A split: card first (its invoice alone would say card 250).
        zsale::SaleModel sale;
        fill(sale);
        zposting::Receipt r = sale.postingForTenders(
            {card(60), card(30, QStringLiteral("SODEXO")), cash(200, 160)}, retailCustomer());
        r.zaman = at;
        const qint64 no = zposting::postReceipt(r).fatRefNo;

        const zreports::AccountFilter f{{QDate::currentDate(), QDate::currentDate()},
                                        {},
                                        QStringLiteral("120 0001"),
                                        QStringLiteral("Merkez Depo")};
        const ReportData d = zreports::dailyAccount(f);
        const ReportSet main = d.root.details.value(QLatin1String(zreports::kHesapRap));
        QCOMPARE(main.rows.size(), size_t(1));
        const ReportRow &row = main.rows.front();
        QStringList got;
        for (const char *c : {"NakitTop", "PosTop", "CariTop"}) {
            got << row.values.value(QLatin1String(c));
        }
        // Cash 250 + 160; cards 250 + 60 + 30.
        QCOMPARE(got, (QStringList{"410,00", "340,00", "0,00"}));
        QCOMPARE(d.root.values.value(QStringLiteral("SATISTOPLAM")), QStringLiteral("750,00"));
        QStringList byTender;
        const ReportSet tenders = d.root.details.value(QLatin1String(zreports::kHesapOdeme));
        for (const ReportRow &x : tenders.rows) {
            byTender << x.values.value(QStringLiteral("ODEME")) + QLatin1Char(' ') + x.values.value(QStringLiteral("TUTAR"));
        }
        QCOMPARE(byTender, (QStringList{"Nakit 410,00", "Kredi Kartı 310,00", "Cari 0,00", "Sodexo 30,00"}));

        // The printed receipt lists each part; a single-tender one does not.
        const ReportData receipt = zposting::receiptData(no, QStringLiteral("120 0001"), true);
        QCOMPARE(receipt.root.values.value(QStringLiteral("OdemeSekli")), QStringLiteral("PARÇALI"));
        QStringList parts;
        const ReportSet odeme = receipt.root.details.value(QStringLiteral("Odeme"));
        for (const ReportRow &x : odeme.rows) {
            parts << x.values.value(QStringLiteral("Odeme")) + QLatin1Char('/') +
                         x.values.value(QStringLiteral("Hesap")) + QLatin1Char('/') +
                         x.values.value(QStringLiteral("Tutar"));
        }
        QCOMPARE(parts, (QStringList{"KREDİ KARTI/POS ANA BANKA/60,00", "Sodexo/POS ANA BANKA/30,00",
                                     "NAKİT//160,00"}));
        QVERIFY(zposting::receiptData(no - 1, QStringLiteral("120 0001"), true)
                    .root.details.value(QStringLiteral("Odeme"))
                    .rows.empty());
    }
};

ZTEST(TestSplitTender)
#include "tst_splittender.moc"
