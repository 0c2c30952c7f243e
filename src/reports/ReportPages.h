#pragma once
#include <QPageLayout>
#include <QSizeF>
#include <QString>
#include <functional>
#include <list>
#include <memory>
#include <vector>

class QBuffer;
class QPagedPaintDevice;
class QPainter;
class QPdfWriter;
class QPrinter;
class QTextDocument;

namespace reports {
struct RenderedReport;

// A filled report laid out a few pages at a time.
//
// The text engine needs time and memory in proportion to what it lays out: a month of
// receipts in one document is seconds of layout and hundreds of megabytes. When the
// report's main band starts each row with a paragraph (or div, heading), the rows are
// laid out in pieces of a few pages: each piece is its own document of consecutive rows
// (the first with what comes before the band, the last with what follows it), cut where
// the row that crosses into its last page begins; that row starts the next piece on a new
// page (the page before ends a little short). Only the page map (which rows each page
// shows) is kept, and the few documents painted last.
// Any other report is laid out as one document.
//
// An object is used by one thread at a time; it may be made and used in a worker thread
// (the preview's print and PDF export do): its documents are its own, measured on a PDF
// writer, never on a screen or a printer.
class ReportPages {
public:
    explicit ReportPages(const RenderedReport &report);
    ~ReportPages();
    ReportPages(const ReportPages &) = delete;
    ReportPages &operator=(const ReportPages &) = delete;

    // Paper and margins; a roll page is as long as its content.
    QPageLayout pageLayout() const { return m_layout; }
    // Pages are laid out and painted at this resolution (dots per inch).
    int resolution() const { return m_dpi; }
    // The printable area of a page in those dots.
    QSizeF pageSize() const { return m_page; }

    // Pages known so far; all of them once paginated().
    int pageCount() const { return m_pages; }
    bool paginated() const { return m_done; }
    // Share of the rows paginated, 0 to 1.
    double progress() const;
    // Lays out the next piece; false when all pages are known.
    bool paginateStep();
    void paginateAll();

    // Paints page (0-based, below pageCount()) with its printable area's top left at the
    // painter's origin, in dots of resolution().
    void paintPage(QPainter &p, int page);

private:
    struct Piece {
        int first = 0, end = 0; // rows
        int firstPage = 0, pages = 0;
        double cut = 0; // height of the piece's content that is on its pages
    };
    struct Laid {
        int piece = -1;
        std::unique_ptr<QTextDocument> doc;
    };
    std::unique_ptr<QTextDocument> layOut(int first, int end) const;
    QTextDocument *pieceDocument(int piece);
    int rows() const { return int(m_rowStarts.size()) - 1; }

    QString m_html;
    std::vector<qsizetype> m_rowStarts; // empty: one piece
    QString m_bodyOpen;                 // what a middle piece starts with
    bool m_roll = false;
    QPageLayout m_layout;
    std::unique_ptr<QBuffer> m_nowhere;     // the measuring writer's output, never written
    std::unique_ptr<QPdfWriter> m_device;   // for the text engine's measures
    int m_dpi = 1200;
    QSizeF m_page;
    std::vector<Piece> m_pieces;
    int m_pages = 0;
    int m_nextRow = 0;
    int m_rowsPerPiece = 40;
    bool m_done = false;
    std::list<Laid> m_laid; // most recently painted first
    std::unique_ptr<QTextDocument> m_measured; // a roll's content, laid out for its length
};

// Paints every page on device (a printer or a PDF writer, at dpi dots per inch, its page
// layout set by the caller), laying out pieces as they are reached. progress is told the
// share done after each page; false from it stops. False when the device could not be
// opened or painting was stopped (abort, when given, is called then).
bool paintPages(ReportPages &pages, QPagedPaintDevice &device, int dpi, const std::function<bool(double)> &progress,
                const std::function<void()> &abort = {});
// The same on a printer.
bool printPages(ReportPages &pages, QPrinter &printer, const std::function<bool(double)> &progress = {});
} // namespace reports
