// The marks a deposit's lines put on the payment documents of the cash boxes, as the server
// keeps them for every clerk. Demo box 1 holds, pending, the cheques 000092 (bank 13,
// account 31100245, 2,300,000.00) and 771203 (bank 51, account 40022111, 157,800.00);
// the demo deposit 000147 took the cheque 098812 out of it.
#include "platform/Firebird.h"
#include "support/TestInstallation.h"

#include <gtest/gtest.h>

#include <map>

using namespace qv;
using namespace qv::test;

namespace {

// Column list shared by every deposit line. Callers append one or more value tuples.
const QString kLine =
    "insert into consigna_detalle (cons_id, code_item2, fopa_id, code_banco, code_cuenta, "
    "code_numero, code_monto, caja_id) values ";
// %1 is the deposit id and %2 the item. Bank, account, number and amount match the demo's pending
// cheque 000092 in box 1.
const QString k092 = kLine + "(%1, %2, 2, '13', '31100245', '000092', 2300000, 1)";
const QString k771 = kLine + "(%1, %2, 2, '51', '40022111', '771203', 157800, 1)";

// Deposit header with the given id and number, taking the bank account whose cuba_codcta is '02',
// with prefix CN and today's date.
QString header(int id, const QString& numero) {
    return QString("insert into consigna (cons_id, cuba_cod, prba_pref, cons_numero, cons_fecha) "
                   "select %1, cuba_cod, 'CN', '%2', current_date from cuentas_banco where "
                   "cuba_codcta = '02'")
        .arg(id)
        .arg(numero);
}

// Each test gets its own installation, so the marks and balances of one test never reach another.
class DepositMarksTest : public ::testing::Test {
  protected:
    TestInstallation inst;

    // "tiposal/idsal" of the box document of this number.
    static QString mark(fb::Transaction& tra, const QString& numero) {
        // Reads through the caller's transaction, so it sees marks made by statements not yet
        // committed.
        const auto rows = fb::selectAll(
            tra, "select dpca_tiposal, dpca_idsal from documentos_pago_caja where dpca_numero = ?",
            {numero});
        // A mark looks like "71/900": 71 and the deposit id that holds the document. "0/0" is a
        // document back in the box, and "none" means no box document has that number.
        return rows.empty() ? "none"
                            : rows.front()[0].toString() + "/" + rows.front()[1].toString();
    }
};

// Each case runs its statements, compares the refusal of the last one, and checks the marks.
TEST_F(DepositMarksTest, LinesTakeMoveAndGiveBackTheirBoxDocuments) {
    const struct Case {
        const char* name;
        QStringList statements;
        std::map<QString, QString> marks; // document number → "tiposal/idsal" after them
        const char* refusal;              // part of the refusal of the last statement
    } cases[] = {
        {"insert", {header(900, "000500"), k092.arg(900).arg(1)}, {{"000092", "71/900"}}, ""},
        {"move to another document",
         {header(900, "000500"), k092.arg(900).arg(1),
          "update consigna_detalle set code_banco = '51', code_cuenta = '40022111', "
          "code_numero = '771203', code_monto = 157800 where cons_id = 900"},
         {{"000092", "0/0"}, {"771203", "71/900"}},
         ""},
        {"move to another box",
         {header(900, "000500"), k092.arg(900).arg(1),
          "update consigna_detalle set caja_id = 2 where cons_id = 900"},
         {{"000092", "0/0"}},
         ""},
        {"delete the line",
         {header(900, "000500"), k092.arg(900).arg(1), k771.arg(900).arg(2),
          "delete from consigna_detalle where cons_id = 900 and code_item2 = 1"},
         {{"000092", "0/0"}, {"771203", "71/900"}},
         ""},
        {"delete the deposit",
         {header(900, "000500"), k092.arg(900).arg(1), k771.arg(900).arg(2),
          "delete from consigna where cons_id = 900"},
         {{"000092", "0/0"}, {"771203", "0/0"}},
         ""},
        {"annul the deposit",
         {header(900, "000500"), k092.arg(900).arg(1),
          "update consigna set cons_anulado = 'S' where cons_id = 900"},
         {{"000092", "0/0"}},
         ""},
        {"identifier 0 to N",
         {header(0, "000500"), k092.arg(0).arg(1),
          "update consigna set cons_id = 901 where cons_id = 0"},
         {{"000092", "71/901"}},
         ""},
        {"already out in another deposit",
         {header(900, "000500"), kLine + "(900, 1, 2, '07', '20033310', '098812', 520000, 1)"},
         {{"098812", "71/1"}},
         "El documento de pago ya fue consignado."},
        {"twice in one deposit",
         {header(900, "000500"), k092.arg(900).arg(1), k092.arg(900).arg(2)},
         {{"000092", "71/900"}},
         "El documento de pago ya fue consignado."},
        {"unknown document",
         {header(900, "000500"), kLine + "(900, 1, 2, '13', '1', '777', 5, 1)"},
         {{"000092", "0/0"}, {"777", "none"}},
         ""},
        {"amount other than the document's",
         {header(900, "000500"), kLine + "(900, 1, 2, '13', '31100245', '000092', 2300001, 1)"},
         {{"000092", "0/0"}},
         "debe ser el que tiene en la caja: 2300000.00"},
        {"cash is not marked",
         {header(900, "000500"), kLine + "(900, 1, 1, NULL, NULL, NULL, 1000, 1)"},
         {{"000092", "0/0"}},
         ""},
    };
    // One connection as AUXILIAR serves every case, each in its own transaction.
    fb::Database db;
    db.connect(inst.company("AUXILIAR"));
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        fb::Transaction tra(db);
        expectRefusal(tra, c.statements, QString::fromUtf8(c.refusal));
        for (const auto& [numero, expected] : c.marks)
            EXPECT_EQ(mark(tra, numero), expected) << numero.toStdString();
        // Rolling back returns every mark to the demo state before the next case.
        tra.rollback();
    }
}

