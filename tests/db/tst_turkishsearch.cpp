// Turkish case-insensitive text on the embedded database: the collation, LIKE, the
// product query's two rows, the upgrade of older databases and the statement cache.
#include "Database.h"
#include "ErpSchema.h"
#include "LikePattern.h"
#include "ProductCandidates.h"
#include "ProductLookup.h"
#include "TurkishText.h"
#include "testdb.h"
#include "ztest.h"

#include <QSqlError>
#include <QSqlQuery>
#include <QSqlRecord>

using namespace zdb;

namespace {
// Makes an SQL text literal, doubling each apostrophe: O'K becomes 'O''K'. The copy is needed
// because replace() changes the string in place. A null QString gives '', an empty text rather
// than NULL.
QString q(const QString &s) {
    return QLatin1Char('\'') + QString(s).replace(QLatin1Char('\''), QStringLiteral("''")) +
           QLatin1Char('\'');
}

// One stock card with unit ADET and VAT number 1, then one STKBARKOD row per barcode pointing at
// its code. Without barcodes, the product can only be found by its code or name.
void product(const TestDb &db, const QString &kod, const QString &name, const QStringList &barcodes = {}) {
    db.exec(
        QStringLiteral("INSERT INTO STKKART (STKKOD,STKCINSI,STKBIRIM,STKGENKDVNO) VALUES (%1,%2,'ADET',1)")
            .arg(q(kod), q(name)));
    for (const QString &b : barcodes) {
        db.exec(QStringLiteral("INSERT INTO STKBARKOD (STKBARKOD,STKBARSTKKOD) VALUES (%1,%2)")
                    .arg(q(b), q(kod)));
    }
}

// Every index on the two tables, by name, read from sqlite_master. Tests use it to drop indexes
// and then to check which ones the opening made or removed.
QStringList indexNames() {
    QSqlQuery iq = Database::instance().exec(QStringLiteral(
        "SELECT name FROM sqlite_master WHERE type='index' AND tbl_name IN ('STKKART','STKBARKOD')"));
    QStringList out;
    while (iq.next()) {
        out << iq.value(0).toString();
    }
    return out;
}

// Each row's cells as text, joined with '|'. The column count comes from the record, so any query
// can be compared as a list of strings. A NULL cell comes out as an empty text.
QStringList rows(const QString &sql) {
    QSqlQuery r = Database::instance().exec(sql);
    QStringList out;
    while (r.next()) {
        QStringList cells;
        for (int i = 0; i < r.record().count(); ++i) {
            cells << r.value(i).toString();
        }
        out << cells.join(QLatin1Char('|'));
    }
    return out;
}

// The name index as it stands, and as it is when made afresh from the catalogue.
QStringList nameIndex() {
    // Ordered on all three columns, so the two lists compare exactly. Having no DISTINCT here
    // means a duplicated index row would also show as a difference.
    return rows(QStringLiteral("SELECT KELIME, STKOZKOD2, STKKOD FROM ZADORUVO_STKKELIME ORDER BY 1, 2, 3"));
}
QStringList nameIndexFromCatalogue() {
    // ZADORUVO_KELIMELER turns each name into a JSON array of words, and json_each spreads the
    // array into rows. DISTINCT folds a word a name repeats, such as "peynir peynir", into one
    // row.
    return rows(QStringLiteral("SELECT DISTINCT w.value, k.STKOZKOD2, k.STKKOD FROM STKKART k, "
                               "json_each(ZADORUVO_KELIMELER(k.STKCINSI)) w ORDER BY 1, 2, 3"));
}
// Suffixes of indexed words that KELIMEPARCA lacks.
int missingSuffixes() {
    // EXCEPT drops each (suffix, word) pair that KELIMEPARCA holds; what remains are the needed
    // pairs it lacks. Extra rows in KELIMEPARCA are not counted.
    return Database::instance()
        .scalar(QStringLiteral("SELECT COUNT(*) FROM (SELECT p.value, w.KELIME FROM (SELECT DISTINCT KELIME "
                               "FROM ZADORUVO_STKKELIME) w, json_each(ZADORUVO_PARCALAR(w.KELIME)) p EXCEPT "
                               "SELECT PARCA, KELIME FROM ZADORUVO_KELIMEPARCA)"))
        .toInt();
}

// The products of department '' with every word inside the name, by a plain LIKE.
QStringList namedByLike(const QStringList &words, const QString &dept = QStringLiteral("")) {
    // The reference result: one LIKE per word, all of which must hold, with parameters pW0, pW1
    // and so on. It is ordered by code and cut at 25, the same limit the tests pass to
    // firstProductsNamed.
    QString sql = QStringLiteral("SELECT STKKOD FROM STKKART WHERE STKOZKOD2=:pD");
    QVariantMap p{{QStringLiteral("pD"), dept}};
    for (qsizetype i = 0; i < words.size(); ++i) {
        sql += QStringLiteral(" AND STKCINSI LIKE :pW%1 ESCAPE '!'").arg(i);
        // The pattern comes from likeContains and is used with the '!' escape that the clause
        // names.
        p.insert(QStringLiteral("pW%1").arg(i), likeContains(words.at(i)));
    }
    QSqlQuery r = Database::instance().exec(sql + QStringLiteral(" ORDER BY STKKOD LIMIT 25"), p);
    QStringList out;
    while (r.next()) {
        out << r.value(0).toString();
    }
    return out;
}
} // namespace

