#include "FitWidgets.h"

#include <QEvent>
#include <QPainter>
#include <QStyle>
#include <QStyleOptionFrame>
#include <QToolTip>
#include <cmath>

namespace zfit {
qreal fittingPointSize(const QFont &font, const QString &text, int width, qreal floorPt) {
    return FontFitter().fit(font, floorPt, text, width);
}

qreal FontFitter::fit(const QFont &font, qreal floorPt, const QString &text, int width) {
    if (font != m_font || floorPt != m_floor) {
        m_font = font;
        m_floor = floorPt;
        m_designed = font.pointSizeF() > 0 ? font.pointSizeF() : 10;
        // Half points are enough: the eye does not see a finer step on an amount.
        m_steps = m_designed > floorPt ? int(std::ceil((m_designed - floorPt) / 0.5)) : 0;
        m_metrics.assign(size_t(m_steps), std::nullopt);
        m_answers.clear();
    }
    if (m_steps == 0) {
        return qMin(m_designed, floorPt);
    }
    const std::pair<QString, int> key{text, width};
    if (const auto it = m_answers.constFind(key); it != m_answers.cend()) {
        return it.value();
    }
    const int natural = metrics(0).horizontalAdvance(text);
    // The largest size that fits: the first step (from the designed size down) whose
    // text is no wider than width; a text narrows as its size does.
    int lo = 0;
    int hi = m_steps; // m_steps: none fits
    if (natural > width) {
        lo = 1;
        while (lo < hi) {
            const int mid = (lo + hi) / 2;
            if (metrics(mid).horizontalAdvance(text) <= width) {
                hi = mid;
            } else {
                lo = mid + 1;
            }
        }
    }
    const qreal pt = lo < m_steps ? m_designed - 0.5 * lo : qMin(m_designed, floorPt);
    if (m_answers.size() > 256) {
        m_answers.clear();
    }
    m_answers.insert(key, pt);
    return pt;
}

const QFontMetrics &FontFitter::metrics(int step) {
    std::optional<QFontMetrics> &m = m_metrics[size_t(step)];
    if (!m) {
        QFont f = m_font;
        f.setPointSizeF(m_designed - 0.5 * step);
        m.emplace(f);
    }
    return *m;
}

bool wordsFit(const QFontMetrics &fm, const QString &text, int width) {
    for (const QString &w : text.split(QLatin1Char(' '), Qt::SkipEmptyParts)) {
        if (fm.horizontalAdvance(w) > width) {
            return false;
        }
    }
    return true;
}

QFont wholeWordsFont(const QFont &font, const QString &text, int width, int wordFloorPx, int linesFloorPx,
                     const std::function<bool(const QFontMetrics &)> &linesFit) {
    QFont f = font;
    int px = font.pixelSize() > 0 ? font.pixelSize() : QFontInfo(font).pixelSize();
    auto at = [&](int size) {
        f.setPixelSize(size);
        return QFontMetrics(f);
    };
    while (px > wordFloorPx && !wordsFit(at(px), text, width)) {
        --px;
    }
    while (px > linesFloorPx && !(wordsFit(at(px), text, width) && linesFit(at(px)))) {
        --px;
    }
    if (px == (font.pixelSize() > 0 ? font.pixelSize() : QFontInfo(font).pixelSize())) {
        return font; // as designed
    }
    f.setPixelSize(px);
    return f;
}
} // namespace zfit

// --- FitLabel ---

FitLabel::FitLabel(QWidget *parent) : QLabel(parent), m_designed(font()) {}

void FitLabel::setText(const QString &text) {
    QLabel::setText(text);
    fit();
}

void FitLabel::setWidestText(const QString &text) {
    m_widest = text;
    updateGeometry();
    fit();
}

void FitLabel::setFloorPointSize(qreal pt) {
    m_floorPt = pt;
    updateGeometry();
    fit();
}

int FitLabel::chromeWidth() const {
    const QMargins m = contentsMargins();
    return m.left() + m.right() + 2 * margin() + 2 * frameWidth();
}

QSize FitLabel::sizeHint() const {
    // Room for the widest text halfway between the floor and the designed size: a wide
    // window shows big amounts large, a narrow one still shows them whole. The height is
    // the designed font's whatever size the text is drawn in, so that a shrinking amount
    // does not make the rows below move either.
    QFont half = m_designed;
    half.setPointSizeF((m_designed.pointSizeF() + m_floorPt) / 2);
    const QFontMetrics fm(m_designed);
    const QMargins m = contentsMargins();
    return {QFontMetrics(half).horizontalAdvance(m_widest) + chromeWidth(),
            fm.height() + m.top() + m.bottom() + 2 * margin() + 2 * frameWidth()};
}

