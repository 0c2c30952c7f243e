// The customer query that the customer search lists and the postings take their account
// from: which accounts a typed code or name finds, and the columns both read.
#include "Customers.h"
#include "Database.h"
#include "testdb.h"
#include "ztest.h"

#include <QSqlQuery>
#include <QSqlRecord>
#include <memory>

using namespace zdb;

namespace {
// Collects column 0 of every row until next() fails, so it yields the account codes only because
// the code is the first field (see columnsInOrder); a query with no rows gives an empty list.
QStringList codesOf(QSqlQuery q) {
    QStringList out;
    while (q.next()) {
        out << q.value(0).toString();
    }
    return out;
}

// Takes a copy and sorts it, so two lists compare equal whatever order the server returned the
// rows in.
QStringList sorted(QStringList l) {
    l.sort();
    return l;
}
} // namespace

class TestCustomers : public QObject {
    Q_OBJECT

    std::unique_ptr<TestDb> m_db;

private slots:
    // One database serves every test. '120 00010' sorts between '120 0001' and '120 0002', 'X_1'
    // and 'XA1' differ only where "_" could match, and the doubled quote stores the apostrophe in
    // AHMET'İN.
    void initTestCase() {
        m_db = std::make_unique<TestDb>();
        // Stops before any insert if the database could not be opened.
        QVERIFY(m_db->ok());
        m_db->exec(
            {QStringLiteral(
                 "INSERT INTO CARKART (CARKOD,CARUNVAN,CAROZKOD1,CARVERDAIRE,CARVERHESNO,CARBORCTOP,"
                 "CARALACAKTOP,CARBAKIYE,CARYETKILI3) VALUES ('120 0001','PERAKENDE SATIŞLAR','PRK',"
                 "'KADIKÖY','1234567890',150.5,50.25,100.25,'AHMET')"),
             QStringLiteral(
                 "INSERT INTO ADRESLER (ADRKOD1,ADRITEMNO,ADRADRES1,ADRADRES2,ADRADRES3,ADRIL,ADRTEL1,"
                 "ADRTEL2) VALUES ('120 0001',1,'Moda Cad. 1','Kat 2','Daire 3','İSTANBUL',"
                 "'0216 000 00 00','0532 000 00 00')"),
             // Item 2 is not the invoice address: never read.
             QStringLiteral("INSERT INTO ADRESLER (ADRKOD1,ADRITEMNO,ADRADRES1,ADRIL) VALUES ('120 0002',2,"
                            "'Depo','İZMİR')"),
             QStringLiteral("INSERT INTO CARKART (CARKOD,CARUNVAN) VALUES ('120 00010','ŞAHİN GIDA')"),
             QStringLiteral("INSERT INTO CARKART (CARKOD,CARUNVAN) VALUES ('120 0002','AHMET''İN BAKKALI')"),
             QStringLiteral("INSERT INTO CARKART (CARKOD,CARUNVAN) VALUES ('320 0001','AHMET YILMAZ')"),
             QStringLiteral("INSERT INTO CARKART (CARKOD,CARUNVAN) VALUES ('X_1','ALT ÇİZGİ')"),
             QStringLiteral("INSERT INTO CARKART (CARKOD,CARUNVAN) VALUES ('XA1','HARF')")});
    }
    // Drops the database after the last test has run.
    void cleanupTestCase() { m_db.reset(); }

    // Only a to z are upper-cased, so "şahin" keeps its ş and its i becomes a plain I. A star
    // counts only as the first character; elsewhere it is kept as typed, and "%" is appended in
    // every row.
    void pattern_data() {
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("pattern");
        QTest::newRow("prefix, a to z upper-cased") << QStringLiteral("ahmet") << QStringLiteral("AHMET%");
        QTest::newRow("Turkish letters as typed") << QStringLiteral("şahin") << QStringLiteral("şAHIN%");
        QTest::newRow("leading star searches inside") << QStringLiteral("*0001") << QStringLiteral("%0001%");
        QTest::newRow("star only at the start") << QStringLiteral("a*b") << QStringLiteral("A*B%");
        QTest::newRow("empty") << QString() << QStringLiteral("%");
    }
    void pattern() {
        QFETCH(QString, typed);
        QFETCH(QString, pattern);
        QCOMPARE(customerPattern(typed), pattern);
    }

