// screenshots <folder>: starts the till on a fresh demo database in a temporary working
// folder, logs in (login.png, login-keypad.png with the keypad open), builds a receipt the
// way a cashier would (scans, a quantity prefix, a weighed barcode, a keypad quantity, a
// campaign) and saves till.png, parameters.png and search.png; fills the receipt up to 15
// lines with the demo's longest product names and saves it at the common till screen sizes
// (till-1024x768.png, …); closes the sale in cash through the change dialog and saves the
// change display (change-1024x768.png, …), the customer display during the sale and after
// it (customer-display-sale.png, customer-display-change.png) and the printed receipt,
// receipt.png (needs pdftoppm). Then the day is closed: the Z dialog with the drawer
// counted (zreport-count.png), the Z report's preview (zreport-preview.png) and its print
// (zreport.png); before it, a return and the movements browser listing sales and returns
// (browser-returns.png).
#include "CalcEdit.h"
#include "Checkout.h"
#include "Database.h"
#include "Forms.h"
#include "IniFile.h"
#include "Messages.h"
#include "Numbers.h"
#include "ReceiptModel.h"
#include "ReceiptPrint.h"
#include "ReportPreview.h"
#include "Rights.h"
#include "Shift.h"
#include "ShiftReport.h"
#include "ShiftWindows.h"
#include "TBarkodForm1.h"
#include "TBulForm1.h"
#include "THareketForm1.h"
#include "TKamForm1.h"
#include "TKasiyer1.h"
#include "TMusteriEkrani.h"
#include "TParaUstu1.h"
#include "TParamForm1.h"
#include "TillDevices.h"
#include "guitest.h"

#include <QApplication>
#include <QDir>
#include <QProcess>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <QTimer>
#include <cstdio>

namespace {
class PrintedMessages : public Messages {
public:
    void info(const QString &t, const QString &) override { std::printf("message: %s\n", qPrintable(t)); }
    void error(const QString &t) override { std::printf("error: %s\n", qPrintable(t)); }
    bool question(const QString &, const QString &) override { return true; }
    // A product sold by weight is weighed at 0,750 kg.
    QString input(const QString &title, const QString &, const QString &def) override {
        return title == QStringLiteral("Tartı") ? QStringLiteral("0,750") : def;
    }
};

void settle() {
    for (int i = 0; i < 20; ++i) {
        QCoreApplication::processEvents();
    }
}
} // namespace

