/*
 * Builds the shared part of the bank-account windows: a data set for the account row, two lookup
 * lists of banks and branches, and edits bound to the account's fields. The constructor opens only
 * the two lookup lists; cuentas_ is bound here but not opened, so the derived window decides which
 * row it edits. Derived windows call buildForm() to lay the widgets out. F2 and the "Grabar"
 * button both call the pure virtual grabar(), so each subclass defines what saving does.
 */
#include "masters/CuentaBancoForm.h"

#include "masters/Texts.h"
#include "platform/DataSet.h"
#include "platform/DataWidgets.h"
#include "platform/FormBuilder.h"
#include "shell/AppContext.h"
#include "shell/ErrorService.h"
#include "shell/Lookups.h"

#include <QGroupBox>
#include <QKeyEvent>
#include <QLabel>
#include <QPushButton>

namespace qv {

CuentaBancoForm::CuentaBancoForm(AppContext& app, const ChildContext& context,
                                 const QString& caption, QSize size)
    : ChildWindow(context, Placement::centred(size, Placement::kBankMargin), KeyPolicy::Bank),
      app_(app),
      cuentas_(new DataSet(this, "CCuentas")),
      bancos_(new DataSet(this, "CListaBancos")),
      sucursales_(new DataSet(this, "CSucursales")),
      codigo_(new DataEdit(body())),
      banco_(new LookupBox(body())),
      numero_(new DataEdit(body())),
      titular_(new DataEdit(body())),
      sucursal_(new DataEdit(body())),
      gmf_(new NumberEdit(body())),
      agencia_(new LookupBox(body())),
      cuentaContable_(new DataEdit(body())),
      cuentaGmf_(new DataEdit(body())),
      cuentaIva_(new DataEdit(body())),
      grabar_(new QPushButton(texts::kAccountSave, body())),
      cancelar_(new QPushButton(texts::kAccountCancel, body())) {
    setWindowTitle(caption);
    bancos_->setCommandText("select banc_cod, banc_nombre from bancos order by banc_nombre");
    sucursales_->setCommandText("select sucu_id, sucu_nombre from sucursales order by sucu_nombre");
    app_.dm().errors().ConfigurarProviders(this);
    bancos_->open();
    sucursales_->open();

    // The bank box stores BANC_COD but shows the name and then the code. The agency box stores
    // SUCU_ID and shows SUCU_NOMBRE.
    banco_->setList(bancos_, "BANC_COD", "BANC_NOMBRE;BANC_COD");
    agencia_->setList(sucursales_, "SUCU_ID", "SUCU_NOMBRE");
    // Each control is bound to its field of the account row. A value that the control refuses is
    // shown as an error message instead of being stored.
    const std::pair<DataControl*, const char*> bindings[] = {
        {codigo_, "CUBA_CODCTA"},         {banco_, "BANC_COD"},
        {numero_, "CUBA_NUMERO"},         {titular_, "CUBA_TITULAR"},
        {sucursal_, "CUBA_SUCURSAL"},     {gmf_, "CUBA_GMFPOR"},
        {agencia_, "SUCU_ID"},            {cuentaContable_, "CUBA_CTACONTA"},
        {cuentaGmf_, "CUBA_CTAGMF"},      {cuentaIva_, "CUBA_CTAIVA"},
    };
    for (const auto& [control, field] : bindings) {
        control->bind(cuentas_, field);
        control->setRefusalHandler([this](const QString& m) { app_.messages().error(m); });
    }
    // The three ledger-account edits are already bound above; campoCuenta adds the account check
    // on top of that binding.
    for (const auto& [edit, field] :
         {std::pair<DataEdit*, const char*>{cuentaContable_, "CUBA_CTACONTA"},
          {cuentaGmf_, "CUBA_CTAGMF"},
          {cuentaIva_, "CUBA_CTAIVA"}})
        lookups::campoCuenta(app_, *cuentas_, field, edit);

    // The lambda calls grabar() through the virtual dispatch, so the derived window's override
    // runs.
    connect(grabar_, &QPushButton::clicked, this, [this] { grabar(); });
    // "Cancelar" only closes the window; nothing here undoes changes to cuentas_.
    connect(cancelar_, &QPushButton::clicked, this, &QWidget::close);
}

void CuentaBancoForm::buildForm(const QString& holderLabel, QAbstractButton* bankButton,
                                QWidget* extra) {
    // The three posting accounts are grouped and then placed full width after the agency row.
    auto* grupo = new QGroupBox(texts::kPostingGroup, body());
    FormBuilder(grupo)
        .row(texts::kLedgerAccountLabel, cuentaContable_)
        .row(texts::kLevyAccountLabel, cuentaGmf_)
        .row(texts::kTaxAccountLabel, cuentaIva_);

    FormBuilder form(body());
    form.row(texts::kAccountCodeLabel, codigo_)
        .row(texts::kAccountBankLabel, banco_, bankButton)
        .row(texts::kAccountNumberLabel, numero_)
        .row(holderLabel, titular_)
        .row(texts::kBranchOfficeLabel, sucursal_)
        .row(texts::kLevyRateLabel, {gmf_, new QLabel(texts::kPerThousand, body())})
        .row(texts::kAgencyLabel, agencia_)
        .wide(grupo);
    // When extra is given, it goes below the group and above the buttons.
    if (extra) form.wide(extra);
    form.buttons({grabar_, cancelar_});
}

bool CuentaBancoForm::windowKey(QKeyEvent* event) {
    // F2 is matched on the key alone, whatever modifiers are held. Every other key goes to the
    // base window's handling.
    if (event->key() == Qt::Key_F2) {
        grabar();
        return true;
    }
    return ChildWindow::windowKey(event);
}

} // namespace qv
