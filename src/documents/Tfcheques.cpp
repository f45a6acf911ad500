#include "documents/Tfcheques.h"

#include "documents/Texts.h"
#include "platform/DataSet.h"
#include "shell/AppContext.h"

namespace qv {

Tfcheques::Tfcheques(AppContext& app, const ChildContext& context)
    : EntryWindow(app, context, tido::kCheque) {
    start();
}

bool Tfcheques::readyToSave() {
    if (!EntryWindow::readyToSave()) return false;
    if (!document().value(kind().beneficiary).toString().trimmed().isEmpty()) return true;
    return app().messages().ask(texts::kNoBeneficiary);
}

} // namespace qv
