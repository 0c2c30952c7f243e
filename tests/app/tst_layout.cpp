#include "Database.h"
#include "FitWidgets.h"
#include "Forms.h"
#include "GrowingTableView.h"
#include "IniFile.h"
#include "QuickKeys.h"
#include "ReceiptModel.h"
#include "SideSplitter.h"
#include "SqlRowsModel.h"
#include "TBarkodForm1.h"
#include "TBulForm1.h"
#include "WholeWordsDelegate.h"
#include "guitest.h"
#include "tillfixture.h"
#include "ztest.h"

#include <QHeaderView>
#include <QMenuBar>
#include <QScreen>
#include <QScrollBar>
#include <QSet>
#include <QSqlQuery>
#include <QStandardItemModel>
#include <QStatusBar>
#include <functional>

using zcore::SaleLine;

// The sale screen on the screens tills really have: everything the cashier needs stays
// inside the window and readable, amounts are never cut, and the screen stays still while
// the total grows.
class TestLayout : public QObject {
    Q_OBJECT
    TillFixture *m_till = nullptr;
    QFont m_oldFont;

    static QRect inWindow(const QWidget *w) { return QRect(w->mapTo(BarkodForm1, QPoint(0, 0)), w->size()); }

    // The window at the given size, shown and laid out.
    static void showAt(const QSize &size) {
        BarkodForm1->setWindowState(Qt::WindowNoState);
        BarkodForm1->show();
        BarkodForm1->resize(size);
        QCoreApplication::processEvents();
        QCoreApplication::processEvents();
    }

    static void setReceipt(const QList<SaleLine> &lines) {
        BarkodForm1->receipt->clear();
        for (const SaleLine &l : lines) {
            BarkodForm1->receipt->append(l);
        }
        BarkodForm1->ToplamHesapla();
        // The columns are fitted after the command, then the window lays itself out.
        QCoreApplication::processEvents();
        QCoreApplication::processEvents();
    }

    static SaleLine line(const QString &kod, const QString &name, double miktar, const QString &birim,
                         double fiyat) {
        SaleLine l;
        l.kod = kod;
        l.aciklama = name;
        l.miktar = miktar;
        l.birim = birim;
        l.kdv = 1;
        l.fiyat = fiyat;
        return l;
    }

    // An ordinary receipt with a weighed return line (negative quantity) and one large line.
    static QList<SaleLine> bigReceipt() {
        return {line(QStringLiteral("1001"), QStringLiteral("EKMEK 350 GR"), 1, QStringLiteral("ADET"), 15),
                line(QStringLiteral("2710001"), QStringLiteral("DANA KIYMA"), -23.41, QStringLiteral("KG"),
                     189.9),
                line(QStringLiteral("1011"), QStringLiteral("GALETA UNU 200 GR"), 2, QStringLiteral("PAKET"),
                     24.9),
                line(QStringLiteral("9000001"), QStringLiteral("ALTIN KÜLÇE 1 KG"), 12,
                     QStringLiteral("ADET"), 1234567.89)};
    }

    static void verifyInside(const QWidget *w, const char *what) {
        QVERIFY2(w->isVisible(), what);
        QVERIFY2(BarkodForm1->rect().contains(inWindow(w)),
                 qPrintable(QStringLiteral("%1 at %2,%3 %4x%5 is outside the window")
                                .arg(QLatin1String(what))
                                .arg(inWindow(w).x())
                                .arg(inWindow(w).y())
                                .arg(w->width())
                                .arg(w->height())));
    }

    static void verifyTextFits(const QAbstractButton *b) {
        verifyInside(b, qPrintable(b->objectName()));
        // A caption of two lines (a command and its key) fits line by line.
        for (const QString &line : b->text().split(QLatin1Char('\n'))) {
            QVERIFY2(b->fontMetrics().horizontalAdvance(line) <= b->width(), qPrintable(b->objectName()));
        }
    }

    static void verifyTextFits(const FitLineEdit *e) {
        verifyInside(e, qPrintable(e->objectName()));
        QVERIFY2(e->fontMetrics().horizontalAdvance(e->text()) <= e->textRoom(),
                 qPrintable(e->objectName() + QStringLiteral(": ") + e->text()));
    }

    static void verifyTextFits(const FitLabel *l) {
        verifyInside(l, qPrintable(l->objectName()));
        QVERIFY2(l->fontMetrics().horizontalAdvance(l->text()) <= l->contentsRect().width() - 2 * l->margin(),
                 qPrintable(l->objectName() + QStringLiteral(": ") + l->text()));
        QVERIFY(l->font().pointSizeF() >= l->floorPointSize());
    }