class TestTurkishSearch : public QObject {
    Q_OBJECT

private slots:
    void like_data() {
        QTest::addColumn<QString>("pattern");
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("escape");
        QTest::addColumn<bool>("match");
        const QString none;
        QTest::newRow("ş finds Ş") << QStringLiteral("şeker%") << QStringLiteral("ŞEKER KÜP") << none << true;
        QTest::newRow("start only") << QStringLiteral("şeker%") << QStringLiteral("TOZ ŞEKER") << none
                                    << false;
        QTest::newRow("two words") << QStringLiteral("toz ş%") << QStringLiteral("TOZ ŞEKER") << none << true;
        QTest::newRow("ç ğ ö ü") << QStringLiteral("çöğü%") << QStringLiteral("ÇÖĞÜŞ") << none << true;
        QTest::newRow("ı is I") << QStringLiteral("ışık") << QStringLiteral("IŞIK") << none << true;
        QTest::newRow("i is İ") << QStringLiteral("izmir") << QStringLiteral("İZMİR") << none << true;
        QTest::newRow("i is not I") << QStringLiteral("kirmizi") << QStringLiteral("KIRMIZI") << none
                                    << false;
        QTest::newRow("ı is not İ") << QStringLiteral("ı") << QStringLiteral("İ") << none << false;
        QTest::newRow("accents count") << QStringLiteral("c%") << QStringLiteral("ÇAY") << none << false;
        // Ç is two bytes in UTF-8, yet '_' takes it whole, so LIKE counts letters, not bytes.
        QTest::newRow("_ is one letter, two bytes")
            << QStringLiteral("_AY") << QStringLiteral("ÇAY") << none << true;
        QTest::newRow("% in the middle") << QStringLiteral("s%t") << QStringLiteral("SÜT") << none << true;
        // In "5!%%", '!%' is a literal percent sign followed by a wildcard. "50 GR" fails because
        // its second letter is not '%'.
        QTest::newRow("escaped %") << QStringLiteral("5!%%") << QStringLiteral("5% İNDİRİM")
                                   << QStringLiteral("!") << true;
        QTest::newRow("escaped % is no wildcard")
            << QStringLiteral("5!%%") << QStringLiteral("50 GR") << QStringLiteral("!") << false;
        // Both null texts are bound as empty texts, and '' LIKE '' is true.
        QTest::newRow("empty pattern") << QString() << QString() << none << true;
    }
    void like() {
        QFETCH(QString, pattern);
        QFETCH(QString, text);
        QFETCH(QString, escape);
        QFETCH(bool, match);
        TestDb db;
        QVERIFY(db.ok());
        const QString sql = escape.isNull() ? QStringLiteral("SELECT :pT LIKE :pP")
                                            : QStringLiteral("SELECT :pT LIKE :pP ESCAPE :pE");
        // Null texts become empty texts, so the last row compares two empty strings instead of
        // binding NULL.
        QVariantMap p{{QStringLiteral("pT"), text.isNull() ? QStringLiteral("") : text},
                      {QStringLiteral("pP"), pattern.isNull() ? QStringLiteral("") : pattern}};
        if (!escape.isNull()) {
            p.insert(QStringLiteral("pE"), escape);
        }
        QCOMPARE(Database::instance().scalar(sql, p).toInt(), match ? 1 : 0);
        // The collation agrees where the pattern is plain text.
        if (!pattern.contains(QLatin1Char('%')) && !pattern.contains(QLatin1Char('_'))) {
            // For patterns without wildcards, equality under TRNOCASE must give LIKE's answer.
            // Every escape row holds '%', so p never carries pE in this branch.
            QCOMPARE(
                Database::instance().scalar(QStringLiteral("SELECT :pT = :pP COLLATE TRNOCASE"), p).toInt(),
                match ? 1 : 0);
        }
    }

