/*
 * Checks the till's main sale window and the dialogs around it. Most slots build their own
 * TillFixture, so each starts from fresh settings and a fresh database. create() alone already
 * reads the settings file into BarkodForm1 and ParamForm1. start() also brings up the database
 * connection and logs a cashier in. When a test needs a given starting state, it writes INI keys
 * before create(); a destroy/create/start round then shows what survives a restart. Widgets are
 * reached by object name through child<>(), and the results are read back from the forms and from
 * the INI at settingsPath().
 */
#include "Database.h"
#include "Forms.h"
#include "IniFile.h"
#include "KeyboardKeeper.h"
#include "Numbers.h"
#include "QtTranslations.h"
#include "SideSplitter.h"
#include "TBarkodForm1.h"
#include "TKasiyer1.h"
#include "TParamForm1.h"
#include "guitest.h"
#include "tillfixture.h"
#include "ztest.h"

#include <QDialog>
#include <QMenu>
#include <QMenuBar>
#include <QMessageBox>
#include <QPushButton>
#include <QSplitter>
#include <QTimer>

// QtTest runs these slots in the order they are declared. menuShown checks a menu's menuAction,
// because a closed QMenu widget is never visible itself, even while its entry in the menu bar is.
class TestMainWindow : public QObject {
    Q_OBJECT

    static bool menuShown(QMenu *m) { return m->menuAction()->isVisible(); }

private slots:
    // Without a window manager nobody hands the keyboard back when a window closes: the
    // till does, to the window that was active before, so F-keys work at once.
    void keyboardComesBackWhenAWindowCloses() {
        // Installed before the fixture starts, so it is already in place when the till's first
        // window opens.
        KeyboardKeeper::install();
        TillFixture till;
        till.start();
        // Activation is asynchronous, so every step waits with qWaitFor, which keeps processing
        // events until the condition holds or it times out.
        BarkodForm1->show();
        BarkodForm1->activateWindow();
        QVERIFY(QTest::qWaitFor([] { return QApplication::activeWindow() == BarkodForm1; }));
        // The Qt::Window flag makes this child of BarkodForm1 a top-level window of its own, so
        // the chain of active windows is sale screen, then report, then box.
        QDialog report(BarkodForm1, Qt::Window);
        report.show();
        report.activateWindow();
        QVERIFY(QTest::qWaitFor([&] { return QApplication::activeWindow() == &report; }));
        QDialog box(&report);
        box.setModal(true);
        box.show();
        box.activateWindow();
        QVERIFY(QTest::qWaitFor([&] { return QApplication::activeWindow() == &box; }));
        QTest::keyClick(&box, Qt::Key_Escape); // closes the box
        // Focus must go back to the report, the window active just before the box, and not
        // straight to the sale screen.
        QVERIFY(QTest::qWaitFor([&] { return QApplication::activeWindow() == &report; }));
        report.close();
        // Closing the report steps back one more window, to BarkodForm1.
        QVERIFY(QTest::qWaitFor([] { return QApplication::activeWindow() == BarkodForm1; }));
    }
    // The questions of the till ("Perakende Fiş Silinecek?") answer with Turkish buttons.
    void messageBoxButtonsAreTurkish() {
        // Installed before the box is built, so its standard buttons are created with the
        // translated texts.
        QVERIFY(installQtTranslations());
        QMessageBox box(QMessageBox::Question, QStringLiteral("Uyarı"), QStringLiteral("?"),
                        QMessageBox::Yes | QMessageBox::No | QMessageBox::Ok);
        // The '&' mnemonic markers are stripped, so the comparison holds wherever a translation
        // puts its shortcut letter.
        QCOMPARE(box.button(QMessageBox::Yes)->text().remove(QLatin1Char('&')), QStringLiteral("Evet"));
        QCOMPARE(box.button(QMessageBox::No)->text().remove(QLatin1Char('&')), QStringLiteral("Hayır"));
        QCOMPARE(box.button(QMessageBox::Ok)->text().remove(QLatin1Char('&')), QStringLiteral("Tamam"));
    }
    void fiscalSectionIsWrittenBackAtFirstStart() {
        TillFixture t;
        // create() alone is enough: the INPOS defaults are already in the file before any save or
        // start.
        t.create();
        zcore::IniFile ini(t.settingsPath());
        QCOMPARE(ini.readString(QStringLiteral("INPOS"), QStringLiteral("BAGLI"), {}), QStringLiteral("0"));
        QCOMPARE(ini.readString(QStringLiteral("INPOS"), QStringLiteral("PORT"), {}),
                 QStringLiteral("59000"));
        QCOMPARE(ini.readString(QStringLiteral("INPOS"), QStringLiteral("CIHAZ"), {}),
                 QStringLiteral("SD002400000"));
        QCOMPARE(ini.readString(QStringLiteral("INPOS"), QStringLiteral("BOY"), {}), QStringLiteral("100"));
        // Only the 192.168. prefix is fixed; the rest of the address is not checked.
        QVERIFY(ini.readString(QStringLiteral("INPOS"), QStringLiteral("IP"), {})
                    .startsWith(QStringLiteral("192.168.")));
        // Nothing else is written before the first save.
        QCOMPARE(ini.readString(QStringLiteral("Grid"), QStringLiteral("Alan1"), QStringLiteral("none")),
                 QStringLiteral("none"));
    }

