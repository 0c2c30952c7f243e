#pragma once
#include "ReportData.h"
#include "ReportPreview.h"

#include <QWidget>
#include <functional>
#include <memory>

class QLabel;
class QPlainTextEdit;
class QPrintPreviewWidget;
class QPrinter;
class QPushButton;
class QTimer;

// Editor of one report template beside its pages filled with sample data. The pages follow
// the text a moment after the user stops typing; a template that does not parse or names
// a field the sample lacks shows its message, with the line, under the editor, and the
// line is marked. "Kaydet" writes the file only when the template is sound. Not modal;
// deletes itself when closed.
class TemplateDesigner : public QWidget {
    Q_OBJECT
public:
    // Opens the designer on FRF/<templateBase>.html. A missing file starts an empty
    // template; a file that exists but cannot be read is reported once and nothing opens
    // (nullptr), so that it is never overwritten unseen.
    static TemplateDesigner *open(QWidget *parent, const QString &templateBase,
                                  std::function<ReportData()> sample);

    TemplateDesigner(const QString &templateBase, std::function<ReportData()> sample,
                     QWidget *parent = nullptr);
    ~TemplateDesigner() override;

    // False when the file could not be read (see open()).
    bool loaded() const { return m_loaded; }
    // The message under the editor, empty while the template is sound.
    QString problem() const { return m_problem; }
    // Re-checks and redraws now instead of after the pause.
    void refresh();
    bool save();

protected:
    void closeEvent(QCloseEvent *e) override;

private:
    QString m_path;
    ReportData m_sample;
    bool m_loaded = false;
    QString m_savedText;
    QString m_problem;
    reports::RenderedReport m_report;
    std::unique_ptr<QPrinter> m_printer;
    QPlainTextEdit *m_editor = nullptr;
    QLabel *m_status = nullptr;
    QPrintPreviewWidget *m_pages = nullptr;
    QTimer *m_pause = nullptr;
};
