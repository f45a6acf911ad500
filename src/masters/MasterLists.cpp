/*
 * Stateless helpers shared by the master-data lists and grid editors. They save a grid in two
 * halves, lay out an editor and a search band, read a list again on the same key, delete after a
 * question, build search conditions, and place dialogs over the main window. Each helper works
 * only on the widgets and data sets passed in.
 */
#include "masters/MasterLists.h"

#include "masters/Texts.h"
#include "platform/ChildWindow.h"
#include "platform/DataGrid.h"
#include "platform/DataSet.h"
#include "platform/SqlText.h"
#include "shell/AppContext.h"
#include "shell/ErrorService.h"

#include <QAbstractItemDelegate>
#include <QApplication>
#include <QCheckBox>
#include <QDialog>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

namespace qv {

// A focus widget inside the grid's viewport means a delegate editor is open on a cell.
bool escribeEnCelda(const DataGrid& grid) {
    QWidget* editor = QApplication::focusWidget();
    return editor && grid.viewport()->isAncestorOf(editor);
}

bool escribaGrid(DataGrid& grid) {
    // commitData pushes the typed text into the model before post(). Without it, the value being
    // typed would be lost.
    if (escribeEnCelda(grid)) emit grid.itemDelegate()->commitData(QApplication::focusWidget());
    DataSet& rows = *grid.dataSet();
    // When post() fails but the set is back in Browse, the row was dropped by its checks, which
    // still counts as written.
    return rows.post() || rows.state() == DataSet::State::Browse;
}

bool grabeGrid(DataGrid& grid) {
    // Short-circuit evaluation sends updates to the server only when the current row was written.
    return escribaGrid(grid) && grid.dataSet()->applyUpdates();
}

void dispongaEditor(QWidget* body, QWidget* top, DataGrid* grid, DataNavigator* navigator,
                    QPushButton* grabar, QPushButton* cancelar) {
    auto* layout = new QVBoxLayout(body);
    if (top) layout->addWidget(top);
    layout->addWidget(grid, 1);
    auto* abajo = new QHBoxLayout;
    abajo->addWidget(navigator);
    abajo->addStretch();
    for (QPushButton* b : {grabar, cancelar}) {
        // setAutoDefault(false) keeps both buttons from becoming the default one pressed by Enter.
        b->setAutoDefault(false);
        abajo->addWidget(b);
    }
    layout->addLayout(abajo);
}

void relea(DataSet& list, const QString& key) {
    // The key is read before close() because it cannot be read afterwards. A closed or empty list
    // gives a null value, and then no locate is attempted.
    const Value actual = list.isActive() && !list.isEmpty() ? list.value(key) : Value();
    list.close();
    list.open();
    if (!actual.isNull()) list.locate(key, {actual});
}

void borreConPregunta(AppContext& app, DataSet& list, const QString& key, const QString& pregunta,
                      const QString& borrado) {
    if (!app.messages().ask(pregunta)) return;
    try {
        // On fb::Error the transaction is not committed and the list is not read again, so it
        // still shows the row.
        fb::Transaction tra(app.dm().Quorvan());
        tra.execute(borrado);
        tra.commit();
    } catch (const fb::Error& e) {
        app.dm().errors().ManejarError(&list, nullptr, e);
        return;
    }
    relea(list, key);
}

QHBoxLayout* bandaBusqueda(QWidget* parent, QLineEdit* texto,
                           std::initializer_list<QRadioButton*> columnas,
                           QCheckBox* cualquierPosicion, QPushButton* buscar) {
    auto* buscarEn = new QGroupBox(texts::kSearchIn, parent);
    auto* opciones = new QHBoxLayout(buscarEn);
    for (QRadioButton* r : columnas)
        opciones->addWidget(r);
    // The search text over its check box, then where to search and the button.
    auto* linea = new QHBoxLayout;
    linea->addWidget(new QLabel(texts::kSearchFor, parent));
    linea->addWidget(texto, 1);
    auto* columna = new QVBoxLayout;
    columna->addLayout(linea);
    columna->addWidget(cualquierPosicion);
    auto* banda = new QHBoxLayout;
    banda->addLayout(columna, 1);
    banda->addWidget(buscarEn);
    banda->addWidget(buscar, 0, Qt::AlignBottom);
    return banda;
}

QString condicionBusqueda(const QString& columna, const QString& texto, bool cualquierPosicion) {
    if (texto.isEmpty()) return {};
    // For columna X, texto ab and cualquierPosicion false, the result is "X collate unicode_ci_ai
    // >= " followed by quoted("ab"). With true, it uses like and the text wrapped in %.
    return columna + " collate unicode_ci_ai " +
           (cualquierPosicion ? "like " + quoted("%" + texto + "%") : ">= " + quoted(texto));
}

bool sinModificadores(const QKeyEvent* event) {
    return !(event->modifiers() & (Qt::ShiftModifier | Qt::ControlModifier | Qt::AltModifier));
}

void coloqueDialogo(QDialog* dialog, QWidget* parent, QSize design, QSize size) {
    dialog->resize(size);
    QWidget* main = parent ? parent->window() : nullptr;
    // The climb goes through the parents of each top window until one has no parent, so a dialog
    // opened from another dialog is still placed over the main window.
    while (main && main->parentWidget())
        main = main->parentWidget()->window();
    // Without a parent, the dialog is only resized and keeps the position Qt gives it.
    if (!main) return;
    // The rectangle is worked out in the main window's coordinates and then mapped to screen
    // coordinates for move().
    const QRect at =
        Placement::fromDesign(design, size, Placement::kSharedMargin).rect(main->size(), 0);
    dialog->move(main->mapToGlobal(at.topLeft()));
}

} // namespace qv
