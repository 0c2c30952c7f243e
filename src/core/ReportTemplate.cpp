/*
 * Reads a report template with tags {{name}}, {{#set}}…{{/set}} and {{^set}}…{{/set}}, and turns
 * it into a tree of Nodes. fromText builds that tree in one pass, using a stack of open bands.
 * check builds a Shape from the data and has a Checker walk the tree against it, so that unknown
 * names are refused before any output is made. render runs check first. It then has a Renderer
 * walk the tree over a stack of row levels, HTML-escaping field values, and it gives up once the
 * output passes the limit, which is shared by the whole process.
 */
#include "ReportTemplate.h"

#include <QFile>
#include <QLocale>
#include <QRegularExpression>
#include <QSet>
#include <QStringDecoder>

namespace zcore {
namespace {
// One value for the whole process: setOutputLimit changes it for every template rendered
// afterwards.
qsizetype g_outputLimit = ReportTemplate::kDefaultOutputLimit;
} // namespace

qsizetype ReportTemplate::outputLimit() {
    return g_outputLimit;
}
void ReportTemplate::setOutputLimit(qsizetype chars) {
    // A zero or negative value brings back the default; it never sets a limit of nothing.
    g_outputLimit = chars > 0 ? chars : kDefaultOutputLimit;
}

// Text is a literal run of the template; Field is {{name}}; Band is {{#name}}, printed once for
// each row; Empty is {{^name}}, printed when the set has no rows. line is the line of the tag,
// used in error messages.
struct ReportTemplate::Node {
    enum Kind { Text, Field, Band, Empty };
    Kind kind = Text;
    QString text; // the text, or the field / data set name
    int line = 0;
    std::vector<Node> children;
};

namespace {
using Node = ReportTemplate::Node;

QString located(const QString &fileName, int line, const QString &what) {
    return QStringLiteral("%1, satır %2: %3").arg(fileName).arg(line).arg(what);
}

// Only letters, digits and "_" are allowed, so "{{}}", "{{a b}}" and "{{a-b}}" are all refused.
bool validName(const QString &name) {
    if (name.isEmpty()) {
        return false;
    }
    for (const QChar c : name) {
        if (!c.isLetterOrNumber() && c != QLatin1Char('_')) {
            return false;
        }
    }
    return true;
}

// What names a data set offers: its columns, and the detail sets its rows hold. A set
// without rows cannot say which detail sets it would have, so names under it are taken
// on trust (nothing of them is printed anyway).
struct Shape {
    QSet<QString> fields;
    std::map<QString, Shape> sets;
    bool anySet = false;   // detail sets unknown
    bool anyField = false; // nothing known at all (a set under an unknown one)
};

// Declared ahead because addSet and addRow call each other.
void addRow(Shape &shape, const ReportRow &row);

// Every row of a set is merged into one shape, so a field or detail set that appears in any row is
// known to the band.
void addSet(Shape &shape, const ReportSet &set) {
    for (const QString &c : set.columns) {
        shape.fields.insert(c);
    }
    for (const ReportRow &row : set.rows) {
        addRow(shape, row);
    }
}

void addRow(Shape &shape, const ReportRow &row) {
    for (auto it = row.values.cbegin(); it != row.values.cend(); ++it) {
        shape.fields.insert(it.key());
    }
    for (auto it = row.details.cbegin(); it != row.details.cend(); ++it) {
        // The first time a detail name appears, it gets a new Shape; rows that follow merge into
        // the same entry.
        auto [pos, inserted] = shape.sets.try_emplace(it.key());
        Shape &sub = pos->second;
        // Traced: a first instance with no rows leaves anySet true; a later instance with rows
        // turns it false; after that wasOpen is false, so it stays false.
        const bool wasOpen = inserted || sub.anySet;
        addSet(sub, it.value());
        // Detail sets are unknown only while every instance seen so far was empty.
        sub.anySet = wasOpen && it.value().rows.empty();
    }
}

// The root's values become the top-level fields, and its details become the data sets.
Shape shapeOf(const ReportRow &root) {
    Shape s;
    addRow(s, root);
    return s;
}

// scopes holds the shapes from the root out to the innermost open band. The first error stops the
// walk and records its message and line.
struct Checker {
    const QString &fileName;
    std::vector<const Shape *> scopes;
    QString error;
    int line = 0;

    bool fail(int at, const QString &what) {
        error = located(fileName, at, what);
        line = at;
        return false;
    }

    // Looks through every level, just as Renderer::field falls back to outer rows. A level whose
    // anyField is set accepts any name.
    bool knowsField(const QString &name) const {
        for (const Shape *s : scopes) {
            if (s->anyField || s->fields.contains(name)) {
                return true;
            }
        }
        return false;
    }