    // Three starting states: no Yonetici key at all, "0", and a text that does not parse as a
    // number.
    void managerMode_data() {
        QTest::addColumn<QString>("yonetici");
        QTest::addColumn<bool>("shown");
        // A null QString makes managerMode skip the write, so the key is absent when create()
        // reads the file.
        QTest::newRow("on by default") << QString() << true;
        QTest::newRow("off") << QStringLiteral("0") << false;
        QTest::newRow("not a number keeps the default") << QStringLiteral("hayir") << true;
    }
    void managerMode() {
        QFETCH(QString, yonetici);
        QFETCH(bool, shown);
        TillFixture t;
        // isNull rather than isEmpty tells the absent-key row apart from the rows that write a
        // value.
        if (!yonetici.isNull()) {
            // Written before create(), so the forms see the value when they first read the
            // settings.
            zcore::IniFile(t.settingsPath())
                .writeString(QStringLiteral("Param"), QStringLiteral("Yonetici"), yonetici);
        }
        t.create();
        // The switch is the role of a user without one (YONETICI while on); the manager's
        // menus stay in sight either way, their commands asking a manager when the
        // cashier's role lacks the right.
        QCOMPARE(BarkodForm1->settings.yonetici, shown);
        // Actions are checked with isVisible directly, while menus go through menuShown.
        QVERIFY(child<QAction>(BarkodForm1, "Parametreler1")->isVisible());
        QVERIFY(menuShown(child<QMenu>(BarkodForm1, "Yazc1")));
        QVERIFY(menuShown(child<QMenu>(BarkodForm1, "SetRefNo1")));
        QVERIFY(menuShown(child<QMenu>(BarkodForm1, "lemler1")));
        QVERIFY(menuShown(child<QMenu>(BarkodForm1, "Rapor1")));
        QVERIFY(menuShown(child<QMenu>(BarkodForm1, "Ayarlar1")));
        QVERIFY(child<QAction>(BarkodForm1, "Kampanyalar1")->isVisible());
        QVERIFY(menuShown(child<QMenu>(BarkodForm1, "Tular1")));
        QVERIFY(menuShown(child<QMenu>(BarkodForm1, "Yardm1")));
        QVERIFY(child<QAction>(BarkodForm1, "k1")->isVisible());
    }

