#pragma once

#include "masters/TfcuentasForm.h"

namespace qv {

// "Nueva cuenta": enters accounts one after another. A code typed that exists already is
// refused and emptied; otherwise the account takes the third-party, centre and retention
// flags of its parent when the parent exists. "PUC" (F5) fills the account from a row of the
// official chart. F2 checks code, name and adjustments and stores the account; the window
// then starts the next one. An account the server refuses stays for correction.
class Tfnvacuenta : public FormaCuenta {
    Q_OBJECT
  public:
    static constexpr QSize kSize{384, 403};

    Tfnvacuenta(AppContext& app, const ChildContext& context);

    // The window as the chart opens it: without access option 0 of the accounting module the
    // standard refusal is shown and no window is made (nullptr).
    static ChildWindow* abrir(AppContext& app, const ChildContext& context);

    QPushButton* pucButton() const { return puc_; }

  protected:
    void grabar() override;
    bool windowKey(QKeyEvent* event) override;

  private:
    void nuevaCuenta();
    void codigoCambiado();
    void puc();

    QPushButton* puc_;
};

} // namespace qv
