#pragma once

#include "platform/ChildWindow.h"
#include "platform/Decimal.h"
#include "platform/Value.h"

#include <QString>

class QFrame;
class QComboBox;
class QLineEdit;
class QPushButton;

namespace qv {

class AppContext;
class DataEdit;
class DataGrid;
class DataNavigator;
class DataSet;
struct GridColumn;

// The accounting voucher editor: the voucher named by the voucher hand-over of Tfdmcnt,
// its lines with the names and balances of their accounts, third parties and centres, its
// totals and difference. F2 saves and prints it (or only prints a voucher that may not be
// changed), F3 deletes a voucher entered by hand, Esc leaves. A double click on the category
// column or on the article's code opens the categories or the articles list to consult.
class Tfedtmovimien : public ChildWindow {
    Q_OBJECT
  public:
    enum Columna {
        ColCuenta,
        ColTercero,
        ColProyecto,
        ColCentro,
        ColConcepto,
        ColCategoria,
        ColRef,
        ColBase,
        ColPorc,
        ColDebito,
        ColCredito,
    };

    // Takes the voucher hand-over and clears it. A voucher that does not exist is reported;
    // the window then holds none (encontrado() is false) and is not to be opened.
    Tfedtmovimien(AppContext& app, const ChildContext& context);
    // The editor on the hand-over, opened; nullptr when there was no such voucher.
    static Tfedtmovimien* abrir(AppContext& app, const ChildContext& context);

    bool encontrado() const { return consec_ != 0; }
    int consecutivo() const { return consec_; }
    bool bloqueado() const { return bloqueado_; }

    // R(x) of a retention: |base| × percentage ÷ 100 rounded to a multiple of 10^n, halves
    // to the even multiple, computed exactly.
    static Decimal retencion(Decimal base, Decimal porcentaje, int n);

    DataSet* encabezado() const { return CEncabezado_; }
    DataSet* lineas() const { return CDetalle_; }
    DataGrid* grid() const { return grid_; }
    DataNavigator* navegador() const { return navigator_; }
    DataEdit* numeroEdit() const { return numero_; }
    DataEdit* conceptoEdit() const { return concepto_; }
    DataEdit* referenciaEdit() const { return referencia_; }
    QLineEdit* anoEdit() const { return ano_; }
    QLineEdit* periodoEdit() const { return periodo_; }
    QLineEdit* diaEdit() const { return dia_; }
    QLineEdit* nombreCuenta() const { return nombreCuenta_; }
    QLineEdit* saldoCuenta() const { return saldoCuenta_; }
    QLineEdit* nombreTercero() const { return nombreTercero_; }
    QLineEdit* saldoTercero() const { return saldoTercero_; }
    QLineEdit* saldoCentro() const { return saldoCentro_; }
    QLineEdit* totalDebito() const { return totalDebito_; }
    QLineEdit* totalCredito() const { return totalCredito_; }
    QLineEdit* diferenciaDebito() const { return difDebito_; }
    QLineEdit* diferenciaCredito() const { return difCredito_; }
    QFrame* articuloBox() const { return articuloBox_; }
    DataEdit* articuloEdit() const { return articulo_; }
    QLineEdit* descripcionArticulo() const { return descripcion_; }
    QFrame* documentoBox() const { return documentoBox_; }
    QPushButton* grabarButton() const { return grabar_; }
    QPushButton* borrarButton() const { return borrar_; }
    const GridColumn& columna(Columna c) const;

  protected:
    void configurarProviders() override;
    bool windowKey(QKeyEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

  private:
    struct Cuenta {
        bool existe = false;
        bool tercero = false;
        bool centro = false;
        bool retencion = false;
        QString tipo;
        Decimal baseMinima;
        Value porcentaje;
    };

    void lea();
    void entreEdicion();
    bool editando() const;
    QString texto(const QString& campo) const;
    Decimal monto(const QString& campo) const;
    void escriba(const QString& campo, const QString& valor);
    Cuenta cuenta(const QString& codigo);
    bool cambios() const;

    void lineaActual();
    void muestreCuenta();
    void muestreTercero();
    void muestreCentro();
    void totales();
    QString saldo(const QString& sql);

    void cuentaCambiada();
    void terceroCambiado();
    void centroCambiado();
    void categoriaCambiada();
    void baseCambiada();
    void calculeRetencion();
    void columnaEntrada(int columna);
    void columnaDejada(int columna);
    void dobleClic(int columna);
    bool almacene(DataSet& lineas);
    void nuevaLinea(DataSet& lineas);

    void sugerirValor();
    void grabar();
    void imprima();
    void borre();
    void cancele();

    AppContext& app_;
    int consec_ = 0;
    int ano_n = 0;
    int periodo_n = 0;
    int ultimoItem_ = 0;
    int redondeo_ = 0;
    bool saldos_ = false;
    bool descuadrados_ = false;
    bool inhabilitaPorc_ = false;
    bool bloqueado_ = false;
    bool gridTuvoFoco_ = false;
    bool primeraPendiente_ = true;
    QString ultimoTercero_;
    QString ultimoConcepto_;
    QString ultimaReferencia_;

    DataSet* CEncabezado_;
    DataSet* CDetalle_;
    DataSet* CTiposDoc_;
    QLineEdit* tipo_;
    DataEdit* prefijo_;
    DataEdit* numero_;
    QLineEdit* ano_;
    QLineEdit* periodo_;
    QLineEdit* dia_;
    DataEdit* referencia_;
    DataEdit* concepto_;
    DataGrid* grid_;
    GridColumn* cols_[ColCredito + 1] = {};
    DataNavigator* navigator_;
    QLineEdit* nombreCuenta_;
    QLineEdit* saldoCuenta_;
    QLineEdit* nombreTercero_;
    QLineEdit* saldoTercero_;
    QLineEdit* nombreProyecto_;
    QLineEdit* nombreCentro_;
    QLineEdit* saldoCentro_;
    QLineEdit* totalDebito_;
    QLineEdit* totalCredito_;
    QLineEdit* difDebito_;
    QLineEdit* difCredito_;
    QFrame* articuloBox_;
    DataEdit* articulo_;
    QLineEdit* descripcion_;
    QFrame* documentoBox_;
    QComboBox* tipoNuevo_;
    DataEdit* docNumero_;
    QComboBox* tipoAplica_;
    DataEdit* docAplica_;
    QPushButton* grabar_;
    QPushButton* borrar_;
    QPushButton* cancelar_;
};

} // namespace qv
