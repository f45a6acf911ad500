/*
 * Shows a DataSet in a Qt table view and edits it. DataSetModel adapts the dataset's rows and the
 * grid's own column list to QAbstractTableModel: it turns row signals into model resets,
 * insertions and changes, and writes edits through the dataset's current record. DataGrid owns the
 * columns and builds a fresh model on every setDataSet. It keeps its current row and the dataset's
 * record in step in both directions, and adds a footer row, sorting by title clicks, incremental
 * search, Enter navigation and loading of earlier rows for lists read from their end. GridDelegate
 * supplies drop-down editors. DataNavigator is a button bar that drives a DataSet directly.
 */
#include "platform/DataGrid.h"

#include <QComboBox>
#include <QContextMenuEvent>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QMenu>
#include <QMouseEvent>
#include <QPainter>
#include <QScrollBar>
#include <QStyledItemDelegate>
#include <QToolButton>

#include <algorithm>
#include <chrono>

namespace qv {

namespace {

// Reserved as the viewport's bottom margin only while some column has a footer; see
// updateGeometries.
constexpr int kFooterHeight = 22;

// A steady clock keeps the search time-out unaffected by changes of the wall clock.
qint64 steadyMilliseconds() {
    using namespace std::chrono;
    return duration_cast<milliseconds>(steady_clock::now().time_since_epoch()).count();
}

bool isNumeric(Value::Kind kind) {
    return kind == Value::Kind::Integer || kind == Value::Kind::Decimal;
}

// The row under the grid with each column's footer.
class GridFooter : public QWidget {
public:
    explicit GridFooter(DataGrid* grid) : QWidget(grid), grid_(grid) {
        setAutoFillBackground(true);
        setBackgroundRole(QPalette::Button);
    }

protected:
    void paintEvent(QPaintEvent*) override {
        DataSetModel* model = grid_->dataModel();
        if (!model) return;
        QPainter p(this);
        QHeaderView* header = grid_->horizontalHeader();
        for (int c = 0; c < model->columnCount(); ++c) {
            const GridColumn& col = grid_->gridColumn(c);
            if (col.footer == GridColumn::Footer::None || header->isSectionHidden(c)) continue;
            // Each cell takes its place and width from the header section. This works because
            // header resizes and horizontal scrolling both call update, wired in DataGrid's
            // constructor.
            const QRect cell(header->sectionViewportPosition(c), 0, header->sectionSize(c),
                             height());
            p.setPen(palette().color(QPalette::Mid));
            p.drawRect(cell.adjusted(0, 0, -1, -1));
            p.setPen(palette().color(QPalette::ButtonText));
            const Qt::Alignment align =
                (col.footer == GridColumn::Footer::Sum ? Qt::AlignRight : Qt::AlignLeft) |
                Qt::AlignVCenter;
            p.drawText(cell.adjusted(3, 0, -3, 0), align, model->footerText(c));
        }
    }

private:
    DataGrid* grid_;
};

// Drop-downs for lookup and pick-list columns; the other columns edit as text.
class GridDelegate : public QStyledItemDelegate {
public:
    explicit GridDelegate(DataGrid* grid) : QStyledItemDelegate(grid), grid_(grid) {}

    QWidget* createEditor(QWidget* parent, const QStyleOptionViewItem& option,
                          const QModelIndex& index) const override {
        const GridColumn& col = grid_->gridColumn(index.column());
        if (col.lookup) {
            auto* box = new QComboBox(parent);
            // Each item carries its list row as data. setModelData writes that row under
            // Qt::UserRole, and DataSetModel::setData maps it to the lookup key.
            for (int r = 0; r < col.lookup->count(); ++r) box->addItem(col.lookup->shown(r), r);
            return box;
        }
        if (!col.picks.isEmpty()) {
            auto* box = new QComboBox(parent);
            box->addItems(col.picks);
            return box;
        }
        return QStyledItemDelegate::createEditor(parent, option, index);
    }

