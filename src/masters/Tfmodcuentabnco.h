#pragma once

#include "masters/CuentaBancoForm.h"

namespace qv {

class CheckField;

// "Modificar Cuenta": edits the account that the accounts list names in
// Tfdmbnc::cuentaModificar. Its code is shown but cannot be changed; "Cuenta Inactiva"
// marks it inactive. F2 stores the changes and closes (a refusal of the server has been
// shown by then); Esc or closing discards them.
class Tfmodcuentabnco : public CuentaBancoForm {
    Q_OBJECT
public:
    Tfmodcuentabnco(AppContext& app, const ChildContext& context);

    CheckField* inactiva() const { return inactiva_; }

protected:
    void grabar() override;

private:
    CheckField* inactiva_;
};

} // namespace qv
