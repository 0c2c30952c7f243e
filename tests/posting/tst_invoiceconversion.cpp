// A sales invoice made from picked retail receipt lines: every column it writes, the
// marks, the counters and the account; a failure anywhere leaves nothing behind.
#include "Conversion.h"
#include "Database.h"
#include "postingfixture.h"
#include "testdb.h"
#include "ztest.h"

#include <QSqlQuery>
#include <QSqlRecord>

using namespace fixture;

namespace {
// Every helper below goes through this shared connection, so after openThroughOdbc the same calls
// reach the ERP through the driver rather than the embedded one.
zdb::Database &db() {
    return zdb::Database::instance();
}

// A picked retail line as the picked list holds it, with the VAT rate of its receipt.
struct L {
    // Receipt number and line number together are the key of the source line in FATHAR, the same
    // pair that pickRetailLine, mark and the picked lines' key use.
    qint64 refNo;
    int sira;
    QString kod, cins, birim;
    // Quantity, unit price with VAT and VAT rate; q x p is the line amount the invoice writes,
    // with no discount applied.
    double q, p, kdv;
    // base is q x p less vat, with vat rounded to the kuruş first, so the two always add back to q
    // x p exactly.
    double base, vat; // worked out by hand, to the kuruş: base + VAT = q x p
};

// Three lines of two receipts: the first two lines of receipt 77 (the second sold with a
// discount, which the invoice does not carry over) and the second line of receipt 78.
const QList<L> kPicked = {
    // 100 x 18/118 = 15,25   125 x 18/118 = 19,07   90 x 8/108 = 6,67
    {77, 1, QStringLiteral("A1"), QStringLiteral("ÇAY 500 G"), QStringLiteral("ADET"), 2, 50, 18, 84.75, 15.25},
    {77, 2, QStringLiteral("B2"), QStringLiteral("PEYNİR KG"), QStringLiteral("KG"), 1, 125, 18, 105.93, 19.07},
    {78, 2, QStringLiteral("B2"), QStringLiteral("PEYNİR KG"), QStringLiteral("KG"), 0.75, 120, 8, 83.33, 6.67},
};

// The second receipt: one more A1 and cheese at VAT 8 %.
zposting::Receipt secondSale() {
    zposting::Receipt r = threeLineSale();
    r.lines.removeLast();
    r.lines[0].miktar = 1;
    r.lines[1].miktar = 0.75;
    r.lines[1].fiyat = 120;
    r.lines[1].isk = 0;
    r.lines[1].kdv = 8;
    // The totals are worked out again after the edits, so that the posted receipt agrees with its
    // changed lines.
    r.totals = zcore::toplamHesapla(r.lines, true, {});
    return r;
}

// The account columns an invoice carries, as the account's card and address hold them.
struct Account {
    // Only the columns the expected invoice and account rows draw from the account, in the order
    // of the initialisers below.
    QString kod, unvan, adres1, adres2, il, vd, vn;
};
// These values are the ones seedShop gives "120 0001" on its card and its address row; the
// expected header rows compare against them column by column.
const Account kRetail = {QStringLiteral("120 0001"),     QStringLiteral("PERAKENDE SATIŞ"),
                         QStringLiteral("ÇARŞI MAH. 1"), QStringLiteral("KAT 2"),
                         QStringLiteral("İSTANBUL"),     QStringLiteral("KADIKÖY"),
                         QStringLiteral("12345678901")};
// A customer buying on account, with an address of its own.
const Account kYildiz = {QStringLiteral("120 0003"),       QStringLiteral("YILDIZ GIDA LTD. ŞTİ."),
                         QStringLiteral("SANAYİ CAD. 14"), QStringLiteral("DEPO 3"),
                         QStringLiteral("BURSA"),          QStringLiteral("NİLÜFER"),
                         QStringLiteral("9876543210")};

// Debit 300 and credit 100 leave a balance of 200, which the account-sale test builds on. The
// address is item 1 with an empty third line, matching FATFISADRESNO 1 and FATFISADRES3 "" on the
// expected header.
void seedYildiz() {
    db().exec(QStringLiteral("INSERT INTO CARKART (CARKOD,CARUNVAN,CARVERDAIRE,CARVERHESNO,CARBORCTOP,"
                             "CARALACAKTOP,CARBAKIYE) VALUES (:pKod,:pUnv,:pVd,:pVn,300,100,200)"),
              {{QStringLiteral("pKod"), kYildiz.kod},
               {QStringLiteral("pUnv"), kYildiz.unvan},
               {QStringLiteral("pVd"), kYildiz.vd},
               {QStringLiteral("pVn"), kYildiz.vn}});
    // The address is keyed by the account code, which is how the header's address columns are
    // expected to find it.
    db().exec(QStringLiteral("INSERT INTO ADRESLER (ADRKOD1,ADRITEMNO,ADRADRES1,ADRADRES2,ADRADRES3,ADRIL) "
                             "VALUES (:pKod,1,:pA1,:pA2,'',:pIl)"),
              {{QStringLiteral("pKod"), kYildiz.kod},
               {QStringLiteral("pA1"), kYildiz.adres1},
               {QStringLiteral("pA2"), kYildiz.adres2},
               {QStringLiteral("pIl"), kYildiz.il}});
}

// One picked line for each entry of kPicked, in the same order, so the invoice's line numbers 1,
// 2, 3 follow that order.
zposting::InvoiceRequest request() {
    zposting::InvoiceRequest r;
    for (const L &l : kPicked) {
        zposting::PickedLine p;
        p.key = {l.refNo, l.sira};
        p.kod = l.kod;
        p.cinsi = l.cins;
        p.birim = l.birim;
        p.miktar = l.q;
        p.fiyat = l.p;
        p.kdv = l.kdv;
        // Taken at the list price, so 77/2 comes in at 125 even though its receipt gave 4 % off;
        // the invoice totals rest on this.
        p.tutar = l.q * l.p;
        r.lines.append(p);
    }
    // Six is what FATFISTIPI and FATHARTIPI are expected to hold.
    r.tipi = 6;
    r.depo = QStringLiteral("Merkez Depo");
    // The default account code; the header file notes "120 00010" is listed before it and matches
    // it as a prefix, so the conversion has to take the exact code.
    r.cariKod = QStringLiteral("120 0001");
    // A fixed time of day makes FATFISSAAT predictable ("14:30", no seconds), while the date stays
    // today's, which the expected rows read as well.
    r.zaman = QDateTime(QDate::currentDate(), QTime(14, 30, 12));
    return r;
}

// Two posted receipts, the three lines picked in this window (rows 0, 1, 2) and the
// first line of receipt 78 picked in another window.
void seedPicked() {
    // Fixture counters put the highest invoice at 76, so the two receipts must come out as 77 and
    // 78 and the conversion as 79.
    seedShop();
    // Each check fails only this helper, and its caller goes on regardless, so a wrong number
    // shows up again in the later checks.
    QCOMPARE(zposting::postReceipt(threeLineSale()).fatRefNo, 77);
    QCOMPARE(zposting::postReceipt(secondSale()).fatRefNo, 78);
    // The index i is the row in this window's list; the pick writes it into the line's mark (77/1
    // picked at row 0 reads "->0").
    for (int i = 0; i < kPicked.size(); ++i) {
        QVERIFY(zposting::pickRetailLine({kPicked[i].refNo, kPicked[i].sira}, i));
    }
    // 78/1 gets the same text a pick of row 0 leaves, yet it is not in kPicked; the conversion
    // must leave it as it is, and pickRetailLine must still refuse it as another window's.
    db().exec(QStringLiteral("UPDATE FATHAR SET FATHAROZKOD='->0' WHERE FATHARREFNO=78 AND FATHARSIRANO=1"));
}

// The rows a query selects, as text.
QString dumpRows(const QString &sql) {
    // Each row becomes its cells' text joined by '|', and the rows are joined by newlines, so two
    // selects of the same columns can be compared as one string.
    QSqlQuery q = db().exec(sql);
    QStringList rows;
    while (q.next()) {
        QStringList cells;
        // The column count is read again for every row, so the same helper works for any select.
        for (int i = 0; i < q.record().count(); ++i) {
            cells << q.value(i).toString();
        }
        rows << cells.join(QLatin1Char('|'));
    }
    return rows.join(QLatin1Char('\n'));
}

// The line's FATHAROZKOD: empty while free, "->" and a row number while picked, "FAT" once
// converted.
QString mark(qint64 refNo, int sira) {
    return db()
        .scalar(QStringLiteral(
                    "SELECT FATHAROZKOD FROM FATHAR WHERE FATHARREFNO=:pRefNo AND FATHARSIRANO=:pSira"),
                {{QStringLiteral("pRefNo"), refNo}, {QStringLiteral("pSira"), sira}})
        .toString();
}

// compareRow wants every column of FATFIS named, so all of them are listed here. The totals go in
// as arguments, and FATFISCARREFNO 42 points at the account voucher the same conversion writes.
Expected fatFis(const QVariant &today, double total, double matrah, double kdv, const Account &a = kRetail) {
    return {{"FATFISTAR", today},
            {"FATFISREFNO", 79},
            {"FATFISTIPI", 6},
            {"FATFISGCFLAG", 2},
            {"FATFISKAYONC", 1},
            {"FATFISIPTALFLAG", 0},
            {"FATFISKAYNAK", 3},
            {"FATFISSTKREFNO", 0},
            {"FATFISCARREFNO", 42},
            {"FATFISMUHREFNO", 0},
            {"FATFISKASREFNO", 0},
            {"FATFISBANREFNO", 0},
            {"FATFISKAPFLAG", 0},
            {"FATFISBASFLAG", 0},
            {"FATFISOZELFIS", 0},
            {"FATFISDEPOFLAG", 0},
            {"FATFISIADEFLAG", 0},
            {"FATFISKDVDAHILFLAG", 1},
            {"FATFISTEVKIFATFLAG", 0},
            {"FATFISANADEPO", S("Merkez Depo")},
            {"FATFISPARTIKOD", S("")},
            {"FATFISODEMEKOD", S("")},
            {"FATFISSATKOD", S("")},
            {"FATFISMASMER", S("")},
            {"FATFISCARKOD", a.kod},
            {"FATFISCARUNVAN", a.unvan},
            {"FATFISADRESNO", 1},
            {"FATFISADRES1", a.adres1},
            {"FATFISADRES2", a.adres2},
            {"FATFISADRES3", S("")},
            {"FATFISPOSTAKOD", S("")},
            {"FATFISULKE", S("TÜRKİYE")},
            {"FATFISIL", a.il},
            {"FATFISILCE", S("")},
            {"FATFISVERDAIRE", a.vd},
            {"FATFISVERHESNO", a.vn},
            {"FATFISSAAT", S("14:30")},
            {"FATFISEVRAKNO1", S("")},
            {"FATFISEVRAKNO2", S("")},
            {"FATFISEVRAKNO3", S("")},
            {"FATFISOZKOD1", S("")},
            {"FATFISOZKOD2", S("")},
            {"FATFISOZKOD3", S("")},
            {"FATFISACIKLAMA1", S("")},
            {"FATFISACIKLAMA2", S("")},
            {"FATFISACIKLAMA3", S("")},
            {"FATFISHAZKOD", S("")},
            {"FATFISHAZTAR", 0},
            {"FATFISHAZNOT", S("")},
            {"FATFISKONTKOD", S("")},
            {"FATFISKONTTAR", 0},
            {"FATFISKONTNOT", S("")},
            {"FATFISONAYKOD", S("")},
            {"FATFISONAYTAR", 0},
            {"FATFISONAYNOT", S("")},
            {"FATFISKDVORANI", 18},
            {"FATFISMALTOP", total},
            {"FATFISKALINDYTOP", 0},
            {"FATFISKALINDTTOP", 0},
            {"FATFISSATINDTOP", 0},
            {"FATFISGENINDTOP", 0},
            {"FATFISSATMASTOP", 0},
            {"FATFISGENMASTOP", 0},
            {"FATFISBRUTTOPLAM", total},
            {"FATFISKDVMATRAHI", matrah},
            {"FATFISKDVTUTARI", kdv},
            {"FATFISARATOPLAM", total},
            {"FATFISKDVALTIINDTOP", 0},
            {"FATFISKDVALTIEKTOP", 0},
            {"FATFISGENTOPLAM", total},
            {"FATFISTEVTUTAR", 0},
            {"FATFISDOVTAR", today},
            {"FATFISDOVKOD", S("")},
            {"FATFISDOVTUR", S("")},
            {"FATFISDOVKUR", 0},
            {"FATFISGENDOVTOP", 0},
            {"FATFISTEVNO", 0},
            {"FATFISTEVORAN", 0},
            {"FATFISSEVNO", 1},
            {"FATFISISYKOD", S("MERKEZ")},
            {"FATFISOTVFLAG", 0},
            {"FATFISOTVKDVBLOKAJ", 0},
            {"FATFISTOPOTV", 0},
            {"FATFISTOPOTUT", total},
            {"FATFISTCKIMLIKNO", a.vn},
            {"FATFISKSYKOD", S("")},
            {"FATFISVADETAR", 0},
            {"FATFISKDVVADETAR", 0},
            {"FATFISIRSTAR", 0},
            {"FATFISIRSNO", S("")},
            {"FATFISTRNTAR", 0},
            {"FATFISTRNREFNO", S("")},
            {"FATFISTRNTIPI", S("")},
            {"FATFISEFATFLAG", 0},
            {"FATFISEKVERGIINDTOP", 0},
            {"FATFISEKVERGIILVTOP", 0},
            {"FATFISEKVERGITOP", 0},
            {"FATFISDISTIP", S("")},
            {"FATFISDISKOD", S("")},
            {"FATFISKASKOD", S("")}};
}

// One expected invoice line. sira is its place on the new invoice (1..3), not its line number on
// the receipt it came from. Every amount is q x p, since no discount is carried over, and
// FATHAROZKOD is empty on the new line while its source line is marked "FAT".
Expected fatHar(const QVariant &today, const L &l, int sira, const Account &a = kRetail) {
    // Net base as worked out by hand in kPicked; paired with l.vat below, the two add back to
    // FATHARTOPLAMTUT.
    const double base = l.base;
    return {{"FATHARTAR", today},
            {"FATHARREFNO", 79},
            {"FATHARTIPI", 6},
            {"FATHARGCFLAG", 2},
            {"FATHARKAYONC", 1},
            {"FATHARIPTALFLAG", 0},
            {"FATHARKAYNAK", 3},
            {"FATHARIADE", 0},
            {"FATHARCARKOD", a.kod},
            {"FATHARSIRANO", sira},
            {"FATHARKODTIP", 1},
            {"FATHARSTKKOD", l.kod},
            {"FATHARSTKCINS", l.cins},
            {"FATHARSTKBRM", l.birim},
            {"FATHARDEPOKOD", S("Merkez Depo")},
            {"FATHARBARKOD", S("")},
            {"FATHAROZDESKOD", S("")},
            {"FATHARBENZERKOD", S("")},
            {"FATHARMIKTAR", l.q},
            {"FATHARMIKTAR2", 0},
            {"FATHARMIKTAR3", 0},
            {"FATHARMIKTAR4", 0},
            {"FATHARMIKTAR5", 0},
            {"FATHARFIYTIP", S("")},
            {"FATHARFIYAT", l.p},
            {"FATHARTUTAR", l.q * l.p},
            {"FATHARDOVKOD", S("")},
            {"FATHARDOVTUR", S("")},
            {"FATHARDOVTUTAR", 0},
            {"FATHAROZKOD", S("")},
            {"FATHARACIKLAMA", S("")},
            {"FATHARKDVYUZ", l.kdv},
            {"FATHARISKYUZ1", 0},
            {"FATHARISKYUZ2", 0},
            {"FATHARISKYUZ3", 0},
            {"FATHARISKYUZ4", 0},
            {"FATHARISKYUZ5", 0},
            {"FATHARISKYTUT1", 0},
            {"FATHARISKYTUT2", 0},
            {"FATHARISKYTUT3", 0},
            {"FATHARISKYTUT4", 0},
            {"FATHARISKYTUT5", 0},
            {"FATHARISKGTUT1", 0},
            {"FATHARISKGTUT2", 0},
            {"FATHARISKGTUT3", 0},
            {"FATHARISKGTUT4", 0},
            {"FATHARISKGTUT5", 0},
            {"FATHARDIGERIND", 0},
            {"FATHARTOPLAMIND", 0},
            {"FATHARKDVMATRAH", base},
            {"FATHARKDVTUTAR", l.vat},
            {"FATHARTOPLAMTUT", l.q * l.p},
            {"FATHARVADETAR", S("1900-01-01")},
            {"FATHARACIKLAMA1", S("")},
            {"FATHARACIKLAMA2", S("")},
            {"FATHARACIKLAMA3", S("")},
            {"FATHARPARTINO", S("")},
            {"FATHARMASMER", S("")},
            {"FATHARSERINO1", S("")},
            {"FATHARSERINO2", S("")},
            {"FATHARRB1", 0},
            {"FATHARRB2", 0},
            {"FATHARRB3", 0},
            {"FATHARRB4", 0},
            {"FATHARRB5", 0},
            {"FATHARSATKOD", S("")},
            {"FATHARODEMEKOD", S("")},
            {"FATHARTOPLAMMAS", 0},
            {"FATHARNETTUTAR", l.q * l.p},
            {"FATHARNETFIYAT", l.p},
            {"FATHARMALIYET", l.q * l.p},
            {"FATHAROTVMATRAH", l.q * l.p},
            {"FATHAROTVORAN", 0},
            {"FATHAROTVFIYAT", 0},
            {"FATHARTOPOTV", 0},
            {"FATHAROTVTUTAR", 0},
            {"FATHARMUHKOD", S("")},
            {"FATHARMUHYANIND", 0},
            {"FATHARMUHYANMAS", 0},
            {"FATHARDOVFIYAT", 0},
            {"FATHAREBTEN", 0},
            {"FATHAREBTBOY", 0},
            {"FATHAREBTYUK", 0},
            {"FATHAREBTHCM", 0},
            {"FATHAREBTAGR", 0},
            {"FATHAREKCHAR1", S("")},
            {"FATHAREKCHAR2", S("")},
            {"FATHAREKINT1", 0},
            {"FATHAREKINT2", 0},
            {"FATHAREKTUT1", 0},
            {"FATHAREKTUT2", 0},
            {"FATHAREKMIK1", 0},
            {"FATHAREKMIK2", 0},
            {"FATHAREKDOVTUT1", 0},
            {"FATHAREKDOVTUT2", 0},
            {"FATHAREKORAN1", 0},
            {"FATHAREKORAN2", 0},
            {"FATHARDOVKUR", 0},
            {"FATHAREFATFLAG", 0},
            {"FATHAROTVVERKOD", S("")},
            {"FATHAREKVERGI", S("")},
            {"FATHARDISTIP", 0},
            {"FATHARDISKOD", S("")},
            {"FATHAREKDATE1", 0},
            {"FATHAREKDATE2", 0},
            // Not written by the till: the ERP fills in the stock group.
            {"FATHAROZKOD1", S("")}};
}

// Account voucher header: number 42 is the one the invoice header points at, and the whole total
// sits on the debit side with the credit at 0.
Expected carFis(const QVariant &today, double total, const Account &a = kRetail) {
    return {{"CARFISTAR", today},
            {"CARFISREFNO", 42},
            {"CARFISTIPI", 4},
            {"CARFISKAYONC", 2},
            {"CARFISOZELFIS", 0},
            {"CARFISKAYNAK", 3},
            {"CARFISKARREFNO", 0},
            {"CARFISMUHREFNO", 0},
            {"CARFISCARKOD", a.kod},
            {"CARFISCARUNVAN", a.unvan},
            {"CARFISCARKARSIKOD", S("")},
            {"CARFISCARKARSIUNVAN", S("")},
            {"CARFISOZKOD1", S("")},
            {"CARFISOZKOD2", S("")},
            {"CARFISOZKOD3", S("")},
            {"CARFISACIKLAMA1", S("")},
            {"CARFISACIKLAMA2", S("")},
            {"CARFISACIKLAMA3", S("")},
            {"CARFISEVRAKNO1", S("")},
            {"CARFISEVRAKNO2", S("")},
            {"CARFISEVRAKNO3", S("")},
            {"CARFISDOVTAR", today},
            {"CARFISBORCTOP", total},
            {"CARFISALACAKTOP", 0},
            {"CARFISDOVBORCTOP", 0},
            {"CARFISDOVALACAKTOP", 0},
            {"CARFISHAZKOD", S("")},
            {"CARFISHAZTAR", S("1900-01-01")},
            {"CARFISHAZNOT", S("")},
            {"CARFISKONTKOD", S("")},
            {"CARFISKONTTAR", S("1900-01-01")},
            {"CARFISKONTNOT", S("")},
            {"CARFISONAYKOD", S("")},
            {"CARFISONAYTAR", S("1900-01-01")},
            {"CARFISONAYNOT", S("")},
            {"CARFISMASMER", S("")},
            {"CARFISTOPREFNO", 0},
            {"CARFISSEVNO", 1},
            {"CARFISISYKOD", S("MERKEZ")}};
}

// The single movement of that voucher: CARHARGCFLAG 1 puts it on the debit side, and its document
// number and text name invoice 79.
Expected carHar(const QVariant &today, double total, double kdv, const Account &a = kRetail) {
    return {{"CARHARTAR", today},
            {"CARHARREFNO", 42},
            {"CARHARTIPI", 4},
            {"CARHARKAYONC", 2},
            {"CARHAROZELFIS", 0},
            {"CARHARKAYNAK", 3},
            {"CARHARKARREFNO", 0},
            {"CARHARMUHREFNO", 0},
            {"CARHARCARKOD", a.kod},
            {"CARHARCARUNVAN", a.unvan},
            {"CARHARCARKARSIKOD", S("")},
            {"CARHARCARKARSIUNVAN", S("")},
            {"CARHARSIRANO", 1},
            {"CARHARISTIPNO", 1},
            {"CARHARISTIPKOD", S("FATURA")},
            {"CARHAREVRAKNO", S("79")},
            {"CARHARACIKLAMA", S("79 REF.NO LU FATURA SAT.FAT İLE")},
            {"CARHARGCFLAG", 1},
            {"CARHARTUTAR", total},
            {"CARHARDOVKOD", S("")},
            {"CARHARDOVTUR", S("")},
            {"CARHARDOVTUTAR", 0},
            {"CARHARVADETAR", S("1900-01-01")},
            {"CARHARVALORTAR", S("1900-01-01")},
            {"CARHAROZKOD", S("")},
            {"CARHARCSKENDI", 0},
            {"CARHARODENDI", 2},
            {"CARHARACIKLAMA1", S("")},
            {"CARHARACIKLAMA2", S("")},
            {"CARHARACIKLAMA3", S("")},
            {"CARHARMUHKOD", S("")},
            {"CARHARMASMER", S("")},
            {"CARHARIADEFLAG", 0},
            {"CARHARKDVVADESI", S("1900-01-01")},
            {"CARHARKDVTUTAR", kdv},
            {"CARHARTOPREFNO", 0},
            {"CARHAREKCHAR1", S("")},
            {"CARHAREKCHAR2", S("")},
            {"CARHAREKINT1", 0},
            {"CARHAREKINT2", 0},
            {"CARHAREKDATE1", S("1900-01-01")},
            {"CARHAREKDATE2", S("1900-01-01")},
            {"CARHAREKTUT1", 0},
            {"CARHAREKTUT2", 0},
            {"CARHAREKMIK1", 0},
            {"CARHAREKMIK2", 0},
            {"CARHAREKDOVTUT1", 0},
            {"CARHAREKDOVTUT2", 0},
            {"CARHAREKORAN1", 0},
            {"CARHAREKORAN2", 0},
            {"CARHARDOVKOD2", S("")},
            {"CARHARDOVTUR2", S("")},
            {"CARHARDOVTUTAR2", 0},
            {"CARHARDOVKUR", 0},
            {"CARHARDOVKUR2", 0},
            {"CARHARODENEN", 0},
            {"CARHARKALAN", 0},
            {"CARHARODEREFNO", 0},
            {"CARHARODESIRANO", 0},
            {"CARHARDISTIP", 0},
            {"CARHARDISKOD", S("")}};
}
} // namespace