    void setEditorData(QWidget* editor, const QModelIndex& index) const override {
        const GridColumn& col = grid_->gridColumn(index.column());
        auto* box = qobject_cast<QComboBox*>(editor);
        if (box && col.lookup) {
            box->setCurrentIndex(index.data(Qt::UserRole).toInt());
        } else if (box && !col.picks.isEmpty()) {
            // When the cell's trimmed text is not among the picks, indexOf yields -1 and the box
            // shows no selection.
            box->setCurrentIndex(static_cast<int>(col.picks.indexOf(index.data(Qt::EditRole).toString().trimmed())));
        } else {
            QStyledItemDelegate::setEditorData(editor, index);
        }
    }

    void setModelData(QWidget* editor, QAbstractItemModel* model,
                      const QModelIndex& index) const override {
        const GridColumn& col = grid_->gridColumn(index.column());
        auto* box = qobject_cast<QComboBox*>(editor);
        if (box && col.lookup) {
            // A box with no selection writes nothing, so the cell keeps its value.
            if (box->currentIndex() >= 0) model->setData(index, box->currentData(), Qt::UserRole);
        } else if (box && !col.picks.isEmpty()) {
            model->setData(index, box->currentText(), Qt::EditRole);
        } else {
            QStyledItemDelegate::setModelData(editor, model, index);
        }
    }

protected:
    // Enter in a cell being typed in writes the cell and moves on as Enter does outside it.
    bool eventFilter(QObject* object, QEvent* event) override {
        auto* editor = qobject_cast<QWidget*>(object);
        if (editor && event->type() == QEvent::KeyPress && grid_->enterMovesColumn()) {
            const auto* key = static_cast<QKeyEvent*>(event);
            if ((key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter) &&
                !(key->modifiers() & (Qt::ControlModifier | Qt::AltModifier))) {
                emit commitData(editor);
                emit closeEditor(editor, QAbstractItemDelegate::NoHint);
                grid_->enterMoves();
                return true;
            }
        }
        return QStyledItemDelegate::eventFilter(object, event);
    }

private:
    DataGrid* grid_;
};

} // namespace

// ------------------------------------------------------------------------------ GridRow

Value GridRow::value(const QString& field) const {
    return ds_.valueAt(position_, ds_.fieldIndex(field));
}

// ------------------------------------------------------------------------------ model

DataSetModel::DataSetModel(DataSet* dataSet, std::deque<GridColumn>& columns, QObject* parent)
    : QAbstractTableModel(parent), rows_(dataSet), columns_(columns) {
    // The model has no diff of its own: a reset of the dataset's rows resets the whole model.
    connect(&rows_, &DataSetRows::reset, this, [this] {
        beginResetModel();
        endResetModel();
        emit footersChanged();
    });
    // Qt requires beginInsertRows before the rows exist and endInsertRows after, so the two
    // dataset signals bracket the append.
    connect(&rows_, &DataSetRows::aboutToAppend, this,
            [this](int first, int last) { beginInsertRows({}, first, last); });
    connect(&rows_, &DataSetRows::appended, this, [this] {
        endInsertRows();
        emit footersChanged();
    });
    connect(&rows_, &DataSetRows::rowChanged, this, [this](int row) {
        emit dataChanged(index(row, 0), index(row, columnCount() - 1));
        emit footersChanged();
    });
    // The titles mark the columns that order the rows.
    connect(dataSet, &DataSet::recordChanged, this, [this] {
        emit headerDataChanged(Qt::Horizontal, 0, std::max(columnCount() - 1, 0));
    });
}

void DataSetModel::setRowPainter(RowPainter painter) {
    painter_ = std::move(painter);
    // Row colours depend on the painter, so every cell is repainted.
    if (rowCount() > 0) emit dataChanged(index(0, 0), index(rowCount() - 1, columnCount() - 1));
}

// columns_ refers to the grid's own column list, so a column added there already changes
// columnCount. The reset lets the views catch up.
void DataSetModel::columnsChanged() {
    beginResetModel();
    endResetModel();
    emit footersChanged();
}

int DataSetModel::fieldOf(int c) const {
    const DataSet* ds = dataSet();
    // -1 while the dataset is inactive or lacks the column's field.
    return ds && ds->isActive() ? ds->fieldIndex(column(c).field) : -1;
}

bool DataSetModel::editable(int c) const {
    // A cell is editable only if the grid, the column and the field all allow it.
    return !readOnly_ && c >= 0 && c < columnCount() && !column(c).readOnly && fieldOf(c) >= 0;
}

QString DataSetModel::text(int row, int c) const {
    const GridColumn& col = column(c);
    const Value& v = rows_.value(row, fieldOf(c));
    // Check columns show no text; their state comes through Qt::CheckStateRole.
    if (col.check) return {};
    if (col.lookup) return col.lookup->textFor(v);
    return displayText(v, col.format);
}

Decimal DataSetModel::sum(int c) const {
    const int f = fieldOf(c);
    Decimal total;
    // Adds only the rows the model currently holds.
    for (int r = 0; r < rows_.count(); ++r) total += rows_.value(r, f).toDecimal();
    return total;
}

QString DataSetModel::footerText(int c) const {
    const GridColumn& col = column(c);
    switch (col.footer) {
    case GridColumn::Footer::Sum:
        return col.format == NumberFormat::Money ? sum(c).formatted() : sum(c).toString();
    case GridColumn::Footer::Text: return col.footerText;
    case GridColumn::Footer::None: break;
    }
    return {};
}

int DataSetModel::rowCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : rows_.count();
}

