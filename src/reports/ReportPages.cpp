#include "ReportPages.h"

#include "ReportPreview.h"

#include <QAbstractTextDocumentLayout>
#include <QBuffer>
#include <QPdfWriter>
#include <QPainter>
#include <QPrinter>
#include <QRegularExpression>
#include <QTextBlock>
#include <QTextDocument>
#include <algorithm>
#include <cmath>

namespace reports {
namespace {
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
// Pieces this many pages long: a piece is laid out in a few milliseconds, and what is
// laid out twice (the rows after the cut) stays a small share.
constexpr int kPiecePages = 4;
constexpr int kKeptPieces = 3;
const QString kRowAnchor = QStringLiteral("zrow");

// End of the opening tag that starts a row's HTML (after white space) when it is a tag
// the text engine makes a block of; -1 otherwise.
qsizetype blockTagEnd(const QString &html, qsizetype from, qsizetype to) {
    qsizetype i = from;
    while (i < to && html.at(i).isSpace()) {
        ++i;
    }
    if (i >= to || html.at(i) != QLatin1Char('<')) {
        return -1;
    }
    qsizetype e = i + 1;
    while (e < to && html.at(e).isLetterOrNumber()) {
        ++e;
    }
    static const QStringList blocks = {QStringLiteral("p"),   QStringLiteral("div"), QStringLiteral("h1"),
                                       QStringLiteral("h2"),  QStringLiteral("h3"),  QStringLiteral("h4"),
                                       QStringLiteral("h5"),  QStringLiteral("h6"),  QStringLiteral("pre"),
                                       QStringLiteral("blockquote")};
    if (!blocks.contains(html.mid(i + 1, e - i - 1).toLower())) {
        return -1;
    }
    const qsizetype close = html.indexOf(QLatin1Char('>'), e);
    return close >= 0 && close < to ? close + 1 : -1;
}

// True when every table and list opened before the band is closed before it: a row then
// stands on its own in a document of its own.
bool closedBefore(const QString &head) {
    for (const char *tag : {"table", "ul", "ol", "dl"}) {
        const QString open = QStringLiteral("<") + QLatin1String(tag);
        const QString close = QStringLiteral("</") + QLatin1String(tag);
        if (head.count(open, Qt::CaseInsensitive) != head.count(close, Qt::CaseInsensitive)) {
            return false;
        }
    }
    return true;
}

// What comes before the content: the head with its styles and the body's own tag.
QString bodyOpening(const QString &head) {
    static const QRegularExpression body(QStringLiteral(R"(<body\b[^>]*>)"),
                                         QRegularExpression::CaseInsensitiveOption);
    const QRegularExpressionMatch m = body.match(head);
    if (m.hasMatch()) {
        return head.left(m.capturedEnd());
    }
    const qsizetype headEnd = head.indexOf(QStringLiteral("</head>"), 0, Qt::CaseInsensitive);
    return headEnd >= 0 ? head.left(headEnd + 7) : QString();
}

QPageLayout sheetLayout(const QString &pageName) {
    const QString page = pageName.trimmed().toUpper();
    const bool landscape = page.contains(QStringLiteral("YATAY"));
    const QPageSize size(page.startsWith(QStringLiteral("A5")) ? QPageSize::A5 : QPageSize::A4);
    return QPageLayout(size, landscape ? QPageLayout::Landscape : QPageLayout::Portrait,
                       QMarginsF(kSheetMargin, kSheetMargin, kSheetMargin, kSheetMargin), QPageLayout::Millimeter);
}
} // namespace

ReportPages::ReportPages(const RenderedReport &report)
    : m_html(report.html), m_nowhere(std::make_unique<QBuffer>()),
      m_device(std::make_unique<QPdfWriter>(m_nowhere.get())) {
    // The measures of the text engine are those of a PDF page at a printer's high
    // resolution: a point is the same on paper, in the file and in the preview.
    m_device->setResolution(1200);
    m_dpi = m_device->resolution();
    const double roll = rollWidth(report.page);
    m_roll = roll > 0;
    if (m_roll) {
        // A roll page is as long as what is on it: lay the content out at the roll's
        // width, and cut there.
        m_page = QSizeF((roll - 2 * kRollSideMargin) / 25.4 * m_dpi, 1e9);
        m_measured = layOut(0, 0);
        const double content = m_measured->size().height() / m_dpi * 25.4;
        // The slack keeps rounding from spilling the last line onto a second page.
        const double length = std::clamp(content + 2 * kRollEndMargin + 2, kRollMinLength, kRollMaxLength);
        m_layout = QPageLayout(
            QPageSize(QSizeF(roll, length), QPageSize::Millimeter, QString(), QPageSize::ExactMatch),
            QPageLayout::Portrait, QMarginsF(kRollSideMargin, kRollEndMargin, kRollSideMargin, kRollEndMargin),
            QPageLayout::Millimeter);
    } else {
        m_layout = sheetLayout(report.page);
        const std::vector<qsizetype> &starts = report.rowStarts;
        bool pieces = starts.size() >= 2 && closedBefore(m_html.left(starts.front()));
        for (size_t r = 0; pieces && r + 1 < starts.size(); ++r) {
            pieces = blockTagEnd(m_html, starts[r], starts[r + 1]) > 0;
        }
        if (pieces) {
            m_rowStarts = starts;
            m_bodyOpen = bodyOpening(m_html.left(starts.front()));
        }
    }
    m_device->setPageLayout(m_layout);
    m_page = m_layout.paintRectPixels(m_dpi).size();
}

ReportPages::~ReportPages() = default;

std::unique_ptr<QTextDocument> ReportPages::layOut(int first, int end) const {
    auto doc = std::make_unique<QTextDocument>();
    doc->documentLayout()->setPaintDevice(m_device.get());
    QFont font(QStringLiteral("DejaVu Sans"));
    font.setPointSizeF(m_roll ? 8 : 9);
    doc->setDefaultFont(font);
    doc->setDocumentMargin(0);
    if (m_rowStarts.empty()) {
        doc->setHtml(m_html);
    } else {
        const QStringView all(m_html);
        const int n = rows();
        QString html = first == 0 ? m_html.left(m_rowStarts.front()) : m_bodyOpen;
        html.reserve(html.size() + (m_rowStarts[end] - m_rowStarts[first]) * 11 / 10 + 64);
        for (int r = first; r < end; ++r) {
            // A named anchor inside the row's first block tells where the row begins
            // once laid out; it shows nothing.
            const qsizetype from = m_rowStarts[r];
            const qsizetype tagEnd = blockTagEnd(m_html, from, m_rowStarts[r + 1]);
            html += all.mid(from, tagEnd - from);
            html += QStringLiteral("<a name=\"%1%2\"></a>").arg(kRowAnchor).arg(r);
            html += all.mid(tagEnd, m_rowStarts[r + 1] - tagEnd);
        }
        if (end == n) {
            html += all.mid(m_rowStarts[n]);
        }
        doc->setHtml(html);
    }
    if (m_roll && m_page.height() > 1e8) {
        doc->setTextWidth(m_page.width());
    } else {
        doc->setPageSize(m_page);
    }
    return doc;
}

double ReportPages::progress() const {
    if (m_done) {
        return 1;
    }
    return m_rowStarts.empty() ? 0 : double(m_nextRow) / rows();
}

bool ReportPages::paginateStep() {
    if (m_done) {
        return false;
    }
    const double pageHeight = m_page.height();
    std::unique_ptr<QTextDocument> doc;
    Piece piece;
    if (m_rowStarts.empty()) {
        if (m_measured) {
            // A roll: the document laid out at the roll's width to measure the page's
            // length. On one page it is painted as it is (laying it out again on the page
            // would double the cost of a print); only content longer than the longest page
            // is laid out again on its pages.
            doc = std::move(m_measured);
            if (doc->size().height() > m_page.height()) {
                doc->setPageSize(m_page);
            }
        } else {
            doc = layOut(0, 0);
        }
        piece.pages = std::max(1, doc->pageCount());
        piece.cut = piece.pages * pageHeight;
    } else {
        const int n = rows();
        const int a = m_nextRow;
        int b = std::min(n, a + m_rowsPerPiece);
        int count = 0;
        for (;;) {
            doc = layOut(a, b);
            count = doc->pageCount();
            if (b == n || count >= 3) {
                break;
            }
            b = std::min(n, a + 2 * (b - a)); // too short to cut: more rows
        }
        int c = n;
        double cut = count * pageHeight;
        if (b < n) {
            // Where each row begins.
            std::vector<double> top(size_t(b - a), -1);
            const QAbstractTextDocumentLayout *layout = doc->documentLayout();
            for (QTextBlock block = doc->begin(); block.isValid(); block = block.next()) {
                const QTextBlock::iterator it = block.begin();
                if (it.atEnd()) {
                    continue;
                }
                for (const QString &name : it.fragment().charFormat().anchorNames()) {
                    if (name.startsWith(kRowAnchor)) {
                        const int r = QStringView(name).mid(kRowAnchor.size()).toInt();
                        if (r >= a && r < b && top[size_t(r - a)] < 0) {
                            top[size_t(r - a)] = layout->blockBoundingRect(block).top();
                        }
                    }
                }
            }
            // The cut: where the row crossing into the last page begins (that row starts
            // the next piece on a new page); a first row reaching onto the last page ends
            // where the second begins.
            const double lastTop = (count - 1) * pageHeight;
            c = -1;
            for (int r = b - 1; r > a; --r) {
                if (top[size_t(r - a)] > 0 && top[size_t(r - a)] <= lastTop + 0.5) {
                    c = r;
                    break;
                }
            }
            for (int r = a + 1; c < 0 && r < b; ++r) {
                if (top[size_t(r - a)] > 0) {
                    c = r;
                }
            }
            if (c < 0) { // no row found: the piece is kept whole
                c = b;
            } else {
                cut = top[size_t(c - a)];
            }
        }
        piece.first = a;
        piece.end = c;
        piece.cut = cut;
        piece.pages = std::max(1, int(std::ceil(cut / pageHeight - 1e-6)));
        m_nextRow = c;
        m_rowsPerPiece = std::clamp(int(double(c - a) / piece.pages * kPiecePages) + 1, 4, 4000);
    }
    piece.firstPage = m_pages;
    m_pages += piece.pages;
    m_pieces.push_back(piece);
    m_done = m_rowStarts.empty() || m_nextRow >= rows();
    m_laid.push_front({int(m_pieces.size()) - 1, std::move(doc)});
    while (m_laid.size() > kKeptPieces) {
        m_laid.pop_back();
    }
    return true;
}

void ReportPages::paginateAll() {
    while (paginateStep()) {
    }
}

QTextDocument *ReportPages::pieceDocument(int piece) {
    for (auto it = m_laid.begin(); it != m_laid.end(); ++it) {
        if (it->piece == piece) {
            m_laid.splice(m_laid.begin(), m_laid, it);
            return m_laid.front().doc.get();
        }
    }
    const Piece &p = m_pieces[size_t(piece)];
    m_laid.push_front({piece, layOut(p.first, p.end)});
    while (m_laid.size() > kKeptPieces) {
        m_laid.pop_back();
    }
    return m_laid.front().doc.get();
}

void ReportPages::paintPage(QPainter &p, int page) {
    if (page < 0 || page >= m_pages) {
        return;
    }
    const auto it = std::upper_bound(m_pieces.begin(), m_pieces.end(), page,
                                     [](int k, const Piece &x) { return k < x.firstPage; }) -
                    1;
    const int index = int(it - m_pieces.begin());
    QTextDocument *doc = pieceDocument(index);
    const Piece &piece = m_pieces[size_t(index)];
    const double top = (page - piece.firstPage) * m_page.height();
    const double height = std::min(m_page.height(), piece.cut - top);
    p.save();
    p.translate(0, -top);
    // Half a dot inside at both ends: the text engine draws a line that only touches the
    // clip, and a PDF keeps clipped text in its text; the first line of the next page
    // would be found twice in the file.
    doc->drawContents(&p, QRectF(0, top + 0.5, m_page.width(), height - 1));
    p.restore();
}

bool printPages(ReportPages &pages, QPrinter &printer, const std::function<bool(double)> &progress) {
    return paintPages(pages, printer, printer.resolution(), progress, [&printer] { printer.abort(); });
}

bool paintPages(ReportPages &pages, QPagedPaintDevice &device, int dpi, const std::function<bool(double)> &progress,
                const std::function<void()> &abort) {
    QPainter p;
    if (!p.begin(&device)) {
        return false;
    }
    const double scale = double(dpi) / pages.resolution();
    for (int k = 0;; ++k) {
        while (k >= pages.pageCount() && pages.paginateStep()) {
        }
        if (k >= pages.pageCount()) {
            break;
        }
        if (k > 0 && !device.newPage()) {
            p.end();
            return false;
        }
        p.save();
        p.scale(scale, scale);
        pages.paintPage(p, k);
        p.restore();
        const double share = pages.paginated() ? double(k + 1) / pages.pageCount()
                                               : pages.progress() * (k + 1) / pages.pageCount();
        if (progress && !progress(share)) {
            if (abort) {
                abort();
            }
            p.end();
            return false;
        }
    }
    return p.end();
}
} // namespace reports
