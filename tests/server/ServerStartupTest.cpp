#include "admin/Installer.h"
#include "platform/Firebird.h"
#include "shell/AppContext.h"
#include "shell/LaunchArgs.h"
#include "shell/Texts.h"
#include "shell/Tfprincipal.h"
#include "support/ScriptedAnswerer.h"

#include <QDir>
#include <QSettings>
#include <QTemporaryDir>
#include <QUuid>

#include <gtest/gtest.h>

using namespace qv;

namespace {

// Start-up against the Firebird server that the test command starts: real SRP users and
// passwords. The command exports the SYSDBA password and the server's data folder.
class ServerStartupTest : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        const QByteArray password = qgetenv("QUORVAN_SYSDBA_PASSWORD");
        const QByteArray data = qgetenv("QUORVAN_SERVER_DATA");
        if (password.isEmpty() || data.isEmpty()) return;
        appDir = new QTemporaryDir;
        location = "localhost:" + QString::fromLocal8Bit(data) + "/" +
                   QUuid::createUuid().toString(QUuid::WithoutBraces);
        InstallationPlan plan;
        plan.directory = appDir->path() + "/app";
        plan.location = location;
        plan.company = "001";
        plan.companyName = "Compañía del servidor";
        plan.sqlRoot = defaultSqlRoot();
        plan.forcedWrites = false;
        plan.dbaPassword = QString::fromLocal8Bit(password);
        plan.administrator.password = "clave-admin";
        plan.clerk.password = "clave-auxiliar";
        createInstallation(plan);
    }
    static void TearDownTestSuite() {
        if (!appDir) return;
        const QString dba = qEnvironmentVariable("QUORVAN_SYSDBA_PASSWORD");
        for (const QString& path :
             {companyDatabasePath(location, "001"), generalDatabasePath(location)}) {
            fb::Database db;
            db.connect({path, "SYSDBA", dba});
            db.drop();
        }
        delete appDir;
        appDir = nullptr;
    }
    void SetUp() override {
        if (!appDir) GTEST_SKIP() << "no Firebird server: run through tools/test.sh";
        QSettings::setPath(QSettings::IniFormat, QSettings::UserScope, config.path());
        QSettings reg(QSettings::IniFormat, QSettings::UserScope, "KVT", "Quorvan");
        reg.setValue("Directorio", appDir->path() + "/app");
    }

    static inline QTemporaryDir* appDir = nullptr;
    static inline QString location;
    QTemporaryDir config;
};

struct Attempt {
    QString user;
    QString password;
    bool accepted;
};

TEST_F(ServerStartupTest, PasswordDecidesTheLaunch) {
    const Attempt attempts[] = {{"AUXILIAR", "clave-auxiliar", true},
                                {"AUXILIAR", "otra", false},
                                {"ADMIN", "clave-admin", true}};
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
