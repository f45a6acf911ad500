#include "server/ServerInstallation.h"
#include "shell/AppContext.h"
#include "shell/LaunchArgs.h"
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
        auto answers = std::make_unique<test::ScriptedAnswerer>();
        test::ScriptedAnswerer* seen = answers.get();
        AppContext app(std::move(answers), std::make_unique<test::ScriptedModalRunner>());
        app.dm().args = {"ENTRADA", a.user, "001", scramblePassword(a.password.toUtf8()), {}};
        Tfprincipal principal(app);
        principal.runFirstActivation();
        EXPECT_EQ(!principal.firstActivationPending(), a.accepted);
        if (a.accepted) {
            EXPECT_TRUE(seen->messages.empty()) << seen->texts().join("|").toStdString();
            EXPECT_EQ(principal.userBoxText(), a.user);
            EXPECT_EQ(app.dm().administrador, a.user == "ADMIN");
        } else {
            EXPECT_EQ(seen->texts(), QStringList{texts::kWrongPassword});
        }
    }
}

} // namespace
