#include "Checkout.h"

#include "ApprovalDialog.h"
#include "Audit.h"
#include "CheckoutView.h"
#include "Database.h"
#include "FiscalBridge.h"
#include "Forms.h"
#include "IniFile.h"
#include "Messages.h"
#include "Numbers.h"
#include "ParkedReceipts.h"
#include "Posting.h"
#include "ReceiptJournal.h"
#include "SaleModel.h"
#include "Shift.h"
#include "TBelgeTipiForm1.h"
#include "TCariBul1.h"
#include "TCariSatis1.h"
#include "TKamForm1.h"
#include "TParaUstu1.h"
#include "TParamForm1.h"
#include "TParcaliOdeme1.h"
#include "TPosSatis1.h"
#include "WaitCursor.h"

#include <QApplication>
#include <QDir>
#include <QPointer>
#include <QTimer>
#include <optional>

namespace {
const QString kZero = QStringLiteral("0");

zposting::Customer customerOf(const CariRow &c) {
    return {c.kod,  c.unvan,    c.adres1, c.adres2, c.adres3, c.telefon, c.gsm,     c.sehir,
            c.grup, c.vdairesi, c.vno,    c.borc,   c.alacak, c.bakiye,  c.plasiyer};
}

// The settings remember the company file this till has sold into: a start that finds
// that file gone never quietly makes a new one in its place.
void noteSoldInto() {
    static QString noted;
    const QString file = zdb::Database::instance().companyFile();
    if (!file.isEmpty() && file != noted) {
        zcore::settingsFile().writeString(QStringLiteral("Param"), zdb::Database::soldIntoKey(), file);
        noted = file;
    }
}
} // namespace

std::function<FiscalAnswer(const FiscalSale &, const FiscalDevice &)> &Checkout::fiscalHook() {
    static std::function<FiscalAnswer(const FiscalSale &, const FiscalDevice &)> hook =
        &zfiscal::SendToFiscalDevice;
    return hook;
}

std::function<void(qint64)> &Checkout::printHook() {
    static std::function<void(qint64)> hook = [](qint64) {};
    return hook;
}

Checkout::Checkout(zsale::SaleModel *sale, CheckoutView *view, QObject *parent)
    : QObject(parent), m_sale(sale), m_view(view) {
    setObjectName(QStringLiteral("Checkout"));
    // Closing the program cancels the receipt; that must reach the journal before the end.
    connect(qApp, &QCoreApplication::aboutToQuit, this, [this] {
        if (m_journalDue) {
            saveJournal();
        }
    });
}

Checkout::~Checkout() = default;

