#pragma once

#include "platform/ChildWindow.h"

class QComboBox;
class QLabel;
class QPushButton;

namespace qv {

class AppContext;
class DataGrid;
class DataSet;

// The cash-box documents window "Documentos en caja": the pending payment documents of a
// box other than cash, with the box's cash and total balance of today. Enter, a double
// click or "Enter:Selecciona" hands the selected rows (one, several picked with Ctrl or
// Shift, or all those of the current row's bank) to the deposit window through the cash-box
// selection of Tfdm and closes the window; Esc closes it without choosing.
class Tfdocencaja : public ChildWindow {
    Q_OBJECT
  public:
    Tfdocencaja(AppContext& app, const ChildContext& context);

    QComboBox* boxLookup() const { return box_; }
    DataGrid* grid() const { return grid_; }
    DataSet& documents() const { return *documents_; }
    QLabel* cashBalance() const { return cash_; }
    QLabel* totalBalance() const { return total_; }
    QPushButton* sameBankButton() const { return sameBank_; }
    bool restricted() const { return restricted_; }

    // Lists the pending documents of the box chosen in the lookup, with its balances.
    void boxChanged();
    // Selects every row of the current row's bank.
    void selectSameBank();
    // Hands the selected rows to the selection and closes.
    void choose();

  protected:
    void configurarProviders() override;
    void activated() override;
    bool windowKey(QKeyEvent* event) override;

  private:
    AppContext& app_;
    DataSet* boxes_;
    DataSet* documents_;
    QComboBox* box_;
    DataGrid* grid_;
    QLabel* cash_;
    QLabel* total_;
    QWidget* totalPanel_;
    QPushButton* sameBank_;
    QPushButton* chooseButton_;
    QPushButton* leaveButton_;
    bool restricted_ = false;
};

} // namespace qv
