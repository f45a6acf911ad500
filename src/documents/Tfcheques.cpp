#include "documents/Tfcheques.h"

namespace qv {

Tfcheques::Tfcheques(AppContext& app, const ChildContext& context)
    : EntryWindow(app, context, tido::kCheque) {
    start();
}

} // namespace qv
