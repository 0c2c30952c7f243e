/*
 * Keeps one sale's state in a QObject and announces every edit through signals, so that the views,
 * the journal and the checkout follow it without touching its fields. Line edits go through
 * appendLine, setLine, removeLines and setLines, which wrap each change in about-to/done signal
 * pairs and then emit changed(). recompute() derives m_totals from the lines, the campaign and the
 * receipt discount, then writes the lines back through setLines. parked/unpark and recall move a
 * whole receipt in and out. postingFor and postingForTenders turn the current lines, totals and
 * choices into a posting whose document type comes from documentType().
 */
#include "SaleModel.h"
#include "Numbers.h"

#include <QUuid>

namespace zsale {

QString documentModeText(DocumentMode m) {
    // Any mode other than Fatura yields the receipt caption; unpark reverses this by comparing
    // against the Fatura caption, so the two captions must stay in step.
    return m == DocumentMode::Fatura ? QStringLiteral("FATURA") : QStringLiteral("FİŞ");
}

SaleModel::SaleModel(QObject *parent) : QObject(parent) {
    setObjectName(QStringLiteral("SaleModel"));
}

void SaleModel::appendLine(const zcore::SaleLine &l) {
    // The new line's row is the old count, announced as both first and last before and after the
    // append; with 3 lines it is row 3.
    const int r = lineCount();
    emit linesAboutToBeInserted(r, r);
    m_lines.append(l);
    emit linesInserted(r, r);
    emit changed();
}

void SaleModel::setLine(int row, const zcore::SaleLine &l) {
    if (row < 0 || row >= lineCount()) {
        return;
    }
    m_lines[row] = l;
    emit linesChanged(row, row);
    emit changed();
}

bool SaleModel::removeLines(int row, int count) {
    // The whole range must lie inside the list: with 5 lines, row 3 count 2 passes (3+2=5) and
    // signals rows 3..4, while row 4 count 2 is refused without any signal.
    if (row < 0 || count <= 0 || row + count > lineCount()) {
        return false;
    }
    emit linesAboutToBeRemoved(row, row + count - 1);
    m_lines.remove(row, count);
    emit linesRemoved(row, row + count - 1);
    emit changed();
    return true;
}

void SaleModel::setLines(const QList<zcore::SaleLine> &lines) {
    if (lines.size() == m_lines.size()) {
        // Only the lines that changed are told: after a scan the grid measures and paints
        // the new line, not the whole receipt.
        qsizetype first = 0;
        qsizetype last = lines.size() - 1;
        // Both scans compare against the old lines, so they must run before m_lines is replaced.
        // With 5 lines where only row 4 differs, first stops at 4 and last stops at 4, giving
        // linesChanged(4,4). With identical lists first reaches 5 and last stays 4, so no line
        // signal is sent, though changed() still is.
        while (first <= last && lines.at(first) == m_lines.at(first)) {
            ++first;
        }
        while (last >= first && lines.at(last) == m_lines.at(last)) {
            --last;
        }
        m_lines = lines;
        if (first <= last) {
            emit linesChanged(int(first), int(last));
        }
    } else {
        // A different count cannot be told row by row, so views are reset around the assignment.
        emit linesAboutToBeReset();
        m_lines = lines;
        emit linesReset();
    }
    emit changed();
}

double SaleModel::sumToplam() const {
    double s = 0;
    for (const zcore::SaleLine &l : m_lines) {
        s += l.toplam;
    }
    return s;
}

double SaleModel::sumMiktar() const {
    double s = 0;
    for (const zcore::SaleLine &l : m_lines) {
        s += l.miktar;
    }
    return s;
}

void SaleModel::recompute() {
    // Totals are computed on a copy that then goes through setLines, so views are told only of
    // rows whose content differs from the old ones.
    QList<zcore::SaleLine> lines = m_lines;
    if (lines.isEmpty()) {
        // An emptied receipt drops its receipt discount before the totals are computed, so they
        // are computed without it.
        setReceiptDiscount({});
    }
    m_totals = zcore::toplamHesapla(lines, m_parameters.kdvDahil, m_campaign, m_receiptDiscount);
    setLines(lines);
    emit totalsChanged();
}

void SaleModel::resetTotals() {
    m_totals = {};
    emit totalsChanged();
}

void SaleModel::setReceiptDiscount(const zcore::Discount &d) {
    // Any discount whose isNone() holds is stored as a default Discount, so every form of "no
    // discount" compares equal and repeated clears emit nothing.
    const zcore::Discount kept = d.isNone() ? zcore::Discount{} : d;
    if (kept == m_receiptDiscount) {
        return;
    }
    m_receiptDiscount = kept;
    emit receiptDiscountChanged();
    emit changed();
}

// Not const because receiptId() may create the identity here; the parked total is the last
// computed one, not recomputed.
zposting::ParkedReceipt SaleModel::parked(const QString &till) {
    zposting::ParkedReceipt p;
    p.kimlik = receiptId();
    p.kasa = till;
    p.kasiyer = m_cashier;
    p.satir = lineCount();
    p.toplam = m_totals.genelToplam;
    p.lines = m_lines;
    p.belge = documentModeText(m_mode);
    p.pending = m_pending;
    p.aciklama = m_note;
    p.fisIndirim = m_receiptDiscount;
    p.asilRefNo = m_origin;
    return p;
}

void SaleModel::unpark(const zposting::ParkedReceipt &p) {
    // The lines come back one by one through appendLine, so views see one insert per line.
    clearLines();
    for (const zcore::SaleLine &l : p.lines) {
        appendLine(l);
    }
    // Assigned directly, so the parked identity is kept instead of a fresh one being minted by
    // receiptId().
    m_receiptId = p.kimlik;
    setPending(p.pending.refNo, p.pending.tipi);
    // The mode is matched by its caption; any caption other than the Fatura one restores a retail
    // receipt.
    setDocumentMode(p.belge == documentModeText(DocumentMode::Fatura) ? DocumentMode::Fatura : DocumentMode::Fis);
    setNote(p.aciklama);
    setReceiptDiscount(p.fisIndirim);
    // A sale recalled and parked is still that sale's: a return of it names it.
    m_origin = p.asilRefNo;
    // Recomputed last, once the receipt discount is back, so the totals include it.
    recompute();
}

void SaleModel::setPending(qint64 no, int tipi) {
    // Nothing pending is a retail receipt, whatever type was asked for.
    m_pending = {no, no == 0 ? zposting::kPerakendeTipi : tipi};
    // Announced even when the pending receipt is unchanged.
    emit pendingChanged(m_pending.refNo, m_pending.tipi);
    emit changed();
}

QString SaleModel::receiptId() {
    // Minted lazily on first request and kept until newReceiptId() clears it, so parking, posting
    // and the journal all see the same value.
    if (m_receiptId.isEmpty()) {
        m_receiptId = QUuid::createUuid().toString(QUuid::WithoutBraces);
    }
    return m_receiptId;
}

void SaleModel::newReceiptId() {
    m_receiptId.clear();
    emit changed();
}

void SaleModel::setDocumentMode(DocumentMode m) {
    if (m == m_mode) {
        return;
    }
    m_mode = m;
    emit documentModeChanged(m);
    emit changed();
}

void SaleModel::toggleDocumentMode() {
    setDocumentMode(m_mode == DocumentMode::Fis ? DocumentMode::Fatura : DocumentMode::Fis);
}

void SaleModel::setCashier(const QString &code) {
    if (code == m_cashier) {
        return;
    }
    m_cashier = code;
    emit cashierChanged(code);
}

zday::AuditEntry SaleModel::auditEntry(const QString &action, const QString &approver) const {
    zday::AuditEntry e;
    e.till = m_start.tillCode;
    e.user = m_cashier;
    e.approver = approver;
    e.action = action;
    e.refNo = m_pending.refNo;
    return e;
}

QString SaleModel::auditSummary() const {
    return QStringLiteral("%1 satır, %2 TL")
        .arg(m_lines.size())
        .arg(zcore::formatMoney(m_totals.genelToplam));
}

void SaleModel::setCustomer(const std::optional<zposting::Customer> &c) {
    m_customer = c;
    emit customerChanged();
}

void SaleModel::setPosAccount(const QString &text, const QString &code) {
    if (text == m_posAccount && code == m_posAccountCode) {
        return;
    }
    m_posAccount = text;
    m_posAccountCode = code;
    emit posAccountChanged(text);
}

void SaleModel::setNote(const QString &note) {
    if (note == m_note) {
        return;
    }
    m_note = note;
    emit noteChanged(note);
}

void SaleModel::selectCampaign(int row, const zcore::Campaign &c) {
    // Announced also when unchanged: the campaign box follows the campaign list, whose
    // row may have moved on its own.
    m_campaignRow = row;
    m_campaign = c;
    emit campaignChanged(row);
}

void SaleModel::setQuantityText(const QString &text) {
    if (text == m_quantityText) {
        return;
    }
    m_quantityText = text;
    emit quantityTextChanged(text);
    emit changed();
}

void SaleModel::addTender(const Tender &t) {
    m_tenders.append(t);
    emit tendersChanged();
}

void SaleModel::clearTenders() {
    if (m_tenders.isEmpty()) {
        return;
    }
    m_tenders.clear();
    emit tendersChanged();
}

void SaleModel::recordCompleted(qint64 fatRefNo) {
    m_lastCompleted = fatRefNo;
    if (!m_tenders.isEmpty()) {
        m_completed.insert(fatRefNo, m_tenders);
    }
    emit saleCompleted(fatRefNo);
}

void SaleModel::setParameters(const SaleParameters &p) {
    m_parameters = p;
    emit parametersChanged();
}

void SaleModel::forgetChoices() {
    setNote(QString());
    setPosAccount(QString(), QString());
    // Cleared only when set, so a sale without a customer sends no customerChanged.
    if (m_customer) {
        setCustomer(std::nullopt);
    }
    clearTenders();
    setDocumentMode(DocumentMode::Fis);
    setReceiptDiscount({});
    // The origin is reset without a signal; the lines, pending receipt, cashier and campaign are
    // left as they are.
    m_origin = 0;
}

void SaleModel::recall(const QList<zcore::SaleLine> &lines, qint64 refNo, int tipi) {
    clearLines();
    // The old lines are cleared and the identity is dropped before the recalled lines go in, so
    // they never carry the previous receipt's identity.
    newReceiptId();
    for (const zcore::SaleLine &l : lines) {
        appendLine(l);
    }
    // Cleared before recompute so the recalled receipt's totals carry no discount left over from
    // the last sale.
    setReceiptDiscount({});
    recompute();
    setPending(refNo, tipi);
    // A return document recalled is no sale to take goods back from.
    m_origin = tipi == m_parameters.iadeFisTipi ? 0 : refNo;
}

TenderKind tenderKindOf(Closing c) {
    switch (c) {
    case Closing::Card:
        return TenderKind::Card;
    case Closing::Account:
        return TenderKind::Account;
    case Closing::Cash:
    // A return is paid back in cash, so it maps to the cash kind.
    case Closing::Return:
        break;
    }
    return TenderKind::Cash;
}

Closing closingOf(TenderKind k) {
    switch (k) {
    case TenderKind::Card:
        return Closing::Card;
    case TenderKind::Account:
        return Closing::Account;
    case TenderKind::Cash:
        // No tender kind maps to Return.
        break;
    }
    return Closing::Cash;
}

int SaleModel::documentType(Closing c) const {
    switch (c) {
    case Closing::Cash:
    case Closing::Card:
        // With parameters at their defaults, a cash or card close posts type 3 in Fatura mode and
        // 11 in Fis mode; an account close stays at 11 in either mode.
        return m_mode == DocumentMode::Fatura ? m_parameters.satFisTipi : m_parameters.perFisTipi;
    case Closing::Account:
        return m_parameters.perFisTipi;
    case Closing::Return:
        return m_parameters.iadeFisTipi;
    }
    return m_parameters.perFisTipi;
}

zposting::Receipt SaleModel::postingFor(Closing c, const zposting::Customer &customer) {
    zposting::Receipt r = c == Closing::Return ? zposting::Receipt::salesReturn(documentType(c))
                                               : zposting::Receipt::sale(documentType(c));
    r.lines = m_lines;
    r.totals = m_totals;
    r.customer = customer;
    r.depo = m_parameters.depo;
    r.kasiyer = m_cashier;
    r.aciklama = m_note;
    // Only a card sale names a POS account: a choice left in the card dialog is not the
    // cash or account sale's.
    const bool paid = c != Closing::Return;
    // A return maps to the cash kind, so its payment record is the cash one; paid is false for it,
    // so it carries no POS account and no fiscal flag.
    const TenderKindInfo &kind = tenderKindInfo(tenderKindOf(c));
    r.posHesap = paid && kind.carriesPos ? m_posAccount : QString();
    r.kimlik = receiptId();
    // Only a return names the sale it came from; every other closing sends 0.
    r.asilRefNo = c == Closing::Return ? m_origin : 0;
    // The fiscal flag is set only for a paid closing of a fiscal kind while a device is connected.
    r.yazarKasa = paid && kind.fiscal && m_start.bagli;
    // One payment of the whole receipt; a return gives the amount back in cash.
    r.odemeler = {{QLatin1String(kind.record), r.posHesap, m_totals.genelToplam}};
    return r;
}

zposting::Receipt SaleModel::postingForTenders(const QList<Tender> &tenders, const zposting::Customer &customer) {
    if (tenders.isEmpty()) {
        return postingFor(Closing::Cash, customer);
    }
    const Tender &first = tenders.first();
    // The first tender decides the closing, and so the document type. closingOf never yields
    // Return, so asilRefNo stays 0. Example: card 50 then cash 20 posts as a card sale with the
    // card's POS account and two payment records.
    zposting::Receipt r = postingFor(closingOf(first.kind), customer);
    r.posHesap = tenderKindInfo(first.kind).carriesPos ? first.posHesap : QString();
    bool fiscal = false;
    // The single whole-receipt payment that postingFor built is replaced by one record per tender.
    r.odemeler.clear();
    for (const Tender &t : tenders) {
        fiscal = fiscal || tenderKindInfo(t.kind).fiscal;
        r.odemeler.append({tenderRecord(t), tenderAccount(t), t.amount});
    }
    r.yazarKasa = fiscal && m_start.bagli;
    return r;
}

} // namespace zsale
