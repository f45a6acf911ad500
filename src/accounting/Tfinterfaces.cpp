/*
 * Manages bank interfaces. A read-only grid lists interfaz_bancos joined to the bank account and
 * the document type, limited to the BANCOS module and ordered by name. From it, the user can
 * create, modify, delete or copy an interface. New and modify open child windows owned by this
 * one; modify first hands the selected id over through app_.dm().claveInterfaz. Copying uses a
 * hidden panel: F8 shows it, F2 copies the selected interface under a new prefix and bank account,
 * and Esc hides it. Each change and each reactivation re-reads the list, keeping the same
 * interface selected when it is still there.
 */
#include "accounting/Tfinterfaces.h"

#include "accounting/Texts.h"
#include "accounting/Tfmodinterfaz.h"
#include "accounting/Tfnvainterfaz.h"
#include "platform/DataGrid.h"
#include "platform/DataSet.h"
#include "platform/FormBuilder.h"
#include "platform/SqlText.h"
#include "shell/AppContext.h"
#include "shell/ErrorService.h"

#include <QFrame>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace qv {

Tfinterfaces::Tfinterfaces(AppContext& app, const ChildContext& context)
    : ChildWindow(context, Placement::centred({601, 306}, Placement::kSharedMargin),
                  KeyPolicy::Shared),
      app_(app), lista_(new DataSet(this, "CInterfaz_bancos")), grid_(new DataGrid),
      panel_(new QFrame(body())), nuevaCuenta_(new QLineEdit(panel_)),
      nuevoPrefijo_(new QLineEdit(panel_)) {
    setWindowTitle(texts::kInterfacesCaption);
    lista_->setDatabase(app_.dm().Quorvan());
    lista_->setCommandText(
        "select inba_id, inba_nombre, pref_pre, cuba_codcta, tido_nomlargo, tico_cod, "
        "prco_pre, inba_confirmar from interfaz_bancos i, cuentas_banco c, tipo_documento t "
        "where t.tido_cod = i.tido_cod and tido_modulo = 'BANCOS' and c.cuba_cod = i.cuba_cod");

    grid_->addColumn("TIDO_NOMLARGO", "Documento", 130);
    grid_->addColumn("INBA_NOMBRE", "Interfaz", 180);
    grid_->addColumn("PREF_PRE", "Prefijo", 50);
    grid_->addColumn("CUBA_CODCTA", "Cuenta", 50);
    grid_->addColumn("TICO_COD", "Comp.", 45);
    grid_->addColumn("PRCO_PRE", "Pref.cnt", 55);
    grid_->addColumn("INBA_CONFIRMAR", "Confirma", 55).checkBox();
    grid_->setReadOnly(true);
    grid_->setSearchTimeout(searchDuration());
    grid_->setDataSet(lista_);
    // A double click in the grid does the same as F4.
    connect(grid_, &QAbstractItemView::doubleClicked, this, [this] { modifique(); });

    auto* nuevo = new QPushButton("F5: Nuevo");
    auto* modificar = new QPushButton("F4: Modificar");
    auto* borrar = new QPushButton("F3: Borrar");
    auto* copiar = new QPushButton("F8: Copiar");
    auto* salir = new QPushButton("ESC:Salir");
    connect(nuevo, &QPushButton::clicked, this, [this] { nueva(); });
    connect(modificar, &QPushButton::clicked, this, [this] { modifique(); });
    connect(borrar, &QPushButton::clicked, this, [this] { borre(); });
    connect(copiar, &QPushButton::clicked, this, [this] { muestreCopia(); });
    connect(salir, &QPushButton::clicked, this, &QWidget::close);

    auto* copiarPanel = new QPushButton("F2: Copiar", panel_);
    auto* cancelarPanel = new QPushButton("ESC: Cancelar", panel_);
    connect(copiarPanel, &QPushButton::clicked, this, [this] { copie(); });
    connect(cancelarPanel, &QPushButton::clicked, panel_, &QWidget::hide);

    auto* botones = new QHBoxLayout;
    for (QPushButton* b : {nuevo, modificar, borrar, copiar, salir}) botones->addWidget(b);
    auto* layout = new QVBoxLayout(body());
    layout->addWidget(grid_);
    layout->addWidget(panel_);
    layout->addLayout(botones);
    panel_->setFrameShape(QFrame::Panel);
    FormBuilder(panel_)
        .row("Nueva cuenta:", nuevaCuenta_)
        .row("Nuevo prefijo:", nuevoPrefijo_)
        .buttons({copiarPanel, cancelarPanel});
    // The panel starts hidden, and windowKey decides what F2 and Esc mean from its visibility.
    panel_->hide();

    relea();
}

void Tfinterfaces::configurarProviders() { app_.dm().errors().ConfigurarProviders(this); }

void Tfinterfaces::activated() { relea(); }

void Tfinterfaces::relea() {
    // The current INBA_ID is saved before reopening, because close and open lose the position. A
    // closed or empty list gives a null value, and no locate is tried.
    const Value actual = lista_->isActive() && !lista_->isEmpty() ? lista_->value("INBA_ID") : Value();
    lista_->close();
    lista_->open();
    // The index order is set again after each open so the list stays sorted by name.
    lista_->setIndexFieldNames("INBA_NOMBRE");
    if (!actual.isNull()) lista_->locate("INBA_ID", {actual});
}