QSize FitLabel::minimumSizeHint() const {
    QFont f = m_designed;
    f.setPointSizeF(m_floorPt);
    return {QFontMetrics(f).horizontalAdvance(m_widest) + chromeWidth(), sizeHint().height()};
}

void FitLabel::changeEvent(QEvent *e) {
    QLabel::changeEvent(e);
    if (e->type() == QEvent::FontChange && !m_fitting) {
        m_designed = font(); // set by the form's design
        updateGeometry();
        fit();
    }
}

void FitLabel::resizeEvent(QResizeEvent *e) {
    QLabel::resizeEvent(e);
    fit();
}

void FitLabel::fit() {
    const qreal pt = m_fitter.fit(m_designed, m_floorPt, text(), width() - chromeWidth());
    if (qFuzzyCompare(font().pointSizeF(), pt)) {
        return;
    }
    QFont f = m_designed;
    f.setPointSizeF(pt);
    m_fitting = true;
    setFont(f);
    m_fitting = false;
}

// --- FitLineEdit ---

FitLineEdit::FitLineEdit(QWidget *parent) : QLineEdit(parent), m_designed(font()) {
    // Also when the text is set through a plain QLineEdit pointer.
    connect(this, &QLineEdit::textChanged, this, &FitLineEdit::fit);
}

void FitLineEdit::setWidestText(const QString &text) {
    m_widest = text;
    updateGeometry();
    fit();
}

void FitLineEdit::setFloorPointSize(qreal pt) {
    m_floorPt = pt;
    updateGeometry();
    fit();
}

int FitLineEdit::textRoom() const {
    QStyleOptionFrame opt;
    initStyleOption(&opt);
    const QRect r = style()->subElementRect(QStyle::SE_LineEditContents, &opt, this);
    const QMargins m = textMargins();
    // QLineEdit keeps two pixels on each side of the text and one for the cursor.
    return r.width() - m.left() - m.right() - 5;
}

QSize FitLineEdit::minimumSizeHint() const {
    QFont f = m_designed;
    f.setPointSizeF(m_floorPt);
    const int chrome = width() - textRoom();
    return {QFontMetrics(f).horizontalAdvance(m_widest) + chrome, QLineEdit::minimumSizeHint().height()};
}

void FitLineEdit::changeEvent(QEvent *e) {
    QLineEdit::changeEvent(e);
    if (e->type() == QEvent::FontChange && !m_fitting) {
        m_designed = font();
        updateGeometry();
        fit();
    }
}

void FitLineEdit::resizeEvent(QResizeEvent *e) {
    QLineEdit::resizeEvent(e);
    fit();
}

void FitLineEdit::fit() {
    const qreal pt = m_fitter.fit(m_designed, m_floorPt, text(), textRoom());
    if (!qFuzzyCompare(font().pointSizeF(), pt)) {
        QFont f = m_designed;
        f.setPointSizeF(pt);
        m_fitting = true;
        setFont(f);
        m_fitting = false;
    }
    // A read-only amount is read from its first digit.
    setCursorPosition(0);
}

// --- StatusPanel ---

StatusPanel::StatusPanel(const QString &text, int guaranteedWidth, QWidget *parent)
    : QFrame(parent), m_guaranteed(guaranteedWidth) {
    setSizePolicy(QSizePolicy(QSizePolicy::Preferred, QSizePolicy::Preferred, QSizePolicy::Label));
    setFrameShape(QFrame::Panel);
    setFrameShadow(QFrame::Sunken);
    setText(text);
}

namespace {
// Room on each side of a panel's text, inside its frame.
constexpr int kPanelPadding = 3;
} // namespace

void StatusPanel::setText(const QString &text) {
    if (text == m_text) {
        return;
    }
    const QSize hint = sizeHint();
    const QSize minHint = minimumSizeHint();
    m_text = text;
    m_hasText = true;
    forgetMeasures();
    if (sizeHint() != hint || minimumSizeHint() != minHint) {
        updateGeometry();
    }
    update(contentsRect());
}

void StatusPanel::forgetMeasures() {
    m_roomWidth = m_neededWidth = m_textHeight = m_minWidth = -1;
}

void StatusPanel::setYieldsRoom(bool on) {
    m_yields = on;
    if (on && parentWidget()) {
        parentWidget()->installEventFilter(this);
    }
    updateGeometry();
}

