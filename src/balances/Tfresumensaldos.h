#pragma once

#include "balances/BalanceWindow.h"

class QPushButton;

namespace qv {

class DataGrid;
class DataSet;

// "Resumen movimiento por cuenta": every active bank account with its opening balance,
// debits, credits and closing balance for one month, opened on the current month. F2
// reads it again (also on each activation), F8 or a double click opens the account's
// movements for the window's month; the current account stays current across a re-read.
class Tfresumensaldos : public BalanceWindow {
    Q_OBJECT
  public:
    Tfresumensaldos(AppContext& app, const ChildContext& context);

    DataSet& cuentas() const { return *cuentas_; }
    DataGrid* grid() const { return grid_; }
    QPushButton* actualizarButton() const { return actualizar_; }
    QPushButton* detalleButton() const { return detalle_; }

    // The summary's text for a period.
    static QString consulta(const QDate& desde, const QDate& hasta);

  protected:
    void relee() override;
    void activated() override;
    bool windowKey(QKeyEvent* event) override;

  private:
    void detalle();

    DataSet* cuentas_;
    DataGrid* grid_;
    QPushButton* actualizar_;
    QPushButton* detalle_;
};

} // namespace qv
