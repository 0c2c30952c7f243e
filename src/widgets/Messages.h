#pragma once
#include <QString>
#include <functional>

class QWidget;

// Every message box and question of the till goes through here, so that tests can
// answer them without a modal loop.
class Messages {
public:
    virtual ~Messages() = default;
    virtual void info(const QString &text, const QString &title = QString()) = 0;
    virtual void error(const QString &text) = 0;
    // Yes/No question; true for Yes.
    virtual bool question(const QString &text, const QString &title) = 0;
    // Yes/No question about throwing something away: "Hayır" is the default, so that
    // Enter, a key held down or a second press of the key that asked never says yes.
    virtual bool confirm(const QString &text, const QString &title) { return question(text, title); }
    // A message the cashier must read from a step away (a scan that failed): large.
    virtual void alert(const QString &text) { info(text); }
    // Text input box; returns def when cancelled.
    virtual QString input(const QString &title, const QString &prompt, const QString &def) = 0;
};

Messages &messages();
// Replaces the implementation (tests); nullptr restores the message boxes.
void setMessages(Messages *m);

// Runs one user action: a database or conversion failure stops it and shows one
// message with the failure's own text; nothing escapes into the event loop.
bool guarded(const std::function<void()> &action);

// A user action stopped with a message of the till's own (bad input and the like).
struct UserError {
    QString text;
};
