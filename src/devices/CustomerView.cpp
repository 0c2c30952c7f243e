/*
 * Keeps a State snapshot of the sale for the customer-facing displays. Sale model signals choose
 * the row to show through follow, and update rebuilds the snapshot from the model and emits
 * changed. completed replaces the snapshot with a paid summary, which update keeps while the
 * receipt stays empty. poleLines renders whichever snapshot is current.
 */
#include "CustomerView.h"

#include "EscPos.h"
#include "Numbers.h"
#include "SaleModel.h"

namespace zdevices {

CustomerView::CustomerView(zsale::SaleModel *sale, QObject *parent) : QObject(parent), m_sale(sale) {
    using S = zsale::SaleModel;
    // An insert shows the last new line and a change shows the first changed one. A removal or a
    // reset falls back to the last line, or -1 when none remain.
    connect(sale, &S::linesInserted, this, [this](int, int last) { follow(last); });
    connect(sale, &S::linesChanged, this, [this](int first, int) { follow(first); });
    connect(sale, &S::linesRemoved, this, [this] { follow(m_sale->lineCount() - 1); });
    connect(sale, &S::linesReset, this, [this] { follow(m_sale->lineCount() - 1); });
    connect(sale, &S::totalsChanged, this, &CustomerView::update);
    connect(sale, &S::saleCompleted, this, &CustomerView::completed);
    follow(sale->lineCount() - 1);
}

void CustomerView::follow(int row) {
    m_row = row;
    update();
}

void CustomerView::update() {
    State s;
    s.lines = m_sale->lineCount();
    s.total = s.lines > 0 ? m_sale->totals().genelToplam : 0;
    // After lines are removed, m_row can point past the end; it is clamped to the last line, or to
    // -1 on an empty receipt, which leaves hasLine false.
    if (m_row >= s.lines) {
        m_row = s.lines - 1;
    }
    if (m_row >= 0) {
        const zcore::SaleLine &l = m_sale->line(m_row);
        s.hasLine = true;
        s.name = l.aciklama.trimmed();
        s.quantity = l.miktar;
        s.unit = l.birim.trimmed();
        s.price = l.fiyat;
        s.amount = l.toplam;
    }
    // Once a line is rung up, s.lines is positive and this fresh state replaces the summary.
    if (s.lines == 0 && m_state.paid) {
        // The paid sale stays in sight until the next line is rung up.
        s = m_state;
    }
    m_state = s;
    emit changed();
}

void CustomerView::completed(qint64 fatRefNo) {
    const QList<zsale::Tender> tenders = m_sale->completedTenders(fatRefNo);
    if (tenders.isEmpty()) {
        return; // a return: nothing paid by the customer
    }
    State s;
    s.paid = true;
    for (const zsale::Tender &t : tenders) {
        s.paidTotal += t.amount;
        // Only cash tenders add to received and change. A cash tender counts when it was counted
        // or has an amount received, and several such tenders add up.
        if (t.kind == zsale::TenderKind::Cash && (t.counted || t.received > 0)) {
            s.counted = true;
            s.received += t.received;
            s.change += t.change;
        }
    }
    m_state = s;
    emit changed();
}

QStringList CustomerView::poleLines(int width) const {
    const State &s = m_state;
    const auto money = [](double v) { return zcore::formatMoney(v); };
    // When cash was counted, the pole shows received and change; otherwise it shows the total and
    // a thanks line.
    if (s.paid) {
        if (s.counted) {
            return {escpos::spread(QStringLiteral("ÖDENEN"), money(s.received), width),
                    escpos::spread(QStringLiteral("PARA ÜSTÜ"), money(s.change), width)};
        }
        return {escpos::spread(QStringLiteral("TOPLAM"), money(s.paidTotal), width),
                QStringLiteral("TEŞEKKÜRLER").leftJustified(width)};
    }
    if (!s.hasLine) {
        return {QStringLiteral("HOŞ GELDİNİZ").leftJustified(width), QString(width, QLatin1Char(' '))};
    }
    return {escpos::spread(s.name, money(s.amount), width),
            escpos::spread(QStringLiteral("TOPLAM"), money(s.total), width)};
}

} // namespace zdevices
