/*
 * Cheque entry window: an EntryWindow of kind tido::kCheque, started once built, that adds two
 * questions to the base save checks, a missing beneficiary and a negative projected balance.
 */
#include "documents/Tfcheques.h"

#include "data/Tfdmbnc.h"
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
    // A beneficiary of spaces only counts as missing.
    if (document().value(kind().beneficiary).toString().trimmed().isEmpty() &&
        !app().messages().ask(texts::kNoBeneficiary))
        return false;
    return projectionAccepted();
}

bool Tfcheques::projectionAccepted() {
    // Any value other than exactly "SI" skips the projection.
    if (app().dm().configuracion("BANCOS", "DOCUMENTOS", texts::kWarnProjectedNegative) != "SI")
        return true;
    const DataSet& d = document();
    // The cheque takes its amount and its levy out of the account on its date.
    QDate negativo;
    // When guarded returns false, the cheque is not saved.
    if (!guarded([&] {
            negativo = app().dmbnc().proyeccion_negativa(
                static_cast<int>(d.value("CUBA_COD").toInt()),
                d.value(kind().document().dateColumn).toDate(),
                d.value(kind().amount).toDecimal() + d.value(kind().levy).toDecimal());
        }))
        return false;
    return !negativo.isValid() ||
           app().messages().ask(texts::kProjectedNegative.arg(negativo.toString("yyyy/MM/dd")));
}

} // namespace qv
