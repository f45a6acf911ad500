/*
 * Edits one bank account. The constructor binds the inactive check, locks the code, opens the row
 * whose identifier Tfdmbnc holds and puts it in edit mode; when no row comes back it disables the
 * body instead. grabar stores the row, sends it and closes.
 */
#include "masters/Tfmodcuentabnco.h"

#include "data/Tfdmbnc.h"
#include "masters/Texts.h"
#include "platform/DataSet.h"
#include "platform/DataWidgets.h"
#include "shell/AppContext.h"

namespace qv {

Tfmodcuentabnco::Tfmodcuentabnco(AppContext& app, const ChildContext& context)
    : CuentaBancoForm(app, context, texts::kModifyAccountCaption, {361, 320}),
      inactiva_(new CheckField(texts::kInactiveAccount, body())) {
    inactiva_->bind(&cuentas(), "CUBA_ESTADO");
    buildForm(texts::kHolderLabel, nullptr, inactiva_);
    codigo()->setEnabled(false);

    // The one account to edit, found by its identifier.
    cuentas().setCommandText("select * from cuentas_banco where cuba_cod = :CUBA_COD");
    cuentas().setParam("CUBA_COD", Value(app_.dmbnc().cuentaModificar.toInt()));
    cuentas().open();
    if (cuentas().isEmpty()) {
        body()->setEnabled(false); // deleted meanwhile: nothing to edit
        return;
    }
    cuentas().edit();
    banco()->setFocus();
}

void Tfmodcuentabnco::grabar() {
    // The isEmpty test covers the disabled body, where there is no row to post. A failed commit or
    // post returns early and the window stays open.
    if (cuentas().isEmpty() || !commitEdits(body()) || !cuentas().post()) return;
    cuentas().applyUpdates();
    close();
}

} // namespace qv
