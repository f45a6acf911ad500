#pragma once

#include "platform/ChildWindow.h"

#include <QStringList>

class QComboBox;
class QPushButton;

namespace qv {

class AppContext;
class DataGrid;
class DataNavigator;
class DataSet;
struct GridColumn;

// "Registro de consecutivos": the prefixes of every bank document kind in one dataset,
// shown for the kind chosen in "Documento:". F2 sends the changes of every kind in one
// transaction and closes; a refusal of the server keeps the window and its rows. Esc
// discards and closes. Ctrl+F in the grid opens its find dialog.
class TFConsecut : public ChildWindow {
    Q_OBJECT
  public:
    TFConsecut(AppContext& app, const ChildContext& context);

    DataSet& prefijos() const { return *prefijos_; }
    QComboBox* documento() const { return documento_; }
    DataGrid* grid() const { return grid_; }
    DataNavigator* navigator() const { return navigator_; }
    QPushButton* grabarButton() const { return grabar_; }

  protected:
    bool windowKey(QKeyEvent* event) override;

  private:
    void tipoElegido(int item);
    bool antesDeGuardar(DataSet& ds);
    void grabar();

    AppContext& app_;
    DataSet* tipos_;
    DataSet* cuentas_;
    DataSet* comprobantes_;
    DataSet* prefijos_;
    QComboBox* documento_;
    DataGrid* grid_;
    DataNavigator* navigator_;
    QPushButton* grabar_;
    QPushButton* cancelar_;
};

// "Formas de pago": the payment methods, with the account, card and deposit prefix of the
// methods the suite deposits. F2 sends the changes and closes; a refusal of the server
// keeps the window and its rows. Esc discards and closes. Ctrl+F in the grid opens its
// find dialog.
class Tfformaspago : public ChildWindow {
    Q_OBJECT
  public:
    Tfformaspago(AppContext& app, const ChildContext& context);

    DataSet& formas() const { return *formas_; }
    DataGrid* grid() const { return grid_; }
    DataNavigator* navigator() const { return navigator_; }
    // The prefixes "Pref.Bco" offers now.
    const QStringList& prefijosOfrecidos() const;

  protected:
    bool windowKey(QKeyEvent* event) override;

  private:
    // The offered prefixes read again for the current row: the suite's card-deposit
    // prefixes for a card, else the account's active deposit prefixes; none unless the
    // method is deposited into an account.
    void leaPrefijos();
    void grabar();

    AppContext& app_;
    DataSet* cuentas_;
    DataSet* tarjetas_;
    DataSet* formas_;
    DataGrid* grid_;
    GridColumn* prefijo_;
    DataNavigator* navigator_;
    QPushButton* grabar_;
    QPushButton* cancelar_;
};

} // namespace qv
