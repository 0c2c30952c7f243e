/*
 * Posts a till receipt into the ERP's books and undoes such postings: an invoice header and lines,
 * stock movements with product, month and warehouse balances, a stock voucher, an account voucher
 * and movement with the customer's totals, counters, and the till's own journal of identities and
 * tenders. postReceipt drives it inside one write transaction: it undoes the pending posting,
 * reads the next numbers under lock, checks the shift, replaces an earlier posting of the same
 * identity, then lets Writer write header, lines, account and stock vouchers before the counters,
 * journal, return origin and audit rows. The INSERT texts are built from per-table column-to-value
 * lists that insertStatement checks against the table's column list. LineInsert turns the one-row
 * line lists into multi-row statements. The file ends with counter repairs, customer lookups and
 * helpers for other posting code.
 */
#include "Posting.h"
#include "Shift.h"
#include "Customers.h"
#include "ErpColumns.h"
#include "PostingDetail.h"
#include "Numbers.h"
#include "SaleLimits.h"

#include <QSqlRecord>
#include <QSet>
#include <algorithm>
#include <array>
#include <initializer_list>
#include <map>
#include <memory>
#include <vector>

namespace zposting {
namespace sql {
// The one-row VALUES lists of the invoice line and the stock movement.
const std::vector<const char *> &fatHarValues();
const std::vector<const char *> &stkHarValues();
} // namespace sql

namespace {

zdb::Database &db() {
    return zdb::Database::instance();
}

using zcore::roundMoney;

// The account movement's side: CARHARGCFLAG 1 debit (a sale), 2 credit (a return).
int accountSide(int gc) {
    // Worked: a sale's invoice has gc 2 and gives movement side 1 (debit); a return's gc 1 gives
    // side 2 (credit). Any gc other than 1 counts as a sale here.
    return gc == 1 ? 2 : 1;
}

// The ERP's text columns are NOT NULL: an unset text goes in as empty text.
QVariant text(const QString &s) {
    // A null QString becomes empty text; a non-null string, empty or not, is passed as it is.
    return s.isNull() ? QVariant(QStringLiteral("")) : QVariant(s);
}

// One value of an INSERT, given by the column it goes into: a bound ":pName" or an SQL
// constant.
struct ColumnValue {
    // The table's column name, matched by exact text.
    const char *column;
    // Either a bound parameter such as ":pTar" or literal SQL such as "0" or "''", copied into the
    // statement as it stands.
    const char *value;
};
using ColumnValues = std::vector<ColumnValue>;

// "INSERT INTO T ([A],[B],...) VALUES (v1,v2,...);" in the table's column order. Every
// column of the table is given exactly once; a missing, repeated or unknown column is a
// programming fault and stops the program at the first use of the statement.
QString insertStatement(const char *table, std::span<const char *const> columns, const ColumnValues &values) {
    // Walks the table's column list, not the values, so the output follows the table's order
    // whatever order the list is written in. For each column it requires exactly one value of that
    // name.
    QString v;
    for (const char *column : columns) {
        const auto isColumn = [column](const ColumnValue &x) { return qstrcmp(x.column, column) == 0; };
        const auto found = std::find_if(values.begin(), values.end(), isColumn);
        // count_if catches a column given twice even when find_if has found its first entry.
        if (found == values.end() || std::count_if(values.begin(), values.end(), isColumn) != 1) {
            qFatal("%s: value of column %s missing or repeated", table, column);
        }
        if (!v.isEmpty()) {
            v += QLatin1Char(',');
        }
        v += QLatin1String(found->value);
    }
    // Each column has already matched one distinct value, so a longer list can only hold names the
    // table lacks. Worked: 3 columns and 4 values with all 3 matched once gives 4 != 3 and stops.
    if (values.size() != columns.size()) {
        qFatal("%s: a value names a column the table does not have", table);
    }
    return QStringLiteral("INSERT INTO %1 (%2) VALUES (%3);")
        .arg(QLatin1String(table), zdb::columns::bracketList(columns), v);
}

// The values with some columns given other values.
ColumnValues withValues(ColumnValues values, std::initializer_list<ColumnValue> changes) {
    // Works on a copy, so the shared base list is never changed; naming a column that the list
    // lacks stops the program.
    for (const ColumnValue &c : changes) {
        const auto x = std::find_if(values.begin(), values.end(),
                                    [&c](const ColumnValue &v) { return qstrcmp(v.column, c.column) == 0; });
        if (x == values.end()) {
            qFatal("no column %s to give a value", c.column);
        }
        x->value = c.value;
    }
    return values;
}

// The values in the table's column order (as insertStatement writes them).
std::vector<const char *> inColumnOrder(std::span<const char *const> columns, const ColumnValues &values) {
    // Unlike insertStatement it does not stop on a column without a value: such a column gets the
    // SQL text NULL.
    std::vector<const char *> out;
    for (const char *column : columns) {
        const auto found = std::find_if(values.begin(), values.end(),
                                        [column](const ColumnValue &x) { return qstrcmp(x.column, column) == 0; });
        out.push_back(found == values.end() ? "NULL" : found->value);
    }
    return out;
}

// Reads of the highest number. UPDLOCK, HOLDLOCK keep the range up to the end of the
// key locked until commit on SQL Server, so a second till waits instead of reading the
// same maximum; SQLite's write lock (BEGIN IMMEDIATE) does the same there. An empty
// table starts at 1: 0 means "nothing pending" to the checkout.
const QString kNextCar =
    QStringLiteral("SELECT ISNULL(MAX(CARFISREFNO),0)+1 AS HARREFDEGER From CARFIS WITH (UPDLOCK, HOLDLOCK)");
const QString kNextFat =
    QStringLiteral("SELECT ISNULL(MAX(FATFISREFNO),0)+1 HARREFDEGER From FATFIS WITH (UPDLOCK, HOLDLOCK) ");

// HARREFNO holds each module's next free number under HARREFMODUL: '1' stock voucher, '2' account
// voucher, '3' invoice, as counters() and the repairs below use them.
const QString kCounterFat = QStringLiteral(
    "UPDATE HARREFNO  SET HARREFDEGER=(SELECT MAX(FATFISREFNO)+1 FROM FATFIS) Where HARREFMODUL='3'");
const QString kCounterCar = QStringLiteral(
    "UPDATE HARREFNO  SET HARREFDEGER=(SELECT MAX(CARFISREFNO)+1 FROM CARFIS) Where HARREFMODUL='2'");
// Moves the invoice counter one up without reading FATFIS; postReceipt runs it alone after a
// header insert failed on a number another writer holds.
const QString kCounterFatBump =
    QStringLiteral("UPDATE HARREFNO  SET HARREFDEGER=HARREFDEGER+1 Where HARREFMODUL='3'");

// The cashier's message for a failed header insert; the database's text is appended to it.
const QString kHeaderFailed = QStringLiteral("Hata oluştu Kayıt Yapılamadı. \rHata:");

// The caller's write transaction must be open for the lock taken by the read to last until its
// commit.
qint64 nextNumber(const QString &sql) {
    return db().scalar(sql).toLongLong();
}

// The three numbers of a posting in one read, and whether the receipt identity has a
// row in ZADORUVO_SATIS (a posting of it, or a row whose invoice is gone).


// SQL Server names the table of a duplicate key ("Cannot insert duplicate key row in
// object 'dbo.FATFIS' ..." or a PRIMARY KEY violation), SQLite says "UNIQUE constraint
// failed: FATFIS.FATFISREFNO". ODBC drivers put their own prefixes in front, so the
// table is looked for anywhere in the text, not at a fixed position.
bool isDuplicateFatFis(const QString &error) {
    // Both tests must pass. Worked: "UNIQUE constraint failed: FATFIS.FATFISREFNO" gives true,
    // while a duplicate key reported on STKFIS gives false because only FATFIS counts.
    const bool duplicate = error.contains(QLatin1String("duplicate key"), Qt::CaseInsensitive) ||
                           error.contains(QLatin1String("UNIQUE constraint failed"), Qt::CaseInsensitive) ||
                           error.contains(QLatin1String("PRIMARY KEY constraint"), Qt::CaseInsensitive);
    return duplicate && error.contains(QLatin1String("FATFIS"), Qt::CaseInsensitive);
}

// The values of a receipt line that its invoice line (FATHAR) and its stock movement
// (STKHAR) take.
enum LineField {
    // Indexes into LineValues; kLineFields is the count and sizes the array.
    fTar, fRefNo, fTip, fGC, fIade, fCarKod, fHarSira, fStkKod, fStkCins, fStkBirim, fDepo, fMiktar, fFiyat,
    fTutar, fOzAcik, fKdv, fInd1, fIndTut1, fTopInd, fKdvMatrah, fKdvTut, fTopTutar, fNetTutar, fNetFiyat,
    fMaliyet, fOtvMatrah, kLineFields
};
using LineValues = std::array<QVariant, kLineFields>;

// A receipt's lines as multi-row INSERTs: one statement per chunk of rows instead of one
// per line. Built from the one-row VALUES list: each parameter ":pX" becomes ":pX_<row>",
// so that every parameter occurs once (drivers that make named parameters positional, as
// ODBC does, count them alike); the parameters the posting always binds to the same
// constant are written as that constant.
class LineInsert {
public:
    // values is the one-row VALUES list in the table's column order. Each entry becomes a piece: a
    // literal stays as it is, a parameter from `constants` becomes its literal, and a parameter
    // from `fields` keeps its name and records its field.
    LineInsert(const char *table, std::span<const char *const> columns, const std::vector<const char *> &values) {
        static const std::pair<const char *, LineField> fields[] = {
            {"pTar", fTar},           {"pRefNo", fRefNo},       {"pTip", fTip},
            {"pGC", fGC},             {"pIade", fIade},         {"pCarKod", fCarKod},
            {"pHarSira", fHarSira},   {"pStkKod", fStkKod},     {"pStkCins", fStkCins},
            {"pStkBirim", fStkBirim}, {"pDepo", fDepo},         {"pMiktar", fMiktar},
            {"pFiyat", fFiyat},       {"pTutar", fTutar},       {"pOzAcik", fOzAcik},
            {"pKdv", fKdv},           {"pInd1", fInd1},         {"pIndTut1", fIndTut1},
            {"pTopInd", fTopInd},     {"pKdvMatrah", fKdvMatrah}, {"pKdvTut", fKdvTut},
            {"pTopTutar", fTopTutar}, {"pNetTutar", fNetTutar}, {"pNetFiyat", fNetFiyat},
            {"pMaliyet", fMaliyet},   {"pOtvMatrah", fOtvMatrah},
        };
        static const std::pair<const char *, const char *> constants[] = {
            {"pBarkod", "''"}, {"pInd2", "0"},    {"pInd3", "0"},    {"pInd4", "0"},    {"pInd5", "0"},
            {"pIndTut2", "0"}, {"pIndTut3", "0"}, {"pIndTut4", "0"}, {"pIndTut5", "0"}, {"pOtvOran", "0"},
            {"pOtvTut", "0"},
        };
        for (const char *v : values) {
            // Field -1 marks a piece that takes no per-row suffix.
            Piece piece{QString::fromLatin1(v), -1};
            if (v[0] == ':') {
                for (const auto &[name, literal] : constants) {
                    if (qstrcmp(v + 1, name) == 0) {
                        piece.text = QString::fromLatin1(literal);
                    }
                }
                for (const auto &[name, field] : fields) {
                    if (qstrcmp(v + 1, name) == 0) {
                        piece.field = field;
                        // m_fields grows in the order the parameters appear in the statement,
                        // which is the order lines() appends each row's values.
                        m_fields.push_back(field);
                    }
                }
                // Every parameter left must be a known field or have been replaced by a constant;
                // an unknown ":p" name trips the assertion in a debug build.
                Q_ASSERT(piece.field >= 0 || piece.text.at(0) != QLatin1Char(':'));
            }
            m_pieces.push_back(piece);
        }
        // The column list follows the same column order as the values, so each piece lines up with
        // its column.
        m_head = QStringLiteral("INSERT INTO %1 (%2) VALUES ")
                     .arg(QLatin1String(table), zdb::columns::bracketList(columns));
    }

