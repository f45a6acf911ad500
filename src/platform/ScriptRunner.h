#pragma once

#include "platform/Firebird.h"

#include <QString>
#include <QStringList>

namespace qv {

// Splits an SQL script as isql reads it: statements end with the current terminator
// (";" until a "SET TERM" changes it); comments and quoted text are respected.
// "SET TERM" and "COMMIT" lines are consumed by the splitter.
QStringList splitScript(const QString& script);

// Runs every statement of a script, each committed on its own. A failure names the
// file and the statement.
void runScript(fb::Database& db, const QString& script, const QString& origin);
void runScriptFile(fb::Database& db, const QString& path);
// Runs every "*.sql" file of a folder in name order.
void runScriptFolder(fb::Database& db, const QString& folder);

} // namespace qv
