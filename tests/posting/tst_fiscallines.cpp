// The invoice lines read back for the fiscal bridge's file, from a real posting.
#include "FiscalLines.h"
#include "Posting.h"
#include "postingfixture.h"
#include "testdb.h"
#include "ztest.h"

using namespace fixture;

class TestFiscalLines : public QObject {
    Q_OBJECT
private slots:
    void linesOfAPostedReceipt_data() {
        QTest::addColumn<bool>("odbc");
        QTest::newRow("embedded") << false;
        QTest::newRow("through ODBC") << true;
    }
    void linesOfAPostedReceipt() {
        QFETCH(bool, odbc);
        TestDb t;
        QVERIFY(t.ok());
        seedShop();
        // KG has no unit row; A1 is in VAT department 2.
        t.exec({QStringLiteral("INSERT INTO STKBIRIM (STKBIRIMKOD,STKBIRIMACIKLAMA) VALUES "
                               "('ADET','ADET'),('PAKET','PAKET'),('LT','LİTRE')"),
                QStringLiteral("UPDATE STKKART SET STKGENKDVNO=2 WHERE STKKOD='A1'")});
        // The cheese: 1 kg at 42,50 with a 12,5 % discount, 5,3125 -> 5,31.
        zposting::Receipt r = threeLineSale();
        r.lines[1].fiyat = 42.5;
        r.lines[1].isk = 12.5;
        r.totals = zcore::toplamHesapla(r.lines, true, {});
        const zposting::Posted p = zposting::postReceipt(r);
        t.exec(QStringLiteral("DELETE FROM STKKART WHERE STKKOD='C3'")); // a product without its card
        if (odbc) {
            QVERIFY(openThroughOdbc(t));
        }
        const QList<zcore::FiscalLine> lines = zposting::fiscalLines(p.fatRefNo);
        const QList<zcore::FiscalLine> none = zposting::fiscalLines(p.fatRefNo + 1);
        reopenEmbedded(t);
        QStringList texts;
        for (const zcore::FiscalLine &l : lines) {
            texts << zcore::fiscalLineText(l, 100);
        }
        // A discounted line carries its discount amount, in kuruş, beside its rate.
        QCOMPARE(texts, (QStringList{QStringLiteral("CAY 500 G,5000,2000,0,0,2,1"),
                                     QStringLiteral("PEYNIR KG,4250,1000,12.5,531,0,"),
                                     QStringLiteral("SU 1. LT,1000,3000,0,0,,1")}));
        QVERIFY(none.isEmpty());
    }
};

ZTEST(TestFiscalLines)
#include "tst_fiscallines.moc"
