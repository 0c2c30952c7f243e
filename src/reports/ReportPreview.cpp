#include "ReportPreview.h"

#include "FileDialogs.h"
#include "Messages.h"
#include "ReportTemplate.h"
#include "TemplateFolder.h"

#include <QAbstractTextDocumentLayout>
#include <algorithm>
#include <QAction>
#include <QApplication>
#include <QDateTime>
#include <QDir>
#include <QFileInfo>
#include <QPainter>
#include <QPrintDialog>
#include <QPrintPreviewWidget>
#include <QPrinter>
#include <QPrinterInfo>
#include <QRegularExpression>
#include <QSaveFile>
#include <QStatusBar>
#include <QTextDocument>
#include <QTimer>
#include <QToolBar>
#include <QToolButton>

namespace reports {
namespace {
SavePathChooser &chooserSlot() {
    static SavePathChooser chooser;
    return chooser;
}

// Width in millimetres of a roll page ("80mm"), 0 for a sheet.
double rollWidth(const QString &page) {
    static const QRegularExpression roll(QStringLiteral(R"(^\s*(\d+(?:[.,]\d+)?)\s*mm\s*$)"),
                                         QRegularExpression::CaseInsensitiveOption);
    const QRegularExpressionMatch m = roll.match(page);
    if (!m.hasMatch()) {
        return 0;
    }
    QString n = m.captured(1);
    n.replace(QLatin1Char(','), QLatin1Char('.'));
    return n.toDouble();
}

constexpr double kRollSideMargin = 3;   // mm
constexpr double kRollEndMargin = 4;    // mm
constexpr double kSheetMargin = 12;     // mm
constexpr double kRollMinLength = 40;   // mm
constexpr double kRollMaxLength = 5000; // mm; a runaway template cannot feed a whole roll

// The document laid out for printer's resolution: a point is the same on paper and
// in the preview.
void prepare(QTextDocument &doc, const RenderedReport &report, QPrinter &printer) {
    doc.documentLayout()->setPaintDevice(&printer);
    QFont font(QStringLiteral("DejaVu Sans"));
    font.setPointSizeF(rollWidth(report.page) > 0 ? 8 : 9);
    doc.setDefaultFont(font);
    doc.setDocumentMargin(0);
    doc.setHtml(report.html);
}

bool printTo(const RenderedReport &report, QPrinter &printer) {
    QTextDocument doc;
    prepare(doc, report, printer);
    const QRectF area = printer.pageRect(QPrinter::DevicePixel);
    const QSizeF page(area.width(), area.height());
    doc.setPageSize(page);
    QPainter p;
    if (!p.begin(&printer)) {
        return false;
    }
    const int pages = doc.pageCount();
    for (int i = 0; i < pages; ++i) {
        if (i > 0) {
            printer.newPage();
        }
        p.save();
        p.translate(0, -i * page.height());
        doc.drawContents(&p, QRectF(QPointF(0, i * page.height()), page));
        p.restore();
    }
    return p.end();
}

QString csvField(const QString &v) {
    if (!v.contains(QLatin1Char(';')) && !v.contains(QLatin1Char('"')) && !v.contains(QLatin1Char('\n')) &&
        !v.contains(QLatin1Char('\r'))) {
        return v;
    }
    QString q = v;
    q.replace(QLatin1String("\""), QLatin1String("\"\""));
    return QLatin1Char('"') + q + QLatin1Char('"');
}

} // namespace

QString templatePath(const QString &templateBase) {
    return QDir::current().absoluteFilePath(
        QStringLiteral("%1/%2.html").arg(QString::fromLatin1(zcore::kTemplateFolder), templateBase));
}

std::optional<RenderedReport> render(const QString &templateBase, const ReportData &data, QString *error) {
    const zcore::ReportTemplate t =
        zcore::ReportTemplate::fromFile(QDir::toNativeSeparators(templatePath(templateBase)));
    std::optional<QString> html = t.render(data, error);
    if (!html) {
        return std::nullopt;
    }
    return RenderedReport{std::move(*html), t.page(), templateBase};
}

void setupPrinter(QPrinter &printer, const RenderedReport &report) {
    printer.setFullPage(false);
    const double width = rollWidth(report.page);
    if (width <= 0) {
        const QString page = report.page.trimmed().toUpper();
        const bool landscape = page.contains(QStringLiteral("YATAY"));
        const QPageSize size(page.startsWith(QStringLiteral("A5")) ? QPageSize::A5 : QPageSize::A4);
        printer.setPageLayout(QPageLayout(size, landscape ? QPageLayout::Landscape : QPageLayout::Portrait,
                                          QMarginsF(kSheetMargin, kSheetMargin, kSheetMargin, kSheetMargin),
                                          QPageLayout::Millimeter));
        return;
    }
    // A roll page is as long as what is on it: lay the content out at the roll's width
    // and the printer's resolution, and cut there.
    const int dpi = printer.resolution();
    QTextDocument doc;
    prepare(doc, report, printer);
    doc.setTextWidth((width - 2 * kRollSideMargin) / 25.4 * dpi);
    const double content = doc.size().height() / dpi * 25.4;
    // The slack keeps rounding from spilling the last line onto a second page.
    const double length = std::clamp(content + 2 * kRollEndMargin + 2, kRollMinLength, kRollMaxLength);
    printer.setPageLayout(QPageLayout(
        QPageSize(QSizeF(width, length), QPageSize::Millimeter, QString(), QPageSize::ExactMatch),
        QPageLayout::Portrait, QMarginsF(kRollSideMargin, kRollEndMargin, kRollSideMargin, kRollEndMargin),
        QPageLayout::Millimeter));
}

bool paint(const RenderedReport &report, QPrinter &printer) {
    return printTo(report, printer);
}

bool writePdf(const RenderedReport &report, const QString &pdfPath, QString *error) {
    QPrinter printer(QPrinter::HighResolution);
    printer.setOutputFormat(QPrinter::PdfFormat);
    printer.setOutputFileName(pdfPath);
    printer.setDocName(report.title);
    printer.setCreator(QStringLiteral("ZADORUVO"));
    setupPrinter(printer, report);
    if (!paint(report, printer)) {
        if (error) {
            *error = QStringLiteral("PDF dosyası yazılamadı: %1").arg(QDir::toNativeSeparators(pdfPath));
        }
        return false;
    }
    return true;
}

bool writePdf(const QString &templateBase, const ReportData &data, const QString &pdfPath, QString *error) {
    const std::optional<RenderedReport> report = render(templateBase, data, error);
    return report && writePdf(*report, pdfPath, error);
}

bool writeCsv(const ReportData &data, const QString &csvPath, QString *error) {
    const auto set = data.root.details.constFind(data.mainSet);
    if (set == data.root.details.cend()) {
        if (error) {
            *error = QStringLiteral("Raporda aktarılacak veri yok.");
        }
        return false;
    }
    // The columns the report filled: a report reads only the fields its template prints,
    // and a header naming a hundred columns of which eight have values helps nobody. A
    // report without rows has nothing filled and names all its columns.
    QStringList columns;
    for (const QString &c : set->columns) {
        const bool filled = std::any_of(set->rows.cbegin(), set->rows.cend(),
                                        [&c](const ReportRow &r) { return r.values.contains(c); });
        if (filled || set->rows.empty()) {
            columns << c;
        }
    }
    QString text;
    QStringList cells;
    for (const QString &c : columns) {
        cells << csvField(c);
    }
    text += cells.join(QLatin1Char(';')) + QStringLiteral("\r\n");
    for (const ReportRow &row : set->rows) {
        cells.clear();
        for (const QString &c : columns) {
            cells << csvField(row.values.value(c));
        }
        text += cells.join(QLatin1Char(';')) + QStringLiteral("\r\n");
    }
    QSaveFile f(csvPath);
    if (!f.open(QIODevice::WriteOnly)) {
        if (error) {
            *error = QStringLiteral("CSV dosyası yazılamadı: %1 (%2)")
                         .arg(QDir::toNativeSeparators(csvPath), f.errorString());
        }
        return false;
    }
    // The mark lets spreadsheet programs read the Turkish letters as UTF-8.
    f.write("\xEF\xBB\xBF");
    f.write(text.toUtf8());
    if (!f.commit()) {
        if (error) {
            *error = QStringLiteral("CSV dosyası yazılamadı: %1 (%2)")
                         .arg(QDir::toNativeSeparators(csvPath), f.errorString());
        }
        return false;
    }
    return true;
}

PrintResult printDirect(const QString &templateBase, const ReportData &data) {
    QString error;
    const std::optional<RenderedReport> report = render(templateBase, data, &error);
    if (!report) {
        return {PrintResult::TemplateError, error};
    }
    const auto main = data.root.details.constFind(data.mainSet);
    if (!data.mainSet.isEmpty() && (main == data.root.details.cend() || main->rows.empty())) {
        return {PrintResult::NothingToPrint, QStringLiteral("Yazdırılacak kayıt yok.")};
    }
    // A till without a printer queue (a demo, a test machine) can be given a folder where
    // each print becomes a PDF file instead.
    const QString pdfFolder = qEnvironmentVariable("ZADORUVO_YAZICI_PDF");
    if (!pdfFolder.isEmpty()) {
        QDir().mkpath(pdfFolder);
        const QString path = QDir(pdfFolder).absoluteFilePath(
            QStringLiteral("%1-%2.pdf")
                .arg(templateBase,
                     QDateTime::currentDateTime().toString(QStringLiteral("yyyyMMdd-HHmmss-zzz"))));
        if (!writePdf(*report, path, &error)) {
            return {PrintResult::Failed, error};
        }
        return {PrintResult::Printed,
                QStringLiteral("PDF olarak yazdırıldı: %1").arg(QDir::toNativeSeparators(path))};
    }
    const QPrinterInfo target = QPrinterInfo::defaultPrinter();
    if (target.isNull()) {
        return {PrintResult::NoPrinter, QStringLiteral("Yazıcı bulunamadı: yazdırılmadı.")};
    }
    QPrinter printer(target, QPrinter::HighResolution);
    printer.setDocName(report->title);
    if (!printer.isValid()) {
        return {PrintResult::NoPrinter,
                QStringLiteral("Yazıcı kullanılamıyor: %1").arg(target.printerName())};
    }
    setupPrinter(printer, *report);
    if (!paint(*report, printer)) {
        return {PrintResult::Failed, QStringLiteral("Yazdırılamadı: %1").arg(target.printerName())};
    }
    return {PrintResult::Printed, QStringLiteral("Yazıcıya gönderildi: %1").arg(target.printerName())};
}

void setSavePathChooser(SavePathChooser chooser) {
    chooserSlot() = std::move(chooser);
}

QString chooseSavePath(QWidget *parent, const QString &caption, const QString &suggested,
                       const QString &filter) {
    if (chooserSlot()) {
        return chooserSlot()(parent, caption, suggested, filter);
    }
    return filedialogs::getSaveFileName(parent, caption, suggested, filter);
}
} // namespace reports

