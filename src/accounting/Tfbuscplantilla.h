#pragma once

#include <QDialog>
#include <QSize>

#include <optional>

class QComboBox;
class QLineEdit;
class QPushButton;

namespace qv {

class AppContext;
class DataGrid;
class DataSet;

// The template search window, in selection mode: filters by voucher type, accounting
// prefix, concept and reference; Enter, a double click or "Enter: Seleccionar" chooses the
// current template and closes, Esc closes without choosing.
class Tfbuscplantilla : public QDialog {
    Q_OBJECT
  public:
    static constexpr QSize kSize{553, 351};
    static constexpr int kMargin = 80;

    // Opens with the voucher type `tipo` chosen (all types when it is not in the list) and
    // the search already run.
    Tfbuscplantilla(AppContext& app, const QString& tipo, QWidget* parent = nullptr);

    // The statement of a search: "__" is every type; empty filters add nothing.
    static QString consulta(const QString& tipo, const QString& prefijo, const QString& concepto,
                            const QString& referencia);

    // Reads the list again with the filters as they stand.
    void buscar();
    // Chooses the current template (none when the list is empty) and closes.
    void seleccionar();
    // PLAN_ID of the template chosen; empty when none was.
    std::optional<int> plantillaElegida() const { return elegida_; }

    QComboBox* tipoBox() const { return tipo_; }
    QLineEdit* prefijoEdit() const { return prefijo_; }
    QLineEdit* conceptoEdit() const { return concepto_; }
    QLineEdit* referenciaEdit() const { return referencia_; }
    QPushButton* buscarButton() const { return buscar_; }
    QPushButton* seleccionarButton() const { return seleccionar_; }
    DataGrid* grid() const { return grid_; }
    DataSet* plantillas() const { return CPlantillas_; }

  protected:
    bool event(QEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;

  private:
    void place(QWidget* parent);

    AppContext& app_;
    std::optional<int> elegida_;
    DataSet* CPlantillas_;
    QComboBox* tipo_;
    QLineEdit* prefijo_;
    QLineEdit* concepto_;
    QLineEdit* referencia_;
    QPushButton* buscar_;
    DataGrid* grid_;
    QPushButton* seleccionar_;
};

} // namespace qv
