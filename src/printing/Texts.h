#pragma once

#include <QString>

// The texts of the print windows and the print format windows, exactly as the person
// reads them.
namespace qv::texts {

// Document print windows.
inline const QString kDoesNotFit = QStringLiteral(
    "Los datos %1 no caben en su espacio del formato de impresión; revise el documento impreso.");
inline const QString kPrintReady = QStringLiteral("Aliste la impresora y presione imprimir");
inline const QString kPrintButton = QStringLiteral("F2:Imprimir");
inline const QString kPrintCancel = QStringLiteral("Esc:Cancelar");
inline const QString kNoPrintFormat = QStringLiteral("No se encontró el formato de impresión.");

// Print format windows.
inline const QString kFormatsCaption = QStringLiteral("Formatos de impresión");
inline const QString kFormatCaption = QStringLiteral("Definición de formatos documentos");
inline const QString kNoPrefixes =
    QStringLiteral("Debe crear antes los prefijos para el tipo de documento.");
inline const QString kFormatExists =
    QStringLiteral("Ya existe un formato para ese documento y prefijo.");
inline const QString kFormatDataEmpty = QStringLiteral("Error.No se encuentra el Formato solicitado");
inline const QString kFormatNotFound = QStringLiteral("Formato no encontrado.");
inline const QString kDiscardFormat =
    QStringLiteral("Si cancela ahora perderá los datos no grabados, continuar?");
// "Esta seguro de borrar el formato de " + kind name + " " + prefix + "?"
inline const QString kDeleteFormat = QStringLiteral("Esta seguro de borrar el formato de ");
inline const QString kNewPrefix = QStringLiteral("Nuevo prefijo:");
inline const QString kBitmapFilter = QStringLiteral("Archivos de mapas de bits (*.bmp)");

} // namespace qv::texts
