#pragma once

#include <QDialog>
#include <QSize>
#include <QString>
#include <QStringList>

class QCheckBox;
class QLineEdit;
class QPushButton;
class QRadioButton;

namespace qv {

class AppContext;
class DataGrid;
class DataSet;

// "Plan Unico de Cuentas", the official chart of the type the company uses, modal: searched
// by code or name as the chart of accounts is, a click on a title reads it again in that
// column's order. Enter chooses the current row (the window ends accepted on it); "Crear
// Seleccionadas" (F11) creates the rows selected, in the order they were selected, each with
// its missing ancestors, all of them or none, and closes; Shift+F12 goes to the search text.
class Tfpuc : public QDialog {
    Q_OBJECT
  public:
    static constexpr QSize kDesign{694, 375};
    static constexpr QSize kSize{615, 375};

    Tfpuc(AppContext& app, QWidget* parent);

    // The chart's text for chart type `tipo`: the rows whose code (by name: `porCodigo`
    // false) is at or after `texto`, or holds it anywhere, ordered by `orden`.
    static QString consulta(int tipo, bool porCodigo, const QString& texto, bool cualquierPosicion,
                            const QString& orden);

    DataSet& puc() const { return *puc_; }
    DataGrid* grid() const { return grid_; }
    QLineEdit* texto() const { return texto_; }
    QRadioButton* porCodigo() const { return porCodigo_; }
    QRadioButton* porNombre() const { return porNombre_; }
    QCheckBox* cualquierPosicion() const { return cualquierPosicion_; }
    QPushButton* buscarButton() const { return buscar_; }
    QPushButton* crearButton() const { return crear_; }
    // The codes of the rows selected, in the order they were selected.
    const QStringList& seleccionadas() const { return seleccionadas_; }

  protected:
    void keyPressEvent(QKeyEvent* event) override;

  private:
    void buscar();
    void lea(const QString& orden);
    void seleccionar();
    void crear();

    AppContext& app_;
    int tipo_;
    DataSet* puc_;
    QLineEdit* texto_;
    QRadioButton* porCodigo_;
    QRadioButton* porNombre_;
    QCheckBox* cualquierPosicion_;
    QPushButton* buscar_;
    DataGrid* grid_;
    QPushButton* crear_;
    // The search as last asked for with "&Buscar".
    bool buscaCodigo_ = false;
    QString buscado_;
    bool cualquiera_ = false;
    QStringList seleccionadas_;
};

} // namespace qv
