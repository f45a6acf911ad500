#pragma once

#include <QDialog>
#include <QString>

#include <utility>
#include <vector>

class QGroupBox;
class QPushButton;

namespace qv {

class AppContext;
class CheckField;
class DataGrid;
class DataEdit;
class DataSet;
class LookupBox;
class MemoEdit;

// The fields that "Nuevo tercero" and "Modificar tercero" share over one row of TERCEROS:
// identification, location, notes and, behind "F11:Contabilidad", the ledger accounts.
// The name parts serve natural persons only (identification type other than "J"), whose
// name is composed from them on saving. The row goes to the server together with the
// customer and supplier rows its roles ask for.
class TerceroForm : public QDialog {
    Q_OBJECT
  public:
    static constexpr QSize kSize{437, 421};

    DataSet& terceros() const { return *terceros_; }
    DataSet& ciudades() const { return *ciudades_; }
    DataEdit* nit() const { return nit_; }
    DataEdit* dv() const { return dv_; }
    LookupBox* tipoId() const { return tipoId_; }
    CheckField* cliente() const { return cliente_; }
    CheckField* proveedor() const { return proveedor_; }
    CheckField* empleado() const { return empleado_; }
    DataEdit* razonSocial() const { return razonSocial_; }
    DataEdit* nombre1() const { return nombre1_; }
    DataEdit* nombre2() const { return nombre2_; }
    DataEdit* apellido1() const { return apellido1_; }
    DataEdit* apellido2() const { return apellido2_; }
    LookupBox* ciudad() const { return ciudad_; }
    QPushButton* ciudadesButton() const { return ciudadesBoton_; }
    QGroupBox* contabilidad() const { return contabilidad_; }
    DataEdit* cuenta(const QString& field) const;
    QPushButton* contabilidadButton() const { return contabilidadBoton_; }
    QPushButton* continuarButton() const { return continuar_; }
    QPushButton* grabarButton() const { return grabar_; }
    QPushButton* cancelarButton() const { return cancelar_; }

    // A natural person's name: first surname, second surname, first name, second name,
    // one blank between each, empty parts left empty.
    static QString nombreCompuesto(const QString& apellido1, const QString& apellido2,
                                   const QString& nombre1, const QString& nombre2);

  protected:
    TerceroForm(AppContext& app, QWidget* parent, const QString& caption, bool nuevo);

    // Saving: the name composed, the required data checked, the row stored and sent with
    // its customer and supplier rows (those missing only). False when something is missing
    // or the server refused it; the row stays for correction.
    bool guarde();
    // "1er apellido:" or "Razón social:" focused after a change of the type.
    bool enfoqueAlCambiarTipo = false;

    bool event(QEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    virtual void grabar() = 0;
    virtual void cancelar() = 0;

    AppContext& app_;

  private:
    void tipoCambiado();
    void ciudadCambiada();
    void abraCiudades();
    void muestreContabilidad(bool visible);
    void leaCiudades();

    DataSet* terceros_;
    DataSet* tipos_;
    DataSet* ciudades_;
    DataEdit* nit_;
    DataEdit* dv_;
    LookupBox* tipoId_;
    CheckField* cliente_;
    CheckField* proveedor_;
    CheckField* empleado_;
    DataEdit* razonSocial_;
    DataEdit* nombre1_;
    DataEdit* nombre2_;
    DataEdit* apellido1_;
    DataEdit* apellido2_;
    LookupBox* ciudad_;
    QPushButton* ciudadesBoton_;
    MemoEdit* observaciones_;
    QGroupBox* contabilidad_;
    // The groups whose place the accounting panel takes while it shows, so that the window
    // keeps its size.
    std::vector<QWidget*> bajoPanel_;
    std::vector<std::pair<QString, DataEdit*>> cuentas_;
    QPushButton* contabilidadBoton_;
    QPushButton* continuar_;
    QPushButton* grabar_;
    QPushButton* cancelar_;
};

// "Nuevo tercero": one new third party after another until Esc.
class Tfnvotercero : public TerceroForm {
    Q_OBJECT
  public:
    Tfnvotercero(AppContext& app, QWidget* parent);
    // Runs the window modally over `parent`.
    static void abrir(AppContext& app, QWidget* parent);

  protected:
    void grabar() override;
    void cancelar() override;

  private:
    void nuevo();
    void nitCambiado();
    bool letrasEnNit_ = true;
};

// "Modificar tercero": the third party handed over in Tfdmter::terceroEditar.
class Tfmodtercero : public TerceroForm {
    Q_OBJECT
  public:
    Tfmodtercero(AppContext& app, QWidget* parent);
    bool encontrado() const { return encontrado_; }
    // Runs the window modally over `parent`; a NIT no longer there is said and nothing opens.
    static void abrir(AppContext& app, QWidget* parent);

  protected:
    void grabar() override;
    void cancelar() override;

  private:
    bool encontrado_ = false;
};

// "Ciudades": the cities in an editable grid, sent to the server with F2.
class Tfciudades : public QDialog {
    Q_OBJECT
  public:
    Tfciudades(AppContext& app, QWidget* parent);
    DataSet& ciudades() const { return *ciudades_; }
    DataGrid* grid() const { return grid_; }
    void grabar();

  protected:
    void keyPressEvent(QKeyEvent* event) override;

  private:
    AppContext& app_;
    DataSet* ciudades_;
    DataGrid* grid_;
};

} // namespace qv
