#pragma once

#include "documents/EntryWindow.h"

namespace qv {

// The transfer window "Transferencias": from the origin account to a destination account
// of the same list, numbered by its prefix alone, with the accompanying debit note of the
// origin account. The next transfer starts empty.
class Tftransferencia : public EntryWindow {
    Q_OBJECT
  public:
    Tftransferencia(AppContext& app, const ChildContext& context);
    LookupBox* destinationBox() const { return destination_; }
    QLineEdit* destinationNumber() const { return destinationNumber_; }

  protected:
    void layoutRows(FormBuilder& form) override;
    void recordStarted() override;

  private:
    void destinationChanged();

    LookupBox* destination_ = nullptr;
    QLineEdit* destinationNumber_ = nullptr;
};

} // namespace qv
