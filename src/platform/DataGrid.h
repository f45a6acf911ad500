#pragma once

#include "platform/DataSet.h"
#include "platform/DataSetRows.h"
#include "platform/DataWidgets.h"
#include "platform/GridOutput.h"

#include <QAbstractTableModel>
#include <QColor>
#include <QFlags>
#include <QPointer>
#include <QTableView>
#include <QWidget>

#include <deque>
#include <functional>
#include <map>
#include <memory>

class QMenu;
class QToolButton;

namespace qv {

// One column of a grid, set up with its chained setters:
//   grid.addColumn("CNDE_DEBITOS", "Débito", 90).money().sum();
struct GridColumn {
    // Sum: of the rows fetched; Total: a total of the whole list, given by the window.
    enum class Footer { None, Sum, Text, Total };

    QString field;
    QString title;
    int width = 0;
    bool readOnly = false;
    NumberFormat format = NumberFormat::Plain;
    Footer footer = Footer::None;
    QString footerText;
    bool check = false;
    QString checkedValue = "S";
    QString uncheckedValue = "N";
    std::shared_ptr<LookupList> lookup; // shows a name of another dataset, stores its key
    QStringList picks;                  // values offered in a drop-down

    GridColumn& readOnlyColumn() { readOnly = true; return *this; }
    GridColumn& money() { format = NumberFormat::Money; return *this; }
    GridColumn& sum() { footer = Footer::Sum; return *this; }
    GridColumn& total() {
        footer = Footer::Total;
        return *this;
    }
    GridColumn& footerLabel(const QString& text) {
        footer = Footer::Text;
        footerText = text;
        return *this;
    }
    GridColumn& checkBox(const QString& on = "S", const QString& off = "N") {
        check = true;
        checkedValue = on;
        uncheckedValue = off;
        return *this;
    }
    // Shows the first shown field of the list row whose key equals this column's value;
    // editing it offers the list's rows and stores the chosen key.
    GridColumn& lookupIn(DataSet* list, const QString& keyField, const QString& shownFields) {
        lookup = std::make_shared<LookupList>(list, keyField, shownFields);
        return *this;
    }
    GridColumn& pickList(const QStringList& values) {
        picks = values;
        return *this;
    }
};

// The colours of one row; an invalid colour keeps the grid's own.
struct RowColors {
    QColor background;
    QColor foreground;
};

// One row as the painting rule sees it.
class GridRow {
public:
  GridRow(const DataSet& dataSet, int position) : ds_(dataSet), position_(position) {}
  Value value(const QString& field) const;
  int position() const { return position_; }

private:
  const DataSet& ds_;
  int position_;
};

using RowPainter = std::function<RowColors(const GridRow& row)>;

// The rows of a dataset as a table: one row per visible record, one column per GridColumn.
class DataSetModel : public QAbstractTableModel {
    Q_OBJECT
public:
    DataSetModel(DataSet* dataSet, std::deque<GridColumn>& columns, QObject* parent = nullptr);

    DataSet* dataSet() const { return rows_.dataSet(); }
    const DataSetRows& rows() const { return rows_; }
    void setReadOnly(bool readOnly) { readOnly_ = readOnly; }
    bool isReadOnly() const { return readOnly_; }
    void setRowPainter(RowPainter painter);
    void setRefusalHandler(RefusalHandler handler) { refuse_ = std::move(handler); }
    void columnsChanged();

    // Display text of a cell, as drawn.
    QString text(int row, int column) const;
    // Sum of a column over every row, nulls counting as zero.
    Decimal sum(int column) const;
    QString footerText(int column) const;
    bool editable(int column) const;

    int rowCount(const QModelIndex& parent = {}) const override;
    int columnCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role) const override;
    bool setData(const QModelIndex& index, const QVariant& value, int role) override;
    Qt::ItemFlags flags(const QModelIndex& index) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role) const override;
    bool canFetchMore(const QModelIndex& parent) const override;
    void fetchMore(const QModelIndex& parent) override;

signals:
    void footersChanged();

private:
    int fieldOf(int column) const;
    const GridColumn& column(int c) const { return columns_.at(c); }
    // Moves the dataset to `row` before writing it; false when the move was refused.
    bool moveTo(int row);

    DataSetRows rows_;
    std::deque<GridColumn>& columns_;
    bool readOnly_ = false;
    RowPainter painter_;
    RefusalHandler refuse_;
};

// A grid over a dataset: editable and read-only columns, lookup, check-box and pick-list
// columns, footer sums, sorting by clicking titles (Ctrl+click adds a column to the order),
// incremental search by typing, a row-painting rule and the context menu of GridOutput
// (contextMenu() takes further entries).
class DataGrid : public QTableView {
    Q_OBJECT
public:
    explicit DataGrid(QWidget* parent = nullptr);
    ~DataGrid() override;

