/*
 * Builds and runs the sale screen's quick keys: three tab pages, each holding a six-column grid of
 * QuickKeyButtons. Each key keeps a product code in its tool tip, a caption and a colour. load()
 * fills the keys from the settings file's Tuslar and Gruplar sections, offerDemoKeys() seeds an
 * empty Tuslar section from the demo catalogue, and store() writes a single key back whenever it
 * changes. A left click enters the key's code as a barcode on the main form; in edit mode the
 * right button assigns a product and/or a colour and the middle button clears the key.
 * QuickKeyButton paints its own caption, shrinking the font and eliding words so the text stays
 * inside the key.
 */
#include "QuickKeys.h"

#include "Database.h"
#include "DemoData.h"
#include "FitWidgets.h"
#include "Forms.h"
#include "IniFile.h"
#include "Messages.h"
#include "Products.h"
#include "TBarkodForm1.h"
#include "TBulForm1.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QLineEdit>
#include <QMenu>
#include <QMouseEvent>
#include <QStyleOptionButton>
#include <QStylePainter>
#include <QTabWidget>

namespace {
// Settings sections. In Tuslar, each key has three entries named after its button plus H (code), C
// (caption) and R (colour). Gruplar holds the tab names as Grup1 to Grup3.
const QString kTuslar = QStringLiteral("Tuslar");
const QString kGruplar = QStringLiteral("Gruplar");
// Still a comfortable touch target; six of them fit the side panel of a 1024-pixel screen.
constexpr int kKeyMinWidth = 36;
} // namespace

void QuickKeyButton::setColorValue(int winColor) {
    m_color = winColor;
    const QColor c = QuickKeys::toQColor(winColor);
    // The button face removes any style sheet, so the key looks like a plain platform button.
    if (winColor == QuickKeys::kButtonFace) {
        setStyleSheet(QString());
    } else {
        // Dark colours get white text. For example, purple 0x800080 becomes (128, 0, 128) with
        // lightness (128 + 0) / 2 = 64, which is below 110, so its text is white.
        const QColor text = c.lightness() < 110 ? Qt::white : Qt::black;
        setStyleSheet(
            QStringLiteral("QPushButton { background-color: %1; color: %2; border: 1px solid #777; }")
                .arg(c.name(), text.name()));
    }
}

void QuickKeyButton::mouseReleaseEvent(QMouseEvent *e) {
    // Checked before the base handler runs. released is emitted only when the button is let go
    // over the key, and it is emitted for any mouse button, unlike clicked.
    const bool inside = rect().contains(e->position().toPoint());
    QPushButton::mouseReleaseEvent(e);
    if (inside) {
        emit released(e->button());
    }
}

namespace {
// Pixel sizes of the caption: a word too wide for the key may take the font down to the
// first, the number of lines down to the second; below that the last line ends in "…".
constexpr int kWordFloorPx = 6;
constexpr int kLinesFloorPx = 8;
} // namespace

QuickKeyButton::Caption QuickKeyButton::fitCaption(const QFont &designed, const QString &text,
                                                   const QRect &room) {
    const int flags = Qt::AlignCenter | Qt::TextWordWrap;
    // The font is chosen so that whole words fit across the key and the wrapped text fits its
    // height, but it never goes below the two pixel floors.
    const QFont f = zfit::wholeWordsFont(
        designed, text, room.width(), kWordFloorPx, kLinesFloorPx,
        [&](const QFontMetrics &fm) { return fm.boundingRect(room, flags, text).height() <= room.height(); });
    const QFontMetrics fm(f);
    QString shown = text;
    if (!zfit::wordsFit(fm, text, room.width())) {
        // A word that no readable font fits is cut short, never broken onto two lines.
        QStringList words = text.split(QLatin1Char(' '), Qt::SkipEmptyParts);
        for (QString &w : words) {
            w = fm.elidedText(w, Qt::ElideRight, room.width());
        }
        shown = words.join(QLatin1Char(' '));
    }
    // Each pass drops characters and puts "…" at the end until the text fits or one character is
    // left. "ABCDEF" becomes "ABCD…" on the first pass, and every later pass removes the "…" and
    // one more character before adding it again.
    while (shown.size() > 1 && fm.boundingRect(room, flags, shown).height() > room.height()) {
        shown.chop(1);
        shown = shown.trimmed();
        shown.chop(1);
        shown += QChar(0x2026);
    }
    return {f, shown, room};
}