int DataSetModel::columnCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : static_cast<int>(columns_.size());
}

QVariant DataSetModel::data(const QModelIndex& index, int role) const {
    if (!index.isValid()) return {};
    const int r = index.row();
    const int c = index.column();
    const GridColumn& col = column(c);
    const int f = fieldOf(c);
    const Value& v = rows_.value(r, f);
    switch (role) {
    case Qt::DisplayRole: return text(r, c);
    case Qt::EditRole:
        // The edit text uses the field's scale. A column without a field edits as empty text.
        return f >= 0 ? editText(v, dataSet()->fieldDef(f).scale) : QString();
    case Qt::UserRole: return col.lookup ? col.lookup->find(v) : -1;
    case Qt::CheckStateRole:
        if (!col.check) return {};
        // Only the exact checkedValue, after trimming, counts as checked; any other value shows
        // unchecked.
        return v.toString().trimmed() == col.checkedValue ? Qt::Checked : Qt::Unchecked;
    case Qt::TextAlignmentRole:
        if (f >= 0 && isNumeric(dataSet()->fieldDef(f).kind) && !col.lookup)
            return int(Qt::AlignRight | Qt::AlignVCenter);
        return int(Qt::AlignLeft | Qt::AlignVCenter);
    case Qt::BackgroundRole:
    case Qt::ForegroundRole: {
        // The painter runs for each cell and each of the two roles, building a GridRow every time.
        if (!painter_ || r >= rows_.count()) return {};
        const RowColors colors = painter_(GridRow(*dataSet(), r));
        const QColor& colour = role == Qt::BackgroundRole ? colors.background : colors.foreground;
        return colour.isValid() ? QVariant(colour) : QVariant();
    }
    default: return {};
    }
}

bool DataSetModel::moveTo(int row) {
    DataSet* ds = dataSet();
    // setRecNo can be refused, for example when the current record cannot be posted. The caller
    // learns of this from the return value.
    if (ds->recNo() != row) ds->setRecNo(row);
    return ds->recNo() == row;
}

// Each role writes a different way: a check column writes checkedValue or uncheckedValue, a lookup
// writes the key of the chosen list row, and typed text is parsed by the field's rules or by money
// rules. A refused parse goes to the refusal handler. The dataset then moves to the edited row
// before setValue, so the value lands in that row's record and not in whichever record was
// current.
bool DataSetModel::setData(const QModelIndex& index, const QVariant& value, int role) {
    if (!index.isValid() || !editable(index.column())) return false;
    const GridColumn& col = column(index.column());
    const FieldDef& def = dataSet()->fieldDef(fieldOf(index.column()));
    Value written;
    if (role == Qt::CheckStateRole && col.check) {
        written = Value(value.toInt() == Qt::Checked ? col.checkedValue : col.uncheckedValue);
    } else if (role == Qt::UserRole && col.lookup) {
        const int listRow = value.toInt();
        if (listRow < 0 || listRow >= col.lookup->count()) return false;
        written = col.lookup->key(listRow);
    } else if (role == Qt::EditRole) {
        // Amounts of money are typed by the money rules, as in a money field.
        const TypedValue typed = col.format == NumberFormat::Money
                                     ? parseMoney(value.toString())
                                     : parseTyped(def, value.toString());
        if (!typed.value) {
            if (refuse_) refuse_(typed.refusal);
            return false;
        }
        written = *typed.value;
    } else {
        return false;
    }
    if (!moveTo(index.row())) return false;
    dataSet()->setValue(col.field, written);
    return true;
}

