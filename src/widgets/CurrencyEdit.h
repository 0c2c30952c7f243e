#pragma once
#include <QLineEdit>

// A money field: Turkish number text ("1.234,56"), empty means 0. A text that is not a
// number is reported, never silently taken as 0.
//
// A value given with setValue is kept whole: the field shows it rounded to two decimals
// while it is not being edited, shows every decimal while it has the focus, and value()
// gives it back unchanged until the text is changed. A price of 0,125 therefore passes
// through a dialog untouched as 0,125, not as the 0,13 it is displayed as.
class CurrencyEdit : public QLineEdit {
    Q_OBJECT
public:
    explicit CurrencyEdit(QWidget *parent = nullptr);

    // The value; ok (when given) is false for a text that is not a number.
    double value(bool *ok = nullptr) const;
    // The value or, for a text that is not a number, a UserError with a Turkish message.
    double checkedValue() const;
    void setValue(double v);

    // A text put in by the program (a calculator result, a test) is the value from now on,
    // even when it reads like the rounded display.
    void setText(const QString &text);
    void clear();

protected:
    void focusInEvent(QFocusEvent *e) override;
    void focusOutEvent(QFocusEvent *e) override;

private:
    void showText(const QString &text); // changes the text, keeps the kept value
    bool m_hasValue = false;
    bool m_showing = false;
    double m_value = 0;
    QString m_rounded; // the display while not edited
    QString m_full;    // every decimal, shown while edited
};
