/*
 * Splits SQL script text into statements and runs them against a Firebird database, either each in
 * its own committed transaction or all inside a transaction the caller owns. splitScript walks the
 * text one character at a time, copying comments and quoted literals whole so that a terminator
 * inside them never ends a statement. Its finish step strips leading comments and consumes SET
 * TERM and COMMIT lines. Files and folders feed their text through runScript, and a failing
 * statement is rethrown with its origin and text.
 */
#include "platform/ScriptRunner.h"

#include <QDir>
#include <QFile>
#include <QRegularExpression>

namespace qv {

namespace {

// The statement without the comments that precede it.
QString withoutLeadingComments(QString text) {
    // Loops because several comments may precede a statement; an unterminated comment leaves empty
    // text, which finish then drops.
    for (;;) {
        text = text.trimmed();
        if (text.startsWith("--")) {
            const qsizetype end = text.indexOf('\n');
            text = end < 0 ? QString() : text.mid(end + 1);
        } else if (text.startsWith("/*")) {
            const qsizetype end = text.indexOf("*/");
            text = end < 0 ? QString() : text.mid(end + 2);
        } else {
            return text;
        }
    }
}

} // namespace

QStringList splitScript(const QString& script) {
    QStringList statements;
    QString terminator = ";";
    QString current;
    const qsizetype n = script.size();
    // Matched against the whole comment-free statement, so "SET TERM ^ ;" ends at its ";" as "SET
    // TERM ^ " and captures "^".
    static const QRegularExpression setTerm(R"(^\s*SET\s+TERM\s+(\S+)\s*$)",
                                            QRegularExpression::CaseInsensitiveOption);
    static const QRegularExpression commit(R"(^\s*COMMIT(\s+WORK)?\s*$)",
                                           QRegularExpression::CaseInsensitiveOption);
    auto finish = [&]() {
        const QString text = withoutLeadingComments(current);
        current.clear();
        if (text.isEmpty()) return;
        const auto term = setTerm.match(text);
        if (term.hasMatch()) {
            // The new terminator holds for the rest of the script: after "SET TERM ^ ;", later
            // statements end only at "^".
            terminator = term.captured(1);
            return;
        }
        // A COMMIT is dropped because runStatements commits each statement itself and runScriptIn
        // leaves committing to the caller.
        if (commit.match(text).hasMatch()) return;
        statements << text;
    };
    for (qsizetype i = 0; i < n;) {
        const QChar c = script[i];
        // The line comment is copied up to its newline, so a terminator inside it cannot split the
        // statement.
        if (c == '-' && i + 1 < n && script[i + 1] == '-') {
            while (i < n && script[i] != '\n') current += script[i++];
            continue;
        }
        if (c == '/' && i + 1 < n && script[i + 1] == '*') {
            const qsizetype end = script.indexOf("*/", i + 2);
            // An unterminated block comment runs to the end of the script.
            const qsizetype stop = end < 0 ? n : end + 2;
            current += script.mid(i, stop - i);
            i = stop;
            continue;
        }
        if (c == '\'' || c == '"') {
            qsizetype j = i + 1;
            while (j < n) {
                if (script[j] == c) {
                    // A doubled quote is an escaped quote, so 'it''s' stays one literal.
                    if (j + 1 < n && script[j + 1] == c) {
                        j += 2;
                        continue;
                    }
                    break;
                }
                ++j;
            }
            // When the quote is never closed, j reaches n and the literal runs to the end of the
            // script.
            const qsizetype stop = std::min(n, j + 1);
            current += script.mid(i, stop - i);
            i = stop;
            continue;
        }
        // Compares the whole terminator, which may be several characters long, only outside
        // comments and quotes.
        if (script.mid(i, terminator.size()) == terminator) {
            i += terminator.size();
            finish();
            continue;
        }
        current += c;
        ++i;
    }
    // Keeps a last statement that has no terminator after it.
    finish();
    return statements;
}

namespace {

void runStatement(fb::Transaction& tra, const QString& statement, const QString& origin) {
    try {
        tra.execute(statement);
    } catch (const fb::Error& e) {
        // Rethrows with the origin and at most 400 characters of the statement, keeping the
        // server's codes and states.
        throw fb::Error(
            QString("%1: %2\n-- in statement:\n%3").arg(origin, e.text(), statement.left(400)),
            e.codes(), e.sqlCode(), e.sqlState(), e.exceptionMessage());
    }
}

} // namespace

void runScript(fb::Database& db, const QString& script, const QString& origin) {
    runStatements(db, splitScript(script), origin);
}

void runStatements(fb::Database& db, const QStringList& statements, const QString& origin) {
    for (const QString& statement : statements) {
        // Each statement gets its own transaction, so statements that ran before a failure stay
        // committed.
        fb::Transaction tra(db);
        runStatement(tra, statement, origin);
        tra.commit();
    }
}

void runScriptIn(fb::Transaction& tra, const QString& script, const QString& origin) {
    for (const QString& statement : splitScript(script))
        runStatement(tra, statement, origin);
}

QStringList codeStatements(const QString& script) {
    static const QRegularExpression code(
        R"(^CREATE\s+OR\s+ALTER\s+(PROCEDURE|TRIGGER|VIEW|FUNCTION|PACKAGE)\b)",
        QRegularExpression::CaseInsensitiveOption);
    // DotMatchesEverything lets CREATE OR ALTER sit anywhere in the block body, across lines.
    static const QRegularExpression generator(
        R"(^EXECUTE\s+BLOCK\b.*CREATE\s+OR\s+ALTER\s+(PROCEDURE|TRIGGER|VIEW|FUNCTION)\b)",
        QRegularExpression::CaseInsensitiveOption | QRegularExpression::DotMatchesEverythingOption);
    QStringList statements;
    for (const QString& statement : splitScript(script))
        if (code.match(statement).hasMatch() || generator.match(statement).hasMatch())
            statements << statement;
    return statements;
}

int schemaVersion(fb::Database& db) {
    fb::Transaction tra(db, fb::TransactionOptions::lookup());
    // Looks the table up among the relations first, so a database without it reads as version 1
    // instead of failing the query.
    const bool marked = !fb::selectValue(tra, "select 1 from rdb$relations where "
                                              "rdb$relation_name = 'VERSION_ESQUEMA'")
                             .isNull();
    if (!marked) return 1;
    const Value version = fb::selectValue(tra, "select max(vees_version) from version_esquema");
    // An empty table makes max() null, which also counts as version 1.
    return version.isNull() ? 1 : static_cast<int>(version.toInt());
}

int programSchemaVersion() {
    return QUORVAN_SCHEMA_VERSION;
}

void runScriptFile(fb::Database& db, const QString& path) {
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        throw std::runtime_error(QString("No se pudo leer el archivo %1").arg(path).toStdString());
    // Only the file name, without its folder, names the origin in errors.
    runScript(db, QString::fromUtf8(file.readAll()), QFileInfo(path).fileName());
}

void runScriptFolder(fb::Database& db, const QString& folder) {
    const QDir dir(folder);
    // Only regular files are taken, sorted by name, so their run order follows their names.
    for (const QString& name : dir.entryList({"*.sql"}, QDir::Files, QDir::Name))
        runScriptFile(db, dir.filePath(name));
}

} // namespace qv
