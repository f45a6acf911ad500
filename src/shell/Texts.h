#pragma once

#include <QString>

// The shell's messages, exactly as the person reads them.
namespace qv::texts {

inline const QString kTitle = QStringLiteral("Bancos Quorvan");
inline const QString kModule = QStringLiteral("BANCOS");
inline const QString kRegistryMissing =
    QStringLiteral("No se encontró la Clave HKEY_LOCAL_MACHINE\\Software\\KVT\\Quorvan\\Directorio");
inline const QString kConnectionFileMissing =
    QStringLiteral("No se encontró el archivo de conexión con la base de datos.");
inline const QString kSettingMissing = QStringLiteral("No se encontró la configuración ");
inline const QString kWrongUserName = QStringLiteral("Nombre de usuario incorrecto");
inline const QString kAccessRefused =
    QStringLiteral("Acceso no permitido. comuníquese con el administrador del sistema.");
inline const QString kLaunchRefused = QStringLiteral(
    "Acceso no permitido. Ingrese al módulo principal o especifique un nombre de usuario válido.");

// Error service.
inline const QString kUnhandledPrefix = QStringLiteral("Se presento el siguiente error: ");
inline const QString kWrongPassword =
    QStringLiteral("El nombre de Usuario o la clave son incorrectas.");
inline const QString kFileNotFound = QStringLiteral("No se encontró el archivo o la ruta ");
inline const QString kHostNotFound =
    QStringLiteral("No se encontró el equipo servidor con nombre ");
inline const QString kServerNotFound = QStringLiteral(
    "No se encontró el servidor Interbase/Firebird. Verifique Servidor en panel de control y "
    "puerto TCP 3050.");

} // namespace qv::texts
