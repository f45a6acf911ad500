#pragma once

#include <QString>

// The messages of the data modules, exactly as the person reads them.
namespace qv::texts {

// Accounting checks.
inline const QString kAccountMissing = QStringLiteral("La cuenta especificada no existe.");
inline const QString kAccountLength =
    QStringLiteral("El código de cuenta está incompleto o demasiado largo.");
inline const QString kAccountBelowMinimum =
    QStringLiteral("La cuenta es de nivel inferior al mínimo afectable.");
inline const QString kAccountHasAuxiliaries =
    QStringLiteral("La cuenta indicada tiene auxiliares definidos.");
inline const QString kCentreMissing = QStringLiteral("Proyecto-Centro no encontrado.");

// Document dates.
inline const QString kCompanyLocked = QStringLiteral("La compañía esta bloqueada a: ");
inline const QString kDateTooFar = QStringLiteral(
    "La fecha del documento es demasiado lejana. Revise la fecha del mismo y la fecha del sistema.");
// Followed by the setting's value and kLockDateInvalidEnd.
inline const QString kLockDateInvalid = QStringLiteral("La fecha de bloqueo '");
inline const QString kLockDateInvalidEnd = QStringLiteral("' no es una fecha válida.");

// Cash boxes (the setting is of module "CAJA", category "EGRESOS").
inline const QString kValidateCash = QStringLiteral("VALIDAR EFECTIVO EN CAJA");
inline const QString kCashShort = QStringLiteral("El saldo de efectivo es insuficiente.");

// Numbering.
inline const QString kNoPrefix =
    QStringLiteral("Debe crear antes un prefijo válido para el documento.");
// "Documento " + number + " previamente registrado. Consultar?"
// The number of a document being saved was stored meanwhile by another clerk.
inline const QString kNumberStoredMeanwhile = QStringLiteral(
    "El número %1 ya lo grabó otro usuario; se propone el %2. Revise el número y grabe de nuevo.");
inline const QString kNumberTakenStart = QStringLiteral("Documento ");
inline const QString kNumberTakenEnd = QStringLiteral(" previamente registrado. Consultar?");

// Posting.
inline const QString kNoInterface = QStringLiteral(
    "No se han definido interfaces para el documento. No podrá grabar hasta no definirla.");
// Followed by code + ":" + text + " " for each complaint of the posting.
inline const QString kPostingErrors =
    QStringLiteral("Se presentaron los siguientes errores en la contabilización: ");
// The accompanying debit note not posted: kNoteNotPosted + prefix and number + the reason.
inline const QString kNoteNotPosted = QStringLiteral("La nota débito ");
inline const QString kNoteNoInterface = QStringLiteral(
    " no se contabilizó: no hay interfaz contable de notas débito para su cuenta y prefijo. "
    "Queda pendiente de contabilizar desde su consulta.");
inline const QString kNoteSeveralInterfaces = QStringLiteral(
    " no se contabilizó: hay varias interfaces contables de notas débito para su cuenta y "
    "prefijo. Queda pendiente de contabilizar desde su consulta.");

} // namespace qv::texts
