/*
 * Tests `ReportTemplate`, an HTML template with `{{field}}` tags, `{{#set}}…{{/set}}` bands
 * repeated per row and `{{^set}}` bands printed only when a set has no rows. The templates are
 * rendered against a tree of `ReportRow` values and nested `ReportSet` details. `sample()` builds
 * one fixed tree that every slot renders. `render` returns the HTML, or nothing plus a message
 * that names the file and the line. `check` reports the same message and gives the line through an
 * out-parameter. Further slots cover the static output limit, marks where each row of a band
 * starts, and loading from files.
 */
#include "ReportTemplate.h"

#include "ztest.h"

#include <QTemporaryDir>

using namespace zcore;

namespace {
// Builds a row holding only field values; child sets go into `details`, and the caller adds them.
ReportRow row(std::initializer_list<std::pair<QString, QString>> values) {
    ReportRow r;
    for (const auto &[k, v] : values) {
        r.values.insert(k, v);
    }
    return r;
}

// A shop header over two receipts; the first has two lines, the second none. "Iade" is
// a data set without rows, "Tutar" is a field of both levels.
ReportRow sample() {
    // The shop name holds <, > and & so that field output shows HTML escaping; the Turkish letter
    // shows that non-ASCII text passes through unchanged.
    ReportRow root = row({{"Magaza", "Bakkal <Ali> & Oğlu"}, {"Tarih", "12.12.2026"}});
    // A `ReportSet` is its column names followed by its rows; the rows are filled in once both
    // receipts are built.
    ReportSet fis{{"No", "Tutar"}, {}};
    ReportRow f1 = row({{"No", "1"}, {"Tutar", "15,00"}});
    // Kalem is a detail of each receipt row, so it is known only inside a Fis band. The quoted
    // value checks `&quot;` escaping.
    f1.details.insert("Kalem", ReportSet{{"Ad", "Tutar"},
                                         {row({{"Ad", "Ekmek"}, {"Tutar", "10,00"}}),
                                          row({{"Ad", "Su \"1L\""}})}}); // a row without its Tutar
    ReportRow f2 = row({{"No", "2"}, {"Tutar", "0,00"}});
    // The second receipt has Kalem columns but no rows; this is what the "empty band under a row"
    // case prints from.
    f2.details.insert("Kalem", ReportSet{{"Ad", "Tutar"}, {}});
    fis.rows = {f1, f2};
    root.details.insert("Fis", fis);
    // Iade has columns and no rows, so `{{#Iade}}` prints nothing, yet fields used inside it are
    // still checked against its columns.
    root.details.insert("Iade", ReportSet{{"No"}, {}});
    return root;
}
} // namespace

