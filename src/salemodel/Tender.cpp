#include "Tender.h"
#include "Numbers.h"

#include <cmath>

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

QString tenderRecord(const Tender &t) {
    if (t.kind == TenderKind::Card && !t.kartTuru.isEmpty()) {
        return t.kartTuru;
    }
    return QLatin1String(tenderKindInfo(t.kind).record);
}

QString tenderName(const Tender &t) {
    switch (t.kind) {
    case TenderKind::Cash:
        return QStringLiteral("Nakit");
    case TenderKind::Card:
        return t.kartTuru.isEmpty() ? QStringLiteral("Kredi Kartı") : t.kartAdi;
    case TenderKind::Account:
        break;
    }
    return QStringLiteral("Cari");
}

QString tenderAccount(const Tender &t) {
    switch (t.kind) {
    case TenderKind::Card:
        return t.posHesap;
    case TenderKind::Account:
        return t.cariKod;
    case TenderKind::Cash:
        break;
    }
    return {};
}

namespace {
qint64 kurus(double v) {
    return std::llround(v * 100);
}
double money(qint64 k) {
    return double(k) / 100;
}
} // namespace

double TenderSplit::remaining() const {
    qint64 left = kurus(m_total);
    for (const Tender &t : m_tenders) {
        left -= kurus(t.amount);
    }
    return money(std::max<qint64>(left, 0));
}

double TenderSplit::change() const {
    double c = 0;
    for (const Tender &t : m_tenders) {
        c += t.change;
    }
    return zcore::roundMoney(c);
}

QString TenderSplit::add(Tender t, double typed) {
    const qint64 amount = kurus(typed);
    const qint64 left = kurus(remaining());
    if (amount <= 0) {
        return QStringLiteral("Tutar sıfırdan büyük olmalı.");
    }
    if (left == 0) {
        return QStringLiteral("Fişin tamamı ödendi; F10 ile tamamlayın ya da bir ödemeyi silin.");
    }
    // The ERP books the whole receipt on one account: an account part among cash or card
    // parts would leave the customer's balance wrong by the other parts (or by the
    // account part itself). A receipt put on account is wholly on account.
    for (const Tender &o : m_tenders) {
        if ((o.kind == TenderKind::Account) != (t.kind == TenderKind::Account)) {
            return QStringLiteral("Cari (veresiye) ödeme başka ödeme türleriyle birleştirilemez: fişin tamamı "
                                  "cariye borç yazılır.\nTutarın tamamını cariye yazın ya da önceki ödemeleri silin.");
        }
    }
    if (t.kind == TenderKind::Cash) {
        // Cash beyond what is left is handed back: change on the cash part only.
        t.received = money(amount);
        t.amount = money(std::min(amount, left));
        t.change = money(amount - std::min(amount, left));
        t.counted = true;
    } else {
        if (amount > left) {
            return QStringLiteral("%1 ile ödenen tutar (%2 TL) kalan tutardan (%3 TL) fazla olamaz.\n"
                                  "Para üstü yalnız nakit ödemede verilir; tutarı düzeltin.")
                .arg(tenderName(t), zcore::formatMoney(money(amount)), zcore::formatMoney(money(left)));
        }
        if (t.kind == TenderKind::Account) {
            // The posting knows one customer: every account part of a receipt is the same account's.
            for (const Tender &o : m_tenders) {
                if (o.kind == TenderKind::Account && o.cariKod != t.cariKod) {
                    return QStringLiteral("Bir fişte tek cari hesap olabilir: %1 zaten ödemelerde.").arg(o.cariKod);
                }
            }
        }
        t.amount = money(amount);
        t.received = 0;
        t.change = 0;
    }
    m_tenders.append(t);
    return {};
}

bool TenderSplit::remove(int row) {
    if (row < 0 || row >= m_tenders.size()) {
        return false;
    }
    m_tenders.removeAt(row);
    return true;
}

} // namespace zsale