    // The shape of a band's data set; nullptr when no level knows the name.
    const Shape *setShape(const QString &name) const {
        // With both flags set, every field and every set below it is accepted.
        static const Shape unknown{{}, {}, true, true};
        bool open = false;
        for (auto it = scopes.rbegin(); it != scopes.rend(); ++it) {
            const auto found = (*it)->sets.find(name);
            if (found != (*it)->sets.end()) {
                return &found->second;
            }
            open = open || (*it)->anySet || (*it)->anyField;
        }
        // When the name is found at no level, it still passes if any level could hold sets that
        // are not known.
        return open ? &unknown : nullptr;
    }

    bool walk(const std::vector<Node> &nodes) {
        for (const Node &n : nodes) {
            switch (n.kind) {
            case Node::Text:
                break;
            case Node::Field:
                if (!knowsField(n.text)) {
                    return fail(n.line, QStringLiteral("Bilinmeyen alan: {{%1}}").arg(n.text));
                }
                break;
            case Node::Band:
            // Both kinds must name a known set; only a Band makes that set's fields visible to its
            // children.
            case Node::Empty: {
                const Shape *s = setShape(n.text);
                if (!s) {
                    return fail(n.line, QStringLiteral("Bilinmeyen veri kümesi: %1").arg(n.text));
                }
                // An empty band is printed where no row exists: it sees the outer fields only.
                if (n.kind == Node::Band) {
                    scopes.push_back(s);
                }
                // The children of an Empty band are also checked, against the outer scopes.
                const bool ok = walk(n.children);
                if (n.kind == Node::Band) {
                    scopes.pop_back();
                }
                if (!ok) {
                    return false;
                }
                break;
            }
            }
        }
        return true;
    }
};

// columns is nullptr at the root, so an outer lookup is never cut short there.
struct Level {
    const ReportRow *row;
    const QStringList *columns; // nullptr at the top
};

struct Renderer {
    std::vector<Level> levels;
    QString out;
    qsizetype limit = 0;
    bool overflow = false;
    QString markSet;                        // the band whose rows are marked
    std::vector<qsizetype> *marks = nullptr; // where they begin, then where the band ends

    // A piece that would pass the limit is dropped whole and overflow is set; walk stops at the
    // next node, and render throws away the output.
    void put(const QString &text) {
        if (out.size() + text.size() > limit) {
            overflow = true;
            return;
        }
        out += text;
    }

    // Searches from the innermost row outward; a name found nowhere prints as empty text.
    QString field(const QString &name) const {
        for (auto it = levels.rbegin(); it != levels.rend(); ++it) {
            const auto v = it->row->values.constFind(name);
            if (v != it->row->values.cend()) {
                return v.value();
            }
            // The column belongs to this band even when the row left it out: an outer
            // field of the same name must not show through.
            if (it->columns && it->columns->contains(name)) {
                return {};
            }
        }
        return {};
    }

    // Detail sets are also looked up from the inside outward, so a band can name a set held by an
    // enclosing row.
    const ReportSet *set(const QString &name) const {
        for (auto it = levels.rbegin(); it != levels.rend(); ++it) {
            const auto s = it->row->details.constFind(name);
            if (s != it->row->details.cend()) {
                return &s.value();
            }
        }
        return nullptr;
    }

