/*
 * Builds a throwaway installation on the Firebird server for the server tests. The constructor
 * reads the SYSDBA password and the server's data folder from the environment and, only when both
 * are set, creates company 001 under a new location in that folder, with the application directory
 * in a temporary folder. dir_ is set last, so available() answers true, and the destructor drops
 * the company and general databases, only after createInstallation has returned.
 */
#include "server/ServerInstallation.h"

#include "admin/Installer.h"
#include "shell/LaunchArgs.h"

#include <QDir>
#include <QFile>
#include <QUuid>

namespace qv::test {

ServerInstallation::ServerInstallation(bool demo) {
    dbaPassword_ = qEnvironmentVariable("QUORVAN_SYSDBA_PASSWORD");
    const QString data = qEnvironmentVariable("QUORVAN_SERVER_DATA");
    // Leaving dir_ empty makes available() false, so ServerTest skips every test of the suite.
    if (dbaPassword_.isEmpty() || data.isEmpty()) return;
    auto dir = std::make_unique<QTemporaryDir>();
    // The UUID gives each installation its own database folder on the shared server.
    location_ = "localhost:" + data + "/" + QUuid::createUuid().toString(QUuid::WithoutBraces);
    InstallationPlan plan;
    plan.directory = dir->path() + "/app";
    plan.location = location_;
    plan.company = "001";
    plan.companyName = "Compañía del servidor";
    plan.sqlRoot = defaultSqlRoot();
    plan.demo = demo;
    plan.demoDocuments = false; // the tests store the documents they count
    plan.forcedWrites = false;
    plan.dbaPassword = dbaPassword_;
    plan.administrator.password = kAdminPassword;
    plan.clerk.password = kClerkPassword;
    createInstallation(plan);
    // If createInstallation throws, the local temporary folder is removed with it and no object
    // exists whose destructor could drop anything.
    dir_ = std::move(dir);
}

ServerInstallation::~ServerInstallation() {
    if (!dir_) return;
    for (const QString& path :
         {companyDatabasePath(location_, "001"), generalDatabasePath(location_)}) {
        fb::Database db;
        db.connect({path, "SYSDBA", dbaPassword_});
        db.drop();
    }
}

// Answers an empty string when the installation was not made.
QString ServerInstallation::directory() const { return dir_ ? dir_->path() + "/app" : QString(); }

fb::ConnectionParams ServerInstallation::company() const {
    return {companyDatabasePath(location_, "001"), "SYSDBA", dbaPassword_};
}

void ServerInstallation::registerIn(const QString& configHome) const {
    QDir().mkpath(configHome + "/KVT");
    QFile reg(configHome + "/KVT/Quorvan.ini");
    reg.open(QIODevice::WriteOnly | QIODevice::Truncate);
    reg.write(("[General]\nDirectorio=" + directory() + "\n").toUtf8());
}

} // namespace qv::test
