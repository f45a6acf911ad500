/*
 * Builds the monthly bank-balance summary window: a read-only grid over the CResumen data set,
 * filled by the server procedure resumen_saldos_banco for the window's first and last day, with
 * period controls, refresh and detail buttons and a navigator. relee rebuilds the query text for
 * the current period, re-reads every row and keeps the current account by CUBA_COD. The
 * constructor, activation, F2, the navigator's refresh and the refresh button all run relee.
 * detalle hands the month, year and account to the shared data modules before building the
 * movements window, which opens on those hand-overs.
 */
#include "balances/Tfresumensaldos.h"

#include "balances/Texts.h"
#include "balances/Tfmovcuenta.h"
#include "data/Tfdmbnc.h"
#include "platform/DataGrid.h"
#include "platform/DataSet.h"
#include "platform/SqlText.h"
#include "shell/AppContext.h"
#include "shell/ErrorService.h"

#include <QAbstractItemView>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QToolButton>
#include <QVBoxLayout>

namespace qv {

// The period starts at today's year and month; the data set and widgets take this window or its
// body as parent.
Tfresumensaldos::Tfresumensaldos(AppContext& app, const ChildContext& context)
    : BalanceWindow(app, context, QDate::currentDate().year(), QDate::currentDate().month()),
      cuentas_(new DataSet(this, "CResumen")), grid_(new DataGrid(body())),
      actualizar_(new QPushButton(texts::kRefresh, body())),
      detalle_(new QPushButton(texts::kDetail, body())) {
    setWindowTitle(texts::kSummaryCaption);
    app_.dm().errors().ConfigurarProviders(this);

    grid_->addColumn("CUBA_CODCTA", QStringLiteral("Cód."), 45);
    grid_->addColumn("CUBA_NUMERO", QStringLiteral("Número"), 120);
    grid_->addColumn("BANC_NOMBRE", QStringLiteral("Banco"), 150);
    grid_->addColumn("CUBA_TITULAR", QStringLiteral("Titular"), 150);
    // The four amount columns are formatted as money and summed, like the projected balance below.
    for (const auto& [field, title] :
         {std::pair{"SALDO_INICIAL", "Saldo Inicial"}, std::pair{"DEBITOS", "Débitos"},
          std::pair{"CREDITOS", "Créditos"}, std::pair{"SALDO_FINAL", "Saldo final"}})
        grid_->addColumn(field, QString::fromUtf8(title), 110).money().sum();
    // The projected balance, post-dated documents included, and the first day after today
    // on which the account's balance is below zero: its row is painted red.
    grid_->addColumn("SALDO_ULTIMO", QStringLiteral("Saldo proyectado"), 110).money().sum();
    grid_->addColumn("FECHA_NEGATIVO", QStringLiteral("Negativo el"), 80);
    // A row with any FECHA_NEGATIVO value gets red as its second colour; a null date keeps the
    // default colours.
    grid_->setRowPainter([](const GridRow& row) {
        return row.value("FECHA_NEGATIVO").isNull() ? RowColors{}
                                                    : RowColors{QColor(), QColor(Qt::red)};
    });
    grid_->setReadOnly(true);
    grid_->setSearchTimeout(searchDuration());
    grid_->setOutput(QStringLiteral("Comprobante contable"), QStringLiteral("ResuMoviCta"));
    grid_->setDataSet(cuentas_);
    auto* navegador = new DataNavigator(body(), DataNavigator::Moves | DataNavigator::Refresh);
    navegador->setDataSet(cuentas_);
    // The navigator's refresh runs relee, so the query text is rebuilt for the period shown
    // instead of re-running the old text.
    navegador->onRefresh = [this] { relee(); };
    connect(grid_, &QAbstractItemView::doubleClicked, this, &Tfresumensaldos::detalle);

    auto* periodo = new QHBoxLayout;
    periodo->addWidget(previousButton());
    periodo->addWidget(monthBox());
    periodo->addWidget(yearBox());
    periodo->addWidget(nextButton());
    periodo->addStretch();
    periodo->addWidget(actualizar_);
    periodo->addWidget(detalle_);
    auto* layout = new QVBoxLayout(body());
    layout->addLayout(periodo);
    layout->addWidget(grid_, 1);
    layout->addWidget(navegador);

    connect(actualizar_, &QPushButton::clicked, this, &Tfresumensaldos::relee);
    connect(detalle_, &QPushButton::clicked, this, &Tfresumensaldos::detalle);
    // The first read happens during construction, so the window opens already filled.
    relee();
}

// The dates go through sqlDate into the procedure call with the fixed third argument 'N', and rows
// come back sorted by account code.
QString Tfresumensaldos::consulta(const QDate& desde, const QDate& hasta) {
    return "select * from resumen_saldos_banco(" + sqlDate(desde) + ", " + sqlDate(hasta) +
           ",'N') order by cuba_codcta";
}

void Tfresumensaldos::relee() {
    try {
        // The current account is captured before close, which drops the row; a closed or empty set
        // gives a null value, and nothing is located afterwards.
        const Value actual =
            cuentas_->isActive() && !cuentas_->isEmpty() ? cuentas_->value("CUBA_COD") : Value();
        cuentas_->close();
        cuentas_->setCommandText(consulta(firstDay(), lastDay()));
        cuentas_->open();
        // All rows are fetched before locating, so the earlier account is searched among every
        // account of the new period.
        cuentas_->fetchAll();
        if (!actual.isNull()) cuentas_->locate("CUBA_COD", {actual});
    } catch (const std::exception& e) {
        // A failure in close, open, fetch or locate goes to the error service; the window stays
        // open.
        app_.dm().errors().ENoManejada(e);
    }
}

void Tfresumensaldos::activated() {
    relee();
}

bool Tfresumensaldos::windowKey(QKeyEvent* event) {
    switch (event->key()) {
    case Qt::Key_F2:
        relee();
        return true;
    case Qt::Key_F8:
        detalle();
        return true;
    default:
        // Other keys go to ChildWindow::windowKey, called by name.
        return ChildWindow::windowKey(event);
    }
}

void Tfresumensaldos::detalle() {
    // With no rows there is no account to hand over.
    if (!cuentas_->isActive() || cuentas_->isEmpty()) return;
    // The hand-overs are text: month 3 becomes "3", with no leading zero.
    app_.dm().mesActual = QString::number(month());
    app_.dm().anoActual = QString::number(year());
    app_.dmbnc().cuentaMovimiento = cuentas_->value("CUBA_COD").toString();
    // The movements window gets a copy of this window's context with its owner cleared.
    ChildContext main = context();
    main.owner = nullptr;
    (new Tfmovcuenta(app_, main))->open();
}

} // namespace qv
