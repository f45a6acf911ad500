#pragma once

#include <QByteArray>
#include <QString>
#include <QStringList>

namespace qv {

// The launch arguments: "ENTRADA", user code, company code, scrambled password and an
// optional database location. Argument 4 is kept as raw bytes: a scrambled password is
// not text.
struct LaunchArgs {
    QString entrada;
    QString user;
    QString company;
    QByteArray scrambledPassword;
    QString location;

    static LaunchArgs fromArgv(int argc, char** argv);
    // Accepted only with argument 1 exactly "ENTRADA" and a non-empty argument 4.
    bool acceptable() const;
};

QByteArray scramblePassword(const QByteArray& password);
QByteArray unscramblePassword(const QByteArray& scrambled);

// Database paths under a location, joined with "/".
QString companyDatabasePath(const QString& location, const QString& company);
QString generalDatabasePath(const QString& location);

// The location held by conexion.cfg: the text without its final line end (CR LF or LF).
QString locationFromConnectionFile(const QByteArray& content);

} // namespace qv
