#include "TBarkodForm1.h"
#include "ApprovalDialog.h"
#include "ui_TBarkodForm1.h"

#include "AmountWords.h"
#include "Audit.h"
#include "Checkout.h"
#include "Database.h"
#include "DatabaseBackup.h"
#include "DatabaseStart.h"
#include "ExternalProgram.h"
#include "FitWidgets.h"
#include "Forms.h"
#include "GridColumnFit.h"
#include "IniFile.h"
#include "InvoiceActions.h"
#include "Messages.h"
#include "Numbers.h"
#include "QuickKeys.h"
#include "ReceiptModel.h"
#include "ReceiptPrint.h"
#include "ReportPreview.h"
#include "ReportWindows.h"
#include "SaleLimits.h"
#include "ShiftWindows.h"
#include "TDenetimIzi1.h"
#include "THareketForm1.h"
#include "TKamForm1.h"
#include "TKasiyer1.h"
#include "TParamForm1.h"
#include "TemplateFolder.h"
#include "WholeWordsDelegate.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QCloseEvent>
#include <QComboBox>
#include <QDateTime>
#include <QDir>
#include <QFileInfo>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QMenu>
#include <QPointer>
#include <QProcess>
#include <QScreen>
#include <QSplitter>
#include <QSqlTableModel>
#include <QStatusBar>
#include <QStyle>
#include <QTime>
#include <QTimer>

#include <optional>

using namespace zcore;

namespace {
const QString kGrid = QStringLiteral("Grid");
const QString kCheck = QStringLiteral("Check");
const QString kParam = QStringLiteral("Param");
const QString kSideBar = QStringLiteral("SideBar");
} // namespace

TBarkodForm1::TBarkodForm1(QWidget *parent)
    : QMainWindow(parent), ui(new Ui::TBarkodForm1), sale(new zsale::SaleModel(this)),
      settings(sale->startSettings()), totals(sale->totals()) {
    // 1. Build the window from its design.
    ui->setupUi(this);
    receipt = new ReceiptModel(sale, this);
    ui->cxGrid1TableView1->setModel(receipt);
    ui->cxGrid1TableView1->setColumnHidden(F_OzelKod, true);
    ui->cxGrid1TableView1->setColumnHidden(F_KdvTutar, true);
    ui->cxGrid1TableView1->setColumnHidden(F_IskTutar, true);
    ui->cxGrid1TableView1->setSortingEnabled(false);
    ui->cxGrid1TableView1->horizontalHeader()->setSectionsMovable(false);
    ui->cxGrid1TableView1->verticalHeader()->setDefaultSectionSize(26);
    // A long product name is read whole on a narrow screen: it wraps between words, and the
    // line grows to hold it.
    ui->cxGrid1TableView1->setWordWrap(true);
    // Columns are as wide as their widest text; drawn, a text exactly that wide still lost
    // its last letter to "…" ("PAK…" for PAKET).
    ui->cxGrid1TableView1->setTextElideMode(Qt::ElideNone);
    ui->cxGrid1TableView1->verticalHeader()->setMinimumSectionSize(26);
    // Nothing on the screen moves as the receipt grows: the row numbers have room for two
    // digits from the first line on (a receipt of a hundred lines widens them once), the
    // scroll bar is always there, and the footer's growing text takes no more room than
    // the grid gives it.
    {
        QHeaderView *rows = ui->cxGrid1TableView1->verticalHeader();
        QFont bold = rows->font();
        bold.setBold(true);
        rows->setMinimumWidth(QFontMetrics(bold).horizontalAdvance(QStringLiteral("99")) +
                              2 * rows->style()->pixelMetric(QStyle::PM_HeaderMargin, nullptr, rows) + 2);
    }
    ui->cxGrid1TableView1->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    // A word too wide for the description, or a name of more than two lines, is drawn in a
    // smaller font: never broken inside a word, never a row of three lines.
    ui->cxGrid1TableView1->setItemDelegateForColumn(F_Aciklama, new WholeWordsDelegate(2, this));
    ui->GridFooter->setSizePolicy(QSizePolicy::Ignored, ui->GridFooter->sizePolicy().verticalPolicy());
    fitRowHeights(ui->cxGrid1TableView1);
    ui->cxGrid1TableView1->setEditTriggers(QAbstractItemView::SelectedClicked |
                                           QAbstractItemView::EditKeyPressed |
                                           QAbstractItemView::AnyKeyPressed);
    ui->cxMRUEdit1->setMinimumWidth(160);
    ui->DBLookupComboBox2->setMinimumWidth(160);
    // Codes, quantities, prices and amounts are read whole; the description takes the rest.
    m_columnFit = new GridColumnFit(ui->cxGrid1TableView1, F_Aciklama,
                                    {F_Kod, F_Miktar, F_Birim, F_Kdv, F_Isk, F_Fiyat, F_Toplam});
    // Room for the amounts of a shop's ordinary receipt from the first line on, so that the
    // columns do not widen line by line.
    m_columnFit->setReserve(F_Miktar, QStringLiteral("-99,999"));
    m_columnFit->setReserve(F_Fiyat, QStringLiteral("10.000,00 "));
    m_columnFit->setReserve(F_Toplam, QStringLiteral("100.000,00 "));
    m_columnFit->setReserve(F_Birim, QStringLiteral("PAKET"));
    // The description wraps and, for a long word, takes a smaller font: it gives up the
    // room the steady row numbers take, so that a 1024-pixel screen keeps its quick keys.
    m_columnFit->setStretchMinimum(110);
    applyColumnWidths();
    buildStatusBar();
    buildPopupMenu();

    Timer1 = new QTimer(this);
    Timer1->setObjectName(QStringLiteral("Timer1"));
    Timer1->setInterval(1000);
    connect(Timer1, &QTimer::timeout, this, &TBarkodForm1::Timer1Timer);
    // The status bar clock runs on its own: the focus keeper stops while a control or a
    // dialog needs the keyboard, the time of day does not.
    auto *clock = new QTimer(this);
    clock->setObjectName(QStringLiteral("ClockTimer"));
    clock->setInterval(1000);
    connect(clock, &QTimer::timeout, this, [this] {
        if (m_started) {
            showDate();
            showTime();
        }
    });
    clock->start();

    // 2. The settings, in the file's established order.
    readStartSettings();
    bindSale();
    ui->Edit6->setText(settings.satici);

    // 3. Side panel width.
    ui->MainSplitter->setPreferredPanelWidth(settings.sideBarWidth);
    QCoreApplication::processEvents();

    // 4. Quick keys.
    quickKeys = new QuickKeys(this, {ui->RzPageControl1,
                                     {ui->TabSheet3, ui->TabSheet4, ui->TabSheet5},
                                     ui->cxCheckBox1,
                                     ui->cxCheckBox2,
                                     ui->RzColorComboBox1,
                                     ui->Edit1});
    quickKeys->load();

    // 5. Manager mode.
    applyManagerMode(settings.yonetici, false);

    connectActions();
    buildTenderPanel();
    buildKeyboardCommands();
    setGuardedSale(sale);
    checkout = new Checkout(sale, this, this);
    connectCheckout();
    buildDeviceCommands();
    Timer1->start();

    // A statement waiting for another till's or program's lock: the cashier sees why the
    // till does not answer. Painted at once, without running the event loop (the wait is
    // inside a statement of the one connection).
    zdb::Database::busyHook() = [this](bool busy, int seconds) {
        if (busy) {
            if (!m_busyCursor) {
                m_busyCursor = true;
                QApplication::setOverrideCursor(Qt::BusyCursor);
            }
            ui->StatusBar1->showMessage(
                QStringLiteral("Veritabanı meşgul: başka bir kasa ya da program yazıyor, bekleniyor (%1 sn)…")
                    .arg(seconds));
            ui->StatusBar1->repaint();
        } else {
            ui->StatusBar1->clearMessage();
            if (m_busyCursor) {
                m_busyCursor = false;
                QApplication::restoreOverrideCursor();
            }
        }
    };
}

