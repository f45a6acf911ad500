#pragma once

#include "platform/ChildWindow.h"

#include <QDialog>
#include <QString>

class QCheckBox;
class QLineEdit;
class QPushButton;
class QRadioButton;

namespace qv {

class AppContext;
class DataGrid;
class DataSet;

// "Mantenimiento de cuentas", the chart of accounts, the same in its child window and in its
// modal selection: searched by code or name (from a typed value on, or holding it anywhere),
// read-only, opened on the first account whose code begins with Tfdmcnt's search text (else
// the next code). Enter or a double click chooses the current account (it goes to Tfdmcnt's
// account); Ctrl+F opens the grid's find dialog. Outside selection mode F3 deletes an
// account without movements after asking, F4 asks to modify the current account and F5 a
// new one; in selection mode those buttons are hidden and the keys do nothing.
class ListaCuentas : public QWidget {
    Q_OBJECT
  public:
    ListaCuentas(AppContext& app, bool seleccion, QWidget* parent);

    // The list's text: every account, or those whose code (by name: `porCodigo` false) is
    // at or after `texto`, or holds it anywhere (case and accents not counting), ordered by
    // that column. The text is quoted.
    static QString consulta(bool porCodigo, const QString& texto, bool cualquierPosicion);

    // What each activation does: the list read again on the same account, the grid focused.
    void activado();
    // The window's keys without modifiers: Enter, F3, F4, F5; true when taken.
    bool tecla(int key);

    bool seleccion() const { return seleccion_; }
    DataSet& cuentas() const { return *cuentas_; }
    DataGrid* grid() const { return grid_; }
    QLineEdit* texto() const { return texto_; }
    QRadioButton* porCodigo() const { return porCodigo_; }
    QRadioButton* porNombre() const { return porNombre_; }
    QCheckBox* cualquierPosicion() const { return cualquierPosicion_; }
    QPushButton* buscarButton() const { return buscar_; }
    QPushButton* eliminarButton() const { return eliminar_; }
    QPushButton* modificarButton() const { return modificar_; }
    QPushButton* nuevaButton() const { return nueva_; }

  signals:
    // An account was chosen (in Tfdmcnt's account); the host closes.
    void elegida();
    // The current account is to be modified (in Tfdmcnt's account), or a new one entered.
    void modificar();
    void nueva();
    void salir();

  private:
    void buscar();
    void ubique(const QString& codigo);
    void seleccionar();
    void pidaModificar();
    void eliminar();

    AppContext& app_;
    bool seleccion_;
    DataSet* cuentas_;
    QLineEdit* texto_;
    QRadioButton* porCodigo_;
    QRadioButton* porNombre_;
    QCheckBox* cualquierPosicion_;
    QPushButton* buscar_;
    DataGrid* grid_;
    QPushButton* eliminar_;
    QPushButton* modificar_;
    QPushButton* nueva_;
};

// The chart as a child window of the main window, cascaded: maintenance (new, modify,
// delete) and the choice for the window that owns it, which takes Tfdmcnt's account when it
// is next activated. A window that waits for the choice uses `elija` instead.
class Tfcuentas : public ChildWindow {
    Q_OBJECT
  public:
    Tfcuentas(AppContext& app, const ChildContext& context);

    // Shown modally in selection mode, positioned on the first account whose code begins
    // with `texto` (else the next code): the account chosen, empty when none.
    static QString elija(AppContext& app, QWidget* parent, const QString& texto);

    ListaCuentas* lista() const { return lista_; }

  protected:
    void activated() override;
    bool windowKey(QKeyEvent* event) override;

  private:
    void modificar();
    void nueva();

    AppContext& app_;
    ListaCuentas* lista_;
};

// The modal selection: the list in a dialog, placed as the child window, that ends accepted
// once an account is chosen.
class SeleccionCuentas : public QDialog {
    Q_OBJECT
  public:
    SeleccionCuentas(AppContext& app, QWidget* parent);
    ListaCuentas* lista() const { return lista_; }

  protected:
    bool event(QEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;

  private:
    ListaCuentas* lista_;
};

} // namespace qv
