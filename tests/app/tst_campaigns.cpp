/*
 * Checks the campaign store that a fresh till starts with, and that edits survive a re-created
 * window. It starts with three rows, the first with no rate and no price. A fourth row is added
 * through the navigator's insert button and posted. After destroy and create there are four rows,
 * moveToRecord(99) stops at the last record, and records 2 and 3 hold a rate of 10 and a price of
 * 15.
 */
#include "Forms.h"
#include "TKamForm1.h"
#include "guitest.h"
#include "tillfixture.h"
#include "ztest.h"

#include <QSqlRecord>
#include <QSqlTableModel>

class TestCampaigns : public QObject {
    Q_OBJECT
private slots:
    void storeStartsNeutralAndKeepsEdits() {
        TillFixture t;
        t.create();
        KamForm1->openTable();
        QSqlTableModel *m = KamForm1->KamTable1();
        QCOMPARE(m->rowCount(), 3);
        KamForm1->first();
        QCOMPARE(KamForm1->campaign().oran, 0.0);
        QCOMPARE(KamForm1->campaign().fiyat, 0.0);
        // A new campaign through the navigator and the grid, written on post.
        child<QToolButton>(KamForm1, "NavInsert")->click();
        QCOMPARE(KamForm1->currentRow(), 3);
        m->setData(m->index(3, m->fieldIndex(QStringLiteral("Kampanya"))), QStringLiteral("Hafta Sonu"));
        m->setData(m->index(3, m->fieldIndex(QStringLiteral("Oran"))), 5);
        QVERIFY(KamForm1->post());
        // Record numbers count from 1, so row index 3 is record 4.
        QCOMPARE(KamForm1->recordNumber(), 4);
        QCOMPARE(KamForm1->campaignName(), QStringLiteral("Hafta Sonu"));
        QCOMPARE(KamForm1->campaign().oran, 5.0);
        t.destroy();
        t.create();
        KamForm1->openTable();
        QCOMPARE(KamForm1->KamTable1()->rowCount(), 4);
        // A stored record number past the end stops at the last row.
        KamForm1->moveToRecord(99);
        QCOMPARE(KamForm1->recordNumber(), 4);
        KamForm1->moveToRecord(2);
        QCOMPARE(KamForm1->campaign().oran, 10.0);
        KamForm1->moveToRecord(3);
        QCOMPARE(KamForm1->campaign().fiyat, 15.0);
    }
};

ZTEST(TestCampaigns)
#include "tst_campaigns.moc"