void Checkout::restoreJournal() {
    if (m_journal) {
        return;
    }
    QString error;
    m_journal = ReceiptJournal::openForTill(QDir::currentPath(), &error);
    if (!m_journal) {
        messages().error(error + QStringLiteral("\nEkrandaki fiş diske kaydedilmiyor; program kapanırsa geri "
                                                "gelmez."));
        return;
    }
    // A failed write is told once, the journal keeps trying, and the cashier hears when
    // the receipt is kept again.
    m_journal->onFailure = [this](const QString &text) {
        QMetaObject::invokeMethod(
            this,
            [text] {
                messages().error(QStringLiteral("Fiş diske kaydedilemiyor; program kapanırsa ekrandaki fiş geri "
                                                "gelmez. Kayıt denenmeye devam ediyor.\n") +
                                 text);
            },
            Qt::QueuedConnection);
    };
    m_journal->onRecovered = [this] {
        QMetaObject::invokeMethod(
            this, [] { messages().info(QStringLiteral("Fiş yeniden diske kaydediliyor.")); },
            Qt::QueuedConnection);
    };
    ReceiptJournal::State s;
    const bool loaded = guarded([&] { s = m_journal->load(); });
    if (!m_journal->notice().isEmpty()) {
        messages().info(m_journal->notice());
    }
    if (loaded && !s.empty()) {
        std::optional<zposting::PostedSale> posted;
        if (!s.kimlik.isEmpty() && !guarded([&] { posted = zposting::findPostedSale(s.kimlik); })) {
            posted.reset(); // a posting of it, if any, is replaced by its next close
        }
        bool parked = false;
        if (!s.kimlik.isEmpty() && !posted && !guarded([&] { parked = zposting::isParked(s.kimlik); })) {
            parked = false;
        }
        if (parked) {
            // Put aside (or being taken back) when the till stopped: the parked receipt is
            // the one that counts, and it waits in "Bekleyen Fişler".
            messages().info(QStringLiteral("Son fiş bekleyen fişler arasında duruyor; \"Bekleyen Fişler\" "
                                           "(Ctrl+G) ile geri alınabilir."));
            s = {};
        } else if (posted && !posted->yazarKasa) {
            // Sold: the posting committed and nothing else was due; only the emptied
            // receipt had not reached the journal.
            messages().info(QStringLiteral("Son fiş satılmış olarak kaydedilmişti (Fiş No %1); yeniden "
                                           "yüklenmedi.")
                                .arg(posted->fatRefNo));
            s = {};
        } else {
            m_sale->clearLines();
            for (const zcore::SaleLine &l : s.lines) {
                m_sale->appendLine(l);
            }
            m_sale->setReceiptDiscount(zcore::Discount::fromStored(s.fisIndirim));
            m_sale->setOrigin(s.asilNo);
            guarded([this] { m_view->refreshSale(); });
            m_sale->setQuantityText(s.miktar);
            m_sale->setDocumentMode(s.belge == zsale::documentModeText(zsale::DocumentMode::Fatura)
                                        ? zsale::DocumentMode::Fatura
                                        : zsale::DocumentMode::Fis);
            m_sale->setReceiptId(s.kimlik);
            QString text = QStringLiteral("Yarım kalan fiş geri yüklendi (%1 satır).").arg(s.lines.size());
            if (posted) {
                // Posted for the fiscal device, whose answer never arrived: pending, so
                // that its next close replaces the posting instead of adding one.
                m_sale->setPending(posted->fatRefNo, posted->tipi);
                m_view->showRefusedNo(QString::number(posted->fatRefNo));
                text += QStringLiteral("\nFiş veritabanına kaydedilmişti (Fiş No %1) ama yazar kasanın cevabı "
                                       "alınamadı: fişin yazar kasadan çıkıp çıkmadığına bakın. Yeniden "
                                       "kapatılırsa kayıt yenilenir, iki kez yazılmaz.")
                            .arg(posted->fatRefNo);
            } else {
                setPending(s.bekleyenNo, s.bekleyenTip);
            }
            messages().info(text);
        }
    }
    connect(m_sale, &zsale::SaleModel::changed, this, &Checkout::journalChanged);
    saveJournal();
}

void Checkout::journalChanged() {
    // One write per user action: the changes of one event are written together as soon
    // as it has been handled.
    if (!m_journal || m_journalDue) {
        return;
    }
    m_journalDue = true;
    QTimer::singleShot(0, this, [this] {
        if (m_journalDue) { // not written already by a close
            saveJournal();
        }
    });
}

void Checkout::newReceipt() {
    m_sale->newReceiptId();
}

void Checkout::saveJournal() {
    m_journalDue = false;
    if (!m_journal) {
        return;
    }
    ReceiptJournal::State s;
    s.lines = m_sale->lines();
    s.miktar = m_sale->quantityText();
    s.belge = zsale::documentModeText(m_sale->documentMode());
    s.bekleyenNo = pendingNo();
    s.bekleyenTip = m_sale->pendingType();
    s.fisIndirim = m_sale->receiptDiscount().stored();
    s.asilNo = m_sale->origin();
    if (s.empty()) {
        m_sale->setReceiptId(QString()); // the next lines are a new receipt
    } else {
        s.kimlik = m_sale->receiptId();
    }
    m_journalId = s.kimlik;
    m_journal->saveLater(s);
}

