/*
 * Holds the captions, labels, list entry and messages of the two-step bank-data import wizard and
 * its profile controls, as Spanish string constants that any file including this header can use.
 */
#pragma once

#include <QString>

// The texts of the import wizard, exactly as the clerk reads them.
namespace qv::texts {

inline const QString kImportCaption = QStringLiteral("Importación de datos de bancos");
// The same caption marked as the second of two steps.
inline const QString kImportCaption2 = QStringLiteral("Importación de datos de bancos 2/2");
inline const QString kImportStep1 =
    QStringLiteral("Asistente de Importación de datos de bancos: Paso 1 de 2");
inline const QString kImportStep2 =
    QStringLiteral("Asistente de Importación de datos de bancos: Paso 2 de 2");
inline const QString kImportWhat = QStringLiteral("Importar: ");
inline const QString kImportAccounts = QStringLiteral("Cuentas");
inline const QString kImportMovements = QStringLiteral("Movimientos");
inline const QString kImportLocation = QStringLiteral("Ubicación:");
// In Qt, an & before a letter makes that letter the control's Alt shortcut; the & itself is not
// shown.
inline const QString kImportBrowse = QStringLiteral("E&xplorar");
inline const QString kImportFileType = QStringLiteral("Tipo de archivo ");
inline const QString kImportFixed =
    QStringLiteral("Ancho fijo (Cada columna tiene siempre el mismo ancho)");
inline const QString kImportDelimited =
    QStringLiteral("Delimitado (separado por comas, tabuladores, etc.)");
inline const QString kImportSeparator = QStringLiteral("Separador:");
inline const QString kImportDelimiter = QStringLiteral("Delimitador de texto:");
inline const QString kImportNext = QStringLiteral("&Siguiente");
inline const QString kImportCancel = QStringLiteral("&Cancelar");
// Tfimportar1 shows this when the location is left empty, and the next text when the path is not
// an existing file.
inline const QString kImportNoFile =
    QStringLiteral("Debe indicar antes el archivo con los datos a importar.");
inline const QString kImportFileMissing = QStringLiteral("No se encontró el archivo a importar.");
inline const QString kImportColumns =
    QStringLiteral("En frente de cada data indique la columna en que se encuentra:");
// Warns that the movement type must go in the first column.
inline const QString kImportTypeWarning =
    QStringLiteral("Advertencia: El tipo de movimiento debe ir en la primera columna.");
inline const QString kImportProgress = QStringLiteral("Progeso:");
inline const QString kImportCurrent = QStringLiteral("Actual:");
inline const QString kImportDone = QStringLiteral("Importación finalizada.");

// Import profiles and the check's lines.
inline const QString kImportProfile = QStringLiteral("Perfil:");
// The first entry of the profile list, at index 0, standing for no profile.
inline const QString kImportNoProfileChosen = QStringLiteral("(Ninguno)");
inline const QString kImportDecimal = QStringLiteral("Separador decimal:");
inline const QString kImportEncoding = QStringLiteral("Codificación:");
inline const QString kImportSaveProfile = QStringLiteral("&Guardar perfil");
inline const QString kImportProfileNameMissing =
    QStringLiteral("Debe indicar el nombre del perfil de importación.");
// %1 takes the profile's name through QString::arg, and so does each text below that holds it.
// This one asks whether to replace the existing profile.
inline const QString kImportProfileExists =
    QStringLiteral("Ya existe el perfil de importación %1. ¿Desea reemplazarlo?");
inline const QString kImportProfileSaved = QStringLiteral("Perfil de importación guardado: %1.");
inline const QString kImportProfileUnknown =
    QStringLiteral("No existe el perfil de importación %1.");
inline const QString kImportDeleteProfile = QStringLiteral("&Eliminar perfil");
inline const QString kImportDeleteProfileQuestion =
    QStringLiteral("¿Desea eliminar el perfil de importación %1?");
// Label of the choice to show only refused lines.
inline const QString kImportOnlyRefused = QStringLiteral("Solo rechazadas");

} // namespace qv::texts
