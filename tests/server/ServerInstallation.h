#pragma once

#include "platform/Firebird.h"

#include <QString>
#include <QTemporaryDir>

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

} // namespace qv::test
