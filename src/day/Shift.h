#pragma once
#include "Database.h"

#include <QDateTime>
#include <QList>
#include <QString>
#include <optional>

namespace zday {

// A till's shift (ZADORUVO_VARDIYA): opened with a float ("Gün Başı"), closed with the
// drawer counted ("Z Raporu / Gün Sonu"). A closed shift is never changed.
struct Shift {
    qint64 no = 0;
    QString till;
    QString openedBy;
    QDateTime openedAt;
    double openingFloat = 0;
    QString closedBy;
    QDateTime closedAt; // invalid while open
    double expected = 0; // closed: the cash the till expected
    double counted = 0;  // closed: the cash counted
    QString count;       // closed: the count per banknote as the cashier entered it
    bool isOpen() const { return !closedAt.isValid(); }
};

// Refusals of the shift commands, in the till's words.
class ShiftError : public zdb::DbError {
public:
    using zdb::DbError::DbError;
};

std::optional<Shift> currentShift(const QString &till);
std::optional<Shift> shiftByNo(qint64 no);
// The till's shifts, newest first.
QList<Shift> shifts(const QString &till, int limit = 50);

// Opens a shift on the till; refused while one is open there. Audited.
Shift openShift(const QString &till, const QString &user, double openingFloat);

// What the till says when a sale finds no open shift.
QString noShiftMessage();
// The shift a sale on the till goes into: the open one; with autoOpen, one opened for it
// with a float of 0 when none is (audited as any opening). Else ShiftError with
// noShiftMessage().
Shift shiftForSale(const QString &till, const QString &user, bool autoOpen);

// Cash put into (in) or taken out of the drawer of an open shift, with a reason. Audited
// with the manager who approved it, if any.
void cashMovement(const Shift &s, const QString &user, const QString &approver, bool in, double amount,
                  const QString &reason);

// One cash movement of a shift, oldest first.
struct CashMove {
    QDateTime when;
    QString user;
    bool in = true;
    double amount = 0;
    QString reason;
};
QList<CashMove> cashMovements(const Shift &s);

struct TenderFigure {
    QString kind;        // NAKIT, KART, CARI, or a card kind of the shop
    double sales = 0;    // taken in sales
    double returns = 0;  // given back in returns
};

struct VatFigure {
    double rate = 0;
    double base = 0; // sales less returns
    double tax = 0;
};

struct CashierFigure {
    QString cashier;
    int receipts = 0;
    double sales = 0;
    double returns = 0;
};

// What a shift took, as the X and Z reports show it.
struct ShiftFigures {
    double openingFloat = 0;
    double cashSales = 0, cashReturns = 0;
    double cashIn = 0, cashOut = 0;
    QList<TenderFigure> byTender;
    QList<VatFigure> vat;
    QList<CashierFigure> byCashier;
    int receipts = 0;     // sales receipts
    int returnReceipts = 0;
    int lines = 0;        // lines of both
    int cancels = 0;      // receipts cancelled with lines on them
    int voids = 0;        // lines deleted after they were scanned
    double expectedCash() const { return openingFloat + cashSales - cashReturns + cashIn - cashOut; }
};

ShiftFigures shiftFigures(const Shift &s);

// Closes an open shift with the counted cash (and the count per banknote, as text).
// Returns the closed shift. Audited, with the manager who approved it, if any.
Shift closeShift(const Shift &s, const QString &user, double counted, const QString &countText,
                 const QString &approver = {});

} // namespace zday
