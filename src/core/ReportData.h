#pragma once
#include <QMap>
#include <QString>
#include <QStringList>
#include <vector>

// What a report template is filled with: named data sets whose values are already
// formatted as they are printed ("1.234,56", "12.12.2026", "EVET"). The program formats,
// the template only places.
struct ReportRow;

struct ReportSet {
    // The field names of the set, known even when it has no row, so that a template
    // naming a field the set does not have is refused before anything is printed.
    QStringList columns;
    std::vector<ReportRow> rows;
};

struct ReportRow {
    QMap<QString, QString> values;    // field -> formatted text
    QMap<QString, ReportSet> details; // data sets under this row (master -> detail bands)
};

// The top level of a report: fields outside every band (shop, period, totals) in
// `values`, and the report's data sets in `details`. `mainSet` names the data set that
// drives the report: it is the one exported to CSV, and a report whose main set is empty
// prints nothing.
struct ReportData {
    ReportRow root;
    QString mainSet;
};
