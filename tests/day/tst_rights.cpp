// Roles and rights of the shop's users, a manager's approval, and the audit trail that
// records them.
#include "Audit.h"
#include "Database.h"
#include "Rights.h"
#include "testdb.h"
#include "ztest.h"

#include <QSqlQuery>

using namespace zday;

// A filter on one field.
template <class T, class V>
zday::AuditFilter filterBy(T zday::AuditFilter::*field, V value) {
    zday::AuditFilter f;
    f.*field = value;
    return f;
}

class TestRights : public QObject {
    Q_OBJECT

    static void seedUsers(const TestDb &t) {
        t.exec({QStringLiteral("INSERT INTO SATPLSKART (SATPLSKOD,SATPLSADI,SATPLSOZKOD1) VALUES ('KASIYER1','ELİF','1234')"),
                QStringLiteral("INSERT INTO SATPLSKART (SATPLSKOD,SATPLSADI,SATPLSOZKOD1) VALUES ('MUDUR','AHMET','9999')")});
    }

private slots:
    // A user without a role has the till's default: every right while the till-wide
    // manager switch is on (an upgraded shop works as before), none of the guarded
    // ones when it is off. A role set for the user wins over the default.
    void defaultRoleFollowsTheManagerSwitch() {
        TestDb t;
        QVERIFY(t.ok());
        seedUsers(t);
        const Rights open(true), strict(false);
        for (const RightInfo &r : rights()) {
            QVERIFY2(open.allowed(QStringLiteral("KASIYER1"), r.right), r.code);
            QVERIFY2(!strict.allowed(QStringLiteral("KASIYER1"), r.right), r.code);
        }
        QCOMPARE(strict.discountLimit(QStringLiteral("KASIYER1")), 5.0);

        open.setUserRole(QStringLiteral("KASIYER1"), kKasiyerRol);
        strict.setUserRole(QStringLiteral("MUDUR"), kYoneticiRol);
        QCOMPARE(open.roleOf(QStringLiteral("KASIYER1")), kKasiyerRol);
        QVERIFY(!open.allowed(QStringLiteral("KASIYER1"), Right::FiyatDegistir));
        QVERIFY(strict.allowed(QStringLiteral("MUDUR"), Right::FiyatDegistir));
        // Back to the default.
        open.setUserRole(QStringLiteral("KASIYER1"), QString());
        QVERIFY(open.allowed(QStringLiteral("KASIYER1"), Right::FiyatDegistir));
    }

    // A shop's own role: its rights and limit as saved, and saved again without one.
    void ownRoleKeepsWhatWasSaved() {
        TestDb t;
        seedUsers(t);
        const Rights r(false);
        Role sef{QStringLiteral("SEF"), QStringLiteral("Vardiya Şefi"), 15,
                 {QStringLiteral("SATIR_SIL"), QStringLiteral("FIS_IPTAL")}};
        r.saveRole(sef);
        r.setUserRole(QStringLiteral("KASIYER1"), QStringLiteral("SEF"));
        QVERIFY(r.allowed(QStringLiteral("KASIYER1"), Right::SatirSil));
        QVERIFY(!r.allowed(QStringLiteral("KASIYER1"), Right::Iade));
        QCOMPARE(r.discountLimit(QStringLiteral("KASIYER1")), 15.0);
        sef.rights.remove(QStringLiteral("FIS_IPTAL"));
        r.saveRole(sef);
        QVERIFY(!r.allowed(QStringLiteral("KASIYER1"), Right::FisIptal));
        QCOMPARE(r.roles().size(), 3);
    }