    void parametersSaveShowsTheManagerItems() {
        TillFixture t;
        t.create();
        // Hidden until the parameters are first saved, manager mode or not.
        QAction *iade = BarkodForm1->PopupMenu1->findChild<QAction *>(QStringLiteral("ade2"));
        if (iade == nullptr) {
            QFAIL("no İade item in the grid's menu");
        }
        QVERIFY(!iade->isVisible());
        // The chosen combo text is what Kaydet writes under Param/Depo.
        child<QComboBox>(ParamForm1, "cxComboBox1")->setCurrentText(QStringLiteral("Şube Depo"));
        ParamForm1->Kaydet();
        QVERIFY(iade->isVisible());
        QVERIFY(menuShown(child<QMenu>(BarkodForm1, "Rapor1")));
        zcore::IniFile ini(t.settingsPath());
        QCOMPARE(ini.readString(QStringLiteral("Param"), QStringLiteral("Depo"), {}),
                 QStringLiteral("Şube Depo"));
        // Saved as "1" although the test never set it: manager mode is on by default, as the first
        // managerMode row shows.
        QCOMPARE(ini.readString(QStringLiteral("Param"), QStringLiteral("Yonetici"), {}),
                 QStringLiteral("1"));
        // Saved in the dialog's order.
        const QStringList keys = {
            QStringLiteral("Flag"),       QStringLiteral("Kod"),        QStringLiteral("Miktar"),
            QStringLiteral("Ondalik"),    QStringLiteral("Yaz"),        QStringLiteral("StokBakiye"),
            QStringLiteral("FiyatGir"),   QStringLiteral("Kasa"),       QStringLiteral("Depo"),
            QStringLiteral("CariKod"),    QStringLiteral("IsYeri"),     QStringLiteral("Depart"),
            QStringLiteral("StokDetay"),  QStringLiteral("ParaUstu"),   QStringLiteral("Yonetici"),
            QStringLiteral("PERFISTIPI"), QStringLiteral("SATFISTIPI"), QStringLiteral("PROFISTIPI"),
            QStringLiteral("KasaAc")};
        // The raw file is read because IniFile returns values, not their positions in the file.
        QFile f(t.settingsPath());
        QVERIFY(f.open(QIODevice::ReadOnly));
        const QString text = QString::fromUtf8(f.readAll());
        // Searching from [Param] onwards keeps same-named keys in other sections from counting.
        const qsizetype param = text.indexOf(QStringLiteral("[Param]"));
        qsizetype last = param;
        for (const QString &k : keys) {
            // The leading '\n' anchors the match at the start of a line; without it, "Kod=" would
            // also be found inside a "CariKod=" line.
            const qsizetype at = text.indexOf(QLatin1Char('\n') + k + QLatin1Char('='), param);
            // A key out of order fails here, and so does a missing key: indexOf gives -1, which is
            // never above last once [Param] has been found.
            QVERIFY2(at > last, qPrintable(k));
            last = at;
        }
    }

    void startUpConnectsAndLogsIn() {
        TillFixture t;
        t.start();
        // No error message was raised anywhere during start-up.
        QVERIFY(t.msgs.errors.isEmpty());
        // Edit6 shows the cashier who was logged in.
        QCOMPARE(child<QLineEdit>(BarkodForm1, "Edit6")->text(), QStringLiteral("KASIYER1"));
        // contains() is used because panel 1 carries more text than this name.
        QVERIFY(BarkodForm1->panelText(1).contains(QStringLiteral("VODIR_EZUZ_2020")));
        QCOMPARE(BarkodForm1->panelText(3), QStringLiteral("Merkez Depo"));
        QCOMPARE(BarkodForm1->panelText(5), zcore::formatLongDate(QDate::currentDate()));
        // A fixed date pins the format. The line above would pass with any format, since both of
        // its sides are built by the same function.
        QCOMPARE(zcore::formatLongDate(QDate(2026, 12, 12)), QStringLiteral("12 Aralık 2026 Cumartesi"));
        QVERIFY(BarkodForm1->Timer1->isActive());
        // start() leaves both files in the fixture's directory.
        QVERIFY(QFile::exists(QDir(t.dir()).filePath(QStringLiteral("DBConfig.INI"))));
        QVERIFY(QFile::exists(QDir(t.dir()).filePath(QStringLiteral("Kampanya.sqlite"))));
        // The parameters dialog's lists come from the database.
        ParamForm1->refillLists();
        QVERIFY(child<QComboBox>(ParamForm1, "cxComboBox1")->findText(QStringLiteral("Merkez Depo")) >= 0);
        QCOMPARE(child<QComboBox>(ParamForm1, "cxComboBox1")->count(),
                 child<QComboBox>(ParamForm1, "cxComboBox7")->count());
        // The current depot matches the one shown in panel 3.
        QCOMPARE(child<QComboBox>(ParamForm1, "cxComboBox1")->currentText(), QStringLiteral("Merkez Depo"));
    }

