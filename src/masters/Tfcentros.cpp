/*
 * Holds two lookup dialogs over editable grids: projects with their cost centres, and the
 * accounting categories. Both build their grids with local helpers. These add a code and a name
 * column with a navigator, drop a row posted with an empty code, bind F2 to saving wherever the
 * focus is, and line up buttons that never take Enter. Changes stay in the data sets' caches until
 * F2 or the save button sends them. reject cancels an open edit and drops the cache before
 * closing. Key handling first lets Enter finish a cell being typed, then acts on bare Esc and
 * Enter and swallows Esc with modifiers.
 */
#include "masters/Tfcentros.h"

#include "data/Tfdmcnt.h"
#include "masters/MasterLists.h"
#include "masters/Texts.h"
#include "platform/DataGrid.h"
#include "platform/DataSet.h"
#include "shell/AppContext.h"
#include "shell/ErrorService.h"
#include "shell/Messages.h"

#include <QGroupBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QPushButton>
#include <QShortcut>
#include <QVBoxLayout>

namespace qv {

namespace {

// Access option of the accounting module that stores projects and centres.
constexpr int kOpcionCentros = 20;

// A grid of two columns, code and name, over `rows`, with its navigator, in a group.
QGroupBox* grupoEditable(QWidget* parent, const QString& titulo, DataGrid* grid, DataSet* rows,
                         const QString& codigo, const QString& tituloCodigo,
                         const QString& nombre) {
    // The code column is 55 wide and the name column 170. In the group, the grid gets stretch 1,
    // so it takes whatever height the navigator leaves.
    grid->addColumn(codigo, tituloCodigo, 55);
    grid->addColumn(nombre, QStringLiteral("Nombre"), 170);
    grid->setDataSet(rows);
    // The navigator offers moves, insert and delete only. It shares `rows` with the grid, so both
    // act on the same current row.
    auto* navigator = new DataNavigator(parent, DataNavigator::Moves | DataNavigator::Insert |
                                                    DataNavigator::Delete);
    navigator->setDataSet(rows);
    auto* grupo = new QGroupBox(titulo, parent);
    auto* layout = new QVBoxLayout(grupo);
    layout->addWidget(grid, 1);
    layout->addWidget(navigator);
    return grupo;
}

// A row stored without its code is dropped.
std::function<bool(DataSet&)> sinCodigoFuera(const QString& codigo) {
    // The code is captured by value, so the lambda outlives the argument. True lets the post go
    // on. With an empty code the row's insert or edit is cancelled and false is returned, so that
    // row is not kept.
    return [codigo](DataSet& ds) {
        if (!ds.fieldIsEmpty(ds.fieldIndex(codigo))) return true;
        ds.cancel();
        return false;
    };
}

// F2 saves wherever the focus is: an editable grid would otherwise take it to type in
// its cell, and the window would never see it.
void grabeConF2(QWidget* window, const std::function<void()>& grabar) {
    // The shortcut is parented to the window and fires while any child has the focus, including a
    // grid's cell editor.
    auto* f2 = new QShortcut(QKeySequence(Qt::Key_F2), window);
    QObject::connect(f2, &QShortcut::activated, window, grabar);
}

QHBoxLayout* botones(const std::initializer_list<QPushButton*>& lista) {
    auto* fila = new QHBoxLayout;
    fila->addStretch();
    for (QPushButton* b : lista) {
        // Without auto-default a focused button does not become the dialog's default, so Enter
        // reaches keyPressEvent instead of pressing a button.
        b->setAutoDefault(false);
        fila->addWidget(b);
    }
    return fila;
}

} // namespace

Tfcentros::Tfcentros(AppContext& app, QWidget* parent)
    : QDialog(parent), app_(app), proyectos_(new DataSet(this, "CProyectos")),
      centros_(new DataSet(this, "CCentros")), proyectosGrid_(new DataGrid(this)),
      centrosGrid_(new DataGrid(this)) {
    setWindowTitle(texts::kCentresCaption);
    app_.dm().errors().ConfigurarProviders(this);
    proyectos_->setCommandText("select * from proyectos order by proy_cod");
    centros_->setCommandText("select * from centros order by proy_cod, cent_cod");
    // Centres follow the current project through PROY_COD, so the lower grid holds only that
    // project's centres. The projects are opened ahead of their detail.
    centros_->setMaster(proyectos_, "PROY_COD", "PROY_COD");
    // Both checks are set before opening, so every post goes through them, the first one included.
    proyectos_->beforePost = sinCodigoFuera("PROY_COD");
    centros_->beforePost = sinCodigoFuera("CENT_COD");
    proyectos_->open();
    centros_->open();

    auto* arriba = grupoEditable(this, texts::kProjectsGroup, proyectosGrid_, proyectos_,
                                 "PROY_COD", QStringLiteral("Proyecto"), "PROY_NOM");
    auto* abajo = grupoEditable(this, texts::kCentresGroup, centrosGrid_, centros_, "CENT_COD",
                                QStringLiteral("Código"), "CENT_NOM");
    auto* grabar = new QPushButton(texts::kSaveLookup, this);
    auto* cancelar = new QPushButton(texts::kCancelLookup, this);
    auto* elegir = new QPushButton(texts::kChooseLookup, this);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(arriba, 1);
    layout->addWidget(abajo, 1);
    layout->addLayout(botones({grabar, cancelar, elegir}));
    // Both grids show refusals as errors and choose on a double click. A double click on a project
    // also calls seleccionar, which acts on that project's current centre.
    for (DataGrid* g : {proyectosGrid_, centrosGrid_}) {
        g->setRefusalHandler([this](const QString& m) { app_.messages().error(m); });
        connect(g, &QAbstractItemView::doubleClicked, this, &Tfcentros::seleccionar);
    }
    connect(grabar, &QPushButton::clicked, this, &Tfcentros::grabar);
    connect(cancelar, &QPushButton::clicked, this, &Tfcentros::reject);
    connect(elegir, &QPushButton::clicked, this, &Tfcentros::seleccionar);

    // Shift+F12 moves the focus from one grid to the other.
    grabeConF2(this, [this] { this->grabar(); });
    // When neither grid has the focus, the projects grid gets it.
    auto* otraGrilla = new QShortcut(QKeySequence(Qt::SHIFT | Qt::Key_F12), this);
    connect(otraGrilla, &QShortcut::activated, this,
            [this] { (proyectosGrid_->hasFocus() ? centrosGrid_ : proyectosGrid_)->setFocus(); });
    coloqueDialogo(this, parent, kDesign, kSize);
    proyectosGrid_->setFocus();
}

bool Tfcentros::elija(AppContext& app, QWidget* parent) {
    // Both outputs are cleared first, so a window closed without a choice leaves them empty. The
    // dialog lives on the stack and runs modally until it ends.
    Tfdmcnt& cnt = app.dmcnt();
    cnt.proyecto.clear();
    cnt.centro.clear();
    Tfcentros window(app, parent);
    return app.modal().run(window) == QDialog::Accepted;
}

void Tfcentros::seleccionar() {
    // Nothing is chosen from an empty list or in any state but Browse, such as while a row is
    // being typed, so an unposted centre never reaches Tfdmcnt.
    if (centros_->isEmpty() || centros_->state() != DataSet::State::Browse) return;
    Tfdmcnt& cnt = app_.dmcnt();
    cnt.proyecto = centros_->value("PROY_COD").toString();
    cnt.centro = centros_->value("CENT_COD").toString();
    accept();
}

// The centres' open cell is written first, and the projects are sent only if that succeeds.
// Success closes through QDialog::reject, so the override's dropping of the cache does not run.
void Tfcentros::grabar() {
    // Without option 20 of the accounting module the user is told, and the overriding reject drops
    // every change and closes.
    if (!app_.dm().valide_acceso(texts::kAccountingModule, kOpcionCentros)) {
        app_.messages().inform(texts::kCentresRefused);
        return reject();
    }
    // The projects send their centres with them, in one transaction; what the server
    // refuses stays for correction.
    if (escribaGrid(*centrosGrid_) && grabeGrid(*proyectosGrid_)) QDialog::reject();
}

void Tfcentros::reject() {
    // Each set cancels an edit in progress before its cached updates are dropped. The centres go
    // first, ahead of the projects they hang from.
    for (DataSet* ds : {centros_, proyectos_}) {
        if (ds->state() != DataSet::State::Browse) ds->cancel();
        ds->cancelUpdates();
    }
    QDialog::reject();
}

void Tfcentros::keyPressEvent(QKeyEvent* event) {
    // Enter in a cell being typed in only writes it.
    const bool enter = event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter;
    if (enter && (escribeEnCelda(*proyectosGrid_) || escribeEnCelda(*centrosGrid_))) return;
    // Only bare keys choose or close; Enter or Esc with a modifier falls through.
    if (sinModificadores(event)) {
        switch (event->key()) {
        case Qt::Key_Escape:
            return reject();
        case Qt::Key_Return:
        case Qt::Key_Enter:
            return seleccionar();
        default:
            break;
        }
    }
    // Esc with a modifier is swallowed, so QDialog's default handling of Escape never acts on it.
    if (event->key() == Qt::Key_Escape) return;
    QDialog::keyPressEvent(event);
}

// ------------------------------------------------------------------------ Tfconceptos

Tfconceptos::Tfconceptos(AppContext& app, QWidget* parent)
    : QDialog(parent), app_(app), conceptos_(new DataSet(this, "CConceptos")),
      grid_(new DataGrid(this)) {
    setWindowTitle(texts::kCategoriesCaption);
    app_.dm().errors().ConfigurarProviders(this);
    conceptos_->setCommandText("select * from concepto_contable order by conc_cod");
    conceptos_->beforePost = sinCodigoFuera("CONC_COD");
    conceptos_->open();
    grid_->addColumn("CONC_COD", QStringLiteral("Código"), 55);
    grid_->addColumn("CONC_NOMBRE", QStringLiteral("Nombre"), 170);
    grid_->setDataSet(conceptos_);
    grid_->setRefusalHandler([this](const QString& m) { app_.messages().error(m); });
    auto* navigator = new DataNavigator(this, DataNavigator::Moves | DataNavigator::Insert |
                                                  DataNavigator::Delete);
    navigator->setDataSet(conceptos_);
    auto* grabar = new QPushButton(texts::kSaveLookup, this);
    auto* cancelar = new QPushButton(texts::kCancelLookup, this);
    auto* elegir = new QPushButton(texts::kChooseLookup, this);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(grid_, 1);
    layout->addWidget(navigator);
    layout->addLayout(botones({grabar, cancelar, elegir}));
    connect(grabar, &QPushButton::clicked, this, &Tfconceptos::grabar);
    // Choose, a double click and a bare Enter all close through the overriding reject, which drops
    // unsent changes. Only F2 or the save button sends them.
    connect(cancelar, &QPushButton::clicked, this, &Tfconceptos::reject);
    connect(elegir, &QPushButton::clicked, this, &Tfconceptos::reject);
    connect(grid_, &QAbstractItemView::doubleClicked, this, &Tfconceptos::reject);
    grabeConF2(this, [this] { this->grabar(); });
    coloqueDialogo(this, parent, kDesign, kSize);
    grid_->setFocus();
}

void Tfconceptos::grabar() {
    // Only a full send accepts the dialog; otherwise it stays open with the refused change.
    if (grabeGrid(*grid_)) QDialog::accept();
}

void Tfconceptos::reject() {
    if (conceptos_->state() != DataSet::State::Browse) conceptos_->cancel();
    conceptos_->cancelUpdates();
    QDialog::reject();
}

void Tfconceptos::keyPressEvent(QKeyEvent* event) {
    // Enter in a cell being typed in only writes it.
    const bool enter = event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter;
    if (enter && escribeEnCelda(*grid_)) return;
    if (sinModificadores(event)) {
        switch (event->key()) {
        case Qt::Key_Escape:
        case Qt::Key_Return:
        case Qt::Key_Enter:
            return reject();
        default:
            break;
        }
    }
    if (event->key() == Qt::Key_Escape) return;
    QDialog::keyPressEvent(event);
}

} // namespace qv