namespace {
// Rows of the main data set shown before the whole report is laid out, and how long the
// window shows them before the rest is laid out.
constexpr int kFirstRows = 100;
constexpr int kRestDelayMs = 150;
// Beyond this many rows the preview stays at the first pages until the user asks for the
// whole: a month of receipts takes the text engine most of a minute and a gigabyte to lay
// out, and the till must not stop for a report nobody pages through. Print and the
// exports always take the whole report.
constexpr int kWholeOnRequestRows = 2000;
} // namespace

ReportPreview *ReportPreview::open(QWidget *parent, const QString &title, const QString &templateBase,
                                   const ReportData &data) {
    QString error;
    std::optional<reports::RenderedReport> report = reports::render(templateBase, data, &error);
    if (!report) {
        messages().error(error);
        return nullptr;
    }
    report->title = title;
    auto *w = new ReportPreview(parent, title, templateBase, data, std::move(*report));
    w->show();
    return w;
}

ReportPreview::ReportPreview(QWidget *parent, const QString &title, const QString &templateBase,
                             const ReportData &data, reports::RenderedReport report)
    : QMainWindow(parent, Qt::Window), m_templateBase(templateBase), m_data(data),
      m_report(std::move(report)), m_printer(std::make_unique<QPrinter>(QPrinter::HighResolution)) {
    setAttribute(Qt::WA_DeleteOnClose);
    setObjectName(QStringLiteral("ReportPreview"));
    setWindowTitle(title);
    resize(900, 760);
    m_printer->setDocName(title);
    // A long report shows its first pages at once and the rest a moment later: laying out
    // tens of thousands of lines takes seconds, and the user sees at once that it came.
    const auto main = m_data.root.details.constFind(m_data.mainSet);
    if (main != m_data.root.details.cend() && main->rows.size() > kFirstRows) {
        ReportData head;
        head.mainSet = m_data.mainSet;
        head.root.values = m_data.root.values;
        for (auto it = m_data.root.details.cbegin(); it != m_data.root.details.cend(); ++it) {
            if (it.key() != m_data.mainSet) {
                head.root.details.insert(it.key(), it.value());
            }
        }
        ReportSet first{main->columns, {main->rows.begin(), main->rows.begin() + kFirstRows}};
        head.root.details.insert(m_data.mainSet, std::move(first));
        if (std::optional<reports::RenderedReport> part = reports::render(templateBase, head, nullptr)) {
            m_rest = std::move(m_report);
            m_report = std::move(*part);
            m_report.title = title;
            if (main->rows.size() > kWholeOnRequestRows) {
                setWindowTitle(title +
                               QStringLiteral(" (ilk %1 kayıt; tamamı: \"Tümünü Göster\")").arg(kFirstRows));
            } else {
                setWindowTitle(title + QStringLiteral(" (hazırlanıyor…)"));
                QTimer::singleShot(kRestDelayMs, this, [this] { guarded([this] { showAllPages(); }); });
            }
        }
    }
    reports::setupPrinter(*m_printer, m_report);
    m_pages = new QPrintPreviewWidget(m_printer.get(), this);
    m_pages->setObjectName(QStringLiteral("Sayfalar"));
    connect(m_pages, &QPrintPreviewWidget::paintRequested, this,
            [this](QPrinter *printer) { reports::paint(m_report, *printer); });
    setCentralWidget(m_pages);

    QToolBar *bar = addToolBar(QStringLiteral("Önizleme"));
    bar->setObjectName(QStringLiteral("OnizlemeAraclari"));
    bar->setMovable(false);
    bar->setToolButtonStyle(Qt::ToolButtonTextOnly);
    auto add = [&](const char *name, const QString &text, const QKeySequence &key, auto slot) {
        QAction *a = bar->addAction(text);
        a->setObjectName(QString::fromLatin1(name));
        a->setShortcut(key);
        connect(a, &QAction::triggered, this, [slot] { guarded(slot); });
        bar->widgetForAction(a)->setObjectName(QString::fromLatin1(name) + QStringLiteral("Dugme"));
        return a;
    };
    add("Yakinlastir", QStringLiteral("Yakınlaştır"), QKeySequence::ZoomIn, [this] { m_pages->zoomIn(); });
    add("Uzaklastir", QStringLiteral("Uzaklaştır"), QKeySequence::ZoomOut, [this] { m_pages->zoomOut(); });
    add("SayfaGenisligi", QStringLiteral("Sayfa Genişliği"), QKeySequence(),
        [this] { m_pages->fitToWidth(); });
    add("TumSayfa", QStringLiteral("Tüm Sayfa"), QKeySequence(), [this] { m_pages->fitInView(); });
    if (m_rest) {
        QAction *all =
            add("TumunuGoster", QStringLiteral("Tümünü Göster"), QKeySequence(), [this] { showAllPages(); });
        connect(this, &ReportPreview::completed, all, [all] { all->setVisible(false); });
    }
    bar->addSeparator();
    add("Yazdir", QStringLiteral("Yazdır…"), QKeySequence::Print, [this] { printWithDialog(); });
    add("PdfKaydet", QStringLiteral("PDF Kaydet…"), QKeySequence(), [this] { savePdf(); });
    if (m_data.root.details.contains(m_data.mainSet)) {
        add("CsvKaydet", QStringLiteral("CSV Kaydet…"), QKeySequence(), [this] { saveCsv(); });
    }
    bar->addSeparator();
    add("Kapat", QStringLiteral("Kapat"), QKeySequence(Qt::Key_Escape), [this] { close(); });
    m_pages->fitToWidth();
}

