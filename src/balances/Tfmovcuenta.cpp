/*
 * Shows one bank account's movements for a month, together with the balance at the start of that
 * month. The account combo and the month arrows choose what relee() reads; both reads share one
 * snapshot transaction, and the current row is kept across rereads. F4 or a double click hands the
 * row's document to its consultation.
 */
#include "balances/Tfmovcuenta.h"

#include "balances/Texts.h"
#include "data/Tfdmbnc.h"
#include "platform/DataGrid.h"
#include "platform/DataSet.h"
#include "platform/Firebird.h"
#include "platform/SqlText.h"
#include "shell/AppContext.h"
#include "shell/ErrorService.h"

#include <QAbstractItemView>
#include <QComboBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QLocale>
#include <QPushButton>
#include <QStandardItemModel>
#include <QTableView>
#include <QToolButton>
#include <QVBoxLayout>

namespace qv {

namespace {

// The period the summary handed over, else the current month.
std::pair<int, int> periodoEntregado(const Tfdm& dm) {
    // Falls back to today's month when the handed-over values are not numbers or the month is
    // outside 1–12; for example, "2023" with "13" gives the current month.
    bool yearOk = false, monthOk = false;
    const int year = dm.anoActual.toInt(&yearOk);
    const int month = dm.mesActual.toInt(&monthOk);
    if (yearOk && monthOk && month >= 1 && month <= 12) return {year, month};
    const QDate today = QDate::currentDate();
    return {today.year(), today.month()};
}

} // namespace

Tfmovcuenta::Tfmovcuenta(AppContext& app, const ChildContext& context)
    : BalanceWindow(app, context, periodoEntregado(app.dm()).first,
                    periodoEntregado(app.dm()).second),
      cuentas_(new DataSet(this, "CCuentas")), movimientos_(new DataSet(this, "CMovimientos")),
      grid_(new DataGrid(body())), cuenta_(new QComboBox(body())),
      saldoLabel_(new QLabel(texts::kOpening, body())), saldo_(new QLineEdit(body())),
      consultar_(new QPushButton(texts::kConsult, body())),
      actualizar_(new QPushButton(texts::kRefresh, body())),
      salir_(new QPushButton(texts::kLeave, body())) {
    setWindowTitle(texts::kMovementCaption);
    app_.dm().errors().ConfigurarProviders(this);

    grid_->addColumn("FECHA", QStringLiteral("Fecha"), 80);
    grid_->addColumn("TIPO", QStringLiteral("Tipo"), 70);
    grid_->addColumn("PREFIJO", QStringLiteral("Pref"), 40);
    grid_->addColumn("NUMERO", QStringLiteral("Número"), 100);
    grid_->addColumn("CONCEPTO", QStringLiteral("Concepto"), 220);
    grid_->addColumn("DEBITO", QStringLiteral("Débito"), 110).money().sum();
    grid_->addColumn("CREDITO", QStringLiteral("Crédito"), 110).money().sum();
    grid_->addColumn("SALDO", QStringLiteral("Saldo"), 110).money();
    grid_->setReadOnly(true);
    grid_->setSearchTimeout(searchDuration());
    grid_->setOutput(QStringLiteral("Movimiento Cuentas"), QStringLiteral("MoviCta"));
    grid_->setDataSet(movimientos_);
    // The navigator's refresh button goes through relee(), so the current row is kept.
    auto* navegador = new DataNavigator(body(), DataNavigator::Moves | DataNavigator::Refresh);
    navegador->setDataSet(movimientos_);
    navegador->onRefresh = [this] { relee(); };
    connect(grid_, &QAbstractItemView::doubleClicked, this, &Tfmovcuenta::consultar);

    saldo_->setReadOnly(true);
    saldo_->setAlignment(Qt::AlignRight);
    saldo_->setFocusPolicy(Qt::ClickFocus);
    saldo_->setFixedWidth(100);

    // The account list: code and number in the list, the number in the box.
    auto* lista = new QTableView(cuenta_);
    lista->horizontalHeader()->hide();
    lista->verticalHeader()->hide();
    lista->setSelectionBehavior(QAbstractItemView::SelectRows);
    lista->setShowGrid(false);
    lista->horizontalHeader()->setSectionResizeMode(QHeaderView::ResizeToContents);
    auto* modelo = new QStandardItemModel(cuenta_);
    cuenta_->setModel(modelo);
    cuenta_->setView(lista);
    // The list shows both code and number, while the box shows column 1, the account number.
    cuenta_->setModelColumn(1);
    cuenta_->setMinimumContentsLength(16);
    // The handed-over account is read once and cleared, so it does not carry over to a later
    // window.
    QString elegida = app_.dmbnc().cuentaMovimiento;
    app_.dmbnc().cuentaMovimiento.clear();
    try {
        cuentas_->setCommandText(
            "select cuba_cod, cuba_codcta, cuba_numero from cuentas_banco order by cuba_codcta");
        cuentas_->open();
        cuentas_->fetchAll();
        for (cuentas_->first(); !cuentas_->eof(); cuentas_->next()) {
            auto* codigo = new QStandardItem(cuentas_->value("CUBA_CODCTA").toString());
            // The account's CUBA_COD is stored with the code item; cuentaActual() reads it back
            // from there.
            codigo->setData(static_cast<int>(cuentas_->value("CUBA_COD").toInt()), Qt::UserRole);
            modelo->appendRow(
                {codigo, new QStandardItem(cuentas_->value("CUBA_NUMERO").toString())});
        }
    } catch (const std::exception& e) {
        app_.dm().errors().ENoManejada(e);
    }
    // When several rows match, the last one wins; when none matches, the first account is chosen.
    int fila = 0;
    for (int r = 0; r < modelo->rowCount(); ++r)
        if (modelo->item(r, 0)->data(Qt::UserRole).toString() == elegida) fila = r;
    // With no accounts nothing is selected, so cuentaActual() returns 0.
    cuenta_->setCurrentIndex(modelo->rowCount() ? fila : -1);
    connect(cuenta_, &QComboBox::currentIndexChanged, this, [this] {
        // Closing first means relee() finds no active data, so it does not try to restore a row
        // from the previous account.
        movimientos_->close();
        relee();
    });

    auto* cabecera = new QHBoxLayout;
    cabecera->addWidget(new QLabel(texts::kAccount, body()));
    cabecera->addWidget(cuenta_);
    cabecera->addWidget(previousButton());
    cabecera->addWidget(monthBox());
    cabecera->addWidget(yearBox());
    cabecera->addWidget(nextButton());
    cabecera->addStretch();
    // The opening balance and its label keep their place from the right edge (resizeEvent).
    cabecera->addSpacing(200);
    auto* botones = new QHBoxLayout;
    botones->addWidget(navegador);
    botones->addStretch();
    for (QPushButton* b : {consultar_, actualizar_, salir_})
        botones->addWidget(b);
    auto* layout = new QVBoxLayout(body());
    layout->addLayout(cabecera);
    layout->addWidget(grid_, 1);
    layout->addLayout(botones);

    connect(consultar_, &QPushButton::clicked, this, &Tfmovcuenta::consultar);
    connect(actualizar_, &QPushButton::clicked, this, &Tfmovcuenta::relee);
    connect(salir_, &QPushButton::clicked, this, &QWidget::close);
    // The first read happens only after the account and period are set up.
    relee();
}

int Tfmovcuenta::cuentaActual() const {
    const int fila = cuenta_->currentIndex();
    // With no selected account the result is 0, which relee() treats as no account.
    if (fila < 0) return 0;
    return cuenta_->model()->index(fila, 0).data(Qt::UserRole).toInt();
}

void Tfmovcuenta::relee() {
    try {
        std::vector<Value> actual;
        // The current row's TIPOID and ID are saved so that the same movement can be selected
        // again after the reread.
        if (movimientos_->isActive() && !movimientos_->isEmpty())
            actual = {movimientos_->value("TIPOID"), movimientos_->value("ID")};
        movimientos_->close();
        const int cuenta = cuentaActual();
        Decimal saldo;
        // Without an account the grid is empty and the opening zero.
        const QString codigo = cuenta ? QString::number(cuenta) : QStringLiteral("null");
        fb::Database& db = app_.dm().Quorvan();
        // The opening balance and the movements are read in one snapshot, so they agree with each
        // other.
        fb::Transaction tra(db, fb::TransactionOptions::reportSnapshot());
        if (cuenta) {
            const auto filas = fb::selectAll(tra, "select * from saldo_cuenta_banco(" + codigo +
                                                      "," + sqlDate(firstDay()) + ")");
            // An empty or null result leaves the opening balance at zero.
            if (!filas.empty() && !filas.front().at(0).isNull())
                saldo = filas.front().at(0).toDecimal();
        }
        movimientos_->setCommandText("select * from movimiento_banco_mes(" + codigo + "," +
                                     sqlDate(firstDay()) + "," + sqlDate(lastDay()) + ")");
        movimientos_->open(tra);
        movimientos_->fetchAll();
        tra.commit();
        saldo_->setText(saldo.currencyText(QLocale()));
        // The saved row is looked up again; if it is gone, the position the reopen left is kept.
        if (!actual.empty()) movimientos_->locate("TIPOID;ID", actual);
    } catch (const std::exception& e) {
        app_.dm().errors().ENoManejada(e);
    }
}

void Tfmovcuenta::activated() {
    // The data is reread each time the window becomes active.
    relee();
    grid_->setFocus();
}

bool Tfmovcuenta::windowKey(QKeyEvent* event) {
    switch (event->key()) {
    case Qt::Key_F2:
        relee();
        return true;
    case Qt::Key_F4:
        consultar();
        return true;
    default:
        // Keys other than F2 and F4 go to the base window.
        return ChildWindow::windowKey(event);
    }
}

void Tfmovcuenta::resizeEvent(QResizeEvent* event) {
    BalanceWindow::resizeEvent(event);
    // The opening balance is placed on the row of the month box.
    const QPoint fila = monthBox()->mapTo(body(), QPoint(0, 0));
    saldo_->move(width() - 110, fila.y());
    saldoLabel_->adjustSize();
    // The label sits 75 pixels left of the balance box and is centred on it vertically.
    saldoLabel_->move(saldo_->x() - 75, fila.y() + (saldo_->height() - saldoLabel_->height()) / 2);
}

void Tfmovcuenta::consultar() {
    // Does nothing when there is no data or no current row.
    if (!movimientos_->isActive() || movimientos_->isEmpty()) return;
    const int tipo = static_cast<int>(movimientos_->value("TIPOID").toInt());
    // These two kinds only show a message pointing to the document that caused the charge.
    if (tipo == 78) {
        app_.messages().inform(texts::kTaxMessage);
    } else if (tipo == 79) {
        app_.messages().inform(texts::kLevyMessage);
    } else if (tipo >= 71 && tipo <= 77) {
        // For kinds 71 through 77 the document id goes into that kind's slot first, and the
        // consultation then reads it from there.
        app_.dmbnc().setSlot(tipo, movimientos_->value("ID").toString());
        // The kind's consultation window, when the module has registered it.
        if (app_.consultDocument) app_.consultDocument(tipo, this);
    }
}

} // namespace qv
