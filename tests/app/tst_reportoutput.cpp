#include "ReportPreview.h"
#include "TemplateDesigner.h"
#include "fakemessages.h"
#include "guitest.h"

#include "ztest.h"

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPrintPreviewWidget>
#include <QPrinterInfo>
#include <QProcess>
#include <QPushButton>
#include <QTemporaryDir>
#include <QPointer>
#include <QTimer>
#include <QToolButton>

namespace {

QString pdfText(const QString &pdf, const QStringList &extra = {}) {
    QProcess p;
    p.start(QStringLiteral("pdftotext"),
            extra + QStringList{QStringLiteral("-layout"), pdf, QStringLiteral("-")});
    if (!p.waitForFinished(30000)) {
        return QStringLiteral("<pdftotext did not finish>");
    }
    return QString::fromUtf8(p.readAllStandardOutput());
}

void writeFile(const QString &path, const QByteArray &bytes) {
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile f(path);
    QVERIFY(f.open(QIODevice::WriteOnly));
    f.write(bytes);
}

QByteArray readFile(const QString &path) {
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("<missing>");
}

// Sixty sales over an A4 report: more than one page.
ReportData salesData(int count = 60) {
    ReportData d;
    d.mainSet = QStringLiteral("Satis");
    d.root.values.insert(QStringLiteral("Baslik"), QStringLiteral("Günlük Satışlar"));
    ReportSet s;
    s.columns = {QStringLiteral("No"), QStringLiteral("Aciklama"), QStringLiteral("Tutar")};
    for (int i = 1; i <= count; ++i) {
        ReportRow r;
        r.values.insert(QStringLiteral("No"), QString::number(i));
        r.values.insert(QStringLiteral("Aciklama"),
                        i == 2 ? QStringLiteral("Su; \"1L\"") : QStringLiteral("Çay"));
        r.values.insert(QStringLiteral("Tutar"), QStringLiteral("%1,50").arg(i));
        s.rows.push_back(r);
    }
    d.root.details.insert(d.mainSet, s);
    return d;
}

// Receipts with their lines, as the month's sales report: receipt n has (n * 7) % 13 lines,
// and receipt 700 has 150 (more than a page).
ReportData receiptsData(int count) {
    ReportData d;
    d.mainSet = QStringLiteral("Fis");
    ReportSet fis{{QStringLiteral("No")}, {}};
    for (int n = 1; n <= count; ++n) {
        ReportRow r;
        r.values.insert(QStringLiteral("No"), QString::number(n));
        ReportSet lines{{QStringLiteral("Ad")}, {}};
        const int k = n == 700 ? 150 : (n * 7) % 13;
        for (int l = 1; l <= k; ++l) {
            ReportRow line;
            line.values.insert(QStringLiteral("Ad"), QStringLiteral("K%1x%2").arg(n).arg(l));
            lines.rows.push_back(line);
        }
        r.details.insert(QStringLiteral("Kalem"), lines);
        fis.rows.push_back(r);
    }
    d.root.details.insert(d.mainSet, fis);
    return d;
}

const char *kReceiptsTemplate = "<html><body style=\"font-size: 8pt;\"><h2>Aylık</h2>\n"
                                "{{#Fis}}<p style=\"margin-top: 4px;\"><b>Fiş F{{No}}F</b></p>\n"
                                "{{#Kalem}}<p style=\"margin: 0px;\">{{Ad}}</p>\n{{/Kalem}}{{/Fis}}"
                                "<p>Son satır</p></body></html>";

const char *kSalesTemplate = "<h2>{{Baslik}}</h2>\n"
                             "{{#Satis}}<p>Fiş {{No}} {{Aciklama}} {{Tutar}}</p>\n{{/Satis}}"
                             "{{^Satis}}<p>Satış yok</p>{{/Satis}}\n";
} // namespace

