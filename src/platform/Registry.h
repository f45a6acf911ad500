#pragma once

#include <QString>

namespace qv {

// The installation's application directory, the value "Directorio" of organisation "KVT",
// application "Quorvan". It is read machine-wide (/etc/xdg/KVT/Quorvan.ini, or the folders
// of XDG_CONFIG_DIRS) with a per-user override (~/.config/KVT/Quorvan.ini, or
// XDG_CONFIG_HOME). Empty when neither holds it.
QString registryDirectorio();

enum class RegistryScope { User, Machine };
// Writes the value; returns false when the settings file cannot be written.
bool writeRegistryDirectorio(const QString& directory, RegistryScope scope);

} // namespace qv
