#pragma once
#include <QString>

namespace zcore {

// A whole number in Turkish words, written without blanks: 1001000 -> "BirMilyonBin",
// 0 -> "Sıfır". A negative number reads "Eksi " followed by the words of its absolute
// value. Groups go up to "Kentilyon", so the whole qint64 range has words.
QString SayiYazi(qint64 v);

// An amount as text with two decimals and a one-character separator before them, as the
// grand total is formatted for the status bar ("1234567,89", "-12,05"):
// "<lira words> TL <kuruş words> Krş.", or "<lira words> TL" when the kuruş part is 0.
// A text that is not of that form gives an empty string.
QString TutarYazi(const QString &amount);

// The grand total in words: formatted without grouping with two decimals, then TutarYazi.
QString tutarYaziOf(double genelToplam);

} // namespace zcore
