/*
 * Turns a shift, its figures and its cash movements into ReportData for the shift report template:
 * single values go into the root's values map and each detail table becomes a ReportSet stored
 * under a set name from ShiftReport.h. Whether the shift is open decides between X and Z: a closed
 * shift shows its stored expected cash, count and difference and gets one row in the closing set.
 * shiftReport(s) reads the figures and movements from the database first, while sampleShiftReport
 * builds a closed shift in memory for the designer preview and needs no database.
 */
#include "ShiftReport.h"
#include "Numbers.h"

namespace zday {

namespace {
QString money(double v) {
    return zcore::formatMoney(v);
}

// An invalid time gives an empty string, so an open shift's KAPANIS prints blank.
QString when(const QDateTime &t) {
    return t.isValid() ? t.toString(QStringLiteral("dd.MM.yyyy HH:mm")) : QString();
}

// Only the three built-in kinds get a display name; any other kind is shown as stored.
QString tenderName(const QString &kind) {
    if (kind == QLatin1String("NAKIT")) {
        return QStringLiteral("Nakit");
    }
    if (kind == QLatin1String("KART")) {
        return QStringLiteral("Kredi Kartı");
    }
    if (kind == QLatin1String("CARI")) {
        return QStringLiteral("Cari (Veresiye)");
    }
    return kind; // a card kind the shop added, by its own name
}

ReportSet set(const QStringList &columns) {
    ReportSet s;
    s.columns = columns;
    return s;
}

// Values pair with columns by position; a missing value becomes an empty string through
// QStringList::value, and extra values are dropped.
ReportRow row(const QStringList &columns, const QStringList &values) {
    ReportRow r;
    for (qsizetype i = 0; i < columns.size(); ++i) {
        r.values.insert(columns.at(i), values.value(i));
    }
    return r;
}
} // namespace

QString shiftReportTitle(const Shift &s) {
    return s.isOpen() ? QStringLiteral("X Raporu") : QStringLiteral("Z Raporu");
}

ReportData shiftReport(const Shift &s, const ShiftFigures &f, const QList<CashMove> &moves) {
    ReportData d;
    // The tender set is the report's main set.
    d.mainSet = QLatin1String(kOdemeSet);
    QMap<QString, QString> &v = d.root.values;
    v.insert(QStringLiteral("RAPORTURU"),
             s.isOpen() ? QStringLiteral("X RAPORU") : QStringLiteral("Z RAPORU"));
    v.insert(QStringLiteral("KASA"), s.till);
    v.insert(QStringLiteral("VARDIYANO"), QString::number(s.no));
    v.insert(QStringLiteral("ACAN"), s.openedBy);
    v.insert(QStringLiteral("ACILIS"), when(s.openedAt));
    v.insert(QStringLiteral("KAPATAN"), s.closedBy);
    v.insert(QStringLiteral("KAPANIS"), when(s.closedAt));
    v.insert(QStringLiteral("RAPORZAMANI"), when(QDateTime::currentDateTime()));
    v.insert(QStringLiteral("ACILISNAKIT"), money(f.openingFloat));
    v.insert(QStringLiteral("NAKITSATIS"), money(f.cashSales));
    v.insert(QStringLiteral("NAKITIADE"), money(f.cashReturns));
    v.insert(QStringLiteral("KASAGIRIS"), money(f.cashIn));
    v.insert(QStringLiteral("KASACIKIS"), money(f.cashOut));
    // A closed shift shows what the till expected when it was closed, as it was signed off.
    const double expected = s.isOpen() ? f.expectedCash() : s.expected;
    v.insert(QStringLiteral("BEKLENEN"), money(expected));
    // An open shift has nothing counted yet, so SAYILAN and FARK stay blank.
    v.insert(QStringLiteral("SAYILAN"), s.isOpen() ? QString() : money(s.counted));
    v.insert(QStringLiteral("FARK"), s.isOpen() ? QString() : money(s.counted - expected));
    // Count is empty for an open shift and for a close without a per-banknote count; both show
    // "Tek tutar".
    v.insert(QStringLiteral("SAYIM"), s.count.isEmpty() ? QStringLiteral("Tek tutar") : s.count);
    v.insert(QStringLiteral("FISSAYISI"), QString::number(f.receipts));
    v.insert(QStringLiteral("IADEFISSAYISI"), QString::number(f.returnReceipts));
    v.insert(QStringLiteral("SATIRSAYISI"), QString::number(f.lines));
    v.insert(QStringLiteral("IPTALSAYISI"), QString::number(f.cancels));
    v.insert(QStringLiteral("SATIRSILSAYISI"), QString::number(f.voids));

    const QStringList tenderCols{QStringLiteral("ODEMETURU"), QStringLiteral("SATIS"), QStringLiteral("IADE"),
                                 QStringLiteral("NET")};
    ReportSet tenders = set(tenderCols);
    // The totals are summed here from the tender rows, not taken from f. With the sample: NAKIT
    // 400/100 and KART 350/0 give SATISTOPLAM 750, IADETOPLAM 100, NETTOPLAM 650.
    double sales = 0, returns = 0;
    for (const TenderFigure &t : f.byTender) {
        sales += t.sales;
        returns += t.returns;
        tenders.rows.push_back(row(
            tenderCols, {tenderName(t.kind), money(t.sales), money(t.returns), money(t.sales - t.returns)}));
    }
    v.insert(QStringLiteral("SATISTOPLAM"), money(sales));
    v.insert(QStringLiteral("IADETOPLAM"), money(returns));
    v.insert(QStringLiteral("NETTOPLAM"), money(sales - returns));
    d.root.details.insert(QLatin1String(kOdemeSet), tenders);

    const QStringList vatCols{QStringLiteral("ORAN"), QStringLiteral("MATRAH"), QStringLiteral("KDV"),
                              QStringLiteral("TOPLAM")};
    ReportSet vat = set(vatCols);
    double base = 0, tax = 0;
    for (const VatFigure &x : f.vat) {
        base += x.base;
        tax += x.tax;
        // The rate is printed after a % sign, and TOPLAM is base plus tax, e.g. 550.85 + 99.15 =
        // 650.00.
        vat.rows.push_back(row(vatCols, {QStringLiteral("%") + zcore::formatQuantity(x.rate), money(x.base),
                                         money(x.tax), money(x.base + x.tax)}));
    }
    v.insert(QStringLiteral("KDVMATRAH"), money(base));
    v.insert(QStringLiteral("KDVTOPLAM"), money(tax));
    d.root.details.insert(QLatin1String(kKdvSet), vat);

    const QStringList cashierCols{QStringLiteral("KASIYER"), QStringLiteral("FIS"), QStringLiteral("SATIS"),
                                  QStringLiteral("IADE"), QStringLiteral("NET")};
    ReportSet cashiers = set(cashierCols);
    for (const CashierFigure &c : f.byCashier) {
        cashiers.rows.push_back(row(cashierCols, {c.cashier, QString::number(c.receipts), money(c.sales),
                                                  money(c.returns), money(c.sales - c.returns)}));
    }
    d.root.details.insert(QLatin1String(kKasiyerSet), cashiers);

    const QStringList moveCols{QStringLiteral("ZAMAN"), QStringLiteral("KULLANICI"), QStringLiteral("TUR"),
                               QStringLiteral("TUTAR"), QStringLiteral("NEDEN")};
    ReportSet moveSet = set(moveCols);
    for (const CashMove &m : moves) {
        // Only the time of day is shown, since every movement belongs to this one shift.
        moveSet.rows.push_back(row(moveCols, {m.when.toString(QStringLiteral("HH:mm")), m.user,
                                              m.in ? QStringLiteral("Giriş") : QStringLiteral("Çıkış"),
                                              money(m.amount), m.reason}));
    }
    d.root.details.insert(QLatin1String(kHareketSet), moveSet);

    // The closing set has no columns; its row count alone carries the state: one row for a closed
    // shift, none for an open one.
    ReportSet closing = set({});
    if (!s.isOpen()) {
        closing.rows.push_back(ReportRow{});
    }
    d.root.details.insert(QLatin1String(kKapanisSet), closing);
    return d;
}

// Figures and movements are read at call time, so an open shift's X report shows the shift so far.
ReportData shiftReport(const Shift &s) {
    return shiftReport(s, shiftFigures(s), cashMovements(s));
}

// The sample is consistent with expectedCash: 100 + 400 − 100 + 50 − 30 = 420 expected, counted
// 415, so the preview shows a difference of −5.
ReportData sampleShiftReport() {
    Shift s;
    s.no = 1;
    s.till = QStringLiteral("KASA-1");
    s.openedBy = s.closedBy = QStringLiteral("KASIYER1");
    s.openedAt = QDateTime(QDate::currentDate(), QTime(9, 0));
    s.closedAt = QDateTime(QDate::currentDate(), QTime(21, 0));
    s.openingFloat = 100;
    s.expected = 420;
    s.counted = 415;
    s.count = QStringLiteral("200 TL × 2, 10 TL × 1, 5 TL × 1");
    ShiftFigures f;
    f.openingFloat = 100;
    f.cashSales = 400;
    f.cashReturns = 100;
    f.cashIn = 50;
    f.cashOut = 30;
    f.byTender = {{QStringLiteral("NAKIT"), 400, 100}, {QStringLiteral("KART"), 350, 0}};
    f.vat = {{18, 550.85, 99.15}};
    f.byCashier = {{QStringLiteral("KASIYER1"), 3, 500, 100}, {QStringLiteral("KASIYER2"), 1, 250, 0}};
    f.receipts = 3;
    f.returnReceipts = 1;
    f.lines = 10;
    const QList<CashMove> moves{
        {s.openedAt.addSecs(3600), QStringLiteral("KASIYER1"), true, 50, QStringLiteral("Bozuk para")},
        {s.openedAt.addSecs(7200), QStringLiteral("KASIYER1"), false, 30,
         QStringLiteral("Tedarikçi ödemesi")}};
    return shiftReport(s, f, moves);
}

} // namespace zday
