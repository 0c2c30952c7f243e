#pragma once
#include "ReportData.h"

#include <QMainWindow>
#include <QPointer>
#include <functional>
#include <memory>
#include <optional>

class QPrinter;
class QPrintPreviewWidget;
class QLabel;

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
};

// Loads and fills a template; nothing with *error (Turkish, naming the file and the
// line) when the template is missing, unreadable or does not fit the data.
std::optional<RenderedReport> render(const QString &templateBase, const ReportData &data, QString *error);

// Page size and margins of the report on printer (for a roll: the length of the content).
void setupPrinter(QPrinter &printer, const RenderedReport &report);
// Lays the report out on printer's pages and paints them; false when the printer could
// not be opened.
bool paint(const RenderedReport &report, QPrinter &printer);

// Writes the report as a PDF file. False with *error when the template is refused or
// the file cannot be written.
bool writePdf(const QString &templateBase, const ReportData &data, const QString &pdfPath, QString *error);
bool writePdf(const RenderedReport &report, const QString &pdfPath, QString *error);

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
// itself when closed.
class ReportPreview : public QMainWindow {
    Q_OBJECT
public:
    // Opens and shows the preview; nullptr after one message when the template is
    // missing or refused (nothing is shown then).
    static ReportPreview *open(QWidget *parent, const QString &title, const QString &templateBase,
                               const ReportData &data);
    ~ReportPreview() override;

    QPrintPreviewWidget *pages() const { return m_pages; }
    int pageCount() const;
    // False while a long report shows only its first pages.
    bool complete() const { return !m_rest; }
    // Lays out the whole report now. A long report does it a moment after it opens; a
    // very long one (a month of receipts) when the user asks with "Tümünü Göster", prints
    // or exports.
    void showAllPages();

signals:
    void completed();

private:
    ReportPreview(QWidget *parent, const QString &title, const QString &templateBase, const ReportData &data,
                  reports::RenderedReport report);
    void printWithDialog();
    void savePdf();
    void saveCsv();

    QString m_templateBase;
    ReportData m_data;
    reports::RenderedReport m_report;
    std::optional<reports::RenderedReport> m_rest; // the whole report, while m_report is its start
    std::unique_ptr<QPrinter> m_printer;
    QPrintPreviewWidget *m_pages = nullptr;
};