class TestReportOutput : public QObject {
    Q_OBJECT
    QTemporaryDir m_dir;
    QString m_oldCwd;
    FakeMessages m_msgs;
    QStringList m_chosen; // paths the file chooser answers, in turn

private slots:
    void init() {
        m_oldCwd = QDir::currentPath();
        QDir::setCurrent(m_dir.path());
        QDir(QStringLiteral("FRF")).removeRecursively();
        setMessages(&m_msgs);
        m_msgs.clear();
        reports::setSavePathChooser([this](QWidget *, const QString &, const QString &, const QString &) {
            return m_chosen.isEmpty() ? QString() : m_chosen.takeFirst();
        });
    }
    void cleanup() {
        for (QWidget *w : QApplication::topLevelWidgets()) {
            if (qobject_cast<ReportPreview *>(w) || qobject_cast<TemplateDesigner *>(w)) {
                delete w;
            }
        }
        reports::setSavePathChooser(nullptr);
        setMessages(nullptr);
        QDir::setCurrent(m_oldCwd);
    }

    // The preview shows the pages and writes PDF and CSV from its own buttons.
    void previewExportsPdfAndCsv() {
        writeFile(QStringLiteral("FRF/Satis.html"), kSalesTemplate);
        ReportPreview *w = ReportPreview::open(nullptr, QStringLiteral("Günlük Satışlar"),
                                               QStringLiteral("Satis"), salesData());
        QVERIFY(w);
        QVERIFY(QTest::qWaitForWindowExposed(w));
        QCOMPARE(w->windowTitle(), QStringLiteral("Günlük Satışlar"));
        QTRY_VERIFY(w->pageCount() >= 2);
        QVERIFY(!w->isModal());

        const QString pdf = m_dir.filePath(QStringLiteral("out/rapor.pdf"));
        QDir().mkpath(m_dir.filePath(QStringLiteral("out")));
        m_chosen = {pdf};
        click(w->findChild<QWidget *>(QStringLiteral("PdfKaydetDugme")));
        QTRY_VERIFY(!w->busy()); // written by a worker thread
        const QString text = pdfText(pdf);
        QVERIFY2(text.contains(QStringLiteral("Günlük Satışlar")) &&
                     text.contains(QStringLiteral("Fiş 60 Çay 60,50")),
                 qPrintable(text));
        QVERIFY(text.contains(QLatin1Char('\f'))); // more than one page

        const QString csv = m_dir.filePath(QStringLiteral("out/rapor")); // suffix added
        m_chosen = {csv};
        click(w->findChild<QWidget *>(QStringLiteral("CsvKaydetDugme")));
        const QByteArray bytes = readFile(csv + QStringLiteral(".csv"));
        QVERIFY2(bytes.startsWith("\xEF\xBB\xBFNo;Aciklama;Tutar\r\n1;\xC3\x87"
                                  "ay;1,50\r\n2;\"Su; \"\"1L\"\"\";2,50\r\n"),
                 bytes.left(80).constData());
        QCOMPARE(bytes.count("\r\n"), 61);
        QVERIFY(m_msgs.errors.isEmpty());

        // Cancelled file choice: nothing written, nothing said.
        m_chosen.clear();
        click(w->findChild<QWidget *>(QStringLiteral("CsvKaydetDugme")));
        QVERIFY(m_msgs.errors.isEmpty());

        // Zoom changes the scale of the pages.
        const qreal before = w->pages()->zoomFactor();
        click(w->findChild<QWidget *>(QStringLiteral("YakinlastirDugme")));
        QVERIFY(w->pages()->zoomFactor() > before);
    }

