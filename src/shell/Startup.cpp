/*
 * Runs the main window's first activation against the company and general databases. Arguments are
 * checked before anything else. Both databases are connected with the clerk role, and again with
 * the administrator role when the general database marks the user as an administrator. Both must
 * match the program's schema version. The user is then looked up in the company database, the
 * general connection is closed, and the display and search settings are read. Every refusal shows
 * an error and closes the module through the host; the time spent connecting is measured apart
 * from the rest.
 */
#include "shell/Startup.h"

#include "platform/Registry.h"
#include "platform/ScriptRunner.h"
#include "shell/Messages.h"
#include "shell/Texts.h"
#include "shell/Tfdm.h"

#include <QElapsedTimer>

namespace qv {

namespace {

StartupResult refuse(Tfdm& dm, StartupHost& host) {
    dm.messages().error(texts::kLaunchRefused);
    host.closeModule();
    return StartupResult::Refused;
}

// Empty when the database is of the program's schema version; otherwise what to do.
QString wrongSchemaVersion(fb::Database& db) {
    const int version = schemaVersion(db);
    const int program = programSchemaVersion();
    if (version < program) {
        const QString dir = registryDirectorio();
        return texts::kOldSchema.arg(db.params().database)
            .arg(version)
            .arg(program)
            .arg(dir.isEmpty() ? texts::kApplicationDirectory : dir);
    }
    if (version > program)
        return texts::kNewerSchema.arg(db.params().database).arg(version).arg(program);
    return {};
}

} // namespace

StartupResult firstActivation(Tfdm& dm, StartupHost& host, StartupTimings* timings) {
    QElapsedTimer clock;
    clock.start();
    const LaunchArgs& args = dm.args;
    // Unacceptable arguments are refused before any password is decoded or any connection is made.
    if (!args.acceptable()) return refuse(dm, host);
    const QString password = QString::fromUtf8(unscramblePassword(args.scrambledPassword));

    const QString location = dm.ubicaciondb();
    const qint64 beforeConnect = clock.nsecsElapsed();
    fb::ConnectionParams company{companyDatabasePath(location, args.company), args.user, password,
                                 kClerkRole};
    fb::ConnectionParams general{generalDatabasePath(location), args.user, password, kClerkRole};
    dm.connectBoth(company, general);
    // `connectNs` counts only the time inside `connectBoth`, summed over both rounds.
    qint64 connectNs = clock.nsecsElapsed() - beforeConnect;

    {
        fb::Transaction tra(dm.ConGeneral(), fb::TransactionOptions::lookup());
        // Only the text "S" marks an administrator; any other value or NULL means a clerk.
        dm.administrador = fb::selectValue(tra, "select usua_admin from usuario where usua_cod = ?",
                                           {args.user})
                               .toString() == "S";
        // The company row; windows that print read it again by the company code.
        fb::selectAll(tra, "select comp_cod from compania where comp_cod = ?", {args.company});
    }
    if (dm.administrador) {
        // An administrator works with the role that may change access and settings.
        const qint64 beforeAgain = clock.nsecsElapsed();
        company.role = general.role = kAdministratorRole;
        // Both connections are made again so each one carries the administrator role.
        dm.connectBoth(company, general);
        connectNs += clock.nsecsElapsed() - beforeAgain;
    }
    for (fb::Database* db : {&dm.Quorvan(), &dm.ConGeneral()})
        if (const QString wrong = wrongSchemaVersion(*db); !wrong.isEmpty()) {
            // The general connection is closed before the message, so a refusal leaves it closed.
            dm.disconnectGeneral();
            dm.messages().error(wrong);
            host.closeModule();
            return StartupResult::Refused;
        }
    dm.nombreUsuario = dm.valide_usuario(args.user);

    dm.colorVentana = dm.configuracion("BANCOS", "GENERAL", "COLOR VENTANA PRINCIPAL");
    host.applyColour(dm.colorVentana);

    std::vector<std::vector<Value>> user;
    {
        fb::Transaction tra(dm.Quorvan(), fb::TransactionOptions::lookup());
        user = fb::selectAll(tra, "select user_cod, sucu_id from usuario where user_cod = ?",
                             {args.user});
    }
    if (user.empty()) {
        dm.disconnectGeneral();
        dm.messages().error(texts::kWrongUserName);
        // The caller sees two errors: the wrong user name, then the launch refusal.
        return refuse(dm, host);
    }
    dm.usuarioActual = user.front()[0].toString();
    host.showUser(dm.usuarioActual);
    dm.sucursalActual = static_cast<int>(user.front()[1].toInt());
    // The name is read again from the code the company database returns.
    dm.nombreUsuario = dm.valide_usuario(dm.usuarioActual);
    // The general database is needed again only on demand.
    dm.disconnectGeneral();
    host.showCompany(dm.configuracion("GENERAL", "GENERAL", "NOMBRE COMPAÑIA"));
    dm.duracionBusquedas =
        dm.configuracionEntera("GENERAL", "GENERAL", "DURACION DE LAS BUSQUEDAS") * 1000;

    if (dm.configuracion("BANCOS", "GENERAL",
                         "MOSTRAR EL RESUMEN DE SALDOS POR CUENTA AL ENTRAR AL MODULO") == "SI") {
        // Option 120 is the one `ruleOf` gives Target::BalanceSummary.
        if (dm.valide_acceso(texts::kModule, 120))
            host.openBalanceSummary();
        else
            dm.messages().inform(texts::kAccessRefused);
    }
    if (timings) {
        timings->connectNs = connectNs;
        // Everything measured that is not connection time counts as queries.
        timings->queriesNs = clock.nsecsElapsed() - connectNs;
    }
    return StartupResult::Accepted;
}

} // namespace qv
