#pragma once
// What the three report windows share: the period of their date and time boxes, the
// filter lists, and the road from "Rapor" to the preview.
#include "ReportData.h"
#include "Reports.h"

#include <QString>
#include <QStringList>
#include <functional>

class QComboBox;
class QDialog;
class QDialogButtonBox;
class QDateEdit;
class QTimeEdit;
class QWidget;
class QAction;

namespace reportwindows {
zreports::Period period(const QDateEdit *from, const QTimeEdit *start, const QDateEdit *to,
                        const QTimeEdit *end);

// The list as the database returns it, then one empty entry ("all"). The text shown
// before stays when it is still a choice.
void fillList(QComboBox *box, const QStringList &items);

// Runs the query with the fields the template uses, says "Hareket Bulunamadı!" when its
// main set is empty, and otherwise opens the preview. A missing or broken template is
// reported (with its path and line) before any query runs. Database errors end in one
// message; nothing escapes.
void showReport(QWidget *parent, const QString &title, const QString &templateBase,
                const std::function<ReportData(const zreports::FieldSet &)> &query);

// A box for a typed code prefix: what is typed stays as typed ("A" must not become "AB"
// by completion, it means every code starting with A).
void prefixBox(QComboBox *box);

// The "Rapor" / "Vazgeç" buttons of a report window: "Rapor" runs the report (a failure is
// one message), "Vazgeç" closes the window.
void reportButtons(QDialog *window, QDialogButtonBox *buttons, std::function<void()> run);

// Opens a report window without blocking, in front, centred on the main window.
void showWindow(QWidget *w);

// The "Rapor" menu and the three template commands of "Ayarlar ▸ Yazıcı".
void connectReportActions(QWidget *form, QAction *gunlukSatis, QAction *gunlukHesap, QAction *departman,
                          QAction *satisDuzenle, QAction *hesapDuzenle, QAction *departmanDuzenle);
} // namespace reportwindows