int main(int argc, char **argv) {
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("ZADORUVO"));
    QLocale::setDefault(QLocale(QLocale::Turkish, QLocale::Turkey));
    QFont f(QStringLiteral("DejaVu Sans"));
    f.setPointSize(10);
    QApplication::setFont(f);
    const QString out = QDir(argc > 1 ? QString::fromLocal8Bit(argv[1]) : QStringLiteral(".")).absolutePath();
    QTemporaryDir work;
    QDir::setCurrent(work.path());
    zcore::setSettingsFilePath(work.filePath(QStringLiteral("zadoruvo.INI")));
    PrintedMessages msgs;
    setMessages(&msgs);
    // A few quick keys, so that the pictures show how captions sit on the keys.
    QList<QPair<QString, QString>> keys;
    const char *captions[][2] = {{"8690334347555", "EKMEK 350 GR"}, {"8697384339592", "SİMİT"},
                                 {"1007", "POĞAÇA PEYNİRLİ"},       {"2710001", "DANA KIYMA"},
                                 {"1011", "GALETA UNU 200 GR"},     {"1012", "SÜT TAM YAĞLI 1 LT"}};
    for (int i = 0; i < 6; ++i) {
        keys.append({QStringLiteral("RzButton%1H").arg(i + 1), QString::fromUtf8(captions[i][0])});
        keys.append({QStringLiteral("RzButton%1C").arg(i + 1), QString::fromUtf8(captions[i][1])});
    }
    keys.append({QStringLiteral("RzButton4R"), QStringLiteral("65535")}); // yellow
    zcore::IniFile(work.filePath(QStringLiteral("zadoruvo.INI")))
        .writeStrings(QStringLiteral("Tuslar"), keys);
    zcore::IniFile(work.filePath(QStringLiteral("zadoruvo.INI")))
        .writeStrings(QStringLiteral("Param"), {{QStringLiteral("KasaKodu"), QStringLiteral("KASA-1")}});

    createForms();
    BarkodForm1->resize(1296, 852);
    BarkodForm1->show();
    QTimer::singleShot(300, Kasiyer1, [&] {
        child<QComboBox>(Kasiyer1, "cxComboBox1")->setCurrentText(QStringLiteral("KASIYER1"));
        settle(); // the login empties its password box when it becomes active
        child<QLineEdit>(Kasiyer1, "cxTextEdit1")->setText(QStringLiteral("1234"));
        settle();
        Kasiyer1->grab().save(out + QStringLiteral("/login.png"));
        Kasiyer1->setAnimationSteps(0);
        Kasiyer1->toggleKeypad();
        settle();
        Kasiyer1->grab().save(out + QStringLiteral("/login-keypad.png"));
        Kasiyer1->toggleKeypad();
        settle();
        Kasiyer1->Giris();
    });
    QTimer::singleShot(0, BarkodForm1, [] {}); // FormShow runs from the first show
    QTimer::singleShot(1500, [&] {
        auto type = [&](const QString &entry) {
            child<QLineEdit>(BarkodForm1, "Edit1")->setText(entry);
            guarded([] { BarkodForm1->BarkodGir(); });
            settle();
        };
        type(QStringLiteral("8690334347555"));   // EKMEK 350 GR by barcode
        type(QStringLiteral("3*8697384339592")); // three SİMİT
        type(QStringLiteral("271000123410"));    // DANA KIYMA, 23,41 kg
        BarkodForm1->MiktarGir(QStringLiteral("2"), Qt::LeftButton);
        type(QStringLiteral("1007")); // two POĞAÇA by code
        type(QStringLiteral("1011"));
        KamForm1->setCurrentRow(1);
        child<QComboBox>(BarkodForm1, "DBLookupComboBox2")->setCurrentIndex(1);
        BarkodForm1->campaignListClosed();
        settle();
        BarkodForm1->grab().save(out + QStringLiteral("/till.png"));
        // The screens tills really have, the window filling each.
        const QSize screens[] = {{1024, 768}, {1280, 800}, {1366, 768}, {1920, 1080}};
        auto eachScreen = [&](const QString &stem) {
            for (const QSize &s : screens) {
                BarkodForm1->resize(s);
                settle();
                const QSize got = BarkodForm1->size();
                if (got != s) {
                    std::printf("%dx%d: the window is %dx%d\n", s.width(), s.height(), got.width(), got.height());
                }
                BarkodForm1->grab().save(out + QStringLiteral("/%1-%2x%3.png").arg(stem).arg(s.width()).arg(s.height()));
            }
            BarkodForm1->resize(1296, 852);
            settle();
        };
        // Fifteen lines: the receipt so far, then the products with the longest names.
        guarded([&] {
            QSqlQuery q = zdb::Database::instance().exec(QStringLiteral(
                "SELECT (SELECT MIN(B.STKBARKOD) FROM STKBARKOD B WHERE B.STKBARSTKKOD=K.STKKOD) FROM STKKART K "
                "WHERE EXISTS (SELECT 1 FROM STKFIYAT F WHERE F.STKFIYSTKKOD=K.STKKOD AND F.STKFIYTUTAR>0) "
                "AND EXISTS (SELECT 1 FROM STKBARKOD B WHERE B.STKBARSTKKOD=K.STKKOD) "
                "ORDER BY LENGTH(K.STKCINSI) DESC, K.STKKOD LIMIT 40"));
            QStringList barcodes;
            while (q.next()) {
                barcodes << q.value(0).toString();
            }
            for (const QString &b : barcodes) {
                if (BarkodForm1->receipt->rowCount() >= 15) {
                    break;
                }
                type(b);
            }
        });
        std::printf("basket: %d lines\n", BarkodForm1->receipt->rowCount());
        eachScreen(QStringLiteral("till"));
        ParamForm1->show();
        settle();
        ParamForm1->grab().save(out + QStringLiteral("/parameters.png"));
        ParamForm1->hide();
        child<QLineEdit>(BulForm1, "Edit1")->setText(QStringLiteral("SÜT"));
        BulForm1->show();
        settle();
        BulForm1->grab().save(out + QStringLiteral("/search.png"));
        BulForm1->hide();
        std::printf("words: %s\n", qPrintable(BarkodForm1->panelText(9)));
        // The day opened with 150,00 in the drawer.
        guarded([] { zday::openShift(QStringLiteral("KASA-1"), QStringLiteral("KASIYER1"), 150); });
        // The customer display (one screen here: a window of its own).
        zdevices::DeviceSettings devices;
        devices.display.window = true;
        BarkodForm1->devices->apply(devices);
        TMusteriEkrani *customer = BarkodForm1->devices->customerWindow();
        customer->resize(800, 480);
        settle();
        customer->grab().save(out + QStringLiteral("/customer-display-sale.png"));
        // The sale closed in cash through the change dialog: 10.000 received.
        child<QCheckBox>(ParamForm1, "CheckBox3")->setChecked(true);
        QTimer::singleShot(200, ParaUstu1, [] {
            child<CalcEdit>(ParaUstu1, "cxCalcEdit1")->setText(QStringLiteral("10.000,00"));
            settle();
            ParaUstu1->Tamam();
        });
        guarded([] { BarkodForm1->checkout->ParaUstu(); });
        eachScreen(QStringLiteral("change"));
        customer->grab().save(out + QStringLiteral("/customer-display-change.png"));
        guarded([&] {
            const QString pdf = work.filePath(QStringLiteral("receipt.pdf"));
            QString error;
            const qint64 no = BarkodForm1->checkout->lastCompleted();
            ReportData d = receiptprint::receiptData(no, ParamForm1->cariKod(), ParamForm1->kdvDahil());
            Checkout::Tender t;
            if (BarkodForm1->checkout->tender(no, &t)) {
                receiptprint::addTender(d, t.alinan, t.paraUstu);
            }
            if (!reports::writePdf(receiptprint::kTemplate, d, pdf, &error)) {
                std::printf("receipt: %s\n", qPrintable(error));
                return;
            }
            QProcess::execute(QStringLiteral("pdftoppm"),
                              {QStringLiteral("-png"), QStringLiteral("-r"), QStringLiteral("120"),
                               QStringLiteral("-singlefile"), pdf, out + QStringLiteral("/receipt")});
        });
        // A customer brings two things back (F12); the movements browser lists the sales and
        // the returns ("Göster: Tümü").
        guarded([&] {
            child<QCheckBox>(ParamForm1, "CheckBox3")->setChecked(false);
            const zday::Rights rights(false);
            rights.setUserRole(QStringLiteral("KASIYER1"), zday::kYoneticiRol); // no approval asked
            type(QStringLiteral("1011"));
            type(QStringLiteral("8697384339592"));
            BarkodForm1->checkout->IadeIslemi();
            settle();
            const qint64 ret = BarkodForm1->checkout->lastCompleted();
            HareketForm1->resize(1180, 520);
            HareketForm1->show();
            child<QComboBox>(HareketForm1, "ListeTuru1")->setCurrentIndex(2);
            HareketForm1->FormActivate();
            QTableView *list = child<QTableView>(HareketForm1, "cxGrid1DBTableView1");
            // The sale before it focused, so that the return shows in its own colour.
            const int row = HareketForm1->receipts()->rowOf(ret);
            if (row >= 0 && row + 1 < HareketForm1->receipts()->rowCount()) {
                list->selectRow(row + 1);
            }
            settle();
            HareketForm1->grab().save(out + QStringLiteral("/browser-returns.png"));
            HareketForm1->hide();
            rights.setUserRole(QStringLiteral("KASIYER1"), QString());
        });
        // The day closed: 50,00 put in, 20,00 taken out, the drawer counted.
        guarded([&] {
            const zday::Shift shift = *zday::currentShift(QStringLiteral("KASA-1"));
            zday::cashMovement(shift, QStringLiteral("KASIYER1"), {}, true, 50, QStringLiteral("Bozuk para"));
            zday::cashMovement(shift, QStringLiteral("KASIYER1"), QStringLiteral("MUDUR"), false, 20,
                               QStringLiteral("Temizlik malzemesi"));
            TGunSonu1 count(BarkodForm1, shift, QStringLiteral("KASIYER1"));
            count.show();
            const double drawer = zcore::roundMoney(count.expected() - 0.5); // half a lira short
            qint64 rest = qRound64(drawer * 100);
            for (const zday::Denomination &d : zday::denominations()) {
                const qint64 n = rest / d.kurus;
                rest -= n * d.kurus;
                if (n > 0) {
                    child<QLineEdit>(&count, qPrintable(QStringLiteral("Sayim") + QString(d.name).remove(QLatin1Char(' '))))
                        ->setText(QString::number(n));
                }
            }
            settle();
            count.grab().save(out + QStringLiteral("/zreport-count.png"));
            zday::CashCount pieces;
            for (qsizetype i = 0; i < zday::denominations().size(); ++i) {
                pieces.pieces[i] = child<QLineEdit>(&count, qPrintable(QStringLiteral("Sayim") +
                                                                      QString(zday::denominations().at(i).name)
                                                                          .remove(QLatin1Char(' '))))
                                       ->text()
                                       .toInt();
            }
            count.hide();
            const zday::Shift closed = zday::closeShift(shift, QStringLiteral("KASIYER1"), pieces.total(), pieces.text());
            shiftwindows::previewShift(BarkodForm1, closed);
            for (QWidget *w : QApplication::topLevelWidgets()) {
                if (auto *p = qobject_cast<ReportPreview *>(w); p && p->isVisible()) {
                    p->resize(760, 1000);
                    settle();
                    p->grab().save(out + QStringLiteral("/zreport-preview.png"));
                    p->close();
                }
            }
            const QString pdf = work.filePath(QStringLiteral("zreport.pdf"));
            QString error;
            if (!reports::writePdf(QLatin1String(zday::kVardiyaRapor), zday::shiftReport(closed), pdf, &error)) {
                std::printf("zreport: %s\n", qPrintable(error));
                return;
            }
            QProcess::execute(QStringLiteral("pdftoppm"),
                              {QStringLiteral("-png"), QStringLiteral("-r"), QStringLiteral("120"),
                               QStringLiteral("-singlefile"), pdf, out + QStringLiteral("/zreport")});
        });
        QApplication::exit(0);
    });
    const int rc = QApplication::exec();
    destroyForms();
    return rc;
}
