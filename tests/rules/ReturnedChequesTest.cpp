// The link between a returned cheque and the deposit line it came back from, as the server
// keeps it for every clerk. The demo deposit 000147 into account 01, dated yesterday, holds
// the cheques 098812 (line 1, bank 07, account 20033310, 520,000.00), 000017 (line 2, bank
// 13, account 31100999, 1,375,000.00) and 000233 (line 3, bank 23, account 50012399,
// 410,000.00), all deposited five days ago.
#include "platform/Firebird.h"
#include "support/TestInstallation.h"

#include <gtest/gtest.h>

#include <map>

using namespace qv;
using namespace qv::test;

namespace {

// A subquery, so statements can be built before the demo deposit's identifier is known.
const QString kDemoDeposit = "(select cons_id from consigna where cons_numero = '000147')";

// A return of cheque `numero` (bank and account those of the demo's cheque of that number,
// or given) into account `cuenta`, with an amount of 1 that the server replaces by the line's.
QString devolucion(int id, const QString& numero, const QString& cuenta = "01") {
    // 777001 is the cheque of otherDeposit; any other number, such as "0" or "", finds nothing,
    // and the return then carries an empty bank and account.
    static const std::map<QString, std::pair<QString, QString>> cheques = {
        {"098812", {"07", "20033310"}},
        {"000017", {"13", "31100999"}},
        {"000233", {"23", "50012399"}},
        {"777001", {"07", "20033310"}}};
    const auto it = cheques.find(numero);
    const QString banco = it == cheques.end() ? "" : it->second.first;
    const QString ctaCheque = it == cheques.end() ? "" : it->second.second;
    // The account code is resolved through cuentas_banco, so an unknown code inserts no row. The
    // document number is 700 + id padded to six digits, so id 900 gives 001600 and id 0 gives
    // 000700.
    return QString("insert into devolucion_cheques (dvch_id, cuba_cod, prba_pref, dvch_numdoc, "
                   "dvch_fecha, dvch_banco, dvch_cuenta, dvch_nroch, dvch_monto, dvch_usuario) "
                   "select %1, cuba_cod, 'DV', '%2', current_date, '%3', '%4', '%5', 1, "
                   "'AUXILIAR' from cuentas_banco where cuba_codcta = '%6'")
        .arg(id)
        .arg(QString::number(700 + id).rightJustified(6, '0'), banco, ctaCheque, numero, cuenta);
}

QString annul(int id) {
    return QString("update devolucion_cheques set dvch_anulado = 'S' where dvch_id = %1").arg(id);
}

// A second deposit into account 01, dated `dias` from today, whose line 1 is cheque 777001
// of bank 07, account 20033310 (not from a box).
QStringList otherDeposit(int id, int dias) {
    // Returns two statements, the header and its line, both dated current_date + dias, so a
    // negative dias lies in the past; id 950 gets number 001450.
    return {QString("insert into consigna (cons_id, cuba_cod, prba_pref, cons_numero, "
                    "cons_fecha) select %1, cuba_cod, 'CN', '%2', current_date + %3 from "
                    "cuentas_banco where cuba_codcta = '01'")
                .arg(id)
                .arg(QString::number(500 + id).rightJustified(6, '0'))
                .arg(dias),
            QString("insert into consigna_detalle (cons_id, code_item2, fopa_id, code_banco, "
                    "code_cuenta, code_numero, code_fecha, code_monto) values (%1, 1, 2, '07', "
                    "'20033310', '777001', current_date + %2, 64000)")
                .arg(id)
                .arg(dias)};
}

class ReturnedChequesTest : public ::testing::Test {
  protected:
    TestInstallation inst;

    // The returned marks of the lines of the demo deposit, "098812:S 000017:N 000233:N".
    static QString marks(fb::Transaction& tra) {
        QStringList out;
        for (const auto& r : fb::selectAll(tra, "select code_numero, code_devuelto from "
                                                "consigna_detalle where cons_id = " +
                                                    kDemoDeposit + " order by code_item2"))
            out << r[0].toString() + ":" + r[1].toString();
        return out.join(' ');
    }

    // "line amount date-offset" of the line return `id` links (the demo deposit's line
    // number, or the other deposit's identifier and line), "none" when unlinked, "gone"
    // when there is no such return.
    static QString link(fb::Transaction& tra, int id) {
        const auto rows = fb::selectAll(
            tra,
            "select r.cons_id, r.code_item2, r.dvch_monto, current_date - r.dvch_fecch, "
            "iif(r.cons_id = " +
                kDemoDeposit + ", 1, 0) from devolucion_cheques r where r.dvch_id = ?",
            {id});
        if (rows.empty()) return "gone";
        const auto& r = rows.front();
        // No link: only the amount is shown, which may still be the 1 that devolucion stored.
        if (r[0].isNull()) return "none " + r[2].toString();
        const QString line =
            r[4].toInt() ? r[1].toString() : r[0].toString() + "/" + r[1].toString();
        return line + " " + r[2].toString() + " " + r[3].toString();
    }

