#pragma once

#include "masters/CuentaBancoForm.h"

class QToolButton;

namespace qv {

// "Crear Cuentas": enters new bank accounts one after another. Each new row proposes the
// company's name as holder and is active; F2 gives it its identifier, stores it and starts
// the next one. A row the server refuses stays as typed for correction and is sent again
// with the same identifier. The small button beside the bank opens the banks window.
class Tfcrearcuentas : public CuentaBancoForm {
    Q_OBJECT
public:
    Tfcrearcuentas(AppContext& app, const ChildContext& context);

    QToolButton* bancosButton() const { return bancosButton_; }

protected:
    void grabar() override;
    // The bank list is read again, so that banks entered meanwhile are offered.
    void activated() override;

private:
    void nuevaCuenta();
    void abreBancos();

    QToolButton* bancosButton_;
};

} // namespace qv
