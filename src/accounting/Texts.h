/*
 * Holds the fixed Spanish texts of the accounting windows as inline QString constants, grouped by
 * window. Several of them are fragments joined with a name, code or account, so their leading and
 * trailing spaces are part of the message.
 */
#pragma once

#include <QString>

// The messages and captions of the accounting windows, exactly as the person reads them.
namespace qv::texts {

// Posting review.
inline const QString kReviewCaption = QStringLiteral("Contabilización");
inline const QString kThirdPartyMissing = QStringLiteral("Tercero no encontrado.");
inline const QString kCentrePairMissing = QStringLiteral("Centro-subcentro no encontrado.");
// rechazoLinea returns this text for a missing third party whether the account needs one for
// retention or for third parties.
inline const QString kLineNeedsNit = QStringLiteral("Debe indicar un NIT para el movimiento.");
inline const QString kLineNeedsBase = QStringLiteral("Debe indicar una base para el movimiento.");
inline const QString kLineNeedsPercentage =
    QStringLiteral("Debe indicar un porcentaje para el movimiento.");
inline const QString kLineNeedsCentre =
    QStringLiteral("Debe indicar un Proyecto-Centro para el movimiento.");
// kLineNeedsAmount + account + kLineNeedsAmountEnd
inline const QString kLineNeedsAmount =
    QStringLiteral("Debe indicar un valor débito o crédito para la cuenta ");
// Starts with a space so that it can follow the account code directly, just as kLineNeedsAmount
// ends with one.
inline const QString kLineNeedsAmountEnd =
    QStringLiteral(" o eliminar el registro completo.");
inline const QString kLineNeedsAccount =
    QStringLiteral("Debe indicar una cuenta para el movimiento.");
inline const QString kUnbalanced = QStringLiteral("No puede grabar un comprobante descuadrado");
inline const QString kLoseUnsavedLines =
    QStringLiteral("Desea salir del comprobante y perder los movimientos que no ha grabado?");
inline const QString kTemplateReplacesLines = QStringLiteral(
    "Al traer la plantilla perderá los movimientos digitados en el comprobante, Continuar?");

// Voucher editor.
inline const QString kVoucherEditorCaption = QStringLiteral("Editar comprobantes contables");
inline const QString kVoucherMissing = QStringLiteral("No se encontró el comprobante solicitado.");
inline const QString kNitNotRegistered = QStringLiteral("El NIT indicado no esta registrado.");
inline const QString kCategoryMissing = QStringLiteral("El concepto indicado no existe.");
// kUseDocumentOption + long name of the document type + kUseDocumentOptionEnd
inline const QString kUseDocumentOption = QStringLiteral("Debe utilizar la opcion ");
// Starts with a space so that it follows the document type's long name.
inline const QString kUseDocumentOptionEnd = QStringLiteral(" para borrar el comprobante");
// kDeleteVoucher + type + " " + prefix + " " + number + "?"
inline const QString kDeleteVoucher =
    QStringLiteral("Desea borrar definitivamente el comprobante ");
// In these Qt captions, & marks the following letter as the keyboard mnemonic.
inline const QString kSaveCaption = QStringLiteral("F2: &Grabar");
inline const QString kPrintOnlyCaption = QStringLiteral("F2:&Imprime");

// Voucher print.
inline const QString kVoucherPrintCaption = QStringLiteral("Imprimir comprobante");
inline const QString kVoucherPrintPrompt =
    QStringLiteral("Prepare la impresora y presione Imprimir para generar el comprobante");

// Template search.
inline const QString kTemplateSearchCaption = QStringLiteral("Búsqueda de plantillas");
// Caption of the first item in the template search's type list; that item's data makes the search
// add no type condition.
inline const QString kAllVoucherTypes = QStringLiteral("Todos");

// Accounting interfaces.
inline const QString kInterfacesCaption = QStringLiteral("Interfaces bancos");
inline const QString kNewInterfaceCaption = QStringLiteral("Nueva interface contable");
inline const QString kModifyInterfaceCaption = QStringLiteral("Modificar interface contable");
// Lists the codes the source boxes offer. B is offered on the bank, IVA and GMF lines, C on the
// base line, K makes the constant account editable, and N is also offered.
inline const QString kSourceLegend = QStringLiteral("B:Banco C:Caja/cartera K:Constante N:No aplica");
// The levy of a cheque, withdrawal, debit note or transfer, and a debit note's tax, are
// posted on both sides; the server refuses the same with the same words.
inline const QString kLevySourceN = QStringLiteral(
    "La cuenta GMF no puede ser N (No aplica): el documento lleva G.M.F. y su contabilización "
    "quedaría descuadrada.");
// grabe checks this only for debit notes, whereas kLevySourceN covers cheques, withdrawals, debit
// notes and transfers.
inline const QString kTaxSourceN = QStringLiteral(
    "La cuenta IVA no puede ser N (No aplica): la nota débito lleva I.V.A. y su contabilización "
    "quedaría descuadrada.");
// kDeleteInterface + name + "?"
inline const QString kDeleteInterface = QStringLiteral("Esta seguro de borrar la interface ");
inline const QString kCopyAccountMissing =
    QStringLiteral("El codigo de la cuenta no existe, vuelva a intentarlo.");
inline const QString kCopyPrefixMissing = QStringLiteral("El prefijo no existe, vuelva a intentarlo.");

} // namespace qv::texts
