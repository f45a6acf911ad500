#pragma once

#include "shell/Messages.h"

#include <QDialog>
#include <QStringList>

#include <deque>
#include <functional>

namespace qv::test {

// Stands in for the person: records every message and answers every question from a
// script. A question with no scripted answer fails the test.
class ScriptedAnswerer : public MessageService {
public:
    enum class Kind { Inform, Error, Ask };
    struct Message {
        Kind kind;
        QString text;
    };

    void inform(const QString& text) override { messages.push_back({Kind::Inform, text}); }
    void error(const QString& text) override { messages.push_back({Kind::Error, text}); }
    bool ask(const QString& text) override;
    void beep() override { ++beeps; }

    void answer(bool yes) { answers.push_back(yes); }
    QStringList texts() const;
    void clear() { messages.clear(); }

    std::vector<Message> messages;
    std::deque<bool> answers;
    int beeps = 0;
};

// Acts inside each modal window instead of running its loop. Each action receives the
// dialog and returns its result; with no action left the window is rejected.
class ScriptedModalRunner : public ModalRunner {
public:
    int run(QDialog& dialog) override;
    std::deque<std::function<int(QDialog&)>> actions;
    QStringList shown; // class names of the windows shown
};

} // namespace qv::test
