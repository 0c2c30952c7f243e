#pragma once
#include <QHash>
#include <QLabel>
#include <QLineEdit>
#include <functional>
#include <optional>
#include <vector>

// Widgets for texts that must always be read whole on a till screen of any size.
//
// An amount never loses a digit: when it is wider than the room the layout gives, its font
// shrinks (down to a floor) instead. The room a widget asks for never depends on the text it
// shows, so the screen stays still while the amounts grow during a sale.

namespace zfit {
// The largest point size not above the font's own at which text fits into width pixels,
// but never below floorPt.
qreal fittingPointSize(const QFont &font, const QString &text, int width, qreal floorPt);

// Every word of text is at most width pixels wide.
bool wordsFit(const QFontMetrics &fm, const QString &text, int width);
// A text wrapped between words only, never inside one: the largest font not above font
// at which every word fits across width (down to wordFloorPx pixels; a long word makes
// the font smaller, it is not broken), and then, down to linesFloorPx, at which linesFit
// holds for the wrapped lines.
QFont wholeWordsFont(const QFont &font, const QString &text, int width, int wordFloorPx, int linesFloorPx,
                     const std::function<bool(const QFontMetrics &)> &linesFit);

// The same for one widget's font, at the cost of a few measures per new text: the sizes
// are tried by halving their range, the metrics of each size are kept, and the answer for
// a text and a room is remembered (the totals that did not change are set again on every
// scan). A new font or floor starts afresh.
class FontFitter {
public:
    qreal fit(const QFont &font, qreal floorPt, const QString &text, int width);

private:
    const QFontMetrics &metrics(int step);
    QFont m_font;
    qreal m_floor = -1;
    qreal m_designed = 0;
    int m_steps = 0; // half-point sizes above the floor
    std::vector<std::optional<QFontMetrics>> m_metrics;
    QHash<std::pair<QString, int>, qreal> m_answers;
};
} // namespace zfit

// A label showing an amount (the big total, the price of the last product).
class FitLabel : public QLabel {
    Q_OBJECT
    // The widest text that must still be readable at the narrowest width the layout may give.
    Q_PROPERTY(QString widestText READ widestText WRITE setWidestText)
    // The smallest point size the font may shrink to.
    Q_PROPERTY(qreal floorPointSize READ floorPointSize WRITE setFloorPointSize)
public:
    explicit FitLabel(QWidget *parent = nullptr);

    // Hides QLabel::setText: every new text is fitted at once.
    void setText(const QString &text);
    QString widestText() const { return m_widest; }
    void setWidestText(const QString &text);
    qreal floorPointSize() const { return m_floorPt; }
    void setFloorPointSize(qreal pt);
    // The point size of the designed font, whatever is shown now.
    qreal designedPointSize() const { return m_designed.pointSizeF(); }

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

protected:
    void changeEvent(QEvent *e) override;
    void resizeEvent(QResizeEvent *e) override;

private:
    int chromeWidth() const;
    void fit();
    QFont m_designed;
    zfit::FontFitter m_fitter;
    QString m_widest = QStringLiteral("0,00");
    qreal m_floorPt = 8;
    bool m_fitting = false;
};

// A read-only line edit showing an amount (the totals under the receipt).
class FitLineEdit : public QLineEdit {
    Q_OBJECT
    Q_PROPERTY(QString widestText READ widestText WRITE setWidestText)
    Q_PROPERTY(qreal floorPointSize READ floorPointSize WRITE setFloorPointSize)
public:
    explicit FitLineEdit(QWidget *parent = nullptr);

    QString widestText() const { return m_widest; }
    void setWidestText(const QString &text);
    qreal floorPointSize() const { return m_floorPt; }
    void setFloorPointSize(qreal pt);
    qreal designedPointSize() const { return m_designed.pointSizeF(); }
    // The pixels the text may take inside the frame.
    int textRoom() const;

    QSize minimumSizeHint() const override;

protected:
    void changeEvent(QEvent *e) override;
    void resizeEvent(QResizeEvent *e) override;

private:
    void fit();
    QFont m_designed;
    zfit::FontFitter m_fitter;
    QString m_widest = QStringLiteral("0,00");
    qreal m_floorPt = 8;
    bool m_fitting = false;
};

// One panel of the main window's status bar, as wide as its text. A panel that may give
// way keeps its whole text up to a guaranteed width; beyond that it can be narrowed when the
// bar is short of room. It then first draws its text smaller (down to a floor, when it has
// one), and only when that is not enough shows the start of its text with "…" and the whole
// text as its tooltip. The other panels (captions, date, clock) are never narrowed.
//
// It is sized and drawn as a sunken QLabel with the same text would be, but a new text asks
// the bar for a new layout only when the panel's size hints change with it: a panel that
// keeps the room of a set text (the total in words, on every scan) repaints just itself,
// where a label's new text lays out and repaints the whole bar.
class StatusPanel : public QFrame {
    Q_OBJECT
public:
    // guaranteedWidth < 0: the panel never gives way.
    StatusPanel(const QString &text, int guaranteedWidth, QWidget *parent = nullptr);

    QString text() const { return m_text; }
    void setText(const QString &text);
    Qt::Alignment alignment() const { return Qt::AlignLeft | Qt::AlignVCenter; }

    bool mayGiveWay() const { return m_guaranteed >= 0; }
    // The panel asks only for the room the other panels leave, so that it gives way before
    // any of them does.
    void setYieldsRoom(bool on);
    // The smallest pixel size the text may be drawn in before it is cut.
    void setFloorPixelSize(int px);
    // The panel asks for the room of this text whatever it shows, so that a text that
    // changes (the total in words) does not move the panels beside it.
    void setRoomText(const QString &text);

    // Width the whole text needs at the panel's own font, frame included.
    int neededWidth() const { return neededWidth(font()); }
    // The font the text is drawn in at the current width.
    QFont shownFont() const;
    // The text does not fit even in the smallest font: it ends in "…".
    bool isElided() const { return width() < neededWidth(shownFont()); }

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

protected:
    void paintEvent(QPaintEvent *e) override;
    void changeEvent(QEvent *e) override;
    bool eventFilter(QObject *o, QEvent *e) override;

private:
    // Width the room text (or, without one, the text) needs at font f.
    int roomWidth(const QFont &f) const;
    int neededWidth(const QFont &f) const;
    // The height a QLabel showing the text asks for.
    int textHeight() const;
    // Measures kept until the text, the room text or the font change.
    void forgetMeasures();
    QString m_text;
    bool m_hasText = false; // a text was set (a label that never had one is a line high)
    QString m_room;
    int m_guaranteed;
    bool m_yields = false;
    int m_floorPx = 0;
    mutable int m_roomWidth = -1;
    mutable int m_neededWidth = -1;
    mutable int m_textHeight = -1;
    mutable int m_minWidth = -1;
};