void Checkout::wireDialogs() {
    if (m_wired) {
        return;
    }
    m_wired = true;
    connect(PosSatis1, &TPosSatis1::saveRequested, this, [this] { guarded([this] { posKaydet(); }); });
    connect(CariSatis1, &TCariSatis1::saveRequested, this, [this] { guarded([this] { cariKaydet(); }); });
}

QString Checkout::pendingNo() const {
    return QString::number(m_sale->pendingNo());
}

int Checkout::pendingType() const {
    return m_sale->pendingType();
}

void Checkout::setPending(const QString &no, int tip) {
    m_sale->setPending(no.trimmed().toLongLong(), tip);
}

qint64 Checkout::lastCompleted() const {
    return m_sale->lastCompleted();
}

void Checkout::keepPendingOnlyWhileOnScreen() {
    // A dialog left without a sale leaves the receipt on screen with its posting still
    // in the ERP; forgetting the number would post it a second time at the next close.
    if (m_sale->isEmpty()) {
        m_sale->clearPending();
    }
}

bool Checkout::positionOnDefaultAccount() {
    const QString kod = m_sale->parameters().cariKod;
    // The exact code, else the lowest code beginning with it: the same account every
    // time, whatever order the server lists the search's rows in.
    std::optional<zposting::Customer> account;
    guarded([&] { account = zposting::findDefaultAccount(kod); });
    if (account) {
        CariBul1->positionOn(account->kod);
        if (CariBul1->hasCurrent() && CariBul1->current().kod == account->kod) {
            return true;
        }
    }
    // A sale without an account would reach the ERP as an invoice of nobody.
    QApplication::setOverrideCursor(Qt::ArrowCursor);
    messages().info(QStringLiteral("Perakende cari hesabı bulunamadı: '%1'. Parametrelerdeki Cari Kod'u "
                                   "kontrol ediniz.")
                        .arg(kod));
    QApplication::restoreOverrideCursor();
    return false;
}

void Checkout::firstCampaign() {
    if (KamForm1) {
        KamForm1->first();
        m_sale->selectCampaign(KamForm1->currentRow(), KamForm1->campaign());
    }
}

void Checkout::emptyReceipt() {
    m_sale->clearLines();
    m_sale->resetTotals();
    m_view->refreshSale();
}

void Checkout::forgetSaleChoices() {
    m_sale->forgetChoices();
    if (PosSatis1) {
        PosSatis1->clearPos();
    }
    if (BelgeTipiForm1) {
        BelgeTipiForm1->reset();
    }
}

bool Checkout::tender(qint64 fatRefNo, Tender *t) const {
    for (const zsale::Tender &x : m_sale->completedTenders(fatRefNo)) {
        if (x.kind == zsale::TenderKind::Cash && x.counted) {
            *t = {x.received, x.change};
            return true;
        }
    }
    return false;
}

void Checkout::completed(bool handedOver) {
    m_sale->recordCompleted(m_sale->pendingNo());
    m_sale->clearPending();
    m_sale->setReceiptId(QString());
    if (m_journal) {
        saveJournal();
        if (handedOver) {
            m_journal->waitIdle();
        }
    }
}

void Checkout::printIfWanted() {
    if (m_sale->parameters().printAfterSale) {
        // A print failure must not undo a completed sale: it is reported on its own.
        const qint64 no = m_sale->lastCompleted();
        guarded([no] { printHook()(no); });
    }
}

