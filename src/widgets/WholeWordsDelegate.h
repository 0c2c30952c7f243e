#pragma once
#include <QStyledItemDelegate>

// Draws a column's text wrapped between words only: a word wider than the column makes
// the font of that cell smaller instead of being broken, and a text that would take more
// than maxLines lines is drawn smaller too (down to a readable floor), so that a long
// product name is read whole in a narrow grid without making its row tall.
class WholeWordsDelegate : public QStyledItemDelegate {
    Q_OBJECT
public:
    WholeWordsDelegate(int maxLines, QObject *parent = nullptr);

    // The font a cell's text is drawn in at the given text width.
    QFont cellFont(const QFont &font, const QString &text, int width) const;

protected:
    void initStyleOption(QStyleOptionViewItem *option, const QModelIndex &index) const override;

private:
    int m_maxLines;
};