    // Lines whose mark is not what the live returns say (S exactly when one links it).
    static int brokenMarks(fb::Transaction& tra) {
        return static_cast<int>(
            fb::selectValue(
                tra, "select count(*) from consigna_detalle d where d.code_devuelto <> "
                     "iif((select count(*) from devolucion_cheques r where r.cons_id = "
                     "d.cons_id and r.code_item2 = d.code_item2 and r.dvch_anulado is distinct "
                     "from 'S') = 1, 'S', 'N')")
                .toInt());
    }

    // Months whose stored balance differs from the one the movements give.
    static int brokenBalances(fb::Transaction& tra) {
        return static_cast<int>(
            fb::selectValue(
                tra, "select count(*) from (select cuba_cod, ano, mes, sum(d) d, sum(c) c from ("
                     "select cuba_cod, saba_ano ano, saba_mes mes, saba_debitos d, saba_creditos c "
                     "from saldos_banco union all select cuba_cod, extract(year from fecha), "
                     "extract(month from fecha), -debito, -credito from movimiento_banco) "
                     "group by 1, 2, 3 having sum(d) <> 0 or sum(c) <> 0)")
                .toInt());
    }
};

TEST_F(ReturnedChequesTest, AReturnLinksTheLineOfItsChequeAndGivesItBack) {
    const QString del900 = "delete from devolucion_cheques where dvch_id = 900";
    // In "the newest live line" deposit 952 is annulled, so the first return takes 951 (2 days
    // old) and the second takes 950. In "deposit deleted after its return's annulment" the
    // deposit's lines are gone, so the marks are empty and the link becomes "none".
    const struct Case {
        const char* name;
        QStringList statements;
        const char* marks; // of the demo deposit's lines after them
        std::map<int, QString> links;
        const char* refusal; // part of the refusal of the last statement
    } cases[] = {
        {"store",
         {devolucion(900, "098812")},
         "098812:S 000017:N 000233:N",
         {{900, "1 520000.00 5"}},
         ""},
        {"second return of the cheque",
         {devolucion(900, "098812"), devolucion(901, "098812")},
         "098812:S 000017:N 000233:N",
         {{900, "1 520000.00 5"}, {901, "gone"}},
         "No existe el cheque o ya fue devuelto."},
        {"annul",
         {devolucion(900, "098812"), annul(900)},
         "098812:N 000017:N 000233:N",
         {{900, "1 520000.00 5"}},
         ""},
        {"again after the annulment",
         {devolucion(900, "098812"), annul(900), devolucion(901, "098812")},
         "098812:S 000017:N 000233:N",
         {{900, "1 520000.00 5"}, {901, "1 520000.00 5"}},
         ""},
        {"annulled return restored while another holds the cheque",
         {devolucion(900, "098812"), annul(900), devolucion(901, "098812"),
          "update devolucion_cheques set dvch_anulado = 'N' where dvch_id = 900"},
         "098812:S 000017:N 000233:N",
         {{901, "1 520000.00 5"}},
         "No existe el cheque o ya fue devuelto."},
        {"delete",
         {devolucion(900, "098812"), del900},
         "098812:N 000017:N 000233:N",
         {{900, "gone"}},
         ""},
        {"identifier 0 to N",
         {devolucion(0, "000017"), "update devolucion_cheques set dvch_id = 900 where dvch_id = 0"},
         "098812:N 000017:S 000233:N",
         {{900, "2 1375000.00 5"}},
         ""},
        {"cheque changed",
         {devolucion(900, "098812"),
          "update devolucion_cheques set dvch_banco = '13', dvch_cuenta = '31100999', "
          "dvch_nroch = '000017' where dvch_id = 900"},
         "098812:N 000017:S 000233:N",
         {{900, "2 1375000.00 5"}},
         ""},
        {"changed to a cheque that is not there",
         {devolucion(900, "098812"),
          "update devolucion_cheques set dvch_nroch = '098813' where dvch_id = 900"},
         "098812:S 000017:N 000233:N",
         {{900, "1 520000.00 5"}},
         "No existe el cheque o ya fue devuelto."},
        {"another column changed keeps the link",
         {devolucion(900, "000233"),
          "update devolucion_cheques set dvch_conc = 'OTRO', dvch_monto = 5 where dvch_id = 900"},
         "098812:N 000017:N 000233:S",
         {{900, "3 410000.00 5"}},
         ""},
        {"import row without a cheque",
         {devolucion(900, "0"), devolucion(901, ""),
          "update devolucion_cheques set dvch_monto = 45000 where dvch_id = 901"},
         "098812:N 000017:N 000233:N",
         {{900, "none 1.00"}, {901, "none 45000.00"}},
         ""},
        {"another account's cheque",
         {devolucion(900, "098812", "02")},
         "098812:N 000017:N 000233:N",
         {{900, "gone"}},
         "No existe el cheque o ya fue devuelto."},
        {"annulled deposit",
         otherDeposit(950, 0) << "update consigna set cons_anulado = 'S' where cons_id = 950"
                              << devolucion(900, "777001"),
         "098812:N 000017:N 000233:N",
         {{900, "gone"}},
         "El cheque pertenece a una consignación anulada."},
        {"the newest live line",
         otherDeposit(950, -20) + otherDeposit(951, -2) + otherDeposit(952, 0)
             << "update consigna set cons_anulado = 'S' where cons_id = 952"
             << devolucion(900, "777001") << devolucion(901, "777001"),
         "098812:N 000017:N 000233:N",
         {{900, "951/1 64000.00 2"}, {901, "950/1 64000.00 20"}},
         ""},
        {"deposit annulment refused",
         {devolucion(900, "098812"),
          "update consigna set cons_anulado = 'S' where cons_id = " + kDemoDeposit},
         "098812:S 000017:N 000233:N",
         {{900, "1 520000.00 5"}},
         "La consignación tiene cheques devueltos. Anule primero la devolución."},
        {"deposit deletion refused",
         {devolucion(900, "098812"), "delete from consigna where cons_id = " + kDemoDeposit},
         "098812:S 000017:N 000233:N",
         {{900, "1 520000.00 5"}},
         "La consignación tiene cheques devueltos. Anule primero la devolución."},
        {"held line changed refused",
         {devolucion(900, "098812"),
          "update consigna_detalle set code_monto = 1 where code_numero = '098812'"},
         "098812:S 000017:N 000233:N",
         {{900, "1 520000.00 5"}},
         "La consignación tiene cheques devueltos. Anule primero la devolución."},
        {"deposit deleted after its return's annulment",
         {devolucion(900, "098812"), annul(900),
          "delete from consigna where cons_id = " + kDemoDeposit},
         "",
         {{900, "none 520000.00"}},
         ""},
        {"deposit annulled after its return's annulment",
         {devolucion(900, "098812"), annul(900),
          "update consigna set cons_anulado = 'S' where cons_id = " + kDemoDeposit},
         "098812:N 000017:N 000233:N",
         {{900, "1 520000.00 5"}},
         ""},
        {"the clerk writes neither mark nor link",
         {devolucion(900, "098812"),
          "update consigna_detalle set code_devuelto = 'N' where code_numero = '098812'",
          "update consigna_detalle set code_devuelto = 'S' where code_numero = '000017'",
          "update devolucion_cheques set cons_id = null, code_item2 = null where dvch_id = 900"},
         "098812:S 000017:N 000233:N",
         {{900, "1 520000.00 5"}},
         ""},
        {"a line's deposit identifier followed",
         otherDeposit(950, 0) << devolucion(900, "777001")
                              << "update consigna set cons_id = 960 where cons_id = 950",
         "098812:N 000017:N 000233:N",
         {{900, "960/1 64000.00 0"}},
         ""},
    };
    fb::Database db;
    db.connect(inst.company("AUXILIAR"));
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        fb::Transaction tra(db);
        // The case's refusal is matched against the last statement, with "" for none.
        expectRefusal(tra, c.statements, QString::fromUtf8(c.refusal));
        EXPECT_EQ(marks(tra), c.marks);
        for (const auto& [id, expected] : c.links)
            EXPECT_EQ(link(tra, id), expected) << id;
        // Whatever a case does, the marks must agree with the live returns and the balances with
        // the movements.
        EXPECT_EQ(brokenMarks(tra), 0);
        EXPECT_EQ(brokenBalances(tra), 0);
        tra.rollback();
    }
}

// Both sessions return cheque 098812 at once; the refusal is taken from the one committed while
// the other runs.
TEST_F(ReturnedChequesTest, OfTwoClerksReturningOneChequeOneWins) {
    fb::Database first, second;
    first.connect(inst.company("AUXILIAR"));
    second.connect(inst.company("AUXILIAR"));
    fb::Transaction a(first);
    a.execute(devolucion(900, "098812"));
    const QString refusal = commitWhileAnotherRuns(a, [&] {
        fb::Transaction b(second);
        b.execute(devolucion(901, "098812"));
        b.commit();
    });
    EXPECT_TRUE(refusal.contains("No existe el cheque o ya fue devuelto."))
        << refusal.toStdString();
    // Only the first session's return remains and the line stays marked.
    EXPECT_EQ(inst.value("select list(dvch_id) from devolucion_cheques").toString(), "900");
    EXPECT_EQ(inst.value("select code_devuelto from consigna_detalle where code_numero = "
                         "'098812'")
                  .toString(),
              "S");
    // The balances the triggers left must survive the rebuild unchanged.
    const auto stored = storedBalances(inst.company());
    inst.exec("execute procedure chequeo_saldos_bancos");
    EXPECT_EQ(stored, storedBalances(inst.company()));
}

} // namespace