Qt::ItemFlags DataSetModel::flags(const QModelIndex& index) const {
    Qt::ItemFlags f = Qt::ItemIsEnabled | Qt::ItemIsSelectable;
    if (!index.isValid() || !editable(index.column())) return f;
    // Check columns are toggled, not typed into, so they get no text editor.
    return f | (column(index.column()).check ? Qt::ItemIsUserCheckable : Qt::ItemIsEditable);
}

QVariant DataSetModel::headerData(int section, Qt::Orientation orientation, int role) const {
    if (orientation != Qt::Horizontal || role != Qt::DisplayRole || section >= columnCount())
        return QAbstractTableModel::headerData(section, orientation, role);
    const GridColumn& col = column(section);
    const QStringList order = dataSet() ? dataSet()->orderFieldNames() : QStringList();
    const qsizetype at = order.indexOf(col.field.toUpper());
    if (at < 0) return col.title;
    // For example, with order fields "A;B" the title of column B shows " ▲2"; a single order field
    // shows just " ▲". The column's field is upper-cased before the lookup.
    return col.title + (order.size() > 1 ? QStringLiteral(" ▲%1").arg(at + 1)
                                         : QStringLiteral(" ▲"));
}

// Qt calls this when the view nears its bottom. Lists read from their end load upward instead,
// through DataGrid::fetchEarlierRows.
bool DataSetModel::canFetchMore(const QModelIndex& parent) const {
    // A list read from its end has its last row already; its earlier rows come from the top.
    return !parent.isValid() && dataSet() && dataSet()->isActive() && !dataSet()->allFetched() &&
           !dataSet()->readsFromEnd();
}

void DataSetModel::fetchMore(const QModelIndex& parent) {
    if (!canFetchMore(parent)) return;
    dataSet()->fetchMore();
}

// ------------------------------------------------------------------------------ grid

DataGrid::DataGrid(QWidget* parent)
    : QTableView(parent), footer_(new GridFooter(this)), menu_(new QMenu(this)),
      clock_(steadyMilliseconds) {
    setItemDelegate(new GridDelegate(this));
    setSelectionBehavior(QAbstractItemView::SelectRows);
    setSelectionMode(QAbstractItemView::ExtendedSelection);
    // Any key may start editing, but keyPressEvent first turns printable keys on non-editable
    // columns into a search.
    setEditTriggers(QAbstractItemView::DoubleClicked | QAbstractItemView::EditKeyPressed |
                    QAbstractItemView::AnyKeyPressed);
    verticalHeader()->hide();
    verticalHeader()->setDefaultSectionSize(fontMetrics().height() + 6);
    horizontalHeader()->setSectionsClickable(true);
    // Whole rows are selected: every title would be highlighted, in bold, and cut short.
    horizontalHeader()->setHighlightSections(false);
    // sectionClicked carries no modifiers, so the header viewport is watched for the mouse events
    // that do; titleClicked reads them.
    horizontalHeader()->viewport()->installEventFilter(this);
    connect(horizontalHeader(), &QHeaderView::sectionClicked, this, &DataGrid::titleClicked);
    connect(horizontalHeader(), &QHeaderView::sectionResized, footer_, qOverload<>(&QWidget::update));
    connect(horizontalScrollBar(), &QScrollBar::valueChanged, footer_, qOverload<>(&QWidget::update));
    // Queued: the scroll bar settles (a model reset passes through the top) before it is read.
    connect(verticalScrollBar(), &QScrollBar::valueChanged, this, &DataGrid::fetchEarlierRows,
            Qt::QueuedConnection);
    footer_->hide();

    GridOutput::addEntries(this, menu_);
}

