#pragma once

#include "platform/ChildWindow.h"

#include <QDialog>
#include <QString>

class QCheckBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QRadioButton;

namespace qv {

class AppContext;
class DataGrid;
class DataNavigator;
class DataSet;

// The search "Busqueda de Terceros", the same in its child window and in its modal
// selection: the list of third parties searched by NIT, name or contact (from a typed value
// on, or containing it anywhere, ignoring case and accents), new, edit and delete, and the
// choice of the current third party, which goes to Tfdmter's selection. In maintenance mode
// nothing is chosen: Enter does nothing and a double click edits.
class BusquedaTerceros : public QWidget {
    Q_OBJECT
  public:
    enum class Columna { Nit, Nombre, Contacto };

    BusquedaTerceros(AppContext& app, bool mantenimiento, QWidget* parent);

    // The list's text: the third parties whose column is at or after `texto`, or holds it
    // anywhere, ordered by that column; every third party when `texto` is empty.
    static QString consulta(Columna columna, const QString& texto, bool cualquierPosicion);

    // "&Buscar" with the choices as they stand.
    void buscar();
    // `texto` into "Buscar:" and searched at once in any position: by NIT when it is all
    // digits, else by name.
    void busque(const QString& texto);
    // What each activation does: the list read again, the grid focused on "Nombre".
    void activado();
    // The window's keys without modifiers: F5, F3, F4 and Enter; true when taken.
    bool tecla(int key);

    bool mantenimiento() const { return mantenimiento_; }
    DataSet& terceros() const { return *terceros_; }
    DataGrid* grid() const { return grid_; }
    QLineEdit* texto() const { return texto_; }
    QRadioButton* columna(Columna c) const;
    QCheckBox* cualquierPosicion() const { return cualquierPosicion_; }
    QPushButton* buscarButton() const { return buscar_; }
    QPushButton* nuevoButton() const { return nuevo_; }
    QPushButton* eliminarButton() const { return eliminar_; }
    QPushButton* modificarButton() const { return modificar_; }
    QPushButton* seleccionarButton() const { return seleccionar_; }
    QPushButton* salirButton() const { return salir_; }

  signals:
    // A third party was chosen; the host closes.
    void elegido();
    void salir();

  private:
    void relee();
    void seleccionar();
    void nuevo();
    void modificar();
    void eliminar();
    Columna columnaElegida() const;

    AppContext& app_;
    bool mantenimiento_;
    DataSet* terceros_;
    QLineEdit* texto_;
    QRadioButton* porNit_;
    QRadioButton* porNombre_;
    QRadioButton* porContacto_;
    QCheckBox* cualquierPosicion_;
    QPushButton* buscar_;
    DataGrid* grid_;
    DataNavigator* navigator_;
    QPushButton* nuevo_;
    QPushButton* eliminar_;
    QPushButton* modificar_;
    QPushButton* seleccionar_;
    QPushButton* salir_;
};

// The search as a child window of the main window: in maintenance mode when the
// "&Terceros" entries asked for it, else to choose a third party for the window that owns
// it, which takes the choice when it is next activated.
class Tfterceros : public ChildWindow {
    Q_OBJECT
  public:
    static constexpr QSize kSize{614, 313};

    Tfterceros(AppContext& app, const ChildContext& context);
    BusquedaTerceros* busqueda() const { return busqueda_; }

    // The search as a modal selection over `parent`, with `texto` searched at once (when
    // not empty): the NIT chosen, empty when none.
    static QString elija(AppContext& app, QWidget* parent, const QString& texto);

  protected:
    void activated() override;
    bool windowKey(QKeyEvent* event) override;

  private:
    BusquedaTerceros* busqueda_;
};

} // namespace qv