// Each slot builds its own TestDb and seed, so it does not depend on the state another slot
// leaves.
class TestInvoiceConversion : public QObject {
    Q_OBJECT

private slots:
    // The same conversion runs once on the embedded SQLite connection and once through the ODBC
    // driver; the expected rows are the same for both.
    void threePickedLinesOfTwoReceipts_data() {
        QTest::addColumn<bool>("odbc");
        QTest::newRow("embedded SQLite") << false;
        QTest::newRow("ODBC connection") << true;
    }
    void threePickedLinesOfTwoReceipts() {
        QFETCH(bool, odbc);
        // A fresh temporary ERP for this row of the data table.
        TestDb t;
        QVERIFY(t.ok());
        // Two receipts posted, three of their lines picked here, and 78/1 held by another window.
        seedPicked();
        // Another till booked on the account after this window was opened.
        db().exec(QStringLiteral(
            "UPDATE CARKART SET CARBORCTOP=CARBORCTOP+100,CARBAKIYE=CARBAKIYE+100 WHERE CARKOD='120 0001'"));
        // The card figures are read after the extra 100, so the checks further down measure the
        // invoice's effect from what the card holds now, not from the seed.
        const double borc = number(QStringLiteral("SELECT CARBORCTOP FROM CARKART WHERE CARKOD='120 0001'"));
        const double bakiye = number(QStringLiteral("SELECT CARBAKIYE FROM CARKART WHERE CARKOD='120 0001'"));
        const double alacak =
            number(QStringLiteral("SELECT CARALACAKTOP FROM CARKART WHERE CARKOD='120 0001'"));
        // Seed figures 1000/600/400 plus the 100 booked by hand give 1100/600/500; with these as
        // the opening figures, consistencyProblems counts the hand-made 100 as given and not as a
        // gap against the movements.
        setOpeningBalance(QStringLiteral("120 0001"), 1100, 600, 500);
        // dumpBalances includes CARKART, so it is taken after the hand update; the card is put
        // back by the invoice total at the end before the two are compared.
        const QString stockBefore = dumpBalances();
        // STKHAR row count before the conversion; it must be the same afterwards.
        const qint64 stkHar = count(QStringLiteral("SELECT COUNT(*) FROM STKHAR"));
        // Only the conversion itself goes through ODBC; everything before and after it runs on the
        // embedded connection.
        if (odbc) {
            QVERIFY(openThroughOdbc(t));
        }
        const zposting::Invoice inv = zposting::convertToInvoice(request());
        // Back to the embedded connection before any check, so the rows are read the same way in
        // both data rows.
        reopenEmbedded(t);

        // 100 + 125 + 90 = 315, the sum of the picked lines at list price.
        const double total = 2 * 50 + 125 + 0.75 * 120;
        QCOMPARE(inv.fatRefNo, 79);
        // The account voucher takes the next account number, 42, after the two receipts' own.
        QCOMPARE(inv.carRefNo, 42);
        QCOMPARE(inv.toplam, total);
        // The account with exactly the default code, not "120 00010" that the list shows first.
        QCOMPARE(inv.customer.kod, QStringLiteral("120 0001"));
        const QVariant today = S(QDate::currentDate().toString(Qt::ISODate));
        // 84,75 + 105,93 + 83,33 = 274,01 and 15,25 + 19,07 + 6,67 = 40,99; together 315, the
        // total, as each header's base plus VAT must give.
        const double matrah = 84.75 + 105.93 + 83.33, kdv = 15.25 + 19.07 + 6.67;
        QCOMPARE(compareRow(QStringLiteral("SELECT * FROM FATFIS WHERE FATFISREFNO=79"),
                            fatFis(today, total, matrah, kdv)),
                 QString());
        // Exactly the three picked lines, with nothing extra for 78/1 or 77/3.
        QCOMPARE(count(QStringLiteral("SELECT COUNT(*) FROM FATHAR WHERE FATHARREFNO=79")), 3);
        // Line i+1 of the invoice is compared with kPicked[i], so the picked order becomes the
        // invoice order.
        for (int i = 0; i < kPicked.size(); ++i) {
            QCOMPARE(
                compareRow(QStringLiteral("SELECT * FROM FATHAR WHERE FATHARREFNO=79 AND FATHARSIRANO=%1")
                               .arg(i + 1),
                           fatHar(today, kPicked[i], i + 1)),
                QString());
        }
        QCOMPARE(
            compareRow(QStringLiteral("SELECT * FROM CARFIS WHERE CARFISREFNO=42"), carFis(today, total)),
            QString());
        QCOMPARE(
            compareRow(QStringLiteral("SELECT * FROM CARHAR WHERE CARHARREFNO=42"), carHar(today, total, kdv)),
            QString());
        // count reads the single value as a number here. The invoice counter stands at 80 after
        // invoice 79.
        QCOMPARE(count(QStringLiteral("SELECT HARREFDEGER FROM HARREFNO WHERE HARREFMODUL='3'")), 80);
        // The account counter stands at 43 after voucher 42.
        QCOMPARE(count(QStringLiteral("SELECT HARREFDEGER FROM HARREFNO WHERE HARREFMODUL='2'")), 43);
        // The stock counter keeps the value the two receipts left it at; the conversion writes no
        // stock voucher.
        QCOMPARE(count(QStringLiteral("SELECT HARREFDEGER FROM HARREFNO WHERE HARREFMODUL='1'")), 502);
        // The picked lines are on the invoice now; the other window's pick and the free
        // line are as they were.
        QCOMPARE(mark(77, 1), QStringLiteral("FAT"));
        // 77/2 counts as converted too, although the invoice ignores the discount it was sold
        // with.
        QCOMPARE(mark(77, 2), QStringLiteral("FAT"));
        QCOMPARE(mark(78, 2), QStringLiteral("FAT"));
        // The other window's pick keeps its "->0", even though it has the same text as a pick by
        // this window.
        QCOMPARE(mark(78, 1), QStringLiteral("->0"));
        QCOMPARE(mark(77, 3), QString(""));
        // Debit total and balance rise by the invoice total on top of what is there now.
        QCOMPARE(number(QStringLiteral("SELECT CARBORCTOP FROM CARKART WHERE CARKOD='120 0001'")),
                 borc + total);
        QCOMPARE(number(QStringLiteral("SELECT CARBAKIYE FROM CARKART WHERE CARKOD='120 0001'")),
                 bakiye + total);
        // The credit side is left alone; only debit and balance grow.
        QCOMPARE(number(QStringLiteral("SELECT CARALACAKTOP FROM CARKART WHERE CARKOD='120 0001'")), alacak);
        // No stock moves: the goods left with the receipts.
        QCOMPARE(count(QStringLiteral("SELECT COUNT(*) FROM STKHAR")), stkHar);
        // Checks the figures of the whole company, with the opening figures set above.
        QCOMPARE(consistencyProblems(), QStringList());
        // Taking the invoice total off the card again brings CARKART back to its state before the
        // conversion, so the comparison below shows that no other balance row moved.
        db().exec(QStringLiteral("UPDATE CARKART SET CARBORCTOP=CARBORCTOP-:pT,CARBAKIYE=CARBAKIYE-:pT WHERE "
                                 "CARKOD='120 0001'"),
                  {{QStringLiteral("pT"), total}});
        QCOMPARE(dumpBalances(), stockBefore);
    }

