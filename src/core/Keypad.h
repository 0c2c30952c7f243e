#pragma once
#include "SaleLine.h"

#include <QString>

namespace zcore {

// The quantity box after a keypad key ("0".."9" or ","): the default "1" is replaced by
// the first key; a "1" typed into an empty box is kept as "01" so that it is no longer
// the default and the next key appends. Only a left-button release types; any other
// release leaves the box as it is, the default "1" included.
QString miktarGir(const QString &current, const QString &caption, bool leftButton);

// Quantity of the "Son İptal" line for a line with code kod and quantity miktar: weighed
// goods (codes starting 27, 28, 29 or 30) are taken back by their weight, anything else
// by one piece.
double sonIptalMiktar(const QString &kod, double miktar);

// The line "Son İptal" appends for the last line: same product, VAT, discount rate and
// price, the reversing quantity, the name cut to 250 characters, no special code; its
// VAT and discount amounts wait for the recomputation.
SaleLine sonIptalSatiri(const SaleLine &last);

// Applies the quantity box's value q and the price to a line being edited: q above 0.001
// becomes the quantity, anything else (0 and negative included) gives one unit.
void satirGuncelle(SaleLine &line, double price, double q);

} // namespace zcore