ReportPreview::~ReportPreview() = default;

void ReportPreview::showAllPages() {
    if (!m_rest) {
        return;
    }
    QApplication::setOverrideCursor(Qt::WaitCursor);
    m_report = std::move(*m_rest);
    m_rest.reset();
    reports::setupPrinter(*m_printer, m_report);
    m_pages->updatePreview();
    setWindowTitle(m_report.title);
    QApplication::restoreOverrideCursor();
    emit completed();
}

int ReportPreview::pageCount() const {
    return m_pages->pageCount();
}

void ReportPreview::printWithDialog() {
    showAllPages();
    if (QPrinterInfo::availablePrinterNames().isEmpty()) {
        messages().info(QStringLiteral("Yazıcı bulunamadı. Raporu PDF olarak kaydedebilirsiniz."));
        return;
    }
    QPrinter printer(QPrinter::HighResolution);
    printer.setDocName(m_report.title);
    reports::setupPrinter(printer, m_report);
    QPrintDialog dialog(&printer, this);
    // No "print to file" entry: its file chooser is Qt's generic dialog, which reads the
    // files of the folder it shows to guess their type, and reading a database file from
    // outside SQLite drops the till's locks on it. A PDF is made with "PDF Kaydet".
    dialog.setOption(QAbstractPrintDialog::PrintToFile, false);
    if (dialog.exec() != QDialog::Accepted) {
        return;
    }
    if (!reports::paint(m_report, printer)) {
        messages().error(QStringLiteral("Yazdırılamadı: %1").arg(printer.printerName()));
        return;
    }
    statusBar()->showMessage(QStringLiteral("Yazıcıya gönderildi: %1").arg(printer.printerName()), 5000);
}

