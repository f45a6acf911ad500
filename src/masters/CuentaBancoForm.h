#pragma once

#include "platform/ChildWindow.h"

#include <QString>

class QAbstractButton;
class QPushButton;

namespace qv {

class AppContext;
class DataEdit;
class DataSet;
class LookupBox;
class NumberEdit;

// The fields that the new-account and edit-account windows share over one row of
// CUENTAS_BANCO: code, bank, number, holder, bank branch, levy rate per thousand, company
// branch and, in the group "Contabilización", the three ledger accounts, each checked as it
// changes. F2 saves and Esc cancels and closes; each window says what saving means.
class CuentaBancoForm : public ChildWindow {
    Q_OBJECT
public:
    DataSet& cuentas() const { return *cuentas_; }
    DataSet& bancos() const { return *bancos_; }

    DataEdit* codigo() const { return codigo_; }
    LookupBox* banco() const { return banco_; }
    DataEdit* numero() const { return numero_; }
    DataEdit* titular() const { return titular_; }
    DataEdit* sucursal() const { return sucursal_; }
    NumberEdit* gmf() const { return gmf_; }
    LookupBox* agencia() const { return agencia_; }
    DataEdit* cuentaContable() const { return cuentaContable_; }
    DataEdit* cuentaGmf() const { return cuentaGmf_; }
    DataEdit* cuentaIva() const { return cuentaIva_; }
    QPushButton* grabarButton() const { return grabar_; }
    QPushButton* cancelarButton() const { return cancelar_; }

  protected:
    CuentaBancoForm(AppContext& app, const ChildContext& context, const QString& caption,
                    QSize size);

    // Lays the fields out in tab order: `holderLabel` names the holder, `bankButton` sits
    // beside the bank (none when null) and `extra` follows the group (none when null).
    void buildForm(const QString& holderLabel, QAbstractButton* bankButton, QWidget* extra);

    // F2: Grabar.
    virtual void grabar() = 0;
    bool windowKey(QKeyEvent* event) override;

    AppContext& app_;

  private:
    DataSet* cuentas_;
    DataSet* bancos_;
    DataSet* sucursales_;
    DataEdit* codigo_;
    LookupBox* banco_;
    DataEdit* numero_;
    DataEdit* titular_;
    DataEdit* sucursal_;
    NumberEdit* gmf_;
    LookupBox* agencia_;
    DataEdit* cuentaContable_;
    DataEdit* cuentaGmf_;
    DataEdit* cuentaIva_;
    QPushButton* grabar_;
    QPushButton* cancelar_;
};

} // namespace qv
