// The product search and the entry box on the embedded database give exactly the
// rows of their statements run as they stand, whichever route finds the candidates:
// every one- and two-character start (Turkish letters, in-store barcodes at the end
// of the code order, departments with and without matches).
#include "Database.h"
#include "Dialect.h"
#include "ProductLookup.h"
#include "ProductSearch.h"
#include "testdb.h"
#include "ztest.h"

#include <QSqlQuery>

namespace {
using ProductSearch::Box;

// Takes column 1 of every row in the order the query returns them, duplicates kept. Two lists
// compare equal only when the rows and their order match. The query is taken by value and read to
// its end.
QStringList codesOf(QSqlQuery q) {
    QStringList out;
    while (q.next()) {
        out << q.value(1).toString();
    }
    return out;
}

// 12 000 products. Codes 1xxxxxx for the first 9 000, then 27xxxxx (weighed, department
// KASAP, in-store barcodes 2…). Names, special codes and some barcodes in both cases
// and with Turkish letters; departments '', MARKET and MANAV.
void seedLargeCatalogue(const TestDb &db) {
    // The recursive CTE counts i from 0 to 11999. For example, i=10 gives code '1'||100010 =
    // '1100010', name 'şeker 10' (10%9=1), special code 'K5' (10%5=0 → 'Ş1'? no: 10%5=0 gives
    // 'Ş1') and department MARKET (10%3=1). i=9000 gives '2719000', department KASAP.
    db.exec(QStringLiteral(
        "WITH RECURSIVE n(i) AS (SELECT 0 UNION ALL SELECT i+1 FROM n WHERE i<11999) "
        "INSERT INTO STKKART (STKKOD,STKCINSI,STKOZKOD1,STKOZKOD2) SELECT "
        "CASE WHEN i<9000 THEN '1' || (100000+i) ELSE '27' || (10000+i) END, "
        "CASE i%9 WHEN 0 THEN 'ŞEKER ' WHEN 1 THEN 'şeker ' WHEN 2 THEN 'TOZ ŞEKER ' WHEN 3 THEN 'IŞIK ' "
        "WHEN 4 THEN 'İNCİR ' WHEN 5 THEN 'ÇAY ' WHEN 6 THEN 'ürün ' WHEN 7 THEN 'KIRMIZI ' ELSE 'elma ' END "
        "|| i, "
        "CASE i%5 WHEN 0 THEN 'Ş1' WHEN 1 THEN 'ş2' WHEN 2 THEN 'I3' WHEN 3 THEN 'İ4' ELSE 'K5' END, "
        "CASE WHEN i>=9000 THEN 'KASAP' WHEN i%3=0 THEN '' WHEN i%3=1 THEN 'MARKET' ELSE 'MANAV' END FROM "
        "n"));
    // One barcode per product. Codes starting 27 get '2' followed by 7000000+rowid; among the
    // others, every 500th rowid gets 'Şx' and the rowid, and the rest get '868' followed by
    // 1000000+rowid*7.
    db.exec(QStringLiteral(
        "INSERT INTO STKBARKOD (STKBARKOD,STKBARSTKKOD) SELECT CASE WHEN STKKOD LIKE '27%' THEN "
        "'2' || (7000000+rowid) WHEN rowid%500=0 THEN 'Şx' || rowid ELSE '868' || (1000000+rowid*7) END, "
        "STKKOD FROM STKKART"));
    // A second barcode for products with rowid%10=3. Any join through barcodes then returns such a
    // product twice, and the ordered comparisons must reproduce both rows.
    db.exec(QStringLiteral("INSERT INTO STKBARKOD (STKBARKOD,STKBARSTKKOD) SELECT '869' || (1000000+rowid), "
                           "STKKOD FROM STKKART WHERE rowid%10=3"));
}

const QStringList &starts() {
    // Built once on first call. It holds single letters with both Turkish i pairs, the LIKE
    // wildcard %, the escape character !, a lone space, code prefixes such as 27 and 86, and
    // multi-word texts. There are 42 entries.
    static const QStringList s = {
        QStringLiteral("1"),     QStringLiteral("2"),    QStringLiteral("8"),       QStringLiteral("ş"),
        QStringLiteral("Ş"),     QStringLiteral("I"),    QStringLiteral("ı"),       QStringLiteral("i"),
        QStringLiteral("İ"),     QStringLiteral("k"),    QStringLiteral("ç"),       QStringLiteral("ü"),
        QStringLiteral("x"),     QStringLiteral("%"),    QStringLiteral("!"),       QStringLiteral("27"),
        QStringLiteral("28"),    QStringLiteral("86"),   QStringLiteral("12"),      QStringLiteral("şe"),
        QStringLiteral("ŞE"),    QStringLiteral("IŞ"),   QStringLiteral("ış"),      QStringLiteral("in"),
        QStringLiteral("İN"),    QStringLiteral("ça"),   QStringLiteral("ür"),      QStringLiteral("to"),
        QStringLiteral("kı"),    QStringLiteral("Şx"),   QStringLiteral("şX"),      QStringLiteral("ek"),
        QStringLiteral("ker 1"), QStringLiteral("ır"),   QStringLiteral("mız"),     QStringLiteral("ıZı 7"),
        QStringLiteral("e 1"),   QStringLiteral("1 2"),  QStringLiteral("ürün 11"), QStringLiteral("ma 99"),
        QStringLiteral(" "),     QStringLiteral("r 9 k")};
    return s;
}
} // namespace

