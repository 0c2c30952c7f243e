#pragma once
#include <QString>

// The sale screen's keys and what they do, as "Yardım ▸ Tuş Listesi" (F1) lists them, in
// the order a cashier meets the commands.
QString cashierKeyMapText();