    // A long report shows its first pages at once; the rest follows, and an export made
    // before that still holds every row.
    // A report filled only the fields its template prints: the CSV names those columns
    // and gives their values, not a header of every column with most fields empty. A
    // report without rows names all its columns.
    void csvExportsWhatItsHeaderSays() {
        QTemporaryDir dir;
        ReportData d;
        d.mainSet = QStringLiteral("frSatisRap");
        ReportSet set;
        set.columns = {QStringLiteral("FATFISREFNO"), QStringLiteral("FATFISTAR"), QStringLiteral("FATFISSAAT"),
                       QStringLiteral("FATFISGENTOPLAM")};
        for (const char *no : {"77", "78"}) {
            ReportRow r;
            r.values.insert(QStringLiteral("FATFISREFNO"), QString::fromLatin1(no));
            r.values.insert(QStringLiteral("FATFISGENTOPLAM"), QStringLiteral("1.226,98"));
            set.rows.push_back(r);
        }
        d.root.details.insert(d.mainSet, set);
        const QString csv = dir.filePath(QStringLiteral("satis.csv"));
        QString error;
        QVERIFY2(reports::writeCsv(d, csv, &error), qPrintable(error));
        QCOMPARE(readFile(csv), QByteArray("\xEF\xBB\xBF"
                                           "FATFISREFNO;FATFISGENTOPLAM\r\n77;1.226,98\r\n78;1.226,98\r\n"));
        d.root.details[d.mainSet].rows.clear();
        QVERIFY2(reports::writeCsv(d, csv, &error), qPrintable(error));
        QCOMPARE(readFile(csv), QByteArray("\xEF\xBB\xBF"
                                           "FATFISREFNO;FATFISTAR;FATFISSAAT;FATFISGENTOPLAM\r\n"));
    }

    void longReportShowsItsStartFirst() {
        writeFile(QStringLiteral("FRF/Satis.html"), kSalesTemplate);
        ReportPreview *w = ReportPreview::open(nullptr, QStringLiteral("Günlük Satışlar"),
                                               QStringLiteral("Satis"), salesData(400));
        QVERIFY(w);
        QVERIFY(!w->complete());
        QVERIFY(w->windowTitle().endsWith(QStringLiteral("(hazırlanıyor…)")));
        const QString pdf = m_dir.filePath(QStringLiteral("uzun.pdf"));
        m_chosen = {pdf};
        click(w->findChild<QWidget *>(QStringLiteral("PdfKaydetDugme"))); // before the rest is laid out
        QTRY_VERIFY(!w->busy());
        QVERIFY(pdfText(pdf).contains(QStringLiteral("Fiş 400 Çay 400,50")));
        QTRY_VERIFY(w->complete());
        QCOMPARE(w->windowTitle(), QStringLiteral("Günlük Satışlar"));
        QTRY_VERIFY(w->pageCount() > 8);

        // A very long one waits for the user: the till is not held up laying out a month.
        ReportPreview *month = ReportPreview::open(nullptr, QStringLiteral("Günlük Satışlar"),
                                                   QStringLiteral("Satis"), salesData(2500));
        QVERIFY(month);
        QTest::qWait(400);
        QVERIFY(!month->complete());
        QVERIFY(month->windowTitle().contains(QStringLiteral("Tümünü Göster")));
        QWidget *all = month->findChild<QWidget *>(QStringLiteral("TumunuGosterDugme"));
        QVERIFY(all && all->isVisible());
        click(all);
        QVERIFY(month->complete());
        QCOMPARE(month->windowTitle(), QStringLiteral("Günlük Satışlar"));
        QTRY_VERIFY(!all->isVisible());
        month->close();
    }

