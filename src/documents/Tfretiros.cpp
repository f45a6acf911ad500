/*
 * Builds the withdrawal entry window of kind tido::kRetiro and lays out the base entry rows
 * followed by a withdrawal-check note group.
 */
#include "documents/Tfretiros.h"

#include "documents/Texts.h"
#include "platform/FormBuilder.h"

namespace qv {

Tfretiros::Tfretiros(AppContext& app, const ChildContext& context)
    : EntryWindow(app, context, tido::kRetiro) {
    start();
}

void Tfretiros::layoutRows(FormBuilder& form) {
    EntryWindow::layoutRows(form);
    addNoteGroup(form, texts::kNoteWithdrawalCheck);
}

} // namespace qv
