/*
 * Edits one stored accounting voucher. The voucher's consecutive comes from the request field of
 * Tfdmcnt, and reading it clears that field. The constructor reads the session settings, builds
 * the grid and boxes, loads the header and lines with lea, and then runs entreEdicion, which
 * decides whether the voucher is locked and can only be printed. Field rules hang off DataSet
 * change hooks, and beforePost runs almacene. Moving between grid columns runs columnaDejada and
 * then columnaEntrada, and function keys go through windowKey. Saving posts and applies the
 * header, then runs the printing dialog and closes the window. The ditto values, the item counter
 * and two focus flags are shared across these paths.
 */
#include "accounting/Tfedtmovimien.h"

#include "accounting/LineRules.h"
#include "accounting/Texts.h"
#include "accounting/Tfimprcomproba.h"
#include "data/ReadOnly.h"
#include "data/TfdmArt.h"
#include "data/Tfdmcnt.h"
#include "data/Tfdmter.h"
#include "platform/DataGrid.h"
#include "platform/DataSet.h"
#include "platform/DataWidgets.h"
#include "platform/SqlText.h"
#include "shell/AppContext.h"
#include "shell/ErrorService.h"
#include "shell/Lookups.h"
#include "shell/Texts.h"

#include <QApplication>
#include <QComboBox>
#include <QFrame>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QToolButton>
#include <QVBoxLayout>

