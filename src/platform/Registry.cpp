/*
 * Reads and writes the installation directory in the application's INI settings, where reading
 * takes the per-user value and falls back to the machine-wide one, and writing targets the scope
 * the caller names and reports whether the file was written.
 */
#include "platform/Registry.h"

#include <QSettings>

namespace qv {

namespace {
const char* kKey = "Directorio";
}

QString registryDirectorio() {
    const QSettings user(QSettings::IniFormat, QSettings::UserScope, "KVT", "Quorvan");
    const QString own = user.value(kKey).toString();
    // An empty per-user value counts as absent, so it cannot hide the machine-wide setting.
    if (!own.isEmpty()) return own;
    const QSettings machine(QSettings::IniFormat, QSettings::SystemScope, "KVT", "Quorvan");
    return machine.value(kKey).toString();
}

bool writeRegistryDirectorio(const QString& directory, RegistryScope scope) {
    QSettings settings(QSettings::IniFormat,
                       scope == RegistryScope::User ? QSettings::UserScope : QSettings::SystemScope,
                       "KVT", "Quorvan");
    settings.setValue(kKey, directory);
    // Flushes to disk now so that status() reflects any write error before returning.
    settings.sync();
    return settings.status() == QSettings::NoError;
}

} // namespace qv
