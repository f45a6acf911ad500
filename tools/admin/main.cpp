// quorvan-admin: creates installations and demo companies.
#include "admin/Installer.h"
#include "platform/Firebird.h"
#include "platform/Registry.h"

#include <QCommandLineParser>
#include <QCoreApplication>
#include <QDir>
#include <QTextStream>

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    QTextStream err(stderr);
    QTextStream out(stdout);
    QCommandLineParser parser;
    parser.setApplicationDescription(
        "Administración de Bancos Quorvan.\n"
        "  crear   crea una instalación nueva (directorio de la aplicación, bases de datos,\n"
        "          compañía, administrador y auxiliar) y la registra como Directorio.");
    parser.addHelpOption();
    parser.addPositionalArgument("orden", "crear");
    const QCommandLineOption dirOpt("directorio", "Directorio de la aplicación.", "dir");
    const QCommandLineOption locOpt("ubicacion",
                                    "Ubicación de las bases de datos (servidor:/ruta); por "
                                    "omisión, el directorio (motor embebido).",
                                    "ubicacion");
    const QCommandLineOption compOpt("compania", "Código de la compañía (tres caracteres).",
                                     "cod", "001");
    const QCommandLineOption nameOpt("nombre", "Nombre de la compañía.", "nombre",
                                     "Comercializadora Andina S.A.S.");
    const QCommandLineOption demoOpt("demo", "Llena la compañía con datos de demostración.");
    const QCommandLineOption dbaOpt("clave-sysdba", "Clave de SYSDBA en el servidor.", "clave");
    const QCommandLineOption adminPw("clave-admin", "Clave del usuario ADMIN en el servidor.",
                                     "clave");
    const QCommandLineOption clerkPw("clave-auxiliar",
                                     "Clave del usuario AUXILIAR en el servidor.", "clave");
    const QCommandLineOption noReg("sin-registro", "No escribe el valor Directorio.");
    const QCommandLineOption machine("todo-el-equipo",
                                     "Escribe Directorio para todos los usuarios del equipo.");
    const QCommandLineOption scratch("sin-escritura-forzada",
                                     "Bases de prueba: sin escritura forzada a disco.");
    parser.addOptions({dirOpt, locOpt, compOpt, nameOpt, demoOpt, dbaOpt, adminPw, clerkPw, noReg,
                       machine, scratch});
    parser.process(app);

    if (parser.positionalArguments() != QStringList{"crear"} || !parser.isSet(dirOpt)) {
        err << "Uso: quorvan-admin crear --directorio DIR [--compania 001] [--demo] ...\n";
        return 2;
    }
    qv::InstallationPlan plan;
    plan.directory = QDir(parser.value(dirOpt)).absolutePath();
    plan.location = parser.value(locOpt);
    plan.company = parser.value(compOpt);
    plan.companyName = parser.value(nameOpt);
    plan.sqlRoot = qv::defaultSqlRoot();
    plan.demo = parser.isSet(demoOpt);
    plan.forcedWrites = !parser.isSet(scratch);
    plan.dbaPassword = parser.value(dbaOpt);
    plan.administrator.password = parser.value(adminPw);
    plan.clerk.password = parser.value(clerkPw);
    try {
        qv::createInstallation(plan);
    } catch (const qv::InstallationError& e) {
        err << e.what() << "\n";
        return 1;
    } catch (const qv::fb::Error& e) {
        err << "Error de la base de datos: " << e.text() << "\n";
        return 1;
    }
    if (!parser.isSet(noReg)) {
        const auto scope = parser.isSet(machine) ? qv::RegistryScope::Machine : qv::RegistryScope::User;
        if (!qv::writeRegistryDirectorio(plan.directory, scope)) {
            err << "No se pudo escribir el valor Directorio.\n";
            return 1;
        }
    }
    out << "Instalación creada en " << plan.directory << "\n";
    return 0;
}