class TestProductSearchRoutes : public QObject {
    Q_OBJECT

private slots:
    // Typed words are looked for inside names, Turkish case-insensitive as the ERP's
    // collation compares: i/İ and ı/I are pairs.
    void turkishLettersFindTheirCapitals_data() {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QStringList>("codes");
        // Expected codes are listed in code order.
        QTest::newRow("şeker, start or inside")
            << QStringLiteral("şeker") << QStringList{QStringLiteral("1"), QStringLiteral("2")};
        QTest::newRow("eker inside") << QStringLiteral("eker")
                                     << QStringList{QStringLiteral("1"), QStringLiteral("2")};
        QTest::newRow("toz ş: both words") << QStringLiteral("toz ş") << QStringList{QStringLiteral("1")};
        // Words match in any order: "küp" and "şek" are both inside "ŞEKER KÜP".
        QTest::newRow("words in any order") << QStringLiteral("küp şek") << QStringList{QStringLiteral("2")};
        // "TOZ ŞEKER" has a space between Z and Ş, so "zş" matches no name.
        QTest::newRow("a word across two words is none") << QStringLiteral("zş") << QStringList{};
        QTest::newRow("ıŞık") << QStringLiteral("ıŞık") << QStringList{QStringLiteral("3")};
        QTest::newRow("ık is inside IŞIK") << QStringLiteral("ık") << QStringList{QStringLiteral("3")};
        // IŞIK holds the dotless capital I, whose small form is ı, so "ik" is not inside it.
        QTest::newRow("ik is not: i is İ") << QStringLiteral("ik") << QStringList{};
        QTest::newRow("incir finds İNCİR") << QStringLiteral("incir") << QStringList{QStringLiteral("4")};
        QTest::newRow("cİr inside") << QStringLiteral("cİr") << QStringList{QStringLiteral("4")};
        // İNCİR holds the dotted İ and not I, so "ır" matches nothing.
        QTest::newRow("ır is not inside İNCİR") << QStringLiteral("ır") << QStringList{};
    }
    void turkishLettersFindTheirCapitals() {
        QFETCH(QString, text);
        QFETCH(QStringList, codes);
        TestDb db;
        QVERIFY(db.ok());
        // The four products have no barcode rows, so only codes and names can match.
        db.exec({QStringLiteral("INSERT INTO STKKART (STKKOD,STKCINSI) VALUES ('1','TOZ ŞEKER')"),
                 QStringLiteral("INSERT INTO STKKART (STKKOD,STKCINSI) VALUES ('2','ŞEKER KÜP')"),
                 QStringLiteral("INSERT INTO STKKART (STKKOD,STKCINSI) VALUES ('3','IŞIK')"),
                 QStringLiteral("INSERT INTO STKKART (STKKOD,STKCINSI) VALUES ('4','İNCİR')")});
        // The last field is the one `listSql` binds as `:pDepart` when it is not empty; here it is
        // empty.
        const ProductSearch::Request r{Box::Genel, text, QStringLiteral("Merkez Depo"), QStringLiteral("")};
        QCOMPARE(codesOf(ProductSearch::run(r)), codes);
    }

    // What SQL Server gets for the general box: each typed word inside the name, by the
    // server's LIKE under the database's Turkish collation, ORed with the barcode and
    // code starts, all bound.
    void serverStatementLooksInsideNames() {
        const ProductSearch::Request r{Box::Genel, QStringLiteral("peyn  500"), QStringLiteral("D"),
                                       QStringLiteral("T")};
        // Words of the name are ANDed inside one bracket, which is ORed with the two start
        // matches; `:pDepart` is added after the whole OR.
        const QString sql = ProductSearch::listSql(r);
        QVERIFY2(
            sql.endsWith(QStringLiteral(
                " Where (STKBARKOD Like :pAra1 ESCAPE '!' OR STKKOD Like :pAra2 ESCAPE '!' OR (STKCINSI "
                "Like :pAd0 ESCAPE '!' AND STKCINSI Like :pAd1 ESCAPE '!')) and  STKOZKOD2=:pDepart ORDER "
                "BY STKKOD")),
            qPrintable(sql));
        // Rendering for MSSQL leaves the statement as it is, so `listSql` already produces the
        // server's own SQL.
        QCOMPARE(zdb::Dialect(zdb::Engine::MSSQL).render(sql), sql);
        const QVariantMap p = ProductSearch::listParams(r);
        // The whole text is upper-cased, with both spaces kept and a % appended, for barcode
        // starts.
        QCOMPARE(p.value(QStringLiteral("pAra1")).toString(), QStringLiteral("PEYN  500%"));
        // The double space yields no empty word: there are exactly two name parameters, each word
        // wrapped in %.
        QCOMPARE(p.value(QStringLiteral("pAd0")).toString(), QStringLiteral("%peyn%"));
        QCOMPARE(p.value(QStringLiteral("pAd1")).toString(), QStringLiteral("%500%"));
    }

