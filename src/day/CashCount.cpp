/*
 * Provides the fixed list of Turkish banknotes and coins in kuruş, and totals or describes a
 * drawer count held as piece counts in that list's order.
 */
#include "CashCount.h"

namespace zday {

const QList<Denomination> &denominations() {
    // Built once on first call; pieces indexes this order.
    static const QList<Denomination> all = {
        {20000, QStringLiteral("200 TL")}, {10000, QStringLiteral("100 TL")}, {5000, QStringLiteral("50 TL")},
        {2000, QStringLiteral("20 TL")},   {1000, QStringLiteral("10 TL")},   {500, QStringLiteral("5 TL")},
        {100, QStringLiteral("1 TL")},     {50, QStringLiteral("50 kr")},     {25, QStringLiteral("25 kr")},
        {10, QStringLiteral("10 kr")},     {5, QStringLiteral("5 kr")},       {1, QStringLiteral("1 kr")},
    };
    return all;
}

double CashCount::total() const {
    // Summed in kuruş: 0,10 + 0,05 added as doubles drifts away from the count.
    qint64 kurus = 0;
    // Both bounds keep a pieces list of another length from indexing past either list. Two 200 TL
    // and three 50 kr give 40000 + 150 = 40150 kuruş, returned as 401.5.
    for (qsizetype i = 0; i < pieces.size() && i < denominations().size(); ++i) {
        kurus += qint64(pieces.at(i)) * denominations().at(i).kurus;
    }
    return double(kurus) / 100.0;
}

QString CashCount::text() const {
    QStringList parts;
    for (qsizetype i = 0; i < pieces.size() && i < denominations().size(); ++i) {
        // Zero counts are left out, so an all-zero count gives an empty text.
        if (pieces.at(i) > 0) {
            parts << QStringLiteral("%1 × %2").arg(denominations().at(i).name).arg(pieces.at(i));
        }
    }
    return parts.join(QStringLiteral(", "));
}

} // namespace zday
