#pragma once

#include "platform/ChildWindow.h"

class QComboBox;
class QFrame;

namespace qv {

class AppContext;
class DataGrid;
class DataSet;

// "Formatos de impresión": the print formats of the bank documents, with keys to create
// (F5), modify (F4), delete (F3) and copy one to another prefix of its kind (F8, then F2).
class Tfformatos : public ChildWindow {
    Q_OBJECT
public:
    Tfformatos(AppContext& app, const ChildContext& context);

    DataSet* formats() const { return formats_; }
    DataGrid* grid() const { return grid_; }
    QFrame* copyPanel() const { return copyPanel_; }
    QComboBox* copyPrefix() const { return copyPrefix_; }

    void nuevo();
    // Opens the modification window of the selected format; nullptr when none opened.
    ChildWindow* modificar();
    void borrar();
    void mostrarCopia();
    // Copies the selected format, its items and elements to the prefix chosen in the copy
    // panel, on the server.
    void copiar();
    void refrescar();

protected:
    bool windowKey(QKeyEvent* event) override;
    void activated() override { refrescar(); }

private:
    AppContext& app_;
    DataSet* formats_;
    DataGrid* grid_;
    QFrame* copyPanel_;
    QComboBox* copyPrefix_;
};

} // namespace qv
