#pragma once

#include "platform/ChildWindow.h"

class QLabel;
class QPushButton;

namespace qv {

class AppContext;
class DataGrid;
class DataSet;

// "Recálculo de saldos": F5 first lists every account and month whose stored balance
// differs from the documents (stored, computed, difference) without writing; when the
// clerk confirms, the server rebuilds the stored bank balances from the documents, in a
// transaction of its own that reserves the stored balances for protected writing (saves
// wait for it), and the window closes. When nothing differs the window closes at once. An
// error is shown and the window stays open with its panel. An F5 pressed while the server
// works is dropped. Esc, with any modifier, closes the window.
class Tfchequeosaldos : public ChildWindow {
    Q_OBJECT
  public:
    Tfchequeosaldos(AppContext& app, const ChildContext& context);

    QLabel* panel() const { return panel_; }
    QPushButton* recalcularButton() const { return recalcular_; }
    QPushButton* salirButton() const { return salir_; }
    // The months found differing by the last F5; hidden until one is found.
    DataSet& diferencias() const { return *diferencias_; }
    DataGrid* grid() const { return grid_; }

  protected:
    bool windowKey(QKeyEvent* event) override;

  private:
    void recalcular();
    // Whether any month differs; lists them.
    bool revisar();
    void corregir();

    AppContext& app_;
    DataSet* diferencias_;
    DataGrid* grid_;
    bool working_ = false;
    QLabel* panel_;
    QPushButton* recalcular_;
    QPushButton* salir_;
};

} // namespace qv