TBarkodForm1::~TBarkodForm1() {
    zdb::Database::busyHook() = nullptr;
    delete ui;
}

void TBarkodForm1::readStartSettings() {
    const IniFile ini = settingsFile();
    // A file that cannot be read whole is kept as it is, with a copy beside it: the till
    // runs on defaults, writes nothing into it this run, and says so when it is shown.
    if (const QString problem = ini.problem(); !problem.isEmpty()) {
        const QString copy = ini.keepCopy();
        m_settingsProblem =
            QStringLiteral(
                "Ayar dosyası okunamadı: %1\n%2\nDosyaya dokunulmadı%3. Program varsayılan ayarlarla "
                "çalışıyor; bu oturumda ayarlar dosyaya kaydedilmeyecek.")
                .arg(QDir::toNativeSeparators(ini.path()), problem,
                     copy.isEmpty()
                         ? QString()
                         : QStringLiteral("; bir kopyası saklandı: %1").arg(QDir::toNativeSeparators(copy)));
    }
    settings = zsale::readStartSettings(ini);
    // Until the parameters dialog is there, the sale computes with the file's VAT mode.
    zsale::SaleParameters p = sale->parameters();
    p.kdvDahil = settings.kdvDahil;
    sale->setParameters(p);
    setSaleLimits(readSaleLimits(ini));
}

void TBarkodForm1::bindSale() {
    using zsale::SaleModel;
    connect(sale, &SaleModel::pendingChanged, ui->Label7,
            [this](qint64 no) { ui->Label7->setText(QString::number(no)); });
    connect(sale, &SaleModel::documentModeChanged, ui->SpeedButton4,
            [this](zsale::DocumentMode m) { ui->SpeedButton4->setText(zsale::documentModeText(m)); });
    connect(ui->SpeedButton4, &QToolButton::clicked, sale, &SaleModel::toggleDocumentMode);
    connect(sale, &SaleModel::cashierChanged, ui->Edit6, [this](const QString &code) {
        if (ui->Edit6->text() != code) {
            ui->Edit6->setText(code);
        }
    });
    connect(ui->Edit6, &QLineEdit::textChanged, sale, &SaleModel::setCashier);
    connect(sale, &SaleModel::quantityTextChanged, ui->Edit2, [this](const QString &text) {
        if (ui->Edit2->text() != text) {
            ui->Edit2->setText(text);
        }
    });
    connect(ui->Edit2, &QLineEdit::textChanged, sale, &SaleModel::setQuantityText);
    sale->setQuantityText(ui->Edit2->text());
    // The note box remembers earlier notes; the sale's note is what the box shows.
    connect(sale, &SaleModel::noteChanged, ui->cxMRUEdit1, [this](const QString &note) {
        if (ui->cxMRUEdit1->currentText() == note) {
            return;
        }
        if (note.isEmpty()) {
            ui->cxMRUEdit1->setCurrentIndex(-1);
            ui->cxMRUEdit1->clearEditText();
        } else {
            ui->cxMRUEdit1->setEditText(note);
        }
    });
    auto noteTyped = [this] { sale->setNote(ui->cxMRUEdit1->currentText()); };
    connect(ui->cxMRUEdit1, &QComboBox::editTextChanged, sale, noteTyped);
    connect(ui->cxMRUEdit1, &QComboBox::currentTextChanged, sale, noteTyped);
    // The note goes into 50-character columns of the invoice and the stock voucher.
    ui->cxMRUEdit1->lineEdit()->setMaxLength(50);
    connect(sale, &SaleModel::campaignChanged, ui->DBLookupComboBox2,
            [this](int row) { ui->DBLookupComboBox2->setCurrentIndex(row); });
}