    // A long report laid out a few pages at a time: every receipt and every line comes
    // once and in order (none lost or doubled where one piece ends and the next begins),
    // a receipt longer than a page runs on, and the preview counts the pages the PDF has.
    void piecesHoldEveryRowOnce() {
        writeFile(QStringLiteral("FRF/Aylik.html"), kReceiptsTemplate);
        const ReportData data = receiptsData(1500);
        const QString pdf = m_dir.filePath(QStringLiteral("aylik.pdf"));
        QString error;
        QVERIFY2(reports::writePdf(QStringLiteral("Aylik"), data, pdf, &error), qPrintable(error));
        const QString text = pdfText(pdf, {QStringLiteral("-raw")});
        const QStringList pages = text.split(QLatin1Char('\f'), Qt::SkipEmptyParts);
        QVERIFY2(pages.first().contains(QStringLiteral("Aylık")), qPrintable(pages.first()));
        QVERIFY(pages.last().contains(QStringLiteral("Son satır")));

        QStringList expected, found;
        for (const ReportRow &r : data.root.details.value(QStringLiteral("Fis")).rows) {
            expected << QStringLiteral("F%1F").arg(r.values.value(QStringLiteral("No")));
            for (const ReportRow &l : r.details.value(QStringLiteral("Kalem")).rows) {
                expected << l.values.value(QStringLiteral("Ad"));
            }
        }
        static const QRegularExpression token(QStringLiteral(R"(F\d+F|K\d+x\d+)"));
        QHash<QString, qsizetype> pageOf;
        for (qsizetype p = 0; p < pages.size(); ++p) {
            for (const QRegularExpressionMatch &m : token.globalMatch(pages[p])) {
                found << m.captured();
                pageOf.insert(m.captured(), p);
            }
        }
        QCOMPARE(found.size(), expected.size());
        QCOMPARE(found, expected);
        QVERIFY(pageOf.value(QStringLiteral("K700x150")) > pageOf.value(QStringLiteral("F700F")));

        ReportPreview *w =
            ReportPreview::open(nullptr, QStringLiteral("Aylık"), QStringLiteral("Aylik"), data);
        QVERIFY(w);
        QTRY_VERIFY_WITH_TIMEOUT(w->complete(), 30000);
        QCOMPARE(qsizetype(w->pageCount()), pages.size());
    }

    // The export runs beside the window: its events go on (a timer fires, the pages
    // scroll) while the file is written. "Vazgeç" stops it: no file is left, an older file
    // of that name stays as it was, and the next export writes the whole report. Closing
    // the preview during an export stops it too.
    void exportCanBeCancelled() {
        writeFile(QStringLiteral("FRF/Aylik.html"), kReceiptsTemplate);
        ReportPreview *w = ReportPreview::open(nullptr, QStringLiteral("Aylık"), QStringLiteral("Aylik"),
                                               receiptsData(1800));
        QVERIFY(w);
        QVERIFY(QTest::qWaitForWindowExposed(w));
        const QString pdf = m_dir.filePath(QStringLiteral("iptal.pdf"));
        writeFile(pdf, "eski");
        QWidget *cancel = w->findChild<QWidget *>(QStringLiteral("VazgecDugme"));
        QVERIFY(cancel && !cancel->isVisible());
        m_chosen = {pdf};
        click(w->findChild<QWidget *>(QStringLiteral("PdfKaydetDugme")));
        QVERIFY(w->busy());
        QTRY_VERIFY(cancel->isVisible() &&
                    QApplication::widgetAt(cancel->mapToGlobal(cancel->rect().center())) == cancel);
        click(cancel);
        QTRY_VERIFY(!w->busy());
        QCOMPARE(readFile(pdf), QByteArray("eski"));
        QVERIFY(!QFile::exists(pdf + QStringLiteral(".part")));
        QVERIFY(m_msgs.errors.isEmpty());
        QVERIFY(!cancel->isVisible());

        int ticks = 0;
        int ticksWhileBusy = 0;
        QTimer timer;
        connect(&timer, &QTimer::timeout, w, [&] {
            ++ticks;
            ticksWhileBusy += w->busy() ? 1 : 0;
        });
        timer.start(5);
        m_chosen = {pdf};
        click(w->findChild<QWidget *>(QStringLiteral("PdfKaydetDugme")));
        QVERIFY(w->busy());
        QTRY_VERIFY_WITH_TIMEOUT(!w->busy(), 60000);
        timer.stop();
        QVERIFY2(ticksWhileBusy >= 3, qPrintable(QString::number(ticksWhileBusy)));
        QVERIFY(pdfText(pdf).contains(QStringLiteral("Son satır")));
        QVERIFY(!QFile::exists(pdf + QStringLiteral(".part")));
        QVERIFY(m_msgs.errors.isEmpty());

        // Closed while exporting: the export stops, the window goes, no file is left.
        QFile::remove(pdf);
        QPointer<ReportPreview> closing = w;
        m_chosen = {pdf};
        click(w->findChild<QWidget *>(QStringLiteral("PdfKaydetDugme")));
        QVERIFY(w->busy());
        w->close();
        QTRY_VERIFY_WITH_TIMEOUT(!closing, 30000);
        QVERIFY(!QFile::exists(pdf));
        QVERIFY(!QFile::exists(pdf + QStringLiteral(".part")));
        QVERIFY(m_msgs.errors.isEmpty());
    }