DataGrid::~DataGrid() = default;

// A deque keeps references to its elements valid across push_back, so the returned column, like
// columns held by a model, stays valid as more columns are added.
GridColumn& DataGrid::addColumn(const QString& field, const QString& title, int width) {
    columns_.push_back(GridColumn{});
    GridColumn& col = columns_.back();
    col.field = field;
    col.title = title;
    col.width = width;
    if (model_) model_->columnsChanged();
    if (width > 0) setColumnWidth(static_cast<int>(columns_.size()) - 1, width);
    return col;
}

void DataGrid::setDataSet(DataSet* dataSet) {
    auto* old = model_;
    // The new model is installed before the old one is deleted, so the view never points at a
    // freed model. The read-only flag, painter and refusal handler are carried over.
    model_ = new DataSetModel(dataSet, columns_, this);
    model_->setReadOnly(readOnly_);
    model_->setRowPainter(painter_);
    model_->setRefusalHandler(refuse_);
    setModel(model_);
    delete old;
    // setModel discards the header's section sizes, so the stored widths are applied again.
    for (int c = 0; c < static_cast<int>(columns_.size()); ++c)
        if (columns_[c].width > 0) setColumnWidth(c, columns_[c].width);
    connect(model_, &DataSetModel::footersChanged, footer_, qOverload<>(&QWidget::update));
    connect(&model_->rows(), &DataSetRows::currentMoved, this, &DataGrid::followDataSet);
    connect(&model_->rows(), &DataSetRows::reset, this, &DataGrid::followDataSet);
    followDataSet();
}

DataSet* DataGrid::dataSet() const { return model_ ? model_->dataSet() : nullptr; }

void DataGrid::setReadOnly(bool readOnly) {
    readOnly_ = readOnly;
    if (model_) model_->setReadOnly(readOnly);
}

void DataGrid::setRowPainter(RowPainter painter) {
    painter_ = std::move(painter);
    if (model_) model_->setRowPainter(painter_);
}

void DataGrid::setRefusalHandler(RefusalHandler handler) {
    refuse_ = std::move(handler);
    if (model_) model_->setRefusalHandler(refuse_);
}

// Runs only while the scroll bar sits at its top. For example, if 50 earlier rows arrive in
// per-item scrolling, the value moves to minimum + 50 and the same rows stay in view.
void DataGrid::fetchEarlierRows() {
    DataSet* ds = dataSet();
    if (!ds || !ds->readsFromEnd() || ds->allFetched()) return;
    QScrollBar* bar = verticalScrollBar();
    if (bar->value() != bar->minimum()) return;
    const int before = model_->rowCount();
    ds->fetchMore();
    // The rows the clerk was looking at stay where they were, below the earlier ones.
    const int step = verticalScrollMode() == QAbstractItemView::ScrollPerPixel
                         ? verticalHeader()->defaultSectionSize()
                         : 1;
    bar->setValue(bar->minimum() + (model_->rowCount() - before) * step);
}

void DataGrid::followDataSet() {
    DataSet* ds = dataSet();
    if (!ds || following_) return;
    const int row = ds->recNo();
    // following_ stops currentChanged, triggered by setCurrentIndex below, from writing the row
    // back to the dataset.
    following_ = true;
    const int column = std::max(currentIndex().column(), 0);
    // A grid already on the dataset's row keeps the rows the clerk selected.
    if (row >= 0 && row < model_->rowCount() && currentIndex().row() != row) {
        const QModelIndex at = model_->index(row, column);
        selectionModel()->setCurrentIndex(at, QItemSelectionModel::ClearAndSelect |
                                                  QItemSelectionModel::Rows);
        scrollTo(at);
    }
    following_ = false;
    footer_->update();
}