    void walk(const std::vector<Node> &nodes) {
        for (const Node &n : nodes) {
            if (overflow) {
                return;
            }
            switch (n.kind) {
            case Node::Text:
                put(n.text);
                break;
            case Node::Field:
                // Only data is escaped; Text is copied as it stands, so markup lives in the
                // template.
                put(field(n.text).toHtmlEscaped());
                break;
            case Node::Band:
                if (const ReportSet *s = set(n.text)) {
                    // Rows are marked only on the first call (marks is still empty), only for a
                    // band directly under the root, and only for markSet. Traced: three rows give
                    // four offsets, the three starts and then the end.
                    const bool mark = marks && marks->empty() && levels.size() == 1 && n.text == markSet;
                    for (const ReportRow &row : s->rows) {
                        if (overflow) {
                            break;
                        }
                        if (mark) {
                            marks->push_back(out.size());
                        }
                        // The row is pushed for its children's lookups and popped afterwards, so
                        // the lookups that follow go back to the outer rows.
                        levels.push_back({&row, &s->columns});
                        walk(n.children);
                        levels.pop_back();
                    }
                    if (mark) {
                        marks->push_back(out.size());
                    }
                }
                break;
            case Node::Empty: {
                const ReportSet *s = set(n.text);
                // Printed when no level holds the set or the set has no rows; the children see
                // only the levels already open.
                if (!s || s->rows.empty()) {
                    walk(n.children);
                }
                break;
            }
            }
        }
    }
};
} // namespace

ReportTemplate ReportTemplate::fromText(const QString &text, const QString &fileName) {
    ReportTemplate t;
    t.m_fileName = fileName;
    t.m_text = text;
    // Returns the template so that a parse error can end fromText with "return fail(...)"; m_nodes
    // is left unset.
    auto fail = [&](int line, const QString &what) {
        t.m_error = located(fileName, line, what);
        t.m_errorLine = line;
        return t;
    };

    struct Open {
        Node node;
        int line;
    };
    std::vector<Open> stack;
    std::vector<Node> top;
    // New nodes go into the children of the innermost open band, or into the top list when none is
    // open.
    auto current = [&]() -> std::vector<Node> & { return stack.empty() ? top : stack.back().node.children; };

    int line = 1;
    qsizetype pos = 0;
    const qsizetype n = text.size();
    // Counts the line breaks of text[from, to) into line.
    auto advance = [&](qsizetype from, qsizetype to) {
        for (qsizetype i = from; i < to; ++i) {
            if (text.at(i) == QLatin1Char('\n')) {
                ++line;
            }
        }
    };
    while (pos < n) {
        const qsizetype open = text.indexOf(QLatin1String("{{"), pos);
        const qsizetype textEnd = open < 0 ? n : open;
        if (textEnd > pos) {
            current().push_back({Node::Text, text.mid(pos, textEnd - pos), line, {}});
            advance(pos, textEnd);
        }
        if (open < 0) {
            break;
        }
        // Taken before advancing past the tag, so that a message points at the line holding "{{".
        const int tagLine = line;
        const qsizetype close = text.indexOf(QLatin1String("}}"), open + 2);
        const qsizetype nextOpen = text.indexOf(QLatin1String("{{"), open + 2);
        // A "{{" that comes before the next "}}" means this tag was never closed: with "{{a {{b}}"
        // the error is reported on the line of the first tag.
        if (close < 0 || (nextOpen >= 0 && nextOpen < close)) {
            return fail(tagLine, QStringLiteral("Etiket kapatılmamış: “{{” “}}” ile bitmeli."));
        }
        const QString raw = text.mid(open + 2, close - open - 2);
        advance(open, close + 2);
        pos = close + 2;

        const QString tag = raw.trimmed();
        // An empty tag has a null sigil; its name "" is then refused by validName.
        const QChar sigil = tag.isEmpty() ? QChar() : tag.at(0);
        const bool section =
            sigil == QLatin1Char('#') || sigil == QLatin1Char('^') || sigil == QLatin1Char('/');
        // "{{# satirlar }}" names "satirlar", and "{{ ad }}" is the field "ad".
        const QString name = section ? tag.mid(1).trimmed() : tag;
        if (!validName(name)) {
            return fail(tagLine, QStringLiteral("Geçersiz etiket: {{%1}}").arg(raw));
        }
        if (!section) {
            current().push_back({Node::Field, name, tagLine, {}});
        } else if (sigil == QLatin1Char('/')) {
            if (stack.empty()) {
                return fail(tagLine, QStringLiteral("{{/%1}} için açılmış bir bant yok.").arg(name));
            }
            // A close must match the innermost open band. If the name was opened further out, the
            // bands cross, and the message points at the innermost band and its line.
            const Node &innermost = stack.back().node;
            if (innermost.text != name) {
                const bool crossed = std::any_of(stack.begin(), stack.end(),
                                                 [&](const Open &o) { return o.node.text == name; });
                if (!crossed) {
                    return fail(tagLine, QStringLiteral("{{/%1}} için açılmış bir bant yok.").arg(name));
                }
                return fail(tagLine,
                            QStringLiteral("{{/%1}} yanlış yerde: önce %2. satırdaki {{%3%4}} bandı "
                                           "kapatılmalı.")
                                .arg(name)
                                .arg(stack.back().line)
                                .arg(innermost.kind == Node::Band ? QStringLiteral("#") : QStringLiteral("^"),
                                     innermost.text));
            }
            // Moved out before the pop, then appended to the parent, which is now the current
            // list.
            Node done = std::move(stack.back().node);
            stack.pop_back();
            current().push_back(std::move(done));
        } else {
            // A band inside a band of the same data set repeats the whole set for each of
            // its own rows, level after level: a few levels of a long receipt are
            // billions of characters, and the till would stop printing it.
            if (sigil == QLatin1Char('#')) {
                // Only a Band inside a Band of the same name is refused; a {{^x}} inside {{#x}},
                // or the other way round, is accepted.
                const auto outer = std::find_if(stack.begin(), stack.end(), [&](const Open &o) {
                    return o.node.kind == Node::Band && o.node.text == name;
                });
                if (outer != stack.end()) {
                    return fail(tagLine,
                                QStringLiteral("{{#%1}} bandı, %2. satırda açılan aynı {{#%1}} bandının "
                                               "içinde: bir veri kümesi kendi bandının içinde yeniden "
                                               "kullanılamaz.")
                                    .arg(name)
                                    .arg(outer->line));
                }
            }
            stack.push_back(
                {{sigil == QLatin1Char('#') ? Node::Band : Node::Empty, name, tagLine, {}}, tagLine});
        }
    }
    // Only the innermost band left unclosed is reported.
    if (!stack.empty()) {
        const Open &o = stack.back();
        return fail(o.line, QStringLiteral("{{%1%2}} bandı kapatılmamış: {{/%2}} eksik.")
                                .arg(o.node.kind == Node::Band ? QStringLiteral("#") : QStringLiteral("^"),
                                     o.node.text));
    }
    // Kept behind a pointer to const, so the tree is never changed after parsing.
    t.m_nodes = std::make_shared<const std::vector<Node>>(std::move(top));
    return t;
}

// Missing, unopenable and non-UTF-8 files each get their own message and never reach the parser.
ReportTemplate ReportTemplate::fromFile(const QString &path) {
    ReportTemplate t;
    t.m_fileName = path;
    QFile f(path);
    if (!f.exists()) {
        t.m_error = QStringLiteral("Şablon dosyası bulunamadı: %1").arg(path);
        return t;
    }
    if (!f.open(QIODevice::ReadOnly)) {
        t.m_error = QStringLiteral("Şablon dosyası okunamadı: %1 (%2)").arg(path, f.errorString());
        return t;
    }
    const QByteArray bytes = f.readAll();
    // Any invalid byte sequence rejects the whole file; no characters are replaced.
    QStringDecoder utf8(QStringDecoder::Utf8);
    const QString text = utf8(bytes);
    if (utf8.hasError()) {
        t.m_error = QStringLiteral("Şablon dosyası UTF-8 değil: %1").arg(path);
        return t;
    }
    return fromText(text, path);
}

// Taken from the first <meta name="sayfa" content="…"> in the raw text, with name written before
// content and either kind of quote; when there is none or it is blank, the result is "A4".
QString ReportTemplate::page() const {
    static const QRegularExpression meta(
        QStringLiteral(R"(<meta\s+name\s*=\s*["']sayfa["']\s+content\s*=\s*["']([^"']*)["'])"),
        QRegularExpression::CaseInsensitiveOption);
    const QRegularExpressionMatch m = meta.match(m_text);
    const QString value = m.hasMatch() ? m.captured(1).trimmed() : QString();
    return value.isEmpty() ? QStringLiteral("A4") : value;
}