void TBarkodForm1::connectCheckout() {
    // The commands capture the checkout itself, not this: GCC 12 with -fsanitize=undefined
    // reads a this captured through two nested lambdas from the first lambda's frame, long
    // gone when the command runs.
    auto run = [c = checkout](void (Checkout::*f)()) {
        return [c, f] { guarded([c, f] { (c->*f)(); }); };
    };
    connect(ui->Nakit1, &QAction::triggered, checkout, run(&Checkout::ParaUstu));
    connect(ui->Pos1, &QAction::triggered, checkout, run(&Checkout::PosSatis));
    connect(ui->Cari1, &QAction::triggered, checkout, run(&Checkout::Caris_Satis));
    connect(ui->ade1, &QAction::triggered, checkout, run(&Checkout::IadeIslemi));
    // One receipt paid by several tenders.
    auto *split = new QAction(QStringLiteral("Parçalı Ödeme"), this);
    split->setObjectName(QStringLiteral("Parcali1"));
    split->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_T));
    split->setShortcutContext(Qt::WindowShortcut);
    split->setAutoRepeat(false);
    ui->Tular1->insertAction(ui->Vazge1, split);
    addAction(split);
    connect(split, &QAction::triggered, checkout, run(&Checkout::ParcaliOdeme));
    if (QAction *iade = PopupMenu1->findChild<QAction *>(QStringLiteral("ade2"))) {
        connect(iade, &QAction::triggered, checkout, run(&Checkout::IadeIslemi));
    }
    if (QAction *deg = PopupMenu1->findChild<QAction *>(QStringLiteral("Deiim1"))) {
        connect(deg, &QAction::triggered, checkout, run(&Checkout::Degisim));
    }
    connect(ui->RzBitBtn5, &QPushButton::clicked, checkout, run(&Checkout::Degisim));
    connect(ui->StokFis1, &QAction::triggered, checkout, [this] { checkout->setRefNo(QStringLiteral("1")); });
    connect(ui->CariFis1, &QAction::triggered, checkout, [this] { checkout->setRefNo(QStringLiteral("2")); });
    connect(ui->FatFis1, &QAction::triggered, checkout, [this] { checkout->setRefNo(QStringLiteral("3")); });
}

void TBarkodForm1::refreshSale() {
    ToplamHesapla();
}

void TBarkodForm1::focusBarcode(bool clear) {
    if (clear) {
        ui->Edit1->clear();
    }
    ui->Edit1->setFocus();
}

void TBarkodForm1::showRefusedNo(const QString &no) {
    ui->Label12->setText(no);
}

void TBarkodForm1::pauseFocusKeeper() {
    Timer1->stop();
}

void TBarkodForm1::buildStatusBar() {
    const char *texts[10] = {
        "Firma:", "[]->[]", "Depo:", "D-01", "Tarih:", ":::::", "Saat:", "00:00:00", "Yazı:", ""};
    // Every panel is as wide as its text. On a narrow screen the server and company name
    // gives way first ("…" and a tooltip); the captions, the warehouse, the date and the
    // clock never do. The total in words gets the room it needs; only on a narrow screen
    // with a long amount does it shrink its font, and below that it is cut (with a tooltip).
    const QHash<int, int> guaranteed = {{1, 60}, {3, 110}, {9, 240}};
    QFont f = font();
    f.setBold(true);
    f.setPixelSize(13);
    for (int i = 0; i < 10; ++i) {
        auto *l = new StatusPanel(QString::fromUtf8(texts[i]), guaranteed.value(i, -1), ui->StatusBar1);
        l->setObjectName(QStringLiteral("StatusBar1Panel%1").arg(i));
        l->setFont(f);
        l->setYieldsRoom(i == 1);
        l->setFloorPixelSize(i == 9 ? 10 : 0);
        if (i == 9) {
            // The room of a large total's words from the start: the panels beside it stay
            // where they are while the total grows.
            l->setRoomText(tutarYaziOf(999999.99));
        }
        ui->StatusBar1->addWidget(l, i == 9 ? 1 : 0);
        m_panels[i] = l;
    }
}

QString TBarkodForm1::panelText(int i) const {
    return i >= 0 && i < 10 ? m_panels[i]->text() : QString();
}
void TBarkodForm1::setPanelText(int i, const QString &text) {
    if (i >= 0 && i < 10) {
        m_panels[i]->setText(text);
    }
}

