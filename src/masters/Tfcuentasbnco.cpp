/*
 * Shows the bank accounts with their balances in a read-only grid filled from the server's
 * resumen_saldos_banco, and opens the windows that create or modify accounts. Every reread goes
 * through ordene, which rebuilds the query from the search text, the checked criterion and the
 * current order. It then calls relee, which reopens the set and returns to the account that was
 * current. The search button orders by the criterion's column, a click on a column title orders by
 * that column, and each activation rereads with the same query. Opening, creating and deleting are
 * refused unless the matching access option allows them.
 */
#include "masters/Tfcuentasbnco.h"

#include "data/Tfdmbnc.h"
#include "masters/Texts.h"
#include "masters/Tfcrearcuentas.h"
#include "masters/Tfmodcuentabnco.h"
#include "platform/DataGrid.h"
#include "platform/DataSet.h"
#include "platform/SqlText.h"
#include "shell/AppContext.h"
#include "shell/ErrorService.h"
#include "shell/Texts.h"

#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

namespace qv {

namespace {

// Access options of the module passed to valide_acceso: 1 to open the list, 0 to create and 2 to
// delete an account.
constexpr int kOpcionConsulta = 1;
constexpr int kOpcionCrear = 0;
constexpr int kOpcionBorrar = 2;

// The result column that filters a search; every criterion has one, so the empty string after the
// switch is reached only by a value outside the enum.
QString columnaDe(Tfcuentasbnco::Criterio criterio) {
    switch (criterio) {
    case Tfcuentasbnco::Criterio::Codigo: return QStringLiteral("cuba_codcta");
    case Tfcuentasbnco::Criterio::Banco: return QStringLiteral("banc_nombre");
    case Tfcuentasbnco::Criterio::Numero: return QStringLiteral("cuba_numero");
    }
    return {};
}

} // namespace

ChildWindow* Tfcuentasbnco::abrir(AppContext& app, const ChildContext& context) {
    if (!app.dm().valide_acceso(texts::kModule, kOpcionConsulta)) {
        app.messages().inform(texts::kAccessRefused);
        return nullptr;
    }
    return new Tfcuentasbnco(app, context);
}

// Both dates are today. For example, text "12" by code, order "cuba_codcta" and 50 rows give the
// function's rows where cuba_codcta >= the quoted "12", order by cuba_codcta rows 50.
QString Tfcuentasbnco::consulta(const QDate& hoy, Criterio criterio, const QString& texto,
                                const QString& orden, int filas) {
    QString sql = "select * from resumen_saldos_banco(" + sqlDate(hoy) + "," + sqlDate(hoy) +
                  ",'S')";
    // Filter and order are independent: after a title click, the rows are still cut by the checked
    // criterion's column but sorted by the clicked one.
    if (!texto.isEmpty()) sql += " where " + columnaDe(criterio) + " >= " + quoted(texto);
    return sql + " order by " + orden + " rows " + QString::number(filas);
}

Tfcuentasbnco::Tfcuentasbnco(AppContext& app, const ChildContext& context)
    : ChildWindow(context, Placement::centred({728, 364}, Placement::kBankMargin), KeyPolicy::Bank),
      app_(app),
      cuentas_(new DataSet(this, "CCuentas")),
      grid_(new DataGrid(body())),
      texto_(new QLineEdit(body())),
      porCodigo_(new QRadioButton(texts::kByCode, body())),
      porBanco_(new QRadioButton(texts::kByBank, body())),
      porNumero_(new QRadioButton(texts::kByNumber, body())),
      buscar_(new QPushButton(texts::kSearchButton, body())),
      nueva_(new QPushButton(texts::kNewAccount, body())),
      modificar_(new QPushButton(texts::kModifyAccount, body())),
      borrar_(new QPushButton(texts::kDeleteAccount, body())),
      salir_(new QPushButton(texts::kAccountsLeave, body())) {
    setWindowTitle(texts::kAccountsCaption);
    app_.dm().errors().ConfigurarProviders(this);

    auto* buscarPor = new QGroupBox(texts::kSearchBy, body());
    auto* opciones = new QHBoxLayout(buscarPor);
    for (QRadioButton* r : {porCodigo_, porBanco_, porNumero_}) opciones->addWidget(r);
    porCodigo_->setChecked(true);
    auto* banda = new QHBoxLayout;
    banda->addWidget(new QLabel(texts::kSearchText, body()));
    banda->addWidget(texto_, 1);
    banda->addWidget(buscarPor);
    banda->addWidget(buscar_);

    // Codes, account numbers and balances are read whole in the window's font; the names
    // share what is left.
    const QFontMetrics fm = fontMetrics();
    // A column's width is the sample's width plus two average characters and four pixels of
    // margin.
    const auto fit = [&fm](const QString& sample) {
        return fm.horizontalAdvance(sample) + 2 * fm.averageCharWidth() + 4;
    };
    grid_->addColumn("CUBA_CODCTA", QStringLiteral("Cod"), fit(QStringLiteral("999")));
    grid_->addColumn("CUBA_NUMERO", QStringLiteral("No. cuenta"), fit(QStringLiteral("9999-999999-99-9")));
    grid_->addColumn("BANC_NOMBRE", QStringLiteral("Banco"), 140);
    grid_->addColumn("CUBA_TITULAR", QStringLiteral("Titular"), 150);
    // Both balance columns are shown as money and summed.
    grid_->addColumn("SALDO_FINAL", QStringLiteral("Saldo Hoy"), fit(QStringLiteral("9,999,999,999.00"))).money().sum();
    grid_->addColumn("SALDO_ULTIMO", QStringLiteral("Saldo final"), fit(QStringLiteral("9,999,999,999.00"))).money().sum();
    grid_->setReadOnly(true);
    grid_->setSearchTimeout(searchDuration());
    grid_->setOutput(QStringLiteral("Cuentas"), QStringLiteral("ResCuentas"));
    // One packet only: the grid holds at most packetRecords rows, so a different order needs a new
    // read from the server.
    grid_->output().onePacket = true;
    grid_->setDataSet(cuentas_);
    // A click on a title asks the server for the list in that column's order, so that the
    // one packet holds the first rows of that order.
    disconnect(grid_->horizontalHeader(), &QHeaderView::sectionClicked, grid_, nullptr);
    connect(grid_->horizontalHeader(), &QHeaderView::sectionClicked, this,
            [this](int column) { ordene(grid_->gridColumn(column).field.toLower()); });
    connect(grid_, &QAbstractItemView::doubleClicked, this, &Tfcuentasbnco::modificar);

    auto* botones = new QHBoxLayout;
    botones->addStretch();
    for (QPushButton* b : {nueva_, modificar_, borrar_, salir_}) botones->addWidget(b);

    auto* layout = new QVBoxLayout(body());
    layout->addLayout(banda);
    layout->addWidget(grid_, 1);
    layout->addLayout(botones);

    connect(buscar_, &QPushButton::clicked, this, &Tfcuentasbnco::buscar);
    connect(nueva_, &QPushButton::clicked, this, &Tfcuentasbnco::nueva);
    connect(modificar_, &QPushButton::clicked, this, &Tfcuentasbnco::modificar);
    connect(borrar_, &QPushButton::clicked, this, &Tfcuentasbnco::borrar);
    connect(salir_, &QPushButton::clicked, this, &QWidget::close);

    // The first read: the search text is empty, so all rows up to one packet are read, ordered by
    // code.
    ordene(orden_);
}

QRadioButton* Tfcuentasbnco::criterio(Criterio c) const {
    switch (c) {
    case Criterio::Codigo: return porCodigo_;
    case Criterio::Banco: return porBanco_;
    case Criterio::Numero: return porNumero_;
    }
    return nullptr;
}

Tfcuentasbnco::Criterio Tfcuentasbnco::criterioElegido() const {
    if (porBanco_->isChecked()) return Criterio::Banco;
    if (porNumero_->isChecked()) return Criterio::Numero;
    return Criterio::Codigo;
}

void Tfcuentasbnco::buscar() { ordene(columnaDe(criterioElegido())); }

void Tfcuentasbnco::ordene(const QString& campo) {
    orden_ = campo;
    cuentas_->setCommandText(consulta(QDate::currentDate(), criterioElegido(), texto_->text(),
                                      orden_, cuentas_->packetRecords));
    relee();
}

// The key is taken before closing, since the closed set has no current row. An empty or inactive
// set gives a null key and no locate. If the account is gone, locate's result is ignored and the
// set stays where opening left it.
void Tfcuentasbnco::relee() {
    const Value actual = cuentas_->isActive() && !cuentas_->isEmpty()
                             ? cuentas_->value("CUBA_COD")
                             : Value();
    cuentas_->close();
    cuentas_->open();
    if (!actual.isNull()) cuentas_->locate("CUBA_COD", {actual});
}

// Rereading on each activation shows changes made while another window was active.
void Tfcuentasbnco::activated() { relee(); }

bool Tfcuentasbnco::windowKey(QKeyEvent* event) {
    switch (event->key()) {
    case Qt::Key_F5: nueva(); return true;
    case Qt::Key_F4: modificar(); return true;
    case Qt::Key_F3: borrar(); return true;
    // Only Shift+F12 moves focus to the search text; plain F12 is left untaken.
    case Qt::Key_F12:
        if (!(event->modifiers() & Qt::ShiftModifier)) return false;
        texto_->setFocus();
        return true;
    default: return ChildWindow::windowKey(event);
    }
}

void Tfcuentasbnco::nueva() {
    if (!app_.dm().valide_acceso(texts::kModule, kOpcionCrear)) {
        app_.messages().inform(texts::kAccessRefused);
        return;
    }
    ChildContext owned = context();
    owned.owner = this;
    (new Tfcrearcuentas(app_, owned))->open();
}

// The account to modify is handed over through dmbnc().cuentaModificar, which is set before the
// window is made.
void Tfcuentasbnco::modificar() {
    if (cuentas_->isEmpty()) return;
    app_.dmbnc().cuentaModificar = cuentas_->value("CUBA_COD").toString();
    ChildContext owned = context();
    owned.owner = this;
    (new Tfmodcuentabnco(app_, owned))->open();
}

// Checks run in order: access, an account to delete, the user's confirmation naming its code, then
// movements, and only then the delete.
void Tfcuentasbnco::borrar() {
    if (!app_.dm().valide_acceso(texts::kModule, kOpcionBorrar)) {
        app_.messages().inform(texts::kAccessRefused);
        return;
    }
    if (cuentas_->isEmpty()) return;
    const Value cuenta = cuentas_->value("CUBA_COD");
    if (!app_.messages().ask(texts::kDeleteAccountAsk + cuentas_->value("CUBA_CODCTA").toString() +
                             "?"))
        return;
    try {
        fb::Transaction tra(app_.dm().Quorvan());
        // Movements are read in the same transaction as the delete; returning here leaves that
        // transaction uncommitted.
        if (!fb::selectValue(tra, "select first 1 cuba_cod from movimiento_banco where cuba_cod = ?",
                             {cuenta})
                 .isNull()) {
            app_.messages().inform(texts::kAccountHasMovements);
            return;
        }
        tra.execute("delete from cuentas_banco where cuba_cod = ?", {cuenta});
        tra.commit();
    } catch (const fb::Error& e) {
        // The server refuses an account that other rows still name.
        app_.dm().errors().ManejarError(cuentas_, nullptr, e);
        return;
    }
    // The list is read again only after a successful delete; relee's locate then finds no row for
    // the deleted account.
    relee();
}

} // namespace qv
