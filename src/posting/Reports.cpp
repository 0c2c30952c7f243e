/*
 * Builds the data of the till's reports: daily sales with their lines, the daily account by tender
 * and the VAT departments. It also gives sample data for the template designer and the lists the
 * filter boxes offer. Each report runs its SQL through the shared Database and turns each value
 * into text by its column's name (date, plain number or money). Single fields go in the root row
 * and rows in named sets. Daily sales reads headers, then lines with the same parameters, and
 * hangs each line under its header through a number-to-row map; templateFields tells it which
 * columns to read. The daily account sums headers and payment records, passes the sums through the
 * temporary table #HesapBak and reads them back; dropAccountTable removes that table.
 */
#include "Reports.h"

#include "Database.h"
#include "LikePattern.h"
#include "Numbers.h"

#include <QDateTime>
#include <QHash>
#include <QRegularExpression>
#include <QSqlQuery>
#include <QSqlRecord>
#include <vector>

namespace zreports {
namespace {
zdb::Database &db() {
    return zdb::Database::instance();
}

const QString kDateFormat = QStringLiteral("dd.MM.yyyy");
const QString kTimeFormat = QStringLiteral("HH:mm");

// Retail receipts; returns have their own fixed type in these reports, whatever the
// document-type settings say.
constexpr int kPerakende = 11;

// A null string becomes an empty, non-null one, so the bound value is empty text rather than a
// null value.
QString text(const QString &s) {
    return s.isNull() ? QStringLiteral("") : s;
}

// Dates of the ERP: the header and line dates and the other *TAR columns (not *TUTAR,
// an amount), and the spare date columns.
bool isDateColumn(const QString &c) {
    // For example, FATFISTAR and FATHARTAR are dates, while FATHARKDVTUTAR ends in TUTAR and is
    // left out.
    return (c.endsWith(QLatin1String("TAR")) && !c.endsWith(QLatin1String("TUTAR"))) ||
           c.contains(QLatin1String("DATE"));
}
// Quantities, percentages and rates print as they are ("2", "0,75", "18").
bool isPlainNumberColumn(const QString &c) {
    // Substring tests, so any name containing one of these counts, such as FATHARMIKTAR or
    // FATHARKDVYUZ.
    return c.contains(QLatin1String("MIKTAR")) || c.contains(QLatin1String("YUZ")) ||
           c.contains(QLatin1String("ORAN")) || c.contains(QLatin1String("KUR")) ||
           c.contains(QLatin1String("KATSAYI"));
}

enum class Kind { Date, PlainNumber, Other };

// Examples: FATHARMIKTAR is PlainNumber, FATFISTAR is Date, and FATFISGENTOPLAM is Other, which
// prints as money when it is a double.
Kind kindOf(const QString &c) {
    if (isPlainNumberColumn(c)) { // before the dates: MIKTAR ends in TAR too
        return Kind::PlainNumber;
    }
    return isDateColumn(c) ? Kind::Date : Kind::Other;
}

// A text value is read from its first ten characters as an ISO date, so a date-time text still
// reads. Every year up to and including 1900 prints empty.
QString formatDate(const QVariant &v) {
    QDate d;
    switch (v.typeId()) {
    case QMetaType::QDate:
        d = v.toDate();
        break;
    case QMetaType::QDateTime:
        d = v.toDateTime().date();
        break;
    case QMetaType::QString:
        d = QDate::fromString(v.toString().left(10), Qt::ISODate);
        break;
    default:
        break; // the number 0 some postings write: no date
    }
    // 1900-01-01 is the ERP's "no date".
    return d.isValid() && d.year() > 1900 ? d.toString(kDateFormat) : QString();
}

// Null prints empty for every kind. A Date column goes through formatDate whatever its type, and a
// double prints as a quantity or as money by kind. An integer prints in full with QString::number,
// a date value as a date even in an Other column, and anything else as its own text.
QString format(Kind k, const QVariant &v) {
    if (v.isNull()) {
        return {};
    }
    if (k == Kind::Date) {
        return formatDate(v);
    }
    switch (v.typeId()) {
    case QMetaType::Double:
    case QMetaType::Float:
        return k == Kind::PlainNumber ? zcore::formatQuantity(v.toDouble())
                                      : zcore::formatMoney(v.toDouble());
    case QMetaType::Int:
    case QMetaType::LongLong:
    case QMetaType::UInt:
    case QMetaType::ULongLong:
    case QMetaType::Short:
    case QMetaType::UShort:
        return QString::number(v.toLongLong());
    case QMetaType::QDate:
    case QMetaType::QDateTime:
        return formatDate(v);
    default:
        return v.toString();
    }
}

// The columns of a result, and which of them are filled.
struct Columns {
    QStringList names;
    struct Filled {
        int index;
        QString name;
        Kind kind;
    };
    std::vector<Filled> filled;

