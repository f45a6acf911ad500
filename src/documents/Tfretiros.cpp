#include "documents/Tfretiros.h"

#include "documents/NotaDebitoGroup.h"
#include "documents/Texts.h"
#include "platform/FormBuilder.h"

namespace qv {

Tfretiros::Tfretiros(AppContext& app, const ChildContext& context)
    : EntryWindow(app, context, tido::kRetiro) {
    start();
}

void Tfretiros::layoutRows(FormBuilder& form) {
    EntryWindow::layoutRows(form);
    nota_ = new NotaDebitoGroup(*this, texts::kNoteWithdrawalCheck);
    form.wide(nota_);
}

void Tfretiros::accountChosen(int cuenta) {
    guarded([&] { nota_->accountChanged(cuenta); });
}

} // namespace qv