    // Every cell of the columns that must be whole fits its column, and the last column
    // ends inside the grid.
    static void verifyColumnsWhole(QTableView *v, const QList<int> &columns, const char *what) {
        const int margin = 2 * (v->style()->pixelMetric(QStyle::PM_FocusFrameHMargin) + 1);
        int right = 0;
        for (int c = 0; c < v->model()->columnCount(); ++c) {
            if (!v->isColumnHidden(c)) {
                right = qMax(right, v->columnViewportPosition(c) + v->columnWidth(c));
            }
        }
        QVERIFY2(right <= v->viewport()->width(), what);
        QVERIFY2(v->horizontalScrollBar()->maximum() == 0, what);
        for (int c : columns) {
            const QString title = v->model()->headerData(c, Qt::Horizontal).toString();
            QVERIFY2(v->horizontalHeader()->sectionSizeHint(c) <= v->columnWidth(c), qPrintable(title));
            for (int r = 0; r < v->model()->rowCount(); ++r) {
                const QModelIndex i = v->model()->index(r, c);
                QFont f = v->font();
                if (const QVariant fr = i.data(Qt::FontRole); fr.isValid()) {
                    f = fr.value<QFont>();
                    f.setBold(f.bold() || v->font().bold());
                }
                const QString text = i.data().toString();
                QVERIFY2(
                    QFontMetrics(f).horizontalAdvance(text) + margin <= v->columnWidth(c),
                    qPrintable(QStringLiteral("%1 %2 in %3 px").arg(title, text).arg(v->columnWidth(c))));
            }
        }
    }

    static QTableView *grid() { return child<QTableView>(BarkodForm1, "cxGrid1TableView1"); }

    // The scanner: the digits and Enter, as key presses to the focused barcode box.
    static void scan(const QString &entry) {
        BarkodForm1->activateWindow();
        child<QLineEdit>(BarkodForm1, "Edit1")->setFocus();
        QCoreApplication::processEvents();
        QWidget *f = QApplication::focusWidget();
        QCOMPARE(f, static_cast<QWidget *>(child<QLineEdit>(BarkodForm1, "Edit1")));
        for (const QChar ch : entry) {
            QTest::sendKeyEvent(QTest::Click, f, Qt::Key_unknown, QString(ch), Qt::NoModifier);
        }
        QTest::keyClick(f, Qt::Key_Return);
        QCoreApplication::processEvents();
        QCoreApplication::processEvents();
    }

    // Barcodes of the demo's priced products with the longest names.
    static QStringList longestNames(int n) {
        QSqlQuery q = zdb::Database::instance().exec(QStringLiteral(
            "SELECT (SELECT MIN(B.STKBARKOD) FROM STKBARKOD B WHERE B.STKBARSTKKOD=K.STKKOD) FROM STKKART K "
            "WHERE EXISTS (SELECT 1 FROM STKFIYAT F WHERE F.STKFIYSTKKOD=K.STKKOD AND F.STKFIYTUTAR>0) "
            "AND EXISTS (SELECT 1 FROM STKBARKOD B WHERE B.STKBARSTKKOD=K.STKKOD) AND K.STKBIRIM<>'KG' "
            "ORDER BY LENGTH(K.STKCINSI) DESC, K.STKKOD"));
        QStringList barcodes;
        while (q.next() && barcodes.size() < n) {
            barcodes << q.value(0).toString();
        }
        return barcodes;
    }

    // Where every widget of the window is, but the grid's inside and the amount in words.
    static QList<QPair<QString, QRect>> geometries() {
        QList<QPair<QString, QRect>> g;
        QWidget *words = child<QStatusBar>(BarkodForm1, "StatusBar1")
                             ->findChild<QWidget *>(QStringLiteral("StatusBar1Panel9"));
        for (QWidget *w : BarkodForm1->findChildren<QWidget *>()) {
            if (w->isVisible() && w != words && !grid()->isAncestorOf(w)) {
                g.append({w->objectName() + QStringLiteral(" ") + QLatin1String(w->metaObject()->className()),
                          inWindow(w)});
            }
        }
        // The grid's row numbers and columns stand still too.
        QTableView *v = grid();
        g.append({QStringLiteral("row numbers"), QRect(0, 0, v->verticalHeader()->width(), 0)});
        for (int c = 0; c < v->model()->columnCount(); ++c) {
            g.append({QStringLiteral("column %1").arg(c),
                      QRect(v->columnViewportPosition(c), 0, v->columnWidth(c), 0)});
        }
        return g;
    }