void TBarkodForm1::buildPopupMenu() {
    PopupMenu1 = new QMenu(this);
    PopupMenu1->setObjectName(QStringLiteral("PopupMenu1"));
    auto add = [this](const char *name, const QString &text) {
        QAction *a = PopupMenu1->addAction(text);
        a->setObjectName(QString::fromLatin1(name));
        return a;
    };
    QAction *duz = add("FiyatDeitir1", QStringLiteral("Düzenle"));
    QAction *fiy = add("FiyatDeitir2", QStringLiteral("Fiyat Değiştir"));
    fiy->setShortcut(QKeySequence(Qt::Key_F8));
    fiy->setShortcutContext(Qt::WidgetShortcut);
    PopupMenu1->addSeparator();
    QAction *sil = add("SatrSil1", QStringLiteral("Satır Sil"));
    PopupMenu1->addSeparator();
    PopupMenu1->addAction(ui->Nakit1);
    PopupMenu1->addAction(ui->Pos1);
    PopupMenu1->addAction(ui->Cari1);
    PopupMenu1->addAction(ui->Vazge1);
    QAction *deg = add("Deiim1", QStringLiteral("Değişim"));
    deg->setShortcut(QKeySequence(Qt::Key_F11));
    deg->setShortcutContext(Qt::WidgetShortcut);
    QAction *iade = add("ade2", QStringLiteral("İade"));
    iade->setVisible(false);
    PopupMenu1->addSeparator();
    QAction *kaydet = add("AyarlarKaydet1", QStringLiteral("Ayarları Kaydet"));
    ui->cxGrid1TableView1->addAction(fiy);
    ui->cxGrid1TableView1->addAction(deg);
    connect(duz, &QAction::triggered, this, [this] { guarded([this] { Duzenle1(); }); });
    connect(fiy, &QAction::triggered, this, [this] { guarded([this] { FiyatDeitir2Click(); }); });
    connect(sil, &QAction::triggered, this, [this] { SatrSil(false); });
    connect(kaydet, &QAction::triggered, this, &TBarkodForm1::AyarlarKaydet);
}

