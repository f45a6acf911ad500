/*
 * Lets the clerk find a deposited cheque and hand it back through Tfdmbnc's seleccionCheque. The
 * constructor loads the bank accounts into the account list, with cuba_cod as each item's data,
 * preselects the account waiting in the selection and only then connects the list to
 * searchCheques, so the one search at start is the explicit call at its end. searchCheques
 * rebuilds the query from the account, the checked search kind and the typed text, and the
 * navigator's refresh runs it again; choose writes bank, account and number into the selection and
 * closes. The radio buttons, the Kind values and kColumns share one order.
 */
#include "documents/Tfchequeconsigna.h"

#include "data/Tfdmbnc.h"
#include "documents/Texts.h"
#include "platform/DataGrid.h"
#include "platform/DataSet.h"
#include "platform/DataWidgets.h"
#include "platform/FormBuilder.h"
#include "shell/AppContext.h"
#include "shell/ErrorService.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDate>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTimer>

namespace qv {

namespace {

// The column each search kind looks in and orders by, in the order of Kind.
const char* const kColumns[] = {"code_fecha", "code_banco", "code_numero", "code_cuenta"};

} // namespace

Tfchequeconsigna::Tfchequeconsigna(AppContext& app, const ChildContext& context)
    : ChildWindow(context, Placement::centred({620, 350}, Placement::kSharedMargin),
                  KeyPolicy::Bank),
      app_(app), accounts_(new DataSet(this, "CCuentas_banco")),
      cheques_(new DataSet(this, "CConsigna_detalle")), account_(new QComboBox(body())),
      text_(new QLineEdit(body())), anyPosition_(new QCheckBox(texts::kAnyPosition, body())),
      search_(new QPushButton(texts::kSearchButton, body())), grid_(new DataGrid(body())),
      navigator_(new DataNavigator(body(), DataNavigator::Moves | DataNavigator::Refresh)) {
    setWindowTitle(texts::kDepositedChequesCaption);
    Tfdm& dm = app.dm();
    accounts_->setDatabase(dm.Quorvan());
    accounts_->setCommandText("select cuba_cod, cuba_codcta, cuba_numero from cuentas_banco "
                              "order by cuba_codcta");
    cheques_->setDatabase(dm.Quorvan());

    auto* kinds = new QGroupBox(texts::kSearchByGroup, body());
    auto* kindRow = new QHBoxLayout(kinds);
    const QString captions[] = {texts::kByDate, texts::kByBank, texts::kByCheque,
                                texts::kByAccount};
    // Switching kind toggles two buttons; only the one turning on calls kindChanged.
    for (int k = 0; k < 4; ++k) {
        kinds_[k] = new QRadioButton(captions[k], kinds);
        kindRow->addWidget(kinds_[k]);
        connect(kinds_[k], &QRadioButton::toggled, this, [this](bool on) {
            if (on) kindChanged();
        });
    }
    kinds_[0]->setChecked(true);
    anyPosition_->setChecked(true);

    // A column's width is the pixel width of a sample text in the grid's font plus 12, e.g.
    // "9999/99/99" sizes the date column.
    const auto fit = [this](const QString& text) {
        return grid_->fontMetrics().horizontalAdvance(text) + 12;
    };
    grid_->addColumn("CODE_BANCO", QStringLiteral("Banco"), fit(QStringLiteral("Banco")));
    grid_->addColumn("CODE_CUENTA", QStringLiteral("Cuenta"), fit(QStringLiteral("99999999999")));
    grid_->addColumn("CODE_NUMERO", QStringLiteral("Número"), fit(QStringLiteral("99999999")));
    grid_->addColumn("CODE_FECHA", QStringLiteral("Fecha"), fit(QStringLiteral("9999/99/99")));
    // The amount column is formatted as money and summed.
    grid_->addColumn("CODE_MONTO", QStringLiteral("Monto"), fit(QStringLiteral("999,999,999.00")))
        .money()
        .sum();
    grid_->setDataSet(cheques_);
    grid_->setReadOnly(true);
    grid_->setTabKeyNavigation(false);
    grid_->setSearchTimeout(context.searchDuration);
    grid_->setOutput(QStringLiteral("Cheques consignados"), QStringLiteral("ChequeConsignado"));
    grid_->horizontalHeader()->setStretchLastSection(true);
    connect(grid_, &QAbstractItemView::doubleClicked, this, &Tfchequeconsigna::choose);
    navigator_->setDataSet(cheques_);
    // Refresh runs the whole search again from the current account, kind and text.
    navigator_->onRefresh = [this] { searchCheques(); };

    auto* choose = new QPushButton(texts::kChooseButton, body());
    auto* leave = new QPushButton(texts::kLeaveChequesButton, body());
    FormBuilder form(body());
    form.row(texts::kAccountLabel, account_)
        .wide(kinds)
        .row(QString(), {text_, anyPosition_}, search_)
        .wide(grid_)
        .wide(navigator_)
        .buttons({choose, leave});
    connect(search_, &QPushButton::clicked, this, &Tfchequeconsigna::searchCheques);
    connect(choose, &QPushButton::clicked, this, &Tfchequeconsigna::choose);
    connect(leave, &QPushButton::clicked, this, &QWidget::close);

    configurarProviders();
    // Starts with today's date, so the first search lists the account's cheques dated today or
    // earlier.
    text_->setText(QDate::currentDate().toString("yyyy/MM/dd"));
    kindChanged();
    Tfdmbnc::SeleccionCheque& seleccion = app.dmbnc().seleccionCheque;
    // The waiting account is taken and cleared, so it preselects only this opening.
    const QString cuenta = seleccion.cuenta;
    seleccion.cuenta.clear();
    try {
        accounts_->open();
        // No search runs while the list fills: its signals are blocked here and it is connected to
        // searchCheques only after the loop.
        QSignalBlocker quiet(account_);
        for (int row = 0; row < accounts_->recordCount(); ++row) {
            accounts_->setRecNo(row);
            account_->addItem(accounts_->value("CUBA_CODCTA").toString() + "  " +
                                  accounts_->value("CUBA_NUMERO").toString(),
                              accounts_->value("CUBA_COD").toString());
        }
        // findData gives -1 for an account not in the list, leaving nothing selected;
        // searchCheques then finds no account number and closes the cheques.
        account_->setCurrentIndex(account_->findData(cuenta));
    } catch (const std::exception& e) {
        // A failed account load is reported and the window opens anyway, with the list as far as
        // it was filled.
        dm.errors().ENoManejada(e);
    }
    connect(account_, &QComboBox::currentIndexChanged, this, &Tfchequeconsigna::searchCheques);
    searchCheques();
}

void Tfchequeconsigna::configurarProviders() {
    app_.dm().errors().ConfigurarProviders(this);
}

QRadioButton* Tfchequeconsigna::kindButton(Kind kind) const {
    return kinds_[static_cast<int>(kind)];
}

Tfchequeconsigna::Kind Tfchequeconsigna::kind() const {
    for (int k = 0; k < 4; ++k)
        if (kinds_[k]->isChecked()) return static_cast<Kind>(k);
    return Kind::Date;
}

void Tfchequeconsigna::kindChanged() {
    anyPosition_->setVisible(kind() != Kind::Date);
}

void Tfchequeconsigna::searchCheques() {
    bool known = false;
    // known is false when no account is selected or its data is not a number; the search then only
    // closes the cheques.
    const int cuenta = account_->currentData().toString().toInt(&known);
    const Kind k = kind();
    const QString column = kColumns[static_cast<int>(k)];
    // The account is a number of the list and the typed text a bound parameter: quotes,
    // semicolons and the like are searched for as they are.
    Value texto;
    QString condition;
    if (k == Kind::Date) {
        const TypedValue fecha = parseTyped(FieldDef{{}, Value::Kind::Date}, text_->text());
        // Text that does not parse closes the list, and a null date closes it too; a message
        // appears only when parsing gave a refusal.
        if (!fecha.value || fecha.value->isNull()) {
            cheques_->close();
            if (!fecha.refusal.isEmpty()) app_.messages().inform(fecha.refusal);
            return;
        }
        texto = *fecha.value;
        condition = " and code_fecha <= :TEXTO";
    } else if (anyPosition_->isChecked()) {
        // Matches the text anywhere in the column: "12" finds "0123" as well as "1200".
        texto = "%" + text_->text() + "%";
        condition = " and " + column + " like cast(:TEXTO as varchar(60))";
    } else {
        texto = text_->text();
        // The text is a lower bound on the column compared as text, and the descending order lists
        // from the highest down to it: typed "500" over "400", "500" and "700" shows "700", then
        // "500".
        condition = " and " + column + " >= cast(:TEXTO as varchar(60))";
    }
    try {
        // Checked after the condition is built, so a refused date is reported even when no account
        // is selected.
        if (!known) {
            cheques_->close();
            return;
        }
        cheques_->setCommandText(
            "select code_banco, code_cuenta, code_numero, code_fecha, code_monto from "
            "consigna_detalle d, consigna c where d.cons_id = c.cons_id and fopa_id = 2 and "
            "c.cuba_cod = " +
            QString::number(cuenta) + " and code_anulado = 'N' and code_devuelto = 'N'" +
            condition + " order by " + column + " desc");
        cheques_->setParam("TEXTO", texto);
        cheques_->open();
    } catch (const std::exception& e) {
        app_.dm().errors().ENoManejada(e);
    }
}

void Tfchequeconsigna::choose() {
    // Does nothing without an open result or a current row.
    if (!cheques_->isActive() || cheques_->recNo() < 0) return;
    Tfdmbnc::SeleccionCheque& seleccion = app_.dmbnc().seleccionCheque;
    // Only the bank code is trimmed; account and number are handed on as read.
    seleccion.banco = cheques_->value("CODE_BANCO").toString().trimmed();
    seleccion.cuentaCheque = cheques_->value("CODE_CUENTA").toString();
    seleccion.numero = cheques_->value("CODE_NUMERO").toString();
    close();
}

// After the activation has given the focus back to where it was.
void Tfchequeconsigna::activated() {
    // A zero-delay timer sets the focus after the pending events, so the grid gets it after the
    // activation has restored the previous focus.
    QTimer::singleShot(0, grid_, [this] { grid_->setFocus(); });
}

// Keys held with Alt alone never get here (the bank key policy).
bool Tfchequeconsigna::windowKey(QKeyEvent* event) {
    switch (event->key()) {
    case Qt::Key_Return:
    case Qt::Key_Enter:
        choose();
        return true;
    case Qt::Key_F12:
        // Plain F12 is left unhandled here; Shift+F12 jumps to the account list.
        if (!(event->modifiers() & Qt::ShiftModifier)) return false;
        account_->setFocus();
        return true;
    default:
        // Every other key goes to ChildWindow's handling.
        return ChildWindow::windowKey(event);
    }
}

} // namespace qv
