/*
 * Opens the interface chosen in the list for editing: it takes the interface key the list left in
 * the shared data module, reads the interface and its additional accounts by that key, and puts
 * the interface into edit mode.
 */
#include "accounting/Tfmodinterfaz.h"

#include "accounting/Texts.h"
#include "platform/DataSet.h"
#include "shell/AppContext.h"

#include <algorithm>

namespace qv {

Tfmodinterfaz::Tfmodinterfaz(AppContext& app, const ChildContext& context)
    : InterfazForm(app, context, {564, 374}, false) {
    setWindowTitle(texts::kModifyInterfaceCaption);
    // The key is cleared as soon as it is read, so a later window that opens without a new
    // hand-over does not reuse it.
    const int id = app_.dm().claveInterfaz.toInt();
    app_.dm().claveInterfaz.clear();
    interfaz_->setParam("ID", id);
    adicionales_->setParam("ID", id);
    interfaz_->open();
    adicionales_->open();
    filtrePrefijos();
    filtrePrefijosConta();
    // Walks every additional account to find the highest INBC_ITEM, so items added later can be
    // numbered after it; with no additional accounts the starting value is kept.
    for (adicionales_->first(); !adicionales_->eof(); adicionales_->next())
        ultimoItem_ = std::max(ultimoItem_, static_cast<int>(adicionales_->value("INBC_ITEM").toInt()));
    // The scan leaves the cursor at the end, so it is moved back to the first account.
    adicionales_->first();
    habiliteConstantes();
    if (!interfaz_->isEmpty()) interfaz_->edit();
}

} // namespace qv
