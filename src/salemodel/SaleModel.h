#pragma once
#include "Discount.h"
#include "ParkedReceipts.h"
#include "Posting.h"
#include "ReceiptTotals.h"
#include "SaleLine.h"
#include "SaleSettings.h"
#include "Tender.h"

#include <QHash>
#include <QList>
#include <QObject>
#include <QString>
#include <optional>

namespace zsale {

// The document a cash or card sale is posted as: a retail receipt or a sales invoice.
enum class DocumentMode { Fis, Fatura };
// The caption of the mode button: "FİŞ", "FATURA".
QString documentModeText(DocumentMode m);

// What a closing command does with the receipt.
enum class Closing { Cash, Card, Account, Return };
// How a closing command is paid (a return gives back cash).
TenderKind tenderKindOf(Closing c);
// The closing command of a single-tender sale of this kind.
Closing closingOf(TenderKind k);

// The sale being rung up: its lines and totals, the posting it left behind (the pending
// receipt), the document mode, the cashier, the customer and POS account chosen for it,
// the note, the campaign and how it is paid. No widget here: the sale screen and its
// dialogs show it and send it the cashier's commands, the checkout posts it, the journal
// keeps it on disk, the back office recalls a posted receipt into it.
//
// Every change is announced by its own signal and by changed(); the line signals come in
// about-to / done pairs so that a table model can follow them.
class SaleModel : public QObject {
    Q_OBJECT
public:
    explicit SaleModel(QObject *parent = nullptr);

    // --- Lines -------------------------------------------------------------------------
    const QList<zcore::SaleLine> &lines() const { return m_lines; }
    int lineCount() const { return int(m_lines.size()); }
    bool isEmpty() const { return m_lines.isEmpty(); }
    const zcore::SaleLine &line(int row) const { return m_lines.at(row); }
    void appendLine(const zcore::SaleLine &l);
    void setLine(int row, const zcore::SaleLine &l);
    bool removeLines(int row, int count);
    // Replaces every line: with as many lines as before, one change of each line;
    // otherwise a reset.
    void setLines(const QList<zcore::SaleLine> &lines);
    void clearLines() { setLines({}); }
    double sumToplam() const;
    double sumMiktar() const;

    // --- Totals ------------------------------------------------------------------------
    // Recomputes every line and the totals with the campaign in force (lines without a
    // price go).
    void recompute();
    const zcore::Totals &totals() const { return m_totals; }
    void resetTotals();

    // --- The pending receipt -----------------------------------------------------------
    // The posting the receipt on screen left behind (a refused fiscal hand-over, a
    // receipt recalled from the back office): the next closing command replaces it,
    // whatever its document type. Number 0: nothing pending, and the type is retail.
    qint64 pendingNo() const { return m_pending.refNo; }
    int pendingType() const { return m_pending.tipi; }
    zposting::Pending pending() const { return m_pending; }
    void setPending(qint64 no, int tipi);
    void clearPending() { setPending(0, zposting::kPerakendeTipi); }

    // --- Identity ----------------------------------------------------------------------
    // The receipt's identity (a UUID), made when first asked for; recorded with its
    // posting so that a receipt brought back after a crash is never posted twice.
    QString receiptId();
    QString currentReceiptId() const { return m_receiptId; }
    void setReceiptId(const QString &id) { m_receiptId = id; }
    // The lines on screen are another receipt from now on.
    void newReceiptId();

    // --- Receipt discount (Shift+F7) ----------------------------------------------------
    // A rate of, or an amount off, what the lines cost after their own discounts and the
    // campaign; recompute() spreads it over the lines. It belongs to the lines on screen:
    // an emptied receipt has none.
    const zcore::Discount &receiptDiscount() const { return m_receiptDiscount; }
    void setReceiptDiscount(const zcore::Discount &d);

    // --- Origin of a return ------------------------------------------------------------
    // The posted sale the lines on screen were recalled from (0: none): a return (F12) of
    // them is a return of that receipt, which stays as it was posted.
    qint64 origin() const { return m_origin; }
    void setOrigin(qint64 refNo) { m_origin = refNo; }

    // --- Parking -----------------------------------------------------------------------
    // The receipt on screen as a parked receipt of this till, under its identity.
    zposting::ParkedReceipt parked(const QString &till);
    // A parked receipt back on screen, as it was: its lines, identity, pending posting,
    // document mode, note, receipt discount and the sale it was recalled from.
    void unpark(const zposting::ParkedReceipt &p);

    // --- Choices of this sale ----------------------------------------------------------
    DocumentMode documentMode() const { return m_mode; }
    void setDocumentMode(DocumentMode m);
    void toggleDocumentMode();

    const QString &cashier() const { return m_cashier; }
    void setCashier(const QString &code);
    // A row of the audit trail for an action on this till by the cashier logged in, about
    // the pending receipt (0 when none); the approver when a manager allowed it.
    zday::AuditEntry auditEntry(const QString &action, const QString &approver = {}) const;
    // What the receipt holds, as an audit row shows it: "3 satır, 45,50 TL".
    QString auditSummary() const;