    // all: every column of the table, when the query reads only some of them.
    Columns(const QSqlRecord &r, const FieldSet &wanted, const QStringList &all = {}) {
        for (int i = 0; i < r.count(); ++i) {
            const QString n = r.fieldName(i);
            names << n;
            if (wanted.isEmpty() || wanted.contains(n)) {
                filled.push_back({i, n, kindOf(n)});
            }
        }
        if (!all.isEmpty()) {
            names = all;
        }
    }
    // Reads by the indexes recorded at construction, so q must be the query whose record built
    // this object.
    ReportRow row(const QSqlQuery &q) const {
        ReportRow r;
        for (const Filled &f : filled) {
            r.values.insert(f.name, format(f.kind, q.value(f.index)));
        }
        return r;
    }
};

// The time parameters are bound only under a time filter, because timeFilter names them only then.
QVariantMap periodParams(const Period &p) {
    QVariantMap m = {{QStringLiteral("pTarih1"), p.from}, {QStringLiteral("pTarih2"), p.to}};
    if (p.timeFiltered()) {
        m.insert(QStringLiteral("pSaat1"), p.start.toString(kTimeFormat));
        m.insert(QStringLiteral("pSaat2"), p.end.toString(kTimeFormat));
    }
    return m;
}

// Compares FATFISSAAT as text in the HH:mm form that periodParams binds.
QString timeFilter(const Period &p) {
    return p.timeFiltered() ? QStringLiteral(" AND FATFISSAAT>=:pSaat1 AND FATFISSAAT<=:pSaat2") : QString();
}

// An empty filter prints as what it means.
QString orAll(const QString &filter) {
    return filter.isEmpty() ? QStringLiteral("Tümü") : filter;
}

// DONEM is the two dates joined by a dash, plus ", saat" and the two times under a time filter.
// RAPORZAMANI is the moment the data was built.
void putPeriod(ReportRow &root, const Period &p) {
    root.values.insert(QStringLiteral("TARIH1"), p.from.toString(kDateFormat));
    root.values.insert(QStringLiteral("TARIH2"), p.to.toString(kDateFormat));
    root.values.insert(QStringLiteral("SAAT1"), p.timeFiltered() ? p.start.toString(kTimeFormat) : QString());
    root.values.insert(QStringLiteral("SAAT2"), p.timeFiltered() ? p.end.toString(kTimeFormat) : QString());
    QString donem = p.from.toString(kDateFormat) + QStringLiteral(" - ") + p.to.toString(kDateFormat);
    if (p.timeFiltered()) {
        donem +=
            QStringLiteral(", saat %1 - %2").arg(p.start.toString(kTimeFormat), p.end.toString(kTimeFormat));
    }
    root.values.insert(QStringLiteral("DONEM"), donem);
    root.values.insert(QStringLiteral("RAPORZAMANI"),
                       QDateTime::currentDateTime().toString(QStringLiteral("dd.MM.yyyy HH:mm")));
}

// ---- daily sales ---------------------------------------------------------------

QString receiptWhere(const SalesFilter &f) {
    // Keeps only headers that are not cancelled, lie within the period, and have either the type
    // bound as pTip or type 4.
    QString w = QStringLiteral("FATFISIPTALFLAG=0 AND FATFISTAR>=:pTarih1 AND FATFISTAR<=:pTarih2 AND "
                               "(FATFISTIPI=:pTip OR FATFISTIPI=4)") +
                timeFilter(f.period);
    // "PERAKENDE" keeps goods out, and "İADE" keeps returns; any other kind, empty included, keeps
    // both.
    if (f.kind == QStringLiteral("PERAKENDE")) {
        w += QStringLiteral(" AND FATFISGCFLAG=2");
    } else if (f.kind == QStringLiteral("İADE")) {
        w += QStringLiteral(" AND FATFISIADEFLAG=1");
    }
    if (!f.salesperson.isEmpty()) {
        // The code is bound through zdb::likePrefix and matched with LIKE, with '!' as the
        // pattern's escape character.
        w += QStringLiteral(" AND FATFISSATKOD LIKE :pSatKod ESCAPE '!'");
    }
    return w;
}

// pGrup and pCins go into the same map as the header parameters, but only lineFilter names them.
QVariantMap salesParams(const SalesFilter &f) {
    QVariantMap m = periodParams(f.period);
    m.insert(QStringLiteral("pTip"), kPerakende);
    if (!f.salesperson.isEmpty()) {
        m.insert(QStringLiteral("pSatKod"), zdb::likePrefix(f.salesperson));
    }
    if (!f.group.isEmpty()) {
        m.insert(QStringLiteral("pGrup"), f.group);
    }
    if (!f.namePrefix.isEmpty()) {
        m.insert(QStringLiteral("pCins"), zdb::likePrefix(f.namePrefix));
    }
    return m;
}

// These filters narrow the lines only; the receipt list keeps every header that passes
// receiptWhere, even one left with no line.
QString lineFilter(const SalesFilter &f) {
    QString s;
    if (!f.group.isEmpty()) {
        s += QStringLiteral(" AND FATHAROZKOD1=:pGrup");
    }
    if (!f.namePrefix.isEmpty()) {
        s += QStringLiteral(" AND FATHARSTKCINS LIKE :pCins ESCAPE '!'");
    }
    return s;
}

const QString kFisTuru = QStringLiteral("FISTURU");

// Receipts with their lines and the sums the report prints under them.
struct ReceiptSet {
    ReportSet set;
    double genToplam = 0;
    double kdvToplam = 0;
    int lineCount = 0;
};

// byRef maps each header's FATFISREFNO to its row index for attachLines. FISTURU is added to every
// row as "İADE" or "SATIŞ" by the return flag. The four indexes need those columns in the result,
// which selectList's needed list provides.
ReceiptSet readReceipts(QSqlQuery &q, const FieldSet &wanted, QHash<qint64, size_t> &byRef,
                        const QStringList &all = {}) {
    ReceiptSet out;
    const QSqlRecord rec = q.record();
    const Columns cols(rec, wanted, all);
    out.set.columns = cols.names;
    out.set.columns << kFisTuru;
    const int iRef = rec.indexOf(QStringLiteral("FATFISREFNO"));
    const int iGen = rec.indexOf(QStringLiteral("FATFISGENTOPLAM"));
    const int iKdv = rec.indexOf(QStringLiteral("FATFISKDVTUTARI"));
    const int iIade = rec.indexOf(QStringLiteral("FATFISIADEFLAG"));
    while (q.next()) {
        ReportRow r = cols.row(q);
        r.values.insert(kFisTuru,
                        q.value(iIade).toInt() == 1 ? QStringLiteral("İADE") : QStringLiteral("SATIŞ"));
        // The totals add every header read, returns included.
        out.genToplam += q.value(iGen).toDouble();
        out.kdvToplam += q.value(iKdv).toDouble();
        byRef.insert(q.value(iRef).toLongLong(), out.set.rows.size());
        out.set.rows.push_back(std::move(r));
    }
    return out;
}

// Each receipt first gets an empty detail set with the line columns, so one without lines still
// shows its set.
void attachLines(ReceiptSet &receipts, QSqlQuery &lines, const FieldSet &wanted,
                 const QHash<qint64, size_t> &byRef, const QStringList &all = {}) {
    const QSqlRecord rec = lines.record();
    const Columns cols(rec, wanted, all);
    for (ReportRow &r : receipts.set.rows) {
        r.details.insert(QLatin1String(kSatisDet), ReportSet{cols.names, {}});
    }
    const int iRef = rec.indexOf(QStringLiteral("FATHARREFNO"));
    std::vector<ReportRow> *current = nullptr;
    qint64 currentRef = -1;
    // Lines come ordered by number, so the target set is looked up only when the number changes. A
    // line whose number is not among the headers is skipped and not counted. The pointer into rows
    // stays valid because no row is added while lines are read.
    while (lines.next()) {
        const qint64 ref = lines.value(iRef).toLongLong();
        if (!current || ref != currentRef) {
            const auto it = byRef.constFind(ref);
            if (it == byRef.cend()) {
                current = nullptr;
                continue;
            }
            currentRef = ref;
            current = &receipts.set.rows[*it].details[QLatin1String(kSatisDet)].rows;
        }
        current->push_back(cols.row(lines));
        ++receipts.lineCount;
    }
}

// Each query is finished before the next runs, and both are bound with the same parameters.
ReceiptSet receiptsWithLines(const QString &receiptSql, const QString &linesSql, const QVariantMap &params,
                             const FieldSet &wanted, const QStringList &allFis = {},
                             const QStringList &allHar = {}) {
    QHash<qint64, size_t> byRef;
    QSqlQuery q = db().exec(receiptSql, params);
    ReceiptSet receipts = readReceipts(q, wanted, byRef, allFis);
    q.finish();
    QSqlQuery lines = db().exec(linesSql, params);
    attachLines(receipts, lines, wanted, byRef, allHar);
    lines.finish();
    return receipts;
}

// Every column of a table, as the database has it.
QStringList tableColumns(const QString &table) {
    // WHERE 1=0 reads no row, but the record still holds every column name.
    QSqlQuery q = db().exec(QStringLiteral("SELECT * FROM %1 WHERE 1=0").arg(table));
    const QSqlRecord r = q.record();
    QStringList out;
    for (int i = 0; i < r.count(); ++i) {
        out << r.fieldName(i);
    }
    q.finish();
    return out;
}

// The columns a report reads: those the template uses and those it needs itself. Only
// names the table really has reach the statement (the template is a file the shop edits).
QString selectList(const QStringList &all, const FieldSet &wanted, const QStringList &needed) {
    // Without template fields the statement reads "*". Otherwise it keeps the table's column
    // order, and a template field the table lacks never reaches the SQL.
    if (wanted.isEmpty()) {
        return QStringLiteral("*");
    }
    QStringList out;
    for (const QString &c : all) {
        if (wanted.contains(c) || needed.contains(c)) {
            out << c;
        }
    }
    return out.join(QLatin1Char(','));
}

// FISSAYISI counts headers, while SATIRSAYISI counts only the lines attached to them.
ReportData salesData(const SalesFilter &f, const ReceiptSet &receipts) {
    ReportData d;
    d.mainSet = QLatin1String(kSatisRap);
    ReportRow &root = d.root;
    putPeriod(root, f.period);
    root.values.insert(QStringLiteral("ISLEMTURU"), orAll(f.kind));
    root.values.insert(QStringLiteral("SATICI"), orAll(f.salesperson));
    root.values.insert(QStringLiteral("STOKGRUBU"), orAll(f.group));
    root.values.insert(QStringLiteral("URUNACIKLAMA"), orAll(f.namePrefix));
    root.values.insert(QStringLiteral("FISSAYISI"), QString::number(receipts.set.rows.size()));
    root.values.insert(QStringLiteral("SATIRSAYISI"), QString::number(receipts.lineCount));
    root.values.insert(QStringLiteral("KDVTOPLAM"), zcore::formatMoney(receipts.kdvToplam));
    root.values.insert(QStringLiteral("GENELTOPLAM"), zcore::formatMoney(receipts.genToplam));
    root.details.insert(d.mainSet, receipts.set);
    return d;
}

// ---- daily account -----------------------------------------------------------

const QString kHesapColumns =
    QStringLiteral("(NakitTop float NULL,PosTop float NULL,CariTop float NULL,IadeTop float NULL,"
                   "DegisTop float NULL )");
// DegisTop is not among the inserted columns and stays NULL.
const QString kHesapInsert =
    QStringLiteral("INSERT INTO #HesapBak (NakitTop,PosTop,CariTop,IadeTop)VALUES(:pNak,:pPos,:pCar,:pIad )");
const QString kHesapSelect =
    QStringLiteral("SELECT NakitTop,PosTop,CariTop,IadeTop,DegisTop FROM #HesapBak ");

// Expects the five sums in column order (NakitTop, PosTop, CariTop, IadeTop, DegisTop) and makes
// one row of them.
ReportSet accountSet(const double sums[5]) {
    ReportSet s;
    s.columns = {QStringLiteral("NakitTop"), QStringLiteral("PosTop"), QStringLiteral("CariTop"),
                 QStringLiteral("IadeTop"), QStringLiteral("DegisTop")};
    ReportRow r;
    for (int i = 0; i < 5; ++i) {
        r.values.insert(s.columns.at(i), zcore::formatMoney(sums[i]));
    }
    s.rows.push_back(std::move(r));
    return s;
}

ReportSet tenderSet() {
    ReportSet s;
    s.columns = {QStringLiteral("ODEME"), QStringLiteral("TUTAR")};
    return s;
}

ReportRow tenderRow(const QString &odeme, double tutar) {
    ReportRow r;
    r.values.insert(QStringLiteral("ODEME"), odeme);
    r.values.insert(QStringLiteral("TUTAR"), zcore::formatMoney(tutar));
    return r;
}

// SATISTOPLAM is the given sale sum, and NETTOPLAM is that sum less the returns; for example, 1000
// and 50 give 950.
ReportData accountData(const AccountFilter &f, const ReportSet &set, double satis, double iade) {
    ReportData d;
    d.mainSet = QLatin1String(kHesapRap);
    putPeriod(d.root, f.period);
    d.root.values.insert(QStringLiteral("SATICI"), orAll(f.salesperson));
    d.root.values.insert(QStringLiteral("DEPO"), f.depo);
    d.root.values.insert(QStringLiteral("SATISTOPLAM"), zcore::formatMoney(satis));
    d.root.values.insert(QStringLiteral("NETTOPLAM"), zcore::formatMoney(satis - iade));
    d.root.details.insert(d.mainSet, set);
    return d;
}

// ---- departments -------------------------------------------------------------

ReportData departmentData(const DepartmentFilter &f, const QString &chosen, const ReportSet &set, double kdv,
                          double toplam) {
    ReportData d;
    d.mainSet = QLatin1String(kDepRap);
    putPeriod(d.root, f.period);
    d.root.values.insert(QStringLiteral("DEPARTMANSECIMI"), orAll(chosen));
    d.root.values.insert(QStringLiteral("KDVTOPLAM"), zcore::formatMoney(kdv));
    d.root.values.insert(QStringLiteral("GENELTOPLAM"), zcore::formatMoney(toplam));
    d.root.details.insert(d.mainSet, set);
    return d;
}

ReportSet departmentSet() {
    ReportSet s;
    s.columns = {QStringLiteral("NO"), QStringLiteral("DEPARTMAN"), QStringLiteral("KDVTUTAR"),
                 QStringLiteral("TOPLAM")};
    return s;
}

ReportRow departmentRow(int no, const QString &name, double kdv, double toplam) {
    ReportRow r;
    r.values.insert(QStringLiteral("NO"), QString::number(no));
    r.values.insert(QStringLiteral("DEPARTMAN"), name);
    r.values.insert(QStringLiteral("KDVTUTAR"), zcore::formatMoney(kdv));
    r.values.insert(QStringLiteral("TOPLAM"), zcore::formatMoney(toplam));
    return r;
}

} // namespace

// Public entry to the same name-based formatting, for callers that show single values.
QString formatField(const QString &column, const QVariant &value) {
    return format(kindOf(column), value);
}

// Collects every name after a mustache opening ({{ or {{{, with an optional #, ^, / or & sign).
// For example, "{{#Kalem}}" and "{{/Kalem}}" both give Kalem, and duplicates fold into one entry
// of the set.
FieldSet templateFields(const QString &templateText) {
    static const QRegularExpression tag(QStringLiteral("\\{\\{\\{?\\s*[#^/&]?\\s*([A-Za-z_]\\w*)"));
    FieldSet out;
    auto it = tag.globalMatch(templateText);
    while (it.hasNext()) {
        out.insert(it.next().captured(1));
    }
    return out;
}

namespace sql {
QString dailySalesReceipts(const SalesFilter &f, const QString &columns) {
    return QStringLiteral("SELECT ") + columns + QStringLiteral(" FROM FATFIS WHERE ") + receiptWhere(f) +
           QStringLiteral(" ORDER BY FATFISREFNO");
}

// The lines are picked by the same header condition in a subquery, then narrowed by group and
// name. The order by number, then line number, is what attachLines relies on.
QString dailySalesLines(const SalesFilter &f, const QString &columns) {
    return QStringLiteral("SELECT ") + columns +
           QStringLiteral(" FROM FATHAR WHERE FATHARREFNO IN (SELECT FATFISREFNO FROM FATFIS WHERE ") +
           receiptWhere(f) + QStringLiteral(")") + lineFilter(f) +
           QStringLiteral(" ORDER BY FATHARREFNO,FATHARSIRANO");
}

// Sums retail lines by the stock card's STKGENKDVNO and names each group with its KDVKISIM
// description. The date filter is on the line date, the time filter on the joined header, and
// pDepNo is named only when one department is chosen.
QString departmentTotals(const DepartmentFilter &f) {
    return QStringLiteral(
               "SELECT STKGENKDVNO AS NO,(SELECT KDVKISACIKLAMA FROM VIRIZ_ODOZIZE8.dbo.KDVKISIM WHERE "
               "KDVKISNO=STKGENKDVNO) AS DEPARTMAN,SUM(FATHARKDVTUTAR) AS KDVTUTAR,SUM(FATHARTOPLAMTUT) AS "
               "TOPLAM FROM FATHAR F,FATFIS FIS,STKKART S WHERE F.FATHARSTKKOD=S.STKKOD AND "
               "FIS.FATFISREFNO=F.FATHARREFNO AND FATHARTAR>=:pTarih1 AND FATHARTAR<=:pTarih2") +
           timeFilter(f.period) + QStringLiteral(" AND FATHARTIPI=11") +
           (f.department ? QStringLiteral(" AND STKGENKDVNO=:pDepNo") : QString()) +
           QStringLiteral(" GROUP BY STKGENKDVNO ORDER BY STKGENKDVNO");
}

QStringList accountSums(const AccountFilter &f) {
    // What the tills took: headers a closing command wrote (they carry 'POS' in
    // FATFISOZKOD3), not the invoices the back office makes from lines already sold.
    const QString tail =
        QStringLiteral(" AND FATFISOZKOD3='POS'") + timeFilter(f.period) +
        (f.salesperson.isEmpty() ? QString() : QStringLiteral(" AND FATFISSATKOD LIKE :pSatKod ESCAPE '!'"));
    // A sale with the till's payment records is counted by them (a split receipt in its
    // parts); one posted before there were any, by what its invoice says.
    const QString period = QStringLiteral(" AND FATFISTAR>=:pTarih1 AND FATFISTAR<=:pTarih2");
    // Leaves out every header that has a payment record through its identity; the last statement
    // counts those instead, tender by tender.
    const QString unrecorded = QStringLiteral(
        " AND NOT EXISTS (SELECT 1 FROM ZADORUVO_SATIS S,ZADORUVO_ODEME O WHERE S.FATREFNO=FATFISREFNO AND "
        "S.FATTIPI=FATFISTIPI AND O.KIMLIK=S.KIMLIK)");
    // Five statements, in the order dailyAccount reads them: cash (retail or empty account, no POS
    // text), POS, account (any other code), returns, and payment records by tender. The return sum
    // has no exclusion, so every return counts by its invoice.
    return {
        QStringLiteral(
            "SELECT SUM(FATFISGENTOPLAM) AS NakitToplam FROM FATFIS WHERE (FATFISCARKOD=:pCariKod OR "
            "FATFISCARKOD='') AND FATFISOZKOD2='' AND FATFISANADEPO=:pDepo AND FATFISIADEFLAG=0 AND "
            "FATFISIPTALFLAG=0 AND FATFISGCFLAG=2") +
            period + tail + unrecorded,
        QStringLiteral(
            "SELECT SUM(FATFISGENTOPLAM) AS PosToplam FROM FATFIS WHERE FATFISOZKOD2 LIKE '%POS%' AND "
            "FATFISANADEPO=:pDepo AND FATFISGCFLAG=2 AND FATFISIADEFLAG=0 AND FATFISIPTALFLAG=0") +
            period + tail + unrecorded,
        QStringLiteral(
            "SELECT SUM(FATFISGENTOPLAM) AS CariToplam FROM FATFIS WHERE FATFISCARKOD<>:pCariKod AND "
            "FATFISOZKOD2='' AND FATFISANADEPO=:pDepo AND FATFISIADEFLAG=0 AND FATFISIPTALFLAG=0 AND "
            "FATFISGCFLAG=2") +
            period + tail + unrecorded,
        QStringLiteral("SELECT SUM(FATFISGENTOPLAM) AS IadeToplam FROM FATFIS WHERE FATFISANADEPO=:pDepo AND "
                       "FATFISGCFLAG=1 AND FATFISIADEFLAG=1 AND FATFISIPTALFLAG=0") +
            period + tail,
        // The payment records of the sales that have them, by tender.
        QStringLiteral("SELECT O.TUR,SUM(O.TUTAR) AS TUTAR FROM ZADORUVO_ODEME O,ZADORUVO_SATIS S,FATFIS F WHERE "
                       "O.KIMLIK=S.KIMLIK AND S.FATREFNO=F.FATFISREFNO AND S.FATTIPI=F.FATFISTIPI AND O.IADE=0 "
                       "AND FATFISANADEPO=:pDepo AND FATFISGCFLAG=2 AND FATFISIADEFLAG=0 AND FATFISIPTALFLAG=0") +
            period + tail + QStringLiteral(" GROUP BY O.TUR"),
    };
}

// On SQL Server a temporary table made inside a prepared statement lives only as long
// as that statement, so the table is made, emptied, filled and read in one batch.
QString accountTableBatch() {
    // SET NOCOUNT ON stops the CREATE, DELETE and INSERT from reporting row counts. The DELETE
    // empties a table left from an earlier run in the same session.
    return QStringLiteral(
               "SET NOCOUNT ON;IF OBJECT_ID('tempdb..#HesapBak') IS NULL CREATE TABLE #HesapBak ") +
           kHesapColumns + QStringLiteral(";DELETE FROM #HesapBak;") + kHesapInsert + QLatin1Char(';') +
           kHesapSelect;
}
} // namespace sql

ReportData dailySales(const SalesFilter &f, const FieldSet &wanted) {
    // A month has tens of thousands of lines: only the columns the template prints are read.
    const QStringList allFis = wanted.isEmpty() ? QStringList() : tableColumns(QStringLiteral("FATFIS"));
    const QStringList allHar = wanted.isEmpty() ? QStringList() : tableColumns(QStringLiteral("FATHAR"));
    // These columns are read whatever the template uses: readReceipts needs the number, the two
    // totals and the return flag, and lines need their number to be attached.
    const QString fis = selectList(allFis, wanted,
                                   {QStringLiteral("FATFISREFNO"), QStringLiteral("FATFISGENTOPLAM"),
                                    QStringLiteral("FATFISKDVTUTARI"), QStringLiteral("FATFISIADEFLAG")});
    const QString har = selectList(allHar, wanted, {QStringLiteral("FATHARREFNO")});
    return salesData(f, receiptsWithLines(sql::dailySalesReceipts(f, fis), sql::dailySalesLines(f, har),
                                          salesParams(f), wanted, allFis, allHar));
}

// Sample data for the designer: up to ten of today's receipts, with all columns and their lines.
ReportData sampleDailySales() {
    SalesFilter f;
    f.period.from = f.period.to = QDate::currentDate();
    const QString today = QStringLiteral("FATFISTAR>=:pTarih1 AND FATFISTAR<=:pTarih2 ORDER BY FATFISREFNO");
    // The fallback condition binds no parameter and takes the ten highest numbers of type 4 or 11.
    const QString newest = QStringLiteral("FATFISTIPI IN (4,11) ORDER BY FATFISREFNO DESC");
    auto firstTen = [](const QString &where, const QVariantMap &p) {
        return receiptsWithLines(
            QStringLiteral("SELECT TOP 10 * FROM FATFIS WHERE ") + where,
            QStringLiteral(
                "SELECT * FROM FATHAR WHERE FATHARREFNO IN (SELECT TOP 10 FATFISREFNO FROM FATFIS WHERE ") +
                where + QStringLiteral(") ORDER BY FATHARREFNO,FATHARSIRANO"),
            p, {});
    };
    ReceiptSet r = firstTen(today, periodParams(f.period));
    if (r.set.rows.empty()) {
        // Nothing sold today yet: the designer still shows real receipts.
        r = firstTen(newest, {});
    }
    return salesData(f, r);
}

// ---- daily account -----------------------------------------------------------

ReportData dailyAccount(const AccountFilter &f) {
    // An unset warehouse binds as empty text.
    QVariantMap common = periodParams(f.period);
    common.insert(QStringLiteral("pDepo"), text(f.depo));
    if (!f.salesperson.isEmpty()) {
        common.insert(QStringLiteral("pSatKod"), zdb::likePrefix(f.salesperson));
    }
    const QStringList sums = sql::accountSums(f);
    double v[4] = {0, 0, 0, 0};
    for (int i = 0; i < 4; ++i) {
        QVariantMap p = common;
        // Only the cash and account statements name pCariKod.
        if (i == 0 || i == 2) {
            p.insert(QStringLiteral("pCariKod"), text(f.cariKod));
        }
        // An empty sum (no receipt) counts as 0.
        v[i] = db().scalar(sums.at(i), p, 0.0).toDouble();
    }
    // By tender: cash, credit card, account, then each card kind of the shop on its own
    // line; every card counts in PosTop.
    QMap<QString, double> byTender{{QStringLiteral("NAKIT"), v[0]}, {QStringLiteral("KART"), v[1]},
                                   {QStringLiteral("CARI"), v[2]}};
    {
        // Each recorded payment adds to its tender's line and to one of the three sums: NAKIT to
        // cash, CARI to account, and KART and every shop card kind to POS. For example, a split
        // receipt of 60 cash and 40 card, left out of the first three statements, adds 60 to v[0]
        // and 40 to v[1].
        QSqlQuery t = db().exec(sums.at(4), common);
        while (t.next()) {
            const QString tur = t.value(0).toString().trimmed();
            const double tutar = t.value(1).toDouble();
            byTender[tur] += tutar;
            (tur == QLatin1String("NAKIT") ? v[0] : tur == QLatin1String("CARI") ? v[2] : v[1]) += tutar;
        }
    }
    ReportSet tenders = tenderSet();
    const std::pair<const char *, const char *> fixed[] = {
        {"NAKIT", "Nakit"}, {"KART", "Kredi Kartı"}, {"CARI", "Cari"}};
    // take() moves the three fixed tenders out, each printing even at 0, so byTender is left
    // holding only the shop's card kinds.
    for (const auto &[kod, ad] : fixed) {
        tenders.rows.push_back(tenderRow(QString::fromUtf8(ad), byTender.take(QLatin1String(kod))));
    }
    if (!byTender.isEmpty()) {
        QMap<QString, QString> names;
        QSqlQuery k = db().exec(QStringLiteral("SELECT KOD,ADI FROM ZADORUVO_KARTTURU"));
        while (k.next()) {
            names.insert(k.value(0).toString().trimmed(), k.value(1).toString().trimmed());
        }
        // Card kinds print in the map's code order, each with its name from ZADORUVO_KARTTURU, or
        // its code when it has none.
        for (auto it = byTender.cbegin(); it != byTender.cend(); ++it) {
            tenders.rows.push_back(tenderRow(names.value(it.key(), it.key()), it.value()));
        }
    }
    const QVariantMap row = {{QStringLiteral("pNak"), v[0]},
                             {QStringLiteral("pPos"), v[1]},
                             {QStringLiteral("pCar"), v[2]},
                             {QStringLiteral("pIad"), v[3]}};
    QSqlQuery q;
    // SQL Server needs the single batch of accountTableBatch; other engines run the steps one by
    // one.
    if (db().dialect().engine() == zdb::Engine::MSSQL) {
        q = db().exec(sql::accountTableBatch(), row);
    } else {
        db().exec(QStringLiteral("CREATE TABLE IF NOT EXISTS #HesapBak ") + kHesapColumns);
        db().exec(QStringLiteral("DELETE FROM #HesapBak"));
        db().exec(kHesapInsert, row);
        q = db().exec(kHesapSelect);
    }
    double read[5] = {0, 0, 0, 0, 0};
    ReportSet set;
    // When no row is read, the set keeps its columns with no row, and the totals stay 0.
    if (q.next()) {
        for (int i = 0; i < 5; ++i) {
            read[i] = q.value(i).toDouble(); // DegisTop is never filled: NULL reads 0
        }
        set = accountSet(read);
    } else {
        set = accountSet(read);
        set.rows.clear();
    }
    q.finish();
    // The sale sum is cash, POS and account as read back, with the returns passed apart.
    ReportData d = accountData(f, set, read[0] + read[1] + read[2], read[3]);
    d.root.details.insert(QLatin1String(kHesapOdeme), tenders);
    return d;
}

// Does nothing when the database is closed; otherwise it drops the table only when it exists.
void dropAccountTable() {
    if (!db().isOpen()) {
        return;
    }
    db().exec(db().dialect().engine() == zdb::Engine::MSSQL
                  ? QStringLiteral("IF OBJECT_ID('tempdb..#HesapBak') IS NOT NULL DROP TABLE #HesapBak")
                  : QStringLiteral("DROP TABLE IF EXISTS #HesapBak"));
}

// Designer sample: all sums 0 and a single cash tender row of 0.
ReportData sampleDailyAccount() {
    const double zeros[5] = {0, 0, 0, 0, 0};
    AccountFilter f;
    f.period.from = f.period.to = QDate::currentDate();
    ReportData d = accountData(f, accountSet(zeros), 0, 0);
    ReportSet tenders = tenderSet();
    tenders.rows.push_back(tenderRow(QStringLiteral("Nakit"), 0));
    d.root.details.insert(QLatin1String(kHesapOdeme), tenders);
    return d;
}

// ---- departments -------------------------------------------------------------

ReportData departmentReport(const DepartmentFilter &f) {
    // pDepNo is bound only when a department is chosen, as departmentTotals names it only then.
    QVariantMap p = periodParams(f.period);
    if (f.department) {
        p.insert(QStringLiteral("pDepNo"), *f.department);
    }
    QSqlQuery q = db().exec(sql::departmentTotals(f), p);
    ReportSet set = departmentSet();
    double kdv = 0, toplam = 0;
    while (q.next()) {
        const double k = q.value(2).toDouble();
        const double t = q.value(3).toDouble();
        kdv += k;
        toplam += t;
        set.rows.push_back(departmentRow(q.value(0).toInt(), q.value(1).toString(), k, t));
    }
    q.finish();
    // The chosen department prints as its number, unless departments() lists it, in which case it
    // prints its text(). It stays empty when none was chosen, which then prints "Tümü".
    QString chosen;
    if (f.department) {
        chosen = QString::number(*f.department);
        for (const Department &d : departments()) {
            if (d.no == *f.department) {
                chosen = d.text();
            }
        }
    }
    return departmentData(f, chosen, set, kdv, toplam);
}

// A fixed sample row, so the designer has a department to show.
ReportData sampleDepartment() {
    DepartmentFilter f;
    f.period.from = f.period.to = QDate::currentDate();
    ReportSet set = departmentSet();
    set.rows.push_back(departmentRow(1, QStringLiteral("TEMEL GIDA"), 18.00, 118.00));
    return departmentData(f, QString(), set, 18.00, 118.00);
}

// Every VAT department with its number and description, for the filter box.
QList<Department> departments() {
    QList<Department> out;
    QSqlQuery q =
        db().exec(QStringLiteral("SELECT KDVKISNO,KDVKISACIKLAMA FROM VIRIZ_ODOZIZE8.dbo.KDVKISIM"));
    while (q.next()) {
        out.push_back({q.value(0).toInt(), q.value(1).toString()});
    }
    q.finish();
    return out;
}

// Salesperson codes as stored, untrimmed, for the filter box.
QStringList salespeople() {
    QStringList out;
    QSqlQuery q = db().exec(QStringLiteral("SELECT SATPLSKOD FROM SATPLSKART"));
    while (q.next()) {
        out << q.value(0).toString();
    }
    q.finish();
    return out;
}

// Stock group codes as stored, untrimmed, for the filter box.
QStringList stockGroups() {
    QStringList out;
    QSqlQuery q = db().exec(QStringLiteral("SELECT STKGRPKOD FROM STKGRUP"));
    while (q.next()) {
        out << q.value(0).toString();
    }
    q.finish();
    return out;
}

} // namespace zreports
