/*
 * Third-party maintenance dialogs. TerceroForm builds the shared layout over one TERCEROS row and
 * binds each control to the dataset. It keeps the name parts and the city name in step with the
 * type and city code, and saves through guarde, which checks the row and sends it with any needed
 * customer and supplier rows in one transaction. Tfnvotercero appends a row with defaults and
 * appends another after each save. Tfmodtercero opens the row named in Tfdmter and returns to edit
 * mode after saving, stamping the current user. Tfciudades edits the cities in a grid opened from
 * the "..." button, after which the city list is reread.
 */
#include "masters/Tfnvotercero.h"

#include "data/Tfdmter.h"
#include "masters/MasterLists.h"
#include "masters/Texts.h"
#include "platform/ChildWindow.h"
#include "platform/DataGrid.h"
#include "platform/DataSet.h"
#include "platform/DataWidgets.h"
#include "platform/FormBuilder.h"
#include "shell/AppContext.h"
#include "shell/ErrorService.h"
#include "shell/Lookups.h"
#include "shell/Texts.h"

#include <QApplication>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QPushButton>
#include <QRegularExpressionValidator>
#include <QScreen>
#include <QVBoxLayout>

namespace qv {

namespace {

// Access option that Tfmodtercero checks before enabling its save button.
constexpr int kOpcionTerceros = 10;
// Identification type of a legal entity; every other type, including an empty one, is handled as a
// natural person.
const QString kJuridica = QStringLiteral("J");

// True only for a non-empty run of ASCII digits: "900123" matches, while "90-01" and "" do not.
// guarde computes the check digit only for such NITs.
bool soloDigitos(const QString& text) {
    static const QRegularExpression digitos(QStringLiteral("^[0-9]+$"));
    return digitos.match(text).hasMatch();
}

} // namespace

QString TerceroForm::nombreCompuesto(const QString& apellido1, const QString& apellido2,
                                     const QString& nombre1, const QString& nombre2) {
    // For "Pérez", "Gómez", "Ana" and "María" the result is "Pérez Gómez Ana María". The three
    // blanks are added whatever the parts hold.
    return apellido1 + " " + apellido2 + " " + nombre1 + " " + nombre2;
}

// `nuevo` chooses the save and cancel texts and the third account label. Every control, dataset
// and button is a child of the dialog.
TerceroForm::TerceroForm(AppContext& app, QWidget* parent, const QString& caption, bool nuevo)
    : QDialog(parent), app_(app), terceros_(new DataSet(this, "CTerceros")),
      tipos_(new DataSet(this, "CTipos")), ciudades_(new DataSet(this, "CCiudades")),
      nit_(new DataEdit(this)), dv_(new DataEdit(this)), tipoId_(new LookupBox(this)),
      cliente_(new CheckField(texts::kCustomer, this)),
      proveedor_(new CheckField(texts::kSupplier, this)),
      empleado_(new CheckField(texts::kEmployee, this)), razonSocial_(new DataEdit(this)),
      nombre1_(new DataEdit(this)), nombre2_(new DataEdit(this)), apellido1_(new DataEdit(this)),
      apellido2_(new DataEdit(this)), ciudad_(new LookupBox(this)),
      ciudadesBoton_(new QPushButton(QStringLiteral("..."), this)),
      observaciones_(new MemoEdit(this)), contabilidad_(new QGroupBox(this)),
      contabilidadBoton_(new QPushButton(texts::kAccountingButton, this)),
      continuar_(new QPushButton(texts::kContinue, this)),
      grabar_(new QPushButton(nuevo ? texts::kSaveNew : texts::kSaveEdit, this)),
      cancelar_(new QPushButton(nuevo ? texts::kCancelNew : texts::kCancelEdit, this)) {
    setWindowTitle(caption);
    resize(kSize);
    app_.dm().errors().ConfigurarProviders(this);
    terceros_->setCommandText("select * from terceros where terc_nit = :NIT");
    tipos_->setCommandText("select tiid_cod, tiid_nom from tipo_id order by tiid_nom");
    ciudades_->setCommandText("select ciud_cod, ciud_nom from ciudades order by ciud_nom");
    // Types and cities are opened once here to feed the two lookup boxes. TERCEROS is opened by
    // the subclasses after they set its NIT parameter.
    tipos_->open();
    ciudades_->open();
    tipoId_->setList(tipos_, "TIID_COD", "TIID_NOM");
    ciudad_->setList(ciudades_, "CIUD_COD", "CIUD_NOM");

    // "DV:" is typed only where the setting allows it.
    dv_->setReadOnly(app_.dm().configuracion(texts::kAccountingModule, texts::kThirdPartiesCategory,
                                             texts::kEditDigitSetting) == "NO");

    auto* dirTel = new DataEdit(this);
    auto* fax = new DataEdit(this);
    auto* celular = new DataEdit(this);
    auto* email = new DataEdit(this);
    auto* contacto = new DataEdit(this);
    auto* aniversario = new DateEdit(this);
    auto* direccion = new DataEdit(this);
    // The five ledger account fields are kept as field name and editor pairs, in the order the
    // labels below use. cuenta() searches them by field name.
    cuentas_ = {{"TERC_CTACLIENTE", new DataEdit(this)},
                {"TERC_CTARTFTE", new DataEdit(this)},
                {"TERC_CTAVENTA", new DataEdit(this)},
                {"TERC_CTARTIVA", new DataEdit(this)},
                {"TERC_CTARTICA", new DataEdit(this)}};
    auto* exento = new CheckField(texts::kVatExempt, this);
    const std::pair<DataControl*, const char*> bindings[] = {
        {nit_, "TERC_NIT"},
        {dv_, "TERC_DV"},
        {tipoId_, "TERC_TIPOID"},
        {cliente_, "TERC_CLIE"},
        {proveedor_, "TERC_PROV"},
        {empleado_, "TERC_EMPL"},
        {razonSocial_, "TERC_NOM"},
        {nombre1_, "TERC_NOMBRE1"},
        {nombre2_, "TERC_NOMBRE2"},
        {apellido1_, "TERC_APELLIDO1"},
        {apellido2_, "TERC_APELLIDO2"},
        {direccion, "TERC_DIR"},
        {ciudad_, "CIUD_COD"},
        {dirTel, "TERC_TEL"},
        {fax, "TERC_FAX"},
        {celular, "TERC_CEL"},
        {email, "TERC_EMAIL"},
        {contacto, "TERC_CONTACTO"},
        {aniversario, "TERC_ANIV"},
        {observaciones_, "TERC_OBS"},
        {exento, "TERC_EXENTO"},
    };
    // Each control is bound to its TERCEROS field, and a value the dataset refuses is shown as an
    // error message.
    for (const auto& [control, field] : bindings) {
        control->bind(terceros_, field);
        control->setRefusalHandler([this](const QString& m) { app_.messages().error(m); });
    }
    for (const auto& [field, edit] : cuentas_) {
        edit->bind(terceros_, field);
        edit->setRefusalHandler([this](const QString& m) { app_.messages().error(m); });
        // Each account editor is also registered with lookups::campoCuenta for its field.
        lookups::campoCuenta(app_, *terceros_, field, edit);
    }
    // These handlers hang on the dataset fields rather than on the lookup boxes.
    terceros_->onChange("TERC_TIPOID", [this] { tipoCambiado(); });
    terceros_->onChange("CIUD_COD", [this] { ciudadCambiada(); });

    auto* identificacion = new QGroupBox(texts::kIdentificationGroup, this);
    auto* roles = new QWidget(identificacion);
    auto* rolesLayout = new QHBoxLayout(roles);
    rolesLayout->setContentsMargins(0, 0, 0, 0);
    for (QWidget* w : {static_cast<QWidget*>(cliente_), static_cast<QWidget*>(proveedor_),
                       static_cast<QWidget*>(empleado_)})
        rolesLayout->addWidget(w);
    FormBuilder(identificacion)
        .row(texts::kNitLabel, {nit_, new QLabel(texts::kDvLabel, identificacion), dv_})
        .row(texts::kIdTypeLabel, tipoId_)
        .wide(roles)
        .row(texts::kFirstSurnameLabel, apellido1_)
        .row(texts::kSecondSurnameLabel, apellido2_)
        .row(texts::kFirstNameLabel, nombre1_)
        .row(texts::kSecondNameLabel, nombre2_)
        .row(texts::kCompanyNameLabel, razonSocial_);
    dv_->setMaximumWidth(30);
    ciudadesBoton_->setFixedWidth(28);

    auto* ubicacion = new QGroupBox(texts::kLocationGroup, this);
    FormBuilder(ubicacion)
        .row(texts::kAddressLabel, direccion)
        .row(texts::kCityLabel, ciudad_, ciudadesBoton_)
        .row(texts::kPhonesLabel, dirTel)
        .row(texts::kFaxLabel, {fax, new QLabel(texts::kMobileLabel, ubicacion), celular})
        .row(texts::kEmailLabel, email)
        .row(texts::kContactLabel, contacto)
        .row(texts::kAnniversaryLabel, aniversario);

    auto* notas = new QGroupBox(texts::kNotesGroup, this);
    auto* notasLayout = new QVBoxLayout(notas);
    notasLayout->addWidget(observaciones_);
    observaciones_->setMaximumHeight(60);

    // The labels line up with cuentas_ by index. The third reads expenses for a new third party
    // and sales when modifying, and binds TERC_CTAVENTA in both cases.
    const QString labels[] = {texts::kThirdPartyAccountLabel, texts::kWithholdingLabel,
                              nuevo ? texts::kExpensesLabel : texts::kSalesLabel,
                              texts::kVatWithholdingLabel, texts::kIcaWithholdingLabel};
    FormBuilder panel(contabilidad_);
    for (size_t i = 0; i < cuentas_.size(); ++i)
        panel.row(labels[i], cuentas_[i].second);
    panel.wide(exento).buttons({continuar_});
    // The accounting panel starts hidden. muestreContabilidad swaps it with the location and notes
    // groups listed in bajoPanel_.
    contabilidad_->setVisible(false);
    bajoPanel_ = {ubicacion, notas};

    FormBuilder form(this);
    form.wide(identificacion).wide(ubicacion).wide(notas).wide(contabilidad_);
    form.buttons({contabilidadBoton_, grabar_, cancelar_});
    // With autoDefault off, Enter does not press the focused button; keyPressEvent decides what
    // Enter does.
    for (QPushButton* b : {ciudadesBoton_, contabilidadBoton_, continuar_, grabar_, cancelar_})
        b->setAutoDefault(false);

    connect(ciudadesBoton_, &QPushButton::clicked, this, &TerceroForm::abraCiudades);
    connect(contabilidadBoton_, &QPushButton::clicked, this, [this] { muestreContabilidad(true); });
    connect(continuar_, &QPushButton::clicked, this, [this] { muestreContabilidad(false); });
    connect(grabar_, &QPushButton::clicked, this, [this] { grabar(); });
    connect(cancelar_, &QPushButton::clicked, this, [this] { cancelar(); });

    // Centred on the desktop.
    if (const QScreen* screen = QGuiApplication::primaryScreen())
        move(screen->availableGeometry().center() - rect().center());
}

DataEdit* TerceroForm::cuenta(const QString& field) const {
    // Linear search over the five pairs; a field that is not an account field gives nullptr.
    for (const auto& [name, edit] : cuentas_)
        if (name == field) return edit;
    return nullptr;
}

void TerceroForm::tipoCambiado() {
    const bool natural = terceros_->value("TERC_TIPOID").toString() != kJuridica;
    for (DataEdit* parte : {nombre1_, nombre2_, apellido1_, apellido2_}) {
        // A legal entity has its parts emptied and disabled. A natural person only gets them
        // enabled again and keeps what they hold.
        if (!natural) terceros_->setValue(parte->fieldName(), Value());
        parte->setEnabled(natural);
    }
    // The clerk who changed the type goes on where it leads.
    if (focusWidget() == tipoId_) (natural ? apellido1_ : razonSocial_)->setFocus();
}

void TerceroForm::ciudadCambiada() {
    const Value codigo = terceros_->value("CIUD_COD");
    // When the code is null or not among the loaded cities, TERC_CIU is cleared. Otherwise it
    // takes the name from the city row that locate moved to.
    const bool hay = !codigo.isNull() && ciudades_->locate("CIUD_COD", {codigo});
    terceros_->setValue("TERC_CIU", hay ? ciudades_->value("CIUD_NOM") : Value());
}

void TerceroForm::leaCiudades() {
    // Skipped while the dialog is hidden. Otherwise the list is reopened and the lookup box
    // redrawn, so cities added in Tfciudades appear.
    if (!isVisible()) return;
    ciudades_->close();
    ciudades_->open();
    ciudad_->refresh();
}

void TerceroForm::abraCiudades() {
    Tfciudades ventana(app_, this);
    // The list is reread after the cities dialog whatever its result, saved or cancelled.
    app_.modal().run(ventana);
    leaCiudades();
}

void TerceroForm::muestreContabilidad(bool visible) {
    // What goes is hidden before what comes shows: the two never stand together.
    if (!visible) contabilidad_->setVisible(false);
    for (QWidget* grupo : bajoPanel_)
        grupo->setVisible(!visible);
    if (visible) contabilidad_->setVisible(true);
    // Showing the panel puts the focus on its first editor, the TERC_CTACLIENTE account.
    if (visible) cuentas_.front().second->setFocus();
}

bool TerceroForm::guarde() {
    DataSet& t = *terceros_;
    // There is nothing to save without a row. commitEdits writes pending editor text into the row
    // before any check reads it.
    if (t.isEmpty() || !commitEdits(this)) return false;
    const auto texto = [&t](const char* field) { return t.value(field).toString(); };
    // For every type but "J", the name is rebuilt from the four parts before the checks, so a
    // hand-typed TERC_NOM of a natural person is replaced.
    if (texto("TERC_TIPOID") != kJuridica)
        t.setValue("TERC_NOM", nombreCompuesto(texto("TERC_APELLIDO1"), texto("TERC_APELLIDO2"),
                                               texto("TERC_NOMBRE1"), texto("TERC_NOMBRE2")));
    const QString nit = texto("TERC_NIT").trimmed();
    const QString dv = texto("TERC_DV").trimmed();
    // Only the first missing item is reported, in this order: NIT, identification type, name,
    // check digit.
    QString falta;
    if (nit.isEmpty())
        falta = texts::kNitRequired;
    else if (texto("TERC_TIPOID").trimmed().isEmpty())
        falta = texts::kIdTypeRequired;
    else if (texto("TERC_NOM").trimmed().isEmpty()) // a name of blanks is no name
        falta = texts::kNameRequired;
    else if (!dv.isEmpty() && soloDigitos(nit) && dv != Tfdmter::dv(nit))
        falta = texts::kWrongCheckDigit;
    if (!falta.isEmpty()) {
        app_.messages().inform(falta);
        return false;
    }
    // The trimmed NIT is written back only when it differed, so the stored key matches the `nit`
    // used for the customer and supplier rows.
    if (texto("TERC_NIT") != nit) t.setValue("TERC_NIT", nit);
    if (!t.post()) return false;

    // The row and the customer and supplier rows its roles ask for go in one transaction.
    const bool cliente = texto("TERC_CLIE") == "S";
    const bool proveedor = texto("TERC_PROV") == "S";
    // The supplier group setting is read only when the supplier role is set.
    const QString grupo =
        proveedor ? app_.dm().configuracion(texts::kAccountingModule, texts::kThirdPartiesCategory,
                                            texts::kSupplierGroupSetting)
                  : QString();
    const bool enviado = t.applyUpdates([&](fb::Transaction& tra) {
        // True when the given table has no row with this NIT. The table name comes only from the
        // two literals below.
        const auto falta = [&](const char* tabla) {
            return fb::selectAll(
                       tra, QString("select terc_nit from %1 where terc_nit = ?").arg(tabla), {nit})
                .empty();
        };
        // A customer row uses the NIT as its code too, with state 'A'. A supplier row takes the
        // configured group and 'N'. A role whose row already exists adds nothing.
        if (cliente && falta("clientes"))
            tra.execute("insert into clientes (TERC_NIT, CLIE_COD, CLIE_ESTADO) VALUES (?, ?, 'A')",
                        {nit, nit});
        if (proveedor && falta("proveedores"))
            tra.execute("insert into proveedores (TERC_NIT, GRPR_COD, PROV_SIMPLIFICADO) VALUES "
                        "(?, ?, 'N')",
                        {nit, grupo});
    });
    if (!enviado) t.edit(); // refused: the row stays for correction
    return enviado;
}

bool TerceroForm::event(QEvent* event) {
    // Each activation rereads the cities, so changes made while the dialog was in the background
    // show on return.
    if (event->type() == QEvent::WindowActivate) leaCiudades();
    return QDialog::event(event);
}

void TerceroForm::keyPressEvent(QKeyEvent* event) {
    const bool enter = event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter;
    // Enter moves the focus only where ChildWindow::enterMovesFocus allows it for the focused
    // widget; otherwise it falls through.
    if (enter && ChildWindow::enterMovesFocus(focusWidget())) {
        focusNextChild();
        return;
    }
    if (sinModificadores(event)) {
        switch (event->key()) {
        case Qt::Key_F2:
            // While the panel shows, F2 only closes it, so saving takes a second F2. Saving also
            // needs the button enabled, which in Tfmodtercero depends on access option 10.
            if (contabilidad_->isVisible())
                muestreContabilidad(false);
            else if (grabar_->isEnabled())
                grabar();
            return;
        case Qt::Key_F11:
            muestreContabilidad(true);
            return;
        case Qt::Key_Escape:
            cancelar();
            return;
        default:
            break;
        }
    }
    if (event->key() == Qt::Key_Escape) return; // Esc under a modifier does nothing
    QDialog::keyPressEvent(event);
}

// ------------------------------------------------------------------------ Nuevo tercero

Tfnvotercero::Tfnvotercero(AppContext& app, QWidget* parent)
    : TerceroForm(app, parent, texts::kNewThirdPartyCaption, true) {
    // Letters are allowed in the NIT unless the setting is exactly "NO". Without letters, the
    // validator limits typing to at most 15 digits.
    letrasEnNit_ = app_.dm().configuracion(texts::kAccountingModule, texts::kThirdPartiesCategory,
                                           texts::kLettersInNitSetting) != "NO";
    if (!letrasEnNit_)
        nit()->setValidator(new QRegularExpressionValidator(
            QRegularExpression(QStringLiteral("[0-9]{0,15}")), nit()));
    // NIT changes are checked only in the new-third-party window. The dataset is opened on an
    // empty NIT parameter before the first row is appended.
    terceros().onChange("TERC_NIT", [this] { nitCambiado(); });
    terceros().setParam("NIT", Value(QString()));
    terceros().open();
    nuevo();
}

void Tfnvotercero::abrir(AppContext& app, QWidget* parent) {
    // The window lives on the stack only for the length of the modal run.
    Tfnvotercero ventana(app, parent);
    app.modal().run(ventana);
}

void Tfnvotercero::nuevo() {
    DataSet& t = terceros();
    t.append();
    // Each new row starts with the roles and the exemption at "N" and the type "J", a legal
    // entity.
    for (const char* flag : {"TERC_CLIE", "TERC_PROV", "TERC_EMPL", "TERC_EXENTO"})
        t.setValue(flag, Value(QStringLiteral("N")));
    t.setValue("TERC_TIPOID", Value(QStringLiteral("J")));
    const QString ciudad = app_.dm().configuracion(
        texts::kAccountingModule, texts::kThirdPartiesCategory, texts::kSuggestedCitySetting);
    // An empty suggested-city setting leaves the city empty.
    if (!ciudad.isEmpty()) t.setValue("CIUD_COD", Value(ciudad));
    nit()->setFocus();
}

void Tfnvotercero::nitCambiado() {
    DataSet& t = terceros();
    const QString escrito = t.value("TERC_NIT").toString();
    const QString nit = escrito.trimmed();
    // A NIT with edge blanks is replaced by its trimmed form, and nothing more is done in this
    // call. Blanks alone become an empty value.
    if (nit != escrito) return t.setValue("TERC_NIT", nit.isEmpty() ? Value() : Value(nit));
    if (nit.isEmpty()) return;
    // A NIT already registered is announced and cleared.
    if (app_.dmter().existe_nit(nit)) {
        app_.messages().inform(texts::kNitRegistered);
        t.setValue("TERC_NIT", Value());
        return;
    }
    // Without letters, the check digit is computed from the NIT. With letters allowed, "DV:" is
    // left to the user.
    if (!letrasEnNit_) t.setValue("TERC_DV", Value(Tfdmter::dv(nit)));
}

void Tfnvotercero::grabar() {
    // A failed save keeps the row for correction; only success appends the next one.
    if (!guarde()) return;
    nuevo(); // ready for the next third party
}

void Tfnvotercero::cancelar() {
    // cancelUpdates drops pending edits, including the row being entered, before the dialog
    // closes.
    terceros().cancelUpdates();
    reject();
}

// ------------------------------------------------------------------------ Modificar tercero

Tfmodtercero::Tfmodtercero(AppContext& app, QWidget* parent)
    : TerceroForm(app, parent, texts::kModifyThirdPartyCaption, false) {
    nit()->setReadOnly(true);
    // The NIT key cannot be edited here, and saving is enabled only with access option 10 of
    // texts::kModule.
    grabarButton()->setEnabled(app_.dm().valide_acceso(texts::kModule, kOpcionTerceros));
    DataSet& t = terceros();
    t.setCommandText("SELECT * FROM TERCEROS WHERE TERC_NIT = :NIT");
    t.setParam("NIT", Value(app_.dmter().terceroEditar));
    t.open();
    // Without a row the constructor stops here. abrir checks encontrado() before showing anything.
    encontrado_ = !t.isEmpty();
    if (!encontrado_) return;
    // The parts follow the type of the row as it was read.
    const bool natural = t.value("TERC_TIPOID").toString() != "J";
    for (DataEdit* parte : {nombre1(), nombre2(), apellido1(), apellido2()})
        parte->setEnabled(natural);
    t.edit();
    // The row goes into edit mode at once, stamped with the current user, so every save writes
    // TERC_USUARIO.
    t.setValue("TERC_USUARIO", Value(app_.dm().usuarioActual));
}

void Tfmodtercero::abrir(AppContext& app, QWidget* parent) {
    Tfmodtercero ventana(app, parent);
    if (!ventana.encontrado()) {
        app.messages().inform(texts::kNitNotFound);
        return;
    }
    app.modal().run(ventana);
}

void Tfmodtercero::grabar() {
    if (!guarde()) return;
    // After a successful save, the row returns to edit mode with the user stamped again, so
    // further changes can be saved. After a failed one the row is still in edit.
    terceros().edit();
    terceros().setValue("TERC_USUARIO", Value(app_.dm().usuarioActual));
}

void Tfmodtercero::cancelar() {
    terceros().cancelUpdates();
    reject();
}

// ------------------------------------------------------------------------ Ciudades

Tfciudades::Tfciudades(AppContext& app, QWidget* parent)
    : QDialog(parent), app_(app), ciudades_(new DataSet(this, "CCiudades")) {
    setWindowTitle(texts::kCitiesCaption);
    app_.dm().errors().ConfigurarProviders(this);
    ciudades_->setCommandText("select * from ciudades order by ciud_nom");
    ciudades_->open();
    // A row without code is dropped as it is stored.
    ciudades_->beforePost = [](DataSet& ds) {
        if (!ds.fieldIsEmpty(ds.fieldIndex("CIUD_COD"))) return true;
        // Cancelling discards the codeless row, and the false return stops the post.
        ds.cancel();
        return false;
    };
    ciudades_->onNewRecord = [](DataSet& ds) {
        // New cities start active.
        ds.setValue("CIUD_ACTIVA", Value(QStringLiteral("S")));
    };

    auto* grid = new DataGrid(this);
    grid->addColumn("CIUD_COD", QStringLiteral("Código"), 60);
    grid->addColumn("CIUD_NOM", QStringLiteral("Nombre"), 180);
    grid->addColumn("CIUD_ACTIVA", QStringLiteral("Activa"), 50).checkBox();
    grid->setDataSet(ciudades_);
    grid->setOutput(QStringLiteral("Ciudades"), QStringLiteral("Ciudades"));
    grid->setRefusalHandler([this](const QString& m) { app_.messages().error(m); });
    grid_ = grid;
    auto* navigator = new DataNavigator(this, DataNavigator::Moves | DataNavigator::Insert |
                                                  DataNavigator::Delete);
    navigator->setDataSet(ciudades_);
    auto* grabar = new QPushButton(texts::kSaveNew, this);
    auto* cancelar = new QPushButton(texts::kCancelEdit, this);
    dispongaEditor(this, nullptr, grid, navigator, grabar, cancelar);
    connect(grabar, &QPushButton::clicked, this, &Tfciudades::grabar);
    connect(cancelar, &QPushButton::clicked, this, &QDialog::reject);

    // Placed by the convention from the design size 346 × 265, then 372 wide.
    coloqueDialogo(this, parent, {346, 265}, {372, 265});
}

void Tfciudades::grabar() {
    // A row without code is gone; one the server refuses stays with the window.
    if (grabeGrid(*grid_)) accept();
}

void Tfciudades::keyPressEvent(QKeyEvent* event) {
    if (sinModificadores(event)) {
        // Without modifiers, F2 saves and Esc closes. Esc under a modifier is swallowed, and other
        // keys go to QDialog.
        if (event->key() == Qt::Key_F2) return grabar();
        if (event->key() == Qt::Key_Escape) return reject();
    }
    if (event->key() == Qt::Key_Escape) return;
    QDialog::keyPressEvent(event);
}

} // namespace qv
