/*
 * A money line edit that evaluates an arithmetic expression typed into it when Enter is pressed or
 * its "=" button is clicked, then replaces the text with the result formatted as money and emits
 * valueChanged. A small recursive-descent Parser does the evaluation over the whole text. A failed
 * evaluation throws UserError from calculate(), and guarded catches it at both entry points.
 */
#include "CalcEdit.h"
#include "Messages.h"
#include "Numbers.h"

#include <QKeyEvent>
#include <QStyle>
#include <QToolButton>
#include <cmath>

namespace {
// Recursive descent over: sum := term (('+'|'-') term)*, term := factor (('*'|'/') factor)*,
// factor := ('+'|'-') factor | '(' sum ')' | number.
class Parser {
public:
    explicit Parser(const QString &s) : m_s(s) {}

    // The parse succeeds only if the whole string is consumed and the result is finite. For "2 3"
    // the trailing "3" is left over, so it fails.
    bool run(double *out) {
        double v = 0;
        if (!sum(&v)) {
            return false;
        }
        skipSpace();
        if (m_i != m_s.size() || !std::isfinite(v)) {
            return false;
        }
        *out = v;
        return true;
    }

private:
    void skipSpace() {
        while (m_i < m_s.size() && m_s.at(m_i).isSpace()) {
            ++m_i;
        }
    }
    // Spaces are allowed before every operator and bracket.
    bool take(QChar c) {
        skipSpace();
        if (m_i < m_s.size() && m_s.at(m_i) == c) {
            ++m_i;
            return true;
        }
        return false;
    }
    // Operators are applied left to right, so "10-2-3" is (10-2)-3 = 5.
    bool sum(double *v) {
        if (!term(v)) {
            return false;
        }
        for (;;) {
            double r = 0;
            if (take(QLatin1Char('+'))) {
                if (!term(&r)) {
                    return false;
                }
                *v += r;
            } else if (take(QLatin1Char('-'))) {
                if (!term(&r)) {
                    return false;
                }
                *v -= r;
            } else {
                return true;
            }
        }
    }
    bool term(double *v) {
        if (!factor(v)) {
            return false;
        }
        for (;;) {
            double r = 0;
            if (take(QLatin1Char('*'))) {
                if (!factor(&r)) {
                    return false;
                }
                *v *= r;
            } else if (take(QLatin1Char('/'))) {
                // Dividing by zero fails the parse instead of giving an infinity.
                if (!factor(&r) || r == 0) {
                    return false;
                }
                *v /= r;
            } else {
                return true;
            }
        }
    }
    bool factor(double *v) {
        // The depth limit bounds the recursion that long chains of signs or brackets would cause.
        if (++m_depth > 64) {
            return false;
        }
        bool ok = false;
        if (take(QLatin1Char('-'))) {
            // The unary sign binds to a single factor, so "-2*3" is (-2)*3.
            ok = factor(v);
            *v = -*v;
        } else if (take(QLatin1Char('+'))) {
            ok = factor(v);
        } else if (take(QLatin1Char('('))) {
            ok = sum(v) && take(QLatin1Char(')'));
        } else {
            ok = number(v);
        }
        --m_depth;
        return ok;
    }
    bool number(double *v) {
        skipSpace();
        const qsizetype start = m_i;
        // Takes a run of digits, commas and full stops as one number, for example "1.250,50", and
        // leaves splitting it to the parsing functions.
        while (m_i < m_s.size() && (m_s.at(m_i).isDigit() || m_s.at(m_i) == QLatin1Char(',') ||
                                    m_s.at(m_i) == QLatin1Char('.'))) {
            ++m_i;
        }
        const QString text = m_s.mid(start, m_i - start);
        if (text.isEmpty()) {
            return false;
        }
        bool ok = false;
        *v = zcore::parseNumber(text, &ok);
        if (!ok) {
            // "2.5" from a calculator habit: read the full stop as the decimal point,
            // as the money fields do.
            *v = zcore::parseQuantity(text, &ok);
        }
        return ok;
    }

    const QString m_s;
    qsizetype m_i = 0;
    int m_depth = 0;
};
} // namespace

CalcEdit::CalcEdit(QWidget *parent) : QLineEdit(parent), m_button(new QToolButton(this)) {
    setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    m_button->setObjectName(QStringLiteral("calcButton"));
    m_button->setText(QStringLiteral("="));
    m_button->setToolTip(QStringLiteral("Hesapla"));
    m_button->setCursor(Qt::ArrowCursor);
    m_button->setFocusPolicy(Qt::NoFocus);
    // The button takes no focus, so clicking it leaves the keys in the field.
    connect(m_button, &QToolButton::clicked, this, [this] { guarded([this] { calculate(); }); });
}

bool CalcEdit::evaluate(const QString &expression, double *result) {
    // Empty or blank text is not an expression, so it fails instead of giving 0.
    if (expression.trimmed().isEmpty()) {
        return false;
    }
    return Parser(expression).run(result);
}

bool CalcEdit::calculate() {
    double v = 0;
    if (!evaluate(text(), &v)) {
        throw UserError{QStringLiteral("'%1' hesaplanamadı.").arg(text())};
    }
    // The value, the text and the signal all carry the same v. For example, "2*3,5" becomes
    // formatMoney(7). The function returns only true; every failure is thrown.
    m_value = v;
    setText(zcore::formatMoney(v));
    emit valueChanged(v);
    return true;
}

void CalcEdit::resizeEvent(QResizeEvent *e) {
    QLineEdit::resizeEvent(e);
    // The button is a square as tall as the field at its right edge, and the text margin keeps
    // typed text out from under it.
    const int w = height();
    m_button->setGeometry(width() - w, 0, w, height());
    setTextMargins(0, 0, w, 0);
}

void CalcEdit::keyPressEvent(QKeyEvent *e) {
    if (e->key() == Qt::Key_Return || e->key() == Qt::Key_Enter) {
        guarded([this] { calculate(); });
        e->accept(); // the dialog must not take this Enter as its own
        return;
    }
    QLineEdit::keyPressEvent(e);
}