void TBarkodForm1::connectActions() {
    connect(ui->Kampanyalar1, &QAction::triggered, this, [this] {
        KamForm1->exec();
        // The row current when the dialog closes is the campaign in force.
        if (ui->DBLookupComboBox2->currentIndex() >= 0) {
            sale->selectCampaign(KamForm1->currentRow(), KamForm1->campaign());
        }
    });
    connect(ui->Parametreler1, &QAction::triggered, this, [this] {
        guarded([this] {
            if (mayUse(zday::Right::Parametreler)) {
                ParamForm1->exec();
            }
        });
    });
    // The closing commands (Nakit, Pos, Cari, İade, Değişim, Set RefNo) are wired by Checkout.
    connect(ui->Vazge1, &QAction::triggered, this, [this] {
        if (cancelReceipt()) {
            Vazgec();
        }
    });
    connect(ui->Hakknda1, &QAction::triggered, this, &TBarkodForm1::Hakknda1Click);
    connect(ui->HesapMakinesi1, &QAction::triggered, this, &TBarkodForm1::HesapMakinesi1Click);
    connect(ui->SanalKlavye1, &QAction::triggered, this, &TBarkodForm1::SanalKlavye1Click);
    connect(ui->SpeedButton7, &QToolButton::clicked, this, &TBarkodForm1::SanalKlavye1Click);
    connect(ui->k1, &QAction::triggered, this, &QWidget::close);
    // The checkout buttons run the same commands as the menu.
    connect(ui->RzBitBtn1, &QPushButton::clicked, ui->Nakit1, &QAction::trigger);
    connect(ui->RzBitBtn2, &QPushButton::clicked, ui->Pos1, &QAction::trigger);
    connect(ui->RzBitBtn3, &QPushButton::clicked, ui->Cari1, &QAction::trigger);
    connect(ui->RzBitBtn4, &QPushButton::clicked, ui->Vazge1, &QAction::trigger);
    connect(ui->RzBitBtn6, &QPushButton::clicked, ui->ade1, &QAction::trigger);
    connect(ui->SpeedButton8, &QToolButton::clicked, ui->Yazdr2, &QAction::trigger);
    for (QAction *a : findChildren<QAction *>()) {
        if (!a->shortcut().isEmpty() && a->shortcutContext() != Qt::WidgetShortcut) {
            a->setShortcutContext(Qt::WindowShortcut);
        }
    }

    // Sale screen.
    connect(ui->Edit1, &QLineEdit::returnPressed, this, [this] { guarded([this] { BarkodGir(); }); });
    QAction *ellipsis = ui->Edit1->addAction(QIcon(), QLineEdit::TrailingPosition);
    ellipsis->setObjectName(QStringLiteral("Edit1Ellipsis"));
    ellipsis->setText(QStringLiteral("…"));
    ellipsis->setIcon(style()->standardIcon(QStyle::SP_FileDialogContentsView));
    connect(ellipsis, &QAction::triggered, this, &TBarkodForm1::UrunListeAc);
    connect(ui->SpeedButton3, &QToolButton::clicked, this, &TBarkodForm1::UrunListeAc);
    for (QPushButton *b :
         {ui->suiButton1, ui->suiButton2, ui->suiButton3, ui->suiButton4, ui->suiButton5, ui->suiButton6,
          ui->suiButton7, ui->suiButton8, ui->suiButton9, ui->suiButton10, ui->suiButton11}) {
        b->setFocusPolicy(Qt::NoFocus);
        b->installEventFilter(this);
    }
    ui->suiButton12->setFocusPolicy(Qt::NoFocus);
    connect(ui->suiButton12, &QPushButton::clicked, this, &TBarkodForm1::suiButton12Click);
    connect(ui->RzBitBtn11, &QPushButton::clicked, this, [this] { SatrSil(true); });
    connect(ui->RzBitBtn9, &QPushButton::clicked, this, [this] { guarded([this] { RzBitBtn9Click(); }); });

    // Focus keeper: controls that need the keyboard stop the timer while in use.
    ui->Edit2->installEventFilter(this);
    ui->cxMRUEdit1->installEventFilter(this);
    // The note box is an editable combo box: a click in its text lands on its line edit.
    if (ui->cxMRUEdit1->lineEdit()) {
        ui->cxMRUEdit1->lineEdit()->installEventFilter(this);
    }
    ui->DBLookupComboBox2->installEventFilter(this);
    m_campaignPopup = ui->DBLookupComboBox2->view()->window();
    m_campaignPopup->installEventFilter(this);
    ui->cxGrid1TableView1->installEventFilter(this);
    ui->cxGrid1TableView1->viewport()->installEventFilter(this);
    ui->MainSplitter->handle(1)->installEventFilter(this);
    ui->RzSizePanel1->installEventFilter(this);
    connect(ui->cxGrid1TableView1, &QAbstractItemView::clicked, Timer1, &QTimer::stop);
    connect(ui->cxGrid1TableView1, &QAbstractItemView::doubleClicked, this,
            [this] { guarded([this] { Duzenle1(); }); });
    connect(ui->cxGrid1TableView1, &QWidget::customContextMenuRequested, this, [this](const QPoint &p) {
        Timer1->stop();
        PopupMenu1->popup(ui->cxGrid1TableView1->viewport()->mapToGlobal(p));
    });
    connect(ui->cxGrid1TableView1->itemDelegate(), &QAbstractItemDelegate::closeEditor, this,
            [this](QWidget *, QAbstractItemDelegate::EndEditHint hint) {
                if (hint == QAbstractItemDelegate::SubmitModelCache) { // Enter in the cell editor
                    guarded([this] { ToplamHesapla(); });
                    Timer1->start();
                    ui->Edit1->setFocus();
                }
            });
    connect(receipt, &ReceiptModel::cellEdited, this, [this] {
        // Recompute after the editor has handed over its value.
        QTimer::singleShot(0, this, [this] {
            guarded([this] { ToplamHesapla(); });
            Timer1->start();
        });
    });
    connect(receipt, &ReceiptModel::editRefused, this, [](const QString &t) { messages().info(t); });
    receipt->setEditGuard(
        [this](const SaleLine &before, const SaleLine &after) { return gridEditAllowed(before, after); });
    connect(ui->DBLookupComboBox2, qOverload<int>(&QComboBox::activated), this,
            &TBarkodForm1::campaignChosen);
    connect(ui->cxCheckBox1, &QCheckBox::toggled, quickKeys, &QuickKeys::editModeChanged);

    // Back office: invoice conversion and the label scale's file.
    connectInvoiceActions(ui->FaturaOluturma1, ui->TeraziDosyas1);

    // A consistent copy of the embedded database (the data that still sits in the -wal
    // file included), to a file the manager names.
    connect(ui->Yedekle1, &QAction::triggered, this, [this] {
        guarded([this] {
            if (mayUse(zday::Right::IslemlerMenu)) {
                backupDatabase(this);
            }
        });
    });

    // Movements browser (back office): shown without blocking the sale screen.
    connect(ui->Hareketler1, &QAction::triggered, this, [this] {
        guarded([this] {
            if (HareketForm1 && mayUse(zday::Right::IslemlerMenu)) {
                HareketForm1->showBrowser();
            }
        });
    });
    // The audit trail, for the manager.
    auto *denetim = new QAction(QStringLiteral("Denetim İzi"), this);
    denetim->setObjectName(QStringLiteral("DenetimIzi1"));
    ui->lemler1->addAction(denetim);
    connect(denetim, &QAction::triggered, this, [this] {
        guarded([this] {
            if (mayUse(zday::Right::Denetim)) {
                TDenetimIzi1::showFor(this);
            }
        });
    });
    buildTillMenu();

    // Receipt printing: "Yazdır" (F10), the print after a sale, "Fiş Düzenle".
    // The print after a sale ("Yazdır : Evet") prints the receipt just posted.
    auto status = [this](const QString &text) { ui->StatusBar1->showMessage(text, 8000); };
    receiptprint::connectCommands(this, ui->Yazdr2, ui->FiDzenle1, sale, status);
    Checkout::printHook() = [form = QPointer<TBarkodForm1>(this), status](qint64 fatRefNo) {
        if (form) {
            receiptprint::printAndTell(fatRefNo, form->sale, status, form);
        }
    };
    // Reports: the "Rapor" menu and the report template commands.
    reportwindows::connectReportActions(this, ui->GnlkSatlar1, ui->GnlkHesap1, ui->DepartmanRapMenu1,
                                        ui->SatrDzenle1, ui->HesapRapDzenle1, ui->DepartmanRapDzenle1);
    // The shift commands of the "Kasa" menu.
    ShiftContext shift;
    shift.till = [this] { return settings.tillCode; };
    shift.cashier = [this] { return sale->cashier(); };
    shift.mayUse = [this](zday::Right r, QString *approver) { return mayUse(r, approver); };
    shift.saleOnScreen = [this] { return !sale->isEmpty(); };
    shiftwindows::connectActions(this,
                                 {ui->GunBasi1, ui->KasaGiris1, ui->KasaCikis1, ui->XRaporu1, ui->ZRaporu1,
                                  ui->Vardiyalar1, ui->VardiyaRapDzenle1},
                                 shift);
}

