#pragma once
#include "ReportData.h"

#include <QString>
#include <memory>
#include <optional>
#include <vector>

namespace zcore {
// A report template: HTML with Mustache-style tags, filled from a ReportData.
//
//   {{Field}}              the field's formatted text, HTML-escaped
//   {{#Set}} … {{/Set}}    band repeated for every row of the data set Set; inside it the
//                          row's own fields, its detail sets and every outer field are seen
//                          (the innermost band wins when two levels have the same name)
//   {{^Set}} … {{/Set}}    printed once when Set has no row
//
// A template is refused, never printed half-empty: a tag left open, a band closed out of
// order, a band inside a band of the same data set, a field or a data set the data does
// not have. A filled template longer than outputLimit() characters is refused too. The message is Turkish and
// names the file and the line ("FRF/SatisFis.html, satır 12: …").
//
// Usage:
//   auto t = ReportTemplate::fromFile(path);        // or fromText(text, fileName)
//   QString error;
//   std::optional<QString> html = t.render(data, &error);
//   if (!html) show(error);
class ReportTemplate {
public:
    // Parses text; fileName only names the file in messages. A template that does not
    // parse keeps its error (isValid() false) and renders nothing.
    static ReportTemplate fromText(const QString &text, const QString &fileName);
    // Reads a UTF-8 file; a missing or unreadable file is an error naming its path.
    static ReportTemplate fromFile(const QString &path);

    bool isValid() const { return m_error.isEmpty(); }
    // Turkish message naming the file and, when there is one, the line.
    QString error() const { return m_error; }
    // Line of the parse error (1-based), 0 when none or not about a line.
    int errorLine() const { return m_errorLine; }
    QString fileName() const { return m_fileName; }
    QString text() const { return m_text; }

    // Page the template asks for, from <meta name="sayfa" content="…"> in its text:
    // "A4" (the default when absent) or a roll width such as "80mm".
    QString page() const;

    // Checks every field and band name against the data's shape (the sets' columns and
    // the detail sets their rows hold). Empty string when the template fits; else the
    // message, and *line (when given) the line of the offending tag.
    QString check(const ReportRow &root, int *line = nullptr) const;
    QString check(const ReportData &data, int *line = nullptr) const { return check(data.root, line); }

    // The filled HTML, or nothing with *error set when the template is broken or does
    // not fit the data.
    std::optional<QString> render(const ReportRow &root, QString *error = nullptr) const;
    std::optional<QString> render(const ReportData &data, QString *error = nullptr) const {
        return render(data.root, error);
    }
    // The same, and in *rowStarts where each row of the first top-level band of markSet
    // begins in the HTML, then where that band ends (empty when the template has no such
    // band): the report's output can then be laid out a few rows at a time.
    std::optional<QString> render(const ReportRow &root, QString *error, const QString &markSet,
                                  std::vector<qsizetype> *rowStarts) const;

    // The most characters one filled template may give. A month's sales report is a few
    // million; beyond the limit the text engine would stop the till for minutes.
    static constexpr qsizetype kDefaultOutputLimit = qsizetype(64) * 1024 * 1024;
    static qsizetype outputLimit();
    // 0 or less restores the default (tests lower it).
    static void setOutputLimit(qsizetype chars);

    struct Node;

private:
    QString m_fileName;
    QString m_text;
    QString m_error;
    int m_errorLine = 0;
    std::shared_ptr<const std::vector<Node>> m_nodes;
};
} // namespace zcore
