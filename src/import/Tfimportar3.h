#pragma once

#include "import/Importer.h"
#include "platform/ChildWindow.h"

#include <atomic>

class QLabel;
class QLineEdit;
class QProgressBar;
class QPushButton;
class QTableWidget;

namespace qv {

class AppContext;

// "Importación de datos de bancos 2/2", step 2 of the import wizard: the column of each
// datum, read from the kind's stored layout and corrected here (not saved). "&Siguiente"
// checks the whole file and shows what would be refused; "&Siguiente" again stores it,
// with the progress by bytes read and the line reached, and ends with the counts and the
// log. "&Cancelar" closes the window, or while storing stops after the current batch.
class Tfimportar3 : public ChildWindow {
    Q_OBJECT
  public:
    Tfimportar3(AppContext& app, const ChildContext& context);

    QTableWidget* mapeo() const { return mapeo_; }
    QTableWidget* rechazos() const { return rechazos_; }
    QLabel* advertencia() const { return advertencia_; }
    QLabel* resumen() const { return resumen_; }
    QProgressBar* progreso() const { return progreso_; }
    QLineEdit* actual() const { return actual_; }
    QPushButton* siguiente() const { return siguiente_; }
    QPushButton* cancelar() const { return cancelar_; }

  private:
    enum class Paso { Columnas, Revision, Grabando };

    import::Options opciones() const;
    void siguientePaso();
    void revise();
    void grabe();
    void cancele();

    AppContext& app_;
    Paso paso_ = Paso::Columnas;
    std::atomic<bool> cancelar_importacion_{false};
    QTableWidget* mapeo_;
    QTableWidget* rechazos_;
    QLabel* advertencia_;
    QLabel* resumen_;
    QProgressBar* progreso_;
    QLineEdit* actual_;
    QPushButton* siguiente_;
    QPushButton* cancelar_;
};

} // namespace qv
