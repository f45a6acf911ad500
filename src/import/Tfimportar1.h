#pragma once

#include "platform/ChildWindow.h"

class QComboBox;
class QLineEdit;
class QPushButton;
class QRadioButton;

namespace qv {

class AppContext;

// "Importación de datos de bancos", step 1 of the import wizard: what to import, the file
// and how it is written. Choosing a saved import profile fills the choices with the
// profile's; "&Eliminar perfil" deletes the chosen one after asking. The list is read again
// each time the window becomes active, so that a profile saved in step 2 is offered. "&Siguiente"
// keeps the choices in Tfdm and opens step 2, this window staying open.
class Tfimportar1 : public ChildWindow {
    Q_OBJECT
  public:
    Tfimportar1(AppContext& app, const ChildContext& context);

    QRadioButton* cuentas() const { return cuentas_; }
    QRadioButton* movimientos() const { return movimientos_; }
    QLineEdit* ubicacion() const { return ubicacion_; }
    QRadioButton* anchoFijo() const { return anchoFijo_; }
    QRadioButton* delimitado() const { return delimitado_; }
    QComboBox* separador() const { return separador_; }
    QComboBox* delimitador() const { return delimitador_; }
    QComboBox* decimal() const { return decimal_; }
    QComboBox* codificacion() const { return codificacion_; }
    QComboBox* perfil() const { return perfil_; }
    QPushButton* eliminarPerfil() const { return eliminarPerfil_; }
    QPushButton* siguiente() const { return siguiente_; }

  protected:
    void activated() override;

  private:
    void leerPerfiles();
    void eliminarElegido();
    void explorar();
    void proponerSeparador();
    void tipoCambiado();
    void perfilElegido(int index);
    void siguientePaso();

    AppContext& app_;
    QRadioButton* cuentas_;
    QRadioButton* movimientos_;
    QLineEdit* ubicacion_;
    QPushButton* explorar_;
    QRadioButton* anchoFijo_;
    QRadioButton* delimitado_;
    QComboBox* separador_;
    QComboBox* delimitador_;
    QComboBox* decimal_;
    QComboBox* codificacion_;
    QComboBox* perfil_;
    QPushButton* eliminarPerfil_;
    QPushButton* siguiente_;
    QPushButton* cancelar_;
};

} // namespace qv
