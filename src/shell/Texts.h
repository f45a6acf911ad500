/*
 * Holds the shell's user-facing texts as inline QString constants, so every file that includes
 * this header shares one instance of each. Some are pieces that callers complete: a prefix ending
 * in a blank takes a name appended after it, prefix and suffix pairs enclose a table name or a
 * field list, and the schema messages carry %1 to %4 markers that QString::arg fills from the
 * lowest number up.
 */
#pragma once

#include <QString>

// The shell's messages, exactly as the person reads them.
namespace qv::texts {

inline const QString kTitle = QStringLiteral("Bancos Quorvan");
// Module name: it is the splash window's title, and the main window stores it in the data module's
// modulo.
inline const QString kModule = QStringLiteral("BANCOS");
inline const QString kRegistryMissing =
    QStringLiteral("No se encontró la Clave HKEY_LOCAL_MACHINE\\Software\\KVT\\Quorvan\\Directorio");
inline const QString kConnectionFileMissing =
    QStringLiteral("No se encontró el archivo de conexión con la base de datos.");
// Ends in a blank because the data module appends the missing setting's key, so the box reads as
// this text followed by the key.
inline const QString kSettingMissing = QStringLiteral("No se encontró la configuración ");
inline const QString kWrongUserName = QStringLiteral("Nombre de usuario incorrecto");
inline const QString kAccessRefused =
    QStringLiteral("Acceso no permitido. comuníquese con el administrador del sistema.");
inline const QString kLaunchRefused = QStringLiteral(
    "Acceso no permitido. Ingrese al módulo principal o especifique un nombre de usuario válido.");

// Schema version refused at start-up.
inline const QString kOldSchema = QStringLiteral(
    "La base de datos %1 está en la versión %2 y este programa necesita la versión %3. "
    "Actualícela con la orden: quorvan-admin actualizar --directorio %4");
inline const QString kApplicationDirectory = QStringLiteral("DIRECTORIO_DE_LA_APLICACION");
// Only %1 to %3 are filled here; unlike the older-schema message there is no fourth marker.
inline const QString kNewerSchema = QStringLiteral(
    "La base de datos %1 está en la versión %2, más nueva que la de este programa (%3). "
    "Instale la versión actual del módulo.");

// Error service.
inline const QString kUnhandledPrefix = QStringLiteral("Se presento el siguiente error: ");
inline const QString kWrongPassword =
    QStringLiteral("El nombre de Usuario o la clave son incorrectas.");
inline const QString kFileNotFound = QStringLiteral("No se encontró el archivo o la ruta ");
inline const QString kHostNotFound =
    QStringLiteral("No se encontró el equipo servidor con nombre ");
inline const QString kServerNotFound = QStringLiteral(
    "No se encontró el servidor Interbase/Firebird. Verifique Servidor en panel de control y puerto TCP 3050.");

inline const QString kDuplicateRecord = QStringLiteral("Ya existe el registro en la tabla ");
// The prefix ends with a blank and the suffix starts with one, so a table name placed between them
// reads as one sentence.
inline const QString kForeignKeyPrefix =
    QStringLiteral("Está borrando o insertando un registro en la tabla ");
inline const QString kForeignKeySuffix = QStringLiteral(" que tiene una relación con otra tabla.");
// Another clerk's transaction changed or locked the same rows first: nothing was written.
inline const QString kConcurrentChange = QStringLiteral(
    "Otro usuario estaba grabando los mismos datos al mismo tiempo; no se grabó nada. Intente de nuevo.");
inline const QString kRecordChanged = QStringLiteral(
    "Otro usuario modificó o eliminó este registro mientras usted lo editaba; se volvió a leer.");
inline const QString kDeleteDetailsFirst =
    QStringLiteral("Error. Borre antes los detalles dependientes del registro.");
// Same pattern for required fields: the list of field names goes between this prefix and the
// suffix.
inline const QString kRequiredPrefix = QStringLiteral("Los campos ");
inline const QString kRequiredSuffix = QStringLiteral(" son obligatorios.");
inline const QString kSameKeyPrefix = QStringLiteral("Ya existe un registro con el mismo ");

// Status bar.
inline const QString kStatusPanel0 = QStringLiteral("Mensaje:");
inline const QString kStatusPanel1 = QStringLiteral("Fecha y hora:");
inline const QString kWaitMessage = QStringLiteral("Solicitando información. Espere un momento...");
inline const QString kWarningPrefix = QStringLiteral("Advertencia: ");
// Setting key read under module and category GENERAL; its integer value is the warning duration in
// tenths of a second.
inline const QString kWarningDurationKey = QStringLiteral("DURACION DE LAS ADVERTENCIAS");

} // namespace qv::texts
