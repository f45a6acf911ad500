/*
 * Builds the fixed table of the seven bank-document print members and the posting keys they share.
 * Each member ties a document kind, 71 to 77, to its window name and caption, when and how its row
 * is read and drawn, the SQL for that row and for its annulled flag, its prefix and number
 * columns, a print job title, and the PrintKeys that map format item keys to columns and value
 * kinds. printMember checks the kind and indexes the table by kind minus 71; postingKeys returns
 * one list for every member. Both lists are function-local statics built on first use and handed
 * out by const reference.
 */
#include "printing/PrintMembers.h"

#include <array>
#include <stdexcept>
#include <string>

namespace qv {

namespace {

using As = PrintValue::As;
using Source = PrintKey::Source;
using Reading = PrintMember::Reading;
using Drawing = PrintMember::Drawing;

// text, number and currency each read the key's value straight from the named column; they differ
// only in how FormatPrinter prints it: cut as text, right-aligned with the item's decimals, or in
// the workstation's currency format.
PrintKey text(const char* key, const char* column) { return {key, column, As::Text, Source::Column}; }
PrintKey number(const char* key, const char* column) { return {key, column, As::Number, Source::Column}; }
PrintKey currency(const char* key, const char* column) {
    return {key, column, As::Currency, Source::Column};
}
// Reads the same amount column as number does, but through Source::Words, which asks for the
// amount spelled out; the result is a text value, so it is printed and cut like any text.
PrintKey words(const char* key, const char* column) { return {key, column, As::Text, Source::Words}; }

// Kinds whose document is one row of its table joined with its account and bank.
QString accountJoin(const char* table, const char* alias, const char* columns, const char* id) {
    // Fills %1 table, %2 columns, %3 alias, %4 id column, and puts a literal "%1" into %5, so the
    // result still holds the document-id placeholder that documentSql promises. For example,
    // ("retiros", "r", cols, "reti_id") gives "select cols, c.cuba_codcta, … from retiros r,
    // cuentas_banco c, bancos b where r.reti_id = %1 and r.cuba_cod = c.cuba_cod and …". The
    // multi-argument arg substitutes all five in one pass and does not rescan inserted text, so
    // the "%1" it puts in survives.
    return QStringLiteral("select %2, c.cuba_codcta, c.banc_cod, c.cuba_numero, b.banc_nombre "
                          "from %1 %3, cuentas_banco c, bancos b where %3.%4 = %5 and "
                          "%3.cuba_cod = c.cuba_cod and c.banc_cod = b.banc_cod")
        .arg(QString::fromLatin1(table), QString::fromLatin1(columns), QString::fromLatin1(alias),
             QString::fromLatin1(id), QStringLiteral("%1"));
}

// The entries must stay in kind order 71 to 77, because printMember finds a member by position,
// not by searching its tido.
const std::array<PrintMember, 7>& members() {
    // Each entry fills PrintMember in declaration order: tido, className, caption, emptiesSlot,
    // reading, drawing, logo, postingNames, documentSql, annulledSql, prefixColumn, numberColumn,
    // jobTitle, header, detail. Only deposits (71) are sectioned, name their posting accounts and
    // have detail keys, and their "TOTAL" is a RowsTotal over DET_MONTO rather than a column. Only
    // returned cheques (77) print the logo, and only transfers (76) print amounts in the currency
    // format.
    static const std::array<PrintMember, 7> table{{
        {71, "Tfimprimeconsignacion", "Imprimir consignaciones", true, Reading::AtCreation,
         Drawing::Sectioned, false, true, "select * from impr_consigna (%1)",
         "select cons_anulado from consigna where cons_id = %1", "PREF", "NUMERO",
         "Consignación  No. ",
         {text("PREFIJO", "PREF"), text("NUMERO", "NUMERO"), text("FECHA", "FECHA"),
          text("FECHA LETRAS", "FECHA"), text("CONCEPTO", "CONCEPTO"), text("TITULAR", "TITULAR"),
          text("NUMERO CTA", "NROCUENTA"), text("CODIGO BANCO", "CODBANCO"),
          text("BANCO", "NOMBANCO"), text("CODIGO CTA", "CODCUENTA"),
          {"TOTAL", "DET_MONTO", As::Number, Source::RowsTotal},
          number("TOTAL FORMA PAGO 1", "TOTALFORMA1"), number("TOTAL FORMA PAGO 2", "TOTALFORMA2"),
          number("TOTAL FORMA PAGO 3", "TOTALFORMA3"), number("TOTAL FORMA PAGO 4", "TOTALFORMA4")},
         {text("CODIGO BANCO CHEQUE", "DET_CODBCO"), text("CUENTA CHEQUE", "DET_CUENTA"),
          text("NUMERO CHEQUE", "DET_NUMERO"), text("FECHA PAGO", "DET_FECHA"),
          text("FORMA PAGO", "FORPAGO"), number("MONTO PAGO", "DET_MONTO")}},
        {72, "Tfimprimecheque", "Imprimir cheques", false, Reading::AtPrint, Drawing::Simple, false, false,
         "select cheq_id, h.cuba_cod, prba_pref, cheq_numero, cheq_fecha, cheq_concepto, cheq_monto, "
         "cheq_idegreso, cheq_benef, cheq_gmfporc, cheq_gmfmonto, cuba_codcta, c.banc_cod, "
         "cuba_numero, banc_nombre from cheques h, cuentas_banco c, bancos b "
         " where cheq_id = %1 and h.cuba_cod = c.cuba_cod and c.banc_cod = b.banc_cod ",
         "select cheq_anulado from cheques where cheq_id = %1", "PRBA_PREF", "CHEQ_NUMERO",
         "Cheque No. ",
         {text("PREFIJO", "PRBA_PREF"), text("NUMERO", "CHEQ_NUMERO"), text("FECHA", "CHEQ_FECHA"),
          text("FECHA LETRAS", "CHEQ_FECHA"), text("CONCEPTO", "CHEQ_CONCEPTO"),
          number("MONTO", "CHEQ_MONTO"), words("MONTO LETRAS", "CHEQ_MONTO"),
          text("BENEFICIARIO", "CHEQ_BENEF"), number("GMF PORC.", "CHEQ_GMFPORC"),
          number("GMF MONTO", "CHEQ_GMFMONTO"), text("COD CUENTA", "CUBA_CODCTA"),
          text("COD BANCO", "BANC_COD"), text("NUMERO CTA", "CUBA_NUMERO"),
          text("BANCO", "BANC_NOMBRE")},
         {}},
        {73, "Tfcuadroretiro", "Imprimir Retiro", false, Reading::AtPrint, Drawing::Simple, false, false,
         accountJoin("retiros", "r",
                     "r.prba_pref, r.reti_numero, r.reti_fecha, r.reti_concepto, r.reti_monto, "
                     "r.reti_ivaporc, r.reti_ivamonto, r.reti_gmfporc, r.reti_gmfmonto",
                     "reti_id"),
         "select reti_anulado from retiros where reti_id = %1", "PRBA_PREF", "RETI_NUMERO",
         "Retiro No. ",
         // The tax and levy figures print as texts, cut like any text.
         {text("PREFIJO", "PRBA_PREF"), text("NUMERO", "RETI_NUMERO"), text("FECHA", "RETI_FECHA"),
          text("FECHA LETRAS", "RETI_FECHA"), text("CONCEPTO", "RETI_CONCEPTO"),
          number("MONTO", "RETI_MONTO"), text("IVA PORC", "RETI_IVAPORC"),
          text("IVA", "RETI_IVAMONTO"), text("GMF PORC", "RETI_GMFPORC"),
          text("GMF MONTO", "RETI_GMFMONTO"), text("COD CTA", "CUBA_CODCTA"),
          text("COD BANCO", "BANC_COD"), text("NUMERO CTA", "CUBA_NUMERO"),
          text("BANCO", "BANC_NOMBRE")},
         {}},
        {74, "Tfimprimenotadebito", "Imprimir Cargos en Cta", true, Reading::AtCreation,
         Drawing::Simple, false, false,
         accountJoin("notas_debito", "n",
                     "n.prba_pref, n.ndbc_numero, n.ndbc_fecha, n.ndbc_concepto, n.ndbc_monto, "
                     "n.ndbc_ivaporc, n.ndbc_ivamonto, n.ndbc_gmfporc, n.ndbc_gmfmonto",
                     "ndbc_id"),
         "select ndbc_anulado from notas_debito where ndbc_id = %1", "PRBA_PREF", "NDBC_NUMERO",
         "Cargos en Cta  No. ",
         {text("PREFIJO", "PRBA_PREF"), text("NUMERO", "NDBC_NUMERO"), text("FECHA", "NDBC_FECHA"),
          text("FECHA LETRAS", "NDBC_FECHA"), text("CONCEPTO", "NDBC_CONCEPTO"),
          number("MONTO", "NDBC_MONTO"), number("IVA PORC.", "NDBC_IVAPORC"),
          number("IVA", "NDBC_IVAMONTO"), number("GMF PORC", "NDBC_GMFPORC"),
          number(" GMF MONTO", "NDBC_GMFMONTO"), text("COD CUENTA BANCO", "CUBA_CODCTA"),
          text("COD BANCO", "BANC_COD"), text("NUMERO CUENTA", "CUBA_NUMERO"),
          text("BANCO", "BANC_NOMBRE")},
         {}},
        {75, "Tfimprimenotacredito", "Imprimir Abono en Cta", true, Reading::AtCreation,
         Drawing::Simple, false, false,
         accountJoin("notas_credito", "n",
                     "n.prba_pref, n.ncbc_numero, n.ncbc_fecha, n.ncbc_concepto, n.ncbc_monto",
                     "ncbc_id"),
         "select ncbc_anulado from notas_credito where ncbc_id = %1", "PRBA_PREF", "NCBC_NUMERO",
         "Abono en Cta No. ",
         {text("PREFIJO", "PRBA_PREF"), text("NUMERO", "NCBC_NUMERO"), text("FECHA", "NCBC_FECHA"),
          text("FECHA LETRAS", "NCBC_FECHA"), text("CONCEPTO", "NCBC_CONCEPTO"),
          number("MONTO", "NCBC_MONTO"), text("COD CUENTA", "CUBA_CODCTA"),
          text("COD BANCO", "BANC_COD"), text(" BANCO", "BANC_NOMBRE"),
          text("NRO CUENTA BANCO", "CUBA_NUMERO")},
         {}},
        {76, "Tfimprimetransferencia", "Imprimir Transferencia", false, Reading::AtCreation,
         Drawing::Transfer, false, false, "select * FROM IMPR_TRASLADOBCO(%1)",
         "select tras_anulado from traslados where tras_id = %1", "PREF", "NUMERO", "Traslado No. ",
         {text("PREFIJO", "PREF"), text("NUMERO", "NUMERO"), text("FECHA", "FECHA"),
          text("FECHA LETRAS", "FECHA"), text("CUENTA ORIGEN", "CODCUENTA"),
          text("NUMERO CUENTA ORIGEN", "NROCUENTA"), text("TITULAR ORIGEN", "TITULAR"),
          text("SUCURSAL ORIGEN", "SUCURSAL"), text("CUENTA CONTABLE ORIGEN", "CTACONTA"),
          text("BANCO ORIGEN", "CODBANCO"), text("NOMBRE BANCO ORIGEN", "NOMBANCO"),
          text("CUENTA DESTINO", "CODCUENTAD"), text("NUMERO CUENTA DESTINO", "NROCUENTAD"),
          text("TITULAR DESTINO", "TITULARD"), text("SUCURSAL DESTINO", "SUCURSALD"),
          text("CUENTA CONTABLE DESTINO", "CTACONTAD"), text("BANCO DESTINO", "CODBANCOD"),
          text("NOMBRE BANCO DESTINO", "NOMBANCOD"), text("CONCEPTO", "CONCEPTO"),
          currency("TOTAL TRASLADO", "MONTO"), text("NOTA", "NOTA"),
          currency("TOTAL NOTA", "NOTAMONTO"), words("TOTAL LETRAS", "MONTO"),
          currency("IVA PORCENTAJE", "IVAPORC"), currency("IVA MONTO", "IVAMONTO"),
          currency("GMF PORCENTAJE", "GMFPORC"), currency("GMF MONTO", "GMFMONTO")},
         {}},
        {77, "Tfcuadrodevcheque", "Imprimir dev cheques", false, Reading::AtPrint, Drawing::Simple,
         true, false,
         "select d.prba_pref, d.dvch_numdoc, d.dvch_fecha, d.dvch_conc, d.dvch_monto, d.cuba_cod, "
         "d.dvch_banco, d.dvch_nroch, d.dvch_cuenta, d.dvch_cartera, d.terc_nit, t.terc_nom, "
         "c.banc_cod, c.cuba_numero, b.banc_nombre from devolucion_cheques d "
         "join cuentas_banco c on c.cuba_cod = d.cuba_cod join bancos b on b.banc_cod = c.banc_cod "
         "left join terceros t on t.terc_nit = d.terc_nit where d.dvch_id = %1",
         "select dvch_anulado from devolucion_cheques where dvch_id = %1", "PRBA_PREF",
         "DVCH_NUMDOC", "Devolución No. ",
         // "BANCO" is the account's bank, as on every other document; the returned cheque's
         // own bank has a key of its own.
         {text("PREFIJO", "PRBA_PREF"), text("NUMERO", "DVCH_NUMDOC"), text("FECHA", "DVCH_FECHA"),
          text("FECHA LETRAS", "DVCH_FECHA"), text("CONCEPTO", "DVCH_CONC"),
          number("MONTO", "DVCH_MONTO"), text("COD CUENTA", "CUBA_COD"),
          text("BANCO", "BANC_NOMBRE"), text("BANCO CHEQUE", "DVCH_BANCO"),
          text("NRO CHEQUE", "DVCH_NROCH"), text("CTA CHEQUE", "DVCH_CUENTA"),
          text("CARTERA", "DVCH_CARTERA"), text("COD BANCO", "BANC_COD"),
          text("NRO CUENTA", "CUBA_NUMERO"), text("TERCERO NIT", "TERC_NIT"),
          text("TERCERO NOMBRE", "TERC_NOM")},
         {}},
    }};
    // The static is built once, and C++ makes that first initialization thread-safe; the returned
    // reference stays valid for the life of the program.
    return table;
}

} // namespace

// Kind 74, for example, passes the check and yields members()[3], the debit-note member whose
// documentSql is accountJoin over notas_debito.
const PrintMember& printMember(int tido) {
    // The check is needed because std::array's operator[] does no bounds checking; without it, a
    // kind such as 70 or 78 would read outside the table instead of throwing.
    if (tido < 71 || tido > 77)
        throw std::out_of_range("Tipo de documento bancario desconocido: " + std::to_string(tido));
    return members()[tido - 71];
}

// The same twelve keys serve every member's posting rows, whatever the document kind; base,
// percentage, debit and credit print as numbers, and every other key prints as text.
const std::vector<PrintKey>& postingKeys() {
    // Key names and columns are matched by exact text, so each key here must equal a DAFO_DATO
    // used by the posting items of the formats.
    static const std::vector<PrintKey> keys{
        text("CUENTA CONTABLE", "CUENTA"),          text("NOMBRE CUENTA CONTABLE", "NOMCUENTA"),
        text("TERCERO CONTABLE", "NIT"),            text("NOMBRE TERCERO CONTABLE", "NOMTERC"),
        text("CONCEPTO CONTABLE", "CONCEPTO"),      number("BASE CONTABLE", "BASE"),
        number("PORCENTAJE CONTABLE", "PORC"),      text("CENTRO CONTABLE", "PROY"),
        text("SUBCENTRO CONTABLE", "CENTRO"),       number("DEBITO CONTABLE", "DEBITO"),
        number("CREDITO CONTABLE", "CREDITO"),      text("REFERENCIA CONTABLE", "REF"),
    };
    return keys;
}

} // namespace qv