// Moves the dataset to the row the user moved to. If the dataset refuses, followDataSet puts the
// grid back on the dataset's record.
void DataGrid::currentChanged(const QModelIndex& current, const QModelIndex& previous) {
    QTableView::currentChanged(current, previous);
    DataSet* ds = dataSet();
    if (following_ || !ds || !current.isValid() || current.row() == ds->recNo()) return;
    ds->setRecNo(current.row());
    // A record that cannot be posted keeps the dataset, and the grid, where they were.
    if (ds->recNo() != current.row()) followDataSet();
}

bool DataGrid::hasFooter() const {
    return std::any_of(columns_.begin(), columns_.end(),
                       [](const GridColumn& c) { return c.footer != GridColumn::Footer::None; });
}

// The viewport is shrunk from below by the footer's height, and the footer is laid into the freed
// strip. The margins are set only when they differ.
void DataGrid::updateGeometries() {
    QTableView::updateGeometries();
    const int height = hasFooter() ? kFooterHeight : 0;
    QMargins margins = viewportMargins();
    if (margins.bottom() != height) {
        margins.setBottom(height);
        setViewportMargins(margins);
    }
    const QRect area = viewport()->geometry();
    footer_->setGeometry(area.left(), area.bottom() + 1, area.width(), height);
    footer_->setVisible(height > 0);
}

QString DataGrid::sortFields() const { return order_.join(';'); }

// A pending edit is posted first, and a failed post cancels the sort. A Ctrl-click appends the
// field to the order, so clicking A and then Ctrl-clicking B orders by "A;B". A plain click starts
// a new order.
void DataGrid::sortByColumn(int column, bool add) {
    DataSet* ds = dataSet();
    if (!ds || !ds->isActive() || column < 0 || column >= static_cast<int>(columns_.size()))
        return;
    if (ds->state() != DataSet::State::Browse && !ds->post()) return;
    const QString field = columns_[column].field.toUpper();
    if (!add) order_.clear();
    if (!order_.contains(field)) order_ << field;
    // Cached changes not yet applied would not survive opening the query again.
    if ((ds->allFetched() && ds->recordCount() <= ds->packetRecords) || ds->hasChanges()) {
        ds->setIndexFieldNames(order_.join(';'));
        return;
    }
    // The current record is found again in the new order, by its key when the dataset
    // knows one, else by all its values.
    QStringList fields;
    std::vector<Value> values;
    if (ds->recNo() >= 0) {
        const QStringList key = ds->keyFields();
        // With no key fields known, every field is used to locate the record.
        for (int i = 0; i < ds->fieldCount(); ++i)
            if (key.isEmpty() || key.contains(ds->fieldDef(i).name, Qt::CaseInsensitive)) {
                fields << ds->fieldDef(i).name;
                values.push_back(ds->value(i));
            }
    }
    ds->setServerOrder(order_.join(';'));
    if (!fields.isEmpty()) ds->locate(fields.join(';'), values);
}

void DataGrid::titleClicked(int column) {
    sortByColumn(column, titleModifiers_ & Qt::ControlModifier);
}

bool DataGrid::eventFilter(QObject* watched, QEvent* event) {
    if (watched == horizontalHeader()->viewport() &&
        (event->type() == QEvent::MouseButtonPress || event->type() == QEvent::MouseButtonRelease))
        titleModifiers_ = static_cast<QMouseEvent*>(event)->modifiers();
    return QTableView::eventFilter(watched, event);
}

