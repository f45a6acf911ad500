#pragma once

#include <QString>
#include <QStringList>

#include <stdexcept>

namespace qv {

struct UserSpec {
    QString code;
    QString name;
    QString password; // used only against a server
    bool administrator = false;
};

struct InstallationPlan {
    QString directory;   // application directory
    QString location;    // database location; empty: the directory itself (embedded engine)
    QString company;     // three-character company code
    QString companyName;
    QString sqlRoot;     // folder holding general/, company/ and demo/ (general/, company/,
                         // documents/ and import/)
    QString reportsRoot; // folder of the report projects, laid out as under the directory
    UserSpec administrator{"ADMIN", "Administrador del sistema", "", true};
    UserSpec clerk{"AUXILIAR", "Auxiliar de tesorería", "", false};
    bool demo = false;
    bool demoDocuments = true;         // with `demo`: the sample documents of every kind
    bool forcedWrites = true;          // off only for scratch and test installations
    QString dbaUser = "SYSDBA";        // owner of the databases
    QString dbaPassword;               // needed against a server
};

class InstallationError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// Refuses what would make a broken installation: a company code that is not three letters
// or digits, an application directory that already holds an installation.
void validateInstallation(const InstallationPlan& plan);

// Creates the application directory with conexion.cfg, datos/general.fdb and
// datos/<company>/quorvan.fdb, the company row, the administrator and the clerk with their
// access options, the demo company's rows when asked, and the report projects.
void createInstallation(const InstallationPlan& plan);

// The access options a treasury clerk holds in a new installation.
QList<int> clerkAccessOptions();

// The folder of SQL scripts: $QUORVAN_SQL, else the sources' sql folder.
QString defaultSqlRoot();
// The folder of report projects: $QUORVAN_REPORTS, else the sources' reports folder.
QString defaultReportsRoot();

// Copies the files of the folder `from` and its subfolders to the same places under `to`,
// leaving the files already there as they are. Throws InstallationError, taking back what it
// copied, when a file cannot be copied.
void copyMissingFiles(const QString& from, const QString& to);

} // namespace qv
