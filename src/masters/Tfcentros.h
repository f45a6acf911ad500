#pragma once

#include <QDialog>
#include <QSize>

class QPushButton;

namespace qv {

class AppContext;
class DataGrid;
class DataSet;

// "Registro de centros de costo": the projects above and the centres of the current project
// below, both editable. Enter (or a double click on either grid) chooses the current
// centre: its project and centre go to Tfdmcnt and the window ends accepted. F2 stores the
// changes with access option 20 of the accounting module and closes; a change the server
// refuses stays for correction. Esc drops the changes and closes.
class Tfcentros : public QDialog {
    Q_OBJECT
  public:
    static constexpr QSize kDesign{302, 382};
    static constexpr QSize kSize{280, 382};

    Tfcentros(AppContext& app, QWidget* parent);

    // Shown modally to choose a centre: true when one was chosen (Tfdmcnt's project and
    // centre hold it).
    static bool elija(AppContext& app, QWidget* parent);

    DataSet& proyectos() const { return *proyectos_; }
    DataSet& centros() const { return *centros_; }
    DataGrid* proyectosGrid() const { return proyectosGrid_; }
    DataGrid* centrosGrid() const { return centrosGrid_; }

    // Drops the changes and closes.
    void reject() override;

  protected:
    void keyPressEvent(QKeyEvent* event) override;

  private:
    void grabar();
    void seleccionar();

    AppContext& app_;
    DataSet* proyectos_;
    DataSet* centros_;
    DataGrid* proyectosGrid_;
    DataGrid* centrosGrid_;
};

// "Conceptos", the accounting categories: an editable grid; F2 stores the changes and
// closes (a change the server refuses stays for correction), Esc drops them, a row stored
// without code is dropped; Enter or a double click closes.
class Tfconceptos : public QDialog {
    Q_OBJECT
  public:
    static constexpr QSize kDesign{269, 199};
    static constexpr QSize kSize{270, 201};

    Tfconceptos(AppContext& app, QWidget* parent);

    DataSet& conceptos() const { return *conceptos_; }
    DataGrid* grid() const { return grid_; }

    // Drops the changes and closes.
    void reject() override;

  protected:
    void keyPressEvent(QKeyEvent* event) override;

  private:
    void grabar();

    AppContext& app_;
    DataSet* conceptos_;
    DataGrid* grid_;
};

} // namespace qv