bool Checkout::fiscalDocument(Kind kind, FiscalSale *s) {
    s->odeme = kind == Kind::Return ? kZero
                                    : QString::fromLatin1(zsale::tenderKindInfo(zsale::tenderKindOf(kind)).odeme);
    if (!m_sale->startSettings().bagli || m_sale->documentMode() != zsale::DocumentMode::Fatura) {
        return true;
    }
    BelgeTipiForm1->exec();
    const int mukellef = BelgeTipiForm1->mukellefTuru();
    if (mukellef < 0) {
        // The device would issue an invoice to a wrong number: asked before the posting,
        // so that nothing is written and the receipt stays for another try.
        messages().info(QStringLiteral("Vergi/Kimlik No Hatalı!"));
        return false;
    }
    s->faturaFlag = QStringLiteral("1");
    s->faturaTuru = QString::number(BelgeTipiForm1->faturaTuru());
    s->mukellefTuru = QString::number(mukellef);
    s->belgeNo = BelgeTipiForm1->belgeNo();
    s->vergiNo = BelgeTipiForm1->vergiNo();
    return true;
}

bool Checkout::handOver(FiscalSale s) {
    const zsale::StartSettings &set = m_sale->startSettings();
    if (!set.bagli) {
        return true; // no fiscal device: the sale is accepted
    }
    const QString no = pendingNo();
    s.fisNo = no.toInt();
    const QPointer<QWidget> back = QApplication::activeWindow(); // the sale screen or the card dialog
    const FiscalAnswer answer = fiscalHook()(s, {set.ip, set.port, set.cihaz, set.boy});
    if (answer.accepted) {
        return true;
    }
    // The database keeps only what the device registered: the posting just written goes,
    // whatever its document type, before the cashier is told.
    QString undoFailed;
    try {
        zposting::undoPostedReceipt(m_sale->pending());
        // Its number is free again and another till may take it: not ours to undo later.
        m_sale->clearPending();
    } catch (const zdb::DbError &e) {
        undoFailed = e.text(); // still pending: the next closing command replaces it
    }
    m_view->showRefusedNo(no);
    QApplication::setOverrideCursor(Qt::ArrowCursor);
    if (undoFailed.isEmpty()) {
        messages().info(answer.message);
    } else {
        messages().error(answer.message + QStringLiteral("\n\nSatış veritabanından geri alınamadı: ") +
                         undoFailed);
    }
    QApplication::restoreOverrideCursor();
    // The cashier tries again at once (F2, F3): on a till without a window manager the
    // closed box gives the keyboard back to nobody.
    if (back && back->isVisible()) {
        back->activateWindow();
    }
    return false;
}

void Checkout::ParaUstu() {
    if (m_sale->isEmpty()) {
        return;
    }
    const bool dialog = m_sale->parameters().changeDialog;
    bool paid = true; // without the dialog the total is taken as paid in cash
    if (dialog) {
        ParaUstu1->prepare(m_sale->totals().genelToplam);
        paid = ParaUstu1->exec() == QDialog::Accepted;
    }
    if (paid) {
        FiscalSale fiscal;
        if (!fiscalDocument(Kind::Cash, &fiscal)) {
            m_view->focusBarcode(false);
            return;
        }
        WaitCursor wait;
        if (!positionOnDefaultAccount() || !post(Kind::Cash, CariBul1->current())) {
            m_view->focusBarcode(false);
            return; // the receipt and the pending number stay for another try
        }
        if (!handOver(fiscal)) {
            m_view->focusBarcode(false);
            return;
        }
        m_view->showRefusedNo(kZero);
        // What the cashier hands back stays in sight, and goes on the printed receipt.
        zsale::Tender t;
        t.kind = zsale::TenderKind::Cash;
        t.amount = m_sale->totals().genelToplam;
        t.counted = dialog;
        if (dialog) {
            t.received = ParaUstu1->received();
            t.change = ParaUstu1->change();
        }
        m_sale->addTender(t);
        emptyReceipt();
        completed(m_sale->startSettings().bagli);
        if (dialog) {
            m_view->showTender(t.received, t.change);
        }
        printIfWanted();
        forgetSaleChoices();
    }
    keepPendingOnlyWhileOnScreen();
    firstCampaign();
    m_view->focusBarcode(false);
}

