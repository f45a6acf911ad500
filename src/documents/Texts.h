/*
 * Holds the user-facing strings of the document windows as inline const QString constants, so each
 * is a single object shared by every translation unit that includes the header. Some are
 * templates: placeholders %1 to %4 are filled with QString::arg, and kNotComputed and
 * kNotComputedEnd are joined around kLevyName or kTaxName. The setting names are keys looked up in
 * the configuration, so they must match the stored text letter for letter. An ampersand in a
 * caption marks the Qt keyboard mnemonic of the letter after it.
 */
#pragma once

#include <QString>

// The messages and captions of the document windows, exactly as the person reads them.
namespace qv::texts {

// Unfinished documents stored with identifier 0.
inline const QString kUnfinishedDeposit = QStringLiteral(
    "Se encontró una consignación previa que no está correctamente registrada. Desea "
    "Consultarla?");
// Each of these asks whether to open the stored document; "previo"/"previa" and
// "Consultarlo"/"Consultarla" agree with the gender of the document's noun.
inline const QString kUnfinishedCheque = QStringLiteral(
    "Se encontró un cheque previo que no está correctamente registrado. Desea Consultarlo?");
inline const QString kUnfinishedNote = QStringLiteral(
    "Se encontró una nota previa que no está correctamente registrada. Desea Consultarla?");
inline const QString kUnfinishedTransfer = QStringLiteral(
    "Se encontró un traslado previo que no está correctamente registrado. Desea Consultarlo?");
inline const QString kUnfinishedWithdrawal = QStringLiteral(
    "Se encontró un retiro previo que no está correctamente registrado. Desea Consultarlo?");
inline const QString kUnfinishedReturn =
    QStringLiteral("Se encontró una devolución previa que no está correctamente registrada. Desea "
                   "Consultarla?");

// Saving.
inline const QString kHeaderRequired =
    QStringLiteral("los datos Cuenta, Prefijo, Número y fecha son obligatorios.");
inline const QString kZeroDocument = QStringLiteral("No puede grabar un documento en cero.");
// A question rather than a refusal: Tfcheques saves a cheque without beneficiary only when the
// clerk answers Yes.
inline const QString kNoBeneficiary =
    QStringLiteral("El cheque no tiene beneficiario. ¿Desea grabarlo así?");
// %1: the first day the account's balance would be below zero, yyyy/mm/dd.
inline const QString kProjectedNegative =
    QStringLiteral("El saldo proyectado de la cuenta quedaría negativo el %1. ¿Desea grabar?");
// Unlike kZeroDocument, this message covers negative amounts as well.
inline const QString kAmountNotPositive =
    QStringLiteral("El monto del documento debe ser mayor que cero.");
// A levy or a tax that could not be computed: "No se pudo calcular " + what + kNotComputedEnd.
inline const QString kNotComputed = QStringLiteral("No se pudo calcular ");
// Completes kNotComputed after the name: kNotComputed + kTaxName + kNotComputedEnd reads "No se
// pudo calcular el I.V.A.: el resultado pasa de 13 cifras enteras. ...".
inline const QString kNotComputedEnd = QStringLiteral(
    ": el resultado pasa de 13 cifras enteras. Revise el monto y la tasa, o escriba el valor.");
// Both names carry their article, since they are inserted straight after "No se pudo calcular ".
inline const QString kLevyName = QStringLiteral("el G.M.F.");
inline const QString kTaxName = QStringLiteral("el I.V.A.");

// Third party and accounts.
inline const QString kNitMissing = QStringLiteral("El NIT indicado no existe.");
// Concerns windows that take both an origin and a destination account.
inline const QString kSameAccounts =
    QStringLiteral("Las cuentas de origen y destino no pueden ser iguales.");

// Settings of the entry windows (module "BANCOS", category "DOCUMENTOS").
inline const QString kFilterByBranch = QStringLiteral("FILTRAR CUENTAS DE BANCOS POR AGENCIAS");
inline const QString kDateDisabled = QStringLiteral("INHABILITAR FECHA EN DOCUMENTOS");
// Tfcheques compares this setting's value with "SI"; any other value turns the projected-balance
// question off.
inline const QString kWarnProjectedNegative =
    QStringLiteral("ADVERTIR SI EL SALDO PROYECTADO QUEDA NEGATIVO");

// Captions.
inline const QString kSaveButton = QStringLiteral("F2: Grabar");
// Button captions lead with the key that triggers them, as in "F2: Grabar"; the spacing after the
// colon varies between constants and is shown exactly as written.
inline const QString kCancelButton = QStringLiteral("Esc:Cancelar");
inline const QString kAccountLabel = QStringLiteral("Cuenta:");
inline const QString kOriginLabel = QStringLiteral("Cuenta origen:");
inline const QString kDestinationLabel = QStringLiteral("Cuenta destino:");
inline const QString kDateLabel = QStringLiteral("Fecha:");
inline const QString kNumberLabel = QStringLiteral("Número:");
inline const QString kDisbursementLabel = QStringLiteral("Número Egreso:");
inline const QString kConceptLabel = QStringLiteral("Concepto:");
inline const QString kBeneficiaryLabel = QStringLiteral("Beneficiario:");
// Placeholder texts shown inside empty edits, not labels beside them.
inline const QString kNitPlaceholder = QStringLiteral("NIT");
inline const QString kNamePlaceholder = QStringLiteral("Nombre del beneficiario");
inline const QString kAmountLabel = QStringLiteral("Monto:");
inline const QString kTaxLabel = QStringLiteral("I.V.A.:");
inline const QString kLevyLabel = QStringLiteral("G.M.F.:");
// The trailing space is part of the group-box title, as in kReturnChequeGroup.
inline const QString kNoteGroup = QStringLiteral("Nota débito ");
// The transfer's caption names the origin account, where the note is raised; the withdrawal's has
// a single account and needs no such words.
inline const QString kNoteTransferCheck = QStringLiteral("Generar Nota débito en cuenta de origen");
inline const QString kNoteWithdrawalCheck = QStringLiteral("Generar Nota débito");
inline const QString kNotePrefixLabel = QStringLiteral("Prefijo:");
inline const QString kNoteNumberLabel = QStringLiteral("Número:");
inline const QString kNoteAmountLabel = QStringLiteral("Monto:");

// Deposits and their lines.
inline const QString kDepositAccountLabel = QStringLiteral("Código cuenta:");
inline const QString kLinesTotal = QStringLiteral("TOTAL:");
// Zero and negative line amounts get separate messages.
inline const QString kLineAmountZero =
    QStringLiteral("El monto del documento de pago no puede ser cero.");
inline const QString kLineAmountNegative =
    QStringLiteral("El monto del documento de pago no puede ser negativo.");
inline const QString kChequeIncomplete =
    QStringLiteral("El cheque debe tener código de banco, cuenta y número.");
inline const QString kCashZero = QStringLiteral("No debe dejar el monto del efectivo en cero.");
inline const QString kNotInBox = QStringLiteral("No existe la forma de pago en la caja indicada.");
// Asks for the box to be chosen before its payment methods are looked up, as kNotInBox refers to
// the box indicated.
inline const QString kBoxFirst = QStringLiteral("Debe ingresar antes la caja a consultar.");
inline const QString kCancelUnsaved =
    QStringLiteral("Si cancela ahora perderá los datos no grabados, continuar?");
// Settings of the deposits (module "BANCOS", category "CONSIGNACIONES").
inline const QString kValidateMethods = QStringLiteral("VALIDAR FORMAS DE PAGO EN CAJA");

// The cash-box documents window.
inline const QString kBoxDocumentsCaption = QStringLiteral("Documentos en caja");
inline const QString kBoxLabel = QStringLiteral("Caja:");
inline const QString kCashToday = QStringLiteral("Saldo en efectivo hoy:");
inline const QString kTotalToday = QStringLiteral("Saldo total hoy:");
// Used by the deposited-cheques window, where Enter chooses the current cheque as this button
// does.
inline const QString kChooseButton = QStringLiteral("Enter:Selecciona");
inline const QString kLeaveButton = QStringLiteral("ESC: Salir");
// The ampersand makes Alt+B the mnemonic of this button.
inline const QString kSameBankButton = QStringLiteral("Todos los de este &banco");

// Returned cheques.
inline const QString kReturnChequeGroup = QStringLiteral("Datos del cheque a devolver ");
inline const QString kChequeBankLabel = QStringLiteral("Banco:");
inline const QString kChequeNumberLabel = QStringLiteral("Nro cheque:");
inline const QString kReceivedFromLabel = QStringLiteral("Recibido de:");
inline const QString kReceivablesCheck = QStringLiteral("Afecta cartera:");
inline const QString kReturnedFromDepositLabel = QStringLiteral("Consignación:");
// Prefix and number, date and line of the deposit a returned cheque came back from.
inline const QString kReturnedFromDeposit = QStringLiteral("%1 %2 del %3, línea %4");
inline const QString kReturnedColumn = QStringLiteral("Dev.");
inline const QString kBoxToChargeLabel = QStringLiteral("Caja a afectar:");
inline const QString kBranchLabel = QStringLiteral("Sucursal:");
inline const QString kChequeNotFound = QStringLiteral("No existe el cheque o ya fue devuelto.");
inline const QString kThirdPartyNotFound = QStringLiteral("Tercero no encontrado.");
inline const QString kNitRequired = QStringLiteral("Debe indicar el NIT del tercero.");
inline const QString kReturnConcept = QStringLiteral("Devolución cheque ");
inline const QString kFirstBranch = QStringLiteral("01");

// The deposited-cheques window.
inline const QString kDepositedChequesCaption = QStringLiteral("Cheques consignados");
inline const QString kSearchByGroup = QStringLiteral("Buscar por:");
// The mnemonic letters of this window are F, c, h, t, n and B, all different, so Alt with each
// reaches a single control; kByBank marks c because B is taken by kSearchButton.
inline const QString kByDate = QStringLiteral("&Fecha");
inline const QString kByBank = QStringLiteral("Ban&co");
inline const QString kByCheque = QStringLiteral("C&heque");
inline const QString kByAccount = QStringLiteral("Cuen&ta");
inline const QString kAnyPosition = QStringLiteral("Buscar e&n cualquier posición");
inline const QString kSearchButton = QStringLiteral("&Buscar");
// Three leave captions exist, "ESC: Salir", "Esc: Salir" and "Esc:Salir"; each window uses its own
// constant, so changing one leaves the others as they are.
inline const QString kLeaveChequesButton = QStringLiteral("Esc: Salir");

// The consultation windows.
inline const QString kReprintButton = QStringLiteral("F2: Imprimir");
inline const QString kAccountingButton = QStringLiteral("F11:Contabilidad");
inline const QString kConsultLeave = QStringLiteral("Esc:Salir");
inline const QString kAnnulledStamp = QStringLiteral("Anulado");
inline const QString kDepositNotFound =
    QStringLiteral("No se encontró la consignación seleccionada.");
inline const QString kChequeNotFoundConsult =
    QStringLiteral("No se encontró el cheque seleccionado.");
inline const QString kWithdrawalNotFound = QStringLiteral("No se encontró el retiro seleccionado.");
inline const QString kDebitNoteNotFound =
    QStringLiteral("No se encontró la nota débito seleccionada.");
inline const QString kCreditNoteNotFound =
    QStringLiteral("No se encontró la nota crédito seleccionada.");
inline const QString kTransferNotFound =
    QStringLiteral("No se encontró la transferencia seleccionada.");
inline const QString kReturnNotFound = QStringLiteral("No se encontró la devolución solicitada.");
// The history of a document, from its audit rows.
inline const QString kHistoryOperation = QStringLiteral("Operación");
inline const QString kHistoryUser = QStringLiteral("Usuario");
inline const QString kHistoryTime = QStringLiteral("Fecha y hora");
inline const QString kHistoryReason = QStringLiteral("Razón");
inline const QString kDepositConsultTitle = QStringLiteral("Consulta de Consignaciones");
inline const QString kDepositConsultFile = QStringLiteral("ConsCosig");

// The search windows.
inline const QString kSearchTextLabel = QStringLiteral("Texto a buscar:");
inline const QString kConsultButton = QStringLiteral("F4:Consultar");
inline const QString kAnnulButton = QStringLiteral("F3: Anular");
inline const QString kSearchLeave = QStringLiteral("Esc: Salir");
inline const QString kContinueButton = QStringLiteral("F5:Continuar");
// kReasonMissing below tells the clerk that the reason may not be left empty.
inline const QString kReasonCaption =
    QStringLiteral("Indique la razon por la cual está anulando este documento :");
// Setting of module "GENERAL", category "GENERAL".
inline const QString kReasonSetting =
    QStringLiteral("ESTABLECER CONTROL DEL PORQUE SE ANULAN LOS DOCUMENTOS");
inline const QString kReasonMissing = QStringLiteral(
    "Debera ingresar una razon por la cual esta anulando/eliminando el documento. Intentelo de "
    "nuevo.");
inline const QString kAnnulledMeanwhile =
    QStringLiteral("El documento ya fue anulado o eliminado por otro usuario.");

} // namespace qv::texts
