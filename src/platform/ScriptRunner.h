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
void runStatements(fb::Database& db, const QStringList& statements, const QString& origin);
void runScriptFile(fb::Database& db, const QString& path);
// Runs every "*.sql" file of a folder in name order.
void runScriptFolder(fb::Database& db, const QString& folder);
// Runs every statement of a script inside one transaction that the caller commits.
void runScriptIn(fb::Transaction& tra, const QString& script, const QString& origin);

// The statements of a schema script that define code rather than data: procedures,
// triggers, views, functions and packages written as CREATE OR ALTER, and the EXECUTE
// BLOCKs that generate such objects. Running them again over a database brings its code
// to the script's.
QStringList codeStatements(const QString& script);

// Schema versions. A database carries its version in table VERSION_ESQUEMA; one without
// that table is of version 1, the first schema. The program's version is the highest
// number among the upgrade steps it was built with.
int schemaVersion(fb::Database& db);
int programSchemaVersion();

} // namespace qv