void TBarkodForm1::applyManagerMode(bool on, bool fromParameters) {
    // The till-wide switch is the role of a user who has none: YONETICI while it is on.
    // The manager's menus stay in sight whatever the role: a command the cashier's role
    // does not hold asks for a manager's approval when it is used.
    settings.yonetici = on;
    if (fromParameters) {
        ui->RzBitBtn6->setVisible(on);
        if (QAction *iade = PopupMenu1->findChild<QAction *>(QStringLiteral("ade2"))) {
            iade->setVisible(on);
        }
    }
}

bool TBarkodForm1::mayUse(zday::Right right, QString *approver) {
    return ::mayUse(right, approver, this);
}

void TBarkodForm1::applyColumnWidths() {
    const int cols[7] = {F_Kod, F_Aciklama, F_Miktar, F_Birim, F_Kdv, F_Fiyat, F_Toplam};
    for (int i = 0; i < 7; ++i) {
        m_columnFit->setPreferredWidth(cols[i], settings.alan[i]);
    }
    // "İsk" keeps a narrow designed width unless a width was saved for it.
    m_columnFit->setPreferredWidth(F_Isk, settings.alan[7] >= 0 ? settings.alan[7] : 40);
    m_columnFit->fit();
}

bool TBarkodForm1::keepsWindow() {
    return settingsFile().readString(kParam, QStringLiteral("Pencere"), QStringLiteral("0")).trimmed() ==
           QStringLiteral("1");
}

void TBarkodForm1::placeOnScreen(const QRect &available) {
    // A till's screen serves only the till: it fills the screen, also where no window
    // manager would maximise it. "Pencere=1" in [Param] keeps a window (a back-office PC).
    if (keepsWindow() && width() <= available.width() && height() <= available.height()) {
        setGeometry(QStyle::alignedRect(Qt::LeftToRight, Qt::AlignCenter, size(), available));
        return;
    }
    // The designed size does not fit every till's screen (1024 × 768 touch screens are
    // common): there the window fills the screen instead of running off it.
    setGeometry(available);
    setWindowState(windowState() | Qt::WindowMaximized);
}

void TBarkodForm1::showEvent(QShowEvent *e) {
    QMainWindow::showEvent(e);
    if (!m_shownOnce) {
        m_shownOnce = true;
        // Let the window appear before the database is opened and the cashier asked for.
        QTimer::singleShot(0, this, &TBarkodForm1::FormShow);
    }
}

void TBarkodForm1::FormShow() {
    if (m_formShowRan) {
        return;
    }
    m_formShowRan = true;
    if (!m_settingsProblem.isEmpty()) {
        messages().error(m_settingsProblem);
    }
    // The report templates' folder in the working folder, filled on first start.
    QString templateError;
    zcore::prepareTemplateFolder(QDir::currentPath(), zcore::templateSources(), &templateError);
    if (!templateError.isEmpty()) {
        qWarning("%s", qPrintable(templateError));
    }
    std::optional<QString> panelBeforeOpening; // set while the database is being opened
    const bool ok = guarded([this, &panelBeforeOpening] {
        // 1. Campaigns.
        KamForm1->openTable();
        KamForm1->moveToRecord(settings.kampanyaR);
        ui->DBLookupComboBox2->setModel(KamForm1->KamTable1());
        ui->DBLookupComboBox2->setModelColumn(KamForm1->nameColumn());
        ui->DBLookupComboBox2->setCurrentIndex(-1); // no text until a campaign is chosen
        m_campaignsOpen = true;
        // 2. Settings into the parameters dialog.
        ParamForm1->showStartSettings(settings);
        m_parametersFilled = true;
        // 3. Column widths.
        applyColumnWidths();
        // 4. The database.
        const zdb::DbConfig cfg = zdb::readAndCompleteDbConfig();
        // Shown while the database opens (the hourglass too): a new version's first start
        // builds its indexes there.
        panelBeforeOpening = m_panels[1]->text();
        setPanelText(1, QStringLiteral("Veritabanı açılıyor, lütfen bekleyin…"));
        m_panels[1]->repaint();
        openDatabaseAsking(cfg);
        setPanelText(1, cfg.sunucu + QStringLiteral("->") + cfg.firma + QLatin1Char(' '));
        if (cfg.embedded()) {
            setPanelText(1, QStringLiteral("Gömülü (SQLite)->") + cfg.firma + QLatin1Char(' '));
        }
        if (quickKeys->offerDemoKeys()) {
            // A new demo till sells at once: its first sale opens the shift (float 0).
            const zcore::IniFile ini = zcore::settingsFile();
            if (ini.readString(kParam, QStringLiteral("VardiyaOtomatik"), QString()).isEmpty()) {
                ini.writeString(kParam, QStringLiteral("VardiyaOtomatik"), QStringLiteral("1"));
                settings.autoShift = true;
            }
        }
        // 5. Warehouse, date, time.
        setPanelText(3, settings.depo);
        showDate();
        showTime();
        ToplamHesapla();
    });
    if (!ok) {
        if (panelBeforeOpening) {
            setPanelText(1, *panelBeforeOpening);
        }
        return; // the window stays open; no cashier is asked for
    }
    // 6. The cashier.
    if (!login()) {
        QApplication::quit();
        return;
    }
    m_started = true;
    checkout->restoreJournal();
    Timer1->start();
    // A till without a window manager gives the window back to nobody when the login
    // closes: without this the F-keys (window shortcuts) stay dead until the first click.
    activateWindow();
    ui->Edit1->setFocus();
}

