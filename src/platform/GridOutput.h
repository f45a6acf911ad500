#pragma once

#include "platform/PageCanvas.h"
#include "platform/PageExport.h"
#include "platform/TableWriters.h"

#include <QDate>
#include <QString>
#include <QStringList>

#include <functional>
#include <memory>
#include <optional>
#include <vector>

class QDialog;
class QMenu;

namespace qv {

class DataGrid;

// What a window declares of its grid for the output entries of the grid's menu.
struct GridOutputSettings {
    // The language of the save dialog's list of types.
    enum class Types { Spanish, English };

    QString title;    // the print title, also the title of a saved HTML or RTF table
    QString fileName; // the name the save dialog starts with
    Types types = Types::Spanish;
    // The window keeps one packet of rows: selecting all fetches no more.
    bool onePacket = false;
};

// What the output entries need from the program: every modal window goes through the
// modal runner and every message through the message service. Without them (empty
// functions) the toolkit's own dialogs run.
struct GridOutputServices {
    std::function<int(QDialog&)> runModal;
    std::function<void(const QString&)> error;
    // Where a grid's print goes: the output options window, starting on the preview; when
    // none is chosen nothing is printed. Without it the print goes to the preview.
    std::function<std::optional<OutputOptions>(QWidget* parent)> chooseOutput;
    // Milliseconds a long export or print runs before its progress shows.
    int progressDelay = 500;
};

// The four entries of every grid's menu: "&Copiar", "Se&lecccionar todo", "&Imprimir" and
// "&Guardar selección". Each acts on the control that has the focus in the grid's window
// and does nothing when it is not a grid.
//
// What is written: the visible columns in their shown order, the rows in the grid's order.
// Rows selected beyond the current one give those rows; a block of cells that block; the
// current row or cell alone the whole grid, every packet fetched (files and prints; a copy
// then takes the current row). The footer's sums follow when every row is written.
namespace GridOutput {

void setServices(GridOutputServices services);
// Gives the services their output options window, keeping the others.
void setOutputChooser(std::function<std::optional<OutputOptions>(QWidget* parent)> choose);
const GridOutputServices& services();

// Puts the four entries on a grid's menu.
void addEntries(DataGrid* grid, QMenu* menu);

// "&Copiar": the selection as tab-separated shown texts and as an HTML table.
void copy(DataGrid& grid);
// "Se&lecccionar todo": every row, the packets not yet read fetched first.
void selectAll(DataGrid& grid);
// "&Imprimir": the grid where the output options send it, the preview at first.
void print(DataGrid& grid);
// "&Guardar selección": asks for a file and writes the selection in the chosen type.
void save(DataGrid& grid);

// The save dialog's types, in their order, as the dialog lists them.
QStringList typeList(GridOutputSettings::Types types);
// The file of a typed name: the type's extension (its format's) is added unless the name's
// last characters, as many as the extension has, are already it in any case.
QString fileNameFor(const QString& typed, const QString& extension);

// The rows of the grid that the entries write, as the rule above chooses them.
std::unique_ptr<TableSource> tableOf(DataGrid& grid);

// The grid as printed: a header "Page. n" over a double line on every page, the title,
// the captions and rows scaled to the page's width, "Impreso: " and `today` after the last
// row. `progress` is told the rows laid out; false stops (an empty document is returned).
PageDocument printedGrid(DataGrid& grid, const QDate& today, const TableProgress& progress = {});

} // namespace GridOutput

namespace gridtexts {
QString cannotSave(const QString& file, const QString& reason);
} // namespace gridtexts

} // namespace qv
