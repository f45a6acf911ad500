/*
 * Builds the controls that the new and modify account forms share, each bound to one field of the
 * "CCuentas" data set, and wires the reactions between them. The retention field drives the
 * third-party flag and the percentage and base, while the unbound "Aj&ustable:" box opens or
 * clears the two adjustment accounts. A subclass constructor calls dispongaForma to place the
 * fields and its own buttons, and calls muestreCuenta whenever the current row changes. It also
 * implements grabar, in which revise must pass before posting. tieneMovimientos is the shared test
 * of whether voucher lines name an account.
 */
#include "masters/TfcuentasForm.h"

#include "data/ReadOnly.h"
#include "masters/Texts.h"
#include "masters/Tfarticulos.h"
#include "platform/DataSet.h"
#include "platform/DataWidgets.h"
#include "platform/FormBuilder.h"
#include "shell/AppContext.h"
#include "shell/ErrorService.h"
#include "shell/Lookups.h"
#include "shell/Messages.h"

#include <QCheckBox>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QPushButton>

namespace qv {

// One matching row is enough, so "first 1" stops the read there; the result is true exactly when
// that row exists.
bool tieneMovimientos(AppContext& app, const QString& cuenta) {
    fb::Transaction tra(app.dm().Quorvan(), readOnly());
    return !fb::selectAll(tra,
                          "select first 1 cuen_cod from comprobante_detalle where cuen_cod = ?",
                          {cuenta})
                .empty();
}

FormaCuenta::FormaCuenta(AppContext& app, const ChildContext& context, const QString& caption,
                         QSize size, const QString& centrosCaption)
    : ChildWindow(context, Placement::centred(size, 0, 0), KeyPolicy::Shared), app_(app),
      cuentas_(new DataSet(this, "CCuentas")), codigo_(new DataEdit(body())),
      nombre_(new DataEdit(body())), tipo_(new RadioField(texts::kLedgerTypeGroup, body())),
      terceros_(new CheckField(texts::kLedgerThirdParties, body())),
      centros_(new CheckField(centrosCaption, body())),
      retencion_(new CheckField(texts::kLedgerRetention, body())),
      porcentaje_(new NumberEdit(body(), NumberFormat::Plain)), baseMinima_(new NumberEdit(body())),
      ajustable_(new QCheckBox(texts::kLedgerAdjustable, body())),
      cuentaAjuste_(new DataEdit(body())), cuentaCorreccion_(new DataEdit(body())),
      naturaleza_(new RadioField(texts::kLedgerNatureGroup, body())),
      inventario_(new QPushButton(texts::kLedgerInventory, body())),
      grabar_(new QPushButton(texts::kLedgerSave, body())),
      cancelar_(new QPushButton(texts::kLedgerCancel, body())) {
    setWindowTitle(caption);
    app_.dm().errors().ConfigurarProviders(this);

    // The second argument is what the field stores: the type is kept as "N", "I" or "C", and the
    // nature as "S" for the debit choice or "N" for the credit one.
    tipo_->addChoice(texts::kLedgerTypeNormal, "N");
    tipo_->addChoice(texts::kLedgerTypeInventory, "I");
    tipo_->addChoice(texts::kLedgerTypeReceivables, "C");
    naturaleza_->addChoice(texts::kLedgerDebit, "S");
    naturaleza_->addChoice(texts::kLedgerCredit, "N");
    const std::pair<DataControl*, const char*> bindings[] = {
        {codigo_, "CUEN_COD"},
        {nombre_, "CUEN_NOM"},
        {tipo_, "CUEN_TIPO"},
        {terceros_, "CUEN_TERCERO"},
        {centros_, "CUEN_CENTRO"},
        {retencion_, "CUEN_RETENCION"},
        {porcentaje_, "CUEN_PORC"},
        {baseMinima_, "CUEN_BASEMIN"},
        {cuentaAjuste_, "CUEN_CTAJUSTE"},
        {cuentaCorreccion_, "CUEN_CTACORRECION"},
        {naturaleza_, "CUEN_AJUSDB"},
    };
    // Every bound control reports a refused value through the same application error message,
    // whatever its field.
    for (const auto& [control, field] : bindings) {
        control->bind(cuentas_, field);
        control->setRefusalHandler([this](const QString& m) { app_.messages().error(m); });
    }
    lookups::campoCuenta(app_, *cuentas_, "CUEN_CTAJUSTE", cuentaAjuste_);
    lookups::campoCuenta(app_, *cuentas_, "CUEN_CTACORRECION", cuentaCorreccion_);
    // Reacts to the field's value changing rather than to the check box itself.
    cuentas_->onChange("CUEN_RETENCION", [this] { retencionCambiada(); });
    // clicked is emitted only by the user's action, not by setChecked, so muestreCuenta can tick
    // or clear the box without emptying the adjustment accounts.
    connect(ajustable_, &QCheckBox::clicked, this, &FormaCuenta::ajustableMarcado);

    connect(inventario_, &QPushButton::clicked, this, &FormaCuenta::inventario);
    connect(grabar_, &QPushButton::clicked, this, [this] { grabar(); });
    connect(cancelar_, &QPushButton::clicked, this, &QWidget::close);
}

void FormaCuenta::dispongaForma(std::initializer_list<QPushButton*> propios,
                                std::initializer_list<QPushButton*> finales) {
    auto* detalle = new QGroupBox(texts::kLedgerDetailGroup, body());
    FormBuilder(detalle).wide(terceros_).wide(centros_);
    auto* retencion = new QGroupBox(texts::kLedgerRetentionGroup, body());
    FormBuilder(retencion)
        .wide(retencion_)
        .row(texts::kLedgerPercentLabel, porcentaje_)
        .row(texts::kLedgerBaseLabel, baseMinima_);
    auto* ajustes = new QGroupBox(texts::kLedgerAdjustGroup, body());
    FormBuilder(ajustes)
        .wide(ajustable_)
        .row(texts::kLedgerAdjustLabel, cuentaAjuste_)
        .row(texts::kLedgerCorrectionLabel, cuentaCorreccion_)
        .wide(naturaleza_);

    // For a form that passes {A, B} and {C}, the row reads Inventario, A, B, Grabar, Cancelar, C,
    // pushed to the right by the stretch.
    std::vector<QPushButton*> botones{inventario_};
    botones.insert(botones.end(), propios);
    botones.push_back(grabar_);
    botones.push_back(cancelar_);
    botones.insert(botones.end(), finales);
    FormBuilder form(body());
    form.row(texts::kLedgerCodeLabel, codigo_)
        .row(texts::kLedgerNameLabel, nombre_)
        .wide(tipo_)
        .wide(detalle)
        .wide(retencion)
        .wide(ajustes);
    // The buttons in a row of their own under the groups.
    auto* fila = new QWidget(body());
    auto* filaLayout = new QHBoxLayout(fila);
    filaLayout->setContentsMargins(0, 0, 0, 0);
    filaLayout->addStretch();
    for (QPushButton* b : botones) {
        // With auto-default off, no button becomes the one that Enter presses while a field has
        // focus.
        b->setAutoDefault(false);
        filaLayout->addWidget(b);
    }
    form.wide(fila);
}

// Order matters: commitEdits first moves whatever is still being typed into the fields, so the
// emptiness tests read the latest text. With only the adjustment account empty, ajuste is true and
// correccion false; they differ, so focus goes to cuentaAjuste_, the one still to fill.
bool FormaCuenta::revise() {
    if (!commitEdits(body())) return false;
    if (cuentas_->fieldIsEmpty(cuentas_->fieldIndex("CUEN_NOM"))) {
        app_.messages().inform(texts::kLedgerNameMissing);
        nombre_->setFocus();
        return false;
    }
    const bool ajuste = cuentas_->fieldIsEmpty(cuentas_->fieldIndex("CUEN_CTAJUSTE"));
    const bool correccion = cuentas_->fieldIsEmpty(cuentas_->fieldIndex("CUEN_CTACORRECION"));
    if (ajuste != correccion) {
        app_.messages().inform(texts::kLedgerAdjustBoth);
        (ajuste ? cuentaAjuste_ : cuentaCorreccion_)->setFocus();
        return false;
    }
    return true;
}

void FormaCuenta::muestreCuenta() {
    // An inactive or empty set counts as no account: the box is cleared, and the adjustment
    // fields, percentage and base are all closed.
    const bool vacia = !cuentas_->isActive() || cuentas_->isEmpty();
    const bool ajuste = !vacia && !cuentas_->fieldIsEmpty(cuentas_->fieldIndex("CUEN_CTAJUSTE"));
    ajustable_->setChecked(ajuste);
    abraAjustes(ajuste);
    const bool retencion = !vacia && cuentas_->value("CUEN_RETENCION").toString() == "S";
    porcentaje_->setEnabled(retencion);
    baseMinima_->setEnabled(retencion);
}

// Ticking retention sets the third-party flag to "S"; clearing it sets percentage and base to a
// null value. Either way, both edits follow the new state.
void FormaCuenta::retencionCambiada() {
    const bool retencion = cuentas_->value("CUEN_RETENCION").toString() == "S";
    if (retencion) {
        cuentas_->setValue("CUEN_TERCERO", QStringLiteral("S"));
    } else {
        cuentas_->setValue("CUEN_PORC", Value());
        cuentas_->setValue("CUEN_BASEMIN", Value());
    }
    porcentaje_->setEnabled(retencion);
    baseMinima_->setEnabled(retencion);
}

void FormaCuenta::ajustableMarcado(bool marcado) {
    // Only unticking empties anything, and only while there is a row; fields already null are left
    // alone.
    if (!marcado && cuentas_->isActive() && !cuentas_->isEmpty()) {
        for (const char* campo : {"CUEN_CTAJUSTE", "CUEN_CTACORRECION"})
            if (!cuentas_->value(campo).isNull()) cuentas_->setValue(campo, Value());
    }
    abraAjustes(marcado);
}

void FormaCuenta::abraAjustes(bool abiertos) {
    for (QWidget* w :
         std::initializer_list<QWidget*>{cuentaAjuste_, cuentaCorreccion_, naturaleza_})
        w->setEnabled(abiertos);
}

// The articles window gets a copy of this window's context, with this form as its owner.
void FormaCuenta::inventario() {
    ChildContext owned = context();
    owned.owner = this;
    (new Tfarticulos(app_, owned))->open();
}

// F2 and F11 are taken here; every other key goes to the base window's handling.
bool FormaCuenta::windowKey(QKeyEvent* event) {
    switch (event->key()) {
    case Qt::Key_F2:
        grabar();
        return true;
    case Qt::Key_F11:
        inventario();
        return true;
    default:
        return ChildWindow::windowKey(event);
    }
}

} // namespace qv
