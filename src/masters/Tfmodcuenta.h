#pragma once

#include "masters/TfcuentasForm.h"

#include <array>

namespace qv {

// "Modificar cuenta": edits the chart's accounts in code order, opened on the account that
// Tfdmcnt's account names. The code cannot be changed; an account with movements keeps its
// third-party, centre and retention flags. F2 checks name and adjustments and stores the
// account; when one of those flags changed it offers to give the sub-accounts the same.
// F4 and F5 store the account being edited after the same checks and move to the previous
// or next account (a beep at either end). Esc drops what is not stored and closes.
class Tfmodcuenta : public FormaCuenta {
    Q_OBJECT
  public:
    static constexpr QSize kSize{384, 396};

    Tfmodcuenta(AppContext& app, const ChildContext& context);

    QPushButton* anteriorButton() const { return anterior_; }
    QPushButton* siguienteButton() const { return siguiente_; }
    QPushButton* salirButton() const { return salir_; }

  protected:
    void grabar() override;
    bool windowKey(QKeyEvent* event) override;

  private:
    std::array<QString, 3> banderas() const;
    // The current account on show, its flags closed when it has movements.
    void cuentaActual();
    // The current account into editing, its flags remembered.
    void edite();
    void muevase(bool adelante);
    void apliqueASubcuentas();

    QPushButton* anterior_;
    QPushButton* siguiente_;
    QPushButton* salir_;
    std::array<QString, 3> recordadas_;
};

} // namespace qv
