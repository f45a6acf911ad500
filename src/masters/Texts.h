/*
 * Every label, caption, prompt and setting name of the bank-account, third-party, article, prefix,
 * centre and chart-of-accounts windows, as inline QString constants. Being inline variables in a
 * header, each name is one object shared by every file that includes it. An '&' before a letter
 * makes that letter Qt's underlined Alt mnemonic for the widget. Some constants are only the start
 * or end of a message that callers complete by concatenation. Several windows share one constant,
 * so changing its text changes all of them.
 */
#pragma once

#include <QString>

// The texts of the bank-account and bank windows, exactly as the person reads them.
namespace qv::texts {

// Accounts list.
inline const QString kAccountsCaption = QStringLiteral("Resumen cuentas");
// The accounts list's search band: the field label, then the option group below it.
inline const QString kSearchText = QStringLiteral("Texto a buscar:");
inline const QString kSearchBy = QStringLiteral("Buscar por:");
// Each '&' picks a different letter (C, n, t), so Alt plus that letter reaches each search option
// directly.
inline const QString kByCode = QStringLiteral("&Código");
inline const QString kByBank = QStringLiteral("Ba&nco");
inline const QString kByNumber = QStringLiteral("Cuen&ta No");
// Also labels Tfarticulos's search button, where Alt+B presses it.
inline const QString kSearchButton = QStringLiteral("&Buscar");
// These F-key texts only label buttons; the keys themselves are handled by each window's
// windowKey.
inline const QString kNewAccount = QStringLiteral("F5: Nueva");
inline const QString kModifyAccount = QStringLiteral("F4: Modificar");
inline const QString kDeleteAccount = QStringLiteral("F3: Borrar");
inline const QString kAccountsLeave = QStringLiteral("Esc: Salir");
// "Esta seguro de borrar la cuenta " + code + "?"
inline const QString kDeleteAccountAsk = QStringLiteral("Esta seguro de borrar la cuenta ");
// The refusal shown instead of deleting an account that has movements.
inline const QString kAccountHasMovements =
    QStringLiteral("No puede borrar la cuenta ya que tiene movimientos registrados.");

// Account windows.
inline const QString kCreateAccountCaption = QStringLiteral("Crear Cuentas");
// The same controls serve creating and modifying; only the caption differs.
inline const QString kModifyAccountCaption = QStringLiteral("Modificar Cuenta");
inline const QString kAccountCodeLabel = QStringLiteral("Codigo:");
inline const QString kAccountBankLabel = QStringLiteral("Banco:");
inline const QString kAccountNumberLabel = QStringLiteral("No Cuenta:");
inline const QString kHolderLabelNew = QStringLiteral("Titlar:");
inline const QString kHolderLabel = QStringLiteral("Titular:");
inline const QString kBranchOfficeLabel = QStringLiteral("Sucursal:");
// Shown next to kPerThousand, which follows the GMF field.
inline const QString kLevyRateLabel = QStringLiteral("Porcentaje GMF:");
inline const QString kPerThousand = QStringLiteral("/ 1000");
inline const QString kAgencyLabel = QStringLiteral("Agencia:");
// A group title, not a field label, so it carries no colon.
inline const QString kPostingGroup = QStringLiteral("Contabilización");
inline const QString kLedgerAccountLabel = QStringLiteral("Cuenta contable:");
inline const QString kLevyAccountLabel = QStringLiteral("Cuenta GMF:");
inline const QString kTaxAccountLabel = QStringLiteral("Cuenta IVA:");
inline const QString kInactiveAccount = QStringLiteral("Cuenta Inactiva");
// Same text as kSaveNew but a separate constant, so editing one leaves the other.
inline const QString kAccountSave = QStringLiteral("F2: Grabar");
inline const QString kAccountCancel = QStringLiteral("Esc:Cancelar");

// The setting that names the company, proposed as the holder of a new account.
inline const QString kCompanyNameSetting = QStringLiteral("NOMBRE COMPAÑIA");

// Banks.
inline const QString kBanksCaption = QStringLiteral("Bancos");

// Third-party search.
inline const QString kThirdPartiesCaption = QStringLiteral("Busqueda de Terceros");
// The third-party search has its own "Buscar:" label, separate from kSearchText's wording.
inline const QString kSearchFor = QStringLiteral("Buscar:");
inline const QString kSearchIn = QStringLiteral("Buscar en:");
// Mnemonics N, m and t select the column searched.
inline const QString kByNit = QStringLiteral("&NIT");
inline const QString kByName = QStringLiteral("No&mbre");
inline const QString kByContact = QStringLiteral("Con&tacto");
// Same words as kAnyOrder but its own constant and mnemonic position.
inline const QString kAnyPosition = QStringLiteral("Buscar e&n cualquier posición");
inline const QString kSortHint =
    QStringLiteral("Haga Click sobre el nombre la columna para ordenar la consulta.");
inline const QString kLocateHint = QStringLiteral(
    "Para ubicar un tercero seleccione la columna por la que desea buscar y digite parte del "
    "dato a ubicar.");
// Tfarticulos reuses these three texts for its F5, F4 and F3 buttons, so changing them also
// changes the article list.
inline const QString kNewThirdParty = QStringLiteral("F5:&Nuevo");
inline const QString kDeleteThirdParty = QStringLiteral("F3:&Eliminar");
inline const QString kModifyThirdParty = QStringLiteral("F4:&Modificar");
// Differs from kSelectArticle by one letter; each window uses its own.
inline const QString kSelectThirdParty = QStringLiteral("Enter:Seleccionar");
inline const QString kLeave = QStringLiteral("Esc: Salir");
// "Desea borrar definitivamente el tercero con NIT " + NIT + " ?"
inline const QString kDeleteThirdPartyAsk =
    QStringLiteral("Desea borrar definitivamente el tercero con NIT ");
// Ends with "administrador del sistema" and is shown on refused access.
inline const QString kAccessRefusedCapital =
    QStringLiteral("Acceso no permitido. Comuníquese con el administrador del sistema.");

// "Nuevo tercero" and "Modificar tercero".
inline const QString kNewThirdPartyCaption = QStringLiteral("Nuevo tercero");
inline const QString kModifyThirdPartyCaption = QStringLiteral("Modificar tercero");
// The trailing space after these group titles is part of the text.
inline const QString kIdentificationGroup = QStringLiteral("Identificación ");
inline const QString kLocationGroup = QStringLiteral("Ubicación ");
inline const QString kNotesGroup = QStringLiteral("Observaciones ");
// Labels of the identification group, in screen order.
inline const QString kNitLabel = QStringLiteral("N.I.T.:");
inline const QString kDvLabel = QStringLiteral("DV:");
inline const QString kIdTypeLabel = QStringLiteral("Tipo ID:");
// Alt+C, Alt+P and Alt+E tick the three role checkboxes.
inline const QString kCustomer = QStringLiteral("&Cliente");
inline const QString kSupplier = QStringLiteral("&Proveedor");
inline const QString kEmployee = QStringLiteral("&Empleado");
inline const QString kCompanyNameLabel = QStringLiteral("Razón social:");
inline const QString kFirstNameLabel = QStringLiteral("1er nombre:");
inline const QString kSecondNameLabel = QStringLiteral("2do nombre:");
inline const QString kFirstSurnameLabel = QStringLiteral("1er apellido:");
inline const QString kSecondSurnameLabel = QStringLiteral("2do apellido:");
inline const QString kAddressLabel = QStringLiteral("Dirección:");
inline const QString kCityLabel = QStringLiteral("Ciudad:");
inline const QString kPhonesLabel = QStringLiteral("Teléfonos:");
inline const QString kFaxLabel = QStringLiteral("Fax:");
inline const QString kMobileLabel = QStringLiteral("Celular:");
inline const QString kEmailLabel = QStringLiteral("e-mail:");
inline const QString kContactLabel = QStringLiteral("Contacto:");
inline const QString kAnniversaryLabel = QStringLiteral("Aniversario:");
// F11 opens the accounting part of the third-party form; F2 continues.
inline const QString kAccountingButton = QStringLiteral("F11:Contabilidad");
inline const QString kContinue = QStringLiteral("F2: Continuar");
inline const QString kThirdPartyAccountLabel = QStringLiteral("Tercero:");
inline const QString kWithholdingLabel = QStringLiteral("Retencion fuente:");
inline const QString kExpensesLabel = QStringLiteral("Gastos:");
inline const QString kSalesLabel = QStringLiteral("Ventas:");
inline const QString kVatWithholdingLabel = QStringLiteral("Retención I.V.A.:");
inline const QString kIcaWithholdingLabel = QStringLiteral("Retención ICA:");
inline const QString kVatExempt = QStringLiteral("Exento de IVA");
// The save button text of TFConsecut, Tfformaspago and ArticuloForm.
inline const QString kSaveNew = QStringLiteral("F2: Grabar");
inline const QString kSaveEdit = QStringLiteral("F2: Guardar");
// The cancel text of TFConsecut and Tfformaspago. ArticuloForm uses kCancelEdit, whose case and
// spacing differ.
inline const QString kCancelNew = QStringLiteral("ESC:Cancelar");
inline const QString kCancelEdit = QStringLiteral("Esc: Cancelar");
// Validation messages of the third-party form, each shown alone.
inline const QString kNitRegistered = QStringLiteral("El Nit ya está Registrado.");
inline const QString kNitRequired =
    QStringLiteral("Falta ingresar el NIT o identificación del tercero.");
inline const QString kIdTypeRequired = QStringLiteral("Falta ingresar el tipo de documento.");
inline const QString kNameRequired = QStringLiteral("Falta ingresar el nombre del tercero.");
inline const QString kNitNotFound = QStringLiteral("No se encontró el NIT seleccionado.");
inline const QString kWrongCheckDigit =
    QStringLiteral("El dígito de verificación no corresponde al NIT.");
// Category and module names, matched as stored text.
inline const QString kThirdPartiesCategory = QStringLiteral("TERCEROS");
inline const QString kAccountingModule = QStringLiteral("CONTABILIDAD");
// Setting names read to decide whether the check digit may be edited and whether the NIT may hold
// letters; they must match the stored names exactly.
inline const QString kEditDigitSetting =
    QStringLiteral("PERMITIR MODIFICAR DIGITO DE VERIFICACION DEL NIT");
inline const QString kLettersInNitSetting =
    QStringLiteral("PERMITIR LETRAS Y CARACTERES ADICIONALES EN NIT");
// Setting names for the proposed city and the supplier group code.
inline const QString kSuggestedCitySetting = QStringLiteral("CODIGO DE CIUDAD A SUGERIR");
inline const QString kSupplierGroupSetting = QStringLiteral("CODIGO DE GRUPO PROVEEDORES");

// Cities.
inline const QString kCitiesCaption = QStringLiteral("Ciudades");

// Prefixes and payment methods.
inline const QString kPrefixesCaption = QStringLiteral("Registro de consecutivos");
// The label set beside TFConsecut's document-kind combo.
inline const QString kDocumentLabel = QStringLiteral("Documento:");
// Caption of Tfformaspago.
inline const QString kPaymentMethodsCaption = QStringLiteral("Formas de pago");

// Articles.
inline const QString kArticlesCaption = QStringLiteral("Artículos del inventario");
// Alt+O and Alt+P choose Tfarticulos's search field.
inline const QString kByArticleCode = QStringLiteral("Códig&o");
inline const QString kByDescription = QStringLiteral("Descri&pción");
// When ticked, Tfarticulos's search matches the text anywhere in the field instead of from its
// start.
inline const QString kAnyOrder = QStringLiteral("Buscar e&n cualquier orden");
// Labels the button that does what Enter does in the article list.
inline const QString kSelectArticle = QStringLiteral("Enter:Selecciona");
inline const QString kNewArticleCaption = QStringLiteral("Nuevo artículo");
inline const QString kModifyArticleCaption = QStringLiteral("Modificar artículo");
// The three row labels of ArticuloForm, in order.
inline const QString kCodeLabel = QStringLiteral("Código:");
inline const QString kDescriptionLabel = QStringLiteral("Descripción:");
inline const QString kUnitLabel = QStringLiteral("Unidad:");
// ArticuloForm's plain close button; no key is bound to it.
inline const QString kExit = QStringLiteral("Salir");
// "Desea borrar definitivamente el artículo " + code + " ?"
inline const QString kDeleteArticleAsk =
    QStringLiteral("Desea borrar definitivamente el artículo ");

// Projects and centres, categories.
inline const QString kCentresCaption = QStringLiteral("Registro de centros de costo");
// Group titles of the centres window.
inline const QString kProjectsGroup = QStringLiteral("Proyectos");
inline const QString kCentresGroup = QStringLiteral("Centros de costo");
inline const QString kCategoriesCaption = QStringLiteral("Conceptos");
// Alt+G also saves here, besides F2.
inline const QString kSaveLookup = QStringLiteral("F2: &Grabar");
inline const QString kCancelLookup = QStringLiteral("Esc:Cancelar");
inline const QString kChooseLookup = QStringLiteral("Enter:Selecciona");
// Shown when changes to centres are refused; its text says nothing is saved.
inline const QString kCentresRefused =
    QStringLiteral("Acceso no permitido. NO se grabarán los cambios.");

// Chart of accounts.
inline const QString kChartCaption = QStringLiteral("Mantenimiento de cuentas");
// Mnemonics for the chart-of-accounts list.
inline const QString kChartByName = QStringLiteral("&Nombre");
inline const QString kChartDelete = QStringLiteral("F3:&Eliminar");
inline const QString kChartChoose = QStringLiteral("Enter:Selecciona");
// "La cuenta '" + code + "' ya tiene movimientos y no puede ser eliminada."
inline const QString kChartHasMovements = QStringLiteral("La cuenta '");
// The end of the message that kChartHasMovements starts; the code sits between them.
inline const QString kChartHasMovementsEnd =
    QStringLiteral("' ya tiene movimientos y no puede ser eliminada.");
// "Desea borrar definitivamente la cuenta " + code + " ?"
inline const QString kChartDeleteAsk = QStringLiteral("Desea borrar definitivamente la cuenta ");

// Tfcuentas' maintenance buttons.
inline const QString kChartModify = QStringLiteral("F4:&Modificar");
// Pairs with kChartModify for the F5 button.
inline const QString kChartNew = QStringLiteral("F5:&Nueva");

// "Nueva cuenta" and "Modificar cuenta".
inline const QString kNewLedgerAccountCaption = QStringLiteral("Nueva cuenta");
inline const QString kModifyLedgerAccountCaption = QStringLiteral("Modificar cuenta");
// Labels and group titles of the ledger-account form; group titles keep their spaces on both
// sides.
inline const QString kLedgerCodeLabel = QStringLiteral("Código:");
inline const QString kLedgerNameLabel = QStringLiteral("Nombre:");
inline const QString kLedgerTypeGroup = QStringLiteral(" Tipo de cuenta ");
inline const QString kLedgerTypeNormal = QStringLiteral("Nor&mal");
inline const QString kLedgerTypeInventory = QStringLiteral("&Inventario");
inline const QString kLedgerTypeReceivables = QStringLiteral("C&artera");
inline const QString kLedgerDetailGroup = QStringLiteral(" Detalle de la cuenta ");
inline const QString kLedgerThirdParties = QStringLiteral("Ter&ceros:");
// The new and modify forms put the mnemonic on different letters.
inline const QString kLedgerCentresNew = QStringLiteral("Centr&os costo:");
inline const QString kLedgerCentresModify = QStringLiteral("Centros c&osto:");
inline const QString kLedgerRetentionGroup = QStringLiteral(" Retención ");
// Alt+F ticks the certificate option.
inline const QString kLedgerRetention = QStringLiteral("Acumular información para certi&ficados:");
inline const QString kLedgerPercentLabel = QStringLiteral("Porcentaje:");
inline const QString kLedgerBaseLabel = QStringLiteral("Base mínima:");
inline const QString kLedgerAdjustGroup = QStringLiteral(" Ajustes inflación ");
inline const QString kLedgerAdjustable = QStringLiteral("Aj&ustable:");
inline const QString kLedgerAdjustLabel = QStringLiteral("Cuenta Ajuste:");
inline const QString kLedgerCorrectionLabel = QStringLiteral("Cta corrección:");
inline const QString kLedgerNatureGroup = QStringLiteral("Naturaleza ajuste");
// Alt+B and Alt+D choose the adjustment nature.
inline const QString kLedgerDebit = QStringLiteral("Dé&bito");
inline const QString kLedgerCredit = QStringLiteral("Cré&dito");
inline const QString kLedgerInventory = QStringLiteral("Inventario");
inline const QString kLedgerPuc = QStringLiteral("PUC");
inline const QString kLedgerSave = QStringLiteral("F2: Grabar");
inline const QString kLedgerCancel = QStringLiteral("Esc: Cancelar");
// Move to the previous and next account without leaving the form.
inline const QString kLedgerPrior = QStringLiteral("F4: Anterior");
inline const QString kLedgerNext = QStringLiteral("F5: Siguiente");
inline const QString kLedgerLeave = QStringLiteral("Salir");
inline const QString kLedgerCodeMissing = QStringLiteral("Falta ingresar el código de la cuenta.");
inline const QString kLedgerNameMissing = QStringLiteral("Falta ingresar el nombre de la cuenta.");
// Refusal shown when only one of the two adjustment accounts is filled.
inline const QString kLedgerAdjustBoth =
    QStringLiteral("Debe ingresar tanto la cuenta de ajuste como la de corrección.");
// "La cuenta " + code + " ya existe."
inline const QString kLedgerExists = QStringLiteral("La cuenta ");
// The end of kLedgerExists' message, after the code.
inline const QString kLedgerExistsEnd = QStringLiteral(" ya existe.");
// The question asked before a change also goes to the subaccounts.
inline const QString kLedgerSubaccountsAsk =
    QStringLiteral("Desea aplicar el cambio a las subcuentas?");

// "Plan Unico de Cuentas".
inline const QString kPucCaption = QStringLiteral("Plan Unico de Cuentas");
inline const QString kPucByName = QStringLiteral("No&mbre");
inline const QString kPucChoose = QStringLiteral("Enter:Seleccionar");
// Button that creates the accounts selected in the PUC list.
inline const QString kPucCreate = QStringLiteral("Crear Seleccionadas");
inline const QString kPucFileName = QStringLiteral("PlanUnico");

} // namespace qv::texts
