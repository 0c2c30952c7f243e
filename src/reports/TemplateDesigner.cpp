/*
 * Edits a report template beside a live preview. zcore::ReportTemplate parses the editor text and
 * checks it against the sample ReportData; when sound, it is rendered into m_report, which the
 * preview paints through reports::paint. Typing restarts a single-shot timer, so refresh runs once
 * typing pauses. save refreshes first and writes only when no problem remains. m_savedText is the
 * last text read or written, and it decides both the "not saved" status and the question on close.
 */
#include "TemplateDesigner.h"

#include "Messages.h"
#include "ReportTemplate.h"

#include <QCloseEvent>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPrintPreviewWidget>
#include <QPrinter>
#include <QPushButton>
#include <QSaveFile>
#include <QSplitter>
#include <QTextBlock>
#include <QTimer>
#include <QVBoxLayout>

namespace {
// Long enough to let a word be typed, short enough to feel live.
constexpr int kPauseMs = 350;
} // namespace

TemplateDesigner *TemplateDesigner::open(QWidget *parent, const QString &templateBase,
                                         std::function<ReportData()> sample) {
    auto *d = new TemplateDesigner(templateBase, std::move(sample), parent);
    // When the file could not be read, its error is shown once and the designer is deleted without
    // being shown, so the caller gets nullptr.
    if (!d->loaded()) {
        messages().error(d->problem());
        delete d;
        return nullptr;
    }
    d->show();
    return d;
}

TemplateDesigner::TemplateDesigner(const QString &templateBase, std::function<ReportData()> sample,
                                   QWidget *parent)
    : QWidget(parent, Qt::Window), m_path(reports::templatePath(templateBase)),
      m_printer(std::make_unique<QPrinter>(QPrinter::HighResolution)) {
    setAttribute(Qt::WA_DeleteOnClose);
    setObjectName(QStringLiteral("TemplateDesigner"));
    setWindowTitle(QStringLiteral("Şablon Düzenle - %1").arg(QDir::toNativeSeparators(m_path)));
    resize(1200, 760);
    // Without a sample function, m_sample stays default-constructed and every check runs against
    // it.
    if (sample) {
        m_sample = sample();
    }
    m_report.title = templateBase;

    m_editor = new QPlainTextEdit(this);
    m_editor->setObjectName(QStringLiteral("SablonMetni"));
    m_editor->setLineWrapMode(QPlainTextEdit::NoWrap);
    QFont mono(QStringLiteral("DejaVu Sans Mono"));
    mono.setStyleHint(QFont::Monospace);
    m_editor->setFont(mono);
    m_status = new QLabel(this);
    m_status->setObjectName(QStringLiteral("SablonDurumu"));
    m_status->setWordWrap(true);
    m_status->setTextInteractionFlags(Qt::TextSelectableByMouse);
    m_pages = new QPrintPreviewWidget(m_printer.get(), this);
    m_pages->setObjectName(QStringLiteral("SablonOnizleme"));
    // The preview paints whatever m_report holds when painting happens; refresh fills m_report
    // before asking for a new preview.
    connect(m_pages, &QPrintPreviewWidget::paintRequested, this,
            [this](QPrinter *printer) { reports::paint(m_report, *printer); });
    auto *save = new QPushButton(QStringLiteral("Kaydet"), this);
    save->setObjectName(QStringLiteral("Kaydet"));
    auto *close = new QPushButton(QStringLiteral("Kapat"), this);
    close->setObjectName(QStringLiteral("Kapat"));
    connect(save, &QPushButton::clicked, this, [this] { guarded([this] { TemplateDesigner::save(); }); });
    connect(close, &QPushButton::clicked, this, &QWidget::close);

    auto *left = new QWidget(this);
    auto *leftLayout = new QVBoxLayout(left);
    leftLayout->setContentsMargins(0, 0, 0, 0);
    leftLayout->addWidget(m_editor, 1);
    leftLayout->addWidget(m_status);
    auto *buttons = new QHBoxLayout;
    buttons->addStretch(1);
    buttons->addWidget(save);
    buttons->addWidget(close);
    leftLayout->addLayout(buttons);
    auto *split = new QSplitter(this);
    split->addWidget(left);
    split->addWidget(m_pages);
    split->setStretchFactor(0, 3);
    split->setStretchFactor(1, 2);
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(split);

    m_pause = new QTimer(this);
    m_pause->setSingleShot(true);
    m_pause->setInterval(kPauseMs);
    connect(m_pause, &QTimer::timeout, this, [this] { guarded([this] { refresh(); }); });

    QFile f(m_path);
    if (f.exists()) {
        const zcore::ReportTemplate t = zcore::ReportTemplate::fromFile(QDir::toNativeSeparators(m_path));
        // A parse error is the template's content, which is what the designer is for;
        // only a file that cannot be read or decoded keeps the designer shut.
        if (!t.isValid() && t.text().isEmpty()) {
            m_problem = t.error();
            return;
        }
        m_savedText = t.text();
    }
    m_loaded = true;
    m_editor->setPlainText(m_savedText);
    // Connected after setPlainText, so loading the text does not start the timer; the refresh
    // below makes the first check at once.
    connect(m_editor, &QPlainTextEdit::textChanged, m_pause, qOverload<>(&QTimer::start));
    refresh();
    // This comes after refresh, so the note replaces whatever status the first check set.
    if (!f.exists()) {
        m_status->setText(QStringLiteral("Şablon dosyası yok; Kaydet ile oluşturulur: %1")
                              .arg(QDir::toNativeSeparators(m_path)));
    }
    m_pages->fitToWidth();
}