    // Columns are added before or after setting the dataset.
    GridColumn& addColumn(const QString& field, const QString& title, int width = 0);
    void setDataSet(DataSet* dataSet);
    DataSet* dataSet() const;
    DataSetModel* dataModel() const { return model_; }
    const GridColumn& gridColumn(int column) const { return columns_.at(column); }

    void setReadOnly(bool readOnly);
    bool isReadOnly() const { return readOnly_; }
    void setRowPainter(RowPainter painter);
    void setRefusalHandler(RefusalHandler handler);

    // Sorting: by this column alone, or added after the columns already ordering the rows.
    // A dataset that holds all its rows, no more than one packet, or cached changes, is
    // ordered where it is; any other is opened again ordered by the server, on the same
    // current record.
    void sortByColumn(int column, bool add);
    QString sortFields() const;

    // Incremental search: characters typed within `milliseconds` of the previous one extend
    // the search text; after a longer pause they start a new search. The window gives the
    // login context's search duration.
    void setSearchTimeout(int milliseconds) { searchTimeout_ = milliseconds; }
    int searchTimeout() const { return searchTimeout_; }
    // The clock of the time-out, in milliseconds (a steady clock unless a test gives one).
    void setClock(std::function<qint64()> clock) { clock_ = std::move(clock); }
    // Adds `text` to the search (or starts a new one) and moves to the first row whose cell
    // in the current column starts with it; a character that finds nothing is not kept.
    bool searchTyped(const QString& text);
    const QString& searchText() const { return search_; }

    // Enter, in a cell or in the cell being typed in, moves to the next editable column and
    // on to the next row, instead of being left to the window.
    void setEnterMovesColumn(bool on) { enterMovesColumn_ = on; }
    bool enterMovesColumn() const { return enterMovesColumn_; }
    // The move of Enter: the next editable column of the row, else the first editable
    // column of the next row; every column counts in a read-only grid.
    void enterMoves();

    QMenu* contextMenu() const { return menu_; }
    void copySelection();
    // The print title, file name and type list of the menu's output entries.
    GridOutputSettings& output() { return output_; }
    const GridOutputSettings& output() const { return output_; }
    void setOutput(const QString& title, const QString& fileName,
                   GridOutputSettings::Types types = GridOutputSettings::Types::Spanish) {
        output_.title = title;
        output_.fileName = fileName;
        output_.types = types;
    }

    QWidget* footer() const { return footer_; }
    // The text shown under a column whose footer is a total or a label.
    void setFooterText(int column, const QString& text);

  protected:
    void keyPressEvent(QKeyEvent* event) override;
    void contextMenuEvent(QContextMenuEvent* event) override;
    void updateGeometries() override;
    void currentChanged(const QModelIndex& current, const QModelIndex& previous) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void followDataSet();
    // In a list read from its end, the packet before the rows fetched, when the clerk has
    // scrolled up to the first of them.
    void fetchEarlierRows();
    void titleClicked(int column);
    bool hasFooter() const;

    std::deque<GridColumn> columns_;
    DataSetModel* model_ = nullptr;
    bool readOnly_ = false;
    RowPainter painter_;
    RefusalHandler refuse_;
    QWidget* footer_;
    QMenu* menu_;
    GridOutputSettings output_;
    QStringList order_;
    Qt::KeyboardModifiers titleModifiers_;
    int searchTimeout_ = 0;
    std::function<qint64()> clock_;
    QString search_;
    qint64 lastKey_ = 0;
    bool enterMovesColumn_ = false;
    bool following_ = false;
};

// The record navigator under a grid; each window chooses its buttons.
class DataNavigator : public QWidget {
    Q_OBJECT
public:
    enum Button {
        First = 0x1,
        Prior = 0x2,
        Next = 0x4,
        Last = 0x8,
        Insert = 0x10,
        Delete = 0x20,
        Post = 0x40,
        Cancel = 0x80,
        Refresh = 0x100,
        Moves = First | Prior | Next | Last,
        All = 0x1ff,
    };
    Q_DECLARE_FLAGS(Buttons, Button)

    explicit DataNavigator(QWidget* parent = nullptr, Buttons buttons = All);
    void setDataSet(DataSet* dataSet);
    void setButtons(Buttons buttons);
    QToolButton* button(Button which) const;
    // Asked before deleting; no question when not set.
    std::function<bool()> confirmDelete;
    // Refresh reopens the dataset unless the window does it its own way.
    std::function<void()> onRefresh;
    // Where a refused action is told (a refresh with changes not yet saved).
    RefusalHandler refusal;
    void press(Button which);

private:
    void updateButtons();
    QPointer<DataSet> ds_;
    std::map<Button, QToolButton*> buttons_;
    Buttons shown_;
};

Q_DECLARE_OPERATORS_FOR_FLAGS(DataNavigator::Buttons)

namespace widgettexts {
QString saveBeforeRefresh();
} // namespace widgettexts

} // namespace qv
