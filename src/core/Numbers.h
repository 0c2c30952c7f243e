#pragma once
#include <QDate>
#include <QLocale>
#include <QString>

namespace zcore {
QLocale trLocale();

// An amount rounded to the kuruş, half away from zero (1226,975 -> 1226,98; -0,005 ->
// -0,01). Every amount the till shows, prints, stores, sends to the fiscal device or
// reports goes through this one rule, so that they all agree to the kuruş. A product of
// two prices that is half a kuruş in decimal but a hair below it in binary (1,005) still
// counts as the half.
double roundMoney(double v);

// A number as a Turkish user writes it: comma for decimals, full stops as thousands
// separators ("1.234,5"). "2.5" is not a Turkish number and is refused.
double parseNumber(const QString &text, bool *ok);
// A quantity: as parseNumber, but a text with a full stop and no comma ("1.5", as
// scanners and many cashiers type it) reads as a decimal point.
double parseQuantity(const QString &text, bool *ok);

QString formatMoney(double v); // "1.234,56", rounded by roundMoney; a zero is "0,00"
// A money value for an editor: every decimal it has, at least two ("0,125", "12,50"),
// so that opening and leaving the editor does not round the value.
QString formatEditable(double v);
QString formatNumber(double v, int prec); // Turkish, grouped
QString formatQuantity(double v);         // shortest exact Turkish form: "23,41", "3"
QString formatLongDate(const QDate &d);   // "12 Aralık 2026 Cumartesi"

// Turkish message for a text that is not a number.
QString notANumberMessage(const QString &text);
} // namespace zcore