    static void verifySameGeometries(const QList<QPair<QString, QRect>> &before, const char *when) {
        const QList<QPair<QString, QRect>> now = geometries();
        QCOMPARE(now.size(), before.size());
        for (int i = 0; i < now.size(); ++i) {
            QVERIFY2(now.at(i) == before.at(i),
                     qPrintable(QStringLiteral("%1: %2 moved from %3,%4 %5x%6 to %7,%8 %9x%10")
                                    .arg(QLatin1String(when), before.at(i).first)
                                    .arg(before.at(i).second.x())
                                    .arg(before.at(i).second.y())
                                    .arg(before.at(i).second.width())
                                    .arg(before.at(i).second.height())
                                    .arg(now.at(i).second.x())
                                    .arg(now.at(i).second.y())
                                    .arg(now.at(i).second.width())
                                    .arg(now.at(i).second.height())));
        }
    }

private slots:
    void initTestCase() {
        // The program's own font, which the layout is made for.
        m_oldFont = QApplication::font();
        QFont f(QStringLiteral("DejaVu Sans"));
        f.setPointSize(10);
        QApplication::setFont(f);
        m_till = new TillFixture;
        // Quick keys with long captions must not widen the side panel.
        zcore::IniFile(m_till->settingsPath())
            .writeStrings(QStringLiteral("Tuslar"),
                          {{QStringLiteral("RzButton1H"), QStringLiteral("1001")},
                           {QStringLiteral("RzButton1C"), QStringLiteral("EKMEK 350 GR")},
                           {QStringLiteral("RzButton2H"), QStringLiteral("1007")},
                           {QStringLiteral("RzButton2C"), QStringLiteral("POĞAÇA PEYNİRLİ BÜYÜK BOY")},
                           {QStringLiteral("RzButton3H"), QStringLiteral("1013")},
                           {QStringLiteral("RzButton3C"), QStringLiteral("SÜTTAMYAĞLI500MLŞİŞEAMBALAJ")}});
        m_till->start();
        QVERIFY(BarkodForm1->started());
    }
    void cleanupTestCase() {
        delete m_till;
        QApplication::setFont(m_oldFont);
    }

    void placedOnTheScreen_data() {
        QTest::addColumn<QRect>("screen");
        QTest::addColumn<bool>("window");
        QTest::addColumn<bool>("maximised");
        QTest::newRow("1024x768") << QRect(0, 0, 1024, 728) << false << true;
        QTest::newRow("1366x768") << QRect(0, 0, 1366, 728) << false << true;
        QTest::newRow("1920x1080 right of another") << QRect(1920, 0, 1920, 1040) << false << true;
        QTest::newRow("1920x1080, Pencere=1") << QRect(1920, 0, 1920, 1040) << true << false;
        QTest::newRow("1024x768, Pencere=1: too small for the window") << QRect(0, 0, 1024, 728) << true << true;
    }
    // The fitted size of an amount is the largest half-point size that fits, as trying
    // every size from the designed one down finds it, also when the same fitter answers
    // again for a text it has seen.
    void fittingFindsTheLargestSize() {
        QFont font(QStringLiteral("DejaVu Sans"));
        font.setPointSizeF(36);
        font.setBold(true);
        const qreal floor = 8;
        zfit::FontFitter fitter;
        const QStringList texts = {QStringLiteral("0,00"), QStringLiteral("1.234,56"),
                                   QStringLiteral("-12.345.678,90"), QStringLiteral("999.999.999,99 ₺")};
        for (int pass = 0; pass < 2; ++pass) {
            for (const QString &text : texts) {
                for (int width = 10; width < 700; width += 13) {
                    qreal expected = floor;
                    for (qreal pt = 36; pt > floor; pt -= 0.5) {
                        QFont f = font;
                        f.setPointSizeF(pt);
                        if (QFontMetrics(f).horizontalAdvance(text) <= width) {
                            expected = pt;
                            break;
                        }
                    }
                    QCOMPARE(fitter.fit(font, floor, text, width), expected);
                }
            }
        }
    }

    void placedOnTheScreen() {
        QFETCH(QRect, screen);
        QFETCH(bool, window);
        QFETCH(bool, maximised);
        zcore::settingsFile().writeString(QStringLiteral("Param"), QStringLiteral("Pencere"),
                                          window ? QStringLiteral("1") : QStringLiteral("0"));
        BarkodForm1->hide();
        BarkodForm1->setWindowState(Qt::WindowNoState);
        BarkodForm1->resize(1296, 852);
        BarkodForm1->placeOnScreen(screen);
        QCOMPARE(BarkodForm1->isMaximized(), maximised);
        QVERIFY(screen.contains(BarkodForm1->geometry()));
        if (!maximised) {
            QCOMPARE(BarkodForm1->geometry().center(), screen.center());
        }
    }