void ReportPreview::savePdf() {
    showAllPages();
    QString path =
        reports::chooseSavePath(this, QStringLiteral("PDF Kaydet"), m_templateBase + QStringLiteral(".pdf"),
                                QStringLiteral("PDF (*.pdf)"));
    if (path.isEmpty()) {
        return;
    }
    if (QFileInfo(path).suffix().isEmpty()) {
        path += QStringLiteral(".pdf");
    }
    QString error;
    if (!reports::writePdf(m_report, path, &error)) {
        messages().error(error);
        return;
    }
    statusBar()->showMessage(QStringLiteral("PDF kaydedildi: %1").arg(QDir::toNativeSeparators(path)), 5000);
}

void ReportPreview::saveCsv() {
    QString path =
        reports::chooseSavePath(this, QStringLiteral("CSV Kaydet"), m_templateBase + QStringLiteral(".csv"),
                                QStringLiteral("CSV (*.csv)"));
    if (path.isEmpty()) {
        return;
    }
    if (QFileInfo(path).suffix().isEmpty()) {
        path += QStringLiteral(".csv");
    }
    QString error;
    if (!reports::writeCsv(m_data, path, &error)) {
        messages().error(error);
        return;
    }
    statusBar()->showMessage(QStringLiteral("CSV kaydedildi: %1").arg(QDir::toNativeSeparators(path)), 5000);
}
