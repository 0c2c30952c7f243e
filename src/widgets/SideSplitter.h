#pragma once
#include <QSplitter>
#include <vector>

// The sale page's splitter: the sale screen on the left, the quick-key side panel on the
// right. The panel keeps the width the user chose (dragged, or from the settings file) as
// long as the sale screen keeps its minimum width; on a narrower window the panel gives way
// first, down to its own minimum, and below that it folds away until the window is wide
// enough again. The sale screen — entry box, totals, keypad, F-keys — never shrinks for it.
class SideSplitter : public QSplitter {
    Q_OBJECT
public:
    explicit SideSplitter(QWidget *parent = nullptr);

    // The width the user wants for the side panel.
    int preferredPanelWidth() const { return m_preferred; }
    void setPreferredPanelWidth(int width);
    bool panelFolded() const;

    // Lays the two sides out for the current width.
    void fit();

protected:
    void resizeEvent(QResizeEvent *e) override;
    bool event(QEvent *e) override;

private:
    // What the splitter's own layout depends on, for each side.
    struct SideHints {
        QSize hint, minHint, min, max;
        QSizePolicy policy;
        bool hidden = false;
        bool operator==(const SideHints &) const = default;
    };
    std::vector<SideHints> sideHints() const;
    QWidget *panel() const { return count() > 1 ? widget(1) : nullptr; }
    int m_preferred = 400;
    bool m_fitting = false;
    std::vector<SideHints> m_hints;
};
