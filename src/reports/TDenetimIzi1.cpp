/*
 * Shows the audit trail in a non-modal window. list() turns the filter boxes into a
 * zday::AuditFilter, zday::auditTrail reads the matching entries, and AuditTrailModel holds them
 * for the table view. The model's static titles() and cell() define the columns once, for both the
 * grid and reportData(), so the CSV export writes the same text the grid shows. showFor keeps one
 * window alive across calls and relists each time it is shown. saveCsv writes whatever the last
 * list() left in the model, so rows must be listed before anything can be saved.
 */
#include "TDenetimIzi1.h"

#include "Centre.h"
#include "Messages.h"
#include "ReportData.h"
#include "ReportPreview.h"

#include <QComboBox>
#include <QDateEdit>
#include <QDir>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QIntValidator>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QScreen>
#include <QTableView>
#include <QVBoxLayout>

namespace {
// The actions a manager filters by, in the trail's codes.
const QStringList &actionCodes() {
    using namespace zday::action;
    // Built on the first call and returned by reference, so every caller shares the same list.
    static const QStringList codes = {Giris,    Cikis,     FisIptal,  SatirSil,     FiyatDegistir, Iade,
                                      Degisim,  Indirim,   Onay,      OnayRed,      IslemSil,      Birlestir,
                                      SetRefNo, CekmeceAc, VardiyaAc, VardiyaKapat, KasaGiris,     KasaCikis};
    return codes;
}
} // namespace

// Replaces all rows at once inside a model reset, so attached views drop their selection and
// reread every row and the row count.
void AuditTrailModel::setRows(QList<zday::AuditEntry> rows) {
    beginResetModel();
    m_rows = std::move(rows);
    endResetModel();
}

// Ten titles whose order is the column index that cell() switches on; reportData() also uses them
// as the CSV column keys, so a new column must be added here and in cell() at the same position.
QStringList AuditTrailModel::titles() {
    return {QStringLiteral("No"),        QStringLiteral("Zaman"),     QStringLiteral("Kasa"),
            QStringLiteral("Kullanıcı"), QStringLiteral("Onaylayan"), QStringLiteral("İşlem"),
            QStringLiteral("Fiş No"),    QStringLiteral("Önce"),      QStringLiteral("Sonra"),
            QStringLiteral("Açıklama")};
}

// Returns the text of one column of one entry, and an empty string for any column outside 0–9. A
// receipt number of 0 shows as blank, so an entry without a receipt does not read as receipt 0.
QString AuditTrailModel::cell(const zday::AuditEntry &e, int column) {
    switch (column) {
    case 0:
        return QString::number(e.no);
    case 1:
        return e.when.toString(QStringLiteral("dd.MM.yyyy HH:mm:ss"));
    case 2:
        return e.till;
    case 3:
        return e.user;
    case 4:
        return e.approver;
    case 5:
        return e.action;
    case 6:
        return e.refNo != 0 ? QString::number(e.refNo) : QString();
    case 7:
        return e.before;
    case 8:
        return e.after;
    case 9:
        return e.note;
    default:
        return {};
    }
}

// The table is flat: only the invisible root has rows.
int AuditTrailModel::rowCount(const QModelIndex &parent) const {
    return parent.isValid() ? 0 : int(m_rows.size());
}

int AuditTrailModel::columnCount(const QModelIndex &parent) const {
    return parent.isValid() ? 0 : int(titles().size());
}

QVariant AuditTrailModel::data(const QModelIndex &index, int role) const {
    // A row past the end gives an empty value instead of reaching at() out of range.
    if (!index.isValid() || index.row() >= m_rows.size()) {
        return {};
    }
    if (role == Qt::DisplayRole) {
        return cell(m_rows.at(index.row()), index.column());
    }
    // Only the No and Fiş No columns, which hold numbers, are right-aligned.
    if (role == Qt::TextAlignmentRole && (index.column() == 0 || index.column() == 6)) {
        return int(Qt::AlignRight | Qt::AlignVCenter);
    }
    return {};
}

// Only horizontal display titles come from titles(); vertical headers and other roles go to the
// base class.
QVariant AuditTrailModel::headerData(int section, Qt::Orientation orientation, int role) const {
    if (orientation == Qt::Horizontal && role == Qt::DisplayRole && section >= 0 &&
        section < titles().size()) {
        return titles().at(section);
    }
    return QAbstractTableModel::headerData(section, orientation, role);
}

