/*
 * Holds, as inline QString constants, every caption, label, button, file format name and message
 * of the output options window and of the report parameter windows, so each text is written once
 * and reads the same wherever it is used. Because they are inline in a header, each constant is a
 * single object shared by every file that includes it.
 */
#pragma once

#include <QString>

// The texts of the reports windows, exactly as the person reads them.
namespace qv::texts {

// Output options window.
inline const QString kSetupCaption = QStringLiteral("Opciones de impresión");
inline const QString kSetupPrinterGroup = QStringLiteral("Impresora seleccionada");
// The two placeholders are filled in order through QString::arg: the first value replaces %1 and
// the second replaces %2.
inline const QString kSetupPrinterOnPort = QStringLiteral("%1 en %2");
inline const QString kSetupNoPrinters = QStringLiteral("No hay impresoras instaladas!");
inline const QString kSetupConfigure = QStringLiteral("Configurar");
inline const QString kSetupOptionsGroup = QStringLiteral("Opciones ");
// In Qt widget texts an ampersand marks the next letter as the keyboard mnemonic. "&Copias" is
// reached with Alt+C and "in&tercalar" with Alt+T. A literal ampersand needs "&&".
inline const QString kSetupCopies = QStringLiteral("&Copias");
inline const QString kSetupCollate = QStringLiteral("in&tercalar");
inline const QString kSetupDuplex = QStringLiteral("&Duplex");
inline const QString kSetupDestinationGroup = QStringLiteral("Destino del reporte ");
inline const QString kSetupToPrinter = QStringLiteral("&Impresora");
inline const QString kSetupToPreview = QStringLiteral("&Vista preliminar");
inline const QString kSetupToFile = QStringLiteral("&Archivo");
inline const QString kSetupFormat = QStringLiteral("Formato:");
inline const QString kSetupOk = QStringLiteral("OK");
inline const QString kSetupCancel = QStringLiteral("Cancelar");
// The file formats, in the order offered.
inline const QString kFormatSnapshot = QStringLiteral("Impresión guardada Quorvan (*.ndr)");
inline const QString kFormatPrinterOutput = QStringLiteral("Salida de impresora (*.prn)");
inline const QString kFormatText = QStringLiteral("Texto plano (*.txt)");
inline const QString kFormatRtf = QStringLiteral("Texto con formato (*.rtf)");
inline const QString kFormatPdf = QStringLiteral("Adobe Acrobat (*.pdf)");
inline const QString kFormatHtml = QStringLiteral("Página web (*.html)");

// Parameter windows of the printed reports.
inline const QString kReportTitle = QStringLiteral("Título:");
// Each caption leads with its key (F2, F4 or Esc), so the shortcut shows before the action it
// triggers.
inline const QString kReportPrint = QStringLiteral("F2:Imprimir");
inline const QString kReportExport = QStringLiteral("F4:Exportar");
inline const QString kReportCancel = QStringLiteral("Esc:Cancelar");
inline const QString kReportNotice = QStringLiteral("Generando informe. espere un momento...");
inline const QString kReportDates = QStringLiteral("Rango de fechas inconsistente.");
inline const QString kReportAccounts = QStringLiteral("Rango de cuentas inconsistente.");
inline const QString kReportListingRanges =
    QStringLiteral("Rango de cuentas, prefijos o números inconsistente.");
// There are two wordings for an empty result: this one for data in general and the next one for
// balances.
inline const QString kReportNoData =
    QStringLiteral("No hay datos que cumplan con los rangos especificados.");
inline const QString kReportNoBalances =
    QStringLiteral("No se encontraron datos que cumplan con los rangos.");
inline const QString kReportFrom = QStringLiteral("Desde:");
inline const QString kReportTo = QStringLiteral("Hasta:");
inline const QString kReportKinds = QStringLiteral("Documentos");
inline const QString kReportPaymentDetail = QStringLiteral("Incluir detalle de formas de pago");
inline const QString kReportAnnulled = QStringLiteral("Incluir anulados");
inline const QString kReportDetail = QStringLiteral("Incluir detalle");
inline const QString kReportInactive = QStringLiteral("Incluir inactivas");

} // namespace qv::texts