QuickKeyButton::Caption QuickKeyButton::caption() const {
    QStyleOptionButton opt;
    initStyleOption(&opt);
    // The style's content area, 1 pixel narrower on each side, is the room the caption is fitted
    // into.
    const QRect r = style()->subElementRect(QStyle::SE_PushButtonContents, &opt, this).adjusted(1, 0, -1, 0);
    return fitCaption(font(), text(), r);
}

void QuickKeyButton::paintEvent(QPaintEvent *) {
    QStylePainter p(this);
    QStyleOptionButton opt;
    initStyleOption(&opt);
    // The style draws only the bevel and background, with the text cleared; the fitted caption is
    // drawn over it below.
    opt.text.clear();
    p.drawControl(QStyle::CE_PushButton, opt);
    if (text().isEmpty()) {
        return;
    }
    const Caption c = caption();
    p.setFont(c.font);
    p.setPen(opt.palette.color(QPalette::ButtonText));
    p.drawText(c.rect, Qt::AlignCenter | Qt::TextWordWrap, c.shown);
}

QColor QuickKeys::toQColor(int winColor) {
    const auto v = static_cast<quint32>(winColor);
    // Values with the top bit set are read as a system colour index in the low byte.
    if (v & 0x80000000u) {
        // System colours: the button face and a few common ones; others look like the face.
        switch (v & 0xFF) {
        case 5:
            return QColor(Qt::white); // window
        case 8:
            return QColor(Qt::black); // window text
        case 13:
            return QColor(0, 120, 215); // highlight
        default:
            return QColor(240, 240, 240); // button face
        }
    }
    // Red is in the low byte, green in the next and blue in the third: 0x0080FF gives QColor(255,
    // 128, 0), which is orange.
    return QColor(int(v & 0xFF), int((v >> 8) & 0xFF), int((v >> 16) & 0xFF));
}

int QuickKeys::fromQColor(const QColor &c) {
    // The inverse of the plain case above: QColor(255, 128, 0) gives 255 | 128 << 8 = 0x0080FF.
    return c.red() | (c.green() << 8) | (c.blue() << 16);
}

QuickKeys::QuickKeys(TBarkodForm1 *form, const QuickKeyControls &controls)
    : QObject(form), m_form(form), m_c(controls) {
    setObjectName(QStringLiteral("QuickKeys"));
    QWidget *const *pages = m_c.sheets;
    // Page 1 holds 13 rows of 6 keys (RzButton1 to 78), page 2 holds RzButton79 to 156, and page 3
    // holds 12 rows (RzButton157 to 228). m_keys stores them in that order.
    const int firstKey[3] = {1, 79, 157};
    const int rows[3] = {13, 13, 12};
    const int heights[3] = {49, 49, 53};
    QFont f(QStringLiteral("DejaVu Sans"));
    f.setPixelSize(10);
    f.setBold(true);
    for (int p = 0; p < 3; ++p) {
        auto *outer = new QVBoxLayout(pages[p]);
        outer->setContentsMargins(2, 2, 2, 2);
        auto *box = new QGroupBox(QStringLiteral("Hızır Tuşlar"), pages[p]);
        box->setObjectName(QStringLiteral("GroupBox%1").arg(p + 1));
        box->setStyleSheet(QStringLiteral("QGroupBox { color: #ff8000; font-weight: bold; }"));
        outer->addWidget(box);
        auto *grid = new QGridLayout(box);
        grid->setSpacing(0);
        grid->setContentsMargins(2, 2, 2, 2);
        for (int i = 0; i < rows[p] * 6; ++i) {
            const int n = firstKey[p] + i;
            auto *b = new QuickKeyButton(box);
            b->setObjectName(QStringLiteral("RzButton%1").arg(n));
            b->setFont(f);
            b->setFocusPolicy(Qt::NoFocus);
            // The right button belongs to the key (assign in edit mode, nothing otherwise):
            // its context menu event must not reach the page control's menu, which would
            // open on the press and swallow the release that assigns the key.
            b->setContextMenuPolicy(Qt::PreventContextMenu);
            // Explicit minimum: a long caption must not widen the panel (it wraps instead).
            b->setMinimumSize(kKeyMinWidth, heights[p] / 2);
            b->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
            grid->addWidget(b, i / 6, i % 6);
            // Every key uses one handler, and its mouse button picks the action.
            connect(b, &QuickKeyButton::released, this, [this, b](Qt::MouseButton mb) { TusBas(b, mb); });
            m_keys.append(b);
        }
    }
    // Colour picker: the button face first, then named colours.
    const QList<QPair<QString, int>> colours = {{QStringLiteral("Düğme Rengi"), kButtonFace},
                                                {QStringLiteral("Kırmızı"), 255},
                                                {QStringLiteral("Yeşil"), 0x008000},
                                                {QStringLiteral("Mavi"), 0xFF0000},
                                                {QStringLiteral("Sarı"), 0x00FFFF},
                                                {QStringLiteral("Turuncu"), 0x0080FF},
                                                {QStringLiteral("Mor"), 0x800080},
                                                {QStringLiteral("Açık Yeşil"), 0x00FF00},
                                                {QStringLiteral("Açık Mavi"), 0xFFFF00},
                                                {QStringLiteral("Pembe"), 0xFF00FF},
                                                {QStringLiteral("Gri"), 0x808080},
                                                {QStringLiteral("Beyaz"), 0xFFFFFF}};
    for (const auto &[name, value] : colours) {
        QPixmap pm(12, 12);
        pm.fill(toQColor(value));
        // Each entry shows a 12-pixel swatch. Its colour value is kept as item data, which
        // chosenColor reads back.
        m_c.colours->addItem(QIcon(pm), name, value);
    }

    auto *menu = new QMenu(form);
    menu->setObjectName(QStringLiteral("PopupMenu4"));
    QAction *t1 = menu->addAction(QStringLiteral("Grup ismi gir"));
    t1->setObjectName(QStringLiteral("T1"));
    QAction *bosalt = menu->addAction(QStringLiteral("Tuşlar Boşalt"));
    bosalt->setObjectName(QStringLiteral("TularBoalt1"));
    connect(t1, &QAction::triggered, this, &QuickKeys::T1Click);
    connect(bosalt, &QAction::triggered, this, &QuickKeys::TularBoalt1Click);
    QTabWidget *tabs = m_c.pages;
    // The menu opens where the tab widget was clicked. Its two actions rename the current group or
    // clear every key.
    connect(tabs, &QWidget::customContextMenuRequested, this,
            [menu, tabs](const QPoint &p) { menu->popup(tabs->mapToGlobal(p)); });
}

