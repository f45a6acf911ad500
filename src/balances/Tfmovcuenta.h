#pragma once

#include "balances/BalanceWindow.h"

class QComboBox;
class QLabel;
class QPushButton;

namespace qv {

class DataGrid;
class DataSet;

// "Movimiento por cuenta": the movements of one account in one month with the running
// balance, and the account's balance at the start of the month. Opens on the period of
// Tfdm's month and year hand-over and on the account of Tfdmbnc's account slot (emptied),
// else the first account. F4 or a double click opens the movement's document in its
// consultation window; F2 reads again (also on each activation, keeping the current
// movement); changing the account reads everything again. Both reads of one refresh see
// one snapshot of the database.
class Tfmovcuenta : public BalanceWindow {
    Q_OBJECT
  public:
    Tfmovcuenta(AppContext& app, const ChildContext& context);

    DataSet& movimientos() const { return *movimientos_; }
    DataGrid* grid() const { return grid_; }
    QComboBox* cuenta() const { return cuenta_; }
    QLineEdit* saldoInicial() const { return saldo_; }
    QLabel* saldoLabel() const { return saldoLabel_; }
    // CUBA_COD of the account shown, 0 when there is none.
    int cuentaActual() const;

  protected:
    void relee() override;
    void activated() override;
    bool windowKey(QKeyEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

  private:
    void consultar();

    DataSet* cuentas_;
    DataSet* movimientos_;
    DataGrid* grid_;
    QComboBox* cuenta_;
    QLabel* saldoLabel_;
    QLineEdit* saldo_;
    QPushButton* consultar_;
    QPushButton* actualizar_;
    QPushButton* salir_;
};

} // namespace qv
