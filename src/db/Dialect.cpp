/*
 * Turns statements written in SQL Server's dialect into what the engine in use accepts, through
 * Dialect::render. For SQL Server only the master database's name changes. For SQLite a fixed
 * series of regular-expression replacements runs first, then the alias and TOP rewrites. Those two
 * read the text through maskLiterals, so quoted strings and bracketed names are never taken for
 * keywords or parentheses. The mask has the same length as the text, so every position found in it
 * is used directly on the real statement.
 */
#include "Dialect.h"

#include <QRegularExpression>

namespace zdb {
namespace {
// Masks string literals and bracketed names with '\x01' so that rewrites never touch
// what stands inside them; the original text is restored position by position.
QString maskLiterals(const QString &s) {
    // The quote and bracket characters themselves stay visible, and everything between them
    // becomes '\x01'. Example: 'it''s' keeps its outer quotes and masks the five characters
    // between them, the doubled quote included.
    QString m = s;
    QChar close;
    bool in = false;
    for (qsizetype i = 0; i < m.size(); ++i) {
        const QChar c = s.at(i);
        if (!in) {
            if (c == QLatin1Char('\'')) {
                in = true;
                close = QLatin1Char('\'');
            } else if (c == QLatin1Char('[')) {
                in = true;
                close = QLatin1Char(']');
            }
            continue;
        }
        if (c == close) {
            // Inside a string, '' is a quote and not the end: both characters are masked and the
            // string goes on.
            if (close == QLatin1Char('\'') && i + 1 < s.size() && s.at(i + 1) == QLatin1Char('\'')) {
                m[i] = QChar(1);
                m[++i] = QChar(1);
                continue;
            }
            in = false;
            continue;
        }
        m[i] = QChar(1);
    }
    return m;
}

// Rewrites every "SELECT TOP n" into "SELECT … LIMIT n" at the end of its own SELECT:
// the closing parenthesis of a subquery, or the end of the statement.
QString topToLimit(QString sql) {
    static const QRegularExpression top(QStringLiteral("\\bSELECT\\s+TOP\\s+(\\d+)\\s+"),
                                        QRegularExpression::CaseInsensitiveOption);
    // Handles one TOP per pass. The text is masked again each time because the insert and removal
    // below shift every later position.
    for (;;) {
        const QString masked = maskLiterals(sql);
        const auto m = top.match(masked);
        if (!m.hasMatch()) {
            return sql;
        }
        const QString n = m.captured(1);
        // Find where this SELECT ends.
        int depth = 0;
        qsizetype end = masked.size();
        for (qsizetype i = m.capturedEnd(); i < masked.size(); ++i) {
            const QChar c = masked.at(i);
            if (c == QLatin1Char('(')) {
                ++depth;
            } else if (c == QLatin1Char(')')) {
                if (depth == 0) {
                    end = i;
                    break;
                }
                --depth;
            }
        }
        // At the statement's end LIMIT goes before trailing spaces and ';', so 'SELECT TOP 1 a
        // FROM t;' becomes 'SELECT a FROM t LIMIT 1;'.
        if (end == masked.size()) {
            while (end > 0 && (masked.at(end - 1).isSpace() || masked.at(end - 1) == QLatin1Char(';'))) {
                --end;
            }
        }
        // Inserted before the removal because end lies after the TOP clause and would move
        // otherwise.
        sql.insert(end, QStringLiteral(" LIMIT ") + n);
        // Drop "TOP n " keeping "SELECT ".
        const qsizetype topStart = masked.indexOf(
            QRegularExpression(QStringLiteral("TOP"), QRegularExpression::CaseInsensitiveOption),
            m.capturedStart());
        sql.remove(topStart, m.capturedEnd() - topStart);
    }
}

// "'alias' = CASE … END" → "CASE … END AS 'alias'"
QString aliasAssignments(QString sql) {
    static const QRegularExpression assign(QStringLiteral("('[^']*')\\s*=\\s*CASE\\b"),
                                           QRegularExpression::CaseInsensitiveOption);
    static const QRegularExpression word(QStringLiteral("\\b(CASE|END)\\b"),
                                         QRegularExpression::CaseInsensitiveOption);
    qsizetype from = 0;
    for (;;) {
        const auto m = assign.match(sql, from);
        if (!m.hasMatch()) {
            return sql;
        }
        const QString masked = maskLiterals(sql);
        int depth = 0;
        qsizetype endPos = -1;
        // The match ends right after the four letters of CASE, so the walk starts on that CASE.
        // depth counts nested CASE … END pairs, and the END that brings it back to 0 closes the
        // expression.
        auto it = word.globalMatch(masked, m.capturedEnd() - 4);
        while (it.hasNext()) {
            const auto w = it.next();
            if (w.captured(1).compare(QLatin1String("CASE"), Qt::CaseInsensitive) == 0) {
                ++depth;
            } else if (--depth == 0) {
                endPos = w.capturedEnd();
                break;
            }
        }
        if (endPos < 0) {
            return sql;
        }
        const QString alias = m.captured(1);
        const QString expr = sql.mid(m.capturedEnd() - 4, endPos - (m.capturedEnd() - 4));
        const QString repl = expr + QStringLiteral(" AS ") + alias;
        sql.replace(m.capturedStart(), endPos - m.capturedStart(), repl);
        // The search goes on after the replacement, so it is never matched again. Example:
        // "'Total' = CASE WHEN a>0 THEN a ELSE 0 END" becomes "CASE WHEN a>0 THEN a ELSE 0 END AS
        // 'Total'".
        from = m.capturedStart() + repl.size();
    }
}

// Doubles the closing character inside the name: a]b becomes [a]]b] for SQL Server, and a"b
// becomes "a""b" for SQLite.
QString quoteIdent(const QString &name, Engine e) {
    if (e == Engine::MSSQL) {
        QString n = name;
        return QLatin1Char('[') + n.replace(QLatin1Char(']'), QStringLiteral("]]")) + QLatin1Char(']');
    }
    QString n = name;
    return QLatin1Char('"') + n.replace(QLatin1Char('"'), QStringLiteral("\"\"")) + QLatin1Char('"');
}
} // namespace

QString Dialect::render(const QString &sql) const {
    static const QRegularExpression masterRef(QStringLiteral("\\bVIRIZ_ODOZIZE8\\.dbo\\."),
                                              QRegularExpression::CaseInsensitiveOption);
    QString out = sql;
    if (m_engine == Engine::MSSQL) {
        // On SQL Server the .dbo. part stays; only the database name is replaced, and only when it
        // differs.
        if (m_master.compare(QLatin1String("VIRIZ_ODOZIZE8"), Qt::CaseInsensitive) != 0) {
            out.replace(masterRef, quoteIdent(m_master, m_engine) + QStringLiteral(".dbo."));
        }
        return out;
    }
    static const QRegularExpression isnull(QStringLiteral("\\bISNULL\\s*\\("),
                                           QRegularExpression::CaseInsensitiveOption);
    static const QRegularExpression nolock(
        QStringLiteral(
            "\\bWITH\\s*\\(\\s*(NOLOCK|UPDLOCK|HOLDLOCK)(\\s*,\\s*(NOLOCK|UPDLOCK|HOLDLOCK))*\\s*\\)"),
        QRegularExpression::CaseInsensitiveOption);
    static const QRegularExpression temp(QStringLiteral("(^|[^\\w])#(\\w+)"));
    // SQLite has no dbo part, so the master reference becomes the quoted schema name followed by a
    // dot.
    out.replace(masterRef, quoteIdent(m_master, m_engine) + QLatin1Char('.'));
    out.replace(isnull, QStringLiteral("IFNULL("));
    out.replace(nolock, QString());
    // A '#' not preceded by a word character starts a temp table name; the captured character
    // before it, or the line start, is put back.
    out.replace(temp, QStringLiteral("\\1temp.\\2"));
    // SQLite reads the whole left table of a RIGHT JOIN before any condition applies;
    // the same join written as a LEFT JOIN from the other side uses the indexes.
    static const QRegularExpression rightJoin(
        QStringLiteral(
            "\\bFROM\\s+(\\w+)\\s+AS\\s+(\\w+)\\s+RIGHT\\s+JOIN\\s+(\\w+)\\s+AS\\s+(\\w+)\\s+ON\\b"),
        QRegularExpression::CaseInsensitiveOption);
    // Only single-word tables with AS aliases are swapped; the ON condition stays as written.
    out.replace(rightJoin, QStringLiteral("FROM \\3 AS \\4 LEFT JOIN \\1 AS \\2 ON"));
    out = aliasAssignments(out);
    out = topToLimit(out);
    return out;
}
} // namespace zdb
