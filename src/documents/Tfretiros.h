#pragma once

#include "documents/EntryWindow.h"

namespace qv {

// The withdrawal window "Retiros": beneficiary, disbursement number, levy and the
// accompanying debit note.
class Tfretiros : public EntryWindow {
    Q_OBJECT
  public:
    Tfretiros(AppContext& app, const ChildContext& context);

  protected:
    void layoutRows(FormBuilder& form) override;
};

} // namespace qv
