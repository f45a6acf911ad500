#pragma once

#include "platform/Decimal.h"
#include "platform/Value.h"

#include <QDialog>
#include <QSize>

#include <map>
#include <vector>

class QLineEdit;
class QPushButton;

namespace qv {

class AppContext;
class DataEdit;
class DataGrid;
class DataNavigator;
class DataSet;

// The posting review: the posting record of the document named by the review request of
// Tfdm, with its lines to correct, complete, balance or replace from a template before the
// voucher is built from them. Saving stores the record and deletes the document's voucher.
class Tfcontabiliza : public QDialog {
    Q_OBJECT
  public:
    // The least size; the window grows where its fonts need more to show every column
    // of the lines and five of them.
    static constexpr QSize kSize{751, 365};
    // The columns of the lines grid, in order.
    enum Columna {
        ColCuenta,
        ColTercero,
        ColProyecto,
        ColCentro,
        ColConcepto,
        ColRef,
        ColCategoria,
        ColBase,
        ColPorc,
        ColDebito,
        ColCredito,
    };

    // Takes the review request and clears it.
    explicit Tfcontabiliza(AppContext& app, QWidget* parent = nullptr);
    ~Tfcontabiliza() override;

    // F2: stores the current line, checks the balance, applies the record and deletes the
    // document's voucher; closes when done.
    bool grabar();
    // F5: the current line takes the amount that balances the record.
    void sugerirValor();
    // "Plantillas": the lines of a template chosen in the template search.
    void traerPlantilla();

    // A retention amount: base × percentage / 100 with four decimals, kept with two; halves
    // go to the even neighbour at each step.
    static Decimal retencion(Decimal base, Decimal porcentaje);

    int tipoDocumento() const { return tido_; }
    int idDocumento() const { return id_; }
    int ultimoItem() const { return ultimoItem_; }

    DataSet* encabezado() const { return CContabilizacion_; }
    DataSet* lineas() const { return CContabilizacion_det_; }
    DataGrid* grid() const { return grid_; }
    DataNavigator* navegador() const { return navigator_; }
    DataEdit* conceptoEdit() const { return concepto_; }
    DataEdit* referenciaEdit() const { return referencia_; }
    QLineEdit* nombreCuenta() const { return nombreCuenta_; }
    QLineEdit* nombreTercero() const { return nombreTercero_; }
    QLineEdit* fechaEdit() const { return fecha_; }
    QPushButton* plantillasButton() const { return plantillasBoton_; }
    QPushButton* grabarButton() const { return grabar_; }

    // Closes after the question about changes not applied; stays open on No.
    void reject() override;

  protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

  private:
    struct Cuenta {
        QString nombre;
        bool tercero = false;
        bool centro = false;
        bool retencion = false;
    };
    struct LineaPlantilla {
        Value cuenta, tercero, proyecto, centro, concepto, debitos, creditos, base, porc;
    };

    void lea(int tido, int id);
    bool ventanaKey(QKeyEvent* event);
    bool editando() const;
    QString texto(const QString& campo) const;
    Decimal monto(const QString& campo) const;
    void escriba(const QString& campo, const QString& valor);
    const Cuenta* enCache(const QString& codigo) const;
    void cierreEditor();

    // Line rules, on each change of their field.
    void cuentaCambiada();
    void terceroCambiado();
    // The third-party search as a modal choice for the current line, `busqueda` searched.
    void elijaTercero(const QString& busqueda);
    void elijaCuenta(const QString& busqueda);
    void elijaCentro();
    void centroCambiado();
    void dittoCambiado(const QString& campo, const QString& ultimo);
    void debitoCambiado();
    void creditoCambiado();
    void baseCambiada();
    void calculeRetencion();
    // Defaults of a column left while the line is being edited.
    void columnaDejada(int columna);
    // The checks of a line before it is stored; false keeps it in editing.
    bool almacene(DataSet& lineas);
    void nuevaLinea(DataSet& lineas);
    void lineaActual();
    void muestreCuenta(const QString& codigo);
    void muestreTercero(const QString& nit);

    AppContext& app_;
    int tido_ = 0;
    int id_ = 0;
    int ultimoItem_ = 0;
    // Ditto values: those of the last line stored.
    QString ultimoTercero_;
    QString ultimoConcepto_;
    QString ultimaReferencia_;
    std::map<QString, Cuenta> cuentas_;
    std::map<int, std::vector<LineaPlantilla>> plantillas_;

    DataSet* CContabilizacion_;
    DataSet* CContabilizacion_det_;
    DataEdit* tipoComp_;
    DataEdit* prefijo_;
    DataEdit* numero_;
    QLineEdit* fecha_;
    DataEdit* concepto_;
    DataEdit* referencia_;
    QPushButton* plantillasBoton_;
    DataGrid* grid_;
    DataNavigator* navigator_;
    QLineEdit* nombreCuenta_;
    QLineEdit* nombreTercero_;
    QPushButton* grabar_;
};

} // namespace qv
