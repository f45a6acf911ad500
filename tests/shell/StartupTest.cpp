/*
 * Checks how firstActivation brings a launch into the program. It reads the arguments left in
 * dm().args, connects both databases with the user's role, loads the user's context and hands it
 * to a StartupHost, or refuses the launch and closes the module. Each test sets the launch
 * arguments, calls firstActivation, and then inspects dm(), the recording host and the messages
 * collected in ctx.answers. Loops that need a fresh application take their own bareContext from
 * the same installation. Database changes made earlier in the test stay visible to that fresh
 * context.
 */
#include "shell/Startup.h"
#include "platform/ScriptRunner.h"
#include "shell/ErrorService.h"
#include "shell/LaunchArgs.h"
#include "shell/Texts.h"
#include "shell/Tfprincipal.h"
#include "support/TestInstallation.h"

#include <QFile>

#include <gtest/gtest.h>

using namespace qv;
using namespace qv::test;

namespace {

// Records what firstActivation pushes to the host instead of drawing it. Tests can then compare
// the user, company and colour shown, count how often the balance summary was opened, and see
// whether the module was closed.
class RecordingHost : public StartupHost {
public:
    void showUser(const QString& u) override { user = u; }
    void showCompany(const QString& c) override { company = c; }
    void applyColour(const QString& c) override { colour = c; }
    void openBalanceSummary() override { ++summaries; }
    void closeModule() override { closed = true; }
    QString user, company, colour;
    int summaries = 0;
    bool closed = false;
};

class StartupTest : public ::testing::Test {
protected:
    TestInstallation inst;
    // Default member initializers run in declaration order, so inst already exists when ctx is
    // built from it; moving ctx above inst would read an unconstructed installation.
    TestInstallation::Context ctx = inst.bareContext();
    RecordingHost host;

    Tfdm& dm() { return ctx.app->dm(); }
    // A user of the suite holds the clerk's role in both databases.
    void holdsTheClerkRole(const QString& user) {
        inst.exec("grant " + kClerkRole + " to user " + user);
        inst.execGeneral("grant " + kClerkRole + " to user " + user);
    }
    // Fills dm().args in the launcher's layout: the word ENTRADA, the user, 001, the scrambled
    // password and an optional data location. An empty location leaves the connection file to
    // decide where the data is.
    void launch(const QString& user, const QString& location = {}) {
        dm().args = {"ENTRADA", user, "001", scramblePassword("clave"), location};
    }
};

TEST_F(StartupTest, ClerkStartsWithContextFromBothDatabases) {
    // Gives the clerk a branch so sucursalActual can be seen coming from the database; without
    // this update it stays 0, as UserWithoutBranchHasBranchZero checks.
    inst.exec("update usuario set sucu_id = 2 where user_cod = 'AUXILIAR'");
    launch("AUXILIAR");
    ASSERT_EQ(firstActivation(dm(), host), StartupResult::Accepted);
    EXPECT_TRUE(ctx.answers->messages.empty()) << ctx.answers->texts().join("|").toStdString();
    EXPECT_EQ(dm().usuarioActual, "AUXILIAR");
    EXPECT_EQ(dm().nombreUsuario, "Auxiliar de tesorería");
    EXPECT_EQ(dm().sucursalActual, 2);
    EXPECT_FALSE(dm().administrador);
    EXPECT_EQ(host.user, "AUXILIAR");
    EXPECT_EQ(host.company, "Comercializadora Andina S.A.S.");
    EXPECT_EQ(host.colour, dm().colorVentana);
    // The stored setting is multiplied by 1000 into duracionBusquedas, so a stored 3 gives 3000.
    EXPECT_EQ(dm().duracionBusquedas,
              inst.value("select conf_valor from configuracion where conf_propiedad = "
                         "'DURACION DE LAS BUSQUEDAS'").toInt() * 1000);
    EXPECT_FALSE(dm().ConGeneral().params().database.isEmpty());
    EXPECT_FALSE(host.closed);
}

TEST_F(StartupTest, EachUserAttachesWithItsRole) {
    struct Case {
        QString user;
        QString role;
    } cases[] = {{"AUXILIAR", kClerkRole}, {"ADMIN", kAdministratorRole}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.user.toStdString());
        TestInstallation::Context run = inst.bareContext();
        run.app->dm().args = {"ENTRADA", c.user, "001", scramblePassword("clave"), {}};
        ASSERT_EQ(firstActivation(run.app->dm(), host), StartupResult::Accepted);
        // Both connections must carry the role, so a grant missing in either database fails here
        // for that user.
        for (fb::Database* db : {&run.app->dm().Quorvan(), &run.app->dm().ConGeneral()}) {
            fb::Transaction tra(*db);
            EXPECT_EQ(fb::selectValue(tra, "select current_role from rdb$database").toString(),
                      c.role);
        }
    }
}