    const std::vector<int> &fields() const { return m_fields; }

    // At most this many rows per statement: SQL Server takes 2 100 parameters and 1 000
    // rows of VALUES, SQLite 32 766 parameters.
    int rowsPerStatement() const {
        const bool server = db().dialect().engine() == zdb::Engine::MSSQL;
        const int perRow = std::max<int>(1, int(m_fields.size()));
        return std::max(1, std::min(server ? 1000 : 500, (server ? 2099 : 32766) / perRow));
    }

    // One statement per row count, built once and kept in m_byRows. The returned reference stays
    // valid as long as this object, and the two instances are function statics. Worked: for 2
    // rows, ":pTar" becomes "(:pTar_0,...),(:pTar_1,...)", while a constant such as "0" takes no
    // suffix.
    const zdb::Sql &statement(int rows) {
        std::unique_ptr<zdb::Sql> &sql = m_byRows[rows];
        if (!sql) {
            QString text = m_head;
            for (int r = 0; r < rows; ++r) {
                text += r == 0 ? QStringLiteral("(") : QStringLiteral(",(");
                const QString suffix = QLatin1Char('_') + QString::number(r);
                for (size_t k = 0; k < m_pieces.size(); ++k) {
                    if (k > 0) {
                        text += QLatin1Char(',');
                    }
                    text += m_pieces[k].text;
                    if (m_pieces[k].field >= 0) {
                        text += suffix;
                    }
                }
                text += QLatin1Char(')');
            }
            sql = std::make_unique<zdb::Sql>(text);
        }
        return *sql;
    }

private:
    struct Piece {
        QString text;
        int field;
    };
    QString m_head;
    std::vector<Piece> m_pieces;
    std::vector<int> m_fields;
    std::map<int, std::unique_ptr<zdb::Sql>> m_byRows;
};

// Built on first use; every later call shares the same cached statements.
LineInsert &fatHarInsert() {
    static LineInsert s("FATHAR", zdb::columns::FATHAR, sql::fatHarValues());
    return s;
}
LineInsert &stkHarInsert() {
    static LineInsert s("STKHAR", zdb::columns::STKHAR, sql::stkHarValues());
    return s;
}

// The stock balances of an invoice's lines, one statement per table whatever the number
// of lines: the product's balance (STKKART), the month's quantity out or in
// (STKMIZDEGER: STKBORC for goods out, STKALACAK for goods in) and the warehouse's balance
// (DEPSTKKART). A posting (undo false) books the month of `when`, creating the month and
// warehouse rows that are missing; the undo takes the same quantities off again, from
// the month of each line's date. gc is the invoice's direction (2 out, 1 in); keys the
// number of different products of the lines (a posting runs the creating statements
// only when the updates found fewer rows).
void bookStock(qint64 fatRefNo, int gc, bool undo, const QDate &when = {}, int keys = 0) {
    // gc 2 is goods out; any other value is treated as goods in.
    const bool out = gc == 2;
    // Goods out lower the balances, goods in raise them; the undo does the opposite.
    const int yon = (out ? -1 : 1) * (undo ? -1 : 1);
    static const zdb::Sql kCard(sql::stockCard());
    static const zdb::Sql kDepot(sql::stockDepot(false));
    static const zdb::Sql kDepotNew(sql::stockDepot(true));
    static const zdb::Sql kMonthOut(sql::stockMonth(true, false, false));
    static const zdb::Sql kMonthIn(sql::stockMonth(false, false, false));
    static const zdb::Sql kMonthOutUndo(sql::stockMonth(true, true, false));
    static const zdb::Sql kMonthInUndo(sql::stockMonth(false, true, false));
    static const zdb::Sql kMonthOutNew(sql::stockMonth(true, false, true));
    static const zdb::Sql kMonthInNew(sql::stockMonth(false, false, true));

    // The product balance is only updated: a product without a STKKART row gets no row here.
    db().write(kCard, {yon, fatRefNo});
    // The month's total only grows with a posting; the undo takes its quantity off.
    const int monthYon = undo ? -1 : 1;
    // The undo runs no creating statement: it updates only month and warehouse rows that are
    // already there.
    if (undo) {
        db().write(out ? kMonthOutUndo : kMonthInUndo, {monthYon, fatRefNo});
        db().write(kDepot, {yon, fatRefNo});
        return;
    }
    const QVariant yil = when.year(), ay = when.month();
    // The update returns the rows it matched, one per product because every line of a posting has
    // the receipt's one warehouse. Worked: 3 products and 2 existing month rows give 2 != 3, and
    // the create inserts only the third with its full quantity. A count above keys also runs it,
    // but NOT EXISTS then adds nothing.
    if (db().write(out ? kMonthOut : kMonthIn, {monthYon, yil, ay, fatRefNo}) != keys) {
        db().write(out ? kMonthOutNew : kMonthInNew, {yil, ay, fatRefNo});
    }
    // A new warehouse row starts from 0 plus the signed quantity. Worked: a sale of 2 units with
    // no row yet gives a balance of -2.
    if (db().write(kDepot, {yon, fatRefNo}) != keys) {
        db().write(kDepotNew, {yon, fatRefNo});
    }
}

// The next free numbers of the invoice, stock voucher and account voucher, read under lock by
// nextNumbers.
struct Numbers {
    qint64 fat = 0, stk = 0, car = 0;
    bool shiftOpen = false; // the receipt's shift (vardiyaNo), still open
};

// Reads the columns of sql::nextNumbers in their order: stock, account, invoice, the journal count
// of the identity, and the open-shift count. Returns whether the identity is already in the
// journal, which is never so for an empty identity. Throws DbError when no row comes back.
bool nextNumbers(const QString &kimlik, qint64 vardiyaNo, Numbers &n) {
    static const zdb::Sql kNumbers(sql::nextNumbers());
    QSqlQuery q = db().exec(kNumbers, {text(kimlik), vardiyaNo});
    if (!q.next()) {
        throw zdb::DbError(QStringLiteral("Fiş numaraları okunamadı."));
    }
    n.stk = q.value(0).toLongLong();
    n.car = q.value(1).toLongLong();
    n.fat = q.value(2).toLongLong();
    const bool recorded = !kimlik.isEmpty() && q.value(3).toInt() > 0;
    n.shiftOpen = q.value(4).toInt() > 0;
    // The result is released before the posting's writes run on the same connection.
    q.finish();
    return recorded;
}

class Writer {
public:
    // Holds a reference to the receipt, which must outlive the Writer, and a copy of the numbers.
    // An invalid zaman falls back to the current time, which then gives the date of every row and
    // the "HH:mm" time of the header.
    Writer(const Receipt &r, const Numbers &n) : m_r(r), m_n(n) {
        const QDateTime when = r.zaman.isValid() ? r.zaman : QDateTime::currentDateTime();
        m_tar = when.date();
        m_saat = when.time().toString(QStringLiteral("HH:mm"));
        // The ERP keeps 50 characters of the note (FATFISOZKOD1, STKFISOZKOD1).
        m_not = r.aciklama.left(50);
        m_carKod = text(r.customer.kod);
        m_depo = text(r.depo);
        m_ozAcik = text(r.posHesap);
    }

    void invoiceHeader() {
        const Customer &c = m_r.customer;
        const zcore::Totals &t = m_r.totals;
        static const zdb::Sql kFatFis(sql::insertFatFis());
        // The values are bound by position in the order the header statement names its parameters,
        // which is FATFIS's column order. A parameter added to fatFisValues needs its value
        // inserted here at the same place. The goods, gross, VAT base and subtotal all carry
        // netToplam; the invoice total and the other total carry genelToplam.
        db().write(kFatFis, {m_tar,
                   m_n.fat,
                   m_r.belgeTipi,
                   m_r.gc,
                   m_n.stk,
                   m_n.car,
                   m_r.iade,
                   text(m_r.depo),
                   text(m_r.kasiyer),
                   text(c.kod),
                   text(c.unvan),
                   text(c.adres1),
                   text(c.adres2),
                   text(c.adres3),
                   QStringLiteral(""),
                   QStringLiteral("TÜRKİYE"),
                   text(c.sehir),
                   QStringLiteral(""),
                   text(c.vdairesi),
                   text(c.vno),
                   m_saat,
                   evrakNo(m_n.fat),
                   QStringLiteral(""),
                   QStringLiteral(""),
                   text(m_not),
                   text(m_r.posHesap.left(10)),
                   QStringLiteral(""),
                   0,
                   QStringLiteral(""),
                   QStringLiteral(""),
                   0,
                   QStringLiteral(""),
                   QStringLiteral(""),
                   0,
                   QStringLiteral(""),
                   roundMoney(t.netToplam),
                   indirim(t),
                   roundMoney(t.netToplam),
                   roundMoney(t.netToplam),
                   roundMoney(t.kdvToplam),
                   roundMoney(t.netToplam),
                   roundMoney(t.genelToplam),
                   m_tar,
                   roundMoney(t.genelToplam),
                   text(c.vno)});
    }

    // The discount of the whole receipt: the lines' own, the campaign's and the receipt
    // discount, which the lines carry in their discount amounts.
    static double indirim(const zcore::Totals &t) {
        // Worked: 5.00 of line discounts, 2.50 of campaign and 1.00 of receipt discount give 8.50.
        return roundMoney(t.iskontoToplam + t.kampanya + t.fisIndirim);
    }

