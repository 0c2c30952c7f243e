// The demo shop of the embedded ERP: a neighbourhood grocery, so that a fresh
// installation sells at once and every dialog has something to show. Everything is
// derived from fixed tables and a fixed seed; two runs give the same database.
#include "DemoData.h"
#include "ErpSchema.h"

#include <QDate>
#include <QHash>
#include <QMap>
#include <QSet>
#include <QSqlError>
#include <QSqlQuery>
#include <QVariant>

#include <cmath>
#include <stdexcept>
#include <tuple>
#include <vector>

namespace zdb {
namespace {

// Keeps the message twice: as the narrow string that std::runtime_error needs, and as the original
// QString that the catch blocks in fillDemoData and fillDemoVatSections pass back unchanged, so
// Turkish letters in a driver error survive.
struct Failure : std::runtime_error {
    explicit Failure(const QString &t) : std::runtime_error(t.toStdString()), text(t) {}
    QString text;
};

// SplitMix64: a fixed, library-independent sequence.
class Rng {
public:
    // Demo always seeds it with the same number, so every run draws the same values in the same
    // order. Adding, removing or reordering any draw anywhere in Demo shifts every later barcode,
    // quantity and receipt.
    explicit Rng(quint64 seed) : m_s(seed) {}
    // The only state is m_s. Each call adds a fixed step to it and mixes a copy, with unsigned
    // 64-bit arithmetic that wraps by the language's rules rather than overflowing.
    quint64 next() {
        quint64 z = (m_s += 0x9E3779B97F4A7C15ULL);
        z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ULL;
        z = (z ^ (z >> 27)) * 0x94D049BB133111EBULL;
        return z ^ (z >> 31);
    }
    // Maps a draw to 0..n-1 by modulo, so n must be positive. For example, below(10) gives one
    // decimal digit and below(3) == 0 is a one-in-three chance.
    int below(int n) { return int(next() % quint64(n)); }
    // Both ends are included: between(12, 120) is 12 + below(109), which gives 12..120.
    int between(int lo, int hi) { return lo + below(hi - lo + 1); }

private:
    quint64 m_s;
};

// Rounds to whole cents. For example, 10.396 becomes 1039.6, rounds to 1040 and comes back as
// 10.40. Every amount that is written goes through here, so that totals built from rounded lines
// agree with each other.
double money(double v) {
    return std::round(v * 100.0) / 100.0;
}
// The tables are UTF-8 literals holding Turkish letters, so they are decoded as UTF-8 and not as
// Latin-1.
QString u(const char *s) {
    return QString::fromUtf8(s);
}

// One prepared INSERT naming some columns; the rest take the table's defaults.
class Inserter {
public:
    // Builds "INSERT INTO T (a,b) VALUES (?,?)" with one placeholder per column and prepares it
    // once, so each row only binds and executes.
    Inserter(const QSqlDatabase &db, const QString &table, const QStringList &columns) : m_q(db) {
        QStringList marks;
        for (qsizetype i = 0; i < columns.size(); ++i) {
            marks << QStringLiteral("?");
        }
        // Kept so that each call binds exactly this many positional values.
        m_columns = int(columns.size());
        const QString sql = QStringLiteral("INSERT INTO %1 (%2) VALUES (%3)")
                                .arg(table, columns.join(QLatin1Char(',')), marks.join(QLatin1Char(',')));
        // A column or table the schema lacks fails here already, and the SQL text is added to the
        // message so that the bad name can be seen.
        if (!m_q.prepare(sql)) {
            throw Failure(m_q.lastError().text() + QLatin1Char('\n') + sql);
        }
    }
    // Values bind by position, in the order the columns were listed. The assertion only checks the
    // count in debug builds.
    void operator()(const QVariantList &values) {
        Q_ASSERT(values.size() == m_columns);
        for (int i = 0; i < m_columns; ++i) {
            m_q.bindValue(i, values.at(i));
        }
        // Any failed row throws, which ends the whole fill. The catch in fillDemoData then reports
        // the driver's message together with the query text.
        if (!m_q.exec()) {
            throw Failure(m_q.lastError().text() + QLatin1Char('\n') + m_q.lastQuery());
        }
    }

private:
    // One prepared query is reused for every row. Each call overwrites all the bound values before
    // executing it.
    QSqlQuery m_q;
    int m_columns = 0;
};

// Splits on commas only and trims nothing, so the column lists in this file must not contain
// spaces. For example, "STKBIRIMKOD,STKBIRIMACIKLAMA" gives two names.
QStringList cols(const char *list) {
    return QString::fromLatin1(list).split(QLatin1Char(','));
}

// ---------------------------------------------------------------- the assortment

struct Size {
    // May be empty. The product is then named after its family alone, as "SİMİT" is.
    const char *text;
    double price; // sale price, VAT included
};
struct Family {
    const char *name;
    const char *unit;
    // The same text goes into the group code and into the first special code of the stock card. It
    // must match a code that writeReferenceTables writes to STKGRUP.
    const char *group; // STKGRPKOD and STKOZKOD1
    // Turned into a percentage by kdvRate, and stored as the card's general VAT number.
    int kdvNo;         // 1: 1 %, 2: 10 %, 3: 20 %
    std::vector<Size> sizes;
};

// Built once, on first use. The order of the rows and sizes fixes the product codes, which count
// up from 1001, and it also fixes the order of random draws. A row added in the middle therefore
// renumbers every product after it.
const std::vector<Family> &families() {
    static const std::vector<Family> f = {
        // bakery
        {"EKMEK", "ADET", "FIRIN", 1, {{"350 GR", 15.00}, {"250 GR", 11.00}}},
        {"TAM BUĞDAY EKMEĞİ", "ADET", "FIRIN", 1, {{"500 GR", 30.00}}},
        {"KEPEKLİ EKMEK", "ADET", "FIRIN", 1, {{"400 GR", 25.00}}},
        {"ÇAVDAR EKMEĞİ", "ADET", "FIRIN", 1, {{"500 GR", 35.00}}},
        {"SİMİT", "ADET", "FIRIN", 1, {{"", 15.00}}},
        {"POĞAÇA PEYNİRLİ", "ADET", "FIRIN", 1, {{"", 20.00}}},
        {"AÇMA", "ADET", "FIRIN", 1, {{"", 20.00}}},
        {"LAVAŞ", "PAKET", "FIRIN", 1, {{"10 LU", 45.00}}},
        {"BAZLAMA", "PAKET", "FIRIN", 1, {{"5 Lİ", 55.00}}},
        {"GALETA UNU", "PAKET", "FIRIN", 1, {{"200 GR", 24.90}}},
        // dairy
        {"SÜT TAM YAĞLI", "ADET", "SUT", 1, {{"1 LT", 42.50}, {"500 ML", 24.00}, {"200 ML", 11.50}}},
        {"SÜT YARIM YAĞLI", "ADET", "SUT", 1, {{"1 LT", 41.00}, {"500 ML", 23.00}}},
        {"SÜT LAKTOZSUZ", "ADET", "SUT", 1, {{"1 LT", 54.90}}},
        {"SÜT", "LT", "SUT", 1, {{"AÇIK", 36.00}}},
        {"AYRAN", "ADET", "SUT", 1, {{"200 ML", 12.00}, {"1 LT", 39.90}}},
        {"YOĞURT", "ADET", "SUT", 1, {{"500 GR", 42.00}, {"1 KG", 79.90}, {"2 KG", 149.90}}},
        {"SÜZME YOĞURT", "ADET", "SUT", 1, {{"1 KG", 129.90}}},
        {"KEFİR", "ADET", "SUT", 1, {{"1 LT", 59.90}}},
        {"TEREYAĞI", "ADET", "SUT", 1, {{"250 GR", 139.90}, {"500 GR", 269.90}}},
        {"KAŞAR PEYNİRİ", "ADET", "SUT", 1, {{"400 GR", 179.90}, {"700 GR", 299.90}}},
        {"BEYAZ PEYNİR", "ADET", "SUT", 1, {{"500 GR", 149.90}}},
        {"LOR PEYNİRİ", "ADET", "SUT", 1, {{"500 GR", 59.90}}},
        {"LABNE", "ADET", "SUT", 1, {{"200 GR", 54.90}}},
        {"KREMA", "ADET", "SUT", 1, {{"200 ML", 39.90}}},
        {"YUMURTA", "PAKET", "SUT", 1, {{"10 LU", 69.90}, {"15 Lİ", 99.90}, {"30 LU", 189.90}}},
        // delicatessen, packed
        {"SUCUK KANGAL", "ADET", "SARKUTERI", 1, {{"250 GR", 189.90}, {"500 GR", 369.90}}},
        {"SALAM DİLİMLİ", "ADET", "SARKUTERI", 1, {{"200 GR", 79.90}}},
        {"SOSİS", "PAKET", "SARKUTERI", 1, {{"500 GR", 99.90}}},
        {"PASTIRMA DİLİMLİ", "PAKET", "SARKUTERI", 1, {{"100 GR", 159.90}}},
        {"HİNDİ FÜME", "PAKET", "SARKUTERI", 1, {{"150 GR", 89.90}}},
        // staples
        {"UN BUĞDAY", "PAKET", "GIDA", 1, {{"1 KG", 29.90}, {"2 KG", 54.90}, {"5 KG", 129.90}}},
        {"PİRİNÇ BALDO", "PAKET", "GIDA", 1, {{"1 KG", 79.90}, {"2 KG", 154.90}}},
        {"PİRİNÇ OSMANCIK", "PAKET", "GIDA", 1, {{"1 KG", 59.90}, {"2,5 KG", 144.90}}},
        {"BULGUR PİLAVLIK", "PAKET", "GIDA", 1, {{"1 KG", 39.90}, {"2,5 KG", 94.90}}},
        {"BULGUR KÖFTELİK", "PAKET", "GIDA", 1, {{"1 KG", 37.90}}},
        {"KIRMIZI MERCİMEK", "PAKET", "GIDA", 1, {{"1 KG", 54.90}}},
        {"YEŞİL MERCİMEK", "PAKET", "GIDA", 1, {{"1 KG", 69.90}}},
        {"NOHUT", "PAKET", "GIDA", 1, {{"1 KG", 64.90}}},
        {"KURU FASULYE", "PAKET", "GIDA", 1, {{"1 KG", 89.90}}},
        {"MAKARNA SPAGETTİ", "PAKET", "GIDA", 1, {{"500 GR", 19.90}}},
        {"MAKARNA BURGU", "PAKET", "GIDA", 1, {{"500 GR", 19.90}}},
        {"MAKARNA KALEM", "PAKET", "GIDA", 1, {{"500 GR", 19.90}}},
        {"MAKARNA FİYONK", "PAKET", "GIDA", 1, {{"500 GR", 21.90}}},
        {"ŞEHRİYE ARPA", "PAKET", "GIDA", 1, {{"500 GR", 18.90}}},
        {"ERİŞTE", "PAKET", "GIDA", 1, {{"500 GR", 34.90}}},
        {"TOZ ŞEKER", "PAKET", "GIDA", 1, {{"1 KG", 39.90}, {"3 KG", 114.90}, {"5 KG", 184.90}}},
        {"KÜP ŞEKER", "PAKET", "GIDA", 1, {{"750 GR", 44.90}}},
        {"TUZ", "PAKET", "GIDA", 1, {{"750 GR", 12.90}, {"1,5 KG", 22.90}}},
        {"AYÇİÇEK YAĞI", "ADET", "GIDA", 1, {{"1 LT", 84.90}, {"2 LT", 164.90}, {"5 LT", 399.90}}},
        {"ZEYTİNYAĞI SIZMA", "ADET", "GIDA", 1, {{"1 LT", 349.90}, {"500 ML", 184.90}}},
        {"MISIR YAĞI", "ADET", "GIDA", 1, {{"1 LT", 99.90}}},
        {"İRMİK", "PAKET", "GIDA", 1, {{"500 GR", 22.90}}},
        {"NİŞASTA", "PAKET", "GIDA", 1, {{"200 GR", 16.90}}},
        {"YULAF EZMESİ", "PAKET", "GIDA", 2, {{"500 GR", 59.90}}},
        {"KORNFLEKS", "PAKET", "GIDA", 2, {{"375 GR", 89.90}}},
        // pantry
        {"SALÇA DOMATES", "ADET", "GIDA", 2, {{"830 GR", 69.90}, {"1,65 KG", 129.90}}},
        {"SALÇA BİBER", "ADET", "GIDA", 2, {{"650 GR", 79.90}}},
        {"ÇAY SİYAH", "PAKET", "GIDA", 2, {{"500 GR", 119.90}, {"1000 GR", 229.90}}},
        {"ÇAY YEŞİL", "PAKET", "GIDA", 2, {{"20 Lİ", 49.90}}},
        {"ADAÇAYI", "PAKET", "GIDA", 2, {{"50 GR", 39.90}}},
        {"TÜRK KAHVESİ", "PAKET", "GIDA", 2, {{"100 GR", 49.90}, {"250 GR", 114.90}}},
        {"HAZIR KAHVE", "ADET", "GIDA", 2, {{"200 GR", 169.90}}},
        {"BAL ÇİÇEK", "ADET", "GIDA", 2, {{"460 GR", 219.90}, {"850 GR", 389.90}}},
        {"REÇEL ÇİLEK", "ADET", "GIDA", 2, {{"380 GR", 69.90}}},
        {"REÇEL VİŞNE", "ADET", "GIDA", 2, {{"380 GR", 69.90}}},
        {"REÇEL KAYISI", "ADET", "GIDA", 2, {{"380 GR", 69.90}}},
        {"TAHİN", "ADET", "GIDA", 2, {{"300 GR", 79.90}}},
        {"PEKMEZ ÜZÜM", "ADET", "GIDA", 2, {{"700 GR", 89.90}}},
        {"FINDIK EZMESİ", "ADET", "GIDA", 2, {{"350 GR", 99.90}}},
        {"SİYAH ZEYTİN", "ADET", "GIDA", 1, {{"500 GR", 119.90}, {"1 KG", 219.90}}},
        {"YEŞİL ZEYTİN", "ADET", "GIDA", 1, {{"500 GR", 99.90}}},
        {"TON BALIĞI", "ADET", "GIDA", 2, {{"160 GR", 89.90}, {"3X75 GR", 119.90}}},
        {"KONSERVE BEZELYE", "ADET", "GIDA", 2, {{"400 GR", 34.90}}},
        {"KONSERVE MISIR", "ADET", "GIDA", 2, {{"220 GR", 29.90}}},
        {"TURŞU KARIŞIK", "ADET", "GIDA", 2, {{"1 KG", 59.90}}},
        {"KETÇAP", "ADET", "GIDA", 2, {{"600 GR", 54.90}}},
        {"MAYONEZ", "ADET", "GIDA", 2, {{"500 GR", 64.90}}},
        {"HARDAL", "ADET", "GIDA", 2, {{"250 GR", 34.90}}},
        {"NAR EKŞİSİ", "ADET", "GIDA", 2, {{"250 ML", 49.90}}},
        {"SİRKE ÜZÜM", "ADET", "GIDA", 2, {{"1 LT", 29.90}}},
        {"PUL BİBER", "PAKET", "GIDA", 2, {{"100 GR", 34.90}}},
        {"KARABİBER", "PAKET", "GIDA", 2, {{"50 GR", 29.90}}},
        {"KİMYON", "PAKET", "GIDA", 2, {{"50 GR", 24.90}}},
        {"NANE", "PAKET", "GIDA", 2, {{"50 GR", 19.90}}},
        {"KEKİK", "PAKET", "GIDA", 2, {{"50 GR", 24.90}}},
        {"KURU MAYA", "PAKET", "GIDA", 2, {{"3 LÜ", 14.90}}},
        {"KABARTMA TOZU", "PAKET", "GIDA", 2, {{"5 Lİ", 12.90}}},
        {"VANİLİN", "PAKET", "GIDA", 2, {{"5 Lİ", 9.90}}},
        {"HAZIR ÇORBA MERCİMEK", "PAKET", "GIDA", 2, {{"70 GR", 14.90}}},
        {"HAZIR ÇORBA DOMATES", "PAKET", "GIDA", 2, {{"70 GR", 14.90}}},
        {"HAZIR ÇORBA EZOGELİN", "PAKET", "GIDA", 2, {{"70 GR", 14.90}}},
        {"PUDİNG KAKAOLU", "PAKET", "GIDA", 2, {{"100 GR", 19.90}}},
        {"KREM ŞANTİ", "PAKET", "GIDA", 2, {{"75 GR", 24.90}}},
        // drinks
        {"SU", "ADET", "ICECEK", 2, {{"0,5 LT", 5.00}, {"1,5 LT", 10.00}, {"5 LT", 25.00}}},
        {"MADEN SUYU", "ADET", "ICECEK", 2, {{"200 ML", 9.00}, {"6 LI", 49.90}}},
        {"KOLA", "ADET", "ICECEK", 3, {{"330 ML", 29.90}, {"1 LT", 44.90}, {"2,5 LT", 69.90}}},
        {"KOLA ŞEKERSİZ", "ADET", "ICECEK", 3, {{"330 ML", 29.90}, {"1 LT", 44.90}}},
        {"GAZOZ", "ADET", "ICECEK", 3, {{"250 ML", 19.90}, {"1 LT", 34.90}}},
        {"PORTAKAL SUYU", "ADET", "ICECEK", 2, {{"1 LT", 49.90}, {"200 ML", 14.90}}},
        {"VİŞNE SUYU", "ADET", "ICECEK", 2, {{"1 LT", 49.90}}},
        {"ŞEFTALİ SUYU", "ADET", "ICECEK", 2, {{"1 LT", 49.90}}},
        {"ŞALGAM SUYU", "ADET", "ICECEK", 2, {{"1 LT", 34.90}}},
        {"BUZLU ÇAY ŞEFTALİ", "ADET", "ICECEK", 3, {{"330 ML", 24.90}, {"1,5 LT", 49.90}}},
        {"ENERJİ İÇECEĞİ", "ADET", "ICECEK", 3, {{"250 ML", 49.90}}},
        {"SODA LİMONLU", "ADET", "ICECEK", 2, {{"200 ML", 10.00}}},
        // snacks
        {"BİSKÜVİ SADE", "ADET", "ATISTIRMA", 2, {{"150 GR", 14.90}}},
        {"BİSKÜVİ KAKAOLU", "ADET", "ATISTIRMA", 2, {{"150 GR", 16.90}}},
        {"KEK KAKAOLU", "ADET", "ATISTIRMA", 2, {{"200 GR", 29.90}}},
        {"ÇİKOLATA SÜTLÜ", "ADET", "ATISTIRMA", 2, {{"80 GR", 39.90}}},
        {"ÇİKOLATA BİTTER", "ADET", "ATISTIRMA", 2, {{"80 GR", 44.90}}},
        {"ÇİKOLATA FINDIKLI", "ADET", "ATISTIRMA", 2, {{"80 GR", 49.90}}},
        {"GOFRET", "ADET", "ATISTIRMA", 2, {{"40 GR", 9.90}}},
        {"CİPS", "ADET", "ATISTIRMA", 2, {{"110 GR", 39.90}, {"170 GR", 54.90}}},
        {"KRAKER", "ADET", "ATISTIRMA", 2, {{"150 GR", 19.90}}},
        {"LEBLEBİ", "PAKET", "ATISTIRMA", 2, {{"200 GR", 39.90}}},
        {"ÇEKİRDEK AY", "PAKET", "ATISTIRMA", 2, {{"200 GR", 34.90}}},
        {"LOKUM GÜLLÜ", "ADET", "ATISTIRMA", 2, {{"500 GR", 89.90}}},
        {"HELVA TAHİN", "ADET", "ATISTIRMA", 2, {{"500 GR", 99.90}}},
        {"DONDURMA KAKAOLU", "ADET", "ATISTIRMA", 2, {{"500 ML", 99.90}}},
        {"DONDURMA ÇUBUK", "ADET", "ATISTIRMA", 2, {{"", 29.90}}},
        {"SAKIZ", "ADET", "ATISTIRMA", 3, {{"5 Lİ", 9.90}}},
        // cleaning
        {"BULAŞIK DETERJANI", "ADET", "TEMIZLIK", 3, {{"750 ML", 59.90}, {"1,5 LT", 99.90}}},
        {"ÇAMAŞIR DETERJANI TOZ", "ADET", "TEMIZLIK", 3, {{"4 KG", 299.90}, {"1,5 KG", 129.90}}},
        {"ÇAMAŞIR DETERJANI SIVI", "ADET", "TEMIZLIK", 3, {{"3 LT", 249.90}}},
        {"YUMUŞATICI", "ADET", "TEMIZLIK", 3, {{"1,5 LT", 89.90}}},
        {"ÇAMAŞIR SUYU", "ADET", "TEMIZLIK", 3, {{"1 LT", 29.90}, {"3 LT", 69.90}}},
        {"YÜZEY TEMİZLEYİCİ", "ADET", "TEMIZLIK", 3, {{"1 LT", 59.90}}},
        {"CAM SİLME", "ADET", "TEMIZLIK", 3, {{"500 ML", 49.90}}},
        {"BULAŞIK MAKİNESİ TABLETİ", "PAKET", "TEMIZLIK", 3, {{"30 LU", 249.90}}},
        {"SÜNGER", "PAKET", "TEMIZLIK", 3, {{"3 LÜ", 24.90}}},
        {"ÇÖP TORBASI", "PAKET", "TEMIZLIK", 3, {{"10 LU", 34.90}}},
        {"ALÜMİNYUM FOLYO", "ADET", "TEMIZLIK", 3, {{"8 MT", 39.90}}},
        {"STREÇ FİLM", "ADET", "TEMIZLIK", 3, {{"30 MT", 44.90}}},
        // paper
        {"TUVALET KAĞIDI", "PAKET", "KAGIT", 3, {{"12 Lİ", 149.90}, {"32 Lİ", 349.90}}},
        {"KAĞIT HAVLU", "PAKET", "KAGIT", 3, {{"6 LI", 119.90}}},
        {"PEÇETE", "PAKET", "KAGIT", 3, {{"100 LÜ", 29.90}}},
        {"ISLAK MENDİL", "PAKET", "KAGIT", 3, {{"90 LI", 39.90}}},
        {"KAĞIT MENDİL", "PAKET", "KAGIT", 3, {{"10 LU", 24.90}}},
        // personal care
        {"ŞAMPUAN", "ADET", "BAKIM", 3, {{"500 ML", 119.90}}},
        {"SABUN", "PAKET", "BAKIM", 3, {{"4 LÜ", 59.90}}},
        {"SIVI SABUN", "ADET", "BAKIM", 3, {{"1 LT", 69.90}}},
        {"DİŞ MACUNU", "ADET", "BAKIM", 3, {{"75 ML", 69.90}}},
        {"DİŞ FIRÇASI", "ADET", "BAKIM", 3, {{"", 39.90}}},
        {"DUŞ JELİ", "ADET", "BAKIM", 3, {{"500 ML", 99.90}}},
        {"DEODORANT", "ADET", "BAKIM", 3, {{"150 ML", 109.90}}},
        {"TIRAŞ BIÇAĞI", "PAKET", "BAKIM", 3, {{"5 Lİ", 89.90}}},
        {"KOLONYA LİMON", "ADET", "BAKIM", 3, {{"400 ML", 99.90}}},
        {"BEBEK BEZİ", "PAKET", "BAKIM", 3, {{"40 LI", 349.90}}},
        {"PAMUK", "PAKET", "BAKIM", 3, {{"100 GR", 24.90}}},
        {"SAÇ KREMİ", "ADET", "BAKIM", 3, {{"500 ML", 109.90}}},
        {"EL KREMİ", "ADET", "BAKIM", 3, {{"75 ML", 59.90}}},
        {"GÜNEŞ KREMİ", "ADET", "BAKIM", 3, {{"200 ML", 249.90}}},
        {"KADIN PEDİ", "PAKET", "BAKIM", 3, {{"20 Lİ", 79.90}}},
        {"KULAK ÇUBUĞU", "PAKET", "BAKIM", 3, {{"100 LÜ", 24.90}}},
        // household
        {"TUZ RUHU", "ADET", "TEMIZLIK", 3, {{"1 LT", 29.90}}},
        {"KİREÇ ÇÖZÜCÜ", "ADET", "TEMIZLIK", 3, {{"750 ML", 69.90}}},
        {"BULAŞIK TELİ", "PAKET", "TEMIZLIK", 3, {{"3 LÜ", 19.90}}},
        {"LASTİK ELDİVEN", "ADET", "TEMIZLIK", 3, {{"", 29.90}}},
        {"PİL AA", "PAKET", "TEMIZLIK", 3, {{"4 LÜ", 79.90}}},
        {"AMPUL LED", "ADET", "TEMIZLIK", 3, {{"9 W", 49.90}}},
        {"KİBRİT", "PAKET", "TEMIZLIK", 3, {{"10 LU", 14.90}}},
        {"ÇAKMAK", "ADET", "TEMIZLIK", 3, {{"", 9.90}}},
        // frozen
        {"DONDURULMUŞ PATATES", "PAKET", "DONUK", 2, {{"1 KG", 89.90}, {"2,5 KG", 199.90}}},
        {"DONDURULMUŞ BEZELYE", "PAKET", "DONUK", 2, {{"450 GR", 49.90}}},
        {"DONDURULMUŞ KARIŞIK SEBZE", "PAKET", "DONUK", 2, {{"450 GR", 54.90}}},
        {"MANTI", "PAKET", "DONUK", 2, {{"500 GR", 89.90}}},
        {"SİGARA BÖREĞİ", "PAKET", "DONUK", 2, {{"500 GR", 99.90}}},
        {"PİZZA KARIŞIK", "ADET", "DONUK", 2, {{"", 119.90}}},
        {"BALIK BURGER", "PAKET", "DONUK", 2, {{"360 GR", 129.90}}},
        {"TAVUK NUGGET", "PAKET", "DONUK", 2, {{"400 GR", 119.90}}},
        {"KÖFTE", "PAKET", "DONUK", 2, {{"500 GR", 169.90}}},
        // baby and pets
        {"BEBEK MAMASI", "ADET", "BEBEK", 2, {{"400 GR", 299.90}}},
        {"BEBEK BİSKÜVİSİ", "ADET", "BEBEK", 2, {{"172 GR", 59.90}}},
        {"BEBEK ŞAMPUANI", "ADET", "BEBEK", 3, {{"700 ML", 149.90}}},
        {"BEBEK ISLAK MENDİL", "PAKET", "BEBEK", 3, {{"72 Lİ", 49.90}}},
        {"KEDİ MAMASI", "ADET", "EVCIL", 3, {{"1,5 KG", 249.90}, {"85 GR", 24.90}}},
        {"KÖPEK MAMASI", "ADET", "EVCIL", 3, {{"3 KG", 399.90}}},
        {"KEDİ KUMU", "ADET", "EVCIL", 3, {{"10 LT", 149.90}}},
        // breakfast and baking
        {"ÇİKOLATA KREMASI", "ADET", "GIDA", 2, {{"400 GR", 129.90}, {"750 GR", 219.90}}},
        {"ZEYTİN EZMESİ", "ADET", "GIDA", 2, {{"200 GR", 69.90}}},
        {"KAHVALTILIK GEVREK", "PAKET", "GIDA", 2, {{"300 GR", 79.90}}},
        {"MEYVELİ YOĞURT ÇİLEK", "PAKET", "SUT", 1, {{"4X100 GR", 49.90}}},
        {"SÜTLAÇ", "ADET", "SUT", 1, {{"150 GR", 29.90}}},
        {"KAZANDİBİ", "ADET", "SUT", 1, {{"150 GR", 34.90}}},
        {"PUDİNG VANİLYALI", "PAKET", "GIDA", 2, {{"100 GR", 19.90}}},
        {"KAKAO", "PAKET", "GIDA", 2, {{"100 GR", 49.90}}},
        {"DAMLA ÇİKOLATA", "PAKET", "GIDA", 2, {{"100 GR", 44.90}}},
        {"HİNDİSTAN CEVİZİ", "PAKET", "GIDA", 2, {{"100 GR", 34.90}}},
        {"PUDRA ŞEKERİ", "PAKET", "GIDA", 1, {{"250 GR", 24.90}}},
        {"ESMER ŞEKER", "PAKET", "GIDA", 1, {{"500 GR", 49.90}}},
        // more drinks and snacks
        {"MEYVELİ SODA", "ADET", "ICECEK", 2, {{"200 ML", 12.90}}},
        {"LİMONATA", "ADET", "ICECEK", 2, {{"1 LT", 39.90}}},
        {"SOĞUK KAHVE", "ADET", "ICECEK", 3, {{"250 ML", 44.90}}},
        {"IHLAMUR", "PAKET", "ICECEK", 2, {{"20 Lİ", 44.90}}},
        {"KAHVE 3Ü1 ARADA", "PAKET", "ICECEK", 2, {{"10 LU", 59.90}}},
        {"PATLAMIŞ MISIR", "PAKET", "ATISTIRMA", 2, {{"90 GR", 19.90}}},
        {"FISTIK TUZLU", "PAKET", "ATISTIRMA", 2, {{"150 GR", 69.90}}},
        {"KURU ÜZÜM", "PAKET", "ATISTIRMA", 2, {{"200 GR", 49.90}}},
        {"KURU İNCİR", "PAKET", "ATISTIRMA", 2, {{"250 GR", 89.90}}},
        {"JELİBON", "PAKET", "ATISTIRMA", 2, {{"80 GR", 19.90}}},
        {"KRAKER SUSAMLI", "ADET", "ATISTIRMA", 2, {{"150 GR", 21.90}}},
        {"BİSKÜVİ YULAFLI", "ADET", "ATISTIRMA", 2, {{"200 GR", 34.90}}},
        {"ÇUBUK KRAKER", "ADET", "ATISTIRMA", 2, {{"40 GR", 9.90}}},
    };
    return f;
}

// Sold by weight: label-scale barcodes "27" + five digits, the barcode equal to the code.
struct Weighed {
    // Seven digits starting with 27. buildAssortment uses the same text as both the stock code and
    // the barcode.
    const char *code;
    const char *name;
    const char *group;
    int kdvNo;
    // Sale price per kilogram, with VAT. The purchase price is derived from it at a fixed 75 % of
    // the price without VAT.
    double price; // per KG
};
// Built once, on first use. These rows come after the fixed-price families and the open-price
// items in m_products.
const std::vector<Weighed> &weighed() {
    static const std::vector<Weighed> w = {
        {"2710001", "DANA KIYMA", "KASAP", 1, 189.90},
        {"2710002", "KUZU KIYMA", "KASAP", 1, 269.90},
        {"2710003", "DANA KUŞBAŞI", "KASAP", 1, 329.90},
        {"2710004", "TAVUK GÖĞSÜ", "KASAP", 1, 159.90},
        {"2710005", "TAVUK BUT", "KASAP", 1, 119.90},
        {"2710006", "BEYAZ PEYNİR", "SARKUTERI", 1, 219.90},
        {"2710007", "KAŞAR PEYNİRİ", "SARKUTERI", 1, 329.90},
        {"2710008", "TULUM PEYNİRİ", "SARKUTERI", 1, 389.90},
        {"2710009", "SİYAH ZEYTİN", "SARKUTERI", 1, 189.90},
        {"2710010", "YEŞİL ZEYTİN", "SARKUTERI", 1, 159.90},
        {"2710011", "SUCUK", "SARKUTERI", 1, 449.90},
        {"2710012", "PASTIRMA", "SARKUTERI", 1, 1199.90},
        {"2710013", "HELVA", "ATISTIRMA", 2, 179.90},
        {"2710014", "LOKUM", "ATISTIRMA", 2, 149.90},
        {"2710015", "FINDIK İÇİ", "ATISTIRMA", 2, 499.90},
        {"2710016", "CEVİZ İÇİ", "ATISTIRMA", 2, 399.90},
        {"2710017", "BADEM İÇİ", "ATISTIRMA", 2, 549.90},
        {"2710018", "KURU KAYISI", "ATISTIRMA", 2, 289.90},
        {"2720001", "DOMATES", "MANAV", 1, 34.90},
        {"2720002", "SALATALIK", "MANAV", 1, 29.90},
        {"2720003", "BİBER SİVRİ", "MANAV", 1, 49.90},
        {"2720004", "PATLICAN", "MANAV", 1, 39.90},
        {"2720005", "PATATES", "MANAV", 1, 19.90},
        {"2720006", "SOĞAN KURU", "MANAV", 1, 17.90},
        {"2720007", "ELMA", "MANAV", 1, 34.90},
        {"2720008", "PORTAKAL", "MANAV", 1, 29.90},
        {"2720009", "MUZ", "MANAV", 1, 69.90},
        {"2720010", "LİMON", "MANAV", 1, 39.90},
        {"2720011", "MANDALİNA", "MANAV", 1, 29.90},
        {"2720012", "HAVUÇ", "MANAV", 1, 24.90},
    };
    return w;
}

// Case barcodes: a second barcode that sells a whole case of the product at once.
struct CaseBarcode {
    // Must equal a product's full name exactly, which is the family name, a space and the size
    // text. A name that matches no product is skipped without any message.
    const char *name;
    // Stored as the barcode's multiplier, so a single scan counts this many pieces.
    int pieces;
};
const CaseBarcode kCases[] = {
    {"SU 0,5 LT", 12},          {"KOLA 330 ML", 24},          {"AYRAN 200 ML", 20},
    {"MADEN SUYU 200 ML", 24},  {"SÜT TAM YAĞLI 200 ML", 27}, {"GOFRET 40 GR", 24},
    {"SODA LİMONLU 200 ML", 6},
};

struct Product {
    QString kod;
    QString cinsi;
    QString birim;
    QString grup;
    int kdvNo = 1;
    // Derived in buildAssortment from the sale price. It is also the unit price of the opening
    // stock and the base for purchase prices.
    double purchase = 0; // price item 1, VAT excluded
    // Zero for the open-price items, whose price is typed at the till.
    double sale = 0;     // price item 2, VAT included
    bool weighed = false;
    // False only for the open-price items. Those are left out of the opening stock, the purchases
    // and the random sales, and so keep a zero balance.
    bool stocked = true;
};

struct Barcode {
    QString barkod;
    QString kod;
    // 1 for an ordinary barcode and the number of pieces for a case barcode.
    double katsayi = 1;
};

// Only 1 and 2 are told apart, so any other number, 3 included, gives 20 %.
double kdvRate(int kdvNo) {
    return kdvNo == 1 ? 1.0 : kdvNo == 2 ? 10.0 : 20.0;
}

// Makes a 13-digit code that starts with 869, followed by nine random digits and a check digit,
// and draws again until it gets one not yet in `used`. For example, 869000000000 weighs 8·1 + 6·3
// + 9·1 = 35, so its check digit is 5.
QString ean13(Rng &rng, QSet<QString> &used) {
    for (;;) {
        QString s = QStringLiteral("869");
        for (int i = 0; i < 9; ++i) {
            // Each digit uses one draw, so every attempt uses nine draws, and a repeated code uses
            // nine more.
            s += QChar(u'0' + rng.below(10));
        }
        int sum = 0;
        for (int i = 0; i < 12; ++i) {
            // Positions 0, 2, 4 … weigh 1 and positions 1, 3, 5 … weigh 3.
            sum += (s.at(i).unicode() - u'0') * (i % 2 ? 3 : 1);
        }
        // The outer modulo turns a sum that is already a multiple of ten into check digit 0
        // instead of 10.
        s += QChar(u'0' + (10 - sum % 10) % 10);
        // `used` also holds the weighed products' codes and every earlier barcode, so no two rows
        // of STKBARKOD share a code.
        if (!used.contains(s)) {
            used.insert(s);
            return s;
        }
    }
}

// ---------------------------------------------------------------- accounts

struct Account {
    // Every field is a literal, and fields with no value are empty strings. The retail account has
    // only its code, title and group.
    const char *kod;
    const char *unvan;
    const char *grup;
    const char *vdaire;
    const char *vno;
    const char *plasiyer;
    const char *adres1;
    const char *adres2;
    const char *il;
    const char *ilce;
    const char *tel;
    const char *gsm;
};
// The 120 accounts are the customers that receipts are posted to, and the 320 accounts are the
// suppliers used by purchases(). Their codes are looked up by exact text in account().
const Account kAccounts[] = {
    {"120 0001", "PERAKENDE SATIŞ", "PERAKENDE", "", "", "", "", "", "", "", "", ""},
    {"120 0002", "AHMET YILMAZ", "VERESIYE", "KADIKÖY", "12345678950", "PLS01",
     "CAFERAĞA MAH. MODA CAD. NO:12", "D:4", "İSTANBUL", "KADIKÖY", "0216 555 01 02", "0532 555 01 02"},
    {"120 0003", "AYŞE KAYA", "VERESIYE", "ÜSKÜDAR", "23456789012", "PLS01",
     "ALTUNİZADE MAH. KIRMIZI SK. NO:5", "", "İSTANBUL", "ÜSKÜDAR", "", "0533 555 03 04"},
    {"120 0004", "DEMİRTAŞ YAPI MALZEMELERİ LTD. ŞTİ.", "KURUMSAL", "ÜMRANİYE", "2950123456", "PLS02",
     "İNKILAP MAH. SANAYİ CAD. NO:88", "", "İSTANBUL", "ÜMRANİYE", "0216 555 10 20", ""},
    {"120 0005", "GÜNEŞ KAFE İŞLETMECİLİK", "KURUMSAL", "ATAŞEHİR", "3870456123", "PLS02",
     "BARBAROS MAH. LALE SK. NO:3", "", "İSTANBUL", "ATAŞEHİR", "0216 555 30 40", "0542 555 30 40"},
    {"320 0001", "ANADOLU GIDA TOPTAN A.Ş.", "TEDARIKCI", "GEBZE", "0680123789", "", "OSB 3. CAD. NO:14", "",
     "KOCAELİ", "GEBZE", "0262 555 11 22", ""},
    {"320 0002", "EGE SÜT ÜRÜNLERİ SAN. TİC. A.Ş.", "TEDARIKCI", "BORNOVA", "3310987654", "",
     "KEMALPAŞA YOLU NO:201", "", "İZMİR", "BORNOVA", "0232 555 44 55", ""},
    {"320 0003", "TEMİZ KİMYA DAĞITIM LTD. ŞTİ.", "TEDARIKCI", "İKİTELLİ", "8150246813", "",
     "İKİTELLİ OSB ÇEVRE YOLU NO:7", "", "İSTANBUL", "BAŞAKŞEHİR", "0212 555 66 77", ""},
};

// The account of every cash and card receipt and of both returns.
const char *kRetail = "120 0001";
// These texts are the warehouse codes: DEPO rows, stock movements and the balances in m_depot all
// use the same strings, so they must match exactly.
const char *kDepoMerkez = "Merkez Depo";
const char *kDepoSube = "Şube Depo";

// ---------------------------------------------------------------- postings

struct StockLine {
    // An index into m_products, not a stock code. It stays valid because m_products is never
    // changed after buildAssortment.
    int product;
    double qty;
    // Per unit. It includes VAT on receipt lines and excludes VAT on purchase and opening lines.
    double price;
};

struct Totals {
    double borc = 0;
    double alacak = 0;
};

// Builds the whole shop in memory and writes it through one database connection. run() fixes the
// order, because the cards and balances are written last, from totals that the postings collect.
class Demo {
public:
    // The fixed seed, together with the fixed tables, makes the generated data the same on every
    // run.
    explicit Demo(QSqlDatabase db, QString master) : m_db(db), m_master(std::move(master)), m_rng(20260101) {}
    void run();

private:
    void buildAssortment();
    void writeReferenceTables();
    void writeProducts();
    void writeAccounts();
    void writeBalances();

