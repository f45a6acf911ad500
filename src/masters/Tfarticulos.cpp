/*
 * An article list with search, plus the new and modify article forms it opens. Tfarticulos builds
 * its query with consulta from the chosen field, text and match mode, and reloads through relee.
 * F3, F4, F5 and Enter delete, modify, add and select. The code to modify, and the code selected,
 * travel through app_.dm().articulo: modificar sets it before opening Tfedtarticulo, and
 * seleccionar leaves the choice there before closing. ArticuloForm binds three edits to a one-row
 * dataset chosen by the ARTI_COD parameter, which each subclass sets before opening it.
 */
#include "masters/Tfarticulos.h"

#include "masters/MasterLists.h"
#include "masters/Texts.h"
#include "platform/DataGrid.h"
#include "platform/DataSet.h"
#include "platform/DataWidgets.h"
#include "platform/FormBuilder.h"
#include "platform/SqlText.h"
#include "shell/AppContext.h"
#include "shell/ErrorService.h"

#include <QCheckBox>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QShortcut>
#include <QVBoxLayout>

namespace qv {

// With text "AB" and search by code, the filter is arti_cod >= quoted("AB"): every code from AB on
// in sort order, not only those starting with it. With any order ticked, it is like
// quoted("%AB%"). Empty text drops the where clause and lists all articles. The sort field always
// follows the search field.
QString Tfarticulos::consulta(bool porCodigo, const QString& texto, bool cualquierOrden) {
    QString sql = QStringLiteral("select arti_cod, arti_des, arti_unidad from articulo ");
    const QString campo = porCodigo ? QStringLiteral("arti_cod") : QStringLiteral("arti_des");
    if (!texto.isEmpty())
        sql += "where " + campo + " " +
               (cualquierOrden ? "like " + quoted("%" + texto + "%") : ">= " + quoted(texto)) + " ";
    return sql + " order by " + campo;
}

Tfarticulos::Tfarticulos(AppContext& app, const ChildContext& context)
    : ChildWindow(context, Placement::centred({512, 304}, Placement::kSharedMargin),
                  KeyPolicy::Shared),
      app_(app), articulos_(new DataSet(this, "CArticulos")), texto_(new QLineEdit(body())),
      porCodigo_(new QRadioButton(texts::kByArticleCode, body())),
      porDescripcion_(new QRadioButton(texts::kByDescription, body())),
      cualquierOrden_(new QCheckBox(texts::kAnyOrder, body())),
      buscar_(new QPushButton(texts::kSearchButton, body())), grid_(new DataGrid(body())) {
    setWindowTitle(texts::kArticlesCaption);
    app_.dm().errors().ConfigurarProviders(this);
    grid_->setSearchTimeout(searchDuration());
    // A plain, unfiltered query until the first search replaces it.
    articulos_->setCommandText("select arti_cod, arti_des, arti_unidad from articulo");
    articulos_->open();

    auto* buscarPor = new QGroupBox(QStringLiteral("Buscar por: "), body());
    auto* opciones = new QHBoxLayout(buscarPor);
    opciones->addWidget(porCodigo_);
    opciones->addWidget(porDescripcion_);
    // The search starts by code.
    porCodigo_->setChecked(true);
    auto* banda = new QHBoxLayout;
    banda->addWidget(buscarPor);
    banda->addWidget(texto_, 1);
    banda->addWidget(cualquierOrden_);
    banda->addWidget(buscar_);

    grid_->addColumn("ARTI_COD", QStringLiteral("Código"), 100);
    grid_->addColumn("ARTI_DES", QStringLiteral("Descripción"), 250);
    grid_->addColumn("ARTI_UNIDAD", QStringLiteral("Unidad"), 60);
    grid_->setReadOnly(true);
    grid_->setSelectionBehavior(QAbstractItemView::SelectRows);
    grid_->setDataSet(articulos_);
    grid_->setOutput(QStringLiteral("Articulos por Inventario"), QStringLiteral("Articulos"));
    // Refresh goes through relee, the same reload that buscar and activated use.
    auto* navigator = new DataNavigator(body(), DataNavigator::Moves | DataNavigator::Refresh);
    navigator->setDataSet(articulos_);
    navigator->onRefresh = [this] { relee(); };

    // The buttons reuse the third-party texts, whose F-keys match those windowKey handles.
    auto* nuevo = new QPushButton(texts::kNewThirdParty, body());
    auto* modificar = new QPushButton(texts::kModifyThirdParty, body());
    auto* eliminar = new QPushButton(texts::kDeleteThirdParty, body());
    auto* seleccionar = new QPushButton(texts::kSelectArticle, body());
    auto* abajo = new QHBoxLayout;
    abajo->addWidget(navigator);
    abajo->addStretch();
    for (QPushButton* b : {nuevo, modificar, eliminar, seleccionar})
        abajo->addWidget(b);
    auto* layout = new QVBoxLayout(body());
    layout->addLayout(banda);
    layout->addWidget(grid_, 1);
    layout->addLayout(abajo);

    // Shift+F12 jumps to the search text, but only while focus is inside this window.
    auto* alTexto = new QShortcut(QKeySequence(Qt::SHIFT | Qt::Key_F12), this);
    alTexto->setContext(Qt::WidgetWithChildrenShortcut);
    connect(alTexto, &QShortcut::activated, texto_, [this] { texto_->setFocus(); });
    connect(buscar_, &QPushButton::clicked, this, &Tfarticulos::buscar);
    connect(nuevo, &QPushButton::clicked, this, &Tfarticulos::nuevo);
    connect(modificar, &QPushButton::clicked, this, &Tfarticulos::modificar);
    connect(eliminar, &QPushButton::clicked, this, &Tfarticulos::eliminar);
    connect(seleccionar, &QPushButton::clicked, this, &Tfarticulos::seleccionar);
}

void Tfarticulos::buscar() {
    // The command text is replaced, so later refreshes and reactivations repeat this search.
    articulos_->setCommandText(
        consulta(porCodigo_->isChecked(), texto_->text(), cualquierOrden_->isChecked()));
    relee();
}

void Tfarticulos::relee() {
    relea(*articulos_, "ARTI_COD");
}

// Reloads on reactivation, so articles added, changed or deleted from other windows show up.
void Tfarticulos::activated() {
    relee();
}

bool Tfarticulos::windowKey(QKeyEvent* event) {
    switch (event->key()) {
    case Qt::Key_F3:
        eliminar();
        return true;
    case Qt::Key_F4:
        modificar();
        return true;
    case Qt::Key_F5:
        nuevo();
        return true;
    // Both Enter keys pick the current article.
    case Qt::Key_Return:
    case Qt::Key_Enter:
        seleccionar();
        return true;
    default:
        return ChildWindow::windowKey(event);
    }
}

void Tfarticulos::nuevo() {
    // A copy of this window's context, owned by this list.
    ChildContext owned = context();
    owned.owner = this;
    (new Tfnvoarticulo(app_, owned))->open();
}

void Tfarticulos::modificar() {
    // An empty list has no article to modify.
    if (articulos_->isEmpty()) return;
    // Tfedtarticulo reads the code from here as its query parameter, so it must be set before
    // opening.
    app_.dm().articulo = articulos_->value("ARTI_COD").toString();
    ChildContext owned = context();
    owned.owner = this;
    (new Tfedtarticulo(app_, owned))->open();
}

void Tfarticulos::eliminar() {
    const QString codigo =
        articulos_->isEmpty() ? QString() : articulos_->value("ARTI_COD").toString();
    // An empty list, or a row with an empty code, deletes nothing and asks nothing.
    if (codigo.isEmpty()) return;
    // The server keeps an article that accounting lines name.
    borreConPregunta(app_, *articulos_, "ARTI_COD", texts::kDeleteArticleAsk + codigo + " ?",
                     "delete from articulo where arti_cod = " + quoted(codigo));
}

void Tfarticulos::seleccionar() {
    // With an empty list the shared code becomes an empty string, and the window still closes.
    app_.dm().articulo =
        articulos_->isEmpty() ? QString() : articulos_->value("ARTI_COD").toString();
    close();
}

// ------------------------------------------------------------------------ the article windows

ArticuloForm::ArticuloForm(AppContext& app, const ChildContext& context, const QString& caption)
    : ChildWindow(context, Placement::fromDesign({393, 190}, {395, 190}, Placement::kSharedMargin),
                  KeyPolicy::Shared),
      app_(app), articulo_(new DataSet(this, "CArticulo")), codigo_(new DataEdit(body())),
      descripcion_(new DataEdit(body())), unidad_(new DataEdit(body())) {
    setWindowTitle(caption);
    app_.dm().errors().ConfigurarProviders(this);
    // One row, chosen by the ARTI_COD parameter that each subclass sets before opening.
    articulo_->setCommandText("select * from articulo where arti_cod = :ARTI_COD");
    const std::pair<DataEdit*, const char*> bindings[] = {
        {codigo_, "ARTI_COD"}, {descripcion_, "ARTI_DES"}, {unidad_, "ARTI_UNIDAD"}};
    // Each edit writes its own field, and refusals from any of them appear as error messages.
    for (const auto& [edit, field] : bindings) {
        edit->bind(articulo_, field);
        edit->setRefusalHandler([this](const QString& m) { app_.messages().error(m); });
    }
    auto* grabar = new QPushButton(texts::kSaveNew, body());
    auto* cancelar = new QPushButton(texts::kCancelEdit, body());
    auto* salir = new QPushButton(texts::kExit, body());
    FormBuilder(body())
        .row(texts::kCodeLabel, codigo_)
        .row(texts::kDescriptionLabel, descripcion_)
        .row(texts::kUnitLabel, unidad_)
        .buttons({grabar, cancelar, salir});
    // The lambdas call the form's grabar and cancelar at click time.
    connect(grabar, &QPushButton::clicked, this, [this] { this->grabar(); });
    connect(cancelar, &QPushButton::clicked, this, [this] { this->cancelar(); });
    connect(salir, &QPushButton::clicked, this, &QWidget::close);
}

bool ArticuloForm::windowKey(QKeyEvent* event) {
    switch (event->key()) {
    case Qt::Key_F2:
        grabar();
        return true;
    // Esc undoes the edits and keeps the window open; only "Salir" closes it.
    case Qt::Key_Escape:
        cancelar();
        return true;
    default:
        return ChildWindow::windowKey(event);
    }
}

bool ArticuloForm::grabe() {
    // Empty code, description or unit are named by the error service; the row stays.
    return commitEdits(body()) && articulo_->post() && articulo_->applyUpdates();
}

Tfnvoarticulo::Tfnvoarticulo(AppContext& app, const ChildContext& context)
    : ArticuloForm(app, context, texts::kNewArticleCaption) {
    // The dataset has to be open before nuevo can append to it.
    articulo().setParam("ARTI_COD", Value(QString()));
    articulo().open();
    nuevo();
}

void Tfnvoarticulo::nuevo() {
    DataSet& a = articulo();
    a.append();
    // Defaults for a new article. The unit is proposed and stays editable, the current user is
    // stamped, and TAIV_COD starts at 0.
    a.setValue("ARTI_DESVAR", Value(QStringLiteral("S")));
    a.setValue("ARTI_TIPO", Value(QStringLiteral("A")));
    a.setValue("ARTI_EXIST", Value(QStringLiteral("B")));
    a.setValue("ARTI_UNIDAD", Value(QStringLiteral("UNIDAD")));
    a.setValue("ARTI_USUARIO", Value(app_.dm().usuarioActual));
    a.setValue("TAIV_COD", Value(0));
    codigo()->setFocus();
}

void Tfnvoarticulo::grabar() {
    // A refusal of the server keeps the window and the row for correction.
    if (grabe()) close();
}

void Tfnvoarticulo::cancelar() {
    // Drops the row being typed and any unsent change, then starts a fresh row, so the window
    // stays open for another article.
    articulo().cancel();
    articulo().cancelUpdates();
    nuevo();
}

Tfedtarticulo::Tfedtarticulo(AppContext& app, const ChildContext& context)
    : ArticuloForm(app, context, texts::kModifyArticleCaption) {
    // The code Tfarticulos::modificar stored just before opening this window.
    articulo().setParam("ARTI_COD", Value(app_.dm().articulo));
    articulo().open();
    edite();
}

void Tfedtarticulo::edite() {
    // An article deleted meanwhile gives an empty dataset, so the form stays visible but can't be
    // used.
    if (articulo().isEmpty()) {
        body()->setEnabled(false); // deleted meanwhile: nothing to edit
        return;
    }
    articulo().edit();
    // The editing user is stamped as soon as editing starts, before anything is typed.
    articulo().setValue("ARTI_USUARIO", Value(app_.dm().usuarioActual));
    descripcion()->setFocus();
}

void Tfedtarticulo::grabar() {
    if (grabe()) close();
}

void Tfedtarticulo::cancelar() {
    // Reverts to the stored row and edits it again, so the window stays open.
    articulo().cancel();
    articulo().cancelUpdates();
    edite();
}

} // namespace qv
