#pragma once
#include "ReportData.h"

#include "ReportPageView.h"

#include <QMainWindow>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

class QPrinter;
class QLabel;
class QProgressBar;
class QPushButton;
class QTimer;
class QToolBar;

// Report output: a template of the working folder's FRF/ filled with a ReportData, shown,
// printed, or written as PDF or CSV.
//
// Templates are named by their base, "SatisRap" meaning FRF/SatisRap.html under the
// current working folder. A template chooses its page with
// <meta name="sayfa" content="A4"> (the default; also "A5", "A4 yatay") or a roll width
// such as content="80mm", where the page is as long as the content.
namespace reports {
// Absolute path of a template base.
QString templatePath(const QString &templateBase);

// A template filled and ready to be laid out on pages.
struct RenderedReport {
    QString html;
    QString page;  // as the template asks, "A4" / "80mm" …
    QString title; // document name for printers and PDF
    // Where each row of the main data set's band begins in html, then where the band
    // ends (see ReportPages); empty when the template has no such band.
    std::vector<qsizetype> rowStarts;
};
class ReportPages;

// Loads and fills a template; nothing with *error (Turkish, naming the file and the
// line) when the template is missing, unreadable or does not fit the data.
std::optional<RenderedReport> render(const QString &templateBase, const ReportData &data, QString *error);

// Page size and margins of the report on printer (for a roll: the length of the content).
void setupPrinter(QPrinter &printer, const RenderedReport &report);
// Sets printer's page as setupPrinter does, lays the report out on its pages (once) and
// paints them; false when the printer could not be opened.
bool paint(const RenderedReport &report, QPrinter &printer);

// Writes the report as a PDF file, page by page. The file is replaced whole or not at
// all: it is written beside the target and renamed when complete. False with *error when
// the template is refused or the file cannot be written; false without a message when
// progress (told the share done after each page) stopped it.
bool writePdf(const QString &templateBase, const ReportData &data, const QString &pdfPath, QString *error);
bool writePdf(const RenderedReport &report, const QString &pdfPath, QString *error);
bool writePdf(ReportPages &pages, const QString &title, const QString &pdfPath, QString *error,
              const std::function<bool(double)> &progress = {});

// Writes the main data set as CSV for spreadsheets: UTF-8 with a byte-order mark, ';'
// between fields, a header row of the columns the report filled (all of them when it
// has no row), then those columns of every row; fields holding ';', '"' or a line
// break are quoted. The file is replaced whole or not at all.
bool writeCsv(const ReportData &data, const QString &csvPath, QString *error);

// Straight to the default printer, no dialog. Never waits on a missing printer: with none
// installed nothing is printed. The text is one line for the status bar, or the
// template's message when the template is refused. With the environment variable
// ZADORUVO_YAZICI_PDF naming a folder, each print is written there as a PDF file
// (<templateBase>-<date-time>.pdf) instead: tills without a printer queue, demos.
struct PrintResult {
    enum Status { Printed, NoPrinter, NothingToPrint, TemplateError, Failed };
    Status status;
    QString text;
};
PrintResult printDirect(const QString &templateBase, const ReportData &data);

// printDirect without the wait: the template is filled here, and laid out and printed in
// the till's print thread, one print after another in the order asked. told gets the
// result on the window's thread: at once when the template is refused, there is nothing
// to print or no printer; otherwise when the print is done, and only while context (the
// window that shows the result) still exists.
void printInBackground(const QString &templateBase, const ReportData &data, QObject *context,
                       const std::function<void(const PrintResult &)> &told);
// Waits until every print asked for is done (before the till's windows go).
void waitForPrints();

// The file chooser of the save commands ("PDF Kaydet", "CSV Kaydet", the designer):
// returns the chosen path, empty when cancelled. Tests replace it; nullptr restores the
// file dialog.
using SavePathChooser = std::function<QString(QWidget *parent, const QString &caption,
                                              const QString &suggested, const QString &filter)>;
void setSavePathChooser(SavePathChooser chooser);
QString chooseSavePath(QWidget *parent, const QString &caption, const QString &suggested,
                       const QString &filter);
} // namespace reports

// The preview window of a report: its pages, zoom, print (printer chosen in a dialog),
// export to PDF and, when the report has a main data set, to CSV. Not modal; deletes
// itself when closed, and its pages with it.
//
// The pages are laid out a few at a time (see reports::ReportPages): the first at once,
// the rest in steps between the window's events, and each is painted when it is scrolled
// into view. Printing and the PDF run in a worker thread on a layout of their own, with a
// progress bar and "Vazgeç" in the status bar; "Tümünü Göster" runs in steps on the
// window's thread (its pages are the ones shown). The till's windows stay usable meanwhile.
class ReportPreview : public QMainWindow {
    Q_OBJECT
public:
    // Opens and shows the preview; nullptr after one message when the template is
    // missing or refused (nothing is shown then).
    static ReportPreview *open(QWidget *parent, const QString &title, const QString &templateBase,
                               const ReportData &data);
    ~ReportPreview() override;

    ReportPageView *pages() const { return m_pages; }
    // Pages known so far.
    int pageCount() const;
    // False while a long report shows only its first rows or is still being paginated.
    bool complete() const;
    // A print or an export is running (in its worker thread).
    bool busy() const { return m_busy; }
    // Shows the whole report and paginates it to the end, in steps with the progress bar.
    // A very long report (a month of receipts) starts with its first rows and comes whole
    // when the user asks with "Tümünü Göster", prints or exports.
    void showAllPages();

signals:
    void completed();

protected:
    void closeEvent(QCloseEvent *e) override;

private:
    ReportPreview(QWidget *parent, const QString &title, const QString &templateBase, const ReportData &data,
                  reports::RenderedReport report);
    void printWithDialog();
    void savePdf();
    void saveCsv();
    // Shows m_report from its first page and paginates the rest between events.
    void showReport();
    // The whole report in place of its first rows.
    void takeWhole();
    void paginateInSteps();
    void pagesGrew();
    // Runs work with the progress bar and "Vazgeç", letting the window's events through
    // between steps; false when cancelled or failed.
    bool withProgress(const QString &what, const std::function<bool(const std::function<bool(double)> &)> &work);
    // Runs work in a worker thread with the progress bar and "Vazgeç"; done is called on
    // the window's thread with work's result, false when cancelled.
    struct Job;
    using Work = std::function<bool(const std::function<bool(double)> &progress, QString *error)>;
    void inBackground(const QString &what, Work work, std::function<void(bool ok, const QString &error)> done);
    void stopJob();

    QString m_title;
    QString m_templateBase;
    ReportData m_data;
    reports::RenderedReport m_report;
    std::optional<reports::RenderedReport> m_rest; // the whole report, while m_report is its start
    std::unique_ptr<reports::ReportPages> m_layout;
    ReportPageView *m_pages = nullptr;
    QToolBar *m_tools = nullptr;
    QTimer *m_paginate = nullptr;
    QLabel *m_pageLabel = nullptr;
    QProgressBar *m_progress = nullptr;
    QPushButton *m_cancel = nullptr;
    bool m_busy = false;
    bool m_cancelled = false;
    bool m_closeWhenDone = false;
    bool m_told = false; // completed() emitted
    std::shared_ptr<Job> m_job;
    class QThread *m_worker = nullptr;
    QTimer *m_poll = nullptr;
};