    // Window sizes: maximised on the screen (a 40-pixel task bar below), and as a normal
    // window (title bar and frame) on the same screen.
    void fitsTheScreen_data() {
        QTest::addColumn<QSize>("size");
        QTest::addColumn<bool>("keysShown");
        for (const QSize s : {QSize(1024, 768), QSize(1280, 800), QSize(1366, 768), QSize(1920, 1080)}) {
            const QString name = QStringLiteral("%1x%2").arg(s.width()).arg(s.height());
            QTest::newRow(qPrintable(name + QStringLiteral(" maximised")))
                << QSize(s.width(), s.height() - 40) << true;
            QTest::newRow(qPrintable(name + QStringLiteral(" window")))
                << QSize(s.width() - 16, s.height() - 40 - 38) << true;
        }
        // Narrower than any till screen: the quick keys fold away, nothing else gives way.
        QTest::newRow("800 wide") << QSize(800, 700) << false;
    }
    void fitsTheScreen() {
        QFETCH(QSize, size);
        QFETCH(bool, keysShown);
        setReceipt(bigReceipt());
        showAt(size);
        if (keysShown) {
            QCOMPARE(BarkodForm1->size(), size);
        }
        QCOMPARE(!child<SideSplitter>(BarkodForm1, "MainSplitter")->panelFolded(), keysShown);

        // The menu bar shows every menu: none is pushed into an overflow button.
        verifyInside(child<QMenuBar>(BarkodForm1, "MainMenu1"), "MainMenu1");
        for (QAction *a : child<QMenuBar>(BarkodForm1, "MainMenu1")->actions()) {
            if (a->isVisible()) {
                QVERIFY2(child<QMenuBar>(BarkodForm1, "MainMenu1")
                             ->rect()
                             .contains(child<QMenuBar>(BarkodForm1, "MainMenu1")->actionGeometry(a)),
                         qPrintable(a->text()));
            }
        }
        verifyInside(child<QLineEdit>(BarkodForm1, "Edit1"), "Edit1");
        QVERIFY(child<QLineEdit>(BarkodForm1, "Edit1")->width() >= 200);
        verifyInside(child<QLineEdit>(BarkodForm1, "Edit2"), "Edit2");
        verifyInside(child<QToolButton>(BarkodForm1, "SpeedButton3"), "SpeedButton3");
        const QList<QAbstractButton *> buttons = {
            child<QPushButton>(BarkodForm1, "RzBitBtn1"),    child<QPushButton>(BarkodForm1, "RzBitBtn2"),
            child<QPushButton>(BarkodForm1, "RzBitBtn3"),    child<QPushButton>(BarkodForm1, "RzBitBtn4"),
            child<QPushButton>(BarkodForm1, "RzBitBtn6"),    child<QPushButton>(BarkodForm1, "RzBitBtn11"),
            child<QPushButton>(BarkodForm1, "RzBitBtn9"),    child<QPushButton>(BarkodForm1, "suiButton1"),
            child<QPushButton>(BarkodForm1, "suiButton10"),  child<QPushButton>(BarkodForm1, "suiButton11"),
            child<QPushButton>(BarkodForm1, "suiButton12"),  child<QToolButton>(BarkodForm1, "SpeedButton4"),
            child<QToolButton>(BarkodForm1, "SpeedButton8"), child<QToolButton>(BarkodForm1, "SpeedButton7")};
        for (const QAbstractButton *b : buttons) {
            verifyTextFits(b);
        }
        for (const FitLineEdit *e : {child<FitLineEdit>(BarkodForm1, "cxCurrencyEdit1"),
                                     child<FitLineEdit>(BarkodForm1, "cxCurrencyEdit2"),
                                     child<FitLineEdit>(BarkodForm1, "cxCurrencyEdit3"),
                                     child<FitLineEdit>(BarkodForm1, "cxCurrencyEdit5")}) {
            verifyTextFits(e);
        }
        verifyTextFits(child<FitLabel>(BarkodForm1, "StaticText1"));
        verifyTextFits(child<FitLabel>(BarkodForm1, "DBText1"));
        verifyInside(child<QComboBox>(BarkodForm1, "cxMRUEdit1"), "cxMRUEdit1");
        verifyInside(child<QComboBox>(BarkodForm1, "DBLookupComboBox2"), "DBLookupComboBox2");

        // "Tutar", "Miktar" and the other figures are whole, also a negative weighed
        // quantity and a line of millions; the grid has no column past its right edge.
        verifyColumnsWhole(child<QTableView>(BarkodForm1, "cxGrid1TableView1"),
                           {zcore::F_Kod, zcore::F_Miktar, zcore::F_Birim, zcore::F_Kdv, zcore::F_Isk,
                            zcore::F_Fiyat, zcore::F_Toplam},
                           "receipt grid");

        // The status bar: every caption, the warehouse, the date and the clock whole; the
        // server and company name may give way, but keeps its whole text as a tooltip.
        verifyInside(child<QStatusBar>(BarkodForm1, "StatusBar1"), "StatusBar1");
        for (int i = 0; i < 10; ++i) {
            auto *p = child<QStatusBar>(BarkodForm1, "StatusBar1")
                          ->findChild<StatusPanel *>(QStringLiteral("StatusBar1Panel%1").arg(i));
            QVERIFY(p);
            verifyInside(p, qPrintable(p->text()));
            if (i == 1 || i == 9) {
                QVERIFY(p->width() >= 60);
                if (p->isElided()) {
                    p->repaint();
                    QCOMPARE(p->toolTip(), p->text());
                }
            } else {
                QVERIFY2(!p->isElided(), qPrintable(p->text()));
            }
        }
        // The words of an ordinary total are whole.
        setReceipt({line(QStringLiteral("1"), QStringLiteral("X"), 1, QStringLiteral("ADET"), 4847.06)});
        QCOMPARE(BarkodForm1->panelText(9), QStringLiteral("DörtBinSekizYüzKırkYedi TL Altı Krş."));
        auto *words = child<QStatusBar>(BarkodForm1, "StatusBar1")
                          ->findChild<StatusPanel *>(QStringLiteral("StatusBar1Panel9"));
        QVERIFY(!words->isElided());

        if (keysShown) {
            verifyInside(child<QWidget>(BarkodForm1, "RzSizePanel1"), "RzSizePanel1");
            for (const char *key : {"RzButton1", "RzButton6", "RzButton73", "RzButton78"}) {
                verifyInside(BarkodForm1->findChild<QWidget *>(QLatin1String(key)), key);
            }
            // Edit mode's extra controls do not push the window wider.
            child<QCheckBox>(BarkodForm1, "cxCheckBox1")->setChecked(true);
            QCoreApplication::processEvents();
            QVERIFY(BarkodForm1->minimumSizeHint().width() <= size.width());
            verifyInside(child<QComboBox>(BarkodForm1, "RzColorComboBox1"), "RzColorComboBox1");
            child<QCheckBox>(BarkodForm1, "cxCheckBox1")->setChecked(false);
        }
    }

