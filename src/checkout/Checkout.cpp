#include "Checkout.h"

#include "Database.h"
#include "FiscalBridge.h"
#include "Forms.h"
#include "IniFile.h"
#include "Messages.h"
#include "Posting.h"
#include "ReceiptJournal.h"
#include "ReceiptModel.h"
#include "TBarkodForm1.h"
#include "TBelgeTipiForm1.h"
#include "TCariBul1.h"
#include "TCariSatis1.h"
#include "TKamForm1.h"
#include "TParaUstu1.h"
#include "TParamForm1.h"
#include "TPosSatis1.h"
#include "WaitCursor.h"
#include "ui_TBarkodForm1.h"
#include "ui_TBelgeTipiForm1.h"
#include "ui_TCariSatis1.h"

#include <QApplication>
#include <QComboBox>
#include <QLineEdit>
#include <QMenu>
#include <QPointer>
#include <QTimer>
#include <QUuid>
#include <QDir>
#include <optional>

namespace {
const QString kZero = QStringLiteral("0");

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

Checkout::Checkout(TBarkodForm1 *form) : QObject(form), m_form(form) {
    setObjectName(QStringLiteral("Checkout"));
    Ui::TBarkodForm1 *ui = form->ui;
    auto run = [this](void (Checkout::*f)()) { return [this, f] { guarded([this, f] { (this->*f)(); }); }; };
    connect(ui->Nakit1, &QAction::triggered, this, run(&Checkout::ParaUstu));
    connect(ui->Pos1, &QAction::triggered, this, run(&Checkout::PosSatis));
    connect(ui->Cari1, &QAction::triggered, this, run(&Checkout::Caris_Satis));
    connect(ui->ade1, &QAction::triggered, this, run(&Checkout::IadeIslemi));
    if (QAction *iade = form->PopupMenu1->findChild<QAction *>(QStringLiteral("ade2"))) {
        connect(iade, &QAction::triggered, this, run(&Checkout::IadeIslemi));
    }
    if (QAction *deg = form->PopupMenu1->findChild<QAction *>(QStringLiteral("Deiim1"))) {
        connect(deg, &QAction::triggered, this, run(&Checkout::Degisim));
    }
    connect(ui->RzBitBtn5, &QPushButton::clicked, this, run(&Checkout::Degisim));
    connect(ui->StokFis1, &QAction::triggered, this, [this] { setRefNo(QStringLiteral("1")); });
    connect(ui->CariFis1, &QAction::triggered, this, [this] { setRefNo(QStringLiteral("2")); });
    connect(ui->FatFis1, &QAction::triggered, this, [this] { setRefNo(QStringLiteral("3")); });
    // Closing the program cancels the receipt; that must reach the journal before the end.
    connect(qApp, &QCoreApplication::aboutToQuit, this, [this] {
        if (m_journalDue) {
            saveJournal();
        }
    });
    // The note goes into 50-character columns of the invoice and the stock voucher.
    ui->cxMRUEdit1->lineEdit()->setMaxLength(50);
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
    Ui::TBarkodForm1 *ui = m_form->ui;
    if (loaded && !s.empty()) {
        std::optional<zposting::PostedSale> posted;
        if (!s.kimlik.isEmpty() && !guarded([&] { posted = zposting::findPostedSale(s.kimlik); })) {
            posted.reset(); // a posting of it, if any, is replaced by its next close
        }
        if (posted && !posted->yazarKasa) {
            // Sold: the posting committed and nothing else was due; only the emptied
            // receipt had not reached the journal.
            messages().info(QStringLiteral("Son fiş satılmış olarak kaydedilmişti (Fiş No %1); yeniden "
                                           "yüklenmedi.")
                                .arg(posted->fatRefNo));
            s = {};
        } else {
            m_form->receipt->clear();
            for (const zcore::SaleLine &l : s.lines) {
                m_form->receipt->append(l);
            }
            guarded([this] { m_form->ToplamHesapla(); });
            ui->Edit2->setText(s.miktar);
            ui->SpeedButton4->setText(s.belge);
            m_receiptId = s.kimlik;
            QString text = QStringLiteral("Yarım kalan fiş geri yüklendi (%1 satır).").arg(s.lines.size());
            if (posted) {
                // Posted for the fiscal device, whose answer never arrived: pending, so
                // that its next close replaces the posting instead of adding one.
                setPending(QString::number(posted->fatRefNo), posted->tipi);
                ui->Label12->setText(QString::number(posted->fatRefNo));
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
    ReceiptModel *r = m_form->receipt;
    connect(r, &QAbstractItemModel::rowsInserted, this, &Checkout::journalChanged);
    connect(r, &QAbstractItemModel::rowsRemoved, this, &Checkout::journalChanged);
    connect(r, &QAbstractItemModel::dataChanged, this, &Checkout::journalChanged);
    connect(r, &QAbstractItemModel::modelReset, this, &Checkout::journalChanged);
    connect(ui->Edit2, &QLineEdit::textChanged, this, &Checkout::journalChanged);
    connect(ui->SpeedButton4, &QToolButton::clicked, this, &Checkout::journalChanged);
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

QString Checkout::receiptId() {
    if (m_receiptId.isEmpty()) {
        m_receiptId = QUuid::createUuid().toString(QUuid::WithoutBraces);
    }
    return m_receiptId;
}

void Checkout::newReceipt() {
    m_receiptId.clear();
    journalChanged();
}

void Checkout::saveJournal() {
    m_journalDue = false;
    if (!m_journal) {
        return;
    }
    Ui::TBarkodForm1 *ui = m_form->ui;
    ReceiptJournal::State s;
    s.lines = m_form->receipt->lines();
    s.miktar = ui->Edit2->text();
    s.belge = ui->SpeedButton4->text();
    s.bekleyenNo = pendingNo();
    s.bekleyenTip = m_pendingType;
    if (s.empty()) {
        m_receiptId.clear(); // the next lines are a new receipt
    } else {
        s.kimlik = receiptId();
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
    return m_form->ui->Label7->text();
}

void Checkout::setPending(const QString &no, int tip) {
    m_form->ui->Label7->setText(no);
    // Others that set Label7 (the movements browser) reopen retail receipts.
    m_pendingType = no == kZero ? zposting::kPerakendeTipi : tip;
    journalChanged();
}

int Checkout::documentType(Kind kind) const {
    switch (kind) {
    case Kind::Cash:
    case Kind::Card:
        return m_form->ui->SpeedButton4->text() == QStringLiteral("FATURA") ? ParamForm1->satFisTipi()
                                                                            : ParamForm1->perFisTipi();
    case Kind::Account:
        return ParamForm1->perFisTipi();
    case Kind::Return:
        return ParamForm1->iadeFisTipi();
    }
    return ParamForm1->perFisTipi();
}

void Checkout::keepPendingOnlyWhileOnScreen() {
    // A dialog left without a sale leaves the receipt on screen with its posting still
    // in the ERP; forgetting the number would post it a second time at the next close.
    if (m_form->receipt->rowCount() == 0) {
        setPending(kZero, zposting::kPerakendeTipi);
    }
}

bool Checkout::positionOnDefaultAccount() {
    const QString kod = ParamForm1->cariKod();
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
        m_form->ui->DBLookupComboBox2->setCurrentIndex(KamForm1->currentRow());
    }
}

void Checkout::emptyReceipt() {
    m_form->receipt->clear();
    m_form->totals = {};
    m_form->ToplamHesapla();
}

void Checkout::forgetSaleChoices() {
    Ui::TBarkodForm1 *ui = m_form->ui;
    ui->cxMRUEdit1->setCurrentIndex(-1);
    ui->cxMRUEdit1->clearEditText();
    if (PosSatis1) {
        PosSatis1->clearPos();
    }
    if (BelgeTipiForm1) {
        BelgeTipiForm1->reset();
    }
    ui->SpeedButton4->setText(QStringLiteral("FİŞ"));
}

bool Checkout::tender(qint64 fatRefNo, Tender *t) const {
    const auto it = m_tenders.constFind(fatRefNo);
    if (it == m_tenders.constEnd()) {
        return false;
    }
    *t = *it;
    return true;
}

void Checkout::completed(bool handedOver) {
    m_lastCompleted = pendingNo().toLongLong();
    setPending(kZero, zposting::kPerakendeTipi);
    m_receiptId.clear();
    if (m_journal) {
        saveJournal();
        if (handedOver) {
            m_journal->waitIdle();
        }
    }
}

void Checkout::printIfWanted() {
    if (ParamForm1->yaz() == QStringLiteral("Evet")) {
        // A print failure must not undo a completed sale: it is reported on its own.
        const qint64 no = m_lastCompleted;
        guarded([no] { printHook()(no); });
    }
}

bool Checkout::fiscalDocument(Kind kind, FiscalSale *s) {
    s->odeme = kind == Kind::Cash ? QStringLiteral("1") : kZero;
    if (!m_form->settings.bagli || m_form->ui->SpeedButton4->text() != QStringLiteral("FATURA")) {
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
    s->belgeNo = BelgeTipiForm1->ui->cxTextEdit1->text();
    s->vergiNo = BelgeTipiForm1->ui->cxTextEdit2->text();
    return true;
}

bool Checkout::handOver(FiscalSale s) {
    const StartSettings &set = m_form->settings;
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
        zposting::undoPostedReceipt({no.toLongLong(), m_pendingType});
        // Its number is free again and another till may take it: not ours to undo later.
        setPending(kZero, zposting::kPerakendeTipi);
    } catch (const zdb::DbError &e) {
        undoFailed = e.text(); // still pending: the next closing command replaces it
    }
    m_form->ui->Label12->setText(no);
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
    Ui::TBarkodForm1 *ui = m_form->ui;
    if (m_form->receipt->rowCount() == 0) {
        return;
    }
    if (ParamForm1->paraUstu()) {
        ParaUstu1->prepare(m_form->totals.genelToplam);
        ParaUstu1->exec();
    } else {
        ParaUstu1->sonuc = QStringLiteral("Ok");
    }
    if (ParaUstu1->sonuc == QStringLiteral("Ok")) {
        FiscalSale fiscal;
        if (!fiscalDocument(Kind::Cash, &fiscal)) {
            ParaUstu1->sonuc.clear();
            ui->Edit1->setFocus();
            return;
        }
        WaitCursor wait;
        if (!positionOnDefaultAccount() || !post(Kind::Cash, CariBul1->current())) {
            ParaUstu1->sonuc.clear();
            ui->Edit1->setFocus();
            return; // the receipt and the pending number stay for another try
        }
        if (!handOver(fiscal)) {
            ParaUstu1->sonuc.clear();
            ui->Edit1->setFocus();
            return;
        }
        ui->Label12->setText(kZero);
        // What the cashier hands back stays in sight, and goes on the printed receipt.
        const bool dialog = ParamForm1->paraUstu();
        const Tender t{ParaUstu1->received(), ParaUstu1->change()};
        if (dialog) {
            m_tenders.insert(pendingNo().toLongLong(), t);
        }
        emptyReceipt();
        completed(m_form->settings.bagli);
        if (dialog) {
            m_form->showTender(t.alinan, t.paraUstu);
        }
        printIfWanted();
        forgetSaleChoices();
    }
    ParaUstu1->sonuc.clear();
    keepPendingOnlyWhileOnScreen();
    firstCampaign();
    ui->Edit1->setFocus();
}

void Checkout::PosSatis() {
    Ui::TBarkodForm1 *ui = m_form->ui;
    if (m_form->receipt->rowCount() == 0) {
        return;
    }
    wireDialogs();
    PosSatis1->prepare(m_form->totals.genelToplam);
    // The till's own POS terminal is proposed: the account its last card sale went to.
    PosSatis1->preselect(zcore::settingsFile().readString(QStringLiteral("Param"), QStringLiteral("PosHesap"), {}));
    PosSatis1->exec();
    ui->Edit1->clear();
    keepPendingOnlyWhileOnScreen();
    m_form->ToplamHesapla();
    firstCampaign();
    ui->Edit1->setFocus();
}

void Checkout::posKaydet() {
    Ui::TBarkodForm1 *ui = m_form->ui;
    if (PosSatis1->posText().isEmpty()) {
        messages().info(QStringLiteral("Pos Hesabı Seçilmedi"));
        return;
    }
    if (m_form->receipt->rowCount() == 0) {
        PosSatis1->accept();
        return;
    }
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
    ui->Label12->setText(kZero);
    zcore::settingsFile().writeString(QStringLiteral("Param"), QStringLiteral("PosHesap"), PosSatis1->posCode());
    emptyReceipt();
    completed(m_form->settings.bagli);
    printIfWanted();
    forgetSaleChoices();
    PosSatis1->accept();
}

void Checkout::Caris_Satis() {
    Ui::TBarkodForm1 *ui = m_form->ui;
    if (m_form->receipt->rowCount() == 0) {
        return;
    }
    wireDialogs();
    m_form->Timer1->stop();
    CariSatis1->prepare(m_form->totals.genelToplam);
    CariSatis1->exec();
    ui->Edit1->clear();
    ui->Edit1->setFocus();
    m_form->ToplamHesapla();
    keepPendingOnlyWhileOnScreen();
    firstCampaign();
}

void Checkout::cariKaydet() {
    Ui::TCariSatis1 *d = CariSatis1->ui;
    if (d->cxTextEdit2->text().isEmpty()) {
        messages().info(QStringLiteral("Cari Ünvan Seçilmedi"));
        return;
    }
    if (m_form->receipt->rowCount() == 0) {
        CariSatis1->accept();
        return;
    }
    WaitCursor wait;
    // The debt goes to the account the dialog shows. When the search has moved on since
    // (a cash sale positions it on the retail account), it is put back on that account.
    const QString kod = d->cxTextEdit1->text();
    if (!CariBul1->hasCurrent() || CariBul1->current().kod != kod) {
        CariBul1->FindAccountByCode(kod);
    }
    if (!CariBul1->hasCurrent() || CariBul1->current().kod != kod) {
        messages().info(QStringLiteral("Cari hesap bulunamadı: %1").arg(kod));
        return;
    }
    if (!post(Kind::Account, CariBul1->current())) {
        return;
    }
    emptyReceipt();
    completed(false);
    printIfWanted();
    forgetSaleChoices();
    CariSatis1->clearAccount();
    CariSatis1->accept();
}

void Checkout::IadeIslemi() {
    Ui::TBarkodForm1 *ui = m_form->ui;
    if (m_form->receipt->rowCount() == 0) {
        return;
    }
    if (!messages().question(QStringLiteral("İade işlemini onaylıyor musunuz?"), QStringLiteral("Dikkat"))) {
        return;
    }
    WaitCursor wait;
    if (!positionOnDefaultAccount() || !post(Kind::Return, CariBul1->current())) {
        ui->Edit1->setFocus();
        return;
    }
    forgetSaleChoices();
    m_form->receipt->clear();
    completed(false);
    firstCampaign();
    ui->Edit1->setFocus();
    m_form->totals = {};
    m_form->ToplamHesapla();
}

void Checkout::Degisim() {
    Ui::TBarkodForm1 *ui = m_form->ui;
    if (!m_form->fisIptalOnay()) {
        ui->Edit1->setFocus();
        return;
    }
    m_form->receipt->clear();
    ui->Edit1->clear();
    m_form->ToplamHesapla();
    ui->Edit1->setFocus();
    firstCampaign();
}

bool Checkout::post(Kind kind, const CariRow &c) {
    Ui::TBarkodForm1 *ui = m_form->ui;
    zposting::Receipt r = kind == Kind::Return ? zposting::Receipt::salesReturn(documentType(kind))
                                               : zposting::Receipt::sale(documentType(kind));
    r.lines = m_form->receipt->lines();
    r.totals = m_form->totals;
    r.customer = {c.kod,  c.unvan,    c.adres1, c.adres2, c.adres3, c.telefon, c.gsm,     c.sehir,
                  c.grup, c.vdairesi, c.vno,    c.borc,   c.alacak, c.bakiye,  c.plasiyer};
    r.depo = ParamForm1->depo();
    r.kasiyer = ui->Edit6->text();
    r.aciklama = ui->cxMRUEdit1->currentText();
    // Only a card sale names a POS account: a choice left in the card dialog is not the
    // cash or account sale's.
    r.posHesap = kind == Kind::Card ? PosSatis1->posText() : QString();
    r.kimlik = receiptId();
    r.yazarKasa = kind != Kind::Account && kind != Kind::Return && m_form->settings.bagli;
    // The journal on disk carries this receipt's identity before its posting commits:
    // after a crash the restore can then always tell whether it was posted.
    if (m_journal) {
        if (m_journalId != r.kimlik) {
            saveJournal();
        }
        m_journal->waitIdle();
    }
    const zposting::Pending before{pendingNo().toLongLong(), m_pendingType};
    try {
        const zposting::Posted p = zposting::postReceipt(r, before);
        setPending(QString::number(p.fatRefNo), p.tipi);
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

void Checkout::setRefNo(const QString &modul) {
    guarded([&] {
        WaitCursor wait;
        if (modul == QLatin1String("1")) {
            zposting::setStokFisRefNo();
        } else if (modul == QLatin1String("2")) {
            zposting::setCariFisRefNo();
        } else {
            zposting::setFatFisRefNo();
        }
    });
}