// A key typed within searchTimeout_ milliseconds of the last one extends the search. With a 1000
// ms time-out, "A" then "B" 200 ms later searches "AB"; after the time-out only "B" is searched.
// The match is a case-insensitive prefix of the column's trimmed display text, always scanned from
// row 0. A failed extension keeps the earlier prefix, so the next key still extends it.
bool DataGrid::searchTyped(const QString& text) {
    DataSet* ds = dataSet();
    if (!ds || !model_ || text.isEmpty()) return false;
    const qint64 now = clock_();
    const bool extend = !search_.isEmpty() && now - lastKey_ <= searchTimeout_;
    lastKey_ = now;
    const QString wanted = extend ? search_ + text : text;
    const int column = std::max(currentIndex().column(), 0);
    // The search starts at the list's first row, also in a list read from its end.
    if (ds->readsFromEnd() && !ds->allFetched()) ds->first();
    // The rows fetched first, then packet after packet until one answers, if the server
    // knows of one.
    const QString field =
        column < static_cast<int>(columns_.size()) ? columns_[column].field : QString();
    bool unread = true;
    int r = 0;
    do {
        for (; r < model_->rowCount(); ++r) {
            if (!model_->text(r, column).trimmed().startsWith(wanted, Qt::CaseInsensitive))
                continue;
            search_ = wanted;
            if (ds->recNo() != r) ds->setRecNo(r);
            return true;
        }
        // Only before the first extra fetch may the dataset rule out any match; after that,
        // packets are fetched until one matches or none are left.
        if (unread && !ds->mayHoldTextStarting(field, wanted)) break;
        unread = false;
    } while (ds->fetchMore());
    if (!extend) search_.clear();
    return false;
}

// The checks run in order: Enter navigation, Ctrl+End and Ctrl+Home, earlier rows, typed search,
// copy, then the default handling. Each check applies only outside an open editor.
void DataGrid::keyPressEvent(QKeyEvent* event) {
    const bool enter = event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter;
    if (state() != EditingState && enter && enterMovesColumn_ && model_) {
        enterMoves();
        return;
    }
    // Ctrl+End and Ctrl+Home go to the last and first record of the list, not of the rows
    // fetched so far.
    const bool endOrHome = event->key() == Qt::Key_End || event->key() == Qt::Key_Home;
    if (state() != EditingState && endOrHome && (event->modifiers() & Qt::ControlModifier) &&
        dataSet() && dataSet()->isActive()) {
        if (event->key() == Qt::Key_End)
            dataSet()->last();
        else
            dataSet()->first();
        return;
    }
    // Up from the first row fetched of a list read from its end brings the rows before it.
    const bool up = event->key() == Qt::Key_Up || event->key() == Qt::Key_PageUp;
    DataSet* ds = dataSet();
    // No return follows the fetch, so the key still moves the cursor.
    if (state() != EditingState && up && currentIndex().row() == 0 && ds && ds->readsFromEnd() &&
        !ds->allFetched())
        ds->fetchMore();
    const QString text = event->text();
    // Ctrl and Alt combinations are excluded so shortcuts pass through. On editable columns,
    // printable keys are left to start editing.
    const bool typed = !text.isEmpty() && text.at(0).isPrint() &&
                       !(event->modifiers() & (Qt::ControlModifier | Qt::AltModifier));
    if (state() != EditingState && typed && model_ && !model_->editable(currentIndex().column())) {
        searchTyped(text);
        return;
    }
    if (event->matches(QKeySequence::Copy)) {
        copySelection();
        return;
    }
    QTableView::keyPressEvent(event);
}

// Moves to the next visible editable column on the same row, or to the first one on the next row.
// On the last row past the last stop it does nothing. For example, with columns 1 and 3 editable,
// Enter at row 5, column 3 goes to row 6, column 1.
void DataGrid::enterMoves() {
    const QModelIndex at = currentIndex();
    if (!at.isValid()) return;
    const int columns = model_->columnCount();
    bool anyEditable = false;
    for (int c = 0; c < columns; ++c) anyEditable = anyEditable || model_->editable(c);
    // A read-only grid steps through every column.
    const auto stop = [&](int c) { return !isColumnHidden(c) && (!anyEditable || model_->editable(c)); };
    for (int c = at.column() + 1; c < columns; ++c)
        if (stop(c)) return setCurrentIndex(model_->index(at.row(), c));
    if (at.row() + 1 >= model_->rowCount()) return;
    for (int c = 0; c < columns; ++c)
        if (stop(c)) return setCurrentIndex(model_->index(at.row() + 1, c));
}

void DataGrid::contextMenuEvent(QContextMenuEvent* event) { menu_->exec(event->globalPos()); }

void DataGrid::copySelection() { GridOutput::copy(*this); }

// ------------------------------------------------------------------------------ navigator

namespace widgettexts {
QString saveBeforeRefresh() {
    return QStringLiteral("Debe grabar o cancelar los cambios antes de refrescar los datos.");
}
} // namespace widgettexts