    // The screen stays still while selling: the big total does not widen and push the entry
    // box aside, it shrinks its font to show every digit.
    void totalDoesNotMoveTheEntryBox_data() {
        QTest::addColumn<QSize>("size");
        QTest::newRow("1024x768") << QSize(1024, 728);
        QTest::newRow("1280x800") << QSize(1280, 760);
        QTest::newRow("1366x768") << QSize(1366, 728);
        QTest::newRow("1920x1080") << QSize(1920, 1040);
    }
    void totalDoesNotMoveTheEntryBox() {
        QFETCH(QSize, size);
        setReceipt({});
        showAt(size);
        QCOMPARE(child<FitLabel>(BarkodForm1, "StaticText1")->text(), QStringLiteral("0,00 "));
        const QRect entry = inWindow(child<QLineEdit>(BarkodForm1, "Edit1"));
        const QRect total = inWindow(child<FitLabel>(BarkodForm1, "StaticText1"));
        for (double price : {4505.56, 15000000015.0}) {
            setReceipt({line(QStringLiteral("1"), QStringLiteral("X"), 1, QStringLiteral("ADET"), price)});
            // Neither moved nor narrowed (a grid column may widen for a line of billions).
            QCOMPARE(inWindow(child<QLineEdit>(BarkodForm1, "Edit1")).topLeft(), entry.topLeft());
            QVERIFY(child<QLineEdit>(BarkodForm1, "Edit1")->width() >= entry.width());
            QCOMPARE(inWindow(child<FitLabel>(BarkodForm1, "StaticText1")).topLeft().y(),
                     total.topLeft().y());
            QVERIFY(child<FitLabel>(BarkodForm1, "StaticText1")->width() >= total.width());
            verifyTextFits(child<FitLabel>(BarkodForm1, "StaticText1"));
            verifyTextFits(child<FitLineEdit>(BarkodForm1, "cxCurrencyEdit5"));
        }
        QCOMPARE(child<FitLabel>(BarkodForm1, "StaticText1")->text(), QStringLiteral("15.000.000.015,00 "));
        // Back to an ordinary amount, the designed size again.
        setReceipt({line(QStringLiteral("1"), QStringLiteral("X"), 1, QStringLiteral("ADET"), 12.5)});
        QCOMPARE(child<FitLabel>(BarkodForm1, "StaticText1")->font().pointSizeF(),
                 child<FitLabel>(BarkodForm1, "StaticText1")->designedPointSize());
    }