    void approvalChecksPasswordAndRight_data() {
        QTest::addColumn<QString>("manager");
        QTest::addColumn<QString>("password");
        QTest::addColumn<int>("result");
        QTest::newRow("manager") << "MUDUR" << "9999" << int(Approval::Granted);
        QTest::newRow("wrong password") << "MUDUR" << "1234" << int(Approval::WrongPassword);
        QTest::newRow("unknown user") << "YOK" << "9999" << int(Approval::WrongPassword);
        QTest::newRow("quote in password") << "MUDUR" << "' OR '1'='1" << int(Approval::WrongPassword);
        QTest::newRow("cashier without the right") << "KASIYER1" << "1234" << int(Approval::NoRight);
    }
    void approvalChecksPasswordAndRight() {
        QFETCH(QString, manager);
        QFETCH(QString, password);
        QFETCH(int, result);
        TestDb t;
        seedUsers(t);
        const Rights r(false);
        r.setUserRole(QStringLiteral("MUDUR"), kYoneticiRol);
        QCOMPARE(int(approve(r, manager, password, Right::FiyatDegistir)), result);
    }

    // The trail keeps what it was given, filters by what a manager asks, and refuses any
    // change or deletion of a row, whoever sends it.
    void auditRowsAreKeptAsWritten() {
        TestDb t;
        {
            AuditEntry e;
            e.till = QStringLiteral("KASA-1");
            e.user = QStringLiteral("KASIYER1");
            e.approver = QStringLiteral("MUDUR");
            e.action = action::FiyatDegistir;
            e.refNo = 12;
            e.before = QStringLiteral("12,50");
            e.after = QStringLiteral("10,00");
            e.note = QStringLiteral("ÇAY 500 G");
            audit(e);
        }
        {
            AuditEntry e;
            e.till = QStringLiteral("KASA-2");
            e.user = QStringLiteral("KASIYER2");
            e.action = action::Giris;
            audit(e);
        }
        const QList<AuditEntry> all = auditTrail({});
        QCOMPARE(all.size(), 2);
        const AuditEntry &e = all.first();
        QCOMPARE(e.till, QStringLiteral("KASA-1"));
        QCOMPARE(e.approver, QStringLiteral("MUDUR"));
        QCOMPARE(e.action, action::FiyatDegistir);
        QCOMPARE(e.refNo, 12);
        QCOMPARE(e.before, QStringLiteral("12,50"));
        QCOMPARE(e.after, QStringLiteral("10,00"));
        QCOMPARE(e.note, QStringLiteral("ÇAY 500 G"));
        QVERIFY(qAbs(e.when.secsTo(QDateTime::currentDateTime())) < 60);

        QCOMPARE(auditTrail(filterBy(&AuditFilter::till, QStringLiteral("KASA-2"))).size(), 1);
        QCOMPARE(auditTrail(filterBy(&AuditFilter::user, QStringLiteral("MUDUR"))).size(), 1); // as the approver
        QCOMPARE(auditTrail(filterBy(&AuditFilter::action, action::Giris)).first().user, QStringLiteral("KASIYER2"));
        QCOMPARE(auditTrail(filterBy(&AuditFilter::refNo, 12)).size(), 1);
        QCOMPARE(auditTrail(filterBy(&AuditFilter::from, QDateTime::currentDateTime().addDays(1))).size(), 0);
        // A day's range finds the day's rows (the embedded database keeps the time as text).
        const QDateTime today(QDate::currentDate(), QTime(0, 0));
        QCOMPARE(auditTrail(filterBy(&AuditFilter::from, today)).size(), 2);
        QCOMPARE(auditTrail(filterBy(&AuditFilter::to, today.addDays(1))).size(), 2);
        QCOMPARE(auditTrail(filterBy(&AuditFilter::to, today)).size(), 0);

        for (const char *sql : {"UPDATE ZADORUVO_DENETIM SET SONRA='1,00'", "DELETE FROM ZADORUVO_DENETIM"}) {
            bool refused = false;
            try {
                zdb::Database::instance().exec(QString::fromLatin1(sql));
            } catch (const zdb::DbError &) {
                refused = true;
            }
            QVERIFY2(refused, sql);
        }
        QCOMPARE(auditTrail({}).size(), 2);
        QCOMPARE(auditTrail({}).first().after, QStringLiteral("10,00"));
    }
};

ZTEST(TestRights)
#include "tst_rights.moc"