ChildContext Tfinterfaces::contextoHijo() {
    ChildContext hijo = context();
    // The child windows get this window's context with this window as owner.
    hijo.owner = this;
    return hijo;
}

void Tfinterfaces::nueva() { (new Tfnvainterfaz(app_, contextoHijo()))->open(); }

void Tfinterfaces::modifique() {
    if (lista_->isEmpty()) return;
    // The selected id is handed over through claveInterfaz, which is set before the editing window
    // is created.
    app_.dm().claveInterfaz = lista_->value("INBA_ID").toString();
    (new Tfmodinterfaz(app_, contextoHijo()))->open();
}

void Tfinterfaces::borre() {
    if (lista_->isEmpty()) return;
    const int id = static_cast<int>(lista_->value("INBA_ID").toInt());
    // A row whose id is not positive is skipped without asking.
    if (id <= 0) return;
    if (!app_.messages().ask(texts::kDeleteInterface + lista_->value("INBA_NOMBRE").toString() + "?"))
        return;
    // An error is reported through ENoManejada, and the list is re-read either way.
    try {
        fb::Transaction tra(app_.dm().Quorvan());
        tra.execute("delete from interfaz_bancos where inba_id = " + QString::number(id));
        tra.commit();
    } catch (const std::exception& e) {
        app_.dm().errors().ENoManejada(e);
    }
    relea();
}

void Tfinterfaces::muestreCopia() {
    nuevaCuenta_->clear();
    nuevoPrefijo_->clear();
    panel_->show();
    nuevoPrefijo_->setFocus();
}

void Tfinterfaces::copie() {
    // The panel is hidden first, so an empty prefix or an empty list closes it without a message
    // or any write.
    panel_->hide();
    const QString prefijo = nuevoPrefijo_->text();
    if (prefijo.isEmpty() || lista_->isEmpty()) return;
    const QString origen = lista_->value("INBA_ID").toString();
    try {
        fb::Transaction tra(app_.dm().Quorvan());
        // The account typed in is matched by cuba_codcta; its cuba_cod is what the copied
        // interface stores.
        const Value cuenta = fb::selectValue(
            tra, "select cuba_cod from cuentas_banco where cuba_codcta = " +
                     quoted(nuevaCuenta_->text()));
        if (cuenta.isNull()) {
            app_.messages().inform(texts::kCopyAccountMissing);
            return;
        }
        // The new prefix must already exist in prefijos_bancos; otherwise nothing is written.
        if (fb::selectAll(tra, "select cuba_cod from prefijos_bancos where prba_pref = " +
                                   quoted(prefijo))
                .empty()) {
            app_.messages().inform(texts::kCopyPrefixMissing);
            return;
        }
        fb::Statement cambieId(tra, "execute procedure CAMBIE_ID_INTERBANCO");
        // The procedure's first result column gives the id of the copy.
        const QString nuevo = cambieId.execute().at(0).toString();
        // The interface and its additional accounts go together or not at all.
        tra.execute("INSERT INTO INTERFAZ_BANCOS SELECT " + nuevo + ", TIDO_COD, " +
                    quoted(prefijo) +
                    ", INBA_NOMBRE, INBA_BANCO, INBA_IVA, INBA_GMF, INBA_CTABCO, INBA_CTAIVA, "
                    "INBA_CTAGMF, INBA_CTABASE, TICO_COD, PRCO_PRE, INBA_CONFIRMAR, INBA_BASE, " +
                    cuenta.toString() + ", " + quoted(app_.dm().usuarioActual) +
                    " FROM INTERFAZ_BANCOS WHERE INBA_ID = " + origen);
        // The additional accounts are copied under the new id, keeping their item numbers.
        tra.execute("INSERT INTO INTERFAZ_BANCOS_CTAS SELECT " + nuevo +
                    ", INBC_ITEM, INBC_CUENTA, INBC_PORC, INBC_VALOR, INBC_BASE, INBC_DB "
                    "FROM INTERFAZ_BANCOS_CTAS WHERE INBA_ID = " + origen);
        tra.commit();
    } catch (const std::exception& e) {
        app_.dm().errors().ENoManejada(e);
    }
    relea();
}

bool Tfinterfaces::windowKey(QKeyEvent* event) {
    // F2 and Esc act on the copy panel only while it is shown. Otherwise F2 is left unhandled and
    // Esc goes to the base window's handling.
    const bool copiando = !panel_->isHidden();
    switch (event->key()) {
    case Qt::Key_F5: nueva(); return true;
    case Qt::Key_F4: modifique(); return true;
    case Qt::Key_F3: borre(); return true;
    case Qt::Key_F8: muestreCopia(); return true;
    case Qt::Key_F2:
        if (!copiando) return false;
        copie();
        return true;
    case Qt::Key_Escape:
        if (!copiando) return ChildWindow::windowKey(event);
        panel_->hide();
        return true;
    default: return false;
    }
}

} // namespace qv