    // At 1024x768 the longest names of the demo are read whole in the receipt: wrapped
    // between words, every line inside the cell; the units are whole ("PAKET", not
    // "PAK…"), and the quick keys' captions break between words only.
    void namesWholeAt1024() {
        setReceipt({});
        showAt(QSize(1024, 728));
        for (const QString &b : longestNames(15)) {
            scan(b);
        }
        QTableView *v = grid();
        QCOMPARE(v->model()->rowCount(), 15);
        QCoreApplication::processEvents();
        const int margin = 2 * (v->style()->pixelMetric(QStyle::PM_FocusFrameHMargin) + 1);
        bool paket = false;
        for (int r = 0; r < v->model()->rowCount(); ++r) {
            const QModelIndex i = v->model()->index(r, zcore::F_Aciklama);
            QFont f = v->font();
            if (const QVariant fr = i.data(Qt::FontRole); fr.isValid()) {
                f = fr.value<QFont>().resolve(v->font());
            }
            const QString name = i.data().toString();
            const int room = v->columnWidth(zcore::F_Aciklama) - margin;
            // The font the name is drawn in: the grid's, or smaller for a long word.
            auto *names = qobject_cast<WholeWordsDelegate *>(v->itemDelegateForColumn(zcore::F_Aciklama));
            QVERIFY(names);
            const QFontMetrics fm(names->cellFont(f, name, room));
            QVERIFY(fm.height() >= 9);
            for (const QString &word : name.split(QLatin1Char(' '), Qt::SkipEmptyParts)) {
                QVERIFY2(fm.horizontalAdvance(word) <= room,
                         qPrintable(QStringLiteral("%1: \"%2\" is %3 px in %4")
                                        .arg(name, word)
                                        .arg(fm.horizontalAdvance(word))
                                        .arg(room)));
            }
            const QRect need =
                fm.boundingRect(QRect(0, 0, room, 1000), Qt::AlignLeft | Qt::TextWordWrap, name);
            QVERIFY2(need.width() <= room && need.height() <= v->rowHeight(r),
                     qPrintable(QStringLiteral("%1 needs %2x%3 in %4x%5")
                                    .arg(name)
                                    .arg(need.width())
                                    .arg(need.height())
                                    .arg(room)
                                    .arg(v->rowHeight(r))));
            // Three lines at most, so that a full receipt stays in sight.
            QVERIFY2(need.height() <= 3 * fm.lineSpacing() + 1, qPrintable(name));
            paket =
                paket || v->model()->index(r, zcore::F_Birim).data().toString() == QStringLiteral("PAKET");
        }
        QVERIFY(paket);
        verifyColumnsWhole(v,
                           {zcore::F_Kod, zcore::F_Miktar, zcore::F_Birim, zcore::F_Kdv, zcore::F_Isk,
                            zcore::F_Fiyat, zcore::F_Toplam},
                           "receipt grid at 1024");
        // The quick keys with captions: every word across its key, nothing cut.
        int captions = 0;
        for (auto *b : child<QWidget>(BarkodForm1, "TabSheet3")->findChildren<QuickKeyButton *>()) {
            if (b->text().isEmpty()) {
                continue;
            }
            ++captions;
            const QuickKeyButton::Caption c = b->caption();
            const QFontMetrics fm(c.font);
            for (const QString &word : c.shown.split(QLatin1Char(' '), Qt::SkipEmptyParts)) {
                QVERIFY2(fm.horizontalAdvance(word) <= c.rect.width(),
                         qPrintable(QStringLiteral("%1: %2").arg(b->text(), word)));
            }
            // One word of 27 letters fits no key: it is cut short, never broken.
            if (!b->text().startsWith(QStringLiteral("SÜTTAMYAĞLI"))) {
                QCOMPARE(c.shown, b->text());
                QVERIFY(c.font.pixelSize() >= 6);
            }
        }
        QCOMPARE(captions, 3);
    }

    // The line just scanned stays in sight when the window is made smaller and the names
    // wrap to more lines: the grid's scroll range follows the new row heights.
    void currentRowStaysInSightWhenRowsGrow() {
        setReceipt({});
        showAt(QSize(1296, 852));
        for (const QString &b : longestNames(15)) {
            scan(b);
        }
        QTableView *v = grid();
        QCOMPARE(v->currentIndex().row(), 14);
        const int before = v->rowHeight(14);
        showAt(QSize(1024, 728));
        QTRY_VERIFY(v->rowHeight(10) > before); // the names wrapped
        QTRY_VERIFY2(v->viewport()->rect().contains(v->visualRect(v->currentIndex())),
                     qPrintable(QStringLiteral("row at %1, viewport %2 high")
                                    .arg(v->rowViewportPosition(14))
                                    .arg(v->viewport()->height())));
    }

    // The screen stands still while the total grows from 0,00 to 999.999,99 over eleven
    // scans: the side panel, the quick keys, the totals, the keypad, the grid's row
    // numbers and columns.
    void nothingMovesAsTheTotalGrows_data() {
        QTest::addColumn<QSize>("size");
        QTest::newRow("1024x768") << QSize(1024, 728);
        QTest::newRow("1366x768") << QSize(1366, 728);
        QTest::newRow("1920x1080") << QSize(1920, 1040);
    }
    void nothingMovesAsTheTotalGrows() {
        QFETCH(QSize, size);
        // Two products of the demo at prices that add up to the total wanted.
        const QStringList two = longestNames(2);
        QCOMPARE(two.size(), 2);
        auto setPrice = [](const QString &barcode, double price) {
            zdb::Database::instance().exec(
                QStringLiteral(
                    "UPDATE STKFIYAT SET STKFIYTUTAR=:pF WHERE STKFIYSTKKOD=(SELECT STKBARSTKKOD FROM "
                    "STKBARKOD WHERE STKBARKOD=:pB)"),
                {{QStringLiteral("pF"), price}, {QStringLiteral("pB"), barcode}});
        };
        setPrice(two.at(0), 9999.99);
        setPrice(two.at(1), 0.99);
        setReceipt({});
        showAt(size);
        QCOMPARE(child<FitLabel>(BarkodForm1, "StaticText1")->text(), QStringLiteral("0,00 "));
        const QList<QPair<QString, QRect>> before = geometries();
        for (int i = 0; i < 10; ++i) {
            scan(QStringLiteral("10*") + two.at(0));
            verifySameGeometries(before, qPrintable(QStringLiteral("line %1").arg(i + 1)));
        }
        scan(two.at(1));
        QCOMPARE(child<FitLabel>(BarkodForm1, "StaticText1")->text(), QStringLiteral("999.999,99 "));
        verifySameGeometries(before, "999.999,99");
        verifyTextFits(child<FitLabel>(BarkodForm1, "StaticText1"));
        verifyTextFits(child<FitLineEdit>(BarkodForm1, "cxCurrencyEdit5"));
        setReceipt({});
    }

