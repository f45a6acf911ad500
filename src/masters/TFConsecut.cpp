/*
 * Two grid editors over the bank masters. TFConsecut loads the prefixes of every 'BANCOS' document
 * kind into one dataset and narrows the grid to the kind picked in the combo by filtering, not by
 * querying again. New rows take their kind from the tipos_ row that tipoElegido last located.
 * Tfformaspago edits the payment methods and, whenever the row or its bank or card changes, reads
 * again the prefixes its "Pref.Bco" column offers. Both windows save through grabeGrid on F2 or
 * the button, and close only when that reports success.
 */
#include "masters/TFConsecut.h"

#include "masters/MasterLists.h"
#include "masters/Texts.h"
#include "platform/DataGrid.h"
#include "platform/DataSet.h"
#include "platform/GridFind.h"
#include "platform/SqlText.h"
#include "shell/AppContext.h"
#include "shell/ErrorService.h"
#include "shell/Lookups.h"

#include <QComboBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QPushButton>
#include <QRegularExpression>
#include <QVBoxLayout>

namespace qv {

namespace {

// antesDeGuardar shows this when a non-empty PRBA_NUMERO fails its digit pattern, and then returns
// false.
const QString kNumeroInvalido = QStringLiteral("El número debe tener de uno a seis dígitos.");

} // namespace

// ------------------------------------------------------------------------ prefixes

TFConsecut::TFConsecut(AppContext& app, const ChildContext& context)
    : ChildWindow(context, Placement::centred({420, 276}, Placement::kSharedMargin),
                  KeyPolicy::Shared),
      app_(app), tipos_(new DataSet(this, "CTipos")), cuentas_(new DataSet(this, "CCuentas")),
      comprobantes_(new DataSet(this, "CComprobantes")), prefijos_(new DataSet(this, "CPrefijos")),
      documento_(new QComboBox(body())), grid_(new DataGrid(body())),
      navigator_(new DataNavigator(body(), DataNavigator::Moves | DataNavigator::Insert |
                                               DataNavigator::Delete | DataNavigator::Cancel)),
      grabar_(new QPushButton(texts::kSaveNew, body())),
      cancelar_(new QPushButton(texts::kCancelNew, body())) {
    setWindowTitle(texts::kPrefixesCaption);
    app_.dm().errors().ConfigurarProviders(this);
    // The kinds in the server's order of their rows.
    tipos_->setCommandText("select tido_cod, tido_nomlargo from tipo_documento where "
                           "tido_modulo = 'BANCOS'");
    // Feeds the "Cuenta" column's lookup, which matches rows on CUBA_COD and shows CUBA_CODCTA.
    // The next dataset does the same for "Tipo cmp." with TICO_COD, showing code and name.
    cuentas_->setCommandText(
        "select cuba_cod, cuba_codcta from cuentas_banco order by cuba_codcta");
    comprobantes_->setCommandText(
        "select tico_cod, tico_nom from tipo_comprobante order by tico_cod");
    // Rows of every 'BANCOS' kind are read at once. tipoElegido only sets a filter over them, so
    // edits to several kinds can stay pending together until F2.
    prefijos_->setCommandText("select * from prefijos_bancos where tido_cod in (select tido_cod "
                              "from tipo_documento where tido_modulo = 'BANCOS') "
                              "order by cuba_cod, prba_pref");
    // tipos_ must be open before the combo is filled below and before onNewRecord reads its
    // current row.
    for (DataSet* ds : {tipos_, cuentas_, comprobantes_, prefijos_})
        ds->open();
    // Brings every prefix row in now, so that switching kinds filters rows already held instead of
    // waiting on further fetches.
    prefijos_->fetchAll();

    // TIDO_COD comes from tipos_'s current row, which tipoElegido has moved to the chosen kind. A
    // row inserted in the grid therefore always belongs to the kind on screen. Both flags start as
    // 'S', which the two checkbox columns show as ticked.
    prefijos_->onNewRecord = [this](DataSet& ds) {
        ds.setValue("TIDO_COD", tipos_->value("TIDO_COD"));
        ds.setValue("PRBA_AUTO", Value(QStringLiteral("S")));
        ds.setValue("PRBA_ACTIVO", Value(QStringLiteral("S")));
    };
    // A false result from antesDeGuardar stops the post, leaving the row either cancelled or still
    // open for correction.
    prefijos_->beforePost = [this](DataSet& ds) { return antesDeGuardar(ds); };
    lookups::columnasCentro(app_, *prefijos_, "PRBA_PROY", "PRBA_CENTRO", grid_);

    // The columns appear in the order they are added here.
    grid_->addColumn("CUBA_COD", QStringLiteral("Cuenta"), 45)
        .lookupIn(cuentas_, "CUBA_COD", "CUBA_CODCTA");
    grid_->addColumn("PRBA_PREF", QStringLiteral("Prefijo"), 45);
    grid_->addColumn("PRBA_NUMERO", QStringLiteral("Número"), 55);
    grid_->addColumn("PRBA_AUTO", QStringLiteral("Autom."), 50).checkBox();
    grid_->addColumn("PRBA_ACTIVO", QStringLiteral("Activo"), 42).checkBox();
    grid_->addColumn("PRBA_PROY", QStringLiteral("Centro"), 45);
    grid_->addColumn("PRBA_CENTRO", QStringLiteral("Subc."), 38);
    grid_->addColumn("TICO_COD", QStringLiteral("Tipo cmp."), 62)
        .lookupIn(comprobantes_, "TICO_COD", "TICO_COD;TICO_NOM");
    grid_->setDataSet(prefijos_);
    grid_->setOutput(QStringLiteral("Registro de Consecutivos"), QStringLiteral("Consecut"));
    grid_->setSearchTimeout(searchDuration());
    GridFind::attach(grid_);
    grid_->setRefusalHandler([this](const QString& m) { app_.messages().error(m); });
    navigator_->setDataSet(prefijos_);

    // Combo items follow tipos_ in the server's row order. tipoElegido maps an item back to its
    // kind by the long name, not by the index.
    for (tipos_->first(); !tipos_->eof(); tipos_->next())
        documento_->addItem(tipos_->value("TIDO_NOMLARGO").toString());
    auto* banda = new QWidget(body());
    auto* bandaLayout = new QHBoxLayout(banda);
    bandaLayout->setContentsMargins(0, 0, 0, 0);
    bandaLayout->addWidget(new QLabel(texts::kDocumentLabel, banda));
    bandaLayout->addWidget(documento_, 1);
    dispongaEditor(body(), banda, grid_, navigator_, grabar_, cancelar_);

    connect(documento_, &QComboBox::currentIndexChanged, this, &TFConsecut::tipoElegido);
    connect(grabar_, &QPushButton::clicked, this, &TFConsecut::grabar);
    connect(cancelar_, &QPushButton::clicked, this, &QWidget::close);
    // The signal missed item 0 becoming current, so the first kind's filter is set here.
    tipoElegido(0); // the first kind
}

void TFConsecut::tipoElegido(int item) {
    // The combo reports -1 when it has no current item, and then there is no kind to show.
    if (item < 0) return;
    // A row being typed for the kind left behind is stored (or dropped) first.
    if (prefijos_->state() != DataSet::State::Browse && !prefijos_->post() &&
        prefijos_->state() != DataSet::State::Browse) {
        // Reached only when post failed and the row is still in edit. A row without a prefix is
        // cancelled by antesDeGuardar, so it is back in Browse and the switch goes on. A number
        // such as "12a" keeps the row open, so the combo returns to the kind tipos_ still points
        // at.
        documento_->setCurrentIndex(
            documento_->findText(tipos_->value("TIDO_NOMLARGO").toString()));
        return;
    }
    // Moving tipos_ here also sets the TIDO_COD that onNewRecord gives new rows.
    tipos_->locate("TIDO_NOMLARGO", {documento_->itemText(item)});
    // A kind with code 5 gives the filter "TIDO_COD = 5". The filter only hides rows; pending
    // changes of other kinds stay in the dataset.
    prefijos_->setFilter("TIDO_COD = " + tipos_->value("TIDO_COD").toString());
}

bool TFConsecut::antesDeGuardar(DataSet& ds) {
    // A row without prefix is dropped silently: a new one goes, an edited one returns.
    if (ds.fieldIsEmpty(ds.fieldIndex("PRBA_PREF"))) {
        // Cancelling inside beforePost discards the row. A new row disappears and an edited row
        // returns to its stored values, which puts the dataset back in Browse for tipoElegido's
        // check.
        ds.cancel();
        return false;
    }
    // Digits only, as the numbering adds one to them.
    static const QRegularExpression digitos(QStringLiteral("^[0-9]{1,6}$"));
    // An empty number is accepted. "12" and "000123" pass; "1234567" (seven digits) and "12a" are
    // refused, and the row stays in edit.
    const QString numero = ds.value("PRBA_NUMERO").toString();
    if (!numero.isEmpty() && !digitos.match(numero).hasMatch()) {
        app_.messages().inform(kNumeroInvalido);
        return false;
    }
    return true;
}

bool TFConsecut::windowKey(QKeyEvent* event) {
    // F2 saves. Every other key, Esc included, goes to ChildWindow's handling.
    if (event->key() == Qt::Key_F2) {
        grabar();
        return true;
    }
    return ChildWindow::windowKey(event);
}

void TFConsecut::grabar() {
    // When grabeGrid fails, the window and its pending rows stay as they were.
    if (grabeGrid(*grid_)) close();
}

// ------------------------------------------------------------------------ payment methods

Tfformaspago::Tfformaspago(AppContext& app, const ChildContext& context)
    : ChildWindow(context, Placement::centred({580, 220}, Placement::kSharedMargin),
                  KeyPolicy::Shared),
      app_(app), cuentas_(new DataSet(this, "CCuentas")), tarjetas_(new DataSet(this, "CTarjetas")),
      formas_(new DataSet(this, "CFormasPago")), grid_(new DataGrid(body())), prefijo_(nullptr),
      navigator_(new DataNavigator(body(), DataNavigator::Moves | DataNavigator::Insert |
                                               DataNavigator::Delete | DataNavigator::Cancel)),
      grabar_(new QPushButton(texts::kSaveNew, body())),
      cancelar_(new QPushButton(texts::kCancelNew, body())) {
    setWindowTitle(texts::kPaymentMethodsCaption);
    app_.dm().errors().ConfigurarProviders(this);
    cuentas_->setCommandText(
        "select cuba_cod, cuba_codcta from cuentas_banco order by cuba_codcta");
    tarjetas_->setCommandText("select tarj_cod, tarj_nom from tarjetas order by tarj_nom");
    formas_->setCommandText("select * from formas_pago order by fopa_id");
    for (DataSet* ds : {cuentas_, tarjetas_, formas_})
        ds->open();

    // New methods start as not deposited, so leaPrefijos offers them no prefixes until
    // FOPA_CONSIGNA is 'S'.
    formas_->onNewRecord = [](DataSet& ds) {
        ds.setValue("FOPA_CONSIGNA", Value(QStringLiteral("N")));
    };
    lookups::columnaCuenta(app_, *formas_, "FOPA_CTACONTA", grid_);
    // Changing the bank or the card changes which query leaPrefijos runs. The offers are read
    // again right away, and again on moving to another record.
    for (const char* campo : {"FOPA_CTABCO", "FOPA_TARJETA"})
        formas_->onChange(campo, [this] { leaPrefijos(); });
    connect(formas_, &DataSet::recordChanged, this, &Tfformaspago::leaPrefijos);

    grid_->addColumn("FOPA_ID", QStringLiteral("Cód."), 40);
    grid_->addColumn("FOPA_NOM", QStringLiteral("Nombre"), 150);
    grid_->addColumn("FOPA_CTACONTA", QStringLiteral("Cta contable"), 80);
    grid_->addColumn("FOPA_CONSIGNA", QStringLiteral("Consignar"), 55).checkBox();
    grid_->addColumn("FOPA_CTABCO", QStringLiteral("Banco"), 50)
        .lookupIn(cuentas_, "CUBA_COD", "CUBA_CODCTA");
    grid_->addColumn("FOPA_TARJETA", QStringLiteral("Tarjeta"), 80)
        .lookupIn(tarjetas_, "TARJ_COD", "TARJ_NOM");
    // leaPrefijos writes the offered picks through this pointer, which stays null until here. The
    // datasets were already opened above, so neither hook has fired before it is set.
    prefijo_ = &grid_->addColumn("FOPA_PREFBCO", QStringLiteral("Pref.Bco"), 55);
    grid_->setDataSet(formas_);
    grid_->setSearchTimeout(searchDuration());
    GridFind::attach(grid_);
    grid_->setRefusalHandler([this](const QString& m) { app_.messages().error(m); });
    navigator_->setDataSet(formas_);
    dispongaEditor(body(), nullptr, grid_, navigator_, grabar_, cancelar_);

    connect(grabar_, &QPushButton::clicked, this, &Tfformaspago::grabar);
    connect(cancelar_, &QPushButton::clicked, this, &QWidget::close);
    // Fills the offers for the row that is current after opening, or leaves them empty when there
    // are no methods.
    leaPrefijos();
}

const QStringList& Tfformaspago::prefijosOfrecidos() const {
    return prefijo_->picks;
}

void Tfformaspago::leaPrefijos() {
    QStringList prefijos;
    DataSet& f = *formas_;
    // An empty dataset has no current row to read, so cuenta stays null and the condition below
    // fails at once.
    const Value cuenta = f.isEmpty() ? Value() : f.value("FOPA_CTABCO");
    if (!f.isEmpty() && f.value("FOPA_CONSIGNA").toString() == "S" && !cuenta.isNull()) {
        // Without a card, the query reads the active prefixes of tido_cod 71 for this account;
        // account 12 ends the SQL with "cuba_cod = 12". With a card, it reads the active tido_cod
        // 64 prefixes from prefijos, aliased to the same column name.
        const QString sql =
            f.fieldIsEmpty(f.fieldIndex("FOPA_TARJETA"))
                ? "select prba_pref from prefijos_bancos where prba_activo = 'S' and tido_cod = "
                  "71 and cuba_cod = " +
                      QString::number(cuenta.toInt())
                : QStringLiteral("select pref_pre prba_pref from prefijos where pref_activo = "
                                 "'S' and tido_cod = 64");
        // The transaction lives only for this read. A failure goes to ENoManejada, and the column
        // then offers only what was read before it.
        try {
            fb::Transaction tra(app_.dm().Quorvan());
            // The first column is the prefix in both queries. Surrounding blanks are removed
            // before it is offered.
            for (const auto& row : fb::selectAll(tra, sql))
                prefijos << row.at(0).toString().trimmed();
        } catch (const std::exception& e) {
            app_.dm().errors().ENoManejada(e);
        }
    }
    // Assigned even when empty, so a method that isn't deposited, or has no account, drops the
    // offers left over from the previous row.
    prefijo_->picks = prefijos;
    // Tells the grid's model that column data changed, so the new picks are used.
    grid_->dataModel()->columnsChanged();
}

bool Tfformaspago::windowKey(QKeyEvent* event) {
    if (event->key() == Qt::Key_F2) {
        grabar();
        return true;
    }
    return ChildWindow::windowKey(event);
}

void Tfformaspago::grabar() {
    if (grabeGrid(*grid_)) close();
}

} // namespace qv
