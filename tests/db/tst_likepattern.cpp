// Typed search text in a LIKE: the one escaping helper every search uses, checked on the
// database itself, so that "%", "_" and "[" find themselves and nothing else.
#include "Database.h"
#include "LikePattern.h"
#include "testdb.h"
#include "ztest.h"

#include <QSqlQuery>
#include <memory>

using namespace zdb;

// Each slot runs its pattern on real rows in STKKART, so the escaping is checked against how
// SQLite itself treats the pattern.
class TestLikePattern : public QObject {
    Q_OBJECT

    std::unique_ptr<TestDb> m_db;

    // The escape character is "!", the same one the helpers put before special characters. The
    // names come back in database order.
    QStringList namesLike(const QString &pattern) {
        QSqlQuery q = Database::instance().exec(
            QStringLiteral(
                "SELECT STKCINSI FROM STKKART WHERE STKCINSI LIKE :pAra ESCAPE '!' ORDER BY STKCINSI"),
            {{QStringLiteral("pAra"), pattern}});
        QStringList out;
        while (q.next()) {
            out << q.value(0).toString();
        }
        return out;
    }

private slots:
    void initTestCase() {
        m_db = std::make_unique<TestDb>();
        QVERIFY(m_db->ok());
        // The names come in pairs. An unescaped wildcard would also match the second name of a
        // pair. For example, "A_" would match "AXB" as well as "A_B".
        const QStringList names{"%50 İNDİRİM", "150 GR", "50% İNDİRİM", "50 İNDİRİM", "A_B", "AXB",
                                "[X] KUTU",    "X KUTU", "!ÜNLEM",      "ÜNLEM",      "A!B", "AB"};
        int n = 0;
        for (const QString &name : names) {
            // The name is written into the statement text; none of these names contains a quote.
            m_db->exec(QStringLiteral("INSERT INTO STKKART (STKKOD,STKCINSI) VALUES ('P%1','%2')")
                           .arg(++n)
                           .arg(name));
        }
    }
    void cleanupTestCase() { m_db.reset(); }

    void escaped_data() {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("escaped");
        QTest::newRow("plain") << QStringLiteral("ŞEKER") << QStringLiteral("ŞEKER");
        QTest::newRow("percent") << QStringLiteral("50%") << QStringLiteral("50!%");
        QTest::newRow("underscore") << QStringLiteral("A_B") << QStringLiteral("A!_B");
        // Only the opening bracket gets the escape character; "]" stays as it is.
        QTest::newRow("bracket") << QStringLiteral("[X]") << QStringLiteral("![X]");
        QTest::newRow("the escape character itself") << QStringLiteral("A!B") << QStringLiteral("A!!B");
        // Empty text gives an empty result, so the prefix form is a lone "%" and the contains form
        // is "%%".
        QTest::newRow("empty") << QString() << QString();
    }
    void escaped() {
        QFETCH(QString, text);
        QFETCH(QString, escaped);
        QCOMPARE(likeEscaped(text), escaped);
        // The prefix form appends "%" to the escaped text, and the contains form also puts "%" in
        // front.
        QCOMPARE(likePrefix(text), escaped + QLatin1Char('%'));
        QCOMPARE(likeContains(text), QLatin1Char('%') + escaped + QLatin1Char('%'));
    }

    void findsTheTextAsTyped_data() {
        QTest::addColumn<bool>("contains");
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QStringList>("names");
        QTest::newRow("percent, prefix") << false << QStringLiteral("50%") << QStringList{"50% İNDİRİM"};
        QTest::newRow("percent, inside")
            << true << QStringLiteral("%") << QStringList{"%50 İNDİRİM", "50% İNDİRİM"};
        QTest::newRow("underscore") << false << QStringLiteral("A_") << QStringList{"A_B"};
        QTest::newRow("bracket") << false << QStringLiteral("[X]") << QStringList{"[X] KUTU"};
        // "X]" inside must find only "[X] KUTU"; "X KUTU" has no "]".
        QTest::newRow("bracket, inside") << true << QStringLiteral("X]") << QStringList{"[X] KUTU"};
        QTest::newRow("exclamation mark") << false << QStringLiteral("!") << QStringList{"!ÜNLEM"};
        QTest::newRow("exclamation mark inside") << true << QStringLiteral("A!") << QStringList{"A!B"};
        // Plain "50" contains no special character and matches all four names that contain it.
        QTest::newRow("plain text, inside")
            << true << QStringLiteral("50")
            << QStringList{"%50 İNDİRİM", "150 GR", "50 İNDİRİM", "50% İNDİRİM"};
    }
    void findsTheTextAsTyped() {
        QFETCH(bool, contains);
        QFETCH(QString, typed);
        QFETCH(QStringList, names);
        QStringList got = namesLike(contains ? likeContains(typed) : likePrefix(typed));
        // Both lists are sorted here, so the comparison does not depend on the order the database
        // returns.
        got.sort();
        names.sort();
        QCOMPARE(got, names);
    }
};

ZTEST(TestLikePattern)
#include "tst_likepattern.moc"
