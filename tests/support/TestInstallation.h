#pragma once

#include "platform/Firebird.h"
#include "shell/AppContext.h"
#include "support/QtPrinters.h"
#include "support/ScriptedAnswerer.h"

#include <QString>
#include <QStringList>
#include <QTemporaryDir>

#include <functional>
#include <map>
#include <memory>

namespace qv::test {

// A fresh demo installation for one test: a copy of a template company built once per
// run from sql/ (with forced writes off), registered as the application directory through
// the user-scope settings path. Its company code is "001"; users "ADMIN" (administrator) and
// "AUXILIAR" (clerk).
class TestInstallation {
public:
    TestInstallation();
    ~TestInstallation();

    QString directory() const { return dir_.path(); }
    QString companyPath() const;
    QString generalPath() const;
    fb::ConnectionParams company(const QString& user = "SYSDBA") const;
    fb::ConnectionParams general(const QString& user = "SYSDBA") const;

    // Runs statements on the company database as the database owner, committed.
    void exec(const QString& sql, const std::vector<Value>& params = {});
    void execGeneral(const QString& sql, const std::vector<Value>& params = {});
    Value value(const QString& sql, const std::vector<Value>& params = {});
    // The message of the refusal `sql` meets on the company; empty when the server takes it.
    QString refusal(const QString& sql, const std::vector<Value>& params = {});

    // A setting's value, written as the administrator would.
    void setSetting(const QString& module, const QString& category, const QString& key,
                    const QString& value);

    // A context with a scripted answerer and modal runner, logged in as `user` the way
    // start-up does it (both connections made, login context filled).
    struct Context {
        ScriptedAnswerer* answers;
        ScriptedModalRunner* modal;
        std::unique_ptr<AppContext> app;
    };
    Context context(const QString& user = "AUXILIAR");
    // The same without logging in: launch arguments still to be checked.
    Context bareContext();
    // Logged in as `user`, with the real message boxes and modal loops: a test answers
    // them with keys, as the clerk does.
    std::unique_ptr<AppContext> liveContext(const QString& user = "AUXILIAR");

private:
    QTemporaryDir dir_;
    QTemporaryDir config_;
};

// Template directory (built on first use, shared by every test of the run).
QString templateDirectory();

// Two sessions at once: runs `second` on a thread of its own while `first` is still open,
// commits `first` a moment later, and waits for `second`. Answers the text of the error
// `second` ended with, empty when it went through.
QString commitWhileAnotherRuns(fb::Transaction& first, const std::function<void()>& second);

// Runs `statements` in `tra` in order and stops at the first the server refuses; expects
// that refusal's text to contain `refusal`, or every statement to go through when
// `refusal` is empty.
void expectRefusal(fb::Transaction& tra, const QStringList& statements, const QString& refusal);

// The stored month balances of a company as its triggers left them, summed over the users'
// rows: "account/year/month" to "debits credits", months that add up to nothing left out.
std::map<QString, QString> storedBalances(const fb::ConnectionParams& company);

} // namespace qv::test
