#pragma once

#include "documents/EntryWindow.h"

namespace qv {

// The debit note window "Cargos en cuenta": tax and levy.
class Tfnotasdebito : public EntryWindow {
    Q_OBJECT
  public:
    Tfnotasdebito(AppContext& app, const ChildContext& context);
};

} // namespace qv
