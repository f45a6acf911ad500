#pragma once

#include "platform/Value.h"

#include <QDate>
#include <QObject>
#include <QString>

namespace qv {

class DataSet;
class Tfdm;

// The cash-box data module: a box's cash balance and the payment documents still held in
// a box. One instance for the whole run. A box is its CAJA_ID; an empty box has no
// documents and no cash.
class Tfdmcja : public QObject {
    Q_OBJECT
  public:
    explicit Tfdmcja(Tfdm& dm, QObject* parent = nullptr);

    // The box's cash at the end of `fecha` (saldo_en_efectivo of the following day), 0 when
    // nothing comes back. When "VALIDAR EFECTIVO EN CAJA" is "SI" and the balance is below
    // `monto`, says "El saldo de efectivo es insuficiente.".
    Decimal efectivo_caja(const Value& caja, const QDate& fecha, const Decimal& monto);
    // True when the box holds, still pending, the document of this method, number, account
    // and bank; false for cash (method 1) and when one of the three is empty.
    bool valide_doc_en_caja(const Value& caja, const Value& formaPago, const QString& numero,
                            const QString& cuenta, const QString& banco);
    // The amount of that pending document (0 when there is none); its date goes to `fecha`
    // when one is given and the document was found.
    Decimal monto_doc_en_caja(const Value& caja, const Value& formaPago, QDate* fecha,
                              const QString& numero, const QString& cuenta, const QString& banco);

    // Opens the list of boxes (CAJAS) in `cajas`, limited to the current branch when there
    // is one.
    void abra_cajas(DataSet& cajas);

  private:
    // The pending document's row (DPCA_MONTO, DPCA_FECHA), empty when there is none.
    std::vector<Value> documento(const Value& caja, const Value& formaPago, const QString& numero,
                                 const QString& cuenta, const QString& banco);

    Tfdm& dm_;
};

} // namespace qv