    void stockVoucher(const QDate &date, int tipi, int gc, int iade, int kaynak, const QString &carKod,
                      const QString &depo, const QString &evrakNo, const QString &aciklama, int harTipi,
                      const std::vector<StockLine> &lines);
    void accountVoucher(const QDate &date, int tipi, const QString &carKod, double amount, double kdv,
                        bool debit, const QString &evrakNo, const QString &aciklama);
    void receipt(const QDate &date, const QString &time, const QString &cashier, const QString &carKod,
                 const QString &posText, bool isReturn, const std::vector<StockLine> &lines);
    void openingStock();
    void purchases();
    void sales();

    const Account &account(const QString &kod) const;
    void move(int product, const QString &depo, const QDate &date, int gc, double qty);

    QSqlDatabase m_db;
    // The schema that holds the VAT sections. It goes only to writeVatSections, and every other
    // table is written without a schema name.
    QString m_master;
    Rng m_rng;
    std::vector<Product> m_products;
    std::vector<Barcode> m_barcodes;
    QHash<QString, int> m_byName;
    // These three counters hold the last reference number used for stock vouchers, account
    // vouchers and invoices. Each voucher takes the next one, and writeBalances stores the next
    // free value of each.
    int m_stkRef = 0;
    int m_carRef = 0;
    int m_fatRef = 0;
    // The debit and credit sums per account code, added up by accountVoucher and written to the
    // account cards.
    QHash<QString, Totals> m_accountTotals;
    QMap<QPair<QString, QString>, double> m_depot; // (code, warehouse) -> balance
    // Built by move(), with the key split again in writeBalances. Outgoing quantities go into
    // `first` and incoming ones into `second`.
    QMap<QString, QPair<double, double>> m_month;  // code|year|month|warehouse -> (out, in)
    // A stock card's overall balance across both warehouses, written as STKBAKIYE.
    QHash<QString, double> m_total;                // code -> balance
};

// Fills m_products in a fixed order, which is the sized families, then the open-price items, then
// the weighed goods, and then gives out the barcodes.
void Demo::buildAssortment() {
    int next = 1001;
    for (const Family &f : families()) {
        for (const Size &s : f.sizes) {
            Product p;
            // Codes count up per size: the first family, EKMEK, gets 1001 for 350 GR and 1002 for
            // 250 GR.
            p.kod = QString::number(next++);
            p.cinsi = u(f.name);
            if (*s.text) {
                p.cinsi += QLatin1Char(' ') + u(s.text);
            }
            p.birim = u(f.unit);
            p.grup = u(f.group);
            p.kdvNo = f.kdvNo;
            p.sale = s.price;
            // The price without VAT, times a random factor from 0.70 to 0.79. Traced for EKMEK 350
            // GR: 15.00 / 1.01 = 14.8515, and with a draw of 0 that is × 0.70 = 10.396, which
            // rounds to 10.40.
            p.purchase = money(s.price / (1.0 + kdvRate(f.kdvNo) / 100.0) * (0.70 + 0.01 * m_rng.below(10)));
            m_products.push_back(p);
        }
    }
    // Price typed at the till: no sale price. Two of them have no barcode at all.
    const struct {
        const char *name, *unit, *group;
        int kdvNo;
        bool barcode;
    } open[] = {
        {"MUHTELİF GIDA", "ADET", "GIDA", 1, false},
        {"MUHTELİF TEMİZLİK", "ADET", "TEMIZLIK", 3, false},
        {"GAZETE", "ADET", "GIDA", 1, true},
        {"KESME ÇİÇEK", "ADET", "MANAV", 2, true},
    };
    // The open-price items get 9001 to 9004 in the order of the table, so the first two listed are
    // 9001 and 9002.
    next = 9001;
    for (const auto &o : open) {
        Product p;
        p.kod = QString::number(next++);
        p.cinsi = u(o.name);
        p.birim = u(o.unit);
        p.grup = u(o.group);
        p.kdvNo = o.kdvNo;
        // Their sale and purchase prices stay 0, so all four of their price items are written as
        // 0.
        p.stocked = false;
        m_products.push_back(p);
    }
    for (const Weighed &w : weighed()) {
        Product p;
        p.kod = u(w.code);
        p.cinsi = u(w.name);
        p.birim = QStringLiteral("KG");
        p.grup = u(w.group);
        p.kdvNo = w.kdvNo;
        p.sale = w.price;
        // Traced for DANA KIYMA: 189.90 / 1.01 = 188.0198, and × 0.75 = 141.0149, which rounds to
        // 141.01. No random factor is used here, unlike the sized products.
        p.purchase = money(w.price / (1.0 + kdvRate(w.kdvNo) / 100.0) * 0.75);
        p.weighed = true;
        m_products.push_back(p);
    }

    // Filled as barcodes are given out, so that ean13 never repeats a code.
    QSet<QString> used;
    for (int i = 0; i < int(m_products.size()); ++i) {
        const Product &p = m_products[i];
        // Keys are the full names. If two products shared a name, the later index would replace
        // the earlier one in the hash.
        m_byName.insert(p.cinsi, i);
        if (p.weighed) {
            // A weighed product's barcode is its own code. It uses no random draw.
            m_barcodes.push_back({p.kod, p.kod, 1});
            used.insert(p.kod);
            continue;
        }
        // The check goes by code, so it relies on the two items without a barcode being the first
        // two rows of the open table. The `barcode` flag of that table is not read.
        if (p.kod == QLatin1String("9001") || p.kod == QLatin1String("9002")) {
            continue;
        }
        m_barcodes.push_back({ean13(m_rng, used), p.kod, 1});
        // Products whose index leaves 4 when divided by 9 (4, 13, 22 …) get a second barcode for
        // one piece. The extra draws shift all the later barcodes.
        if (i % 9 == 4) {
            // A second barcode of the same pack (new packaging, another supplier).
            m_barcodes.push_back({ean13(m_rng, used), p.kod, 1});
        }
    }
    // Added last, so the codes of the single-piece barcodes do not depend on the case table.
    for (const CaseBarcode &c : kCases) {
        const int i = m_byName.value(u(c.name), -1);
        if (i >= 0) {
            m_barcodes.push_back({ean13(m_rng, used), m_products[i].kod, double(c.pieces)});
        }
    }
}

// The VAT sections 1, 10 and 20 % in the master schema. The master file may outlive a
// company file: sections already there are kept, the missing ones added.
void writeVatSections(QSqlDatabase db, const QString &masterSchema) {
    // Doubles any double quote so that the schema name stays one quoted identifier inside the SQL.
    QString master = masterSchema;
    master.replace(QLatin1Char('"'), QStringLiteral("\"\""));
    QSqlQuery q(db);
    // INSERT … SELECT … WHERE NOT EXISTS adds a section only when its number is missing, so
    // running this again on a master that already has all three changes nothing. The section
    // number is bound twice, once as the value and once for the test.
    if (!q.prepare(
            QStringLiteral("INSERT INTO \"%1\".KDVKISIM (KDVKISNO,KDVKISORAN,KDVKISACIKLAMA) "
                           "SELECT ?,?,? WHERE NOT EXISTS (SELECT 1 FROM \"%1\".KDVKISIM WHERE KDVKISNO=?)")
                .arg(master))) {
        throw Failure(q.lastError().text());
    }
    const struct {
        int no;
        double rate;
        const char *name;
    } kdv[] = {{1, 1, "TEMEL GIDA"}, {2, 10, "GIDA"}, {3, 20, "GENEL"}};
    for (const auto &k : kdv) {
        q.bindValue(0, k.no);
        q.bindValue(1, k.rate);
        q.bindValue(2, u(k.name));
        q.bindValue(3, k.no);
        if (!q.exec()) {
            throw Failure(q.lastError().text());
        }
    }
}

// Writes the codes that the later postings refer to: the units and groups of the tables, the two
// warehouse codes, the salesman codes of the accounts and the cashier codes that sales()
// alternates between.
void Demo::writeReferenceTables() {
    writeVatSections(m_db, m_master);

    Inserter birim(m_db, QStringLiteral("STKBIRIM"), cols("STKBIRIMKOD,STKBIRIMACIKLAMA"));
    birim({u("ADET"), u("ADET")});
    birim({u("KG"), u("KİLOGRAM")});
    birim({u("LT"), u("LİTRE")});
    birim({u("PAKET"), u("PAKET")});

    Inserter grup(m_db, QStringLiteral("STKGRUP"), cols("STKGRPKOD,STKGRPACIKLAMA"));
    const char *groups[][2] = {
        {"FIRIN", "FIRIN ÜRÜNLERİ"}, {"SUT", "SÜT VE SÜT ÜRÜNLERİ"}, {"SARKUTERI", "ŞARKÜTERİ"},
        {"KASAP", "KASAP"},          {"MANAV", "MEYVE SEBZE"},       {"GIDA", "TEMEL GIDA VE KİLER"},
        {"ICECEK", "İÇECEK"},        {"ATISTIRMA", "ATIŞTIRMALIK"},  {"TEMIZLIK", "TEMİZLİK"},
        {"KAGIT", "KAĞIT ÜRÜNLERİ"}, {"BAKIM", "KİŞİSEL BAKIM"},     {"DONUK", "DONDURULMUŞ GIDA"},
        {"BEBEK", "BEBEK ÜRÜNLERİ"}, {"EVCIL", "EVCİL HAYVAN"}};
    for (const auto &g : groups) {
        grup({u(g[0]), u(g[1])});
    }

    Inserter depo(m_db, QStringLiteral("DEPO"), cols("DEPKOD,DEPADI"));
    depo({u(kDepoMerkez), u("MERKEZ DEPO")});
    depo({u(kDepoSube), u("ŞUBE DEPO")});
    Inserter kasa(m_db, QStringLiteral("KASAKART"), cols("KASKOD,KASADI"));
    kasa({u("Merkez Kasa"), u("MERKEZ KASA")});
    Inserter isy(m_db, QStringLiteral("ISYKART"), cols("ISYKOD,ISYADI"));
    isy({u("MERKEZ"), u("MERKEZ İŞYERİ")});
    Inserter pls(m_db, QStringLiteral("PLSKART"), cols("PLSKOD,PLSADI"));
    pls({u("PLS01"), u("MEHMET DEMİR")});
    pls({u("PLS02"), u("ZEYNEP ARSLAN")});
    // KASIYER1 and KASIYER2 are the codes sales() gives to each receipt in turn.
    Inserter kasiyer(m_db, QStringLiteral("SATPLSKART"), cols("SATPLSKOD,SATPLSADI,SATPLSOZKOD1"));
    kasiyer({u("KASIYER1"), u("ELİF ŞAHİN"), u("1234")});
    kasiyer({u("KASIYER2"), u("MURAT ÇELİK"), u("5678")});
    Inserter banka(m_db, QStringLiteral("BANKHESAP"), cols("BANHESKOD,BANHESADI,BANHESTIPKOD"));
    // The names of the first two accounts are the texts that sales() passes as the card payment
    // account of a receipt.
    banka({u("102.01"), u("POS ANA BANKA"), u("POS")});
    banka({u("102.02"), u("POS KATILIM BANKASI"), u("POS")});
    banka({u("102.03"), u("VADESİZ MEVDUAT"), u("VADESIZ")});
}

// Runs after all the postings, so STKBAKIYE is the final balance from m_total, rounded to three
// decimals for weighed quantities. A product that was never moved gets 0.
void Demo::writeProducts() {
    Inserter kart(m_db, QStringLiteral("STKKART"),
                  cols("STKKOD,STKCINSI,STKBIRIM,STKGRPKOD,STKGENKDVNO,STKOZKOD1,STKOZKOD2,STKBAKIYE"));
    Inserter fiyat(m_db, QStringLiteral("STKFIYAT"), cols("STKFIYSTKKOD,STKFIYITEMNO,STKFIYNO,STKFIYTUTAR"));
    for (const Product &p : m_products) {
        kart({p.kod, p.cinsi, p.birim, p.grup, p.kdvNo, p.grup, u(""),
              std::round(m_total.value(p.kod) * 1000.0) / 1000.0});
        // 1 purchase, 2 sale, 3 and 4 the wholesale and staff prices.
        const double prices[4] = {p.purchase, p.sale, money(p.sale * 0.95), money(p.sale * 0.90)};
        for (int item = 1; item <= 4; ++item) {
            // The same number goes in as the item number and as the price number.
            fiyat({p.kod, item, item, prices[item - 1]});
        }
    }
    Inserter barkod(m_db, QStringLiteral("STKBARKOD"),
                    cols("STKBARKOD,STKBARSTKKOD,STKBARFIYTIP,STKBARKATSAYI"));
    for (const Barcode &b : m_barcodes) {
        // Every barcode, case barcodes included, gets price type 2, the same number as the sale
        // price item above.
        barkod({b.barkod, b.kod, 2, b.katsayi});
    }
}

// A linear search of the fixed account table. An unknown code throws, which ends the whole fill.
const Account &Demo::account(const QString &kod) const {
    for (const Account &a : kAccounts) {
        if (kod == QLatin1String(a.kod)) {
            return a;
        }
    }
    throw Failure(QStringLiteral("Cari bulunamadı: ") + kod);
}

// Also runs after the postings. The balance is debit minus credit, so a supplier that only sent
// invoices ends up negative: credits of 1200.00 give −1200.00.
void Demo::writeAccounts() {
    Inserter kart(m_db, QStringLiteral("CARKART"),
                  cols("CARKOD,CARUNVAN,CAROZKOD1,CARVERDAIRE,CARVERHESNO,CARBORCTOP,CARALACAKTOP,CARBAKIYE,"
                       "CARYETKILI3"));
    Inserter adres(m_db, QStringLiteral("ADRESLER"),
                   cols("ADRKOD1,ADRITEMNO,ADRADRES1,ADRADRES2,ADRADRES3,ADRIL,ADRILCE,ADRTEL1,ADRTEL2"));
    for (const Account &a : kAccounts) {
        const Totals t = m_accountTotals.value(u(a.kod));
        kart({u(a.kod), u(a.unvan), u(a.grup), u(a.vdaire), u(a.vno), money(t.borc), money(t.alacak),
              money(t.borc - t.alacak), u(a.plasiyer)});
        // The district is written both as the third address line and as the district field.
        adres({u(a.kod), 1, u(a.adres1), u(a.adres2), u(a.ilce), u(a.il), u(a.ilce), u(a.tel), u(a.gsm)});
    }
}

// Direction 1 adds to the balances and any other direction subtracts. For example, a sale of 2
// with direction 2 takes 2 off both balances and adds 2 to the month's outgoing quantity.
void Demo::move(int product, const QString &depo, const QDate &date, int gc, double qty) {
    const QString kod = m_products[product].kod;
    const double signedQty = gc == 1 ? qty : -qty;
    m_total[kod] += signedQty;
    m_depot[{kod, depo}] += signedQty;
    // The key is made of code, year, month and warehouse, joined by '|'. writeBalances splits it
    // again, which works because none of these texts contains '|'.
    const QString key = kod + QLatin1Char('|') + QString::number(date.year()) + QLatin1Char('|') +
                        QString::number(date.month()) + QLatin1Char('|') + depo;
    auto &m = m_month[key];
    (gc == 2 ? m.first : m.second) += qty;
}

// QMap walks its keys in sorted order, so the rows come out in the same order on every run. The
// HARREFNO rows store the next free reference number for modules 1 (stock), 2 (account) and 3
// (invoice).
void Demo::writeBalances() {
    Inserter dep(m_db, QStringLiteral("DEPSTKKART"),
                 cols("DEPSTKSTKKOD,DEPSTKDEPOKOD,DEPSTKBAKIYE,DEPSTKCALFLAG"));
    for (auto it = m_depot.cbegin(); it != m_depot.cend(); ++it) {
        dep({it.key().first, it.key().second, std::round(it.value() * 1000.0) / 1000.0, 1});
    }
    Inserter miz(m_db, QStringLiteral("STKMIZDEGER"),
                 cols("STKKOD,STKYIL,STKAY,STKRAKTIP,STKDEPO,STKBORC,STKALACAK"));
    for (auto it = m_month.cbegin(); it != m_month.cend(); ++it) {
        const QStringList k = it.key().split(QLatin1Char('|'));
        // The fields are code, year, month and warehouse from the key, then type 1, with the
        // outgoing quantity as STKBORC and the incoming quantity as STKALACAK.
        miz({k[0], k[1].toInt(), k[2].toInt(), 1, k[3], std::round(it.value().first * 1000.0) / 1000.0,
             std::round(it.value().second * 1000.0) / 1000.0});
    }
    Inserter ref(m_db, QStringLiteral("HARREFNO"), cols("HARREFMODUL,HARREFDEGER"));
    ref({u("1"), m_stkRef + 1});
    ref({u("2"), m_carRef + 1});
    ref({u("3"), m_fatRef + 1});
}

// Writes one stock voucher: a line per StockLine, then the header with the totals. Each line also
// moves the balances, so the vouchers shape m_depot, which sales() checks later.
void Demo::stockVoucher(const QDate &date, int tipi, int gc, int iade, int kaynak, const QString &carKod,
                        const QString &depo, const QString &evrakNo, const QString &aciklama, int harTipi,
                        const std::vector<StockLine> &lines) {
    // Static, so the list is split only once for all vouchers. The Inserter is still prepared
    // again on each call.
    static const QStringList harCols = cols(
        "STKHARTAR,STKHARREFNO,STKHARTIPI,STKHARGCFLAG,STKHARKAYONC,STKHARIADE,STKHARKAYNAK,STKHARCARKOD,"
        "STKHARANADEPO,STKHARSTKKOD,STKHARSTKCINS,STKHARSTKBRM,STKHARMIKTAR,STKHARFIYAT,STKHARTUTAR,"
        "STKHARKDVYUZ,STKHARKDVMATRAH,STKHARKDVTUTAR,STKHARTOPLAMTUT,STKHARSIRANO,STKHARNETTUTAR,"
        "STKHARNETFIYAT,STKHARMALIYET,STKHAROTVMATRAH,STKHARVADETAR");
    Inserter har(m_db, QStringLiteral("STKHAR"), harCols);
    // Taken before any row is written, so the lines and the header share it.
    const int ref = ++m_stkRef;
    const QString tar = date.toString(Qt::ISODate);
    // Receipts pass their invoice type as harTipi: 11 for a sale and 4 for a return. The opening
    // stock passes 0 and purchases pass 1, so those are treated as prices without VAT.
    const bool inclusive = harTipi == 11 || harTipi == 4;
    double brut = 0, kdvTop = 0;
    int sira = 0;
    for (const StockLine &l : lines) {
        const Product &p = m_products[l.product];
        const double tutar = money(l.qty * l.price);
        const double rate = kdvRate(p.kdvNo);
        // Receipt lines carry VAT-inclusive prices, purchases and opening stock VAT-exclusive ones.
        const double kdv = inclusive ? money(tutar - tutar / (1 + rate / 100)) : money(tutar * rate / 100);
        brut += tutar;
        kdvTop += kdv;
        har({tar,   ref,     harTipi, gc,      2,       iade,  kaynak,         carKod, depo,
             p.kod, p.cinsi, p.birim, l.qty,   l.price, tutar, rate,           tutar,  kdv,
             tutar, ++sira,  tutar,   l.price, l.price, tutar, u("1900-01-01")});
        // Moves the balances in the voucher's own warehouse and month.
        move(l.product, depo, date, gc, l.qty);
    }
    Inserter fis(m_db, QStringLiteral("STKFIS"),
                 cols("STKFISTAR,STKFISREFNO,STKFISTIPI,STKFISGCFLAG,STKFISKAYONC,STKFISIADE,STKFISKAYNAK,"
                      "STKFISCARKOD,STKFISANADEPO,STKFISEVRAKNO1,STKFISACIKLAMA1,STKFISDOVTAR,STKFISTOPBTUT,"
                      "STKFISTOPNTUT,STKFISTOPKDV,STKFISTOPKTUT,STKFISSEVNO,STKFISISYKOD,STKFISTOPOTUT,"
                      "STKFISTRNTAR"));
    // Receipts total their VAT-inclusive lines, purchases add the VAT on top.
    const double net = inclusive ? money(brut - kdvTop) : money(brut);
    const double genel = inclusive ? money(brut) : money(brut + kdvTop);
    fis({tar,      ref,    tipi,        gc,          2,
         iade,     kaynak, carKod,      depo,        evrakNo,
         aciklama, tar,    net,         money(brut), money(kdvTop),
         genel,    1,      u("MERKEZ"), genel,       u("1900-01-01")});
}

// Writes one account voucher with exactly one movement. `debit` decides whether the amount is a
// debit or a credit and sets the movement's direction flag to 1 or 2. The amount is then added to
// that account's totals.
void Demo::accountVoucher(const QDate &date, int tipi, const QString &carKod, double amount, double kdv,
                          bool debit, const QString &evrakNo, const QString &aciklama) {
    // Looked up first, so an unknown code throws before a reference number is taken.
    const Account &a = account(carKod);
    const int ref = ++m_carRef;
    const QString tar = date.toString(Qt::ISODate);
    Inserter fis(
        m_db, QStringLiteral("CARFIS"),
        cols("CARFISTAR,CARFISREFNO,CARFISTIPI,CARFISKAYONC,CARFISKAYNAK,CARFISCARKOD,CARFISCARUNVAN,"
             "CARFISDOVTAR,CARFISBORCTOP,CARFISALACAKTOP,CARFISSEVNO,CARFISISYKOD"));
    fis({tar, ref, tipi, 2, 3, carKod, u(a.unvan), tar, debit ? amount : 0.0, debit ? 0.0 : amount, 1,
         u("MERKEZ")});
    Inserter har(
        m_db, QStringLiteral("CARHAR"),
        cols("CARHARTAR,CARHARREFNO,CARHARTIPI,CARHARKAYONC,CARHARKAYNAK,CARHARCARKOD,CARHARCARUNVAN,"
             "CARHARSIRANO,CARHARISTIPNO,CARHARISTIPKOD,CARHAREVRAKNO,CARHARACIKLAMA,CARHARGCFLAG,"
             "CARHARTUTAR,CARHARODENDI,CARHARKDVTUTAR"));
    har({tar, ref, tipi, 2, 3, carKod, u(a.unvan), 1, 1, u("FATURA"), evrakNo, aciklama, debit ? 1 : 2,
         amount, 2, kdv});
    // operator[] creates the entry on first use, so any account that was never posted keeps zero
    // totals in writeAccounts.
    Totals &t = m_accountTotals[carKod];
    (debit ? t.borc : t.alacak) += amount;
}

// A receipt as the till posts it: invoice header and lines, stock voucher and
// movements, account voucher and movement. A return is one the ERP entered, with
// the return flag on its movements too.
void Demo::receipt(const QDate &date, const QString &time, const QString &cashier, const QString &carKod,
                   const QString &posText, bool isReturn, const std::vector<StockLine> &lines) {
    // Writes what one till receipt leaves behind: the invoice lines and header, then exactly one
    // stock voucher and one account voucher. The header names their reference numbers in advance.
    const Account &a = account(carKod);
    const int fatRef = ++m_fatRef;
    // Predicted as the next values because stockVoucher and accountVoucher below each take exactly
    // one number. Any other voucher written in between would make the header point at the wrong
    // vouchers.
    const int stkRef = m_stkRef + 1;
    const int carRef = m_carRef + 1;
    // A sale is type 11 and sends goods out. A return is type 4, brings them back in and carries
    // the return flag.
    const int tip = isReturn ? 4 : 11;
    const int gc = isReturn ? 1 : 2;
    const int iade = isReturn ? 1 : 0;
    const QString tar = date.toString(Qt::ISODate);

    Inserter har(
        m_db, QStringLiteral("FATHAR"),
        cols("FATHARTAR,FATHARREFNO,FATHARTIPI,FATHARGCFLAG,FATHARKAYONC,FATHARKAYNAK,FATHARIADE,"
             "FATHARCARKOD,FATHARSIRANO,FATHARKODTIP,FATHARSTKKOD,FATHARSTKCINS,FATHARSTKBRM,"
             "FATHARDEPOKOD,FATHARMIKTAR,FATHARFIYAT,FATHARTUTAR,FATHARACIKLAMA,FATHARKDVYUZ,"
             "FATHARKDVMATRAH,FATHARKDVTUTAR,FATHARTOPLAMTUT,FATHARVADETAR,FATHARNETTUTAR,FATHARNETFIYAT,"
             "FATHARMALIYET,FATHAROTVMATRAH,FATHAROZKOD1"));
    double ara = 0, kdvTop = 0;
    int sira = 0;
    for (const StockLine &l : lines) {
        const Product &p = m_products[l.product];
        const double g = money(l.qty * l.price);
        const double rate = kdvRate(p.kdvNo);
        // The prices include VAT, so the VAT is taken out of each line: 42.50 at 1 % gives 42.50 −
        // 42.0792 = 0.4208, which rounds to 0.42.
        const double v = money(g - g / (1 + rate / 100));
        ara += g;
        kdvTop += v;
        // The payment text (a card account name, or empty for cash) goes into each line's
        // description, and the product group into its special code.
        har({tar,    fatRef,          tip, gc,      1,       3,       iade,
             carKod, ++sira,          1,   p.kod,   p.cinsi, p.birim, u(kDepoMerkez),
             l.qty,  l.price,         g,   posText, rate,    g,       v,
             g,      u("1900-01-01"), g,   l.price, l.price, g,       p.grup});
    }
    // The sums are rounded again because adding many rounded amounts as doubles can leave tiny
    // fractions.
    ara = money(ara);
    kdvTop = money(kdvTop);
    // For example, a total of 57.50 with 0.57 VAT gives net 56.93.
    const double net = money(ara - kdvTop);

    Inserter fis(
        m_db, QStringLiteral("FATFIS"),
        cols("FATFISTAR,FATFISREFNO,FATFISTIPI,FATFISGCFLAG,FATFISKAYONC,FATFISKAYNAK,FATFISSTKREFNO,"
             "FATFISCARREFNO,FATFISIADEFLAG,FATFISKDVDAHILFLAG,FATFISANADEPO,FATFISSATKOD,FATFISCARKOD,"
             "FATFISCARUNVAN,FATFISADRESNO,FATFISADRES1,FATFISADRES2,FATFISADRES3,FATFISULKE,FATFISIL,"
             "FATFISVERDAIRE,FATFISVERHESNO,FATFISSAAT,FATFISEVRAKNO1,FATFISOZKOD2,FATFISOZKOD3,"
             "FATFISACIKLAMA3,FATFISKDVORANI,FATFISMALTOP,FATFISBRUTTOPLAM,FATFISKDVMATRAHI,"
             "FATFISKDVTUTARI,FATFISARATOPLAM,FATFISGENTOPLAM,FATFISDOVTAR,FATFISSEVNO,FATFISISYKOD,"
             "FATFISTOPOTUT,FATFISTCKIMLIKNO"));
    // The document number is "PER-" or "IAD-" followed by the invoice reference. The second
    // special code holds the payment text cut to ten characters, so "POS ANA BANKA" becomes "POS
    // ANA BA".
    fis({tar,
         fatRef,
         tip,
         gc,
         1,
         3,
         stkRef,
         carRef,
         iade,
         1,
         u(kDepoMerkez),
         cashier,
         carKod,
         u(a.unvan),
         1,
         u(a.adres1),
         u(a.adres2),
         u(a.ilce),
         u("TÜRKİYE"),
         u(a.il),
         u(a.vdaire),
         u(a.vno),
         time,
         (isReturn ? u("IAD-") : u("PER-")) + QString::number(fatRef),
         posText.left(10),
         u("POS"),
         u("POS"),
         18,
         net,
         net,
         net,
         kdvTop,
         net,
         ara,
         tar,
         1,
         u("MERKEZ"),
         ara,
         u(a.vno)});

    // Stock type 10 for a return and 3 for a sale. The document number has the "PER-" prefix in
    // both cases, and the lines are booked in the central warehouse.
    stockVoucher(date, isReturn ? 10 : 3, gc, iade, 3, carKod, u(kDepoMerkez),
                 u("PER-") + QString::number(fatRef), u(""), tip, lines);
    // A sale puts the VAT-inclusive total on the customer as a debit, and a return credits it
    // back. The voucher type is 4 in both cases.
    accountVoucher(date, 4, carKod, ara, kdvTop, !isReturn, QString::number(fatRef),
                   QString::number(fatRef) + u(" REF.NO LU FATURA SAT.FAT İLE"));
}

// Every stocked product gets an opening quantity in the central warehouse. Products whose index is
// a multiple of 3 also get one in the branch warehouse. Both are booked at purchase price.
void Demo::openingStock() {
    std::vector<StockLine> merkez, sube;
    for (int i = 0; i < int(m_products.size()); ++i) {
        const Product &p = m_products[i];
        if (!p.stocked) {
            continue;
        }
        // Weighed goods get 10.000 to 40.000 kg in steps of one gram, and pieces get 12 to 120.
        const double qty = p.weighed ? m_rng.between(10000, 40000) / 1000.0 : double(m_rng.between(12, 120));
        merkez.push_back({i, qty, p.purchase});
        if (i % 3 == 0) {
            sube.push_back({i, p.weighed ? m_rng.between(2000, 10000) / 1000.0 : double(m_rng.between(6, 36)),
                            p.purchase});
        }
    }
    // Opening vouchers use type 1, direction 1 (in) and harTipi 0, so their VAT is added on top of
    // the price.
    stockVoucher(QDate(2026, 1, 1), 1, 1, 0, 1, u(""), u(kDepoMerkez), u("DEVİR"), u("AÇILIŞ FİŞİ"), 0,
                 merkez);
    stockVoucher(QDate(2026, 1, 1), 1, 1, 0, 1, u(""), u(kDepoSube), u("DEVİR"), u("AÇILIŞ FİŞİ"), 0, sube);
}

// One invoice per supplier in each of months 2, 5, 8 and 11 (the loop starts at 2 and steps by 3).
// Each invoice takes a random share of that supplier's groups, and the purchases are then booked
// to stock and credited to the supplier.
void Demo::purchases() {
    // Every supplier delivers its own groups, every other month.
    const struct {
        const char *supplier;
        QSet<QString> groups;
    } suppliers[] = {
        {"320 0001",
         {u("GIDA"), u("FIRIN"), u("ICECEK"), u("ATISTIRMA"), u("KASAP"), u("MANAV"), u("DONUK")}},
        {"320 0002", {u("SUT"), u("SARKUTERI")}},
        {"320 0003", {u("TEMIZLIK"), u("KAGIT"), u("BAKIM"), u("BEBEK"), u("EVCIL")}},
    };
    int invoice = 4100;
    for (int month = 2; month <= 11; month += 3) {
        for (const auto &s : suppliers) {
            std::vector<StockLine> lines;
            for (int i = 0; i < int(m_products.size()); ++i) {
                const Product &p = m_products[i];
                // Each product in the supplier's groups is taken with a one-in-three chance. The
                // draw happens only once the cheaper tests have passed, so the number of draws
                // depends on the assortment.
                if (p.stocked && s.groups.contains(p.grup) && m_rng.below(3) == 0) {
                    const double qty =
                        p.weighed ? m_rng.between(5000, 25000) / 1000.0 : double(12 * m_rng.between(1, 6));
                    // The price varies from 97 % to 102 % of the product's purchase price.
                    lines.push_back({i, qty, money(p.purchase * (0.97 + 0.01 * m_rng.below(6)))});
                }
            }
            // An empty delivery writes nothing and takes no invoice number.
            if (lines.empty()) {
                continue;
            }
            // Days 3 to 22, which fit in every month.
            const QDate date(2026, month, 3 + m_rng.below(20));
            // Incremented before use, so the first invoice is A-4101.
            const QString evrak = u("A-") + QString::number(++invoice);
            stockVoucher(date, 2, 1, 0, 3, u(s.supplier), u(kDepoMerkez), evrak, u("ALIŞ FATURASI"), 1,
                         lines);
            // The totals are computed again line by line, the way stockVoucher computes them with
            // VAT excluded, so that the amount credited to the supplier matches the voucher's
            // total including VAT.
            double total = 0, kdv = 0;
            for (const StockLine &l : lines) {
                const double t = money(l.qty * l.price);
                const double v = money(t * kdvRate(m_products[l.product].kdvNo) / 100);
                total += t + v;
                kdv += v;
            }
            accountVoucher(date, 3, u(s.supplier), money(total), money(kdv), false, evrak,
                           u("ALIŞ FATURASI"));
        }
    }
    // Damaged goods sent back to the dairy supplier.
    std::vector<StockLine> back;
    // The names must match exactly. One that is missing only leaves its line out.
    for (const char *name : {"YOĞURT 1 KG", "AYRAN 1 LT"}) {
        const int i = m_byName.value(u(name), -1);
        if (i >= 0) {
            back.push_back({i, 6, m_products[i].purchase});
        }
    }
    const QDate date(2026, 11, 20);
    // Goods go out (direction 2) with the return flag, and the supplier is debited below, which
    // lowers its credit balance.
    stockVoucher(date, 2, 2, 1, 3, u("320 0002"), u(kDepoMerkez), u("AI-77"), u("ALIŞ İADE"), 1, back);
    double total = 0, kdv = 0;
    for (const StockLine &l : back) {
        const double t = money(l.qty * l.price);
        const double v = money(t * kdvRate(m_products[l.product].kdvNo) / 100);
        total += t + v;
        kdv += v;
    }
    accountVoucher(date, 3, u("320 0002"), money(total), money(kdv), true, u("AI-77"),
                   u("ALIŞ İADE FATURASI"));
}

// Each day from the first of month 11 to the cut-off gets one to three receipts. Each receipt has
// one to six random lines, with the price taken from the sale price.
void Demo::sales() {
    // Six weeks of receipts before the demo's cut-off day.
    const QStringList posAccounts = {u("POS ANA BANKA"), u("POS KATILIM BANKASI")};
    const QStringList customers = {u("120 0002"), u("120 0003"), u("120 0004"), u("120 0005")};
    QDate day(2026, 11, 1);
    // Counts every receipt across all days. Its parity alternates the two cashiers.
    int n = 0;
    while (day <= QDate(2026, 12, 11)) {
        const int receipts = 1 + m_rng.below(3);
        for (int r = 0; r < receipts; ++r, ++n) {
            std::vector<StockLine> lines;
            const int count = 1 + m_rng.below(6);
            // Draws products until the receipt has its number of lines. A product can appear on
            // more than one line of the same receipt.
            while (int(lines.size()) < count) {
                const int i = m_rng.below(int(m_products.size()));
                const Product &p = m_products[i];
                // value() gives 0 for a product never booked in the central warehouse. Open-price
                // items and products below 5 in stock are passed over, so earlier receipts affect
                // later ones.
                if (!p.stocked || m_depot.value({p.kod, u(kDepoMerkez)}) < 5) {
                    continue;
                }
                // Weighed goods sell 0.250 to 2.500 kg, and pieces sell 1 to 3.
                const double qty = p.weighed ? m_rng.between(250, 2500) / 1000.0 : double(1 + m_rng.below(3));
                lines.push_back({i, qty, p.sale});
            }
            const int kind = m_rng.below(10); // 0..6 cash, 7..8 card, 9 account
            // Only kind 9 uses a named customer account. Every other receipt goes to the retail
            // account.
            const QString carKod = kind == 9 ? customers[m_rng.below(int(customers.size()))] : u(kRetail);
            // Kinds 7 and 8 pick the first and second card account. Cash receipts get an empty
            // text.
            const QString pos = kind == 7 || kind == 8 ? posAccounts[kind - 7] : u("");
            // 510 minutes plus 0 to 779, so receipts fall between 08:30 and 21:29.
            const int minutes = 8 * 60 + 30 + m_rng.below(13 * 60);
            // Zero-padded to two digits each, so 545 minutes becomes "09:05".
            const QString time = QStringLiteral("%1:%2")
                                     .arg(minutes / 60, 2, 10, QLatin1Char('0'))
                                     .arg(minutes % 60, 2, 10, QLatin1Char('0'));
            receipt(day, time, n % 2 ? u("KASIYER2") : u("KASIYER1"), carKod, pos, false, lines);
        }
        day = day.addDays(1);
    }
    // Two customers brought goods back.
    for (const auto &[date, name, qty] : {std::tuple{QDate(2026, 11, 18), "KAŞAR PEYNİRİ 400 GR", 1.0},
                                          std::tuple{QDate(2026, 12, 4), "DANA KIYMA", 0.5}}) {
        const int i = m_byName.value(u(name), -1);
        if (i >= 0) {
            receipt(date, u("18:15"), u("KASIYER1"), u(kRetail), u(""), true, {{i, qty, m_products[i].sale}});
        }
    }
}

// The order matters. The assortment comes first because everything indexes m_products. The
// postings then fill the balances and totals, and the cards, account cards and balance tables that
// read them are written last. Changing the order also changes the random draws.
void Demo::run() {
    buildAssortment();
    writeReferenceTables();
    openingStock();
    purchases();
    sales();
    writeProducts();
    writeAccounts();
    writeBalances();
}

} // namespace

// Runs writeVatSections through inTransaction. A Failure is turned into its message and a false
// result, and any other exception is not caught here.
bool fillDemoVatSections(QSqlDatabase db, const QString &masterSchema, QString *error) {
    return inTransaction(
        db,
        [&](QString *err) {
            try {
                writeVatSections(db, masterSchema);
                return true;
            } catch (const Failure &f) {
                *err = f.text;
                return false;
            }
        },
        error);
}

// The whole demo runs in one callback, so the first Failure returns false with its message.
bool fillDemoData(QSqlDatabase db, const QString &masterSchema, QString *error) {
    return inTransaction(
        db,
        [&](QString *err) {
            try {
                Demo(db, masterSchema).run();
                return true;
            } catch (const Failure &f) {
                *err = f.text;
                return false;
            }
        },
        error);
}

// Each name must equal a product's full name. DOMATES, MUZ and BEYAZ PEYNİR are the weighed items,
// whose names have no size, unlike the packed BEYAZ PEYNİR 500 GR.
QList<DemoQuickKey> demoQuickKeys() {
    // Bakery orange, dairy light blue, fruit and vegetables (sold by weight) light green,
    // the delicatessen counter (by weight) yellow.
    constexpr int orange = 0x0080FF, blue = 0xFFFF00, green = 0x00FF00, yellow = 0x00FFFF;
    return {{u("EKMEK 350 GR"), orange},    {u("EKMEK 250 GR"), orange}, {u("SİMİT"), orange},
            {u("POĞAÇA PEYNİRLİ"), orange}, {u("AÇMA"), orange},         {u("SÜT TAM YAĞLI 1 LT"), blue},
            {u("AYRAN 200 ML"), blue},      {u("YUMURTA 10 LU"), blue},  {u("SU 0,5 LT"), blue},
            {u("DOMATES"), green},          {u("MUZ"), green},           {u("BEYAZ PEYNİR"), yellow}};
}

} // namespace zdb
