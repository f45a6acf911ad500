/*
 * Searches the terceros table, shown by two hosts. One is the child window `Tfterceros`, in
 * maintenance mode or not; the other is the modal `SeleccionTerceros` used by `elija`.
 * `BusquedaTerceros` builds its query text from the chosen column, the text and "any position",
 * and reads it again after every new, edit or delete. A choice is written into `Tfdmter`'s
 * `seleccion` and `seleccionNombre` before `elegido` is emitted, and each host reacts by closing.
 * The hosts route unmodified keys to `tecla` and call `activado` when activated. `Tfterceros`
 * consumes the `mantenimientoTerceros` flag when it is built.
 */
#include "masters/Tfterceros.h"

#include "data/Tfdmter.h"
#include "masters/MasterLists.h"
#include "masters/Texts.h"
#include "masters/Tfnvotercero.h"
#include "platform/DataGrid.h"
#include "platform/DataSet.h"
#include "platform/SqlText.h"
#include "shell/AppContext.h"
#include "shell/ErrorService.h"
#include "shell/Texts.h"

#include <QCheckBox>
#include <QDialog>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMdiArea>
#include <QPointer>
#include <QPushButton>
#include <QRadioButton>
#include <QShortcut>
#include <QVBoxLayout>

namespace qv {

namespace {

// Access option of the current module that creates and edits third parties.
constexpr int kOpcionTerceros = 10;

// The empty string is reached only by a value outside the three enumerators.
QString columnaDe(BusquedaTerceros::Columna columna) {
    switch (columna) {
    case BusquedaTerceros::Columna::Nit:
        return QStringLiteral("terc_nit");
    case BusquedaTerceros::Columna::Nombre:
        return QStringLiteral("terc_nom");
    case BusquedaTerceros::Columna::Contacto:
        return QStringLiteral("terc_contacto");
    }
    return {};
}

// The modal selection: the search in a dialog that ends confirmed once a third party is
// chosen.
class SeleccionTerceros : public QDialog {
  public:
    // Built in non-maintenance mode, so Enter and a double click choose, and `elegido` ends the
    // dialog accepted.
    SeleccionTerceros(AppContext& app, QWidget* parent)
        : QDialog(parent), busqueda_(new BusquedaTerceros(app, false, this)) {
        setWindowTitle(texts::kThirdPartiesCaption);
        resize(Tfterceros::kSize);
        auto* layout = new QVBoxLayout(this);
        layout->setContentsMargins(0, 0, 0, 0);
        layout->addWidget(busqueda_);
        connect(busqueda_, &BusquedaTerceros::elegido, this, &QDialog::accept);
        connect(busqueda_, &BusquedaTerceros::salir, this, &QDialog::reject);
    }
    BusquedaTerceros* busqueda() const { return busqueda_; }

  protected:
    bool event(QEvent* event) override {
        // Each time the dialog becomes the active window, including its first showing, the list is
        // read again and the grid focused.
        if (event->type() == QEvent::WindowActivate) busqueda_->activado();
        return QDialog::event(event);
    }
    void keyPressEvent(QKeyEvent* event) override {
        const bool enter = event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter;
        // Enter in an editable field moves the focus first. Then `tecla` may take an unmodified
        // key. Anything left, Escape included, goes to QDialog's own handling.
        if (enter && ChildWindow::enterMovesFocus(focusWidget())) {
            focusNextChild();
            return;
        }
        if (sinModificadores(event) && busqueda_->tecla(event->key())) return;
        QDialog::keyPressEvent(event);
    }

