#pragma once

#include <QSize>
#include <QString>

#include <initializer_list>

class QCheckBox;
class QDialog;
class QHBoxLayout;
class QKeyEvent;
class QLineEdit;
class QPushButton;
class QRadioButton;
class QWidget;

namespace qv {

class AppContext;
class DataGrid;
class DataNavigator;
class DataSet;

// What the master-data lists and grid editors share.

// "F2: Grabar" of a grid editor: the cell being typed is written, the current row stored
// (a row its checks drop is gone) and every cached change sent to the server. False when a
// row was refused here or by the server: the rows stay cached for correction.
bool grabeGrid(DataGrid& grid);
// True when a cell of `grid` is being typed in.
bool escribeEnCelda(const DataGrid& grid);
// The first half of it: the cell being typed written and the current row stored in the
// cache. False when a row was refused.
bool escribaGrid(DataGrid& grid);

// A grid editor's layout: `top` (none when null), the grid, and under it the navigator on
// the left and the two buttons on the right.
void dispongaEditor(QWidget* body, QWidget* top, DataGrid* grid, DataNavigator* navigator,
                    QPushButton* grabar, QPushButton* cancelar);

// The list read again with its current text, on the row of the same `key` when it is
// still there.
void relea(DataSet& list, const QString& key);

// Asks `pregunta`; Yes runs `borrado` and reads the list again. A refusal of the server
// (something still names the row) goes to the error service and the list stays.
void borreConPregunta(AppContext& app, DataSet& list, const QString& key, const QString& pregunta,
                      const QString& borrado);

// The search band of the lists: "Buscar:" and its text, "Buscar en:" with the columns,
// the any-position check box and the search button, in `parent`.
QHBoxLayout* bandaBusqueda(QWidget* parent, QLineEdit* texto,
                           std::initializer_list<QRadioButton*> columnas,
                           QCheckBox* cualquierPosicion, QPushButton* buscar);

// The condition of a list's search on `columna`: at or after `texto`, or holding it
// anywhere, case and accents not counting, the text quoted; empty when `texto` is empty.
QString condicionBusqueda(const QString& columna, const QString& texto, bool cualquierPosicion);

// True when none of Shift, Ctrl and Alt is held: the keys of the shared windows act then.
bool sinModificadores(const QKeyEvent* event);

// A modal window placed over the main window (the top window of `parent`) by the shared
// windows' convention from its `design` size, then given its final `size`.
void coloqueDialogo(QDialog* dialog, QWidget* parent, QSize design, QSize size);

} // namespace qv