QuickKeyButton *QuickKeys::button(int n) const {
    // n counts from 1, like the RzButton names; anything out of range gives nullptr.
    return n >= 1 && n <= kCount ? m_keys.at(n - 1) : nullptr;
}

void QuickKeys::load() {
    const zcore::IniFile ini = zcore::settingsFile();
    for (int p = 0; p < 3; ++p) {
        // Tabs are found through their sheet widgets. A group with no entry gets the default name
        // Ürünler1 to Ürünler3.
        m_c.pages->setTabText(m_c.pages->indexOf(m_c.sheets[p]),
                              ini.readString(kGruplar, QStringLiteral("Grup%1").arg(p + 1),
                                             QStringLiteral("Ürünler%1").arg(p + 1)));
    }
    const QHash<QString, QString> keys = ini.readSection(kTuslar);
    for (QuickKeyButton *b : m_keys) {
        const QString stem = b->objectName();
        // The H entry is the product code. TusBas puts it into the barcode field on a left click.
        b->setToolTip(keys.value(stem + QLatin1Char('H')));
        // Capped as when assigned: a huge caption in the file would stall every repaint.
        b->setText(keys.value(stem + QLatin1Char('C')).left(25));
        int colour = kButtonFace;
        // A missing or unreadable R entry gives the button face, whatever the parser left in
        // colour.
        if (!zcore::parseIniInteger(keys.value(stem + QLatin1Char('R')), &colour)) {
            colour = kButtonFace;
        }
        b->setColorValue(colour);
    }
}

bool QuickKeys::offerDemoKeys() {
    zdb::Database &db = zdb::Database::instance();
    // Demo keys are offered only on an open SQLite database.
    if (!db.isOpen() || db.dialect().engine() != zdb::Engine::SQLite) {
        return false;
    }
    const zcore::IniFile ini = zcore::settingsFile();
    if (!ini.readSection(kTuslar).isEmpty()) {
        return false; // the shop's own keys (or keys it cleared on purpose)
    }
    QList<QPair<QString, QString>> entries;
    try {
        int n = 0;
        for (const zdb::DemoQuickKey &k : zdb::demoQuickKeys()) {
            const QVariant kod = zdb::productCodeNamed(k.name);
            // Demo entries whose product is not found are skipped without using a key, so the
            // filled keys stay packed from RzButton1 onwards. Once the keys run out, the rest are
            // skipped.
            if (kod.isNull() || kod.toString().isEmpty() || n >= m_keys.size()) {
                continue;
            }
            QuickKeyButton *b = m_keys.at(n++);
            b->setToolTip(kod.toString());
            b->setText(k.name.left(25));
            b->setColorValue(k.colour);
            const QString stem = b->objectName();
            entries.append({stem + QLatin1Char('H'), b->toolTip()});
            entries.append({stem + QLatin1Char('C'), b->text()});
            entries.append({stem + QLatin1Char('R'), QString::number(b->colorValue())});
        }
    } catch (const zdb::DbError &) {
        // Not the demo catalogue after all: the keys stay as the file left them.
        load();
        return false;
    }
    // Nothing is written unless at least one key was filled. true means the Tuslar section now
    // holds the demo keys.
    if (entries.isEmpty()) {
        return false;
    }
    ini.writeStrings(kTuslar, entries);
    return true;
}

