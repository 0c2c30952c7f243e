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
        const zposting::Posted p = zposting::postReceipt(threeLineSale());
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
        // The posting keeps a line's discount amount in FATHARTOPLAMIND; FATHARISKYTUT1
        // stays 0, and the device takes the rate.
        QCOMPARE(texts, (QStringList{QStringLiteral("CAY 500 G,5000,2000,0,0,2,1"),
                                     QStringLiteral("PEYNIR KG,12500,1000,4,0,0,"),
                                     QStringLiteral("SU 1. LT,1000,3000,0,0,,1")}));
        QVERIFY(none.isEmpty());
    }
};

ZTEST(TestFiscalLines)
#include "tst_fiscallines.moc"