void Checkout::PosSatis() {
    if (m_sale->isEmpty()) {
        return;
    }
    wireDialogs();
    PosSatis1->prepare(m_sale->totals().genelToplam);
    // The till's own POS terminal is proposed: the account its last card sale went to.
    PosSatis1->preselect(zcore::settingsFile().readString(QStringLiteral("Param"), QStringLiteral("PosHesap"), {}));
    PosSatis1->exec();
    m_view->focusBarcode(true);
    keepPendingOnlyWhileOnScreen();
    m_view->refreshSale();
    firstCampaign();
    m_view->focusBarcode(false);
}

void Checkout::posKaydet() {
    if (PosSatis1->posText().isEmpty()) {
        messages().info(QStringLiteral("Pos Hesabı Seçilmedi"));
        return;
    }
    if (m_sale->isEmpty()) {
        PosSatis1->accept();
        return;
    }
    m_sale->setPosAccount(PosSatis1->posText(), PosSatis1->posCode());
    FiscalSale fiscal;
    if (!fiscalDocument(Kind::Card, &fiscal)) {
        return; // stays in the dialog
    }
    WaitCursor wait;
    if (!positionOnDefaultAccount() || !post(Kind::Card, CariBul1->current())) {
        return; // stays in the dialog
    }
    if (!handOver(fiscal)) {
        return; // stays in the dialog
    }
    m_view->showRefusedNo(kZero);
    if (zsale::tenderKindInfo(zsale::TenderKind::Card).remembersPos) {
        zcore::settingsFile().writeString(QStringLiteral("Param"), QStringLiteral("PosHesap"),
                                          m_sale->posAccountCode());
    }
    zsale::Tender t;
    t.kind = zsale::TenderKind::Card;
    t.amount = m_sale->totals().genelToplam;
    t.posHesap = m_sale->posAccount();
    t.posKod = m_sale->posAccountCode();
    m_sale->addTender(t);
    emptyReceipt();
    completed(m_sale->startSettings().bagli);
    printIfWanted();
    forgetSaleChoices();
    PosSatis1->accept();
}

void Checkout::Caris_Satis() {
    if (m_sale->isEmpty()) {
        return;
    }
    wireDialogs();
    m_view->pauseFocusKeeper();
    CariSatis1->prepare(m_sale->totals().genelToplam);
    CariSatis1->exec();
    m_view->focusBarcode(true);
    m_view->refreshSale();
    keepPendingOnlyWhileOnScreen();
    firstCampaign();
}

void Checkout::cariKaydet() {
    if (CariSatis1->accountName().isEmpty()) {
        messages().info(QStringLiteral("Cari Ünvan Seçilmedi"));
        return;
    }
    if (m_sale->isEmpty()) {
        CariSatis1->accept();
        return;
    }
    WaitCursor wait;
    // The debt goes to the account the dialog shows. When the search has moved on since
    // (a cash sale positions it on the retail account), it is put back on that account.
    const QString kod = CariSatis1->accountCode();
    if (!CariBul1->hasCurrent() || CariBul1->current().kod != kod) {
        CariBul1->FindAccountByCode(kod);
    }
    if (!CariBul1->hasCurrent() || CariBul1->current().kod != kod) {
        messages().info(QStringLiteral("Cari hesap bulunamadı: %1").arg(kod));
        return;
    }
    m_sale->setCustomer(customerOf(CariBul1->current()));
    if (!post(Kind::Account, CariBul1->current())) {
        return;
    }
    zsale::Tender t;
    t.kind = zsale::TenderKind::Account;
    t.amount = m_sale->totals().genelToplam;
    m_sale->addTender(t);
    emptyReceipt();
    completed(false);
    printIfWanted();
    forgetSaleChoices();
    CariSatis1->clearAccount();
    CariSatis1->accept();
}

