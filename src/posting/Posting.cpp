#include "Posting.h"
#include "Customers.h"
#include "ErpColumns.h"
#include "PostingDetail.h"
#include "Numbers.h"
#include "SaleLimits.h"

#include <QSqlRecord>
#include <algorithm>
#include <initializer_list>
#include <vector>

namespace zposting {
namespace {

zdb::Database &db() {
    return zdb::Database::instance();
}

using zcore::roundMoney;

// The account movement's side: CARHARGCFLAG 1 debit (a sale), 2 credit (a return).
int accountSide(int gc) {
    return gc == 1 ? 2 : 1;
}

// The ERP's text columns are NOT NULL: an unset text goes in as empty text.
QVariant text(const QString &s) {
    return s.isNull() ? QVariant(QStringLiteral("")) : QVariant(s);
}

// One value of an INSERT, given by the column it goes into: a bound ":pName" or an SQL
// constant.
struct ColumnValue {
    const char *column;
    const char *value;
};
using ColumnValues = std::vector<ColumnValue>;

// "INSERT INTO T ([A],[B],...) VALUES (v1,v2,...);" in the table's column order. Every
// column of the table is given exactly once; a missing, repeated or unknown column is a
// programming fault and stops the program at the first use of the statement.
QString insertStatement(const char *table, std::span<const char *const> columns, const ColumnValues &values) {
    QString v;
    for (const char *column : columns) {
        const auto isColumn = [column](const ColumnValue &x) { return qstrcmp(x.column, column) == 0; };
        const auto found = std::find_if(values.begin(), values.end(), isColumn);
        if (found == values.end() || std::count_if(values.begin(), values.end(), isColumn) != 1) {
            qFatal("%s: value of column %s missing or repeated", table, column);
        }
        if (!v.isEmpty()) {
            v += QLatin1Char(',');
        }
        v += QLatin1String(found->value);
    }
    if (values.size() != columns.size()) {
        qFatal("%s: a value names a column the table does not have", table);
    }
    return QStringLiteral("INSERT INTO %1 (%2) VALUES (%3);")
        .arg(QLatin1String(table), zdb::columns::bracketList(columns), v);
}

// The values with some columns given other values.
ColumnValues withValues(ColumnValues values, std::initializer_list<ColumnValue> changes) {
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

// Reads of the highest number. UPDLOCK, HOLDLOCK keep the range up to the end of the
// key locked until commit on SQL Server, so a second till waits instead of reading the
// same maximum; SQLite's write lock (BEGIN IMMEDIATE) does the same there. An empty
// table starts at 1: 0 means "nothing pending" to the checkout.
const QString kNextStk =
    QStringLiteral("SELECT ISNULL(MAX(STKFISREFNO),0)+1 AS HARREFDEGER From STKFIS WITH (UPDLOCK, HOLDLOCK)");
const QString kNextCar =
    QStringLiteral("SELECT ISNULL(MAX(CARFISREFNO),0)+1 AS HARREFDEGER From CARFIS WITH (UPDLOCK, HOLDLOCK)");
const QString kNextFat =
    QStringLiteral("SELECT ISNULL(MAX(FATFISREFNO),0)+1 HARREFDEGER From FATFIS WITH (UPDLOCK, HOLDLOCK) ");

const QString kCounterFat = QStringLiteral(
    "UPDATE HARREFNO  SET HARREFDEGER=(SELECT MAX(FATFISREFNO)+1 FROM FATFIS) Where HARREFMODUL='3'");
const QString kCounterCar = QStringLiteral(
    "UPDATE HARREFNO  SET HARREFDEGER=(SELECT MAX(CARFISREFNO)+1 FROM CARFIS) Where HARREFMODUL='2'");
const QString kCounterStk = QStringLiteral("UPDATE HARREFNO  SET HARREFDEGER=:pREFNO Where HARREFMODUL='1'");
const QString kCounterFatBump =
    QStringLiteral("UPDATE HARREFNO  SET HARREFDEGER=HARREFDEGER+1 Where HARREFMODUL='3'");

const QString kHeaderFailed = QStringLiteral("Hata oluştu Kayıt Yapılamadı. \rHata:");

qint64 nextNumber(const QString &sql) {
    return db().scalar(sql).toLongLong();
}

// SQL Server names the table of a duplicate key ("Cannot insert duplicate key row in
// object 'dbo.FATFIS' ..." or a PRIMARY KEY violation), SQLite says "UNIQUE constraint
// failed: FATFIS.FATFISREFNO". ODBC drivers put their own prefixes in front, so the
// table is looked for anywhere in the text, not at a fixed position.
bool isDuplicateFatFis(const QString &error) {
    const bool duplicate = error.contains(QLatin1String("duplicate key"), Qt::CaseInsensitive) ||
                           error.contains(QLatin1String("UNIQUE constraint failed"), Qt::CaseInsensitive) ||
                           error.contains(QLatin1String("PRIMARY KEY constraint"), Qt::CaseInsensitive);
    return duplicate && error.contains(QLatin1String("FATFIS"), Qt::CaseInsensitive);
}

struct Numbers {
    qint64 fat = 0, stk = 0, car = 0;
};

class Writer {
public:
    Writer(const Receipt &r, const Numbers &n) : m_r(r), m_n(n) {
        const QDateTime when = r.zaman.isValid() ? r.zaman : QDateTime::currentDateTime();
        m_tar = when.date();
        m_saat = when.time().toString(QStringLiteral("HH:mm"));
        // The ERP keeps 50 characters of the note (FATFISOZKOD1, STKFISOZKOD1).
        m_not = r.aciklama.left(50);
    }

    void invoiceHeader() {
        const Customer &c = m_r.customer;
        const zcore::Totals &t = m_r.totals;
        db().exec(sql::insertFatFis(), {
                                           {QStringLiteral("pTar"), m_tar},
                                           {QStringLiteral("pRefNo"), m_n.fat},
                                           {QStringLiteral("pTip"), m_r.belgeTipi},
                                           {QStringLiteral("pGC"), m_r.gc},
                                           {QStringLiteral("pStkRefNo"), m_n.stk},
                                           {QStringLiteral("pCarRefNo"), m_n.car},
                                           {QStringLiteral("pIade"), m_r.iade},
                                           {QStringLiteral("pDepo"), text(m_r.depo)},
                                           {QStringLiteral("pSatKod"), text(m_r.kasiyer)},
                                           {QStringLiteral("pCarKod"), text(c.kod)},
                                           {QStringLiteral("pCarUnv"), text(c.unvan)},
                                           {QStringLiteral("pAdr1"), text(c.adres1)},
                                           {QStringLiteral("pAdr2"), text(c.adres2)},
                                           {QStringLiteral("pAdr3"), text(c.adres3)},
                                           {QStringLiteral("pPostaKod"), QStringLiteral("")},
                                           {QStringLiteral("pUlke"), QStringLiteral("TÜRKİYE")},
                                           {QStringLiteral("pSehir"), text(c.sehir)},
                                           {QStringLiteral("pIlce"), QStringLiteral("")},
                                           {QStringLiteral("pVD"), text(c.vdairesi)},
                                           {QStringLiteral("pVN"), text(c.vno)},
                                           {QStringLiteral("pSaat"), m_saat},
                                           {QStringLiteral("pEvrakNo1"), evrakNo(m_n.fat)},
                                           {QStringLiteral("pEvrakNo2"), QStringLiteral("")},
                                           {QStringLiteral("pEvrakNo3"), QStringLiteral("")},
                                           {QStringLiteral("pFisOzKod1"), text(m_not)},
                                           {QStringLiteral("pFisOzKod2"), text(m_r.posHesap.left(10))},
                                           {QStringLiteral("pHazKod"), QStringLiteral("")},
                                           {QStringLiteral("pHazTar"), 0},
                                           {QStringLiteral("pHazNot"), QStringLiteral("")},
                                           {QStringLiteral("pKontKod"), QStringLiteral("")},
                                           {QStringLiteral("pKontTar"), 0},
                                           {QStringLiteral("pKontNot"), QStringLiteral("")},
                                           {QStringLiteral("pOnayKod"), QStringLiteral("")},
                                           {QStringLiteral("pOnayTar"), 0},
                                           {QStringLiteral("pOnayNot"), QStringLiteral("")},
                                           {QStringLiteral("pMalTop"), roundMoney(t.netToplam)},
                                           {QStringLiteral("pIndTop"), indirim(t)},
                                           {QStringLiteral("pBrutTop"), roundMoney(t.netToplam)},
                                           {QStringLiteral("pKdvMat"), roundMoney(t.netToplam)},
                                           {QStringLiteral("pKdvTop"), roundMoney(t.kdvToplam)},
                                           {QStringLiteral("pAraTop"), roundMoney(t.netToplam)},
                                           {QStringLiteral("pFatTut"), roundMoney(t.genelToplam)},
                                           {QStringLiteral("pDovTar"), m_tar},
                                           {QStringLiteral("pFatOTut"), roundMoney(t.genelToplam)},
                                           {QStringLiteral("pKimNo"), text(c.vno)},
                                       });
    }

    // The discount of the whole receipt: the lines' own and the campaign's, which the
    // lines carry in their discount amounts.
    static double indirim(const zcore::Totals &t) { return roundMoney(t.iskontoToplam + t.kampanya); }

    // Values shared by the invoice line and the stock movement of sale line i: G the
    // amount, D the discount (the line's own and its share of the campaign), V the VAT
    // of what the line is paid and B its VAT base, each to the kuruş; B + V is what the
    // line is paid, so the lines add up to the header.
    QVariantMap lineValues(int i) const {
        const zcore::SaleLine &l = m_r.lines.at(i);
        const double q = l.miktar;
        const double p = l.fiyat;
        const double g = roundMoney(q * p);
        const double v = roundMoney(l.kdvTutar);
        const double d = roundMoney(l.iskTutar + l.kampanyaTutar);
        const double b = roundMoney(l.matrah);
        return {
            {QStringLiteral("pTar"), m_tar},
            {QStringLiteral("pTip"), m_r.belgeTipi},
            {QStringLiteral("pGC"), m_r.gc},
            {QStringLiteral("pCarKod"), text(m_r.customer.kod)},
            {QStringLiteral("pHarSira"), i + 1},
            {QStringLiteral("pStkKod"), text(l.kod)},
            {QStringLiteral("pStkCins"), text(l.aciklama)},
            {QStringLiteral("pStkBirim"), text(l.birim)},
            {QStringLiteral("pDepo"), text(m_r.depo)},
            {QStringLiteral("pBarkod"), QStringLiteral("")},
            {QStringLiteral("pMiktar"), q},
            {QStringLiteral("pFiyat"), p},
            {QStringLiteral("pTutar"), g},
            {QStringLiteral("pKdv"), l.kdv},
            {QStringLiteral("pInd1"), l.isk},
            {QStringLiteral("pInd2"), 0},
            {QStringLiteral("pInd3"), 0},
            {QStringLiteral("pInd4"), 0},
            {QStringLiteral("pInd5"), 0},
            {QStringLiteral("pIndTut2"), 0},
            {QStringLiteral("pIndTut3"), 0},
            {QStringLiteral("pIndTut4"), 0},
            {QStringLiteral("pIndTut5"), 0},
            {QStringLiteral("pTopInd"), d},
            {QStringLiteral("pKdvMatrah"), b},
            {QStringLiteral("pKdvTut"), v},
            {QStringLiteral("pTopTutar"), g},
            {QStringLiteral("pNetTutar"), g},
            {QStringLiteral("pNetFiyat"), p},
            {QStringLiteral("pMaliyet"), roundMoney(p - d)},
            {QStringLiteral("pOtvMatrah"), g},
            {QStringLiteral("pOtvOran"), 0},
            {QStringLiteral("pOtvTut"), 0},
        };
    }

    void invoiceLine(int i) {
        QVariantMap v = lineValues(i);
        v.insert(QStringLiteral("pRefNo"), m_n.fat);
        v.insert(QStringLiteral("pIade"), m_r.iade);
        v.insert(QStringLiteral("pOzAcik"), text(m_r.posHesap));
        // The line's discount amount, which the fiscal device reads from here.
        v.insert(QStringLiteral("pIndTut1"), v.value(QStringLiteral("pTopInd")));
        db().exec(sql::insertFatHar(), v);
    }

    void stockLine(int i) {
        QVariantMap v = lineValues(i);
        v.insert(QStringLiteral("pRefNo"), m_n.stk);
        v.insert(QStringLiteral("pIndTut1"), v.value(QStringLiteral("pTopInd")));
        db().exec(sql::insertStkHar(), v);

        const zcore::SaleLine &l = m_r.lines.at(i);
        const QVariantMap key = {{QStringLiteral("pKod"), text(l.kod)},
                                 {QStringLiteral("pDepo"), text(m_r.depo)}};
        if (!db().exec(QStringLiteral(
                           "SELECT * FROM STKMIZDEGER WHERE STKKOD=:pKod AND STKYIL=YEAR(GETDATE()) AND "
                           "STKAY=MONTH(GETDATE()) AND STKDEPO=:pDepo AND STKRAKTIP=1"),
                       key)
                 .next()) {
            db().exec(QStringLiteral("INSERT INTO STKMIZDEGER (STKKOD,STKYIL,STKAY,STKRAKTIP,STKDEPO) VALUES "
                                     "(RTRIM(:pKod),YEAR(GETDATE()),MONTH(GETDATE()),1,RTRIM(:pDepo))"),
                      key);
        }
        if (!db().exec(QStringLiteral(
                           "SELECT * FROM DEPSTKKART WHERE DEPSTKSTKKOD=:pKod AND  DEPSTKDEPOKOD=:pDepo "),
                       key)
                 .next()) {
            QVariantMap ins = key;
            ins.insert(QStringLiteral("pMiktar"), 0);
            db().exec(QStringLiteral(
                          "INSERT INTO DEPSTKKART (DEPSTKSTKKOD,DEPSTKDEPOKOD,DEPSTKBAKIYE,DEPSTKCALFLAG) "
                          "VALUES (RTRIM(:pKod),RTRIM(:pDepo),:pMiktar,1)"),
                      ins);
        }
        QVariantMap m = key;
        m.insert(QStringLiteral("pMiktar"), l.miktar);
        if (m_r.gc == 2) {
            db().exec(QStringLiteral("UPDATE STKKART SET STKBAKIYE=STKBAKIYE-:pMiktar WHERE STKKOD=:pKod "),
                      {{QStringLiteral("pMiktar"), l.miktar}, {QStringLiteral("pKod"), text(l.kod)}});
            db().exec(
                QStringLiteral("UPDATE STKMIZDEGER SET STKBORC=STKBORC+:pMiktar     WHERE STKKOD=:pKod AND "
                               "STKYIL=YEAR(GETDATE()) AND STKAY=MONTH(GETDATE()) AND STKDEPO=:pDepo AND "
                               "STKRAKTIP=1 "),
                m);
            db().exec(QStringLiteral("UPDATE DEPSTKKART SET DEPSTKBAKIYE=DEPSTKBAKIYE-:pMiktar WHERE "
                                     "DEPSTKSTKKOD=:pKod AND DEPSTKDEPOKOD=:pDepo "),
                      m);
        } else {
            db().exec(QStringLiteral("UPDATE STKKART SET STKBAKIYE=STKBAKIYE+:pMiktar WHERE STKKOD=:pKod "),
                      {{QStringLiteral("pMiktar"), l.miktar}, {QStringLiteral("pKod"), text(l.kod)}});
            db().exec(
                QStringLiteral("UPDATE STKMIZDEGER SET STKALACAK=STKALACAK+:pMiktar WHERE STKKOD=:pKod AND "
                               "STKYIL=YEAR(GETDATE()) AND STKAY=MONTH(GETDATE()) AND STKDEPO=:pDepo AND "
                               "STKRAKTIP=1 "),
                m);
            db().exec(QStringLiteral("UPDATE DEPSTKKART SET DEPSTKBAKIYE=DEPSTKBAKIYE+:pMiktar WHERE "
                                     "DEPSTKSTKKOD=:pKod AND DEPSTKDEPOKOD=:pDepo "),
                      m);
        }
    }

    void accountVoucher() {
        const zcore::Totals &t = m_r.totals;
        const Customer &c = m_r.customer;
        const QVariant zero(0);
        db().exec(sql::insertCarFis(),
                  {
                      {QStringLiteral("pTar"), m_tar},
                      {QStringLiteral("pRefNo"), m_n.car},
                      {QStringLiteral("pTip"), m_r.cariFisTipi},
                      {QStringLiteral("pCarKod"), text(c.kod)},
                      {QStringLiteral("pCarUnv"), text(c.unvan)},
                      {QStringLiteral("pEvrakNo1"), QStringLiteral("")},
                      {QStringLiteral("pEvrakNo2"), QStringLiteral("")},
                      {QStringLiteral("pEvrakNo3"), QStringLiteral("")},
                      {QStringLiteral("pDovTar"), m_tar},
                      {QStringLiteral("pBorc"), m_r.gc == 2 ? QVariant(roundMoney(t.genelToplam)) : zero},
                      {QStringLiteral("pAlacak"), m_r.gc == 1 ? QVariant(roundMoney(t.genelToplam)) : zero},
                      {QStringLiteral("pIsyeri"), QStringLiteral("MERKEZ")},
                  });
        db().exec(sql::insertCarHar(), {
                                           {QStringLiteral("pTar"), m_tar},
                                           {QStringLiteral("pRefNo"), m_n.car},
                                           {QStringLiteral("pTip"), m_r.cariFisTipi},
                                           {QStringLiteral("pCarKod"), text(c.kod)},
                                           {QStringLiteral("pCarUnv"), text(c.unvan)},
                                           {QStringLiteral("pEvrakNo1"), QString::number(m_n.fat)},
                                           {QStringLiteral("pAcik"), cariHareketAciklama(m_n.fat)},
                                           {QStringLiteral("pGC"), accountSide(m_r.gc)},
                                           {QStringLiteral("pTutar"), roundMoney(t.genelToplam)},
                                           {QStringLiteral("pKdvTut"), roundMoney(t.kdvToplam)},
                                           {QStringLiteral("pKalan"), 0},
                                       });
        db().exec(kCounterCar);
        // Relative, so that what another till or the ERP booked on the account since the
        // customer was looked up stays. A sale is debt; a return is credit: it raises the
        // credit total and lowers the balance. The undo takes it off the same columns.
        const double tutar = roundMoney(t.genelToplam);
        if (m_r.gc == 1) {
            db().exec(QStringLiteral("UPDATE CARKART SET CARALACAKTOP=CARALACAKTOP+:pATop,"
                                     "CARBAKIYE=CARBAKIYE-:pBak WHERE CARKOD=:pKod "),
                      {{QStringLiteral("pATop"), tutar},
                       {QStringLiteral("pBak"), tutar},
                       {QStringLiteral("pKod"), text(c.kod)}});
        } else {
            db().exec(QStringLiteral("UPDATE CARKART SET CARBORCTOP=CARBORCTOP+:pBTop,"
                                     "CARBAKIYE=CARBAKIYE+:pBak WHERE CARKOD=:pKod "),
                      {{QStringLiteral("pBTop"), tutar},
                       {QStringLiteral("pBak"), tutar},
                       {QStringLiteral("pKod"), text(c.kod)}});
        }
    }

    void stockVoucher() {
        const zcore::Totals &t = m_r.totals;
        db().exec(sql::insertStkFis(), {
                                           {QStringLiteral("pTar"), m_tar},
                                           {QStringLiteral("pRefNo"), m_n.stk},
                                           {QStringLiteral("pTip"), m_r.stokFisTipi},
                                           {QStringLiteral("pGC"), m_r.gc},
                                           {QStringLiteral("pIade"), m_r.iade},
                                           {QStringLiteral("pCarKod"), text(m_r.customer.kod)},
                                           {QStringLiteral("pDepo"), text(m_r.depo)},
                                           {QStringLiteral("pFisOzKod1"), text(m_not)},
                                           {QStringLiteral("pEvrakNo1"), evrakNo(m_n.fat)},
                                           {QStringLiteral("pEvrakNo2"), QStringLiteral("")},
                                           {QStringLiteral("pEvrakNo3"), QStringLiteral("")},
                                           {QStringLiteral("pDovTar"), m_tar},
                                           // The sums of the movements' values.
                                           {QStringLiteral("pBrutTop"), roundMoney(t.netToplam)},
                                           {QStringLiteral("pIndTop"), indirim(t)},
                                           {QStringLiteral("pKdvMat"), roundMoney(t.netToplam)},
                                           {QStringLiteral("pKdvTop"), roundMoney(t.kdvToplam)},
                                           {QStringLiteral("pGenTop"), roundMoney(t.genelToplam)},
                                           {QStringLiteral("pOTop"), roundMoney(t.genelToplam)},
                                       });
        db().exec(kCounterStk, {{QStringLiteral("pREFNO"), m_n.stk + 1}});
    }

private:
    const Receipt &m_r;
    Numbers m_n;
    QDate m_tar;
    QString m_saat;
    QString m_not;
};

struct UndoLine {
    QVariant miktar, kod, depo, tar;
};

// The undo's work inside the caller's transaction.
void undo(const Pending &p) {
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
        fatRef = h.value(0);
        gc = h.value(1);
        carKod = h.value(2);
        stkRef = h.value(3);
        carRef = h.value(4);
        kasRef = h.value(6);
        genTop = h.value(8);
    }
    QList<UndoLine> lines;
    {
        QSqlQuery q = db().exec(QStringLiteral("SELECT * FROM FATHAR WHERE FATHARREFNO=:pRefno "),
                                {{QStringLiteral("pRefno"), p.refNo}});
        const QSqlRecord r = q.record();
        const int iMiktar = r.indexOf(QStringLiteral("FATHARMIKTAR"));
        const int iKod = r.indexOf(QStringLiteral("FATHARSTKKOD"));
        const int iDepo = r.indexOf(QStringLiteral("FATHARDEPOKOD"));
        const int iTar = r.indexOf(QStringLiteral("FATHARTAR"));
        while (q.next()) {
            lines.append({q.value(iMiktar), q.value(iKod), q.value(iDepo), q.value(iTar)});
        }
    }
    const bool sale = gc.toInt() == 2;
    for (const UndoLine &l : lines) {
        const QVariantMap m = {{QStringLiteral("pMiktar"), l.miktar},
                               {QStringLiteral("pKod"), l.kod},
                               {QStringLiteral("pDepo"), l.depo},
                               {QStringLiteral("pTar"), l.tar}};
        const QVariantMap product = {{QStringLiteral("pMiktar"), l.miktar}, {QStringLiteral("pKod"), l.kod}};
        const QVariantMap depot = {{QStringLiteral("pMiktar"), l.miktar},
                                   {QStringLiteral("pKod"), l.kod},
                                   {QStringLiteral("pDepo"), l.depo}};
        if (sale) {
            db().exec(QStringLiteral("UPDATE STKKART SET STKBAKIYE=STKBAKIYE+:pMiktar WHERE STKKOD=:pKod "),
                      product);
            db().exec(QStringLiteral(
                          "UPDATE STKMIZDEGER SET STKBORC=STKBORC-:pMiktar     WHERE STKKOD=:pKod AND "
                          "STKYIL=YEAR(:pTar) AND STKAY=MONTH(:pTar) AND STKDEPO=:pDepo AND STKRAKTIP=1 "),
                      m);
            // The posting lowered the warehouse balance too; give it back with the same
            // quantity, or a corrected receipt lowers it twice.
            db().exec(QStringLiteral("UPDATE DEPSTKKART SET DEPSTKBAKIYE=DEPSTKBAKIYE+:pMiktar WHERE "
                                     "DEPSTKSTKKOD=:pKod AND DEPSTKDEPOKOD=:pDepo "),
                      depot);
        } else {
            db().exec(QStringLiteral("UPDATE STKKART SET STKBAKIYE=STKBAKIYE-:pMiktar WHERE STKKOD=:pKod "),
                      product);
            db().exec(QStringLiteral(
                          "UPDATE STKMIZDEGER SET STKALACAK=STKALACAK-:pMiktar WHERE STKKOD=:pKod AND "
                          "STKYIL=YEAR(:pTar) AND STKAY=MONTH(:pTar) AND STKDEPO=:pDepo AND STKRAKTIP=1 "),
                      m);
            db().exec(QStringLiteral("UPDATE DEPSTKKART SET DEPSTKBAKIYE=DEPSTKBAKIYE-:pMiktar WHERE "
                                     "DEPSTKSTKKOD=:pKod AND DEPSTKDEPOKOD=:pDepo "),
                      depot);
        }
    }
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
void recordSale(const Receipt &r, qint64 fatRefNo) {
    const QVariantMap k{{QStringLiteral("pKimlik"), r.kimlik}};
    db().exec(QStringLiteral("DELETE FROM ZADORUVO_SATIS WHERE KIMLIK=:pKimlik"), k);
    db().exec(QStringLiteral("INSERT INTO ZADORUVO_SATIS (KIMLIK,FATREFNO,FATTIPI,YAZARKASA,ZAMAN) VALUES "
                             "(:pKimlik,:pRefNo,:pTip,:pYazarKasa,GETDATE())"),
              {{QStringLiteral("pKimlik"), r.kimlik},
               {QStringLiteral("pRefNo"), fatRefNo},
               {QStringLiteral("pTip"), r.belgeTipi},
               {QStringLiteral("pYazarKasa"), r.yazarKasa ? 1 : 0}});
    db().exec(QStringLiteral("DELETE FROM ZADORUVO_ODEME WHERE KIMLIK=:pKimlik"), k);
    for (qsizetype i = 0; i < r.odemeler.size(); ++i) {
        const Receipt::Payment &p = r.odemeler.at(i);
        db().exec(QStringLiteral("INSERT INTO ZADORUVO_ODEME (KIMLIK,SIRA,VARDIYANO,KASIYER,TUR,POSHESAP,TUTAR,IADE) "
                                 "VALUES (:pKimlik,:pSira,:pVardiya,:pKasiyer,:pTur,:pPos,:pTutar,:pIade)"),
                  {{QStringLiteral("pKimlik"), r.kimlik},
                   {QStringLiteral("pSira"), i + 1},
                   {QStringLiteral("pVardiya"), r.vardiyaNo},
                   {QStringLiteral("pKasiyer"), text(r.kasiyer)},
                   {QStringLiteral("pTur"), p.tur},
                   {QStringLiteral("pPos"), text(p.posHesap)},
                   {QStringLiteral("pTutar"), p.tutar},
                   {QStringLiteral("pIade"), r.iade ? 1 : 0}});
    }
}

// The invoice a receipt identity was posted as, while that invoice is in the ERP.
std::optional<Pending> postedUnder(const QString &kimlik) {
    const std::optional<PostedSale> s = findPostedSale(kimlik);
    if (!s) {
        return std::nullopt;
    }
    return Pending{s->fatRefNo, s->tipi};
}

// Runs one statement alone in a write transaction (the counter repairs).
void runAlone(const QString &statement) {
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
    while (n > 0 && s.at(n - 1).isSpace()) {
        --n;
    }
    s.truncate(n);
    return s;
}

} // namespace

Receipt Receipt::sale(int belgeTipi) {
    Receipt r;
    r.belgeTipi = belgeTipi;
    return r;
}

Receipt Receipt::salesReturn(int iadeTipi) {
    Receipt r;
    r.belgeTipi = iadeTipi;
    r.iade = 1;
    r.gc = 1;
    r.stokFisTipi = 10;
    return r;
}

QString evrakNo(qint64 fatRefNo) {
    return QStringLiteral("PER-") + QString::number(fatRefNo);
}

QString cariHareketAciklama(qint64 fatRefNo) {
    return QString::number(fatRefNo) + QStringLiteral(" REF.NO LU FATURA SAT.FAT İLE");
}

namespace sql {
// The invoice header's values, as the checkout writes them.
static const ColumnValues &fatFisValues() {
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
    static const QString s = insertStatement("FATFIS", zdb::columns::FATFIS, fatFisValues());
    return s;
}

QString insertFatFisFromRetailLines() {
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

QString insertFatHar() {
    static const QString s = insertStatement("FATHAR", zdb::columns::FATHAR,
                        {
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
                        });
    return s;
}

QString insertStkHar() {
    static const QString s = insertStatement("STKHAR", zdb::columns::STKHAR,
                        {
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
                        });
    return s;
}

QString insertStkFis() {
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

QString insertCarFis() {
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
        undo(pending);
        // The same receipt posted before under another number (its journal came back
        // from a crash that hid the posting from it): that posting is replaced too, so
        // that the sale is in the books once.
        if (const std::optional<Pending> earlier = postedUnder(receipt.kimlik)) {
            undo(*earlier);
        }
        n.stk = nextNumber(kNextStk);
        n.car = nextNumber(kNextCar);
        n.fat = nextNumber(kNextFat);
        Writer w(receipt, n);
        try {
            w.invoiceHeader();
        } catch (const zdb::DbError &e) {
            headerError = e.text();
            throw;
        }
        for (int i = 0; i < receipt.lines.size(); ++i) {
            w.invoiceLine(i);
            w.stockLine(i);
        }
        db().exec(kCounterFat);
        w.accountVoucher();
        w.stockVoucher();
        if (!receipt.kimlik.isEmpty()) {
            recordSale(receipt, n.fat);
        }
        tx.commit();
        return {n.fat, n.stk, n.car, receipt.belgeTipi};
    } catch (const zdb::DbError &e) {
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
    throw PostingError(kHeaderFailed + headerError, duplicate);
}

void undoPostedReceipt(const Pending &posted) {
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
    undo(posted);
}

std::optional<PostedSale> findPostedSale(const QString &kimlik) {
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

QList<zcore::SaleLine> loadReceiptLines(qint64 refNo) {
    QList<zcore::SaleLine> out;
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
        l.iskTutar = q.value(iTopInd).toDouble();
        out.append(l);
    }
    return out;
}

// The repairs start an empty company at 1, as the postings do, instead of writing
// NULL into the counter.
void setStokFisRefNo() {
    runAlone(QStringLiteral("UPDATE HARREFNO  SET HARREFDEGER=(SELECT ISNULL(MAX(STKFISREFNO),0)+1 FROM "
                            "STKFIS) Where HARREFMODUL='1'"));
}
void setCariFisRefNo() {
    runAlone(QStringLiteral("UPDATE HARREFNO  SET HARREFDEGER=(SELECT ISNULL(MAX(CARFISREFNO),0)+1 FROM "
                            "CARFIS) Where HARREFMODUL='2'"));
}
void setFatFisRefNo() {
    runAlone(QStringLiteral("UPDATE HARREFNO  SET HARREFDEGER=(SELECT ISNULL(MAX(FATFISREFNO),0)+1 FROM "
                            "FATFIS) Where HARREFMODUL='3'"));
}

std::optional<Customer> findAccountByCode(const QString &kod) {
    return firstCustomer(zdb::customerByCode(kod));
}

std::optional<Customer> findDefaultAccount(const QString &kod) {
    if (auto exact = findAccountByCode(kod)) {
        return exact;
    }
    // The customer search's code rule, the lowest code first.
    return firstCustomer(zdb::firstCustomerByCode(kod));
}

namespace detail {
qint64 nextInvoiceNo() {
    return nextNumber(kNextFat);
}
qint64 nextAccountVoucherNo() {
    return nextNumber(kNextCar);
}
void setInvoiceCounter() {
    db().exec(kCounterFat);
}
void writeAccountVoucher(const Receipt &receipt, qint64 fatRefNo, qint64 carRefNo) {
    Numbers n;
    n.fat = fatRefNo;
    n.car = carRefNo;
    Writer(receipt, n).accountVoucher();
}
QVariant text(const QString &s) {
    return zposting::text(s);
}

void restateVatFromLines(qint64 fatRefNo) {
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
    const double matrah = roundMoney(genel - kdv);
    db().exec(QStringLiteral("UPDATE FATFIS SET FATFISMALTOP=:pMat,FATFISBRUTTOPLAM=:pMat2,FATFISKDVMATRAHI=:pMat3,"
                             "FATFISARATOPLAM=:pMat4,FATFISKDVTUTARI=:pKdv WHERE FATFISREFNO=:pRef "),
              {{QStringLiteral("pRef"), fatRefNo},
               {QStringLiteral("pMat"), matrah},
               {QStringLiteral("pMat2"), matrah},
               {QStringLiteral("pMat3"), matrah},
               {QStringLiteral("pMat4"), matrah},
               {QStringLiteral("pKdv"), kdv}});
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
    if (car != 0) {
        db().exec(QStringLiteral("UPDATE CARHAR SET CARHARKDVTUTAR=:pKdv WHERE CARHARREFNO=:pRef "),
                  {{QStringLiteral("pRef"), car}, {QStringLiteral("pKdv"), kdv}});
    }
}
} // namespace detail

} // namespace zposting
