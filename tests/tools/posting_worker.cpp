// One till for the multi-till and crash tests: posts receipts into an embedded ERP
// file in a loop, as fast as it can, and prints "ok <invoice number>" after each
// commit. Every fifth receipt is posted twice, the second time replacing the first (a
// receipt the fiscal device refused and the cashier closed again); every seventh is a
// return.
//   posting_worker <company file> <master file> <receipts> <seed>
#include "Posting.h"

#include <QCoreApplication>
#include <QRandomGenerator>
#include <cstdio>

int main(int argc, char **argv) {
    QCoreApplication app(argc, argv);
    const QStringList a = app.arguments();
    if (a.size() < 5) {
        std::fprintf(stderr, "usage: posting_worker company master receipts seed\n");
        return 64;
    }
    try {
        zdb::openEmbeddedErp(zdb::Database::connectionName(), a.at(1), a.at(2),
                             QStringLiteral("VIRIZ_ODOZIZE8"), false);
        zdb::Database::instance().adoptConnection(zdb::Engine::SQLite, QStringLiteral("VIRIZ_ODOZIZE8"));
        QRandomGenerator rng(a.at(4).toUInt());
        const int count = a.at(3).toInt();
        const QStringList products = {QStringLiteral("P1"), QStringLiteral("P2"), QStringLiteral("P3"),
                                      QStringLiteral("P4"), QStringLiteral("P5"), QStringLiteral("P6")};
        const QStringList depots = {QStringLiteral("Merkez Depo"), QStringLiteral("Şube Depo")};
        for (int i = 0; i < count; ++i) {
            const bool iade = rng.bounded(7) == 0;
            zposting::Receipt r = iade ? zposting::Receipt::salesReturn(4) : zposting::Receipt::sale(11);
            const int n = 1 + rng.bounded(4);
            for (int k = 0; k < n; ++k) {
                zcore::SaleLine l;
                l.kod = products.at(rng.bounded(products.size()));
                l.aciklama = QStringLiteral("ÜRÜN ") + l.kod;
                l.birim = QStringLiteral("ADET");
                l.miktar = 1 + rng.bounded(3);
                l.kdv = 18;
                l.isk = rng.bounded(3) == 0 ? 10 : 0;
                l.fiyat = 0.25 * (1 + rng.bounded(400));
                r.lines.append(l);
            }
            r.totals = zcore::toplamHesapla(r.lines, true, {});
            const QString kod = rng.bounded(2) ? QStringLiteral("120 0001") : QStringLiteral("120 0002");
            r.customer = zposting::findDefaultAccount(kod).value();
            r.depo = depots.at(rng.bounded(depots.size()));
            r.kasiyer = QStringLiteral("KASA%1").arg(a.at(4));
            zposting::Posted p = zposting::postReceipt(r);
            if (i % 5 == 0) {
                r.lines.first().miktar += 1;
                r.totals = zcore::toplamHesapla(r.lines, true, {});
                p = zposting::postReceipt(r, p.pending());
            }
            std::printf("ok %lld\n", static_cast<long long>(p.fatRefNo));
            std::fflush(stdout);
        }
    } catch (const zdb::DbError &e) {
        std::fprintf(stderr, "error: %s\n", e.text().toUtf8().constData());
        return 1;
    } catch (const std::bad_optional_access &) {
        std::fprintf(stderr, "error: no account\n");
        return 1;
    }
    return 0;
}
