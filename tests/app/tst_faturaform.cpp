// The invoice conversion window and the label scale's file, driven as a manager drives
// them: menu clicks, double clicks on the lines, clicks on the tool buttons.
#include "Conversion.h"
#include "Database.h"
#include "Forms.h"
#include "Posting.h"
#include "RetailLinesModel.h"
#include "ScaleFileExport.h"
#include "TBarkodForm1.h"
#include "TFaturaForm1.h"
#include "TParamForm1.h"
#include "filebytes.h"
#include "guitest.h"
#include "otheruser.h"
#include "tillfixture.h"
#include "ztest.h"

#include <QApplication>
#include <QDir>
#include <QMenu>
#include <QMenuBar>
#include <QTimer>
#include <functional>
#include <memory>

namespace {
zdb::Database &db() {
    return zdb::Database::instance();
}

// A click where the widget is on screen, delivered to the widget really under that point.
void click(QWidget *w) {
    const QPoint g = w->mapToGlobal(w->rect().center());
    QWidget *target = QApplication::widgetAt(g);
    QVERIFY2(target && (target == w || w->isAncestorOf(target)),
             qPrintable(QStringLiteral("%1 is covered").arg(w->objectName())));
    QTest::mouseClick(target, Qt::LeftButton, {}, target->mapFromGlobal(g));
}

// A menu of the main window's menu bar opened by a click, and one of its items clicked.
void chooseFromMenu(QMenu *menu, QAction *item) {
    QMenuBar *bar = child<QMenuBar>(BarkodForm1, "MainMenu1");
    const QPoint p = bar->actionGeometry(menu->menuAction()).center();
    QCOMPARE(bar->childAt(p), nullptr); // the bar itself, no child over the item
    QTest::mouseClick(bar, Qt::LeftButton, {}, p);
    QVERIFY(QTest::qWaitFor([menu] { return menu->isVisible(); }));
    QTest::mouseClick(menu, Qt::LeftButton, {}, menu->actionGeometry(item).center());
}

// Runs f once the dialog is the active modal window; closes it after a while should f
// leave it open, so that a failing test cannot hang.
void whenModal(QDialog *d, std::function<void()> f) {
    auto *poll = new QTimer;
    auto done = std::make_shared<bool>(false);
    QObject::connect(poll, &QTimer::timeout, [poll, d, f, done] {
        if (*done || !(d->isVisible() && QApplication::activeModalWidget() == d && d->windowHandle() &&
                       d->windowHandle()->isExposed())) {
            return;
        }
        *done = true;
        poll->deleteLater();
        f();
        QTimer::singleShot(5000, d, [d] {
            if (d->isVisible()) {
                d->reject();
            }
        });
    });
    poll->start(10);
}

QString mark(const zposting::LineKey &k) {
    return db()
        .scalar(QStringLiteral(
                    "SELECT FATHAROZKOD FROM FATHAR WHERE FATHARREFNO=:pRefNo AND FATHARSIRANO=:pSira"),
                {{QStringLiteral("pRefNo"), k.refNo}, {QStringLiteral("pSira"), k.siraNo}})
        .toString();
}

// A double click on the source list's row that holds the line, through the window.
void doubleClickLine(const zposting::LineKey &k) {
    TFaturaForm1 *f = FaturaForm1;
    QTableView *view = child<QTableView>(f, "cxGrid1DBTableView1");
    int row = -1;
    for (int i = 0; i < f->sourceModel()->rowCount(); ++i) {
        if (f->sourceModel()->row(i).line.key == k) {
            row = i;
        }
    }
    QVERIFY2(row >= 0, qPrintable(QStringLiteral("line %1/%2 not listed").arg(k.refNo).arg(k.siraNo)));
    const QModelIndex index = f->sourceModel()->index(row, 1);
    view->scrollTo(index);
    const QPoint p = view->viewport()->mapTo(f, view->visualRect(index).center());
    QCOMPARE(f->childAt(p), view->viewport());
    QTest::mouseDClick(f->windowHandle(), Qt::LeftButton, Qt::NoModifier, p);
}

zcore::SaleLine line(const char *kod, const char *cins, double q, double p, double kdv) {
    zcore::SaleLine l;
    l.kod = QString::fromUtf8(kod);
    l.aciklama = QString::fromUtf8(cins);
    l.birim = QStringLiteral("ADET");
    l.miktar = q;
    l.fiyat = p;
    l.kdv = kdv;
    return l;
}

qint64 postSale(const QList<zcore::SaleLine> &lines) {
    zposting::Receipt r = zposting::Receipt::sale(zposting::kPerakendeTipi);
    r.lines = lines;
    r.totals = zcore::toplamHesapla(r.lines, true, {});
    r.customer = zposting::findDefaultAccount(QStringLiteral("120 0001")).value();
    r.depo = QStringLiteral("Merkez Depo");
    return zposting::postReceipt(r).fatRefNo;
}
} // namespace

