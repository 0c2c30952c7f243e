/*
 * A right-aligned line edit for money amounts. value() reads the trimmed text with the number
 * parser and falls back to the quantity parser; empty text gives 0 with ok true, and unreadable
 * text gives 0 with ok false. checkedValue() turns that failure into a UserError, and setValue()
 * writes the amount back as formatted money.
 */
#include "CurrencyEdit.h"
#include "Messages.h"
#include "Numbers.h"

CurrencyEdit::CurrencyEdit(QWidget *parent) : QLineEdit(parent) {
    setAlignment(Qt::AlignRight | Qt::AlignVCenter);
}

double CurrencyEdit::value(bool *ok) const {
    const QString t = text().trimmed();
    if (t.isEmpty()) {
        if (ok) {
            *ok = true;
        }
        return 0;
    }
    bool good = false;
    double v = zcore::parseNumber(t, &good);
    if (!good) {
        // A price typed with a decimal point (from a calculator) is still a price.
        v = zcore::parseQuantity(t, &good);
    }
    if (ok) {
        *ok = good;
    }
    return good ? v : 0;
}

double CurrencyEdit::checkedValue() const {
    bool ok = false;
    const double v = value(&ok);
    if (!ok) {
        throw UserError{zcore::notANumberMessage(text())};
    }
    return v;
}

void CurrencyEdit::setValue(double v) {
    setText(zcore::formatMoney(v));
}