class TestReportTemplate : public QObject {
    Q_OBJECT
private slots:
    // The tag rules: a table of templates with the HTML they give or the error and its line.
    void rules_data() {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("html");  // expected output when the template is sound
        QTest::addColumn<QString>("error"); // expected part of the message otherwise
        // 1-based line of the reported error; rows that render cleanly use 0.
        QTest::addColumn<int>("line");

        QTest::newRow("field, escaped") << "<b>{{Magaza}}</b>"
                                        << "<b>Bakkal &lt;Ali&gt; &amp; Oğlu</b>"
                                        << "" << 0;
        QTest::newRow("blanks inside a tag") << "{{ Tarih }}"
                                             << "12.12.2026"
                                             << "" << 0;
        QTest::newRow("band over rows") << "{{#Fis}}[{{No}}]{{/Fis}}"
                                        << "[1][2]"
                                        << "" << 0;
        // Names resolve from the innermost row outward: `{{Ad}}` from the Kalem row, `{{No}}` from
        // the enclosing receipt, `{{Tarih}}` from the root.
        QTest::newRow("nested band sees outer fields")
            << "{{#Fis}}{{No}}:{{#Kalem}}{{Ad}}/{{No}}/{{Tarih}};{{/Kalem}}{{/Fis}}"
            << "1:Ekmek/1/12.12.2026;Su &quot;1L&quot;/1/12.12.2026;2:"
            << "" << 0;
        // Tutar is a Kalem column, so the inner level wins even for the row lacking a value: it
        // prints <> and not the receipt's <15,00>.
        QTest::newRow("inner field hides outer, a missing value stays empty")
            << "{{#Fis}}{{#Kalem}}<{{Tutar}}>{{/Kalem}}{{/Fis}}"
            << "<10,00><>"
            << "" << 0;
        QTest::newRow("empty band") << "{{#Iade}}x{{/Iade}}{{^Iade}}iade yok{{/Iade}}"
                                    << "iade yok"
                                    << "" << 0;
        QTest::newRow("empty band under a row sees the row")
            << "{{#Fis}}{{^Kalem}}boş {{No}}{{/Kalem}}{{/Fis}}"
            << "boş 2"
            << "" << 0;
        QTest::newRow("empty band not printed when rows exist") << "{{^Fis}}yok{{/Fis}}"
                                                                << ""
                                                                << "" << 0;
        QTest::newRow("columns of a set without rows") << "{{#Iade}}{{No}}{{/Iade}}"
                                                       << ""
                                                       << "" << 0;
        // Single braces and a lone }} are plain text; only {{ starts a tag.
        QTest::newRow("plain text and braces") << "a { b } c}}"
                                               << "a { b } c}}"
                                               << "" << 0;

        // The error points at the line where the band opens (2), not at the end of the text.
        QTest::newRow("unclosed band") << "<p>\n{{#Fis}}\n{{No}}\n"
                                       << ""
                                       << "{{#Fis}} bandı kapatılmamış" << 2;
        QTest::newRow("unclosed empty band") << "\n\n{{^Iade}}yok"
                                             << ""
                                             << "{{^Iade}} bandı kapatılmamış" << 3;
        // Closing Fis while Kalem is still open is reported against the inner band and the line it
        // opened on.
        QTest::newRow("crossed bands") << "{{#Fis}}\n{{#Kalem}}\n{{/Fis}}{{/Kalem}}"
                                       << ""
                                       << "{{/Fis}} yanlış yerde: önce 2. satırdaki {{#Kalem}}" << 3;
        QTest::newRow("close without open") << "a\n\n{{/Fis}}"
                                            << ""
                                            << "{{/Fis}} için açılmış bir bant yok" << 3;
        QTest::newRow("unknown field") << "{{#Fis}}\n{{No}}{{Yok}}{{/Fis}}"
                                       << ""
                                       << "Bilinmeyen alan: {{Yok}}" << 2;
        // Once its band has closed, a set's fields are out of scope again.
        QTest::newRow("field of the band beside") << "{{#Fis}}{{/Fis}}\n{{Ad}}"
                                                  << ""
                                                  << "Bilinmeyen alan: {{Ad}}" << 2;
        // Fields are checked against a set's columns, so a mistake is caught even inside a band
        // that prints nothing.
        QTest::newRow("field not among an empty set's columns") << "{{#Iade}}\n{{Ad}}{{/Iade}}"
                                                                << ""
                                                                << "Bilinmeyen alan: {{Ad}}" << 2;
        QTest::newRow("unknown data set") << "\n\n\n{{#Kalemler}}{{/Kalemler}}"
                                          << ""
                                          << "Bilinmeyen veri kümesi: Kalemler" << 4;
        // A detail set is found only in a row of its master set, never at the root.
        QTest::newRow("detail set outside its master") << "{{#Kalem}}{{/Kalem}}"
                                                       << ""
                                                       << "Bilinmeyen veri kümesi: Kalem" << 1;
        // Reopening a set inside its own band is refused even two levels down, and the message
        // gives the outer band's line.
        QTest::newRow("band inside a band of the same set")
            << "{{#Fis}}\n{{#Kalem}}\n{{#Fis}}{{No}}{{/Fis}}{{/Kalem}}{{/Fis}}"
            << ""
            << "{{#Fis}} bandı, 1. satırda açılan aynı {{#Fis}} bandının içinde" << 3;
        QTest::newRow("band directly inside itself") << "{{#Fis}}{{#Fis}}{{/Fis}}{{/Fis}}"
                                                     << ""
                                                     << "aynı {{#Fis}} bandının içinde" << 1;
        QTest::newRow("unclosed tag") << "a\n{{Magaza\n"
                                      << ""
                                      << "Etiket kapatılmamış" << 2;
        // A new {{ before the closing }} counts as an unclosed tag on the line where the first one
        // began.
        QTest::newRow("tag cut by another") << "{{Magaza {{Tarih}}"
                                            << ""
                                            << "Etiket kapatılmamış" << 1;
        QTest::newRow("empty tag") << "x{{}}"
                                   << ""
                                   << "Geçersiz etiket" << 1;
        // Three braces are refused rather than read as a tag plus a stray brace.
        QTest::newRow("triple braces") << "{{{Magaza}}}"
                                       << ""
                                       << "Geçersiz etiket" << 1;
    }
    void rules() {
        QFETCH(QString, text);
        QFETCH(QString, html);
        QFETCH(QString, error);
        QFETCH(int, line);
        // The name passed here prefixes every error message, as the checks below expect.
        const ReportTemplate t = ReportTemplate::fromText(text, QStringLiteral("FRF/Deneme.html"));
        QString message;
        const std::optional<QString> out = t.render(sample(), &message);
        if (error.isEmpty()) {
            QVERIFY2(out.has_value(), qPrintable(message));
            QCOMPARE(*out, html);
            // A sound template gives an empty string from `check`.
            QCOMPARE(t.check(sample()), QString());
            return;
        }
        QVERIFY(!out.has_value());
        QVERIFY2(message.startsWith(QStringLiteral("FRF/Deneme.html, satır %1: ").arg(line)),
                 qPrintable(message));
        QVERIFY2(message.contains(error), qPrintable(message));
        int at = -1;
        // `check` must give the very message `render` gave, and the same line, so templates can be
        // validated without rendering.
        QCOMPARE(t.check(sample(), &at), message);
        QCOMPARE(at, line);
    }