    // The account an account sale (F4) goes to; none for a retail sale.
    const std::optional<zposting::Customer> &customer() const { return m_customer; }
    void setCustomer(const std::optional<zposting::Customer> &c);

    // The POS account of a card sale, as the card dialog shows it, and its code.
    const QString &posAccount() const { return m_posAccount; }
    const QString &posAccountCode() const { return m_posAccountCode; }
    void setPosAccount(const QString &text, const QString &code);

    const QString &note() const { return m_note; }
    void setNote(const QString &note);

    // The campaign in force and its row in the campaign list (-1: none chosen).
    const zcore::Campaign &campaign() const { return m_campaign; }
    int campaignRow() const { return m_campaignRow; }
    // The cashier (or the end of a sale) chose the campaign of this row.
    void selectCampaign(int row, const zcore::Campaign &c);
    // The terms of the campaign in force, read afresh before the totals are computed.
    void setCampaignTerms(const zcore::Campaign &c) { m_campaign = c; }

    // The quantity the next product is entered with, as typed ("1", "0,750").
    const QString &quantityText() const { return m_quantityText; }
    void setQuantityText(const QString &text);

    // --- Tenders -----------------------------------------------------------------------
    const QList<Tender> &tenders() const { return m_tenders; }
    void addTender(const Tender &t);
    void clearTenders();
    double tendered() const { return tenderedAmount(m_tenders); }
    // The sale is complete under this invoice number: its tenders are kept for the
    // printed receipt and it is this till's last completed sale of the run.
    void recordCompleted(qint64 fatRefNo);
    qint64 lastCompleted() const { return m_lastCompleted; }
    // The tenders of a sale this till completed in this run; empty for any other.
    QList<Tender> completedTenders(qint64 fatRefNo) const { return m_completed.value(fatRefNo); }

    // --- Settings ----------------------------------------------------------------------
    const SaleParameters &parameters() const { return m_parameters; }
    void setParameters(const SaleParameters &p);
    const StartSettings &startSettings() const { return m_start; }
    StartSettings &startSettings() { return m_start; }
    void setStartSettings(const StartSettings &s) { m_start = s; }

    // --- Whole sale --------------------------------------------------------------------
    // A completed or cancelled sale's choices go with it: the note, the POS account, the
    // customer, the tenders and the document mode (back to "FİŞ").
    void forgetChoices();
    // A posted receipt brought back from the back office: its lines, pending under its
    // number, with an identity of its own; a sale is the origin of a return of it.
    void recall(const QList<zcore::SaleLine> &lines, qint64 refNo, int tipi);
    // The document type a closing command posts with, from the document mode and the
    // parameters.
    int documentType(Closing c) const;
    // What a closing command posts: the lines and totals, the document, the cashier,
    // note and POS account (a card sale's only), this receipt's identity. The customer
    // is the caller's: the retail account or the one chosen for an account sale.
    zposting::Receipt postingFor(Closing c, const zposting::Customer &customer);
    // A receipt paid by several tenders (the split-tender dialog): in the ERP exactly
    // the sale of the first tender's kind (with that tender's POS account; the customer
    // is the caller's: the retail account, or the account of a first account part), and
    // one payment record per tender, cash net of its change. It goes to the fiscal device
    // when any part is cash or card.
    zposting::Receipt postingForTenders(const QList<Tender> &tenders, const zposting::Customer &customer);

signals:
    void linesAboutToBeInserted(int first, int last);
    void linesInserted(int first, int last);
    void linesAboutToBeRemoved(int first, int last);
    void linesRemoved(int first, int last);
    void linesChanged(int first, int last);
    void linesAboutToBeReset();
    void linesReset();
    void totalsChanged();
    void pendingChanged(qint64 no, int tipi);
    void documentModeChanged(DocumentMode m);
    void cashierChanged(const QString &code);
    void customerChanged();
    void posAccountChanged(const QString &text);
    void noteChanged(const QString &note);
    void campaignChanged(int row);
    void quantityTextChanged(const QString &text);
    void tendersChanged();
    // A sale or return was completed under this invoice number (its tenders, if any, in
    // completedTenders()); the receipt printer and the customer display follow it.
    void saleCompleted(qint64 fatRefNo);
    void parametersChanged();
    void receiptDiscountChanged();
    // Anything the receipt journal keeps changed.
    void changed();

private:
    QList<zcore::SaleLine> m_lines;
    zcore::Totals m_totals;
    zposting::Pending m_pending;
    QString m_receiptId;
    DocumentMode m_mode = DocumentMode::Fis;
    QString m_cashier;
    std::optional<zposting::Customer> m_customer;
    QString m_posAccount;
    QString m_posAccountCode;
    QString m_note;
    zcore::Campaign m_campaign;
    int m_campaignRow = -1;
    QString m_quantityText = QStringLiteral("1");
    QList<Tender> m_tenders;
    zcore::Discount m_receiptDiscount;
    qint64 m_origin = 0;
    qint64 m_lastCompleted = 0;
    QHash<qint64, QList<Tender>> m_completed;
    SaleParameters m_parameters;
    StartSettings m_start;
};

} // namespace zsale
