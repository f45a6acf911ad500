#pragma once

#include "platform/ChildWindow.h"
#include "reports/Informes.h"

#include <QDate>
#include <QString>

#include <functional>
#include <vector>

class QCheckBox;
class QComboBox;
class QDateEdit;
class QLabel;
class QLineEdit;
class QPushButton;

namespace qv {

class DataSet;
class DataGrid;
class Tfdm;

// The parameter window of a printed report (see the table in ReportWindow.cpp): a title,
// its dates, account, prefix and number ranges and flags; F2 prints through the output
// options window, F4 exports the rows through the grid's save routine, Esc closes. Ranges
// are completed and checked, the report's procedure called with the typed values quoted,
// its rows read in one read-only snapshot; an empty result is told and closes the window,
// as printing and exporting do.
class ReportWindow : public ChildWindow {
    Q_OBJECT
  public:
    ReportWindow(Tfdm& dm, const ChildContext& context, Informe informe);

    Informe informe() const { return informe_; }
    QLineEdit* titulo() const { return titulo_; }
    QComboBox* documentos() const { return documentos_; }
    QDateEdit* fechaDesde() const { return fechaDesde_; }
    QDateEdit* fechaHasta() const { return fechaHasta_; }
    QComboBox* cuentaDesde() const { return cuentaDesde_; }
    QComboBox* cuentaHasta() const { return cuentaHasta_; }
    QLineEdit* prefijoDesde() const { return prefijoDesde_; }
    QLineEdit* prefijoHasta() const { return prefijoHasta_; }
    QLineEdit* numeroDesde() const { return numeroDesde_; }
    QLineEdit* numeroHasta() const { return numeroHasta_; }
    QCheckBox* detalle() const { return detalle_; }
    QCheckBox* anulados() const { return anulados_; }
    QCheckBox* inactivas() const { return inactivas_; }
    QLabel* aviso() const { return aviso_; }
    QPushButton* imprimir() const { return imprimir_; }
    QPushButton* exportar() const { return exportar_; }
    QPushButton* cancelar() const { return cancelar_; }

    // The SQL the report reads with the window's values as they stand, ranges completed as
    // printing completes them; empty when a range is inconsistent.
    QString consulta() const;

  protected:
    bool windowKey(QKeyEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

  private:
    void genera(bool exportando);
    ReportRanges rangos() const;
    QString tituloGenerado(bool alImprimir) const;
    void salida(DataSet& datos, bool exportando, const QString& titulo);

    Tfdm& dm_;
    Informe informe_;
    QLineEdit* titulo_ = nullptr;
    QComboBox* documentos_ = nullptr;
    QDateEdit* fechaDesde_ = nullptr;
    QDateEdit* fechaHasta_ = nullptr;
    QComboBox* cuentaDesde_ = nullptr;
    QComboBox* cuentaHasta_ = nullptr;
    QLineEdit* prefijoDesde_ = nullptr;
    QLineEdit* prefijoHasta_ = nullptr;
    QLineEdit* numeroDesde_ = nullptr;
    QLineEdit* numeroHasta_ = nullptr;
    QCheckBox* detalle_ = nullptr;
    QCheckBox* anulados_ = nullptr;
    QCheckBox* inactivas_ = nullptr;
    QLabel* aviso_ = nullptr;
    QPushButton* imprimir_ = nullptr;
    QPushButton* exportar_ = nullptr;
    QPushButton* cancelar_ = nullptr;
};

} // namespace qv
