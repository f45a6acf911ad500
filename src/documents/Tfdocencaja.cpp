/*
 * Lists a cash box's pending payment documents so that several can be chosen and handed back to
 * the deposit window. The starting box and a method restriction arrive through the data module's
 * shared cash-box selection, which the constructor reads and then clears. The chosen documents
 * leave through the same selection, one entry per selected row, before the window closes.
 * boxChanged reloads the list and the cash and total labels whenever the box changes, and once at
 * the end of the constructor.
 */
#include "documents/Tfdocencaja.h"

#include "data/ReadOnly.h"
#include "data/Tfdmcja.h"
#include "documents/Texts.h"
#include "platform/DataGrid.h"
#include "platform/DataSet.h"
#include "platform/FormBuilder.h"
#include "shell/AppContext.h"
#include "shell/ErrorService.h"

#include <QComboBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QPushButton>

#include <set>

namespace qv {

Tfdocencaja::Tfdocencaja(AppContext& app, const ChildContext& context)
    : ChildWindow(context, Placement::centred({565, 257}, Placement::kSharedMargin),
                  KeyPolicy::Shared),
      app_(app), boxes_(new DataSet(this, "CCajas")),
      documents_(new DataSet(this, "CDocumentos_pago_caja")), box_(new QComboBox(body())),
      grid_(new DataGrid(body())), cash_(new QLabel(body())), total_(new QLabel(body())),
      totalPanel_(new QWidget(body())), sameBank_(new QPushButton(texts::kSameBankButton, body())),
      chooseButton_(new QPushButton(texts::kChooseButton, body())),
      leaveButton_(new QPushButton(texts::kLeaveButton, body())) {
    setWindowTitle(texts::kBoxDocumentsCaption);
    Tfdm& dm = app.dm();
    documents_->setDatabase(dm.Quorvan());
    documents_->setSourceName("QDocumentos_pago_caja");

    const auto fit = [this](const QString& text) {
        return grid_->fontMetrics().horizontalAdvance(text) + 12;
    };
    grid_->addColumn("FOPA_NOM", QStringLiteral("Forma pago"),
                     fit(QStringLiteral("TARJETA DEBITO")));
    grid_->addColumn("DPCA_BANCO", QStringLiteral("Banco"), fit(QStringLiteral("Banco")));
    grid_->addColumn("DPCA_CUENTA", QStringLiteral("Cuenta"), fit(QStringLiteral("99999999999")));
    grid_->addColumn("DPCA_NUMERO", QStringLiteral("Número"), fit(QStringLiteral("99999999")));
    grid_->addColumn("DPCA_FECHA", QStringLiteral("Fecha"), fit(QStringLiteral("9999/99/99")));
    grid_->addColumn("DPCA_MONTO", QStringLiteral("Monto"), fit(QStringLiteral("999,999,999.00")))
        .money()
        .sum();
    grid_->setDataSet(documents_);
    grid_->setReadOnly(true);
    grid_->setTabKeyNavigation(false); // Tab leaves the list for the buttons
    grid_->setSearchTimeout(context.searchDuration);
    grid_->horizontalHeader()->setStretchLastSection(true);
    connect(grid_, &QAbstractItemView::doubleClicked, this, &Tfdocencaja::choose);

    auto* balances = new QHBoxLayout(totalPanel_);
    balances->setContentsMargins(0, 0, 0, 0);
    balances->addWidget(new QLabel(texts::kTotalToday, totalPanel_));
    total_->setParent(totalPanel_);
    balances->addWidget(total_);
    FormBuilder form(body());
    form.row(texts::kBoxLabel, box_)
        .wide(grid_)
        .row(texts::kCashToday, {cash_, totalPanel_})
        .buttons({sameBank_, chooseButton_, leaveButton_});
    connect(sameBank_, &QPushButton::clicked, this, &Tfdocencaja::selectSameBank);
    connect(chooseButton_, &QPushButton::clicked, this, &Tfdocencaja::choose);
    connect(leaveButton_, &QPushButton::clicked, this, &QWidget::close);
    connect(box_, &QComboBox::currentIndexChanged, this, [this] { boxChanged(); });

    configurarProviders();
    // A method "3" left in the selection asks for the documents above 2 only, in the box
    // the deposit names.
    Tfdm::SeleccionCaja& seleccion = dm.seleccionCaja;
    restricted_ = seleccion.formaPago.trimmed() == "3";
    seleccion.formaPago.clear();
    // When restricted, the box can't be changed and the total panel is hidden.
    box_->setEnabled(!restricted_);
    totalPanel_->setVisible(!restricted_);
    const QString caja = seleccion.caja;
    seleccion.caja.clear();
    try {
        app.dmcja().abra_cajas(*boxes_);
        // The combo's signals are held while it is filled and its starting box set, so boxChanged
        // runs just once, explicitly, below.
        QSignalBlocker quiet(box_);
        for (int row = 0; row < boxes_->recordCount(); ++row) {
            boxes_->setRecNo(row);
            box_->addItem(boxes_->value("CAJA_NOMBRE").toString(),
                          boxes_->value("CAJA_ID").toString());
        }
        // A box not in the list gives index -1 and leaves no box current, so boxChanged closes the
        // list.
        box_->setCurrentIndex(box_->findData(caja));
    } catch (const std::exception& e) {
        dm.errors().ENoManejada(e);
    }
    boxChanged();
}

void Tfdocencaja::configurarProviders() {
    app_.dm().errors().ConfigurarProviders(this);
}

void Tfdocencaja::boxChanged() {
    bool known = false;
    // known is false when no box is current or its data isn't a number.
    const int caja = box_->currentData().toString().toInt(&known);
    try {
        Decimal listed;
        if (known) {
            // The box is a number of the list, never typed text.
            const QString box = QString::number(caja);
            // Only documents whose method id is above this bound are listed: above 1 normally,
            // above 2 when restricted, and only rows with dpca_tiposal 0.
            const QString above = restricted_ ? "2" : "1";
            documents_->setCommandText(
                "select d.fopa_id, dpca_banco, dpca_cuenta, dpca_numero, dpca_fecha, dpca_monto, "
                "fopa_nom from documentos_pago_caja d, formas_pago f where d.fopa_id = f.fopa_id "
                "and d.fopa_id > " +
                above + " and dpca_tiposal = 0 and caja_id = " + box);
            documents_->open();
            // Rows beyond the first packet count too, fetched or not; summed through the
            // index of the box's pending documents alone.
            if (documents_->allFetched()) {
                // When every row is loaded, the grid's sum of its last column, the amount, is
                // used.
                listed = grid_->dataModel()->sum(grid_->model()->columnCount() - 1);
            } else {
                fb::Transaction tra(app_.dm().Quorvan(), readOnly());
                listed = fb::selectValue(tra, "select sum(dpca_monto) from documentos_pago_caja "
                                              "where caja_id = " +
                                                  box + " and dpca_tiposal = 0 and fopa_id + 0 > " +
                                                  above)
                             .toDecimal();
            }
        } else {
            // With no box, the list is closed and listed keeps its default value.
            documents_->close();
        }
        // Example: with today's cash at 500 and listed documents totalling 1,200, the labels show
        // 500 and 1,700. A failure before the labels are set leaves them as they were.
        const Decimal saldo = app_.dmcja().efectivo_caja(known ? Value(caja) : Value(),
                                                         QDate::currentDate(), Decimal());
        cash_->setText(saldo.formatted());
        total_->setText((saldo + listed).formatted());
    } catch (const std::exception& e) {
        app_.dm().errors().ENoManejada(e);
    }
}

void Tfdocencaja::selectSameBank() {
    // Every row with the current row's bank is selected, replacing any earlier selection, and the
    // focus returns to the grid so Enter chooses them.
    if (!documents_->isActive() || documents_->recNo() < 0) return;
    const Value banco = documents_->value("DPCA_BANCO");
    const int column = documents_->fieldIndex("DPCA_BANCO");
    QItemSelection picked;
    for (int row = 0; row < documents_->recordCount(); ++row)
        if (documents_->valueAt(row, column) == banco)
            picked.select(grid_->model()->index(row, 0),
                          grid_->model()->index(row, grid_->model()->columnCount() - 1));
    grid_->selectionModel()->select(picked, QItemSelectionModel::ClearAndSelect);
    grid_->setFocus();
}

void Tfdocencaja::choose() {
    if (!documents_->isActive() || documents_->recNo() < 0) return;
    // The set orders the rows and drops duplicates; with nothing selected, the current row alone
    // is taken.
    std::set<int> rows;
    for (const QModelIndex& at : grid_->selectionModel()->selectedRows())
        rows.insert(at.row());
    if (rows.empty()) rows.insert(documents_->recNo());
    Tfdm::SeleccionCaja& seleccion = app_.dm().seleccionCaja;
    const QString caja = box_->currentData().toString();
    for (int row : rows) {
        const auto text = [&](const char* field) {
            return documents_->valueAt(row, documents_->fieldIndex(field)).toString().trimmed();
        };
        // Each entry carries the combo's box and the trimmed method, bank, account and number of
        // its row.
        seleccion.documentos.push_back(
            {caja, text("FOPA_ID"), text("DPCA_BANCO"), text("DPCA_CUENTA"), text("DPCA_NUMERO")});
    }
    close();
}

void Tfdocencaja::activated() {
    // The focus goes to the list on each activation, so keys act on it.
    grid_->setFocus();
}

bool Tfdocencaja::windowKey(QKeyEvent* event) {
    switch (event->key()) {
    // Return and Enter choose, like a double click; other keys go to the shared key handling.
    case Qt::Key_Return:
    case Qt::Key_Enter:
        choose();
        return true;
    default:
        return ChildWindow::windowKey(event);
    }
}

} // namespace qv