namespace qv {

namespace {

// Field names of COMPROBANTE_DETALLE. They serve both as grid column fields and as the keys the
// line rules read and write.
const QString kCuenta = QStringLiteral("CUEN_COD");
const QString kTercero = QStringLiteral("TERC_NIT");
const QString kProyecto = QStringLiteral("PROY_COD");
const QString kCentro = QStringLiteral("CENT_COD");
const QString kConcepto = QStringLiteral("CODE_CONCEPTO");
const QString kCategoria = QStringLiteral("CONC_COD");
const QString kRef = QStringLiteral("CODE_REFER");
const QString kBase = QStringLiteral("CODE_BASE");
const QString kPorc = QStringLiteral("CODE_PORC");
const QString kDebito = QStringLiteral("CODE_DEBITO");
const QString kCredito = QStringLiteral("CODE_CREDITO");
const QString kArticulo = QStringLiteral("ARTI_COD");

// A leading '?' in a code asks for the search window, and the rest of the text is the search
// string. For example, "?110" searches "110" (codigo.mid(1)).
bool pideBusqueda(const QString& valor) {
    return valor.startsWith('?');
}

QString moneda(Decimal d) {
    return d.formatted();
}

// The year and period arguments of the balance procedures, and their fixed last one.
QString periodoSql(int ano, int periodo) {
    // periodo is zero-based here, because lea subtracts one from the month, so +1 gives back the
    // month number: periodo 0 yields "ano,1,'N')". The text also closes the procedure call's
    // parenthesis, so callers always append it last.
    return QString::number(ano) + "," + QString::number(periodo + 1) + ",'N')";
}

// A display box: read-only and without focus, so tabbing and Enter skip it.
QLineEdit* soloLectura(QWidget* parent) {
    auto* e = new QLineEdit(parent);
    e->setReadOnly(true);
    e->setFocusPolicy(Qt::NoFocus);
    return e;
}

} // namespace

// Every widget is a child of body() or of one of the two side boxes. If lea finds no header, the
// constructor shows the message and stops before entreEdicion. abrir then deletes the window.
Tfedtmovimien::Tfedtmovimien(AppContext& app, const ChildContext& context)
    : ChildWindow(context, Placement::cascaded(), KeyPolicy::Shared), app_(app),
      CEncabezado_(new DataSet(this, "CComprobante_encabezado")),
      CDetalle_(new DataSet(this, "CComprobante_detalle")),
      CTiposDoc_(new DataSet(this, "CTipo_documento")), tipo_(soloLectura(body())),
      prefijo_(new DataEdit(body())), numero_(new DataEdit(body())), ano_(soloLectura(body())),
      periodo_(soloLectura(body())), dia_(soloLectura(body())), referencia_(new DataEdit(body())),
      concepto_(new DataEdit(body())), grid_(new DataGrid(body())),
      navigator_(new DataNavigator(body())), nombreCuenta_(soloLectura(body())),
      saldoCuenta_(soloLectura(body())), nombreTercero_(soloLectura(body())),
      saldoTercero_(soloLectura(body())), nombreProyecto_(soloLectura(body())),
      nombreCentro_(soloLectura(body())), saldoCentro_(soloLectura(body())),
      totalDebito_(soloLectura(body())), totalCredito_(soloLectura(body())),
      difDebito_(soloLectura(body())), difCredito_(soloLectura(body())),
      articuloBox_(new QFrame(body())), articulo_(new DataEdit(articuloBox_)),
      descripcion_(soloLectura(articuloBox_)), documentoBox_(new QFrame(body())),
      tipoNuevo_(new QComboBox(documentoBox_)), docNumero_(new DataEdit(documentoBox_)),
      tipoAplica_(new QComboBox(documentoBox_)), docAplica_(new DataEdit(documentoBox_)),
      grabar_(new QPushButton(texts::kSaveCaption, body())),
      borrar_(new QPushButton(QStringLiteral("F3: &Borrar"), body())),
      cancelar_(new QPushButton(QStringLiteral("Esc:Cancelar"), body())) {
    // The settings below are read once, so a change takes effect only in the next editor.
    setWindowTitle(texts::kVoucherEditorCaption);
    Tfdm& dm = app_.dm();

    // The settings of the whole session of the editor; a rounding that is not a number is
    // an error for the error service, and no editor opens.
    redondeo_ = dm.configuracionEntera("CONTABILIDAD", "GENERAL",
                                       "REDONDEO AL MULTIPLO DE DIEZ EN COMPROBANTES");
    // Each yes/no setting counts as on only when its trimmed text is exactly "SI"; any other text,
    // or an empty one, is off.
    saldos_ = dm.configuracion("CONTABILIDAD", "COMPROBANTES",
                               "MOSTRAR SALDO POR CUENTA Y POR TERCERO AL DIGITAR MOVIMIENTOS")
                  .trimmed() == "SI";
    descuadrados_ =
        dm.configuracion("CONTABILIDAD", "GENERAL", "PERMITIR COMPROBANTES DESCUADRADOS")
            .trimmed() == "SI";
    inhabilitaPorc_ = dm.configuracion("CONTABILIDAD", "COMPROBANTES",
                                       "INHABILITAR PORCENTAJE EN CUENTAS DE RETENCION")
                          .trimmed() == "SI";

    // Lines grid.
    const QFontMetrics fm = fontMetrics();
    // Column width: the sample's advance plus two average characters and four pixels of margin.
    // This keeps the widest expected value visible in its column.
    const auto ancho = [&fm](const QString& muestra) {
        return fm.horizontalAdvance(muestra) + 2 * fm.averageCharWidth() + 4;
    };
    const int dinero = ancho(QStringLiteral("99,999,999.00"));
    // cols_ keeps pointers to the grid's columns by Columna, so columnaEntrada can later toggle
    // each column's readOnly flag.
    cols_[ColCuenta] = &grid_->addColumn(kCuenta, QStringLiteral("Código"), ancho("99999999"));
    cols_[ColTercero] = &grid_->addColumn(kTercero, QStringLiteral("Tercero"), ancho("9999999999"));
    cols_[ColProyecto] = &grid_->addColumn(kProyecto, QStringLiteral("Centro"), ancho("Centro"));
    cols_[ColCentro] = &grid_->addColumn(kCentro, QStringLiteral("Subc."), ancho("Subc."));
    cols_[ColConcepto] =
        &grid_->addColumn(kConcepto, QStringLiteral("Concepto"), ancho("Concepto del movimiento"));
    cols_[ColCategoria] =
        &grid_->addColumn(kCategoria, QStringLiteral("Categoría"), ancho("Categoría"));
    cols_[ColRef] = &grid_->addColumn(kRef, QStringLiteral("Ref."), ancho("99999999"));
    // Base, debit and credit are money columns with sums. totales and the balance check in grabar
    // read the debit and credit sums from the grid's data model.
    cols_[ColBase] = &grid_->addColumn(kBase, QStringLiteral("Base"), dinero).money().sum();
    cols_[ColPorc] = &grid_->addColumn(kPorc, QStringLiteral("Porc."), ancho("99.9999"));
    // The percentage shows up to four decimals, the same scale retencion multiplies with.
    cols_[ColPorc]->format = NumberFormat::UpToFourDecimals;
    cols_[ColDebito] = &grid_->addColumn(kDebito, QStringLiteral("Débito"), dinero).money().sum();
    cols_[ColCredito] =
        &grid_->addColumn(kCredito, QStringLiteral("Crédito"), dinero).money().sum();
    // Enter moves to the next column, so a line is typed left to right without the mouse.
    grid_->setEnterMovesColumn(true);
    grid_->setSearchTimeout(searchDuration());
    // The grid's refusals, for example of a value that does not fit a column, go to the message
    // service.
    grid_->setRefusalHandler([this](const QString& m) { app_.messages().inform(m); });
    grid_->output().title = QStringLiteral("Editar Comprobantes Contables");
    grid_->output().fileName = QStringLiteral("EdCompCont");

    // Layout: header, grid with the boxes over it, names and balances, totals, buttons.
    auto* layout = new QVBoxLayout(body());
    // Header rows: row 0 holds type, prefix and number, year, period and day. Row 1 holds
    // reference and concept, with concept spanning eight columns.
    auto* cabeza = new QGridLayout;
    const auto etiqueta = [this](const QString& t, QWidget* buddy) {
        auto* l = new QLabel(t, body());
        l->setBuddy(buddy);
        return l;
    };
    cabeza->addWidget(etiqueta(QStringLiteral("Tipo:"), tipo_), 0, 0);
    cabeza->addWidget(tipo_, 0, 1);
    cabeza->addWidget(etiqueta(QStringLiteral("Número:"), prefijo_), 0, 2);
    cabeza->addWidget(prefijo_, 0, 3);
    cabeza->addWidget(numero_, 0, 4);
    cabeza->addWidget(etiqueta(QStringLiteral("Año:"), ano_), 0, 5);
    cabeza->addWidget(ano_, 0, 6);
    cabeza->addWidget(etiqueta(QStringLiteral("Periodo:"), periodo_), 0, 7);
    cabeza->addWidget(periodo_, 0, 8);
    cabeza->addWidget(etiqueta(QStringLiteral("Día:"), dia_), 0, 9);
    cabeza->addWidget(dia_, 0, 10);
    cabeza->addWidget(etiqueta(QStringLiteral("Referencia:"), referencia_), 1, 0);
    cabeza->addWidget(referencia_, 1, 1);
    cabeza->addWidget(etiqueta(QStringLiteral("Concepto:"), concepto_), 1, 2);
    cabeza->addWidget(concepto_, 1, 3, 1, 8);
    layout->addLayout(cabeza);

    // The article box beside the grid. columnaDejada shows it when the account column is left on
    // an account of type "I".
    auto* articulo = new QGridLayout(articuloBox_);
    articuloBox_->setFrameShape(QFrame::Panel);
    articulo->addWidget(new QLabel(QStringLiteral("Artículo del inventario "), articuloBox_), 0, 0,
                        1, 2);
    articulo->addWidget(new QLabel(QStringLiteral("Código:"), articuloBox_), 1, 0);
    articulo->addWidget(articulo_, 1, 1);
    articulo->addWidget(new QLabel(QStringLiteral("Descripción:"), articuloBox_), 2, 0);
    articulo->addWidget(descripcion_, 2, 1);
    auto* continuarArt = new QPushButton(QStringLiteral("Continuar"), articuloBox_);
    articulo->addWidget(continuarArt, 3, 1);
    // Continuar hides the box and gives focus back to the grid, so typing resumes on the same
    // line.
    connect(continuarArt, &QPushButton::clicked, this, [this] {
        articuloBox_->hide();
        grid_->setFocus();
    });
    // A double click on the code consults the articles list.
    articulo_->installEventFilter(this);
    articuloBox_->hide();

    // The receivables/payables document box. columnaDejada shows it for accounts of type "C". Its
    // two combos write the line through tipoDoc in lea.
    auto* documento = new QGridLayout(documentoBox_);
    documentoBox_->setFrameShape(QFrame::Panel);
    documento->addWidget(new QLabel(QStringLiteral("Documento cartera "), documentoBox_), 0, 0, 1,
                         3);
    documento->addWidget(new QLabel(QStringLiteral("Número:"), documentoBox_), 1, 0);
    documento->addWidget(tipoNuevo_, 1, 1);
    documento->addWidget(docNumero_, 1, 2);
    documento->addWidget(new QLabel(QStringLiteral("Aplica a:"), documentoBox_), 2, 0);
    documento->addWidget(tipoAplica_, 2, 1);
    documento->addWidget(docAplica_, 2, 2);
    auto* continuarDoc = new QPushButton(QStringLiteral("Continuar"), documentoBox_);
    documento->addWidget(continuarDoc, 3, 2);
    connect(continuarDoc, &QPushButton::clicked, this, [this] {
        documentoBox_->hide();
        grid_->setFocus();
    });
    documentoBox_->hide();

    // The grid takes all spare width, and a shown box keeps its own width at the right.
    auto* medio = new QHBoxLayout;
    medio->addWidget(grid_, 1);
    medio->addWidget(articuloBox_);
    medio->addWidget(documentoBox_);
    layout->addLayout(medio, 1);

    // Footer: the navigator, then name and balance of account, third party and centre, then the
    // debit and credit totals and their difference.
    auto* pie = new QGridLayout;
    pie->addWidget(navigator_, 0, 0, 1, 2);
    pie->addWidget(new QLabel(QStringLiteral("Cuenta:"), body()), 1, 0);
    pie->addWidget(nombreCuenta_, 1, 1, 1, 2);
    pie->addWidget(new QLabel(QStringLiteral("Saldo:"), body()), 1, 3);
    pie->addWidget(saldoCuenta_, 1, 4);
    pie->addWidget(new QLabel(QStringLiteral("Tercero:"), body()), 2, 0);
    pie->addWidget(nombreTercero_, 2, 1, 1, 2);
    pie->addWidget(saldoTercero_, 2, 4);
    pie->addWidget(new QLabel(QStringLiteral("Centro costo:"), body()), 3, 0);
    pie->addWidget(nombreProyecto_, 3, 1);
    pie->addWidget(nombreCentro_, 3, 2);
    pie->addWidget(saldoCentro_, 3, 4);
    pie->addWidget(new QLabel(QStringLiteral("TOTALES:"), body()), 1, 5);
    pie->addWidget(totalDebito_, 1, 6);
    pie->addWidget(totalCredito_, 1, 7);
    pie->addWidget(new QLabel(QStringLiteral("Diferencia:"), body()), 2, 5);
    pie->addWidget(difDebito_, 2, 6);
    pie->addWidget(difCredito_, 2, 7);
    layout->addLayout(pie);
    auto* botones = new QHBoxLayout;
    botones->addStretch();
    // None of the buttons auto-defaults, so Enter, which the grid uses to move between columns,
    // does not press one.
    for (QPushButton* b : {grabar_, borrar_, cancelar_}) {
        b->setAutoDefault(false);
        botones->addWidget(b);
    }
    layout->addLayout(botones);
    connect(grabar_, &QPushButton::clicked, this, [this] { grabar(); });
    connect(borrar_, &QPushButton::clicked, this, [this] { borre(); });
    connect(cancelar_, &QPushButton::clicked, this, [this] { cancele(); });

    // Nothing after this runs unless the voucher was found.
    lea();
    if (!encontrado()) {
        app_.messages().inform(texts::kVoucherMissing);
        return;
    }
    entreEdicion();
    // Without right 30 of CONTABILIDAD, saving is disabled. grabar() returns at once when its
    // button is disabled, so F2 does nothing too.
    if (!dm.acceso_editacomproba(dm.usuarioActual, "CONTABILIDAD", 30)) grabar_->setEnabled(false);
    // The grid's filter is installed only for a found voucher. Its first focus-in appends the
    // first line of an empty voucher.
    grid_->installEventFilter(this);
}

// Opens the editor, or returns nullptr when the requested voucher does not exist. In that case the
// constructor has already told the clerk.
Tfedtmovimien* Tfedtmovimien::abrir(AppContext& app, const ChildContext& context) {
    auto* w = new Tfedtmovimien(app, context);
    if (!w->encontrado()) {
        delete w;
        return nullptr;
    }
    w->open();
    return w;
}

void Tfedtmovimien::configurarProviders() {
    app_.dm().errors().ConfigurarProviders(this);
}

const GridColumn& Tfedtmovimien::columna(Columna c) const {
    return *cols_[c];
}

// Takes the requested consecutive and zeroes the request, so each request opens at most one
// editor. Document types, categories, the highest item, header and lines are all read in this one
// read-only transaction.
void Tfedtmovimien::lea() {
    Tfdm& dm = app_.dm();
    Tfdmcnt& cnt = app_.dmcnt();
    const int pedido = cnt.comprobanteEditar;
    cnt.comprobanteEditar = 0;

    fb::Transaction tra(dm.Quorvan(), readOnly());
    // Receivables and payables document types, by long name, for the document box; the
    // category codes, by name, as the category column's pick list.
    CTiposDoc_->setDatabase(dm.Quorvan());
    CTiposDoc_->setCommandText("select tido_cod, tido_nomlargo from tipo_documento where "
                               "(tido_cart = 'S') or (tido_cxp = 'S') order by tido_nomlargo");
    CTiposDoc_->open(tra);
    // Both combos start with an empty item whose data is invalid, meaning no document type. Every
    // other item carries tido_cod as int data.
    for (QComboBox* c : {tipoNuevo_, tipoAplica_}) {
        c->addItem(QString(), QVariant());
        for (int i = 0; i < CTiposDoc_->recordCount(); ++i)
            c->addItem(CTiposDoc_->valueAt(i, 1).toString(),
                       static_cast<int>(CTiposDoc_->valueAt(i, 0).toInt()));
    }
    QStringList categorias;
    for (const auto& row :
         fb::selectAll(tra, "select conc_cod from concepto_contable order by conc_nombre"))
        categorias << row.at(0).toString();
    cols_[ColCategoria]->pickList(categorias);
    // nuevaLinea pre-increments this counter. With a highest stored item of 7, the next new line
    // is numbered 8.
    ultimoItem_ = static_cast<int>(
        fb::selectValue(tra, "select max(code_item) item from comprobante_detalle where "
                             "enco_consec = " +
                                 QString::number(pedido))
            .toInt());

    DataSet& h = *CEncabezado_;
    h.setDatabase(dm.Quorvan());
    h.setCommandText("SELECT * FROM COMPROBANTE_ENCABEZADO WHERE ENCO_CONSEC = :ID");
    h.setParam("ID", pedido);
    h.open(tra);
    // A missing header leaves consec_ unset and nothing bound, so encontrado() decides whether the
    // window stays.
    if (h.isEmpty()) return;
    consec_ = pedido;
    tipo_->setText(fb::selectValue(tra, "select tico_nom from tipo_comprobante where tico_cod = ?",
                                   {h.value("TICO_COD")})
                       .toString());
    // The name shown from its start, as far as the box allows.
    tipo_->setCursorPosition(0);
    DataSet& l = *CDetalle_;
    l.setDatabase(dm.Quorvan());
    l.setCommandText("SELECT * FROM COMPROBANTE_DETALLE WHERE ENCO_CONSEC = :ENCO_CONSEC");
    l.setParam("ENCO_CONSEC", pedido);
    // The lines follow the header through ENCO_CONSEC.
    l.setMaster(&h, "ENCO_CONSEC", "ENCO_CONSEC");
    l.open(tra);
    // Lines are indexed by item, so the grid shows them in item order.
    l.setIndexFieldNames("CODE_ITEM");

    // ENCO_FECHA is read as text, with the year in characters 0–3, the month in 4–5 and the day in
    // 6–7. A month of "03" gives periodo_n 2.
    const QString fecha = h.value("ENCO_FECHA").toString();
    ano_n = fecha.left(4).toInt();
    periodo_n = fecha.mid(4, 2).toInt() - 1;
    ano_->setText(fecha.left(4));
    // Tfdmcnt::periodos() names fourteen periods. Outside 0..13 the period box stays empty.
    if (periodo_n >= 0 && periodo_n < 14) periodo_->setText(Tfdmcnt::periodos()[periodo_n]);
    dia_->setText(fecha.mid(6, 2));

    prefijo_->bind(&h, "PRCO_PREF");
    numero_->bind(&h, "ENCO_NUMERO");
    referencia_->bind(&h, "ENCO_REFER");
    concepto_->bind(&h, "ENCO_CONCEPTO");
    articulo_->bind(&l, kArticulo);
    docNumero_->bind(&l, "CNDE_DOCNUMERO");
    docAplica_->bind(&l, "CNDE_DOCAPLICA");
    for (DataEdit* e :
         {prefijo_, numero_, referencia_, concepto_, articulo_, docNumero_, docAplica_})
        e->setRefusalHandler([this](const QString& m) { app_.messages().inform(m); });
    // The combos are not bound. Activating one writes the chosen type code to the line, or null
    // for the empty item. Nothing is written when there is no line and none is being edited.
    const auto tipoDoc = [this](QComboBox* combo, const QString& campo) {
        connect(combo, &QComboBox::activated, this, [this, combo, campo] {
            if (CDetalle_->isEmpty() && !editando()) return;
            const QVariant v = combo->currentData();
            CDetalle_->setValue(campo, v.isValid() ? Value(v.toInt()) : Value());
        });
    };
    tipoDoc(tipoNuevo_, "CODE_TIPONUE");
    tipoDoc(tipoAplica_, "CODE_TIPOAPL");

    grid_->setDataSet(&l);
    grid_->horizontalHeader()->setSectionResizeMode(ColConcepto, QHeaderView::Stretch);
    navigator_->setDataSet(&l);
    // A line added with the navigator is typed at once, from its account.
    connect(navigator_->button(DataNavigator::Insert), &QToolButton::clicked, this, [this] {
        grid_->setFocus();
        const int row = CDetalle_->recNo();
        if (row >= 0) grid_->setCurrentIndex(grid_->model()->index(row, ColCuenta));
    });
    // onNewRecord numbers each new line. beforePost runs almacene, whose false keeps the line in
    // editing.
    l.onNewRecord = [this](DataSet& ds) { nuevaLinea(ds); };
    l.beforePost = [this](DataSet& ds) { return almacene(ds); };
    l.onChange(kCuenta, [this] { cuentaCambiada(); });
    l.onChange(kTercero, [this] { terceroCambiado(); });
    // The project and centre columns get their lookup here, including the "?" search that
    // dobleClic triggers.
    lookups::columnasCentro(app_, l, kProyecto, kCentro, grid_);
    l.onChange(kCentro, [this] { centroCambiado(); });
    l.onChange(kProyecto, [this] { centroCambiado(); });
    l.onChange(kCategoria, [this] { categoriaCambiada(); });
    l.onChange(kArticulo,
               [this] { descripcion_->setText(app_.dmart().desc_articulo(texto(kArticulo))); });
    l.onChange(kDebito, [this] { lineas::excluyaOtroLado(*CDetalle_, kDebito, kCredito); });
    l.onChange(kCredito, [this] { lineas::excluyaOtroLado(*CDetalle_, kCredito, kDebito); });
    l.onChange(kBase, [this] { baseCambiada(); });
    // The retention is recomputed only while a line is being edited, so loading or browsing never
    // rewrites stored amounts.
    l.onChange(kPorc, [this] {
        if (editando()) calculeRetencion();
    });
    // Moving to another line refreshes the displays. Any field or state change recomputes the
    // totals.
    connect(&l, &DataSet::recordChanged, this, [this] { lineaActual(); });
    connect(&l, &DataSet::fieldChanged, this, [this] { totales(); });
    connect(&l, &DataSet::stateChanged, this, [this] { totales(); });
    // The left column's defaults apply before the entered column's flags are set. Moving up or
    // down within one column runs only columnaEntrada.
    connect(grid_->selectionModel(), &QItemSelectionModel::currentChanged, this,
            [this](const QModelIndex& now, const QModelIndex& before) {
                if (before.isValid() && now.column() != before.column())
                    columnaDejada(before.column());
                if (now.isValid()) columnaEntrada(now.column());
            });
    // A double click on the project or the centre is the lookups' own.
    connect(grid_, &QAbstractItemView::doubleClicked, this, [this](const QModelIndex& at) {
        if (at.column() != ColProyecto && at.column() != ColCentro) dobleClic(at.column());
    });
}

// ------------------------------------------------------------------------------ editing

void Tfedtmovimien::entreEdicion() {
    // Resets the two flags, so the next grid focus appends a first line to an empty voucher and
    // refreshes the displays. grabar calls this again after a failed save.
    primeraPendiente_ = true;
    gridTuvoFoco_ = false;
    totales();
    Tfdm& dm = app_.dm();
    const DataSet& h = *CEncabezado_;
    if (h.isEmpty()) {
        // Deleted meanwhile by another clerk (the refusal said so): nothing is left to save.
        grid_->setReadOnly(true);
        grabar_->setEnabled(false);
        return;
    }
    const QString fecha = h.value("ENCO_FECHA").toString();
    // The lock date and ENCO_FECHA are compared as text, so they must share the same year-first
    // form for text order to be date order.
    const QString bloqueo =
        dm.configuracion("CONTABILIDAD", "GENERAL", "FECHA DE BLOQUEO").trimmed();
    // A nonzero ENCO_TIPOREF marks a voucher generated from another module's document. It is
    // locked unless the setting allows changing such vouchers.
    const bool otroModulo = dm.configuracion("CONTABILIDAD", "COMPROBANTES",
                                             "MODIFICAR COMPROBANTES GENERADOS POR OTROS MODULOS")
                                    .trimmed() != "SI" &&
                            h.value("ENCO_TIPOREF").toInt() != 0;
    bloqueado_ = (!bloqueo.isEmpty() && fecha < bloqueo) || otroModulo;
    // A voucher that may not be changed is only printed: its header as well as its lines
    // are read-only, so that printing never drops edits silently.
    grid_->setReadOnly(bloqueado_);
    for (DataEdit* e : {prefijo_, numero_, referencia_, concepto_})
        e->setReadOnly(bloqueado_);
    // On a locked voucher the save button prints instead (see grabar).
    grabar_->setText(bloqueado_ ? texts::kPrintOnlyCaption : texts::kSaveCaption);
}

bool Tfedtmovimien::editando() const {
    const DataSet::State s = CDetalle_->state();
    return s == DataSet::State::Edit || s == DataSet::State::Insert;
}

// Reads nothing when there is no line and none is being edited, and returns an empty string.
// Values come trimmed.
QString Tfedtmovimien::texto(const QString& campo) const {
    if (CDetalle_->isEmpty() && !editando()) return {};
    return CDetalle_->value(campo).toString().trimmed();
}

// Same guard as texto; it returns a default Decimal when there is no line.
Decimal Tfedtmovimien::monto(const QString& campo) const {
    if (CDetalle_->isEmpty() && !editando()) return {};
    return CDetalle_->value(campo).toDecimal();
}

// An empty string is written as null rather than as empty text.
void Tfedtmovimien::escriba(const QString& campo, const QString& valor) {
    CDetalle_->setValue(campo, valor.isEmpty() ? Value() : Value(valor));
}

// Queries the database on every call, with no cache. An empty or unknown code gives existe false
// and all flags off.
Tfedtmovimien::Cuenta Tfedtmovimien::cuenta(const QString& codigo) {
    Cuenta c;
    if (codigo.isEmpty()) return c;
    fb::Transaction tra(app_.dm().Quorvan(), readOnly());
    const auto rows = fb::selectAll(
        tra, "select CUEN_TERCERO, CUEN_CENTRO, CUEN_RETENCION, CUEN_TIPO, CUEN_BASEMIN, "
             "CUEN_PORC from cuentas where cuen_cod = " +
                 quoted(codigo));
    if (rows.empty()) return c;
    const auto& r = rows.front();
    c.existe = true;
    c.tercero = r.at(0).toString() == "S";
    c.centro = r.at(1).toString() == "S";
    c.retencion = r.at(2).toString() == "S";
    c.tipo = r.at(3).toString().trimmed();
    c.baseMinima = r.at(4).toDecimal();
    c.porcentaje = r.at(5);
    return c;
}

// Pending header changes or a line in editing. A header that was never opened has none.
bool Tfedtmovimien::cambios() const {
    return CEncabezado_->isActive() && (CEncabezado_->hasChanges() || editando());
}

// ------------------------------------------------------------------------------ displays

void Tfedtmovimien::lineaActual() {
    // Displays stay empty until the grid has first had focus.
    if (!gridTuvoFoco_) return;
    if (texto(kCuenta).isEmpty()) {
        nombreCuenta_->clear();
        saldoCuenta_->clear();
    } else {
        muestreCuenta();
    }
    muestreTercero();
    muestreCentro();
    descripcion_->setText(app_.dmart().desc_articulo(texto(kArticulo)));
}

// The first value of the balance procedure's result, formatted as money.
QString Tfedtmovimien::saldo(const QString& sql) {
    fb::Transaction tra(app_.dm().Quorvan(), readOnly());
    return moneda(fb::selectValue(tra, sql).toDecimal());
}

// An invalid account is cleared. The change hook then sees an empty code and stops there. With
// saldos_ on, the month balance of the account is shown as well.
void Tfedtmovimien::muestreCuenta() {
    const QString codigo = texto(kCuenta);
    if (codigo.isEmpty() || pideBusqueda(codigo)) return;
    if (!app_.dmcnt().valide_cuenta(codigo)) {
        escriba(kCuenta, {});
        return;
    }
    nombreCuenta_->setText(app_.dmcnt().nom_cuenta(codigo));
    if (saldos_)
        saldoCuenta_->setText(saldo("Select * from saldo_cuenta_mes(" + quoted(codigo) + "," +
                                    periodoSql(ano_n, periodo_n)));
}

void Tfedtmovimien::muestreTercero() {
    const QString nit = texto(kTercero);
    nombreTercero_->clear();
    saldoTercero_->clear();
    // The displays were cleared above, so an empty or "?" code leaves them blank.
    if (nit.isEmpty() || pideBusqueda(nit)) return;
    const QString nombre = app_.dmter().nom_tercero(nit);
    if (nombre.isEmpty()) {
        escriba(kTercero, {});
        app_.messages().inform(texts::kNitNotRegistered);
        return;
    }
    nombreTercero_->setText(nombre);
    if (saldos_)
        saldoTercero_->setText(saldo("Select * from saldo_tercero_mes(" + quoted(texto(kCuenta)) +
                                     "," + quoted(nit) + "," + periodoSql(ano_n, periodo_n)));
}

void Tfedtmovimien::muestreCentro() {
    const QString proyecto = texto(kProyecto), centro = texto(kCentro);
    nombreProyecto_->clear();
    nombreCentro_->clear();
    saldoCentro_->clear();
    // Both project and centre are needed. A pending "?" search is left to the lookup.
    if (proyecto.isEmpty() || centro.isEmpty() || pideBusqueda(centro)) return;
    if (!app_.dmcnt().valide_centro(proyecto, centro)) {
        escriba(kCentro, {});
        return;
    }
    {
        fb::Transaction tra(app_.dm().Quorvan(), readOnly());
        nombreProyecto_->setText(
            fb::selectValue(tra, "select proy_nom from proyectos where proy_cod = ?", {proyecto})
                .toString());
        nombreCentro_->setText(
            fb::selectValue(tra, "select cent_nom from centros where proy_cod = ? and cent_cod = ?",
                            {proyecto, centro})
                .toString());
    }
    if (saldos_)
        saldoCentro_->setText(saldo("Select * from saldo_centro_mes(" + quoted(texto(kCuenta)) +
                                    "," + quoted(proyecto) + "," + quoted(centro) + "," +
                                    periodoSql(ano_n, periodo_n)));
}

// Both totals are sums over the whole grid. The difference shows on the larger side: debit 100
// against credit 60 shows 40 under debit. Equal totals show 0 under credit.
void Tfedtmovimien::totales() {
    if (!CDetalle_->isActive() || (CDetalle_->isEmpty() && !editando())) return;
    const Decimal d = grid_->dataModel()->sum(ColDebito);
    const Decimal c = grid_->dataModel()->sum(ColCredito);
    totalDebito_->setText(moneda(d));
    totalCredito_->setText(moneda(c));
    if (d - c > Decimal()) {
        difDebito_->setText(moneda(d - c));
        difCredito_->clear();
    } else {
        difCredito_->setText(moneda(c - d));
        difDebito_->clear();
    }
}

// ------------------------------------------------------------------------------ line rules

void Tfedtmovimien::cuentaCambiada() {
    // After a valid account is typed, an account that needs a third party gets the last stored
    // line's third party, but only if the line has none yet.
    const QString codigo = texto(kCuenta);
    if (pideBusqueda(codigo)) {
        // The chart of accounts; closed without a choice, the typed value stays and the
        // server decides when the voucher is applied.
        const QString elegida =
            app_.elegirCuenta ? app_.elegirCuenta(this, codigo.mid(1)) : QString();
        // Writing the choice triggers this hook again, now with a plain code.
        if (!elegida.isEmpty()) escriba(kCuenta, elegida);
        return;
    }
    if (codigo.isEmpty()) return;
    muestreCuenta();
    if (texto(kCuenta).isEmpty() || !texto(kTercero).isEmpty()) return;
    if (cuenta(codigo).tercero) escriba(kTercero, ultimoTercero_);
}

void Tfedtmovimien::terceroCambiado() {
    const QString nit = texto(kTercero);
    // Same "?" handling as the account. The search runs without its leading '?'.
    if (pideBusqueda(nit)) {
        const QString elegido =
            app_.elegirTercero ? app_.elegirTercero(this, nit.mid(1)) : QString();
        if (!elegido.isEmpty()) escriba(kTercero, elegido);
        return;
    }
    muestreTercero();
}

void Tfedtmovimien::centroCambiado() {
    // A "?" is the projects and centres window's (the lookups of the columns).
    if (!pideBusqueda(texto(kCentro))) muestreCentro();
}

// An unknown category is reported and cleared.
void Tfedtmovimien::categoriaCambiada() {
    const QString codigo = texto(kCategoria);
    if (codigo.isEmpty()) return;
    fb::Transaction tra(app_.dm().Quorvan(), readOnly());
    if (!fb::selectAll(tra, "SELECT CONC_NOMBRE FROM CONCEPTO_CONTABLE WHERE CONC_COD = " +
                                quoted(codigo))
             .empty())
        return;
    app_.messages().inform(texts::kCategoryMissing);
    escriba(kCategoria, {});
}

// Fills the account's percentage when the line has none and |base| is not below the account's
// minimum base. For example, a minimum of 1000 and a base of -1500 gives |base| 1500, so the
// percentage is set. The retention is then recomputed either way.
void Tfedtmovimien::baseCambiada() {
    if (!editando() || texto(kCuenta).isEmpty()) return;
    const Cuenta c = cuenta(texto(kCuenta));
    const Decimal base = monto(kBase);
    if (c.existe && monto(kPorc).isZero() && !(c.baseMinima > (base < Decimal() ? -base : base)))
        CDetalle_->setValue(kPorc, c.porcentaje);
    calculeRetencion();
}

// No retention on a zero base or a non-positive percentage. The amount is never negative: a
// positive base puts it under debit, a negative one under credit, and the other side is zeroed.
void Tfedtmovimien::calculeRetencion() {
    const Decimal base = monto(kBase);
    const Decimal porc = monto(kPorc);
    if (porc <= Decimal() || base.isZero()) return;
    const Decimal valor = retencion(base, porc, redondeo_);
    CDetalle_->setValue(kDebito, base > Decimal() ? valor : Decimal());
    CDetalle_->setValue(kCredito, base > Decimal() ? Decimal() : valor);
}

Decimal Tfedtmovimien::retencion(Decimal base, Decimal porcentaje, int n) {
    // Both with four decimals: |base| × percentage is a whole number of 10^-8 units, and
    // ÷ 100 ÷ 10^n makes the divisor 10^(10 + n).
    __int128 producto = static_cast<__int128>(base.toScaled(4)) * porcentaje.toScaled(4);
    if (producto < 0) producto = -producto;
    const int exponente = 10 + n;
    __int128 divisor = 1;
    for (int i = 0; i < exponente; ++i)
        divisor *= 10;
    __int128 q = producto / divisor;
    const __int128 resto = producto % divisor;
    if (2 * resto > divisor || (2 * resto == divisor && q % 2 != 0)) ++q;
    // For n ≥ 0 the rounded quotient is scaled back up. Base 15000 at 2.5 with n 2 gives 3.75 → 4
    // → 400.
    if (n >= 0) {
        for (int i = 0; i < n; ++i)
            q *= 10;
        return Decimal::fromScaled(static_cast<int64_t>(q), 0);
    }
    return Decimal::fromScaled(static_cast<int64_t>(q), -n);
}

// Sets which columns accept typing from the current line's account. An unknown account leaves the
// previous flags in place. The percentage is locked only for retention accounts, and only when the
// setting asks for it.
void Tfedtmovimien::columnaEntrada(int columna) {
    (void)columna;
    const QString codigo = texto(kCuenta);
    if (codigo.isEmpty()) return;
    const Cuenta c = cuenta(codigo);
    if (!c.existe) return;
    cols_[ColTercero]->readOnly = !c.tercero;
    cols_[ColProyecto]->readOnly = !c.centro;
    cols_[ColCentro]->readOnly = !c.centro;
    cols_[ColPorc]->readOnly = c.retencion && inhabilitaPorc_;
}

// Defaults applied on leaving a column, taken from the account and the header. Every call queries
// the account again.
void Tfedtmovimien::columnaDejada(int columna) {
    const QString codigo = texto(kCuenta);
    if (codigo.isEmpty()) return;
    const Cuenta c = cuenta(codigo);
    const DataSet& h = *CEncabezado_;
    switch (columna) {
    // Leaving the account shows the article box for type "I" and the document box for type "C",
    // and moves focus into the shown box.
    case ColCuenta:
        articuloBox_->setVisible(c.tipo == "I");
        if (c.tipo == "I") {
            descripcion_->setText(app_.dmart().desc_articulo(texto(kArticulo)));
            articulo_->setFocus();
        }
        documentoBox_->setVisible(c.tipo == "C");
        if (c.tipo == "C") tipoNuevo_->setFocus();
        break;
    case ColTercero:
        if (editando() && texto(kTercero).isEmpty() && c.tercero) escriba(kTercero, ultimoTercero_);
        break;
    // An empty concept takes the header's concept. A typed one passes through lineas::sinDitto
    // together with the last stored concept.
    case ColConcepto:
        if (!editando()) break;
        if (texto(kConcepto).isEmpty())
            escriba(kConcepto, h.value("ENCO_CONCEPTO").toString());
        else
            escriba(kConcepto, lineas::sinDitto(texto(kConcepto), ultimoConcepto_));
        break;
    case ColRef:
        if (editando() && texto(kRef).isEmpty()) escriba(kRef, h.value("ENCO_REFER").toString());
        break;
    // Leaving any other column replaces a reference equal to lineas::kDitto with the last stored
    // reference.
    default:
        if (texto(kRef) == lineas::kDitto) escriba(kRef, ultimaReferencia_);
        break;
    }
}

// Double click and the F6, F7 and F9 keys all come here. On a locked voucher only the category
// list opens.
void Tfedtmovimien::dobleClic(int columna) {
    // The categories are only consulted, also over a voucher that may not be changed.
    if (columna == ColCategoria) {
        if (app_.consultarConceptos) app_.consultarConceptos(this);
        return;
    }
    if (bloqueado_) return;
    // Puts the current line in editing, appending one when the voucher has no lines.
    const auto enEdicion = [this] {
        if (!editando()) {
            if (CDetalle_->isEmpty())
                CDetalle_->append();
            else
                CDetalle_->edit();
        }
    };
    switch (columna) {
    case ColCuenta:
        if (app_.elegirCuenta) {
            const QString elegida = app_.elegirCuenta(this, texto(kCuenta));
            if (!elegida.isEmpty()) {
                enEdicion();
                escriba(kCuenta, elegida);
            }
        }
        break;
    case ColTercero:
        if (app_.elegirTercero) {
            // The third-party search starts with no search text.
            const QString elegido = app_.elegirTercero(this, QString());
            if (!elegido.isEmpty()) {
                enEdicion();
                escriba(kTercero, elegido);
            }
        }
        break;
    case ColProyecto:
    case ColCentro: {
        // F7: the projects and centres window through the centre's lookup; closed without
        // a choice, the line keeps its centre.
        enEdicion();
        // Writing "?" fires the centre lookup through the change hook. If the field still holds
        // "?" afterwards, the window was closed without a choice and the previous centre is
        // restored.
        const Value antes = CDetalle_->value(kCentro);
        escriba(kCentro, QStringLiteral("?"));
        if (pideBusqueda(texto(kCentro))) CDetalle_->setValue(kCentro, antes);
        break;
    }
    case ColDebito:
    case ColCredito:
        sugerirValor();
        break;
    default:
        break;
    }
}

// A line without an account is cancelled rather than stored, and the post goes on. The ditto
// values are taken before any check, so even a refused line updates them.
bool Tfedtmovimien::almacene(DataSet& l) {
    const QString codigo = texto(kCuenta);
    if (codigo.isEmpty()) {
        l.cancel();
        return true;
    }
    ultimoConcepto_ = texto(kConcepto);
    ultimaReferencia_ = texto(kRef);
    ultimoTercero_ = texto(kTercero);
    const Cuenta c = cuenta(codigo);
    if (!c.existe) return true; // the server decides on an unknown account
    // lineas::rechazoLinea gets the account's flags, whether the line has a third party and a full
    // centre, and the base and percentage. A non-empty text refuses the line.
    const QString rechazo = lineas::rechazoLinea(
        {c.tercero, c.centro, c.retencion}, !texto(kTercero).isEmpty(),
        !texto(kProyecto).isEmpty() && !texto(kCentro).isEmpty(), monto(kBase), monto(kPorc));
    if (rechazo.isEmpty()) return true;
    app_.messages().inform(rechazo);
    return false;
}

// Each new line takes the next item number after the highest one read or given.
void Tfedtmovimien::nuevaLinea(DataSet& l) {
    l.setValue("CODE_ITEM", ++ultimoItem_);
    nombreCuenta_->clear();
    nombreTercero_->clear();
}

// ------------------------------------------------------------------------------ actions

void Tfedtmovimien::sugerirValor() {
    if (bloqueado_) return;
    DataSet& l = *CDetalle_;
    const auto montos =
        lineas::montoSugerido(monto(kDebito), monto(kCredito), grid_->dataModel()->sum(ColDebito),
                              grid_->dataModel()->sum(ColCredito));
    if (!montos) return;
    if (!editando()) {
        if (l.isEmpty())
            l.append();
        else
            l.edit();
    }
    l.setValue(kDebito, montos->debito);
    l.setValue(kCredito, montos->credito);
}

// The order matters: editor text is committed first. The open line is then stored, or cancelled
// when it has no account, and a refused line stops the save. Next comes the balance check, which
// an empty voucher skips. Last, the header is stamped with the user, posted and applied. A failure
// re-runs entreEdicion, which locks the editor if the header is gone.
void Tfedtmovimien::grabar() {
    if (!grabar_->isEnabled()) return;
    if (bloqueado_) return imprima();
    if (!commitEdits(this)) return;
    DataSet& l = *CDetalle_;
    if (editando()) {
        if (texto(kCuenta).isEmpty())
            l.cancel();
        else if (!l.post())
            return;
    }
    if (!l.isEmpty() && grid_->dataModel()->sum(ColDebito) != grid_->dataModel()->sum(ColCredito) &&
        !descuadrados_) {
        app_.messages().inform(texts::kUnbalanced);
        return;
    }
    DataSet& h = *CEncabezado_;
    h.setValue("ENCO_USUARIO", app_.dm().usuarioActual);
    if (!h.post() || !h.applyUpdates()) {
        entreEdicion();
        return;
    }
    imprima();
}

// The printing dialog gets this voucher through the same request field lea reads. The window
// closes once the dialog is gone.
void Tfedtmovimien::imprima() {
    app_.dmcnt().comprobanteEditar = consec_;
    {
        Tfimprcomproba impresion(app_, this);
        app_.modal().run(impresion);
    }
    close();
}

// Needs right 32. Without it the clerk is told and the window closes.
void Tfedtmovimien::borre() {
    Tfdm& dm = app_.dm();
    if (!dm.valide_acceso("CONTABILIDAD", 32)) {
        app_.messages().inform(texts::kAccessRefused);
        close();
        return;
    }
    const DataSet& h = *CEncabezado_;
    const int tiporef = static_cast<int>(h.value("ENCO_TIPOREF").toInt());
    // Vouchers generated from another module's document are not deleted here. The message names
    // that document type. If reading the name fails, the guard leaves it empty.
    if (tiporef != 0) {
        QString nombre;
        dm.errors().guarded([&] {
            fb::Transaction tra(dm.Quorvan(), readOnly());
            nombre = fb::selectValue(tra, "select tido_nomlargo from tipo_documento where "
                                          "tido_cod = " +
                                              QString::number(tiporef))
                         .toString()
                         .trimmed();
        });
        app_.messages().inform(texts::kUseDocumentOption + nombre + texts::kUseDocumentOptionEnd);
        return;
    }
    if (!app_.messages().ask(texts::kDeleteVoucher + h.value("TICO_COD").toString().trimmed() +
                             " " + h.value("PRCO_PREF").toString().trimmed() + " " +
                             h.value("ENCO_NUMERO").toString().trimmed() + "?"))
        return;
    // Lines and header in one transaction: a header never stays without its lines.
    const QString numero = QString::number(consec_);
    const bool borrado = dm.errors().guarded([&] {
        fb::Transaction tra(dm.Quorvan());
        tra.execute("delete from comprobante_detalle where enco_consec = " + numero);
        tra.execute("delete from comprobante_encabezado where enco_consec = " + numero);
        tra.commit();
    });
    // A failed deletion keeps the window open. After a success, pending header changes are dropped
    // before closing.
    if (!borrado) return;
    CEncabezado_->cancelUpdates();
    close();
}

// Asks only when something is pending. Answering No keeps the window open.
void Tfedtmovimien::cancele() {
    if (cambios()) {
        if (!app_.messages().ask(texts::kLoseUnsavedLines)) return;
    }
    if (editando()) CDetalle_->cancel();
    CEncabezado_->cancelUpdates();
    close();
}

// ------------------------------------------------------------------------------ keys

bool Tfedtmovimien::windowKey(QKeyEvent* event) {
    if (event->modifiers() != Qt::NoModifier && event->modifiers() != Qt::KeypadModifier)
        return false;
    // Moves focus from a cell editor back to the grid, so the editor closes before the action
    // reads the line. F3 and Esc do not do this.
    const auto cierreEditor = [this] {
        const QWidget* f = QApplication::focusWidget();
        if (f && f != grid_ && grid_->isAncestorOf(f)) grid_->setFocus();
    };
    switch (event->key()) {
    case Qt::Key_F2:
        cierreEditor();
        grabar();
        return true;
    case Qt::Key_F3:
        borre();
        return true;
    case Qt::Key_F5:
        cierreEditor();
        sugerirValor();
        return true;
    case Qt::Key_F6:
        cierreEditor();
        dobleClic(ColTercero);
        return true;
    case Qt::Key_F7:
        cierreEditor();
        if (!bloqueado_) dobleClic(ColCentro);
        return true;
    case Qt::Key_F9:
        cierreEditor();
        dobleClic(ColCuenta);
        return true;
    // Esc inside the grid while a line is being edited only cancels that line. Anywhere else it
    // leaves the editor through cancele.
    case Qt::Key_Escape: {
        const QWidget* f = QApplication::focusWidget();
        if (f && (f == grid_ || grid_->isAncestorOf(f)) && editando()) {
            if (f != grid_) grid_->setFocus();
            CDetalle_->cancel();
        } else {
            cancele();
        }
        return true;
    }
    default:
        return false;
    }
}

// Double-clicking the article code opens the articles list and consumes the event.
bool Tfedtmovimien::eventFilter(QObject* watched, QEvent* event) {
    if (watched == articulo_ && event->type() == QEvent::MouseButtonDblClick) {
        if (app_.consultarArticulos) app_.consultarArticulos(this);
        return true;
    }
    // Runs on the grid's first focus-in only, once per entreEdicion. An empty, unlocked voucher
    // gets its first line appended, and the displays are filled for the current line.
    if (watched == grid_ && event->type() == QEvent::FocusIn && !gridTuvoFoco_) {
        gridTuvoFoco_ = true;
        if (CDetalle_->isEmpty() && primeraPendiente_ && !bloqueado_) {
            primeraPendiente_ = false;
            CDetalle_->append();
        }
        lineaActual();
    }
    return ChildWindow::eventFilter(watched, event);
}

} // namespace qv