    void unreachableDatabaseShowsOneMessage() {
        TillFixture t;
        // Written before create(), so the connection attempt made later in FormShow uses these
        // values.
        zcore::IniFile db(QDir(t.dir()).filePath(QStringLiteral("DBConfig.INI")));
        db.writeString(QStringLiteral("MSSQL"), QStringLiteral("Motor"), QStringLiteral("MSSQL"));
        // Loopback with port 1, where no server is expected to answer; the Connect Timeout=2 below
        // keeps the failing attempt short.
        db.writeString(QStringLiteral("MSSQL"), QStringLiteral("Sunucu"), QStringLiteral("127.0.0.1,1"));
        // This password text must not leak into the error message checked below.
        db.writeString(QStringLiteral("MSSQL"), QStringLiteral("Parola"), QStringLiteral("cok-gizli"));
        db.writeString(QStringLiteral("MSSQL"), QStringLiteral("CString1"),
                       QStringLiteral("Provider=SQLNCLI10.1;Persist Security Info=False;Connect Timeout=2;"));
        t.create();
        bool loginShown = false;
        // Queued to run at the next turn of the event loop. If the login dialog were running
        // modally, this records that it was visible and rejects it, so the test cannot block.
        QTimer::singleShot(0, Kasiyer1, [&] {
            loginShown = Kasiyer1->isVisible();
            Kasiyer1->done(QDialog::Rejected);
        });
        // The connection attempt and its error both happen inside FormShow.
        BarkodForm1->FormShow();
        // Exactly one message in total, not one per failed step.
        QCOMPARE(t.msgs.errors.size(), 1);
        QVERIFY(!t.msgs.errors.first().contains(QStringLiteral("cok-gizli")));
        // With no connection, both parts of panel 1 stay empty.
        QCOMPARE(BarkodForm1->panelText(1), QStringLiteral("[]->[]"));
        QVERIFY(!loginShown);
        QVERIFY(!BarkodForm1->started());
    }

    void login() {
        TillFixture t;
        t.start();
        child<QComboBox>(Kasiyer1, "cxComboBox1")->setCurrentText(QStringLiteral("KASIYER1"));
        // A quote-laden password that would be always true if spliced into SQL text; Giris must
        // still refuse it.
        child<QLineEdit>(Kasiyer1, "cxTextEdit1")->setText(QStringLiteral("' OR '1'='1"));
        Kasiyer1->Giris();
        QVERIFY(!child<QLabel>(Kasiyer1, "RzLabel1")->isHidden());
        // Typing in the password field hides the error label again.
        QTest::keyClick(child<QLineEdit>(Kasiyer1, "cxTextEdit1"), Qt::Key_1);
        QVERIFY(child<QLabel>(Kasiyer1, "RzLabel1")->isHidden());
        // Keypad: digits append, "Sil" empties; open and close returns to the height.
        Kasiyer1->setAnimationSteps(71);
        const int h = Kasiyer1->height();
        Kasiyer1->toggleKeypad();
        // Opening the keypad adds 140 px to the dialog's height.
        QCOMPARE(Kasiyer1->height(), h + 140);
        QVERIFY(!child<QPushButton>(Kasiyer1, "RzBitBtn7")->isHidden());
        // Cleared first, so the two digit buttons give exactly "12".
        child<QLineEdit>(Kasiyer1, "cxTextEdit1")->clear();
        child<QPushButton>(Kasiyer1, "RzBitBtn10")->click(); // "1"
        child<QPushButton>(Kasiyer1, "RzBitBtn11")->click(); // "2"
        QCOMPARE(child<QLineEdit>(Kasiyer1, "cxTextEdit1")->text(), QStringLiteral("12"));
        child<QPushButton>(Kasiyer1, "RzBitBtn13")->click();
        QVERIFY(child<QLineEdit>(Kasiyer1, "cxTextEdit1")->text().isEmpty());
        // A second toggle closes the keypad: the height returns to h and the keypad buttons hide.
        Kasiyer1->toggleKeypad();
        QCOMPARE(Kasiyer1->height(), h);
        QVERIFY(child<QPushButton>(Kasiyer1, "RzBitBtn7")->isHidden());
        // The default user is saved and proposed next time.
        child<QComboBox>(Kasiyer1, "cxComboBox1")->setCurrentText(QStringLiteral("KASIYER2"));
        // saveDefaultUser writes the combo's current text to Param/Kasiyer.
        Kasiyer1->saveDefaultUser();
        QCOMPARE(zcore::IniFile(t.settingsPath())
                     .readString(QStringLiteral("Param"), QStringLiteral("Kasiyer"), {}),
                 QStringLiteral("KASIYER2"));
    }