void TBarkodForm1::Timer1Timer() {
    if (ui->PageControl1->currentWidget() == ui->TabSheet1) {
        if (isVisible() && isEnabled() && !QApplication::activeModalWidget() &&
            !QApplication::activePopupWidget()) {
            ui->Edit1->setFocus();
        }
        showDate();
    }
    showTime();
}

void TBarkodForm1::showDate() {
    setPanelText(5, formatLongDate(QDate::currentDate()));
}
void TBarkodForm1::showTime() {
    setPanelText(7, trLocale().toString(QTime::currentTime(), QStringLiteral("HH:mm:ss")));
}

bool TBarkodForm1::event(QEvent *e) {
    if (e->type() == QEvent::WindowDeactivate && m_started) {
        Timer1->stop();
    } else if (e->type() == QEvent::WindowActivate && m_started) {
        ui->Edit1->setFocus();
    }
    return QMainWindow::event(e);
}

bool TBarkodForm1::gridEditorOpen() const {
    const QWidget *f = QApplication::focusWidget();
    return f && f != ui->cxGrid1TableView1 && ui->cxGrid1TableView1->isAncestorOf(f);
}

bool TBarkodForm1::eventFilter(QObject *o, QEvent *e) {
    const auto t = e->type();
    if (o == ui->Edit1 && t == QEvent::KeyPress && barcodeKey(static_cast<QKeyEvent *>(e))) {
        return true;
    }
    // Reached from the keyboard (Alt and a letter), the quantity, note and campaign boxes
    // keep the focus until Enter or Esc gives it back to the barcode box.
    const bool sideBox = o == ui->Edit2 || o == ui->cxMRUEdit1 || o == ui->cxMRUEdit1->lineEdit() ||
                         o == ui->DBLookupComboBox2;
    if (sideBox && t == QEvent::FocusIn && m_started) {
        const auto reason = static_cast<QFocusEvent *>(e)->reason();
        if (reason == Qt::ShortcutFocusReason || reason == Qt::TabFocusReason || reason == Qt::BacktabFocusReason) {
            Timer1->stop();
        }
    }
    if (sideBox && o != ui->Edit2 && t == QEvent::KeyPress) {
        const int key = static_cast<QKeyEvent *>(e)->key();
        const bool popupOpen = o == ui->DBLookupComboBox2 && ui->DBLookupComboBox2->view()->isVisible();
        if (!popupOpen && (key == Qt::Key_Return || key == Qt::Key_Enter || key == Qt::Key_Escape)) {
            ui->Edit1->setFocus();
            Timer1->start();
            return true;
        }
    }
    if (o == ui->Edit2) {
        if (t == QEvent::KeyPress) {
            const int key = static_cast<QKeyEvent *>(e)->key();
            if (key == Qt::Key_Return || key == Qt::Key_Enter || key == Qt::Key_Escape) {
                ui->Edit1->setFocus();
                Timer1->start();
                return true;
            }
            Timer1->stop();
        } else if (t == QEvent::MouseButtonPress) {
            Timer1->stop();
        }
    } else if (((o == ui->cxMRUEdit1 || o == ui->cxMRUEdit1->lineEdit()) && t == QEvent::MouseButtonPress) ||
               (o == ui->DBLookupComboBox2 && (t == QEvent::MouseButtonPress || t == QEvent::KeyPress))) {
        Timer1->stop();
    } else if (o == m_campaignPopup && t == QEvent::Hide) {
        QTimer::singleShot(0, this, &TBarkodForm1::campaignListClosed);
    } else if (o == ui->cxGrid1TableView1 && (t == QEvent::KeyPress || t == QEvent::KeyRelease) &&
               gridEditorOpen()) {
        // A key of a cell editor that the editor left to the grid (Enter, which commits
        // the cell only after it has gone by): recomputing now would write the line's old
        // value back into the editor before it is committed. The edit itself recomputes.
    } else if (o == ui->cxGrid1TableView1 && t == QEvent::KeyPress) {
        const int key = static_cast<QKeyEvent *>(e)->key();
        if (key == Qt::Key_Return || key == Qt::Key_Enter) {
            guarded([this] { ToplamHesapla(); });
            Timer1->start();
        }
    } else if (o == ui->cxGrid1TableView1 && t == QEvent::KeyRelease) {
        const int key = static_cast<QKeyEvent *>(e)->key();
        // Recomputing on navigation keys would move the focus back to the last line.
        if (key != Qt::Key_Up && key != Qt::Key_Down && key != Qt::Key_PageUp && key != Qt::Key_PageDown &&
            key != Qt::Key_Home && key != Qt::Key_End && key != Qt::Key_Left && key != Qt::Key_Right &&
            key != Qt::Key_Tab) {
            guarded([this] { ToplamHesapla(); });
        }
    } else if ((o == ui->MainSplitter->handle(1) || o == ui->RzSizePanel1) &&
               t == QEvent::MouseButtonRelease) {
        QTimer::singleShot(0, this, &TBarkodForm1::saveSideBarWidth);
    } else if (t == QEvent::MouseButtonRelease) {
        if (auto *b = qobject_cast<QPushButton *>(o);
            b && b->objectName().startsWith(QLatin1String("suiButton"))) {
            auto *me = static_cast<QMouseEvent *>(e);
            if (b->rect().contains(me->position().toPoint())) {
                MiktarGir(b->text(), me->button());
            }
        }
    }
    return QMainWindow::eventFilter(o, e);
}