    // A band over its own set's empty case is harmless and stays allowed; a filled
    // template beyond the output limit is refused with the file's name, not cut short.
    void outputLimit() {
        // An empty band over the set of the band around it is allowed; Fis has rows, so it prints
        // nothing and the output is "12".
        const ReportTemplate own =
            ReportTemplate::fromText("{{#Fis}}{{^Fis}}x{{/Fis}}{{No}}{{/Fis}}", QStringLiteral("FRF/A.html"));
        QCOMPARE(own.render(sample()).value_or(QStringLiteral("?")), QStringLiteral("12"));

        const ReportTemplate t = ReportTemplate::fromText("{{#Fis}}<p>{{No}} {{Magaza}}</p>{{/Fis}}",
                                                          QStringLiteral("FRF/Uzun.html"));
        const QString whole = t.render(sample()).value_or(QString());
        QVERIFY(!whole.isEmpty());
        // The limit is static and shared by all templates: output exactly as long as the limit
        // passes, and one character less is refused.
        ReportTemplate::setOutputLimit(whole.size());
        QCOMPARE(t.render(sample()).value_or(QString()), whole);
        ReportTemplate::setOutputLimit(whole.size() - 1);
        QString error;
        const std::optional<QString> cut = t.render(sample(), &error);
        // Restored before any check can return early, so a failure here does not leave a tiny
        // limit for later tests; 0 brings back `kDefaultOutputLimit`.
        ReportTemplate::setOutputLimit(0);
        QVERIFY(!cut.has_value());
        // Size errors carry only the file name, with no line, since no single tag is at fault.
        QVERIFY2(error.startsWith(QStringLiteral("FRF/Uzun.html: rapor çıktısı çok büyük")),
                 qPrintable(error));
        QCOMPARE(ReportTemplate::outputLimit(), ReportTemplate::kDefaultOutputLimit);
    }