    void everyShortStartGivesTheStatementsRows() {
        TestDb db;
        QVERIFY(db.ok());
        seedLargeCatalogue(db);
        int nonEmpty = 0;
        // 3 boxes × 4 departments × 42 starts = 504 requests. YOK is not a seeded department, and
        // KASAP holds only the 27 codes.
        for (const Box box : {Box::Genel, Box::OzelKod, Box::Barkod}) {
            for (const QString &depart : {QStringLiteral(""), QStringLiteral("MARKET"),
                                          QStringLiteral("KASAP"), QStringLiteral("YOK")}) {
                for (const QString &text : starts()) {
                    const ProductSearch::Request r{box, text, QStringLiteral("Merkez Depo"), depart};
                    const QStringList got = codesOf(ProductSearch::run(r));
                    // The statement runs unchanged with its own parameters, so whatever route
                    // `run` takes must give the same rows in the same order.
                    const QStringList want = codesOf(zdb::Database::instance().exec(
                        ProductSearch::listSql(r), ProductSearch::listParams(r)));
                    QVERIFY2(got == want, qPrintable(QStringLiteral("box %1, '%2', department '%3': %4 / %5")
                                                         .arg(int(box))
                                                         .arg(text, depart, got.join(QLatin1Char(',')),
                                                              want.join(QLatin1Char(',')))));
                    nonEmpty += got.isEmpty() ? 0 : 1;
                }
            }
        }
        QVERIFY(nonEmpty > 100); // the sweep is not trivially empty
    }

    // The entry box: the first two rows of the product statement, as it stands; what the
    // cashier types is a name start, so %, _ and [ in it are letters.
    void entryBoxGivesTheFirstTwoRows() {
        TestDb db;
        QVERIFY(db.ok());
        seedLargeCatalogue(db);
        // Column 1 is Kod, so `codesOf` reads codes. The RIGHT JOIN keeps products without
        // barcodes. A product with two barcodes can fill both TOP 2 rows with the same code.
        const QString plain = QStringLiteral("select TOP 2 STKBARKOD AS Barkod,STKKOD as Kod FROM STKBARKOD "
                                             "AS TEZMA RIGHT JOIN STKKART as STOK ON "
                                             "STKKOD=STKBARSTKKOD  Where STKKOD=:pX1 OR TEZMA.STKBARKOD=:pX2 "
                                             "OR STKCINSI LIKE :pLike ESCAPE '!' ORDER BY "
                                             "STKKOD");
        QStringList entries = starts();
        // Whole codes, a barcode and multi-word names are added on top of the short starts.
        entries << QStringLiteral("1100005") << QStringLiteral("2710003") << QStringLiteral("8681000007")
                << QStringLiteral("toz ş") << QStringLiteral("ışık 3") << QStringLiteral("şeker 10");
        for (const QString &x : std::as_const(entries)) {
            QStringList got;
            for (const zdb::ProductRow &row : zdb::lookupProducts(QStringLiteral("Merkez Depo"), x)) {
                got << row.kod;
            }
            QString like = x;
            // ! is doubled first; done after the other replacements, it would also double the
            // escapes they add. For example, "%" is bound as "!%%" and "!" as "!!%".
            like.replace(QLatin1Char('!'), QStringLiteral("!!"))
                .replace(QLatin1Char('%'), QStringLiteral("!%"))
                .replace(QLatin1Char('_'), QStringLiteral("!_"))
                .replace(QLatin1Char('['), QStringLiteral("!["));
            const QStringList want = codesOf(
                zdb::Database::instance().exec(plain, {{QStringLiteral("pX1"), x},
                                                       {QStringLiteral("pX2"), x},
                                                       {QStringLiteral("pLike"), like + QLatin1Char('%')}}));
            QVERIFY2(got == want, qPrintable(x + QStringLiteral(": ") + got.join(QLatin1Char(',')) +
                                             QStringLiteral(" / ") + want.join(QLatin1Char(','))));
        }
    }
};

ZTEST(TestProductSearchRoutes)
#include "tst_productsearch.moc"