    // A template the preview cannot use is one message naming the file; no window opens.
    void previewRefusesBrokenTemplate_data() {
        QTest::addColumn<QByteArray>("content"); // empty: no file
        QTest::addColumn<QString>("message");
        QTest::newRow("missing") << QByteArray() << QStringLiteral("Şablon dosyası bulunamadı: %1");
        QTest::newRow("unclosed band") << QByteArray("<p>\n{{#Satis}}{{No}}\n")
                                       << QStringLiteral("%1, satır 2: {{#Satis}} bandı kapatılmamış");
        QTest::newRow("unknown field") << QByteArray("{{#Satis}}\n\n{{Fiyat}}{{/Satis}}")
                                       << QStringLiteral("%1, satır 3: Bilinmeyen alan: {{Fiyat}}");
    }
    void previewRefusesBrokenTemplate() {
        QFETCH(QByteArray, content);
        QFETCH(QString, message);
        const QString path = QDir::toNativeSeparators(m_dir.filePath(QStringLiteral("FRF/Satis.html")));
        if (!content.isEmpty()) {
            writeFile(path, content);
        }
        QVERIFY(!ReportPreview::open(nullptr, QStringLiteral("x"), QStringLiteral("Satis"), salesData()));
        QCOMPARE(m_msgs.errors.size(), 1);
        QVERIFY2(m_msgs.errors.first().startsWith(message.arg(path)), qPrintable(m_msgs.errors.first()));
        QString error;
        QVERIFY(!reports::writePdf(QStringLiteral("Satis"), salesData(), m_dir.filePath("x.pdf"), &error));
        QVERIFY(!QFile::exists(m_dir.filePath("x.pdf")));
        QCOMPARE(reports::printDirect(QStringLiteral("Satis"), salesData()).status,
                 reports::PrintResult::TemplateError);
    }

    // A roll template gets one page of the roll's width, as long as its content.
    void rollPageFitsContent() {
        QByteArray html =
            "<meta name=\"sayfa\" content=\"80mm\">\n{{#Satis}}<p>{{No}} {{Tutar}}</p>{{/Satis}}";
        writeFile(QStringLiteral("FRF/Fis.html"), html);
        const QString pdf = m_dir.filePath(QStringLiteral("fis.pdf"));
        QString error;
        QVERIFY2(reports::writePdf(QStringLiteral("Fis"), salesData(), pdf, &error), qPrintable(error));
        QProcess info;
        info.start(QStringLiteral("pdfinfo"), {pdf});
        QVERIFY(info.waitForFinished(30000));
        const QString out = QString::fromUtf8(info.readAllStandardOutput());
        QVERIFY2(out.contains(QRegularExpression(QStringLiteral("Pages:\\s+1\\n"))), qPrintable(out));
        const QRegularExpressionMatch size =
            QRegularExpression(QStringLiteral("Page size:\\s+([\\d.]+) x ([\\d.]+) pts")).match(out);
        QVERIFY2(size.hasMatch(), qPrintable(out));
        QCOMPARE(qRound(size.captured(1).toDouble() / 72 * 25.4), 80);
        const double lengthMm = size.captured(2).toDouble() / 72 * 25.4;
        QVERIFY2(lengthMm > 150 && lengthMm < 600, qPrintable(out)); // sixty lines, not an A4 sheet
        QVERIFY(pdfText(pdf).contains(QStringLiteral("60 60,50")));
    }

