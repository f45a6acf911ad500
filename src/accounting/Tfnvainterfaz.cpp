/*
 * Builds the new-interface window: it opens both datasets on ID 0, appends one interface record
 * with defaults, and wires field changes so that the prefixes follow the chosen kind, account and
 * voucher type.
 */
#include "accounting/Tfnvainterfaz.h"

#include "accounting/Texts.h"
#include "platform/DataSet.h"
#include "shell/AppContext.h"

namespace qv {

Tfnvainterfaz::Tfnvainterfaz(AppContext& app, const ChildContext& context)
    : InterfazForm(app, context, {564, 371}, true) {
    setWindowTitle(texts::kNewInterfaceCaption);
    // A new kind or account offers its own prefixes and takes the first of them; a new
    // voucher type takes its first accounting prefix.
    const auto primerPrefijo = [this] { interfaz_->setValue("PREF_PRE", this->primerPrefijo()); };
    // Kind and account share one handler, so changing either one resets PREF_PRE to the first
    // prefix that primerPrefijo() finds.
    interfaz_->onChange("TIDO_COD", primerPrefijo);
    interfaz_->onChange("CUBA_COD", primerPrefijo);
    interfaz_->onChange("TICO_COD",
                        [this] { interfaz_->setValue("PRCO_PRE", primerPrefijoConta()); });

    // ID 0 is given to both queries before they open, so the new record starts from an open
    // interface and an open additional-account list.
    interfaz_->setParam("ID", 0);
    adicionales_->setParam("ID", 0);
    interfaz_->open();
    adicionales_->open();
    interfaz_->append();
    interfaz_->setValue("INBA_ID", 0);
    // Each lookup list that is empty leaves its field null instead of reading a value from a
    // missing row.
    interfaz_->setValue("TIDO_COD", tipos_->isEmpty() ? Value() : tipos_->value("TIDO_COD"));
    interfaz_->setValue("CUBA_COD", cuentas_->isEmpty() ? Value() : cuentas_->value("CUBA_COD"));
    interfaz_->setValue("TICO_COD",
                        comprobantes_->isEmpty() ? Value() : comprobantes_->value("TICO_COD"));
    // The flags start at fixed defaults; the current user is recorded as the creator.
    interfaz_->setValue("INBA_BANCO", "B");
    interfaz_->setValue("INBA_IVA", "N");
    interfaz_->setValue("INBA_GMF", "N");
    interfaz_->setValue("INBA_BASE", "N");
    interfaz_->setValue("INBA_CONFIRMAR", "N");
    interfaz_->setValue("INBA_USUARIO", app_.dm().usuarioActual);
    habiliteConstantes();
}

} // namespace qv