void TBarkodForm1::saveSideBarWidth() {
    // The width the panel has at the end of a drag is the one wanted from now on, also
    // when the window is resized later.
    const int w = ui->RzSizePanel1->width();
    ui->MainSplitter->setPreferredPanelWidth(w);
    settingsFile().writeInteger(kSideBar, QStringLiteral("Width"), w);
}

void TBarkodForm1::AyarlarKaydet() {
    const IniFile ini = settingsFile();
    const int cols[8] = {F_Kod, F_Aciklama, F_Miktar, F_Birim, F_Kdv, F_Isk, F_Fiyat, F_Toplam};
    // Key order: Alan1..Alan7 are the seven columns without "İsk"; Alan8 is "İsk".
    const int keyOf[8] = {1, 2, 3, 4, 5, 8, 6, 7};
    QList<QPair<QString, QString>> grid;
    for (int k = 1; k <= 8; ++k) {
        for (int i = 0; i < 8; ++i) {
            if (keyOf[i] == k) {
                // The widths the cashier chose, not those a narrow window forces on the grid.
                grid.append(
                    {QStringLiteral("Alan%1").arg(k), QString::number(m_columnFit->preferredWidth(cols[i]))});
            }
        }
    }
    ini.writeStrings(kGrid, grid);
    // A start that stopped before the flags reached the dialog, or before the campaigns
    // were open, leaves the design defaults there: writing those would replace the
    // shop's stored values with values never read.
    if (m_parametersFilled) {
        ini.writeBool(kCheck, QStringLiteral("KasaTahsil"), ParamForm1->kasaTahsil());
        ini.writeBool(kCheck, QStringLiteral("KdvDahil"), ParamForm1->kdvDahil());
    }
    ini.writeBool(kParam, QStringLiteral("ParaUstu"), ParamForm1->paraUstu());
    if (m_campaignsOpen) {
        ini.writeString(kCheck, QStringLiteral("Kampanya"), ui->DBLookupComboBox2->currentText());
        ini.writeInteger(kCheck, QStringLiteral("KampanyaR"), KamForm1->recordNumber());
    }
    ini.writeString(QStringLiteral("AnaForm1"), QStringLiteral("Geometry"),
                    QString::fromLatin1(saveGeometry().toBase64()));
}

void TBarkodForm1::closeEvent(QCloseEvent *e) {
    if (m_started && !cancelReceipt()) {
        e->ignore(); // the receipt stays, and so does the program
        ui->Edit1->setFocus();
        return;
    }
    Timer1->stop();
    if (m_started && !sale->cashier().isEmpty()) {
        // The cashier's session ends with the program; a failing write does not keep the
        // program open.
        try {
            zday::auditedWrite({sale->auditEntry(zday::action::Cikis)});
        } catch (const zdb::DbError &) {
        }
    }
    AyarlarKaydet();
    Vazgec();
    e->accept();
    QApplication::quit();
}

void TBarkodForm1::Hakknda1Click() {
    messages().info(QStringLiteral("Kasora->ZADORUVO Modülü\n") + windowTitle(), QStringLiteral("Hakkında"));
}

void TBarkodForm1::HesapMakinesi1Click() {
    startConfiguredProgram(QStringLiteral("HesapMakinesi"), QStringLiteral("gnome-calculator"),
                           QStringLiteral("Hesap makinesi"));
}

void TBarkodForm1::SanalKlavye1Click() {
    startConfiguredProgram(QStringLiteral("SanalKlavye"), QStringLiteral("onboard"), QStringLiteral("Sanal klavye"));
    ui->frPreview1->hide();
}

void TBarkodForm1::buildTillMenu() {
    QMenu *kasa = kasaMenu();
    auto *change = new QAction(QStringLiteral("Kasiyer Değiştir"), this);
    change->setObjectName(QStringLiteral("KasiyerDegistir1"));
    change->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_K));
    change->setShortcutContext(Qt::WindowShortcut);
    change->setAutoRepeat(false);
    kasa->addAction(change);
    addAction(change);
    connect(change, &QAction::triggered, this, &TBarkodForm1::kasiyerDegistir);
}

bool TBarkodForm1::login() {
    // Esc does not leave the login: only a cashier's password or "Kapat" (the program
    // ends) do.
    Kasiyer1->exec();
    if (Kasiyer1->result() != QDialog::Accepted || sale->cashier().isEmpty()) {
        return false;
    }
    // A login that cannot be recorded still lets the cashier sell; the failure is told.
    guarded([this] { zday::auditedWrite({sale->auditEntry(zday::action::Giris)}); });
    return true;
}

void TBarkodForm1::kasiyerDegistir() {
    if (!m_started) {
        return;
    }
    if (receipt->rowCount() > 0) {
        messages().info(QStringLiteral("Ekrandaki fiş kapatılmadan kasiyer değiştirilemez: önce satışı "
                                       "tamamlayınız, fişi bekletiniz (Ctrl+B) ya da iptal ediniz."));
        ui->Edit1->setFocus();
        return;
    }
    // The logout is on the trail before the cashier is gone; a failing write leaves the
    // cashier logged in.
    if (!guarded([this] { zday::auditedWrite({sale->auditEntry(zday::action::Cikis)}); })) {
        ui->Edit1->setFocus();
        return;
    }
    Timer1->stop();
    // Nobody sells while the login is up: its window is modal and waits for a password.
    sale->setCashier(QString());
    if (!login()) {
        // "Kapat": the till closes as it does at the start.
        close();
        return;
    }
    Timer1->start();
    activateWindow();
    ui->Edit1->setFocus();
}