    // The rows of the main band are marked where they begin in the output: each piece
    // between two marks is exactly one row's band, the last mark ends the band. A band of
    // that name inside another, or a second one, is not marked; no band, no marks.
    void rowStarts_data() {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("set");
        QTest::addColumn<QStringList>("rows"); // the pieces between the marks, then what follows
        // Only the first Fis band is marked: one mark per receipt plus one at its end, so the last
        // piece runs on through the later text and the unmarked second band ("12").
        QTest::newRow("top band") << QStringLiteral("<h1>{{Magaza}}</h1>{{#Fis}}<p>{{No}}</p>{{#Kalem}}-{{Ad}}"
                                                    "{{/Kalem}}{{/Fis}}<p>son</p>{{#Fis}}{{No}}{{/Fis}}")
                                  << QStringLiteral("Fis")
                                  << QStringList{QStringLiteral("<p>1</p>-Ekmek-Su &quot;1L&quot;"),
                                                 QStringLiteral("<p>2</p>"), QStringLiteral("<p>son</p>12")};
        // A band without rows still gets its end mark, so there is one piece: everything after it.
        QTest::newRow("band without rows") << QStringLiteral("{{#Iade}}{{No}}{{/Iade}}<p>{{Magaza}}</p>")
                                           << QStringLiteral("Iade")
                                           << QStringList{QStringLiteral("<p>Bakkal &lt;Ali&gt; &amp; Oğlu</p>")};
        // Kalem appears only nested, so no marks are set and the vector ends up empty.
        QTest::newRow("only nested") << QStringLiteral("{{#Fis}}{{#Kalem}}{{Ad}}{{/Kalem}}{{/Fis}}")
                                     << QStringLiteral("Kalem") << QStringList();
    }
    void rowStarts() {
        QFETCH(QString, text);
        QFETCH(QString, set);
        QFETCH(QStringList, rows);
        const ReportTemplate t = ReportTemplate::fromText(text, QStringLiteral("x"));
        // Seeded with a value so the test shows that `render` replaces the contents instead of
        // appending to them.
        std::vector<qsizetype> starts{99};
        QString error;
        const std::optional<QString> html = t.render(sample(), &error, set, &starts);
        QVERIFY2(html, qPrintable(error));
        // Asking for marks must not change the HTML.
        QCOMPARE(html, t.render(sample()));
        QStringList pieces;
        // Written as i + 1 < size so the loop is skipped on an empty vector instead of wrapping
        // the unsigned index.
        for (size_t i = 0; i + 1 < starts.size(); ++i) {
            pieces << html->mid(starts[i], starts[i + 1] - starts[i]);
        }
        if (!starts.empty()) {
            pieces << html->mid(starts.back());
        }
        QCOMPARE(pieces, rows);
    }

    // Files: read as UTF-8; a missing or undecodable file is refused with its path.
    void files() {
        QTemporaryDir dir;
        const QString good = dir.filePath("Fis.html");
        QFile f(good);
        QVERIFY(f.open(QIODevice::WriteOnly));
        // The meta tag named "sayfa" supplies `page()`; the template without it falls back to A4.
        f.write(QStringLiteral("<meta name=\"sayfa\" content=\"80mm\">İçerik {{Magaza}}").toUtf8());
        f.close();
        const ReportTemplate t = ReportTemplate::fromFile(good);
        QVERIFY2(t.isValid(), qPrintable(t.error()));
        QCOMPARE(t.page(), QStringLiteral("80mm"));
        // Only the end is compared, because the output still starts with the meta tag.
        QVERIFY(t.render(sample())->endsWith(QStringLiteral("İçerik Bakkal &lt;Ali&gt; &amp; Oğlu")));
        QCOMPARE(ReportTemplate::fromText("<p>", "x").page(), QStringLiteral("A4"));

        // A missing file gives an invalid template whose `render` returns nothing, rather than
        // empty HTML.
        const ReportTemplate missing = ReportTemplate::fromFile(dir.filePath("Yok.html"));
        QVERIFY(!missing.isValid());
        QCOMPARE(missing.error(),
                 QStringLiteral("Şablon dosyası bulunamadı: %1").arg(dir.filePath("Yok.html")));
        QVERIFY(!missing.render(sample()).has_value());

        const QString latin = dir.filePath("Eski.html");
        QFile l(latin);
        QVERIFY(l.open(QIODevice::WriteOnly));
        l.write("Fi\xfe {{Magaza}}"); // code page 1254, not UTF-8
        l.close();
        // Bytes that are not valid UTF-8 make the load fail with the file's path, rather than
        // being decoded some other way.
        QCOMPARE(ReportTemplate::fromFile(latin).error(),
                 QStringLiteral("Şablon dosyası UTF-8 değil: %1").arg(latin));
    }
};

ZTEST(TestReportTemplate)
#include "tst_reporttemplate.moc"