// An empty result means the template can print this data. Parse errors are reported first, with
// their own line; otherwise line is 0 unless the shape check failed.
QString ReportTemplate::check(const ReportRow &root, int *line) const {
    if (!isValid()) {
        if (line) {
            *line = m_errorLine;
        }
        return m_error;
    }
    const Shape shape = shapeOf(root);
    Checker c{m_fileName, {&shape}, {}, 0};
    c.walk(*m_nodes);
    if (line) {
        *line = c.line;
    }
    return c.error;
}

std::optional<QString> ReportTemplate::render(const ReportRow &root, QString *error) const {
    return render(root, error, QString(), nullptr);
}

// rowStarts is cleared first, so when the check fails it is left empty.
std::optional<QString> ReportTemplate::render(const ReportRow &root, QString *error, const QString &markSet,
                                              std::vector<qsizetype> *rowStarts) const {
    if (rowStarts) {
        rowStarts->clear();
    }
    const QString problem = check(root);
    if (!problem.isEmpty()) {
        if (error) {
            *error = problem;
        }
        return std::nullopt;
    }
    Renderer r;
    r.limit = outputLimit();
    // Twice the template's size is reserved, but never more than the limit.
    r.out.reserve(std::min<qsizetype>(m_text.size() * 2, r.limit));
    r.levels.push_back({&root, nullptr});
    r.markSet = markSet;
    r.marks = rowStarts;
    r.walk(*m_nodes);
    // An overflowing report returns nothing at all, not even part of it; the message shows the
    // limit grouped in the Turkish way.
    if (r.overflow) {
        if (error) {
            *error =
                QStringLiteral("%1: rapor çıktısı çok büyük (%2 karakterden fazla); yazdırılmadı. Şablonun "
                               "bantlarını ve raporun tarih aralığını kontrol edin.")
                    .arg(m_fileName, QLocale(QLocale::Turkish, QLocale::Turkey).toString(r.limit));
        }
        return std::nullopt;
    }
    return r.out;
}
} // namespace zcore
