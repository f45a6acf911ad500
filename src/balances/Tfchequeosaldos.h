#pragma once

#include "platform/ChildWindow.h"

class QLabel;
class QPushButton;

namespace qv {

class AppContext;

// "Recálculo de saldos": F5 has the server rebuild the stored bank balances from the
// documents, in a transaction of its own that reserves the stored balances for protected
// writing (saves wait for it), and closes the window; an error is shown and the window
// stays open with its panel. Esc, with any modifier, closes it.
class Tfchequeosaldos : public ChildWindow {
    Q_OBJECT
  public:
    Tfchequeosaldos(AppContext& app, const ChildContext& context);

    QLabel* panel() const { return panel_; }
    QPushButton* recalcularButton() const { return recalcular_; }
    QPushButton* salirButton() const { return salir_; }

  protected:
    bool windowKey(QKeyEvent* event) override;

  private:
    void recalcular();

    AppContext& app_;
    QLabel* panel_;
    QPushButton* recalcular_;
    QPushButton* salir_;
};

} // namespace qv
