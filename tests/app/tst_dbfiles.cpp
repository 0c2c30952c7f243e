// The till and its database files while it runs: nothing but SQLite opens them (a file
// dialog, the start-up check, a backup), another program reading and writing beside the
// till sees every sale, a company file deleted or replaced stops the selling, a company
// file gone at start is never replaced unasked, "Yedekle" copies what sits in the WAL, and
// a lock held by another program is waited for visibly.
#include "Checkout.h"
#include "Database.h"
#include "Forms.h"
#include "IniFile.h"
#include "ReceiptModel.h"
#include "ReportPreview.h"
#include "TBarkodForm1.h"
#include "TGunlukSatis1.h"
#include "TParamForm1.h"
#include "filebytes.h"
#include "guitest.h"
#include "openguard.h"
#include "tillfixture.h"
#include "ztest.h"

#include <QDialogButtonBox>
#include <QFileDialog>
#include <QFileSystemModel>
#include <QMenu>
#include <QMenuBar>
#include <QProcess>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QStatusBar>
#include <QTimer>

#include <atomic>
#include <sqlite3.h>
#include <thread>

namespace {
const QString kCompany = QStringLiteral("VODIR_EZUZ_2020.sqlite");

zdb::Database &db() {
    return zdb::Database::instance();
}
QString company() {
    return QDir::current().absoluteFilePath(kCompany);
}
QStringList databaseFiles() {
    const QString c = company();
    return {c, c + QStringLiteral("-wal"), c + QStringLiteral("-shm")};
}
int invoices() {
    return db().scalar(QStringLiteral("SELECT COUNT(*) FROM FATFIS")).toInt();
}

// The sqlite3 shell: another program on the same files. Its output, trimmed; "!" and the
// error when it failed.
QString shell(const QString &file, const QString &sql) {
    QProcess p;
    p.start(QStringLiteral("sqlite3"), {QStringLiteral("-cmd"), QStringLiteral(".timeout 5000"), file, sql});
    if (!p.waitForFinished(20000) || p.exitCode() != 0) {
        return QStringLiteral("!") + QString::fromUtf8(p.readAllStandardError());
    }
    return QString::fromUtf8(p.readAllStandardOutput()).trimmed();
}

void clickAt(QWidget *w, QPoint p = {}) {
    if (p.isNull()) {
        p = w->rect().center();
    }
    const QPoint g = w->mapToGlobal(p);
    QWidget *target = QApplication::widgetAt(g);
    QVERIFY2(
        target && (target == w || w->isAncestorOf(target)),
        qPrintable(QStringLiteral("%1 covered by %2")
                       .arg(w->objectName(), target ? target->objectName() : QStringLiteral("nothing"))));
    QTest::mouseClick(target, Qt::LeftButton, {}, target->mapFromGlobal(g));
}

void clickMenu(QMenu *menu, QAction *entry) {
    QMenuBar *bar = child<QMenuBar>(BarkodForm1, "MainMenu1");
    clickAt(bar, bar->actionGeometry(menu->menuAction()).center());
    QTRY_VERIFY(menu->isVisible());
    clickAt(menu, menu->actionGeometry(entry).center());
}

QString demoBarcode() {
    return db()
        .scalar(QStringLiteral("SELECT TOP 1 B.STKBARKOD FROM STKBARKOD AS B, STKFIYAT AS F WHERE "
                               "F.STKFIYSTKKOD=B.STKBARSTKKOD AND F.STKFIYITEMNO=2 AND F.STKFIYTUTAR>0 "
                               "AND B.STKBARKATSAYI=1 AND B.STKBARKOD NOT LIKE '2%' ORDER BY B.STKBARKOD"))
        .toString();
}

void scan() {
    child<QLineEdit>(BarkodForm1, "Edit1")->setFocus();
    QTest::keyClicks(child<QLineEdit>(BarkodForm1, "Edit1"), demoBarcode());
    QTest::keyClick(child<QLineEdit>(BarkodForm1, "Edit1"), Qt::Key_Return);
}

// A cash sale of one line, F2 pressed as the cashier does (no change dialog).
void sell() {
    scan();
    QWidget *f = QApplication::focusWidget();
    QVERIFY2(f, "no focus");
    QTest::keyClick(f, Qt::Key_F2);
}

void readyToSell(TillFixture &t) {
    t.start();
    QVERIFY(BarkodForm1->started());
    child<QComboBox>(ParamForm1, "cxComboBox3")->setCurrentText(QStringLiteral("120 0001"));
    child<QCheckBox>(ParamForm1, "CheckBox3")->setChecked(false);
    BarkodForm1->show();
    BarkodForm1->activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(BarkodForm1));
    QTRY_COMPARE(QApplication::activeWindow(), BarkodForm1);
    child<QLineEdit>(BarkodForm1, "Edit1")->setFocus();
}