    // The values of sale line i that its invoice line and stock movement share: G the
    // amount, D the discount (the line's own and its share of the campaign), V the VAT of
    // what the line is paid and B its VAT base, each to the kuruş; B + V is what the line
    // is paid, so the lines add up to the header.
    LineValues lineValues(int i) const {
        // Worked: 2 at 10.25 gives G 20.50. iskTutar 1.00 plus kampanyaTutar 0.50 gives D 1.50,
        // and the cost column is 10.25 - 1.50 = 8.75. The amount, total, net amount and ÖTV base
        // all carry G, the gross before discount.
        const zcore::SaleLine &l = m_r.lines.at(i);
        const double q = l.miktar;
        const double p = l.fiyat;
        const double g = roundMoney(q * p);
        const double v = roundMoney(l.kdvTutar);
        const double d = roundMoney(l.iskTutar + l.kampanyaTutar);
        const double b = roundMoney(l.matrah);
        LineValues f;
        f[fTar] = m_tar;
        // The invoice number; lines() puts the stock voucher's number in its place for the stock
        // movements.
        f[fRefNo] = m_n.fat;
        f[fTip] = m_r.belgeTipi;
        f[fGC] = m_r.gc;
        f[fIade] = m_r.iade;
        f[fCarKod] = m_carKod;
        // Lines are numbered from 1 in receipt order; loadReceiptLines reads them back in this
        // order.
        f[fHarSira] = i + 1;
        f[fStkKod] = text(l.kod);
        f[fStkCins] = text(l.aciklama);
        f[fStkBirim] = text(l.birim);
        f[fDepo] = m_depo;
        f[fMiktar] = q;
        f[fFiyat] = p;
        f[fTutar] = g;
        // The POS account of a card sale, on the invoice line only.
        f[fOzAcik] = m_ozAcik;
        f[fKdv] = l.kdv;
        f[fInd1] = l.isk;
        // The line's discount amount, which the fiscal device reads from here.
        f[fIndTut1] = d;
        f[fTopInd] = d;
        f[fKdvMatrah] = b;
        f[fKdvTut] = v;
        f[fTopTutar] = g;
        f[fNetTutar] = g;
        f[fNetFiyat] = p;
        f[fMaliyet] = roundMoney(p - d);
        f[fOtvMatrah] = g;
        return f;
    }

    // The invoice lines, then the stock movements, a chunk of lines per statement; then
    // the stock balances of the lines.
    void lines() {
        // The distinct product codes give bookStock the row count its updates should match.
        const int n = int(m_r.lines.size());
        std::vector<LineValues> values;
        values.reserve(size_t(n));
        QSet<QString> products;
        for (int i = 0; i < n; ++i) {
            values.push_back(lineValues(i));
            products.insert(values.back()[fStkKod].toString());
        }
        // FATHAR first, then STKHAR: each table gets its own chunks and its own reference number.
        for (LineInsert *ins : {&fatHarInsert(), &stkHarInsert()}) {
            const QVariant refNo = ins == &fatHarInsert() ? m_n.fat : m_n.stk;
            const int per = ins->rowsPerStatement();
            // Worked: 170 lines at 80 rows per statement give statements of 80, 80 and 10 rows; an
            // empty receipt writes no line.
            for (int from = 0; from < n; from += per) {
                const int rows = std::min(per, n - from);
                QVariantList v;
                v.reserve(qsizetype(rows) * qsizetype(ins->fields().size()));
                for (int i = from; i < from + rows; ++i) {
                    for (const int f : ins->fields()) {
                        // Values go in m_fields order, row after row, to match the suffixed
                        // parameters _0, _1 and so on.
                        v.append(f == fRefNo ? refNo : values[size_t(i)][size_t(f)]);
                    }
                }
                db().write(ins->statement(rows), v);
            }
        }
        // The month of the posting is today's, as the ERP books it: the date its lines
        // carry, taken once, so a posting across midnight at a month's end books the month
        // the undo will take off.
        bookStock(m_n.fat, m_r.gc, false, m_tar, int(products.size()));
    }

    // counter: set the account counter here (a posting sets all counters in one statement
    // at its end).
    void accountVoucher(bool counter = true) {
        // counter false leaves the account counter to the single counters statement at the end of
        // postReceipt.
        const zcore::Totals &t = m_r.totals;
        const Customer &c = m_r.customer;
        const QVariant zero(0);
        static const zdb::Sql kCarFis(sql::insertCarFis());
        // A sale (gc 2) puts the total in the voucher's debit and a return (gc 1) puts it in its
        // credit; the other side is 0.
        db().write(kCarFis, {m_tar,
                   m_n.car,
                   m_r.cariFisTipi,
                   text(c.kod),
                   text(c.unvan),
                   QStringLiteral(""),
                   QStringLiteral(""),
                   QStringLiteral(""),
                   m_tar,
                   m_r.gc == 2 ? QVariant(roundMoney(t.genelToplam)) : zero,
                   m_r.gc == 1 ? QVariant(roundMoney(t.genelToplam)) : zero,
                   QStringLiteral("MERKEZ")});
        static const zdb::Sql kCarHar(sql::insertCarHar());
        // The movement carries the invoice number as its document number and as its description,
        // and the last value (the remaining amount) is 0.
        db().write(kCarHar, {m_tar,
                   m_n.car,
                   m_r.cariFisTipi,
                   text(c.kod),
                   text(c.unvan),
                   QString::number(m_n.fat),
                   cariHareketAciklama(m_n.fat),
                   accountSide(m_r.gc),
                   roundMoney(t.genelToplam),
                   roundMoney(t.kdvToplam),
                   0});
        if (counter) {
            db().exec(kCounterCar);
        }
        // Relative, so that what another till or the ERP booked on the account since the
        // customer was looked up stays. A sale is debt; a return is credit: it raises the
        // credit total and lowers the balance. The undo takes it off the same columns.
        const double tutar = roundMoney(t.genelToplam);
        static const zdb::Sql kCredit(QStringLiteral("UPDATE CARKART SET CARALACAKTOP=CARALACAKTOP+:pATop,"
                                                     "CARBAKIYE=CARBAKIYE-:pBak WHERE CARKOD=:pKod "));
        static const zdb::Sql kDebit(QStringLiteral("UPDATE CARKART SET CARBORCTOP=CARBORCTOP+:pBTop,"
                                                    "CARBAKIYE=CARBAKIYE+:pBak WHERE CARKOD=:pKod "));
        // The amount is bound twice because each named parameter occurs once. Worked: a sale of
        // 100.00 raises CARBORCTOP and CARBAKIYE by 100.00, while a return raises CARALACAKTOP by
        // 100.00 and lowers CARBAKIYE by 100.00. A code with no CARKART row changes nothing.
        db().write(m_r.gc == 1 ? kCredit : kDebit, {tutar, tutar, text(c.kod)});
    }

