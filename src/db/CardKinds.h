#pragma once
#include <QList>
#include <QString>

namespace zdb {

// A card a shop takes besides credit cards (a meal card): ZADORUVO_KARTTURU.
struct CardKind {
    QString code;       // KOD: the payment records' name of it
    QString name;       // ADI
    QString posAccount; // POSHESAP: BANHESKOD of its POS account, empty when not fixed
};

// The card kinds the till offers (AKTIF 1), in the shop's order.
QList<CardKind> activeCardKinds();

} // namespace zdb
