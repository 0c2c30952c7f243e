#pragma once
#include <QColor>
#include <QFont>
#include <QObject>
#include <QPushButton>

class TBarkodForm1;
class QCheckBox;
class QComboBox;
class QLineEdit;
class QTabWidget;

// One on-screen product key; reports which mouse button was released over it.
class QuickKeyButton : public QPushButton {
    Q_OBJECT
public:
    using QPushButton::QPushButton;
    int colorValue() const { return m_color; }
    // Every key asks for the same room whatever its caption, so that the columns of keys
    // are equally wide.
    QSize sizeHint() const override { return {65, 49}; }
    void setColorValue(int winColor);

    // How the caption is drawn: the font, the text shown ("…" at the end when even the
    // smallest font leaves lines over) and the rectangle it is drawn into.
    struct Caption {
        QFont font;
        QString shown;
        QRect rect;
    };
    Caption caption() const;
    // The largest font not above designed at which text, wrapped between words only, fits
    // into room: every word across it (a long word makes the font smaller, it is never
    // broken) and, down to a readable floor, the lines down it.
    static Caption fitCaption(const QFont &designed, const QString &text, const QRect &room);

signals:
    void released(Qt::MouseButton button);

protected:
    void mouseReleaseEvent(QMouseEvent *e) override;
    // The caption wraps onto the lines the key has room for: a narrow side panel keeps
    // every key readable instead of cutting its caption at both ends.
    void paintEvent(QPaintEvent *e) override;

private:
    int m_color = 0;
};

// The main window's controls the quick keys live on and work with.
struct QuickKeyControls {
    QTabWidget *pages = nullptr;     // the page control of the side panel
    QWidget *sheets[3] = {};         // its three pages of keys, in the settings' order
    QCheckBox *editMode = nullptr;   // "Düzenleme Modu"
    QCheckBox *colourOnly = nullptr; // "Sadece Renk": a right click only recolours
    QComboBox *colours = nullptr;    // the colour picker of the edit mode
    QLineEdit *barcode = nullptr;    // the barcode box a pressed key fills
};

// The 228 quick keys on the three pages of the side panel, their edit mode and their
// sections in the settings file (Tuslar, Gruplar).
class QuickKeys : public QObject {
    Q_OBJECT
public:
    static constexpr int kCount = 228;
    // Colours are stored as Windows colour values: 00BBGGRR, or 80000000 + index for a
    // system colour. The button face is 8000000F.
    static constexpr int kButtonFace = -2147483633;
    static QColor toQColor(int winColor);
    static int fromQColor(const QColor &c);

    QuickKeys(TBarkodForm1 *form, const QuickKeyControls &controls);

    QuickKeyButton *button(int n) const; // 1..228
    void load();
    // On the embedded (demo) database, a settings file that never held quick keys gets the
    // demo shop's keys, so that a new till does not open on a wall of blank keys. Keys
    // whose product is not in the database are left out; nothing is written otherwise.
    // True when it wrote them: the till is a new demo till.
    bool offerDemoKeys();
    void TusBas(QuickKeyButton *key, Qt::MouseButton button);
    void editModeChanged(bool on);
    void T1Click();          // rename the active page
    void TularBoalt1Click(); // clear all keys
    int chosenColor() const; // colour picker's value

private:
    void store(QuickKeyButton *key) const;
    TBarkodForm1 *m_form;
    QuickKeyControls m_c;
    QList<QuickKeyButton *> m_keys;
};
