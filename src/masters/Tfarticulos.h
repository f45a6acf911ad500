#pragma once

#include "platform/ChildWindow.h"

#include <QString>

class QCheckBox;
class QLineEdit;
class QPushButton;
class QRadioButton;

namespace qv {

class AppContext;
class DataEdit;
class DataGrid;
class DataSet;

// "Artículos del inventario": the articles searched by code or description, from a typed
// value on or holding it anywhere; new, edit and delete; Enter hands the current code over
// in Tfdm::articulo and closes.
class Tfarticulos : public ChildWindow {
    Q_OBJECT
  public:
    Tfarticulos(AppContext& app, const ChildContext& context);

    // The list's text for `texto` by code or description.
    static QString consulta(bool porCodigo, const QString& texto, bool cualquierOrden);

    DataSet& articulos() const { return *articulos_; }
    DataGrid* grid() const { return grid_; }
    QLineEdit* texto() const { return texto_; }
    QRadioButton* porCodigo() const { return porCodigo_; }
    QRadioButton* porDescripcion() const { return porDescripcion_; }
    QCheckBox* cualquierOrden() const { return cualquierOrden_; }
    QPushButton* buscarButton() const { return buscar_; }

  protected:
    void activated() override;
    bool windowKey(QKeyEvent* event) override;

  private:
    void buscar();
    void relee();
    void nuevo();
    void modificar();
    void eliminar();
    void seleccionar();

    AppContext& app_;
    DataSet* articulos_;
    QLineEdit* texto_;
    QRadioButton* porCodigo_;
    QRadioButton* porDescripcion_;
    QCheckBox* cualquierOrden_;
    QPushButton* buscar_;
    DataGrid* grid_;
};

// The fields that "Nuevo artículo" and "Modificar artículo" share over one row of ARTICULO:
// code, description and unit. F2 stores and sends the row; Esc each window's own way;
// "Salir" closes.
class ArticuloForm : public ChildWindow {
    Q_OBJECT
  public:
    DataSet& articulo() const { return *articulo_; }
    DataEdit* codigo() const { return codigo_; }
    DataEdit* descripcion() const { return descripcion_; }
    DataEdit* unidad() const { return unidad_; }

  protected:
    ArticuloForm(AppContext& app, const ChildContext& context, const QString& caption);
    bool windowKey(QKeyEvent* event) override;
    // F2: true when the row went to the server.
    bool grabe();
    virtual void grabar() = 0;
    virtual void cancelar() = 0;

    AppContext& app_;

  private:
    DataSet* articulo_;
    DataEdit* codigo_;
    DataEdit* descripcion_;
    DataEdit* unidad_;
};

// "Nuevo artículo": a new article with its defaults; F2 sends it and closes (a refusal of
// the server keeps the window and the row); Esc starts the row again.
class Tfnvoarticulo : public ArticuloForm {
    Q_OBJECT
  public:
    Tfnvoarticulo(AppContext& app, const ChildContext& context);

  protected:
    void grabar() override;
    void cancelar() override;

  private:
    void nuevo();
};

// "Modificar artículo": the article handed over in Tfdm::articulo; F2 sends it and closes,
// Esc puts the row back as read.
class Tfedtarticulo : public ArticuloForm {
    Q_OBJECT
  public:
    Tfedtarticulo(AppContext& app, const ChildContext& context);

  protected:
    void grabar() override;
    void cancelar() override;

  private:
    void edite();
};

} // namespace qv
