#pragma once

namespace qv {

class DataGrid;

// "F2: Grabar" of a grid editor: the cell being typed is written, the current row stored
// (a row its checks drop is gone) and every cached change sent to the server. False when a
// row was refused here or by the server: the rows stay cached for correction.
bool grabeGrid(DataGrid& grid);

} // namespace qv
