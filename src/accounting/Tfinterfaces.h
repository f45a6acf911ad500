#pragma once

#include "platform/ChildWindow.h"

class QFrame;
class QLineEdit;
class QPushButton;

namespace qv {

class AppContext;
class DataGrid;
class DataSet;

// The list of accounting interfaces ("Interfaces bancos"): opens the new-interface and the
// modification windows, deletes an interface and copies one, with its additional
// accounts, to another bank account and prefix (the copy panel).
class Tfinterfaces : public ChildWindow {
    Q_OBJECT
public:
    Tfinterfaces(AppContext& app, const ChildContext& context);

    DataSet* lista() const { return lista_; }
    DataGrid* grid() const { return grid_; }
    QFrame* panelCopia() const { return panel_; }
    QLineEdit* nuevaCuenta() const { return nuevaCuenta_; }
    QLineEdit* nuevoPrefijo() const { return nuevoPrefijo_; }

    // Re-reads the list, keeping the current interface when it is still there.
    void relea();
    void nueva();     // F5
    void modifique(); // F4, double click
    void borre();     // F3
    void muestreCopia(); // F8
    void copie();     // F2 on the copy panel

protected:
    void activated() override;
    bool windowKey(QKeyEvent* event) override;
    void configurarProviders() override;

private:
    // A window opened from the list, owned by it.
    ChildContext contextoHijo();

    AppContext& app_;
    DataSet* lista_;
    DataGrid* grid_;
    QFrame* panel_;
    QLineEdit* nuevaCuenta_;
    QLineEdit* nuevoPrefijo_;
};

} // namespace qv
