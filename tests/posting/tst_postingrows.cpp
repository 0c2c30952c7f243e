// The rows a posting writes, column by column, against the tables the ERP expects.
#include "Database.h"
#include "ErpColumns.h"
#include "Posting.h"
#include "Shift.h"
#include "postingfixture.h"
#include "testdb.h"
#include "ztest.h"

#include <QSqlDriver>
#include <QSqlError>
#include <QSqlQuery>
#include <QUuid>
#include <cmath>
#include <functional>
#include <sqlite3.h>

using namespace fixture;

namespace {
// One sale line as the row tests expect it, its figures worked out by hand: quantity,
// price, VAT and discount rates; G the amount, D the discount (its own and its share of
// the campaign), B the VAT base and V the VAT of what the line is paid (B + V).
struct L {
    // Copied into the sale line's kod, aciklama and birim, and expected back unchanged in the
    // code, description and unit columns of FATHAR and STKHAR and in STKCINSI and STKBIRIM of
    // STKKART.
    QString kod, cins, birim;
    // Only q, p, kdv and isk feed the posting. g, d, b and v are never computed here and are only
    // compared with what was written, so they must be kept in step with the hand-worked figures
    // above; for each line b + v equals g - d, e.g. 82,34 + 14,82 = 97,16 = 100,00 - 2,84.
    double q, p, kdv, isk, g, d, b, v;
};

// Prices with VAT. The cheese is weighed: 1,235 kg x 42,50 = 52,4875, which is 52,49 to
// the kuruş; its 12,5 % discount is 6,56. A campaign of 5,00 is spread over what the
// lines cost after their own discounts (100,00 / 45,93 / 30,00 of 175,93), cut at the
// running sum: 2,84 / 1,31 / 0,85. Each line's VAT is that of what it is paid:
//   97,16 x 18/118 = 14,82   44,62 x 18/118 = 6,81   29,15 x 8/108 = 2,16.
const QList<L> kLines = {
    {QStringLiteral("A1"), QStringLiteral("ÇAY 500 G"), QStringLiteral("ADET"), 2, 50, 18, 0, 100.00, 2.84, 82.34,
     14.82},
    {QStringLiteral("B2"), QStringLiteral("PEYNİR KG"), QStringLiteral("KG"), 1.235, 42.5, 18, 12.5, 52.49, 7.87,
     37.81, 6.81},
    {QStringLiteral("C3"), QStringLiteral("SU 1,5 LT"), QStringLiteral("ADET"), 3, 10, 8, 0, 30.00, 0.85, 26.99,
     2.16},
};
// The receipt's figures: base 147,14 + VAT 23,79 = 170,93 = 182,49 - 6,56 - 5,00.
constexpr double kNet = 147.14, kInd = 11.56, kKdv = 23.79, kGen = 170.93;

// Takes the receipt that Receipt::sale or Receipt::salesReturn made, so its kind survives. It adds
// the three kLines, the 5,00 campaign and the fixed header texts that fatFis, stkFis and the
// product checks expect.
zposting::Receipt moneySale(zposting::Receipt r) {
    // The lines go in kLines order, which becomes each row's SIRANO, 1 to 3, and the i + 1 the
    // checks look up.
    for (const L &x : kLines) {
        zcore::SaleLine l;
        l.kod = x.kod;
        l.aciklama = x.cins;
        l.birim = x.birim;
        l.miktar = x.q;
        l.fiyat = x.p;
        l.kdv = x.kdv;
        // The line's own discount rate: 12,5 for the cheese, 0 for the others. The campaign's
        // share reaches d only through the totals.
        l.isk = x.isk;
        r.lines << l;
    }
    // A campaign of 5,00, spread over the lines as 2,84 / 1,31 / 0,85 and counted into kInd (6,56
    // + 5,00 = 11,56).
    zcore::Campaign c;
    c.fiyat = 5;
    // fullRows compares the result with kGen, kKdv and kNet before posting. A change in the
    // calculation therefore fails there, not in the row comparisons.
    r.totals = zcore::toplamHesapla(r.lines, true, c);
    // Expected as FATFISANADEPO, FATHARDEPOKOD, STKHARANADEPO, STKFISANADEPO, the month row's
    // STKDEPO and the warehouse row's DEPSTKDEPOKOD.
    r.depo = QStringLiteral("Merkez Depo");
    // Expected in FATFISSATKOD. The line rows' FATHARSATKOD stays empty.
    r.kasiyer = QStringLiteral("KASIYER1");
    // Expected in FATFISOZKOD1 and STKFISOZKOD1. headerTexts shows these keep at most 50
    // characters.
    r.aciklama = QStringLiteral("Öğle satışı");
    // Today at 09:05:41. The header keeps only hours and minutes, "09:05", and every date column
    // is expected as today's date.
    r.zaman = QDateTime(QDate::currentDate(), QTime(9, 5, 41));
    return r;
}

// What differs between a cash, card, account sale and a return.
struct Case {
    // The defaults describe a cash sale. fullRows sets tipi 4, gc 1, iade 1, stokTipi 10 and carGC
    // 2 for a return, and only tipi 3 for a card sale.
    int tipi = 11, gc = 2, iade = 0, stokTipi = 3, carGC = 1;
    // The retail account that seedShop provides. defaultAccountPrefersTheExactCode reads the same
    // title, first address line, city and number back from it.
    QString carKod = QStringLiteral("120 0001"), carUnvan = QStringLiteral("PERAKENDE SATIŞ");
    QString adr1 = QStringLiteral("ÇARŞI MAH. 1"), adr2 = QStringLiteral("KAT 2"), sehir = QStringLiteral("İSTANBUL");
    // vn is expected both as FATFISVERHESNO and as FATFISTCKIMLIKNO. For the account sale fullRows
    // empties it, so both are expected empty.
    QString vd = QStringLiteral("KADIKÖY"), vn = QStringLiteral("12345678901");
    // Empty except for the card sale. Its "POS ANA BANKA" is expected cut to 10 characters ("POS
    // ANA BA") in FATFISOZKOD2 and whole in every FATHARACIKLAMA.
    QString pos;
};

// The expected invoice header, every column, for the kind in c. 77, 500 and 40 are the numbers the
// seeded counters hand out, so FATFISSTKREFNO and FATFISCARREFNO point at the stock and account
// vouchers of the same posting. MALTOP, BRUTTOPLAM, KDVMATRAHI and ARATOPLAM all carry the net
// 147,14, GENINDTOP carries 11,56, and GENTOPLAM and TOPOTUT carry 170,93.
Expected fatFis(const QVariant &today, const Case &c) {
    return {{"FATFISTAR", today},
            {"FATFISREFNO", 77},
            {"FATFISTIPI", c.tipi},
            {"FATFISGCFLAG", c.gc},
            {"FATFISKAYONC", 1},
            {"FATFISIPTALFLAG", 0},
            {"FATFISKAYNAK", 3},
            {"FATFISSTKREFNO", 500},
            {"FATFISCARREFNO", 40},
            {"FATFISMUHREFNO", 0},
            {"FATFISKASREFNO", 0},
            {"FATFISBANREFNO", 0},
            {"FATFISKAPFLAG", 0},
            {"FATFISBASFLAG", 0},
            {"FATFISOZELFIS", 0},
            {"FATFISDEPOFLAG", 0},
            {"FATFISIADEFLAG", c.iade},
            {"FATFISKDVDAHILFLAG", 1},
            {"FATFISTEVKIFATFLAG", 0},
            {"FATFISANADEPO", S("Merkez Depo")},
            {"FATFISPARTIKOD", S("")},
            {"FATFISODEMEKOD", S("")},
            {"FATFISSATKOD", S("KASIYER1")},
            {"FATFISMASMER", S("")},
            {"FATFISCARKOD", S(c.carKod)},
            {"FATFISCARUNVAN", S(c.carUnvan)},
            {"FATFISADRESNO", 1},
            {"FATFISADRES1", S(c.adr1)},
            {"FATFISADRES2", S(c.adr2)},
            {"FATFISADRES3", S("")},
            {"FATFISPOSTAKOD", S("")},
            {"FATFISULKE", S("TÜRKİYE")},
            {"FATFISIL", S(c.sehir)},
            {"FATFISILCE", S("")},
            {"FATFISVERDAIRE", S(c.vd)},
            {"FATFISVERHESNO", S(c.vn)},
            {"FATFISSAAT", S("09:05")},
            {"FATFISEVRAKNO1", S("PER-77")},
            {"FATFISEVRAKNO2", S("")},
            {"FATFISEVRAKNO3", S("")},
            {"FATFISOZKOD1", S("Öğle satışı")},
            {"FATFISOZKOD2", S(c.pos.left(10))},
            {"FATFISOZKOD3", S("POS")},
            {"FATFISACIKLAMA1", S("")},
            {"FATFISACIKLAMA2", S("")},
            {"FATFISACIKLAMA3", S("POS")},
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
            {"FATFISMALTOP", kNet},
            {"FATFISKALINDYTOP", 0},
            {"FATFISKALINDTTOP", 0},
            {"FATFISSATINDTOP", 0},
            {"FATFISGENINDTOP", kInd},
            {"FATFISSATMASTOP", 0},
            {"FATFISGENMASTOP", 0},
            {"FATFISBRUTTOPLAM", kNet},
            {"FATFISKDVMATRAHI", kNet},
            {"FATFISKDVTUTARI", kKdv},
            {"FATFISARATOPLAM", kNet},
            {"FATFISKDVALTIINDTOP", 0},
            {"FATFISKDVALTIEKTOP", 0},
            {"FATFISGENTOPLAM", kGen},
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
            {"FATFISTOPOTUT", kGen},
            {"FATFISTCKIMLIKNO", S(c.vn)},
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

// The expected invoice line for kLines entry l at position sira. TUTAR, TOPLAMTUT, NETTUTAR and
// OTVMATRAH hold the gross g, not the discounted amount. The discount goes to ISKYTUT1 and
// TOPLAMIND, and the VAT base and VAT go to KDVMATRAH and KDVTUTAR. MALIYET is the price less the
// line's whole discount, rounded to the kuruş: 50 - 2,84 = 47,16 for the tea and 42,50 - 7,87 =
// 34,63 for the cheese.
Expected fatHar(const QVariant &today, const Case &c, const L &l, int sira) {
    return {{"FATHARTAR", today},
            {"FATHARREFNO", 77},
            {"FATHARTIPI", c.tipi},
            {"FATHARGCFLAG", c.gc},
            {"FATHARKAYONC", 1},
            {"FATHARIPTALFLAG", 0},
            {"FATHARKAYNAK", 3},
            {"FATHARIADE", c.iade},
            {"FATHARCARKOD", S(c.carKod)},
            {"FATHARSIRANO", sira},
            {"FATHARKODTIP", 1},
            {"FATHARSTKKOD", S(l.kod)},
            {"FATHARSTKCINS", S(l.cins)},
            {"FATHARSTKBRM", S(l.birim)},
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
            {"FATHARTUTAR", l.g},
            {"FATHARDOVKOD", S("")},
            {"FATHARDOVTUR", S("")},
            {"FATHARDOVTUTAR", 0},
            {"FATHAROZKOD", S("")},
            {"FATHARACIKLAMA", S(c.pos)},
            {"FATHARKDVYUZ", l.kdv},
            {"FATHARISKYUZ1", l.isk},
            {"FATHARISKYUZ2", 0},
            {"FATHARISKYUZ3", 0},
            {"FATHARISKYUZ4", 0},
            {"FATHARISKYUZ5", 0},
            {"FATHARISKYTUT1", l.d},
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
            {"FATHARTOPLAMIND", l.d},
            {"FATHARKDVMATRAH", l.b},
            {"FATHARKDVTUTAR", l.v},
            {"FATHARTOPLAMTUT", l.g},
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
            {"FATHARNETTUTAR", l.g},
            {"FATHARNETFIYAT", l.p},
            {"FATHARMALIYET", std::round((l.p - l.d) * 100) / 100},
            {"FATHAROTVMATRAH", l.g},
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
            {"FATHAROZKOD1", S("")}};
}

// The expected stock movement: the same figures as fatHar under STKHAR names, with number 500 and
// KAYONC 2. Unlike the invoice line, STKHARIADE is 0 even for a return; returnOfTwoPieces checks
// the same. Type and direction still follow c.
Expected stkHar(const QVariant &today, const Case &c, const L &l, int sira) {
    return {{"STKHARTAR", today},
            {"STKHARREFNO", 500},
            {"STKHARTIPI", c.tipi},
            {"STKHARGCFLAG", c.gc},
            {"STKHARKAYONC", 2},
            {"STKHARDEPO", 0},
            {"STKHAROZELFIS", 0},
            {"STKHARIADE", 0},
            {"STKHARKAYNAK", 3},
            {"STKHARCARKOD", S(c.carKod)},
            {"STKHARREFNO2", 0},
            {"STKHARANADEPO", S("Merkez Depo")},
            {"STKHARKARDEPO", S("")},
            {"STKHARSTKKOD", S(l.kod)},
            {"STKHARSTKCINS", S(l.cins)},
            {"STKHARSTKBRM", S(l.birim)},
            {"STKHARBARKOD", S("")},
            {"STKHAROZDESKOD", S("")},
            {"STKHARBENZERKOD", S("")},
            {"STKHARMIKTAR", l.q},
            {"STKHARMIKTAR2", 0},
            {"STKHARMIKTAR3", 0},
            {"STKHARMIKTAR4", 0},
            {"STKHARMIKTAR5", 0},
            {"STKHARFIYAT", l.p},
            {"STKHARTUTAR", l.g},
            {"STKHARDOVKOD", S("")},
            {"STKHARDOVTUR", S("")},
            {"STKHARDOVTUTAR", 0},
            {"STKHAROZKOD", S("")},
            {"STKHARACIKLAMA", S("")},
            {"STKHARKDVYUZ", l.kdv},
            {"STKHARISKYUZ1", l.isk},
            {"STKHARISKYUZ2", 0},
            {"STKHARISKYUZ3", 0},
            {"STKHARISKYUZ4", 0},
            {"STKHARISKYUZ5", 0},
            {"STKHARISKYTUT1", l.d},
            {"STKHARISKYTUT2", 0},
            {"STKHARISKYTUT3", 0},
            {"STKHARISKYTUT4", 0},
            {"STKHARISKYTUT5", 0},
            {"STKHARISKGTUT1", 0},
            {"STKHARISKGTUT2", 0},
            {"STKHARISKGTUT3", 0},
            {"STKHARISKGTUT4", 0},
            {"STKHARISKGTUT5", 0},
            {"STKHARDIGERIND", 0},
            {"STKHARTOPLAMIND", l.d},
            {"STKHARKDVMATRAH", l.b},
            {"STKHARKDVTUTAR", l.v},
            {"STKHARTOPLAMTUT", l.g},
            {"STKHARVADETAR", S("1900-01-01")},
            {"STKHARACIKLAMA1", S("")},
            {"STKHARACIKLAMA2", S("")},
            {"STKHARACIKLAMA3", S("")},
            {"STKHARPARTINO", S("")},
            {"STKHARMASMER", S("")},
            {"STKHARSERINO1", S("")},
            {"STKHARSERINO2", S("")},
            {"STKHARRB1", 0},
            {"STKHARRB2", 0},
            {"STKHARRB3", 0},
            {"STKHARRB4", 0},
            {"STKHARRB5", 0},
            {"STKHARFIYTIP", S("")},
            {"STKHARSIRANO", sira},
            {"STKHARTOPLAMMAS", 0},
            {"STKHARNETTUTAR", l.g},
            {"STKHARNETFIYAT", l.p},
            {"STKHARMALIYET", std::round((l.p - l.d) * 100) / 100},
            {"STKHAROTVMATRAH", l.g},
            {"STKHAROTVORAN", 0},
            {"STKHAROTVFIYAT", 0},
            {"STKHARTOPOTV", 0},
            {"STKHAROTVTUTAR", 0}};
}

// The expected stock voucher. Its type comes from stokTipi (3 for a sale, 10 for a return) rather
// than from tipi, and IADE follows c.iade although the movements do not. TOPBTUT and TOPNTUT are
// both the net 147,14, TOPISK is 11,56, TOPKDV is 23,79 and TOPKTUT is 170,93.
Expected stkFis(const QVariant &today, const Case &c) {
    return {{"STKFISTAR", today},       {"STKFISREFNO", 500},
            {"STKFISTIPI", c.stokTipi},          {"STKFISGCFLAG", c.gc},
            {"STKFISKAYONC", 2},        {"STKFISDEPO", 0},
            {"STKFISOZELFIS", 0},       {"STKFISIADE", c.iade},
            {"STKFISKAYNAK", 3},        {"STKFISCARKOD", S(c.carKod)},
            {"STKFISREFNO2", 0},        {"STKFISANADEPO", S("Merkez Depo")},
            {"STKFISKARDEPO", S("")},   {"STKFISOZKOD1", S("Öğle satışı")},
            {"STKFISOZKOD2", S("")},    {"STKFISOZKOD3", S("")},
            {"STKFISACIKLAMA1", S("")}, {"STKFISACIKLAMA2", S("")},
            {"STKFISACIKLAMA3", S("")}, {"STKFISEVRAKNO1", S("PER-77")},
            {"STKFISEVRAKNO2", S("")},  {"STKFISEVRAKNO3", S("")},
            {"STKFISDOVTAR", today},    {"STKFISPARTIKOD", S("")},
            {"STKFISMASMER", S("")},    {"STKFISTOPBTUT", kNet},
            {"STKFISTOPISK", kInd},      {"STKFISTOPNTUT", kNet},
            {"STKFISTOPKDV", kKdv},  {"STKFISTOPKTUT", kGen},
            {"STKFISSEVNO", 1},         {"STKFISISYKOD", S("MERKEZ")},
            {"STKFISOTVFLAG", 0},       {"STKFISTOPOTV", 0},
            {"STKFISTOPOTUT", kGen},   {"STKFISDOVKOD", S("")},
            {"STKFISDOVTUR", S("")},    {"STKFISDOVKUR", 0},
            {"STKFISDOVTOP", 0},        {"STKFISTRNTAR", S("1900-01-01")},
            {"STKFISTRNREFNO", 0},      {"STKFISTRNTIPI", 0},
            {"STKFISDISTIP", 0},        {"STKFISDISKOD", S("")},
            {"STKFISMUHREFNO", 0}};
}

// The expected account voucher, type 4 for every kind. The whole 170,93 goes to BORCTOP when gc is
// 2 (a sale) and to ALACAKTOP when gc is 1 (a return); the other side is 0.
Expected carFis(const QVariant &today, const Case &c) {
    return {{"CARFISTAR", today},
            {"CARFISREFNO", 40},
            {"CARFISTIPI", 4},
            {"CARFISKAYONC", 2},
            {"CARFISOZELFIS", 0},
            {"CARFISKAYNAK", 3},
            {"CARFISKARREFNO", 0},
            {"CARFISMUHREFNO", 0},
            {"CARFISCARKOD", S(c.carKod)},
            {"CARFISCARUNVAN", S(c.carUnvan)},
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
            {"CARFISBORCTOP", c.gc == 2 ? kGen : 0.0},
            {"CARFISALACAKTOP", c.gc == 1 ? kGen : 0.0},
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

// The expected single account movement. EVRAKNO holds the invoice number as text, "77", and the
// description is built from that number. TUTAR is 170,93 on either side, and only GCFLAG, taken
// from carGC (1 sale, 2 return), shows the direction.
Expected carHar(const QVariant &today, const Case &c) {
    return {{"CARHARTAR", today},
            {"CARHARREFNO", 40},
            {"CARHARTIPI", 4},
            {"CARHARKAYONC", 2},
            {"CARHAROZELFIS", 0},
            {"CARHARKAYNAK", 3},
            {"CARHARKARREFNO", 0},
            {"CARHARMUHREFNO", 0},
            {"CARHARCARKOD", S(c.carKod)},
            {"CARHARCARUNVAN", S(c.carUnvan)},
            {"CARHARCARKARSIKOD", S("")},
            {"CARHARCARKARSIUNVAN", S("")},
            {"CARHARSIRANO", 1},
            {"CARHARISTIPNO", 1},
            {"CARHARISTIPKOD", S("FATURA")},
            {"CARHAREVRAKNO", S("77")},
            {"CARHARACIKLAMA", S("77 REF.NO LU FATURA SAT.FAT İLE")},
            {"CARHARGCFLAG", c.carGC},
            {"CARHARTUTAR", kGen},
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
            {"CARHARKDVTUTAR", kKdv},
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

// Every method that touches data makes its own TestDb and seeds it first, so none depends on rows
// another left behind.
class TestPostingRows : public QObject {
    Q_OBJECT

private slots:
    // The statements name their columns in the ERP's order, in bracket form, one value
    // each; SQL Server gets them unchanged.
    void insertStatementsKeepTheColumnLists_data() {
        // Each row pairs the statement text with the table name used to look up its column list in
        // kPostingInserts.
        QTest::addColumn<QString>("sql");
        QTest::addColumn<QString>("table");
        QTest::newRow("FATFIS") << zposting::sql::insertFatFis() << QStringLiteral("FATFIS");
        QTest::newRow("FATHAR") << zposting::sql::insertFatHar() << QStringLiteral("FATHAR");
        QTest::newRow("STKHAR") << zposting::sql::insertStkHar() << QStringLiteral("STKHAR");
        QTest::newRow("STKFIS") << zposting::sql::insertStkFis() << QStringLiteral("STKFIS");
        QTest::newRow("CARFIS") << zposting::sql::insertCarFis() << QStringLiteral("CARFIS");
        QTest::newRow("CARHAR") << zposting::sql::insertCarHar() << QStringLiteral("CARHAR");
    }
    void insertStatementsKeepTheColumnLists() {
        QFETCH(QString, sql);
        QFETCH(QString, table);
        // If no entry names the table, columns stays empty and the head built below cannot match a
        // real statement. If two entries name it, the last one wins.
        std::span<const char *const> columns;
        for (const auto &ins : zdb::columns::kPostingInserts) {
            if (table == QLatin1String(ins.table)) {
                columns = ins.columns;
            }
        }
        // For CARFIS this gives "INSERT INTO CARFIS ([CARFISTAR],...,[CARFISISYKOD]) VALUES (",
        // the head shown whole in the next method.
        const QString head =
            QStringLiteral("INSERT INTO %1 (%2) VALUES (").arg(table, zdb::columns::bracketList(columns));
        // On a mismatch the message shows the statement's first 200 characters, enough to see
        // where the column list departs.
        QVERIFY2(sql.startsWith(head), qPrintable(sql.left(200)));
        QVERIFY(sql.endsWith(QStringLiteral(");")));
        // Cuts off the head and the closing ");" (two characters) and splits the rest on commas.
        // This counts values correctly only while no value, parameter or literal, contains a comma
        // itself.
        const QStringList values = sql.mid(head.size(), sql.size() - head.size() - 2).split(QLatin1Char(','));
        // One value per column, so a column added to the list without a value, or the reverse,
        // fails here.
        QCOMPARE(values.size(), qsizetype(columns.size()));
        // The statements are written in the server's form already, so the SQL Server dialect must
        // return them unchanged.
        QCOMPARE(zdb::Dialect(zdb::Engine::MSSQL).render(sql), sql);
    }

    // Pins the exact text the server receives. The constants inline (2, 0, 3, 0, 0, the eight ''
    // and the '1900-01-01' dates) are the same values carFis expects, and only the varying ones
    // are parameters. A change to either side needs the other changed too.
    void accountVoucherStatementAsTheServerGetsIt() {
        QCOMPARE(
            zposting::sql::insertCarFis(),
            QStringLiteral(
                "INSERT INTO CARFIS ([CARFISTAR],[CARFISREFNO],[CARFISTIPI],[CARFISKAYONC],[CARFISOZELFIS],"
                "[CARFISKAYNAK],[CARFISKARREFNO],[CARFISMUHREFNO],[CARFISCARKOD],[CARFISCARUNVAN],"
                "[CARFISCARKARSIKOD],[CARFISCARKARSIUNVAN],[CARFISOZKOD1],[CARFISOZKOD2],[CARFISOZKOD3],"
                "[CARFISACIKLAMA1],[CARFISACIKLAMA2],[CARFISACIKLAMA3],[CARFISEVRAKNO1],[CARFISEVRAKNO2],"
                "[CARFISEVRAKNO3],[CARFISDOVTAR],[CARFISBORCTOP],[CARFISALACAKTOP],[CARFISDOVBORCTOP],"
                "[CARFISDOVALACAKTOP],[CARFISHAZKOD],[CARFISHAZTAR],[CARFISHAZNOT],[CARFISKONTKOD],"
                "[CARFISKONTTAR],[CARFISKONTNOT],[CARFISONAYKOD],[CARFISONAYTAR],[CARFISONAYNOT],"
                "[CARFISMASMER],[CARFISTOPREFNO],[CARFISSEVNO],[CARFISISYKOD]) VALUES "
                "(:pTar,:pRefNo,:pTip,2,0,3,0,0,:pCarKod,:pCarUnv,'','','','','','','','',:pEvrakNo1,"
                ":pEvrakNo2,:pEvrakNo3,:pDovTar,:pBorc,:pAlacak,0,0,'','1900-01-01','','','1900-01-01','',"
                "'','1900-01-01','','',0,1,:pIsyeri);"));
    }

    // The reads that allocate numbers lock on SQL Server; SQLite locks with BEGIN
    // IMMEDIATE and gets them without the hints.
    void lockHintsAreForTheServerOnly() {
        // A number-allocating read as written for SQL Server: ISNULL plus the UPDLOCK, HOLDLOCK
        // table hint.
        const QString sql = QStringLiteral(
            "SELECT ISNULL(MAX(FATFISREFNO),0)+1 HARREFDEGER From FATFIS WITH (UPDLOCK, HOLDLOCK) ");
        // SQL Server gets the statement as written.
        QCOMPARE(zdb::Dialect(zdb::Engine::MSSQL).render(sql), sql);
        // For SQLite, ISNULL becomes IFNULL and the hint is removed. The spaces around the hint
        // remain, which is why two blanks follow FATFIS.
        QCOMPARE(zdb::Dialect(zdb::Engine::SQLite).render(sql),
                 QStringLiteral("SELECT IFNULL(MAX(FATFISREFNO),0)+1 HARREFDEGER From FATFIS  "));
    }

    // A cash, card and account sale and a return of the same three lines (a weighed one,
    // a line discount, two VAT rates, a campaign), every column of every row each writes,
    // on the embedded database and over ODBC; then the whole company checked for figures
    // that disagree.
    void fullRows_data() {
        // Eight rows: each of the four kinds once on the embedded database and once over ODBC.
        QTest::addColumn<bool>("odbc");
        QTest::addColumn<QString>("kind");
        for (const bool odbc : {false, true}) {
            for (const char *kind : {"cash", "card", "account", "return"}) {
                QTest::addRow("%s, %s", kind, odbc ? "ODBC connection" : "embedded SQLite")
                    << odbc << QString::fromLatin1(kind);
            }
        }
    }
    // The ODBC rows post over ODBC and read back through the embedded connection. What the ERP
    // file holds is then checked independently of the connection that wrote it.
    void fullRows() {
        QFETCH(bool, odbc);
        QFETCH(QString, kind);
        TestDb t;
        QVERIFY(t.ok());
        // seedShop provides the counters that give 500, 40 and 77, the accounts with 1000 / 600 /
        // 400, and the product, month and warehouse rows the balance tables below start from.
        seedShop();
        Case c;
        zposting::Receipt r;
        if (kind == QLatin1String("return")) {
            c.tipi = 4;
            c.gc = 1;
            c.iade = 1;
            c.stokTipi = 10;
            c.carGC = 2; // credit
            // The argument matches c.tipi, and the posting's tipi is compared with it below.
            r = moneySale(zposting::Receipt::salesReturn(4));
        } else if (kind == QLatin1String("card")) {
            c.tipi = 3; // document mode "FATURA"
            c.pos = QStringLiteral("POS ANA BANKA");
            // A card sale differs from cash only by document type 3 and the POS text set below.
            r = moneySale(zposting::Receipt::sale(3));
        } else {
            // Cash and account sales both use type 11. They differ only in the customer chosen
            // below.
            r = moneySale(zposting::Receipt::sale(11));
        }
        // An account sale books on 120 0002, whose address, city and tax fields are expected empty
        // on the header.
        if (kind == QLatin1String("account")) {
            c.carKod = QStringLiteral("120 0002");
            c.carUnvan = QStringLiteral("AHMET YILMAZ");
            c.adr1 = c.adr2 = c.sehir = c.vd = c.vn = QString();
            // The optional is dereferenced without a check, so seedShop must contain 120 0002.
            r.customer = *zposting::findAccountByCode(c.carKod);
        } else {
            r.customer = retailCustomer();
        }
        // posHesap and c.pos are set from the same value, so the rows and the expectations agree
        // for every kind.
        r.posHesap = c.pos;
        // Checked before posting, so a wrong total is blamed on the calculation, not on the rows.
        QCOMPARE(r.totals.genelToplam, kGen);
        QCOMPARE(r.totals.kdvToplam, kKdv);
        QCOMPARE(r.totals.netToplam, kNet);
        if (odbc) {
            QVERIFY(openThroughOdbc(t));
        }
        // Every reference number comes from the seeded counters; none is chosen by the receipt.
        const zposting::Posted p = zposting::postReceipt(r);
        QCOMPARE(p.fatRefNo, 77);
        QCOMPARE(p.stkRefNo, 500);
        QCOMPARE(p.carRefNo, 40);
        QCOMPARE(p.tipi, c.tipi);
        // From here every read goes through the embedded connection again, also after an ODBC
        // posting.
        reopenEmbedded(t);

        // Date columns are expected as today's date in ISO text form, yyyy-MM-dd.
        const QVariant today = S(QDate::currentDate().toString(Qt::ISODate));
        // compareRow returns an empty string when every listed column matches, and text naming the
        // differences otherwise.
        QCOMPARE(compareRow(QStringLiteral("SELECT * FROM FATFIS WHERE FATFISREFNO=77"), fatFis(today, c)),
                 QString());
        // Exactly three of each, so the posting wrote one row per line and nothing else.
        QCOMPARE(count(QStringLiteral("SELECT COUNT(*) FROM FATHAR")), 3);
        QCOMPARE(count(QStringLiteral("SELECT COUNT(*) FROM STKHAR")), 3);
        for (int i = 0; i < kLines.size(); ++i) {
            QCOMPARE(
                compareRow(QStringLiteral("SELECT * FROM FATHAR WHERE FATHARREFNO=77 AND FATHARSIRANO=%1")
                               .arg(i + 1),
                           fatHar(today, c, kLines[i], i + 1)),
                QString());
            QCOMPARE(
                compareRow(QStringLiteral("SELECT * FROM STKHAR WHERE STKHARREFNO=500 AND STKHARSIRANO=%1")
                               .arg(i + 1),
                           stkHar(today, c, kLines[i], i + 1)),
                QString());
        }
        QCOMPARE(compareRow(QStringLiteral("SELECT * FROM STKFIS WHERE STKFISREFNO=500"), stkFis(today, c)),
                 QString());
        QCOMPARE(compareRow(QStringLiteral("SELECT * FROM CARFIS WHERE CARFISREFNO=40"), carFis(today, c)),
                 QString());
        QCOMPARE(compareRow(QStringLiteral("SELECT * FROM CARHAR WHERE CARHARREFNO=40"), carHar(today, c)),
                 QString());

        // Counters: the next free number of each module.
        for (const auto &[modul, next] : {std::pair{"1", 501}, {"2", 41}, {"3", 78}}) {
            // Modules 1, 2 and 3 are the stock, account and invoice counters, as setRefNoCommands
            // also shows. Each must now hold one past the number used: 500 → 501, 40 → 41, 77 →
            // 78.
            QCOMPARE(
                compareRow(
                    QStringLiteral("SELECT * FROM HARREFNO WHERE HARREFMODUL='%1'").arg(QLatin1String(modul)),
                    {{"HARREFMODUL", S(modul)}, {"HARREFDEGER", next}}),
                QString());
        }
        // The month row is keyed by the posting date's year and month.
        const QVariant year = QDate::currentDate().year();
        const QVariant month = QDate::currentDate().month();
        // Only the return has gc 1, and it picks the returned table.
        const bool in = c.gc == 1;
        // Expected product, month and warehouse figures per line. The cheese starts at card
        // balance 5 and month totals 1 / 2. Selling 1,235 gives card 3,765, month debit 2,235 and
        // a new warehouse row at -1,235. Returning it gives 6,235, credit 3,235 and +1,235.
        const struct {
            const char *kod;
            // bakiye is STKKART's balance, borc and alacak the month row's totals, and depo the
            // warehouse balance. A sale's quantity goes to borc and a return's to alacak.
            double bakiye, borc, alacak, depo;
            // Expected DEPSTKCALFLAG: 0 where the warehouse row existed before the posting, 1
            // where the posting created it.
            int calFlag;
        } sold[] = {
            {"A1", 8, 2, 0, 8, 0},              // warehouse row existed; month row created
            {"B2", 3.765, 2.235, 2, -1.235, 1}, // month row existed; warehouse row created at 0
            {"C3", -3, 3, 0, -3, 1},            // both rows created
        },
          returned[] = {
              {"A1", 12, 0, 2, 12, 0},
              {"B2", 6.235, 1, 3.235, 1.235, 1},
              {"C3", 3, 0, 3, 3, 1},
          };
        for (int i = 0; i < 3; ++i) {
            // Rows follow kLines order, so index i matches the line's product.
            const auto &s = in ? returned[i] : sold[i];
            const QString kod = QLatin1String(s.kod);
            // The whole product card is compared, so the posting may change STKBAKIYE but no other
            // column.
            QCOMPARE(compareRow(QStringLiteral("SELECT * FROM STKKART WHERE STKKOD='%1'").arg(kod),
                                {{"STKKOD", S(kod)},
                                 {"STKCINSI", S(kLines[i].cins)},
                                 {"STKBIRIM", S(kLines[i].birim)},
                                 {"STKGRPKOD", S("")},
                                 {"STKGENKDVNO", 0},
                                 {"STKOZKOD1", S("")},
                                 {"STKOZKOD2", S("")},
                                 {"STKOZKOD3", S("")},
                                 {"STKOZKOD4", S("")},
                                 {"STKOZKOD5", S("")},
                                 {"STKBAKIYE", s.bakiye}}),
                     QString());
            // STKRAKTIP and the depot are fixed for every month row the posting writes or updates.
            QCOMPARE(compareRow(QStringLiteral("SELECT * FROM STKMIZDEGER WHERE STKKOD='%1'").arg(kod),
                                {{"STKKOD", S(kod)},
                                 {"STKYIL", year},
                                 {"STKAY", month},
                                 {"STKRAKTIP", 1},
                                 {"STKDEPO", S("Merkez Depo")},
                                 {"STKBORC", s.borc},
                                 {"STKALACAK", s.alacak}}),
                     QString());
            QCOMPARE(compareRow(QStringLiteral("SELECT * FROM DEPSTKKART WHERE DEPSTKSTKKOD='%1'").arg(kod),
                                {{"DEPSTKSTKKOD", S(kod)},
                                 {"DEPSTKDEPOKOD", S("Merkez Depo")},
                                 {"DEPSTKBAKIYE", s.depo},
                                 {"DEPSTKCALFLAG", s.calFlag}}),
                     QString());
        }
        // The account: a sale raises the debit total and the balance, a return the credit
        // total and lowers the balance (1000 / 600 / 400 before; the other account 0).
        const struct {
            // Expected card totals after the posting. A cash sale gives 120 0001 debit 1170,93,
            // credit 600 and balance 570,93. A return gives 1000 / 770,93 / 229,07. An account
            // sale leaves 120 0001 at 1000 / 600 / 400 and gives 120 0002 debit and balance
            // 170,93.
            const char *kod, *unvan;
            double borc, alacak, bakiye;
        } accounts[] = {
            {"120 0001", "PERAKENDE SATIŞ", 1000 + (kind == QLatin1String("cash") || kind == QLatin1String("card") ? kGen : 0),
             600 + (in ? kGen : 0), 400 + (in ? -kGen : (c.carKod == QLatin1String("120 0001") ? kGen : 0))},
            {"120 0002", "AHMET YILMAZ", kind == QLatin1String("account") ? kGen : 0, 0,
             kind == QLatin1String("account") ? kGen : 0},
        };
        for (const auto &a : accounts) {
            const QString kod = QString::fromUtf8(a.kod);
            // Read one column at a time through number, so each mismatch names its own column.
            QCOMPARE(number(QStringLiteral("SELECT CARBORCTOP FROM CARKART WHERE CARKOD='%1'").arg(kod)), a.borc);
            QCOMPARE(number(QStringLiteral("SELECT CARALACAKTOP FROM CARKART WHERE CARKOD='%1'").arg(kod)),
                     a.alacak);
            QCOMPARE(number(QStringLiteral("SELECT CARBAKIYE FROM CARKART WHERE CARKOD='%1'").arg(kod)), a.bakiye);
        }
        // Even the cash sale writes no cash-box voucher or movement.
        QCOMPARE(count(QStringLiteral("SELECT COUNT(*) FROM KASAFIS")) +
                     count(QStringLiteral("SELECT COUNT(*) FROM KASAHAR")),
                 0);
        // The whole company's figures must still agree with each other after the posting.
        QCOMPARE(consistencyProblems(), QStringList());

        // The undo takes it off the columns it was booked on.
        zposting::undoPostedReceipt(p.pending());
        // Whichever kind was posted, the undo brings the retail account back to its seeded 1000 /
        // 600 / 400.
        QCOMPARE(number(QStringLiteral("SELECT CARBORCTOP FROM CARKART WHERE CARKOD='120 0001'")), 1000.0);
        QCOMPARE(number(QStringLiteral("SELECT CARALACAKTOP FROM CARKART WHERE CARKOD='120 0001'")), 600.0);
        QCOMPARE(number(QStringLiteral("SELECT CARBAKIYE FROM CARKART WHERE CARKOD='120 0001'")), 400.0);
        // The account sale's 170,93 is taken off 120 0002 as well.
        QCOMPARE(number(QStringLiteral("SELECT CARBAKIYE FROM CARKART WHERE CARKOD='120 0002'")), 0.0);
        // The company must be consistent again after the undo, not only after the posting.
        QCOMPARE(consistencyProblems(), QStringList());
    }

    // The statements a posting sends (each a round trip on SQL Server) do not grow with
    // its lines: the lines, movements and balances go as set-based statements. Counted by
    // the program (every statement it hands the driver, BEGIN and COMMIT included) over
    // ODBC and on the embedded database, where SQLite's own count must agree. The first
    // posting creates the products' month and warehouse rows; the second finds them.
    void statementsPerPosting_data() {
        // The same counts are expected on both connections.
        QTest::addColumn<bool>("odbc");
        QTest::newRow("embedded SQLite") << false;
        QTest::newRow("ODBC connection") << true;
    }
    void statementsPerPosting() {
        QFETCH(bool, odbc);
        TestDb t;
        QVERIFY(t.ok());
        seedShop();
        // A hundred products S001 to S100, each with a stock of 50. The padding turns 7 into
        // "S007", matching the codes the receipts use.
        for (int i = 1; i <= 100; ++i) {
            zdb::Database::instance().exec(QStringLiteral("INSERT INTO STKKART (STKKOD,STKCINSI,STKBIRIM,STKBAKIYE) VALUES "
                                     "(:pKod,:pCins,'ADET',50)"),
                      {{QStringLiteral("pKod"), QStringLiteral("S%1").arg(i, 3, 10, QLatin1Char('0'))},
                       {QStringLiteral("pCins"), QStringLiteral("ÜRÜN %1").arg(i)}});
        }
        // The switch comes after seeding, and only the postings below are measured.
        if (odbc) {
            QVERIFY(openThroughOdbc(t));
        }
        // SQLite's count: every statement run, not the ones its triggers run.
        int engine = 0;
        // Stays null over ODBC, so the engine's count is neither taken nor compared there.
        sqlite3 *handle = nullptr;
        if (!odbc) {
            const QVariant h = zdb::Database::instance().db().driver()->handle();
            // The Qt SQLite driver's handle variant holds the connection's sqlite3 pointer, read
            // out through the variant's data.
            handle = *static_cast<sqlite3 *const *>(h.data());
            // With SQLITE_TRACE_STMT the callback runs once per statement started, receiving the
            // statement's text in x and &engine in n.
            sqlite3_trace_v2(
                handle, SQLITE_TRACE_STMT,
                [](unsigned, void *n, void *, void *x) {
                    // A trigger's invocation arrives as text beginning with "--". It is skipped,
                    // so engine counts only the statements the program ran.
                    if (qstrncmp(static_cast<const char *>(x), "--", 2) != 0) {
                        ++*static_cast<int *>(n);
                    }
                    // SQLite does not use the trace callback's return value.
                    return 0;
                },
                &engine);
        }
        // Keeps threeLineSale's header and customer but replaces its lines with S001 onwards.
        // Quantities cycle through 1 + i % 3 at price 10 + i: S001 is 2 × 11, S010 is 2 × 20 and
        // S011 is 3 × 21.
        auto receipt = [](int lines) {
            zposting::Receipt r = threeLineSale();
            r.lines.clear();
            for (int i = 1; i <= lines; ++i) {
                zcore::SaleLine l;
                l.kod = QStringLiteral("S%1").arg(i, 3, 10, QLatin1Char('0'));
                l.aciklama = QStringLiteral("ÜRÜN %1").arg(i);
                l.birim = QStringLiteral("ADET");
                l.miktar = 1 + i % 3;
                l.kdv = 18;
                l.fiyat = 10 + i;
                r.lines << l;
            }
            r.totals = zcore::toplamHesapla(r.lines, true, {});
            // A fresh identity per receipt lets the tender count below find just this receipt's
            // rows.
            r.kimlik = QUuid::createUuid().toString(QUuid::WithoutBraces);
            return r;
        };
        // program comes from the program's own statement counter, engine from the SQLite trace;
        // both are differences over one call.
        struct Sent {
            quint64 program = 0;
            int engine = 0;
        };
        // Measures one operation as the rise of both counters across f.
        auto sent = [&](const std::function<void()> &f) {
            const quint64 before = zdb::Database::instance().statementsSent();
            const int engineBefore = engine;
            f();
            return Sent{zdb::Database::instance().statementsSent() - before, engine - engineBefore};
        };
        // One entry per round for each kind of operation, so the two rounds can be compared.
        QList<quint64> firsts, agains, undos, tills;
        // The shift's number is stored on the till's receipt and filtered on when its tenders are
        // counted.
        const qint64 shift = zday::openShift(QStringLiteral("KASA-1"), QStringLiteral("KASIYER1"), 0).no;
        // Rounds of 10 and 100 lines. Equal counts in both are what show the statements do not
        // grow with the lines.
        for (const int lines : {10, 100}) {
            zposting::Posted first, again;
            // The first posting of a round creates month and warehouse rows for products not yet
            // posted.
            const Sent a = sent([&] { first = zposting::postReceipt(receipt(lines)); });
            const Sent b = sent([&] { again = zposting::postReceipt(receipt(lines)); });
            // Only the second posting is undone, and its goods go back to stock.
            const Sent u = sent([&] { zposting::undoPostedReceipt(again.pending()); });
            // As the till posts a sale: in its shift, paid by card and in cash.
            zposting::Receipt paid = receipt(lines);
            paid.vardiyaNo = shift;
            // 10 on card and the rest in cash, so the tenders add up to the receipt's total.
            paid.odemeler = {{QStringLiteral("KART"), QStringLiteral("POS 1"), 10},
                             {QStringLiteral("NAKIT"), QString(), paid.totals.genelToplam - 10}};
            const Sent c = sent([&] { zposting::postReceipt(paid); });
            // Two tender rows for this receipt in this shift: one per payment.
            QCOMPARE(count(QStringLiteral("SELECT COUNT(*) FROM ZADORUVO_ODEME WHERE KIMLIK='%1' AND VARDIYANO=%2")
                               .arg(paid.kimlik)
                               .arg(shift)),
                     2);
            firsts << a.program;
            agains << b.program;
            undos << u.program;
            tills << c.program;
            // Only the embedded connection has an engine count. The till's posting is not compared
            // with it.
            if (!odbc) {
                QCOMPARE(quint64(a.engine), a.program);
                QCOMPARE(quint64(b.engine), b.program);
                QCOMPARE(quint64(u.engine), u.program);
            }
            // Every line became one invoice line and one stock movement, at both sizes.
            QCOMPARE(count(QStringLiteral("SELECT COUNT(*) FROM FATHAR WHERE FATHARREFNO=%1").arg(first.fatRefNo)),
                     lines);
            QCOMPARE(count(QStringLiteral("SELECT COUNT(*) FROM STKHAR WHERE STKHARREFNO=%1").arg(first.stkRefNo)),
                     lines);
        }
        // Stops the trace before engine, whose address the callback holds, goes out of scope.
        if (handle) {
            sqlite3_trace_v2(handle, 0, nullptr, nullptr);
        }
        // BEGIN, the numbers, FATFIS, FATHAR, STKHAR, three balance updates, CARFIS,
        // CARHAR, CARKART, STKFIS, the counters, ZADORUVO_SATIS, COMMIT; the first posting
        // adds the statements that create the month and warehouse rows.
        QCOMPARE(agains, (QList<quint64>{15, 15}));
        // The till's sale adds its tenders, all in one statement; its shift is read with
        // the numbers.
        QCOMPARE(tills, (QList<quint64>{16, 16}));
        // The first posting of each round costs two statements more than the second, for the rows
        // it creates.
        QCOMPARE(firsts, (QList<quint64>{17, 17}));
        // The undo's count does not depend on the lines either, and it is no larger than a
        // posting's.
        QCOMPARE(undos.at(0), undos.at(1));
        QVERIFY2(undos.at(0) <= 15, qPrintable(QString::number(undos.at(0))));
        // Stock: 50 less what the three postings of each round took, the undone one given
        // back.
        for (const int i : {1, 10, 11, 100}) {
            // Each round leaves two postings of its products, since the third is undone. S001 to
            // S010 appear in both rounds, the rest only in the second. S010 has 2 × 4 = 8 taken,
            // leaving 42; S011 has 3 × 2 = 6 taken, leaving 44.
            const double taken = (1 + i % 3) * (i <= 10 ? 4 : 2);
            QCOMPARE(number(QStringLiteral("SELECT STKBAKIYE FROM STKKART WHERE STKKOD='S%1'")
                                .arg(i, 3, 10, QLatin1Char('0'))),
                     50 - taken);
        }
        // Every balance must still equal the sum of its movements.
        QCOMPARE(consistencyProblems(), QStringList());
    }

    // Repost, reload and undo over ODBC, where named parameters become positional ones
    // (the undo's month statement names :pTar twice).
    void undoAndReloadThroughOdbc() {
        // Named parameters become positional over ODBC, so a statement naming :pTar twice must
        // still bind both places.
        TestDb t;
        QVERIFY(t.ok());
        seedShop();
        QVERIFY(openThroughOdbc(t));
        const zposting::Posted first = zposting::postReceipt(threeLineSale());
        // Posts again over the first posting's pending record. The undo below leaves no invoice
        // lines at all, so the repost must have taken the first posting off, not added a second.
        const zposting::Posted p = zposting::postReceipt(threeLineSale(), first.pending());
        // The repost keeps the first posting's number, 77.
        QCOMPARE(p.fatRefNo, 77);
        QCOMPARE(zposting::loadReceiptLines(p.fatRefNo).size(), 3);
        // Read over ODBC: 1000 seeded plus one posting's total.
        QCOMPARE(zposting::findDefaultAccount(QStringLiteral("120 0001"))->borc, 1250.0);
        zposting::undoPostedReceipt(p.pending());
        // The checks after the undo read the embedded file.
        reopenEmbedded(t);
        QCOMPARE(count(QStringLiteral("SELECT COUNT(*) FROM FATHAR")), 0);
        // The cheese's month debit is back to its seeded 1, so the undo's month statement bound
        // both :pTar places.
        QCOMPARE(number(QStringLiteral("SELECT STKBORC FROM STKMIZDEGER WHERE STKKOD='B2'")), 1.0);
        // The tea's card and warehouse balances are back to 10.
        QCOMPARE(number(QStringLiteral("SELECT STKBAKIYE FROM STKKART WHERE STKKOD='A1'")), 10.0);
        QCOMPARE(number(QStringLiteral("SELECT DEPSTKBAKIYE FROM DEPSTKKART WHERE DEPSTKSTKKOD='A1'")), 10.0);
        QCOMPARE(number(QStringLiteral("SELECT CARBORCTOP FROM CARKART WHERE CARKOD='120 0001'")), 1000.0);
        QCOMPARE(consistencyProblems(), QStringList());
    }

    // 250,00 with VAT 38,14 on an account with Borc 1000, Alacak 600 and Bakiye 400: a
    // sale is debt on the voucher, the movement and the card; a return is credit on all
    // three and lowers the balance.
    void accountVoucherAmounts_data() {
        // Each row gives the voucher's debit and credit, the movement's direction and the card's
        // resulting debit, credit and balance.
        QTest::addColumn<bool>("iade");
        QTest::addColumn<double>("borc");
        QTest::addColumn<double>("alacak");
        QTest::addColumn<int>("side");
        QTest::addColumn<double>("kartBorc");
        QTest::addColumn<double>("kartAlacak");
        QTest::addColumn<double>("bakiye");
        // Sale: card debit 1000 + 250 = 1250, credit unchanged at 600, balance 400 + 250 = 650.
        QTest::newRow("sale") << false << 250.0 << 0.0 << 1 << 1250.0 << 600.0 << 650.0;
        // Return: debit unchanged at 1000, credit 600 + 250 = 850, balance 400 - 250 = 150.
        QTest::newRow("return") << true << 0.0 << 250.0 << 2 << 1000.0 << 850.0 << 150.0;
    }
    void accountVoucherAmounts() {
        QFETCH(bool, iade);
        QFETCH(double, borc);
        QFETCH(double, alacak);
        QFETCH(int, side);
        QFETCH(double, kartBorc);
        QFETCH(double, kartAlacak);
        QFETCH(double, bakiye);
        TestDb t;
        seedShop();
        // Types 11 and 4, as in fullRows.
        zposting::Receipt r = iade ? zposting::Receipt::salesReturn(4) : zposting::Receipt::sale(11);
        zcore::SaleLine l;
        l.kod = QStringLiteral("A1");
        l.miktar = 1;
        l.kdv = 18;
        l.fiyat = 250;
        r.lines = {l};
        // One line of 250,00 with 18 % VAT included, whose VAT is 250 × 18 / 118 = 38,135…, which
        // is 38,14.
        r.totals = zcore::toplamHesapla(r.lines, true, {});
        r.customer = retailCustomer();
        r.depo = QStringLiteral("Merkez Depo");
        // seedShop's counters give this posting account voucher number 40.
        const zposting::Posted p = zposting::postReceipt(r);
        QCOMPARE(number(QStringLiteral("SELECT CARFISBORCTOP FROM CARFIS WHERE CARFISREFNO=40")), borc);
        QCOMPARE(number(QStringLiteral("SELECT CARFISALACAKTOP FROM CARFIS WHERE CARFISREFNO=40")), alacak);
        // The movement's amount is 250,00 on both sides; only its direction flag differs.
        QCOMPARE(number(QStringLiteral("SELECT CARHARTUTAR FROM CARHAR WHERE CARHARREFNO=40")), 250.0);
        // Compared in kuruş as an integer, so the rounding to 38,14 is checked without comparing
        // doubles for equality.
        QCOMPARE(
            qRound(number(QStringLiteral("SELECT CARHARKDVTUTAR FROM CARHAR WHERE CARHARREFNO=40")) * 100),
            3814);
        // count here reads the flag itself: 1 for the sale, 2 for the return.
        QCOMPARE(count(QStringLiteral("SELECT CARHARGCFLAG FROM CARHAR WHERE CARHARREFNO=40")), side);
        QCOMPARE(number(QStringLiteral("SELECT CARBORCTOP FROM CARKART WHERE CARKOD='120 0001'")), kartBorc);
        QCOMPARE(number(QStringLiteral("SELECT CARALACAKTOP FROM CARKART WHERE CARKOD='120 0001'")), kartAlacak);
        QCOMPARE(number(QStringLiteral("SELECT CARBAKIYE FROM CARKART WHERE CARKOD='120 0001'")), bakiye);
        // The movement's document number is the invoice's number as text.
        QCOMPARE(db_text(QStringLiteral("SELECT CARHAREVRAKNO FROM CARHAR WHERE CARHARREFNO=40")),
                 QString::number(p.fatRefNo));
        QCOMPARE(consistencyProblems(), QStringList());
    }

    // The return of 2 pieces at 10,00: invoice flagged as a return coming in, stock and
    // month totals up by 2, the stock voucher of type 10, movements without the flag.
    void returnOfTwoPieces() {
        // Starting from the cheese's seeded card balance 5, month totals 1 / 2 and no warehouse
        // row, a return of 2 gives 7, month credit 4 with the debit unchanged at 1, and warehouse
        // 2.
        TestDb t;
        seedShop();
        zposting::Receipt r = zposting::Receipt::salesReturn(4);
        zcore::SaleLine l;
        l.kod = QStringLiteral("B2");
        l.miktar = 2;
        l.kdv = 18;
        l.fiyat = 10;
        r.lines = {l};
        r.totals = zcore::toplamHesapla(r.lines, true, {});
        r.customer = retailCustomer();
        r.depo = QStringLiteral("Merkez Depo");
        zposting::postReceipt(r);
        // The invoice header carries the return flag and the incoming direction, 1.
        QCOMPARE(count(QStringLiteral("SELECT FATFISIADEFLAG FROM FATFIS WHERE FATFISREFNO=77")), 1);
        QCOMPARE(count(QStringLiteral("SELECT FATFISGCFLAG FROM FATFIS WHERE FATFISREFNO=77")), 1);
        QCOMPARE(count(QStringLiteral("SELECT FATFISTIPI FROM FATFIS WHERE FATFISREFNO=77")), 4);
        QCOMPARE(count(QStringLiteral("SELECT FATHARIADE FROM FATHAR WHERE FATHARREFNO=77")), 1);
        // The stock movement leaves the return flag at 0 yet is incoming.
        QCOMPARE(count(QStringLiteral("SELECT STKHARIADE FROM STKHAR WHERE STKHARREFNO=500")), 0);
        QCOMPARE(count(QStringLiteral("SELECT STKHARGCFLAG FROM STKHAR WHERE STKHARREFNO=500")), 1);
        QCOMPARE(count(QStringLiteral("SELECT STKFISTIPI FROM STKFIS WHERE STKFISREFNO=500")), 10);
        QCOMPARE(count(QStringLiteral("SELECT STKFISIADE FROM STKFIS WHERE STKFISREFNO=500")), 1);
        // 2 × 10,00 with VAT included, so the total is 20,00.
        QCOMPARE(number(QStringLiteral("SELECT FATFISGENTOPLAM FROM FATFIS WHERE FATFISREFNO=77")), 20.0);
        QCOMPARE(number(QStringLiteral("SELECT STKBAKIYE FROM STKKART WHERE STKKOD='B2'")), 7.0);
        QCOMPARE(number(QStringLiteral("SELECT STKALACAK FROM STKMIZDEGER WHERE STKKOD='B2'")), 4.0);
        QCOMPARE(number(QStringLiteral("SELECT STKBORC FROM STKMIZDEGER WHERE STKKOD='B2'")), 1.0);
        QCOMPARE(number(QStringLiteral("SELECT DEPSTKBAKIYE FROM DEPSTKKART WHERE DEPSTKSTKKOD='B2'")), 2.0);
        QCOMPARE(consistencyProblems(), QStringList());
    }

    // Two lines of one product lower its balances twice; a code without a product card
    // changes no product balance, gets its month and warehouse rows, and the posting
    // goes on.
    void repeatedAndUnknownProducts() {
        // A product on two lines, or with no card at all, must not stop the posting or upset its
        // balances.
        TestDb t;
        seedShop();
        zposting::Receipt r = threeLineSale();
        // The second line becomes a copy of the first (A1) with quantity 2, so A1 is sold 2 + 2.
        r.lines[1] = r.lines[0];
        r.lines[1].miktar = 2;
        // ZZ9 has no product card in the seeded shop.
        r.lines[2].kod = QStringLiteral("ZZ9");
        // Totals are worked out again because the lines changed.
        r.totals = zcore::toplamHesapla(r.lines, true, {});
        zposting::postReceipt(r);
        QCOMPARE(count(QStringLiteral("SELECT COUNT(*) FROM STKHAR WHERE STKHARSTKKOD='A1'")), 2);
        // The two A1 movements keep their own positions, 1 and 2, whose sum is 3.
        QCOMPARE(count(QStringLiteral("SELECT SUM(STKHARSIRANO) FROM STKHAR WHERE STKHARSTKKOD='A1'")), 3);
        // A1 starts at 10 and both lines come off it: 10 - 4 = 6, on the card and in the
        // warehouse.
        QCOMPARE(number(QStringLiteral("SELECT STKBAKIYE FROM STKKART WHERE STKKOD='A1'")), 6.0);
        QCOMPARE(number(QStringLiteral("SELECT DEPSTKBAKIYE FROM DEPSTKKART WHERE DEPSTKSTKKOD='A1'")), 6.0);
        QCOMPARE(number(QStringLiteral("SELECT STKBORC FROM STKMIZDEGER WHERE STKKOD='A1'")), 4.0);
        // No card is created for the unknown code.
        QCOMPARE(count(QStringLiteral("SELECT COUNT(*) FROM STKKART WHERE STKKOD='ZZ9'")), 0);
        // Its warehouse and month rows are still written, with the third line's quantity of 3.
        QCOMPARE(number(QStringLiteral("SELECT DEPSTKBAKIYE FROM DEPSTKKART WHERE DEPSTKSTKKOD='ZZ9'")),
                 -3.0);
        QCOMPARE(number(QStringLiteral("SELECT STKBORC FROM STKMIZDEGER WHERE STKKOD='ZZ9'")), 3.0);
        QCOMPARE(consistencyProblems(), QStringList());
    }

    // Texts of the header that come from the clock, the note and the card dialog.
    void headerTexts_data() {
        // Each row gives the receipt's time, note and POS text, and the header's expected time and
        // OZKOD2.
        QTest::addColumn<QTime>("time");
        QTest::addColumn<QString>("note");
        QTest::addColumn<QString>("pos");
        QTest::addColumn<QString>("saat");
        QTest::addColumn<QString>("ozKod2");
        // Without a POS text, OZKOD2 stays empty.
        QTest::newRow("morning, cash")
            << QTime(9, 5) << QString() << QString() << QStringLiteral("09:05") << QString();
        // Seconds are dropped, not rounded: 21:30:59 gives "21:30". The POS text keeps its first
        // 10 characters.
        QTest::newRow("evening, card")
            << QTime(21, 30, 59) << QStringLiteral("kısa not") << QStringLiteral("POS GARANTİ BANKASI 1")
            << QStringLiteral("21:30") << QStringLiteral("POS GARANT");
        // 60 copies of one character. OZKOD1 on both vouchers keeps the first 50.
        QTest::newRow("note of 60 characters keeps 50")
            << QTime(0, 0) << QString(60, QChar(0x015F)) << QString() << QStringLiteral("00:00") << QString();
    }
    void headerTexts() {
        QFETCH(QTime, time);
        QFETCH(QString, note);
        QFETCH(QString, pos);
        QFETCH(QString, saat);
        QFETCH(QString, ozKod2);
        TestDb t;
        seedShop();
        zposting::Receipt r = threeLineSale();
        // Only the time changes; the date stays today.
        r.zaman = QDateTime(QDate::currentDate(), time);
        r.aciklama = note;
        r.posHesap = pos;
        zposting::postReceipt(r);
        QCOMPARE(db_text(QStringLiteral("SELECT FATFISSAAT FROM FATFIS WHERE FATFISREFNO=77")), saat);
        QCOMPARE(db_text(QStringLiteral("SELECT FATFISOZKOD2 FROM FATFIS WHERE FATFISREFNO=77")), ozKod2);
        QCOMPARE(db_text(QStringLiteral("SELECT FATFISOZKOD1 FROM FATFIS WHERE FATFISREFNO=77")),
                 note.left(50));
        QCOMPARE(db_text(QStringLiteral("SELECT STKFISOZKOD1 FROM STKFIS WHERE STKFISREFNO=500")),
                 note.left(50));
        // Every line's FATHARACIKLAMA holds the POS text, or '' when there is none, which is why a
        // null pos is bound as an empty string.
        QSqlQuery q = zdb::Database::instance().exec(
            QStringLiteral("SELECT COUNT(*) FROM FATHAR WHERE FATHARACIKLAMA=:pText"),
            {{QStringLiteral("pText"), pos.isNull() ? QStringLiteral("") : pos}});
        QVERIFY(q.next());
        // All three lines of the receipt match.
        QCOMPARE(q.value(0).toInt(), 3);
    }

    // On a new company the first numbers are 1: 0 stands for "nothing pending".
    void firstPostingsOfACompanyAreNumberOne() {
        // seedEmptyShop starts all counters with no vouchers.
        TestDb t;
        seedEmptyShop();
        zposting::Receipt r = threeLineSale();
        const zposting::Posted p = zposting::postReceipt(r);
        // Invoice, stock and account numbers all start at 1, since 0 stands for nothing pending.
        QCOMPARE(p.fatRefNo, 1);
        QCOMPARE(p.stkRefNo, 1);
        QCOMPARE(p.carRefNo, 1);
        // The same receipt posted again takes the next invoice number.
        QCOMPARE(zposting::postReceipt(r).fatRefNo, 2);
    }

    // Reopening a posted receipt gives its lines back in their order, trimmed, after
    // the lines already on the screen.
    void loadReceiptLinesGivesTheLinesBack() {
        TestDb t;
        seedShop();
        zposting::Receipt r = threeLineSale();
        // A server's CHAR columns come back padded with blanks.
        r.lines[1].aciklama = QStringLiteral("PEYNİR KG   ");
        r.lines[1].birim = QStringLiteral("KG ");
        const zposting::Posted p = zposting::postReceipt(r);
        // Loaded from the invoice's lines by its number.
        const QList<zcore::SaleLine> back = zposting::loadReceiptLines(p.fatRefNo);
        QCOMPARE(back.size(), 3);
        for (int i = 0; i < 3; ++i) {
            // Texts come back trimmed; numbers come back as posted.
            QCOMPARE(back[i].kod, r.lines[i].kod.trimmed());
            QCOMPARE(back[i].aciklama, r.lines[i].aciklama.trimmed());
            QCOMPARE(back[i].birim, r.lines[i].birim.trimmed());
            QCOMPARE(back[i].miktar, r.lines[i].miktar);
            QCOMPARE(back[i].fiyat, r.lines[i].fiyat);
            QCOMPARE(back[i].kdv, r.lines[i].kdv);
            QCOMPARE(back[i].isk, r.lines[i].isk);
            // toplam comes back as quantity × price, without discount.
            QCOMPARE(back[i].toplam, r.lines[i].miktar * r.lines[i].fiyat);
            QCOMPARE(back[i].iskTutar, r.lines[i].iskTutar);
            QCOMPARE(back[i].kdvTutar, r.lines[i].kdvTutar);
        }
        // An invoice number with no lines gives an empty list.
        QVERIFY(zposting::loadReceiptLines(12345).isEmpty());
    }

    // "120 00010" also begins with "120 0001": the account with exactly the code wins
    // whatever order the server lists them in; without one the first prefix match does.
    void defaultAccountPrefersTheExactCode() {
        TestDb t;
        seedShop();
        // The exact code wins over "120 00010", which also begins with it.
        QCOMPARE(zposting::findDefaultAccount(QStringLiteral("120 0001"))->kod, QStringLiteral("120 0001"));
        const zposting::Customer c = *zposting::findDefaultAccount(QStringLiteral("120 0001"));
        QCOMPARE(c.unvan, QStringLiteral("PERAKENDE SATIŞ"));
        QCOMPARE(c.adres1, QStringLiteral("ÇARŞI MAH. 1"));
        QCOMPARE(c.sehir, QStringLiteral("İSTANBUL"));
        QCOMPARE(c.vno, QStringLiteral("12345678901"));
        // Card totals come back with the account, as seeded: debit 1000, balance 400.
        QCOMPARE(c.borc, 1000.0);
        QCOMPARE(c.bakiye, 400.0);
        // With no exact match, some account starting with the typed text is returned.
        QVERIFY(zposting::findDefaultAccount(QStringLiteral("120 000"))
                    ->kod.startsWith(QStringLiteral("120 000")));
        // Here "120 00010" is itself an exact code, so that account is returned, not "120 0001".
        QCOMPARE(zposting::findDefaultAccount(QStringLiteral("120 00010"))->unvan,
                 QStringLiteral("YANLIŞ EŞLEŞME"));
        // A leading * finds 120 0002 from its ending.
        QCOMPARE(zposting::findDefaultAccount(QStringLiteral("*0002"))->kod, QStringLiteral("120 0002"));
        // Typed text is a value, never SQL.
        QVERIFY(!zposting::findDefaultAccount(QStringLiteral("120' OR '1'='1")).has_value());
    }

    // "Set RefNo": each counter becomes the highest number of its vouchers + 1; 1 on a
    // company without vouchers.
    void setRefNoCommands_data() {
        // Each row gives whether the vouchers are removed first, and the counters expected
        // afterwards for modules 1, 2 and 3.
        QTest::addColumn<bool>("empty");
        QTest::addColumn<QList<int>>("next");
        // With the seeded vouchers at 499, 39 and 76, the counters become one more.
        QTest::newRow("vouchers 499, 39, 76") << false << QList<int>{500, 40, 77};
        QTest::newRow("no vouchers") << true << QList<int>{1, 1, 1};
    }
    void setRefNoCommands() {
        QFETCH(bool, empty);
        QFETCH(QList<int>, next);
        TestDb t;
        seedShop();
        // Deleting every stock, account and invoice voucher leaves each command nothing to take a
        // maximum of.
        if (empty) {
            db_exec(QStringLiteral("DELETE FROM STKFIS"));
            db_exec(QStringLiteral("DELETE FROM CARFIS"));
            db_exec(QStringLiteral("DELETE FROM FATFIS"));
        }
        // Stock, account and invoice in turn, read back as modules 1, 2 and 3.
        zposting::setStokFisRefNo();
        zposting::setCariFisRefNo();
        zposting::setFatFisRefNo();
        QCOMPARE(count(QStringLiteral("SELECT HARREFDEGER FROM HARREFNO WHERE HARREFMODUL='1'")), next[0]);
        QCOMPARE(count(QStringLiteral("SELECT HARREFDEGER FROM HARREFNO WHERE HARREFMODUL='2'")), next[1]);
        QCOMPARE(count(QStringLiteral("SELECT HARREFDEGER FROM HARREFNO WHERE HARREFMODUL='3'")), next[2]);
    }

private:
    // Reads the query's single value as text.
    static QString db_text(const QString &sql) { return zdb::Database::instance().scalar(sql).toString(); }
    // Runs a statement without parameters; its result is not used.
    static void db_exec(const QString &sql) { zdb::Database::instance().exec(sql); }
};

ZTEST(TestPostingRows)
#include "tst_postingrows.moc"
