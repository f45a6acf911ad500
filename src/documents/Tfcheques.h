#pragma once

#include "documents/EntryWindow.h"

namespace qv {

// The cheque window "Cheques": beneficiary, disbursement number and levy.
class Tfcheques : public EntryWindow {
    Q_OBJECT
  public:
    Tfcheques(AppContext& app, const ChildContext& context);

  protected:
    // A cheque without a beneficiary is saved only when the clerk says so.
    bool readyToSave() override;
};

} // namespace qv