    // The accounts found, in any order (the server's order is not part of the search).
    void search_data() {
        QTest::addColumn<bool>("byName");
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QStringList>("codes");
        const QStringList all{"120 0001", "120 00010", "120 0002", "320 0001", "X_1", "XA1"};
        QTest::newRow("code prefix") << false << QStringLiteral("120")
                                     << QStringList{"120 0001", "120 00010", "120 0002"};
        // Without a leading star the text is matched only at the start of the code, and no code
        // starts with 0001.
        QTest::newRow("code prefix is not a match inside")
            << false << QStringLiteral("0001") << QStringList{};
        QTest::newRow("star: code contains")
            << false << QStringLiteral("*0001") << QStringList{"120 0001", "120 00010", "320 0001"};
        QTest::newRow("empty code box lists all") << false << QString() << all;
        QTest::newRow("name, lower case typed")
            << true << QStringLiteral("ahmet") << QStringList{"120 0002", "320 0001"};
        // The apostrophe must reach the query as data: the pattern "AHMET'%" matches only AHMET'İN
        // BAKKALI.
        QTest::newRow("name with an apostrophe")
            << true << QStringLiteral("ahmet'") << QStringList{"120 0002"};
        QTest::newRow("star: name contains") << true << QStringLiteral("*bakkal") << QStringList{"120 0002"};
        QTest::newRow("empty name box lists all") << true << QString() << all;
        // These boxes always let "_" and "%" stand for any letter(s).
        QTest::newRow("underscore is any one letter")
            << false << QStringLiteral("x_") << QStringList{"X_1", "XA1"};
        // The "%" typed inside "A%BAKKAL%" spans "HMET'İN " in AHMET'İN BAKKALI.
        QTest::newRow("percent is any run") << true << QStringLiteral("a%bakkal") << QStringList{"120 0002"};
    }
    void search() {
        QFETCH(bool, byName);
        QFETCH(QString, typed);
        QFETCH(QStringList, codes);
        const QStringList got =
            codesOf(searchCustomers(byName ? CustomerField::Name : CustomerField::Code, typed));
        QCOMPARE(sorted(got), sorted(codes));
    }

    // The postings and the receipt print read the columns by position, the search's
    // list by name: both come from this one field list.
    void columnsInOrder() {
        QSqlQuery q = customerByCode(QStringLiteral("120 0001"));
        const QSqlRecord r = q.record();
        QStringList names;
        for (int i = 0; i < r.count(); ++i) {
            names << r.fieldName(i);
        }
        QCOMPARE(names, (QStringList{"Kod", "Unvan", "Adres1", "Adres2", "Adres3", "Telefon", "Gsm", "Sehir",
                                     "Grup", "Vdairesi", "Vno", "Borc", "Alacak", "Bakiye", "Plasiyer"}));
        // Numbers come back as text without trailing zeros, so 150.5 reads as "150.5".
        QVERIFY(q.next());
        QStringList values;
        for (int i = 0; i < r.count(); ++i) {
            values << q.value(i).toString();
        }
        QCOMPARE(values, (QStringList{"120 0001", "PERAKENDE SATIŞLAR", "Moda Cad. 1", "Kat 2", "Daire 3",
                                      "0216 000 00 00", "0532 000 00 00", "İSTANBUL", "PRK", "KADIKÖY",
                                      "1234567890", "150.5", "50.25", "100.25", "AHMET"}));
        // Exactly one row comes back for one code.
        QVERIFY(!q.next());
    }

    // Without an address item 1 the address, telephone and city are empty.
    void accountWithoutInvoiceAddress() {
        // 120 0002 has only an item 2 address, so 'Depo' and 'İZMİR' must not show up in its row.
        QSqlQuery q = customerByCode(QStringLiteral("120 0002"));
        QVERIFY(q.next());
        for (const char *f : {"Adres1", "Adres2", "Adres3", "Telefon", "Gsm", "Sehir"}) {
            // The field name is given as the failure message, so a failing run names the column
            // that was not empty.
            QVERIFY2(q.value(QString::fromLatin1(f)).toString().isEmpty(), f);
        }
    }

    void byCodeIsExact_data() {
        QTest::addColumn<QString>("kod");
        QTest::addColumn<QStringList>("codes");
        QTest::newRow("exact") << QStringLiteral("120 0001") << QStringList{"120 0001"};
        QTest::newRow("a prefix is not the code") << QStringLiteral("120 000") << QStringList{};
        // Equality, not LIKE: X_1 does not also bring back XA1.
        QTest::newRow("no wildcard") << QStringLiteral("X_1") << QStringList{"X_1"};
        // A null code finds nothing, whereas an empty search box lists every account.
        QTest::newRow("null code") << QString() << QStringList{};
    }
    void byCodeIsExact() {
        QFETCH(QString, kod);
        QFETCH(QStringList, codes);
        QCOMPARE(codesOf(customerByCode(kod)), codes);
    }

    // The retail sales' account: the lowest code the code search finds, on every till.
    void firstByCode_data() {
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QStringList>("codes");
        // Of 120 0001, 120 00010 and 120 0002, the lowest is 120 0001. At most one row is
        // returned, so the list holds one code or none.
        QTest::newRow("prefix of several") << QStringLiteral("120 000") << QStringList{"120 0001"};
        QTest::newRow("empty: the lowest code of all") << QString() << QStringList{"120 0001"};
        QTest::newRow("star") << QStringLiteral("*00010") << QStringList{"120 00010"};
        // "xa" is upper-cased to "XA%" before matching, so only XA1 is found.
        QTest::newRow("lower case") << QStringLiteral("xa") << QStringList{"XA1"};
        // When nothing matches, the query has no row and the list is empty.
        QTest::newRow("none") << QStringLiteral("999") << QStringList{};
    }
    void firstByCode() {
        QFETCH(QString, typed);
        QFETCH(QStringList, codes);
        QCOMPARE(codesOf(firstCustomerByCode(typed)), codes);
    }
};

ZTEST(TestCustomers)
#include "tst_customers.moc"
