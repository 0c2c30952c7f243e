#pragma once
#include "ReportData.h"

#include <QString>

// The data a printed sales receipt is filled with, read from the posted invoice.
namespace zposting {
// What the receipt template is filled with, for the posted invoice fatRefNo (0: the
// newest header of the whole table). Fields: Isyeri, FisNo, EvrakNo, BelgeTuru, Tarih,
// Saat, Kasiyer, KasiyerAdi, OdemeSekli, Aciklama, KdvToplam, Toplam, Yazi; data sets
// Kalem (SiraNo, Kod, Urun, Miktar, Birim, Fiyat, KdvOran, IskontoOran, Tutar; the main
// set), Kdv (Oran, Tutar: VAT by rate), Indirim (AraToplam, Tutar; one row when line
// discounts or a campaign lowered the total) and Cari (Kod, Unvan, Adres1, Adres2,
// Adres3, Sehir, Telefon, VergiDairesi, VergiNo; one row when the receipt is not on the
// retail account, the setting retailAccount found as the sale finds it), Odeme (Odeme,
// Hesap, Tutar: each tender of a receipt paid by several, from the till's payment
// records; OdemeSekli is then "PARÇALI"), Iade (Tutar: the refund; one row on a return)
// and AsilFis (FisNo: the receipt a return was made from; one row when it was recalled
// from one). The field Kopya is empty here; see markCopy(). kdvDahil: the
// prices include VAT (the parameter "Kdv Dahil"). With no such invoice every field is
// empty and Kalem has no row. Throws zdb::DbError.
ReportData receiptData(qint64 fatRefNo, const QString &retailAccount, bool kdvDahil);

// A copy of a receipt printed again: Kopya is "KOPYA" and the document kind says so
// ("SATIŞ FİŞİ - KOPYA"), so that a template of the shop's own that shows the document
// kind marks the copy too.
void markCopy(ReportData &d);

// The amount received and the change of a cash sale: one row of the data set Nakit
// (Alinan, ParaUstu), which receiptData leaves empty.
void addTender(ReportData &d, double alinan, double paraUstu);
} // namespace zposting
