/*
 * A modal list of the chart rows whose TIPU_COD is the company's chart type, read from
 * `tipo_puc()`. `buscar` copies the search band into `buscaCodigo_`, `buscado_` and `cualquiera_`.
 * Every later read, whether a search or a click on a column title, builds its text from those
 * copies with `consulta`, so only "&Buscar" changes what is searched for. Grid selections are
 * mirrored into `seleccionadas_` as codes in the order they are picked, and `crear` hands that
 * list to `cree_cuentas_puc`. Every read empties the list.
 */
#include "masters/Tfpuc.h"

#include "data/Tfdmcnt.h"
#include "masters/MasterLists.h"
#include "masters/Texts.h"
#include "platform/ChildWindow.h"
#include "platform/DataGrid.h"
#include "platform/DataSet.h"
#include "shell/AppContext.h"
#include "shell/ErrorService.h"

#include <QCheckBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

namespace qv {

QString Tfpuc::consulta(int tipo, bool porCodigo, const QString& texto, bool cualquierPosicion,
                        const QString& orden) {
    const QString columna = porCodigo ? QStringLiteral("puc_cod") : QStringLiteral("puc_nom");
    QString sql = "select * from PUC where TIPU_COD = " + QString::number(tipo);
    const QString condicion = condicionBusqueda(columna, texto, cualquierPosicion);
    // When `condicionBusqueda` gives nothing, only the type filter stays. For example, tipo 2 and
    // orden "puc_cod" give "select * from PUC where TIPU_COD = 2 order by puc_cod".
    if (!condicion.isEmpty()) sql += " and " + condicion;
    // `orden` is appended as given; callers pass a column name, either a literal or a grid field
    // in lower case.
    return sql + " order by " + orden;
}

Tfpuc::Tfpuc(AppContext& app, QWidget* parent)
    : QDialog(parent), app_(app), tipo_(app.dmcnt().tipo_puc()), puc_(new DataSet(this, "CPuc")),
      texto_(new QLineEdit(this)), porCodigo_(new QRadioButton(texts::kByCode, this)),
      porNombre_(new QRadioButton(texts::kPucByName, this)),
      cualquierPosicion_(new QCheckBox(texts::kAnyPosition, this)),
      buscar_(new QPushButton(texts::kSearchButton, this)), grid_(new DataGrid(this)),
      crear_(new QPushButton(texts::kPucCreate, this)) {
    setWindowTitle(texts::kPucCaption);
    app_.dm().errors().ConfigurarProviders(this);
    coloqueDialogo(this, parent, kDesign, kSize);

    auto* banda =
        bandaBusqueda(this, texto_, {porCodigo_, porNombre_}, cualquierPosicion_, buscar_);
    // Checking "by name" agrees with `buscaCodigo_` starting false, so the first read and the
    // radio buttons tell the same story.
    porNombre_->setChecked(true);

    grid_->addColumn("PUC_COD", QStringLiteral("Código"), 80);
    grid_->addColumn("PUC_NOM", QStringLiteral("Nombre de la cuenta"), 230);
    grid_->addColumn("PUC_TERC", QStringLiteral("Terc"), 32).checkBox();
    grid_->addColumn("PUC_RETEN", QStringLiteral("Reten"), 36).checkBox();
    grid_->addColumn("PUC_CTAAJUS", QStringLiteral("Cta.Ajuste"), 70);
    grid_->addColumn("PUC_AJDB", QStringLiteral("Aj. D/C"), 40);
    grid_->addColumn("PUC_CTACORR", QStringLiteral("Cta.Correc"), 70);
    grid_->setReadOnly(true);
    grid_->setSearchTimeout(app_.dm().duracionBusquedas);
    grid_->setOutput(texts::kPucCaption, texts::kPucFileName);
    grid_->setDataSet(puc_);
    // A click on a title reads the chart again in that column's order.
    disconnect(grid_->horizontalHeader(), &QHeaderView::sectionClicked, grid_, nullptr);
    // The grid's own handler is dropped first so that only this read happens. Field "PUC_NOM"
    // becomes order "puc_nom". The reread uses the last "&Buscar" values, not the text now typed,
    // and it clears the selection list.
    connect(grid_->horizontalHeader(), &QHeaderView::sectionClicked, this,
            [this](int column) { lea(grid_->gridColumn(column).field.toLower()); });
    // The selection's order is kept as the clerk makes it.
    connect(grid_->selectionModel(), &QItemSelectionModel::selectionChanged, this,
            [this](const QItemSelection& selected, const QItemSelection& deselected) {
                // Each selected row reports one index per cell, so only column 0 is counted, which
                // makes each row count once. Removals run before additions, and the contains check
                // keeps each code once.
                const int campo = puc_->fieldIndex("PUC_COD");
                for (const QModelIndex& i : deselected.indexes())
                    if (i.column() == 0)
                        seleccionadas_.removeAll(puc_->valueAt(i.row(), campo).toString());
                for (const QModelIndex& i : selected.indexes())
                    if (i.column() == 0) {
                        const QString codigo = puc_->valueAt(i.row(), campo).toString();
                        if (!seleccionadas_.contains(codigo)) seleccionadas_ << codigo;
                    }
            });
    auto* navigator = new DataNavigator(this, DataNavigator::Moves | DataNavigator::Refresh);
    navigator->setDataSet(puc_);

    auto* seleccionar = new QPushButton(texts::kPucChoose, this);
    auto* salir = new QPushButton(texts::kLeave, this);
    auto* botones = new QHBoxLayout;
    botones->addWidget(navigator);
    botones->addStretch();
    // Without auto-default a focused button does not take Enter as a click; Enter goes to
    // `keyPressEvent` instead, which chooses the current row.
    for (QPushButton* b : {seleccionar, crear_, salir}) {
        b->setAutoDefault(false);
        botones->addWidget(b);
    }
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(banda);
    layout->addWidget(grid_, 1);
    layout->addLayout(botones);

    connect(buscar_, &QPushButton::clicked, this, &Tfpuc::buscar);
    connect(seleccionar, &QPushButton::clicked, this, &Tfpuc::seleccionar);
    connect(crear_, &QPushButton::clicked, this, &Tfpuc::crear);
    connect(salir, &QPushButton::clicked, this, &QDialog::reject);

    // The first read has an empty search and the code order.
    lea(QStringLiteral("puc_cod"));
    grid_->setFocus();
}

void Tfpuc::buscar() {
    // These copies, not the widgets, feed every later `lea`, so a re-sort repeats this exact
    // search.
    buscaCodigo_ = porCodigo_->isChecked();
    buscado_ = texto_->text();
    cualquiera_ = cualquierPosicion_->isChecked();
    lea(buscaCodigo_ ? QStringLiteral("puc_cod") : QStringLiteral("puc_nom"));
    grid_->setFocus();
}

void Tfpuc::lea(const QString& orden) {
    // Emptied on every read, so codes picked before a search or a re-sort are never created.
    seleccionadas_.clear();
    puc_->setCommandText(consulta(tipo_, buscaCodigo_, buscado_, cualquiera_, orden));
    puc_->close();
    puc_->open();
}

void Tfpuc::seleccionar() {
    // With no rows the window stays open. Once accepted, the caller finds the choice as the
    // current row of `puc()`.
    if (!puc_->isEmpty()) accept();
}

void Tfpuc::crear() {
    // With nothing selected F11 and the button do nothing.
    if (seleccionadas_.isEmpty()) return;
    try {
        app_.dmcnt().cree_cuentas_puc(seleccionadas_);
    } catch (const fb::Error& e) {
        // None was created: the selection stays for another try.
        app_.dm().errors().ManejarError(puc_, nullptr, e);
        return;
    }
    // The window ends rejected after creating, so a caller that reads the current row only on
    // acceptance takes nothing.
    reject();
}

// Checks run in order. Enter inside an editable field moves the focus. Shift+F12 goes to the
// search text. Unmodified Enter, F11 and Escape act. Escape held with a modifier is swallowed, so
// QDialog's default rejection on Escape never runs for it.
void Tfpuc::keyPressEvent(QKeyEvent* event) {
    const bool enter = event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter;
    if (enter && ChildWindow::enterMovesFocus(focusWidget())) {
        focusNextChild();
        return;
    }
    if (event->key() == Qt::Key_F12 && event->modifiers() == Qt::ShiftModifier) {
        texto_->setFocus();
        return;
    }
    if (sinModificadores(event)) {
        switch (event->key()) {
        case Qt::Key_Return:
        case Qt::Key_Enter:
            return seleccionar();
        case Qt::Key_F11:
            return crear();
        case Qt::Key_Escape:
            return reject();
        default:
            break;
        }
    }
    if (event->key() == Qt::Key_Escape) return;
    QDialog::keyPressEvent(event);
}

} // namespace qv