// The save dialog that the next click opens, once it lists the working folder with the
// database files in it: checked, then left with its "Cancel" button.
void cancelSaveDialogWhenShown(bool *seen) {
    QTimer::singleShot(0, qApp, [seen] {
        QFileDialog *d = nullptr;
        QTRY_VERIFY((d = qobject_cast<QFileDialog *>(QApplication::activeModalWidget())) && d->isVisible());
        QCOMPARE(d->testOption(QFileDialog::DontUseNativeDialog), true);
        QCOMPARE(QDir(d->directory()).absolutePath(), QDir::currentPath());
        auto *model = d->findChild<QFileSystemModel *>();
        QVERIFY(model);
        // Listed, with the type of each file worked out: the moment a dialog would read them.
        QTRY_VERIFY(model->index(company() + QStringLiteral("-wal")).isValid());
        const QModelIndex wal = model->index(company() + QStringLiteral("-wal"));
        QTRY_COMPARE(model->type(wal), QStringLiteral("SQLITE-WAL dosyası"));
        QTest::qWait(300);
        auto *box = d->findChild<QDialogButtonBox *>();
        QVERIFY(box && box->button(QDialogButtonBox::Cancel));
        clickAt(box->button(QDialogButtonBox::Cancel));
        *seen = true;
    });
}
} // namespace

class TestDatabaseFiles : public QObject {
    Q_OBJECT

private slots:
    void cleanup() {
        reports::setSavePathChooser(nullptr);
        zdb::Database::setBusyLimitMs(0);
        for (QWidget *w : QApplication::topLevelWidgets()) {
            if (auto *p = qobject_cast<ReportPreview *>(w)) {
                delete p;
            }
        }
    }

    // Each save dialog of the program opened in the working folder and cancelled: the till
    // keeps its locks, another program writes and reads beside it, and the till's next
    // sale is seen by that program.
    void saveDialogsLeaveTheDatabaseAttached_data() {
        QTest::addColumn<QString>("command");
        QTest::newRow("report preview, PDF") << "PdfKaydet";
        QTest::newRow("report preview, CSV") << "CsvKaydet";
        QTest::newRow("Yedekle") << "Yedekle";
    }
    void saveDialogsLeaveTheDatabaseAttached() {
        QFETCH(QString, command);
        TillFixture t;
        readyToSell(t);
        sell();
        QCOMPARE(t.msgs.errors, QStringList());
        QCOMPARE(BarkodForm1->receipt->rowCount(), 0);
        const int locks = locksHeldOn(databaseFiles());
        QVERIFY(locks > 0);

        openguard::reset();
        bool seen = false;
        if (command == QLatin1String("Yedekle")) {
            cancelSaveDialogWhenShown(&seen);
            clickMenu(child<QMenu>(BarkodForm1, "lemler1"), child<QAction>(BarkodForm1, "Yedekle1"));
        } else {
            clickMenu(child<QMenu>(BarkodForm1, "Rapor1"), child<QAction>(BarkodForm1, "GnlkSatlar1"));
            QTRY_VERIFY(GunlukSatis1->isVisible());
            clickAt(child<QDialogButtonBox>(GunlukSatis1, "RzDialogButtons1")->button(QDialogButtonBox::Ok));
            ReportPreview *p = GunlukSatis1->findChild<ReportPreview *>(QStringLiteral("ReportPreview"));
            QVERIFY2(
                p, qPrintable(t.msgs.errors.join(QLatin1Char('\n')) + t.msgs.infos.join(QLatin1Char('\n'))));
            QTRY_VERIFY(p->isVisible());
            QWidget *button = p->findChild<QWidget *>(command + QStringLiteral("Dugme"));
            QVERIFY(button);
            cancelSaveDialogWhenShown(&seen);
            clickAt(button);
        }
        QTRY_VERIFY(seen);
        QTRY_VERIFY(!QApplication::activeModalWidget());
        QCOMPARE(openguard::foreignOpens(), QStringList());
        QCOMPARE(locksHeldOn(databaseFiles()), locks);
        QCOMPARE(t.msgs.errors, QStringList());

        // Another program writes and reads, and ends (the last one out would checkpoint and
        // remove the -wal file if the till no longer held it).
        QCOMPARE(shell(company(),
                       QStringLiteral("CREATE TABLE ikinci_program (x INTEGER); INSERT INTO "
                                      "ikinci_program VALUES (1); SELECT COUNT(*) FROM ikinci_program;")),
                 QStringLiteral("1"));
        QVERIFY(QFileInfo::exists(company() + QStringLiteral("-wal")));
        // The till sees that write, and its next sale is seen by the other program.
        QCOMPARE(db().scalar(QStringLiteral("SELECT COUNT(*) FROM ikinci_program")).toInt(), 1);
        cleanup();
        GunlukSatis1->hide();
        BarkodForm1->activateWindow();
        QTRY_COMPARE(QApplication::activeWindow(), BarkodForm1);
        child<QLineEdit>(BarkodForm1, "Edit1")->setFocus();
        sell();
        QCOMPARE(t.msgs.errors, QStringList());
        const qint64 no = BarkodForm1->checkout->lastCompleted();
        QVERIFY(no > 0);
        QCOMPARE(shell(company(), QStringLiteral("SELECT MAX(FATFISREFNO) FROM FATFIS;")),
                 QString::number(no));
        QCOMPARE(locksHeldOn(databaseFiles()), locks);
    }