class TestFaturaForm : public QObject {
    Q_OBJECT
    TillFixture *m_till = nullptr;

private slots:
    void initTestCase() {
        m_till = new TillFixture;
        m_till->start();
        QVERIFY(BarkodForm1->started());
        BarkodForm1->show();
        BarkodForm1->activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(BarkodForm1));
        child<QComboBox>(ParamForm1, "cxComboBox3")->setCurrentText(QStringLiteral("120 0001"));
    }
    void cleanupTestCase() { delete m_till; }
    void init() { m_till->msgs.clear(); }

    // Lines of two receipts picked by double click, "Temizle" that frees only this
    // window's picks, the conversion, and closing that frees what is left.
    void pickClearConvertAndClose() {
        const qint64 a = postSale({line("K1", "ÇAY", 2, 50, 18), line("K2", "ŞEKER", 1, 30, 8)});
        const qint64 b = postSale({line("K3", "PEYNİR", 1, 120, 8), line("K4", "SU", 3, 5, 18)});
        const zposting::LineKey a1{a, 1}, a2{a, 2}, b1{b, 1}, b2{b, 2};
        // Another till's window has the second receipt's first line.
        db().exec(QStringLiteral("UPDATE FATHAR SET FATHAROZKOD='->0' WHERE FATHARREFNO=:pRefNo AND "
                                 "FATHARSIRANO=1"),
                  {{QStringLiteral("pRefNo"), b}});
        const double borc =
            db().scalar(QStringLiteral("SELECT CARBORCTOP FROM CARKART WHERE CARKOD='120 0001'")).toDouble();
        const qint64 nextInvoice =
            db().scalar(QStringLiteral("SELECT MAX(FATFISREFNO)+1 FROM FATFIS")).toLongLong();

        TFaturaForm1 *f = FaturaForm1;
        QStringList afterTemizle, afterPicks;
        int pickedAfterDoubles = -1;
        QString footer;
        whenModal(f, [&] {
            QCOMPARE(f->pickedModel()->rowCount(), 0);
            doubleClickLine(a1);
            doubleClickLine(a1); // already picked: nothing more
            doubleClickLine(b1); // the other window's: nothing
            doubleClickLine(b2);
            pickedAfterDoubles = f->pickedModel()->rowCount();
            afterPicks = {mark(a1), mark(b2), mark(b1)};
            click(child<QToolButton>(f, "ToolButton8")); // Temizle
            afterTemizle = {mark(a1), mark(b2), mark(b1)};
            QCOMPARE(f->pickedModel()->rowCount(), 0);
            doubleClickLine(a2);
            doubleClickLine(a1);
            doubleClickLine(b2);
            footer = child<QLabel>(f, "cxGrid2Footer")->text();
            click(child<QToolButton>(f, "ToolButton4")); // Satış Faturası Yap
            QCOMPARE(f->pickedModel()->rowCount(), 0);
            doubleClickLine(b1); // still the other window's
            QCOMPARE(f->pickedModel()->rowCount(), 0);
            click(child<QToolButton>(f, "ToolButton2")); // Kapat
        });
        chooseFromMenu(child<QMenu>(BarkodForm1, "lemler1"), child<QAction>(BarkodForm1, "FaturaOluturma1"));
        QVERIFY(QTest::qWaitFor([f] { return !f->isVisible(); }));

        QCOMPARE(pickedAfterDoubles, 2);
        QCOMPARE(afterPicks,
                 (QStringList{QStringLiteral("->0"), QStringLiteral("->1"), QStringLiteral("->0")}));
        QCOMPARE(afterTemizle, (QStringList{QString(), QString(), QStringLiteral("->0")}));
        QCOMPARE(footer, QStringLiteral("145,00 TL"));
        QCOMPARE(m_till->msgs.questions,
                 QStringList{QStringLiteral("[6] Tip Nolu Satış Faturasına Dönüştürülecek!")});
        QCOMPARE(m_till->msgs.errors, QStringList());
        QCOMPARE(mark(a1), QStringLiteral("FAT"));
        QCOMPARE(mark(a2), QStringLiteral("FAT"));
        QCOMPARE(mark(b2), QStringLiteral("FAT"));
        QCOMPARE(mark(b1), QStringLiteral("->0"));
        // In the order of the picked list: the sugar first.
        QSqlQuery q = db().exec(
            QStringLiteral(
                "SELECT FATHARSTKKOD,FATHARTIPI,FATHARCARKOD FROM FATHAR WHERE FATHARREFNO=:pRefNo ORDER BY "
                "FATHARSIRANO"),
            {{QStringLiteral("pRefNo"), nextInvoice}});
        QStringList codes;
        while (q.next()) {
            QCOMPARE(q.value(1).toInt(), 6);
            QCOMPARE(q.value(2).toString(), QStringLiteral("120 0001"));
            codes << q.value(0).toString();
        }
        QCOMPARE(codes, (QStringList{QStringLiteral("K2"), QStringLiteral("K1"), QStringLiteral("K4")}));
        QCOMPARE(
            db().scalar(QStringLiteral("SELECT CARBORCTOP FROM CARKART WHERE CARKOD='120 0001'")).toDouble(),
            borc + 145);
    }

    // Closing the window frees the lines it still has picked.
    void closingFreesThePicks() {
        const qint64 a = postSale({line("K5", "UN", 1, 40, 8)});
        TFaturaForm1 *f = FaturaForm1;
        QString whilePicked;
        whenModal(f, [&] {
            doubleClickLine({a, 1});
            whilePicked = mark({a, 1});
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_Escape);
        });
        chooseFromMenu(child<QMenu>(BarkodForm1, "lemler1"), child<QAction>(BarkodForm1, "FaturaOluturma1"));
        QVERIFY(QTest::qWaitFor([f] { return !f->isVisible(); }));
        QCOMPARE(whilePicked, QStringLiteral("->0"));
        QCOMPARE(mark({a, 1}), QString());
    }

    // A conversion the database refuses: one message with the database's text, nothing
    // written, and the picks stay in the list and in the database for another try.
    void refusedConversionKeepsThePicks() {
        const qint64 a = postSale({line("K6", "TUZ", 2, 7.5, 8)});
        const qint64 invoices = db().scalar(QStringLiteral("SELECT COUNT(*) FROM FATFIS")).toLongLong();
        db().exec(
            QStringLiteral("CREATE TEMP TRIGGER inject BEFORE INSERT ON CARHAR BEGIN SELECT RAISE(ABORT, "
                           "'disk dolu'); END"));
        TFaturaForm1 *f = FaturaForm1;
        int picked = -1;
        QString whileOpen;
        whenModal(f, [&] {
            doubleClickLine({a, 1});
            click(child<QToolButton>(f, "ToolButton4"));
            picked = f->pickedModel()->rowCount();
            whileOpen = mark({a, 1});
            click(child<QToolButton>(f, "ToolButton2"));
        });
        chooseFromMenu(child<QMenu>(BarkodForm1, "lemler1"), child<QAction>(BarkodForm1, "FaturaOluturma1"));
        QVERIFY(QTest::qWaitFor([f] { return !f->isVisible(); }));
        db().exec(QStringLiteral("DROP TRIGGER temp.inject"));
        QCOMPARE(m_till->msgs.errors.size(), 1);
        QVERIFY2(m_till->msgs.errors.first().contains(QStringLiteral("disk dolu")),
                 qPrintable(m_till->msgs.errors.first()));
        QCOMPARE(picked, 1);
        QCOMPARE(whileOpen, QStringLiteral("->0"));
        QCOMPARE(db().scalar(QStringLiteral("SELECT COUNT(*) FROM FATFIS")).toLongLong(), invoices);
        QCOMPARE(mark({a, 1}), QString()); // freed when the window closed
    }

    // The filter row finds lines by code or name, Turkish letters in either case, and
    // takes LIKE's wildcards as letters.
    void filterRow() {
        postSale({line("K7", "ŞEKER %5 İNDİRİMLİ", 1, 40, 8), line("K8", "ŞEKER 25 KG", 1, 10, 8)});
        TFaturaForm1 *f = FaturaForm1;
        QStringList listed;
        whenModal(f, [&] {
            click(child<QLineEdit>(f, "cxGrid1FilterRow"));
            QWidget *box = QApplication::focusWidget();
            QCOMPARE(box, child<QLineEdit>(f, "cxGrid1FilterRow"));
            for (const QChar ch : QStringLiteral("şeker %")) {
                QTest::sendKeyEvent(QTest::Click, box, Qt::Key_unknown, QString(ch), Qt::NoModifier);
            }
            QVERIFY(QTest::qWaitFor([f] { return f->sourceModel()->rowCount() == 1; }));
            listed << f->sourceModel()->row(0).line.kod;
            click(child<QToolButton>(f, "ToolButton2"));
        });
        chooseFromMenu(child<QMenu>(BarkodForm1, "lemler1"), child<QAction>(BarkodForm1, "FaturaOluturma1"));
        QVERIFY(QTest::qWaitFor([f] { return !f->isVisible(); }));
        QCOMPARE(listed, QStringList{QStringLiteral("K7")});
        QCOMPARE(m_till->msgs.errors, QStringList());
    }

    // The scale file, byte for byte: Turkish names in code page 1254, a name longer than
    // 55 characters, a 13-digit and a 3-digit barcode, prices 189,90 / 12,50 / 0,50 /
    // 999,99, a product with two barcodes; a price of 1000,00 or more is left out and
    // named; other barcodes and products without a sale price are not exported.
    void scaleFileByteForByte() {
        db().exec(
            QStringLiteral("DELETE FROM STKBARKOD WHERE STKBARKOD LIKE '27%' OR STKBARKOD LIKE '28%' OR "
                           "STKBARKOD LIKE '29%'"));
        const struct {
            const char *kod, *cinsi;
            double fiyat;
            std::initializer_list<const char *> barkodlar;
        } products[] = {
            {"T1", "DANA KIYMA", 189.9, {"2710001"}},
            {"T2", "ŞEKERLİ ÇÖREK ığüşöç", 12.5, {"2800123456789"}},
            {"T3", "KAŞAR PEYNİRİ TAM YAĞLI İNEK SÜTÜNDEN OLGUNLAŞTIRILMIŞ 1 KG VAKUMLU", 0.5, {"2912345"}},
            {"T4", "ZEYTİN", 999.99, {"275"}},
            {"T5", "HAVYAR", 1000, {"2799999"}},
            {"T6", "KUZU PİRZOLA", 45, {"2720001", "2720002", "8690001"}},
            {"T7", "SUCUK", 1234.5, {"2730001"}},
            {"T8", "FİYATSIZ", 0, {"2740001"}},
            {"T9", "PAKET ÇAY", 60, {"3010001"}},
        };
        for (const auto &p : products) {
            const QVariantMap k{{QStringLiteral("pKod"), QString::fromUtf8(p.kod)},
                                {QStringLiteral("pCins"), QString::fromUtf8(p.cinsi)},
                                {QStringLiteral("pFiyat"), p.fiyat}};
            db().exec(QStringLiteral("INSERT INTO STKKART (STKKOD,STKCINSI) VALUES (:pKod,:pCins)"), k);
            db().exec(
                QStringLiteral("INSERT INTO STKFIYAT (STKFIYSTKKOD,STKFIYITEMNO,STKFIYNO,STKFIYTUTAR) VALUES "
                               "(:pKod,2,2,:pFiyat)"),
                k);
            for (const char *b : p.barkodlar) {
                db().exec(
                    QStringLiteral("INSERT INTO STKBARKOD (STKBARKOD,STKBARSTKKOD) VALUES (:pBar,:pKod)"),
                    {{QStringLiteral("pBar"), QString::fromLatin1(b)}, {QStringLiteral("pKod"), k["pKod"]}});
            }
        }
        const QString path = QDir::current().filePath(QStringLiteral("CASTerazi.PLU"));
        writeBytes(path, "an older file\r\n");
        chooseFromMenu(child<QMenu>(BarkodForm1, "lemler1"), child<QAction>(BarkodForm1, "TeraziDosyas1"));
        QCOMPARE(
            m_till->msgs.infos,
            QStringList{QStringLiteral(
                "Dosya Oluşturuldu\n\nFiyatı 1.000,00 TL ve üzeri olan 2 ürün terazinin beş haneli fiyat "
                "alanına sığmadığı için dosyaya yazılmadı: T5, T7")});
        const QByteArray expected = bytesOf(QFINDTESTDATA("data/CASTerazi.PLU"));
        QCOMPARE(expected.size(), 6 * 97);
        QCOMPARE(bytesOf(path), expected);
    }

    // No product to export: an empty file and the plain end message. A folder the till
    // may not write into: "Dosya açılamıyor" and the file there stays as it was.
    void scaleFileEdges() {
        db().exec(
            QStringLiteral("DELETE FROM STKBARKOD WHERE STKBARKOD LIKE '27%' OR STKBARKOD LIKE '28%' OR "
                           "STKBARKOD LIKE '29%'"));
        const QString path = QDir::current().filePath(QStringLiteral("CASTerazi.PLU"));
        chooseFromMenu(child<QMenu>(BarkodForm1, "lemler1"), child<QAction>(BarkodForm1, "TeraziDosyas1"));
        QCOMPARE(m_till->msgs.infos, QStringList{QStringLiteral("Dosya Oluşturuldu")});
        QCOMPARE(bytesOf(path), QByteArray());
        QVERIFY(QFileInfo::exists(path));

        QTemporaryDir locked;
        const QString lockedFile = locked.filePath(QStringLiteral("CASTerazi.PLU"));
        writeBytes(lockedFile, "kept\r\n");
        OtherUser::openToAll(locked.path());
        QFile::setPermissions(locked.path(), QFileDevice::ReadOwner | QFileDevice::ExeOwner |
                                                 QFileDevice::ReadOther | QFileDevice::ExeOther);
        m_till->msgs.clear();
        {
            OtherUser nobody;
            TeraziDosyasiYaz(locked.path());
        }
        OtherUser::openToAll(locked.path());
        QCOMPARE(m_till->msgs.infos, QStringList{QStringLiteral("Dosya açılamıyor")});
        QCOMPARE(bytesOf(lockedFile), QByteArray("kept\r\n"));
    }
};

ZTEST(TestFaturaForm)
#include "tst_faturaform.moc"
