#pragma once

#include "platform/Firebird.h"

#include <QString>
#include <QStringList>

#include <functional>
#include <map>
#include <utility>
#include <vector>

namespace qv {

// What the maintenance commands need to reach an installation's databases.
struct InstallationAccess {
    QString directory;          // application directory, holding conexion.cfg
    QString dbaUser = "SYSDBA"; // owner of the databases
    QString dbaPassword;        // needed against a server
    QString sqlRoot;            // folder holding general/, company/ and upgrade/
    QString reportsRoot;        // report projects to install where they are missing
};

// The general database and every company database the general database lists, as their
// owner, named "general" and by company code.
std::map<QString, fb::ConnectionParams> installationDatabases(const InstallationAccess& access);

// The version an upgrade brings a database to: the highest step number in the upgrade
// folders of `sqlRoot`, at least 1.
int targetSchemaVersion(const QString& sqlRoot);

// Brings one database ("company" or "general" part) to `targetSchemaVersion`: each step
// file sql/upgrade/<part>/NNN_*.sql above the database's version in ascending order, each
// in one transaction that also moves the version mark; then every procedure, trigger,
// view and function of the current schema files again, and the privileges. A database
// newer than the target is refused untouched. Answers the version it was found at.
int upgradeDatabase(fb::Database& db, const QString& sqlRoot, const QString& part);

// Upgrades the general database and then every company of the installation, and installs
// the report projects the directory lacks (a site's own projects stay). `report` receives one
// line per database.
void upgradeInstallation(const InstallationAccess& access,
                         const std::function<void(const QString&)>& report);

// Users and whether each is an administrator.
using UserRoles = std::vector<std::pair<QString, bool>>;
// The users of the general database.
UserRoles usersOf(fb::Database& general);
// Gives every user its roles in `db`: the clerk role, and the administrator role to
// administrators.
void grantUserRoles(fb::Database& db, const UserRoles& users);
// Marks a new database, built from the schema files of `sqlRoot`, with their version
// (nothing for a schema without the version table).
void markSchemaVersion(fb::Database& db, const QString& sqlRoot);

// Row count of every user table.
std::map<QString, qint64> tableRowCounts(const fb::ConnectionParams& params);

// Backs up every database of the installation with gbak into `folder` (general.fbk,
// <company>.fbk) and proves each backup by restoring it into a scratch database and
// comparing the row counts of every table; the counts are kept in folder/conteos.txt.
void backupInstallation(const InstallationAccess& access, const QString& folder,
                        const std::function<void(const QString&)>& report);
// Restores the backups of `folder` over the installation's databases: each is restored
// first into a scratch database and its row counts checked against conteos.txt; only
// when every one agrees are the databases replaced. Nobody may be working meanwhile.
void restoreInstallation(const InstallationAccess& access, const QString& folder,
                         const std::function<void(const QString&)>& report);

// Compares every company's stored bank balances with its documents: `report` receives
// one line per company and one per account and month that differs (stored, computed and
// difference of debits and credits). Unless `reviewOnly`, each company's differing months
// are then mended in the same transaction, which reserves the stored balances for
// protected writing. Answers how many months differed (and were mended) in all.
int recalculateBalances(const InstallationAccess& access, bool reviewOnly,
                        const std::function<void(const QString&)>& report);

} // namespace qv
