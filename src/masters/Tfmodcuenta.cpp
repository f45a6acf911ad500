/*
 * Edits existing accounts one at a time over all of CUENTAS ordered by code, starting on the
 * account handed over in Tfdmcnt's cuenta. The set stays in edit mode: edite remembers the three
 * flags, and grabar and muevase post and apply what was typed. A change of flags offers to copy
 * them to every subaccount.
 */
#include "masters/Tfmodcuenta.h"

#include "data/Tfdmcnt.h"
#include "masters/MasterLists.h"
#include "masters/Texts.h"
#include "platform/DataSet.h"
#include "platform/DataWidgets.h"
#include "platform/SqlText.h"
#include "shell/AppContext.h"
#include "shell/ErrorService.h"
#include "shell/Messages.h"

#include <QKeyEvent>
#include <QPushButton>

namespace qv {

Tfmodcuenta::Tfmodcuenta(AppContext& app, const ChildContext& context)
    : FormaCuenta(app, context, texts::kModifyLedgerAccountCaption, kSize,
                  texts::kLedgerCentresModify),
      anterior_(new QPushButton(texts::kLedgerPrior, body())),
      siguiente_(new QPushButton(texts::kLedgerNext, body())),
      salir_(new QPushButton(texts::kLedgerLeave, body())) {
    dispongaForma({anterior_, siguiente_}, {salir_});
    codigo()->setEnabled(false);
    connect(anterior_, &QPushButton::clicked, this, [this] { muevase(false); });
    connect(siguiente_, &QPushButton::clicked, this, [this] { muevase(true); });
    connect(salir_, &QPushButton::clicked, this, &QWidget::close);

    Tfdmcnt& cnt = app_.dmcnt();
    const QString cuenta = cnt.cuenta;
    // Cleared at once, so the handed-over account is consumed by this window.
    cnt.cuenta.clear();
    cuentas().setCommandText("select * from cuentas order by cuen_cod");
    cuentas().open();
    if (!cuentas().locate("CUEN_COD", {Value(cuenta)})) {
        body()->setEnabled(false); // deleted meanwhile: nothing to edit
        return;
    }
    cuentaActual();
    edite();
    nombre()->setFocus();
}

std::array<QString, 3> Tfmodcuenta::banderas() const {
    return {cuentas().value("CUEN_TERCERO").toString(), cuentas().value("CUEN_CENTRO").toString(),
            cuentas().value("CUEN_RETENCION").toString()};
}

// If the movement test fails, movimientos stays true and the three flags stay locked.
void Tfmodcuenta::cuentaActual() {
    muestreCuenta();
    bool movimientos = true;
    try {
        movimientos = tieneMovimientos(app_, cuentas().value("CUEN_COD").toString());
    } catch (const fb::Error& e) {
        app_.dm().errors().ManejarError(&cuentas(), nullptr, e);
    }
    for (CheckField* bandera : {terceros(), centros(), retencion()})
        bandera->setEnabled(!movimientos);
}

void Tfmodcuenta::edite() {
    cuentas().edit();
    // Remembered at each start of editing, so grabar compares against the flags as they stood when
    // the account was last saved or reached.
    recordadas_ = banderas();
}

void Tfmodcuenta::grabar() {
    DataSet& ds = cuentas();
    if (ds.isEmpty() || !revise() || !ds.post()) return;
    // A refusal of the server has been shown: back to editing what was typed.
    if (!ds.applyUpdates()) return ds.edit();
    if (banderas() != recordadas_ && app_.messages().ask(texts::kLedgerSubaccountsAsk))
        apliqueASubcuentas();
    edite();
}

// Applies to every account whose code begins with this one's, itself included: code "1105" has
// length 4, so substr(cuen_cod, 1, 4) = '1105' also matches "110505".
void Tfmodcuenta::apliqueASubcuentas() {
    DataSet& ds = cuentas();
    const QString codigo = ds.value("CUEN_COD").toString();
    const auto [tercero, centro, retencion] = banderas();
    try {
        fb::Transaction tra(app_.dm().Quorvan());
        tra.execute("update cuentas set cuen_tercero = " + quoted(tercero) +
                    ", cuen_centro = " + quoted(centro) +
                    ", cuen_retencion = " + quoted(retencion) + " where substr(cuen_cod, 1, " +
                    QString::number(codigo.length()) + ") = " + quoted(codigo));
        tra.commit();
    } catch (const fb::Error& e) {
        app_.dm().errors().ManejarError(&ds, nullptr, e);
    }
    // The set is reread on the same account, then its controls and flag locks are shown again.
    relea(ds, "CUEN_COD");
    cuentaActual();
}

void Tfmodcuenta::muevase(bool adelante) {
    DataSet& ds = cuentas();
    if (ds.isEmpty()) return;
    // Pending edits are checked, posted and applied before moving; any failure leaves the form on
    // the same account.
    if (ds.state() != DataSet::State::Browse && (!revise() || !ds.post())) return;
    if (ds.hasChanges() && !ds.applyUpdates()) return ds.edit();
    const int antes = ds.recNo();
    if (adelante)
        ds.next();
    else
        ds.prior();
    // At the first or last account the move leaves recNo unchanged, which is signalled by a beep.
    if (ds.recNo() == antes) app_.messages().beep();
    cuentaActual();
    edite();
}

bool Tfmodcuenta::windowKey(QKeyEvent* event) {
    switch (event->key()) {
    case Qt::Key_F4:
        muevase(false);
        return true;
    case Qt::Key_F5:
        muevase(true);
        return true;
    default:
        return FormaCuenta::windowKey(event);
    }
}

} // namespace qv
