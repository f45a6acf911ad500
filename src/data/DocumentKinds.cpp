/*
 * Holds the fixed table of the seven bank document kinds, built on the first call as a
 * function-local static, and the lookups over it. documentKind maps a TIDO_COD to its entry by
 * offset from tido::kFirst, so the array order must follow codes 71 to 77. completeDocumentNumber
 * pads short numbers on the left with zeros up to six characters.
 */
#include "data/DocumentKinds.h"

#include <stdexcept>
#include <string>

namespace qv {

const std::array<DocumentKind, 7>& documentKinds() {
    // Each entry lists its fields in DocumentKind's declaration order. Entries must stay in code
    // order, because documentKind indexes by code minus 71: reordering them would return the wrong
    // kind. Deposits leave the amount column empty.
    static const std::array<DocumentKind, 7> kinds{{
        {71, "Consignación", "consigna", "cons_id", "cons_numero", 8, "cons_fecha", "",
         "cons_concepto", "cons_anulado", "cons_transmit", "cons_usuario", "CAMBIE_ID_CONSIGNA",
         "CONTABIL_CONSIGNA", "contabilice_consigna", "Consulta de Consignaciones"},
        {72, "Cheques", "cheques", "cheq_id", "cheq_numero", 20, "cheq_fecha", "cheq_monto",
         "cheq_concepto", "cheq_anulado", "cheq_transmit", "cheq_usuario", "CAMBIE_ID_CHEQUE",
         "contabil_cheque", "contabilice_cheque", "Consulta de Cheques"},
        {73, "Retiros", "retiros", "reti_id", "reti_numero", 8, "reti_fecha", "reti_monto",
         "reti_concepto", "reti_anulado", "reti_transmit", "reti_usuario", "CAMBIE_ID_RETIRO",
         "CONTABIL_RETIRO", "contabilice_retiro", "Consulta de Retiros"},
        {74, "Cargos en cuenta", "notas_debito", "ndbc_id", "ndbc_numero", 8, "ndbc_fecha",
         "ndbc_monto", "ndbc_concepto", "ndbc_anulado", "ndbc_transmit", "ndbc_usuario",
         "CAMBIE_ID_NOTA_DB_BANCO", "CONTABIL_NOTADBBC", "contabilice_notadebito",
         "Consulta de cargos en cuenta "},
        {75, "Abonos en cuenta", "notas_credito", "ncbc_id", "ncbc_numero", 8, "ncbc_fecha",
         "ncbc_monto", "ncbc_concepto", "ncbc_anulado", "ncbc_transmit", "ncbc_usuario",
         "CAMBIE_ID_NOTA_CR_BANCO", "CONTABIL_NOTACRBC", "contabilice_notacredito",
         "Consulta de notas crédito bancos"},
        {76, "Transferencias", "traslados", "tras_id", "tras_numero", 8, "tras_fecha",
         "tras_monto", "tras_concepto", "tras_anulado", "tras_transmit", "tras_usuario",
         "CAMBIE_ID_TRASLADO", "CONTABIL_TRASCUENTA", "contabilice_traslacuenta",
         "Consulta de Transferencias"},
        {77, "Devolución de cheques", "devolucion_cheques", "dvch_id", "dvch_numdoc", 6,
         "dvch_fecha", "dvch_monto", "dvch_conc", "dvch_anulado", "dvch_transmit",
         "dvch_usuario", "CAMBIE_ID_DEV_CHEQUES", "CONTABIL_DEVOLCHEQ", "contabilice_devolcheq",
         "Consulta de devolución de cheques"},
    }};
    return kinds;
}

// A plain range test; it holds because the seven codes are contiguous.
bool isDocumentKind(int code) { return code >= tido::kFirst && code <= tido::kLast; }

QString completeDocumentNumber(const QString& numero) {
    // From six characters up the text comes back unchanged. For shorter text, left takes 6 − size
    // zeros: "45" has size 2, so left(4) gives "0000" and the result is "000045".
    if (numero.size() > 5) return numero;
    return QStringLiteral("000000").left(6 - numero.size()) + numero;
}

const DocumentKind& documentKind(int code) {
    if (!isDocumentKind(code))
        throw std::out_of_range("Tipo de documento bancario desconocido: " + std::to_string(code));
    // Code 73 gives index 2, the Retiros entry.
    return documentKinds()[code - tido::kFirst];
}

} // namespace qv