void Checkout::ParcaliOdeme() {
    if (m_sale->isEmpty()) {
        return;
    }
    if (!m_split) {
        m_split = new TParcaliOdeme1(qobject_cast<QWidget *>(parent()));
        connect(m_split, &TParcaliOdeme1::completeRequested, this, [this] { guarded([this] { parcaliKaydet(); }); });
    }
    m_view->pauseFocusKeeper();
    m_split->prepare(m_sale->totals().genelToplam,
                     zcore::settingsFile().readString(QStringLiteral("Param"), QStringLiteral("PosHesap"), {}));
    m_split->exec();
    m_view->focusBarcode(true);
    keepPendingOnlyWhileOnScreen();
    m_view->refreshSale();
    firstCampaign();
    m_view->focusBarcode(false);
}

void Checkout::parcaliKaydet() {
    const QList<zsale::Tender> tenders = m_split->tenders();
    if (m_sale->isEmpty() || tenders.isEmpty() || !m_split->split().complete()) {
        return;
    }
    const zsale::Tender &first = tenders.first();
    // The ERP gets the sale of the first tender's kind: on the retail account, or on the
    // account of a first account part.
    WaitCursor wait;
    if (first.kind == zsale::TenderKind::Account) {
        CariBul1->FindAccountByCode(first.cariKod);
        if (!CariBul1->hasCurrent() || CariBul1->current().kod != first.cariKod) {
            messages().info(QStringLiteral("Cari hesap bulunamadı: %1").arg(first.cariKod));
            return;
        }
        m_sale->setCustomer(customerOf(CariBul1->current()));
    } else if (!positionOnDefaultAccount()) {
        return;
    }
    const zposting::Receipt r = m_sale->postingForTenders(tenders, customerOf(CariBul1->current()));
    // The fiscal device takes one payment per receipt: the largest of its cash and card
    // parts stands for the whole.
    const zsale::Tender *largest = nullptr;
    for (const zsale::Tender &t : tenders) {
        if (zsale::tenderKindInfo(t.kind).fiscal && (!largest || t.amount > largest->amount)) {
            largest = &t;
        }
    }
    FiscalSale fiscal;
    if (largest) {
        if (!fiscalDocument(zsale::closingOf(largest->kind), &fiscal)) {
            return; // stays in the dialog
        }
    }
    if (!post(r)) {
        return; // stays in the dialog
    }
    if (largest && !handOver(fiscal)) {
        return; // taken back out; stays in the dialog
    }
    m_view->showRefusedNo(kZero);
    for (const zsale::Tender &t : tenders) {
        if (t.kind == zsale::TenderKind::Card && t.kartTuru.isEmpty() &&
            zsale::tenderKindInfo(zsale::TenderKind::Card).remembersPos) {
            zcore::settingsFile().writeString(QStringLiteral("Param"), QStringLiteral("PosHesap"), t.posKod);
        }
    }
    m_sale->clearTenders();
    double received = 0;
    double change = 0;
    bool cash = false;
    for (const zsale::Tender &t : tenders) {
        m_sale->addTender(t);
        if (t.kind == zsale::TenderKind::Cash) {
            cash = true;
            received += t.received;
            change += t.change;
        }
    }
    emptyReceipt();
    completed(r.yazarKasa);
    if (cash) {
        m_view->showTender(received, change);
    }
    printIfWanted();
    forgetSaleChoices();
    m_split->accept();
}

void Checkout::IadeIslemi() {
    if (m_sale->isEmpty()) {
        return;
    }
    if (!messages().question(QStringLiteral("İade işlemini onaylıyor musunuz?"), QStringLiteral("Dikkat"))) {
        return;
    }
    QString approver;
    if (!mayUse(zday::Right::Iade, &approver)) {
        m_view->focusBarcode(false);
        return;
    }
    // The return's audit row goes into its posting's transaction, with its number.
    zday::AuditEntry e = m_sale->auditEntry(zday::action::Iade, approver);
    e.refNo = 0;
    e.after = m_sale->auditSummary();
    WaitCursor wait;
    if (!positionOnDefaultAccount() || !post(Kind::Return, CariBul1->current(), {e})) {
        m_view->focusBarcode(false);
        return;
    }
    forgetSaleChoices();
    m_sale->clearLines();
    completed(false);
    // The return slip: the refund, and the receipt it came from when it was recalled.
    printIfWanted();
    firstCampaign();
    m_view->focusBarcode(false);
    m_sale->resetTotals();
    m_view->refreshSale();
}