    // Every spelling of a start that the collation takes as the same, in binary order.
    void caseForms() {
        // Each letter takes both of its cases, I/ı and Ş/ş, while the digit stays as it is. The
        // four spellings are sorted by code point: Ş (U+015E) comes before ş, and ı (U+0131) sorts
        // after I.
        QCOMPARE(tr::caseForms(QStringLiteral("Iş1"), 6),
                 (QStringList{QStringLiteral("IŞ1"), QStringLiteral("Iş1"), QStringLiteral("ıŞ1"),
                              QStringLiteral("ış1")}));
        // The second argument cuts the start: with 2, "ABC" gives the four spellings of "AB",
        // upper case first.
        QCOMPARE(tr::caseForms(QStringLiteral("ABC"), 2).size(), 4);
        QCOMPARE(tr::caseForms(QStringLiteral("ABC"), 2).first(), QStringLiteral("AB"));
    }

    // The entry box: none, one or several, and the first row, from two rows at most.
    void productQueryReadsTwoRows_data() {
        // Each row gives the entry and the codes of the rows lookupProducts returns, in order. At
        // most two rows are read, so several matches show as two.
        QTest::addColumn<QString>("entry");
        QTest::addColumn<QStringList>("codes");
        QTest::newRow("Turkish start, several")
            << QStringLiteral("şeker") << QStringList{QStringLiteral("100"), QStringLiteral("200")};
        QTest::newRow("Turkish start, one") << QStringLiteral("toz ş") << QStringList{QStringLiteral("300")};
        QTest::newRow("ı finds I") << QStringLiteral("ışık") << QStringList{QStringLiteral("400")};
        QTest::newRow("i does not find I") << QStringLiteral("işık") << QStringList{};
        // The two rows come in code order, not insertion order: 509 was inserted first.
        QTest::newRow("many names, the first two by code")
            << QStringLiteral("ürün") << QStringList{QStringLiteral("501"), QStringLiteral("502")};
        // Looked up by code, the product gives one row per barcode, so "600" appears twice.
        QTest::newRow("code with two barcodes")
            << QStringLiteral("600") << QStringList{QStringLiteral("600"), QStringLiteral("600")};
        QTest::newRow("barcode") << QStringLiteral("8690006") << QStringList{QStringLiteral("600")};
        // "ÜRÜN" is the code of product X and also the start of nine names. The two rows are 501
        // and 502, not the product coded ÜRÜN.
        QTest::newRow("code that starts other names")
            << QStringLiteral("ÜRÜN") << QStringList{QStringLiteral("501"), QStringLiteral("502")};
        QTest::newRow("nothing") << QStringLiteral("zzz") << QStringList{};
    }
    void productQueryReadsTwoRows() {
        QFETCH(QString, entry);
        QFETCH(QStringList, codes);
        TestDb db;
        QVERIFY(db.ok());
        product(db, QStringLiteral("300"), QStringLiteral("TOZ ŞEKER"));
        product(db, QStringLiteral("200"), QStringLiteral("ŞEKER KÜP"));
        product(db, QStringLiteral("100"), QStringLiteral("şekerpare"));
        product(db, QStringLiteral("400"), QStringLiteral("IŞIK"));
        // Inserted from 509 down to 501, so code order has to come from the query, not from
        // rowids.
        for (int i = 9; i >= 1; --i) {
            product(db, QStringLiteral("50%1").arg(i), QStringLiteral("ÜRÜN %1").arg(i));
        }
        product(db, QStringLiteral("600"), QStringLiteral("ÇAY"),
                {QStringLiteral("8690006"), QStringLiteral("8690007")});
        product(db, QStringLiteral("ÜRÜN"), QStringLiteral("X"));
        QStringList got;
        for (const ProductRow &r : lookupProducts(QStringLiteral("Merkez Depo"), entry)) {
            got << r.kod;
        }
        QCOMPARE(got, codes);
    }

