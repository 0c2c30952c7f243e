#include "WholeWordsDelegate.h"
#include "FitWidgets.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QHeaderView>
#include <QStyle>
#include <QTableView>

namespace {
// Pixel floors: a long word may shrink to the first, the lines to the second.
constexpr int kWordFloorPx = 9;
constexpr int kLinesFloorPx = 11;
} // namespace

WholeWordsDelegate::WholeWordsDelegate(int maxLines, QObject *parent)
    : QStyledItemDelegate(parent), m_maxLines(maxLines) {}

QFont WholeWordsDelegate::cellFont(const QFont &font, const QString &text, int width) const {
    return zfit::wholeWordsFont(font, text, width, kWordFloorPx, kLinesFloorPx, [&](const QFontMetrics &fm) {
        return fm.boundingRect(QRect(0, 0, width, 100000), Qt::AlignLeft | Qt::TextWordWrap, text).height() <=
               m_maxLines * fm.lineSpacing();
    });
}

void WholeWordsDelegate::initStyleOption(QStyleOptionViewItem *option, const QModelIndex &index) const {
    QStyledItemDelegate::initStyleOption(option, index);
    const auto *view = qobject_cast<const QTableView *>(option->widget);
    if (!view || option->text.isEmpty()) {
        return;
    }
    // The view's own text margins on both sides of the cell.
    const QStyle *style = view->style();
    const int margin = 2 * (style->pixelMetric(QStyle::PM_FocusFrameHMargin, nullptr, view) + 1);
    const int width = view->columnWidth(index.column()) - margin;
    option->font = cellFont(option->font, option->text, width);
    option->fontMetrics = QFontMetrics(option->font);
}