    // Lines of an account sale made into an invoice for that customer: its account, name,
    // address and tax numbers on the header, the lines and the account voucher, as the
    // account sale itself wrote them, and its balance raised; the retail account untouched.
    void invoiceForTheAccountOfAnAccountSale() {
        // The retail account's seed figures do not matter here; only Yildiz's card is followed in
        // numbers.
        TestDb t;
        QVERIFY(t.ok());
        seedShop();
        seedYildiz();
        zposting::Receipt onAccount = threeLineSale();
        // The customer as the account search returns it; value() expects the just-seeded account
        // to be found.
        onAccount.customer = zposting::findAccountByCode(kYildiz.kod).value();
        // An account sale posted on Yildiz; 78 below stays a retail cash sale.
        QCOMPARE(zposting::postReceipt(onAccount).fatRefNo, 77);
        QCOMPARE(zposting::postReceipt(secondSale()).fatRefNo, 78);
        // 77 is an account sale of 2 x 50 + 1 x 125 x 0,96 + 3 x 10 = 250 on the customer.
        QCOMPARE(number(QStringLiteral("SELECT CARBAKIYE FROM CARKART WHERE CARKOD='120 0003'")),
                 200.0 + 250);
        // Read after both postings, so any change the conversion makes to the retail card would
        // show up.
        const double retailBakiye =
            number(QStringLiteral("SELECT CARBAKIYE FROM CARKART WHERE CARKOD='120 0001'"));

        // The source list carries each line's account: the two lines of 77 propose the
        // customer, a cash line with them proposes none.
        QHash<QString, QString> accountOf;
        {
            // The first two columns together give the line key and the eleventh gives its account;
            // it is trimmed because the stored code may carry padding.
            QSqlQuery q = zposting::retailLinesToConvert(QString(), 100);
            while (q.next()) {
                accountOf.insert(q.value(0).toString() + QLatin1Char('/') + q.value(1).toString(),
                                 q.value(10).toString().trimmed());
            }
        }
        QCOMPARE(accountOf.value(QStringLiteral("77/1")), kYildiz.kod);
        QCOMPARE(accountOf.value(QStringLiteral("78/2")), kRetail.kod);
        zposting::InvoiceRequest r = request();
        // Only the two lines of 77 stay, both on Yildiz.
        r.lines.removeLast(); // 78/2
        for (zposting::PickedLine &l : r.lines) {
            // Each picked line takes the account the source list showed for it, keyed the same way
            // as accountOf.
            l.cariKod = accountOf.value(QStringLiteral("%1/%2").arg(l.key.refNo).arg(l.key.siraNo));
        }
        // All lines share one account, so that account is proposed.
        QCOMPARE(zposting::proposedAccount(r.lines), kYildiz.kod);
        zposting::InvoiceRequest mixed = request();
        mixed.lines[2].cariKod = kRetail.kod;
        mixed.lines[0].cariKod = mixed.lines[1].cariKod = kYildiz.kod;
        QCOMPARE(zposting::proposedAccount(mixed.lines), QString());
        // An empty list proposes no account either.
        QCOMPARE(zposting::proposedAccount({}), QString());

        // This window's rows 0 and 1 are picked here, since this test seeds no picks of its own.
        QVERIFY(zposting::pickRetailLine({77, 1}, 0));
        QVERIFY(zposting::pickRetailLine({77, 2}, 1));
        // The customer chosen in the window; r.cariKod still holds the retail default, and the
        // invoice has to follow musteriKod.
        r.musteriKod = kYildiz.kod; // the parameters' default stays the retail account
        const zposting::Invoice inv = zposting::convertToInvoice(r);

        // 2 x 50 + 1 x 125 (the list's price, without the receipt's discount).
        const double total = 225;
        // 84,75 + 105,93 = 190,68 and 15,25 + 19,07 = 34,32; added together they make 225.
        const double matrah = 84.75 + 105.93, kdv = 15.25 + 19.07;
        QCOMPARE(inv.fatRefNo, 79);
        QCOMPARE(inv.customer.kod, kYildiz.kod);
        QCOMPARE(inv.toplam, total);
        const QVariant today = S(QDate::currentDate().toString(Qt::ISODate));
        QCOMPARE(compareRow(QStringLiteral("SELECT * FROM FATFIS WHERE FATFISREFNO=79"),
                            fatFis(today, total, matrah, kdv, kYildiz)),
                 QString());
        // Only two lines exist on this invoice, and they match kPicked[0] and kPicked[1] with
        // Yildiz's code.
        for (int i = 0; i < 2; ++i) {
            QCOMPARE(
                compareRow(QStringLiteral("SELECT * FROM FATHAR WHERE FATHARREFNO=79 AND FATHARSIRANO=%1")
                               .arg(i + 1),
                           fatHar(today, kPicked[i], i + 1, kYildiz)),
                QString());
        }
        QCOMPARE(compareRow(QStringLiteral("SELECT * FROM CARFIS WHERE CARFISREFNO=42"),
                            carFis(today, total, kYildiz)),
                 QString());
        QCOMPARE(compareRow(QStringLiteral("SELECT * FROM CARHAR WHERE CARHARREFNO=42"),
                            carHar(today, total, kdv, kYildiz)),
                 QString());
        // The account columns read as the account sale of the same customer wrote them.
        const QString header = QStringLiteral(
            "SELECT "
            "FATFISCARKOD,FATFISCARUNVAN,FATFISADRESNO,FATFISADRES1,FATFISADRES2,FATFISADRES3,FATFISULKE,"
            "FATFISIL,FATFISVERDAIRE,FATFISVERHESNO,FATFISTCKIMLIKNO FROM FATFIS WHERE FATFISREFNO=%1");
        // The name, address and tax columns of invoice 79 must read exactly as account sale 77
        // wrote them for the same customer.
        QCOMPARE(dumpRows(header.arg(79)), dumpRows(header.arg(77)));
        const QString voucher = QStringLiteral(
            "SELECT CARFISTIPI,CARFISCARKOD,CARFISCARUNVAN,CARHARCARKOD,CARHARCARUNVAN,CARHARGCFLAG FROM "
            "CARFIS "
            "JOIN CARHAR ON CARHARREFNO=CARFISREFNO WHERE CARFISREFNO=(SELECT FATFISCARREFNO FROM FATFIS "
            "WHERE "
            "FATFISREFNO=%1)");
        // Both invoices are followed to their account voucher through FATFISCARREFNO, and the
        // voucher and its movement are compared.
        QCOMPARE(dumpRows(voucher.arg(79)), dumpRows(voucher.arg(77)));
        // Seeded 300, plus 250 from the account sale, plus 225 from the invoice.
        QCOMPARE(number(QStringLiteral("SELECT CARBORCTOP FROM CARKART WHERE CARKOD='120 0003'")),
                 300.0 + 250 + 225);
        // Seeded 200, plus 250, plus 225: the balance rises by both debits.
        QCOMPARE(number(QStringLiteral("SELECT CARBAKIYE FROM CARKART WHERE CARKOD='120 0003'")),
                 200.0 + 250 + 225);
        // The credit stays as it was seeded.
        QCOMPARE(number(QStringLiteral("SELECT CARALACAKTOP FROM CARKART WHERE CARKOD='120 0003'")), 100.0);
        QCOMPARE(number(QStringLiteral("SELECT CARBAKIYE FROM CARKART WHERE CARKOD='120 0001'")),
                 retailBakiye);
        // The converted line is marked; 77/3 was never picked and stays free.
        QCOMPARE(mark(77, 1), QStringLiteral("FAT"));
        QCOMPARE(mark(77, 3), QString(""));
    }

