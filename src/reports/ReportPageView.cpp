/*
 * Shows report pages stacked top to bottom in a scroll area, kGap apart, on a grey background. The
 * sheet size comes from the layout's size in points, scaled by zoom and logical DPI. Zoom is
 * either a free factor or a fit mode, and the fit mode is worked out again on setPages and on
 * resize. updateScrollBars sets the scroll ranges from the page count. It and scrollContentsBy
 * emit currentPageChanged when the page under the middle of the view changes. paintEvent draws
 * only the sheets that cross the exposed rectangle, through ReportPages::paintPage.
 */
#include "ReportPageView.h"

#include "ReportPages.h"

#include <QPainter>
#include <QPaintEvent>
#include <QScrollBar>
#include <algorithm>
#include <cmath>

namespace {
constexpr int kGap = 12; // pixels around and between the pages
} // namespace

ReportPageView::ReportPageView(QWidget *parent) : QAbstractScrollArea(parent) {
    viewport()->setAutoFillBackground(true);
    QPalette pal = viewport()->palette();
    pal.setColor(QPalette::Window, QColor(0x80, 0x80, 0x80));
    viewport()->setPalette(pal);
    verticalScrollBar()->setSingleStep(24);
    horizontalScrollBar()->setSingleStep(24);
}

void ReportPageView::setPages(reports::ReportPages *pages) {
    m_pages = pages;
    // -1 is never a result of currentPage, so the next updateScrollBars always emits
    // currentPageChanged for the new pages.
    m_shownPage = -1;
    verticalScrollBar()->setValue(0);
    applyFit();
    updateScrollBars();
    viewport()->update();
}

void ReportPageView::pagesChanged() {
    // Pages come below the known ones: the view is painted again only while it still
    // shows room for them.
    const int before = verticalScrollBar()->maximum() + viewport()->height();
    updateScrollBars();
    const qreal knownBottom = before - verticalScrollBar()->value();
    // Repaints only when the end of the known content is visible: with scroll value 2500,
    // knownBottom 500 ≤ 612 repaints; with scroll value 0, knownBottom 3000 does not.
    if (knownBottom <= viewport()->height() + kGap) {
        viewport()->update();
    }
}

int ReportPageView::pageCount() const {
    return m_pages ? m_pages->pageCount() : 0;
}

QSizeF ReportPageView::paperPixels() const {
    if (!m_pages) {
        return {};
    }
    const QSizeF points = m_pages->pageLayout().fullRectPoints().size();
    // Points are 1/72 inch. At zoom 1 and 96 dpi, a 595 × 842 pt sheet is about 793 × 1123 pixels.
    const qreal perPoint = m_zoom * logicalDpiX() / 72.0;
    return points * perPoint;
}

int ReportPageView::currentPage() const {
    const QSizeF paper = paperPixels();
    if (paper.isEmpty() || pageCount() == 0) {
        return 0;
    }
    const qreal middle = verticalScrollBar()->value() + viewport()->height() / 2.0;
    // Picks the page under the middle of the view. With a step of 1135, scroll value 2000 and view
    // height 600: (2300 − 6) / 1135 = 2.02, so page 2. The result is clamped to a valid page.
    return std::clamp(int((middle - kGap / 2.0) / (paper.height() + kGap)), 0, pageCount() - 1);
}

void ReportPageView::showPage(int page) {
    verticalScrollBar()->setValue(int(page * (paperPixels().height() + kGap)));
}

void ReportPageView::setZoomFactor(qreal zoom) {
    // Ends any fit mode, so a later resize keeps the chosen zoom. The current page is read before
    // the change and shown again after it.
    m_fit = Fit::None;
    const int page = currentPage();
    m_zoom = std::clamp(zoom, 0.05, 8.0);
    updateScrollBars();
    showPage(page);
    viewport()->update();
}

void ReportPageView::zoomIn(qreal factor) {
    setZoomFactor(m_zoom * factor);
}

void ReportPageView::zoomOut(qreal factor) {
    setZoomFactor(m_zoom / factor);
}

void ReportPageView::fitToWidth() {
    m_fit = Fit::Width;
    applyFit();
    updateScrollBars();
    viewport()->update();
}

