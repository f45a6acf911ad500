/*
 * Builds the transfer entry window: an origin account row, a destination lookup over the same
 * account list bound to TRAS_CTADEST with a read-only display of its account number, then date,
 * number, document rows and a transfer note. Each change of destination is compared with the
 * origin and, if accepted, fills the number display.
 */
#include "documents/Tftransferencia.h"

#include "documents/Texts.h"
#include "platform/DataSet.h"
#include "platform/FormBuilder.h"

#include <QLineEdit>

namespace qv {

namespace {
constexpr const char* kDestination = "TRAS_CTADEST";
}

Tftransferencia::Tftransferencia(AppContext& app, const ChildContext& context)
    : EntryWindow(app, context, tido::kTraslado) {
    document().onChange(kDestination, [this] { destinationChanged(); });
    start();
    numberEdit()->setEnabled(false);
}

void Tftransferencia::layoutRows(FormBuilder& form) {
    addAccountRow(form, texts::kOriginLabel);
    destination_ = new LookupBox(body());
    destination_->setList(&accounts(), "CUBA_COD", "CUBA_CODCTA;CUBA_NUMERO");
    destination_->bind(&document(), kDestination);
    destinationNumber_ = new QLineEdit(body());
    destinationNumber_->setReadOnly(true);
    destinationNumber_->setFocusPolicy(Qt::NoFocus);
    form.row(texts::kDestinationLabel, {destination_, destinationNumber_});
    addDateRow(form);
    addNumberRow(form);
    addDocumentRows(form);
    addNoteGroup(form, texts::kNoteTransferCheck);
}

// The number display is a plain widget, not bound to the document, so each new record has to clear
// it here.
void Tftransferencia::recordStarted() {
    destinationNumber_->clear();
}

// Only a destination chosen equal to the origin is refused; a later change of the origin
// is not compared with it.
void Tftransferencia::destinationChanged() {
    const Value destino = document().value(kDestination);
    if (!destino.isNull() && destino == document().value("CUBA_COD")) {
        inform(texts::kSameAccounts);
        // The null value left here skips the comparison above, so clearing the destination is
        // never itself refused.
        document().setValue(kDestination, Value());
        return;
    }
    destinationNumber_->setText(accountNumberOf(destino));
}

} // namespace qv