    // A conversion that cannot be completed leaves the company file as it was, byte for
    // byte, with one message: a statement failing anywhere, a pick freed meanwhile by
    // another till, or no account with the default code.
    void failureLeavesTheDatabaseAsItWas_data() {
        // SQL run after seeding to set up the failure; empty when the failure comes from the
        // account code alone.
        QTest::addColumn<QString>("setup");
        // A plain code replaces the request's default account; a code starting with '=' becomes
        // the chosen customer instead.
        QTest::addColumn<QString>("cariKod");
        // Text the thrown message must contain.
        QTest::addColumn<QString>("message");
        // A temporary trigger aborts the statement it watches with the given message, so each row
        // below can make one chosen write of the conversion fail.
        const QString fail = QStringLiteral("CREATE TEMP TRIGGER inject BEFORE %1 BEGIN SELECT RAISE(ABORT, "
                                            "'yazma hatası'); END");
        // The default account, which exists; only the trigger makes these rows fail.
        const QString kod = QStringLiteral("120 0001");
        const QString err = QStringLiteral("yazma hatası");
        // Fails on the very first write, the invoice header.
        QTest::newRow("header") << fail.arg(QStringLiteral("INSERT ON FATFIS")) << kod << err;
        QTest::newRow("account movement") << fail.arg(QStringLiteral("INSERT ON CARHAR")) << kod << err;
        QTest::newRow("account total") << fail.arg(QStringLiteral("UPDATE ON CARKART")) << kod << err;
        // The first two lines go in before the third fails, so the rollback has to take back
        // writes that already happened.
        QTest::newRow("third line") << fail.arg(QStringLiteral("INSERT ON FATHAR WHEN NEW.FATHARSIRANO=3"))
                                    << kod << err;
        // Fails when the source lines are given their converted mark.
        QTest::newRow("FAT mark") << fail.arg(QStringLiteral("UPDATE ON FATHAR WHEN NEW.FATHAROZKOD='FAT'"))
                                  << kod << err;
        // The header row goes in first and is then updated, and this row fails that update.
        QTest::newRow("VAT totals of the header")
            << fail.arg(QStringLiteral("UPDATE ON FATFIS")) << kod << err;
        // The row name calls this the last statement, so every other write has already been made
        // when it fails.
        QTest::newRow("invoice counter, last statement")
            << fail.arg(QStringLiteral("UPDATE ON HARREFNO WHEN NEW.HARREFMODUL='3'")) << kod << err;
        // Clearing the mark of 78/2 makes it look freed by another till after it was picked here;
        // the conversion must notice this and refuse.
        QTest::newRow("pick freed by another till")
            << QStringLiteral("UPDATE FATHAR SET FATHAROZKOD='' WHERE FATHARREFNO=78 AND FATHARSIRANO=2")
            << kod << QStringLiteral("78 numaralı fişin 2. satırı artık bu pencerede seçili değil");
        // No account has this code, so the lookup fails before anything is written.
        QTest::newRow("no such account") << QString() << QStringLiteral("320 9999")
                                         << QStringLiteral("Cari hesap bulunamadı: \"320 9999\"");
        // A chosen account is taken by its exact code, never by its start.
        QTest::newRow("chosen account gone") << QString() << QStringLiteral("=120 000")
                                             << QStringLiteral("Cari hesap bulunamadı: \"120 000\"");
    }
    // The same steps run for each data row; only the setup, the account and the expected message
    // differ.
    void failureLeavesTheDatabaseAsItWas() {
        QFETCH(QString, setup);
        QFETCH(QString, cariKod);
        QFETCH(QString, message);
        TestDb t;
        // Seed first, then the failure setup, so both snapshots include the trigger or the cleared
        // mark.
        seedPicked();
        if (!setup.isEmpty()) {
            db().exec(setup);
        }
        // Text of every table for a readable difference, and the hash of the file, which would
        // also catch a change the text dump does not show.
        const QString before = dumpDatabase();
        const QByteArray hash = fileHash(t.companyFile());
        zposting::InvoiceRequest r = request();
        // '=' marks the chosen customer (musteriKod); "=120 000" is the start of "120 0001", so it
        // must not be found.
        if (cariKod.startsWith(QLatin1Char('='))) {
            r.musteriKod = cariKod.mid(1);
        } else {
            r.cariKod = cariKod;
        }
        // Stays empty if nothing is thrown, so the check below fails and prints the empty text.
        QString got;
        try {
            // The result is ignored; only the exception and the unchanged database count.
            zposting::convertToInvoice(r);
        } catch (const zposting::PostingError &e) {
            got = e.message();
        }
        // contains is used because the thrown message may hold more text around the expected
        // words.
        QVERIFY2(got.contains(message), qPrintable(got));
        QCOMPARE(dumpDatabase(), before);
        QCOMPARE(fileHash(t.companyFile()), hash);
    }

