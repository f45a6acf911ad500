/*
 * Builds the account-creation form on the shared bank-account form, adding a button that opens a
 * banks window owned by this one. The accounts set reads no stored rows and holds one new row at a
 * time, filled with defaults as it is appended. grabar commits the open editors first. It asks the
 * server for an identifier only while the code is still 0, then posts and sends the row. Success
 * starts a fresh row. Activation rereads the bank list.
 */
#include "masters/Tfcrearcuentas.h"

#include "masters/Texts.h"
#include "masters/Tfbancos.h"
#include "platform/DataSet.h"
#include "platform/DataWidgets.h"
#include "shell/AppContext.h"

#include <QToolButton>

namespace qv {

Tfcrearcuentas::Tfcrearcuentas(AppContext& app, const ChildContext& context)
    : CuentaBancoForm(app, context, texts::kCreateAccountCaption, {340, 325}),
      bancosButton_(new QToolButton(body())) {
    bancosButton_->setText("...");
    connect(bancosButton_, &QToolButton::clicked, this, &Tfcrearcuentas::abreBancos);
    buildForm(texts::kHolderLabelNew, bancosButton_, nullptr);

    // Only the rows entered here: no stored account is read.
    cuentas().setCommandText("select * from cuentas_banco where 1 = 0");
    // Code 0 marks a row with no identifier yet, which grabar tests for.
    cuentas().onNewRecord = [this](DataSet& ds) {
        ds.setValue("CUBA_COD", 0);
        ds.setValue("CUBA_TITULAR",
                    app_.dm().configuracion("GENERAL", "GENERAL", texts::kCompanyNameSetting));
        ds.setValue("CUBA_ESTADO", "N");
    };
    nuevaCuenta();
}

void Tfcrearcuentas::nuevaCuenta() {
    // Closing and reopening empties the cache of rows already sent before the next one is
    // appended.
    cuentas().close();
    cuentas().open();
    cuentas().append();
    codigo()->setFocus();
}

void Tfcrearcuentas::grabar() {
    if (!commitEdits(body())) return;
    DataSet& ds = cuentas();
    if (ds.value("CUBA_COD").toInt() == 0) {
        // The identifier comes from the stored procedure in a transaction of its own, committed
        // before the post. A refused row keeps it, its code is then no longer 0, and the next F2
        // does not ask again.
        fb::Transaction tra(app_.dm().Quorvan());
        fb::Statement procedure(tra, "execute procedure CAMBIE_ID_CUENTA_BANCO");
        const Value id = procedure.execute().at(0);
        tra.commit();
        ds.setValue("CUBA_COD", id);
    }
    if (!ds.post() || !ds.applyUpdates()) return;
    nuevaCuenta();
}

void Tfcrearcuentas::activated() {
    bancos().close();
    bancos().open();
}

void Tfcrearcuentas::abreBancos() {
    // The copied context names this window as the banks window's owner.
    ChildContext owned = context();
    owned.owner = this;
    (new Tfbancos(app_, owned))->open();
}

} // namespace qv
