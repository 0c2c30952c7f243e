#pragma once
#include <QString>
#include <QStringList>
#include <QTemporaryDir>

// A throw-away ERP database for one test: the project's schema in a temporary folder,
// opened as the program's connection, plus the rows the test seeds itself.
class TestDb {
public:
    explicit TestDb(bool demoData = false);
    ~TestDb();
    bool ok() const { return m_ok; }
    QString dir() const { return m_dir.path(); }
    QString companyFile() const;
    QString masterFile() const;
    // Runs statements in the SQL Server dialect through the program's connection.
    void exec(const QString &sql) const;
    void exec(const QStringList &sqls) const;

private:
    QTemporaryDir m_dir;
    bool m_ok = false;
};
