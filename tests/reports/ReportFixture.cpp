/*
 * Stores a fixed set of bank documents and lists the account movements they are expected to yield.
 * storeReportFixture inserts deposits with their lines, an annulled deposit, cheques, a debit
 * note, a transfer and credit notes, with explicit ids from 9001, on accounts found by their
 * codes. fixtureMovements gives by hand the non-annulled movements those rows stand for, each tax
 * and levy as its own row, so the two functions must be changed together.
 */
#include "ReportFixture.h"

namespace qv::test {

namespace {

// The account's identifier by its code, as a sub-select.
QString cuenta(const char* code) {
    // The sub-select finds cuba_cod when the row is inserted, so the fixture does not depend on
    // the generated ids; the code is pasted into the SQL as it is given.
    return QString("(select cuba_cod from cuentas_banco where cuba_codcta = '%1')").arg(code);
}

} // namespace

void storeReportFixture(TestInstallation& inst) {
    const QString c01 = cuenta("01"), c02 = cuenta("02"), c04 = cuenta("04");
    // The three lines below sum to 150000.25 + 200000.50 + 300000 = 650000.75, the single CONSIGNA
    // amount in fixtureMovements.
    inst.exec("insert into consigna (cons_id, cuba_cod, prba_pref, cons_numero, cons_fecha, "
              "cons_concepto, cons_anulado, cons_usuario) values (9001, " +
              c01 + ", 'CN', '000001', '2024-03-04', 'CONSIGNACION VENTAS', 'N', 'AUXILIAR')");
    inst.exec("insert into consigna_detalle (cons_id, code_item2, fopa_id, code_monto) "
              "values (9001, 1, 1, 150000.25)");
    inst.exec("insert into consigna_detalle (cons_id, code_item2, fopa_id, code_banco, "
              "code_cuenta, code_numero, code_fecha, code_monto) values (9001, 2, 2, '07', "
              "'20033310', '998877665544332211', '2024-03-03', 200000.50)");
    inst.exec("insert into consigna_detalle (cons_id, code_item2, fopa_id, code_banco, "
              "code_cuenta, code_numero, code_fecha, code_monto) values (9001, 3, 2, '13', "
              "'31100999', '000017', '2024-03-02', 300000)");
    inst.exec("insert into consigna (cons_id, cuba_cod, prba_pref, cons_numero, cons_fecha, "
              "cons_concepto, cons_anulado, cons_usuario) values (9002, " +
              c01 + ", 'CN', '000002', '2024-03-06', 'CONSIGNACION ERRADA', 'N', 'AUXILIAR')");
    inst.exec("insert into consigna_detalle (cons_id, code_item2, fopa_id, code_monto) "
              "values (9002, 1, 1, 50000)");
    // Annulled by an update once its line exists, so fixtureMovements has no movement for 9002.
    inst.exec("update consigna set cons_anulado = 'S' where cons_id = 9002");
    // The levy is 4 per thousand: 5000 gives 20, and 1000000 gives 4000.
    const auto cheque = [&](int id, const char* number, const char* date, const char* amount,
                            const char* levy) {
        // arg(id) fills %1 first, and the five strings then fill %2 to %6 in turn.
        inst.exec(QString("insert into cheques (cheq_id, cuba_cod, prba_pref, cheq_numero, "
                          "cheq_fecha, cheq_concepto, cheq_benef, cheq_monto, cheq_gmfporc, "
                          "cheq_gmfmonto, cheq_egreso, cheq_usuario) values (%1, %2, 'CH', "
                          "'%3', '%4', 'PAGO FACTURA 889', 'O''BRIEN LTDA', %5, 4, %6, 'CE-77', "
                          "'AUXILIAR')")
                      .arg(id)
                      .arg(c01, number, date, amount, levy));
    };
    cheque(9011, "000050", "2024-02-10", "5000", "20");
    cheque(9012, "12345678", "2024-03-05", "1000000", "4000");
    // The tax is 19% of 20000, which is 3800; the levy of 4 per thousand is taken on 23800, which
    // is 95.20.
    inst.exec("insert into notas_debito (ndbc_id, cuba_cod, prba_pref, ndbc_numero, ndbc_fecha, "
              "ndbc_concepto, ndbc_monto, ndbc_ivaporc, ndbc_ivamonto, ndbc_gmfporc, "
              "ndbc_gmfmonto, ndbc_usuario) values (9021, " +
              c01 +
              ", 'ND', '000001', '2024-03-07', 'COMISION', 20000, 19, 3800, 4, 95.20, "
              "'AUXILIAR')");
    // The transfer of 100000 from 01 to 02 shows as a credit with a levy of 400 on 01 and as a
    // debit on 02.
    inst.exec("insert into traslados (tras_id, cuba_cod, prba_pref, tras_numero, tras_fecha, "
              "tras_concepto, tras_monto, tras_ctadest, tras_gmfporc, tras_gmfmonto, "
              "tras_gennota, tras_usuario) values (9031, " +
              c01 + ", 'TR', '000001', '2024-03-08', 'FONDEO NOMINA', 100000, " + c02 +
              ", 4, 400, 'N', 'AUXILIAR')");
    const auto creditNote = [&](int id, const QString& account, const char* date,
                                const char* amount) {
        // The document number comes from the id: 9041 gives "000001" and 9042 gives "000002",
        // zero-padded to six digits.
        inst.exec(QString("insert into notas_credito (ncbc_id, cuba_cod, prba_pref, ncbc_numero, "
                          "ncbc_fecha, ncbc_concepto, ncbc_monto, ncbc_usuario) values (%1, %2, "
                          "'NC', '%3', '%4', 'ABONO CLIENTE', %5, 'AUXILIAR')")
                      .arg(id)
                      .arg(account, QString("%1").arg(id - 9040, 6, 10, QChar('0')), date, amount));
    };
    creditNote(9041, c02, "2024-02-20", "70000");
    creditNote(9042, c04, "2024-03-10", "1000");
}

// Rows are grouped by account and ordered by date, with each document's tax and levy right after
// it; z is a default Decimal for the empty side.
std::vector<FixtureMovement> fixtureMovements() {
    const auto d = [](int month, int day) { return QDate(2024, month, day); };
    const Decimal z;
    return {
        {"01", d(2, 10), "CHEQUE", "000050", z, amount("5000")},
        {"01", d(2, 10), "GMF", "000050", z, amount("20")},
        {"01", d(3, 4), "CONSIGNA", "000001", amount("650000.75"), z},
        {"01", d(3, 5), "CHEQUE", "12345678", z, amount("1000000")},
        {"01", d(3, 5), "GMF", "12345678", z, amount("4000")},
        {"01", d(3, 7), "NOTA DB", "000001", z, amount("20000")},
        {"01", d(3, 7), "IVA", "000001", z, amount("3800")},
        {"01", d(3, 7), "GMF", "000001", z, amount("95.20")},
        {"01", d(3, 8), "TRASLADO", "000001", z, amount("100000")},
        {"01", d(3, 8), "GMF", "000001", z, amount("400")},
        {"02", d(2, 20), "NOTA CR", "000001", amount("70000"), z},
        {"02", d(3, 8), "TRASLADO", "000001", amount("100000"), z},
        {"04", d(3, 10), "NOTA CR", "000002", amount("1000"), z},
    };
}

} // namespace qv::test
