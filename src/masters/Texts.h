#pragma once

#include <QString>

// The texts of the bank-account and bank windows, exactly as the person reads them.
namespace qv::texts {

// Accounts list.
inline const QString kAccountsCaption = QStringLiteral("Resumen cuentas");
inline const QString kSearchText = QStringLiteral("Texto a buscar:");
inline const QString kSearchBy = QStringLiteral("Buscar por:");
inline const QString kByCode = QStringLiteral("&Código");
inline const QString kByBank = QStringLiteral("Ba&nco");
inline const QString kByNumber = QStringLiteral("Cuen&ta No");
inline const QString kSearchButton = QStringLiteral("&Buscar");
inline const QString kNewAccount = QStringLiteral("F5: Nueva");
inline const QString kModifyAccount = QStringLiteral("F4: Modificar");
inline const QString kDeleteAccount = QStringLiteral("F3: Borrar");
inline const QString kAccountsLeave = QStringLiteral("Esc: Salir");
// "Esta seguro de borrar la cuenta " + code + "?"
inline const QString kDeleteAccountAsk = QStringLiteral("Esta seguro de borrar la cuenta ");
inline const QString kAccountHasMovements =
    QStringLiteral("No puede borrar la cuenta ya que tiene movimientos registrados.");

// Account windows.
inline const QString kCreateAccountCaption = QStringLiteral("Crear Cuentas");
inline const QString kModifyAccountCaption = QStringLiteral("Modificar Cuenta");
inline const QString kAccountCodeLabel = QStringLiteral("Codigo:");
inline const QString kAccountBankLabel = QStringLiteral("Banco:");
inline const QString kAccountNumberLabel = QStringLiteral("No Cuenta:");
inline const QString kHolderLabelNew = QStringLiteral("Titlar:");
inline const QString kHolderLabel = QStringLiteral("Titular:");
inline const QString kBranchOfficeLabel = QStringLiteral("Sucursal:");
inline const QString kLevyRateLabel = QStringLiteral("Porcentaje GMF:");
inline const QString kPerThousand = QStringLiteral("/ 1000");
inline const QString kAgencyLabel = QStringLiteral("Agencia:");
inline const QString kPostingGroup = QStringLiteral("Contabilización");
inline const QString kLedgerAccountLabel = QStringLiteral("Cuenta contable:");
inline const QString kLevyAccountLabel = QStringLiteral("Cuenta GMF:");
inline const QString kTaxAccountLabel = QStringLiteral("Cuenta IVA:");
inline const QString kInactiveAccount = QStringLiteral("Cuenta Inactiva");
inline const QString kAccountSave = QStringLiteral("F2: Grabar");
inline const QString kAccountCancel = QStringLiteral("Esc:Cancelar");

// The setting that names the company, proposed as the holder of a new account.
inline const QString kCompanyNameSetting = QStringLiteral("NOMBRE COMPAÑIA");

// Banks.
inline const QString kBanksCaption = QStringLiteral("Bancos");

} // namespace qv::texts
