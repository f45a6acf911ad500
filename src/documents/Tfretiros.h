#pragma once

#include "documents/EntryWindow.h"

namespace qv {

class NotaDebitoGroup;

// The withdrawal window "Retiros": beneficiary, disbursement number, levy and the
// accompanying debit note.
class Tfretiros : public EntryWindow {
    Q_OBJECT
  public:
    Tfretiros(AppContext& app, const ChildContext& context);
    NotaDebitoGroup* nota() const { return nota_; }

  protected:
    void layoutRows(FormBuilder& form) override;
    void accountChosen(int cuenta) override;

  private:
    NotaDebitoGroup* nota_ = nullptr;
};

} // namespace qv
