/*
 * Test Messages that records message and question texts in public lists and answers with the
 * preset answer, inputAnswer and inputCancels fields. confirm() and alert() keep their base
 * versions, so they are recorded as questions and infos.
 */
#pragma once
#include "Messages.h"

#include <QStringList>

// Records every message and answers questions without a modal loop.
class FakeMessages : public Messages {
public:
    QStringList infos, errors, questions;
    bool answer = true;
    QString inputAnswer;
    bool inputCancels = false;

    void info(const QString &text, const QString &) override { infos << text; }
    void error(const QString &text) override { errors << text; }
    bool question(const QString &text, const QString &) override {
        questions << text;
        return answer;
    }
    QString input(const QString &, const QString &, const QString &def) override {
        return inputCancels ? def : inputAnswer;
    }
    // Empties the recorded lists only; the preset answers stay as they were.
    void clear() {
        infos.clear();
        errors.clear();
        questions.clear();
    }
};
