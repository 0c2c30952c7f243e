/*
 * Keeps a value set by setValue exact while it is shown rounded or in full, depending on focus.
 * showText marks its own text swaps, so the textChanged handler clears m_hasValue only for other
 * edits. After that, value() parses the text instead.
 */
#include "CurrencyEdit.h"
#include "Messages.h"
#include "Numbers.h"

CurrencyEdit::CurrencyEdit(QWidget *parent) : QLineEdit(parent) {
    setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    // Any change that is not our own switch between the two forms makes the text the value.
    connect(this, &QLineEdit::textChanged, this, [this] {
        if (!m_showing) {
            m_hasValue = false;
        }
    });
}

double CurrencyEdit::value(bool *ok) const {
    const QString t = text().trimmed();
    // Both forms count, since the focus decides which one is shown.
    if (m_hasValue && (text() == m_rounded || text() == m_full)) {
        if (ok) {
            *ok = true;
        }
        return m_value;
    }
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
    m_value = v;
    m_rounded = zcore::formatMoney(v);
    m_full = zcore::formatEditable(v);
    // Shows the form focusInEvent would choose, so a field being edited shows every decimal.
    showText(hasFocus() && !isReadOnly() ? m_full : m_rounded);
    m_hasValue = true;
}

void CurrencyEdit::setText(const QString &text) {
    // Cleared here as well as by the handler, because setting the text the field already has emits
    // no textChanged.
    m_hasValue = false;
    QLineEdit::setText(text);
}

void CurrencyEdit::clear() {
    m_hasValue = false;
    QLineEdit::clear();
}

void CurrencyEdit::showText(const QString &text) {
    m_showing = true;
    // A fully selected text is selected again after the swap, so typing still replaces it.
    const bool allSelected = !this->text().isEmpty() && selectedText() == this->text();
    QLineEdit::setText(text);
    if (allSelected) {
        selectAll();
    }
    m_showing = false;
}

void CurrencyEdit::focusInEvent(QFocusEvent *e) {
    if (m_hasValue && !isReadOnly() && text() == m_rounded && m_full != m_rounded) {
        showText(m_full);
    }
    QLineEdit::focusInEvent(e);
}

void CurrencyEdit::focusOutEvent(QFocusEvent *e) {
    QLineEdit::focusOutEvent(e);
    // Only the untouched full form goes back to the rounded one; an edited text stays as typed.
    if (m_hasValue && text() == m_full && m_full != m_rounded) {
        showText(m_rounded);
    }
}