TemplateDesigner::~TemplateDesigner() = default;

void TemplateDesigner::refresh() {
    // Stopping the timer keeps a direct call, such as the one from save, from being followed by a
    // redundant second refresh.
    m_pause->stop();
    const zcore::ReportTemplate t =
        zcore::ReportTemplate::fromText(m_editor->toPlainText(), QDir::toNativeSeparators(m_path));
    int line = 0;
    m_problem = t.check(m_sample, &line);
    QList<QTextEdit::ExtraSelection> marks;
    if (!m_problem.isEmpty()) {
        m_status->setStyleSheet(QStringLiteral("color: #b00020;"));
        m_status->setText(m_problem);
        // The line from check is 1-based. A line of 0 asks for block -1, which is invalid, so
        // nothing is marked.
        const QTextBlock block = m_editor->document()->findBlockByNumber(line - 1);
        if (block.isValid()) {
            QTextEdit::ExtraSelection mark;
            mark.format.setBackground(QColor(255, 215, 215));
            mark.format.setProperty(QTextFormat::FullWidthSelection, true);
            mark.cursor = QTextCursor(block);
            marks << mark;
        }
        m_editor->setExtraSelections(marks);
        // The pages keep showing the last sound version while the text is being fixed.
        return;
    }
    m_editor->setExtraSelections(marks);
    m_status->setStyleSheet(QString());
    m_status->setText(
        m_editor->toPlainText() == m_savedText ? QString() : QStringLiteral("Şablon geçerli; kaydedilmedi."));
    m_report.html = *t.render(m_sample);
    // The template's page settings go to the printer before the preview redraws.
    m_report.page = t.page();
    reports::setupPrinter(*m_printer, m_report);
    m_pages->updatePreview();
}

bool TemplateDesigner::save() {
    // Refreshing first checks the current text even when the pause timer is still running.
    refresh();
    if (!m_problem.isEmpty()) {
        messages().error(QStringLiteral("Şablon kaydedilmedi.\n%1").arg(m_problem));
        return false;
    }
    const QString text = m_editor->toPlainText();
    QDir().mkpath(QFileInfo(m_path).absolutePath());
    // QSaveFile writes to a temporary file and replaces the target only on commit, so a failed
    // write leaves the old template on disk.
    QSaveFile f(m_path);
    if (!f.open(QIODevice::WriteOnly) || f.write(text.toUtf8()) < 0 || !f.commit()) {
        messages().error(QStringLiteral("Şablon kaydedilemedi: %1 (%2)")
                             .arg(QDir::toNativeSeparators(m_path), f.errorString()));
        return false;
    }
    // m_savedText changes only after a successful commit, so a failed save still counts as unsaved
    // when the window closes.
    m_savedText = text;
    m_status->setText(QStringLiteral("Kaydedildi: %1").arg(QDir::toNativeSeparators(m_path)));
    return true;
}

void TemplateDesigner::closeEvent(QCloseEvent *e) {
    // The question is asked only for a loaded designer whose text differs from m_savedText;
    // answering no ignores the close and the window stays open.
    if (m_loaded && m_editor->toPlainText() != m_savedText &&
        !messages().question(QStringLiteral("Şablondaki değişiklikler kaydedilmedi. Kapatılsın mı?"),
                             QStringLiteral("Dikkat"))) {
        e->ignore();
        return;
    }
    e->accept();
}
