/*
 * Maintains an existing installation found through its conexion.cfg. installationDatabases reads
 * the location and lists the general database plus one database per company row, each opened as
 * the DBA. Upgrades walk the numbered scripts under upgrade/, recording each step in
 * version_esquema, then rerun the part's scripts and grants. Backups check each database's
 * per-table row counts against a scratch restore of its gbak file and record them in conteos.txt.
 * Restores check the backups against conteos.txt before replacing anything. Balance recalculation
 * reports each company's differing months and, unless only reviewing, runs a procedure to
 * recalculate them.
 */
#include "admin/Maintenance.h"

#include "admin/Installer.h"
#include "platform/ScriptRunner.h"
#include "shell/LaunchArgs.h"
#include "shell/Startup.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QRegularExpression>

#include <vector>

namespace qv {

namespace {

void ensure(bool condition, const QString& message) {
    if (!condition) throw InstallationError(message.toStdString());
}

// Every database here is opened as the access's DBA user.
fb::ConnectionParams owner(const InstallationAccess& access, const QString& database) {
    return {database, access.dbaUser, access.dbaPassword, {}};
}

struct Step {
    int number;
    QString path;
};

// The numbered step files of a folder, in ascending order of their numbers.
std::vector<Step> steps(const QString& folder) {
    // Only names such as 012_add.sql count, and the number is the leading digits, so 012 and 12
    // both give 12. The numeric sort puts 9_ before 10_, which name order would reverse.
    static const QRegularExpression numbered("^(\\d+)_.*\\.sql$");
    std::vector<Step> found;
    const QDir dir(folder);
    for (const QString& name : dir.entryList({"*.sql"}, QDir::Files, QDir::Name))
        if (const auto m = numbered.match(name); m.hasMatch())
            found.push_back({m.captured(1).toInt(), dir.filePath(name)});
    std::sort(found.begin(), found.end(),
              [](const Step& a, const Step& b) { return a.number < b.number; });
    return found;
}

// True when the version_esquema table exists, whether or not it holds a row.
bool marked(fb::Database& db) {
    fb::Transaction tra(db, fb::TransactionOptions::lookup());
    return !fb::selectValue(tra, "select 1 from rdb$relations where rdb$relation_name = "
                                 "'VERSION_ESQUEMA'")
                .isNull();
}

QString readFile(const QString& path) {
    QFile file(path);
    ensure(file.open(QIODevice::ReadOnly), QString("No se pudo leer el archivo %1.").arg(path));
    return QString::fromUtf8(file.readAll());
}

} // namespace

// Companies are keyed by trimmed comp_cod. std::map keeps the keys sorted, so iteration puts
// general wherever it falls alphabetically; upgradeInstallation reorders it to come first.
std::map<QString, fb::ConnectionParams> installationDatabases(const InstallationAccess& access) {
    QFile cfg(QDir(access.directory).filePath("conexion.cfg"));
    ensure(cfg.open(QIODevice::ReadOnly),
           QString("No hay una instalación en %1: falta conexion.cfg.").arg(access.directory));
    const QString location = locationFromConnectionFile(cfg.readAll());
    std::map<QString, fb::ConnectionParams> databases;
    databases["general"] = owner(access, generalDatabasePath(location));
    fb::Database general;
    general.connect(databases["general"]);
    fb::Transaction tra(general, fb::TransactionOptions::lookup());
    for (const auto& row : fb::selectAll(tra, "select trim(comp_cod) from compania"))
        databases[row[0].toString()] =
            owner(access, companyDatabasePath(location, row[0].toString()));
    return databases;
}

// The highest step number across both upgrade folders, never below 1. For example, company steps 3
// and 7 with general step 5 give 7, and no steps at all give 1.
int targetSchemaVersion(const QString& sqlRoot) {
    int version = 1;
    for (const QString part : {"company", "general"})
        for (const Step& s : steps(sqlRoot + "/upgrade/" + part))
            version = std::max(version, s.number);
    return version;
}

int upgradeDatabase(fb::Database& db, const QString& sqlRoot, const QString& part) {
    const int target = targetSchemaVersion(sqlRoot);
    const int found = schemaVersion(db);
    // A database newer than the scripts is refused before any write.
    ensure(found <= target,
           QString("La base de datos %1 está en la versión %2 del esquema, más nueva que la de "
                   "este programa (%3); no se modificó.")
               .arg(db.params().database)
               .arg(found)
               .arg(target));
    // Without the table, the part's 000_version.sql creates it and version 1 is inserted.
    if (!marked(db)) {
        runScriptFile(db, sqlRoot + "/" + part + "/000_version.sql");
        fb::Transaction tra(db);
        tra.execute("insert into version_esquema (vees_version) values (1)");
        tra.commit();
    }
    int version = found;
    // Each step runs in its own transaction together with its version update. A failing step
    // therefore leaves the last completed version recorded, and a rerun resumes there. For
    // example, found 3 with steps 2, 4 and 5 runs 4 and then 5.
    for (const Step& step : steps(sqlRoot + "/upgrade/" + part)) {
        if (step.number <= version) continue;
        fb::Transaction tra(db);
        runScriptIn(tra, readFile(step.path), QFileInfo(step.path).fileName());
        tra.execute("update version_esquema set vees_version = ?", {step.number});
        tra.commit();
        version = step.number;
    }
    // When this part's last step is below the overall target, the version is raised to the target
    // so that both parts record the same number. For example, general steps up to 5 with a target
    // of 7 store 7.
    if (version < target) {
        fb::Transaction tra(db);
        tra.execute("update version_esquema set vees_version = ?", {target});
        tra.commit();
    }
    const QDir schema(sqlRoot + "/" + part);
    // Once the version is final, every .sql of the part folder is passed through codeStatements
    // and run in name order, followed by grants.sql.
    for (const QString& name : schema.entryList({"*.sql"}, QDir::Files, QDir::Name))
        runStatements(db, codeStatements(readFile(schema.filePath(name))), name);
    runScriptFile(db, sqlRoot + "/grants.sql");
    return found;
}

// A usua_admin value of S marks an administrator; any other value counts as a clerk.
UserRoles usersOf(fb::Database& general) {
    fb::Transaction tra(general, fb::TransactionOptions::lookup());
    UserRoles users;
    for (const auto& row : fb::selectAll(tra, "select trim(usua_cod), usua_admin from usuario"))
        users.emplace_back(row[0].toString(), row[1].toString() == "S");
    return users;
}

void grantUserRoles(fb::Database& db, const UserRoles& users) {
    fb::Transaction tra(db);
    // A schema older than the roles has none to give.
    if (fb::selectValue(tra, "select 1 from rdb$roles where rdb$role_name = ?", {kClerkRole})
            .isNull())
        return;
    // Every user gets the clerk role, and administrators also get the administrator role.
    for (const auto& [code, administrator] : users) {
        QString name = code;
        // Doubling double quotes keeps a code inside its quoted identifier.
        name.replace('"', "\"\"");
        tra.execute(QString("grant %1 to user \"%2\"").arg(kClerkRole, name));
        if (administrator)
            tra.execute(QString("grant %1 to user \"%2\"").arg(kAdministratorRole, name));
    }
    tra.commit();
}

// Meant for freshly built databases: when the scripts created version_esquema, it inserts the
// target version so upgrades start from there. Without the table it does nothing.
void markSchemaVersion(fb::Database& db, const QString& sqlRoot) {
    if (!marked(db)) return;
    fb::Transaction tra(db);
    tra.execute("insert into version_esquema (vees_version) values (?)",
                {targetSchemaVersion(sqlRoot)});
    tra.commit();
}

void upgradeInstallation(const InstallationAccess& access,
                         const std::function<void(const QString&)>& report) {
    const auto databases = installationDatabases(access);
    const int target = targetSchemaVersion(access.sqlRoot);
    UserRoles users;
    // The general database first: it lists the companies and their users.
    std::vector<QString> order{"general"};
    for (const auto& [name, params] : databases)
        if (name != "general") order.push_back(name);
    for (const QString& name : order) {
        fb::Database db;
        db.connect(databases.at(name));
        const int found =
            upgradeDatabase(db, access.sqlRoot, name == "general" ? "general" : "company");
        // users is filled from general before any company is visited, so every company receives
        // the same role grants as general.
        if (name == "general") users = usersOf(db);
        grantUserRoles(db, users);
        report(QString("%1: versión %2 → %3").arg(name).arg(found).arg(target));
    }
    if (!access.reportsRoot.isEmpty()) copyMissingFiles(access.reportsRoot, access.directory);
}

// Counts the rows of every user table, excluding system tables and views, within one snapshot
// transaction so the counts agree with each other. Keys are the trimmed relation names.
std::map<QString, qint64> tableRowCounts(const fb::ConnectionParams& params) {
    fb::Database db;
    db.connect(params);
    fb::Transaction tra(db, fb::TransactionOptions::reportSnapshot());
    std::map<QString, qint64> counts;
    for (const auto& row :
         fb::selectAll(tra, "select trim(rdb$relation_name) from rdb$relations where "
                            "coalesce(rdb$system_flag, 0) = 0 and rdb$view_blr is null"))
        counts[row[0].toString()] =
            fb::selectValue(tra, "select count(*) from \"" + row[0].toString() + "\"").toInt();
    return counts;
}

namespace {

// Credentials are appended after the caller's arguments, and the first argument, the mode switch,
// labels any error. The call waits without a time limit, and merged output puts gbak's own
// messages into the error.
void gbak(const InstallationAccess& access, QStringList args) {
    args << "-user" << access.dbaUser;
    if (!access.dbaPassword.isEmpty()) args << "-password" << access.dbaPassword;
    QProcess p;
    p.setProcessChannelMode(QProcess::MergedChannels);
    p.start("gbak", args);
    ensure(p.waitForStarted(), "No se pudo ejecutar gbak.");
    p.waitForFinished(-1);
    ensure(p.exitStatus() == QProcess::NormalExit && p.exitCode() == 0,
           "gbak " + args.first() + ": " + QString::fromLocal8Bit(p.readAll()).trimmed());
}

// A scratch database beside `database` (on the same server, for a server location).
QString scratchBeside(const QString& database, const QString& name) {
    // Keeps everything up to the last slash, so the scratch file sits in the same folder or server
    // path. For example, localhost:/srv/datos/general.fdb with name general gives
    // localhost:/srv/datos/prueba-respaldo-general.fdb. With no slash, slash is -1 and only the
    // new file name remains.
    const qsizetype slash = database.lastIndexOf('/');
    return database.left(slash + 1) + "prueba-respaldo-" + name + ".fdb";
}

// Restores `backup` into a scratch database, answers its row counts and drops it.
std::map<QString, qint64> countsOfBackup(const InstallationAccess& access,
                                         const fb::ConnectionParams& database, const QString& name,
                                         const QString& backup) {
    // The scratch database is dropped whether counting succeeds or throws.
    const fb::ConnectionParams scratch = owner(access, scratchBeside(database.database, name));
    gbak(access, {"-c", backup, scratch.database});
    std::map<QString, qint64> counts;
    try {
        counts = tableRowCounts(scratch);
    } catch (...) {
        fb::Database db;
        db.connect(scratch);
        db.drop();
        throw;
    }
    fb::Database db;
    db.connect(scratch);
    db.drop();
    return counts;
}

// Line format of conteos.txt: database name, table and count separated by single spaces.
QString countsLine(const QString& name, const QString& table, qint64 count) {
    return name + " " + table + " " + QString::number(count);
}

} // namespace

// For each database it counts the rows, backs up, restores into a scratch database and compares. A
// missing table or a different count aborts, and conteos.txt is written only after every database
// has passed.
void backupInstallation(const InstallationAccess& access, const QString& folder,
                        const std::function<void(const QString&)>& report) {
    ensure(QDir().mkpath(folder), QString("No se pudo crear el directorio %1.").arg(folder));
    QStringList lines;
    for (const auto& [name, params] : installationDatabases(access)) {
        const QString backup = QDir(folder).absoluteFilePath(name + ".fbk");
        // Any earlier backup with the same name is removed first.
        QFile::remove(backup);
        const auto before = tableRowCounts(params);
        gbak(access, {"-b", params.database, backup});
        const auto restored = countsOfBackup(access, params, name, backup);
        for (const auto& [table, count] : before) {
            const auto it = restored.find(table);
            ensure(it != restored.end() && it->second == count,
                   QString("El respaldo de %1 no tiene las mismas filas en %2 (%3 en la base, %4 "
                           "en el respaldo).")
                       .arg(name, table)
                       .arg(count)
                       .arg(it == restored.end() ? 0 : it->second));
            lines << countsLine(name, table, count);
        }
        report(QString("%1: respaldada en %2, %3 tablas comprobadas")
                   .arg(name, backup)
                   .arg(before.size()));
    }
    QFile file(QDir(folder).filePath("conteos.txt"));
    ensure(file.open(QIODevice::WriteOnly | QIODevice::Truncate),
           "No se pudo escribir conteos.txt.");
    file.write((lines.join('\n') + '\n').toUtf8());
}

// Every backup is verified against conteos.txt before any -rep, so nothing is replaced unless all
// of them match.
void restoreInstallation(const InstallationAccess& access, const QString& folder,
                         const std::function<void(const QString&)>& report) {
    const QStringList recorded =
        readFile(QDir(folder).filePath("conteos.txt")).split('\n', Qt::SkipEmptyParts);
    const auto databases = installationDatabases(access);
    for (const auto& [name, params] : databases) {
        const QString backup = QDir(folder).absoluteFilePath(name + ".fbk");
        ensure(QFile::exists(backup), QString("Falta el respaldo %1.").arg(backup));
        QStringList expected, found;
        for (const QString& line : recorded)
            if (line.startsWith(name + " ")) expected << line;
        for (const auto& [table, count] : countsOfBackup(access, params, name, backup))
            found << countsLine(name, table, count);
        expected.sort();
        found.sort();
        // A database with no recorded lines fails, as does a backup with extra or missing tables
        // or different counts.
        ensure(!expected.isEmpty() && expected == found,
               QString("El respaldo %1 no coincide con las filas anotadas en conteos.txt; no se "
                       "restauró nada.")
                   .arg(backup));
    }
    for (const auto& [name, params] : databases) {
        // -rep replaces the existing database with the backup.
        gbak(access, {"-rep", QDir(folder).absoluteFilePath(name + ".fbk"), params.database});
        report(QString("%1: restaurada").arg(name));
    }
}

// Skips general. For each company it reserves SALDOS_BANCO and lists the months whose stored and
// computed balances differ. Unless reviewOnly is set, it then runs the procedure and takes its
// returned count. The result is the sum over companies: differing months when reviewing, the
// procedure's counts otherwise.
int recalculateBalances(const InstallationAccess& access, bool reviewOnly,
                        const std::function<void(const QString&)>& report) {
    int total = 0;
    for (const auto& [name, params] : installationDatabases(access)) {
        if (name == "general") continue;
        fb::Database db;
        db.connect(params);
        fb::Transaction tra(db,
                            fb::TransactionOptions::reserving({QStringLiteral("SALDOS_BANCO")}));
        const auto differing = fb::selectAll(
            tra, "select cuba_cod, ano, mes, debitos_guardados, creditos_guardados, "
                 "debitos_calculados, creditos_calculados from diferencias_saldos_banco "
                 "order by cuba_cod, ano, mes");
        report(QStringLiteral("Compañía %1: %2 meses con saldos distintos de los documentos")
                   .arg(name)
                   .arg(differing.size()));
        for (const auto& r : differing) {
            // Each balance is debits minus credits. For example, stored 500-200 = 300 and computed
            // 450-200 = 250 give a difference of 50.
            const Decimal stored = r[3].toDecimal() - r[4].toDecimal();
            const Decimal computed = r[5].toDecimal() - r[6].toDecimal();
            // The month is left-padded to two digits, so 3 prints as 03.
            report(QStringLiteral("  cuenta %1 %2/%3: guardado %4, calculado %5, diferencia %6")
                       .arg(r[0].toString(), r[1].toString(),
                            r[2].toString().rightJustified(2, QChar('0')), stored.formatted(),
                            computed.formatted(), (stored - computed).formatted()));
        }
        int changed = static_cast<int>(differing.size());
        if (!reviewOnly) {
            fb::Statement st(tra, "execute procedure chequeo_saldos_bancos");
            changed = static_cast<int>(st.execute().at(0).toInt());
            report(QStringLiteral("Compañía %1: %2 meses recalculados").arg(name).arg(changed));
        }
        // The commit runs even in review mode, ending the transaction that holds the reservation.
        tra.commit();
        total += changed;
    }
    return total;
}

} // namespace qv
