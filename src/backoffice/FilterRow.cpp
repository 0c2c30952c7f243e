/*
 * Keeps one line edit over each column of a QTableView and turns their text into row filtering.
 * build makes the boxes for the model's columns, and place sets their geometry each time header
 * sections resize or move, the view scrolls, is resized or is shown. Typing in any box emits
 * changed; texts gives the typed columns in the form ColumnFilterProxy::setTexts takes, which
 * re-runs filterAcceptsRow over the source rows.
 */
#include "FilterRow.h"

#include <QEvent>
#include <QHeaderView>
#include <QLineEdit>
#include <QScrollBar>
#include <QTableView>

FilterRow::FilterRow(QTableView *view, const QString &prompt, QWidget *parent)
    : QWidget(parent), m_view(view), m_prompt(prompt) {
    setObjectName(view->objectName() + QStringLiteral("FilterRow"));
    QHeaderView *h = view->horizontalHeader();
    connect(h, &QHeaderView::sectionResized, this, &FilterRow::place);
    connect(h, &QHeaderView::sectionMoved, this, &FilterRow::place);
    connect(h, &QHeaderView::geometriesChanged, this, &FilterRow::place);
    connect(view->horizontalScrollBar(), &QScrollBar::valueChanged, this, &FilterRow::place);
    view->installEventFilter(this);
    // The row is as high as a plain line edit, taken from a temporary's size hint.
    setFixedHeight(QLineEdit().sizeHint().height());
}

void FilterRow::build() {
    // build may run again after the model changes; the old boxes are deleted first.
    qDeleteAll(m_edits);
    m_edits.clear();
    // With no model there are no boxes.
    const int n = m_view->model() ? m_view->model()->columnCount() : 0;
    for (int c = 0; c < n; ++c) {
        auto *e = new QLineEdit(this);
        e->setObjectName(m_view->objectName() + QStringLiteral("Filter%1").arg(c));
        e->setPlaceholderText(m_prompt);
        e->setClearButtonEnabled(false);
        e->setFrame(true);
        connect(e, &QLineEdit::textChanged, this, &FilterRow::changed);
        m_edits << e;
    }
    place();
}

QHash<int, QString> FilterRow::texts() const {
    QHash<int, QString> out;
    for (int c = 0; c < m_edits.size(); ++c) {
        // Empty boxes are left out, so they filter nothing.
        if (!m_edits.at(c)->text().isEmpty()) {
            out.insert(c, m_edits.at(c)->text());
        }
    }
    return out;
}

bool FilterRow::eventFilter(QObject *o, QEvent *e) {
    if (o == m_view && (e->type() == QEvent::Resize || e->type() == QEvent::Show)) {
        place();
    }
    // The base result is returned, so the view still gets its resize and show events.
    return QWidget::eventFilter(o, e);
}

void FilterRow::place() {
    QHeaderView *h = m_view->horizontalHeader();
    // The boxes line up with the cells: the view's frame and row header come first.
    const int left = m_view->frameWidth() +
                     (m_view->verticalHeader()->isVisible() ? m_view->verticalHeader()->width() : 0);
    for (int c = 0; c < m_edits.size(); ++c) {
        QLineEdit *e = m_edits.at(c);
        // Boxes are indexed by logical column, so a moved column keeps its box; a hidden column
        // hides it.
        if (h->isSectionHidden(c)) {
            e->hide();
            continue;
        }
        // sectionViewportPosition already takes off the horizontal scroll, so the box moves with
        // its column.
        e->setGeometry(left + h->sectionViewportPosition(c), 0, h->sectionSize(c), height());
        e->show();
    }
}

void ColumnFilterProxy::setTexts(const QHash<int, QString> &texts) {
    m_texts = texts;
    invalidateFilter();
}

bool ColumnFilterProxy::filterAcceptsRow(int row, const QModelIndex &parent) const {
    // Every typed column must match; an empty map keeps every row. With {1: "elma"}, a row stays
    // when column 1's shown text contains "ELMA" in any case.
    for (auto it = m_texts.cbegin(); it != m_texts.cend(); ++it) {
        const QString shown = sourceModel()->index(row, it.key(), parent).data().toString();
        if (!shown.contains(it.value(), Qt::CaseInsensitive)) {
            return false;
        }
    }
    return true;
}
