/*
 * Test support that stores bank documents and interfaces in a test company's database with plain
 * SQL, runs the server's posting procedures on them, and reads back posting records, vouchers,
 * complaints and ledger-wide checks. A PostingCompany holds one connection, opened in the
 * constructor, and every helper opens its own transaction on it; exec commits, while the read
 * helpers leave their transaction uncommitted. The kKinds table maps each document kind code to
 * its posting procedure, table, id column and prefix; prefix, procedure, table, idColumn, annul
 * and post all look a kind up there. Tests call createInterface and store first, then post to get
 * a posting record, then complete to turn that record into a voucher, and only then inspect lines,
 * vouchers and complaints.
 */
#include "db/PostingSupport.h"

#include <QStringList>

#include <algorithm>
#include <ostream>
#include <stdexcept>
#include <tuple>

namespace qv::test {

// Compares field by field in the order account, debit, credit, nit, project, centre, which gives
// the total order that sorted() needs before two line lists are compared. Amounts compare as text,
// so "10.00" sorts before "9.00"; this is harmless because both sides of a comparison are sorted
// the same way.
bool PostedLine::operator<(const PostedLine& o) const {
    return std::tie(account, debit, credit, nit, project, centre) <
           std::tie(o.account, o.debit, o.credit, o.nit, o.project, o.centre);
}

// Used by gtest to print lines in failure messages, for example {11100501 D 0.00 C 100.00 nit ''
// /}, where the empty project and centre leave only the slash.
std::ostream& operator<<(std::ostream& os, const PostedLine& l) {
    return os << "{" << l.account.toStdString() << " D " << l.debit.toStdString() << " C "
              << l.credit.toStdString() << " nit '" << l.nit.toStdString() << "' "
              << l.project.toStdString() << "/" << l.centre.toStdString() << "}";
}

namespace {

// One row per document kind: the code stored as the document's type reference, the selectable
// posting procedure, the document table, its key column, and the prefix that store writes for that
// kind.
struct Kind {
    int code;
    const char* procedure;
    const char* table;
    const char* id;
    const char* prefix;
};

// The demo company's prefixes of account 01, one per kind.
constexpr Kind kKinds[] = {
    {71, "CONTABIL_CONSIGNA", "CONSIGNA", "CONS_ID", "CN"},
    {72, "contabil_cheque", "CHEQUES", "CHEQ_ID", "CH"},
    {73, "CONTABIL_RETIRO", "RETIROS", "RETI_ID", "RT"},
    {74, "CONTABIL_NOTADBBC", "NOTAS_DEBITO", "NDBC_ID", "ND"},
    {75, "CONTABIL_NOTACRBC", "NOTAS_CREDITO", "NCBC_ID", "NC"},
    {76, "CONTABIL_TRASCUENTA", "TRASLADOS", "TRAS_ID", "TR"},
    {77, "CONTABIL_DEVOLCHEQ", "DEVOLUCION_CHEQUES", "DVCH_ID", "DV"},
};

// Linear search over the table. Any code outside it throws invalid_argument, so prefix, procedure,
// table, idColumn, annul and post all throw for an unknown kind.
const Kind& kindOf(int code) {
    for (const auto& k : kKinds)
        if (k.code == code) return k;
    throw std::invalid_argument("unknown document kind");
}

// Turns an empty text into SQL NULL, so an optional account or third party that is left unset is
// stored as NULL rather than as an empty string.
Value nullable(const QString& text) { return text.isEmpty() ? Value() : Value(text); }

// The text must parse as a decimal, because the parse result is dereferenced without a check.
// Callers pass literal amounts or percentages such as "2.5".
Value money(const QString& text) { return Value(*Decimal::parse(text)); }

// Formats with two decimals so that amounts read back as text match the dr/cr helpers: a stored
// 4938.27 gives "4938.27" and a zero gives "0.00".
QString amount(const Value& v) { return v.toDecimal().toString(2); }

} // namespace

// The installation is held by reference, so it must outlive this object. The connection is opened
// once and shared by every helper.
PostingCompany::PostingCompany(TestInstallation& inst) : inst_(inst) {
    db_.connect(inst.company());
}

// One transaction per statement, committed at once. If execute throws, commit is skipped and the
// fb error reaches the caller.
void PostingCompany::exec(const QString& sql, const std::vector<Value>& params) {
    fb::Transaction tra(db_);
    tra.execute(sql, params);
    tra.commit();
}

// The transaction is only read from and is never committed; it ends when tra leaves scope.
Value PostingCompany::value(const QString& sql, const std::vector<Value>& params) {
    fb::Transaction tra(db_);
    return fb::selectValue(tra, sql, params);
}

// Returns every row as Values in select order.
std::vector<std::vector<Value>> PostingCompany::rows(const QString& sql,
                                                     const std::vector<Value>& params) {
    fb::Transaction tra(db_);
    return fb::selectAll(tra, sql, params);
}

// Maps a bank account's own code, such as "01", to its cuba_cod key, which is what document and
// interface rows store.
int PostingCompany::account(const QString& code) {
    return static_cast<int>(
        value("select cuba_cod from cuentas_banco where cuba_codcta = ?", {code}).toInt());
}

// Reads the prefix from the kind table; an unknown kind throws.
QString PostingCompany::prefix(int kind) const { return kindOf(kind).prefix; }

// The static accessors read the kind table in the same way, so they need no connection.
const char* PostingCompany::procedure(int kind) { return kindOf(kind).procedure; }
const char* PostingCompany::table(int kind) { return kindOf(kind).table; }
const char* PostingCompany::idColumn(int kind) { return kindOf(kind).id; }

// The new id comes from cambie_id_interbanco in a transaction that is committed before the
// interface row is inserted. The interface row then gets voucher type 'NB', prefix '01' and user
// ADMIN. Each additional account follows as its own committed insert, so an insert that fails
// partway leaves the earlier rows in place.
int PostingCompany::createInterface(int kind, const Sources& s, bool review,
                                    const std::vector<Additional>& additional,
                                    const QString& bankAccount) {
    int id;
    {
        fb::Transaction tra(db_);
        fb::Statement next(tra, "execute procedure cambie_id_interbanco");
        // The procedure's first output column is the new interface id.
        id = static_cast<int>(next.execute().at(0).toInt());
        tra.commit();
    }
    // The name is "PRUEBA " followed by the id. Unset constant accounts go in as NULL, and the
    // review flag is stored as S or N.
    exec("insert into interfaz_bancos (inba_id, tido_cod, pref_pre, inba_nombre, inba_banco, "
         "inba_iva, inba_gmf, inba_ctabco, inba_ctaiva, inba_ctagmf, inba_ctabase, tico_cod, "
         "prco_pre, inba_confirmar, inba_base, cuba_cod, inba_usuario) "
         "values (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, 'NB', '01', ?, ?, ?, 'ADMIN')",
         {id, kind, prefix(kind), QString("PRUEBA %1").arg(id), s.bank, s.tax, s.levy,
          nullable(s.bankAccount), nullable(s.taxAccount), nullable(s.levyAccount),
          nullable(s.baseAccount), review ? "S" : "N", s.base, account(bankAccount)});
    // Additional accounts are numbered 1, 2, 3 in the order they are given. Percent and value are
    // parsed as decimals, and the debit side is stored as S or N.
    int item = 0;
    for (const auto& a : additional)
        exec(
            "insert into interfaz_bancos_ctas (inba_id, inbc_item, inbc_cuenta, inbc_porc, "
            "inbc_valor, inbc_base, inbc_db) values (?, ?, ?, ?, ?, ?, ?)",
            {id, ++item, a.account, money(a.percent), money(a.value), a.base, a.debit ? "S" : "N"});
    return id;
}

// Writes one document of the given kind straight into its table, with the fixed date, user
// AUXILIAR and the kind's prefix. Rates are literals in the SQL (levy 4, tax 19), and the amounts
// given are not checked against them. Any kind other than 71 to 77 throws before anything is
// stored.
int PostingCompany::store(const Document& d) {
    // Ids come from a counter kept per PostingCompany, so the first document stored by a new
    // object gets 5001.
    const int id = ++nextId_;
    // Zero-padded to six digits: id 5001 gives "005001". Tests rebuild the same text to check the
    // document and voucher references.
    const QString number = QString("%1").arg(id, 6, 10, QChar('0'));
    // Converts the document's account code to its key; transfers also resolve their destination
    // account this way.
    const int cuba = account(d.account);
    const QDate date(2024, 3, 15);
    const Value annulled = d.annulled ? "S" : "N";
    switch (d.kind) {
    // A deposit's header has no amount of its own. Each line is inserted as a numbered item, and a
    // cash box of 0 becomes NULL.
    case 71: {
        exec("insert into consigna (cons_id, cuba_cod, prba_pref, cons_numero, cons_fecha, "
             "cons_concepto, cons_anulado, cons_usuario) values (?, ?, 'CN', ?, ?, ?, ?, 'AUXILIAR')",
             {id, cuba, number, date, d.description, annulled});
        int item = 0;
        for (const auto& l : d.lines)
            exec("insert into consigna_detalle (cons_id, code_item2, fopa_id, code_monto, caja_id) "
                 "values (?, ?, ?, ?, ?)",
                 {id, ++item, l.method, money(l.amount), l.cashBox ? Value(l.cashBox) : Value()});
        break;
    }
    case 72:
        exec("insert into cheques (cheq_id, cuba_cod, prba_pref, cheq_numero, cheq_fecha, "
             "cheq_concepto, cheq_benef, cheq_monto, cheq_gmfporc, cheq_gmfmonto, cheq_anulado, "
             "terc_nit, cheq_usuario) values (?, ?, 'CH', ?, ?, ?, 'BENEFICIARIO', ?, 4, ?, ?, ?, "
             "'AUXILIAR')",
             {id, cuba, number, date, d.description, money(d.amount), money(d.levy), annulled,
              nullable(d.nit)});
        break;
    case 73:
        exec("insert into retiros (reti_id, cuba_cod, prba_pref, reti_numero, reti_fecha, "
             "reti_concepto, reti_monto, reti_gmfporc, reti_gmfmonto, reti_anulado, terc_nit, "
             "reti_usuario) values (?, ?, 'RT', ?, ?, ?, ?, 4, ?, ?, ?, 'AUXILIAR')",
             {id, cuba, number, date, d.description, money(d.amount), money(d.levy), annulled,
              nullable(d.nit)});
        break;
    case 74:
        exec("insert into notas_debito (ndbc_id, cuba_cod, prba_pref, ndbc_numero, ndbc_fecha, "
             "ndbc_concepto, ndbc_monto, ndbc_ivaporc, ndbc_ivamonto, ndbc_gmfporc, "
             "ndbc_gmfmonto, ndbc_anulado, ndbc_usuario) "
             "values (?, ?, 'ND', ?, ?, ?, ?, 19, ?, 4, ?, ?, 'AUXILIAR')",
             {id, cuba, number, date, d.description, money(d.amount), money(d.tax), money(d.levy),
              annulled});
        break;
    case 75:
        exec("insert into notas_credito (ncbc_id, cuba_cod, prba_pref, ncbc_numero, ncbc_fecha, "
             "ncbc_concepto, ncbc_monto, ncbc_anulado, ncbc_usuario) "
             "values (?, ?, 'NC', ?, ?, ?, ?, ?, 'AUXILIAR')",
             {id, cuba, number, date, d.description, money(d.amount), annulled});
        break;
    case 76:
        exec("insert into traslados (tras_id, cuba_cod, prba_pref, tras_numero, tras_fecha, "
             "tras_concepto, tras_monto, tras_ctadest, tras_gmfporc, tras_gmfmonto, "
             "tras_anulado, tras_usuario) values (?, ?, 'TR', ?, ?, ?, ?, ?, 4, ?, ?, 'AUXILIAR')",
             {id, cuba, number, date, d.description, money(d.amount), account(d.destination),
              money(d.levy), annulled});
        break;
    case 77:
        // The column list puts the concept before the date, and the values follow that same order.
        // The receivables flag and the cash box are written only for this kind.
        exec("insert into devolucion_cheques (dvch_id, cuba_cod, prba_pref, dvch_numdoc, "
             "dvch_conc, dvch_fecha, dvch_cartera, dvch_monto, dvch_anulado, terc_nit, caja_id, "
             "dvch_usuario) values (?, ?, 'DV', ?, ?, ?, ?, ?, ?, ?, ?, 'AUXILIAR')",
             {id, cuba, number, d.description, date, d.receivables ? "S" : "N", money(d.amount),
              annulled, nullable(d.nit), d.cashBox ? Value(d.cashBox) : Value()});
        break;
    default:
        throw std::invalid_argument("unknown document kind");
    }
    return id;
}

// Builds the annulment column from the key column, for example CHEQ_ID gives CHEQ_ANULADO, and
// sets it to 'S'. Only names from the kind table are formatted into the SQL; the id is bound as a
// parameter.
void PostingCompany::annul(int kind, int id) {
    const QString flag = QString(idColumn(kind)).replace("_ID", "_ANULADO");
    exec(QString("update %1 set %2 = 'S' where %3 = ?").arg(table(kind), flag, idColumn(kind)),
         {id});
}

// Calls the kind's selectable procedure with the document id and the interface id and commits, so
// the posting record and any complaints persist. The three output columns are the complaint count,
// the review flag and the posting record id; tests expect a record id of 0 when nothing was built.
PostingResult PostingCompany::post(int kind, int id, int interface) {
    fb::Transaction tra(db_);
    const auto result =
        fb::selectAll(tra, QString("select * from %1(?, ?)").arg(procedure(kind)), {id, interface});
    tra.commit();
    // Any result other than exactly one row throws.
    if (result.size() != 1) throw std::runtime_error("the posting procedure returned no row");
    const auto& row = result.front();
    return {static_cast<int>(row.at(0).toInt()), row.at(1).toString(),
            static_cast<int>(row.at(2).toInt())};
}

// Asks the server to build the voucher for a posting record, in its own committed transaction.
void PostingCompany::complete(int record) {
    fb::Transaction tra(db_);
    tra.execute("execute procedure contabiliza_pendiente(?)", {record});
    tra.commit();
}

namespace {
// Expects six columns in the order account, debit, credit, third party, project, centre. Text
// columns are trimmed to drop fixed-width padding, and amounts are formatted with two decimals so
// they compare with dr/cr lines.
std::vector<PostedLine> linesOf(const std::vector<std::vector<Value>>& rows) {
    std::vector<PostedLine> lines;
    for (const auto& r : rows)
        lines.push_back({r[0].toString().trimmed(), amount(r[1]), amount(r[2]),
                         r[3].toString().trimmed(), r[4].toString().trimmed(),
                         r[5].toString().trimmed()});
    return lines;
}
} // namespace

// Lines of one posting record, in item order.
std::vector<PostedLine> PostingCompany::postingLines(int record) {
    return linesOf(rows("select cnde_cuenta, cnde_debitos, cnde_creditos, cnde_terc, cnde_proy, "
                        "cnde_centro from contabilizacion_det where cntb_id = ? order by cnde_item",
                        {record}));
}

// Voucher lines are reached through the header that references the document's kind and id, in item
// order.
std::vector<PostedLine> PostingCompany::voucherLines(int kind, int id) {
    return linesOf(rows("select d.cuen_cod, d.code_debito, d.code_credito, d.terc_nit, "
                        "d.proy_cod, d.cent_cod from comprobante_detalle d "
                        "join comprobante_encabezado e on e.enco_consec = d.enco_consec "
                        "where e.enco_tiporef = ? and e.enco_idref = ? order by d.code_item",
                        {kind, id}));
}

// Counts the voucher headers that reference the document; the ledger checks expect at most one.
int PostingCompany::voucherCount(int kind, int id) {
    return static_cast<int>(value("select count(*) from comprobante_encabezado "
                                  "where enco_tiporef = ? and enco_idref = ?",
                                  {kind, id})
                                .toInt());
}

// Complaint codes sorted by code, while errorTexts keeps the rows in erro_id order.
std::vector<int> PostingCompany::errorCodes(int kind, int id) {
    std::vector<int> codes;
    for (const auto& r : rows("select erro_codigo from errores where erro_tipodoc = ? and "
                              "erro_iddoc = ? order by erro_codigo",
                              {kind, id}))
        codes.push_back(static_cast<int>(r[0].toInt()));
    return codes;
}

std::vector<QString> PostingCompany::errorTexts(int kind, int id) {
    std::vector<QString> texts;
    for (const auto& r : rows("select erro_cadena from errores where erro_tipodoc = ? and "
                              "erro_iddoc = ? order by erro_id",
                              {kind, id}))
        texts.push_back(r[0].toString());
    return texts;
}

// Each check is a query whose every returned row is a problem; a row becomes "what: v1 v2 ..."
// with its values trimmed. The result is empty when no query returns a row.
std::vector<QString> PostingCompany::ledgerFaults() {
    std::vector<QString> faults;
    const auto report = [&](const QString& what, const QString& sql) {
        for (const auto& r : rows(sql)) {
            QStringList values;
            for (const auto& v : r)
                values << v.toString().trimmed();
            faults.push_back(what + ": " + values.join(' '));
        }
    };
    // A voucher is reported when its debit sum differs from its credit sum.
    report("voucher out of balance",
           "select e.enco_consec, sum(d.code_debito), sum(d.code_credito) "
           "from comprobante_encabezado e join comprobante_detalle d on d.enco_consec = "
           "e.enco_consec group by e.enco_consec having sum(d.code_debito) <> "
           "sum(d.code_credito)");
    // A type reference above 0 leaves out vouchers entered by hand, which tests store with type
    // reference 0.
    report("document with more than one voucher",
           "select enco_tiporef, enco_idref from comprobante_encabezado where enco_tiporef > 0 "
           "group by enco_tiporef, enco_idref having count(*) > 1");
    // A posting record with neither a complaint nor a voucher is reported. The cast is needed
    // because the record stores its type reference as text, which tests compare with '72'.
    report("posted document without voucher",
           "select c.cntb_tiporef, c.cntb_idref from contabilizacion c where not exists "
           "(select 1 from errores r where r.erro_tipodoc = cast(c.cntb_tiporef as integer) and "
           "r.erro_iddoc = c.cntb_idref) and not exists (select 1 from comprobante_encabezado e "
           "where e.enco_tiporef = cast(c.cntb_tiporef as integer) and e.enco_idref = "
           "c.cntb_idref)");
    // documento_banco looks up the referenced document; a voucher is reported when no row of it
    // has anulado 'N', which covers both annulled and deleted documents.
    report("voucher of a document annulled or gone",
           "select e.enco_tiporef, e.enco_idref from comprobante_encabezado e where "
           "e.enco_tiporef > 0 and not exists (select 1 from documento_banco(e.enco_tiporef, "
           "e.enco_idref) b where b.anulado = 'N')");
    // valide_cuenta_c gives a non-zero error for an account that takes no movements.
    report("voucher line on an account that takes no movements",
           "select d.enco_consec, d.code_item, d.cuen_cod from comprobante_detalle d where "
           "(select error from valide_cuenta_c(d.cuen_cod)) <> 0");
    report("negative voucher line",
           "select enco_consec, code_item, code_debito, code_credito from comprobante_detalle "
           "where code_debito < 0 or code_credito < 0");
    return faults;
}

} // namespace qv::test