TEST_F(DepositMarksTest, StoredLinesAreNotReturnedAndAnnulledLinesAreAnnulled) {
    inst.exec(header(900, "000500"));
    // Inserts the 'S' into code_devuelto by adding the column just before ") values"; the server
    // stores 'N' regardless.
    inst.exec(kLine.left(kLine.indexOf(") values")) +
              ", code_devuelto) values (900, 1, 2, '13', '31100245', '000092', 2300000, 1, 'S')");
    EXPECT_EQ(
        inst.value("select code_devuelto from consigna_detalle where cons_id = 900").toString(),
        "N");
    // Annulling the header marks its line annulled and releases 000092, which deposit 901 then
    // takes.
    inst.exec("update consigna set cons_anulado = 'S' where cons_id = 900");
    EXPECT_EQ(
        inst.value("select code_anulado from consigna_detalle where cons_id = 900").toString(),
        "S");
    // The document is back in the box, and another deposit may take it.
    inst.exec(header(901, "000501"));
    inst.exec(k092.arg(901).arg(1));
    EXPECT_EQ(inst.value("select dpca_idsal from documentos_pago_caja where dpca_numero = '000092'")
                  .toInt(),
              901);
}

// Two clerks deposit 000092 at the same time. Only the first commit keeps the document.
TEST_F(DepositMarksTest, OfTwoClerksDepositingOneDocumentOneWins) {
    fb::Database first, second;
    first.connect(inst.company("AUXILIAR"));
    second.connect(inst.company("AUXILIAR"));
    fb::Transaction a(first);
    a.execute(header(900, "000500"));
    a.execute(k092.arg(900).arg(1));
    // Commits a while b runs and returns the refusal text. b is refused, so its header 901 is not
    // stored either.
    const QString refusal = commitWhileAnotherRuns(a, [&] {
        fb::Transaction b(second);
        b.execute(header(901, "000501"));
        b.execute(k092.arg(901).arg(1));
        b.commit();
    });
    EXPECT_TRUE(refusal.contains("El documento de pago ya fue consignado."))
        << refusal.toStdString();
    EXPECT_EQ(inst.value("select dpca_idsal from documentos_pago_caja where dpca_numero = '000092'")
                  .toInt(),
              900);
    EXPECT_EQ(inst.value("select count(*) from consigna where cons_id = 901").toInt(), 0);
    // The stored balances must already equal what chequeo_saldos_bancos recomputes, so nothing is
    // left stale after the failed deposit.
    const auto stored = storedBalances(inst.company());
    inst.exec("execute procedure chequeo_saldos_bancos");
    EXPECT_EQ(stored, storedBalances(inst.company()));
}

