/*
 * Builds the window shared by the new-interface and modification windows for a bank accounting
 * interface. Five lookup lists are opened here and feed the lookup boxes. The interface row
 * (interfaz_) and its additional accounts (adicionales_, a detail of it by INBA_ID) are bound to
 * the widgets but not opened. Each of the four account lines pairs a SourceBox with a
 * constant-account edit that is enabled only while the source is K. Changes of document kind, bank
 * account or voucher type refilter the prefix lists. grabe checks the levy and tax sources, drops
 * additional lines without an account, gives a new interface its ID and applies the row.
 */
#include "accounting/InterfazForm.h"

#include "accounting/Texts.h"
#include "data/DocumentKinds.h"
#include "platform/DataGrid.h"
#include "platform/DataSet.h"
#include "platform/FormBuilder.h"
#include "platform/SqlText.h"
#include "shell/AppContext.h"
#include "shell/ErrorService.h"
#include "shell/Lookups.h"

#include <QGroupBox>
#include <QKeyEvent>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

namespace qv {

// ------------------------------------------------------------------------ SourceBox

SourceBox::SourceBox(const QStringList& codes, QWidget* parent)
    : QComboBox(parent), DataControl(this) {
    // The items are fixed codes, and the bound value is shown by matching its text against them.
    addItems(codes);
    // activated comes from a choice made in the list. loading_ keeps a choice that arrives while
    // refresh is setting the index from being written back. A choice that cannot be written is
    // undone by refresh, which shows the stored value again.
    connect(this, &QComboBox::activated, this, [this](int item) {
        if (loading_ || item < 0) return;
        if (writable(false))
            link_->write(itemText(item));
        else
            refresh();
    });
}

void SourceBox::refresh() {
    loading_ = true;
    // findText gives -1 for a value not among the codes, which leaves the box with no current
    // item. The value is trimmed first, so trailing blanks in the stored code still match.
    setCurrentIndex(findText(link_->value().toString().trimmed()));
    loading_ = false;
}

// The base handling runs first, then left() lets the form react to the source just chosen (see
// fuenteDejada).
void SourceBox::focusOutEvent(QFocusEvent* event) {
    QComboBox::focusOutEvent(event);
    emit left();
}

// ------------------------------------------------------------------------ InterfazForm

namespace {

// The source column and the constant account column of each line.
struct LineaCuenta {
    // Column of the interface row that holds the line's source code.
    const char* fuente;
    // Column that holds the line's constant account, used only while the source is K.
    const char* constante;
    const char* titulo;
    bool base; // the base line takes its account from the cash box or the receivables side
};
// Rows follow the order of InterfazForm::Linea, so a Linea value indexes this table as well as the
// fuentes_ and constantes_ arrays.
constexpr LineaCuenta kLineas[] = {
    {"INBA_BANCO", "INBA_CTABCO", "Cuenta banco:", false},
    {"INBA_IVA", "INBA_CTAIVA", "Cuenta IVA:", false},
    {"INBA_GMF", "INBA_CTAGMF", "Cuenta GMF:", false},
    {"INBA_BASE", "INBA_CTABASE", "Cuenta base:", true},
};

// Creates a dataset owned by `owner` on `db` with `sql` and leaves it unopened, so the caller can
// set a master or a parameter before opening it.
DataSet* lista(QObject* owner, const QString& name, fb::Database& db, const QString& sql) {
    auto* ds = new DataSet(owner, name);
    ds->setDatabase(db);
    ds->setCommandText(sql);
    return ds;
}

} // namespace

InterfazForm::InterfazForm(AppContext& app, const ChildContext& context, QSize size, bool nueva)
    : ChildWindow(context, Placement::centred(size, Placement::kSharedMargin), KeyPolicy::Shared),
      app_(app), nueva_(nueva) {
    fb::Database& db = app_.dm().Quorvan();
    tipos_ = lista(this, "CTipo_documento", db,
                   "select tido_cod, tido_nomlargo from tipo_documento where tido_modulo = "
                   "'BANCOS' order by tido_cod");
    cuentas_ = lista(this, "CCuentas_banco", db,
                     "select cuba_cod, cuba_codcta from cuentas_banco order by cuba_codcta");
    prefijos_ = lista(this, "CPrefijos_bancos", db,
                      "select tido_cod, cuba_cod, prba_pref from prefijos_bancos "
                      "order by tido_cod, cuba_cod, prba_pref");
    comprobantes_ = lista(this, "CTipo_comprobante", db,
                          "select tico_cod, tico_nom from tipo_comprobante order by tico_cod");
    prefijosConta_ = lista(this, "CPrefijos_conta", db,
                           "select tico_cod, prco_pref from prefijos_conta "
                           "order by tico_cod, prco_pref");
    // Holds at most the one interface whose INBA_ID is given in :ID.
    interfaz_ = lista(this, "CInterfaz_bancos", db,
                      "select inba_id, tido_cod, pref_pre, inba_nombre, inba_banco, inba_iva, "
                      "inba_gmf, inba_ctabco, inba_ctaiva, inba_ctagmf, inba_ctabase, tico_cod, "
                      "prco_pre, inba_confirmar, inba_base, cuba_cod, inba_usuario "
                      "from interfaz_bancos where inba_id = :ID");
    adicionales_ = lista(this, "CInterfaz_bancos_ctas", db,
                         "select inba_id, inbc_item, inbc_cuenta, inbc_porc, inbc_valor, "
                         "inbc_base, inbc_db from interfaz_bancos_ctas where inba_id = :ID "
                         "order by inbc_item");
    // adicionales_ follows interfaz_ and takes its INBA_ID from the interface row.
    adicionales_->setMaster(interfaz_, "INBA_ID", "INBA_ID");
    // Every new additional line starts as a debit ("S") and takes the next item number. With
    // ultimoItem_ at 3, the new line gets 4 and ultimoItem_ becomes 4.
    adicionales_->onNewRecord = [this](DataSet& ds) {
        ds.setValue("INBC_DB", "S");
        ds.setValue("INBC_ITEM", ++ultimoItem_);
    };
    // Only the five lookup lists are opened here. interfaz_ and adicionales_ stay closed because
    // they need an ID.
    for (DataSet* ds : {tipos_, cuentas_, prefijos_, comprobantes_, prefijosConta_}) ds->open();

    documento_ = new LookupBox(body());
    documento_->setList(tipos_, "TIDO_COD", "TIDO_NOMLARGO");
    documento_->bind(interfaz_, "TIDO_COD");
    cuenta_ = new LookupBox(body());
    cuenta_->setList(cuentas_, "CUBA_COD", "CUBA_CODCTA");
    cuenta_->bind(interfaz_, "CUBA_COD");
    prefijo_ = new LookupBox(body());
    // The prefix is both the key and the shown text, and filtrePrefijos narrows this list.
    prefijo_->setList(prefijos_, "PRBA_PREF", "PRBA_PREF");
    prefijo_->bind(interfaz_, "PREF_PRE");
    // When an interface is being modified, the kind, account and prefix boxes are read-only.
    for (LookupBox* box : {documento_, cuenta_, prefijo_}) box->setReadOnly(!nueva_);
    nombre_ = new DataEdit(body());
    nombre_->bind(interfaz_, "INBA_NOMBRE");
    comprobante_ = new LookupBox(body());
    comprobante_->setList(comprobantes_, "TICO_COD", "TICO_NOM");
    comprobante_->bind(interfaz_, "TICO_COD");
    prefijoConta_ = new LookupBox(body());
    prefijoConta_->setList(prefijosConta_, "PRCO_PREF", "PRCO_PREF");
    prefijoConta_->bind(interfaz_, "PRCO_PRE");

    auto* grupoCuentas = new QGroupBox("Cuentas: ");
    auto* grupoAdicionales = new QGroupBox("Cuentas adicionales ");
    grabar_ = new QPushButton("F2: Grabar", body());
    cancelar_ = new QPushButton("Esc:Cancelar", body());
    connect(grabar_, &QPushButton::clicked, this, [this] { grabe(); });
    connect(cancelar_, &QPushButton::clicked, this, &QWidget::close);

    FormBuilder form(body());
    form.row("Documento:", documento_)
        .row("Prefijo:", prefijo_)
        .row("Cuenta:", cuenta_)
        .row("Nombre:", nombre_)
        .row("Comprobante:", comprobante_)
        .row("Prefijo conta:", prefijoConta_)
        .wide(grupoCuentas)
        .wide(grupoAdicionales)
        .buttons({grabar_, cancelar_});

    // The groups' fields follow in the tab order.
    FormBuilder cuentasForm(grupoCuentas);
    for (int i = 0; i < 4; ++i) {
        const LineaCuenta& l = kLineas[i];
        // The base line offers C (cash box or receivables) where the other lines offer B (bank). K
        // and N are common to all four lines, as the legend lists.
        fuentes_[i] = new SourceBox(l.base ? QStringList{"C", "K", "N"} : QStringList{"B", "K", "N"},
                                    grupoCuentas);
        fuentes_[i]->bind(interfaz_, l.fuente);
        constantes_[i] = new DataEdit(grupoCuentas);
        constantes_[i]->bind(interfaz_, l.constante);
        // Starts disabled; fuenteDejada and habiliteConstantes enable it when the line's source is
        // K.
        constantes_[i]->setEnabled(false);
        // The cast is valid because i runs over the four Linea values in their declared order.
        const auto linea = static_cast<Linea>(i);
        connect(fuentes_[i], &SourceBox::left, this, [this, linea] { fuenteDejada(linea); });
        lookups::campoCuenta(app_, *interfaz_, l.constante, constantes_[i]);
        cuentasForm.row(l.titulo, {fuentes_[i], constantes_[i]});
    }
    confirmar_ = new CheckField("Ver comprobante en pantalla ");
    confirmar_->bind(interfaz_, "INBA_CONFIRMAR");
    cuentasForm.wide(new QLabel(texts::kSourceLegend)).wide(confirmar_);

    grid_ = new DataGrid;
    grid_->addColumn("INBC_CUENTA", "Cuenta", 110);
    grid_->addColumn("INBC_BASE", "Base", 80).pickList({"MONTO"});
    grid_->addColumn("INBC_PORC", "Porc.", 60);
    grid_->addColumn("INBC_VALOR", "Valor", 90).money();
    grid_->addColumn("INBC_DB", "Déb.", 40).checkBox();
    grid_->setDataSet(adicionales_);
    lookups::columnaCuenta(app_, *adicionales_, "INBC_CUENTA", grid_);
    grid_->setRefusalHandler([this](const QString& m) { app_.messages().error(m); });
    navegador_ = new DataNavigator(nullptr, DataNavigator::Insert | DataNavigator::Delete |
                                                DataNavigator::Post | DataNavigator::Cancel);
    navegador_->setDataSet(adicionales_);
    auto* adicionalesLayout = new QVBoxLayout(grupoAdicionales);
    adicionalesLayout->addWidget(grid_);
    adicionalesLayout->addWidget(navegador_);


    // Refusals of the name and of the four constant accounts are shown as error messages, the same
    // way the grid's refusals are.
    const RefusalHandler refuse = [this](const QString& m) { app_.messages().error(m); };
    for (DataControl* c : std::initializer_list<DataControl*>{nombre_, constantes_[0], constantes_[1],
                                                             constantes_[2], constantes_[3]})
        c->setRefusalHandler(refuse);

    // A change of kind or bank account narrows the document prefixes. A change of voucher type
    // narrows the accounting prefixes.
    interfaz_->onChange("TIDO_COD", [this] { filtrePrefijos(); });
    interfaz_->onChange("CUBA_COD", [this] { filtrePrefijos(); });
    interfaz_->onChange("TICO_COD", [this] { filtrePrefijosConta(); });
}

// Builds a numeric filter: kind 3 with account 12 gives "TIDO_COD = 3 AND CUBA_COD = 12". It then
// refreshes the prefix box so its value is shown against the narrowed list.
void InterfazForm::filtrePrefijos() {
    prefijos_->setFilter("TIDO_COD = " + QString::number(interfaz_->value("TIDO_COD").toInt()) +
                         " AND CUBA_COD = " +
                         QString::number(interfaz_->value("CUBA_COD").toInt()));
    prefijo_->refresh();
}

void InterfazForm::filtrePrefijosConta() {
    // The voucher type is a text code, so it goes through quoted instead of being written as a
    // number.
    prefijosConta_->setFilter("TICO_COD = " + quoted(interfaz_->value("TICO_COD").toString()));
    prefijoConta_->refresh();
}

namespace {

// Moves the list to its first record and reads `campo` there; an empty list gives an empty string.
// The const callers still move the cursor of the list they point to.
QString primero(DataSet& lista, const char* campo) {
    if (lista.isEmpty()) return {};
    lista.first();
    return lista.value(campo).toString();
}

} // namespace

QString InterfazForm::primerPrefijo() const { return primero(*prefijos_, "PRBA_PREF"); }

QString InterfazForm::primerPrefijoConta() const { return primero(*prefijosConta_, "PRCO_PREF"); }

// Works from the stored sources alone. Unlike fuenteDejada, it never clears the constant of a line
// whose source is not K.
void InterfazForm::habiliteConstantes() {
    for (int i = 0; i < 4; ++i)
        constantes_[i]->setEnabled(interfaz_->value(kLineas[i].fuente).toString().trimmed() == "K");
}

// Runs on leaving a source box. K enables the constant account and moves focus into it. Any other
// source empties the constant and disables it, so a non-K line keeps no account; the empty value
// is written only when the constant is not already null.
void InterfazForm::fuenteDejada(Linea linea) {
    const LineaCuenta& l = kLineas[linea];
    DataEdit* constante = constantes_[linea];
    if (interfaz_->value(l.fuente).toString().trimmed() == "K") {
        constante->setEnabled(true);
        constante->setFocus();
        return;
    }
    if (!interfaz_->value(l.constante).isNull()) interfaz_->setValue(l.constante, Value());
    constante->setEnabled(false);
}

bool InterfazForm::grabe() {
    // Pending widget edits are committed first, and a refusal there stops the save before any
    // check runs.
    if (!commitEdits(body())) return false;
    // A levy or a tax left without its account would post the bank's side alone.
    const int tido = static_cast<int>(interfaz_->value("TIDO_COD").toInt());
    const auto fuente = [this](const char* campo) {
        return interfaz_->value(campo).toString().trimmed();
    };
    // Cheques, withdrawals, debit notes and transfers carry the levy, so their GMF source cannot
    // be N. A debit note also carries the tax, so its IVA source cannot be N either.
    const bool conGmf = tido == tido::kCheque || tido == tido::kRetiro ||
                        tido == tido::kNotaDebito || tido == tido::kTraslado;
    if (conGmf && fuente("INBA_GMF") == "N") {
        app_.messages().error(texts::kLevySourceN);
        return false;
    }
    if (tido == tido::kNotaDebito && fuente("INBA_IVA") == "N") {
        app_.messages().error(texts::kTaxSourceN);
        return false;
    }
    try {
        // A line still being edited is posted first, so that the loop below sees its account.
        if (adicionales_->state() != DataSet::State::Browse && !adicionales_->post()) return false;
        // Lines without an account are not kept.
        const int cuentaAdicional = adicionales_->fieldIndex("INBC_CUENTA");
        // Counts down from the last record, so removing a record only moves records that were
        // already visited.
        for (int i = adicionales_->recordCount() - 1; i >= 0; --i) {
            adicionales_->setRecNo(i);
            if (adicionales_->fieldIsEmpty(cuentaAdicional) && !adicionales_->remove())
                return false;
        }
        if (interfaz_->state() == DataSet::State::Browse) interfaz_->edit();
        // A new interface with no ID takes one from CAMBIE_ID_INTERBANCO, in its own transaction
        // that is committed before the row is posted. The ID is the procedure's first output.
        if (nueva_ && interfaz_->value("INBA_ID").toInt() == 0) {
            fb::Transaction tra(app_.dm().Quorvan());
            fb::Statement id(tra, "execute procedure CAMBIE_ID_INTERBANCO");
            interfaz_->setValue("INBA_ID", id.execute().at(0));
            tra.commit();
        }
        if (!interfaz_->post()) return false;
        // When the apply is refused, the row goes back into edit so the window stays correctable
        // and can be saved again.
        if (!interfaz_->applyUpdates()) {
            interfaz_->edit();
            return false;
        }
    } catch (const std::exception& e) {
        app_.dm().errors().ENoManejada(e);
        return false;
    }
    close();
    return true;
}

void InterfazForm::configurarProviders() { app_.dm().errors().ConfigurarProviders(this); }

bool InterfazForm::windowKey(QKeyEvent* event) {
    // F2 counts as handled whatever grabe returns; every other key goes to the shared handling.
    if (event->key() == Qt::Key_F2) {
        grabe();
        return true;
    }
    return ChildWindow::windowKey(event);
}

} // namespace qv
