#pragma once

#include "platform/Firebird.h"

#include <QSettings>
#include <QString>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <memory>

namespace qv::test {

// An installation whose databases live on the Firebird server that the test command
// starts, with real SRP users and passwords; the command exports the SYSDBA password and
// the server's data folder. The databases are dropped with the object. Without a server
// the installation is not made and available() answers false.
class ServerInstallation {
public:
    static inline const QString kAdminPassword = QStringLiteral("clave-admin");
    static inline const QString kClerkPassword = QStringLiteral("clave-auxiliar");

    explicit ServerInstallation(bool demo);
    ~ServerInstallation();
    ServerInstallation(const ServerInstallation&) = delete;
    ServerInstallation& operator=(const ServerInstallation&) = delete;

    bool available() const { return bool(dir_); }
    // The application directory, with its conexion.cfg naming the server location.
    QString directory() const;
    // The company database, as its owner.
    fb::ConnectionParams company() const;
    // Registers the application directory in the user settings kept under `configHome`
    // (what XDG_CONFIG_HOME names for a process).
    void registerIn(const QString& configHome) const;

private:
    std::unique_ptr<QTemporaryDir> dir_;
    QString location_;
    QString dbaPassword_;
};

// The tests of a suite share one server installation, demo rows or not; they are skipped
// without a server. The user settings of this process, and of the processes it starts
// with XDG_CONFIG_HOME set to config.path(), name the installation.
template <bool Demo> class ServerTest : public ::testing::Test {
protected:
    static void SetUpTestSuite() { server = new ServerInstallation(Demo); }
    static void TearDownTestSuite() {
        delete server;
        server = nullptr;
    }
    void SetUp() override {
        if (!server->available()) GTEST_SKIP() << "no Firebird server: run through tools/test.sh";
        QSettings::setPath(QSettings::IniFormat, QSettings::UserScope, config.path());
        server->registerIn(config.path());
    }

    // One value read from a database in a transaction of its own.
    static Value value(fb::Database& db, const QString& sql,
                       const std::vector<Value>& params = {}) {
        fb::Transaction tra(db);
        return fb::selectValue(tra, sql, params);
    }

    static inline ServerInstallation* server = nullptr;
    QTemporaryDir config;
};

} // namespace qv::test