void StatusPanel::setFloorPixelSize(int px) {
    m_floorPx = px;
    forgetMeasures();
    updateGeometry();
}

void StatusPanel::setRoomText(const QString &text) {
    m_room = text;
    forgetMeasures();
    updateGeometry();
}

int StatusPanel::roomWidth(const QFont &f) const {
    if (m_room.isEmpty()) {
        return neededWidth(f);
    }
    const bool own = f == font();
    if (own && m_roomWidth >= 0) {
        return m_roomWidth;
    }
    const QMargins m = contentsMargins();
    const int w = QFontMetrics(f).horizontalAdvance(m_room) + m.left() + m.right() + 2 * kPanelPadding;
    if (own) {
        m_roomWidth = w;
    }
    return w;
}

int StatusPanel::neededWidth(const QFont &f) const {
    const bool own = f == font();
    if (own && m_neededWidth >= 0) {
        return m_neededWidth;
    }
    const QMargins m = contentsMargins();
    const int w = QFontMetrics(f).horizontalAdvance(m_text) + m.left() + m.right() + 2 * kPanelPadding;
    if (own) {
        m_neededWidth = w;
    }
    return w;
}

int StatusPanel::textHeight() const {
    if (m_textHeight < 0) {
        // As QLabel measures a plain text left and vertically centred, with the indent a
        // frame gives it; without a text ever set, one line.
        const QFontMetrics fm(font());
        const QMargins m = contentsMargins();
        const int line =
            m_hasText ? fm.boundingRect(0, 0, 2000, 2000, Qt::AlignLeft | Qt::TextExpandTabs, m_text).height()
                      : fm.lineSpacing();
        m_textHeight = qMax(line + m.top() + m.bottom(), minimumHeight());
    }
    return m_textHeight;
}

QFont StatusPanel::shownFont() const {
    QFont f = font();
    if (m_floorPx <= 0 || f.pixelSize() <= 0) {
        return f;
    }
    for (int px = font().pixelSize(); px >= m_floorPx; --px) {
        f.setPixelSize(px);
        if (neededWidth(f) <= width()) {
            return f;
        }
    }
    f.setPixelSize(m_floorPx);
    return f;
}

QSize StatusPanel::sizeHint() const {
    int w = roomWidth(font());
    if (m_yields && parentWidget()) {
        // What the other panels leave of the bar (QStatusBar keeps 6 pixels between
        // panels and 2 at each end).
        int others = 4;
        for (const QWidget *p : parentWidget()->findChildren<StatusPanel *>(Qt::FindDirectChildrenOnly)) {
            if (p != this && !p->isHidden()) {
                others += p->sizeHint().width() + 6;
            }
        }
        w = qMin(w, qMax(minimumSizeHint().width(), parentWidget()->width() - others));
    }
    return {w, textHeight()};
}

QSize StatusPanel::minimumSizeHint() const {
    if (m_minWidth < 0) {
        m_minWidth = roomWidth(font());
        if (mayGiveWay()) {
            QFont floor = font();
            if (m_floorPx > 0) {
                floor.setPixelSize(m_floorPx);
            }
            m_minWidth = qMin(roomWidth(floor), m_guaranteed);
        }
    }
    return {m_minWidth, textHeight()};
}

void StatusPanel::changeEvent(QEvent *e) {
    if (e->type() == QEvent::FontChange || e->type() == QEvent::StyleChange ||
        e->type() == QEvent::ContentsRectChange) {
        forgetMeasures();
        updateGeometry();
    }
    QFrame::changeEvent(e);
}

bool StatusPanel::eventFilter(QObject *o, QEvent *e) {
    if (o == parentWidget() && e->type() == QEvent::Resize) {
        updateGeometry(); // the room left by the others changed
    }
    return QFrame::eventFilter(o, e);
}

void StatusPanel::paintEvent(QPaintEvent *e) {
    const QFont f = shownFont();
    const bool elided = isElided();
    // The whole text stays one hover away while it does not fit.
    if (toolTip() != (elided ? m_text : QString())) {
        setToolTip(elided ? m_text : QString());
    }
    QFrame::paintEvent(e);
    QPainter p(this);
    p.setFont(f);
    const QRect r = contentsRect().adjusted(kPanelPadding, 0, -kPanelPadding, 0);
    p.drawText(r, int(alignment()),
               elided ? QFontMetrics(f).elidedText(m_text, Qt::ElideRight, r.width()) : m_text);
}
