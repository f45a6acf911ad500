#pragma once

#include "platform/ChildWindow.h"

class QPushButton;

namespace qv {

class AppContext;
class DataGrid;
class DataNavigator;
class DataSet;

// "Bancos": every bank in an editable grid with its record navigator. The rows are held
// here until F2 sends them all to the server and closes the window (a refusal of the
// server has been shown by then); Esc or closing discards them.
class Tfbancos : public ChildWindow {
    Q_OBJECT
public:
    Tfbancos(AppContext& app, const ChildContext& context);

    DataSet& bancos() const { return *bancos_; }
    DataGrid* grid() const { return grid_; }
    DataNavigator* navigator() const { return navigator_; }
    QPushButton* grabarButton() const { return grabar_; }
    QPushButton* cancelarButton() const { return cancelar_; }

protected:
    bool windowKey(QKeyEvent* event) override;

private:
    void grabar();

    AppContext& app_;
    DataSet* bancos_;
    DataGrid* grid_;
    DataNavigator* navigator_;
    QPushButton* grabar_;
    QPushButton* cancelar_;
};

} // namespace qv
