#pragma once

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

// "Mantenimiento de cuentas", the chart of accounts: searched by code or name (from a typed
// value on, or holding it anywhere), read-only. Enter or a double click chooses the current
// account (it goes to Tfdmcnt's account and the window ends accepted); F3 deletes an account
// without movements after asking; Ctrl+F opens the grid's find dialog. A window that waits
// for a choice raises the modal selection flag first: the list then hides its delete button
// and F3 does nothing.
class Tfcuentas : public QDialog {
    Q_OBJECT
  public:
    Tfcuentas(AppContext& app, QWidget* parent);

    // The list's text: every account, or those whose code (by name: `porCodigo` false) is
    // at or after `texto`, or holds it anywhere (case and accents not counting), ordered by
    // that column. The text is quoted.
    static QString consulta(bool porCodigo, const QString& texto, bool cualquierPosicion);

    // Shown modally in selection mode, positioned on the first account whose code begins
    // with `texto` (else the next code): the account chosen, empty when none.
    static QString elija(AppContext& app, QWidget* parent, const QString& texto);

    bool seleccion() const { return seleccion_; }
    DataSet& cuentas() const { return *cuentas_; }
    DataGrid* grid() const { return grid_; }
    QLineEdit* texto() const { return texto_; }
    QRadioButton* porCodigo() const { return porCodigo_; }
    QRadioButton* porNombre() const { return porNombre_; }
    QCheckBox* cualquierPosicion() const { return cualquierPosicion_; }
    QPushButton* buscarButton() const { return buscar_; }
    QPushButton* eliminarButton() const { return eliminar_; }

  protected:
    bool event(QEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;

  private:
    void buscar();
    void ubique(const QString& codigo);
    void seleccionar();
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
};

} // namespace qv
