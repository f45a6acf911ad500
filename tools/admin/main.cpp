// quorvan-admin: creates installations and demo companies.
#include "admin/Installer.h"
#include "admin/Maintenance.h"
#include "admin/ReportCommand.h"
#include "import/Importer.h"
#include "import/Profiles.h"
#include "import/TextReader.h"
#include "import/Texts.h"
#include "platform/Firebird.h"
#include "platform/Registry.h"

#include <QCommandLineParser>
#include <QCoreApplication>
#include <QDir>
#include <QGuiApplication>

#include <memory>
#include <optional>

// Runs the single subcommand named on the command line. Bad usage answers 2. `importar` and
// `recalcular` answer 0 or 1 on success and 2 on error. `actualizar`, `respaldo`, `restaurar` and
// `crear` answer 1 on error.
int main(int argc, char** argv) {
    // A report is laid out with the fonts' measures and drawn: it needs the graphical part,
    // without a screen for a nightly job.
    const bool drawing = argc > 1 && QByteArray(argv[1]) == "informe";
    // Offscreen is chosen only when the environment names no platform. It must be set before the
    // QGuiApplication below is constructed, which is when the platform is read.
    if (drawing && qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    // Only the report mode pays for a QGuiApplication, which is needed for fonts and drawing. The
    // other commands run on a plain QCoreApplication.
    std::unique_ptr<QCoreApplication> app = drawing
                                                ? std::make_unique<QGuiApplication>(argc, argv)
                                                : std::make_unique<QCoreApplication>(argc, argv);
    QTextStream err(stderr);
    QTextStream out(stdout);
    QCommandLineParser parser;
    parser.setApplicationDescription(
        "Administración de Bancos Quorvan.\n"
        "  crear   crea una instalación nueva (directorio de la aplicación, bases de datos,\n"
        "          compañía, administrador y auxiliar) y la registra como Directorio.\n"
        "  actualizar  lleva las bases de datos de una instalación a la versión de este\n"
        "          programa.\n"
        "  respaldo    respalda con gbak las bases de una instalación en --destino y\n"
        "          comprueba cada respaldo restaurándolo en una base de prueba.\n"
        "  restaurar   restaura los respaldos de --origen sobre las bases de la instalación.\n"
        "  importar    importa a la compañía las cuentas o los movimientos de --archivo, con\n"
        "          el formato del perfil de importación --perfil si se indica (las demás\n"
        "          opciones dadas priman sobre él); sale con 0 si grabó todas las líneas,\n"
        "          1 si rechazó alguna, 2 si rechazó el archivo entero.\n"
        "  recalcular  recalcula los saldos bancarios guardados desde los documentos; con\n"
        "          --solo-revisar solo lista las cuentas y meses que difieren. Sale con 0\n"
        "          si nada difería, 1 si algo difería y 2 ante un error.\n"
        "  informe NOMBRE  escribe en --salida (.pdf o .csv) el informe de la compañía\n"
        "          (estcuenta, movcuentacon, saldocuentas, consecutivosdet...) de --cuenta\n"
        "          entre --desde y --hasta, leído de una sola vez.");
    parser.addHelpOption();
    parser.addPositionalArgument(
        "orden", "crear, actualizar, respaldo, restaurar, importar, recalcular o informe");
    const QCommandLineOption dirOpt("directorio", "Directorio de la aplicación.", "dir");
    const QCommandLineOption locOpt("ubicacion",
                                    "Ubicación de las bases de datos (servidor:/ruta); por "
                                    "omisión, el directorio (motor embebido).",
                                    "ubicacion");
    // Options with a default ("001", "movimientos", ",", "ADMIN", "71") always yield a value. The
    // code below uses `isSet` wherever it must tell a given option from its default.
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
    const QCommandLineOption toOpt("destino", "Carpeta donde quedan los respaldos.", "carpeta");
    const QCommandLineOption fromOpt("origen", "Carpeta de los respaldos a restaurar.", "carpeta");
    const QCommandLineOption fileOpt("archivo", "Archivo a importar.", "archivo");
    const QCommandLineOption kindOpt("tipo", "Qué importar: cuentas o movimientos.", "tipo",
                                     "movimientos");
    const QCommandLineOption fixedOpt("ancho-fijo", "El archivo es de columnas de ancho fijo.");
    // The "," default lets the separator check below pass when no separator is given. That value
    // is only used when `--separador` is actually set.
    const QCommandLineOption sepOpt("separador",
                                    "Separador de campos: , ; o tab (sin él, el que muestran "
                                    "las primeras líneas del archivo).",
                                    "car", ",");
    const QCommandLineOption delimOpt("delimitador", "Delimitador de texto: \" o '.", "car");
    const QCommandLineOption pointOpt("decimal", "Separador decimal de los montos.", "car");
    const QCommandLineOption encodingOpt("codificacion",
                                         "Codificación del archivo: detectar, utf-8 o "
                                         "windows-1252 (por omisión, la que muestra el archivo).",
                                         "cod");
    const QCommandLineOption profileOpt("perfil", "Perfil de importación guardado en la compañía.",
                                        "nombre");
    const QCommandLineOption userOpt("usuario", "Usuario que queda en los documentos.", "usuario",
                                     "ADMIN");
    const QCommandLineOption reviewOpt("solo-revisar",
                                       "recalcular: lista las diferencias sin corregirlas.");
    const QCommandLineOption accountOpt("cuenta", "informe: código de la cuenta; todas si falta.",
                                        "cuenta");
    const QCommandLineOption sinceOpt("desde", "informe: primera fecha, AAAA/MM/DD.", "fecha");
    const QCommandLineOption untilOpt("hasta", "informe: última fecha, AAAA/MM/DD.", "fecha");
    const QCommandLineOption outOpt("salida", "informe: archivo .pdf o .csv.", "archivo");
    const QCommandLineOption docOpt("documento", "informe: tipo de documento de los listados.",
                                    "tipo", "71");
    const QCommandLineOption voidOpt("anulados", "informe: los listados con los anulados.");
    parser.addOptions({dirOpt,     locOpt,   compOpt,  nameOpt,  demoOpt,  dbaOpt,  adminPw,
                       clerkPw,    noReg,    machine,  scratch,  toOpt,    fromOpt, fileOpt,
                       kindOpt,    fixedOpt, sepOpt,   delimOpt, pointOpt, userOpt, reviewOpt,
                       accountOpt, sinceOpt, untilOpt, outOpt,   docOpt,   voidOpt, encodingOpt,
                       profileOpt});
    // `process` handles `--help` and ends the program on an unknown option before any command
    // runs.
    parser.process(*app);

    const QStringList order = parser.positionalArguments();
    // A command is recognised only when it is the one positional argument. `informe` takes two and
    // was already chosen through `drawing`.
    const QString command = order.size() == 1 ? order.front() : QString();
    if (drawing) {
        // A date not in year/month/day form with slashes, such as a dash-separated one, yields an
        // invalid QDate and leads to the usage message.
        const QDate since = QDate::fromString(parser.value(sinceOpt), "yyyy/MM/dd");
        const QDate until = QDate::fromString(parser.value(untilOpt), "yyyy/MM/dd");
        if (order.size() != 2 || !parser.isSet(dirOpt) || !parser.isSet(outOpt) ||
            !since.isValid() || !until.isValid()) {
            err << "Uso: quorvan-admin informe NOMBRE --directorio DIR [--compania 001] "
                   "[--cuenta C]\n"
                   "     --desde AAAA/MM/DD --hasta AAAA/MM/DD --salida ARCHIVO.pdf|.csv\n"
                   "     [--documento 71..77] [--anulados] [--usuario USUARIO]\n";
            return 2;
        }
        qv::InstallationAccess access;
        access.directory = QDir(parser.value(dirOpt)).absolutePath();
        access.dbaPassword = parser.value(dbaOpt);
        try {
            // The databases are keyed by "general" and by company code, so the company is looked
            // up by its code.
            const auto databases = qv::installationDatabases(access);
            const auto company = databases.find(parser.value(compOpt));
            if (company == databases.end()) {
                err << "No existe la compañía " << parser.value(compOpt) << ".\n";
                return 2;
            }
            qv::fb::Database db;
            db.connect(company->second);
            qv::ReportCommand report;
            report.name = order[1];
            report.directory = access.directory;
            {
                // The company name comes from the configuration in its own short transaction,
                // committed before the report reads its rows.
                qv::fb::Transaction tra(db, qv::fb::TransactionOptions::lookup());
                report.company =
                    qv::fb::selectValue(tra,
                                        "select conf_valor from configuracion where conf_modulo = "
                                        "'GENERAL' and conf_categoria = 'GENERAL' and "
                                        "conf_propiedad = 'NOMBRE COMPAÑIA'")
                        .toString();
                tra.commit();
            }
            report.user = parser.value(userOpt);
            report.account = parser.value(accountOpt);
            report.from = since;
            report.to = until;
            // A non-numeric `--documento` converts to 0.
            report.kind = parser.value(docOpt).toInt();
            report.annulled = parser.isSet(voidOpt);
            // Output and directory paths are made absolute against the current directory.
            report.output = QDir(parser.value(outOpt)).absolutePath();
            return qv::runReportCommand(db, report, err);
        } catch (const qv::InstallationError& e) {
            err << e.what() << "\n";
        } catch (const qv::fb::Error& e) {
            err << "Error de la base de datos: " << e.text() << "\n";
        }
        return 2;
    }
    if (command == "importar") {
        const QString kind = parser.value(kindOpt);
        // "tab" stands for the tab character. Any other separator must be exactly one character,
        // which the check below enforces.
        const QString separator = parser.value(sepOpt) == "tab" ? "\t" : parser.value(sepOpt);
        const QString encoding = parser.value(encodingOpt).toLower();
        // `--delimitador` and `--decimal` may be given empty but not longer than one character.
        // `--ancho-fijo` and `--separador` exclude each other, and a given profile name must not
        // be blank.
        if (!parser.isSet(dirOpt) || !parser.isSet(fileOpt) ||
            (kind != "cuentas" && kind != "movimientos") || separator.size() != 1 ||
            parser.value(delimOpt).size() > 1 || parser.value(pointOpt).size() > 1 ||
            (parser.isSet(encodingOpt) && encoding != "detectar" && encoding != "utf-8" &&
             encoding != "windows-1252") ||
            (parser.isSet(profileOpt) && parser.value(profileOpt).trimmed().isEmpty()) ||
            (parser.isSet(fixedOpt) && parser.isSet(sepOpt))) {
            err << "Uso: quorvan-admin importar --directorio DIR [--compania 001] --archivo "
                   "ARCHIVO\n"
                   "     [--perfil NOMBRE] [--tipo cuentas|movimientos] [--ancho-fijo]\n"
                   "     [--separador ,|;|tab] [--delimitador CAR] [--decimal CAR]\n"
                   "     [--codificacion detectar|utf-8|windows-1252] [--usuario USUARIO]\n";
            return 2;
        }
        qv::InstallationAccess access;
        access.directory = QDir(parser.value(dirOpt)).absolutePath();
        access.dbaPassword = parser.value(dbaOpt);
        try {
            const auto databases = qv::installationDatabases(access);
            const auto company = databases.find(parser.value(compOpt));
            if (company == databases.end()) {
                err << "No existe la compañía " << parser.value(compOpt) << ".\n";
                return 2;
            }
            qv::fb::Database db;
            db.connect(company->second);
            // The profile's format first; every option given stands over it.
            qv::import::Options options;
            std::optional<qv::import::Profile> profile;
            if (parser.isSet(profileOpt)) {
                // An unknown profile name stops the import with 2 before anything is read.
                profile = qv::import::loadProfile(db, parser.value(profileOpt));
                if (!profile) {
                    err << qv::texts::kImportProfileUnknown.arg(parser.value(profileOpt).trimmed())
                        << "\n";
                    return 2;
                }
                // Copies the profile's format over the `Format` part of `options`. The remaining
                // fields, such as file and user, are set below.
                static_cast<qv::import::Format&>(options) = profile->format;
            }
            // With a profile, the kind is taken from the profile unless `--tipo` is given. Without
            // one, the default gives "movimientos".
            if (!profile || parser.isSet(kindOpt))
                options.kind =
                    kind == "cuentas" ? qv::import::Kind::Cuentas : qv::import::Kind::Movimientos;
            options.file = QDir(parser.value(fileOpt)).absolutePath();
            // Fixed width and a separator are exclusive, so the branch below never undoes this.
            if (parser.isSet(fixedOpt)) options.type = qv::import::FileType::AnchoFijo;
            if (parser.isSet(sepOpt)) {
                // A separator given: fields separated by it, whatever the profile says.
                options.type = qv::import::FileType::Delimitado;
                options.separator = separator.front();
            } else if (!profile && !parser.isSet(fixedOpt)) {
                // Neither a separator nor a profile: the one the file's first lines show.
                const QChar detected = qv::import::detectSeparator(options.file);
                if (!detected.isNull()) options.separator = detected;
            }
            // Given empty: no delimiter, the workstation's decimal mark.
            const auto character = [&](const QCommandLineOption& option) {
                const QString value = parser.value(option);
                return value.isEmpty() ? QChar() : value.front();
            };
            if (parser.isSet(delimOpt)) options.delimiter = character(delimOpt);
            if (parser.isSet(pointOpt)) options.decimalSeparator = character(pointOpt);
            // The encoding is cleared first, so "detectar" leaves it empty and the file decides.
            if (parser.isSet(encodingOpt)) {
                options.encoding.reset();
                if (encoding == "utf-8") options.encoding = qv::import::Encoding::Utf8;
                if (encoding == "windows-1252")
                    options.encoding = qv::import::Encoding::Windows1252;
            }
            // A profile of the other kind lays out other data: the kind's stored layout.
            if (profile && profile->format.kind != options.kind) options.mapping.clear();
            options.user = parser.value(userOpt);
            options.applicationDirectory = access.directory;
            const qv::import::Result r = qv::import::store(db, options);
            // Refused lines go to stdout, while a refusal of the whole file goes to stderr. The
            // exit code is 2 for a refused file, 1 for any refused line, and 0 when every line was
            // stored.
            for (const auto& line : r.refused)
                out << "Línea " << line.line << ": " << line.reason << "\n";
            if (!r.fileRefusal.isEmpty()) err << r.fileRefusal << "\n";
            out << "Líneas leídas: " << r.lines << ". Grabadas: " << r.accepted
                << ". Rechazadas: " << r.refusedCount << ".\n"
                << "Registro: " << r.logPath << "\n";
            if (!r.fileRefusal.isEmpty()) return 2;
            return r.refusedCount > 0 ? 1 : 0;
        } catch (const qv::InstallationError& e) {
            err << e.what() << "\n";
            return 2;
        } catch (const qv::fb::Error& e) {
            err << "Error de la base de datos: " << e.text() << "\n";
            return 2;
        }
    }
    if (command == "recalcular") {
        if (!parser.isSet(dirOpt)) {
            err << "Uso: quorvan-admin recalcular --directorio DIR [--solo-revisar]\n";
            return 2;
        }
        qv::InstallationAccess access;
        access.directory = QDir(parser.value(dirOpt)).absolutePath();
        access.dbaPassword = parser.value(dbaOpt);
        try {
            // Each reported line is flushed at once so progress shows while companies are
            // processed.
            const int changed = qv::recalculateBalances(access, parser.isSet(reviewOpt),
                                                        [&out](const QString& line) {
                                                            out << line << "\n" << Qt::flush;
                                                        });
            // The differing-month count is printed last. Any difference, even when mended, gives
            // exit code 1.
            out << changed << "\n";
            return changed == 0 ? 0 : 1;
        } catch (const qv::fb::Error& e) {
            err << "Error de la base de datos: " << e.text() << "\n";
            return 2;
        } catch (const qv::InstallationError& e) {
            err << e.what() << "\n";
            return 2;
        }
    }
    if (command == "actualizar" || command == "respaldo" || command == "restaurar") {
        // The folder option depends on the command: `--origen` for restaurar and `--destino` for
        // respaldo. `actualizar` needs neither.
        const QCommandLineOption& folder = command == "restaurar" ? fromOpt : toOpt;
        if (!parser.isSet(dirOpt) || (command != "actualizar" && !parser.isSet(folder))) {
            err << "Uso: quorvan-admin actualizar --directorio DIR [--clave-sysdba CLAVE]\n"
                   "     quorvan-admin respaldo --directorio DIR --destino CARPETA\n"
                   "     quorvan-admin restaurar --directorio DIR --origen CARPETA\n";
            return 2;
        }
        qv::InstallationAccess access;
        access.directory = QDir(parser.value(dirOpt)).absolutePath();
        access.dbaPassword = parser.value(dbaOpt);
        // These commands read the SQL files and report projects from the program's default
        // locations.
        access.sqlRoot = qv::defaultSqlRoot();
        access.reportsRoot = qv::defaultReportsRoot();
        const auto report = [&out](const QString& line) { out << line << "\n" << Qt::flush; };
        try {
            if (command == "actualizar")
                qv::upgradeInstallation(access, report);
            else if (command == "respaldo")
                qv::backupInstallation(access, QDir(parser.value(folder)).absolutePath(), report);
            else
                qv::restoreInstallation(access, QDir(parser.value(folder)).absolutePath(), report);
        } catch (const qv::InstallationError& e) {
            err << e.what() << "\n";
            return 1;
        } catch (const qv::fb::Error& e) {
            err << "Error de la base de datos: " << e.text() << "\n";
            return 1;
        }
        return 0;
    }
    // Anything else, including no command or more than one positional argument, ends here unless
    // it is `crear` with a directory.
    if (command != "crear" || !parser.isSet(dirOpt)) {
        err << "Uso: quorvan-admin crear --directorio DIR [--compania 001] [--demo] ...\n";
        return 2;
    }
    qv::InstallationPlan plan;
    plan.directory = QDir(parser.value(dirOpt)).absolutePath();
    plan.location = parser.value(locOpt);
    plan.company = parser.value(compOpt);
    plan.companyName = parser.value(nameOpt);
    plan.sqlRoot = qv::defaultSqlRoot();
    plan.reportsRoot = qv::defaultReportsRoot();
    plan.demo = parser.isSet(demoOpt);
    // `--sin-escritura-forzada` turns off forced writes for scratch databases.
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
    // The registry value is written only after the installation was created without error, and a
    // failure to write it answers 1.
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