    // Picks are this window's own: a line picked elsewhere or already converted cannot be
    // picked, and freeing the picks touches only the lines of this window.
    void picksBelongToTheirWindow() {
        // The fresh database alone is enough here; the seeding below checks the receipt numbers.
        TestDb t;
        seedPicked();
        // 77/3 is marked as already converted, so that the refusal of a converted line is tested.
        db().exec(
            QStringLiteral("UPDATE FATHAR SET FATHAROZKOD='FAT' WHERE FATHARREFNO=77 AND FATHARSIRANO=3"));
        // 78/1 carries "->0" from another window, so this window cannot take it.
        QVERIFY(!zposting::pickRetailLine({78, 1}, 3)); // the other window's
        QVERIFY(!zposting::pickRetailLine({77, 3}, 3)); // converted
        // Already picked here at row 0; picking it again at row 3 is refused, and the next check
        // shows the mark kept row 0.
        QVERIFY(!zposting::pickRetailLine({77, 1}, 3)); // this window's already
        // No line with this key exists.
        QVERIFY(!zposting::pickRetailLine({99, 1}, 3)); // no such line
        QCOMPARE(mark(77, 1), QStringLiteral("->0"));
        // The list names this window's three picks plus the converted 77/3; only the three picks
        // are freed.
        zposting::releasePicks({{77, 1}, {77, 2}, {78, 2}, {77, 3}});
        QCOMPARE(mark(77, 1), QString(""));
        QCOMPARE(mark(77, 2), QString(""));
        QCOMPARE(mark(78, 2), QString(""));
        // The converted mark survives the release.
        QCOMPARE(mark(77, 3), QStringLiteral("FAT"));
        // The other window's pick was not named and stays as it was.
        QCOMPARE(mark(78, 1), QStringLiteral("->0"));
        // A freed line can be picked again.
        QVERIFY(zposting::pickRetailLine({77, 1}, 0));
        QCOMPARE(mark(77, 1), QStringLiteral("->0"));
        // Nothing picked, nothing written.
        const QString before = dumpDatabase();
        // Every other field is filled as usual; only the lines are gone.
        zposting::InvoiceRequest empty = request();
        empty.lines.clear();
        // No lines means a PostingError before anything is written.
        QVERIFY_THROWS_EXCEPTION(zposting::PostingError, zposting::convertToInvoice(empty));
        QCOMPARE(dumpDatabase(), before);
    }

