#include "InvoiceActions.h"

#include "Forms.h"
#include "ScaleFileExport.h"
#include "TFaturaForm1.h"

#include <QAction>
#include <QDir>

void connectInvoiceActions(QAction *faturaOlusturma, QAction *teraziDosyasi) {
    QObject::connect(faturaOlusturma, &QAction::triggered, faturaOlusturma, [] { FaturaForm1->openEmpty(); });
    QObject::connect(teraziDosyasi, &QAction::triggered, teraziDosyasi,
                     [] { TeraziDosyasiYaz(QDir::currentPath()); });
}
