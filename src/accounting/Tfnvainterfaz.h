#pragma once

#include "accounting/InterfazForm.h"

namespace qv {

// The new-interface window: the clerk chooses the kind, account and prefix the interface
// belongs to, and the voucher type whose first accounting prefix it takes.
class Tfnvainterfaz : public InterfazForm {
    Q_OBJECT
public:
    Tfnvainterfaz(AppContext& app, const ChildContext& context);
};

} // namespace qv
