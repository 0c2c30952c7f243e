#pragma once
#include <QAbstractScrollArea>

namespace reports {
class ReportPages;
}

// The pages of a report one under the other, each painted when it comes into view: a
// report of a thousand pages costs what the pages on screen cost.
class ReportPageView : public QAbstractScrollArea {
    Q_OBJECT
public:
    explicit ReportPageView(QWidget *parent = nullptr);

    // The pages shown (not owned); nullptr shows none.
    void setPages(reports::ReportPages *pages);
    // The number of known pages grew.
    void pagesChanged();
    int pageCount() const;
    // The page at the middle of the view, 0-based.
    int currentPage() const;
    // Scrolls page (0-based) to the top of the view.
    void showPage(int page);

    // 1: the paper at its real size on screen.
    qreal zoomFactor() const { return m_zoom; }
    void setZoomFactor(qreal zoom);
    void zoomIn(qreal factor = 1.25);
    void zoomOut(qreal factor = 1.25);
    // The zoom follows the view's width (or shows a whole page) until it is set.
    void fitToWidth();
    void fitInView();

signals:
    void currentPageChanged(int page);

protected:
    void paintEvent(QPaintEvent *e) override;
    void resizeEvent(QResizeEvent *e) override;
    void scrollContentsBy(int dx, int dy) override;

private:
    enum class Fit { None, Width, Page };
    QSizeF paperPixels() const;
    void applyFit();
    void updateScrollBars();
    reports::ReportPages *m_pages = nullptr;
    qreal m_zoom = 1;
    Fit m_fit = Fit::Width;
    int m_shownPage = -1;
};