void Checkout::Degisim() {
    if (!m_view->confirmCancel()) {
        m_view->focusBarcode(false);
        return;
    }
    if (!m_sale->isEmpty()) {
        // The receipt's lines go for an exchange: the role or a manager allows it, and
        // the trail has it before the lines are gone.
        QString approver;
        if (!mayUse(zday::Right::Degisim, &approver)) {
            m_view->focusBarcode(false);
            return;
        }
        zday::AuditEntry e = m_sale->auditEntry(zday::action::Degisim, approver);
        e.before = m_sale->auditSummary();
        zday::auditedWrite({e});
    }
    m_sale->clearLines();
    m_view->focusBarcode(true);
    m_view->refreshSale();
    m_view->focusBarcode(false);
    firstCampaign();
}

bool Checkout::post(Kind kind, const CariRow &c, const QList<zday::AuditEntry> &audit) {
    zposting::Receipt r = m_sale->postingFor(kind, customerOf(c));
    r.denetim = audit;
    return post(r);
}

bool Checkout::post(const zposting::Receipt &receipt) {
    zposting::Receipt r = receipt;
    // Every closing command of the till posts here: none goes into the books without the
    // till's open shift (opened now when the till is set to open it at the first sale).
    const zsale::StartSettings &start = m_sale->startSettings();
    try {
        r.vardiyaNo = zday::shiftForSale(start.tillCode, m_sale->cashier(), start.autoShift).no;
    } catch (const zday::ShiftError &e) {
        QApplication::setOverrideCursor(Qt::ArrowCursor);
        messages().error(e.text());
        QApplication::restoreOverrideCursor();
        return false;
    } catch (const zdb::DbError &e) {
        QApplication::setOverrideCursor(Qt::ArrowCursor);
        messages().error(e.text() + QStringLiteral("\n\nFiş ekranda duruyor; sorun giderilince yeniden deneyin."));
        QApplication::restoreOverrideCursor();
        return false;
    }
    // The journal on disk carries this receipt's identity before its posting commits:
    // after a crash the restore can then always tell whether it was posted.
    if (m_journal) {
        if (m_journalId != r.kimlik) {
            saveJournal();
        }
        m_journal->waitIdle();
    }
    try {
        // A return of a recalled sale is a document of its own: the sale stays as it was
        // posted, and the return names it.
        const zposting::Pending replaced = r.asilRefNo > 0 ? zposting::Pending{} : m_sale->pending();
        const zposting::Posted p = zposting::postReceipt(r, replaced);
        m_sale->setPending(p.fatRefNo, p.tipi);
        noteSoldInto();
        return true;
    } catch (const zdb::DbError &e) {
        QApplication::setOverrideCursor(Qt::ArrowCursor); // over the hourglass while the box is up
        messages().error(e.text() +
                         QStringLiteral("\n\nFiş ekranda duruyor; sorun giderilince yeniden deneyin."));
        QApplication::restoreOverrideCursor();
        return false;
    }
}

void Checkout::journalOnDisk() {
    if (m_journal) {
        if (m_journalDue || m_journalId != m_sale->currentReceiptId()) {
            saveJournal();
        }
        m_journal->waitIdle();
    }
}