  private:
    BusquedaTerceros* busqueda_;
};

} // namespace

// For example, Nombre with "ana" in any position filters `terc_nom collate unicode_ci_ai like`
// quoted("%ana%"). Without any position it uses `>=` quoted("ana"), listing from "ana" on in name
// order. Empty text adds no where clause, so every third party is listed, ordered by the column.
QString BusquedaTerceros::consulta(Columna columna, const QString& texto, bool cualquierPosicion) {
    QString sql = QStringLiteral("select TERC_NIT, TERC_NOM, TERC_CONTACTO, TERC_TEL, TERC_CIU, "
                                 "TERC_CLIE, TERC_PROV, TERC_EMPL from terceros  ");
    const QString campo = columnaDe(columna);
    // Case and accents do not count, as in the document searches.
    if (!texto.isEmpty())
        sql += " where " + campo + " collate unicode_ci_ai " +
               (cualquierPosicion ? "like " + quoted("%" + texto + "%") : ">= " + quoted(texto)) +
               " ";
    return sql + "order by " + campo;
}

BusquedaTerceros::BusquedaTerceros(AppContext& app, bool mantenimiento, QWidget* parent)
    : QWidget(parent), app_(app), mantenimiento_(mantenimiento),
      terceros_(new DataSet(this, "CTerceros")), texto_(new QLineEdit(this)),
      porNit_(new QRadioButton(texts::kByNit, this)),
      porNombre_(new QRadioButton(texts::kByName, this)),
      porContacto_(new QRadioButton(texts::kByContact, this)),
      cualquierPosicion_(new QCheckBox(texts::kAnyPosition, this)),
      buscar_(new QPushButton(texts::kSearchButton, this)), grid_(new DataGrid(this)),
      navigator_(new DataNavigator(this, DataNavigator::Moves)),
      nuevo_(new QPushButton(texts::kNewThirdParty, this)),
      eliminar_(new QPushButton(texts::kDeleteThirdParty, this)),
      modificar_(new QPushButton(texts::kModifyThirdParty, this)),
      seleccionar_(new QPushButton(texts::kSelectThirdParty, this)),
      salir_(new QPushButton(texts::kLeave, this)) {
    app_.dm().errors().ConfigurarProviders(this);
    // Only the name of an earlier choice is emptied here; `seleccion` is left as it was.
    app_.dmter().seleccionNombre.clear();

    auto* banda = bandaBusqueda(this, texto_, {porNit_, porNombre_, porContacto_},
                                cualquierPosicion_, buscar_);
    // These defaults, name and any position, match the first read made below, so the band shows
    // the search that produced the list.
    porNombre_->setChecked(true);
    cualquierPosicion_->setChecked(true);

    grid_->addColumn("TERC_NIT", QStringLiteral("NIT"), 80);
    grid_->addColumn("TERC_NOM", QStringLiteral("Nombre"), 165);
    grid_->addColumn("TERC_CONTACTO", QStringLiteral("Contacto"), 85);
    grid_->addColumn("TERC_CIU", QStringLiteral("Ciudad"), 70);
    grid_->addColumn("TERC_TEL", QStringLiteral("Teléfonos"), 85);
    grid_->addColumn("TERC_CLIE", QStringLiteral("Cli"), 28).checkBox();
    grid_->addColumn("TERC_PROV", QStringLiteral("Prv"), 28).checkBox();
    grid_->addColumn("TERC_EMPL", QStringLiteral("Emp"), 28).checkBox();
    grid_->setReadOnly(true);
    grid_->setToolTip(texts::kSortHint);
    grid_->setDataSet(terceros_);
    grid_->setOutput(QStringLiteral("Registro de Tercero"), QStringLiteral("Terceros"));
    navigator_->setDataSet(terceros_);
    // In maintenance a double click edits the row; otherwise it chooses it, as Enter does.
    connect(grid_, &QAbstractItemView::doubleClicked, this, [this] {
        if (mantenimiento_)
            modificar();
        else
            seleccionar();
    });

    // Hidden in maintenance, where `seleccionar` returns at once anyway.
    seleccionar_->setVisible(!mantenimiento_);
    auto* botones = new QHBoxLayout;
    botones->addWidget(navigator_);
    botones->addStretch();
    for (QPushButton* b : {nuevo_, eliminar_, modificar_, seleccionar_, salir_}) {
        b->setAutoDefault(false);
        botones->addWidget(b);
    }
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(banda);
    layout->addWidget(grid_, 1);
    layout->addWidget(new QLabel(texts::kLocateHint, this));
    layout->addLayout(botones);

    // Shift+F12 puts the focus in the search text.
    auto* alTexto = new QShortcut(QKeySequence(Qt::SHIFT | Qt::Key_F12), this);
    // The shortcut fires only while the focus is inside this widget, so each host's copy reacts
    // only to its own keys.
    alTexto->setContext(Qt::WidgetWithChildrenShortcut);
    connect(alTexto, &QShortcut::activated, texto_, [this] { texto_->setFocus(); });

    connect(buscar_, &QPushButton::clicked, this, &BusquedaTerceros::buscar);
    connect(nuevo_, &QPushButton::clicked, this, &BusquedaTerceros::nuevo);
    connect(eliminar_, &QPushButton::clicked, this, &BusquedaTerceros::eliminar);
    connect(modificar_, &QPushButton::clicked, this, &BusquedaTerceros::modificar);
    connect(seleccionar_, &QPushButton::clicked, this, &BusquedaTerceros::seleccionar);
    connect(salir_, &QPushButton::clicked, this, &BusquedaTerceros::salir);

    // The first read opens the dataset directly, with every third party in name order.
    terceros_->setCommandText(consulta(Columna::Nombre, {}, true));
    terceros_->open();
}

QRadioButton* BusquedaTerceros::columna(Columna c) const {
    switch (c) {
    case Columna::Nit:
        return porNit_;
    case Columna::Nombre:
        return porNombre_;
    case Columna::Contacto:
        return porContacto_;
    }
    return nullptr;
}

BusquedaTerceros::Columna BusquedaTerceros::columnaElegida() const {
    // When no column is checked the search falls back to name.
    if (porNit_->isChecked()) return Columna::Nit;
    if (porContacto_->isChecked()) return Columna::Contacto;
    return Columna::Nombre;
}

void BusquedaTerceros::buscar() {
    terceros_->setCommandText(
        consulta(columnaElegida(), texto_->text(), cualquierPosicion_->isChecked()));
    // Reads the widgets as they stand now, so a change to the band followed by any later `buscar`
    // applies.
    relee();
}

void BusquedaTerceros::busque(const QString& texto) {
    // For example, "900123" checks NIT, while "900-1" or an empty text checks name. An empty text
    // then lists everything.
    static const QRegularExpression digitos(QStringLiteral("^[0-9]+$"));
    texto_->setText(texto);
    (digitos.match(texto).hasMatch() ? porNit_ : porNombre_)->setChecked(true);
    cualquierPosicion_->setChecked(true);
    buscar();
}

void BusquedaTerceros::relee() {
    relea(*terceros_, "TERC_NIT");
}

void BusquedaTerceros::activado() {
    relee();
    grid_->setFocus();
    // `recNo` is clamped at 0 so a negative row number still yields a valid index. Column 1 is
    // "Nombre".
    const int fila = std::max(terceros_->recNo(), 0);
    grid_->setCurrentIndex(grid_->model()->index(fila, 1));
}

bool BusquedaTerceros::tecla(int key) {
    switch (key) {
    case Qt::Key_F5:
        nuevo();
        return true;
    case Qt::Key_F3:
        eliminar();
        return true;
    case Qt::Key_F4:
        modificar();
        return true;
    // Enter is reported as taken even in maintenance, where it does nothing, so the host never
    // passes it on to a default button.
    case Qt::Key_Return:
    case Qt::Key_Enter:
        if (!mantenimiento_) seleccionar();
        return true;
    default:
        return false;
    }
}

void BusquedaTerceros::seleccionar() {
    if (mantenimiento_ || terceros_->isEmpty()) return;
    Tfdmter& ter = app_.dmter();
    // Both values are stored before the signal, so hosts reading `Tfdmter` in their slot see this
    // row.
    ter.seleccion = terceros_->value("TERC_NIT").toString();
    ter.seleccionNombre = terceros_->value("TERC_NOM").toString();
    emit elegido();
}

void BusquedaTerceros::nuevo() {
    // Creation needs access to option `kOpcionTerceros` of `texts::kModule`. Without it the user
    // is told and nothing opens.
    if (!app_.dm().valide_acceso(texts::kModule, kOpcionTerceros)) {
        app_.messages().inform(texts::kAccessRefusedCapital);
        return;
    }
    Tfnvotercero::abrir(app_, this);
    // Read again once `abrir` returns, so a new third party can appear in the list.
    relee();
}

void BusquedaTerceros::modificar() {
    if (terceros_->isEmpty()) return;
    // The NIT to edit is handed over through `Tfdmter` before the editing window is opened.
    app_.dmter().terceroEditar = terceros_->value("TERC_NIT").toString();
    Tfmodtercero::abrir(app_, this);
    relee();
}

void BusquedaTerceros::eliminar() {
    // An empty list, or a row with an empty NIT, deletes nothing.
    const QString nit = terceros_->isEmpty() ? QString() : terceros_->value("TERC_NIT").toString();
    if (nit.isEmpty()) return;
    // The server keeps a third party that documents or accounting lines name.
    borreConPregunta(app_, *terceros_, "TERC_NIT", texts::kDeleteThirdPartyAsk + nit + " ?",
                     "delete from terceros where terc_nit = " + quoted(nit));
}

// ------------------------------------------------------------------------ the windows

Tfterceros::Tfterceros(AppContext& app, const ChildContext& context)
    : ChildWindow(context, Placement::centred(kSize, Placement::kSharedMargin), KeyPolicy::Shared),
      busqueda_(nullptr) {
    // The maintenance request of the "&Terceros" entries is taken over here; the modal
    // selection flag belongs to the modal window.
    Tfdm& dm = app.dm();
    const bool mantenimiento = dm.mantenimientoTerceros;
    // Reset at once, so a later window that did not ask for maintenance does not inherit the
    // request.
    dm.mantenimientoTerceros = false;
    busqueda_ = new BusquedaTerceros(app, mantenimiento, body());
    setWindowTitle(texts::kThirdPartiesCaption);
    auto* layout = new QVBoxLayout(body());
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(busqueda_);
    // The window the choice is for becomes the active one and takes it.
    connect(busqueda_, &BusquedaTerceros::elegido, this, [this] {
        // The owner is held through a `QPointer`, so an owner destroyed meanwhile reads as null
        // and is not activated.
        const QPointer<ChildWindow> owner = this->context().owner;
        QMdiArea* area = mdiArea();
        close();
        if (owner && area) area->setActiveSubWindow(owner);
    });
    connect(busqueda_, &BusquedaTerceros::salir, this, &QWidget::close);
}

void Tfterceros::activated() {
    busqueda_->activado();
}

bool Tfterceros::windowKey(QKeyEvent* event) {
    // `tecla` sees keys first; what it leaves goes to `ChildWindow::windowKey`, where Escape
    // closes. Under `KeyPolicy::Shared`, keys held with Shift, Ctrl or Alt never arrive here.
    return busqueda_->tecla(event->key()) || ChildWindow::windowKey(event);
}

QString Tfterceros::elija(AppContext& app, QWidget* parent, const QString& texto) {
    app.dm().seleccionModal = false;
    SeleccionTerceros dialog(app, parent);
    if (!texto.isEmpty()) dialog.busqueda()->busque(texto);
    // Anything but acceptance gives an empty NIT. Acceptance comes only from `seleccionar`, which
    // has just filled `seleccion`.
    if (app.modal().run(dialog) != QDialog::Accepted) return {};
    return app.dmter().seleccion;
}

} // namespace qv
