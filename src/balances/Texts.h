/*
 * Holds the Spanish captions, button labels and messages of the balance windows, defined once as
 * inline constants that every file can share.
 */
#pragma once

#include <QString>

namespace qv::texts {

inline const QString kSummaryCaption = QStringLiteral("Resumen movimiento por cuenta");
inline const QString kMovementCaption = QStringLiteral("Movimiento por cuenta");
inline const QString kRefresh = QStringLiteral("F2: Actualizar");
inline const QString kDetail = QStringLiteral("F8: Detalle");
inline const QString kConsult = QStringLiteral("F4: Consultar");
inline const QString kLeave = QStringLiteral("Esc: Salir");
inline const QString kAccount = QStringLiteral("Cuenta:");
inline const QString kOpening = QStringLiteral("Saldo inicial:");
// Shown when a row belongs to a kind that has no consultation of its own; the clerk is sent to the
// originating document instead.
inline const QString kTaxMessage =
    QStringLiteral("Consulte el documento que originó el cobro de IVA.");
inline const QString kLevyMessage =
    QStringLiteral("Consulte el documento que originó el cobro de GMF.");
inline const QString kRecalcCaption = QStringLiteral("Recálculo de saldos");
inline const QString kRecalcNotice = QStringLiteral(
    "Esta opción solámente debe usarse si usted o su asesor han modificado manualmente el "
    "contenido de la base de datos. En ningún caso se requiere si usted ha efectuado todas "
    "las operaciones directamente por las opciones del programa.");
inline const QString kRecalcButton = QStringLiteral("F5: Recalcular");
inline const QString kRecalcLeave = QStringLiteral("Salir");
// %1 is replaced by the number of differing month rows found; for example, 3 gives "El saldo
// guardado de 3 meses difiere…".
inline const QString kMendQuestion =
    QStringLiteral("El saldo guardado de %1 meses difiere de los documentos. ¿Desea corregirlos?");
inline const QString kRecalculating = QStringLiteral("Recalculando saldos de bancos ...");

} // namespace qv::texts
