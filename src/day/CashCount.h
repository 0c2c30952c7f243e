#pragma once
#include <QList>
#include <QString>

namespace zday {

// The banknotes and coins of a drawer count, largest first, in kuruş.
struct Denomination {
    int kurus;
    QString name; // "200 TL", "50 kr"
};
const QList<Denomination> &denominations();

// A drawer counted per banknote and coin: how many of each (same order as
// denominations()).
struct CashCount {
    QList<int> pieces = QList<int>(denominations().size(), 0);

    double total() const;
    // "200 TL × 2, 10 TL × 1, 50 kr × 3": what the shift keeps of the count; empty when
    // nothing was counted.
    QString text() const;
};

} // namespace zday
