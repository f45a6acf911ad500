/*
 * Test doubles: each question is recorded and answered from the scripted queue, and each modal
 * dialog is logged by class name and handed to the next scripted action.
 */
#include "support/ScriptedAnswerer.h"

#include <gtest/gtest.h>

namespace qv::test {

bool ScriptedAnswerer::ask(const QString& text) {
    messages.push_back({Kind::Ask, text});
    if (answers.empty()) {
        ADD_FAILURE() << "unexpected question: " << text.toStdString();
        return false;
    }
    const bool yes = answers.front();
    answers.pop_front();
    return yes;
}

QStringList ScriptedAnswerer::texts() const {
    QStringList out;
    for (const auto& m : messages) out << m.text;
    return out;
}

int ScriptedModalRunner::run(QDialog& dialog) {
    // Logged before the empty check, so a window rejected for lack of actions still shows in
    // shown.
    shown << QString::fromLatin1(dialog.metaObject()->className());
    if (actions.empty()) return QDialog::Rejected;
    auto action = std::move(actions.front());
    actions.pop_front();
    return action(dialog);
}

} // namespace qv::test
