#pragma once

#include "documents/EntryWindow.h"

namespace qv {

// The credit note window "Abonos en cuenta": no levy, tax or third party.
class Tfnotascredit : public EntryWindow {
    Q_OBJECT
  public:
    Tfnotascredit(AppContext& app, const ChildContext& context);
};

} // namespace qv