    void focusKeeper() {
        TillFixture t;
        t.start();
        QTimer *timer = BarkodForm1->Timer1;
        QVERIFY(timer->isActive());
        // A key typed into Edit2 stops Timer1, and Return restarts it.
        QTest::keyClick(child<QLineEdit>(BarkodForm1, "Edit2"), Qt::Key_5);
        QVERIFY(!timer->isActive());
        QTest::keyClick(child<QLineEdit>(BarkodForm1, "Edit2"), Qt::Key_Return);
        QVERIFY(timer->isActive());
        // A mouse click on either combo stops the timer as well.
        QTest::mouseClick(child<QComboBox>(BarkodForm1, "cxMRUEdit1"), Qt::LeftButton);
        QVERIFY(!timer->isActive());
        // Restarted by hand, so the next combo click starts from a running timer.
        timer->start();
        QTest::mouseClick(child<QComboBox>(BarkodForm1, "DBLookupComboBox2"), Qt::LeftButton);
        QVERIFY(!timer->isActive());
        child<QComboBox>(BarkodForm1, "DBLookupComboBox2")->hidePopup();
        // The restart after hidePopup is not immediate, hence QTRY_VERIFY.
        QTRY_VERIFY(timer->isActive());
        // A dialog over the sale screen stops the clock until the next starting event.
        QEvent deactivate(QEvent::WindowDeactivate);
        // sendEvent delivers the event synchronously, so the timer can be checked right after.
        QCoreApplication::sendEvent(BarkodForm1, &deactivate);
        QVERIFY(!timer->isActive());
        QEvent activate(QEvent::WindowActivate);
        QCoreApplication::sendEvent(BarkodForm1, &activate);
        // Activation alone does not restart the timer.
        QVERIFY(!timer->isActive());
        // The status bar clock keeps the time all the same.
        BarkodForm1->setPanelText(7, QStringLiteral("00:00:00"));
        // 2500 ms leaves more than a second, enough time for a running clock to rewrite panel 7
        // even though Timer1 is stopped.
        QTRY_VERIFY_WITH_TIMEOUT(BarkodForm1->panelText(7) != QStringLiteral("00:00:00"), 2500);
    }

    void sideBarWidthIsStoredOnRelease() {
        TillFixture t;
        zcore::IniFile(t.settingsPath())
            .writeString(QStringLiteral("SideBar"), QStringLiteral("Width"), QStringLiteral("wide"));
        t.start();
        // Shown at a fixed size, so the splitter has real geometry to work with.
        BarkodForm1->resize(1296, 852);
        BarkodForm1->show();
        QTRY_VERIFY(child<QWidget>(BarkodForm1, "RzSizePanel1")->width() > 300);
        // QSplitter's handle(0) is always hidden, so the release below goes to handle(1), the one
        // between the two panes.
        child<SideSplitter>(BarkodForm1, "MainSplitter")->setSizes({800, 450});
        // The end of a drag of the bar writes the width at once.
        QTest::mouseRelease(child<SideSplitter>(BarkodForm1, "MainSplitter")->handle(1), Qt::LeftButton);
        // The INI value is compared with the panel's actual width rather than 450, since the
        // splitter may adjust the sizes it was given.
        QTRY_COMPARE(zcore::IniFile(t.settingsPath())
                         .readInteger(QStringLiteral("SideBar"), QStringLiteral("Width"), 0),
                     child<QWidget>(BarkodForm1, "RzSizePanel1")->width());
        // Hidden again, leaving the form as the other tests expect it.
        BarkodForm1->hide();
    }

    void closeSavesTheWindowSettings() {
        TillFixture t;
        t.start();
        child<QTableView>(BarkodForm1, "cxGrid1TableView1")->setColumnWidth(0, 150);
        child<QCheckBox>(ParamForm1, "Kdv_Onay1")->setChecked(false);
        // Called directly rather than by closing the window.
        BarkodForm1->AyarlarKaydet();
        zcore::IniFile ini(t.settingsPath());
        QCOMPARE(ini.readInteger(QStringLiteral("Grid"), QStringLiteral("Alan1"), 0), 150);
        // Alan8 is only checked to be written as a non-negative number.
        QVERIFY(ini.readString(QStringLiteral("Grid"), QStringLiteral("Alan8"), {}).toInt() >= 0);
        QCOMPARE(ini.readString(QStringLiteral("Check"), QStringLiteral("KdvDahil"), {}),
                 QStringLiteral("0"));
        // A box the test never touched is saved as 1.
        QCOMPARE(ini.readInteger(QStringLiteral("Check"), QStringLiteral("KampanyaR"), 0), 1);
        // A full destroy/create/start reloads everything from the same INI file.
        t.destroy();
        t.create();
        t.start();
        QCOMPARE(child<QTableView>(BarkodForm1, "cxGrid1TableView1")->columnWidth(0), 150);
        QVERIFY(!ParamForm1->kdvDahil());
    }
};

ZTEST(TestMainWindow)
#include "tst_mainwindow.moc"
