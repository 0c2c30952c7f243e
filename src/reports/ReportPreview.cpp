#include "ReportPreview.h"

#include "ReportPages.h"

#include "FileDialogs.h"
#include "Messages.h"
#include "ReportTemplate.h"
#include "TemplateFolder.h"

#include <algorithm>
#include <variant>
#ifdef __GLIBC__
#include <malloc.h>
#endif
#include <QAction>
#include <QApplication>
#include <QCloseEvent>
#include <QElapsedTimer>
#include <QPointer>
#include <QThread>
#include <QThreadPool>
#include <atomic>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QDateTime>
#include <QDir>
#include <QFileInfo>
#include <QPdfWriter>
#include <QPrintDialog>
#include <QPrinter>
#include <QPrinterInfo>
#include <QSaveFile>
#include <QScreen>
#include <QSignalBlocker>
#include <QStatusBar>
#include <QTimer>
#include <QToolBar>
#include <QToolButton>

namespace reports {
namespace {
SavePathChooser &chooserSlot() {
    static SavePathChooser chooser;
    return chooser;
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
    std::vector<qsizetype> rowStarts;
    std::optional<QString> html = t.render(data.root, error, data.mainSet, &rowStarts);
    if (!html) {
        return std::nullopt;
    }
    return RenderedReport{std::move(*html), t.page(), templateBase, std::move(rowStarts)};
}

void setupPrinter(QPrinter &printer, const RenderedReport &report) {
    printer.setFullPage(false);
    printer.setPageLayout(ReportPages(report).pageLayout());
}

bool paint(const RenderedReport &report, QPrinter &printer) {
    ReportPages pages(report);
    printer.setFullPage(false);
    printer.setPageLayout(pages.pageLayout());
    return printPages(pages, printer);
}

bool writePdf(ReportPages &pages, const QString &title, const QString &pdfPath, QString *error,
              const std::function<bool(double)> &progress) {
    // Written beside the target and renamed when whole: a failed or stopped export
    // leaves no half file, and an older file of that name stays until the new one is done.
    const QString part = pdfPath + QStringLiteral(".part");
    bool stopped = false;
    bool ok = false;
    {
        // A PDF writer, not a printer: it may be used in a worker thread.
        QPdfWriter writer(part);
        writer.setResolution(pages.resolution());
        writer.setTitle(title);
        writer.setCreator(QStringLiteral("ZADORUVO"));
        writer.setPageLayout(pages.pageLayout());
        ok = paintPages(pages, writer, writer.resolution(), [&](double share) {
            stopped = progress && !progress(share);
            return !stopped;
        });
    }
    if (ok) {
        QFile::remove(pdfPath);
        ok = QFile::rename(part, pdfPath);
    }
    if (!ok) {
        QFile::remove(part);
        if (error && !stopped) {
            *error = QStringLiteral("PDF dosyası yazılamadı: %1").arg(QDir::toNativeSeparators(pdfPath));
        }
    }
    return ok;
}

bool writePdf(const RenderedReport &report, const QString &pdfPath, QString *error) {
    ReportPages pages(report);
    return writePdf(pages, report.title, pdfPath, error);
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

namespace {
// A direct print checked and filled on the window's thread: what is left to lay out and
// paint, and where (a PDF file in the folder of ZADORUVO_YAZICI_PDF, or the printer).
struct DirectPrint {
    RenderedReport report;
    QString pdfPath;
    std::unique_ptr<QPrinter> printer;
};

// The checks of a direct print: a result when there is nothing to lay out.
std::variant<DirectPrint, PrintResult> prepareDirect(const QString &templateBase, const ReportData &data) {
    QString error;
    std::optional<RenderedReport> report = render(templateBase, data, &error);
    if (!report) {
        return PrintResult{PrintResult::TemplateError, error};
    }
    const auto main = data.root.details.constFind(data.mainSet);
    if (!data.mainSet.isEmpty() && (main == data.root.details.cend() || main->rows.empty())) {
        return PrintResult{PrintResult::NothingToPrint, QStringLiteral("Yazdırılacak kayıt yok.")};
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
        return DirectPrint{std::move(*report), path, nullptr};
    }
    const QPrinterInfo target = QPrinterInfo::defaultPrinter();
    if (target.isNull()) {
        return PrintResult{PrintResult::NoPrinter, QStringLiteral("Yazıcı bulunamadı: yazdırılmadı.")};
    }
    auto printer = std::make_unique<QPrinter>(target, QPrinter::HighResolution);
    printer->setDocName(report->title);
    if (!printer->isValid()) {
        return PrintResult{PrintResult::NoPrinter,
                           QStringLiteral("Yazıcı kullanılamıyor: %1").arg(target.printerName())};
    }
    return DirectPrint{std::move(*report), QString(), std::move(printer)};
}

// Lays the report out once and paints it; in any thread (its documents, the PDF writer
// and the printer are used by this thread alone).
PrintResult runDirect(DirectPrint &job) {
    if (!job.printer) {
        ReportPages pages(job.report);
        QString error;
        if (!writePdf(pages, job.report.title, job.pdfPath, &error)) {
            return {PrintResult::Failed, error};
        }
        return {PrintResult::Printed,
                QStringLiteral("PDF olarak yazdırıldı: %1").arg(QDir::toNativeSeparators(job.pdfPath))};
    }
    if (!paint(job.report, *job.printer)) {
        return {PrintResult::Failed, QStringLiteral("Yazdırılamadı: %1").arg(job.printer->printerName())};
    }
    return {PrintResult::Printed, QStringLiteral("Yazıcıya gönderildi: %1").arg(job.printer->printerName())};
}

// The thread of direct prints: one print after another, in the order they were asked for
// (a receipt and its copy come out of the printer in that order).
QThreadPool &printThread() {
    static QThreadPool pool;
    static const bool once = [] {
        pool.setMaxThreadCount(1);
        pool.setObjectName(QStringLiteral("Yazdirma"));
        return true;
    }();
    Q_UNUSED(once);
    return pool;
}
} // namespace

PrintResult printDirect(const QString &templateBase, const ReportData &data) {
    std::variant<DirectPrint, PrintResult> prepared = prepareDirect(templateBase, data);
    if (PrintResult *r = std::get_if<PrintResult>(&prepared)) {
        return *r;
    }
    return runDirect(std::get<DirectPrint>(prepared));
}

void printInBackground(const QString &templateBase, const ReportData &data, QObject *context,
                       const std::function<void(const PrintResult &)> &told) {
    std::variant<DirectPrint, PrintResult> prepared = prepareDirect(templateBase, data);
    if (PrintResult *r = std::get_if<PrintResult>(&prepared)) {
        told(*r);
        return;
    }
    Q_ASSERT(context);
    auto job = std::make_shared<DirectPrint>(std::move(std::get<DirectPrint>(prepared)));
    const QPointer<QObject> guard(context);
    printThread().start([job, guard, told]() mutable {
        PrintResult r{PrintResult::Failed, QString()};
        try {
            r = runDirect(*job);
        } catch (const std::exception &e) {
            r.text = QStringLiteral("Yazdırılamadı: %1").arg(QString::fromLocal8Bit(e.what()));
        }
        job.reset(); // the report and the printer go in this thread, which used them
#ifdef __GLIBC__
        malloc_trim(0); // a long receipt's layout, freed in this thread's own heap
#endif
        QMetaObject::invokeMethod(
            qApp,
            [guard, told, r] {
                if (guard) {
                    told(r);
                }
            },
            Qt::QueuedConnection);
    });
}

void waitForPrints() {
    printThread().waitForDone();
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
// A report of more rows than this opens with its first kFirstRows rows, and the whole
// comes when the user asks with "Tümünü Göster", prints or exports: a month of receipts
// is read page by page by nobody, and its first page is what the user looks for.
constexpr int kFirstRows = 100;
constexpr int kWholeOnRequestRows = 2000;
// The window's events are let through at least this often while a step runs.
constexpr int kTurnMs = 30;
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
    : QMainWindow(parent, Qt::Window), m_title(title), m_templateBase(templateBase), m_data(data),
      m_report(std::move(report)) {
    setAttribute(Qt::WA_DeleteOnClose);
    setObjectName(QStringLiteral("ReportPreview"));
    setWindowTitle(title);
    // Within the screen: the progress bar and "Vazgeç" sit at the bottom, and a till's
    // screen may be 768 pixels high.
    resize(QSize(900, 760).boundedTo(screen()->availableGeometry().size() * 0.9));
    const auto main = m_data.root.details.constFind(m_data.mainSet);
    if (main != m_data.root.details.cend() && main->rows.size() > kWholeOnRequestRows) {
        ReportData head;
        head.mainSet = m_data.mainSet;
        head.root.values = m_data.root.values;
        for (auto it = m_data.root.details.cbegin(); it != m_data.root.details.cend(); ++it) {
            if (it.key() != m_data.mainSet) {
                head.root.details.insert(it.key(), it.value());
            }
        }
        ReportSet first{main->columns, {main->rows.begin(), main->rows.begin() + kFirstRows}};
        head.root.details.insert(m_data.mainSet, first);
        if (std::optional<reports::RenderedReport> part = reports::render(templateBase, head, nullptr)) {
            m_rest = std::move(m_report);
            m_report = std::move(*part);
            m_report.title = title;
        }
    }
    m_pages = new ReportPageView(this);
    m_pages->setObjectName(QStringLiteral("Sayfalar"));
    setCentralWidget(m_pages);
    m_paginate = new QTimer(this);
    m_paginate->setInterval(0);
    connect(m_paginate, &QTimer::timeout, this, [this] { paginateInSteps(); });

    m_pageLabel = new QLabel(this);
    m_pageLabel->setObjectName(QStringLiteral("SayfaNo"));
    statusBar()->addPermanentWidget(m_pageLabel);
    m_progress = new QProgressBar(this);
    m_progress->setObjectName(QStringLiteral("Ilerleme"));
    m_progress->setRange(0, 1000);
    m_progress->setMaximumWidth(260);
    m_progress->hide();
    statusBar()->addPermanentWidget(m_progress);
    m_cancel = new QPushButton(QStringLiteral("Vazgeç"), this);
    m_cancel->setObjectName(QStringLiteral("VazgecDugme"));
    m_cancel->hide();
    statusBar()->addPermanentWidget(m_cancel);
    connect(m_cancel, &QPushButton::clicked, this, [this] { stopJob(); });
    connect(m_pages, &ReportPageView::currentPageChanged, this, [this] { pagesGrew(); });

    m_tools = addToolBar(QStringLiteral("Önizleme"));
    QToolBar *bar = m_tools;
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
    showReport();
}

// What a worker and the window share: the worker writes the share done and, once, the
// result; the window asks it to stop.
struct ReportPreview::Job {
    std::atomic<int> permille{0};
    std::atomic<bool> stop{false};
    bool ok = false;
    QString error;
};

ReportPreview::~ReportPreview() {
    if (m_worker) {
        // The till is closing with a print running: it stops at its next page.
        m_job->stop = true;
        m_worker->wait();
        delete m_worker;
    }
    m_pages->setPages(nullptr);
    m_layout.reset();
#ifdef __GLIBC__
    // A month's pages and data are hundreds of thousands of small blocks; give the
    // memory back to the system now rather than keep it for the next report.
    QTimer::singleShot(0, qApp, [] { malloc_trim(0); });
#endif
}

void ReportPreview::showReport() {
    m_paginate->stop();
    {
        const QSignalBlocker quiet(m_pages); // the pages going are not the report's
        m_pages->setPages(nullptr);
    }
    m_layout = std::make_unique<reports::ReportPages>(m_report);
    m_layout->paginateStep(); // the first pages at once
    m_pages->setPages(m_layout.get());
    pagesGrew();
    if (!m_layout->paginated()) {
        m_paginate->start();
    }
}

void ReportPreview::takeWhole() {
    if (!m_rest) {
        return;
    }
    m_report = std::move(*m_rest);
    m_rest.reset();
    showReport();
}

void ReportPreview::paginateInSteps() {
    if (!m_layout || m_busy) {
        return; // a command paginates as it goes
    }
    QElapsedTimer clock;
    clock.start();
    while (m_layout->paginateStep() && clock.elapsed() < kTurnMs) {
    }
    pagesGrew();
}

void ReportPreview::pagesGrew() {
    m_pages->pagesChanged();
    const bool done = m_layout && m_layout->paginated();
    if (done) {
        m_paginate->stop();
    }
    const int known = pageCount();
    m_pageLabel->setText(known == 0 ? QString()
                         : done     ? QStringLiteral("Sayfa %1 / %2").arg(m_pages->currentPage() + 1).arg(known)
                                    : QStringLiteral("Sayfa %1 / %2…").arg(m_pages->currentPage() + 1).arg(known));
    if (m_rest) {
        setWindowTitle(m_title + QStringLiteral(" (ilk %1 kayıt; tamamı: \"Tümünü Göster\")").arg(kFirstRows));
    } else if (!done) {
        setWindowTitle(m_title + QStringLiteral(" (hazırlanıyor…)"));
    } else {
        setWindowTitle(m_title);
        if (!m_told) {
            m_told = true;
            emit completed();
        }
    }
}

bool ReportPreview::complete() const {
    return !m_rest && m_layout && m_layout->paginated();
}

void ReportPreview::showAllPages() {
    if (m_busy) {
        return;
    }
    takeWhole();
    if (m_layout->paginated()) {
        pagesGrew();
        return;
    }
    withProgress(QStringLiteral("Sayfalanıyor"), [this](const std::function<bool(double)> &progress) {
        while (m_layout->paginateStep()) {
            if (!progress(m_layout->progress())) {
                return false;
            }
        }
        return true;
    });
    pagesGrew();
}

int ReportPreview::pageCount() const {
    return m_pages->pageCount();
}

bool ReportPreview::withProgress(const QString &what,
                                 const std::function<bool(const std::function<bool(double)> &)> &work) {
    m_busy = true;
    m_cancelled = false;
    m_paginate->stop(); // the work paginates as it goes
    m_tools->setEnabled(false);
    m_progress->setFormat(what + QStringLiteral(" %p%"));
    m_progress->setValue(0);
    m_progress->show();
    m_cancel->show();
    QElapsedTimer turn;
    turn.start();
    bool ok = false;
    try {
        ok = work([&](double share) {
            if (turn.elapsed() >= kTurnMs) {
                m_progress->setValue(int(share * 1000));
                pagesGrew();
                // The till's windows and this one's scrolling and "Vazgeç" go on meanwhile.
                QCoreApplication::processEvents();
                turn.restart();
            }
            return !m_cancelled;
        });
    } catch (...) {
        m_progress->hide();
        m_cancel->hide();
        m_tools->setEnabled(true);
        m_busy = false;
        throw;
    }
    m_progress->hide();
    m_cancel->hide();
    m_tools->setEnabled(true);
    m_busy = false;
    if (m_layout && !m_layout->paginated()) {
        m_paginate->start();
    }
    if (m_cancelled) {
        statusBar()->showMessage(QStringLiteral("Vazgeçildi."), 5000);
    }
    if (m_closeWhenDone) {
        QTimer::singleShot(0, this, &QWidget::close);
    }
    return ok && !m_cancelled;
}

void ReportPreview::stopJob() {
    m_cancelled = true;
    if (m_job) {
        m_job->stop = true;
    }
}

void ReportPreview::inBackground(const QString &what, Work work,
                                 std::function<void(bool ok, const QString &error)> done) {
    if (m_busy) {
        return;
    }
    // The worker makes its own documents and paints only on a QPdfWriter or a QPrinter,
    // which Qt allows outside the window's thread (as QImage; never QPixmap or a widget);
    // Qt 6 draws text in any thread, and the text engine draws a template's pictures
    // through QImage there.
    m_busy = true;
    m_cancelled = false;
    // The preview's own pages wait: the worker lays the report out for itself, and two
    // layouts at once would share the till's cores for nothing.
    m_paginate->stop();
    m_tools->setEnabled(false);
    m_progress->setFormat(what + QStringLiteral(" %p%"));
    m_progress->setValue(0);
    m_progress->show();
    m_cancel->show();
    auto job = std::make_shared<Job>();
    m_job = job;
    m_worker = QThread::create([job, work = std::move(work)] {
        try {
            job->ok = work(
                [&job](double share) {
                    job->permille = int(share * 1000);
                    return !job->stop;
                },
                &job->error);
        } catch (const std::exception &e) {
            job->ok = false;
            job->error = QString::fromLocal8Bit(e.what());
        }
    });
    m_worker->setObjectName(QStringLiteral("RaporCiktisi"));
    if (!m_poll) {
        m_poll = new QTimer(this);
        m_poll->setInterval(50);
        connect(m_poll, &QTimer::timeout, this, [this] {
            if (m_job) {
                m_progress->setValue(m_job->permille);
            }
        });
    }
    connect(m_worker, &QThread::finished, this, [this, job, done = std::move(done)] {
        m_worker->wait();
        m_worker->deleteLater();
        m_worker = nullptr;
        m_job.reset();
        m_poll->stop();
        m_progress->hide();
        m_cancel->hide();
        m_tools->setEnabled(true);
        m_busy = false;
        if (m_layout && !m_layout->paginated()) {
            m_paginate->start();
        }
#ifdef __GLIBC__
        malloc_trim(0); // the worker's pages and documents
#endif
        if (m_cancelled) {
            statusBar()->showMessage(QStringLiteral("Vazgeçildi."), 5000);
        }
        if (m_closeWhenDone) {
            QTimer::singleShot(0, this, &QWidget::close);
        } else {
            guarded([&] { done(job->ok && !m_cancelled, m_cancelled ? QString() : job->error); });
        }
    });
    m_poll->start();
    m_worker->start();
}

void ReportPreview::closeEvent(QCloseEvent *e) {
    if (m_busy) {
        // Closed while printing or exporting: the work stops at its next page and the
        // window closes then.
        stopJob();
        m_closeWhenDone = true;
        e->ignore();
        return;
    }
    QMainWindow::closeEvent(e);
}

void ReportPreview::printWithDialog() {
    if (QPrinterInfo::availablePrinterNames().isEmpty()) {
        messages().info(QStringLiteral("Yazıcı bulunamadı. Raporu PDF olarak kaydedebilirsiniz."));
        return;
    }
    takeWhole();
    auto printer = std::make_shared<QPrinter>(QPrinter::HighResolution);
    printer->setDocName(m_report.title);
    printer->setFullPage(false);
    printer->setPageLayout(m_layout->pageLayout());
    QPrintDialog dialog(printer.get(), this);
    // No "print to file" entry: its file chooser is Qt's generic dialog, which reads the
    // files of the folder it shows to guess their type, and reading a database file from
    // outside SQLite drops the till's locks on it. A PDF is made with "PDF Kaydet".
    dialog.setOption(QAbstractPrintDialog::PrintToFile, false);
    if (dialog.exec() != QDialog::Accepted) {
        return;
    }
    // The worker lays the report out on its own (the preview's pages stay with the
    // window) and paints onto the printer, which only it uses until it is done.
    inBackground(
        QStringLiteral("Yazdırılıyor"),
        [report = m_report, printer](const std::function<bool(double)> &progress, QString *) {
            reports::ReportPages pages(report);
            return reports::printPages(pages, *printer, progress);
        },
        [this, printer](bool ok, const QString &) {
            if (m_cancelled) {
                return;
            }
            if (!ok) {
                messages().error(QStringLiteral("Yazdırılamadı: %1").arg(printer->printerName()));
                return;
            }
            statusBar()->showMessage(QStringLiteral("Yazıcıya gönderildi: %1").arg(printer->printerName()), 5000);
        });
}

void ReportPreview::savePdf() {
    QString path =
        reports::chooseSavePath(this, QStringLiteral("PDF Kaydet"), m_templateBase + QStringLiteral(".pdf"),
                                QStringLiteral("PDF (*.pdf)"));
    if (path.isEmpty()) {
        return;
    }
    if (QFileInfo(path).suffix().isEmpty()) {
        path += QStringLiteral(".pdf");
    }
    takeWhole();
    inBackground(
        QStringLiteral("PDF yazılıyor"),
        [report = m_report, path](const std::function<bool(double)> &progress, QString *error) {
            // Laid out and written page by page on the worker's own pages: only a few
            // pieces of the report are in memory at a time.
            reports::ReportPages pages(report);
            return reports::writePdf(pages, report.title, path, error, progress);
        },
        [this, path](bool ok, const QString &error) {
            if (!error.isEmpty()) {
                messages().error(error);
                return;
            }
            if (!ok) {
                return; // cancelled
            }
            statusBar()->showMessage(QStringLiteral("PDF kaydedildi: %1").arg(QDir::toNativeSeparators(path)),
                                     5000);
        });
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
