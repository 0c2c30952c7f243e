/*
 * Helpers for the till's report windows. They read a period from date and time editors and refill
 * combo lists without losing the user's choice. They open a report's preview after fetching only
 * the fields its template prints, and they wire the report and designer menu actions behind rights
 * checks. showReport is the path a dialog's "Rapor" button takes: check the template, run the
 * query, stop on an empty main set, then open ReportPreview.
 */
#include "ReportWindows.h"

#include "ApprovalDialog.h"
#include "Centre.h"
#include "Forms.h"
#include "Messages.h"
#include "ReportPreview.h"
#include "ReportTemplate.h"
#include "TDepartmanRap1.h"
#include "TGunlukHesap1.h"
#include "TGunlukSatis1.h"
#include "TemplateDesigner.h"
#include "WaitCursor.h"

#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QDateEdit>
#include <QDialog>
#include <QDialogButtonBox>
#include <QPushButton>
#include <QTimeEdit>
#include <QTimer>

namespace reportwindows {
namespace {
bool mainSetEmpty(const ReportData &d) {
    // Nothing to preview when the main data set is missing or has no rows.
    const auto it = d.root.details.constFind(d.mainSet);
    return it == d.root.details.cend() || it->rows.empty();
}
} // namespace

zreports::Period period(const QDateEdit *from, const QTimeEdit *start, const QDateEdit *to,
                        const QTimeEdit *end) {
    // The parameters come as date, time, date, time, but the Period takes both dates first, then
    // both times.
    return {from->date(), to->date(), start->time(), end->time()};
}

void fillList(QComboBox *box, const QStringList &items) {
    const QString shown = box->currentText();
    box->clear();
    box->addItems(items);
    // An empty item always ends the list: the choice for "none", and the index used when the old
    // text is gone.
    box->addItem(QString());
    const int i = box->findText(shown);
    if (i >= 0) {
        box->setCurrentIndex(i);
    } else if (box->isEditable()) {
        box->setCurrentIndex(box->count() - 1);
        box->setEditText(shown);
    } else {
        box->setCurrentIndex(box->count() - 1);
    }
}

void showReport(QWidget *parent, const QString &title, const QString &templateBase,
                const std::function<ReportData(const zreports::FieldSet &)> &query) {
    ReportData data;
    {
        WaitCursor wait;
        // Only the fields the template prints are formatted: a month of receipts stays small.
        const auto t = zcore::ReportTemplate::fromFile(reports::templatePath(templateBase));
        if (!t.isValid()) {
            // The message is shown with the normal cursor, and the wait cursor is put back so the
            // override stays balanced when WaitCursor leaves scope.
            QApplication::restoreOverrideCursor();
            messages().error(t.error());
            QApplication::setOverrideCursor(Qt::WaitCursor);
            return;
        }
        // query gets the field set read from the template's text, so it fills only those fields.
        data = query(zreports::templateFields(t.text()));
    }
    // An empty main set gives one message and no preview window.
    if (mainSetEmpty(data)) {
        messages().info(QStringLiteral("Hareket Bulunamadı!"));
        return;
    }
    ReportPreview::open(parent, title, templateBase, data);
}

void prefixBox(QComboBox *box) {
    // Typed text neither completes to a listed item nor is added to the list.
    box->setCompleter(nullptr);
    box->setInsertPolicy(QComboBox::NoInsert);
}

void reportButtons(QDialog *window, QDialogButtonBox *buttons, std::function<void()> run) {
    buttons->button(QDialogButtonBox::Ok)->setText(QStringLiteral("Rapor"));
    buttons->button(QDialogButtonBox::Cancel)->setText(QStringLiteral("Vazgeç"));
    // run is moved into the slot, which stays connected while window exists; each click runs it
    // through guarded.
    QObject::connect(buttons, &QDialogButtonBox::accepted, window, [run = std::move(run)] { guarded(run); });
    QObject::connect(buttons, &QDialogButtonBox::rejected, window, &QDialog::reject);
}

void showWindow(QWidget *w) {
    w->show();
    centreDialog(w);
    // Opened from a menu: the keyboard goes to the window once the menu has closed, which
    // gives the focus back to the window it came from.
    QTimer::singleShot(0, w, [w] {
        w->raise();
        w->activateWindow();
    });
}

void connectReportActions(QWidget *form, QAction *gunlukSatis, QAction *gunlukHesap, QAction *departman,
                          QAction *satisDuzenle, QAction *hesapDuzenle, QAction *departmanDuzenle) {
    // The reports and the designer are the role's rights, or a manager's approval.
    auto report = [form](QWidget *window) {
        guarded([&] {
            // Checked on every trigger, so a refused right never shows the window.
            if (mayUse(zday::Right::RaporMenu, nullptr, form)) {
                showWindow(window);
            }
        });
    };
    QObject::connect(gunlukSatis, &QAction::triggered, form, [report] { report(GunlukSatis1); });
    QObject::connect(gunlukHesap, &QAction::triggered, form, [report] { report(GunlukHesap1); });
    QObject::connect(departman, &QAction::triggered, form, [report] { report(DepartmanRap1); });
    // The designer previews on data of the shape the report hands over; the samples are
    // read when the designer opens.
    auto design = [form](const QString &base, std::function<ReportData()> sample) {
        guarded([&] {
            if (mayUse(zday::Right::SablonTasarim, nullptr, form)) {
                // The sample function is handed over uncalled; the designer reads it when it
                // opens.
                TemplateDesigner::open(form, base, std::move(sample));
            }
        });
    };
    QObject::connect(satisDuzenle, &QAction::triggered, form,
                     [design] { design(QStringLiteral("SatisRap"), zreports::sampleDailySales); });
    QObject::connect(hesapDuzenle, &QAction::triggered, form,
                     [design] { design(QStringLiteral("HesapRap"), zreports::sampleDailyAccount); });
    QObject::connect(departmanDuzenle, &QAction::triggered, form,
                     [design] { design(QStringLiteral("DepartmanRap"), zreports::sampleDepartment); });
}
} // namespace reportwindows