    // A second start on the folder of an earlier run checks the files without opening them.
    void startUpOpensNoDatabaseFile() {
        TillFixture t;
        readyToSell(t);
        sell();
        t.stop();
        openguard::reset();
        t.start();
        QVERIFY(BarkodForm1->started());
        QCOMPARE(openguard::foreignOpens(), QStringList());
    }

    // The company file deleted or replaced during a shift: the next sale is refused with a
    // message, the receipt stays; after a restart no new database takes the file's place
    // unless the manager says so.
    void companyFileGoneWhileSelling_data() {
        QTest::addColumn<bool>("replaced");
        QTest::newRow("deleted") << false;
        QTest::newRow("replaced by a copy") << true;
    }
    void companyFileGoneWhileSelling() {
        QFETCH(bool, replaced);
        TillFixture t;
        readyToSell(t);
        sell();
        scan();
        const int before = invoices();
        if (replaced) {
            const QString copy = t.dir() + QStringLiteral("/kopya.sqlite");
            QVERIFY(QFile::copy(company(), copy));
            QVERIFY(::rename(QFile::encodeName(copy).constData(), QFile::encodeName(company()).constData()) ==
                    0);
        } else {
            QVERIFY(QFile::remove(company()));
        }
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_F2);
        QCOMPARE(t.msgs.errors.size(), 1);
        const QString msg = t.msgs.errors.first();
        QVERIFY2(msg.contains(replaced ? QStringLiteral("değiştirilmiş") : QStringLiteral("yerinde yok")),
                 qPrintable(msg));
        QVERIFY(msg.contains(QDir::toNativeSeparators(company())));
        QVERIFY(msg.contains(QStringLiteral("Fiş ekranda duruyor")));
        QCOMPARE(BarkodForm1->receipt->rowCount(), 1);
        QCOMPARE(invoices(), before);
        if (replaced) {
            return;
        }
        t.stop();
        QVERIFY(!QFileInfo::exists(company()));
        t.msgs.clear();
        t.msgs.answer = false;
        t.start();
        QVERIFY(!BarkodForm1->started());
        QCOMPARE(t.msgs.questions.size(), 1);
        QVERIFY2(t.msgs.questions.first().contains(QDir::toNativeSeparators(company())),
                 qPrintable(t.msgs.questions.first()));
        QVERIFY(t.msgs.questions.first().contains(QStringLiteral("FisGunlugu")));
        QVERIFY(!QFileInfo::exists(company()));
        t.stop();
        t.msgs.clear();
        t.msgs.answer = true;
        t.start();
        QVERIFY(BarkodForm1->started());
        QVERIFY(QFileInfo::exists(company()));
    }

    // A new folder holding only what a lost company file left: asked, the file named,
    // nothing changed on "Hayır"; on "Evet" the leftovers are kept aside, not deleted.
    void leftoversOfAMissingCompanyFile_data() {
        QTest::addColumn<QString>("trace");
        QTest::addColumn<bool>("answer");
        QTest::newRow("-wal left, no") << "wal" << false;
        QTest::newRow("-wal left, yes") << "wal" << true;
        QTest::newRow("settings have seen sales, no") << "settings" << false;
        QTest::newRow("zero-byte company file and -shm, no") << "empty" << false;
    }
    void leftoversOfAMissingCompanyFile() {
        QFETCH(QString, trace);
        QFETCH(bool, answer);
        TillFixture t;
        const QString file = QDir(t.dir()).absoluteFilePath(kCompany);
        const QByteArray walBytes = QByteArray("WAL of yesterday ").repeated(100);
        if (trace == QLatin1String("wal")) {
            writeBytes(file + QStringLiteral("-wal"), walBytes);
        } else if (trace == QLatin1String("empty")) {
            writeBytes(file, QByteArray());
            writeBytes(file + QStringLiteral("-shm"), walBytes);
        } else {
            zcore::IniFile(t.settingsPath())
                .writeString(QStringLiteral("Param"), zdb::Database::soldIntoKey(), file);
        }
        t.msgs.answer = answer;
        t.start();
        QCOMPARE(t.msgs.questions.size(), 1);
        const QString q = t.msgs.questions.first();
        QVERIFY2(q.contains(QDir::toNativeSeparators(file)), qPrintable(q));
        QCOMPARE(BarkodForm1->started(), answer);
        const QStringList aside =
            QDir(t.dir()).entryList({kCompany + QStringLiteral("-wal.eski-*")}, QDir::Files);
        if (!answer) {
            QCOMPARE(t.msgs.infos.size(), 1);
            QVERIFY(t.msgs.infos.first().startsWith(QStringLiteral("Hiçbir dosya değiştirilmedi")));
            QCOMPARE(QFileInfo::exists(file), trace == QLatin1String("empty"));
            if (trace == QLatin1String("wal")) {
                QCOMPARE(bytesOf(file + QStringLiteral("-wal")), walBytes);
            }
            if (trace == QLatin1String("empty")) {
                QCOMPARE(QFileInfo(file).size(), 0);
                QCOMPARE(bytesOf(file + QStringLiteral("-shm")), walBytes);
            }
            QVERIFY(aside.isEmpty());
            return;
        }
        QCOMPARE(aside.size(), 1);
        QCOMPARE(bytesOf(QDir(t.dir()).filePath(aside.first())), walBytes);
        QVERIFY(db().scalar(QStringLiteral("SELECT COUNT(*) FROM STKKART")).toInt() > 0);
    }

    // "Yedekle": a consistent copy holding the sales that still sit in the -wal file; the
    // database's own files are never a target.
    void backupHoldsEverySale() {
        TillFixture t;
        readyToSell(t);
        sell();
        sell();
        const qint64 no = BarkodForm1->checkout->lastCompleted();
        QVERIFY(no > 0);
        const QString target = t.dir() + QStringLiteral("/yedek/gunsonu.sqlite");
        QDir().mkpath(t.dir() + QStringLiteral("/yedek"));
        reports::setSavePathChooser(
            [target](QWidget *, const QString &, const QString &, const QString &) { return target; });
        clickMenu(child<QMenu>(BarkodForm1, "lemler1"), child<QAction>(BarkodForm1, "Yedekle1"));
        QCOMPARE(t.msgs.errors, QStringList());
        QCOMPARE(t.msgs.infos.size(), 1);
        QVERIFY2(t.msgs.infos.first().startsWith(QStringLiteral("Yedek alındı: ") +
                                                 QDir::toNativeSeparators(target)),
                 qPrintable(t.msgs.infos.first()));
        QVERIFY(!QFileInfo::exists(target + QStringLiteral("-wal")) ||
                QFileInfo(target + QStringLiteral("-wal")).size() == 0);
        {
            // Checked whole with the till's Turkish collation, which the shell lacks.
            QSqlDatabase copy = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), QStringLiteral("yedek"));
            copy.setDatabaseName(target);
            QVERIFY(copy.open());
            zdb::registerSqliteFunctions(copy);
            QSqlQuery q(copy);
            QVERIFY(q.exec(QStringLiteral("PRAGMA integrity_check")) && q.next());
            QCOMPARE(q.value(0).toString(), QStringLiteral("ok"));
        }
        QSqlDatabase::removeDatabase(QStringLiteral("yedek"));
        QCOMPARE(shell(target, QStringLiteral("SELECT MAX(FATFISREFNO) FROM FATFIS;")), QString::number(no));
        QCOMPARE(shell(target, QStringLiteral("SELECT COUNT(*) FROM FATFIS;")), QString::number(invoices()));

        t.msgs.clear();
        // Looked at from the file system only: reading it here would drop the till's locks.
        const QFileInfo before(company());
        reports::setSavePathChooser(
            [](QWidget *, const QString &, const QString &, const QString &) { return company(); });
        clickMenu(child<QMenu>(BarkodForm1, "lemler1"), child<QAction>(BarkodForm1, "Yedekle1"));
        QCOMPARE(t.msgs.errors.size(), 1);
        QVERIFY2(t.msgs.errors.first().contains(QStringLiteral("kendi dosyasının üzerine yazılamaz")),
                 qPrintable(t.msgs.errors.first()));
        const QFileInfo after(company());
        QCOMPARE(after.size(), before.size());
        QCOMPARE(after.lastModified(), before.lastModified());
        QCOMPARE(after.fileTime(QFileDevice::FileMetadataChangeTime),
                 before.fileTime(QFileDevice::FileMetadataChangeTime));
        // Nor over another open database of the folder (here the master file).
        t.msgs.clear();
        const QString master = QDir::current().absoluteFilePath(QStringLiteral("VIRIZ_ODOZIZE8.sqlite"));
        const QFileInfo masterBefore(master);
        reports::setSavePathChooser(
            [master](QWidget *, const QString &, const QString &, const QString &) { return master; });
        clickMenu(child<QMenu>(BarkodForm1, "lemler1"), child<QAction>(BarkodForm1, "Yedekle1"));
        QCOMPARE(t.msgs.errors.size(), 1);
        QVERIFY2(t.msgs.errors.first().contains(QStringLiteral("çalışma klasöründeki bir veritabanı")),
                 qPrintable(t.msgs.errors.first()));
        QCOMPARE(QFileInfo(master).lastModified(), masterBefore.lastModified());
        QCOMPARE(QFileInfo(master).size(), masterBefore.size());
        sell();
        QCOMPARE(BarkodForm1->checkout->lastCompleted(), no + 1);
    }

    // Another program holds the write lock: the sale waits with "Veritabanı meşgul" in
    // the status bar and the busy cursor, and goes through once the lock is free; a lock
    // held beyond the limit gives the till's message and keeps the receipt.
    void lockHeldByAnotherProgram_data() {
        QTest::addColumn<int>("holdMs");
        QTest::addColumn<int>("limitMs");
        QTest::addColumn<bool>("sold");
        QTest::newRow("waited out") << 1500 << 0 << true;
        QTest::newRow("held beyond the limit") << 1500 << 400 << false;
    }
    void lockHeldByAnotherProgram() {
        QFETCH(int, holdMs);
        QFETCH(int, limitMs);
        QFETCH(bool, sold);
        TillFixture t;
        readyToSell(t);
        zdb::Database::setBusyLimitMs(limitMs);
        scan();
        const int before = invoices();
        QStringList shown;
        QList<int> cursors;
        auto original = zdb::Database::busyHook();
        zdb::Database::busyHook() = [&](bool busy, int seconds) {
            original(busy, seconds);
            shown << child<QStatusBar>(BarkodForm1, "StatusBar1")->currentMessage();
            cursors << (QApplication::overrideCursor() ? int(QApplication::overrideCursor()->shape()) : -1);
        };
        std::atomic<bool> locked{false};
        const QByteArray file = company().toUtf8();
        std::thread other([&] {
            sqlite3 *h = nullptr;
            sqlite3_open(file.constData(), &h);
            sqlite3_exec(h, "BEGIN IMMEDIATE", nullptr, nullptr, nullptr);
            locked = true;
            std::this_thread::sleep_for(std::chrono::milliseconds(holdMs));
            sqlite3_exec(h, "COMMIT", nullptr, nullptr, nullptr);
            sqlite3_close(h);
        });
        while (!locked) {
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
        }
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_F2);
        other.join();
        zdb::Database::busyHook() = original;
        QVERIFY(!shown.isEmpty());
        QVERIFY2(shown.first().startsWith(QStringLiteral("Veritabanı meşgul")), qPrintable(shown.first()));
        QCOMPARE(cursors.first(), int(Qt::BusyCursor));
        QCOMPARE(shown.last(), QString()); // the wait ended: the message is gone
        QCOMPARE(child<QStatusBar>(BarkodForm1, "StatusBar1")->currentMessage(), QString());
        QVERIFY(!QApplication::overrideCursor());
        if (sold) {
            QCOMPARE(t.msgs.errors, QStringList());
            QCOMPARE(invoices(), before + 1);
            QCOMPARE(BarkodForm1->receipt->rowCount(), 0);
            return;
        }
        QCOMPARE(t.msgs.errors.size(), 1);
        const QString msg = t.msgs.errors.first();
        QVERIFY2(msg.startsWith(QStringLiteral("Veritabanı meşgul")), qPrintable(msg));
        QVERIFY(msg.contains(QStringLiteral("Fiş ekranda duruyor")));
        QCOMPARE(invoices(), before);
        QCOMPARE(BarkodForm1->receipt->rowCount(), 1);
    }
};

ZTEST(TestDatabaseFiles)
#include "tst_dbfiles.moc"