    // A database made with the NOCASE search indexes gets the Turkish ones when opened.
    void olderDatabaseGetsTheTurkishIndexes() {
        TestDb db;
        QVERIFY(db.ok());
        product(db, QStringLiteral("1"), QStringLiteral("ŞEKER"));
        // Drops the Turkish indexes (_TR) and the barcode start indexes (_BAS); the next statement
        // adds the NOCASE-era ones, so the file looks like one made before the Turkish indexes.
        for (const QString &name : indexNames()) {
            if (name.endsWith(QStringLiteral("_TR")) || name.contains(QStringLiteral("_BAS"))) {
                db.exec(QStringLiteral("DROP INDEX ") + name);
            }
        }
        db.exec({QStringLiteral("CREATE INDEX IX_STKKART_KOD_NOCASE ON STKKART (STKKOD COLLATE NOCASE)"),
                 QStringLiteral("CREATE INDEX IX_STKKART_CINSI ON STKKART (STKCINSI)"),
                 QStringLiteral("CREATE INDEX IX_STKKART_OZKOD1 ON STKKART (STKOZKOD1)")});
        Database::instance().close();
        openEmbeddedErp(Database::connectionName(), db.companyFile(), db.masterFile(),
                        QStringLiteral("VIRIZ_ODOZIZE8"), false);
        Database::instance().adoptConnection(Engine::SQLite, QStringLiteral("VIRIZ_ODOZIZE8"));
        const QStringList names = indexNames();
        // The opening has made the Turkish indexes again.
        for (const char *n : {"IX_STKKART_CINSI_TR", "IX_STKKART_OZKOD2_CINSI_TR", "IX_STKBARKOD_BAS2_KOD"}) {
            QVERIFY2(names.contains(QLatin1String(n)), n);
        }
        // The older indexes are dropped at opening.
        for (const char *n : {"IX_STKKART_KOD_NOCASE", "IX_STKKART_CINSI", "IX_STKKART_OZKOD1"}) {
            QVERIFY2(!names.contains(QLatin1String(n)), n);
        }
        // The lookup still finds ŞEKER from a lowercase Turkish start.
        QCOMPARE(lookupProducts(QStringLiteral("Merkez Depo"), QStringLiteral("şek")).size(), 1);
    }

