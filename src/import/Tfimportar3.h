#pragma once

#include "import/Importer.h"
#include "platform/ChildWindow.h"

#include <atomic>

class QCheckBox;
class QLabel;
class QLineEdit;
class QProgressBar;
class QPushButton;
class QTableWidget;

namespace qv {

class AppContext;

// "Importación de datos de bancos 2/2", step 2 of the import wizard: the column of each
// datum, read from the profile chosen in step 1 (when it is of the kind chosen) or else
// from the kind's stored layout, and corrected here; the layout itself is not changed.
// "&Guardar perfil" saves every choice of both steps as an import profile under the name
// typed. "&Siguiente" checks the whole file and lists its lines: the first thousand with
// their fields under the data's names, the refused ones painted with their reason, or with
// "Solo rechazadas" (ticked when some line is refused) the first thousand refused lines.
// "&Siguiente" again stores it, with the progress by bytes read and the line reached, and
// ends with the counts and the log. "&Cancelar" closes the window, or while storing stops
// after the current batch.
class Tfimportar3 : public ChildWindow {
    Q_OBJECT
  public:
    Tfimportar3(AppContext& app, const ChildContext& context);

    QTableWidget* mapeo() const { return mapeo_; }
    // The checked lines.
    QTableWidget* rechazos() const { return rechazos_; }
    QCheckBox* soloRechazadas() const { return soloRechazadas_; }
    QLineEdit* nombrePerfil() const { return nombrePerfil_; }
    QPushButton* guardarPerfil() const { return guardarPerfil_; }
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
    void muestreLineas();
    void guardePerfil();
    void grabe();
    void cancele();

    AppContext& app_;
    Paso paso_ = Paso::Columnas;
    std::atomic<bool> cancelar_importacion_{false};
    import::Result revision_;
    QTableWidget* mapeo_;
    QTableWidget* rechazos_;
    QCheckBox* soloRechazadas_;
    QLineEdit* nombrePerfil_;
    QPushButton* guardarPerfil_;
    QLabel* advertencia_;
    QLabel* resumen_;
    QProgressBar* progreso_;
    QLineEdit* actual_;
    QPushButton* siguiente_;
    QPushButton* cancelar_;
};

} // namespace qv