bool Checkout::fisBeklet() {
    if (m_sale->isEmpty()) {
        messages().info(QStringLiteral("Bekletilecek fiş yok: fişte satır yok."));
        return false;
    }
    zposting::ParkedReceipt p = m_sale->parked(m_sale->startSettings().tillCode);
    // The journal names this receipt before its parked row exists.
    journalOnDisk();
    try {
        WaitCursor wait;
        zposting::parkReceipt(p);
    } catch (const zdb::DbError &e) {
        messages().error(QStringLiteral("Fiş bekletilemedi; fiş ekranda duruyor.\n") + e.text());
        return false;
    }
    // An empty receipt of its own; the parked one keeps its posting pending.
    forgetSaleChoices();
    m_sale->clearLines();
    m_sale->clearPending();
    m_sale->setReceiptId(QString());
    m_sale->resetTotals();
    m_view->refreshSale();
    m_view->showRefusedNo(kZero);
    journalOnDisk();
    m_view->focusBarcode(true);
    return true;
}

bool Checkout::bekleyenGeriAl(const QString &kimlik) {
    std::optional<zposting::ParkedReceipt> p;
    if (!guarded([&] { p = zposting::parkedReceipt(kimlik); })) {
        return false;
    }
    if (!p) {
        messages().info(QStringLiteral("Bu fiş artık beklemiyor (başka bir işlemle alınmış ya da silinmiş)."));
        return false;
    }
    if (!m_sale->isEmpty() && !fisBeklet()) {
        return false; // the receipt on screen could not be put aside: nothing changes
    }
    m_sale->unpark(*p);
    m_view->refreshSale();
    m_view->showRefusedNo(QString::number(p->pending.refNo));
    // On disk under its identity before the parked row goes.
    journalOnDisk();
    QString error;
    try {
        if (!zposting::dropParkedReceipt(kimlik)) {
            error = QStringLiteral("Fiş artık beklemiyor (başka bir işlemle alınmış).");
        }
    } catch (const zdb::DbError &e) {
        error = e.text();
    }
    if (!error.isEmpty()) {
        // Still parked (or gone elsewhere): not on this screen as well.
        forgetSaleChoices();
        m_sale->clearLines();
        m_sale->clearPending();
        m_sale->setReceiptId(QString());
        m_sale->resetTotals();
        m_view->refreshSale();
        journalOnDisk();
        messages().error(QStringLiteral("Bekleyen fiş geri alınamadı.\n") + error);
        return false;
    }
    m_view->focusBarcode(true);
    return true;
}

bool Checkout::bekleyenSil(const zposting::ParkedReceipt &p, const QString &approver) {
    zdb::Transaction tx(zdb::Transaction::Write);
    if (!zposting::dropParkedReceiptInTransaction(p.kimlik)) {
        return false;
    }
    zday::AuditEntry e;
    e.till = m_sale->startSettings().tillCode;
    e.user = m_sale->cashier();
    e.approver = approver;
    e.action = zday::action::FisIptal;
    e.refNo = p.pending.refNo;
    e.before = QStringLiteral("%1 satır, %2 TL").arg(p.satir).arg(zcore::formatMoney(p.toplam));
    e.note = QStringLiteral("Bekleyen fiş silindi (%1, %2)").arg(p.kasiyer, p.zaman.toString(QStringLiteral("dd.MM.yyyy HH:mm")));
    zday::audit(e);
    tx.commit();
    return true;
}

void Checkout::setRefNo(const QString &modul) {
    guarded([&] {
        QString approver;
        if (!mayUse(zday::Right::SetRefNo, &approver)) {
            return;
        }
        zday::AuditEntry e = m_sale->auditEntry(zday::action::SetRefNo, approver);
        e.refNo = 0;
        WaitCursor wait;
        if (modul == QLatin1String("1")) {
            e.note = QStringLiteral("StokFis");
            zposting::setStokFisRefNo({e});
        } else if (modul == QLatin1String("2")) {
            e.note = QStringLiteral("CariFis");
            zposting::setCariFisRefNo({e});
        } else {
            e.note = QStringLiteral("FatFis");
            zposting::setFatFisRefNo({e});
        }
    });
}
