/*
 * Gives a data grid a find dialog. A GridFinder, parented to the grid, filters the grid's key
 * presses and on Ctrl+F runs the dialog, starting from the request it kept from the last time. The
 * dialog offers the columns that show text. Each Buscar calls findNext, which moves the current
 * cell to the next matching row, fetching further packets of the data set as needed, then wrapping
 * round to the top.
 */
#include "platform/GridFind.h"

#include "platform/DataGrid.h"

#include <QApplication>
#include <QComboBox>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

namespace qv {

namespace {

const QString kNotFound = QStringLiteral("No se encontró el dato buscado.");

// A column whose cells show a text (a check box shows none).
bool searchable(const DataGrid& grid, int column) {
    // The index range is checked first because gridColumn and isColumnHidden are then called with
    // it; a request column is -1 when the dialog offered no column.
    return column >= 0 && column < grid.dataModel()->columnCount() &&
           !grid.isColumnHidden(column) && !grid.gridColumn(column).check;
}

// The dialog's state between two Ctrl+F of one grid.
class GridFinder : public QObject {
  public:
    // Parented to the grid, the finder is deleted together with the grid.
    explicit GridFinder(DataGrid* grid) : QObject(grid), grid_(grid) {
        grid->installEventFilter(this);
    }

  protected:
    // Ctrl+F pressed in the grid itself, not in a cell being typed.
    bool eventFilter(QObject* watched, QEvent* event) override {
        // Any other event passes on unchanged, as does Ctrl+F while the focus is elsewhere or the
        // grid has no model.
        if (watched != grid_ || event->type() != QEvent::KeyPress ||
            !static_cast<QKeyEvent*>(event)->matches(QKeySequence::Find) ||
            QApplication::focusWidget() != grid_ || !grid_->dataModel())
            return QObject::eventFilter(watched, event);
        const int current = grid_->currentIndex().column();
        // The current column replaces the remembered one only when it can be searched; otherwise
        // the dialog opens on the last column used, or on its first entry.
        if (searchable(*grid_, current)) last_.column = current;
        GridFindDialog dialog(*grid_, last_, grid_->window());
        const GridOutputServices& services = GridOutput::services();
        if (services.runModal)
            services.runModal(dialog);
        else
            dialog.exec();
        // The request is kept however the dialog closed, so after Cerrar the next Ctrl+F still
        // shows the text typed; returning true consumes the key.
        last_ = dialog.request();
        return true;
    }

  private:
    DataGrid* grid_;
    GridFindRequest last_;
};

} // namespace

GridFindDialog::GridFindDialog(DataGrid& grid, const GridFindRequest& start, QWidget* parent)
    : QDialog(parent), grid_(grid), columna_(new QComboBox(this)), texto_(new QLineEdit(this)),
      parte_(new QRadioButton(QStringLiteral("&Parte del campo"), this)),
      todo_(new QRadioButton(QStringLiteral("T&odo el campo"), this)),
      buscar_(new QPushButton(QStringLiteral("&Buscar"), this)), resultado_(new QLabel(this)) {
    setWindowTitle(QStringLiteral("Buscar"));
    // Each entry's data is the model column index, so request() returns a grid column, not a
    // position in the combo box.
    for (int c = 0; c < grid.dataModel()->columnCount(); ++c)
        if (searchable(grid, c)) columna_->addItem(grid.gridColumn(c).title, c);
    const int at = columna_->findData(start.column);
    // A start column that is not offered, such as -1 on the first Ctrl+F, falls back to the first
    // entry.
    columna_->setCurrentIndex(at >= 0 ? at : 0);
    texto_->setText(start.text);
    texto_->selectAll();
    (start.wholeField ? todo_ : parte_)->setChecked(true);

    auto* campos = new QFormLayout;
    campos->addRow(QStringLiteral("&Columna:"), columna_);
    campos->addRow(QStringLiteral("&Texto:"), texto_);
    auto* coincidencia = new QGroupBox(QStringLiteral("Coincidir con "), this);
    auto* opciones = new QHBoxLayout(coincidencia);
    opciones->addWidget(parte_);
    opciones->addWidget(todo_);
    auto* cerrar = new QPushButton(QStringLiteral("Cerrar"), this);
    buscar_->setDefault(true);
    // Only Buscar is the default button, so Enter searches and never closes the dialog.
    cerrar->setAutoDefault(false);
    auto* botones = new QHBoxLayout;
    botones->addWidget(resultado_, 1);
    botones->addWidget(buscar_);
    botones->addWidget(cerrar);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(campos);
    layout->addWidget(coincidencia);
    layout->addLayout(botones);

    connect(buscar_, &QPushButton::clicked, this, &GridFindDialog::buscar);
    connect(cerrar, &QPushButton::clicked, this, &QDialog::reject);
    texto_->setFocus();
}

GridFindRequest GridFindDialog::request() const {
    // -1 when the combo box has no entries, which findNext rejects through searchable.
    return {columna_->currentData().isValid() ? columna_->currentData().toInt() : -1,
            texto_->text(), todo_->isChecked()};
}

void GridFindDialog::buscar() {
    // An empty text after a hit clears an earlier not-found message.
    resultado_->setText(GridFind::findNext(grid_, request()) ? QString() : kNotFound);
}

namespace GridFind {

void attach(DataGrid* grid) {
    new GridFinder(grid);
}

bool findNext(DataGrid& grid, const GridFindRequest& request) {
    DataSet* ds = grid.dataSet();
    DataSetModel* model = grid.dataModel();
    // Blanks around the typed text are ignored, so text made only of blanks finds nothing.
    const QString wanted = request.text.trimmed();
    if (!ds || !model || !ds->isActive() || wanted.isEmpty() || !searchable(grid, request.column))
        return false;
    const auto holds = [&](int row) {
        const QString cell = model->text(row, request.column).trimmed();
        return request.wholeField ? cell.compare(wanted, Qt::CaseInsensitive) == 0
                                  : cell.contains(wanted, Qt::CaseInsensitive);
    };
    const auto moveTo = [&](int row) {
        grid.setCurrentIndex(model->index(row, request.column));
        // Reports false when the data set's current record did not follow the grid to that row.
        return ds->recNo() == row;
    };
    // A list read from its end is searched from its first row.
    if (ds->readsFromEnd() && !ds->allFetched()) ds->first();
    const int from = ds->recNo();
    // The search starts one past the current record. For example, with record 4 current and 10
    // rows loaded, it checks rows 5 to 9, then each packet fetchMore adds, then rows 0 to 4.
    int row = from + 1;
    do {
        for (; row < model->rowCount(); ++row)
            if (holds(row)) return moveTo(row);
    } while (ds->fetchMore());
    // The wrap includes the current row itself, so a match found only there is reached last. The
    // rowCount bound keeps the loop within loaded rows.
    for (row = 0; row <= from && row < model->rowCount(); ++row)
        if (holds(row)) return moveTo(row);
    return false;
}

} // namespace GridFind

} // namespace qv
