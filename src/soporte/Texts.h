/*
 * Holds the fixed Spanish texts of the support windows as inline constants, so the new-event
 * window and the visit report window share the same captions and messages.
 */
#pragma once

#include <QString>

// The texts of the support log's windows, exactly as the advisor reads them.
namespace qv::soportetexts {

inline const QString kEventCaption = QStringLiteral("Nuevo evento de soporte");
inline const QString kVisitDate = QStringLiteral("Fecha de visita:");
inline const QString kTime = QStringLiteral("Hora:");
inline const QString kAdvisor = QStringLiteral("Asesor:");
inline const QString kModule = QStringLiteral("Módulo:");
inline const QString kOption = QStringLiteral("Opción:");
inline const QString kSubject = QStringLiteral("Tema:");
inline const QString kDiagnosis = QStringLiteral("Diagnóstico:");
inline const QString kAnswer = QStringLiteral("Respuesta:");
inline const QString kCustomerPending = QStringLiteral("Pendiente cliente:");
// Used as the state field's caption, trailing space included.
inline const QString kState = QStringLiteral("Estado ");
inline const QString kSolved = QStringLiteral("Resuelto");
inline const QString kPending = QStringLiteral("Pendiente");
inline const QString kOk = QStringLiteral("OK");
inline const QString kCancel = QStringLiteral("Cancelar");
// Tfsoporte::grabar shows this when the subject, once trimmed, is empty.
inline const QString kSubjectRequired =
    QStringLiteral("Debe ingresar el módulo, opción y tema del evento.");

inline const QString kReportCaption = QStringLiteral("Informe de visita");
inline const QString kReportNotice =
    QStringLiteral("Prepare la impresora y presione Imprimir para generar el reporte");
// The button captions name the keys that Tfinfovisita::tecla maps to the same actions.
inline const QString kPrint = QStringLiteral("F2: Imprimir");
inline const QString kExport = QStringLiteral("F4: Exportar");
inline const QString kLeave = QStringLiteral("Esc: Salir");
inline const QString kNoData = QStringLiteral("No hay datos para el reporte.");
// The %1 receives dateText of the date chosen in the report window.
inline const QString kReportTitle = QStringLiteral("Fecha de visita: %1");

} // namespace qv::soportetexts
