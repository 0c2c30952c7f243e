// report_screenshots <folder>: a fresh demo database in a temporary working folder, a
// morning of sales posted on it (cash, card, an account sale, a return), and the first page
// of each report as the preview shows it, saved as report-satis.png, report-hesap.png and
// report-departman.png (needs pdftoppm).
#include "Database.h"
#include "DbConfig.h"
#include "IniFile.h"
#include "Posting.h"
#include "ReportPreview.h"
#include "Reports.h"
#include "TemplateFolder.h"

#include <QApplication>
#include <QDir>
#include <QProcess>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <cstdio>

namespace {
// Every helper goes through the one shared `zdb::Database` instance that `main` opens.
zdb::Database &db() {
    return zdb::Database::instance();
}

// Returns up to `count` demo lines from products ordered by code, skipping the first `from` rows;
// it returns fewer when the table runs out. Quantity is 1 + i % 3, with i the 1-based row number:
// for from=4, the fifth row has i=5 and gets quantity 3.
QList<zcore::SaleLine> demoLines(int from, int count) {
    QList<zcore::SaleLine> out;
    QSqlQuery q = db().exec(QStringLiteral(
        "SELECT STKKOD,STKCINSI,STKBIRIM,(SELECT KDVKISORAN FROM VIRIZ_ODOZIZE8.dbo.KDVKISIM WHERE "
        "KDVKISNO=STKGENKDVNO),(SELECT TOP 1 STKFIYTUTAR FROM STKFIYAT WHERE STKFIYSTKKOD=STKKOD AND "
        "STKFIYITEMNO=2) FROM STKKART WHERE STKKOD NOT LIKE '27%' ORDER BY STKKOD"));
    int i = 0;
    while (q.next()) {
        if (i++ < from) {
            continue;
        }
        zcore::SaleLine l;
        l.kod = q.value(0).toString();
        l.aciklama = q.value(1).toString();
        l.birim = q.value(2).toString();
        l.kdv = q.value(3).toDouble();
        // A missing price reads as 0, so products with no positive price item 2 are sold at 12.5.
        l.fiyat = q.value(4).toDouble() > 0 ? q.value(4).toDouble() : 12.5;
        l.miktar = 1 + i % 3;
        out.append(l);
        if (out.size() == count) {
            break;
        }
    }
    return out;
}

// Posts one receipt dated today at the clock time `at`. An empty `cari` means account "120 0001";
// `pos` fills the card account, and `iade` makes it a return.
void post(int from, int count, const char *kasiyer, QTime at, const QString &pos = {},
          const QString &cari = {}, bool iade = false) {
    zposting::Receipt r = iade ? zposting::Receipt::salesReturn(4) : zposting::Receipt::sale(11);
    r.lines = demoLines(from, count);
    r.totals = zcore::toplamHesapla(r.lines, true, {});
    r.customer = *zposting::findAccountByCode(cari.isEmpty() ? QStringLiteral("120 0001") : cari);
    r.depo = QStringLiteral("Merkez Depo");
    r.kasiyer = QString::fromUtf8(kasiyer);
    r.posHesap = pos;
    // Dating the receipt today puts it inside the today-to-today period that `main` asks the
    // reports for.
    r.zaman = QDateTime(QDate::currentDate(), at);
    zposting::postReceipt(r);
}

// Writes the report's PDF into the working folder, then renders only page 1 at 80 dpi to
// `out/name.png`. `-singlefile` keeps pdftoppm from adding a page suffix. Returns false when the
// PDF fails (reason on stderr) or pdftoppm exits non-zero.
bool shot(const QString &base, const ReportData &data, const QString &out, const QString &name) {
    const QString pdf = QDir::current().filePath(name + QStringLiteral(".pdf"));
    const QString png = out + QLatin1Char('/') + name;
    QString error;
    if (!reports::writePdf(base, data, pdf, &error)) {
        std::fprintf(stderr, "%s: %s\n", qPrintable(base), qPrintable(error));
        return false;
    }
    return QProcess::execute(QStringLiteral("pdftoppm"),
                             {QStringLiteral("-png"), QStringLiteral("-r"), QStringLiteral("80"),
                              QStringLiteral("-singlefile"), QStringLiteral("-f"), QStringLiteral("1"),
                              QStringLiteral("-l"), QStringLiteral("1"), pdf, png}) == 0;
}
} // namespace

int main(int argc, char **argv) {
    QApplication app(argc, argv);
    if (argc < 2) {
        std::fprintf(stderr, "usage: report_screenshots <folder>\n");
        return 2;
    }
    // The output path is resolved before the current folder changes, so a relative argument still
    // means the launch folder.
    const QString out = QDir(QString::fromLocal8Bit(argv[1])).absolutePath();
    QDir().mkpath(out);
    QTemporaryDir work;
    QDir::setCurrent(work.path());
    // Settings live in the temporary folder, which is removed when `work` goes out of scope at the
    // end of `main`.
    zcore::setSettingsFilePath(work.filePath(QStringLiteral("zadoruvo.INI")));
    try {
        db().open(zdb::readAndCompleteDbConfig());
        zcore::prepareTemplateFolder(work.path(), zcore::templateSources());
        post(0, 4, "KASIYER1", QTime(9, 12));
        post(4, 3, "KASIYER2", QTime(9, 47), QStringLiteral("POS ANA BA"));
        post(7, 6, "KASIYER1", QTime(10, 5));
        post(13, 2, "KASIYER2", QTime(10, 31), {}, QStringLiteral("120 0002"));
        // A return of one line: the first product, the same line the 9:12 sale began with.
        post(0, 1, "KASIYER1", QTime(11, 2), {}, {}, true);
        post(15, 5, "KASIYER1", QTime(11, 40));
    } catch (const zdb::DbError &e) {
        std::fprintf(stderr, "%s\n", qPrintable(e.text()));
        return 1;
    }
    const zreports::Period today{QDate::currentDate(), QDate::currentDate()};
    // `&&` stops at the first failed shot, so the later pictures are skipped and the exit code is
    // 1.
    const bool ok =
        shot(QStringLiteral("SatisRap"),
             zreports::dailySales({today, QStringLiteral("PERAKENDE"), {}, {}, {}}), out,
             QStringLiteral("report-satis")) &&
        shot(QStringLiteral("HesapRap"),
             zreports::dailyAccount({today, {}, QStringLiteral("120 0001"), QStringLiteral("Merkez Depo")}),
             out, QStringLiteral("report-hesap")) &&
        shot(QStringLiteral("DepartmanRap"), zreports::departmentReport({today, {}}), out,
             QStringLiteral("report-departman"));
    return ok ? 0 : 1;
}