    // The name index follows every change of the catalogue, whoever makes it: new
    // products, renames, department and code changes, deletions; odd names included.
    void nameIndexFollowsEveryWrite() {
        TestDb db;
        QVERIFY(db.ok());
        product(db, QStringLiteral("1"), QStringLiteral("BEYAZ PEYNİR"));
        product(db, QStringLiteral("2"), QStringLiteral("POĞAÇA PEYNİRLİ"));
        // A repeated word and a tab inside the name.
        product(db, QStringLiteral("3"), QStringLiteral("peynir peynir\tTAZE"));
        product(db, QStringLiteral("4"), QStringLiteral("SU \"DAMLA\" 5\\LT 😀x"));
        // q() stores the null name as '', so the product has an empty name that must add no words.
        product(db, QStringLiteral("5"), QString());
        product(db, QStringLiteral("6"), QStringLiteral("KAŞAR"));
        const QStringList peyn{QStringLiteral("peyn")};
        // "peyn" matches PEYNİR, PEYNİRLİ and the lowercase peynir, in code order; KAŞAR does not.
        QCOMPARE(firstProductsNamed(peyn, QStringLiteral(""), 25),
                 (QStringList{QStringLiteral("1"), QStringLiteral("2"), QStringLiteral("3")}));
        // Each write tests a different path. Product 6 gains the word, 1 loses it, 2 moves to
        // department SUT, 3 changes code, an unrelated column changes on every row, and 4 is
        // deleted.
        db.exec({QStringLiteral("UPDATE STKKART SET STKCINSI='LOR PEYNİRİ' WHERE STKKOD='6'"),
                 QStringLiteral("UPDATE STKKART SET STKCINSI='BEYAZ' WHERE STKKOD='1'"),
                 QStringLiteral("UPDATE STKKART SET STKOZKOD2='SUT' WHERE STKKOD='2'"),
                 QStringLiteral("UPDATE STKKART SET STKKOD='30' WHERE STKKOD='3'"),
                 QStringLiteral("UPDATE STKKART SET STKBAKIYE=5"),
                 QStringLiteral("DELETE FROM STKKART WHERE STKKOD='4'")});
        // Text order of the codes puts "30" before "6".
        QCOMPARE(firstProductsNamed(peyn, QStringLiteral(""), 25),
                 (QStringList{QStringLiteral("30"), QStringLiteral("6")}));
        QCOMPARE(firstProductsNamed(peyn, QStringLiteral("SUT"), 25), QStringList{QStringLiteral("2")});
        // Both words must be in the name; only 30 has TAZE, and "NİR" matches the lowercase "nir"
        // of peynir.
        QCOMPARE(firstProductsNamed({QStringLiteral("taze"), QStringLiteral("NİR")}, QStringLiteral(""), 25),
                 QStringList{QStringLiteral("30")});
        QCOMPARE(nameIndex(), nameIndexFromCatalogue());
        QCOMPARE(missingSuffixes(), 0);
        // Odd names: quotes, a backslash, a letter outside the BMP.
        product(db, QStringLiteral("7"), QStringLiteral("SU \"DAMLA\" 5\\LT 😀x"));
        // The quotes are part of the word, so the quoted entry finds it.
        QCOMPARE(firstProductsNamed({QStringLiteral("\"damla\"")}, QStringLiteral(""), 25),
                 QStringList{QStringLiteral("7")});
        QCOMPARE(firstProductsNamed({QStringLiteral("5\\l")}, QStringLiteral(""), 25),
                 QStringList{QStringLiteral("7")});
        // A letter outside the BMP, two UTF-16 units long, keeps the word intact, and the x still
        // matches case-insensitively.
        QCOMPARE(firstProductsNamed({QStringLiteral("😀X")}, QStringLiteral(""), 25),
                 QStringList{QStringLiteral("7")});
        // No name holds a percent sign, and '%' is not taken as a wildcard, so nothing is found.
        QCOMPARE(firstProductsNamed({QStringLiteral("%")}, QStringLiteral(""), 25), QStringList{});
        QCOMPARE(nameIndex(), nameIndexFromCatalogue());
        QCOMPARE(missingSuffixes(), 0);
    }

    // The index and a plain LIKE agree on every route: few matches read through the
    // index, many walked in code order, several words with the rarest read first.
    void nameIndexAgreesWithLike() {
        TestDb db;
        QVERIFY(db.ok());
        // 14000 products, coded K100000 to K113999. Names cycle over seven stems (5 and 6 both
        // MAKARNA) plus the number i%97, and the department alternates between '' and SUT.
        // Example: i=13901 gives 13901%7 = 6, MAKARNA; 13901%97 = 30; since i>13900 it gets NADİR
        // and BAYAT; (13901/2)%3 = 6950%3 = 2 adds TAZE; being odd, it goes to SUT. The result is
        // "MAKARNA 30 NADİR BAYAT TAZE" in SUT. Only the last 99 products carry NADİR.
        db.exec(QStringLiteral(
            "WITH RECURSIVE n(i) AS (SELECT 0 UNION ALL SELECT i+1 FROM n WHERE i<13999) "
            "INSERT INTO STKKART (STKKOD,STKCINSI,STKOZKOD2) SELECT 'K' || (100000+i), "
            "CASE i%7 WHEN 0 THEN 'BEYAZ PEYNİR ' WHEN 1 THEN 'poğaça peynirli ' WHEN 2 THEN 'SÜT ' "
            "WHEN 3 THEN 'KIRMIZI BİBER ' WHEN 4 THEN 'ışık ' ELSE 'MAKARNA ' END || (i%97) || "
            "CASE WHEN i>13900 THEN ' NADİR' ELSE '' END || "
            "CASE WHEN (i/2)%3=0 OR i>13900 THEN ' BAYAT' ELSE '' END || "
            "CASE WHEN (i/2)%3<>0 THEN ' TAZE' ELSE '' END, CASE WHEN i%2=0 THEN '' ELSE 'SUT' END FROM n"));
        // Entries range from single letters matching thousands of names to the 99 NADİR ones and
        // to none. "taze bayat" and "bayat taze" must give the same list.
        for (const QString &text :
             {QStringLiteral("peyn"), QStringLiteral("a"), QStringLiteral("ı"), QStringLiteral("i"),
              QStringLiteral("nadir"), QStringLiteral("Nadir 9"), QStringLiteral("ır 1"),
              QStringLiteral("peyn 96"), QStringLiteral("ka 5 ar"), QStringLiteral("zzz"),
              QStringLiteral("1 2 3"), QStringLiteral("IŞ"), QStringLiteral("taze bayat"),
              QStringLiteral("bayat taze")}) {
            for (const QString &dept : {QStringLiteral(""), QStringLiteral("SUT")}) {
                // Both sides get the same word list, so only the search routes can differ.
                const QStringList words = tr::words(text);
                QCOMPARE(firstProductsNamed(words, dept, 25), namedByLike(words, dept));
            }
        }
    }

