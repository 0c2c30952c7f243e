#pragma once
class QAction;

// Menu "İşlemler": "Fatura Oluşturma" opens the invoice conversion, "Terazi Dosyası"
// writes the label scale's file into the working folder.
void connectInvoiceActions(QAction *faturaOlusturma, QAction *teraziDosyasi);
