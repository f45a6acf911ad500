/*
 * Checks start-up and database rights against the real server. The first test drives the main
 * window's first activation with scripted answers for three user and password pairs, and checks
 * whether the launch goes through, which user is shown and whether the administrator flag is set.
 * The second attaches as each user with a role and tries five writes on access, configuration,
 * audit, balances and counters, expecting a "no permission" refusal for the clerk and success for
 * the administrator; every write is rolled back.
 */
#include "server/ServerInstallation.h"
#include "shell/AppContext.h"
#include "shell/LaunchArgs.h"
#include "shell/Startup.h"
#include "shell/Texts.h"
#include "shell/Tfprincipal.h"
#include "support/ScriptedAnswerer.h"

#include <gtest/gtest.h>

using namespace qv;
using namespace qv::test;

namespace {

// Start-up against the Firebird server that the test command starts: real SRP users and
// passwords.
using ServerStartupTest = ServerTest<false>;

// One login tried at start-up, and whether it should open the application.
struct Attempt {
    QString user;
    QString password;
    bool accepted;
};

TEST_F(ServerStartupTest, PasswordDecidesTheLaunch) {
    const Attempt attempts[] = {{"AUXILIAR", ServerInstallation::kClerkPassword, true},
                                {"AUXILIAR", "otra", false},
                                {"ADMIN", ServerInstallation::kAdminPassword, true}};
    for (const auto& a : attempts) {
        SCOPED_TRACE(a.user.toStdString() + "/" + a.password.toStdString());
        // The raw pointer is taken before ownership moves into AppContext, so the test can read
        // the messages shown; it stays valid while app lives.
        auto answers = std::make_unique<test::ScriptedAnswerer>();
        test::ScriptedAnswerer* seen = answers.get();
        AppContext app(std::move(answers), std::make_unique<test::ScriptedModalRunner>());
        // The launch arguments the start-up reads: "ENTRADA", the user, company 001 and the
        // password passed through scramblePassword.
        app.dm().args = {"ENTRADA", a.user, "001", scramblePassword(a.password.toUtf8()), {}};
        Tfprincipal principal(app);
        principal.runFirstActivation();
        // A launch counts as accepted exactly when the first activation is no longer pending; a
        // wrong password leaves it pending.
        EXPECT_EQ(!principal.firstActivationPending(), a.accepted);
        if (a.accepted) {
            EXPECT_TRUE(seen->messages.empty()) << seen->texts().join("|").toStdString();
            EXPECT_EQ(principal.userBoxText(), a.user);
            EXPECT_EQ(app.dm().administrador, a.user == "ADMIN");
        } else {
            // A refused password shows exactly one message, kWrongPassword, and nothing else.
            EXPECT_EQ(seen->texts(), QStringList{texts::kWrongPassword});
        }
    }
}

// What a user's own attachment may write, whatever program it uses: a clerk changes
// access, the audit, balances and counters only through the server's procedures; the
// administrator may change them.
TEST_F(ServerStartupTest, OnlyTheAdministratorRoleWritesAccessAuditBalancesAndCounters) {
    // One write per guarded table; each only touches rows, so a granted write fails nothing by
    // itself.
    const QString writes[] = {
        "update acceso_usuario set acus_si = 'S' where user_cod = 'AUXILIAR'",
        "update configuracion set conf_valor = conf_valor",
        "update auditoria set audi_usuario = audi_usuario",
        "update saldos_banco set saba_debitos = saba_debitos + 1",
        "update prefijos_bancos set prba_numero = '000001'",
    };
    struct Who {
        QString user, password, role;
        bool mayWrite;
    } people[] = {
        {"AUXILIAR", ServerInstallation::kClerkPassword, kClerkRole, false},
        // Asking for a role not granted gives no role, and no more rights.
        {"AUXILIAR", ServerInstallation::kClerkPassword, kAdministratorRole, false},
        {"ADMIN", ServerInstallation::kAdminPassword, kAdministratorRole, true},
    };
    // The same params are reused; user, password and role are overwritten for each person before
    // connecting.
    fb::ConnectionParams params = server->company();
    for (const Who& who : people) {
        params.user = who.user;
        params.password = who.password;
        params.role = who.role;
        fb::Database db;
        db.connect(params);
        for (const QString& sql : writes) {
            SCOPED_TRACE((who.user + " " + who.role + ": " + sql).toStdString());
            // Each write runs in its own transaction and is rolled back below, so the
            // administrator's writes (such as resetting every counter to 000001) leave the shared
            // installation unchanged.
            fb::Transaction tra(db);
            QString refusal;
            try {
                tra.execute(sql);
            } catch (const fb::Error& e) {
                refusal = e.text();
            }
            if (who.mayWrite)
                EXPECT_TRUE(refusal.isEmpty()) << refusal.toStdString();
            else
                EXPECT_TRUE(refusal.contains("no permission")) << refusal.toStdString();
            tra.rollback();
        }
        // The clerk who asked for the administrator role got no role, so the read check is skipped
        // for that attachment.
        if (who.role == kAdministratorRole && !who.mayWrite) continue;
        // With their role, both read what the windows read.
        fb::Transaction tra(db);
        // The clerk with the clerk role and the administrator both must see rows of
        // acceso_usuario.
        EXPECT_GT(fb::selectValue(tra, "select count(*) from acceso_usuario").toInt(), 0);
    }
}

} // namespace
