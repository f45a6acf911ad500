#pragma once

#include "platform/ChildWindow.h"

class QCheckBox;
class QComboBox;
class QLineEdit;
class QPushButton;
class QRadioButton;

namespace qv {

class AppContext;
class DataGrid;
class DataNavigator;
class DataSet;

// The deposited-cheques window "Cheques consignados": the cheques deposited into an
// account that are neither annulled nor returned, searched by date (on or before the date
// typed), bank, cheque number or cheque account, newest or highest first. Enter, a double
// click or "Enter:Selecciona" hands the current cheque to the returned-cheque window
// through the deposited-cheque selection of Tfdmbnc and closes the window; Esc closes it.
class Tfchequeconsigna : public ChildWindow {
    Q_OBJECT
  public:
    Tfchequeconsigna(AppContext& app, const ChildContext& context);

    enum class Kind { Date, Bank, Cheque, Account };

    QComboBox* accountLookup() const { return account_; }
    QRadioButton* kindButton(Kind kind) const;
    QLineEdit* searchText() const { return text_; }
    QCheckBox* anyPosition() const { return anyPosition_; }
    QPushButton* searchButton() const { return search_; }
    DataGrid* grid() const { return grid_; }
    DataNavigator* navigator() const { return navigator_; }
    DataSet& cheques() const { return *cheques_; }

    // Lists the account's cheques by the search kind and text.
    void searchCheques();
    // Hands the current cheque to the selection and closes.
    void choose();

  protected:
    void configurarProviders() override;
    void activated() override;
    bool windowKey(QKeyEvent* event) override;

  private:
    Kind kind() const;
    void kindChanged();

    AppContext& app_;
    DataSet* accounts_;
    DataSet* cheques_;
    QComboBox* account_;
    QRadioButton* kinds_[4];
    QLineEdit* text_;
    QCheckBox* anyPosition_;
    QPushButton* search_;
    DataGrid* grid_;
    DataNavigator* navigator_;
};

} // namespace qv
