#pragma once
#include "ReportData.h"
#include "ReportPreview.h"

class TBarkodForm1;
class TemplateDesigner;

// The sales receipt printed from the template FRF/SatisFis.html on an 80 mm roll.
namespace receiptprint {
inline const QString kTemplate = QStringLiteral("SatisFis");

// What the receipt template is filled with, for the posted invoice fatRefNo (0: the
// newest header of the whole table). Fields: Isyeri, FisNo, EvrakNo, BelgeTuru, Tarih,
// Saat, Kasiyer, KasiyerAdi, OdemeSekli, Aciklama, KdvToplam, Toplam, Yazi; data sets
// Kalem (SiraNo, Kod, Urun, Miktar, Birim, Fiyat, KdvOran, IskontoOran, Tutar; the main
// set), Kdv (Oran, Tutar: VAT by rate), Indirim (AraToplam, Tutar; one row when line
// discounts or a campaign lowered the total) and Cari (Kod, Unvan, Adres1, Adres2,
// Adres3, Sehir, Telefon, VergiDairesi, VergiNo; one row when the receipt is not on the
// retail account, the setting retailAccount found as the sale finds it). kdvDahil: the
// prices include VAT (the parameter "Kdv Dahil"). With no such invoice every field is
// empty and Kalem has no row. Throws zdb::DbError.
ReportData receiptData(qint64 fatRefNo, const QString &retailAccount, bool kdvDahil);

// The amount received and the change of a cash sale: one row of the data set Nakit
// (Alinan, ParaUstu), which receiptData leaves empty.
void addTender(ReportData &d, double alinan, double paraUstu);

// Prints the posted invoice fatRefNo (0: the newest) to the default printer. Throws
// zdb::DbError when the receipt cannot be read.
reports::PrintResult print(qint64 fatRefNo);

// The main window's receipt commands: "Yazdır" (F10, SpeedButton8) prints this till's
// last completed receipt of the run, or the newest receipt when it has completed none;
// the print after a sale ("Yaz" = "Evet") prints the receipt just posted; "Fiş Düzenle"
// opens the designer with the newest receipt as its sample. A missing printer is one
// status-bar line; a refused template one message.
void connectCommands(TBarkodForm1 *form);
} // namespace receiptprint
