#pragma once
#include <QString>

// "İşlemler ▸ Terazi Dosyası": writes the label scale's product file into the folder
// (the working folder in the program) and reports the end. Never throws.
void TeraziDosyasiYaz(const QString &folder);
