#pragma once

#include "platform/ChildWindow.h"
#include "support/ChequeClerk.h"

#include <QString>
#include <QStringList>

#include <functional>

namespace qv::test {

// What a clerk process answers to each order it reads.
using OrderAnswer = std::function<QString(const QString& verb, const QStringList& args)>;

// The clerk's side of a process that puts one clerk at one window, run as
//   PROGRAM USER PASSWORD ACCOUNT
// on the installation the user's settings name: starts Qt offscreen, logs the clerk in,
// gives `start` the clerk, the main window's area (shown and active, so that focus and keys
// behave as they do for the clerk) and the account, and answers the orders read from the
// input with what `start` returned (see Orders.h). Returns the process's exit code; `usage`
// is printed when the arguments are not those three.
int runClerkAtWindow(
    int argc, char** argv, const char* usage,
    const std::function<OrderAnswer(ChequeClerk& clerk, const ChildContext& context,
                                    const QString& account)>& start);

} // namespace qv::test
