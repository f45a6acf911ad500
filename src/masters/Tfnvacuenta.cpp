/*
 * Enters new ledger accounts one at a time over a dataset that reads no stored rows. Each appended
 * record gets default flags. A typed code is looked up among the stored accounts and, when it is
 * free, takes its parent's third-party, centre and retention flags. The PUC button or F5 replaces
 * the record with a row chosen from the chart. grabar checks, posts and sends the account and then
 * starts a fresh one; a refused send keeps it.
 */
#include "masters/Tfnvacuenta.h"

#include "data/ReadOnly.h"
#include "masters/Texts.h"
#include "masters/Tfpuc.h"
#include "platform/DataSet.h"
#include "platform/DataWidgets.h"
#include "shell/AppContext.h"
#include "shell/ErrorService.h"
#include "shell/Lookups.h"
#include "shell/Messages.h"
#include "shell/Texts.h"

#include <QKeyEvent>
#include <QPushButton>

namespace qv {

namespace {
constexpr int kOpcionCuentas = 0;
} // namespace

// The access check runs before construction, so a refused user never gets a window and callers
// must handle nullptr.
ChildWindow* Tfnvacuenta::abrir(AppContext& app, const ChildContext& context) {
    if (!app.dm().valide_acceso(texts::kAccountingModule, kOpcionCuentas)) {
        app.messages().inform(texts::kAccessRefused);
        return nullptr;
    }
    return new Tfnvacuenta(app, context);
}

Tfnvacuenta::Tfnvacuenta(AppContext& app, const ChildContext& context)
    : FormaCuenta(app, context, texts::kNewLedgerAccountCaption, kSize, texts::kLedgerCentresNew),
      puc_(new QPushButton(texts::kLedgerPuc, body())) {
    dispongaForma({puc_}, {});
    connect(puc_, &QPushButton::clicked, this, &Tfnvacuenta::puc);

    // Only the accounts entered here: no stored account is read.
    cuentas().setCommandText("select * from cuentas where 1 = 0");
    // Each appended record gets these values: every flag "N", base and percentage zero and AJUSDB
    // "S".
    cuentas().onNewRecord = [](DataSet& ds) {
        // The retention flag first: its change empties percentage and base.
        ds.setValue("CUEN_RETENCION", QStringLiteral("N"));
        ds.setValue("CUEN_TIPO", QStringLiteral("N"));
        ds.setValue("CUEN_TERCERO", QStringLiteral("N"));
        ds.setValue("CUEN_CENTRO", QStringLiteral("N"));
        ds.setValue("CUEN_BASEMIN", 0);
        ds.setValue("CUEN_PORC", 0);
        ds.setValue("CUEN_AJUSDB", QStringLiteral("S"));
    };
    cuentas().onChange("CUEN_COD", [this] { codigoCambiado(); });
    nuevaCuenta();
}

void Tfnvacuenta::nuevaCuenta() {
    // Closing and reopening the empty query drops any record not yet sent, so each new account
    // starts from an empty set with the onNewRecord defaults.
    cuentas().close();
    cuentas().open();
    cuentas().append();
    muestreCuenta();
    codigo()->setFocus();
}

void Tfnvacuenta::codigoCambiado() {
    DataSet& ds = cuentas();
    const QString codigo = ds.value("CUEN_COD").toString();
    // A blank or all-space code is left as it is, and no lookup is run on it.
    if (codigo.trimmed().isEmpty()) return;
    try {
        // Both lookups share one read-only transaction. The parent's code comes from the database
        // procedure padre.
        fb::Transaction tra(app_.dm().Quorvan(), readOnly());
        if (!fb::selectAll(tra, "select cuen_nom from cuentas where cuen_cod = ?", {codigo})
                 .empty()) {
            app_.messages().inform(texts::kLedgerExists + codigo + texts::kLedgerExistsEnd);
            ds.setValue("CUEN_COD", Value());
            return;
        }
        const Value padre = fb::selectValue(tra, "select padre from padre(?)", {codigo});
        const auto filas = fb::selectAll(
            tra, "select cuen_tercero, cuen_centro, cuen_retencion from cuentas where cuen_cod = ?",
            {padre});
        // When the parent has no stored row, the three flags keep whatever values they already
        // hold.
        if (filas.empty()) return;
        ds.setValue("CUEN_TERCERO", filas.front().at(0));
        ds.setValue("CUEN_CENTRO", filas.front().at(1));
        ds.setValue("CUEN_RETENCION", filas.front().at(2));
    } catch (const fb::Error& e) {
        // A database error goes to the shared error handler with this dataset, and the code stays
        // as typed.
        app_.dm().errors().ManejarError(&ds, nullptr, e);
    }
}

void Tfnvacuenta::puc() {
    Tfpuc ventana(app_, this);
    // A cancelled dialog or an empty chart selection leaves the account being entered untouched.
    if (app_.modal().run(ventana) != QDialog::Accepted || ventana.puc().isEmpty()) return;
    const DataSet& fila = ventana.puc();
    // The account being entered gives way to the chart's row.
    nuevaCuenta();
    DataSet& ds = cuentas();
    // Setting the code runs codigoCambiado, so a chart code that already exists is refused and
    // emptied here too. The parent flags it copies are then overwritten by the chart's values on
    // the next lines.
    ds.setValue("CUEN_COD", fila.value("PUC_COD"));
    ds.setValue("CUEN_NOM", fila.value("PUC_NOM"));
    ds.setValue("CUEN_TERCERO", fila.value("PUC_TERC"));
    ds.setValue("CUEN_RETENCION", fila.value("PUC_RETEN"));
    // Centre and type are set to "N" whatever the chart row holds.
    ds.setValue("CUEN_CENTRO", QStringLiteral("N"));
    ds.setValue("CUEN_TIPO", QStringLiteral("N"));
    // The chart's adjustment accounts are copied as it gives them.
    lookups::copieSinRevisar([&] {
        ds.setValue("CUEN_CTAJUSTE", fila.value("PUC_CTAAJUS"));
        ds.setValue("CUEN_CTACORRECION", fila.value("PUC_CTACORR"));
    });
    ds.setValue("CUEN_AJUSDB", fila.value("PUC_AJDB"));
    muestreCuenta();
}

void Tfnvacuenta::grabar() {
    // commitEdits writes pending editor text into the record before the code test reads it.
    if (!commitEdits(body())) return;
    DataSet& ds = cuentas();
    if (ds.fieldIsEmpty(ds.fieldIndex("CUEN_COD"))) {
        app_.messages().inform(texts::kLedgerCodeMissing);
        codigo()->setFocus();
        return;
    }
    // A false from revise or post leaves the record as it is for correction.
    if (!revise() || !ds.post()) return;
    // A refusal of the server has been shown: the account stays for correction.
    if (!ds.applyUpdates()) {
        codigo()->setFocus();
        return;
    }
    // The window moves on to a fresh account only after a successful send.
    nuevaCuenta();
}

bool Tfnvacuenta::windowKey(QKeyEvent* event) {
    // F5 is taken here before the base class sees it; every other key goes to FormaCuenta.
    if (event->key() == Qt::Key_F5) {
        puc();
        return true;
    }
    return FormaCuenta::windowKey(event);
}

} // namespace qv
