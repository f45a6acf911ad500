/*
 * Answers cash-box questions in read-only transactions: a box's cash balance, and whether a
 * non-cash payment document is still pending in a box and for how much. Box and method values are
 * first turned into numbers by code(). valide_doc_en_caja and monto_doc_en_caja share the single
 * query in documento. abra_cajas opens the list of boxes and limits it to the current branch.
 */
#include "data/Tfdmcja.h"

#include "data/ReadOnly.h"
#include "data/Texts.h"
#include "platform/DataSet.h"
#include "shell/Messages.h"
#include "shell/Tfdm.h"

namespace qv {

namespace {

// A box or a method as a number; none when it is empty or not a number.
std::optional<int> code(const Value& v) {
    // Example: " 3 " gives 3, while "" or "A" gives none, and the caller then treats the box or
    // method as absent.
    if (v.isNull()) return std::nullopt;
    bool ok = false;
    const int n = v.toString().trimmed().toInt(&ok);
    if (!ok) return std::nullopt;
    return n;
}

} // namespace

Tfdmcja::Tfdmcja(Tfdm& dm, QObject* parent) : QObject(parent), dm_(dm) {}

Decimal Tfdmcja::efectivo_caja(const Value& caja, const QDate& fecha, const Decimal& monto) {
    Decimal saldo;
    // Without a numeric box or a valid date no query runs and the balance stays 0, which can still
    // raise the shortage message.
    if (const auto box = code(caja); box && fecha.isValid()) {
        fb::Transaction tra(dm_.Quorvan(), readOnly());
        const auto rows = fb::selectAll(tra, "select * from saldo_en_efectivo(?, ?)",
                                        {*box, fecha.addDays(1)});
        if (!rows.empty()) saldo = rows.front().at(0).toDecimal();
    }
    // The shortage message only informs; the balance is returned either way.
    if (saldo < monto && dm_.configuracion("CAJA", "EGRESOS", texts::kValidateCash) == "SI")
        dm_.messages().inform(texts::kCashShort);
    return saldo;
}

void Tfdmcja::abra_cajas(DataSet& cajas) {
    cajas.setDatabase(dm_.Quorvan());
    cajas.setCommandText("select * from cajas order by caja_id");
    cajas.open();
    // The filter is applied to the open list. Branch 0 means there is no current branch, and every
    // box is shown.
    if (dm_.sucursalActual != 0)
        cajas.setFilter("sucu_id = " + QString::number(dm_.sucursalActual));
}

std::vector<Value> Tfdmcja::documento(const Value& caja, const Value& formaPago,
                                      const QString& numero, const QString& cuenta,
                                      const QString& banco) {
    const auto box = code(caja);
    const auto metodo = code(formaPago);
    // Method 1 is cash, which is never held as a document, so no query runs for it.
    if (!box || !metodo || *metodo == 1 || numero.isEmpty() || cuenta.isEmpty() ||
        banco.isEmpty())
        return {};
    fb::Transaction tra(dm_.Quorvan(), readOnly());
    // Only documents with DPCA_TIPOSAL and DPCA_IDSAL both 0 count as still pending in the box.
    fb::Statement query(tra, "select * from documentos_pago_caja where fopa_id = ? "
                             "and dpca_banco = cast(? as varchar(8191)) "
                             "and dpca_cuenta = cast(? as varchar(8191)) "
                             "and dpca_numero = cast(? as varchar(8191)) "
                             "and caja_id = ? and dpca_tiposal = 0 and dpca_idsal = 0");
    query.open({*metodo, banco, cuenta, numero, *box});
    // Only the first matching row is used.
    if (!query.fetch()) return {};
    return {query.value("DPCA_MONTO"), query.value("DPCA_FECHA")};
}

bool Tfdmcja::valide_doc_en_caja(const Value& caja, const Value& formaPago, const QString& numero,
                                 const QString& cuenta, const QString& banco) {
    return !documento(caja, formaPago, numero, cuenta, banco).empty();
}

Decimal Tfdmcja::monto_doc_en_caja(const Value& caja, const Value& formaPago, QDate* fecha,
                                   const QString& numero, const QString& cuenta,
                                   const QString& banco) {
    const std::vector<Value> row = documento(caja, formaPago, numero, cuenta, banco);
    if (row.empty()) return {};
    if (fecha) *fecha = row.at(1).toDate();
    return row.at(0).toDecimal();
}

} // namespace qv