TEST_F(StartupTest, ADatabaseOfAnotherSchemaVersionIsRefusedWithWhatToDo) {
    const QString company = inst.companyPath();
    struct Case {
        int version;
        QString message;
    } cases[] = {
        {programSchemaVersion() - 1, texts::kOldSchema.arg(company)
                                         .arg(programSchemaVersion() - 1)
                                         .arg(programSchemaVersion())
                                         .arg(inst.directory())},
        {programSchemaVersion() + 1, texts::kNewerSchema.arg(company)
                                         .arg(programSchemaVersion() + 1)
                                         .arg(programSchemaVersion())},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.version);
        // Each round overwrites the stored version before a fresh context reads it, so the cases
        // do not depend on each other.
        inst.exec("update version_esquema set vees_version = ?", {c.version});
        TestInstallation::Context run = inst.bareContext();
        RecordingHost refused;
        run.app->dm().args = {"ENTRADA", "AUXILIAR", "001", scramblePassword("clave"), {}};
        EXPECT_EQ(firstActivation(run.app->dm(), refused), StartupResult::Refused);
        EXPECT_EQ(run.answers->texts(), QStringList{c.message});
        EXPECT_TRUE(refused.closed);
    }
}

TEST_F(StartupTest, UserWithoutBranchHasBranchZero) {
    launch("AUXILIAR");
    ASSERT_EQ(firstActivation(dm(), host), StartupResult::Accepted);
    EXPECT_EQ(dm().sucursalActual, 0);
}

TEST_F(StartupTest, LocationArgumentOverridesTheConnectionFile) {
    // With the connection file gone, only the location argument can lead startup to the data.
    QFile::remove(inst.directory() + "/conexion.cfg");
    launch("AUXILIAR", inst.directory());
    EXPECT_EQ(firstActivation(dm(), host), StartupResult::Accepted);
}

TEST_F(StartupTest, MissingConnectionFileIsReportedAndTheConnectionFails) {
    QFile::remove(inst.directory() + "/conexion.cfg");
    launch("AUXILIAR");
    // The missing file is first reported in a message box; the connection attempt then throws
    // fb::Error instead of returning Refused.
    EXPECT_THROW(firstActivation(dm(), host), fb::Error);
    EXPECT_EQ(ctx.answers->texts(), QStringList{texts::kConnectionFileMissing});
}

TEST_F(StartupTest, RefusedLaunchesCloseTheModule) {
    struct Case {
        QString entrada;
        QByteArray password;
    } cases[] = {{"entrada", "x"}, {"ENTRADA", ""}, {"", "x"}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.entrada.toStdString());
        RecordingHost h;
        ctx.answers->clear();
        dm().args = {c.entrada, "AUXILIAR", "001", c.password, {}};
        EXPECT_EQ(firstActivation(dm(), h), StartupResult::Refused);
        EXPECT_TRUE(h.closed);
        EXPECT_EQ(ctx.answers->texts(), QStringList{texts::kLaunchRefused});
        // A refused launch leaves the company database unconnected.
        EXPECT_FALSE(dm().Quorvan().isConnected());
    }
}

TEST_F(StartupTest, UserMissingFromCompanyDatabaseIsRefused) {
    // VISITA exists only in the general database and holds the role, so connecting succeeds. The
    // refusal comes from the user lookup, which shows kWrongUserName before the general refusal
    // message.
    inst.execGeneral("insert into usuario (usua_cod, usua_nombre, usua_admin) values "
                     "('VISITA', 'Visitante', 'N')");
    holdsTheClerkRole("VISITA");
    launch("VISITA");
    EXPECT_EQ(firstActivation(dm(), host), StartupResult::Refused);
    EXPECT_EQ(ctx.answers->texts(),
              (QStringList{texts::kWrongUserName, texts::kLaunchRefused}));
    EXPECT_TRUE(host.closed);
}

TEST_F(StartupTest, UserMissingFromGeneralDatabaseStartsWithoutName) {
    // SOLO exists only in the database inst.exec writes to; startup is still accepted, with an
    // empty name.
    inst.exec("insert into usuario (user_cod) values ('SOLO')");
    holdsTheClerkRole("SOLO");
    launch("SOLO");
    EXPECT_EQ(firstActivation(dm(), host), StartupResult::Accepted);
    EXPECT_EQ(dm().nombreUsuario, "");
    // One box per lookup: the launch user and the company user.
    EXPECT_EQ(ctx.answers->texts(), (QStringList{texts::kWrongUserName, texts::kWrongUserName}));
}

TEST_F(StartupTest, AdministratorFlagComesFromTheGeneralDatabase) {
    launch("ADMIN");
    ASSERT_EQ(firstActivation(dm(), host), StartupResult::Accepted);
    EXPECT_TRUE(dm().administrador);
    // The administrator passes checks that the clerk fails, such as editing option 32 of
    // CONTABILIDAD in RevokedOptionIsSeenAtTheNextCheck.
    EXPECT_TRUE(dm().valide_acceso("BANCOS", 86));
    EXPECT_TRUE(dm().acceso_editacomproba("ADMIN", "CONTABILIDAD", 32));
}