TEST_F(DepositMarksTest, StoredBalancesFollowEveryLineChange) {
    // Covers insert, identifier change from 0, amount change, moving a line between deposits,
    // delete, date change and annulment.
    for (const QString& sql :
         {header(0, "000500"), k092.arg(0).arg(1), kLine + "(0, 2, 1, NULL, NULL, NULL, 700, 1)",
          QString("update consigna set cons_id = 900 where cons_id = 0"),
          QString("update consigna_detalle set code_monto = 650 where cons_id = 900 and "
                  "code_item2 = 2"),
          header(901, "000501"), k771.arg(901).arg(1),
          QString("update consigna_detalle set cons_id = 901, code_item2 = 5 where cons_id = 900 "
                  "and code_item2 = 2"),
          QString("delete from consigna_detalle where cons_id = 901 and code_item2 = 1"),
          QString("update consigna set cons_fecha = cons_fecha - 40 where cons_id = 900"),
          QString("update consigna set cons_anulado = 'S' where cons_id = 901")}) {
        SCOPED_TRACE(sql.toStdString());
        inst.exec(sql);
        // Compared after each statement, so the first statement that leaves a stale balance is the
        // one named by SCOPED_TRACE.
        const auto stored = storedBalances(inst.company());
        inst.exec("execute procedure chequeo_saldos_bancos");
        EXPECT_EQ(stored, storedBalances(inst.company()));
    }
}

TEST_F(DepositMarksTest, CashBalanceIsTheBoxsCashLessTheLiveCashLinesBeforeTheDay) {
    // days is an offset from today. The balance is box 1's cash minus the live cash deposit lines
    // dated before that day.
    const auto saldo = [&](int days) {
        return inst
            .value("select saldo from saldo_en_efectivo(1, current_date + cast(? as integer))",
                   {days})
            .toDecimal()
            .toString(2);
    };
    // The demo's cash: 350,000 four days ago, 420,000, 180,000 and 300,000 yesterday.
    EXPECT_EQ(saldo(-3), "350000.00");
    // 350,000 + 420,000 + 180,000 + 300,000 = 1,250,000.00.
    EXPECT_EQ(saldo(1), "1250000.00");
    inst.exec(header(900, "000500"));
    inst.exec(kLine + "(900, 1, 1, NULL, NULL, NULL, 200000, 1)");
    EXPECT_EQ(saldo(0), "1250000.00"); // deposited today: counts from tomorrow on
    // The 200,000 deposited today counts from tomorrow: 1,250,000 − 200,000 = 1,050,000.00.
    EXPECT_EQ(saldo(1), "1050000.00");
    inst.exec("update consigna set cons_anulado = 'S' where cons_id = 900");
    // Annulling the deposit takes its cash line out, so tomorrow's balance is 1,250,000.00 again.
    EXPECT_EQ(saldo(1), "1250000.00");
    // Box 2 shows 0.00.
    EXPECT_EQ(inst.value("select saldo from saldo_en_efectivo(2, current_date + 1)")
                  .toDecimal()
                  .toString(2),
              "0.00");
}

} // namespace