    // A scan repaints what it changed and nothing else: the quick keys and the tabs beside
    // the sale screen get no paint, and what is on screen of the grid (rows, row numbers,
    // the empty part below them) and of the totals is what a full repaint draws, also once
    // the grid scrolls.
    void scanRepaintsOnlyWhatChanged() {
        struct PaintLog : QObject {
            QSet<QObject *> painted;
            bool eventFilter(QObject *o, QEvent *e) override {
                if (e->type() == QEvent::Paint) {
                    painted.insert(o);
                }
                return false;
            }
        } log;
        const QString barcode = longestNames(1).value(0);
        setReceipt({});
        showAt(QSize(1366, 728));
        QWidget *keys = child<QWidget>(BarkodForm1, "RzSizePanel1");
        QWidget *tabs = child<QWidget>(BarkodForm1, "PageControl1");
        QWidget *sale = child<QWidget>(BarkodForm1, "SaleArea");
        // The amount in words repaints itself without a layout of the status bar.
        QWidget *words = child<QStatusBar>(BarkodForm1, "StatusBar1")
                             ->findChild<QWidget *>(QStringLiteral("StatusBar1Panel9"));
        QScreen *screen = BarkodForm1->screen();
        auto shown = [&](QWidget *w) {
            const QPoint at = w->mapTo(BarkodForm1, QPoint(0, 0));
            return screen->grabWindow(BarkodForm1->winId(), at.x(), at.y(), w->width(), w->height()).toImage();
        };
        qApp->installEventFilter(&log);
        for (int i = 1; i <= 30; ++i) {
            log.painted.clear();
            scan(barcode);
            QCoreApplication::processEvents();
            QCOMPARE(grid()->model()->rowCount(), i);
            for (QObject *o : std::as_const(log.painted)) {
                auto *w = qobject_cast<QWidget *>(o);
                QVERIFY2(!w || !(keys->isAncestorOf(w) || w == keys),
                         qPrintable(QStringLiteral("scan %1 repainted %2").arg(i).arg(w->objectName())));
                if (w && tabs->isAncestorOf(w) && !sale->isAncestorOf(w) && w != sale) {
                    // Only the parents of the sale screen, for the part the sale screen needs.
                    QVERIFY2(w->isAncestorOf(sale), qPrintable(QStringLiteral("scan %1 repainted %2")
                                                                   .arg(i)
                                                                   .arg(w->objectName())));
                }
            }
            if (i % 7 == 0 || i == 30) {
                const QImage before = shown(sale);
                const QImage wordsBefore = shown(words);
                QCOMPARE(before.size(), sale->size() * sale->devicePixelRatio());
                BarkodForm1->repaint();
                QCoreApplication::processEvents();
                QCOMPARE(shown(sale), before);
                QCOMPARE(shown(words), wordsBefore);
            }
        }
        qApp->removeEventFilter(&log);
        // A line deleted in the middle, a total whose words are longer than their room
        // (drawn smaller or cut), and the receipt emptied: drawn whole again.
        for (int step : {0, 1, 2}) {
            if (step == 0) {
                BarkodForm1->receipt->removeRows(3, 1);
            } else if (step == 1) {
                BarkodForm1->receipt->append(
                    line(QStringLiteral("9"), QStringLiteral("X"), 1, QStringLiteral("ADET"), 987654321.99));
            } else {
                BarkodForm1->receipt->clear();
            }
            BarkodForm1->ToplamHesapla();
            // The columns fitted, then the rows measured again for the new widths.
            for (int k = 0; k < 4; ++k) {
                QCoreApplication::processEvents();
            }
            const QImage before = shown(sale);
            if (step == 1) {
                auto *panel = qobject_cast<StatusPanel *>(words);
                QVERIFY2(panel->neededWidth() > panel->width(), qPrintable(panel->text()));
            }
            const QImage wordsBefore = shown(words);
            BarkodForm1->repaint();
            QCoreApplication::processEvents();
            QCOMPARE(shown(sale), before);
            QCOMPARE(shown(words), wordsBefore);
        }
        setReceipt({});
    }

