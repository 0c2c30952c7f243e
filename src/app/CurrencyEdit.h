#pragma once
#include <QLineEdit>

// A money field: Turkish number text ("1.234,56"), empty means 0. A text that is not a
// number is reported, never silently taken as 0.
class CurrencyEdit : public QLineEdit {
    Q_OBJECT
public:
    explicit CurrencyEdit(QWidget *parent = nullptr);

    // The value; ok (when given) is false for a text that is not a number.
    double value(bool *ok = nullptr) const;
    // The value or, for a text that is not a number, a UserError with a Turkish message.
    double checkedValue() const;
    void setValue(double v);
};