void ReportPageView::fitInView() {
    m_fit = Fit::Page;
    applyFit();
    updateScrollBars();
    viewport()->update();
}

void ReportPageView::applyFit() {
    if (!m_pages || m_fit == Fit::None) {
        return;
    }
    const QSizeF points = m_pages->pageLayout().fullRectPoints().size();
    const qreal perPoint = logicalDpiX() / 72.0;
    const int scrollBar = verticalScrollBar()->sizeHint().width();
    // When the vertical bar is not shown yet, its width is reserved, so a bar that appears later
    // does not cover the sheet.
    qreal zoom = (viewport()->width() - 2 * kGap - (verticalScrollBar()->isVisible() ? 0 : scrollBar)) /
                 (points.width() * perPoint);
    if (m_fit == Fit::Page) {
        // Fit::Page takes the smaller of the width zoom and the height zoom, so a whole sheet fits
        // in the view.
        zoom = std::min(zoom, (viewport()->height() - 2 * kGap) / (points.height() * perPoint));
    }
    m_zoom = std::clamp(zoom, 0.05, 8.0);
}

void ReportPageView::updateScrollBars() {
    const QSizeF paper = paperPixels();
    const int n = pageCount();
    // Total height is n × (sheet height + gap) plus one closing gap: 3 sheets of 1000 px give
    // 3048.
    const int height = n > 0 ? int(std::ceil(n * (paper.height() + kGap) + kGap)) : 0;
    const int width = int(std::ceil(paper.width() + 2 * kGap));
    verticalScrollBar()->setRange(0, std::max(0, height - viewport()->height()));
    verticalScrollBar()->setPageStep(viewport()->height());
    horizontalScrollBar()->setRange(0, std::max(0, width - viewport()->width()));
    horizontalScrollBar()->setPageStep(viewport()->width());
    const int page = currentPage();
    if (page != m_shownPage) {
        m_shownPage = page;
        emit currentPageChanged(page);
    }
}

void ReportPageView::resizeEvent(QResizeEvent *e) {
    QAbstractScrollArea::resizeEvent(e);
    applyFit();
    updateScrollBars();
}

void ReportPageView::scrollContentsBy(int, int) {
    viewport()->update();
    const int page = currentPage();
    if (page != m_shownPage) {
        m_shownPage = page;
        emit currentPageChanged(page);
    }
}

void ReportPageView::paintEvent(QPaintEvent *e) {
    const int n = pageCount();
    if (n == 0) {
        return;
    }
    QPainter p(viewport());
    const QSizeF paper = paperPixels();
    const qreal step = paper.height() + kGap;
    const int y0 = verticalScrollBar()->value();
    const QRect area = e->rect();
    const qreal left = std::max<qreal>(kGap, (viewport()->width() - paper.width()) / 2.0) -
                       horizontalScrollBar()->value();
    // First and last page that cross the exposed rectangle, so a partial repaint does not draw
    // every page.
    const int first = std::clamp(int((y0 + area.top() - kGap) / step), 0, n - 1);
    const int last = std::clamp(int((y0 + area.bottom()) / step), 0, n - 1);
    const QPageLayout layout = m_pages->pageLayout();
    const qreal perPoint = m_zoom * logicalDpiX() / 72.0;
    // Offset of the printable area inside the sheet, in screen pixels.
    const QPointF content = layout.paintRectPoints().topLeft() * perPoint;
    // Dots of the layout to pixels on screen.
    const qreal scale = m_zoom * logicalDpiX() / m_pages->resolution();
    for (int k = first; k <= last; ++k) {
        const QRectF sheet(left, kGap + k * step - y0, paper.width(), paper.height());
        // The darker copy, moved 2 pixels down and right, is drawn first so the white sheet covers
        // all of it but a shadow edge.
        p.fillRect(sheet.translated(2, 2), QColor(0x50, 0x50, 0x50));
        p.fillRect(sheet, Qt::white);
        // save/restore stop the clip and transform of one page from adding up on the next; the
        // clip keeps page content inside its sheet.
        p.save();
        p.setClipRect(sheet);
        p.translate(sheet.topLeft() + content);
        p.scale(scale, scale);
        m_pages->paintPage(p, k);
        p.restore();
    }
}