    // A database whose till tables are of version 1 gets the name index at its opening.
    void earlierDatabaseGetsTheNameIndex() {
        TestDb db;
        QVERIFY(db.ok());
        product(db, QStringLiteral("1"), QStringLiteral("BEYAZ PEYNİR"));
        // The triggers and both word tables are dropped and the version is set to 1, as in a file
        // of that version.
        db.exec({QStringLiteral("DROP TRIGGER ZADORUVO_STKKART_KELIME_INSERT"),
                 QStringLiteral("DROP TRIGGER ZADORUVO_STKKART_KELIME_DELETE"),
                 QStringLiteral("DROP TRIGGER ZADORUVO_STKKART_KELIME_UPDATE"),
                 QStringLiteral("DROP TABLE ZADORUVO_STKKELIME"),
                 QStringLiteral("DROP TABLE ZADORUVO_KELIMEPARCA"),
                 QStringLiteral("UPDATE ZADORUVO_SURUM SET SURUM=1 WHERE ADI='KASA'")});
        // Added after the triggers are gone, so only the rebuild at opening can index it.
        product(db, QStringLiteral("2"), QStringLiteral("POĞAÇA PEYNİRLİ"));
        Database::instance().close();
        openEmbeddedErp(Database::connectionName(), db.companyFile(), db.masterFile(),
                        QStringLiteral("VIRIZ_ODOZIZE8"), false);
        Database::instance().adoptConnection(Engine::SQLite, QStringLiteral("VIRIZ_ODOZIZE8"));
        QCOMPARE(firstProductsNamed({QStringLiteral("peyn")}, QStringLiteral(""), 25),
                 (QStringList{QStringLiteral("1"), QStringLiteral("2")}));
        QCOMPARE(nameIndex(), nameIndexFromCatalogue());
        QCOMPARE(missingSuffixes(), 0);
    }

    // Prepared statements are reused with new values; a half-read query neither
    // blocks a temporary table nor survives into the next run of its statement.
    void statementCache() {
        TestDb db;
        QVERIFY(db.ok());
        product(db, QStringLiteral("1"), QStringLiteral("A"));
        product(db, QStringLiteral("2"), QStringLiteral("B"));
        Database &d = Database::instance();
        const QString sql = QStringLiteral("SELECT STKCINSI FROM STKKART WHERE STKKOD>=:pK ORDER BY STKKOD");
        // This query is left on its first row, not finished, while the statements below run.
        QSqlQuery first = d.exec(sql, {{QStringLiteral("pK"), QStringLiteral("1")}});
        QVERIFY(first.next());
        QCOMPARE(first.value(0).toString(), QStringLiteral("A"));
        // A temporary table is made and dropped while that read is still open, and the open read
        // must not block it.
        d.exec(QStringLiteral("CREATE TABLE #T (A INTEGER)"));
        d.exec(QStringLiteral("DROP TABLE #T"));
        // The same statement text with a new value must start afresh: only B, with no row left
        // over from the first run.
        QSqlQuery second = d.exec(sql, {{QStringLiteral("pK"), QStringLiteral("2")}});
        QVERIFY(second.next());
        QCOMPARE(second.value(0).toString(), QStringLiteral("B"));
        QVERIFY(!second.next());
        // A failing statement throws DbError, and the connection still answers afterwards.
        QVERIFY_THROWS_EXCEPTION(DbError, d.exec(QStringLiteral("SELECT NOSUCHCOLUMN FROM STKKART")));
        QCOMPARE(d.scalar(QStringLiteral("SELECT COUNT(*) FROM STKKART")).toInt(), 2);
    }
};

ZTEST(TestTurkishSearch)
#include "tst_turkishsearch.moc"