// The model is parented to the window and is deleted with it. Both date boxes start at today, so
// the first list shows only today's entries.
TDenetimIzi1::TDenetimIzi1(QWidget *parent) : QDialog(parent), m_model(new AuditTrailModel(this)) {
    setObjectName(QStringLiteral("DenetimIzi"));
    setWindowTitle(QStringLiteral("Denetim İzi"));
    setWindowFlags(Qt::Dialog | Qt::WindowTitleHint | Qt::WindowSystemMenuHint |
                   Qt::WindowMaximizeButtonHint | Qt::WindowCloseButtonHint);
    setModal(false);
    auto dateBox = [this](const char *name) {
        auto *d = new QDateEdit(QDate::currentDate(), this);
        d->setObjectName(QString::fromLatin1(name));
        d->setCalendarPopup(true);
        d->setDisplayFormat(QStringLiteral("dd.MM.yyyy"));
        return d;
    };
    auto textBox = [this](const char *name) {
        auto *e = new QLineEdit(this);
        e->setObjectName(QString::fromLatin1(name));
        e->setMaxLength(30);
        return e;
    };
    m_from = dateBox("DateEdit1");
    m_to = dateBox("DateEdit2");
    m_till = textBox("Edit1");
    m_user = textBox("Edit2");
    m_refNo = textBox("Edit3");
    // The receipt box takes digits from 0 up to the int maximum; an empty box gives 0 when list()
    // converts it.
    m_refNo->setValidator(new QIntValidator(0, 2147483647, m_refNo));
    m_action = new QComboBox(this);
    m_action->setObjectName(QStringLiteral("ComboBox1"));
    m_action->addItem(QString()); // every action
    m_action->addItems(actionCodes());

    auto *filters = new QGridLayout;
    auto label = [this](const QString &text, QWidget *buddy) {
        auto *l = new QLabel(text, this);
        l->setBuddy(buddy);
        return l;
    };
    filters->addWidget(label(QStringLiteral("&Başlangıç:"), m_from), 0, 0);
    filters->addWidget(m_from, 0, 1);
    filters->addWidget(label(QStringLiteral("Bi&tiş:"), m_to), 0, 2);
    filters->addWidget(m_to, 0, 3);
    filters->addWidget(label(QStringLiteral("K&asa:"), m_till), 0, 4);
    filters->addWidget(m_till, 0, 5);
    filters->addWidget(label(QStringLiteral("K&ullanıcı:"), m_user), 1, 0);
    filters->addWidget(m_user, 1, 1);
    filters->addWidget(label(QStringLiteral("İş&lem:"), m_action), 1, 2);
    filters->addWidget(m_action, 1, 3);
    filters->addWidget(label(QStringLiteral("&Fiş No:"), m_refNo), 1, 4);
    filters->addWidget(m_refNo, 1, 5);

    auto *listButton = new QPushButton(QStringLiteral("Listele"), this);
    listButton->setObjectName(QStringLiteral("Button1"));
    auto *csvButton = new QPushButton(QStringLiteral("CSV Kaydet…"), this);
    csvButton->setObjectName(QStringLiteral("Button2"));
    auto *closeButton = new QPushButton(QStringLiteral("Kapat"), this);
    closeButton->setObjectName(QStringLiteral("Button3"));
    // With auto-default off, focusing the CSV or Kapat button does not make it take Enter, so
    // Enter stays with Listele.
    for (QPushButton *b : {listButton, csvButton, closeButton}) {
        b->setAutoDefault(false);
    }
    // Enter in a filter box lists.
    listButton->setDefault(true);
    filters->addWidget(listButton, 0, 6);

    m_grid = new QTableView(this);
    m_grid->setObjectName(QStringLiteral("Grid1"));
    m_grid->setModel(m_model);
    m_grid->setEditTriggers(QAbstractItemView::NoEditTriggers);
    m_grid->setSelectionBehavior(QAbstractItemView::SelectRows);
    m_grid->verticalHeader()->hide();
    m_grid->horizontalHeader()->setStretchLastSection(true);
    m_grid->setWordWrap(false);
    // Rows are the font height plus 6 pixels, so the grid stays compact.
    m_grid->verticalHeader()->setDefaultSectionSize(m_grid->fontMetrics().height() + 6);
    // Widths for the first nine columns only; the tenth, Açıklama, takes the remaining space
    // through the stretched last section.
    const int widths[] = {50, 140, 80, 90, 90, 110, 60, 150, 150};
    for (int c = 0; c < int(std::size(widths)); ++c) {
        m_grid->setColumnWidth(c, widths[c]);
    }
    m_count = new QLabel(this);
    m_count->setObjectName(QStringLiteral("Label1"));

    auto *bottom = new QHBoxLayout;
    bottom->addWidget(m_count, 1);
    bottom->addWidget(csvButton);
    bottom->addWidget(closeButton);
    auto *layout = new QVBoxLayout(this);
    layout->addLayout(filters);
    layout->addWidget(m_grid, 1);
    layout->addLayout(bottom);
    resize(1000, 560);

    // Listing runs inside guarded, while saveCsv reports its own failures through messages().
    connect(listButton, &QPushButton::clicked, this, [this] { guarded([this] { list(); }); });
    connect(csvButton, &QPushButton::clicked, this, &TDenetimIzi1::saveCsv);
    connect(closeButton, &QPushButton::clicked, this, &QDialog::close);
}

