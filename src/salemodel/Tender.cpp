#include "Tender.h"

namespace zsale {

namespace {
const TenderKindInfo kKinds[] = {
    // kind               name     fiscal odeme carriesPos namedCustomer remembersPos record
    {TenderKind::Cash, "Nakit", true, "1", false, false, false, "NAKIT"},
    {TenderKind::Card, "Pos", true, "0", true, false, true, "KART"},
    {TenderKind::Account, "Cari", false, "0", false, true, false, "CARI"},
};
} // namespace

const TenderKindInfo &tenderKindInfo(TenderKind kind) {
    for (const TenderKindInfo &i : kKinds) {
        if (i.kind == kind) {
            return i;
        }
    }
    return kKinds[0];
}

const QList<TenderKind> &tenderKinds() {
    static const QList<TenderKind> kinds = [] {
        QList<TenderKind> out;
        for (const TenderKindInfo &i : kKinds) {
            out.append(i.kind);
        }
        return out;
    }();
    return kinds;
}

double tenderedAmount(const QList<Tender> &tenders) {
    double s = 0;
    for (const Tender &t : tenders) {
        s += t.amount;
    }
    return s;
}

} // namespace zsale