    // The receipt grid's headers keep their sections' measures between rows: their size
    // hint is the one Qt's header gives, through rows added, removed and inserted, header
    // texts and fonts changed, and the sort indicator shown.
    void cachedHeaderMeasuresAsQt() {
        QStandardItemModel model(0, 1);
        CachedHeaderView cached(Qt::Vertical);
        cached.setModel(&model);
        cached.setModel(&model); // again: it keeps following the model
        // Measured afresh by Qt's header.
        auto qt = [&] {
            QHeaderView plain(Qt::Vertical);
            plain.setModel(&model);
            plain.setSortIndicatorShown(cached.isSortIndicatorShown());
            return plain.sizeHint();
        };
        for (int i = 0; i < 260; ++i) {
            model.appendRow(new QStandardItem);
            if (i % 40 == 0) {
                QCOMPARE(cached.sizeHint(), qt());
            }
        }
        const std::function<void()> changes[] = {
            [&] {
                model.setVerticalHeaderItem(250, new QStandardItem(QStringLiteral("a much longer header")));
            },
            [&] { model.removeRows(240, 15); },
            [&] {
                model.setVerticalHeaderItem(5,
                                            new QStandardItem(QStringLiteral("a longer one in the first")));
            },
            [&] {
                model.setHeaderData(3, Qt::Vertical, QFont(QStringLiteral("DejaVu Sans"), 30), Qt::FontRole);
            },
            [&] { model.insertRow(0); },
            [&] { cached.setSortIndicatorShown(true); },
            [&] { model.removeRows(0, 200); },
        };
        for (const auto &change : changes) {
            change();
            QCOMPARE(cached.sizeHint(), qt());
        }
    }

    // A grid scrolling under a still mouse pointer: with a style that shows the row under
    // the mouse, that row is shown so after the scroll, and the one the pointer left is not.
    void gridScrolledUnderTheMouseShowsItsHover() {
        QStandardItemModel model(0, 2);
        GrowingTableView view;
        view.setModel(&model);
        view.setSelectionBehavior(QAbstractItemView::SelectRows);
        view.setStyleSheet(QStringLiteral("QTableView::item:hover { background: #ff0000; }"));
        view.resize(300, 200);
        auto add = [&] {
            model.appendRow({new QStandardItem(QStringLiteral("x")), new QStandardItem(QStringLiteral("y"))});
            view.setCurrentIndex(model.index(model.rowCount() - 1, 0));
            QCoreApplication::processEvents();
            QCoreApplication::processEvents();
        };
        for (int i = 0; i < 30; ++i) {
            add();
        }
        view.show();
        QVERIFY(QTest::qWaitForWindowExposed(&view));
        QWidget *vp = view.viewport();
        const QPoint at(vp->width() / 2, vp->height() / 2);
        QCursor::setPos(vp->mapToGlobal(at));
        QCoreApplication::processEvents();
        // The rows whose cell under the pointer is drawn red on the screen.
        auto redRows = [&] {
            const QPoint o = vp->mapTo(&view, QPoint(0, 0));
            const QImage shown =
                view.screen()->grabWindow(view.winId(), o.x(), o.y(), vp->width(), vp->height()).toImage();
            QList<int> rows;
            for (int r = view.rowAt(0); r >= 0 && r <= view.rowAt(vp->height() - 1); ++r) {
                const int y = view.rowViewportPosition(r) + view.rowHeight(r) / 2;
                if (y >= 0 && y < shown.height() && shown.pixelColor(at.x(), y) == QColor(0xff, 0, 0)) {
                    rows << r;
                }
            }
            return rows;
        };
        for (int i = 0; i < 3; ++i) {
            add();
            QVERIFY(view.verticalScrollBar()->value() > 0);
            QCOMPARE(redRows(), QList<int>{view.rowAt(at.y())});
        }
    }

    // After a drag the panel keeps the chosen width when the window grows again; a narrower
    // window narrows it without forgetting that width.
    void sidePanelGivesWayAndComesBack() {
        setReceipt({});
        showAt(QSize(1920, 1040));
        child<SideSplitter>(BarkodForm1, "MainSplitter")->setPreferredPanelWidth(520);
        QCoreApplication::processEvents();
        QCOMPARE(child<QWidget>(BarkodForm1, "RzSizePanel1")->width(), 520);
        showAt(QSize(1024, 728));
        QVERIFY(child<QWidget>(BarkodForm1, "RzSizePanel1")->width() < 520);
        QVERIFY(inWindow(child<QWidget>(BarkodForm1, "RzSizePanel1")).right() < BarkodForm1->width());
        showAt(QSize(1920, 1040));
        QCOMPARE(child<QWidget>(BarkodForm1, "RzSizePanel1")->width(), 520);
        child<SideSplitter>(BarkodForm1, "MainSplitter")->setPreferredPanelWidth(400);
    }

    // "Stok Bul": headers and 13-digit barcodes whole, prices and stock whole, nothing past
    // the grid's right edge.
    void searchColumnsAreWhole() {
        BulForm1->show();
        child<QLineEdit>(BulForm1, "Edit1")->setText(QStringLiteral("SÜT"));
        QCoreApplication::processEvents();
        QVERIFY(BulForm1->model()->rowCount() > 0);
        bool thirteen = false;
        for (int r = 0; r < BulForm1->model()->rowCount(); ++r) {
            thirteen =
                thirteen || BulForm1->model()->value(r, QStringLiteral("Barkod")).toString().size() == 13;
        }
        QVERIFY(thirteen);
        verifyColumnsWhole(child<QTableView>(BulForm1, "DBGrid1"), {0, 2, 3, 4, 5, 6, 7, 8, 9}, "Stok Bul");
        BulForm1->hide();
    }
};

ZTEST(TestLayout)
#include "tst_layout.moc"
