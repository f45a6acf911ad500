/*
 * Lists the chart of accounts for two hosts: a child window that can also delete, modify and
 * create, and a modal dialog that only chooses. ListaCuentas does the work: it builds the query,
 * places the first read at a searched code, rereads on activation and turns keys into actions.
 * Choices and requests leave the code in Tfdmcnt::cuenta and are passed on as signals. The host
 * reacts to those signals by opening the modify or new-account window, or by closing. elija sets
 * the modal flag and the search text, runs the dialog and returns the chosen code, clearing it
 * from Tfdmcnt afterwards.
 */
#include "masters/Tfcuentas.h"

#include "data/Tfdmcnt.h"
#include "masters/MasterLists.h"
#include "masters/Texts.h"
#include "masters/TfcuentasForm.h"
#include "masters/Tfmodcuenta.h"
#include "masters/Tfnvacuenta.h"
#include "platform/DataGrid.h"
#include "platform/DataSet.h"
#include "platform/Firebird.h"
#include "platform/GridFind.h"
#include "platform/SqlText.h"
#include "shell/AppContext.h"
#include "shell/ErrorService.h"
#include "shell/Messages.h"

#include <QCheckBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMdiArea>
#include <QPointer>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

namespace qv {

// Example: by code with a condition C this gives "select * from cuentas  where C order by
// cuen_code" with cuen_cod as the column. With an empty condition it gives "select * from cuentas
// order by cuen_cod". The sort always follows the searched column.
QString ListaCuentas::consulta(bool porCodigo, const QString& texto, bool cualquierPosicion) {
    const QString columna = porCodigo ? QStringLiteral("cuen_cod") : QStringLiteral("cuen_nom");
    QString sql = QStringLiteral("select * from cuentas ");
    const QString condicion = condicionBusqueda(columna, texto, cualquierPosicion);
    if (!condicion.isEmpty()) sql += " where " + condicion + " ";
    return sql + "order by " + columna;
}

ListaCuentas::ListaCuentas(AppContext& app, bool seleccion, QWidget* parent)
    : QWidget(parent), app_(app), seleccion_(seleccion), cuentas_(new DataSet(this, "CCuentas")),
      texto_(new QLineEdit(this)), porCodigo_(new QRadioButton(texts::kByCode, this)),
      porNombre_(new QRadioButton(texts::kChartByName, this)),
      cualquierPosicion_(new QCheckBox(texts::kAnyPosition, this)),
      buscar_(new QPushButton(texts::kSearchButton, this)), grid_(new DataGrid(this)),
      eliminar_(new QPushButton(texts::kChartDelete, this)),
      modificar_(new QPushButton(texts::kChartModify, this)),
      nueva_(new QPushButton(texts::kChartNew, this)) {
    app_.dm().errors().ConfigurarProviders(this);

    auto* banda =
        bandaBusqueda(this, texto_, {porCodigo_, porNombre_}, cualquierPosicion_, buscar_);
    // The search band starts on names, while the first read below is in code order so that ubique
    // can scan it.
    porNombre_->setChecked(true);

    grid_->addColumn("CUEN_COD", QStringLiteral("Código"), 90);
    grid_->addColumn("CUEN_NOM", QStringLiteral("Nombre"), 260);
    // The three flag columns show as check boxes. The grid itself is read-only.
    grid_->addColumn("CUEN_TERCERO", QStringLiteral("Terc"), 32).checkBox();
    grid_->addColumn("CUEN_CENTRO", QStringLiteral("Cent"), 32).checkBox();
    grid_->addColumn("CUEN_RETENCION", QStringLiteral("Rete"), 32).checkBox();
    grid_->addColumn("CUEN_TIPO", QStringLiteral("Tipo"), 32);
    grid_->setReadOnly(true);
    grid_->setSearchTimeout(app_.dm().duracionBusquedas);
    grid_->setDataSet(cuentas_);
    GridFind::attach(grid_);
    connect(grid_, &QAbstractItemView::doubleClicked, this, &ListaCuentas::seleccionar);

    auto* seleccionar = new QPushButton(texts::kChartChoose, this);
    auto* salir = new QPushButton(texts::kLeave, this);
    auto* botones = new QHBoxLayout;
    botones->addStretch();
    for (QPushButton* b : {eliminar_, modificar_, nueva_, seleccionar, salir}) {
        b->setAutoDefault(false);
        botones->addWidget(b);
    }
    // In selection mode only choose and leave are shown. The handlers check seleccion_ as well,
    // because keys reach them too.
    for (QPushButton* b : {eliminar_, modificar_, nueva_})
        b->setVisible(!seleccion_);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(banda);
    layout->addWidget(grid_, 1);
    layout->addLayout(botones);

    connect(buscar_, &QPushButton::clicked, this, &ListaCuentas::buscar);
    connect(eliminar_, &QPushButton::clicked, this, &ListaCuentas::eliminar);
    connect(modificar_, &QPushButton::clicked, this, &ListaCuentas::pidaModificar);
    connect(nueva_, &QPushButton::clicked, this, &ListaCuentas::nueva);
    connect(seleccionar, &QPushButton::clicked, this, &ListaCuentas::seleccionar);
    connect(salir, &QPushButton::clicked, this, &ListaCuentas::salir);

    // The first read is by code with no search text, so the rows come in code order, as ubique
    // needs.
    cuentas_->setCommandText(consulta(true, {}, false));
    cuentas_->open();
    Tfdmcnt& cnt = app_.dmcnt();
    // A search text left by elija places the list on that code. It is then cleared so a later
    // window does not reuse it.
    if (!cnt.busqueda.isEmpty()) ubique(cnt.busqueda);
    cnt.busqueda.clear();
    // The grid takes the focus as its window is activated.
}

void ListaCuentas::ubique(const QString& codigo) {
    // The first code that begins with it, else the next code; the rows are in code order.
    // The rows are read packet by packet until one reaches it, the current row moved once.
    DataSet& ds = *cuentas_;
    const int campo = ds.fieldIndex("CUEN_COD");
    int fila = 0;
    // Example: with codes 1105, 1110 and 1305, the search 111 skips "1105", which sorts before it
    // because 0 comes before 1, and stops at "1110", making row 1 current. The comparison is
    // textual, not numeric. For 14 no row qualifies, so after the last packet the last row becomes
    // current.
    do {
        for (; fila < ds.recordCount(); ++fila)
            if (ds.valueAt(fila, campo).toString() >= codigo) return ds.setRecNo(fila);
    } while (ds.fetchMore());
    ds.last();
}

void ListaCuentas::buscar() {
    // The query is rebuilt from the band's current choices, and close followed by open rereads it.
    cuentas_->setCommandText(
        consulta(porCodigo_->isChecked(), texto_->text(), cualquierPosicion_->isChecked()));
    cuentas_->close();
    cuentas_->open();
    grid_->setFocus();
}

void ListaCuentas::activado() {
    // A set that is not open is left alone. Otherwise it is reread, positioned by CUEN_COD, and
    // the grid takes the focus.
    if (!cuentas_->isActive()) return;
    relea(*cuentas_, "CUEN_COD");
    grid_->setFocus();
}

// True means the key was used. F3, F4 and F5 are consumed even in selection mode, where their
// handlers do nothing, so they never reach the host's own handling.
bool ListaCuentas::tecla(int key) {
    switch (key) {
    case Qt::Key_Return:
    case Qt::Key_Enter:
        seleccionar();
        return true;
    case Qt::Key_F3:
        eliminar();
        return true;
    case Qt::Key_F4:
        pidaModificar();
        return true;
    case Qt::Key_F5:
        if (!seleccion_) emit nueva();
        return true;
    default:
        return false;
    }
}

void ListaCuentas::seleccionar() {
    // An empty list chooses nothing and emits no signal.
    if (cuentas_->isEmpty()) return;
    app_.dmcnt().cuenta = cuentas_->value("CUEN_COD").toString();
    emit elegida();
}

void ListaCuentas::pidaModificar() {
    // The code is stored in Tfdmcnt::cuenta before the signal, so it is in place when the host's
    // handler runs.
    if (seleccion_ || cuentas_->isEmpty()) return;
    app_.dmcnt().cuenta = cuentas_->value("CUEN_COD").toString();
    emit modificar();
}

void ListaCuentas::eliminar() {
    if (seleccion_ || cuentas_->isEmpty()) return;
    const QString codigo = cuentas_->value("CUEN_COD").toString();
    bool movimientos = false;
    // A database error during the check is reported through the error service, and nothing is
    // deleted.
    try {
        movimientos = tieneMovimientos(app_, codigo);
    } catch (const fb::Error& e) {
        app_.dm().errors().ManejarError(cuentas_, nullptr, e);
        return;
    }
    // An account with movements is not offered for deletion; the message names its code.
    if (movimientos) {
        app_.messages().inform(texts::kChartHasMovements + codigo + texts::kChartHasMovementsEnd);
        return;
    }
    // The server refuses it too when lines name it by then, or it has sub-accounts.
    borreConPregunta(app_, *cuentas_, "CUEN_COD", texts::kChartDeleteAsk + codigo + " ?",
                     "delete from cuentas where cuen_cod = " + quoted(codigo));
}

Tfcuentas::Tfcuentas(AppContext& app, const ChildContext& context)
    : ChildWindow(context, Placement::cascaded(), KeyPolicy::Shared), app_(app), lista_(nullptr) {
    // The selection flag belongs to the modal selection.
    app_.dm().seleccionModal = false;
    lista_ = new ListaCuentas(app, false, body());
    setWindowTitle(texts::kChartCaption);
    auto* layout = new QVBoxLayout(body());
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(lista_);
    // The window the choice is for becomes the active one and takes it.
    connect(lista_, &ListaCuentas::elegida, this, [this] {
        // The owner is held in a QPointer, which reads null if that window was destroyed. Both the
        // owner and the area are taken before close().
        const QPointer<ChildWindow> owner = this->context().owner;
        QMdiArea* area = mdiArea();
        close();
        if (owner && area) area->setActiveSubWindow(owner);
    });
    connect(lista_, &ListaCuentas::modificar, this, &Tfcuentas::modificar);
    connect(lista_, &ListaCuentas::nueva, this, &Tfcuentas::nueva);
    connect(lista_, &ListaCuentas::salir, this, &QWidget::close);
}

void Tfcuentas::activated() {
    lista_->activado();
}

bool Tfcuentas::windowKey(QKeyEvent* event) {
    // The list's keys come first; the rest go to the shared child-window handling.
    return lista_->tecla(event->key()) || ChildWindow::windowKey(event);
}

void Tfcuentas::modificar() {
    // The copied context names this window as the modify window's owner.
    ChildContext owned = context();
    owned.owner = this;
    (new Tfmodcuenta(app_, owned))->open();
}

void Tfcuentas::nueva() {
    ChildContext owned = context();
    owned.owner = this;
    // abrir may return no window, and then nothing is opened.
    if (ChildWindow* w = Tfnvacuenta::abrir(app_, owned)) w->open();
}

SeleccionCuentas::SeleccionCuentas(AppContext& app, QWidget* parent)
    : QDialog(parent), lista_(nullptr) {
    // The flag of the opener that waits is taken over.
    app.dm().seleccionModal = false;
    lista_ = new ListaCuentas(app, true, this);
    setWindowTitle(texts::kChartCaption);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(lista_);
    connect(lista_, &ListaCuentas::elegida, this, &QDialog::accept);
    connect(lista_, &ListaCuentas::salir, this, &QDialog::reject);

    // Placed as the child window over the main window's client area.
    QWidget* main = parent ? parent->window() : nullptr;
    while (main && main->parentWidget())
        main = main->parentWidget()->window();
    if (main) setGeometry(Placement::cascaded().rect(main->size(), 1).translated(main->pos()));
}

bool SeleccionCuentas::event(QEvent* event) {
    // Every activation reads the list again, on the same account.
    if (event->type() == QEvent::WindowActivate) lista_->activado();
    return QDialog::event(event);
}

void SeleccionCuentas::keyPressEvent(QKeyEvent* event) {
    const bool enter = event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter;
    // Enter in a widget that moves the focus on Enter goes to the next child instead of choosing.
    if (enter && ChildWindow::enterMovesFocus(focusWidget())) {
        focusNextChild();
        return;
    }
    if (sinModificadores(event)) {
        if (event->key() == Qt::Key_Escape) return reject();
        // Bare keys the list knows are handled there.
        if (lista_->tecla(event->key())) return;
    }
    // Esc with a modifier is swallowed, so QDialog's default handling of Escape never acts on it.
    if (event->key() == Qt::Key_Escape) return;
    QDialog::keyPressEvent(event);
}

QString Tfcuentas::elija(AppContext& app, QWidget* parent, const QString& texto) {
    // The flag is set here and cleared again by the dialog's constructor.
    app.dm().seleccionModal = true;
    Tfdmcnt& cnt = app.dmcnt();
    cnt.busqueda = texto;
    cnt.cuenta.clear();
    SeleccionCuentas window(app, parent);
    const bool elegida = app.modal().run(window) == QDialog::Accepted;
    // The code is read only on acceptance and then cleared in Tfdmcnt, so a cancelled call or a
    // later one never sees an old choice.
    const QString cuenta = elegida ? cnt.cuenta : QString();
    cnt.cuenta.clear();
    return cuenta;
}

} // namespace qv