// Only the exact value SI opens the summary, and lowercase si does not. With option 120 of BANCOS
// revoked, the summary is withheld and kAccessRefused is shown instead.
TEST_F(StartupTest, BalanceSummaryOpensOnlyWhenSwitchedOnExactly) {
    const QString key = "MOSTRAR EL RESUMEN DE SALDOS POR CUENTA AL ENTRAR AL MODULO";
    struct Case {
        QString value;
        bool granted;
        int summaries;
        QStringList messages;
    } cases[] = {{"SI", true, 1, {}},
                 {"si", true, 0, {}},
                 {"NO", true, 0, {}},
                 {"SI", false, 0, {texts::kAccessRefused}}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.value.toStdString());
        // The setting and the grant are both rewritten each round, so every case stands alone
        // although they share one installation.
        inst.setSetting("BANCOS", "GENERAL", key, c.value);
        inst.exec("update acceso_usuario set acus_si = ? where user_cod = 'AUXILIAR' and "
                  "acus_modulo = 'BANCOS' and acus_opcion = 120",
                  {c.granted ? "S" : "N"});
        RecordingHost h;
        // Cleared per round so each case's messages are compared without the earlier ones.
        ctx.answers->clear();
        launch("AUXILIAR");
        ASSERT_EQ(firstActivation(dm(), h), StartupResult::Accepted);
        EXPECT_EQ(h.summaries, c.summaries);
        EXPECT_EQ(ctx.answers->texts(), c.messages);
    }
}

TEST_F(StartupTest, MissingSettingRowShowsItsKeyAndEmptySearchDurationInterrupts) {
    // Deleting the row makes the lookup report the missing key and yield an empty value.
    // Converting that value to an integer then throws std::invalid_argument out of
    // firstActivation.
    inst.exec("delete from configuracion where conf_propiedad = 'DURACION DE LAS BUSQUEDAS'");
    launch("AUXILIAR");
    try {
        firstActivation(dm(), host);
        FAIL() << "an empty duration was taken as a number";
    } catch (const std::invalid_argument& e) {
        // unhandledMessage puts the exception's text after a fixed Spanish prefix.
        EXPECT_EQ(ErrorService::unhandledMessage(e),
                  "Se presento el siguiente error: '' is not a valid integer value");
    }
    EXPECT_EQ(ctx.answers->texts(),
              QStringList{"No se encontró la configuración DURACION DE LAS BUSQUEDAS"});
}

TEST_F(StartupTest, RevokedOptionIsSeenAtTheNextCheck) {
    launch("AUXILIAR");
    ASSERT_EQ(firstActivation(dm(), host), StartupResult::Accepted);
    // valide_acceso reads the grants at each call, so a change made after startup takes effect at
    // the next check.
    EXPECT_TRUE(dm().valide_acceso("BANCOS", 20));
    inst.exec("update acceso_usuario set acus_si = 'N' where user_cod = 'AUXILIAR' and "
              "acus_opcion = 20 and acus_modulo = 'BANCOS'");
    EXPECT_FALSE(dm().valide_acceso("BANCOS", 20));
    inst.exec("delete from acceso_usuario where user_cod = 'AUXILIAR' and acus_opcion = 21");
    EXPECT_FALSE(dm().valide_acceso("BANCOS", 21));   // no row: refused
    EXPECT_FALSE(dm().valide_acceso("BANCOS", 2));    // the clerk may not delete accounts
    EXPECT_TRUE(dm().acceso_editacomproba("AUXILIAR", "CONTABILIDAD", 31));
    EXPECT_FALSE(dm().acceso_editacomproba("AUXILIAR", "CONTABILIDAD", 32));
}

TEST_F(StartupTest, MainWindowRetriesAfterAConnectionFailure) {
    // Tfprincipal runs firstActivation itself and keeps it pending until a run succeeds.
    Tfprincipal principal(*ctx.app);
    // A location with no data makes the connection fail; the window reports the missing file once
    // and stays pending instead of closing.
    launch("AUXILIAR", inst.directory() + "/no-existe");
    principal.runFirstActivation();
    EXPECT_TRUE(principal.firstActivationPending());
    ASSERT_EQ(ctx.answers->messages.size(), 1u);
    EXPECT_TRUE(ctx.answers->messages[0].text.startsWith(texts::kFileNotFound +
                                                         inst.directory() + "/no-existe/datos"))
        << ctx.answers->messages[0].text.toStdString();
    // The retry with the right location completes and fills the user and company boxes.
    launch("AUXILIAR", inst.directory());
    principal.runFirstActivation();
    EXPECT_FALSE(principal.firstActivationPending());
    EXPECT_EQ(principal.userBoxText(), "AUXILIAR");
    EXPECT_EQ(principal.companyBoxText(), "Comercializadora Andina S.A.S.");
}

} // namespace
