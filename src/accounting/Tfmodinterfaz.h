#pragma once

#include "accounting/InterfazForm.h"

namespace qv {

// The modification window of the interface that the interfaces list hands over (the
// interface key of Tfdm, cleared here). Its kind, account and prefix stay as they are.
class Tfmodinterfaz : public InterfazForm {
    Q_OBJECT
public:
    Tfmodinterfaz(AppContext& app, const ChildContext& context);
};

} // namespace qv
