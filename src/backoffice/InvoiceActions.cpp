/*
 * Connects two menu actions to their work, each run inside guarded and only when mayUse allows the
 * IslemlerMenu right.
 */
#include "InvoiceActions.h"

#include "ApprovalDialog.h"
#include "Forms.h"
#include "Messages.h"
#include "ScaleFileExport.h"
#include "TFaturaForm1.h"

#include <QAction>
#include <QDir>

void connectInvoiceActions(QAction *faturaOlusturma, QAction *teraziDosyasi) {
    // Commands of "İşlemler": the cashier's role, or a manager's approval.
    QObject::connect(faturaOlusturma, &QAction::triggered, faturaOlusturma, [] {
        guarded([] {
            if (mayUse(zday::Right::IslemlerMenu)) {
                FaturaForm1->openEmpty();
            }
        });
    });
    QObject::connect(teraziDosyasi, &QAction::triggered, teraziDosyasi, [] {
        guarded([] {
            if (mayUse(zday::Right::IslemlerMenu)) {
                // The scale file goes into the process's current working directory.
                TeraziDosyasiYaz(QDir::currentPath());
            }
        });
    });
}
