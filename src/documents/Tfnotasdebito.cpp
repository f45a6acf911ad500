/*
 * Builds the debit note entry window as an EntryWindow of kind tido::kNotaDebito, then starts it.
 */
#include "documents/Tfnotasdebito.h"

namespace qv {

Tfnotasdebito::Tfnotasdebito(AppContext& app, const ChildContext& context)
    : EntryWindow(app, context, tido::kNotaDebito) {
    start();
}

} // namespace qv