    // The header statement as the server gets it (blanks aside).
    void headerStatementAsTheServerGetsIt() {
        // The statement the conversion sends for the header. Columns are in brackets, and fixed
        // values (KAYONC 1, KAYNAK 3, VAT rate 18, 'MERKEZ') are written in place, matching the
        // expected row in fatFis.
        const QString expected = QStringLiteral(
            "INSERT INTO "
            "FATFIS([FATFISTAR],[FATFISREFNO],[FATFISTIPI],[FATFISGCFLAG],[FATFISKAYONC],[FATFISIPTAL"
            "FLAG],[FATFISKAYNAK],[FATFISSTKREFNO],[FATFISCARREFNO],[FATFISMUHREFNO],[FATFISKASREFNO],["
            "FATFISBANR"
            "EFNO],[FATFISKAPFLAG],[FATFISBASFLAG],[FATFISOZELFIS],[FATFISDEPOFLAG],[FATFISIADEFLAG],["
            "FATFISKDVDA"
            "HILFLAG],[FATFISTEVKIFATFLAG],[FATFISANADEPO],[FATFISPARTIKOD],[FATFISODEMEKOD],[FATFISSATKOD],["
            "FATF"
            "ISMASMER],[FATFISCARKOD],[FATFISCARUNVAN],[FATFISADRESNO],[FATFISADRES1],[FATFISADRES2],["
            "FATFISADRES"
            "3],[FATFISPOSTAKOD],[FATFISULKE],[FATFISIL],[FATFISILCE],[FATFISVERDAIRE],[FATFISVERHESNO],["
            "FATFISSA"
            "AT],[FATFISEVRAKNO1],[FATFISEVRAKNO2],[FATFISEVRAKNO3],[FATFISOZKOD1],[FATFISOZKOD2],["
            "FATFISOZKOD3],"
            "[FATFISACIKLAMA1],[FATFISACIKLAMA2],[FATFISACIKLAMA3],[FATFISHAZKOD],[FATFISHAZTAR],["
            "FATFISHAZNOT],["
            "FATFISKONTKOD],[FATFISKONTTAR],[FATFISKONTNOT],[FATFISONAYKOD],[FATFISONAYTAR],[FATFISONAYNOT],["
            "FATF"
            "ISKDVORANI],[FATFISMALTOP],[FATFISKALINDYTOP],[FATFISKALINDTTOP],[FATFISSATINDTOP],["
            "FATFISGENINDTOP]"
            ",[FATFISSATMASTOP],[FATFISGENMASTOP],[FATFISBRUTTOPLAM],[FATFISKDVMATRAHI],[FATFISKDVTUTARI],["
            "FATFIS"
            "ARATOPLAM],[FATFISKDVALTIINDTOP],[FATFISKDVALTIEKTOP],[FATFISGENTOPLAM],[FATFISTEVTUTAR],["
            "FATFISDOVT"
            "AR],[FATFISDOVKOD],[FATFISDOVTUR],[FATFISDOVKUR],[FATFISGENDOVTOP],[FATFISTEVNO],[FATFISTEVORAN]"
            ",[FA"
            "TFISSEVNO],[FATFISISYKOD],[FATFISOTVFLAG],[FATFISOTVKDVBLOKAJ],[FATFISTOPOTV],[FATFISTOPOTUT],["
            "FATFI"
            "STCKIMLIKNO],[FATFISKSYKOD],[FATFISVADETAR],[FATFISKDVVADETAR],[FATFISIRSTAR],[FATFISIRSNO],["
            "FATFIST"
            "RNTAR],[FATFISTRNREFNO],[FATFISTRNTIPI],[FATFISEFATFLAG],[FATFISEKVERGIINDTOP],["
            "FATFISEKVERGIILVTOP]"
            ",[FATFISEKVERGITOP],[FATFISDISTIP],[FATFISDISKOD],[FATFISKASKOD]) "
            "VALUES(:pTar,:pRefNo,:pTip,:pGC,1,"
            "0,3,:pStkRefNo,:pCarRefNo,0,0,0,0,0,0,0,0,1,0,:pDepo,'','',:pSatKod,'',:pCarKod,:pCarUnv,1,:"
            "pAdr1,:p"
            "Adr2,:pAdr3,:pPostaKod,:pUlke,:pSehir,:pIlce,:pVD,:pVN,:pSaat,:pEvrakNo1,:pEvrakNo2,:pEvrakNo3,:"
            "pFis"
            "OzKod1,:pFisOzKod2,'','','','',:pHazKod,:pHazTar,:pHazNot,:pKontKod,:pKontTar,:pKontNot,:"
            "pOnayKod,:p"
            "OnayTar,:pOnayNot,18,:pMalTop,0,0,0,0,0,0,:pBrutTop,:pKdvMat,:pKdvTop,:pAraTop,0,0,:pFatTut,0,:"
            "pDovT"
            "ar,'','',0,0,0,0,1,'MERKEZ',0,0,0,:pFatOTut,:pKimNo,'',0,0,0,'',0,'','',0,0,0,0,'','','');");
        // All spaces are dropped from both sides, since the literal above is split in the middle
        // of names and the layout of the real statement does not matter.
        QCOMPARE(zposting::sql::insertFatFisFromRetailLines().remove(QLatin1Char(' ')),
                 QString(expected).remove(QLatin1Char(' ')));
        // Rendering the statement for the MSSQL dialect leaves it unchanged, so the server gets
        // the text exactly as built.
        QCOMPARE(zdb::Dialect(zdb::Engine::MSSQL).render(zposting::sql::insertFatFisFromRetailLines()),
                 zposting::sql::insertFatFisFromRetailLines());
    }
};

// Registers the class with the test runner that ZTEST provides.
ZTEST(TestInvoiceConversion)
#include "tst_invoiceconversion.moc"
