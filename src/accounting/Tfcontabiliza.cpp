/*
 * Reviews the accounting lines of one document before they are posted. It takes the document's
 * type and id from a request held by the data module, then reads the header rows and their detail
 * lines and caches the accounts and the template lines. Change handlers on the detail set check
 * accounts, third parties and centres, fill ditto and default values, and compute retentions,
 * while beforePost checks each line with the shared line rules. Saving posts the open line and
 * checks the balance unless configuration allows otherwise. In the same transaction as the applied
 * updates, it deletes the voucher already built for the document. An application-wide event filter
 * sends F2, F5 and Esc to the window while the focus is inside it.
 */
#include "accounting/Tfcontabiliza.h"

#include "accounting/LineRules.h"
#include "accounting/Texts.h"
#include "accounting/Tfbuscplantilla.h"
#include "data/ReadOnly.h"
#include "data/Tfdmcnt.h"
#include "platform/DataGrid.h"
#include "platform/DataSet.h"
#include "platform/DataWidgets.h"
#include "platform/SqlText.h"
#include "shell/AppContext.h"
#include "shell/ErrorService.h"

#include <QApplication>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QStyle>
#include <QToolButton>
#include <QVBoxLayout>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPushButton>

namespace qv {

namespace {

// Field names of the detail set, shared by the grid columns, the change handlers and the line
// checks below.
const QString kCuenta = QStringLiteral("CNDE_CUENTA");
const QString kTercero = QStringLiteral("CNDE_TERC");
const QString kProyecto = QStringLiteral("CNDE_PROY");
const QString kCentro = QStringLiteral("CNDE_CENTRO");
const QString kConcepto = QStringLiteral("CNDE_CONC");
const QString kRef = QStringLiteral("CNDE_REF");
const QString kBase = QStringLiteral("CNDE_BASE");
const QString kPorc = QStringLiteral("CNDE_PORC");
const QString kDebitos = QStringLiteral("CNDE_DEBITOS");
const QString kCreditos = QStringLiteral("CNDE_CREDITOS");
using lineas::kDitto;

// A value that asks for a lookup window. The lookup windows of accounts, third parties
// and centres join here; until a value is chosen in one, the typed value stays.
bool pideBusqueda(const QString& valor) {
    // For example "?5105" asks for a lookup; callers pass the text after the mark, "5105", as the
    // search.
    return valor.startsWith('?');
}

// An accounting date, YYYYMMDD, in the program's date format.
QString fechaContable(const QString& texto) {
    // Only an eight-character text is reformatted, e.g. "12345678" becomes "1234/56/78"; any other
    // length comes back trimmed but otherwise unchanged.
    const QString t = texto.trimmed();
    if (t.size() != 8) return t;
    return t.left(4) + '/' + t.mid(4, 2) + '/' + t.mid(6, 2);
}

// Empty text becomes a null value, so a field cleared by these handlers is written as null rather
// than as an empty string.
Value textoONulo(const QString& texto) {
    return texto.isEmpty() ? Value() : Value(texto);
}

} // namespace

// Every widget is created in the initializer list with the dialog as parent, so the layout code
// below can place them all at once.
Tfcontabiliza::Tfcontabiliza(AppContext& app, QWidget* parent)
    : QDialog(parent), app_(app), CContabilizacion_(new DataSet(this, "CContabilizacion")),
      CContabilizacion_det_(new DataSet(this, "CContabilizacion_det")),
      tipoComp_(new DataEdit(this)), prefijo_(new DataEdit(this)), numero_(new DataEdit(this)),
      fecha_(new QLineEdit(this)), concepto_(new DataEdit(this)), referencia_(new DataEdit(this)),
      plantillasBoton_(new QPushButton(QStringLiteral("Plantillas"), this)),
      grid_(new DataGrid(this)),
      navigator_(new DataNavigator(this, DataNavigator::Moves | DataNavigator::Insert |
                                             DataNavigator::Delete | DataNavigator::Post |
                                             DataNavigator::Cancel)),
      nombreCuenta_(new QLineEdit(this)), nombreTercero_(new QLineEdit(this)),
      grabar_(new QPushButton(QStringLiteral("F2:Grabar"), this)) {
    setWindowTitle(texts::kReviewCaption);
    resize(kSize);

    // The request is consumed as the window opens.
    Tfdm& dm = app_.dm();
    // The request is copied and then reset, so a later window opened without a new request does
    // not find this document's type and id.
    tido_ = dm.solicitudRevision.tido;
    id_ = dm.solicitudRevision.id;
    dm.solicitudRevision = {};
    dm.errors().ConfigurarProviders(this);

    // The voucher key fields only show data; of the header, only concept and reference can be
    // edited.
    for (DataEdit* e : {tipoComp_, prefijo_, numero_})
        e->setReadOnly(true);
    nombreCuenta_->setReadOnly(true);
    nombreTercero_->setReadOnly(true);
    nombreCuenta_->setFocusPolicy(Qt::NoFocus);
    nombreTercero_->setFocusPolicy(Qt::NoFocus);
    plantillasBoton_->setAutoDefault(false);
    grabar_->setAutoDefault(false);

    // Columns as wide as their titles and their usual contents in the window's font; the
    // concept takes what is left. Amounts up to 99,999,999.00 are read whole.
    const QFontMetrics fm = fontMetrics();
    // The width is the widest sample text plus two average characters and 4 pixels, so a column
    // never comes out narrower than its title.
    const auto fit = [&fm](std::initializer_list<QString> samples) {
        int w = 0;
        for (const QString& t : samples) w = std::max(w, fm.horizontalAdvance(t));
        return w + 2 * fm.averageCharWidth() + 4;
    };
    const int money = fit({QStringLiteral("99,999,999.00")});
    const int concepto = fit({QStringLiteral("Concepto del movimiento")});
    // Adds up the widths of every column except the concept, for the grid's minimum width below.
    int columns = 0; // every column but the concept's
    const auto column = [&](const QString& field, const QString& title, int width) -> GridColumn& {
        if (field != kConcepto) columns += width;
        return grid_->addColumn(field, title, width);
    };
    column(kCuenta, QStringLiteral("Cuenta"), fit({QStringLiteral("99999999")}));
    column(kTercero, QStringLiteral("Tercero"), fit({QStringLiteral("9999999999")}));
    column(kProyecto, QStringLiteral("Centro"), fit({QStringLiteral("Centro")}));
    column(kCentro, QStringLiteral("Subc"), fit({QStringLiteral("Subc"), QStringLiteral("9999")}));
    column(kConcepto, QStringLiteral("Concepto"), concepto);
    column(kRef, QStringLiteral("Ref."), fit({QStringLiteral("99999999")}));
    column("CNDE_CONCOD", QStringLiteral("Categoría"), fit({QStringLiteral("Categoría")}));
    column(kBase, QStringLiteral("Base"), money).money();
    column(kPorc, QStringLiteral("Porc."), fit({QStringLiteral("Porc."), QStringLiteral("99.99")}));
    column(kDebitos, QStringLiteral("Débito"), money).money().sum();
    column(kCreditos, QStringLiteral("Crédito"), money).money().sum();
    // Enter moves across the line, so the column change within a row reaches columnaDejada and
    // fills defaults as the user types.
    grid_->setEnterMovesColumn(true);
    grid_->setSearchTimeout(dm.duracionBusquedas);
    grid_->setRefusalHandler([this](const QString& m) { app_.messages().inform(m); });
    grid_->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    // Every column in view, and room for five lines with the titles and the sums.
    grid_->setMinimumWidth(columns + fit({QStringLiteral("Concepto")}) +
                           style()->pixelMetric(QStyle::PM_ScrollBarExtent) + 2 * grid_->frameWidth());
    grid_->setMinimumHeight(grid_->horizontalHeader()->sizeHint().height() +
                            6 * grid_->verticalHeader()->defaultSectionSize() + 2 * grid_->frameWidth());

    fecha_->setReadOnly(true);
    fecha_->setFocusPolicy(Qt::NoFocus);
    const auto labelled = [this](const QString& text, QWidget* field) {
        auto* label = new QLabel(text, this);
        label->setBuddy(field);
        return label;
    };
    // Header: voucher, number and date on one line; concept, reference and templates on
    // the next; under the grid its navigator with the names of the line's account and
    // third party, and the save button.
    auto* layout = new QVBoxLayout(this);
    auto* first = new QHBoxLayout;
    first->addWidget(labelled(QStringLiteral("Comprobante:"), tipoComp_));
    first->addWidget(tipoComp_);
    first->addWidget(labelled(QStringLiteral("Número:"), prefijo_));
    first->addWidget(prefijo_);
    first->addWidget(numero_);
    first->addWidget(labelled(QStringLiteral("Fecha:"), fecha_));
    first->addWidget(fecha_);
    first->addStretch();
    auto* second = new QHBoxLayout;
    second->addWidget(labelled(QStringLiteral("Concepto:"), concepto_));
    second->addWidget(concepto_, 3);
    second->addWidget(labelled(QStringLiteral("Referencia:"), referencia_));
    second->addWidget(referencia_, 1);
    second->addWidget(plantillasBoton_);
    auto* bottom = new QHBoxLayout;
    bottom->addWidget(navigator_);
    bottom->addWidget(new QLabel(QStringLiteral("Cuenta:"), this));
    bottom->addWidget(nombreCuenta_, 1);
    bottom->addWidget(new QLabel(QStringLiteral("Tercero:"), this));
    bottom->addWidget(nombreTercero_, 1);
    bottom->addWidget(grabar_);
    layout->addLayout(first);
    layout->addLayout(second);
    layout->addWidget(grid_, 1);
    layout->addLayout(bottom);
    // The key fields and the date are capped at the width of a date text plus 16 pixels, so the
    // header line stays compact.
    for (QWidget* w : {static_cast<QWidget*>(tipoComp_), static_cast<QWidget*>(prefijo_),
                       static_cast<QWidget*>(numero_), static_cast<QWidget*>(fecha_)})
        w->setMaximumWidth(fm.horizontalAdvance(QStringLiteral("9999/99/99")) + 16);
    // Tab runs concept, reference, templates, grid and save button, skipping the read-only header
    // fields.
    QWidget::setTabOrder(concepto_, referencia_);
    QWidget::setTabOrder(referencia_, plantillasBoton_);
    QWidget::setTabOrder(plantillasBoton_, grid_);
    QWidget::setTabOrder(grid_, grabar_);
    // The window never opens smaller than its layout needs, even if kSize is smaller.
    resize(kSize.expandedTo(minimumSizeHint()));

    // Data is read before binding, so the edits bind to open sets and the date can be taken from
    // the current header row.
    lea(tido_, id_);

    tipoComp_->bind(CContabilizacion_, "CNTB_TIPOCOMP");
    prefijo_->bind(CContabilizacion_, "CNTB_PREFCNT");
    numero_->bind(CContabilizacion_, "CNTB_NUMERO");
    // The date is a plain line edit filled once here; with no header row it stays empty.
    fecha_->setText(fechaContable(CContabilizacion_->isEmpty()
                                      ? QString()
                                      : CContabilizacion_->value("CNTB_FECHA").toString()));
    concepto_->bind(CContabilizacion_, "CNTB_CONCEPTO");
    referencia_->bind(CContabilizacion_, "CNTB_REF");
    for (DataEdit* e : {concepto_, referencia_})
        e->setRefusalHandler([this](const QString& m) { app_.messages().inform(m); });

    DataSet& l = *CContabilizacion_det_;
    grid_->setDataSet(&l);
    // The concept takes the width the other columns leave.
    grid_->horizontalHeader()->setSectionResizeMode(ColConcepto, QHeaderView::Stretch);
    navigator_->setDataSet(&l);
    // nuevaLinea numbers each new line, and almacene can refuse a post by returning false, keeping
    // the line in edit.
    l.onNewRecord = [this](DataSet& ds) { nuevaLinea(ds); };
    l.beforePost = [this](DataSet& ds) { return almacene(ds); };
    l.onChange(kCuenta, [this] { cuentaCambiada(); });
    l.onChange(kTercero, [this] { terceroCambiado(); });
    l.onChange(kCentro, [this] { centroCambiado(); });
    // Concept and reference ditto marks resolve to the last values kept by almacene when a line
    // was stored.
    l.onChange(kConcepto, [this] { dittoCambiado(kConcepto, ultimoConcepto_); });
    l.onChange(kRef, [this] { dittoCambiado(kRef, ultimaReferencia_); });
    l.onChange(kDebitos, [this] { debitoCambiado(); });
    l.onChange(kCreditos, [this] { creditoCambiado(); });
    l.onChange(kBase, [this] { baseCambiada(); });
    // The percentage recomputes the amounts only while a line is being edited, so moving through
    // stored lines never rewrites them.
    l.onChange(kPorc, [this] {
        if (editando()) calculeRetencion();
    });
    connect(&l, &DataSet::recordChanged, this, &Tfcontabiliza::lineaActual);
    connect(grid_->selectionModel(), &QItemSelectionModel::currentChanged, this,
            [this](const QModelIndex& now, const QModelIndex& before) {
                // A column change inside the same row counts as leaving a cell; moving to another
                // row does not trigger the defaults.
                if (before.isValid() && now.row() == before.row() &&
                    now.column() != before.column())
                    columnaDejada(before.column());
            });
    connect(grid_, &QAbstractItemView::doubleClicked, this, [this](const QModelIndex& at) {
        // The account, the third party or the centre of the line chosen in its lookup, on
        // the field's text.
        DataSet& ds = *CContabilizacion_det_;
        // A line with no account is only handled when it is already being edited or inserted;
        // otherwise the set stays in Browse and the double click does nothing.
        if (ds.isEmpty() || !ds.fieldIsEmpty(ds.fieldIndex(kCuenta))) ds.edit();
        if (ds.state() == DataSet::State::Browse) return;
        if (at.column() == ColTercero && app_.elegirTercero) elijaTercero(texto(kTercero));
        if (at.column() == ColCuenta && app_.elegirCuenta) elijaCuenta(texto(kCuenta));
        if ((at.column() == ColProyecto || at.column() == ColCentro) && app_.elegirCentro)
            elijaCentro();
    });
    connect(plantillasBoton_, &QPushButton::clicked, this, &Tfcontabiliza::traerPlantilla);
    // A line added with the navigator is typed at once, from its first column.
    connect(navigator_->button(DataNavigator::Insert), &QToolButton::clicked, this, [this] {
        grid_->setFocus();
        // If no record is current, recNo is negative and the current cell is left as it is.
        const int row = CContabilizacion_det_->recNo();
        if (row >= 0) grid_->setCurrentIndex(grid_->model()->index(row, ColCuenta));
    });
    connect(grabar_, &QPushButton::clicked, this, &Tfcontabiliza::grabar);
    // Shows the account and third-party names of the line current after reading.
    lineaActual();

    // An application-wide filter sees key presses sent to the focused child, including a grid cell
    // editor, before that child handles them; the destructor removes it.
    qApp->installEventFilter(this);
}

Tfcontabiliza::~Tfcontabiliza() {
    qApp->removeEventFilter(this);
}

void Tfcontabiliza::lea(int tido, int id) {
    Tfdm& dm = app_.dm();
    DataSet& h = *CContabilizacion_;
    h.setDatabase(dm.Quorvan());
    // The header rows are those of the document's type and id; TIPO is passed as text and ID as a
    // number.
    h.setCommandText("SELECT * FROM CONTABILIZACION WHERE CNTB_TIPOREF = :TIPO AND "
                     "CNTB_IDREF = :ID ORDER BY CNTB_ID");
    h.setParam("TIPO", QString::number(tido));
    h.setParam("ID", id);
    h.open();

    DataSet& l = *CContabilizacion_det_;
    l.setDatabase(dm.Quorvan());
    l.setCommandText(
        "SELECT * FROM CONTABILIZACION_DET WHERE CNTB_ID = :CNTB_ID ORDER BY CNDE_ITEM");
    // With no header row, the lines are asked for with CNTB_ID 0 before being tied to the header
    // as master.
    l.setParam("CNTB_ID", h.isEmpty() ? Value(0) : h.value("CNTB_ID"));
    l.setMaster(&h, "CNTB_ID", "CNTB_ID");
    l.open();

    // One read-only transaction reads the highest item and both caches. With no header,
    // ultimoItem_ keeps its initial value.
    fb::Transaction tra(dm.Quorvan(), readOnly());
    if (!h.isEmpty())
        ultimoItem_ = static_cast<int>(
            fb::selectValue(tra, "select max(cnde_item) from contabilizacion_det where cntb_id = " +
                                     QString::number(h.value("CNTB_ID").toInt()))
                .toInt());
    // Account cache by code: the name, plus three flags that are true only when their column is
    // "S".
    for (const auto& row :
         fb::selectAll(tra, "select cuen_cod, cuen_nom, cuen_tercero, cuen_centro, cuen_retencion "
                            "from cuentas"))
        cuentas_[row.at(0).toString()] = {row.at(1).toString(), row.at(2).toString() == "S",
                                          row.at(3).toString() == "S", row.at(4).toString() == "S"};
    // Template lines are grouped by PLAN_ID, each group in item order because of the ORDER BY.
    for (const auto& row : fb::selectAll(
             tra, "select plan_id, cuen_cod, terc_nit, proy_cod, cent_cod, plde_concepto, "
                  "plde_debitos, plde_creditos, plde_base, plde_porc "
                  "from plantilla_detalle order by plan_id, plde_item"))
        plantillas_[static_cast<int>(row.at(0).toInt())].push_back(
            {row.at(1), row.at(2), row.at(3), row.at(4), row.at(5), row.at(6), row.at(7), row.at(8),
             row.at(9)});
}

// ------------------------------------------------------------------------------ helpers

bool Tfcontabiliza::editando() const {
    const DataSet::State s = CContabilizacion_det_->state();
    return s == DataSet::State::Edit || s == DataSet::State::Insert;
}

QString Tfcontabiliza::texto(const QString& campo) const {
    // Trimmed, so a field holding only blanks counts as empty in every check below.
    return CContabilizacion_det_->value(campo).toString().trimmed();
}

Decimal Tfcontabiliza::monto(const QString& campo) const {
    return CContabilizacion_det_->value(campo).toDecimal();
}

void Tfcontabiliza::escriba(const QString& campo, const QString& valor) {
    CContabilizacion_det_->setValue(campo, textoONulo(valor));
}

const Tfcontabiliza::Cuenta* Tfcontabiliza::enCache(const QString& codigo) const {
    const auto it = cuentas_.find(codigo);
    // The pointer points into cuentas_, which is only filled in lea, so it stays valid while the
    // window is open.
    return it == cuentas_.end() ? nullptr : &it->second;
}

// Retentions are whole currency units, halves to the even unit, as the posting procedures
// compute them: the two lines of a retention edited here stay equal to the server's.
Decimal Tfcontabiliza::retencion(Decimal base, Decimal porcentaje) {
    // calculeRetencion always passes a positive base and percentage; the sign of the line is
    // decided there.
    return base.percentOf(porcentaje, 100, 0);
}

// ------------------------------------------------------------------------------ line rules

void Tfcontabiliza::cuentaCambiada() {
    const QString codigo = texto(kCuenta);
    // With "?" and a lookup available, the chart opens with the rest of the text; without one, the
    // "?" text stays untouched.
    if (pideBusqueda(codigo) && app_.elegirCuenta) return elijaCuenta(codigo.mid(1));
    if (codigo.isEmpty() || pideBusqueda(codigo)) return;
    // An unknown account is cleared. A known one shows its cached name, or nothing if it was added
    // after the cache was read.
    if (app_.dmcnt().valide_cuenta(codigo)) {
        const Cuenta* c = enCache(codigo);
        nombreCuenta_->setText(c ? c->nombre : QString());
    } else {
        escriba(kCuenta, {});
    }
}

void Tfcontabiliza::terceroCambiado() {
    const QString nit = texto(kTercero);
    if (pideBusqueda(nit) && app_.elegirTercero) return elijaTercero(nit.mid(1));
    if (nit.isEmpty() || pideBusqueda(nit)) return;
    // A ditto mark is replaced by the third party of the last line stored.
    if (nit == kDitto) return escriba(kTercero, ultimoTercero_);
    fb::Transaction tra(app_.dm().Quorvan(), readOnly());
    const auto rows =
        fb::selectAll(tra, "select terc_nom from terceros where terc_nit = " + quoted(nit));
    // An unknown third party is reported and cleared; a known one shows its name at once.
    if (rows.empty()) {
        app_.messages().inform(texts::kThirdPartyMissing);
        escriba(kTercero, {});
    } else {
        nombreTercero_->setText(rows.front().at(0).toString());
    }
}

void Tfcontabiliza::elijaTercero(const QString& busqueda) {
    // The third-party search, modal, in selection mode. Nothing chosen leaves a third party
    // already there and empties a search request.
    const QString elegido = app_.elegirTercero(this, busqueda);
    if (!elegido.isEmpty() || pideBusqueda(texto(kTercero))) escriba(kTercero, elegido);
}

void Tfcontabiliza::elijaCuenta(const QString& busqueda) {
    // The chart of accounts, modal, in selection mode; nothing chosen leaves the text.
    const QString elegida = app_.elegirCuenta(this, busqueda);
    if (!elegida.isEmpty()) escriba(kCuenta, elegida);
}

void Tfcontabiliza::elijaCentro() {
    // The projects and centres window, modal; a chosen pair replaces both fields, nothing
    // chosen leaves them.
    if (!app_.elegirCentro(this)) return;
    Tfdmcnt& cnt = app_.dmcnt();
    // The pair is copied and the shared fields cleared, so a later pick cannot reuse a stale pair.
    const QString proyecto = cnt.proyecto, centro = cnt.centro;
    cnt.proyecto.clear();
    cnt.centro.clear();
    escriba(kProyecto, proyecto);
    escriba(kCentro, centro);
}

void Tfcontabiliza::centroCambiado() {
    const QString proyecto = texto(kProyecto);
    const QString centro = texto(kCentro);
    if (pideBusqueda(centro) && app_.elegirCentro) return elijaCentro();
    // The pair is only checked once both fields are filled. A pair not found in centros is
    // reported, and both fields are cleared.
    if (proyecto.isEmpty() || centro.isEmpty() || pideBusqueda(centro)) return;
    fb::Transaction tra(app_.dm().Quorvan(), readOnly());
    const auto rows = fb::selectAll(
        tra, "select proy_cod, cent_cod from centros where proy_cod = " + quoted(proyecto) +
                 " and cent_cod = " + quoted(centro));
    if (!rows.empty()) return;
    app_.messages().inform(texts::kCentrePairMissing);
    escriba(kProyecto, {});
    escriba(kCentro, {});
}

void Tfcontabiliza::dittoCambiado(const QString& campo, const QString& ultimo) {
    // The replacement comes from lineas::sinDitto, given the last value kept for this field.
    if (texto(campo) == kDitto) escriba(campo, lineas::sinDitto(texto(campo), ultimo));
}

void Tfcontabiliza::debitoCambiado() {
    // The changed field is passed first, so the other side of the line is the one that may be
    // cleared.
    lineas::excluyaOtroLado(*CContabilizacion_det_, kDebitos, kCreditos);
}

void Tfcontabiliza::creditoCambiado() {
    lineas::excluyaOtroLado(*CContabilizacion_det_, kCreditos, kDebitos);
}

void Tfcontabiliza::baseCambiada() {
    if (!editando()) return;
    DataSet& l = *CContabilizacion_det_;
    // A base entered on a line with no percentage takes the account's percentage when the base
    // reaches the account's minimum. For example, a base of 500 against a minimum of 1,000 leaves
    // the percentage at zero, and calculeRetencion then returns without touching the amounts.
    if (!l.value(kBase).isNull() && monto(kPorc).isZero()) {
        fb::Transaction tra(app_.dm().Quorvan(), readOnly());
        const auto rows =
            fb::selectAll(tra, "select cuen_basemin, cuen_porc from cuentas where cuen_cod = ?",
                          {texto(kCuenta)});
        if (!rows.empty() && monto(kBase) >= rows.front().at(0).toDecimal())
            l.setValue(kPorc, rows.front().at(1));
    }
    calculeRetencion();
}

void Tfcontabiliza::calculeRetencion() {
    DataSet& l = *CContabilizacion_det_;
    const Decimal base = monto(kBase);
    const Decimal porc = monto(kPorc);
    // A zero or negative percentage leaves the amounts as typed.
    if (porc <= Decimal()) return;
    // The sign of the base chooses the side. A positive base puts the retention in debit, a
    // negative base puts it in credit computed on its magnitude, and a zero base changes nothing.
    if (base > Decimal()) {
        l.setValue(kDebitos, retencion(base, porc));
        l.setValue(kCreditos, Decimal());
    } else if (base < Decimal()) {
        l.setValue(kDebitos, Decimal());
        l.setValue(kCreditos, retencion(-base, porc));
    }
}

void Tfcontabiliza::columnaDejada(int columna) {
    // Defaults apply only to a line being edited that already has an account.
    if (!editando() || texto(kCuenta).isEmpty()) return;
    const QString valor = texto(grid_->gridColumn(columna).field);
    switch (columna) {
    case ColTercero: {
        const Cuenta* c = enCache(texto(kCuenta));
        // An empty third party is filled from the last line stored, but only for accounts flagged
        // as needing one.
        if (valor.isEmpty() && c && c->tercero) escriba(kTercero, ultimoTercero_);
        break;
    }
    case ColConcepto:
        // An empty concept takes the header's concept; a ditto mark takes the last line's concept.
        if (valor.isEmpty())
            escriba(kConcepto, CContabilizacion_->value("CNTB_CONCEPTO").toString());
        else if (valor == kDitto)
            escriba(kConcepto, ultimoConcepto_);
        break;
    case ColRef:
        // The reference follows the same rule, taking the header's reference or the last line's.
        if (valor.isEmpty())
            escriba(kRef, CContabilizacion_->value("CNTB_REF").toString());
        else if (valor == kDitto)
            escriba(kRef, ultimaReferencia_);
        break;
    default:
        break;
    }
}

bool Tfcontabiliza::almacene(DataSet& l) {
    const QString codigo = texto(kCuenta);
    // A line with no account and no amounts is dropped and the post counts as done. With amounts,
    // it is refused.
    if (codigo.isEmpty()) {
        if (!monto(kDebitos).isZero() || !monto(kCreditos).isZero()) {
            app_.messages().inform(texts::kLineNeedsAccount);
            return false;
        }
        l.cancel();
        return true;
    }
    // The last values are kept before the checks, so a refused line still becomes the source of
    // ditto and defaults.
    ultimoTercero_ = l.value(kTercero).toString();
    ultimoConcepto_ = l.value(kConcepto).toString();
    ultimaReferencia_ = l.value(kRef).toString();
    const Cuenta* c = enCache(codigo);
    // An account missing from the cache passes without the per-account checks.
    if (!c) return true;
    QString refusal = lineas::rechazoLinea(
        {c->tercero, c->centro, c->retencion}, !texto(kTercero).isEmpty(),
        !texto(kProyecto).isEmpty() && !texto(kCentro).isEmpty(), monto(kBase), monto(kPorc));
    // The review also refuses a line without amounts.
    if (refusal.isEmpty() && monto(kDebitos).isZero() && monto(kCreditos).isZero())
        refusal = texts::kLineNeedsAmount + codigo + texts::kLineNeedsAmountEnd;
    if (refusal.isEmpty()) return true;
    app_.messages().inform(refusal);
    return false;
}

void Tfcontabiliza::nuevaLinea(DataSet& l) {
    // Pre-increment: if the highest stored item is 7, the next new line gets 8.
    l.setValue("CNDE_ITEM", ++ultimoItem_);
    nombreCuenta_->clear();
    nombreTercero_->clear();
}

void Tfcontabiliza::lineaActual() {
    const DataSet& l = *CContabilizacion_det_;
    // Nothing is shown while the lines are closed or empty, so the name fields keep their text.
    if (!l.isActive() || l.isEmpty()) return;
    muestreCuenta(texto(kCuenta));
    muestreTercero(texto(kTercero));
}

void Tfcontabiliza::muestreCuenta(const QString& codigo) {
    nombreCuenta_->setText(codigo.isEmpty() ? QString() : app_.dmcnt().nom_cuenta(codigo));
}

void Tfcontabiliza::muestreTercero(const QString& nit) {
    QString nombre;
    if (!nit.isEmpty()) {
        fb::Transaction tra(app_.dm().Quorvan(), readOnly());
        const auto rows =
            fb::selectAll(tra, "select terc_nom from terceros where terc_nit = " + quoted(nit));
        if (!rows.empty()) nombre = rows.front().at(0).toString();
    }
    nombreTercero_->setText(nombre);
}

// ------------------------------------------------------------------------------ actions

void Tfcontabiliza::sugerirValor() {
    DataSet& l = *CContabilizacion_det_;
    // On an empty set the current line's amounts count as zero, and only the grid sums feed the
    // suggestion.
    const bool vacia = l.isEmpty();
    const auto montos = lineas::montoSugerido(
        vacia ? Decimal() : monto(kDebitos), vacia ? Decimal() : monto(kCreditos),
        grid_->dataModel()->sum(ColDebito), grid_->dataModel()->sum(ColCredito));
    // When a suggestion exists, the current line is put in edit and both sides are overwritten.
    if (!montos) return;
    l.edit();
    l.setValue(kDebitos, montos->debito);
    l.setValue(kCreditos, montos->credito);
}

bool Tfcontabiliza::grabar() {
    // Pending editor text is committed first; a refusal there stops the save.
    if (!commitEdits(this)) return false;
    DataSet& l = *CContabilizacion_det_;
    if (editando()) {
        // An open line without an account is dropped rather than posted. A refused post stops the
        // save.
        if (texto(kCuenta).isEmpty())
            l.cancel();
        else if (!l.post())
            return false;
    }
    // The balance is checked on the grid sums. An unbalanced voucher is saved only when the
    // configuration value, trimmed, is exactly "SI".
    if (!l.isEmpty() && grid_->dataModel()->sum(ColDebito) != grid_->dataModel()->sum(ColCredito) &&
        app_.dm()
                .configuracion("CONTABILIDAD", "GENERAL", "PERMITIR COMPROBANTES DESCUADRADOS")
                .trimmed() != "SI") {
        app_.messages().inform(texts::kUnbalanced);
        l.edit();
        return false;
    }
    const QString tipo = QString::number(tido_);
    const QString id = QString::number(id_);
    const bool applied = CContabilizacion_->applyUpdates([&](fb::Transaction& tra) {
        // The voucher already built for the document goes, lines first: the pending posting
        // builds it again from the reviewed lines. In the same transaction, so that a refusal
        // leaves it untouched.
        const Value consec = fb::selectValue(
            tra, "select enco_consec from comprobante_encabezado where enco_tiporef = " + tipo +
                     " and enco_idref = " + id);
        // If no voucher has been built yet for the document, there is nothing to delete.
        if (consec.isNull()) return;
        const QString numero = QString::number(consec.toInt());
        tra.execute("delete from comprobante_detalle where enco_consec = " + numero);
        tra.execute("delete from comprobante_encabezado where enco_consec = " + numero);
    });
    // After a refused save, the lines go back into edit and the grid takes the focus, so the user
    // can correct them.
    if (!applied) {
        if (!l.isEmpty()) l.edit();
        grid_->setFocus();
        return false;
    }
    accept();
    return true;
}

void Tfcontabiliza::traerPlantilla() {
    // The search opens with the header's voucher type chosen.
    Tfbuscplantilla busca(app_, CContabilizacion_->value("CNTB_TIPOCOMP").toString(), this);
    app_.modal().run(busca);
    const std::optional<int> elegida = busca.plantillaElegida();
    if (!elegida) return;
    DataSet& l = *CContabilizacion_det_;
    if (!l.isEmpty()) {
        if (!app_.messages().ask(texts::kTemplateReplacesLines)) return;
        // The lines go back to those read when the window opened.
        l.cancelUpdates();
    }
    const auto it = plantillas_.find(*elegida);
    // A template with no lines read in lea adds nothing.
    if (it == plantillas_.end()) return;
    for (const LineaPlantilla& p : it->second) {
        l.append();
        l.setValue(kCuenta, p.cuenta);
        l.setValue(kTercero, p.tercero);
        l.setValue(kProyecto, p.proyecto);
        l.setValue(kCentro, p.centro);
        // The header's concept is set from each template line in turn, so it ends with the last
        // line's concept.
        CContabilizacion_->setValue("CNTB_CONCEPTO", p.concepto);
        l.setValue(kConcepto, p.concepto);
        l.setValue(kDebitos, p.debitos);
        l.setValue(kCreditos, p.creditos);
        l.setValue(kBase, p.base);
        l.setValue(kPorc, p.porc);
        // A refused line stops the loading, and the template's remaining lines are not added.
        if (!l.post()) return;
    }
}

void Tfcontabiliza::reject() {
    // The question is asked only when the header set reports changes. Confirming discards them
    // before closing.
    if (CContabilizacion_->isActive() && CContabilizacion_->hasChanges()) {
        if (!app_.messages().ask(texts::kLoseUnsavedLines)) return;
        CContabilizacion_->cancelUpdates();
    }
    QDialog::reject();
}

// ------------------------------------------------------------------------------ keys

void Tfcontabiliza::cierreEditor() {
    // A cell being typed in is written when the grid takes the focus back.
    const QWidget* f = QApplication::focusWidget();
    // Only a child of the grid, such as its cell editor, hands the focus back; with the grid
    // itself focused nothing happens.
    if (f && f != grid_ && grid_->isAncestorOf(f)) grid_->setFocus();
}

bool Tfcontabiliza::ventanaKey(QKeyEvent* event) {
    // Any key with Shift, Ctrl or Alt passes through unhandled.
    if (event->modifiers() & (Qt::ShiftModifier | Qt::ControlModifier | Qt::AltModifier))
        return false;
    switch (event->key()) {
    case Qt::Key_F2:
        cierreEditor();
        grabar();
        return true;
    case Qt::Key_F5:
        cierreEditor();
        sugerirValor();
        return true;
    case Qt::Key_Escape: {
        const QWidget* f = QApplication::focusWidget();
        // Esc inside the grid while a line is being edited cancels that line; anywhere else it
        // closes through reject and its question.
        if (f && (f == grid_ || grid_->isAncestorOf(f)) && editando())
            CContabilizacion_det_->cancel();
        else
            reject();
        return true;
    }
    default:
        return false;
    }
}

bool Tfcontabiliza::eventFilter(QObject* watched, QEvent* event) {
    // Only key presses aimed at the focused widget, when that widget is the dialog or inside it,
    // are taken; keys meant for other windows pass on.
    if (event->type() == QEvent::KeyPress && watched == QApplication::focusWidget() &&
        (watched == this || isAncestorOf(static_cast<QWidget*>(watched))))
        return ventanaKey(static_cast<QKeyEvent*>(event));
    return QDialog::eventFilter(watched, event);
}

} // namespace qv
