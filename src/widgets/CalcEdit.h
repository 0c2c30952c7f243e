#pragma once
#include <QLineEdit>

class QToolButton;

// A small calculator field: the cashier types a sum such as "12,50*3" or "100/3" and
// presses Enter or the "=" button; the field then shows the result and reports it.
// Numbers are Turkish ("1.234,5"); + - * / and parentheses are understood.
class CalcEdit : public QLineEdit {
    Q_OBJECT
public:
    explicit CalcEdit(QWidget *parent = nullptr);

    // Evaluates an expression; false for text that is not a sum of numbers (or divides
    // by zero).
    static bool evaluate(const QString &expression, double *result);

    // Evaluates the text; on success shows the result, emits valueChanged and returns
    // true. A text that is not a sum is reported as a UserError.
    bool calculate();
    double value() const { return m_value; }

signals:
    // A new result stands in the field; its text is the result in money format.
    void valueChanged(double value);

protected:
    void resizeEvent(QResizeEvent *e) override;
    void keyPressEvent(QKeyEvent *e) override;

private:
    QToolButton *m_button;
    double m_value = 0;
};