// The static QPointer becomes null when the window is destroyed, so a new window is made then.
// Otherwise the same window, with its filters as the user left them, is relisted and brought to
// the front.
TDenetimIzi1 *TDenetimIzi1::showFor(QWidget *owner) {
    static QPointer<TDenetimIzi1> window;
    if (!window) {
        window = new TDenetimIzi1(owner);
    }
    window->list(); // what was written since it was last open
    window->show();
    // Its filters and buttons stay reachable on a small till screen.
    if (const QScreen *screen = window->screen()) {
        // Room is the free screen area less the frame's extra size over the client area. For
        // example, with 800x600 free and a frame 10x30 larger than the client, room is 790x570,
        // and a 1000x560 window becomes 790x560.
        const QSize room =
            screen->availableGeometry().size() - (window->frameGeometry().size() - window->size());
        window->resize(window->size().boundedTo(room));
    }
    // Centring comes after the resize, so it uses the final size.
    centreDialog(window);
    window->raise();
    window->activateWindow();
    return window;
}

void TDenetimIzi1::list() {
    zday::AuditFilter f;
    QDate from = m_from->date();
    QDate to = m_to->date();
    // A reversed range is swapped rather than refused: Başlangıç 10.05 with Bitiş 08.05 lists
    // 08.05 to 10.05.
    if (to < from) {
        std::swap(from, to);
    }
    // For 08.05–10.05 the filter runs from 08.05 00:00 to 11.05 00:00.
    f.from = QDateTime(from, QTime(0, 0));
    f.to = QDateTime(to.addDays(1), QTime(0, 0)); // the whole last day
    f.till = m_till->text().trimmed();
    f.user = m_user->text().trimmed();
    // The empty first entry passes an empty action string.
    f.action = m_action->currentText();
    // Empty or non-numeric text gives 0 from toLongLong.
    f.refNo = m_refNo->text().trimmed().toLongLong();
    // Read before the table changes: a failing read leaves the list as it was.
    QList<zday::AuditEntry> rows = zday::auditTrail(f);
    m_model->setRows(std::move(rows));
    m_count->setText(QStringLiteral("%1 kayıt").arg(m_model->rowCount()));
}

// Builds one set named "denetim" with one row per model row, in model order, each value keyed by
// its column title. An empty model gives a set with its columns and no rows.
ReportData TDenetimIzi1::reportData() const {
    ReportData d;
    d.mainSet = QStringLiteral("denetim");
    ReportSet set;
    set.columns = AuditTrailModel::titles();
    for (const zday::AuditEntry &e : m_model->rows()) {
        ReportRow r;
        for (int c = 0; c < set.columns.size(); ++c) {
            r.values.insert(set.columns.at(c), AuditTrailModel::cell(e, c));
        }
        set.rows.push_back(r);
    }
    d.root.details.insert(d.mainSet, set);
    return d;
}

void TDenetimIzi1::saveCsv() {
    // An empty list stops with a hint to list first, before any file dialog opens.
    if (m_model->rowCount() == 0) {
        messages().info(QStringLiteral("Kaydedilecek kayıt yok: önce listeleyiniz."));
        return;
    }
    QString path = reports::chooseSavePath(
        this, QStringLiteral("CSV Kaydet"),
        QStringLiteral("DenetimIzi-%1.csv").arg(QDate::currentDate().toString(QStringLiteral("yyyyMMdd"))),
        QStringLiteral("CSV (*.csv)"));
    // An empty path ends the save without a message.
    if (path.isEmpty()) {
        return;
    }
    // The extension is added only when it is missing, in any letter case: "rapor" becomes
    // "rapor.csv", while "rapor.CSV" stays as it is.
    if (!path.endsWith(QLatin1String(".csv"), Qt::CaseInsensitive)) {
        path += QStringLiteral(".csv");
    }
    QString error;
    // On failure the error text from writeCsv is shown and the count line keeps its previous text.
    if (!reports::writeCsv(reportData(), path, &error)) {
        messages().error(error);
        return;
    }
    m_count->setText(QStringLiteral("%1 kayıt; CSV kaydedildi: %2")
                         .arg(m_model->rowCount())
                         .arg(QDir::toNativeSeparators(path)));
}
