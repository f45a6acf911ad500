#include "masters/Tfcuentas.h"

#include "data/ReadOnly.h"
#include "data/Tfdmcnt.h"
#include "masters/MasterLists.h"
#include "masters/Texts.h"
#include "platform/ChildWindow.h"
#include "platform/DataGrid.h"
#include "platform/DataSet.h"
#include "platform/Firebird.h"
#include "platform/GridFind.h"
#include "platform/SqlText.h"
#include "shell/AppContext.h"
#include "shell/ErrorService.h"
#include "shell/Messages.h"

#include <QCheckBox>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

namespace qv {

QString Tfcuentas::consulta(bool porCodigo, const QString& texto, bool cualquierPosicion) {
    const QString columna = porCodigo ? QStringLiteral("cuen_cod") : QStringLiteral("cuen_nom");
    QString sql = QStringLiteral("select * from cuentas ");
    // Case and accents do not count, as in the third-party search.
    if (!texto.isEmpty())
        sql += " where " + columna + " collate unicode_ci_ai " +
               (cualquierPosicion ? "like " + quoted("%" + texto + "%") : ">= " + quoted(texto)) +
               " ";
    return sql + "order by " + columna;
}

Tfcuentas::Tfcuentas(AppContext& app, QWidget* parent)
    : QDialog(parent), app_(app), seleccion_(app.dm().seleccionModal),
      cuentas_(new DataSet(this, "CCuentas")), texto_(new QLineEdit(this)),
      porCodigo_(new QRadioButton(texts::kByCode, this)),
      porNombre_(new QRadioButton(texts::kChartByName, this)),
      cualquierPosicion_(new QCheckBox(texts::kAnyPosition, this)),
      buscar_(new QPushButton(texts::kSearchButton, this)), grid_(new DataGrid(this)),
      eliminar_(new QPushButton(texts::kChartDelete, this)) {
    // The selection flag is taken over as the window opens.
    app_.dm().seleccionModal = false;
    setWindowTitle(texts::kChartCaption);
    app_.dm().errors().ConfigurarProviders(this);

    auto* banda =
        bandaBusqueda(this, texto_, {porCodigo_, porNombre_}, cualquierPosicion_, buscar_);
    porNombre_->setChecked(true);

    grid_->addColumn("CUEN_COD", QStringLiteral("Código"), 90);
    grid_->addColumn("CUEN_NOM", QStringLiteral("Nombre"), 260);
    grid_->addColumn("CUEN_TERCERO", QStringLiteral("Terc"), 32).checkBox();
    grid_->addColumn("CUEN_CENTRO", QStringLiteral("Cent"), 32).checkBox();
    grid_->addColumn("CUEN_RETENCION", QStringLiteral("Rete"), 32).checkBox();
    grid_->addColumn("CUEN_TIPO", QStringLiteral("Tipo"), 32);
    grid_->setReadOnly(true);
    grid_->setDataSet(cuentas_);
    GridFind::attach(grid_);
    connect(grid_, &QAbstractItemView::doubleClicked, this, &Tfcuentas::seleccionar);

    auto* seleccionar = new QPushButton(texts::kChartChoose, this);
    auto* salir = new QPushButton(texts::kLeave, this);
    auto* botones = new QHBoxLayout;
    botones->addStretch();
    for (QPushButton* b : {eliminar_, seleccionar, salir}) {
        b->setAutoDefault(false);
        botones->addWidget(b);
    }
    eliminar_->setVisible(!seleccion_);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(banda);
    layout->addWidget(grid_, 1);
    layout->addLayout(botones);

    connect(buscar_, &QPushButton::clicked, this, &Tfcuentas::buscar);
    connect(eliminar_, &QPushButton::clicked, this, &Tfcuentas::eliminar);
    connect(seleccionar, &QPushButton::clicked, this, &Tfcuentas::seleccionar);
    connect(salir, &QPushButton::clicked, this, &QDialog::reject);

    // Placed as the list windows over the main window's client area.
    QWidget* main = parent ? parent->window() : nullptr;
    while (main && main->parentWidget())
        main = main->parentWidget()->window();
    if (main) setGeometry(Placement::cascaded().rect(main->size(), 1).translated(main->pos()));

    cuentas_->setCommandText(consulta(true, {}, false));
    cuentas_->open();
    Tfdmcnt& cnt = app_.dmcnt();
    if (!cnt.busqueda.isEmpty()) ubique(cnt.busqueda);
    cnt.busqueda.clear();
    grid_->setFocus();
}

void Tfcuentas::ubique(const QString& codigo) {
    // The first code that begins with it, else the next code; the rows are in code order.
    DataSet& ds = *cuentas_;
    for (ds.first(); !ds.eof(); ds.next())
        if (ds.value("CUEN_COD").toString() >= codigo) return;
    ds.last();
}

void Tfcuentas::buscar() {
    cuentas_->setCommandText(
        consulta(porCodigo_->isChecked(), texto_->text(), cualquierPosicion_->isChecked()));
    cuentas_->close();
    cuentas_->open();
    grid_->setFocus();
}

bool Tfcuentas::event(QEvent* event) {
    // Every activation reads the list again, on the same account.
    if (event->type() == QEvent::WindowActivate && cuentas_->isActive()) {
        relea(*cuentas_, "CUEN_COD");
        grid_->setFocus();
    }
    return QDialog::event(event);
}

void Tfcuentas::seleccionar() {
    if (cuentas_->isEmpty()) return;
    app_.dmcnt().cuenta = cuentas_->value("CUEN_COD").toString();
    accept();
}

void Tfcuentas::eliminar() {
    if (seleccion_ || cuentas_->isEmpty()) return;
    const QString codigo = cuentas_->value("CUEN_COD").toString();
    bool movimientos = false;
    try {
        fb::Transaction tra(app_.dm().Quorvan(), readOnly());
        movimientos = !fb::selectAll(tra,
                                     "select first 1 cuen_cod from comprobante_detalle "
                                     "where cuen_cod = ?",
                                     {codigo})
                           .empty();
    } catch (const fb::Error& e) {
        app_.dm().errors().ManejarError(cuentas_, nullptr, e);
        return;
    }
    if (movimientos) {
        app_.messages().inform(texts::kChartHasMovements + codigo + texts::kChartHasMovementsEnd);
        return;
    }
    // The server refuses it too when lines name it by then, or it has sub-accounts.
    borreConPregunta(app_, *cuentas_, "CUEN_COD", texts::kChartDeleteAsk + codigo + " ?",
                     "delete from cuentas where cuen_cod = " + quoted(codigo));
}

void Tfcuentas::keyPressEvent(QKeyEvent* event) {
    const bool enter = event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter;
    if (enter && ChildWindow::enterMovesFocus(focusWidget())) {
        focusNextChild();
        return;
    }
    if (sinModificadores(event)) {
        switch (event->key()) {
        case Qt::Key_Return:
        case Qt::Key_Enter:
            return seleccionar();
        case Qt::Key_F3:
            return eliminar();
        case Qt::Key_Escape:
            return reject();
        default:
            break;
        }
    }
    if (event->key() == Qt::Key_Escape) return;
    QDialog::keyPressEvent(event);
}

QString Tfcuentas::elija(AppContext& app, QWidget* parent, const QString& texto) {
    app.dm().seleccionModal = true;
    Tfdmcnt& cnt = app.dmcnt();
    cnt.busqueda = texto;
    cnt.cuenta.clear();
    Tfcuentas window(app, parent);
    const bool elegida = app.modal().run(window) == QDialog::Accepted;
    const QString cuenta = elegida ? cnt.cuenta : QString();
    cnt.cuenta.clear();
    return cuenta;
}

} // namespace qv