    void stockVoucher() {
        const zcore::Totals &t = m_r.totals;
        static const zdb::Sql kStkFis(sql::insertStkFis());
        // Bound by position in STKFIS column order. Gross and net both take netToplam, while the
        // total and the other total take genelToplam.
        db().write(kStkFis, {m_tar,
                   m_n.stk,
                   m_r.stokFisTipi,
                   m_r.gc,
                   m_r.iade,
                   text(m_r.customer.kod),
                   text(m_r.depo),
                   text(m_not),
                   evrakNo(m_n.fat),
                   QStringLiteral(""),
                   QStringLiteral(""),
                   m_tar,
                   roundMoney(t.netToplam),
                   indirim(t),
                   roundMoney(t.netToplam),
                   roundMoney(t.kdvToplam),
                   roundMoney(t.genelToplam),
                   roundMoney(t.genelToplam)});
    }

private:
    // A reference: the Writer must not outlive the receipt it was made with.
    const Receipt &m_r;
    Numbers m_n;
    QDate m_tar;
    QString m_saat;
    QString m_not;
    QVariant m_carKod, m_depo, m_ozAcik;
};

// The undo's work inside the caller's transaction.
void undo(const Pending &p) {
    // refNo 0 means nothing pending. A header that is no longer there under this number and type
    // is also left alone, so an undo run twice does nothing the second time.
    if (p.refNo == 0) {
        return;
    }
    QVariant gc, carKod, stkRef, carRef, kasRef, fatRef, genTop;
    {
        QSqlQuery h = db().exec(
            QStringLiteral("SELECT TOP 1 FATFISREFNO,FATFISGCFLAG,FATFISCARKOD,FATFISSTKREFNO,FATFISCARREFNO,"
                           "FATFISMUHREFNO,FATFISKASREFNO,FATFISBANREFNO,FATFISGENTOPLAM FROM FATFIS WHERE "
                           "FATFISREFNO=:pRefno AND FATFISTIPI=:pTip"),
            {{QStringLiteral("pRefno"), p.refNo}, {QStringLiteral("pTip"), p.tipi}});
        if (!h.next()) {
            return;
        }
        // The header's own direction, account, references and total are used, so the undo reverses
        // what was booked even if the receipt has changed since.
        fatRef = h.value(0);
        gc = h.value(1);
        carKod = h.value(2);
        stkRef = h.value(3);
        carRef = h.value(4);
        kasRef = h.value(6);
        genTop = h.value(8);
    }
    // The stock balances, from the invoice's lines before they are deleted.
    bookStock(fatRef.toLongLong(), gc.toInt(), true);
    const bool sale = gc.toInt() == 2;
    // Off the side the posting booked it on: a sale's debt, a return's credit.
    if (sale) {
        db().exec(
            QStringLiteral("UPDATE CARKART SET CARBORCTOP=CARBORCTOP-:pBTop,CARBAKIYE=CARBAKIYE-:pBak  WHERE "
                           "CARKOD=:pKod "),
            {{QStringLiteral("pBTop"), genTop},
             {QStringLiteral("pBak"), genTop},
             {QStringLiteral("pKod"), carKod}});
    } else {
        db().exec(QStringLiteral("UPDATE CARKART SET CARALACAKTOP=CARALACAKTOP-:pATop,CARBAKIYE=CARBAKIYE+:pBak "
                                 " WHERE CARKOD=:pKod "),
                  {{QStringLiteral("pATop"), genTop},
                   {QStringLiteral("pBak"), genTop},
                   {QStringLiteral("pKod"), carKod}});
    }
    // Headers and lines of each document, keyed by the numbers the invoice header names.
    const struct {
        const char *sql;
        const QVariant &ref;
    } deletes[] = {
        {"DELETE FROM FATFIS Where FATFISREFNO=:pRefno ", fatRef},
        {"DELETE FROM FATHAR Where FATHARREFNO=:pRefno ", fatRef},
        {"DELETE FROM STKFIS Where STKFISREFNO=:pRefno ", stkRef},
        {"DELETE FROM STKHAR Where STKHARREFNO=:pRefno ", stkRef},
        {"DELETE FROM CARFIS Where CARFISREFNO=:pRefno ", carRef},
        {"DELETE FROM CARHAR Where CARHARREFNO=:pRefno ", carRef},
        {"DELETE FROM KASAFIS Where KASFISREFNO=:pRefno ", kasRef},
        {"DELETE FROM KASAHAR Where KASHARREFNO=:pRefno ", kasRef},
    };
    for (const auto &d : deletes) {
        // The till writes no cash voucher: its headers carry FATFISKASREFNO 0, which
        // names no voucher of this receipt and must not take the ERP's voucher 0 along.
        if (d.ref.toLongLong() == 0) {
            continue;
        }
        // A reference of 0 has been skipped above, so a receipt without a stock voucher never
        // deletes stock voucher 0.
        db().exec(QString::fromLatin1(d.sql), {{QStringLiteral("pRefno"), d.ref}});
    }
    // The receipt is no longer posted: a journal that still holds it may post it again.
    db().exec(QStringLiteral("DELETE FROM ZADORUVO_ODEME WHERE KIMLIK IN (SELECT KIMLIK FROM ZADORUVO_SATIS "
                             "WHERE FATREFNO=:pRefno)"),
              {{QStringLiteral("pRefno"), fatRef}});
    db().exec(QStringLiteral("DELETE FROM ZADORUVO_SATIS WHERE FATREFNO=:pRefno"),
              {{QStringLiteral("pRefno"), fatRef}});
}

// The journal's identity of the receipt and the invoice it became, in the posting's
// transaction: both are there after a crash, or neither.
// recorded: the identity had rows before this posting (else there are none to delete).
void recordSale(const Receipt &r, qint64 fatRefNo, bool recorded) {
    // recorded: the identity already has journal and payment rows; they are deleted first so that
    // the identity keeps one journal row.
    static const zdb::Sql kDelete(QStringLiteral("DELETE FROM ZADORUVO_SATIS WHERE KIMLIK=:pKimlik"));
    static const zdb::Sql kInsert(sql::recordSale());
    static const zdb::Sql kDeletePayments(QStringLiteral("DELETE FROM ZADORUVO_ODEME WHERE KIMLIK=:pKimlik"));
    if (recorded) {
        db().write(kDelete, {r.kimlik});
        db().write(kDeletePayments, {r.kimlik});
    }
    // yazarKasa is stored as 1 or 0.
    db().write(kInsert, {r.kimlik, fatRefNo, r.belgeTipi, r.yazarKasa ? 1 : 0});
    // Every tender of the receipt in one statement (a row's values named with its number).
    static std::map<qsizetype, std::unique_ptr<zdb::Sql>> byCount;
    const qsizetype count = r.odemeler.size();
    if (count == 0) {
        return;
    }
    std::unique_ptr<zdb::Sql> &payments = byCount[count];
    if (!payments) {
        QString statement = QStringLiteral("INSERT INTO ZADORUVO_ODEME (KIMLIK,SIRA,VARDIYANO,KASIYER,TUR,POSHESAP,TUTAR,"
                                      "IADE) VALUES ");
        for (qsizetype i = 0; i < count; ++i) {
            // Worked: 2 tenders give "(:pKimlik0,...,:pIade0),(:pKimlik1,...,:pIade1)", 8
            // parameters per row.
            statement += QStringLiteral("%1(:pKimlik%2,:pSira%2,:pVardiya%2,:pKasiyer%2,:pTur%2,:pPos%2,:pTutar%2,:pIade%2)")
                        .arg(i == 0 ? QString() : QStringLiteral(","))
                        .arg(i);
        }
        payments = std::make_unique<zdb::Sql>(statement);
    }
    QVariantList values;
    values.reserve(count * 8);
    for (qsizetype i = 0; i < count; ++i) {
        const Receipt::Payment &p = r.odemeler.at(i);
        // Eight values per tender in the statement's order; SIRA counts from 1 and IADE follows
        // the receipt's return flag.
        values << r.kimlik << i + 1 << r.vardiyaNo << text(r.kasiyer) << p.tur << text(p.posHesap) << p.tutar
               << (r.iade ? 1 : 0);
    }
    db().write(*payments, values);
}

// The invoice a receipt identity was posted as, while that invoice is in the ERP.
std::optional<Pending> postedUnder(const QString &kimlik) {
    // Answers only while the invoice is still in FATFIS under the same number and type; a journal
    // row whose invoice is gone gives nothing.
    const std::optional<PostedSale> s = findPostedSale(kimlik);
    if (!s) {
        return std::nullopt;
    }
    return Pending{s->fatRefNo, s->tipi};
}

// Runs one statement alone in a write transaction (the counter repairs).
void runAlone(const QString &statement) {
    // Its own transaction, committed at once, so the repair stays even when the posting it follows
    // was rolled back.
    try {
        zdb::Transaction tx(zdb::Transaction::Write);
        db().exec(statement);
        tx.commit();
    } catch (const zdb::DbError &e) {
        throw PostingError(e.text(), false);
    }
}

// The first row of a customer query (zdb::customerByCode and the like).
std::optional<Customer> firstCustomer(QSqlQuery q) {
    if (!q.next()) {
        return std::nullopt;
    }
    // NULL text columns become empty text; the amounts at 11 to 13 read NULL as 0.
    auto s = [&](int i) { return q.value(i).isNull() ? QStringLiteral("") : q.value(i).toString(); };
    Customer c;
    c.kod = s(0);
    c.unvan = s(1);
    c.adres1 = s(2);
    c.adres2 = s(3);
    c.adres3 = s(4);
    c.telefon = s(5);
    c.gsm = s(6);
    c.sehir = s(7);
    c.grup = s(8);
    c.vdairesi = s(9);
    c.vno = s(10);
    c.borc = q.value(11).toDouble();
    c.alacak = q.value(12).toDouble();
    c.bakiye = q.value(13).toDouble();
    c.plasiyer = s(14);
    return c;
}

QString trimmedRight(const QVariant &v) {
    QString s = v.toString();
    qsizetype n = s.size();
    // Only trailing whitespace goes, as padded text columns carry it. Worked: "ABC   " gives "ABC"
    // and "  ABC" stays.
    while (n > 0 && s.at(n - 1).isSpace()) {
        --n;
    }
    s.truncate(n);
    return s;
}

} // namespace

// Every other field keeps Receipt's default.
Receipt Receipt::sale(int belgeTipi) {
    Receipt r;
    r.belgeTipi = belgeTipi;
    return r;
}

// A return: the return flag set, goods coming in (gc 1) and stock voucher type 10.
Receipt Receipt::salesReturn(int iadeTipi) {
    Receipt r;
    r.belgeTipi = iadeTipi;
    r.iade = 1;
    r.gc = 1;
    r.stokFisTipi = 10;
    return r;
}

// Worked: invoice 1234 gives "PER-1234", used as document number on the invoice, stock voucher and
// account movement.
QString evrakNo(qint64 fatRefNo) {
    return QStringLiteral("PER-") + QString::number(fatRefNo);
}

QString cariHareketAciklama(qint64 fatRefNo) {
    return QString::number(fatRefNo) + QStringLiteral(" REF.NO LU FATURA SAT.FAT İLE");
}

namespace sql {
// The invoice header's values, as the checkout writes them.
static const ColumnValues &fatFisValues() {
    // Built once. Its parameters are bound by position in FATFIS's column order by
    // Writer::invoiceHeader. FATFISKASREFNO 0 is the value undo skips, and FATFISSTKREFNO and
    // FATFISCARREFNO give undo the vouchers to delete.
    static const ColumnValues v = {
        {"FATFISTAR",            ":pTar"},
        {"FATFISREFNO",          ":pRefNo"},
        {"FATFISTIPI",           ":pTip"},
        {"FATFISGCFLAG",         ":pGC"},
        {"FATFISKAYONC",         "1"},
        {"FATFISIPTALFLAG",      "0"},
        {"FATFISKAYNAK",         "3"},
        {"FATFISSTKREFNO",       ":pStkRefNo"},
        {"FATFISCARREFNO",       ":pCarRefNo"},
        {"FATFISMUHREFNO",       "0"},
        {"FATFISKASREFNO",       "0"},
        {"FATFISBANREFNO",       "0"},
        {"FATFISKAPFLAG",        "0"},
        {"FATFISBASFLAG",        "0"},
        {"FATFISOZELFIS",        "0"},
        {"FATFISDEPOFLAG",       "0"},
        {"FATFISIADEFLAG",       ":pIade"},
        {"FATFISKDVDAHILFLAG",   "1"},
        {"FATFISTEVKIFATFLAG",   "0"},
        {"FATFISANADEPO",        ":pDepo"},
        {"FATFISPARTIKOD",       "''"},
        {"FATFISODEMEKOD",       "''"},
        {"FATFISSATKOD",         ":pSatKod"},
        {"FATFISMASMER",         "''"},
        {"FATFISCARKOD",         ":pCarKod"},
        {"FATFISCARUNVAN",       ":pCarUnv"},
        {"FATFISADRESNO",        "1"},
        {"FATFISADRES1",         ":pAdr1"},
        {"FATFISADRES2",         ":pAdr2"},
        {"FATFISADRES3",         ":pAdr3"},
        {"FATFISPOSTAKOD",       ":pPostaKod"},
        {"FATFISULKE",           ":pUlke"},
        {"FATFISIL",             ":pSehir"},
        {"FATFISILCE",           ":pIlce"},
        {"FATFISVERDAIRE",       ":pVD"},
        {"FATFISVERHESNO",       ":pVN"},
        {"FATFISSAAT",           ":pSaat"},
        {"FATFISEVRAKNO1",       ":pEvrakNo1"},
        {"FATFISEVRAKNO2",       ":pEvrakNo2"},
        {"FATFISEVRAKNO3",       ":pEvrakNo3"},
        {"FATFISOZKOD1",         ":pFisOzKod1"},
        {"FATFISOZKOD2",         ":pFisOzKod2"},
        {"FATFISOZKOD3",         "'POS'"},
        {"FATFISACIKLAMA1",      "''"},
        {"FATFISACIKLAMA2",      "''"},
        {"FATFISACIKLAMA3",      "'POS'"},
        {"FATFISHAZKOD",         ":pHazKod"},
        {"FATFISHAZTAR",         ":pHazTar"},
        {"FATFISHAZNOT",         ":pHazNot"},
        {"FATFISKONTKOD",        ":pKontKod"},
        {"FATFISKONTTAR",        ":pKontTar"},
        {"FATFISKONTNOT",        ":pKontNot"},
        {"FATFISONAYKOD",        ":pOnayKod"},
        {"FATFISONAYTAR",        ":pOnayTar"},
        {"FATFISONAYNOT",        ":pOnayNot"},
        {"FATFISKDVORANI",       "18"},
        {"FATFISMALTOP",         ":pMalTop"},
        {"FATFISKALINDYTOP",     "0"},
        {"FATFISKALINDTTOP",     "0"},
        {"FATFISSATINDTOP",      "0"},
        {"FATFISGENINDTOP",      ":pIndTop"},
        {"FATFISSATMASTOP",      "0"},
        {"FATFISGENMASTOP",      "0"},
        {"FATFISBRUTTOPLAM",     ":pBrutTop"},
        {"FATFISKDVMATRAHI",     ":pKdvMat"},
        {"FATFISKDVTUTARI",      ":pKdvTop"},
        {"FATFISARATOPLAM",      ":pAraTop"},
        {"FATFISKDVALTIINDTOP",  "0"},
        {"FATFISKDVALTIEKTOP",   "0"},
        {"FATFISGENTOPLAM",      ":pFatTut"},
        {"FATFISTEVTUTAR",       "0"},
        {"FATFISDOVTAR",         ":pDovTar"},
        {"FATFISDOVKOD",         "''"},
        {"FATFISDOVTUR",         "''"},
        {"FATFISDOVKUR",         "0"},
        {"FATFISGENDOVTOP",      "0"},
        {"FATFISTEVNO",          "0"},
        {"FATFISTEVORAN",        "0"},
        {"FATFISSEVNO",          "1"},
        {"FATFISISYKOD",         "'MERKEZ'"},
        {"FATFISOTVFLAG",        "0"},
        {"FATFISOTVKDVBLOKAJ",   "0"},
        {"FATFISTOPOTV",         "0"},
        {"FATFISTOPOTUT",        ":pFatOTut"},
        {"FATFISTCKIMLIKNO",     ":pKimNo"},
        {"FATFISKSYKOD",         "''"},
        {"FATFISVADETAR",        "0"},
        {"FATFISKDVVADETAR",     "0"},
        {"FATFISIRSTAR",         "0"},
        {"FATFISIRSNO",          "''"},
        {"FATFISTRNTAR",         "0"},
        {"FATFISTRNREFNO",       "''"},
        {"FATFISTRNTIPI",        "''"},
        {"FATFISEFATFLAG",       "0"},
        {"FATFISEKVERGIINDTOP",  "0"},
        {"FATFISEKVERGIILVTOP",  "0"},
        {"FATFISEKVERGITOP",     "0"},
        {"FATFISDISTIP",         "''"},
        {"FATFISDISKOD",         "''"},
        {"FATFISKASKOD",         "''"},
    };
    return v;
}

QString insertFatFis() {
    // Computed on first use; a missing or unknown column stops the program then.
    static const QString s = insertStatement("FATFIS", zdb::columns::FATFIS, fatFisValues());
    return s;
}

QString insertFatFisFromRetailLines() {
    // ":pIade" and ":pIndTop" become the constant 0, so a caller of this statement binds two
    // values fewer than for insertFatFis, in the same order otherwise.
    static const QString s = [] {
        // The same header without a return flag, a general discount or the POS marks:
        // the invoice is made in the back office from lines already paid at the till.
        return insertStatement("FATFIS", zdb::columns::FATFIS,
                               withValues(fatFisValues(), {{"FATFISIADEFLAG", "0"},
                                                           {"FATFISOZKOD3", "''"},
                                                           {"FATFISACIKLAMA3", "''"},
                                                           {"FATFISGENINDTOP", "0"}}));
    }();
    return s;
}

static const ColumnValues &fatHarColumns() {
    // The single source of both the one-row FATHAR statement and LineInsert's multi-row one, so an
    // edit here changes both. pBarkod, the discount rates and amounts 2 to 5, pOtvOran and pOtvTut
    // are written as constants by LineInsert.
    static const ColumnValues v = {
                            {"FATHARTAR",        ":pTar"},
                            {"FATHARREFNO",      ":pRefNo"},
                            {"FATHARTIPI",       ":pTip"},
                            {"FATHARGCFLAG",     ":pGC"},
                            {"FATHARKAYONC",     "1"},
                            {"FATHARIPTALFLAG",  "0"},
                            {"FATHARKAYNAK",     "3"},
                            {"FATHARIADE",       ":pIade"},
                            {"FATHARCARKOD",     ":pCarKod"},
                            {"FATHARSIRANO",     ":pHarSira"},
                            {"FATHARKODTIP",     "1"},
                            {"FATHARSTKKOD",     ":pStkKod"},
                            {"FATHARSTKCINS",    ":pStkCins"},
                            {"FATHARSTKBRM",     ":pStkBirim"},
                            {"FATHARDEPOKOD",    ":pDepo"},
                            {"FATHARBARKOD",     ":pBarkod"},
                            {"FATHAROZDESKOD",   "''"},
                            {"FATHARBENZERKOD",  "''"},
                            {"FATHARMIKTAR",     ":pMiktar"},
                            {"FATHARMIKTAR2",    "0"},
                            {"FATHARMIKTAR3",    "0"},
                            {"FATHARMIKTAR4",    "0"},
                            {"FATHARMIKTAR5",    "0"},
                            {"FATHARFIYTIP",     "''"},
                            {"FATHARFIYAT",      ":pFiyat"},
                            {"FATHARTUTAR",      ":pTutar"},
                            {"FATHARDOVKOD",     "''"},
                            {"FATHARDOVTUR",     "''"},
                            {"FATHARDOVTUTAR",   "0"},
                            {"FATHAROZKOD",      "''"},
                            {"FATHARACIKLAMA",   ":pOzAcik"},
                            {"FATHARKDVYUZ",     ":pKdv"},
                            {"FATHARISKYUZ1",    ":pInd1"},
                            {"FATHARISKYUZ2",    ":pInd2"},
                            {"FATHARISKYUZ3",    ":pInd3"},
                            {"FATHARISKYUZ4",    ":pInd4"},
                            {"FATHARISKYUZ5",    ":pInd5"},
                            {"FATHARISKYTUT1",   ":pIndTut1"},
                            {"FATHARISKYTUT2",   ":pIndTut2"},
                            {"FATHARISKYTUT3",   ":pIndTut3"},
                            {"FATHARISKYTUT4",   ":pIndTut4"},
                            {"FATHARISKYTUT5",   ":pIndTut5"},
                            {"FATHARISKGTUT1",   "0"},
                            {"FATHARISKGTUT2",   "0"},
                            {"FATHARISKGTUT3",   "0"},
                            {"FATHARISKGTUT4",   "0"},
                            {"FATHARISKGTUT5",   "0"},
                            {"FATHARDIGERIND",   "0"},
                            {"FATHARTOPLAMIND",  ":pTopInd"},
                            {"FATHARKDVMATRAH",  ":pKdvMatrah"},
                            {"FATHARKDVTUTAR",   ":pKdvTut"},
                            {"FATHARTOPLAMTUT",  ":pTopTutar"},
                            {"FATHARVADETAR",    "'1900-01-01'"},
                            {"FATHARACIKLAMA1",  "''"},
                            {"FATHARACIKLAMA2",  "''"},
                            {"FATHARACIKLAMA3",  "''"},
                            {"FATHARPARTINO",    "''"},
                            {"FATHARMASMER",     "''"},
                            {"FATHARSERINO1",    "''"},
                            {"FATHARSERINO2",    "''"},
                            {"FATHARRB1",        "0"},
                            {"FATHARRB2",        "0"},
                            {"FATHARRB3",        "0"},
                            {"FATHARRB4",        "0"},
                            {"FATHARRB5",        "0"},
                            {"FATHARSATKOD",     "''"},
                            {"FATHARODEMEKOD",   "''"},
                            {"FATHARTOPLAMMAS",  "0"},
                            {"FATHARNETTUTAR",   ":pNetTutar"},
                            {"FATHARNETFIYAT",   ":pNetFiyat"},
                            {"FATHARMALIYET",    ":pMaliyet"},
                            {"FATHAROTVMATRAH",  ":pOtvMatrah"},
                            {"FATHAROTVORAN",    ":pOtvOran"},
                            {"FATHAROTVFIYAT",   "0"},
                            {"FATHARTOPOTV",     "0"},
                            {"FATHAROTVTUTAR",   ":pOtvTut"},
                            {"FATHARMUHKOD",     "''"},
                            {"FATHARMUHYANIND",  "0"},
                            {"FATHARMUHYANMAS",  "0"},
                            {"FATHARDOVFIYAT",   "0"},
                            {"FATHAREBTEN",      "0"},
                            {"FATHAREBTBOY",     "0"},
                            {"FATHAREBTYUK",     "0"},
                            {"FATHAREBTHCM",     "0"},
                            {"FATHAREBTAGR",     "0"},
                            {"FATHAREKCHAR1",    "''"},
                            {"FATHAREKCHAR2",    "''"},
                            {"FATHAREKINT1",     "0"},
                            {"FATHAREKINT2",     "0"},
                            {"FATHAREKTUT1",     "0"},
                            {"FATHAREKTUT2",     "0"},
                            {"FATHAREKMIK1",     "0"},
                            {"FATHAREKMIK2",     "0"},
                            {"FATHAREKDOVTUT1",  "0"},
                            {"FATHAREKDOVTUT2",  "0"},
                            {"FATHAREKORAN1",    "0"},
                            {"FATHAREKORAN2",    "0"},
                            {"FATHARDOVKUR",     "0"},
                            {"FATHAREFATFLAG",   "0"},
                            {"FATHAROTVVERKOD",  "''"},
                            {"FATHAREKVERGI",    "''"},
                            {"FATHARDISTIP",     "0"},
                            {"FATHARDISKOD",     "''"},
                            {"FATHAREKDATE1",    "0"},
                            {"FATHAREKDATE2",    "0"},
                        };
    return v;
}

QString insertFatHar() {
    static const QString s = insertStatement("FATHAR", zdb::columns::FATHAR, fatHarColumns());
    return s;
}

const std::vector<const char *> &fatHarValues() {
    static const std::vector<const char *> v = inColumnOrder(zdb::columns::FATHAR, fatHarColumns());
    return v;
}

static const ColumnValues &stkHarColumns() {
    // The invoice line's values without its return flag or POS account: STKHARIADE is 0 and
    // STKHARACIKLAMA is empty text.
    static const ColumnValues v = {
                            {"STKHARTAR",        ":pTar"},
                            {"STKHARREFNO",      ":pRefNo"},
                            {"STKHARTIPI",       ":pTip"},
                            {"STKHARGCFLAG",     ":pGC"},
                            {"STKHARKAYONC",     "2"},
                            {"STKHARDEPO",       "0"},
                            {"STKHAROZELFIS",    "0"},
                            {"STKHARIADE",       "0"},
                            {"STKHARKAYNAK",     "3"},
                            {"STKHARCARKOD",     ":pCarKod"},
                            {"STKHARREFNO2",     "0"},
                            {"STKHARANADEPO",    ":pDepo"},
                            {"STKHARKARDEPO",    "''"},
                            {"STKHARSTKKOD",     ":pStkKod"},
                            {"STKHARSTKCINS",    ":pStkCins"},
                            {"STKHARSTKBRM",     ":pStkBirim"},
                            {"STKHARBARKOD",     ":pBarkod"},
                            {"STKHAROZDESKOD",   "''"},
                            {"STKHARBENZERKOD",  "''"},
                            {"STKHARMIKTAR",     ":pMiktar"},
                            {"STKHARMIKTAR2",    "0"},
                            {"STKHARMIKTAR3",    "0"},
                            {"STKHARMIKTAR4",    "0"},
                            {"STKHARMIKTAR5",    "0"},
                            {"STKHARFIYAT",      ":pFiyat"},
                            {"STKHARTUTAR",      ":pTutar"},
                            {"STKHARDOVKOD",     "''"},
                            {"STKHARDOVTUR",     "''"},
                            {"STKHARDOVTUTAR",   "0"},
                            {"STKHAROZKOD",      "''"},
                            {"STKHARACIKLAMA",   "''"},
                            {"STKHARKDVYUZ",     ":pKdv"},
                            {"STKHARISKYUZ1",    ":pInd1"},
                            {"STKHARISKYUZ2",    ":pInd2"},
                            {"STKHARISKYUZ3",    ":pInd3"},
                            {"STKHARISKYUZ4",    ":pInd4"},
                            {"STKHARISKYUZ5",    ":pInd5"},
                            {"STKHARISKYTUT1",   ":pIndTut1"},
                            {"STKHARISKYTUT2",   ":pIndTut2"},
                            {"STKHARISKYTUT3",   ":pIndTut3"},
                            {"STKHARISKYTUT4",   ":pIndTut4"},
                            {"STKHARISKYTUT5",   ":pIndTut5"},
                            {"STKHARISKGTUT1",   "0"},
                            {"STKHARISKGTUT2",   "0"},
                            {"STKHARISKGTUT3",   "0"},
                            {"STKHARISKGTUT4",   "0"},
                            {"STKHARISKGTUT5",   "0"},
                            {"STKHARDIGERIND",   "0"},
                            {"STKHARTOPLAMIND",  ":pTopInd"},
                            {"STKHARKDVMATRAH",  ":pKdvMatrah"},
                            {"STKHARKDVTUTAR",   ":pKdvTut"},
                            {"STKHARTOPLAMTUT",  ":pTopTutar"},
                            {"STKHARVADETAR",    "'1900-01-01'"},
                            {"STKHARACIKLAMA1",  "''"},
                            {"STKHARACIKLAMA2",  "''"},
                            {"STKHARACIKLAMA3",  "''"},
                            {"STKHARPARTINO",    "''"},
                            {"STKHARMASMER",     "''"},
                            {"STKHARSERINO1",    "''"},
                            {"STKHARSERINO2",    "''"},
                            {"STKHARRB1",        "0"},
                            {"STKHARRB2",        "0"},
                            {"STKHARRB3",        "0"},
                            {"STKHARRB4",        "0"},
                            {"STKHARRB5",        "0"},
                            {"STKHARFIYTIP",     "''"},
                            {"STKHARSIRANO",     ":pHarSira"},
                            {"STKHARTOPLAMMAS",  "0"},
                            {"STKHARNETTUTAR",   ":pNetTutar"},
                            {"STKHARNETFIYAT",   ":pNetFiyat"},
                            {"STKHARMALIYET",    ":pMaliyet"},
                            {"STKHAROTVMATRAH",  ":pOtvMatrah"},
                            {"STKHAROTVORAN",    ":pOtvOran"},
                            {"STKHAROTVFIYAT",   "0"},
                            {"STKHARTOPOTV",     "0"},
                            {"STKHAROTVTUTAR",   ":pOtvTut"},
                        };
    return v;
}

QString insertStkHar() {
    static const QString s = insertStatement("STKHAR", zdb::columns::STKHAR, stkHarColumns());
    return s;
}

const std::vector<const char *> &stkHarValues() {
    static const std::vector<const char *> v = inColumnOrder(zdb::columns::STKHAR, stkHarColumns());
    return v;
}

QString insertStkFis() {
    // Bound by position by Writer::stockVoucher; STKFISIADE takes the receipt's return flag.
    static const QString s =
        insertStatement("STKFIS", zdb::columns::STKFIS,
                        {
                            {"STKFISTAR",        ":pTar"},
                            {"STKFISREFNO",      ":pRefNo"},
                            {"STKFISTIPI",       ":pTip"},
                            {"STKFISGCFLAG",     ":pGC"},
                            {"STKFISKAYONC",     "2"},
                            {"STKFISDEPO",       "0"},
                            {"STKFISOZELFIS",    "0"},
                            {"STKFISIADE",       ":pIade"},
                            {"STKFISKAYNAK",     "3"},
                            {"STKFISCARKOD",     ":pCarKod"},
                            {"STKFISREFNO2",     "0"},
                            {"STKFISANADEPO",    ":pDepo"},
                            {"STKFISKARDEPO",    "''"},
                            {"STKFISOZKOD1",     ":pFisOzKod1"},
                            {"STKFISOZKOD2",     "''"},
                            {"STKFISOZKOD3",     "''"},
                            {"STKFISACIKLAMA1",  "''"},
                            {"STKFISACIKLAMA2",  "''"},
                            {"STKFISACIKLAMA3",  "''"},
                            {"STKFISEVRAKNO1",   ":pEvrakNo1"},
                            {"STKFISEVRAKNO2",   ":pEvrakNo2"},
                            {"STKFISEVRAKNO3",   ":pEvrakNo3"},
                            {"STKFISDOVTAR",     ":pDovTar"},
                            {"STKFISPARTIKOD",   "''"},
                            {"STKFISMASMER",     "''"},
                            {"STKFISTOPBTUT",    ":pBrutTop"},
                            {"STKFISTOPISK",     ":pIndTop"},
                            {"STKFISTOPNTUT",    ":pKdvMat"},
                            {"STKFISTOPKDV",     ":pKdvTop"},
                            {"STKFISTOPKTUT",    ":pGenTop"},
                            {"STKFISSEVNO",      "1"},
                            {"STKFISISYKOD",     "'MERKEZ'"},
                            {"STKFISOTVFLAG",    "0"},
                            {"STKFISTOPOTV",     "0"},
                            {"STKFISTOPOTUT",    ":pOTop"},
                            {"STKFISDOVKOD",     "''"},
                            {"STKFISDOVTUR",     "''"},
                            {"STKFISDOVKUR",     "0"},
                            {"STKFISDOVTOP",     "0"},
                            {"STKFISTRNTAR",     "'1900-01-01'"},
                            {"STKFISTRNREFNO",   "0"},
                            {"STKFISTRNTIPI",    "0"},
                            {"STKFISDISTIP",     "0"},
                            {"STKFISDISKOD",     "''"},
                            {"STKFISMUHREFNO",   "0"},
                        });
    return s;
}

// The multi-row statement text for the given row count, from the same cache the posting uses.
QString lineRows(bool fatHar, int rows) {
    return (fatHar ? fatHarInsert() : stkHarInsert()).statement(rows).text();
}

int lineRowsPerStatement(bool fatHar) {
    return (fatHar ? fatHarInsert() : stkHarInsert()).rowsPerStatement();
}

QString nextNumbers() {
    // The readers depend on this column order: stock, account, invoice, journal count, open-shift
    // count. It binds the identity first and the shift number second.
    return QStringLiteral(
        "SELECT (SELECT ISNULL(MAX(STKFISREFNO),0)+1 From STKFIS WITH (UPDLOCK, HOLDLOCK)),(SELECT "
        "ISNULL(MAX(CARFISREFNO),0)+1 From CARFIS WITH (UPDLOCK, HOLDLOCK)),(SELECT ISNULL(MAX(FATFISREFNO),0)+1 "
        "From FATFIS WITH (UPDLOCK, HOLDLOCK)),(SELECT COUNT(*) FROM ZADORUVO_SATIS WHERE KIMLIK=:pKimlik),"
        "(SELECT COUNT(*) FROM ZADORUVO_VARDIYA WHERE VARDIYANO=:pVardiya AND KAPANIS IS NULL)");
}

QString counters() {
    // One statement for all three modules. Stock takes the bound value, which postReceipt passes
    // as its stock number + 1, while account and invoice take MAX + 1 read after this posting's
    // inserts. Worked: a posting with stock voucher 300 and invoice 500 leaves '1' at 301 and '3'
    // at 501.
    return QStringLiteral(
        "UPDATE HARREFNO  SET HARREFDEGER=CASE HARREFMODUL WHEN '1' THEN :pStkRefNo WHEN '2' THEN (SELECT "
        "MAX(CARFISREFNO)+1 FROM CARFIS) ELSE (SELECT MAX(FATFISREFNO)+1 FROM FATFIS) END Where HARREFMODUL "
        "IN ('1','2','3')");
}

QString recordSale() {
    // ZAMAN comes from the database's clock.
    return QStringLiteral("INSERT INTO ZADORUVO_SATIS (KIMLIK,FATREFNO,FATTIPI,YAZARKASA,ZAMAN) VALUES "
                          "(:pKimlik,:pRefNo,:pTip,:pYazarKasa,GETDATE())");
}

// The lines of an invoice (FATHAR of one number) summed per product and warehouse: the
// source of every stock balance statement.
static QString lineSums(const char *extra = "") {
    return QStringLiteral("(SELECT FATHARSTKKOD AS KOD,FATHARDEPOKOD AS DEPO,SUM(FATHARMIKTAR) AS MIKTAR,"
                          "MIN(FATHARSIRANO) AS SIRA%1 FROM FATHAR WHERE FATHARREFNO=:pRefNo GROUP BY "
                          "FATHARSTKKOD,FATHARDEPOKOD)")
        .arg(QLatin1String(extra));
}

QString stockCard() {
    return QStringLiteral("UPDATE STKKART SET STKBAKIYE=STKBAKIYE+:pYon*X.MIKTAR FROM %1 X WHERE "
                          "STKKART.STKKOD=X.KOD")
        .arg(lineSums());
}

QString stockDepot(bool create) {
    // Inserted codes are right-trimmed, while NOT EXISTS compares the untrimmed values.
    if (create) {
        return QStringLiteral("INSERT INTO DEPSTKKART (DEPSTKSTKKOD,DEPSTKDEPOKOD,DEPSTKBAKIYE,DEPSTKCALFLAG) "
                              "SELECT RTRIM(X.KOD),RTRIM(X.DEPO),0+:pYon*X.MIKTAR,1 FROM %1 X WHERE NOT EXISTS "
                              "(SELECT 1 FROM DEPSTKKART D WHERE D.DEPSTKSTKKOD=X.KOD AND D.DEPSTKDEPOKOD=X.DEPO) "
                              "ORDER BY X.SIRA")
            .arg(lineSums());
    }
    return QStringLiteral("UPDATE DEPSTKKART SET DEPSTKBAKIYE=DEPSTKBAKIYE+:pYon*X.MIKTAR FROM %1 X WHERE "
                          "DEPSTKKART.DEPSTKSTKKOD=X.KOD AND DEPSTKKART.DEPSTKDEPOKOD=X.DEPO")
        .arg(lineSums());
}

QString stockMonth(bool out, bool undo, bool create) {
    // Month rows are those with STKRAKTIP 1; col picks the goods-out or goods-in column.
    const QString col = out ? QStringLiteral("STKBORC") : QStringLiteral("STKALACAK");
    // The posting books the month it runs in; the undo the month of each line's date.
    const QString sums =
        undo ? QStringLiteral("(SELECT FATHARSTKKOD AS KOD,FATHARDEPOKOD AS DEPO,YEAR(FATHARTAR) AS YIL,"
                              "MONTH(FATHARTAR) AS AY,SUM(FATHARMIKTAR) AS MIKTAR FROM FATHAR WHERE "
                              "FATHARREFNO=:pRefNo GROUP BY FATHARSTKKOD,FATHARDEPOKOD,YEAR(FATHARTAR),"
                              "MONTH(FATHARTAR))")
             : lineSums(",:pYil AS YIL,:pAy AS AY");
    // The create statement orders by X.SIRA, which only lineSums provides, so it is built only for
    // the posting.
    if (create) {
        return QStringLiteral("INSERT INTO STKMIZDEGER (STKKOD,STKYIL,STKAY,STKRAKTIP,STKDEPO,%1) SELECT "
                              "RTRIM(X.KOD),X.YIL,X.AY,1,RTRIM(X.DEPO),X.MIKTAR FROM %2 X WHERE NOT EXISTS "
                              "(SELECT 1 FROM STKMIZDEGER M WHERE M.STKKOD=X.KOD AND M.STKYIL=X.YIL AND "
                              "M.STKAY=X.AY AND M.STKDEPO=X.DEPO AND M.STKRAKTIP=1) ORDER BY X.SIRA")
            .arg(col, sums);
    }
    return QStringLiteral("UPDATE STKMIZDEGER SET %1=%1+:pYon*X.MIKTAR FROM %2 X WHERE STKMIZDEGER.STKKOD=X.KOD "
                          "AND STKMIZDEGER.STKYIL=X.YIL AND STKMIZDEGER.STKAY=X.AY AND STKMIZDEGER.STKDEPO=X.DEPO "
                          "AND STKMIZDEGER.STKRAKTIP=1")
        .arg(col, sums);
}

QString insertCarFis() {
    // One voucher whose debit and credit are bound by Writer::accountVoucher by position in CARFIS
    // column order.
    static const QString s = insertStatement("CARFIS", zdb::columns::CARFIS,
                        {
                            {"CARFISTAR",            ":pTar"},
                            {"CARFISREFNO",          ":pRefNo"},
                            {"CARFISTIPI",           ":pTip"},
                            {"CARFISKAYONC",         "2"},
                            {"CARFISOZELFIS",        "0"},
                            {"CARFISKAYNAK",         "3"},
                            {"CARFISKARREFNO",       "0"},
                            {"CARFISMUHREFNO",       "0"},
                            {"CARFISCARKOD",         ":pCarKod"},
                            {"CARFISCARUNVAN",       ":pCarUnv"},
                            {"CARFISCARKARSIKOD",    "''"},
                            {"CARFISCARKARSIUNVAN",  "''"},
                            {"CARFISOZKOD1",         "''"},
                            {"CARFISOZKOD2",         "''"},
                            {"CARFISOZKOD3",         "''"},
                            {"CARFISACIKLAMA1",      "''"},
                            {"CARFISACIKLAMA2",      "''"},
                            {"CARFISACIKLAMA3",      "''"},
                            {"CARFISEVRAKNO1",       ":pEvrakNo1"},
                            {"CARFISEVRAKNO2",       ":pEvrakNo2"},
                            {"CARFISEVRAKNO3",       ":pEvrakNo3"},
                            {"CARFISDOVTAR",         ":pDovTar"},
                            {"CARFISBORCTOP",        ":pBorc"},
                            {"CARFISALACAKTOP",      ":pAlacak"},
                            {"CARFISDOVBORCTOP",     "0"},
                            {"CARFISDOVALACAKTOP",   "0"},
                            {"CARFISHAZKOD",         "''"},
                            {"CARFISHAZTAR",         "'1900-01-01'"},
                            {"CARFISHAZNOT",         "''"},
                            {"CARFISKONTKOD",        "''"},
                            {"CARFISKONTTAR",        "'1900-01-01'"},
                            {"CARFISKONTNOT",        "''"},
                            {"CARFISONAYKOD",        "''"},
                            {"CARFISONAYTAR",        "'1900-01-01'"},
                            {"CARFISONAYNOT",        "''"},
                            {"CARFISMASMER",         "''"},
                            {"CARFISTOPREFNO",       "0"},
                            {"CARFISSEVNO",          "1"},
                            {"CARFISISYKOD",         ":pIsyeri"},
                        });
    return s;
}

QString insertCarHar() {
    // One movement row (CARHARSIRANO 1) of type 'FATURA'; its direction, amount, VAT and remaining
    // amount are bound by Writer::accountVoucher.
    static const QString s = insertStatement("CARHAR", zdb::columns::CARHAR,
                        {
                            {"CARHARTAR",            ":pTar"},
                            {"CARHARREFNO",          ":pRefNo"},
                            {"CARHARTIPI",           ":pTip"},
                            {"CARHARKAYONC",         "2"},
                            {"CARHAROZELFIS",        "0"},
                            {"CARHARKAYNAK",         "3"},
                            {"CARHARKARREFNO",       "0"},
                            {"CARHARMUHREFNO",       "0"},
                            {"CARHARCARKOD",         ":pCarKod"},
                            {"CARHARCARUNVAN",       ":pCarUnv"},
                            {"CARHARCARKARSIKOD",    "''"},
                            {"CARHARCARKARSIUNVAN",  "''"},
                            {"CARHARSIRANO",         "1"},
                            {"CARHARISTIPNO",        "1"},
                            {"CARHARISTIPKOD",       "'FATURA'"},
                            {"CARHAREVRAKNO",        ":pEvrakNo1"},
                            {"CARHARACIKLAMA",       ":pAcik"},
                            {"CARHARGCFLAG",         ":pGC"},
                            {"CARHARTUTAR",          ":pTutar"},
                            {"CARHARDOVKOD",         "''"},
                            {"CARHARDOVTUR",         "''"},
                            {"CARHARDOVTUTAR",       "0"},
                            {"CARHARVADETAR",        "'1900-01-01'"},
                            {"CARHARVALORTAR",       "'1900-01-01'"},
                            {"CARHAROZKOD",          "''"},
                            {"CARHARCSKENDI",        "0"},
                            {"CARHARODENDI",         "2"},
                            {"CARHARACIKLAMA1",      "''"},
                            {"CARHARACIKLAMA2",      "''"},
                            {"CARHARACIKLAMA3",      "''"},
                            {"CARHARMUHKOD",         "''"},
                            {"CARHARMASMER",         "''"},
                            {"CARHARIADEFLAG",       "0"},
                            {"CARHARKDVVADESI",      "'1900-01-01'"},
                            {"CARHARKDVTUTAR",       ":pKdvTut"},
                            {"CARHARTOPREFNO",       "0"},
                            {"CARHAREKCHAR1",        "''"},
                            {"CARHAREKCHAR2",        "''"},
                            {"CARHAREKINT1",         "0"},
                            {"CARHAREKINT2",         "0"},
                            {"CARHAREKDATE1",        "'1900-01-01'"},
                            {"CARHAREKDATE2",        "'1900-01-01'"},
                            {"CARHAREKTUT1",         "0"},
                            {"CARHAREKTUT2",         "0"},
                            {"CARHAREKMIK1",         "0"},
                            {"CARHAREKMIK2",         "0"},
                            {"CARHAREKDOVTUT1",      "0"},
                            {"CARHAREKDOVTUT2",      "0"},
                            {"CARHAREKORAN1",        "0"},
                            {"CARHAREKORAN2",        "0"},
                            {"CARHARDOVKOD2",        "''"},
                            {"CARHARDOVTUR2",        "''"},
                            {"CARHARDOVTUTAR2",      "0"},
                            {"CARHARDOVKUR",         "0"},
                            {"CARHARDOVKUR2",        "0"},
                            {"CARHARODENEN",         "0"},
                            {"CARHARKALAN",          ":pKalan"},
                            {"CARHARODEREFNO",       "0"},
                            {"CARHARODESIRANO",      "0"},
                            {"CARHARDISTIP",         "0"},
                            {"CARHARDISKOD",         "''"},
                        });
    return s;
}
} // namespace sql

Posted postReceipt(const Receipt &receipt, const Pending &pending) {
    // Whatever way a line reached the receipt, nothing beyond the sale limits is posted.
    for (const zcore::SaleLine &l : receipt.lines) {
        if (const QString problem = zcore::lineProblem(l); !problem.isEmpty()) {
            throw PostingError(problem, false);
        }
    }
    Numbers n;
    QString headerError;
    try {
        zdb::Transaction tx(zdb::Transaction::Write);
        // The pending posting is undone in this same transaction, so a failure below brings it
        // back.
        undo(pending);
        bool recorded = nextNumbers(receipt.kimlik, receipt.vardiyaNo, n);
        // Read under the write lock with the numbers: a shift closed (Z report) since the
        // till looked it up takes no more sales, so its figures stay those it was closed
        // with (the undo above rolls back with the refusal).
        if (receipt.vardiyaNo != 0 && !n.shiftOpen) {
            throw zday::ShiftError(QStringLiteral("Vardiya %1 kapatılmış; satış kaydedilmedi.\nKasa > Gün Başı "
                                                  "ile yeni vardiya açın.")
                                       .arg(receipt.vardiyaNo));
        }
        // The same receipt posted before under another number (its journal came back
        // from a crash that hid the posting from it): that posting is replaced too, so
        // that the sale is in the books once.
        if (recorded) {
            if (const std::optional<Pending> earlier = postedUnder(receipt.kimlik)) {
                undo(*earlier);
                // The undo can lower the tables' maxima, so the numbers are read again before
                // writing.
                nextNumbers(receipt.kimlik, receipt.vardiyaNo, n);
            }
        }
        Writer w(receipt, n);
        try {
            w.invoiceHeader();
        } catch (const zdb::DbError &e) {
            // Kept so that, after the rollback, a duplicate number on the header can be recognised
            // from the text.
            headerError = e.text();
            throw;
        }
        w.lines();
        w.accountVoucher(false);
        w.stockVoucher();
        // The counters: the next free number of each module.
        static const zdb::Sql kCounters(sql::counters());
        // The stock counter is bound as this voucher + 1; the other two come from the tables.
        db().write(kCounters, {n.stk + 1});
        // An empty identity writes no journal or tenders.
        if (!receipt.kimlik.isEmpty()) {
            recordSale(receipt, n.fat, recorded);
        }
        // Only a return with an origin and an identity records the origin; the identity's old row
        // is deleted first so a reposting keeps one.
        if (receipt.iade == 1 && receipt.asilRefNo > 0 && !receipt.kimlik.isEmpty()) {
            static const zdb::Sql kDrop(QStringLiteral("DELETE FROM ZADORUVO_IADE WHERE KIMLIK=:pKimlik"));
            static const zdb::Sql kOrigin(
                QStringLiteral("INSERT INTO ZADORUVO_IADE (KIMLIK,ASILREFNO) VALUES (:pKimlik,:pAsil)"));
            db().write(kDrop, {receipt.kimlik});
            db().write(kOrigin, {receipt.kimlik, receipt.asilRefNo});
        }
        // Each entry is a copy; one without an invoice number gets the one just posted.
        for (zday::AuditEntry e : receipt.denetim) {
            if (e.refNo == 0) {
                e.refNo = n.fat;
            }
            zday::audit(e);
        }
        tx.commit();
        return {n.fat, n.stk, n.car, receipt.belgeTipi};
    } catch (const zdb::DbError &e) {
        // Any database failure other than the header's becomes a PostingError at once. The
        // header's failure continues below, after the transaction object has gone out of scope.
        if (headerError.isEmpty()) {
            throw PostingError(e.text(), false);
        }
    }
    // The header failed and everything of this command is rolled back. When another
    // writer holds the number, the ERP's invoice counter is moved past it on its own.
    const bool duplicate = isDuplicateFatFis(headerError);
    if (duplicate) {
        try {
            runAlone(kCounterFatBump);
        } catch (const zdb::DbError &) {
            // The posting's own failure is the message the cashier needs.
        }
    }
    // The caller learns from the flag whether the failure was a duplicate invoice number.
    throw PostingError(kHeaderFailed + headerError, duplicate);
}

void undoPostedReceipt(const Pending &posted) {
    // refNo 0 returns without opening a transaction.
    if (posted.refNo == 0) {
        return;
    }
    try {
        zdb::Transaction tx(zdb::Transaction::Write);
        undo(posted);
        tx.commit();
    } catch (const zdb::DbError &e) {
        throw PostingError(e.text(), false);
    }
}

void undoPostedReceiptInTransaction(const Pending &posted) {
    // No transaction of its own: the caller's commit or rollback covers the undo.
    undo(posted);
}

std::optional<PostedSale> findPostedSale(const QString &kimlik) {
    // An empty identity never matches.
    if (kimlik.isEmpty()) {
        return std::nullopt;
    }
    QSqlQuery q = db().exec(QStringLiteral("SELECT TOP 1 S.FATREFNO,S.FATTIPI,S.YAZARKASA FROM ZADORUVO_SATIS S "
                                           "INNER JOIN FATFIS F ON F.FATFISREFNO=S.FATREFNO AND "
                                           "F.FATFISTIPI=S.FATTIPI WHERE S.KIMLIK=:pKimlik"),
                            {{QStringLiteral("pKimlik"), kimlik}});
    if (!q.next()) {
        return std::nullopt;
    }
    const PostedSale p{q.value(0).toLongLong(), q.value(1).toInt(), q.value(2).toInt() != 0};
    q.finish();
    return p;
}

qint64 returnOrigin(qint64 fatRefNo) {
    // 0 when the invoice's identity recorded no origin.
    return db()
        .scalar(QStringLiteral("SELECT TOP 1 I.ASILREFNO FROM ZADORUVO_IADE I INNER JOIN ZADORUVO_SATIS S ON "
                               "S.KIMLIK=I.KIMLIK WHERE S.FATREFNO=:pRefNo"),
                {{QStringLiteral("pRefNo"), fatRefNo}}, 0)
        .toLongLong();
}

QList<zcore::SaleLine> loadReceiptLines(qint64 refNo) {
    QList<zcore::SaleLine> out;
    // Columns are found by name in the record, so FATHAR's column order does not matter here.
    QSqlQuery q =
        db().exec(QStringLiteral(" Select * From FATHAR Where FATHARREFNO=:pRefNo Order By FATHARSIRANO"),
                  {{QStringLiteral("pRefNo"), refNo}});
    const QSqlRecord r = q.record();
    auto col = [&](const char *name) { return r.indexOf(QLatin1String(name)); };
    const int iKod = col("FATHARSTKKOD"), iCins = col("FATHARSTKCINS"), iBrm = col("FATHARSTKBRM"),
              iMiktar = col("FATHARMIKTAR"), iKdv = col("FATHARKDVYUZ"), iIsk = col("FATHARISKYUZ1"),
              iFiyat = col("FATHARFIYAT"), iTutar = col("FATHARTUTAR"), iOzKod = col("FATHAROZKOD"),
              iKdvTutar = col("FATHARKDVTUTAR"), iTopInd = col("FATHARTOPLAMIND");
    while (q.next()) {
        zcore::SaleLine l;
        l.kod = trimmedRight(q.value(iKod));
        l.aciklama = trimmedRight(q.value(iCins));
        l.birim = trimmedRight(q.value(iBrm));
        l.miktar = q.value(iMiktar).toDouble();
        l.kdv = q.value(iKdv).toDouble();
        l.isk = q.value(iIsk).toDouble();
        l.fiyat = q.value(iFiyat).toDouble();
        l.toplam = q.value(iTutar).toDouble();
        l.ozelKod = q.value(iOzKod).toString();
        l.kdvTutar = q.value(iKdvTutar).toDouble();
        // The line's total discount as posted, the campaign share included.
        l.iskTutar = q.value(iTopInd).toDouble();
        out.append(l);
    }
    return out;
}

// The repairs start an empty company at 1, as the postings do, instead of writing
// NULL into the counter.
namespace {
// One counter repair and its audit rows in one transaction.
void repairCounter(const QString &modul, const QString &statement, const QList<zday::AuditEntry> &audit) {
    // The counter is read before and after the statement in the same transaction, and each audit
    // entry gets both as text. Worked: "118" before and "121" after. A failure becomes a
    // non-duplicate PostingError.
    try {
        zdb::Transaction tx(zdb::Transaction::Write);
        static const QString kValue =
            QStringLiteral("SELECT HARREFDEGER FROM HARREFNO WHERE HARREFMODUL=:pModul");
        const QVariantMap m{{QStringLiteral("pModul"), modul}};
        const QString before = db().scalar(kValue, m).toString();
        db().exec(statement);
        const QString after = db().scalar(kValue, m).toString();
        for (zday::AuditEntry e : audit) {
            e.before = before;
            e.after = after;
            zday::audit(e);
        }
        tx.commit();
    } catch (const zdb::DbError &e) {
        throw PostingError(e.text(), false);
    }
}
} // namespace

void setStokFisRefNo(const QList<zday::AuditEntry> &audit) {
    // ISNULL makes an empty STKFIS give 1.
    repairCounter(QStringLiteral("1"),
                  QStringLiteral("UPDATE HARREFNO  SET HARREFDEGER=(SELECT ISNULL(MAX(STKFISREFNO),0)+1 FROM "
                                 "STKFIS) Where HARREFMODUL='1'"),
                  audit);
}
void setCariFisRefNo(const QList<zday::AuditEntry> &audit) {
    repairCounter(QStringLiteral("2"),
                  QStringLiteral("UPDATE HARREFNO  SET HARREFDEGER=(SELECT ISNULL(MAX(CARFISREFNO),0)+1 FROM "
                                 "CARFIS) Where HARREFMODUL='2'"),
                  audit);
}
void setFatFisRefNo(const QList<zday::AuditEntry> &audit) {
    repairCounter(QStringLiteral("3"),
                  QStringLiteral("UPDATE HARREFNO  SET HARREFDEGER=(SELECT ISNULL(MAX(FATFISREFNO),0)+1 FROM "
                                 "FATFIS) Where HARREFMODUL='3'"),
                  audit);
}

std::optional<Customer> findAccountByCode(const QString &kod) {
    return firstCustomer(zdb::customerByCode(kod));
}

std::optional<Customer> findDefaultAccount(const QString &kod) {
    // An exact code wins; otherwise the first customer by the search's code rule, or nothing.
    if (auto exact = findAccountByCode(kod)) {
        return exact;
    }
    // The customer search's code rule, the lowest code first.
    return firstCustomer(zdb::firstCustomerByCode(kod));
}

namespace detail {
qint64 nextInvoiceNo() {
    // Locks until the caller's commit, so it must run inside a write transaction.
    return nextNumber(kNextFat);
}
qint64 nextAccountVoucherNo() {
    return nextNumber(kNextCar);
}
void setInvoiceCounter() {
    // Sets the invoice counter to FATFIS's MAX + 1 in the caller's transaction.
    db().exec(kCounterFat);
}
void writeAccountVoucher(const Receipt &receipt, qint64 fatRefNo, qint64 carRefNo) {
    // Only the invoice and account numbers are set; the stock number stays 0, and accountVoucher
    // sets the account counter itself.
    Numbers n;
    n.fat = fatRefNo;
    n.car = carRefNo;
    Writer(receipt, n).accountVoucher();
}
QVariant text(const QString &s) {
    return zposting::text(s);
}

void restateVatFromLines(qint64 fatRefNo) {
    // A missing invoice changes nothing.
    QSqlQuery h = db().exec(QStringLiteral("SELECT FATFISSTKREFNO,FATFISCARREFNO,FATFISGENTOPLAM FROM FATFIS WHERE "
                                           "FATFISREFNO=:pRef "),
                            {{QStringLiteral("pRef"), fatRefNo}});
    if (!h.next()) {
        return;
    }
    const qint64 stk = h.value(0).toLongLong();
    const qint64 car = h.value(1).toLongLong();
    const double genel = roundMoney(h.value(2).toDouble());
    h.finish();
    const double kdv =
        roundMoney(db().scalar(QStringLiteral("SELECT ISNULL(SUM(FATHARKDVTUTAR),0) FROM FATHAR WHERE "
                                              "FATHARREFNO=:pRef "),
                               {{QStringLiteral("pRef"), fatRefNo}})
                       .toDouble());
    // Worked: a total of 118.00 with lines' VAT of 17.99 gives a base of 100.01, written to goods,
    // gross, VAT base and subtotal.
    const double matrah = roundMoney(genel - kdv);
    db().exec(QStringLiteral("UPDATE FATFIS SET FATFISMALTOP=:pMat,FATFISBRUTTOPLAM=:pMat2,FATFISKDVMATRAHI=:pMat3,"
                             "FATFISARATOPLAM=:pMat4,FATFISKDVTUTARI=:pKdv WHERE FATFISREFNO=:pRef "),
              {{QStringLiteral("pRef"), fatRefNo},
               {QStringLiteral("pMat"), matrah},
               {QStringLiteral("pMat2"), matrah},
               {QStringLiteral("pMat3"), matrah},
               {QStringLiteral("pMat4"), matrah},
               {QStringLiteral("pKdv"), kdv}});
    // The stock voucher takes its own lines' VAT against the invoice total; voucher 0 is skipped
    // so no row of number 0 is touched.
    if (stk != 0) {
        const double stkKdv =
            roundMoney(db().scalar(QStringLiteral("SELECT ISNULL(SUM(STKHARKDVTUTAR),0) FROM STKHAR WHERE "
                                                  "STKHARREFNO=:pRef "),
                                   {{QStringLiteral("pRef"), stk}})
                           .toDouble());
        db().exec(QStringLiteral("UPDATE STKFIS SET STKFISTOPBTUT=:pMat,STKFISTOPNTUT=:pMat2,STKFISTOPKDV=:pKdv WHERE "
                                 "STKFISREFNO=:pRef "),
                  {{QStringLiteral("pRef"), stk},
                   {QStringLiteral("pMat"), roundMoney(genel - stkKdv)},
                   {QStringLiteral("pMat2"), roundMoney(genel - stkKdv)},
                   {QStringLiteral("pKdv"), stkKdv}});
    }
    // The account movement gets the invoice's VAT; number 0 is skipped likewise.
    if (car != 0) {
        db().exec(QStringLiteral("UPDATE CARHAR SET CARHARKDVTUTAR=:pKdv WHERE CARHARREFNO=:pRef "),
                  {{QStringLiteral("pRef"), car}, {QStringLiteral("pKdv"), kdv}});
    }
}
} // namespace detail

} // namespace zposting