    // With no printer installed a direct print returns at once and says so.
    void directPrintWithoutPrinter() {
        if (!QPrinterInfo::defaultPrinter().isNull()) {
            QSKIP("this machine has a printer");
        }
        writeFile(QStringLiteral("FRF/Satis.html"), kSalesTemplate);
        QElapsedTimer t;
        t.start();
        const reports::PrintResult r = reports::printDirect(QStringLiteral("Satis"), salesData());
        QCOMPARE(r.status, reports::PrintResult::NoPrinter);
        QCOMPARE(r.text, QStringLiteral("Yazıcı bulunamadı: yazdırılmadı."));
        QVERIFY(t.elapsed() < 3000);
        QVERIFY(m_msgs.errors.isEmpty() && m_msgs.infos.isEmpty());
    }

    // Typing a broken tag shows the error with its line and Kaydet refuses; fixed, Kaydet
    // writes the file.
    void designerChecksWhileTyping() {
        const QByteArray original = "<h2>{{Baslik}}</h2>\n<p>Toplam</p>\n";
        writeFile(QStringLiteral("FRF/Satis.html"), original);
        TemplateDesigner *d =
            TemplateDesigner::open(nullptr, QStringLiteral("Satis"), [] { return salesData(); });
        QVERIFY(d);
        QVERIFY(QTest::qWaitForWindowExposed(d));
        auto *editor = d->findChild<QPlainTextEdit *>(QStringLiteral("SablonMetni"));
        auto *status = d->findChild<QLabel *>(QStringLiteral("SablonDurumu"));
        QCOMPARE(editor->toPlainText(), QString::fromUtf8(original));
        QVERIFY(d->problem().isEmpty());

        click(editor);
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_End, Qt::ControlModifier);
        typeText(QApplication::focusWidget(), QStringLiteral("{{#Satis}}<p>{{No}} Ürün</p>"));
        QTRY_VERIFY(status->text().contains(QStringLiteral("satır 3: {{#Satis}} bandı kapatılmamış")));
        QCOMPARE(editor->extraSelections().size(), 1);
        QCOMPARE(editor->extraSelections().first().cursor.blockNumber(), 2);

        click(d->findChild<QPushButton *>(QStringLiteral("Kaydet")));
        QCOMPARE(m_msgs.errors.size(), 1);
        QVERIFY(m_msgs.errors.first().contains(QStringLiteral("satır 3")));
        QCOMPARE(readFile(QStringLiteral("FRF/Satis.html")), original);

        click(editor); // the click on Kaydet took the focus
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_End, Qt::ControlModifier);
        typeText(QApplication::focusWidget(), QStringLiteral("{{/Satis}}"));
        QTRY_VERIFY2(!status->text().contains(QStringLiteral("satır")),
                     qPrintable(status->text() + editor->toPlainText()));
        QVERIFY(editor->extraSelections().isEmpty());
        click(d->findChild<QPushButton *>(QStringLiteral("Kaydet")));
        QCOMPARE(m_msgs.errors.size(), 1);
        QCOMPARE(QString::fromUtf8(readFile(QStringLiteral("FRF/Satis.html"))),
                 QString::fromUtf8(original) + QStringLiteral("{{#Satis}}<p>{{No}} Ürün</p>{{/Satis}}"));

        // Saved: closing asks nothing.
        click(d->findChild<QPushButton *>(QStringLiteral("Kapat")));
        QVERIFY(m_msgs.questions.isEmpty());
    }

    // A template file that exists but cannot be decoded opens no designer and stays as it is.
    void designerLeavesUnreadableFile() {
        const QByteArray cp1254 = "Fi\xfe {{Baslik}}";
        writeFile(QStringLiteral("FRF/Satis.html"), cp1254);
        QVERIFY(!TemplateDesigner::open(nullptr, QStringLiteral("Satis"), [] { return salesData(); }));
        QCOMPARE(m_msgs.errors.size(), 1);
        QVERIFY(m_msgs.errors.first().startsWith(QStringLiteral("Şablon dosyası UTF-8 değil: ")));
        QCOMPARE(readFile(QStringLiteral("FRF/Satis.html")), cp1254);
    }
};

ZTEST(TestReportOutput)
#include "tst_reportoutput.moc"
