#pragma once

#include <QDialog>

class QDateEdit;
class QPushButton;

namespace qv {

class AppContext;
class DataGrid;
class DataSet;

// "Informe de visita": the support events of a date (today at first), every one of them
// whether or not it names an advisor, module or option, in the order of their time.
// F2 prints the report "infovisita" of the project soporte.rav through the output options
// window, the printer preselected; F4 saves the events to a file in a grid export type,
// proposing "Visita" + month + "-" + day. The window closes after either, and after saying
// that the date has no events. Keys are ignored while Alt alone is held.
class Tfinfovisita : public QDialog {
    Q_OBJECT
  public:
    static const QSize kSize;

    Tfinfovisita(AppContext& app, QWidget* parent = nullptr);

    // The events of `fecha`, as the report and the export read them.
    static QString consulta(const QDate& fecha);
    // The file name proposed for the events of `fecha`.
    static QString nombreExportado(const QDate& fecha);

    QDateEdit* fecha() const { return fecha_; }
    QPushButton* imprimirButton() const { return imprimir_; }
    QPushButton* exportarButton() const { return exportar_; }
    QPushButton* salirButton() const { return salir_; }
    DataSet* visitas() const { return visitas_; }
    DataGrid* grilla() const { return grilla_; }

  protected:
    void keyPressEvent(QKeyEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

  private:
    // F2, F4 and Esc, unless Alt alone is held; true when the key was the window's.
    bool tecla(QKeyEvent* event);
    // Reads the date's events; false, once the clerk is told so, when there are none.
    bool leer();
    void imprimir();
    void exportar();

    AppContext& app_;
    QDateEdit* fecha_;
    QPushButton* imprimir_;
    QPushButton* exportar_;
    QPushButton* salir_;
    DataSet* visitas_;
    DataGrid* grilla_;
};

} // namespace qv
