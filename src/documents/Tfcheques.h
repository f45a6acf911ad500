#pragma once

#include "documents/EntryWindow.h"

namespace qv {

// The cheque window "Cheques": beneficiary, disbursement number and levy.
class Tfcheques : public EntryWindow {
    Q_OBJECT
  public:
    Tfcheques(AppContext& app, const ChildContext& context);

  protected:
    // A cheque without a beneficiary is saved only when the clerk says so; so is, when
    // the setting "ADVERTIR SI EL SALDO PROYECTADO QUEDA NEGATIVO" (BANCOS, DOCUMENTOS) is
    // "SI", a cheque that would take the account's projected balance below zero.
    bool readyToSave() override;

  private:
    // Whether the cheque may be saved as far as the account's projected balance goes: the
    // setting is off, the balance stays at zero or above on every day from the cheque's
    // date on, or the clerk, told the first day it would not, says Yes.
    bool projectionAccepted();
};

} // namespace qv
