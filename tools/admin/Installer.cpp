/*
 * Builds a new installation from an InstallationPlan. createInstallation validates the plan,
 * creates the application directory, prepares the server folders for a local server location,
 * writes conexion.cfg and the annulled mark, and lets fillDatabases create and seed the general
 * and company databases from the plan's script folders. It then copies the demo import samples and
 * any missing report files. Both fb::Database objects are declared in createInstallation and
 * passed into fillDatabases, so when any step throws, the catch block can still drop whichever
 * database exists, remove what was written and rethrow. Failures surface as InstallationError with
 * Spanish messages.
 */
#include "admin/Installer.h"

#include "admin/Maintenance.h"

#include "platform/Firebird.h"
#include "platform/ScriptRunner.h"
#include "shell/LaunchArgs.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QImage>
#include <QPainter>
#include <QRegularExpression>

#include <pwd.h>
#include <unistd.h>

namespace qv {

namespace {

// fillDatabases writes one BANCOS acceso_usuario row per option listed here for each
// non-administrator user. Options also listed in clerkAccessOptions get 'S' and the rest get 'N'.
const QList<int> kBankOptions = {0,  1,  2,  10, 11, 12, 20, 21, 22, 30, 31, 32,  40,  41,
                                 42, 50, 51, 52, 60, 61, 62, 70, 71, 72, 80, 81,  82,  83,
                                 84, 85, 86, 90, 91, 92, 100, 101, 110, 111, 120};

// Turns a failed check into an InstallationError carrying the message. Any step can therefore
// abort createInstallation and let its catch block undo the work.
void ensure(bool condition, const QString& message) {
    if (!condition) throw InstallationError(message.toStdString());
}

// Creates or replaces the user's login through the given database's connection, using the Srp
// plugin. fillDatabases calls it only when a DBA password is set.
void createUserOnServer(fb::Database& db, const UserSpec& user) {
    fb::Transaction tra(db);
    // User names are identifiers of the security database; the password is a literal.
    QString password = user.password;
    // Doubling each quote keeps a password such as o'neil inside the literal as 'o''neil'. The
    // code goes into the double-quoted identifier unescaped; validateInstallation already limits
    // it to letters, digits and _.
    password.replace('\'', "''");
    tra.execute(QString("create or alter user \"%1\" password '%2' using plugin Srp")
                    .arg(user.code, password));
    tra.commit();
}

// A server on this machine creates its files in folders that must exist and belong to
// its own user; a remote server's folders are its administrator's work.
void prepareServerFolders(const QString& location, const QString& company) {
    static const QRegularExpression local(R"(^(localhost|127\.0\.0\.1)(/\d+)?:(/.*)$)");
    const auto m = local.match(location);
    if (!m.hasMatch()) return;
    const QString root = m.captured(3);
    // mkpath also creates root and root/datos along the way, so all three folders exist before
    // their ownership is changed.
    const QString companyDir = root + "/datos/" + company;
    ensure(QDir().mkpath(companyDir),
           QString("No se pudo crear el directorio %1.").arg(companyDir));
    // Ownership is handed over only when running as root and a firebird account exists. Otherwise
    // the folders keep their current owner and no error is raised.
    if (const passwd* fb = getpwnam("firebird"); fb && geteuid() == 0) {
        for (const QString& dir : {root, root + "/datos", companyDir})
            ensure(::chown(QFile::encodeName(dir).constData(), fb->pw_uid, fb->pw_gid) == 0,
                   QString("No se pudo entregar %1 al usuario firebird.").arg(dir));
    }
}

// The mark printed over annulled documents, "anulado.bmp" of the application directory:
// the word ANULADO in red strokes inside a frame, drawn without fonts so that the
// administration command needs no display.
void writeAnnulledMark(const QString& path) {
    using Stroke = std::vector<QPointF>;
    // Each letter is a list of polylines on a grid 4 wide and 6 high, with y growing downward. A
    // has two strokes, the chevron and the bar; every other letter has one.
    const std::vector<std::vector<Stroke>> letters = {
        {{{0, 6}, {2, 0}, {4, 6}}, {{1, 3.5}, {3, 3.5}}},                                   // A
        {{{0, 6}, {0, 0}, {4, 6}, {4, 0}}},                                                 // N
        {{{0, 0}, {0, 5}, {1, 6}, {3, 6}, {4, 5}, {4, 0}}},                                 // U
        {{{0, 0}, {0, 6}, {4, 6}}},                                                         // L
        {{{0, 6}, {2, 0}, {4, 6}}, {{1, 3.5}, {3, 3.5}}},                                   // A
        {{{0, 0}, {0, 6}, {2.5, 6}, {4, 4.5}, {4, 1.5}, {2.5, 0}, {0, 0}}},                 // D
        {{{1, 0}, {3, 0}, {4, 1}, {4, 5}, {3, 6}, {1, 6}, {0, 5}, {0, 1}, {1, 0}}},         // O
    };
    // With 9 px units each letter is 36 wide and 54 high, and letter i starts at x = 24 + i*54.
    // The last letter (i=6) spans x 348..384 and the text spans y 21..75, inside the 408x96 image
    // and its frame inset by 4 px.
    constexpr qreal unit = 9, gap = 2 * unit, left = 24, top = 21;
    QImage image(408, 96, QImage::Format_RGB32);
    image.fill(Qt::white);
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(QPen(QColor(200, 0, 0), 5, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    painter.drawRect(QRectF(4, 4, image.width() - 8, image.height() - 8));
    for (std::size_t i = 0; i < letters.size(); ++i)
        for (const Stroke& stroke : letters[i]) {
            QPolygonF line;
            for (const QPointF& p : stroke) line << QPointF(left + i * (4 * unit + gap) + p.x() * unit, top + p.y() * unit);
            painter.drawPolyline(line);
        }
    painter.end();
    // The image is written as BMP regardless of the path's suffix; a failed save becomes an
    // InstallationError.
    ensure(image.save(path, "BMP"), QString("No se pudo escribir %1.").arg(path));
}

} // namespace

// Every value here also appears in kBankOptions. fillDatabases walks that list and marks these
// options 'S' for non-administrators.
QList<int> clerkAccessOptions() {
    return {1,  10, 11, 20, 21, 30,  31,  40,  41,  50,  51,  60, 61,
            70, 71, 80, 83, 90, 91, 92, 100, 101, 110, 111, 120};
}

// A non-empty environment variable wins. An unset or empty one falls back to the source folder
// compiled in as a macro.
QString defaultSqlRoot() {
    const QByteArray env = qgetenv("QUORVAN_SQL");
    if (!env.isEmpty()) return QString::fromLocal8Bit(env);
    return QStringLiteral(QUORVAN_SOURCE_SQL);
}

// Same rule as defaultSqlRoot, with its own variable and compiled-in folder.
QString defaultReportsRoot() {
    const QByteArray env = qgetenv("QUORVAN_REPORTS");
    if (!env.isEmpty()) return QString::fromLocal8Bit(env);
    return QStringLiteral(QUORVAN_SOURCE_REPORTS);
}

void copyMissingFiles(const QString& from, const QString& to) {
    QStringList copied;
    QDirIterator it(from, QDir::Files | QDir::Dirs | QDir::NoDotAndDotDot,
                    QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString path = it.next();
        // The relative part is found by cutting from's length off each iterated path. For example,
        // from=/r and path /r/a/b.rpt give the target to + /a/b.rpt. This relies on the iterator
        // returning paths that begin with from exactly as written.
        const QString target = to + path.mid(from.size());
        // Directories are skipped because mkpath creates parents when a file needs them. Existing
        // targets are left alone and never recorded, so a rollback cannot delete them.
        if (it.fileInfo().isDir() || QFile::exists(target)) continue;
        // On the first failure, only the files this call copied are removed; directories it
        // created stay.
        if (!QDir().mkpath(QFileInfo(target).absolutePath()) || !QFile::copy(path, target)) {
            for (const QString& file : copied)
                QFile::remove(file);
            throw InstallationError(
                QString("No se pudo copiar %1 en %2.").arg(path, target).toStdString());
        }
        copied << target;
    }
}

// Checks only the plan and the local file system, never the server, so createInstallation can run
// it before creating anything.
void validateInstallation(const InstallationPlan& plan) {
    // Exactly three ASCII letters or digits: A01 passes, while AB and A-1 fail.
    static const QRegularExpression companyCode("^[A-Za-z0-9]{3}$");
    ensure(companyCode.match(plan.company).hasMatch(),
           QString("El código de compañía '%1' no es válido: debe tener tres letras o dígitos.")
               .arg(plan.company));
    ensure(!plan.directory.isEmpty(), "Falta el directorio de la aplicación.");
    // One to ten characters, starting with a letter: ADMIN and AUXILIAR pass, 1ADMIN fails. This
    // also keeps quotes out of the codes later placed in SQL identifiers.
    static const QRegularExpression userCode("^[A-Za-z][A-Za-z0-9_]{0,9}$");
    for (const UserSpec* u : {&plan.administrator, &plan.clerk})
        ensure(userCode.match(u->code).hasMatch(),
               QString("El código de usuario '%1' no es válido: hasta diez letras, dígitos o _, "
                       "comenzando por una letra.")
                   .arg(u->code));
    const QDir dir(plan.directory);
    // Either conexion.cfg or datos/general.fdb marks an earlier installation. A relative directory
    // is resolved against the current working directory.
    ensure(!dir.exists("conexion.cfg") && !dir.exists("datos/general.fdb"),
           QString("Ya existe una instalación en %1; no se sobrescribe.").arg(plan.directory));
    // Only the company and general folders are required; grants.sql and the demo folders are not
    // checked here.
    ensure(QDir(plan.sqlRoot).exists("company") && QDir(plan.sqlRoot).exists("general"),
           QString("No se encontraron los guiones SQL en %1.").arg(plan.sqlRoot));
}

namespace {

// Builds general first and then company. Each gets its schema scripts, grants.sql, the schema
// version mark and the user roles, followed by its seed rows in one transaction. General is
// disconnected before company is created, and forced writes are switched on by path only after
// both are disconnected.
void fillDatabases(const InstallationPlan& plan, const QString& location, fb::Database& general,
                   fb::Database& company) {
    const QString companyPath = companyDatabasePath(location, plan.company);
    const QString generalPath = generalDatabasePath(location);
    // The users are always the plan's administrator and clerk, in that order.
    const QList<UserSpec> users = {plan.administrator, plan.clerk};
    UserRoles roles;
    for (const UserSpec& u : users)
        roles.emplace_back(u.code, u.administrator);

    // Built without forced writes (one commit per statement would otherwise write
    // through every time), switched on once complete.
    general.create({generalPath, plan.dbaUser, plan.dbaPassword}, false);
    runScriptFolder(general, plan.sqlRoot + "/general");
    runScriptFile(general, plan.sqlRoot + "/grants.sql");
    // The version is recorded after the base scripts so that a later upgrade starts from the
    // target and does not rerun upgrade steps.
    markSchemaVersion(general, plan.sqlRoot);
    grantUserRoles(general, roles);
    // Server logins are created only when a DBA password is given; otherwise no user password is
    // set.
    if (!plan.dbaPassword.isEmpty())
        for (const UserSpec& u : users) createUserOnServer(general, u);
    {
        fb::Transaction tra(general);
        tra.execute("insert into compania (comp_cod, com_nombre) values (?, ?)",
                    {plan.company, plan.companyName});
        for (const UserSpec& u : users)
            tra.execute("insert into usuario (usua_cod, usua_nombre, usua_admin) values (?, ?, ?)",
                        {u.code, u.name, u.administrator ? "S" : "N"});
        tra.commit();
    }
    // The demo general scripts are skipped when their folder is missing. The company demo scripts
    // below run whenever demo is set.
    if (plan.demo && QDir(plan.sqlRoot).exists("demo/general"))
        runScriptFolder(general, plan.sqlRoot + "/demo/general");
    general.disconnect();

    company.create({companyPath, plan.dbaUser, plan.dbaPassword}, false);
    runScriptFolder(company, plan.sqlRoot + "/company");
    runScriptFile(company, plan.sqlRoot + "/grants.sql");
    markSchemaVersion(company, plan.sqlRoot);
    grantUserRoles(company, roles);
    if (plan.demo) runScriptFolder(company, plan.sqlRoot + "/demo/company");
    // Sample documents need demo as well; demoDocuments alone does nothing.
    if (plan.demo && plan.demoDocuments) runScriptFolder(company, plan.sqlRoot + "/demo/documents");
    {
        fb::Transaction tra(company);
        const QList<int> clerk = clerkAccessOptions();
        for (const UserSpec& u : users) {
            // Each user gets a row with the current year as text and the current month as a
            // number, for example 3 in March.
            tra.execute("insert into usuario (user_cod, user_anocnt, user_percnt) values (?, ?, ?)",
                        {u.code, QString::number(QDate::currentDate().year()),
                         QDate::currentDate().month()});
            // Administrators get no acceso_usuario rows at all.
            if (u.administrator) continue;
            // One row per bank option: 'S' when clerkAccessOptions lists it, 'N' otherwise. For
            // example, 0 and 2 get N while 1 gets S.
            for (int option : kBankOptions)
                tra.execute("insert into acceso_usuario (user_cod, acus_modulo, acus_opcion, "
                            "acus_si) values (?, 'BANCOS', ?, ?)",
                            {u.code, option, clerk.contains(option) ? "S" : "N"});
            // Open (31), change and print (30) the voucher of a document.
            for (int option : {30, 31})
                tra.execute("insert into acceso_usuario (user_cod, acus_modulo, acus_opcion, "
                            "acus_si) values (?, 'CONTABILIDAD', ?, 'S')",
                            {u.code, option});
        }
        // If no configuration row matches, the update changes nothing and raises no error.
        tra.execute("update configuracion set conf_valor = ? where conf_modulo = 'GENERAL' and "
                    "conf_categoria = 'GENERAL' and conf_propiedad = 'NOMBRE COMPAÑIA'",
                    {plan.companyName});
        tra.commit();
    }
    company.disconnect();
    // setForcedWrites is static and takes connection parameters, which is why it runs after both
    // handles are disconnected.
    if (plan.forcedWrites) {
        fb::Database::setForcedWrites({generalPath, plan.dbaUser, plan.dbaPassword}, true);
        fb::Database::setForcedWrites({companyPath, plan.dbaUser, plan.dbaPassword}, true);
    }
}

} // namespace

void createInstallation(const InstallationPlan& plan) {
    // Validation runs before any mkpath, so a refused plan leaves nothing behind.
    validateInstallation(plan);
    const QString directory = QDir(plan.directory).absolutePath();
    // This is sampled before mkpath so that the rollback knows whether the directory belongs to
    // this call and can be removed whole.
    const bool existed = QDir(directory).exists();
    // An empty location means the embedded engine inside the directory itself, and mkpath then
    // creates datos/<company> there. For a server location only the directory is created here, and
    // prepareServerFolders handles the server's folders.
    const QString location = plan.location.isEmpty() ? directory : plan.location;
    ensure(QDir().mkpath(plan.location.isEmpty() ? directory + "/datos/" + plan.company : directory),
           QString("No se pudo crear el directorio %1.").arg(directory));
    fb::Database general;
    fb::Database company;
    try {
        prepareServerFolders(location, plan.company);
        QFile cfg(directory + "/conexion.cfg");
        ensure(cfg.open(QIODevice::WriteOnly), "No se pudo escribir conexion.cfg.");
        // conexion.cfg holds the location on a single line ending in CRLF.
        cfg.write((location + "\r\n").toUtf8());
        cfg.close();
        writeAnnulledMark(directory + "/anulado.bmp");
        fillDatabases(plan, location, general, company);
        // Sample files of the import, with a few lines it refuses.
        const QDir samples(plan.sqlRoot + "/demo/import");
        // QFile::copy does not overwrite, so a sample already present in ejemplos aborts the
        // installation.
        if (plan.demo && samples.exists()) {
            ensure(QDir().mkpath(directory + "/ejemplos"), "No se pudo crear la carpeta ejemplos.");
            for (const QString& name : samples.entryList(QDir::Files))
                ensure(QFile::copy(samples.filePath(name), directory + "/ejemplos/" + name),
                       QString("No se pudo copiar el ejemplo %1.").arg(name));
        }
        if (!plan.reportsRoot.isEmpty()) copyMissingFiles(plan.reportsRoot, directory);
    } catch (...) {
        // Nothing half made stays behind: drop what was created.
        for (fb::Database* db : {&general, &company}) {
            try {
                // Reconnects with the handle's own parameters when fillDatabases has already
                // disconnected it, so that it can be dropped.
                if (!db->isConnected()) db->connect(db->params());
                db->drop();
            } catch (const fb::Error&) {
                // not created
            }
        }
        // For a directory that already existed, only the files and folders named here are removed.
        // A directory created by this call is removed entirely.
        if (existed) {
            QFile::remove(directory + "/conexion.cfg");
            QFile::remove(directory + "/anulado.bmp");
            QDir(directory + "/datos").removeRecursively();
            QDir(directory + "/ejemplos").removeRecursively();
        } else {
            QDir(directory).removeRecursively();
        }
        throw;
    }
}

} // namespace qv