int QuickKeys::chosenColor() const {
    const QVariant v = m_c.colours->currentData();
    // When no colour is selected, the button face is used.
    return v.isValid() ? v.toInt() : kButtonFace;
}

void QuickKeys::store(QuickKeyButton *key) const {
    const QString stem = key->objectName();
    zcore::settingsFile().writeStrings(kTuslar,
                                       {{stem + QLatin1Char('H'), key->toolTip()},
                                        {stem + QLatin1Char('C'), key->text()},
                                        {stem + QLatin1Char('R'), QString::number(key->colorValue())}});
}

void QuickKeys::TusBas(QuickKeyButton *key, Qt::MouseButton button) {
    const bool editMode = m_c.editMode->isChecked();
    if (button == Qt::LeftButton) {
        // The barcode field takes the code even when it is empty, and BarkodGir runs only for a
        // key that has a code.
        m_c.barcode->setText(key->toolTip());
        if (!key->toolTip().isEmpty()) {
            guarded([this] { m_form->BarkodGir(); });
        }
    } else if (button == Qt::RightButton && editMode) {
        // With colour-only checked, the key keeps its product and caption and only its colour
        // changes.
        if (!m_c.colourOnly->isChecked()) {
            BulForm1->exec();
            // The product is read from the search form after it closes; its first field becomes
            // the code and its second, capped at 25 characters, becomes the caption.
            const auto row = BulForm1->currentProduct();
            key->setToolTip(row.first);
            key->setText(row.second.left(25));
        }
        key->setColorValue(chosenColor());
        store(key);
    } else if (button == Qt::MiddleButton && editMode) {
        if (messages().question(QStringLiteral("Tuş bilgisini silmek istiyor musunuz?"),
                                QStringLiteral("Dikkat"))) {
            key->setToolTip(QString());
            key->setText(QString());
            key->setColorValue(kButtonFace);
            store(key);
        }
    }
    // Keys never take focus, so the barcode field is given focus after every press.
    m_c.barcode->setFocus();
}

void QuickKeys::editModeChanged(bool on) {
    if (!on) {
        // Leaving edit mode also unchecks colour-only, so the next edit session starts with full
        // assignment.
        m_c.colourOnly->setChecked(false);
    }
    m_c.colourOnly->setVisible(on);
    m_c.colours->setVisible(on);
}

void QuickKeys::T1Click() {
    QWidget *page = m_c.pages->currentWidget();
    const QString name = page->objectName();
    // TabSheet3 gives 1, TabSheet4 gives 2, and any other page gives 3. The number is used only
    // for the default name offered.
    const int n = name == QLatin1String("TabSheet3") ? 1 : name == QLatin1String("TabSheet4") ? 2 : 3;
    const QString answer =
        messages().input(QStringLiteral("Grup ismi giriniz"), QString(), QStringLiteral("Ürünler%1").arg(n));
    m_c.pages->setTabText(m_c.pages->currentIndex(), answer);
    QList<QPair<QString, QString>> groups;
    // All three names are rewritten, by tab position: tabs 0 to 2 become Grup1 to Grup3.
    for (int p = 0; p < 3; ++p) {
        groups.append({QStringLiteral("Grup%1").arg(p + 1), m_c.pages->tabText(p)});
    }
    zcore::settingsFile().writeStrings(kGruplar, groups);
}

void QuickKeys::TularBoalt1Click() {
    if (!messages().question(QStringLiteral("Tuşları Silmek istiyor musunuz?"), QStringLiteral("Dikkat"))) {
        return;
    }
    QList<QPair<QString, QString>> entries;
    // Only the code and caption are blanked, in the buttons and in the file. The R entries and the
    // colours shown stay as they were.
    for (QuickKeyButton *b : m_keys) {
        b->setToolTip(QString());
        b->setText(QString());
        entries.append({b->objectName() + QLatin1Char('H'), QString()});
        entries.append({b->objectName() + QLatin1Char('C'), QString()});
    }
    zcore::settingsFile().writeStrings(kTuslar, entries);
}
