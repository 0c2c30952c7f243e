#pragma once
// The till's three reports as data: daily sales (each receipt with its lines), the
// daily account (cash, card, account sales and returns) and the department totals.
// No widget here: the report windows take the filters from their controls, call one
// function, and hand the result to the preview. Every value comes out formatted as it
// is printed ("1.234,56", "12.12.2026"); every text the user chose or typed reaches
// the database as a bound parameter.
#include "ReportData.h"

#include <QDate>
#include <QList>
#include <QSet>
#include <QString>
#include <QStringList>
#include <QTime>
#include <optional>

namespace zreports {

// Data set names the templates use.
inline constexpr const char *kSatisRap = "frSatisRap"; // receipts (main set)
inline constexpr const char *kSatisDet = "frSatisDet"; // lines under each receipt
inline constexpr const char *kHesapRap = "frHesapRap"; // the one row of sums
inline constexpr const char *kHesapOdeme = "frHesapOdeme"; // the sales by tender (ODEME, TUTAR)
inline constexpr const char *kDepRap = "frDepRap1";    // one row per department

// Days and hours of the day. An end time of 00:00 means "no time filter", whatever
// the start time says: a shop that closes after midnight has no other way to ask for
// whole days.
struct Period {
    QDate from;
    QDate to;
    QTime start = QTime(0, 0);
    QTime end = QTime(0, 0);
    bool timeFiltered() const { return end.isValid() && end != QTime(0, 0); }
};

struct SalesFilter {
    Period period;
    QString kind;        // "PERAKENDE": sales going out; "İADE": returns; else both
    QString salesperson; // code prefix ("A" also finds "AB"); empty: all
    QString group;       // stock group of the lines (FATHAROZKOD1); empty: all
    QString namePrefix;  // start of the product name of the lines; empty: all
};

struct AccountFilter {
    Period period;
    QString salesperson; // code prefix; empty: all
    QString cariKod;     // the default retail account: its sales count as cash
    QString depo;        // warehouse: every sum is limited to it
};

struct DepartmentFilter {
    Period period;
    std::optional<int> department; // VAT section number (KDVKISNO); none: all
};

// Field names a template refers to. A report fills only these in its rows (its column
// lists stay complete), so that a month of receipts does not carry a hundred formatted
// columns per line that nobody prints. Empty means every column.
using FieldSet = QSet<QString>;
FieldSet templateFields(const QString &templateText);

ReportData dailySales(const SalesFilter &f, const FieldSet &wanted = {});
// Runs through the connection's temporary table HesapBak (created when missing), as the
// ERP's own reports do; its main set always has exactly one row.
ReportData dailyAccount(const AccountFilter &f);
ReportData departmentReport(const DepartmentFilter &f);
// Removes the temporary table of the daily account, if there is one.
void dropAccountTable();

// Filter lists of the windows, in the order the database returns them.
QStringList salespeople();
QStringList stockGroups();
struct Department {
    int no = 0;
    QString name;
    QString text() const { return QString::number(no) + QLatin1Char('-') + name; }
};
QList<Department> departments();

// What the template designer previews: today's first ten receipts with their lines
// (the newest ten when there is none today), one row of zeros, one made-up department.
ReportData sampleDailySales();
ReportData sampleDailyAccount();
ReportData sampleDepartment();

// A database value as the reports print it: dates "12.12.2026" (empty for the ERP's
// "no date"), quantities and rates in their shortest form, other amounts as money,
// numbers and texts as they are.
QString formatField(const QString &column, const QVariant &value);

// Statement texts in SQL Server's dialect (golden tests).
namespace sql {
QString dailySalesReceipts(const SalesFilter &f, const QString &columns = QStringLiteral("*"));
QString dailySalesLines(const SalesFilter &f, const QString &columns = QStringLiteral("*"));
QString departmentTotals(const DepartmentFilter &f);
QStringList accountSums(const AccountFilter &f); // cash, card, account, returns; payments by tender
QString accountTableBatch();                     // SQL Server: create when missing, fill, read
} // namespace sql

} // namespace zreports
