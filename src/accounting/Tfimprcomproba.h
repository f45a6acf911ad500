#pragma once

#include "platform/PageCanvas.h"
#include "platform/PageExport.h"
#include "platform/Value.h"

#include <QDialog>

#include <functional>
#include <vector>

class QPushButton;

namespace qv {

class AppContext;

// The voucher print: the rows of impr_comprobante for the voucher named by the voucher
// hand-over, drawn on letter paper ("Comprobante") when the setting of the paper says
// "CARTA" and on half a letter ("Comprobantemed") otherwise, and sent where the output
// options window says (the printer by default). F2 or Enter print, Esc closes.
class Tfimprcomproba : public QDialog {
    Q_OBJECT
  public:
    // The columns of impr_comprobante, in order.
    enum Columna {
        Tipo,
        Pref,
        Numero,
        Fecha,
        Concepto,
        Refer,
        NomTipo,
        Item,
        Cuenta,
        NomCuenta,
        Nit,
        NomTercero,
        Proyecto,
        Centro,
        NomProy,
        NomCent,
        ItConcepto,
        ItRefer,
        Articulo,
        NomArtic,
        Debito,
        Credito,
        Base,
        Porc,
        NumDoc,
        NumAplica,
        Vence,
        TipoDoc,
        TipoDocAp,
    };
    using Fila = std::vector<Value>;

    Tfimprcomproba(AppContext& app, QWidget* parent = nullptr);

    // Draws the voucher's rows with the parameters "Compania" and "Usuario": letter size
    // when `carta`, half a letter otherwise; the heading on every page, the lines, the
    // totals and the signature boxes on the last.
    static void dibuje(PageCanvas& canvas, const std::vector<Fila>& filas, const QString& compania,
                       const QString& usuario, bool carta);

    const std::vector<Fila>& filas() const { return filas_; }
    // Where the drawn voucher goes; by default as the output options say.
    std::function<void(const PageDocument&, const OutputOptions&)> output;
    const PageDocument& ultimo() const { return ultimo_; }

    void imprimir();

  protected:
    void keyPressEvent(QKeyEvent* event) override;

  private:
    AppContext& app_;
    std::vector<Fila> filas_;
    PageDocument ultimo_;
    QPushButton* imprimir_;
    QPushButton* salir_;
};

} // namespace qv