DataNavigator::DataNavigator(QWidget* parent, Buttons buttons) : QWidget(parent) {
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(1);
    const struct {
        Button which;
        const char* glyph;
        const char* hint;
    } table[] = {
        {First, "|◀", "Primero"},  {Prior, "◀", "Anterior"},   {Next, "▶", "Siguiente"},
        {Last, "▶|", "Último"},    {Insert, "+", "Insertar"},   {Delete, "−", "Borrar"},
        {Post, "✓", "Grabar"},     {Cancel, "✗", "Cancelar"},   {Refresh, "↻", "Refrescar"},
    };
    // All nine buttons are always built; setButtons only hides the ones not wanted. With NoFocus,
    // a click leaves focus on the grid.
    for (const auto& b : table) {
        auto* button = new QToolButton(this);
        button->setText(QString::fromUtf8(b.glyph));
        button->setToolTip(QString::fromUtf8(b.hint));
        button->setFocusPolicy(Qt::NoFocus);
        button->setAutoRaise(true);
        connect(button, &QToolButton::clicked, this, [this, which = b.which] { press(which); });
        row->addWidget(button);
        buttons_[b.which] = button;
    }
    row->addStretch();
    setButtons(buttons);
}

void DataNavigator::setDataSet(DataSet* dataSet) {
    // The old dataset's signals are cut so it no longer updates this bar.
    if (ds_) disconnect(ds_, nullptr, this, nullptr);
    ds_ = dataSet;
    if (ds_) {
        connect(ds_, &DataSet::recordChanged, this, &DataNavigator::updateButtons);
        connect(ds_, &DataSet::stateChanged, this, &DataNavigator::updateButtons);
    }
    updateButtons();
}

void DataNavigator::setButtons(Buttons buttons) {
    shown_ = buttons;
    for (auto& [which, button] : buttons_) button->setVisible(shown_.testFlag(which));
}

QToolButton* DataNavigator::button(Button which) const { return buttons_.at(which); }

void DataNavigator::updateButtons() {
    const bool active = ds_ && ds_->isActive();
    const bool editing = active && ds_->state() != DataSet::State::Browse;
    const int at = active ? ds_->recNo() : -1;
    const int count = active ? ds_->recordCount() : 0;
    buttons_[First]->setEnabled(active && at > 0);
    buttons_[Prior]->setEnabled(active && at > 0);
    // Next and Last stay enabled on the last fetched row while rows remain unfetched.
    buttons_[Next]->setEnabled(active && at >= 0 && (at < count - 1 || !ds_->allFetched()));
    buttons_[Last]->setEnabled(active && at >= 0 && (at < count - 1 || !ds_->allFetched()));
    buttons_[Insert]->setEnabled(active);
    buttons_[Delete]->setEnabled(active && count > 0);
    buttons_[Post]->setEnabled(editing);
    buttons_[Cancel]->setEnabled(editing);
    buttons_[Refresh]->setEnabled(active);
}

void DataNavigator::press(Button which) {
    // Buttons that are hidden do nothing, even when pressed from code.
    if (!ds_ || !ds_->isActive() || !shown_.testFlag(which)) return;
    switch (which) {
    case First: ds_->first(); break;
    case Prior: ds_->prior(); break;
    case Next: ds_->next(); break;
    case Last: ds_->last(); break;
    case Insert: ds_->append(); break;
    case Delete:
        if (!ds_->isEmpty() && (!confirmDelete || confirmDelete())) ds_->remove();
        break;
    case Post: ds_->post(); break;
    case Cancel: ds_->cancel(); break;
    // A supplied onRefresh replaces the default. Without one, pending changes block the reopening
    // and are reported through refusal.
    case Refresh:
        if (onRefresh) {
            onRefresh();
        } else if (ds_->hasChanges()) {
            if (refusal) refusal(widgettexts::saveBeforeRefresh());
        } else {
            ds_->open();
        }
        break;
    default: break;
    }
    // Runs after each action, since the dataset may have moved or changed state.
    updateButtons();
}

} // namespace qv
