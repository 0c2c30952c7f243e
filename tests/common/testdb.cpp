/*
 * Gives each test a database in the object's own temporary folder: the constructor closes whatever
 * the program's Database singleton had open, opens the embedded ERP files there and adopts that
 * connection, and the destructor closes it again.
 */
#include "testdb.h"
#include "Database.h"

#include <QTest>

TestDb::TestDb(bool demoData) {
    zdb::Database::instance().close();
    zdb::openEmbeddedErp(zdb::Database::connectionName(), companyFile(), masterFile(),
                         QStringLiteral("VIRIZ_ODOZIZE8"), demoData);
    zdb::Database::instance().adoptConnection(zdb::Engine::SQLite, QStringLiteral("VIRIZ_ODOZIZE8"));
    m_ok = zdb::Database::instance().isOpen();
}

TestDb::~TestDb() {
    zdb::Database::instance().close();
}

QString TestDb::companyFile() const {
    return m_dir.filePath(QStringLiteral("VODIR_EZUZ_2020.sqlite"));
}
QString TestDb::masterFile() const {
    return m_dir.filePath(QStringLiteral("VIRIZ_ODOZIZE8.sqlite"));
}

void TestDb::exec(const QString &sql) const {
    try {
        zdb::Database::instance().exec(sql);
    } catch (const zdb::DbError &e) {
        QFAIL(qPrintable(e.text() + QStringLiteral(" in: ") + sql));
    }
}

// QFAIL returns only from the one-statement exec, so the later statements still run after one of
// them fails.
void TestDb::exec(const QStringList &sqls) const {
    for (const QString &s : sqls) {
        exec(s);
    }
}
