/*
 * Builds the credit note entry window as an EntryWindow of kind tido::kNotaCredito, then starts
 * it.
 */
#include "documents/Tfnotascredit.h"

namespace qv {

Tfnotascredit::Tfnotascredit(AppContext& app, const ChildContext& context)
    : EntryWindow(app, context, tido::kNotaCredito) {
    start();
}

} // namespace qv
